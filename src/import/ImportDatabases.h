#pragma once
// The imports' shared database procedures on MainConnection: the find-or-create lookups that
// turn an imported artist, music category or sweeper category name into the key of its row
// (adding the row when there is none), and the key of the fallback artist "No Artist". Names
// are compared as the database compares text (without regard to letter case, in every
// alphabet) and always reach it as bound values. UI thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace brivon {

namespace db {
class SourceDatabase;
}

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

// --- The imports of older databases -------------------------------------------------------

// The areas of an import, 1 = chosen: preset by the import wizard from the files it found,
// changed by the area selection window, read by the drivers and importers. ReplaceDatabases:
// empty each chosen area before its import.
extern qint16 AreaSongs;
extern qint16 AreaJingles;
extern qint16 AreaSpots;
extern qint16 AreaSweepers;
extern qint16 AreaForceClocks;
extern qint16 AreaInstantJingles;
extern qint16 AreaRDSText;
extern qint16 AreaPlaylists;
extern qint16 AreaVoiceTracks;
extern qint16 AreaAutoProgramScheduler;
extern qint16 AreaRebroadcastScheduler;
extern qint16 AreaEvents;
extern qint16 AreaMiscData;
extern qint16 ReplaceDatabases;
// Every area flag above (ReplaceDatabases apart), in that order.
QList<qint16*> AreaFlags();
// The wizard's names of the same flags.
inline qint16& ImportSongs = AreaSongs;
inline qint16& ImportJingles = AreaJingles;
inline qint16& ImportSpots = AreaSpots;
inline qint16& ImportSweepers = AreaSweepers;
inline qint16& ImportForceClocks = AreaForceClocks;
inline qint16& ImportInstantJingles = AreaInstantJingles;
inline qint16& ImportRDSText = AreaRDSText;
inline qint16& ImportPlaylists = AreaPlaylists;
inline qint16& ImportVoiceTracks = AreaVoiceTracks;
inline qint16& ImportAutoProgramScheduler = AreaAutoProgramScheduler;
inline qint16& ImportRebroadcastScheduler = AreaRebroadcastScheduler;
inline qint16& ImportEvents = AreaEvents;
inline qint16& ImportMiscData = AreaMiscData;

// The importer contract: an area importer takes no arguments and answers true when its area
// was imported, false when it failed (reported) or the user cancelled; a false answer makes its
// driver skip the remaining areas. A driver answers true for a failed run, which changes
// nothing of the station (ImportRun).
using AreaImporter = bool (*)();

// The coming events of the studio, rebuilt from the rows the resets and imports left.
void RefreshComingEvents();

// The one change of an import run: the drivers begin it before their first area (after an
// SQLite source is attached), with ReplaceDatabases 1 the day plans and clocks are emptied in it
// first, and each area's own transaction becomes a part of it. It is kept only when every chosen
// area was copied whole; a failed or cancelled area, a refused commit, or the program stopping
// half-way leave the whole station as it was before the run. Files the run writes beside the
// database wait for the commit (whenKept). UI thread only; one run at a time.
class ImportRun {
public:
    ImportRun();
    ~ImportRun();  // taken back unless finish() kept it
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // False once the run's transaction could not begin or the database ended it itself (a full
    // disk, an I/O error): no later area may start.
    bool intact() const;
    // With ReplaceDatabases 1, empties the day plans and clocks inside the run; false when it
    // could not (the critical message shown, the run failed). True without Replace.
    bool clearDayPlans();
    // An area that was not copied whole (its reason reported already): the run fails.
    void areaFailed(const QString& area);
    // Keeps the run when every area was copied whole and the commit holds; otherwise takes it
    // back and refreshes what the studio holds of the station. True when the run failed.
    bool finish();

    // Runs `action` once the running import is kept; at once when no import runs.
    static void whenKept(std::function<void()> action);
    // What the last run that failed did not copy, for the user; empty after a kept run.
    static QString lastFailure();
    // Whether the last run showed its failure to the user itself (the day plans' message).
    static bool lastFailureShown();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Whether the source `table` has every one of `columns` (names matched without case): false,
// reported with the file, the table and the first missing column as a damaged file, when not.
bool SourceHasColumns(db::SourceDatabase& source, const QString& table, const QStringList& columns,
                      const QString& location);

// What a table copy ended with.
enum CopyResult : qint16 {
    kCopyDone = 0,        // copied to the end (rows the database refused are reported)
    kCopyNotOpened = -1,  // the source or destination table is missing (reported), nothing copied
    kCopyCancelled = 2,   // the progress window's Cancel; the rows copied so far stay
    kCopyFailed = -2,     // the source could not be read to its end, or the storage refused
                          // the rows (reported): the table is as it was before the copy
};

// The source of the running previous-version import (open from ImportTN1Database's start to
// its end).
db::SourceDatabase& SourceConnection();

// The previous version's import from `folder` (without a trailing separator): the first of
// "BNTN2DB-V1.MDB", "BNTN1DB-V2.MDB", "BNTN1DB-V1.MDB", "BNTN1DB.MDB" found there (names
// matched without case, SQLite or Jet), each chosen area emptied and copied in turn, last the
// RDS files. True when the run failed or stopped early.
bool ImportTN1Database(const QString& folder);
// Reads the previous-version main database in `folder` whole (SQLite's page check, or every row
// of a Jet file) before anything is emptied; false (reported) when it is damaged. A folder
// without one is left to ImportTN1Database.
bool TN1SourceReadable(const QString& folder);

// Copies the source table into the emptied table of the same name on MainConnection, in one
// transaction: the destination's columns by name (keys included; a column the source lacks
// keeps its default), the progress window showing "<Caption> n/total" every 50 rows. `Table` is
// a table name, optionally followed by " WHERE <column> = <number>", which limits both sides to
// those rows. Rows the database refuses for their values are left out and reported; a source
// that cannot be read to its end, or a write the storage refuses, takes the whole copy back.
qint16 CopyTN1Table(const QString& Table, const QString& Caption);

// The area importers, in the order the driver runs them.
bool ImportBrivonTN1Songs();
bool ImportTN1Spots();
bool ImportTN1Scheduler();
bool ImportTN1ForceClocks();
bool ImportTN1Instants();
bool ImportTN1RebroadcastSchedule();
bool ImportTN1Playlists();
bool ImportTN1MiscData();
bool ImportTN1VoiceTracks();
bool ImportTN1Events();
bool ImportTN1Jingles();
bool ImportTN1Sweepers();
bool ImportTN1RDS();
// The second-generation importers of commercials, sweepers and playlists; set at start by the
// module that builds them and empty until then (the driver refuses an empty one's area).
extern AreaImporter ImportBrivon2Spots;
extern AreaImporter ImportBrivon2FollowUps;
extern AreaImporter ImportBrivon2Playlists;

// The RDS programme ("RDSPROGRAM.BVN", into the connected station's Databases folder) and the
// encoder settings ("RDS_SET2.bnr", into the program folder's) from `folder`, each written
// beside its destination and renamed over it; then the RDS service reads its programme again.
// A missing source or a destination that cannot be written leaves that file as it was (a debug
// line); the callers go on whatever happened.
void CopyRDSFile(const QString& folder);

// The colours a new first-level category may be given (0x00BBGGRR), drawn among the first six.
constexpr quint32 kCategoryColors[7] = {0,        0x0000FF, 0x00C800, 0xFF0000,
                                        0xFF00FF, 0x00C8FF, 0x646400};

}  // namespace ImportDatabases

}  // namespace brivon
