/*
 * Turns the palette's inner size into rectangles for its parts, touching no widget. Grid and
 * presets first get a whole number of cells or slots, which then stretch or shrink to fill the
 * room.
 */
#include "instants/PaletteLayout.h"

#include <cmath>

#include "platform/VbRuntime.h"

namespace brivon {

namespace {
int roundEven(double value) { return int(vb::roundHalfEven(value)); }

// Widths of `count` buttons sharing `room`: equal shares, but a button that needs more than the
// share of those left takes its need, while the others still hold theirs.
QList<int> shareRow(int room, int count, const QList<int>& needs) {
    QList<int> widths(count, count > 0 ? room / count : 0);
    if (needs.size() < count) return widths;
    QList<bool> takesNeed(count, false);
    // Each button that takes its need lowers the share of the rest, so the test repeats until
    // nothing changes. Room 600 with needs 300, 160, 100: share 200, the first takes 300; share
    // 150, the second takes 160; the third gets 140.
    for (bool changed = true; changed;) {
        changed = false;
        int rest = room;
        int sharing = count;
        for (int i = 0; i < count; ++i)
            if (takesNeed[i]) {
                rest -= needs[i];
                --sharing;
            }
        // If every button ends up taking its need, the needs exceed the room, so all fall back to
        // equal shares.
        if (sharing == 0 || rest < 0) return QList<int>(count, room / count);
        const int share = rest / sharing;
        for (int i = 0; i < count; ++i)
            if (!takesNeed[i] && needs[i] > share) {
                takesNeed[i] = true;
                changed = true;
            }
        if (!changed)
            for (int i = 0; i < count; ++i) widths[i] = takesNeed[i] ? needs[i] : share;
    }
    return widths;
}
}  // namespace

PaletteLayout computePaletteLayout(int W, int H, int mode, const QList<int>& functionNeeds) {
    PaletteLayout l;
    const int gridHeight = H - kTopStrip - kBottomRow - kPresetRow;
    l.columns = std::max(0, roundEven(double(W) / kCellWidth));
    l.rows = std::max(0, roundEven(double(gridHeight) / kCellHeight));
    if (l.columns > 0 && l.rows > 0) {
        // Width 6800 gives 3 columns of 2267; width 7000 rounds to 4 columns, shrunk to 1750.
        l.cellWidth = roundEven(kCellWidth + double(W - l.columns * kCellWidth) / l.columns);
        l.cellHeight = roundEven(kCellHeight + double(gridHeight - l.rows * kCellHeight) / l.rows);
        for (int r = 0; r < l.rows; ++r)
            for (int c = 0; c < l.columns; ++c)
                l.cells.append({c * l.cellWidth, kTopStrip + r * l.cellHeight, l.cellWidth,
                                l.cellHeight});
    }

    const int presetTop = H - kBottomRow - kPresetRow;
    l.presetSlots = std::max(1, roundEven(double(W) / kPresetSlot));
    l.slotWidth = roundEven(kPresetSlot + double(W - l.presetSlots * kPresetSlot) / l.presetSlots);
    // The last slot is kept for preset 7: with 5 slots, presets 0 to 3 show and 7 takes the fifth.
    for (int i = 0; i < 7; ++i) {
        l.presetVisible[i] = i < l.presetSlots - 1;
        if (l.presetVisible[i]) l.presets[i] = {i * l.slotWidth, presetTop, l.slotWidth, kPresetRow};
    }
    l.presetVisible[7] = true;
    // Rounded slot widths may pass the right edge by a few twips: the last slot ends there.
    const int lastLeft = (l.presetSlots - 1) * l.slotWidth;
    l.presets[7] = {lastLeft, presetTop, std::min(l.slotWidth, W - lastLeft), kPresetRow};

    l.functionButtons = mode == 0 ? 8 : 6;
    const QList<int> widths = shareRow(W, l.functionButtons, functionNeeds);
    // left must grow by widths[i] before i advances.
    for (int i = 0, left = 0; i < l.functionButtons; left += widths[i], ++i)
        l.function[i] = {left, H - kBottomRow, widths[i], kBottomRow};

    l.timeLabel = {W - kTimeLabelWidth, 0, kTimeLabelWidth, kTopStrip};
    l.pbar = {0, 0, std::max(0, W - kTimeLabelWidth - 30), kTopStrip};
    return l;
}

}  // namespace brivon
