/*
 * Checks what a palette keeps between runs: its presets file on disk and its titles and button
 * rows in the database. Rows and files that a palette should find are put in place before
 * makePalette(), because it reads them while it starts; captions, fields, message boxes and file
 * bytes are compared afterwards. Palette choices go through onModal, which runs inside the click
 * that opens the dialog and so has to be set first. The preset functions and LoadButtons are also
 * called directly, without a control.
 */
#include <QDir>
#include <QScopeGuard>

#include "PaletteFixture.h"
#include "core/LoggingModuleStudio.h"
#include "instants/PalettesModule.h"
#include "instants/frmInstants_ChangeBanks.h"

namespace brivon::test {
namespace {

using namespace PalettesModule;

class PaletteDataTest : public PaletteFixture {};

TEST_F(PaletteDataTest, AFreshStationGetsAnEmptyPresetsFileAndTheFirstPaletteByTitle) {
    ctlInstantJingles* p = makePalette();
    // Seventeen empty entries of four bytes give 68: a two-byte palette number and a two-byte
    // title length, both zero, with no title bytes after them.
    EXPECT_EQ(presetsBytes(), QByteArray(68, '\0'));
    for (ui::EnhancedButton* b : p->cmdBanks) EXPECT_EQ(b->caption(), "");
    // The shipped palettes: "Power Sweepers" is first by title.
    const auto first = db::scalar(MainConnection(),
                                  "SELECT AUID FROM Pallettes WHERE palTitle = 'Power Sweepers'");
    // An assertion rather than an expectation, since the next line dereferences the value.
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(p->CurrentPaletteID(), first->toInt());
    EXPECT_EQ(p->PaletteTitle, "Power Sweepers");
    EXPECT_EQ(GenProperties.InstPaletteTitle(), "Power Sweepers");
    EXPECT_EQ(p->PBar->format(), "Power Sweepers");
    // The label counts banks from one, so bank 0 reads "1".
    EXPECT_EQ(p->lblPalletteTitle->text(), "1");
    EXPECT_EQ(p->lblTimeCNT->text(), "--.-");
}

TEST_F(PaletteDataTest, PresetsFileLayoutRoundTripAndBadLengths) {
    // The three filled entries cover the edges of the format: the first and last index, a negative
    // number, a title with a non-ASCII letter, and a number whose title is empty. 700 also needs
    // both bytes of the number field.
    PalettePresets presets{};
    presets[0] = {12, "Morning"};
    presets[3] = {-5, QString::fromUtf8("Caf\u00e9")};
    presets[16] = {700, ""};
    const QByteArray bytes = encodePresets(presets);
    EXPECT_EQ(bytes.size(), 68 + 7 + 5);  // "Caf\u00e9" takes 5 bytes in UTF-8
    // Numbers are stored low byte first: 12 is 0c 00, the title length 7 is 07 00, and the seven
    // bytes of "Morning" follow without a terminator.
    EXPECT_EQ(bytes.left(11).toHex(' '), QByteArray("0c 00 07 00 4d 6f 72 6e 69 6e 67"));
    EXPECT_EQ(decodePresets(bytes), presets);
    EXPECT_EQ(encodePresets(decodePresets(bytes)), bytes) << "byte for byte";

    // A short file: the missing entries stay empty; a cut title keeps what is there.
    PalettePresets shortOne = decodePresets(bytes.left(11 + 4 + 2));
    // The cut leaves the 11 bytes of entry 0, the four-byte header of the empty entry 1, and two
    // bytes of the header of entry 2. Half a header yields no entry, and decoding still returns
    // the full array.
    EXPECT_EQ(shortOne[0], (PalettePreset{12, "Morning"}));
    EXPECT_EQ(shortOne[1], PalettePreset{});
    EXPECT_EQ(shortOne[16], PalettePreset{});
    // An over-long file: the bytes after the 17th entry are ignored.
    EXPECT_EQ(decodePresets(bytes + QByteArray("garbage after the end")), presets);
    // Empty input counts as a short file with no entries, so it decodes to an all-empty array.
    EXPECT_EQ(decodePresets(QByteArray()), PalettePresets{});

    // Through the file: written whole, read back the same.
    const QString path = folder.path() + "/Databases/InstJinglesPresets.bvn";
    QString error;
    ASSERT_TRUE(writePresetsFile(path, presets, &error)) << error.toStdString();
    EXPECT_EQ(presetsBytes(), bytes);
    // Left without initial values of its own; the comparison below shows that reading fills the
    // whole array, empty entries included.
    PalettePresets back;
    ASSERT_TRUE(readPresetsFile(path, back));
    EXPECT_EQ(back, presets);
    // A folder that cannot hold the file fails without touching anything.
    EXPECT_FALSE(writePresetsFile(folder.path() + "/no such folder/x.bvn", presets, &error));
}

// A presets file cut inside an entry (garbage, a cut copy) is damaged: the palette starts with the
// entries before the cut, the file is kept aside byte for byte, a new one holds what is shown, and
// the operator finds a problem row. A file that ends between entries is only short.
TEST_F(PaletteDataTest, DamagedPresetsFileIsKeptAsideRewrittenAndReported) {
    // The problems database is a process-wide setting that the fixture's TearDown does not reset.
    // The scope guard does it, also when an ASSERT leaves the test early.
    setProblemsDatabase([] { return &MainConnection(); });
    const auto forget = qScopeGuard([] { setProblemsDatabase({}); });
    PalettePresets two{};
    two[0] = {12, "Morning"};
    two[1] = {14, "Night"};
    // The layout the cuts below rely on: entry 0 takes 4 + 7 = 11 bytes, entry 1 takes 4 + 5 = 9,
    // and the remaining fifteen empty entries take 60, which makes 80 in all.
    const QByteArray good = encodePresets(two);
    struct Case {
        const char* name;
        QByteArray bytes;
        int kept;  // presets read before the cut; -1: not damaged
    };
    // In the garbage case the first header reads 5a 5a as its length, which is 23130 and far more
    // than the 8192 bytes there, so not even one entry is kept. Byte 18 falls three letters into
    // "Night" and byte 13 halfway through its header, so one entry survives. Byte 20 is exactly
    // the end of entry 1, which makes that file short but undamaged.
    const Case cases[] = {
        {"garbage", QByteArray(8192, '\x5a'), 0},
        {"cut in a title", good.left(11 + 4 + 3), 1},
        {"cut in a header", good.left(11 + 2), 1},
        {"short, between entries", good.left(11 + 9), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one station folder and database, so rows, set-aside copies and reports
        // of the previous case are removed first. Otherwise the counts of one below would add up
        // from case to case.
        exec("DELETE FROM tblErrors");
        const QDir databases(folder.path() + "/Databases");
        for (const QString& f : databases.entryList({"InstJinglesPresets.damaged-*"}))
            QFile::remove(databases.filePath(f));
        QFile file(presetsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closed before the palette starts, so that the buffered bytes are on disk when it reads
        // the file.
        file.close();
        reports.clear();

        // Starting a new palette also deletes the one from the previous case, since makePalette()
        // replaces the host window that owns it.
        ctlInstantJingles* p = makePalette();
        const QStringList aside = databases.entryList({"InstJinglesPresets.damaged-*.bvn"});
        const qint64 rows = db::count(MainConnection(),
                                      "SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = "
                                      "'Palette Presets Damaged'");
        // A file that ends between entries is not rewritten either: its 20 bytes stay as they are,
        // and both presets are shown.
        if (c.kept < 0) {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(rows, 0);
            EXPECT_EQ(presetsBytes(), c.bytes);
            EXPECT_EQ(p->cmdBanks[1]->caption(), "Night");
            continue;
        }
        // Must hold before aside[0] is used below.
        ASSERT_EQ(aside.size(), 1);
        QFile copy(databases.filePath(aside[0]));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.bytes);
        EXPECT_EQ(rows, 1);
        ASSERT_EQ(reports.size(), 1);
        // The report counts presets from one. With one entry kept, the damaged one is index 1 and
        // is reported as "preset 2".
        EXPECT_TRUE(
            reports[0].contains(QStringLiteral("preset %1 runs past its end").arg(c.kept + 1)))
            << reports[0].toStdString();
        // Starts all empty, then takes over the entries before the cut. The entry that was cut is
        // expected to be dropped whole: "Nig" must not turn up as a title.
        PalettePresets expected{};
        for (int n = 0; n < c.kept; ++n) expected[std::size_t(n)] = two[std::size_t(n)];
        EXPECT_EQ(p->PalettePresets, expected);
        EXPECT_EQ(decodePresets(presetsBytes()), expected);
        // Comparing decoded presets is not enough here, because decoding fills up a short file
        // silently. Counting whole entries proves that the new file holds all seventeen.
        EXPECT_EQ(wholePresetEntries(presetsBytes()), kPresets);
        EXPECT_EQ(p->cmdBanks[1]->caption(), "");
    }
}

// A presets file that cannot be read at all is told in the problems list too.
TEST_F(PaletteDataTest, UnreadablePresetsFileGetsAProblemRow) {
    setProblemsDatabase([] { return &MainConnection(); });
    const auto forget = qScopeGuard([] { setProblemsDatabase({}); });
    ASSERT_TRUE(QDir().mkpath(presetsFile()));  // a folder where the file should be
    makePalette();
    EXPECT_EQ(db::count(MainConnection(),
                        "SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = "
                        "'Palette Presets Unreadable'"),
              1);
    // Besides the row in the problems list, the operator gets a single message box.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(PaletteDataTest, SelectPaletteWritesTheLastPresetAndShowsItFromBankOne) {
    // The number is set explicitly because the hex bytes compared below contain it: 12 is 0c 00.
    exec("INSERT INTO Pallettes (AUID, palTitle) VALUES (12, 'Morning')");
    ctlInstantJingles* p = makePalette();
    // Any bank other than 0 would do; it makes the return to bank 0 visible.
    p->CurrentBank = 3;
    // The dialog opens and closes within cmdChangeBanks_Click(), so the choice has to be prepared
    // before the click. The cast relies on that click opening the bank window and no other dialog.
    onModal = [](QDialog* d) {
        auto* w = static_cast<frmInstants_ChangeBanks*>(d);
        w->list().selectPalette(12);
        w->cmdOK_Click();
    };
    p->cmdChangeBanks_Click();
    EXPECT_EQ(p->CurrentPaletteID(), 12);
    EXPECT_EQ(p->CurrentBank, 0);
    EXPECT_EQ(p->PaletteTitle, "Morning");
    EXPECT_EQ(p->cmdBanks[7]->caption(), "Morning");
    const QByteArray bytes = presetsBytes();
    ASSERT_EQ(bytes.size(), 68 + 7);
    // Presets 0 to 6 are empty and take 7 * 4 = 28 bytes, so preset 7 starts at offset 28 and is 4
    // + 7 = 11 bytes long.
    EXPECT_EQ(bytes.mid(28, 11).toHex(' '), QByteArray("0c 00 07 00 4d 6f 72 6e 69 6e 67"));
    EXPECT_EQ(bytes.left(28), QByteArray(28, '\0'));
    EXPECT_EQ(GenProperties.InstPaletteID(), 12);
    EXPECT_EQ(GenProperties.InstBank(), 0);
}

TEST_F(PaletteDataTest, PresetButtonsLoadReassignAndForgetDeletedPalettes) {
    // The "AAA" prefix sorts this title before those of the shipped palettes, which makes it the
    // palette shown at the start.
    const qint64 a = addPalette("AAA Drive");
    const qint64 b = addPalette("BBB Night");
    addButton(b, 0, "Night ID", "x.wav");
    PalettePresets presets{};
    presets[1] = {qint16(b), "BBB Night"};
    // No palette is added under number 999, so this preset stands for one whose palette has been
    // deleted.
    presets[2] = {999, "Gone"};
    ASSERT_TRUE(writePresetsFile(presetsFile(), presets));
    ctlInstantJingles* p = makePalette();
    EXPECT_EQ(p->CurrentPaletteID(), a);
    EXPECT_EQ(p->cmdBanks[1]->caption(), "BBB Night");

    p->cmdBanks_MouseUp(1, Qt::LeftButton);
    EXPECT_EQ(p->CurrentPaletteID(), b);
    // The caption is the title, a line break and the Duration column, which addButton() fills with
    // "5s" for its rows.
    EXPECT_EQ(p->HotCom[0]->caption(), "Night ID\n5s");

    // A deleted palette: the notice, the preset emptied (not saved), the palette shown kept.
    const QByteArray before = presetsBytes();
    p->cmdBanks_MouseUp(2, Qt::LeftButton);
    EXPECT_TRUE(boxes.contains("This pallette does not exist anymore."));
    EXPECT_EQ(p->cmdBanks[2]->caption(), "");
    EXPECT_EQ(p->PalettePresets[2], PalettePreset{});
    EXPECT_EQ(p->CurrentPaletteID(), b);
    EXPECT_EQ(presetsBytes(), before);

    // A right click reassigns through the palette choice, saves and tells the host.
    int updates = 0;
    p->events().presetsUpdated = [&] { ++updates; };
    onModal = [a](QDialog* d) {
        auto* w = static_cast<frmInstants_ChangeBanks*>(d);
        w->list().selectPalette(qint32(a));
        w->cmdOK_Click();
    };
    // The right click reassigns preset 4 and also loads the chosen palette, so the palette shown
    // changes from b to a.
    p->cmdBanks_MouseUp(4, Qt::RightButton);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(p->cmdBanks[4]->caption(), "AAA Drive");
    // Read back from disk, which proves the save, not just the new caption.
    EXPECT_EQ(decodePresets(presetsBytes())[4], (PalettePreset{qint16(a), "AAA Drive"}));
    EXPECT_EQ(p->CurrentPaletteID(), a);
}

TEST_F(PaletteDataTest, APaletteNumberAboveTheFilesTwoBytesIsRefused) {
    // The file and the settings field hold a signed 16-bit number, at most 32767. Cut down to 16
    // bits, 40000 would become -25536 and point at a different palette.
    exec("INSERT INTO Pallettes (AUID, palTitle) VALUES (40000, 'Big')");
    ctlInstantJingles* p = makePalette();
    const qint32 shown = p->CurrentPaletteID();
    const QByteArray before = presetsBytes();
    onModal = [](QDialog* d) {
        auto* w = static_cast<frmInstants_ChangeBanks*>(d);
        w->list().selectPalette(40000);
        w->cmdOK_Click();
    };
    p->cmdBanks_MouseUp(0, Qt::RightButton);
    // The message has to name the limit, and it may appear once only. On failure the texts of the
    // boxes are printed.
    EXPECT_TRUE(boxes.filter("32767").size() == 1) << boxes.join("|").toStdString();
    EXPECT_EQ(presetsBytes(), before);
    EXPECT_EQ(p->CurrentPaletteID(), shown);
    // Loaded directly, it shows, but the 16-bit field keeps its value.
    const qint16 kept = GenProperties.InstPaletteID();
    // CurrentPaletteID() is 32 bits wide and takes the number. The 16-bit setting is left at its
    // earlier value instead of receiving a wrapped one.
    p->LoadPalletteData(40000);
    EXPECT_EQ(p->CurrentPaletteID(), 40000);
    EXPECT_EQ(GenProperties.InstPaletteID(), kept);
}

TEST_F(PaletteDataTest, LoadingPlacesRowsAndConvertsColumns) {
    const qint64 one = addPalette("One");
    const qint64 two = addPalette("Two");
    // Palette number 0 marks a general row. Its position is counted from index 501, so position 3
    // lands in buttons[504].
    addButton(0, 3, "General three", "g.wav", 4, 65280);
    addButton(one, 3, "One three", "a.wav", 4, "255", 0);
    addButton(one, 4, "Hex", "b.wav", 4, "&HFF0000");
    addButton(one, 5, "Garbage", "c.wav", 4, "pink");
    addButton(one, 6, "Nulls", QVariant(), 4, QVariant(), QVariant());
    // The next three rows lie outside their ranges. A palette's own positions end at 500, and 501
    // would land on the first general button; general position 20 would need index 521, one past
    // the last index checked here.
    addButton(one, 501, "Outside", "d.wav");
    addButton(one, -1, "Negative", "d.wav");
    addButton(0, 20, "General outside", "e.wav");
    addButton(two, 0, "Two zero", "f.wav");

    PaletteButtons buttons{};
    int rows = 0;
    ASSERT_TRUE(LoadButtons(MainConnection(), qint32(one), 80, buttons, &rows));
    // Four rows of palette One at positions 3 to 6 and one general row make five. The three
    // out-of-range rows and the row of palette Two are not counted.
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(buttons[504].Title, "General three");
    EXPECT_EQ(buttons[504].Color, 65280);
    EXPECT_EQ(buttons[3].Title, "One three");
    EXPECT_EQ(buttons[3].Color, 255) << "the text \"255\" is red";
    EXPECT_EQ(buttons[3].Volume, 80) << "volume 0 plays at the default volume";
    EXPECT_EQ(buttons[4].Color, 0xFF0000);
    EXPECT_EQ(buttons[5].Color, PaletteButton{}.Color) << "garbage keeps the reset colour";
    EXPECT_EQ(buttons[6].Filename, "");
    EXPECT_EQ(buttons[6].Color, PaletteButton{}.Color);
    EXPECT_EQ(buttons[6].Volume, 80);
    EXPECT_EQ(buttons[0].Title, "") << "another palette's row stays out";
    EXPECT_EQ(buttons[500].Title, "");
    EXPECT_EQ(buttons[521 - 1].Title, "");

    // Another palette: its own rows replace 0-500, the general row is there again.
    buttons[7].Title = "stale";
    // The array is reused on purpose: title 7 was set by hand and title 3 came from palette One,
    // so both must be cleared by the load itself. The row counter may be left out.
    ASSERT_TRUE(LoadButtons(MainConnection(), qint32(two), 80, buttons));
    EXPECT_EQ(buttons[0].Title, "Two zero");
    EXPECT_EQ(buttons[3].Title, "");
    EXPECT_EQ(buttons[7].Title, "");
    EXPECT_EQ(buttons[504].Title, "General three");
}

TEST_F(PaletteDataTest, ADeletedPaletteLoadsTheGeneralRowsAndKeepsTheTitle) {
    const qint64 gone = addPalette("AAA Gone");
    addButton(gone, 0, "Lost", "x.wav");
    addButton(0, 0, "General", "g.wav");
    ctlInstantJingles* p = makePalette();
    EXPECT_EQ(p->PaletteTitle, "AAA Gone");
    // Deletes the palette but not its rows in PalleteData, so a load under the old number still
    // finds "Lost".
    exec("DELETE FROM Pallettes WHERE AUID = :a", {{":a", gone}});
    p->LoadPalletteData(qint32(gone));
    p->DisplayActivePallete();
    EXPECT_EQ(p->PaletteButtons[501].Title, "General");
    EXPECT_EQ(p->PaletteButtons[0].Title, "Lost") << "its rows stay in the table";
    EXPECT_EQ(p->PaletteTitle, "AAA Gone");

    // With no general palette at all: palette 0 leaves the ID 0 and only the general rows.
    exec("DELETE FROM Pallettes");
    // Number 0 matches the general rows alone, so index 0 is cleared of "Lost" while index 501 is
    // filled again.
    p->LoadPalletteData(0);
    EXPECT_EQ(p->CurrentPaletteID(), 0);
    EXPECT_EQ(p->PaletteButtons[0].Title, "");
    EXPECT_EQ(p->PaletteButtons[501].Title, "General");
    EXPECT_EQ(p->lblPalletteTitle->text(), "No General Pallettes Available");
}

}  // namespace
}  // namespace brivon::test
