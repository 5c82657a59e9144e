/*
 * Fills, times and shifts the rows of a playlist table. The two row builders describe a row as an
 * array of functions, one per column, and run each through writeCell. The length of the list is
 * stored nowhere: it is found through hasItem each time, so emptying an item kind cell in the
 * middle cuts the list short there. The row moves do not work out planned times, so PlanTimes has
 * to run again after them.
 */
#include "playlists/PlaylistRows.h"

#include <algorithm>
#include <functional>

#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "data/DatabaseRetrieval.h"
#include "onair/engine/StepGuard.h"
#include "platform/VbRuntime.h"

namespace brivon::playlists {

namespace {

constexpr const char* kPutError = "ERROR:PUT TO PLAYLIST:";

QString textOf(const Recordset& r, const char* field) {
    return StringManipulation::NoQuotesText(r.value(QString::fromLatin1(field)));
}
QVariant numberOf(const Recordset& r, const char* field) {
    return StringManipulation::NoNullNumber(r.value(QString::fromLatin1(field)));
}
// The field as r.value gives it, without the helper that numberOf applies, so the cell takes over
// whatever the record holds.
QVariant stored(const Recordset& r, const char* field) { return r.value(QString::fromLatin1(field)); }

const QString kCategNotDef = QStringLiteral("CATEG NOT DEF");
const QString kNotDef = QStringLiteral("NOT DEF");
const QString kDatingNotDefined = QStringLiteral("DATING NOT DEFINED YET");

// One cell of the builder: computed and written on its own, so a failure costs that cell only.
void writeCell(DeckTable& rows, int row, int column, const std::function<QVariant()>& value) {
    // The value is computed inside the guard, so that a failed read is caught like a failed write.
    // The set is then not reached and the cell keeps what it held before.
    onair::debugOnError(kPutError, [&] {
        if (!rows.valid(row) || row > kLastRow) throw VbError(9, QStringLiteral("Subscript out of range"));
        rows.set(column, row, value());
    });
}

}  // namespace

DeckTable makePlaylistTable() { return DeckTable(kPlaylistRows); }

// Only an invalid or null kind counts as empty; a kind of 0 is still an item.
bool hasItem(const DeckTable& rows, int row) {
    const QVariant v = rows.cell(ItemKind, row);
    return v.isValid() && !v.isNull();
}

// With items in rows 1 to 3 the answer is 4. A full table gives 1001, which is no valid row, so a
// caller that uses the result as an index must limit it first, as PlanTimes does.
int listEnd(const DeckTable& rows) {
    for (int r = 1; r <= kLastRow; ++r)
        if (!hasItem(rows, r)) return r;
    return kLastRow + 1;
}

bool PutRecordRow(DeckTable& rows, int row, qint32 kind, const QVariant& id) {
    if (row == 0) row = 1;
    Recordset r;
    switch (kind) {
        case onair::kSong:
            // Song ids are turned into a 32-bit number by way of their text; the element and spot
            // lookups take the id as it came.
            r = GetSongRecord(qint32(vb::Val(id.toString())));
            break;
        case onair::kJingle:
        case onair::kSweeper:
        case onair::kVoiceTrack:
        case onair::kEvent:
            r = GetElementRecord(id);
            break;
        case onair::kCommercial:
            r = GetSpotRecord(id);
            break;
        default:
            return false;
    }
    const bool song = kind == onair::kSong;
    const bool spot = kind == onair::kCommercial;
    const bool jingle = kind == onair::kJingle;
    const bool sweepOrVoice = kind == onair::kSweeper || kind == onair::kVoiceTrack;
    // The position in this array is the column number, so the order must match PlaylistColumn,
    // with 17 entries for 0 to Volume. The functions refer to `r` and run only in the loop below,
    // so building the array before the record is checked reads nothing.
    const std::function<QVariant()> cells[] = {
        /* 0 */ [&] { return QVariant(textOf(r, "fldFilename")); },
        /* 1 */ [&] { return QVariant(kind); },
        /* 2 */
        [&] {
            if (song) return QVariant(textOf(r, "fldARTISTNAME"));
            if (spot) return QVariant(textOf(r, "fldComTitle"));
            if (jingle) return QVariant(QStringLiteral("JINGLE") + textOf(r, "fldAuthor"));
            return QVariant(textOf(r, "fldAuthor"));
        },
        /* 3 */ [&] { return QVariant(spot ? textOf(r, "fldAlias") : textOf(r, "fldTitle")); },
        /* 4 */
        [&] {
            if (song)
                return QVariant(GetMusicTypeName(numberOf(r, "fldCat1a"), QStringLiteral("snCat1")));
            return QVariant(jingle || spot ? kCategNotDef : kNotDef);
        },
        /* 5 */ [&] { return song || spot ? numberOf(r, "fldFadePOS") : QVariant(qint16(0)); },
        /* 6 */ [&] { return spot ? QVariant(qint16(0)) : numberOf(r, "fldIntroPos"); },
        /* 7 */ [&] { return numberOf(r, "fldMixPos"); },
        /* 8 */ [&] { return spot ? numberOf(r, "fldVariedTime") : QVariant(false); },
        /* 9 */ [&] { return numberOf(r, "fldDuration"); },
        /* 10 */
        [&] {
            // What column 10 holds depends on the kind: a song puts its fldNoRDS value here, not a
            // text.
            if (song) return stored(r, "fldNoRDS");
            return QVariant(sweepOrVoice ? QString() : textOf(r, "fldRDSText"));
        },
        /* 11 */ [&] { return stored(r, "fldStartPOS"); },
        /* 12 */ [&] { return song || spot ? stored(r, "fldFadeDUR") : QVariant(qint16(0)); },
        /* 13 */ [&] { return QVariant(qint16(1)); },
        /* 14 */ [&] { return QVariant(kDatingNotDefined); },
        /* 15 */ [&] { return stored(r, "AUID"); },
        /* 16 */ [&] { return stored(r, "fldVolume"); },
    };
    // No record and several records are refused alike. Only a recordset that is not open is
    // logged; an open one with the wrong count clears the row without a log entry.
    const bool found = r.isOpen() && r.recordCount() == 1;
    if (!found) {
        // Nothing to read: the row is left empty rather than half written.
        if (!r.isOpen()) SaveDEBUG(QString::fromLatin1(kPutError) + r.error());
        if (rows.valid(row) && row <= kLastRow) rows.clear(row);
        r.close();
        return false;
    }
    // Stops at Volume, so PlannedTime and SweeperPlace keep whatever the row held before.
    for (int c = 0; c <= Volume; ++c) writeCell(rows, row, c, cells[c]);
    r.close();
    return true;
}

// Uses the same column order as PutRecordRow, but needs no lookup and so has no result to report.
// The category is the last four characters of the path in upper case: "a.mp3" gives ".MP3" and
// "a.flac" gives "FLAC".
void PutPlainFileRow(DeckTable& rows, int row, const QString& path, const PlainFileMeasure& m) {
    if (row == 0) row = 1;
    const std::function<QVariant()> cells[] = {
        [&] { return QVariant(path); },
        [&] { return QVariant(qint32(onair::kPlainFile)); },
        [&] { return QVariant(LangText(QStringLiteral("msgDirectFile"))); },
        [&] { return QVariant(StringManipulation::ExtractNameFromFile(path)); },
        [&] { return QVariant(path.right(4).toUpper()); },
        [&] { return QVariant(qint16(0)); },
        [&] { return QVariant(qint16(0)); },
        [&] { return QVariant(m.mix); },
        [&] { return QVariant(false); },
        [&] { return QVariant(m.length); },
        [&] { return QVariant(QString()); },
        [&] { return QVariant(m.start); },
        [&] { return QVariant(qint16(0)); },
        [&] { return QVariant(qint16(1)); },
        [&] { return QVariant(QString()); },
        [&] { return QVariant(qint32(0)); },
        [&] { return QVariant(GenProperties.DefaultVolume); },
    };
    for (int c = 0; c <= Volume; ++c) writeCell(rows, row, c, cells[c]);
}

double PlanTimes(DeckTable& rows, OleDate start, double mixAccuracyMs) {
    const int end = std::min(listEnd(rows), kLastRow);
    double total = 0;
    OleDate s = start;
    for (int r = 0; r <= end; ++r) {
        // Written before this row's length is added, so a row shows when it starts and not when it
        // ends.
        rows.set(PlannedTime, r, QVariant::fromValue(s));
        const double d = rows.number(MixPos, r) - rows.number(StartPos, r) - mixAccuracyMs / 1000.0;
        // Rounding happens at every row and fractions are not carried on: two rows of 10.4 seconds
        // total 20, not 21. With start 0.5, mix 180.3 and an accuracy of 100 ms, d is 179.7 and
        // the next row starts 180 seconds later.
        total = vb::roundHalfEven(total + d);
        s = s.addSeconds(vb::roundHalfEven(d));
    }
    return total;
}

void DeleteRow(DeckTable& rows, int row) {
    if (row < 1 || row > kMaxTracks) return;
    int i = row;
    // With items in rows 1 to 5, deleting row 2 copies 3, 4 and 5 up by one and stops at i = 5,
    // because row 6 is empty; row 5 is then cleared. Row 999 skips the loop and is just cleared.
    for (; i < kMaxTracks; ++i) {
        if (!hasItem(rows, i + 1)) break;
        rows.copy(i + 1, i);
    }
    rows.clear(i);
}

bool MoveRowsDown(DeckTable& rows, int position, int count) {
    // A count of 0 succeeds without any change; a negative count, or a position below 1 with rows
    // to open, is refused.
    if (count <= 0 || position < 1) return count == 0;
    const int last = listEnd(rows) - 1;
    // A position past the end is pulled back to the first free row, so that no gap arises. The
    // caller is not told, so it must work out the same row before filling it.
    if (position > last + 1) position = last + 1;
    if (last + count > kMaxTracks) return false;
    // Runs from the bottom up, since going down would overwrite rows not yet moved. With 5 items,
    // position 3 and count 2, it copies 5 to 7, 4 to 6 and 3 to 5, then clears 3 and 4.
    for (int k = last + count; k >= position + count; --k) rows.copy(k - count, k);
    // Until these rows are filled, listEnd answers `position` and the items below lie outside the
    // list.
    for (int k = position; k < position + count; ++k) rows.clear(k);
    return true;
}

// Neither row number is checked here, unlike in DeleteRow, so the caller must pass valid rows.
void SwapRows(DeckTable& rows, int a, int b) {
    const auto keep = rows.row(a);
    rows.setRow(a, rows.row(b));
    rows.setRow(b, keep);
}

}  // namespace brivon::playlists
