// The force-clock list and editor offscreen, on a copy of the shipped main database; the rows
// are read back as the event scheduler reads them, through ForceClocks_Query. Modal windows are
// answered from timers.
#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"
#include "platform/DateFormat.h"
#include "platform/ui/DataGrid.h"
#include "scheduling/SchedulingInstall.h"
#include "scheduling/frmBlocks_ForceClocks_Analysis.h"
#include "scheduling/frmBlocks_ForceClocks_Index.h"
#include "scheduling/frmSongs_RotationRules.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmGen_InputSmall.h"

using namespace brivon;

namespace {

// Drives the force-clock list and its editor through their real widgets and compares the screens
// with the stored rows. The list hands the id of its current row to the editor, which loads the
// timetable into seven day lists; adding, deleting and applying presets change those lists, and OK
// writes them to the database. Message boxes are answered by the presenter set in SetUp, which
// records their texts. A modal input window needs its handler armed with whenShownForce before the
// click that opens it. The windows are shared instances, so TearDown deletes them between tests.
template <class W>
void whenShownForce(std::function<void(W*)> act) {
    // A timer with interval 0 fires on each pass of the event loop, including the nested loop of a
    // modal window. That is how the handler gets to run while the click that opened the window is
    // still waiting.
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<W*>(top);
            if (!w || !w->isVisible()) continue;
            // The timer stops before act runs, because act may spin the event loop and would
            // otherwise be called again for the same window. It is deleted later, since this code
            // runs inside its own timeout signal.
            poll->stop();
            poll->deleteLater();
            act(w);
            return;
        }
    });
    poll->start();
}

void closeBox(QWidget* window) {
    QCloseEvent event;  // the window system's close: spontaneous
    QSpontaneKeyEvent::setSpontaneous(&event);
    // QApplication::sendEvent would reset the spontaneous mark, so the event goes straight through
    // notify.
    QApplication::instance()->notify(window, &event);
    QApplication::processEvents();
}

class ForceClocksTest : public test::RetrievalFixture {
protected:
    // 14 December 2026 is a Monday. Default start dates and the strike-through of expired titles
    // are judged against this moment.
    test::FixedClock m_clock{2026, 12, 14, 10, 0};

