// The weekly rebroadcast schedule and its row editor offscreen on a copy of the shipped main
// database: a slot saved through the editor (its stored start, source and list line), a slot
// loaded back, the red marks and the refused save of a bad start or length, Add then Cancel,
// the order of the list and the deletes.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "data/RetrievalFixture.h"
#include "network/RebroadcastWeek.h"
#include "network/frmRebroadcast_Analysis.h"
#include "network/frmRebroadcast_Scheduler.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

// Runs the schedule list and its row editor as a pair. Add puts a placeholder row into
// Rebroadcast_ScheduleV2 and a double click passes on an existing row; either way the editor takes
// over until OK or Cancel brings the list back. The tests compare the controls, the table and the
// list text, in which cards count from 1 while fldCardNo counts from 0. SetUp fixes which sources
// are enabled and collects message boxes in boxes, so a refused save can be counted without a
// dialog waiting for an answer.
class RebroadcastScheduleTest : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        GenProperties.Card1Enabled = 1;
        GenProperties.Card1Title = "LineIn 1";
        // The gap in the middle makes a source's place in the editor's list differ from its card
        // number.
        GenProperties.Card2Enabled = 0;
        GenProperties.Card3Enabled = 1;
        GenProperties.Card3Title = "Studio B";
        GenProperties.StreamEnabled = 1;
        GenProperties.StreamTitle = "Mother";
        // Answers at once with 1, so no test blocks on a box. The handler holds this fixture's
        // pointer and must be removed before the fixture goes, which TearDown does.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return 1;
        });
        InstallRebroadcastSchedule();
    }
    void TearDown() override {
        // Windows are deleted first, while the message box handler and the database are still
        // there for whatever they do on closing.
        deleteTopLevelWindows();
        ShellJumps::clear();
        setMessageBoxPresenter({});
        RetrievalFixture::TearDown();
    }
    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns a pointer.
    frmRebroadcast_Scheduler* openList() {
        EXPECT_TRUE(ShellJumps::open("frmRebroadcast_Scheduler"));
        return frmRebroadcast_Scheduler::instance();
    }
    // Writes a row directly, past the editor and its checks. Days count from 0 for Sunday, card is
    // the stored number counting from 0, and the result is the row's AUID, by which the list and
    // the editor know it.
    qint64 slot(int day, QTime start, double seconds, int card, const QString& text,
                int spots = 0) {
        return insert("Rebroadcast_ScheduleV2",
                      {{"fldTimeDayStart", rebroadcast::weekMoment(day, start)},
                       {"fldDuration", seconds},
                       {"fldCardNo", card},
                       {"fldSpotsOn", spots},
                       {"fldRebroadcastText", text}});
    }
    QStringList lines(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Counts placeholders too, which is how the tests notice an Add that is still open.
    qint64 rows() { return count("SELECT COUNT(*) FROM Rebroadcast_ScheduleV2"); }
    QStringList boxes;
};

