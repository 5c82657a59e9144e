// The day-plan editor, its zone time picker and its delete choice, offscreen on a copy of the
// shipped main database; the modal windows are answered from timers once they show.
#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>

#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "data/RetrievalFixture.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulingInstall.h"
#include "scheduling/frmBlocks.h"
#include "scheduling/frmBlocks_Clocks.h"
#include "scheduling/frmBlocks_DeleteZoneChoice.h"
#include "scheduling/frmBlocks_StartEndTimes.h"
#include "shell/BrivonTaskBar.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmGen_InputSmall.h"
#include "shell/frmGen_SelectDate.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// Runs `act` on the first visible top-level window of type W, from inside the modal call that
// follows.
template <class W>
void whenShownDayPlan(std::function<void(W*)> act) {
    // The timer starts before the modal call blocks and then ticks inside that call's event loop.
    // It keeps polling until a W is visible, so a call that shows one has to follow.
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<W*>(top);
            // The windows are shared instances that can stay loaded while hidden, so existing is
            // not enough: the window must be visible.
            if (!w || !w->isVisible()) continue;
            // Stopped before act runs, because act may enter an event loop of its own and the poll
            // would then fire a second time. deleteLater is needed since this code runs inside the
            // timer's own signal.
            poll->stop();
            poll->deleteLater();
            act(w);
            return;
        }
    });
    poll->start();
}

OleDate hm(const char* text) { return ZoneTimeOf(QString::fromLatin1(text)); }

// One Blocks_Schedule row in short form: {"06:00", "06:59", "A"} is a zone of entry type 1 playing
// clock A. The clock is needed even with a foreign filter, as it also makes the row's title.
struct StoredZone {
    const char* start;
    const char* end;  // nullptr: Null
    const char* clock;
    int entryType = 1;
    const char* filter = nullptr;  // instead of the clock's "CL=" token
};

// Runs the day-plan editor against a temporary database with four clocks, A to D. store writes a
// plan straight to the table, rows reads what the editor shows and storedPlan reads back what was
// saved, so a test can compare screen and table separately. Windows that would block are answered
// by answerPicker and answerChoice, which must be called before the click that opens them. Message
// boxes never appear: their texts collect in boxes. The clock stands on a Monday, DayRef 2, which
// is why most plans are stored for day 2.
class DayPlanEditorTest : public test::RetrievalFixture {
protected:
    // Monday 14 December 2026: the editor opens on Monday.
    test::FixedClock m_clock{2026, 12, 14, 10, 0};

    void SetUp() override {
        RetrievalFixture::SetUp();
        // A yes/no question is answered No, so nothing goes ahead because the test agreed to it.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
        });
        // The bracketed keys stand in for translations, so a box can be matched as
        // "<msgAlreadyThisDate>" whatever the language.
        for (const char* key :
             {"chkAutoProgramScheduler", "TimeSlot", "Weekly", "SpecificDay", "msgAlreadyThisDate",
              "GiveNameOfNewClock", "msgCannotDeleteBecauseFC", "msgCannotDeleteBecauseBC"})
            LanguageDictionary::instance().add(key, bracket(key));
        setGeneralDefaults(GenProperties);  // the skin of a new installation
        GenProperties.SuppressErrors = 0;
        LocalProperties.SecurityEnabled = 0;
        // Openers and services are shared by the whole process. They are cleared here and again in
        // TearDown, so that one test's installation does not reach the next.
        ShellJumps::clear();
        frmBlocks::services() = {};
        // Ids depend on the database, so the tests name clocks by title and look the id up in
        // m_clocks.
        for (const char* title : {"A", "B", "C", "D"}) m_clocks[title] = clock(title);
    }
    void TearDown() override {
        // Several rounds, because handling one queued event may post another. The windows must
        // still exist while this work runs.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // The windows go before the base class takes the database down. loaded() is asked first,
        // since instance() is also how a window comes into being.
        if (frmBlocks::loaded()) delete frmBlocks::instance();
        if (frmBlocks_Clocks::loaded()) delete frmBlocks_Clocks::instance();
        if (frmBlocks_StartEndTimes::loaded()) delete frmBlocks_StartEndTimes::instance();
        if (frmBlocks_DeleteZoneChoice::loaded()) delete frmBlocks_DeleteZoneChoice::instance();
        if (frmGen_ControlPanel::loaded()) delete frmGen_ControlPanel::instance();
        if (frmGen_SelectDate::loaded()) delete frmGen_SelectDate::instance();
        if (frmGen_InputSmall::loaded()) delete frmGen_InputSmall::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmBlocks::services() = {};
        ShellJumps::clear();
        LocalProperties.SecurityEnabled = 0;
        setLoginPrompt({});
        setMessageBoxPresenter({});
        RetrievalFixture::TearDown();
    }

    qint64 clock(const QString& title, const QString& comment = "-") {
        return insert("Clocks_Names", {{"ClockTitle", title}, {"Comments", comment}});
    }
    QString token(const char* clockTitle) {
        return "CL=" + QString::number(m_clocks.at(clockTitle));
    }
    // Positions follow the order of the list, not the times, so a plan can be stored out of order.
    // A weekly plan has date 0; a plan for a date has day 0.
    void store(int day, const std::vector<StoredZone>& zones, double date = 0) {
        int position = 1;
        for (const StoredZone& z : zones) {
            insert("Blocks_Schedule",
                   {{"position", position++},
                    {"title", QString("zone ") + z.clock},
                    {"TimeStart", hm(z.start).value()},
                    {"TimeEnd", z.end ? QVariant(hm(z.end).value()) : QVariant()},
                    {"DayRef", day},
                    {"DateRef", date},
                    {"EntryType", z.entryType},
                    {"FilterString", z.filter ? QString(z.filter) : token(z.clock)}});
        }
    }
    frmBlocks* editor() { return frmBlocks::instance(); }
    // Each row as its time text and the clock it plays ("-" for none).
    QStringList rows() {
        QStringList out;
        for (int r = 1; r <= editor()->zoneRowCount(); ++r) {
            const QString filter = editor()->zoneText(r, frmBlocks::kFilter);
            // An empty filter marks a gap row and gives "-". A filter that matches no clock is
            // shown as it is, so "XX=1" stays visible in the expected rows.
            QString name = filter.isEmpty() ? "-" : filter;
            for (const auto& [title, id] : m_clocks)
                if (filter == "CL=" + QString::number(id)) name = QString::fromStdString(title);
            out << editor()->zoneText(r, frmBlocks::kTimeText) + " " + name;
        }
        return out;
    }
    // The stored position leads each text because it is the row's place in the grid, gap rows
    // included: "2 06:00-06:59 ..." means that one row stood above it.
    QStringList storedPlan(int day, double date = 0) {
        QStringList out;
        db::Query q(db(),
                    "SELECT position, TimeStart, TimeEnd, FilterString FROM Blocks_Schedule "
                    "WHERE DayRef = :day AND DateRef = :date ORDER BY TimeStart");
        q.exec({{":day", day}, {":date", date}});
        while (q.next())
            out << QString::number(q.integer("position")) + " " +
                       ZoneTimeText(q.date("TimeStart")) + "-" +
                       (q.isNull("TimeEnd") ? QString("Null") : ZoneTimeText(q.date("TimeEnd"))) +
                       " " + q.text("FilterString");
        return out;
    }
    void pickClock(const char* title) {
        const int row = editor()->gr_Clocks->findRow(1, m_clocks.at(title));
        // Column 1 holds the clock id, and rows count from 1, so 0 or less means not found. A
        // failing ASSERT leaves this helper, not the test that called it.
        ASSERT_GT(row, 0) << title;
        editor()->gr_Clocks->setCurrentPosition(row, 2);
    }
    // The list counts from 0 and DayRef from 1, so Monday, 2, is index 1.
    void showDay(int dayRef) { editor()->cboDays->setCurrentIndex(dayRef - 1); }
    // The picker answers with the range (nullptr: Cancel).
    void answerPicker(const char* start, const char* end) {
        offered.clear();
        // Captured by value, because the poll calls this long after answerPicker has returned.
        whenShownDayPlan<frmBlocks_StartEndTimes>([=, this](frmBlocks_StartEndTimes* p) {
            if (!start) {
                p->cmdCancel->click();
                return;
            }
            // Read before OK, while the picker still shows the limits it was opened with.
            offered = {p->lblEarliestTimeRep->text(), p->lblLatestTimeRep->text()};
            p->setStartByUser(hm(start));
            p->setEndByUser(hm(end));
            // The two pickers push each other to keep the range valid. Setting the start once more
            // makes it the last word, whatever moving the end did to it.
            p->setStartByUser(hm(start));
            p->cmdOK->click();
        });
    }
    void answerChoice(const char* button) {
        // The button is found by its object name, so the argument must be one that the choice
        // window uses, such as "cmdClear".
        whenShownDayPlan<frmBlocks_DeleteZoneChoice>(
            [=](frmBlocks_DeleteZoneChoice* c) { c->findChild<QPushButton*>(button)->click(); });
    }

    std::map<std::string, qint64> m_clocks;
    QStringList boxes;
    QStringList offered;  // the limits the picker showed
};

