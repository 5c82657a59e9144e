// The RDS programme window offscreen over a real programme file: adding and inserting texts, the
// hour limit, the Alternative day, the map, copy and paste of an hour, the delay, and the
// presenter's message the studio sends.
#include <QTest>

#include "onair/panels/StudioCommandServices.h"
#include "rds/RdsFixture.h"
#include "rds/RdsInstall.h"
#include "rds/frmRDS.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using rds::frmRDS;

// Runs a programme window on the fixture's engine at a fixed Monday 07:30. Boxes are recorded and
// answered with answer, and the saved texts are read back from the file itself.
class RdsWindowTest : public RdsFixture {
protected:
    void SetUp() override {
        RdsFixture::SetUp();
        // Set before the window is created, because the window opens on the current day and hour.
        clock = std::make_unique<FixedClock>(2026, 12, 14, 7, 30);  // Monday 07:30
        for (const char* key : {"NoMoreBoxes", "Alternative", "ReallyDelete?", "DeleteRDSProg?"})
            LanguageDictionary::instance().add(key, bracket(key));
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            // Read anew for each box, so a test can switch between Yes and No from one click to
            // the next.
            return answer;
        });
        window = std::make_unique<frmRDS>(*engine);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The window goes first, while the engine it refers to, the presenter and the clock still
        // exist.
        window.reset();
        setMessageBoxPresenter({});
        onair::studioCommandServices() = {};
        clock.reset();
        RdsFixture::TearDown();
    }
    // Enters a text as a user does, with Return. Whether it is appended or inserted depends on the
    // option chosen in the window.
    void type(const QString& text) {
        window->txtRDSInput->setText(text);
        QTest::keyClick(window->txtRDSInput, Qt::Key_Return);
    }
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < window->lstRDSText->count(); ++i)
            out << window->lstRDSText->item(i)->text();
        return out;
    }
    // Reads one 8-byte slot from the file, so a check shows what was saved and not just what is
    // listed. An hour takes 100 slots, 800 bytes, and a day 19200: Monday 07:00, slot 0, starts at
    // 19200 + 5600 = 24800. A file that cannot be opened gives an empty result.
    QByteArray slotBytes(int day, int hour, int slot) {
        QFile f(programFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        f.seek(rds::slotOffset(day, hour, slot));
        return f.read(8);
    }
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<frmRDS> window;
    QStringList boxes;
    int answer = kMsgYes;
};