// Add brings the table to one row and OK must leave it at one: the finished slot takes the place
// of the placeholder and does not join it.
TEST_F(RebroadcastScheduleTest, AMondaySlotSavedThroughTheEditor) {
    // The control panel's schedule link opens it.
    frmGen_ControlPanel::instance()->clickLink("imgGoToRebroadcastSchedule");
    ASSERT_TRUE(frmRebroadcast_Scheduler::loaded());
    frmRebroadcast_Scheduler* list = frmRebroadcast_Scheduler::instance();
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(list->lstRebList->count(), 0);
    QTest::mouseClick(list->cmdAdd, Qt::LeftButton);
    frmRebroadcast_Analysis* editor = frmRebroadcast_Analysis::instance();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(editor->NewRecord);
    EXPECT_EQ(rows(), 1);  // the placeholder
    // The sources enabled, with the stored number of each.
    ASSERT_EQ(editor->cboRebSources->count(), 3);
    EXPECT_EQ(editor->cboRebSources->itemText(0), "(1) LineIn 1");
    EXPECT_EQ(editor->cboRebSources->itemText(2), "(4) Mother (Stream)");
    // Entry 1 is the third card because the second is off. Its data, 2, is the number for
    // fldCardNo and not its place in the list.
    EXPECT_EQ(editor->cboRebSources->itemData(1).toInt(), 2);
    EXPECT_EQ(editor->cboDays->itemText(0), "Sunday");
    EXPECT_EQ(editor->cboDays->itemText(6), "Saturday");

    editor->cboDays->setCurrentIndex(1);
    // Only digits are typed; the input mask supplies the colons.
    QTest::keyClicks(editor->meditStart, "200000");
    EXPECT_EQ(editor->meditStart->text(), "20:00:00");
    // The preset fills in 7200 seconds, and the end and length displays follow without a further
    // step: 20:00:00 plus two hours is 22:00:00.
    QTest::mouseClick(editor->cmdPresetDuration[6], Qt::LeftButton);  // 2h
    EXPECT_EQ(editor->meditDuration->text(), "7200");
    EXPECT_EQ(editor->lblEndTimeDisplay->text(), "22:00:00");
    EXPECT_EQ(editor->lblDurationDisplay->text(), "2:00:00\"");
    EXPECT_FALSE(editor->lblEndTimeDisplay->property("invalid").toBool());
    editor->chkAllowSpotsToInterrupt->setChecked(true);
    QTest::mouseClick(editor->cmdOK, Qt::LeftButton);

    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(list->isVisible());
    db::Query q(db(), "SELECT * FROM Rebroadcast_ScheduleV2");
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    // The day is the whole part and the time its fraction: 9 + 20/24 = 9.833333. One second is
    // about 0.0000116 of a day, so the tolerance still catches a start that is off by a second.
    EXPECT_NEAR(q.number("fldTimeDayStart"), 9.833333, 1e-6);
    EXPECT_EQ(q.number("fldDuration"), 7200);
    // Card 0 in the table is the "C1" of the list line below.
    EXPECT_EQ(q.integer("fldCardNo"), 0);
    EXPECT_EQ(q.integer("fldSpotsOn"), 1);
    EXPECT_EQ(q.text("fldRebroadcastText"), "LineIn 1");
    const qint64 id = q.integer("AUID");
    // No second row, so the placeholder is gone.
    EXPECT_FALSE(q.next());
    ASSERT_EQ(lines(list->lstRebList),
              QStringList({"Monday (20:00:00 > 22:00:00 - 2:00:00\") - C1 LineIn 1"}));
    // The list selects the slot just saved, and the line carries its AUID as user data.
    EXPECT_EQ(list->lstRebList->currentRow(), 0);
    EXPECT_EQ(list->lstRebList->currentItem()->data(Qt::UserRole).toLongLong(), id);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RebroadcastScheduleTest, ASlotLoadsBackAndABadStartOrLengthIsNotSaved) {
    // An hour from Saturday 23:30 runs past midnight and the end of the week; the end is shown as
    // a plain time of day, 00:30:00.
    const qint64 id = slot(6, QTime(23, 30), 3600, 3, "Mother (Stream)", 1);
    frmRebroadcast_Scheduler* list = openList();
    ASSERT_EQ(lines(list->lstRebList),
              QStringList({"Saturday (23:30:00 > 00:30:00 - 1:00:00\") - C4 Mother (Stream)"}));
    // The handler is called directly and works on the current row, so the row has to be selected
    // first.
    list->lstRebList->setCurrentRow(0);
    list->lstRebList_DblClick();
    frmRebroadcast_Analysis* editor = frmRebroadcast_Analysis::instance();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->NewRecord);
    EXPECT_EQ(editor->key(), id);
    EXPECT_EQ(editor->cboDays->currentIndex(), 6);
    EXPECT_EQ(editor->meditStart->text(), "23:30:00");
    EXPECT_EQ(editor->meditDuration->text(), "3600");
    EXPECT_EQ(editor->lblEndTimeDisplay->text(), "00:30:00");
    EXPECT_EQ(editor->cboRebSources->currentText(), "(4) Mother (Stream)");
    EXPECT_TRUE(editor->chkAllowSpotsToInterrupt->isChecked());

    // A start with prompt characters left, or a length with a letter: red marks, and OK keeps
    // the row as it was and the editor open.
    const double stored = rebroadcast::weekMoment(6, QTime(23, 30)).value();
    struct Case {
        const char* start;
        const char* length;
    };
    // Each pair has one bad half. "25:00:00" fills the mask completely but is no time of day, and
    // an empty length is refused just like one with a letter.
    for (const Case& c : {Case{"12", "60"}, Case{"10:00:00", "90a"}, Case{"10:00:00", ""},
                          Case{"25:00:00", "60"}}) {
        // Cleared so that no digits of the previous case remain; the colons are dropped from the
        // keys because the mask brings its own.
        editor->meditStart->clear();
        QTest::keyClicks(editor->meditStart, QString(c.start).remove(':'));
        editor->meditDuration->setText(c.length);
        EXPECT_EQ(editor->lblEndTimeDisplay->text(), "??:??:??") << c.start << " " << c.length;
        EXPECT_EQ(editor->lblDurationDisplay->text(), "?");
        EXPECT_TRUE(editor->lblDurationDisplay->property("invalid").toBool());
        EXPECT_EQ(editor->lblEndTimeDisplay->palette().color(QPalette::WindowText),
                  QColor(Qt::red));
        // Emptied in each round, so a size of 1 means one message from this click.
        boxes.clear();
        QTest::mouseClick(editor->cmdOK, Qt::LeftButton);
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_TRUE(editor->isVisible());
        // Looks for the old start and the old length together, so a refused save that had changed
        // either one would give 0.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Rebroadcast_ScheduleV2 WHERE fldTimeDayStart = :s "
                        "AND fldDuration = 3600",
                        {{":s", stored}}),
                  1);
    }
    // A good pair turns the marks black again; Cancel of an existing row changes nothing.
    editor->meditStart->setText("06:15:30");
    editor->meditDuration->setText("45");
    EXPECT_EQ(editor->lblEndTimeDisplay->text(), "06:16:15");
    EXPECT_EQ(editor->lblDurationDisplay->text(), "45sec");
    EXPECT_EQ(editor->lblEndTimeDisplay->palette().color(QPalette::WindowText), QColor(Qt::black));
    QTest::mouseClick(editor->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(list->isVisible());
    // The 45 typed above was dropped: the row still has its 3600 seconds.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rebroadcast_ScheduleV2 WHERE fldDuration = 3600"), 1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RebroadcastScheduleTest, AddThenCancelLeavesTheTableAsItWas) {
    // A real slot that has to survive both the cleanup on loading and the two cancels.
    slot(2, QTime(8, 0), 600, 0, "LineIn 1");
    // A placeholder left by an Add that never ended (no start) goes when the list loads.
    insert("Rebroadcast_ScheduleV2", {{"fldRebroadcastText", rebroadcast::kTempRowText}});
    frmRebroadcast_Scheduler* list = openList();
    // Two rows went in and one is left, so loading the list removed the placeholder from the table
    // and did not merely hide it.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(list->lstRebList->count(), 1);
    // Going round twice also shows that Add works again after a cancel, with the table going from
    // one row to two and back each time.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(list->cmdAdd, Qt::LeftButton);
        frmRebroadcast_Analysis* editor = frmRebroadcast_Analysis::instance();
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(rows(), 2);
        // Round 2: the title bar's close is Cancel too.
        if (round == 0)
            QTest::mouseClick(editor->cmdCancel, Qt::LeftButton);
        else
            editor->close();
        EXPECT_EQ(rows(), 1);
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(editor->isVisible());
    }
    // The count alone could not tell which row is left; this shows that it is not a placeholder.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rebroadcast_ScheduleV2 WHERE fldRebroadcastText = :t",
                    {{":t", rebroadcast::kTempRowText}}),
              0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// The rows go in as Friday, Sunday, late Monday and early Monday, so neither insertion order nor
