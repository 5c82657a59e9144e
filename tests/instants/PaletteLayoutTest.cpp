/*
 * Checks where the palette puts its buttons, first as plain arithmetic and then on real widgets.
 * The table tests pass sizes in twips, 15 to the pixel, to computePaletteLayout() and compare
 * columns, rows and strips. The widget tests build a palette through the fixture, or open the
 * editor window by its jump name, and compare pixel geometry, captions and colours. Some also
 * click, play and save a picture of the result.
 */
#include <QDir>
#include <QPixmap>

#include "PaletteFixture.h"
#include "audio/frmStudio_InstantJinglesEditor.h"
#include "core/Windows.h"
#include "instants/InstantsInstall.h"
#include "instants/PaletteLayout.h"
#include "shell/ShellJumps.h"

namespace brivon::test {
namespace {

TEST(PaletteLayoutTable, GridPresetRowAndBottomRow) {
    struct Case {
        int W, H, mode;
        int columns, cellWidth, rows, cellHeight, slotCount, functionButtons;
    };
    // The three fixed strips plus exactly two rows of cells, so that a case can add a part of a
    // cell to test the rounding.
    const int twoRows = kTopStrip + kBottomRow + kPresetRow + 2 * kCellHeight;
    // The column count is the width over 1950, rounded with halves to the even number, and the
    // cells then share the full width. 4875 / 1950 = 2.5 gives 2 columns of 2437.5, rounded to
    // 2438; 8500 / 1950 = 4.36 gives 4 columns of 2125. Rows work the same way: 2 * 1080 + 540 =
    // 2700 is 2.5 rows, so 2 rows of 1350. Mode 1 has six function buttons instead of eight.
    const Case cases[] = {
        {7800, twoRows, 0, 4, 1950, 2, 1080, 6, 8},
        {8000, twoRows, 0, 4, 2000, 2, 1080, 7, 8},
        {8500, twoRows, 0, 4, 2125, 2, 1080, 7, 8},
        {4875, twoRows, 0, 2, 2438, 2, 1080, 4, 8},  // 2.5 columns: halves go to the even one
        {6825, twoRows, 0, 4, 1706, 2, 1080, 6, 8},  // 3.5 -> 4
        {7800, twoRows + 540, 1, 4, 1950, 2, 1350, 6, 6},  // 2.5 rows -> 2, the rest spread
        {9900, twoRows + 1080, 0, 5, 1980, 3, 1080, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << " mode " << c.mode);
        const PaletteLayout l = computePaletteLayout(c.W, c.H, c.mode);
        EXPECT_EQ(l.columns, c.columns);
        EXPECT_EQ(l.cellWidth, c.cellWidth);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.cellHeight, c.cellHeight);
        EXPECT_EQ(l.presetSlots, c.slotCount);
        EXPECT_EQ(l.functionButtons, c.functionButtons);
        // Has to hold before last() is called below, which needs a list that is not empty.
        ASSERT_EQ(l.cells.size(), c.rows * c.columns);
        // Button k = row * columns + column.
        const TwipsRect last = l.cells.last();
        // For 9900 by three rows, the last cell is in column 4 and row 2: left 4 * 1980 = 7920,
        // top two cell heights below the top strip.
        EXPECT_EQ(last.left, (c.columns - 1) * c.cellWidth);
        EXPECT_EQ(last.top, kTopStrip + (c.rows - 1) * c.cellHeight);
        EXPECT_EQ(l.presets[7].left, (c.slotCount - 1) * l.slotWidth) << "preset 7 at the right end";
        EXPECT_EQ(l.presets[7].top, c.H - kBottomRow - kPresetRow);
        EXPECT_EQ(l.function[0].top, c.H - kBottomRow);
        // The time label closes the top strip at the right edge, and the progress bar takes the
        // rest less a gap of 30 twips.
        EXPECT_EQ(l.timeLabel.left + l.timeLabel.width, c.W);
        EXPECT_EQ(l.pbar.width, c.W - kTimeLabelWidth - 30);
    }