TEST_F(RdsWindowTest, TextsAreAddedInsertedAndLimitedToAHundred) {
    // Row 0 is Sunday, so Monday is row 1; the hours count from 0.
    EXPECT_EQ(window->lstDays->currentRow(), 1);
    EXPECT_EQ(window->lstHours->currentRow(), 7);
    type("GOOD");
    EXPECT_EQ(listed(), QStringList{"GOOD    "});
    EXPECT_EQ(slotBytes(1, 7, 0), "GOOD    ");
    EXPECT_TRUE(window->txtRDSInput->text().isEmpty());
    EXPECT_EQ(window->lstRDSText->currentRow(), 0);
    type("THIRD");
    // Selects "THIRD", the row before which the next text is to be inserted.
    window->lstRDSText->setCurrentRow(1);
    window->optInsert->setChecked(true);
    type("SECOND");
    EXPECT_EQ(listed(), QStringList({"GOOD    ", "SECOND  ", "THIRD   "}));
    // The selection moves down with "THIRD", so further inserts would follow "SECOND" in the order
    // typed.
    EXPECT_EQ(window->lstRDSText->currentRow(), 2);
    type("   ");  // blank: nothing
    EXPECT_EQ(listed().size(), 3);
    window->optAdd->setChecked(true);
    // Adds 97 texts, "3" to "99", to the three already there, which fills the hour's 100 slots
    // without a box.
    for (int i = 3; i < 100; ++i) type(QString::number(i));
    EXPECT_EQ(listed().size(), 100);
    EXPECT_TRUE(boxes.isEmpty());
    type("MORE");
    EXPECT_EQ(boxes, QStringList{T("NoMoreBoxes")});
    EXPECT_EQ(listed().size(), 100);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsWindowTest, TheAlternativeDayTheMapAndCopyPaste) {
    type("ON");
    type("THE");
    type("AIR");
    EXPECT_TRUE(window->hourClipboard().isEmpty());
    window->cmdCopyHour->click();
    // The hour's texts and an empty entry after them.
    ASSERT_EQ(window->hourClipboard().size(), 4);
    EXPECT_TRUE(window->hourClipboard().at(0).startsWith("ON"));
    EXPECT_TRUE(window->hourClipboard().at(3).isEmpty());
    // Only the day changes; the hour stays at 07:00.
    window->lstDays->setCurrentRow(2);  // Tuesday 07:00
    type("GONE");                       // pasting replaces the hour's own texts
    window->cmdPasteHour->click();
    // Three and not four: "GONE" is replaced, and the empty entry that ends the clipboard does not
    // become a text.
    EXPECT_EQ(listed().size(), 3);
    window->lstHours->setCurrentRow(8);  // Tuesday 08:00
    // Pastes the same copy a second time, so the first paste must have left the clipboard filled.
    window->cmdPasteHour->click();
    EXPECT_EQ(slotBytes(2, 7, 2), "AIR     ");
    EXPECT_EQ(slotBytes(2, 8, 0), "ON      ");
    // The hour copied from keeps its texts.
    EXPECT_EQ(slotBytes(1, 7, 1), "THE     ");
    window->cmdUpdateRDS->click();
    // Row 0 and column 0 hold the headers, so a cell is at hour + 1 and day + 1: Monday (1) 07:00
    // is row 8, column 2.
    QTableWidgetItem* cell = window->FXG->item(8, 2);  // Monday 07:00
    ASSERT_NE(cell, nullptr);
    // The padded 8-character texts are joined as they stand, and only the blanks after the last
    // one are dropped.
    EXPECT_EQ(cell->text(), "ON      THE     AIR");
    EXPECT_EQ(cell->background().color(), QColor(255, 200, 200));
    EXPECT_EQ(window->FXG->item(9, 3)->text(), "ON      THE     AIR");  // Tuesday 08:00
    // A map click selects its day and hour; a header cell changes nothing.
    window->FXG_Click(9, 4);  // Wednesday 08:00
    EXPECT_EQ(window->lstDays->currentRow(), 3);
    EXPECT_EQ(window->lstHours->currentRow(), 8);
    // Row 0 is a header and stands for no hour; taken as a cell it would give hour -1.
    window->FXG_Click(0, 2);
    EXPECT_EQ(window->lstDays->currentRow(), 3);
    // The Alternative day: the hours are disabled at 00:00.
    window->lstDays->setCurrentRow(7);
    EXPECT_FALSE(window->lstHours->isEnabled());
    EXPECT_EQ(window->lstHours->currentRow(), 0);
    type("ALT");
    // The Alternative day has a single list, kept at hour 0 of day 7, after the seven weekdays.
    EXPECT_EQ(slotBytes(7, 0, 0), "ALT     ");
    EXPECT_EQ(window->lstDays->item(7)->text(), T("Alternative"));
    window->lstDays->setCurrentRow(0);
    EXPECT_TRUE(window->lstHours->isEnabled());
    // Delete Hour asks first: No keeps the hour, Yes blanks it.
    window->lstDays->setCurrentRow(1);
    // The Alternative day moved the hour to 00:00, so 07:00 has to be chosen again.
    window->lstHours->setCurrentRow(7);
    answer = kMsgNo;
    window->cmdDeleteHour->click();
    EXPECT_EQ(slotBytes(1, 7, 0), "ON      ");
    answer = kMsgYes;
    window->cmdDeleteHour->click();
    EXPECT_EQ(slotBytes(1, 7, 0), "        ");
    // Both clicks asked, the one answered No as well.
    EXPECT_EQ(boxes, QStringList({T("ReallyDelete?"), T("ReallyDelete?")}));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsWindowTest, TheDelayStaysWithinItsRange) {
    GenProperties.RDSDelay = 10;
    window->cmdUpRDS->click();
    EXPECT_EQ(GenProperties.RDSDelay, 11);
    EXPECT_EQ(window->Label1->text(), "11");
    // The timer follows the delay at 200 ms a unit: 11 gives 2200 ms.
    EXPECT_EQ(engine->tmrWord.interval(), 2200);
    // 50 is the upper end and 5 the lower; a click beyond either changes nothing.
    GenProperties.RDSDelay = 50;
    window->cmdUpRDS->click();
    EXPECT_EQ(GenProperties.RDSDelay, 50);
    GenProperties.RDSDelay = 5;
    window->cmdDownRDS->click();
    EXPECT_EQ(GenProperties.RDSDelay, 5);
    engine->tmrWord.stop();
}

TEST_F(RdsWindowTest, ThePresentersMessageGoesOutAndTheProgrammeComesBack) {
    // This test uses the shared engine and frmRDS::instance(), so the fixture's window on its own
    // engine is removed first.
    window.reset();
    rds::InstallRds();
    auto& commands = onair::studioCommandServices();
    // Calling an empty std::function throws, so the test stops here if one was not installed.
    ASSERT_TRUE(commands.showRdsWindow && commands.EnableManualBroadcast &&
                commands.DisengageManualText);
    rds::RdsEngine& live = rds::rdsEngine();
    live.ProgramTexts = {};
    live.ProgramTexts[0] = "PROG    ";
    commands.EnableManualBroadcast("HELLO");
    EXPECT_EQ(live.TextSource, "List");
    // The message goes to position 1; position 0 is not its place.
    EXPECT_EQ(live.SpecialTexts[1], "HELLO");
    commands.DisengageManualText();
    EXPECT_EQ(live.TextSource, "RDS");
    // The programme starts again from its first text.
    EXPECT_EQ(live.ProgramIndex, 0);
    commands.showRdsWindow();
    EXPECT_TRUE(frmRDS::loaded() && frmRDS::instance()->isVisible());
    frmRDS::instance()->cmdOK1->click();
    EXPECT_FALSE(frmRDS::instance()->isVisible());
    // OK only hides the window, and TearDown deletes only the fixture's own, so the shared one is
    // deleted here.
    delete frmRDS::instance();
    // InstallRds fills these services too, and this fixture's TearDown clears only the studio
    // commands.
    onair::onAirServices() = {};
}

}  // namespace
}  // namespace brivon::test
