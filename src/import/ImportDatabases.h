#pragma once
// The imports' shared database procedures on MainConnection: the find-or-create lookups that
// turn an imported artist, music category or sweeper category name into the key of its row
// (adding the row when there is none), and the key of the fallback artist "No Artist". Names
// are compared as the database compares text (without regard to letter case, in every
// alphabet) and always reach it as bound values. UI thread only.

#include <QString>
#include <QVariant>

namespace brivon {

// The key of the artist row "No Artist"; set by the songs reset and the song imports from
// RetrieveNoArtistID, read by ArtistID.
extern qint32 NoArtistID;

namespace ImportDatabases {

// The key of the artist `Name` `Surname` (double quotes become apostrophes, each cut at its
// first NUL and to 50 characters), added when missing; `DisplayName` gets the text the caller
// shows. An artist without a displayable name is NoArtistID, "No Artist". 0 when the lookup
// failed (reported).
qint32 ArtistID(const QVariant& Name, const QVariant& Surname, QString& DisplayName);

// The key of the category `Name` in `Table` ("snCat1", "snCat2" or "snCat3"), added when
// missing (a new first-level category gets a colour); 0 for no category ("NotEntered" or
// empty). Failures, and any other table, are raised as VbError to the caller.
qint32 GetMusicCategoryID(const QString& Table, const QVariant& Name);

// Makes sure that a sweeper category of that name exists. Failures are skipped.
void GetSweeperCategoryID(const QVariant& Name);

// The key of the first "No Artist" row of snArtists, which is added when there is none; 0 when
// the key could not be read (reported as "RetrieveNoArtistID Error: ...").
qint32 RetrieveNoArtistID();

// The area resets. Each runs in one transaction on MainConnection: true when the area was
// emptied (and, with ClearLookups, its base rows and, with RestoreDefaults as well, its default
// rows written); on a failure nothing changes, the error goes to ReportError with the area's
// label and the answer is false. Tables that an older database lacks count as empty. The
// resets that empty rows the studio's coming events come from rebuild that list afterwards.
bool ClearFolderPresets(bool ClearLookups = false, bool RestoreDefaults = false);
// 0 when done, 1 when it failed (nothing is changed then).
qint16 ClearAutoProgramDatabase();
bool ClearSchedulerDatabase(bool ClearLookups = false, bool RestoreDefaults = false);
bool ClearEventsDatabase(bool ClearLookups, bool RestoreDefaults);
bool ClearInstantJinglesDatabase(bool ClearLookups, bool RestoreDefaults);
bool ClearJinglesDatabase(bool ClearLookups, bool RestoreDefaults);
// Both rebroadcast schedules, the older one and the one the rebroadcast windows edit.
bool ClearRebroadcastSchedule(bool ClearLookups = false, bool RestoreDefaults = false);
// Also sets NoArtistID again when the artists were emptied.
bool ClearSongsDatabase(bool ClearLookups, bool RestoreDefaults);
bool ClearSpotsDatabase(bool ClearLookups, bool RestoreDefaults);
bool ClearSpotPresets(bool ClearLookups = false, bool RestoreDefaults = false);
bool ClearSweepersDatabase(bool ClearLookups, bool RestoreDefaults);
bool ClearVoiceTracksDatabase(bool ClearLookups, bool RestoreDefaults);
// The forced clocks (their times, then their names); the record of clocks already inserted
// stays.
bool ClearForceClocks();
// The stored playlists (tracks, broadcast times, then titles); the songs' broadcast history
// stays.
bool ClearPlaylistsDatabase();

// The colours a new first-level category may be given (0x00BBGGRR), drawn among the first six.
constexpr quint32 kCategoryColors[7] = {0,        0x0000FF, 0x00C800, 0xFF0000,
                                        0xFF00FF, 0x00C8FF, 0x646400};

}  // namespace ImportDatabases

}  // namespace brivon