    // W 8500: seven slots, presets 0-5 shown, 6 hidden, 7 in the seventh slot.
    const PaletteLayout l = computePaletteLayout(8500, twoRows, 0);
    // Preset 7 keeps the last slot whatever the width, so with seven slots it is preset 6 that
    // gives way.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(l.presetVisible[i]) << i;
    EXPECT_FALSE(l.presetVisible[6]);
    EXPECT_TRUE(l.presetVisible[7]);
    EXPECT_EQ(l.presets[7].left, 6 * l.slotWidth);
    // Too small for a single cell: no buttons, nothing to show.
    EXPECT_EQ(computePaletteLayout(900, twoRows, 0).cells.size(), 0);
    EXPECT_EQ(computePaletteLayout(7800, 2000, 0).cells.size(), 0);
}

// The function buttons share the bottom row equally; a caption that needs more than its share
// takes it from the others' spare room, as long as the row holds every caption.
TEST(PaletteLayoutTable, BottomRowGivesEachCaptionTheWidthItNeeds) {
    const int H = kTopStrip + kBottomRow + kPresetRow + 2 * kCellHeight;
    struct Case {
        int W, mode;
        QList<int> needs;
        QList<int> widths;
    };
    // The third case, step by step: an equal share is 3840 / 6 = 640, and 945 needs more. The
    // other five share 2895, 579 each, so both 600s take their own width. Three share 1695, 565
    // each, so 570 does too. The two arrows are left with 1125, which is 562 each. In the last
    // case the needs add up to 5400, more than the row holds, so the shares stay equal.
    const Case cases[] = {
        {9900, 0, {}, {1237, 1237, 1237, 1237, 1237, 1237, 1237, 1237}},
        {9900, 0, {300, 300, 600, 600, 600, 900, 800, 500},
         {1237, 1237, 1237, 1237, 1237, 1237, 1237, 1237}},
        // The extra panel's palette, 256 px: the palette chooser's caption takes its width,
        // then GAIN, XMIX and STOP theirs; the arrows share what is left.
        {3840, 1, {330, 330, 570, 600, 600, 945}, {562, 562, 570, 600, 600, 945}},
        // No room for every caption: equal shares.
        {3840, 1, {900, 900, 900, 900, 900, 900}, {640, 640, 640, 640, 640, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " mode " << c.mode << " needs "
                                        << c.needs.size());
        const PaletteLayout l = computePaletteLayout(c.W, H, c.mode, c.needs);
        ASSERT_EQ(l.functionButtons, c.widths.size());
        int left = 0;
        for (int i = 0; i < l.functionButtons; ++i) {
            // Each button starts where the one before ends, so a change in one width moves all
            // those to its right.
            EXPECT_EQ(l.function[i].left, left) << i;
            EXPECT_EQ(l.function[i].width, c.widths[i]) << i;
            EXPECT_EQ(l.function[i].top, H - kBottomRow);
            left += l.function[i].width;
        }
        // Shares are rounded down, so a few twips may stay free at the right: 8 * 1237 = 9896 of
        // 9900.
        EXPECT_LE(left, c.W);
    }
}

class PaletteLookTest : public PaletteFixture {
protected:
    void save(QWidget* w, const QString& name) {
        // The pictures go to the folder named by the environment variable, or to the scratch
        // folder when it is not set.
        QString dir = qEnvironmentVariable("BRIVON_SCREENSHOT_DIR");
        if (dir.isEmpty()) dir = TestEnvironment::scratchDir();
        QDir().mkpath(dir);
        EXPECT_TRUE(w->grab().save(dir + "/" + name + ".png"));
    }
    // Positions 3 to 5 stay empty and position 7 has a title but no file, so that filled, empty
    // and title-only buttons can be compared. Colours are OLE values with red in the lowest byte:
    // 0x80C0FF is red 255, green 192, blue 128.
    void fill(qint64 palette) {
        const QString file = tone("id.wav", 2);
        addButton(palette, 0, "MORNING ID", file, 1.5, 0xFFFFFF);
        addButton(palette, 1, "SWEEP 1", file, 1.5, 0xC0C0FF);
        addButton(palette, 2, "APPLAUSE", file, 1.5, 0xC0FFC0);
        addButton(palette, 6, "NEWS BED", file, 1.5, 0xFFFF00);
        addButton(palette, 7, "Title only", "", 1.5, 0x80C0FF);
    }
};

TEST_F(PaletteLookTest, TheStudiosCentrePanelAt660PixelsWide) {
    const qint64 palette = addPalette("AAA Breakfast");
    fill(palette);
    ctlInstantJingles* p = makePalette(660, 520);
    // makePalette() sizes the palette but not its host, and it is the host that is shown and saved
    // as a picture.
    host->resize(660, 520);
    // 660 px = 9900 twips: five columns of 132 px.
    EXPECT_EQ(p->layout().columns, 5);
    // Fixes position and width; the height is taken from the button itself and so is not tested
    // here.
    EXPECT_EQ(p->HotCom[0]->geometry(), QRect(0, 38, 132, p->HotCom[0]->height()));
    EXPECT_EQ(p->HotCom[1]->x(), 132);
    EXPECT_EQ(p->PBar->geometry().top(), 0);
    EXPECT_EQ(p->PBar->height(), 38);
    EXPECT_EQ(p->lblTimeCNT->text(), "--.-");
    // QRect::right() is the last column inside the rectangle, so 659 is the edge of a widget 660
    // wide.
    EXPECT_EQ(p->lblTimeCNT->geometry().right(), 659);
    EXPECT_EQ(p->cmdBanks[0]->height(), 59);
    EXPECT_EQ(p->cmdBanks[7]->geometry().right(), 659);
    EXPECT_EQ(p->cmdBankUp->geometry().bottom(), 519);
    // Dividing by ten allows for the rounding of eight equal shares, which may end a little short
    // of the edge. Anything from 650 to 659 passes.
    EXPECT_EQ(p->cmdExitInstants->geometry().right() / 10, 659 / 10);
    EXPECT_EQ(p->cmdChangeBanks->caption(), "Palettes");
    EXPECT_EQ(p->cmdShowOptions->caption(), "Options");
    EXPECT_EQ(p->cmdExitInstants->caption(), "EXIT");
    EXPECT_EQ(p->lblPalletteTitle->text(), "1");
    EXPECT_EQ(p->HotCom[0]->caption(), "MORNING ID\n5s");
    EXPECT_EQ(p->HotCom[3]->backColor(), QColor(100, 100, 100));
    EXPECT_EQ(p->HotCom[7]->backColor(), ui::colorFromOle(0x80C0FF));
    host->show();
    QCoreApplication::processEvents();
    p->JustPushed(2);
    pump(0.3);
    // The blink timer is stopped, so the colour changes by these calls alone, and it is red after
    // the second.
    p->tmrPLAYblink_Timer();
    p->tmrPLAYblink_Timer();
    p->tmrTIMEdisplay_Timer();
    EXPECT_EQ(p->HotCom[2]->backColor(), QColor(255, 0, 0)) << "playing: red and white in turn";
    // The mix time of 1.5 seconds less the 0.3 pumped leaves 1.2. Comparing the last two
    // characters leaves open how the whole seconds are written.
    EXPECT_EQ(p->lblTimeCNT->text().right(2), ".2");
    save(host.get(), "palette-studio-660");
    p->PushSTOP();
}

TEST_F(PaletteLookTest, TheEditorWindowFramesAWorkingPalette) {
    const qint64 palette = addPalette("AAA Breakfast");
    fill(palette);
    // Registers what the next steps use: the jump name, the palette that the editor creates, and
    // the navigation hook.
    InstallInstants();
    // The control panel's link.
    ASSERT_TRUE(ShellJumps::open("frmStudio_InstantJinglesEditor"));
    // A guarded pointer, because EXIT may delete the window, and the check at the end must not
    // touch a deleted object.
    QPointer<frmStudio_InstantJinglesEditor> editor = frmStudio_InstantJinglesEditor::instance();
    EXPECT_TRUE(editor->isVisible());
    ASSERT_NE(editor->ctlInstantJingles, nullptr);
    auto* p = qobject_cast<ctlInstantJingles*>(editor->ctlInstantJingles);
    ASSERT_NE(p, nullptr);
    editor->show();
    QCoreApplication::processEvents();
    EXPECT_GE(p->ButtonsPerBank, 8);
    EXPECT_EQ(p->HotCom[0]->caption(), "MORNING ID\n5s");
    EXPECT_EQ(p->PaletteTitle, "AAA Breakfast");
    // The layout is in twips and the widget in pixels, hence the division by 15.
    EXPECT_EQ(p->HotCom[0]->width(), p->layout().cellWidth / 15);
    save(editor, "palette-editor-window");
    // A new log-in starts the studio's palette again.
    setStudioPalette(p);
    // The bank shown and the bank saved differ on purpose. Ending on 2 proves that the hook starts
    // the palette from the saved setting.
    p->CurrentBank = 4;
    GenProperties.InstBank() = 2;
    ASSERT_TRUE(navigationHooks().initializeInstantJingles);
    navigationHooks().initializeInstantJingles();
    EXPECT_EQ(p->CurrentBank, 2);
    // Unregistered while the palette still exists, since EXIT below takes its window away.
    setStudioPalette(nullptr);
    // Back to the bank that holds button 0, which is played next, and drawn again because setting
    // the field alone does not do that here.
    p->CurrentBank = 0;
    p->DisplayActivePallete();
    // The palette's own windows answer for the palette.
    p->JustPushed(0);
    pump(0.2);
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, 0);
    p->PushSTOP();
    // EXIT leaves the window.
    p->cmdExitInstants->click();
    QCoreApplication::processEvents();
    // Both ways of closing are accepted: the window may be deleted already, or unloaded and still
    // there.
    EXPECT_TRUE(editor.isNull() || IsUnloaded(editor));
    // Undoes the process-wide registrations, so that tests running later in the same process do
    // not meet this palette factory, these jumps or these hooks.
    frmStudio_InstantJinglesEditor::setPaletteFactory({});
    ShellJumps::clear();
    navigationHooks() = NavigationHooks{};
}

TEST_F(PaletteLookTest, TheExtraPaletteUsesTheLaterPresetsAndSixButtons) {
    PalettesModule::PalettePresets presets{};
    presets[8] = {1, "Extra one"};
    presets[0] = {2, "Normal one"};
    ASSERT_TRUE(PalettesModule::writePresetsFile(PalettesModule::presetsFile(), presets));
    ctlInstantJingles* p = makePalette(660, 520, true);
    // The extra palette's buttons start at preset 8 of the same file, so its button 0 shows
    // presets[8], and presets[0] remains with the normal palette.
    EXPECT_EQ(p->PresetOffset, 8);
    EXPECT_EQ(p->cmdBanks[0]->caption(), "Extra one");
    // The host is never shown here, so isVisible() would be false for every button. isVisibleTo()
    // tells whether the button would appear if the host did.
    EXPECT_FALSE(p->cmdShowOptions->isVisibleTo(host.get()));
    EXPECT_FALSE(p->cmdExitInstants->isVisibleTo(host.get()));
    EXPECT_TRUE(p->cmdChangeBanks->isVisibleTo(host.get()));
    EXPECT_EQ(p->cmdChangeBanks->geometry().right() / 10, 659 / 10);
    // Banks 0-5 only.
    p->cmdBankUp->click();
    EXPECT_EQ(p->CurrentBank, 0);
    // Five clicks reach bank 5 and the other three must change nothing. The label then shows 6, as
    // it counts from one.
    for (int i = 0; i < 8; ++i) p->cmdBankDown->click();
    EXPECT_EQ(p->CurrentBank, 5);
    EXPECT_EQ(p->lblPalletteTitle->text(), "6");
    EXPECT_EQ(GenProperties.InstBank(), 5);
}

// The extra panel beside a 1280 px studio is 256 px wide: a sixth of it is too narrow for
// "Palettes", which takes the room it needs from the arrows; every caption shows whole and no
// button covers its neighbour.
TEST_F(PaletteLookTest, TheNarrowExtraPaletteShowsEveryFunctionCaptionWhole) {
    // 256 px are 3840 twips, so an equal sixth would be 640 twips, under 43 px.
    ctlInstantJingles* p = makePalette(256, 520, true);
    const ui::EnhancedButton* row[] = {p->cmdBankUp,   p->cmdBankDown, p->cmdSTOP,
                                       p->cmdAutoGain, p->cmdCrossMix, p->cmdChangeBanks};
    // Starts at -1 so that a first button at x = 0 passes the comparison below.
    int right = -1;
    for (const ui::EnhancedButton* b : row) {
        SCOPED_TRACE(b->objectName().toStdString());
        // Measured with the button's own font, so the test holds on machines with different fonts;
        // the 8 px are room beside the text.
        const int needed = QFontMetrics(b->font()).horizontalAdvance(b->caption()) + 8;
        EXPECT_GE(b->width(), needed);
        // right() is the last column the previous button covers, so the next one has to begin
        // beyond it.
        EXPECT_GT(b->x(), right) << "no button covers the one before";
        right = b->geometry().right();
    }
    EXPECT_LE(right, 255);
    EXPECT_EQ(p->cmdChangeBanks->caption(), "Palettes");
    EXPECT_GT(p->cmdChangeBanks->width(), p->cmdBankUp->width());
}

}  // namespace
}  // namespace brivon::test
