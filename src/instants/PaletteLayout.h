#pragma once
// Where the palette control puts its parts for its inner size, in twips: the jingle grid (cells
// of 1950 x 1080 with the rest of the room spread over them), the top strip (progress bar and
// time label, 570 high), the preset row (slots of 1215, 885 high) above the bottom row of
// function buttons. Counts round to the nearest whole number, halves to the even one.
//
// The function buttons share the bottom row equally. Given the width each caption needs, a
// button whose caption needs more than its share gets what it needs from the spare room of the
// others (the extra panel's narrow palette); when the row cannot hold every caption, the share
// stays equal.

#include <QList>

#include "core/WindowGeometry.h"

namespace brivon {

struct PaletteLayout {
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    QList<TwipsRect> cells;  // button k = row * columns + column
    int presetSlots = 0;
    int slotWidth = 0;
    TwipsRect presets[8];     // of cmdBanks(0..7)
    bool presetVisible[8] = {};
    int functionButtons = 0;  // 8 on a normal palette, 6 on the extra one
    TwipsRect function[8];    // cmdBankUp ... cmdExitInstants; unused ones are empty
    TwipsRect pbar;
    TwipsRect timeLabel;
};

constexpr int kCellWidth = 1950;
constexpr int kCellHeight = 1080;
constexpr int kTopStrip = 570;
constexpr int kPresetRow = 885;
constexpr int kPresetSlot = 1215;
constexpr int kBottomRow = 600;  // height of cmdBankUp and its row
constexpr int kTimeLabelWidth = 1200;

// mode 0: a normal palette; any other value: the extra palette. functionNeeds: the width in
// twips each function button's caption needs, cmdBankUp first (none: all share equally).
PaletteLayout computePaletteLayout(int widthTwips, int heightTwips, int mode,
                                   const QList<int>& functionNeeds = {});

}  // namespace brivon
