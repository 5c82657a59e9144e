#pragma once
// The main database of the program folder at every start: its check and its compaction, and the
// daily purge of old song broadcast history on the connected station.
//
// The compaction never leaves a moment without a main database: the database is compacted into
// the ".BAK" copy, the copy is flushed to disk and then renamed over the original in one atomic
// step. A copy found at start is the remnant of an interrupted run: it is deleted ("Unexpected
// Closing Detected.."), or, when the main database itself is missing, it is a complete database
// and takes its place.

#include <QString>

namespace brivon {

// "<program folder>/Databases/BNTN2DB-V1.MDB" and the same with ".BAK" appended.
QString MainDatabaseFile();
QString CompactionCopyFile();

// Ends the program after its message when the main database is missing (and no copy restores it).
void DoCheckup();
void RepairAndCompactDatabase();
// "Unexpected Closing Detected..": the step line, a debug line and a problem row.
void NoteUnexpectedClosing(const QString& description);
// Deletes snMusicBroadcasts rows older than MonthsLog months; every failure is ignored.
void PurgeBroadcastHistory();

}  // namespace brivon