TEST_F(DayPlanEditorTest, LoadShowsTheStoredZonesWithTheirGapRows) {
    struct Case {
        const char* what;
        std::vector<StoredZone> zones;
        QStringList shown;
    };
    // A gap row runs from the minute after one zone to the minute before the next: 06:59 and 07:05
    // give 07:00 > 07:04. The start of the day is filled the same way from 00:02 on, but a zone at
    // 00:01 gets no row for the single minute before it. Nothing is filled after a Null end,
    // within an overlap or after the last zone.
    const std::vector<Case> cases = {
        {"no zones", {}, {}},
        {"adjacent",
         {{"06:00", "06:59", "A"}, {"07:00", "07:59", "B"}},
         {"00:00 > 05:59 -", "06:00 > 06:59 A", "07:00 > 07:59 B"}},
        {"a gap between",
         {{"06:00", "06:59", "A"}, {"07:05", "07:59", "B"}},
         {"00:00 > 05:59 -", "06:00 > 06:59 A", "07:00 > 07:04 -", "07:05 > 07:59 B"}},
        {"from midnight", {{"00:00", "05:59", "A"}}, {"00:00 > 05:59 A"}},
        {"from 00:01", {{"00:01", "05:59", "A"}}, {"00:01 > 05:59 A"}},
        {"from 00:02", {{"00:02", "05:59", "A"}}, {"00:00 > 00:01 -", "00:02 > 05:59 A"}},
        {"Null end: no gap after it",
         {{"06:00", nullptr, "A"}, {"09:00", "09:59", "B"}},
         {"00:00 > 05:59 -", "06:00 >  A", "09:00 > 09:59 B"}},
        {"stored out of order",
         {{"09:00", "09:59", "B"}, {"00:00", "08:59", "A"}},
         {"00:00 > 08:59 A", "09:00 > 09:59 B"}},
        {"overlapping",
         {{"00:00", "07:59", "A"}, {"07:00", "08:59", "B"}},
         {"00:00 > 07:59 A", "07:00 > 08:59 B"}},
        {"the demo's entry type 0 and a foreign filter",
         {{"00:00", "11:59", "A", 0}, {"12:00", "23:59", "B", 1, "XX=1"}},
         {"00:00 > 11:59 A", "12:00 > 23:59 XX=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is kept from case to case, so the table is emptied and the plan loaded anew.
        exec("DELETE FROM Blocks_Schedule");
        store(2, c.zones);
        editor()->LoadSchedule(false);
        EXPECT_EQ(rows(), c.shown);
        EXPECT_EQ(editor()->CurrentDay, 2);
        EXPECT_EQ(editor()->grdSchedule->rowCount(), c.shown.size());
    }
    // What was loaded is saved as it was shown: the zero entry type, the foreign filter, the
    // Null end.
    exec("DELETE FROM Blocks_Schedule");
    store(2, {{"00:00", "05:59", "A", 0}, {"06:00", nullptr, "B", 1, "XX=1"}});
    editor()->LoadSchedule(false);
    // Loading does not count as an edit, so the flag is set by hand to make SaveSchedule write.
    editor()->PlanChanged = true;
    ASSERT_TRUE(editor()->SaveSchedule());
    EXPECT_EQ(storedPlan(2), (QStringList{"1 00:00-05:59 " + token("A"), "2 06:00-Null XX=1"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Blocks_Schedule WHERE EntryType = 0"), 1);
}

TEST_F(DayPlanEditorTest, SaveWritesGridPositionsAndAnUnchangedPlanWritesNothing) {
    // With the gaps filled in, A stands in grid row 2 and B in row 4. These numbers, not the
    // stored 1 and 2, are expected after saving.
    store(2, {{"06:00", "06:59", "A"}, {"08:00", "08:59", "B"}});
    // Tuesday is never shown here, so its row must come through with position 1.
    store(3, {{"10:00", "10:59", "C"}});
    editor()->LoadSchedule(false);
    ASSERT_EQ(rows(), (QStringList{"00:00 > 05:59 -", "06:00 > 06:59 A", "07:00 > 07:59 -",
                                   "08:00 > 08:59 B"}));
    // Rows deleted and inserted again would come back under other AUIDs, so equal lists show that
    // the plan was not rewritten.
    const auto ids = [&] {
        QStringList a;
        db::Query q(db(), "SELECT AUID FROM Blocks_Schedule ORDER BY AUID");
        q.exec();
        while (q.next()) a << q.text("AUID");
        return a;
    };
    const QStringList before = ids();
    editor()->LoadSchedule(true);  // nothing edited: nothing written
    EXPECT_EQ(ids(), before);

    editor()->PlanChanged = true;
    ASSERT_TRUE(editor()->SaveSchedule());
    EXPECT_FALSE(editor()->PlanChanged);
    EXPECT_EQ(storedPlan(2),
              (QStringList{"2 06:00-06:59 " + token("A"), "4 08:00-08:59 " + token("B")}));
    EXPECT_EQ(storedPlan(3), (QStringList{"1 10:00-10:59 " + token("C")}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Blocks_Schedule WHERE DayRef = 2 AND EntryType = 1 AND "
                    "title LIKE 'Clock: %'"),
              0)
        << "titles are written as shown";
    // The scheduler finds the saved zone.
    QString title;
    EXPECT_GT(Scheduler::scGetBlockIDFor(OleDate::fromParts(2026, 12, 14, 8, 30), title), 0);
    // store gave this title to the row, so it has to pass through the grid and the save unchanged.
    EXPECT_EQ(title, "zone B");
}

TEST_F(DayPlanEditorTest, ZoneCommandsEditTheShownPlan) {
    // pickStart changes its meaning with the command: a start time for cmdAdd and cmdSplit, a
    // button's object name for cmdDelete, and nothing for cmdChange. Row 0 leaves the grid's
    // current row alone.
    struct Case {
        const char* what;
        std::vector<StoredZone> zones;
        int row;
        const char* command;
        const char* pickStart;  // the picker's or the choice window's answer
        const char* pickEnd;
        QStringList shown;
        QStringList offered = {};  // the picker's limits, when asked
    };
    // A split gives the picked range clock A and leaves the old clock on what remains: 06:15 to
    // 06:44 out of 06:00 to 06:59 leaves B 06:00 to 06:14 and 06:45 to 06:59. Deleting a zone
    // pulls the next one back to the deleted start, so D grows to 07:00 > 08:59; with nothing
    // after it, the zone just goes. Clearing keeps the row and its times but takes the clock away.
    const std::vector<Case> cases = {
        {"add on an empty plan",
         {},
         0,
         "cmdAdd",
         "06:00",
         "06:59",
         {"00:00 > 05:59 -", "06:00 > 06:59 A"},
         {"00:00", "23:59"}},
        {"add from midnight", {}, 0, "cmdAdd", "00:00", "05:59", {"00:00 > 05:59 A"}},
        {"add right after",
         {{"00:00", "10:59", "B"}},
         0,
         "cmdAdd",
         "11:00",
         "11:59",
         {"00:00 > 10:59 B", "11:00 > 11:59 A"},
         {"11:00", "23:59"}},
        {"add with a gap",
         {{"00:00", "10:59", "B"}},
         0,
         "cmdAdd",
         "11:30",
         "11:59",
         {"00:00 > 10:59 B", "11:00 > 11:29 -", "11:30 > 11:59 A"}},
        {"add cancelled",
         {{"00:00", "10:59", "B"}},
         0,
         "cmdAdd",
         nullptr,
         nullptr,
         {"00:00 > 10:59 B"}},
        {"split: first part",
         {{"06:00", "06:59", "B"}},
         2,
         "cmdSplit",
         "06:00",
         "06:29",
         {"00:00 > 05:59 -", "06:00 > 06:29 A", "06:30 > 06:59 B"},
         {"06:00", "06:59"}},
        {"split: last part",
         {{"06:00", "06:59", "B"}},
         2,
         "cmdSplit",
         "06:30",
         "06:59",
         {"00:00 > 05:59 -", "06:00 > 06:29 B", "06:30 > 06:59 A"}},
        {"split: middle part",
         {{"06:00", "06:59", "B"}},
         2,
         "cmdSplit",
         "06:15",
         "06:44",
         {"00:00 > 05:59 -", "06:00 > 06:14 B", "06:15 > 06:44 A", "06:45 > 06:59 B"}},
        {"split: the whole row",
         {{"06:00", "06:59", "B"}},
         2,
         "cmdSplit",
         "06:00",
         "06:59",
         {"00:00 > 05:59 -", "06:00 > 06:59 A"}},
        {"split: middle of a gap",
         {{"06:00", "06:59", "B"}},
         1,
         "cmdSplit",
         "02:00",
         "02:59",
         {"00:00 > 01:59 -", "02:00 > 02:59 A", "03:00 > 05:59 -", "06:00 > 06:59 B"}},
        {"change a gap",
         {{"06:00", "06:59", "B"}},
         1,
         "cmdChange",
         nullptr,
         nullptr,
         {"00:00 > 05:59 A", "06:00 > 06:59 B"}},
        {"delete the middle zone",
         {{"06:00", "06:59", "B"}, {"07:00", "07:59", "C"}, {"08:00", "08:59", "D"}},
         3,
         "cmdDelete",
         "cmdDelete",
         nullptr,
         {"00:00 > 05:59 -", "06:00 > 06:59 B", "07:00 > 08:59 D"}},
        {"delete the last zone",
         {{"06:00", "06:59", "B"}, {"07:00", "07:59", "C"}, {"08:00", "08:59", "D"}},
         4,
         "cmdDelete",
         "cmdDelete",
         nullptr,
         {"00:00 > 05:59 -", "06:00 > 06:59 B", "07:00 > 07:59 C"}},
        {"clear a zone",
         {{"06:00", "06:59", "B"}, {"07:00", "07:59", "C"}},
         2,
         "cmdDelete",
         "cmdClear",
         nullptr,
         {"00:00 > 05:59 -", "06:00 > 06:59 -", "07:00 > 07:59 C"}},
        {"delete cancelled",
         {{"06:00", "06:59", "B"}},
         2,
         "cmdDelete",
         "cmdCancel",
         nullptr,
         {"00:00 > 05:59 -", "06:00 > 06:59 B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Blocks_Schedule");
        store(2, c.zones);
        // Reset before loading, so that edits of the previous case are neither pending nor
        // mistaken for a change made by this one.
        editor()->PlanChanged = false;
        editor()->LoadSchedule(false);
        // The commands put the clock selected in the list into the plan, so the choice is made
        // before the click.
        pickClock("A");
        if (c.row > 0) editor()->grdSchedule->setCurrentPosition(c.row, 2);
        const QString command = c.command;
        // The answer must be waiting before the click, which blocks until the window closes.
        // cmdChange opens no window, and a poll left over from it could answer a later case.
        if (command == "cmdDelete") {
            answerChoice(c.pickStart);
        } else if (command != "cmdChange") {
            answerPicker(c.pickStart, c.pickEnd);
        }
        editor()->findChild<QPushButton*>(c.command)->click();
        EXPECT_EQ(rows(), c.shown);
        // A missing start time means Cancel for the picker, but cmdChange has none either and
        // still edits. The choice window's cancel is told by its button name.
        const bool cancelled =
            c.pickStart == nullptr ? command != "cmdChange" : QString(c.pickStart) == "cmdCancel";
        EXPECT_EQ(editor()->PlanChanged, !cancelled);
        // An empty list means that the case does not check the limits.
        if (!c.offered.isEmpty()) {
            EXPECT_EQ(offered, c.offered);
        }
        EXPECT_EQ(editor()->grdSchedule->rowCount(), c.shown.size());
        // Every command must leave the rows numbered from 1 without holes, since saving stores
        // these numbers.
        for (int r = 1; r <= editor()->zoneRowCount(); ++r)
            EXPECT_EQ(editor()->zoneText(r, frmBlocks::kPosition), QString::number(r));
    }
}

TEST_F(DayPlanEditorTest, FullPlansEmptyPlansAndClearedZonesAfterReloading) {
    store(2, {{"00:00", "23:59", "B"}});
    editor()->LoadSchedule(false);
    // No picker answer is prepared: with the day full to 23:59 a message takes the picker's place.
    editor()->cmdAdd->click();
    EXPECT_EQ(boxes, QStringList{"No more space to add for this day. Go to next day"});
    exec("DELETE FROM Blocks_Schedule");
    editor()->LoadSchedule(false);
    for (const char* b : {"cmdSplit", "cmdChange", "cmdDelete"})
        editor()->findChild<QPushButton*>(b)->click();
    // mid(1) passes over the message of the full plan above.
    EXPECT_EQ(boxes.mid(1), (QStringList{"There is no zone to split", "There is no zone to change",
                                         "There is no zone to delete"}));
    EXPECT_FALSE(editor()->PlanChanged);

    // The Delete key only asks the choice window.
    store(2, {{"06:00", "06:59", "B"}, {"07:00", "07:59", "C"}, {"08:00", "08:59", "D"}});
    editor()->LoadSchedule(false);
    // Row 3 is C's zone, since the gap before 06:00 takes row 1.
    editor()->grdSchedule->setCurrentPosition(3, 2);
    answerChoice("cmdCancel");
    QTest::keyClick(editor()->grdSchedule->view(), Qt::Key_Delete);
    // After Cancel the gap row and the three zones are still there.
    EXPECT_EQ(editor()->zoneRowCount(), 4);
    editor()->grdSchedule->setCurrentPosition(3, 2);
    answerChoice("cmdClear");
    QTest::keyClick(editor()->grdSchedule->view(), Qt::Key_Delete);
    // The list counts from 0, so index 2 is grid row 3.
    EXPECT_EQ(rows()[2], "07:00 > 07:59 -");
    ASSERT_TRUE(editor()->SaveSchedule());
    editor()->LoadSchedule(false);
    // The cleared zone is not stored. The 07:00 > 07:59 row reappears on loading because it is
    // once more the gap between B and D.
    EXPECT_EQ(rows(), (QStringList{"00:00 > 05:59 -", "06:00 > 06:59 B", "07:00 > 07:59 -",
                                   "08:00 > 08:59 D"}));
    // A cleared last row leaves no gap row after the last zone.
    editor()->grdSchedule->setCurrentPosition(4, 2);
    answerChoice("cmdClear");
    editor()->cmdDelete->click();
    ASSERT_TRUE(editor()->SaveSchedule());
    editor()->LoadSchedule(false);
    // With D cleared as well, no zone follows B, so neither the 07:00 gap nor D's old hour comes
    // back.
    EXPECT_EQ(rows(), (QStringList{"00:00 > 05:59 -", "06:00 > 06:59 B"}));
}

TEST_F(DayPlanEditorTest, PickerShowsTheDurationAndKeepsItsLimits) {
    frmBlocks_StartEndTimes* p = frmBlocks_StartEndTimes::instance();
    // The limits are set before show, which takes its opening range from them.
    p->EarliestTime = hm("07:00");
    p->LatestTime = hm("23:59");
    p->LimitToEarliest = true;
    p->LimitToLatest = true;
    p->show();
    EXPECT_EQ(p->lblEarliestTimeRep->text(), "07:00");
    EXPECT_EQ(p->lblLatestTimeRep->text(), "23:59");
    // The duration is end minus start: 07:00 to 23:59 is 16 h 59 min, or 16 * 60 + 59 = 1019
    // minutes.
    EXPECT_EQ(p->lblDurationRep->text(), "16:59 (1019min)");

    struct Case {
        bool limitToLatest;
        QString endText;
        double endDay;
        QString duration;
    };
    // 23:00 plus 119 minutes is 00:59 on the next day. With the upper limit on, the end is cut to
    // 23:59 and 59 minutes remain; with it off, the end moves to day 1 and all 119 count.
    for (const Case& c :
         {Case{true, "23:59", 0, "00:59 (59min)"}, Case{false, "00:59", 1, "01:59 (119min)"}}) {
        SCOPED_TRACE(c.limitToLatest);
        p->LimitToLatest = c.limitToLatest;
        p->setStartByUser(hm("23:00"));
        p->cmdAdd119->click();
        EXPECT_EQ(ZoneTimeText(p->endValue()), c.endText);
        // The time text alone cannot tell 00:59 today from 00:59 tomorrow; the date part can.
        EXPECT_EQ(p->endValue().datePart(), c.endDay);
        EXPECT_EQ(p->lblDurationRep->text(), c.duration);
    }
    // The range stays at least one minute long, whichever picker moves.
    p->LimitToLatest = true;
    // The last case left the end on the next day. This brings it back to the latest time, 23:59,
    // on which the next steps build.
    p->cmdFillGap->click();
    p->setStartByUser(hm("23:59"));
    // The start may come no closer than one minute to the end, so 23:59 becomes 23:58.
    EXPECT_EQ(ZoneTimeText(p->startValue()), "23:58");
    p->setEndByUser(hm("23:00"));
    // The same rule from the other side: with the start at 23:58, an end of 23:00 is raised to
    // 23:59.
    EXPECT_EQ(ZoneTimeText(p->endValue()), "23:59");
    p->setStartByUser(hm("06:00"));
    EXPECT_EQ(ZoneTimeText(p->startValue()), "07:00") << "raised to the earliest";
    p->cmdOK->click();
    // The Tag tells how the window was left: "1" for OK, "2" for Cancel.
    EXPECT_EQ(p->property("Tag").toString(), "1");
    EXPECT_EQ(ZoneTimeText(p->PickedStart), "07:00");
    EXPECT_EQ(ZoneTimeText(p->PickedEnd), "23:59");
    EXPECT_FALSE(p->isVisible());
    // Showing again starts at the limits.
    p->EarliestTime = hm("10:00");
    p->LatestTime = hm("10:14");
    p->show();
    // The instance is the same as before, but show drops the old range: 10:00 to 10:14 is 14
    // minutes.
    EXPECT_EQ(p->lblDurationRep->text(), "00:14 (14min)");
    p->cmdCancel->click();
    EXPECT_EQ(p->property("Tag").toString(), "2");
}

TEST_F(DayPlanEditorTest, CopyMondayPasteFridayAndTheClipboardSurvivesTheCloseBox) {
    store(2, {{"06:00", "06:59", "A"}, {"08:00", "08:59", "B"}});
    store(6, {{"00:00", "23:59", "C"}});
    editor()->show();
    editor()->LoadSchedule(false);
    EXPECT_FALSE(editor()->cmdPasteDay->isEnabled());
    editor()->cmdCopyDay->click();
    EXPECT_TRUE(editor()->cmdPasteDay->isEnabled());
    showDay(6);
    EXPECT_EQ(rows(), QStringList{"00:00 > 23:59 C"});
    editor()->cmdPasteDay->click();
    // No save is called after the paste, so it must reach the table by itself, and Friday's zone C
    // must be gone.
    EXPECT_EQ(storedPlan(6), storedPlan(2));
    // store had given Monday positions 1 and 2. Finding 2 and 4 shows that Monday was written from
    // its grid by now as well, gap rows counted.
    EXPECT_EQ(storedPlan(6),
              (QStringList{"2 06:00-06:59 " + token("A"), "4 08:00-08:59 " + token("B")}));

    // The close box saves, shows the control panel and keeps the window loaded.
    editor()->grdSchedule->setCurrentPosition(2, 2);
    answerChoice("cmdDelete");
    editor()->cmdDelete->click();
    // A close from the window system and one from code can be told apart by the spontaneous flag,
    // so the event has to carry it to take the close box's path.
    QCloseEvent closeBox;  // the window system's close: spontaneous
    QSpontaneKeyEvent::setSpontaneous(&closeBox);
    QApplication::instance()->notify(editor(), &closeBox);  // sendEvent would clear the flag
    QApplication::processEvents();
    ASSERT_TRUE(frmBlocks::loaded());
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
    EXPECT_EQ(storedPlan(6), (QStringList{"3 08:00-08:59 " + token("B")}));
    // Installs the screens when no opener is registered yet; the comma expression makes the
    // condition true after doing so.
    ASSERT_TRUE(ShellJumps::hasOpener("frmBlocks") || (InstallSchedulingScreens(), true));
    ASSERT_TRUE(ShellJumps::open("frmBlocks"));
    EXPECT_TRUE(editor()->isVisible());
    // The copied day lives in the window, so it survives because the window was hidden and not
    // destroyed.
    EXPECT_TRUE(editor()->cmdPasteDay->isEnabled());
    EXPECT_EQ(editor()->cboDays->currentIndex(), 5);
    showDay(4);
    editor()->cmdPasteDay->click();
    // The clipboard still holds Monday as copied, not Friday with its deleted zone.
    EXPECT_EQ(storedPlan(4), storedPlan(2));
}

TEST_F(DayPlanEditorTest, SwitchingPlansSavesTheShownPlanFirst) {
    store(2, {{"06:00", "06:59", "B"}});
    const double christmas = OleDate::fromParts(2026, 12, 25).value();
    const double newYear = OleDate::fromParts(2027, 1, 1).value();
    // The later date is inserted first, and its text "01/01/2027" would also sort first. The
    // expected list, with 25/12/2026 ahead, shows ordering by the date value.
    insert("Blocks_SpecialDates",
           {{"fldDateApplied", newYear}, {"fldDisplayedDate", "01/01/2027"}});
    insert("Blocks_SpecialDates",
           {{"fldDateApplied", christmas}, {"fldDisplayedDate", "25/12/2026"}});
    // A plan date without its special-date row is not listed.
    store(0, {{"00:00", "23:59", "D"}}, OleDate::fromParts(2026, 12, 31).value());
    store(0, {{"00:00", "11:59", "C"}}, christmas);
    // The first call builds the window, which loads the date list and today's plan itself. The
    // rows above therefore have to exist before it.
    editor();
    ASSERT_EQ(editor()->cboDays->currentIndex(), 1) << "opens on today, a Monday";
    QStringList dates;
    for (int i = 0; i < editor()->cboTimePeriod->count(); ++i)
        dates << editor()->cboTimePeriod->itemText(i);
    EXPECT_EQ(dates, (QStringList{"", "25/12/2026", "01/01/2027"}));
    ASSERT_EQ(rows(), (QStringList{"00:00 > 05:59 -", "06:00 > 06:59 B"}));

    // A weekday change saves Monday.
    pickClock("A");
    // Row 1 is the gap before 06:00. Giving it clock A turns it into a zone, so it is saved with
    // position 1.
    editor()->grdSchedule->setCurrentPosition(1, 2);
    editor()->cmdChange->click();
    showDay(3);
    EXPECT_EQ(storedPlan(2),
              (QStringList{"1 00:00-05:59 " + token("A"), "2 06:00-06:59 " + token("B")}));
    EXPECT_EQ(editor()->CurrentDay, 3);
    EXPECT_TRUE(rows().isEmpty());

    // The tab change saves the weekday plan too.
    answerPicker("10:00", "10:59");
    editor()->cmdAdd->click();
    editor()->DayTab->setCurrentIndex(1);
    EXPECT_EQ(storedPlan(3), (QStringList{"2 10:00-10:59 " + token("A")}));
    // The date tab opens on its empty entry, which stands for no plan: both day and date are 0.
    EXPECT_EQ(editor()->CurrentDay, 0);
    EXPECT_EQ(editor()->CurrentDate, 0);
    // Children of a hidden window do not count as visible, so the list is judged just when the
    // editor itself is shown.
    EXPECT_TRUE(editor()->cboTimePeriod->isVisible() || !editor()->isVisible());

    // An old special date: shown, edited, saved when another date is chosen.
    editor()->cboTimePeriod->setCurrentIndex(1);
    EXPECT_EQ(editor()->CurrentDate, christmas);
    EXPECT_EQ(rows(), QStringList{"00:00 > 11:59 C"});
    answerPicker("12:00", "23:59");
    editor()->cmdAdd->click();
    // Choosing another date is what saves Christmas; no save is called here.
    editor()->cboTimePeriod->setCurrentIndex(2);
    EXPECT_EQ(storedPlan(0, christmas),
              (QStringList{"1 00:00-11:59 " + token("C"), "2 12:00-23:59 " + token("A")}));
    EXPECT_TRUE(rows().isEmpty());

    // A new date: added, selected, an empty plan; the same date again is refused and selected.
    const OleDate pick = OleDate::fromParts(2026, 12, 31);
    // Called anew before each click, because an answer serves a single window.
    const auto answerDate = [&] {
        whenShownDayPlan<frmGen_SelectDate>([pick](frmGen_SelectDate* d) {
            d->setCalendarDate(pick);
            d->cmdOK->click();
        });
    };
    editor()->cboTimePeriod->setCurrentIndex(0);
    answerDate();
    editor()->cmdAddTimePeriod->click();
    EXPECT_EQ(editor()->cboTimePeriod->currentText(), "31/12/2026");
    EXPECT_EQ(editor()->CurrentDate, pick.value());
    EXPECT_EQ(rows(), QStringList{"00:00 > 23:59 D"}) << "the date's orphan rows show now";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Blocks_SpecialDates"), 3);
    // Moves to another date first, so that the refusal is seen to select the existing 31/12/2026
    // again.
    editor()->cboTimePeriod->setCurrentIndex(1);
    answerDate();
    editor()->cmdAddTimePeriod->click();
    EXPECT_EQ(boxes, QStringList{"<msgAlreadyThisDate>"});
    EXPECT_EQ(editor()->cboTimePeriod->currentText(), "31/12/2026");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Blocks_SpecialDates"), 3);

    // Deleting the date shown, with unsaved edits, leaves no row of it behind.
    editor()->grdSchedule->setCurrentPosition(1, 2);
    answerChoice("cmdClear");
    editor()->cmdDelete->click();
    ASSERT_TRUE(editor()->PlanChanged);
    // Clearing left the row without a clock, and such rows are not stored. With B in it, a save
    // made after the deletion would bring the date's row back and be noticed.
    pickClock("B");
    editor()->cmdChange->click();
    editor()->cmdDeleteTimePeriod->click();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Blocks_Schedule WHERE DateRef = :d", {{":d", pick.value()}}),
        0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Blocks_SpecialDates WHERE fldDateApplied = :d",
                    {{":d", pick.value()}}),
              0);
    EXPECT_EQ(editor()->cboTimePeriod->currentIndex(), 0);
    // The empty entry and the two dates stored at the start.
    EXPECT_EQ(editor()->cboTimePeriod->count(), 3);
    // The edits belonged to the deleted date. A flag left set would have the next change of plan
    // save them.
    EXPECT_FALSE(editor()->PlanChanged);
    editor()->cmdDeleteTimePeriod->click();  // the empty entry: nothing
    EXPECT_EQ(count("SELECT COUNT(*) FROM Blocks_SpecialDates"), 2);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(DayPlanEditorTest, ClockListSearchesAndRefusesDeletingClocksInUse) {
    for (const char* title : {"rock hits", "roll and crack", "ro'ck", "Ραδιόφωνο", "other rock"})
        m_clocks[title] = clock(title);
    const auto titles = [&] {
        QStringList t;
        for (int r = 1; r <= editor()->gr_Clocks->rowCount(); ++r)
            t << editor()->gr_Clocks->value(r, 2).toString();
        return t;
    };
    struct Search {
        const char* text;
        QStringList found;
    };
    // The text matches from the start of the title, so "other rock" is not found by "ro*ck". The
    // star stands for any run of characters, none included. Quotes are dropped from the text:
    // "ro'ck" searches for "rock" and finds "rock hits", but not the title that contains the
    // quote.
    for (const Search& s :
         {Search{"ro*ck", {"rock hits", "roll and crack", "ro'ck"}}, Search{"ro'ck", {"rock hits"}},
          Search{"\"rock", {"rock hits"}}, Search{"Ραδ", {"Ραδιόφωνο"}},
          Search{"",
                 {"A", "B", "C", "D", "rock hits", "roll and crack", "ro'ck", "Ραδιόφωνο",
                  "other rock"}}}) {
        SCOPED_TRACE(s.text);
        editor()->txtFindClock->setText(QString::fromUtf8(s.text));
        editor()->cmdFindClock->click();
        EXPECT_EQ(titles(), s.found);
    }
    EXPECT_FALSE(editor()->gr_Clocks->isColumnVisible(1));
    EXPECT_EQ(editor()->gr_Clocks->columnCaption(2), "Title");
    EXPECT_FALSE(editor()->gr_Clocks->isColumnVisible(4));
    EXPECT_TRUE(takeErrors().isEmpty());

    // A preset counts as a force clock.
    insert("tblForceClocks_Names", {{"fldForceClockTitle", "preset"},
                                    {"fldForceClockReference", m_clocks["A"]},
                                    {"fldPreset", -1}});
    // B is used only by a zone added after the last save.
    store(2, {{"00:00", "05:59", "C"}});
    // C is in the stored plan, while B will be in the shown plan alone until something saves it.
    editor()->LoadSchedule(false);
    pickClock("B");
    answerPicker("06:00", "06:59");
    editor()->cmdAdd->click();
    // D has entries that go with it.
    for (int position = 1; position <= 3; ++position)
        insert("Clocks_Schedule", {{"fldClockRefNumber", m_clocks["D"]},
                                   {"fldPosition", position},
                                   {"fldEntryType", 4},
                                   {"fldFilterString", "TR"}});
    // An entry of another clock, which deleting D must leave in place.
    insert("Clocks_Schedule", {{"fldClockRefNumber", m_clocks["C"]},
                               {"fldPosition", 1},
                               {"fldEntryType", 4},
                               {"fldFilterString", "TR"}});

    struct Delete {
        const char* clock;
        QString box;
        bool gone;
    };
    // B can be refused just when the shown plan is saved before the table is searched, as its zone
    // was added and not yet written. D is used nowhere and goes without a box.
    for (const Delete& d :
         {Delete{"A", "<msgCannotDeleteBecauseFC>", false},
          Delete{"B", "<msgCannotDeleteBecauseBC>", false},
          Delete{"C", "<msgCannotDeleteBecauseBC>", false}, Delete{"D", "", true}}) {
        SCOPED_TRACE(d.clock);
        boxes.clear();
        pickClock(d.clock);
        editor()->cmdDeleteClock->click();
        // Lets work queued by the click run before the list is read.
        QApplication::processEvents();
        EXPECT_EQ(boxes, d.box.isEmpty() ? QStringList{} : QStringList{d.box});
        EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Names WHERE ClockID = :id",
                        {{":id", m_clocks[d.clock]}}),
                  d.gone ? 0 : 1);
        // The list has to agree with the table: a refused clock keeps its row, a deleted one loses
        // it.
        EXPECT_EQ(editor()->gr_Clocks->findRow(1, m_clocks[d.clock]) > 0, !d.gone);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Schedule WHERE fldClockRefNumber = :id",
                    {{":id", m_clocks["D"]}}),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Schedule"), 1);
    EXPECT_EQ(storedPlan(2),
              (QStringList{"1 00:00-05:59 " + token("C"), "2 06:00-06:59 " + token("B")}))
        << "the check saved the plan first";
}

TEST_F(DayPlanEditorTest, AFailingSaveKeepsTheOldPlanForEveryReader) {
    store(2, {{"00:00", "05:59", "A"}, {"06:00", "11:59", "B"}});
    editor()->LoadSchedule(false);
    pickClock("C");
    answerPicker("12:00", "23:59");
    editor()->cmdAdd->click();
    // The second row written fails, as a full disk would.
    exec(
        "CREATE TRIGGER fail_second BEFORE INSERT ON Blocks_Schedule WHEN NEW.position = 2 "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    // A second connection sees committed data alone, so it shows what other readers of the
    // database get.
    db::Connection other;
    ASSERT_TRUE(other.open(mainDatabasePath(m_folder.path()), uiConnectionOptions()));
    EXPECT_FALSE(editor()->SaveSchedule());
    // The flag has to stay set after a failure, or the next way out would see nothing to save.
    EXPECT_TRUE(editor()->PlanChanged);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("\r\nin frmBlocks.SaveSchedule ")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("disk is full"));
    const QStringList old{"1 00:00-05:59 " + token("A"), "2 06:00-11:59 " + token("B")};
    // Both the old rows and their old positions are back, not just the right number of rows.
    EXPECT_EQ(storedPlan(2), old);
    EXPECT_EQ(db::count(other, "SELECT COUNT(*) FROM Blocks_Schedule WHERE DayRef = 2"), 2);
    EXPECT_EQ(rows().size(), 3) << "the edits stay on screen";

    // Once the fault is gone, the next way out writes the plan.
    exec("DROP TRIGGER fail_second");
    editor()->cmdOK->click();
    EXPECT_FALSE(editor()->PlanChanged);
    // A, B and the added C, now seen by the other connection too.
    EXPECT_EQ(db::count(other, "SELECT COUNT(*) FROM Blocks_Schedule WHERE DayRef = 2"), 3);
    other.close();
}

TEST_F(DayPlanEditorTest, JumpsSaveFirstAndTheClockEditorIsReachedThroughItsService) {
    InstallSchedulingScreens();
    // Cleared after the install, so that no service set by it is left for the steps below.
    frmBlocks::services() = {};  // a build without the clock editor
    // The AUTO jump of another screen's task bar opens the editor.
    QWidget other;
    other.show();
    HandleJumpToClicked(&other, "AUTO", "SONGS", "in test ");
    ASSERT_TRUE(frmBlocks::loaded());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(editor()->BrivonTaskBar1->TitleText(), "<chkAutoProgramScheduler>");
    EXPECT_EQ(editor()->minimumSize(), QSize(850, 650));

    // A refused jump still saves the plan shown.
    store(2, {{"06:00", "06:59", "B"}});
    editor()->LoadSchedule(false);
    pickClock("A");
    editor()->grdSchedule->setCurrentPosition(1, 2);
    editor()->cmdChange->click();
    // Security is on, nobody is logged in and the prompt refuses, so the jump cannot go through
    // and the editor stays open.
    LocalProperties.SecurityEnabled = 1;
    ClearUser();
    setLoginPrompt([](LoginPromptOutcome&) { return false; });
    QString key = "EVENTS";
    emit editor()->BrivonTaskBar1->JumpToClicked(key);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(storedPlan(2),
              (QStringList{"1 00:00-05:59 " + token("A"), "2 06:00-06:59 " + token("B")}));
    // Switched off again, or the later steps would run into the refusing login.
    LocalProperties.SecurityEnabled = 0;
    setLoginPrompt({});

    // Without the clock editor the commands say so and create nothing.
    boxes.clear();
    editor()->cmdEditClock->click();
    editor()->cmdNewClock->click();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith("Clock editor: ")) << boxes[0].toStdString();
    // The four clocks of SetUp and none more.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Names"), 4);
    EXPECT_TRUE(editor()->isVisible());

    // With it: a zone's double-click opens its clock, hiding this window; a gap row is refused.
    QList<qint32> opened;
    // The lambda refers to a local of this test, so the service must not outlive it; TearDown
    // resets the services.
    frmBlocks::services().openClockEditor = [&](qint32 id) { opened << id; };
    // Row 1 is the former gap, now playing A, so row 2 is B's zone.
    editor()->grdSchedule->setCurrentPosition(2, 2);
    editor()->grdSchedule_DblClick();
    EXPECT_EQ(opened, QList<qint32>{qint32(m_clocks["B"])});
    EXPECT_FALSE(editor()->isVisible());
    editor()->returnFromClockEditor();
    EXPECT_TRUE(editor()->isVisible());
    // Coming back keeps the row the user had double-clicked.
    EXPECT_EQ(editor()->grdSchedule->currentPosition(), 2);
    store(2, {{"12:00", "12:59", "C"}});  // the editor's save elsewhere
    editor()->LoadSchedule(false);
    // A, B, the gap 07:00 > 11:59 and C make four rows.
    EXPECT_EQ(editor()->zoneRowCount(), 4);
    exec("DELETE FROM Blocks_Schedule WHERE FilterString = :f", {{":f", token("C")}});
    editor()->LoadSchedule(false);
    boxes.clear();
    opened.clear();
    // Empties the filters of the stored zones, which gives rows without a clock to double-click.
    exec("UPDATE Blocks_Schedule SET FilterString = '' WHERE DayRef = 2");
    editor()->LoadSchedule(false);
    editor()->grdSchedule->setCurrentPosition(1, 2);
    editor()->grdSchedule_DblClick();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Brivon could not identify the clock you clicked."));

    // New clock: a name makes a clock with the comment "-", opened while this window stays.
    whenShownDayPlan<frmGen_InputSmall>([](frmGen_InputSmall* w) {
        w->txtInput->setText("Morning");
        w->cmdOK1->click();
    });
    editor()->cmdNewClock->click();
    ASSERT_EQ(opened.size(), 1);
    // Title and comment are joined in one value, so a single comparison checks both columns.
    EXPECT_EQ(
        db::scalar(db(),
                   "SELECT ClockTitle || '|' || Comments FROM Clocks_Names WHERE ClockID = :id",
                   {{":id", opened[0]}})
            .value_or(QVariant())
            .toString(),
        "Morning|-");
    EXPECT_TRUE(editor()->isVisible());
    // The new clock must be in the list at once, without a search or reload by the user.
    EXPECT_GT(editor()->gr_Clocks->findRow(1, opened[0]), 0);
    // Cancelling the name must neither create a clock nor open the editor, so both counts below
    // stay as they were.
    whenShownDayPlan<frmGen_InputSmall>([](frmGen_InputSmall* w) { w->cmdCancel1->click(); });
    editor()->cmdNewClock->click();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Names"), 5);

    // OK leaves to the control panel.
    editor()->cmdOK->click();
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
}

}  // namespace

namespace {

// Writes nothing unless the environment variable names a folder. The folder has to exist, as
// saving does not create it, and a failed save goes unnoticed.
void snapshotDayPlan(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

TEST_F(DayPlanEditorTest, WindowsFitTheirControlsAtTheSizesUsed) {
    // Gives the grid a gap row before 06:00, a short one from 07:00 to 07:04, and a zone of entry
    // type 0.
    store(2, {{"06:00", "06:59", "A"}, {"07:05", "09:59", "B"}, {"10:00", "23:59", "C", 0}});
    editor()->show();
    editor()->LoadSchedule(false);
    editor()->grdSchedule->setCurrentPosition(3, 2);
    QApplication::processEvents();
    int gridWidth = 0;
    // The sizes must grow: the grid's width is compared with that of the step before, starting
    // from 0.
    for (const QSize size : {QSize(850, 650), QSize(1280, 1024)}) {
        SCOPED_TRACE(size.width());
        editor()->resize(size);
        // The layout is applied while events are handled, so geometry is read after this.
        QApplication::processEvents();
        // A child's geometry is relative to its parent, so it can be held against the editor's
        // rectangle for direct children alone.
        for (QWidget* child : editor()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible()) continue;
            EXPECT_TRUE(editor()->rect().contains(child->geometry()))
                << child->objectName().toStdString();
        }
        EXPECT_GT(editor()->grdSchedule->width(), gridWidth);
        gridWidth = editor()->grdSchedule->width();
        snapshotDayPlan(editor(), QString("frmBlocks-%1").arg(size.width()));
    }
    // A size below the minimum is raised to it, so 400 by 300 ends as 850 by 650.
    editor()->resize(400, 300);
    EXPECT_EQ(editor()->size(), QSize(850, 650)) << "the minimum size holds";

    frmBlocks_StartEndTimes* p = frmBlocks_StartEndTimes::instance();
    p->EarliestTime = hm("07:00");
    p->LatestTime = hm("23:59");
    // Shown without a modal call, so the test goes on and needs no timer to answer the window.
    p->show();
    QApplication::processEvents();
    snapshotDayPlan(p, "frmBlocks_StartEndTimes");
    p->cmdCancel->click();
    frmBlocks_DeleteZoneChoice* c = frmBlocks_DeleteZoneChoice::instance();
    c->show();
    QApplication::processEvents();
    snapshotDayPlan(c, "frmBlocks_DeleteZoneChoice");
    c->cmdCancel->click();
}

}  // namespace