    void SetUp() override {
        RetrievalFixture::SetUp();
        // A Yes/No question gets the current value of answer, and other boxes get OK. The texts
        // pile up in boxes, so a test can check both the wording and that no further box appeared.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return r.buttons == MsgButtons::YesNo ? answer : kMsgOk;
        });
        // These keys get their own name in angle brackets as text, so the expectations read
        // "<Never>" and do not depend on a language.
        for (const char* key : {"Never", "Title", "lblStartDate", "lblExpireDate", "msgClockApplied",
                                "lblEditForceClocks", "BeforeBreak", "AfterBreak",
                                "msgNoClockSelected", "DeleteAll?", "msgNewPreset",
                                "msgNewPresetTit"})
            LanguageDictionary::instance().add(key, bracket(key));
        setGeneralDefaults(GenProperties);
        // Comes after the defaults are loaded, so that they cannot overwrite it.
        GenProperties.SuppressErrors = 0;
        ShellJumps::clear();
        morning = insert("Clocks_Names", {{"ClockTitle", "Morning"}});
        night = insert("Clocks_Names", {{"ClockTitle", "Night"}});
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // loaded() is asked first because instance() creates the window when there is none.
        if (frmBlocks_ForceClocks_Analysis::loaded()) delete frmBlocks_ForceClocks_Analysis::instance();
        if (frmBlocks_ForceClocks_Index::loaded()) delete frmBlocks_ForceClocks_Index::instance();
        if (frmGen_ControlPanel::loaded()) delete frmGen_ControlPanel::instance();
        if (frmGen_InputSmall::loaded()) delete frmGen_InputSmall::instance();
        // processEvents does not carry out deleteLater at this level, so the deferred deletions
        // are sent by hand, while the database still exists for the windows.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellJumps::clear();
        // The presenter captures this fixture, so it must be gone before the fixture is.
        setMessageBoxPresenter({});
        RetrievalFixture::TearDown();
    }

    // Inserts the names row and returns its id. Expiry 0 stands for 31 December 9999 and clock 0
    // is stored as NULL, meaning that no clock is applied. The row starts on 1 January 2026,
    // before the test clock.
    qint64 forceClock(const QString& title, bool enabled = true, double expires = 0,
                      bool preset = false, qint64 clock = 0) {
        return insert("tblForceClocks_Names",
                      {{"fldForceClockTitle", title},
                       {"fldEnabled", enabled ? -1 : 0},
                       {"fldPreset", preset ? -1 : 0},
                       {"fldForceClockReference", clock ? QVariant(clock) : QVariant()},
                       {"fldStartDate", OleDate::fromParts(2026, 1, 1).value()},
                       {"fldExpireDate",
                        expires ? expires : OleDate::fromParts(9999, 12, 31).value()}});
    }
    // Days count from 0 for Monday, and the time is stored as a fraction of a day: minute 420
    // becomes 420 / 1440 = 0.2917, which is 07:00.
    void addTime(qint64 id, int day, int minute, int priority, bool before) {
        insert("tblForceClocks_Times", {{"fldRefForceClock", id},
                                        {"fldDayOfWeek", day},
                                        {"fldTimeOfDay", minute / 1440.0},
                                        {"fldPriority", priority},
                                        {"fldBeforeAdBreak", before ? -1 : 0}});
    }
    // The timetable as the event scheduler reads it: (day, HH:MM, priority, before) in time order.
    QStringList timetable(qint64 id, db::Connection* on = nullptr) {
        // A second connection can be passed in to see what has really been committed; the test's
        // own connection would also see its unfinished writes.
        db::Query q(on ? *on : db(),
                    "SELECT fldDayOfWeek, fldTimeOfDay, fldPriority, fldBeforeAdBreak FROM "
                    "ForceClocks_Query WHERE fldRefForceClock = :id ORDER BY TimeID");
        EXPECT_TRUE(q.exec({{":id", id}})) << q.error().toStdString();
        QStringList rows;
        while (q.next()) {
            // The stored fraction is seldom exact, so it is rounded and not cut off: 0.29166 *
            // 1440 gives 419.99, which has to read as 420, or 07:00.
            const int minute = qRound(q.value(1).toDouble() * 1440);
            rows << QString("(%1, %2:%3, %4, %5)")
                        .arg(q.value(0).toInt())
                        .arg(minute / 60, 2, 10, QChar('0'))
                        .arg(minute % 60, 2, 10, QChar('0'))
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt());
        }
        return rows;
    }
    frmBlocks_ForceClocks_Index* index() { return frmBlocks_ForceClocks_Index::instance(); }
    frmBlocks_ForceClocks_Analysis* editor() { return frmBlocks_ForceClocks_Analysis::instance(); }
    QStringList listed() {
        QStringList titles;
        ui::DataGrid* g = index()->grdForceClocks;
        // Grid rows count from 1, unlike the rows of the Qt model behind the grid.
        for (int r = 1; r <= g->rowCount(); ++r)
            titles << g->value(r, frmBlocks_ForceClocks_Index::colTitle).toString();
        return titles;
    }
    QColor searchBox() { return index()->txtBaseText->palette().color(QPalette::Base); }
    // Looks the clock up by the id kept as item data, not by position, because entry 0 is the
    // prompt to choose one. An id that is not in the box leaves the choice as it was.
    void chooseClock(qint64 clock) {
        QComboBox* c = editor()->cboClocks;
        for (int i = 0; i < c->count(); ++i)
            if (ItemData(c, i) == clock) c->setCurrentIndex(i);
    }
    // Types an entry the way a user would. Priorities start at 1 and the box index at 0, so
    // priority 5 is index 4. Whether one day or all days receive the entry depends on the scope
    // button set beforehand.
    void addEntry(const QString& time, int priority, bool before) {
        editor()->mskTimeBox->setText(time);
        editor()->cboPriorities->setCurrentIndex(priority - 1);
        editor()->cboBreakPosition->setCurrentIndex(before ? 0 : 1);
        editor()->cmdAdd->click();
    }
    QList<QStringList> week() {
        QList<QStringList> days;
        for (int d = 0; d < 7; ++d) days << editor()->dayEntries(d);
        return days;
    }
    // One text per day from Monday to Sunday, with "-" for a day without a selection, so a single
    // comparison covers the whole week.
    QStringList selections() {
        QStringList s;
        for (QListWidget* l : editor()->lstDayTimes) {
            const auto items = l->selectedItems();
            s << (items.isEmpty() ? QString("-") : items.first()->text());
        }
        return s;
    }

    QStringList boxes;
    int answer = kMsgYes;
    qint64 morning = 0, night = 0;
};