// AUID order could produce the expected list.
TEST_F(RebroadcastScheduleTest, SundayFirstByTimeAndDeletesSelectTheLineAbove) {
    // A length of 0 is accepted in the list: the end equals the start and the length reads "n/a".
    const qint64 fri = slot(5, QTime(9, 0), 0, 1, "Studio B");
    const qint64 sun = slot(0, QTime(18, 0), 60, 0, "LineIn 1");
    const qint64 mon2 = slot(1, QTime(21, 0), 3600, 3, "Mother (Stream)");
    const qint64 mon1 = slot(1, QTime(7, 5, 9), 90, 0, "LineIn 1");
    frmRebroadcast_Scheduler* list = openList();
    // Below an hour the length has minutes and seconds, from an hour on it has hours too: 90
    // seconds give 01:30 and 3600 give 1:00:00. The closing quote mark is part of the text.
    EXPECT_EQ(lines(list->lstRebList),
              QStringList({"Sunday (18:00:00 > 18:01:00 - 01:00\") - C1 LineIn 1",
                           "Monday (07:05:09 > 07:06:39 - 01:30\") - C1 LineIn 1",
                           "Monday (21:00:00 > 22:00:00 - 1:00:00\") - C4 Mother (Stream)",
                           "Friday (09:00:00 > 09:00:00 - n/a) - C2 Studio B"}));
    // RunSQL selects the line with the given AUID. An unknown one leaves no current row, which
    // sets up the delete with nothing selected.
    list->RunSQL(mon2);
    EXPECT_EQ(list->lstRebList->currentRow(), 2);
    list->RunSQL(99999);
    EXPECT_EQ(list->lstRebList->currentRow(), -1);
    QTest::mouseClick(list->cmdDelete, Qt::LeftButton);  // nothing selected: nothing happens
    EXPECT_EQ(rows(), 4);

    list->lstRebList->setCurrentRow(2);
    QTest::mouseClick(list->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rebroadcast_ScheduleV2 WHERE AUID = :id", {{":id", mon2}}),
              0);
    EXPECT_EQ(list->lstRebList->currentItem()->data(Qt::UserRole).toLongLong(), mon1);
    list->lstRebList->setCurrentRow(0);
    QTest::mouseClick(list->cmdDelete, Qt::LeftButton);
    // The first line has none above it, so the selection falls on the line that moved up into its
    // place.
    EXPECT_EQ(list->lstRebList->currentItem()->data(Qt::UserRole).toLongLong(), mon1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rebroadcast_ScheduleV2 WHERE AUID = :id", {{":id", sun}}),
              0);
    // A row another workstation deleted: the line goes, nothing else changes.
    exec("DELETE FROM Rebroadcast_ScheduleV2 WHERE AUID = :id", {{":id", mon1}});
    // The early Monday line is still selected and the list has not been reloaded, so this click
    // works on a line whose row no longer exists.
    QTest::mouseClick(list->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(lines(list->lstRebList).size(), 1);
    EXPECT_EQ(list->lstRebList->item(0)->data(Qt::UserRole).toLongLong(), fri);
    list->lstRebList->setCurrentRow(0);
    QTest::mouseClick(list->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(list->lstRebList->count(), 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
    // No box appeared, so the deletes ask for no confirmation and the missing row raised no
    // message.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(RebroadcastScheduleTest, LeavingByOKOrTheHardwareLinkUnloadsBothWindows) {
    QStringList opened;
    // This opener just records its name in place of opening a window. It refers to a local list,
    // so it may be called only while this test body runs; TearDown clears it.
    ShellJumps::setOpener("frmRebroadcast_SelectCards",
                          [&](const QVariant&) { opened << "frmRebroadcast_SelectCards"; });
    // An Add left open in the editor: leaving through the link deletes its placeholder too.
    frmRebroadcast_Scheduler* list = openList();
    QTest::mouseClick(list->cmdAdd, Qt::LeftButton);
    // The placeholder is in the table now, so the 0 after leaving proves a delete.
    ASSERT_EQ(rows(), 1);
    list->lblRebroadcastHardware_Click();
    EXPECT_EQ(opened, QStringList({"frmRebroadcast_SelectCards"}));
    EXPECT_FALSE(frmRebroadcast_Scheduler::loaded());
    EXPECT_FALSE(frmRebroadcast_Analysis::loaded());
    EXPECT_EQ(rows(), 0);

    // OK shows the control panel and unloads both; the next opening loads a fresh list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    slot(3, QTime(12, 0), 60, 0, "LineIn 1");
    list = openList();
    EXPECT_EQ(list->lstRebList->count(), 1);
    list->lstRebList->setCurrentRow(0);
    list->lstRebList_DblClick();
    frmRebroadcast_Analysis* editor = frmRebroadcast_Analysis::instance();
    // Cancel hides the editor but leaves it loaded, so the check after OK has an editor to be
    // unloaded.
    QTest::mouseClick(editor->cmdCancel, Qt::LeftButton);
    QTest::mouseClick(list->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(frmRebroadcast_Scheduler::loaded());
    EXPECT_FALSE(frmRebroadcast_Analysis::loaded());
    // The slot is a finished row, so leaving through OK keeps it, unlike the placeholder above.
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
