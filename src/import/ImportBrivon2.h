#pragma once
// The second generation's import: that generation kept each area in a Jet file of its own, all in
// one folder ("Songs.mdb", "Jingles.mdb", "Sweepers.mdb", "COMMERCIALS.mdb",
// "BRIVON2GENERAL.MDB", "PLAYLISTS.mdb"), beside its RDS files and its palette presets file
// ("InstJinglesPresets.bvn"). The rows are converted into the current tables; each new song,
// jingle and commercial file keeps its old id in fldCodeString ("BN2DBid=<id>|" for songs,
// "CV2DBid=<id>|" for the others), which is how the playlists find their tracks afterwards.
//
// The driver opens an area's file into SourceConnection() before the area's importer runs, so an
// area whose file is missing or unreadable is reported and skipped with nothing emptied; the
// importers (AreaImporter) read SourceConnection() and, for the palettes' presets,
// Brivon2SourceFolder(). Nothing is ever written into the old folder. UI thread only; the
// importers let window events run between rows, and the progress window's Cancel stops them.

#include <QString>

#include "import/ImportDatabases.h"

namespace brivon::ImportDatabases {

// The old folder of the running import, as the wizard passed it.
QString& Brivon2SourceFolder();

// Runs the chosen areas in the fixed order songs, jingles, sweepers, commercials, palettes,
// playlists, then the RDS files, and refreshes the studio's palette and browser. An importer
// that stops (cancelled or failed) ends the chain; an area whose file cannot be opened, or whose
// importer is not there, is reported and skipped. True when the run failed or stopped early.
bool ImportBrivon2Databases(const QString& folder);

// Reads every chosen area's file in `folder` whole before anything is emptied; false (reported)
// when one of them is damaged. A chosen file that is not there is left to the driver.
bool Brivon2SourcesReadable(const QString& folder);

// The 1.5 generation has no importer: the two messages that say so. Imports nothing; 1.
qint16 ImportBrivon15Database(const QString& path);

// The area importers of this module (the table SONGS; the tables TYPES and JINGLES; the tables
// Pallettes and PalleteData and the old presets file). The songs' thorough check corrects the
// cue points against each file's measured length while the wizard's box asks for it.
bool ImportBrivon2Songs();
bool ImportBrivon2Jingles();
bool ImportBrivon2InstantsDatabase();

}  // namespace brivon::ImportDatabases
