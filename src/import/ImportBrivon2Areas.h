#pragma once
// The second generation's commercials, sweepers and stored playlists, each kept in a Jet file of
// its own in the folder of the old installation ("COMMERCIALS.mdb", "Sweepers.mdb",
// "PLAYLISTS.mdb"), converted into the current tables on MainConnection. Each importer opens its
// file and checks the tables it reads before it empties anything: a file that cannot be read is
// reported, nothing changes, and the answer is false. Errors of single rows and values are
// reported and the import goes on. UI thread only; each importer yields to the window system at
// least once per old row, and the progress window's Cancel (its hiding) ends the spots step and
// the playlist tracks.

#include <QString>

namespace brivon::ImportDatabases {

// The area importers of the driver (the importer contract of ImportDatabases.h): each reads the
// old file the driver opened into SourceConnection() ("COMMERCIALS.mdb", "Sweepers.mdb",
// "PLAYLISTS.mdb") and leaves it open.
bool ImportBrivon2SpotsDatabase();
bool ImportBrivon2FollowUpsDatabase();
bool ImportBrivon2PlaylistsDatabase();

// The same over a file of their own, given by its full path (the letter case of its name is not
// matched; an empty path: the source the driver opened).
//
// Commercials: the ad companies, spot categories and priorities (the first row of each the
// default), the ten occupations, the break times, and one campaign with one file and its weekly
// programming per old spot. With ReplaceDatabases 1 the commercials area is emptied first.
// False when the reset failed or the user cancelled during the spots.
bool ImportBrivon2SpotsFrom(const QString& file);
// Sweepers: every old row becomes an element of type 6 with its categories. With
// ReplaceDatabases 1 the sweepers and their categories are emptied first. False when the reset
// failed or the user cancelled.
bool ImportBrivon2FollowUpsFrom(const QString& file);
// Stored playlists: titles, tracks and broadcast times. With ReplaceDatabases 1 the stored
// playlists are emptied first. A track or time whose old playlist is not among this run's
// titles is left out (counted in the debug file). False when the user cancelled during the
// tracks.
bool ImportBrivon2PlaylistsFrom(const QString& file);

// The new row of an old playlist item: kinds 1 and 3 songs (tag "BN2DBid="), 2 jingles and 4
// spot files (tag "CV2DBid="), found by the tag and the old number in the row's fldCodeString;
// the newest such row when several carry it. True with the new kind (1, 2 or 4), the cue
// positions (seconds; a spot file's intro is 0) and the row's AUID; false for any other kind,
// an old number that is not whole, or no such row.
bool GetRecordTimingsForCV2Import(qint16 OldKind, double OldNumber, qint32& NewKind, double& Start,
                                  double& Intro, double& Mix, double& FadePos, double& FadeDur,
                                  double& NewAUID);

// Sets ImportBrivon2Spots, ImportBrivon2FollowUps and ImportBrivon2Playlists.
void InstallBrivon2Importers();

}  // namespace brivon::ImportDatabases