TEST_F(ForceClocksTest, TheListFindsByTitleOneKindAtATimeAndNeverPresets) {
    forceClock("Rock Morning");
    const qint64 classic = forceClock("Classic rock");
    forceClock("O'Brien hour");
    forceClock("Rock Night", false);
    forceClock("Rock preset", true, 0, true);

    struct Case {
        const char* text;
        bool disabled;
        QStringList titles;
    };
    // Plain text must match the start of the title in any letter case, so "rock" finds Rock
    // Morning but not Classic rock; a leading asterisk matches anywhere. Apostrophes are dropped
    // from the search text: "O'" becomes "O", which still starts O'Brien hour.
    const Case cases[] = {
        {"", false, {"Classic rock", "O'Brien hour", "Rock Morning"}},
        {"rock", false, {"Rock Morning"}},
        {"*rock", false, {"Classic rock", "Rock Morning"}},
        {"\"Rock", false, {"Rock Morning"}},
        {"O'", false, {"O'Brien hour"}},
        {"O'Brien", false, {}},  // searched as OBrien: no title, no broken query
        {"x' OR '1'='1", false, {}},
        {"", true, {"Rock Night"}},
        {"*rock", true, {"Rock Night"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        index()->txtBaseText->setText(c.text);
        {
            // Toggling the box refreshes the list by itself. With its signals blocked, the result
            // can only come from the search button.
            QSignalBlocker quiet(index()->chkDisabledForceClocks);
            index()->chkDisabledForceClocks->setChecked(c.disabled);
        }
        index()->cmdSearch->click();
        EXPECT_EQ(listed(), c.titles);
        EXPECT_EQ(searchBox(), QColor(Qt::white));
    }
    EXPECT_TRUE(takeErrors().isEmpty());

    // The switch refreshes by itself; the current row survives a refresh that adds rows above.
    index()->txtBaseText->clear();
    index()->chkDisabledForceClocks->setChecked(false);
    // Classic rock is row 1 here. Abba, added next through another connection, sorts above it and
    // moves it to row 2, so a refresh that kept the row number would end up on the wrong force
    // clock.
    ASSERT_TRUE(index()->grdForceClocks->moveToValue(frmBlocks_ForceClocks_Index::colID, classic));
    db::Connection other;
    ASSERT_TRUE(other.open(mainDatabasePath(m_folder.path()), uiConnectionOptions()));
    ASSERT_TRUE(db::insertRow(other, "tblForceClocks_Names",
                              {{"fldForceClockTitle", "Abba"}, {"fldEnabled", -1}}));
    EXPECT_TRUE(index()->RunSQL());
    EXPECT_EQ(listed().first(), "Abba");
    EXPECT_EQ(index()->currentId(), classic);

    // A list that cannot be read paints the search box light red and reports nothing.
    ASSERT_TRUE(db::Query(other, "ALTER TABLE tblForceClocks_Names RENAME TO held").exec());
    // The renamed table makes the query fail. The caller learns of it through the return value and
    // the user through the colour, so no error may be queued.
    EXPECT_FALSE(index()->RunSQL());
    EXPECT_EQ(searchBox(), QColor(255, 128, 128));
    EXPECT_TRUE(takeErrors().isEmpty());
    ASSERT_TRUE(db::Query(other, "ALTER TABLE held RENAME TO tblForceClocks_Names").exec());
    index()->cmdSearch->click();
    EXPECT_EQ(searchBox(), QColor(Qt::white));
    // The three enabled titles from the start and Abba. The disabled one and the preset stay out.
    EXPECT_EQ(listed().size(), 4);
    other.close();
}

TEST_F(ForceClocksTest, ExpiriesShowNeverFrom2100AndExpiredTitlesAreStruckThrough) {
    struct Case {
        const char* title;
        double expires;
        const char* shown;  // empty: the date itself
        bool struck;
    };
    const double yesterday = OleDate::fromParts(2026, 12, 13, 10, 0).value();
    // The limit is the first moment of 2100: one minute earlier the real date is shown. The
    // leading letters keep the sorted list in the order of this array, so row r belongs to cases[r
    // - 1].
    const Case cases[] = {
        {"A never", OleDate::fromParts(9999, 12, 31).value(), "<Never>", false},
        {"B from 2100", OleDate::fromParts(2100, 1, 1).value(), "<Never>", false},
        {"C 2099", OleDate::fromParts(2099, 12, 31, 23, 59).value(), "", false},
        {"D yesterday", yesterday, "", true},
    };
    for (const Case& c : cases) forceClock(c.title, true, c.expires);
    index()->RunSQL();
    ui::DataGrid* g = index()->grdForceClocks;
    ASSERT_EQ(g->rowCount(), 4);
    // The text "<Never>" is made by the column's delegate and the cell keeps the real date, so the
    // delegate is asked directly. Column constants count from 1 and the view's columns from 0,
    // hence the - 1.
    auto* expiry = qobject_cast<QStyledItemDelegate*>(
        g->view()->itemDelegateForColumn(frmBlocks_ForceClocks_Index::colExpire - 1));
    ASSERT_NE(expiry, nullptr);
    for (int r = 1; r <= 4; ++r) {
        const Case& c = cases[r - 1];
        SCOPED_TRACE(c.title);
        const QString text =
            expiry->displayText(g->value(r, frmBlocks_ForceClocks_Index::colExpire), QLocale());
        EXPECT_EQ(text, *c.shown ? QString(c.shown) : ForceClockDateText(c.expires, false));
        const QModelIndex title =
            g->gridModel()->index(r - 1, frmBlocks_ForceClocks_Index::colTitle - 1);
        // Expired titles are marked through the model's font role, so the title text itself stays
        // unchanged.
        EXPECT_EQ(g->gridModel()->data(title, Qt::FontRole).value<QFont>().strikeOut(), c.struck);
    }
    // The captions of the four shown columns; the others stay hidden.
    EXPECT_EQ(g->columnCaption(frmBlocks_ForceClocks_Index::colTitle), "<Title>");
    EXPECT_EQ(g->columnCaption(frmBlocks_ForceClocks_Index::colDescription), "<msgClockApplied>");
    int shown = 0;
    for (int c = 1; c <= g->columnCount(); ++c) shown += g->isColumnVisible(c);
    EXPECT_EQ(shown, 4);
}

TEST_F(ForceClocksTest, AddEditDeleteAndLeavingGoThroughTheEditorAndTheControlPanel) {
    // SetUp cleared the jump table, so the screens must be installed before one can be opened by
    // name.
    InstallSchedulingScreens();
    ASSERT_TRUE(ShellJumps::open("frmBlocks_ForceClocks_Index"));
    ASSERT_TRUE(index()->isVisible());
    EXPECT_EQ(listed(), QStringList{});

    // Delete on an empty list does nothing.
    index()->cmdDelete->click();
    EXPECT_TRUE(takeErrors().isEmpty());

    // Add: "New Clock" from today 00:00, never expiring, opened in the editor.
    index()->cmdAdd->click();
    // The add button returns no id, so the new row is found as the one with the highest ID.
    const auto added = db::scalar(db(), "SELECT MAX(ID) FROM tblForceClocks_Names");
    ASSERT_TRUE(added && added->isValid());
    const qint64 id = added->toLongLong();
    db::Query row(db(), "SELECT * FROM tblForceClocks_Names WHERE ID = :id");
    ASSERT_TRUE(row.exec({{":id", id}}) && row.next());
    EXPECT_EQ(row.text("fldForceClockTitle"), "New Clock");
    EXPECT_DOUBLE_EQ(row.number("fldStartDate"), OleDate::fromParts(2026, 12, 14).value());
    EXPECT_DOUBLE_EQ(row.number("fldExpireDate"), OleDate::fromParts(9999, 12, 31).value());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_FALSE(index()->isVisible());
    EXPECT_EQ(editor()->currentId(), id);
    EXPECT_EQ(editor()->txtTitle->text(), "New Clock");
    EXPECT_EQ(editor()->txtExpireDate->text(), "<Never>");
    // Entry 0 is the prompt, so a new force clock starts without an applied clock, and OK has to
    // refuse it below.
    EXPECT_EQ(editor()->cboClocks->currentIndex(), 0);

    // OK without a clock refuses; with one it stores, refreshes and shows the list.
    editor()->cmdOK->click();
    ASSERT_EQ(boxes, QStringList{"<msgNoClockSelected>"});
    EXPECT_TRUE(editor()->isVisible());
    chooseClock(morning);
    editor()->txtTitle->setText("Top of the morning");
    // With its switch off the list shows enabled rows, so the box is ticked to make sure that the
    // stored row appears there.
    editor()->chkEnabled->setChecked(true);
    editor()->cmdOK->click();
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_TRUE(index()->isVisible());
    EXPECT_EQ(listed(), QStringList{"Top of the morning"});
    EXPECT_EQ(index()->grdForceClocks->value(1, frmBlocks_ForceClocks_Index::colDescription),
              "Morning");

    // Edit and the double click open the current row; Cancel comes back.
    index()->cmdEdit->click();
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->txtTitle->text(), "Top of the morning");
    EXPECT_EQ(ItemData(editor()->cboClocks, editor()->cboClocks->currentIndex()), morning);
    editor()->cmdCancel->click();
    EXPECT_TRUE(index()->isVisible());
    emit index()->grdForceClocks->doubleClicked(1, 2);
    EXPECT_TRUE(editor()->isVisible());
    editor()->cmdCancel->click();

    // Delete takes the timetable with it, without a question; so does the list's Delete key.
    addTime(id, 0, 420, 5, true);
    const qint64 second = forceClock("Second");
    // The second force clock has a time of its own, which must survive the deletion of the first
    // one.
    addTime(second, 3, 600, 2, false);
    index()->RunSQL();
    ASSERT_TRUE(index()->grdForceClocks->moveToValue(frmBlocks_ForceClocks_Index::colID, id));
    index()->cmdDelete->click();
    EXPECT_EQ(listed(), QStringList{"Second"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblForceClocks_Times WHERE fldRefForceClock = " +
                    QString::number(id)),
              0);
    index()->grdForceClocks->setCurrentPosition(1);
    // The key press goes to the inner view, which needs a selected row as well as a current one.
    index()->grdForceClocks->selectPosition(1);
    QTest::keyClick(index()->grdForceClocks->view(), Qt::Key_Delete);
    EXPECT_EQ(listed(), QStringList{});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblForceClocks_Times"), 0);
    // The one box is the refusal to store without a clock, seen earlier in this test.
    EXPECT_TRUE(boxes.size() == 1) << "no question";
    EXPECT_TRUE(takeErrors().isEmpty());

    // A delete that fails half-way leaves the force clock with its whole timetable.
    const qint64 kept = forceClock("Kept");
    addTime(kept, 1, 480, 5, false);
    // The trigger refuses to delete the names row. The timetable is still complete afterwards,
    // which holds only if both deletions belong to one transaction.
    exec("CREATE TRIGGER keep_names BEFORE DELETE ON tblForceClocks_Names BEGIN "
         "SELECT RAISE(ABORT, 'database is locked'); END");
    index()->RunSQL();
    index()->grdForceClocks->setCurrentPosition(1);
    index()->cmdDelete->click();
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("\r\nin frmBlocks_ForceClocks_Index.cmdDelete_Click "))
        << errors[0].toStdString();
    EXPECT_EQ(timetable(kept), QStringList{"(1, 08:00, 5, 0)"});
    exec("DROP TRIGGER keep_names");

    // OK and the close box leave to the control panel.
    index()->cmdOK1->click();
    // Leaving deletes the window later, so loaded() turns false only once the deferred deletions
    // have been sent.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmBlocks_ForceClocks_Index::loaded());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
    // Hidden again so that the last check proves that the close box, and not the OK button before
    // it, brought the panel back.
    frmGen_ControlPanel::instance()->hide();
    index()->show();
    closeBox(index());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmBlocks_ForceClocks_Index::loaded());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
}

