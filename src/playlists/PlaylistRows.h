#pragma once
// A playlist held in memory: a DeckTable of 1001 rows (0 to 1000) of 26 cells, items in rows 1 to
// n without gaps. The list ends at the first row from 1 on whose item kind (column 1) is Empty;
// the file column says nothing about the end, since a row may have an empty file name. At most
// 999 items, so row n + 1 always exists and takes the list's end time.
//
// The one row builder of the editor and the import (PutRecordRow, PutPlainFileRow), the planned
// times of a list, and the row moves. UI thread only.

#include <QString>
#include <QVariant>

#include "onair/engine/DeckTable.h"
#include "platform/OleDate.h"

namespace brivon::playlists {

using onair::DeckTable;

inline constexpr int kPlaylistRows = 1001;  // rows 0 to 1000
inline constexpr int kLastRow = 1000;
inline constexpr int kMaxTracks = 999;

// Column names of a playlist row (the on-air DeckColumn numbers, as the editor names them).
enum PlaylistColumn : int {
    FileName = 0,
    ItemKind = 1,
    Artist = 2,
    Title = 3,
    Category = 4,
    FadePos = 5,
    IntroPos = 6,
    MixPos = 7,
    VariedTime = 8,
    Duration = 9,
    RdsText = 10,
    StartPos = 11,
    FadeDuration = 12,
    Written = 13,  // always 1 for a row the builder wrote
    Dating = 14,
    ItemAUID = 15,
    Volume = 16,
    PlannedTime = 18,
    SweeperPlace = 21,
};

// Kind 14: a commercial break shown in the break view; never stored.
inline constexpr qint32 kBreakRow = 14;

// The no-time marker (1 January 1900, 00:00): planned times from midnight.
inline constexpr double kNoTime = 2.0;

DeckTable makePlaylistTable();

bool hasItem(const DeckTable& rows, int row);  // column 1 not Empty
// The first row from 1 to 1000 whose item kind is Empty (the item count plus one); 1001 when
// every row holds one.
int listEnd(const DeckTable& rows);

// Fills columns 0 to 16 of `row` from the library record of a song (1), jingle (2), spot file (4),
// sweeper (6), voice track (8) or event (10). Row 0 is taken as 1. True only when the lookup found
// exactly one record; otherwise the row is left empty (all 26 cells) so that a rejected item
// leaves no half row behind. Any other kind writes nothing and gives false. A row outside 0 to
// 1000 writes nothing; every failed cell writes "ERROR:PUT TO PLAYLIST:" and the failure to the
// debug file, and the other cells are still written.
bool PutRecordRow(DeckTable& rows, int row, qint32 kind, const QVariant& id);

// A plain file (kind 12) with the positions measured (or 0 for a restored row).
struct PlainFileMeasure {
    float start = 0;
    float mix = 0;
    float length = 0;
};
void PutPlainFileRow(DeckTable& rows, int row, const QString& path, const PlainFileMeasure& m);

// Writes every item's planned start (column 18) from `start`, the end time into the row after the
// last item, and returns the total in whole seconds. Each row adds its mix minus its start minus
// the mix accuracy (milliseconds), rounded halves to even; rows 0 and the end add nothing.
double PlanTimes(DeckTable& rows, OleDate start, double mixAccuracyMs);

// Removes `row`; the rows below move up by one and the last item's old row is emptied.
void DeleteRow(DeckTable& rows, int row);
// Opens `count` empty rows at `position`, moving the items from there down. False, with nothing
// moved, when the list would then hold more than 999 items.
bool MoveRowsDown(DeckTable& rows, int position, int count);
// Swaps two rows, all 26 cells.
void SwapRows(DeckTable& rows, int a, int b);

}  // namespace brivon::playlists
