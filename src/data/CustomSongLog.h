#pragma once
// The as-played records that leave the studio: the two custom song logs (daily text files in the
// log folders "Custom" and "Custom2", one line per song in the station's layout) and the spot
// log (Com_SpotLog rows, the proof of broadcast of commercials, with the mark that their break
// went on air).

#include <QSqlRecord>
#include <QString>

#include "platform/OleDate.h"

namespace brivon::LoggingModuleStudio {

// The song's lines: the first custom log in "CustomSongLogFormat" (the fixed 214-character layout
// when that is empty), the second in "CustomSongLogFormat2" when set. `song` carries the song's
// snDatabase row, its fldLastBroadcast already the time of broadcast. Never raises.
void UpdateCustomSongLog(const QSqlRecord& song);
// Appends a line to the day's first / second custom song log while LogSpecialSongs is on.
void SaveAEPI(const QString& line);
void SaveAEPI2(const QString& line);
// The day's file of a custom log: LogsFolder() + folder + "/" + "DD-MM-YYYY.txt".
QString CustomSongLogFile(const QString& folder, OleDate day);

// The fixed layout: date and time "YYYYMMDDhhnnss" (14), station (15), title, album, composer,
// songwriter, artist (35 each) and label (10, "NotEntered" as "-"), each left-aligned, padded
// with blanks and cut at its width.
QString FixedCustomSongLogLine(const QSqlRecord& song);

// Records one played commercial file (its Com_Files AUID) and, when the break text's first
// "|"-separated field names a Com_BreakInsertionInfo row, marks that break as broadcast.
void SaveLogSPOT(double fileKey, OleDate playTime, const QString& breakText);

}  // namespace brivon::LoggingModuleStudio