TEST_F(ForceClocksTest, EditorActionsGiveTheseDayLists) {
    const qint64 id = forceClock("Edit me", true, 0, false, morning);
    using Steps = std::function<void()>;
    struct Case {
        const char* name;
        Steps steps;
        QList<QStringList> days;  // Monday ... Sunday
        int beeps;
    };
    // The scope buttons decide how far an action reaches: the selected day or the whole week. The
    // cases set the scope themselves, because it outlasts the reload between them.
    auto selected = [this] { editor()->optSelectedDay->setChecked(true); };
    auto all = [this] { editor()->optAllDays->setChecked(true); };
    const QStringList none;
    const Case cases[] = {
        {"07:00 before the break with priority 5 on Monday",
         [&] {
             selected();
             editor()->selectDay(0);
             addEntry("07:00", 5, true);
         },
         {{"07:00<5"}, none, none, none, none, none, none},
         0},
        {"a duplicate on all days beeps once for the day holding it",
         [&] {
             selected();
             editor()->selectDay(2);
             addEntry("07:00", 5, false);
             // Wednesday already holds 07:00>5, so the other six days take the entry and Wednesday
             // beeps once. Priority 4 then goes to all seven and sorts ahead of 5 at the same
             // time.
             all();
             addEntry("07:00", 5, false);
             addEntry("07:00", 4, false);  // another priority is no duplicate
         },
         QList<QStringList>(7, {"07:00>4", "07:00>5"}),
         1},
        {"18:00 then 07:00 sort by time",
         [&] {
             selected();
             editor()->selectDay(6);
             addEntry("18:00", 9, false);
             addEntry("07:00", 1, true);
         },
         {none, none, none, none, none, none, {"07:00<1", "18:00>9"}},
         0},
        {"invalid times beep and add nothing",
         [&] {
             all();
             // The time is checked once, before the days are gone through: five bad inputs give 5
             // beeps even with all days in scope, not 35.
             for (const char* bad : {"", "__:__", "25:00", "12:60", "ab:cd"}) addEntry(bad, 5, true);
         },
         QList<QStringList>(7, none),
         5},
        {"copy Wednesday to all days",
         [&] {
             selected();
             editor()->selectDay(0);
             addEntry("06:00", 5, false);
             editor()->selectDay(2);
             addEntry("10:00", 5, false);
             addEntry("09:00", 3, true);
             // Copying replaces the other days and does not merge: Monday's 06:00 is gone from the
             // expected lists.
             editor()->cmdCopySelDayToAllDays->click();
         },
         QList<QStringList>(7, {"09:00<3", "10:00>5"}),
         0},
        {"clear: selected day without asking, all days on Yes",
         [&] {
             all();
             addEntry("08:00", 5, false);
             selected();
             editor()->selectDay(1);
             editor()->cmdClearAll->click();
             // Yes was set before the case began. Switching to No shows that the earlier clearing
             // of Tuesday did not ask, and that the refused clearing leaves the other six days as
             // they were.
             answer = kMsgNo;
             all();
             editor()->cmdClearAll->click();
         },
         {{"08:00>5"}, none, {"08:00>5"}, {"08:00>5"}, {"08:00>5"}, {"08:00>5"}, {"08:00>5"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case presses OK, so loading the force clock again brings back the empty stored
        // timetable for the next case.
        editor()->GetForceClock(id);
        answer = kMsgYes;
        // The counter runs on for the life of the editor, so the difference is compared.
        const int beepsBefore = editor()->beepsSounded();
        c.steps();
        EXPECT_EQ(week(), c.days);
        EXPECT_EQ(editor()->beepsSounded() - beepsBefore, c.beeps);
    }
    // An invalid time stays in the box for mending; a good one empties it.
    addEntry("25:00", 5, true);
    EXPECT_EQ(editor()->mskTimeBox->displayText(), "25:00");
    addEntry("11:00", 5, true);
    EXPECT_EQ(editor()->mskTimeBox->displayText(), "__:__");
    // One question for the whole table of cases: it comes from clearing all days, while clearing a
    // single day asks nothing.
    EXPECT_EQ(boxes, QStringList{"<DeleteAll?>"});
}

TEST_F(ForceClocksTest, ClicksAndDeletesFollowTheScope) {
    const qint64 id = forceClock("Clicks", true, 0, false, morning);
    editor()->GetForceClock(id);
    editor()->optSelectedDay->setChecked(true);
    editor()->selectDay(0);
    for (const char* t : {"06:00", "07:00", "08:00"}) addEntry(t, 5, false);
    editor()->selectDay(4);
    // Friday gets the same 07:00 as Monday, so an action on all days has a second list to show its
    // effect in.
    addEntry("07:00", 5, false);
    QListWidget* monday = editor()->lstDayTimes[0];

    // All days: a click selects the same entry everywhere and makes its day the selected one.
    editor()->optAllDays->setChecked(true);
    // A real click on the viewport runs the same handlers as the user's mouse. The selected day
    // was Friday, so the change to Monday can only come from this click.
    QTest::mouseClick(monday->viewport(), Qt::LeftButton, {},
                      monday->visualItemRect(monday->item(1)).center());
    EXPECT_EQ(editor()->selectedDay(), 0);
    // Days that lack the clicked entry are left without a selection.
    EXPECT_EQ(selections(), (QStringList{"07:00>5", "-", "-", "-", "07:00>5", "-", "-"}));
    // ... and a delete takes it from every day.
    editor()->cmdDelete->click();
    EXPECT_EQ(editor()->dayEntries(0), (QStringList{"06:00>5", "08:00>5"}));
    EXPECT_EQ(editor()->dayEntries(4), QStringList{});

    // Selected day: deleting the third selects the second; deleting the first leaves none.
    editor()->optSelectedDay->setChecked(true);
    addEntry("09:00", 5, false);
    // Monday now holds 06:00, 08:00 and 09:00. After row 2 is deleted the selection moves up to
    // row 1, which is 08:00. Row 0 has nothing above it, so deleting it leaves no selection.
    monday->setCurrentRow(2);
    editor()->cmdDelete->click();
    EXPECT_EQ(editor()->dayEntries(0), (QStringList{"06:00>5", "08:00>5"}));
    EXPECT_EQ(selections()[0], "08:00>5");
    monday->setCurrentRow(0);
    editor()->cmdDelete->click();
    EXPECT_EQ(editor()->dayEntries(0), QStringList{"08:00>5"});
    EXPECT_EQ(selections()[0], "-");
}

TEST_F(ForceClocksTest, TheTimetableIsStoredAsTheEventSchedulerReadsItAndWhollyOrNotAtAll) {
    const qint64 id = forceClock("Rows", true, 0, false, night);
    addTime(id, 2, 600, 1, false);
    editor()->GetForceClock(id);
    editor()->show();
    EXPECT_EQ(editor()->dayEntries(2), QStringList{"10:00>1"});
    // Clearing works on the lists alone; the stored 10:00 entry disappears only when OK writes the
    // new timetable.
    editor()->cmdClearAll->click();  // all days, answered Yes
    editor()->optSelectedDay->setChecked(true);
    editor()->selectDay(0);
    addEntry("07:30", 5, true);
    editor()->selectDay(6);
    addEntry("23:59", 9, false);
    editor()->cmdOK->click();
    const QStringList rows{"(0, 07:30, 5, -1)", "(6, 23:59, 9, 0)"};
    EXPECT_EQ(timetable(id), rows);
    // Saved twice: the same rows, no duplicate.
    editor()->GetForceClock(id);
    // Storing has to replace the old rows. If it merely added the lists, the second OK would leave
    // each entry twice.
    editor()->cmdOK->click();
    EXPECT_EQ(timetable(id), rows);
    EXPECT_TRUE(takeErrors().isEmpty());

    // A failure half-way keeps the old row and the old timetable for every reader.
    editor()->GetForceClock(id);
    editor()->show();
    editor()->txtTitle->setText("Renamed");
    // The scope is still the selected day from above, so 12:00 goes to Thursday alone.
    editor()->selectDay(3);
    addEntry("12:00", 2, false);
    // The trigger lets the other days through and fails on the Sunday row, 23:59, which is part of
    // the timetable being stored. The new title and the other rows must then be rolled back with
    // it.
    exec("CREATE TRIGGER fail_sunday BEFORE INSERT ON tblForceClocks_Times WHEN NEW.fldDayOfWeek "
         "= 6 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    db::Connection other;
    ASSERT_TRUE(other.open(mainDatabasePath(m_folder.path()), uiConnectionOptions()));
    editor()->cmdOK->click();
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("disk is full"));
    EXPECT_TRUE(errors[0].endsWith("\r\nin frmBlocks_ForceClocks_Analysis.SaveForceClock "))
        << errors[0].toStdString();
    EXPECT_TRUE(editor()->isVisible()) << "the edits stay on screen";
    // Read through the other connection, which sees committed rows only. The editor's connection
    // could not tell a rollback from a transaction left open.
    EXPECT_EQ(timetable(id, &other), rows);
    EXPECT_EQ(db::scalar(other, "SELECT fldForceClockTitle FROM tblForceClocks_Names WHERE ID = :id",
                         {{":id", id}})
                  .value_or(QVariant())
                  .toString(),
              "Rows");
    exec("DROP TRIGGER fail_sunday");
    // Nothing is typed again: the failed attempt left title and lists in the window, so a second
    // OK is enough once the cause is gone.
    editor()->cmdOK->click();
    EXPECT_EQ(timetable(id, &other), (QStringList{"(0, 07:30, 5, -1)", "(3, 12:00, 2, 0)",
                                                  "(6, 23:59, 9, 0)"}));
    other.close();

    // An applied clock deleted meanwhile leaves PleaseSelect, and OK refuses.
    exec("DELETE FROM Clocks_Names WHERE ClockID = " + QString::number(night));
    // The force clock still refers to the deleted clock's id. No entry in the box matches it, so
    // the choice falls back to the prompt at index 0.
    editor()->GetForceClock(id);
    editor()->show();
    EXPECT_EQ(editor()->cboClocks->currentIndex(), 0);
    boxes.clear();
    editor()->cmdOK->click();
    EXPECT_EQ(boxes, QStringList{"<msgNoClockSelected>"});
    EXPECT_TRUE(editor()->isVisible());
}

TEST_F(ForceClocksTest, PresetsAreRowsWithTheirTimesAppliedToTheListsOnly) {
    const qint64 id = forceClock("Weekdays", true, 0, false, morning);
    addTime(id, 0, 420, 5, true);
    editor()->GetForceClock(id);
    editor()->optAllDays->setChecked(true);
    // This entry exists in the window only. The preset saved next must include it, while the force
    // clock's own rows must not change before OK.
    addEntry("19:00", 3, false);

    // Save as a preset: a new row marked as preset with the window's timetable.
    whenShownForce<frmGen_InputSmall>([](frmGen_InputSmall* w) {
        EXPECT_EQ(w->windowTitle(), "<msgNewPresetTit>");
        w->txtInput->setText("Evenings");
        w->cmdOK1->click();
    });
    // The click returns only after the input window has closed, so the handler above had to be in
    // place first.
    editor()->cmdSave->click();
    const auto preset = db::scalar(
        db(), "SELECT ID FROM tblForceClocks_Names WHERE fldPreset <> 0 AND fldForceClockTitle = "
              "'Evenings'");
    ASSERT_TRUE(preset && preset->isValid());
    // Eight rows: the stored Monday 07:00 and the new 19:00 on seven days. The query gives them by
    // day and then by time, so Monday's two come first.
    QStringList presetRows{"(0, 07:00, 5, -1)"};
    for (int d = 0; d < 7; ++d) presetRows << QString("(%1, 19:00, 3, 0)").arg(d);
    EXPECT_EQ(timetable(preset->toLongLong()), presetRows);
    ASSERT_EQ(editor()->lstForcePresets->count(), 1);
    EXPECT_EQ(editor()->lstForcePresets->item(0)->text(), "Evenings");
    EXPECT_EQ(editor()->currentId(), id);
    EXPECT_EQ(timetable(id), QStringList{"(0, 07:00, 5, -1)"}) << "the force clock itself waits";
    // Cancelling the name must leave the presets as they are, so the count stays at 1.
    whenShownForce<frmGen_InputSmall>([](frmGen_InputSmall* w) { w->cmdCancel1->click(); });
    editor()->cmdSave->click();
    EXPECT_EQ(editor()->lstForcePresets->count(), 1);

    // Applying it to another force clock changes only the lists; Cancel stores nothing.
    const qint64 other = forceClock("Other", false, 0, false, night);
    // This force clock has its own Friday entry at 15:00, which shows that applying a preset
    // replaces a day's entries and does not add to them.
    addTime(other, 4, 900, 2, false);
    editor()->GetForceClock(other);
    editor()->lstForcePresets->setCurrentRow(0);
    editor()->cmdApply->click();
    EXPECT_EQ(editor()->dayEntries(4), QStringList{"19:00>3"});
    // A preset brings its times and nothing else: title and enabled state remain those of the
    // force clock being edited.
    EXPECT_EQ(editor()->txtTitle->text(), "Other");
    EXPECT_FALSE(editor()->chkEnabled->isChecked());
    editor()->cmdCancel->click();
    EXPECT_EQ(timetable(other), QStringList{"(4, 15:00, 2, 0)"});

    // Deleting the preset takes its times; the list of force clocks never showed it.
    EXPECT_EQ(index()->grdForceClocks->findRow(frmBlocks_ForceClocks_Index::colTitle, "Evenings"), 0);
    editor()->lstForcePresets->setCurrentRow(0);
    editor()->cmdDeletePreset->click();
    EXPECT_EQ(editor()->lstForcePresets->count(), 0);
    EXPECT_EQ(timetable(preset->toLongLong()), QStringList{});
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ForceClocksTest, DateBoxesKeepTheExactValueAndTheEditorHasNoCloseBox) {
    const qint64 id = forceClock("Dates", true, OleDate::fromParts(2100, 1, 1).value());
    editor()->GetForceClock(id);
    EXPECT_EQ(editor()->txtExpireDate->text(), "<Never>");
    // The box shows "<Never>" for any date from 2100 on, so the date cannot be read back from its
    // text. The exact value is kept beside it; otherwise storing an untouched force clock could
    // change its expiry.
    EXPECT_DOUBLE_EQ(editor()->expireValue().value(), OleDate::fromParts(2100, 1, 1).value());
    const OleDate start = OleDate::fromParts(2026, 3, 2, 6, 30);
    editor()->setDateBox(editor()->txtStartDate, start, false);
    EXPECT_EQ(editor()->txtStartDate->text(), ForceClockDateText(start.value(), false));
    EXPECT_FALSE(editor()->windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(editor()->minimumSize(), editor()->maximumSize());
    // The Monday-first captions.
    EXPECT_EQ(editor()->optDayTime[0]->text(),
              DateFormat::format(OleDate::fromParts(1900, 1, 1), "ddd"));
    EXPECT_EQ(editor()->optDayTime[6]->text(),
              DateFormat::format(OleDate::fromParts(2026, 12, 13), "ddd"));
}

TEST_F(ForceClocksTest, WindowsFitTheirControls) {
    const qint64 id = forceClock("Breakfast show", true, 0, false, morning);
    forceClock("Expired", true, OleDate::fromParts(2026, 1, 2).value(), false, night);
    addTime(id, 0, 420, 5, true);
    addTime(id, 0, 1080, 3, false);
    auto fits = [](QWidget* w) {
        // A child's geometry is given in its parent's coordinates, so each control is compared
        // with its direct parent and not with the window. Controls hidden inside the window are
        // skipped, because their position does not matter.
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (!child->isVisibleTo(w) || !child->parentWidget()) continue;
            EXPECT_TRUE(child->parentWidget()->rect().contains(child->geometry()))
                << child->objectName().toStdString();
        }
    };
    // Pictures are written only if this variable names a folder; the checks run either way.
    const QString dir = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR");
    index()->show();
    index()->RunSQL();
    // Lets pending layout and show events run, since the geometry is not settled before that.
    QApplication::processEvents();
    fits(index());
    if (!dir.isEmpty()) index()->grab().save(dir + "/frmBlocks_ForceClocks_Index.png");
    editor()->GetForceClock(id);
    editor()->show();
    QApplication::processEvents();
    fits(editor());
    if (!dir.isEmpty()) editor()->grab().save(dir + "/frmBlocks_ForceClocks_Analysis.png");
}

TEST_F(ForceClocksTest, TheControlPanelOpensTheForceClocksAndTheRotationRules) {
    InstallSchedulingScreens();
    LocalProperties.SecurityEnabled = 0;
    forceClock("Listed");
    struct Case {
        const char* link;
        // A function and not a pointer, because calling instance() while the table is built would
        // create both windows before any link was clicked.
        std::function<QWidget*()> window;
    };
    const Case cases[] = {
        {"imgGotoForceClocks", [] { return frmBlocks_ForceClocks_Index::instance(); }},
        {"imgGoToGeneralRules", [] { return frmSongs_RotationRules::instance(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->clickLink(c.link);
        QApplication::processEvents();
        // instance() would also create a missing window, but a hidden one, so being visible proves
        // that the link opened it.
        EXPECT_TRUE(c.window()->isVisible());
        EXPECT_FALSE(panel->isVisible());
        // Hidden so that the next link starts with the panel as the window on screen.
        c.window()->hide();
    }
    // The test never refreshes the list itself, so the row shows that opening the window loads it.
    EXPECT_EQ(listed(), QStringList{"Listed"});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("; ").toStdString();
    // TearDown does not delete this window, so it is removed here and cannot carry over into the
    // next test.
    delete frmSongs_RotationRules::instance();
}

}  // namespace
