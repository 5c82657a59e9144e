/*
 * Runs the problems list window and the database watcher window against a real database in a
 * temporary program folder and checks what they show, store and log. The fixture gives the program
 * callbacks for the connection, the problems indicator and the access check. These work on fixture
 * members, so a test can change an answer and read back what was asked. Rows arrive either
 * straight in the table through addRow or by way of AddProblem, which also moves the indicator.
 * The clock stands still, so log lines and dated file names can be foretold. Windows come from
 * instance() and are shared, so each test deletes them before its connection closes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>

#include "core/AccessHook.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/frmErrorList.h"
#include "core/frmGen_DatabaseWatcher.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

// A file that can't be opened reads as empty text, so a check that a line is absent also passes
// when no log was written at all.
QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void shot(QWidget* w, const char* name) {
    // Pictures are saved only when the environment names a folder for them; otherwise this does
    // nothing and no check depends on it.
    if (const QString dir = qEnvironmentVariable("BRIVON_SHOT_DIR"); !dir.isEmpty())
        w->grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

class ProblemsWindowTest : public ::testing::Test {
protected:
    test::CoreGlobals m_globals;

    void SetUp() override {
        // A failed assertion here keeps the test body from running, so no test works on a folder
        // without the database.
        ASSERT_TRUE(QFile::exists(m_folder.file("Databases/BNTN2DB-V1.MDB")));
        // The program folder is set before the defaults, because they build paths from it.
        App::setPath(m_folder.path());
        GenProperties = {};
        setGeneralDefaults(GenProperties);
        GenProperties.LogsPath = m_folder.path() + "/Logs/";
        GenProperties.KeepBroadcastLog = 1;
        QDir().mkpath(m_folder.file("Logs/Users & Security"));
        ASSERT_TRUE(m_db.open(m_folder.file("Databases/BNTN2DB-V1.MDB")));
        // The tests count rows from zero, so whatever the database came with has to go first.
        ASSERT_TRUE(m_db.exec("DELETE FROM tblErrors"));
        // The list window and the problem reporter get their connection through separate
        // callbacks; the test without a database takes away only this one.
        frmErrorList::setDatabase([this] { return &m_db; });
        setProblemsDatabase([this] { return &m_db; });
        setProblemsIndicatorViews(
            {[this](const ProblemsIndicatorState& s) { m_indicator = s; }, {}});
        // The answer is read when the check is made, so a test may set m_granted after SetUp and
        // still be obeyed.
        setAccessCheck([this](const QString& code) {
            m_asked << code;
            return m_granted;
        });
        auto& d = LanguageDictionary::instance();
        // The dictionary is shared by the whole process, so entries of earlier tests are dropped
        // before these are added.
        d.clear();
        d.add("DateTime", "Date & Time");
        d.add("msgDescription", "Problem");
        d.add("msgNoErrors", "There are no problems");
        d.add("Problems", "Problems");
        d.add("Yes", "Yes");
        d.add("No", "No");
        d.add("DERROR1", "DATABASE ACCESS ERROR");
    }
    void TearDown() override {
        // Windows go first, while the connection their callbacks hand out is still open.
        test::deleteTopLevelWindows();
        m_db.close();
    }

    void addRow(qint64 count, const QString& title, const QString& description) {
        ASSERT_TRUE(db::insertRow(m_db, "tblErrors",
                                  {{"fldCount", count},
                                   {"fldErrorTime", Clock::nowOle()},
                                   {"fldErrorTitle", title},
                                   {"fldErrorDescription", description},
                                   {"fldErrorPriority", 1}}));
    }
    qint64 rowsInTable() { return db::count(m_db, "SELECT COUNT(*) FROM tblErrors"); }
    QString usersLog() {
        return readFile(LoggingModuleStudio::LogFile("Users & Security", Clock::now().date()));
    }
    QString errorsFile() { return readFile(ErrorsFile(Clock::now().date())); }

    frmErrorList* openList() {
        frmErrorList* w = frmErrorList::instance();
        w->show();
        // Lets Qt handle the pending show and layout events, so that widths and texts are read
        // from a window that is really up.
        QApplication::processEvents();
        return w;
    }

    // Members are destroyed in reverse order, so the connection is gone before the folder that
    // holds its file.
    test::TempProgramFolder m_folder;
    test::FixedClock m_clock{2008, 3, 14, 9, 30, 15};
    db::Connection m_db{"problems-window-test"};
    ProblemsIndicatorState m_indicator;
    QStringList m_asked;
    bool m_granted = true;
};

}  // namespace

TEST_F(ProblemsWindowTest, ListShowsTimeAndTitleInRunningOrder) {
    // The rows go in as 2, 1, 3; the window has to order them by fldCount, which puts the clock
    // track first.
    addRow(2, "Audio File Not Found", "/audio/missing.mp3 could not be loaded");
    addRow(1, "Force-Clock Track Not Found", "Clock 12, track 4");
    addRow(3, "Unknown network message", "BreakStarted 99 from 10.0.0.9");
    frmErrorList* w = openList();
    shot(w, "problems-list.png");

    QStandardItemModel* rows = w->rows();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->item(0, frmErrorList::colErrorTitle)->text(), "Force-Clock Track Not Found");
    EXPECT_EQ(rows->item(2, frmErrorList::colErrorTitle)->text(), "Unknown network message");
    EXPECT_EQ(rows->item(0, frmErrorList::colErrorTime)->text(), "14/03/2008 09:30:15");
    QStringList shown;
    // The grid counts its columns from 1 and the model from 0, hence the + 1 here and below.
    for (int c = 0; c < rows->columnCount(); ++c)
        if (w->grdErrors->isColumnVisible(c + 1)) shown << w->grdErrors->columnCaption(c + 1);
    EXPECT_EQ(shown, (QStringList{"Date & Time", "Problem"}));
    // A twentieth of the list, but never narrower than its caption.
    const QFontMetrics header(w->grdErrors->view()->header()->font());
    EXPECT_EQ(w->grdErrors->columnWidth(frmErrorList::colErrorTime + 1),
              std::max(w->grdErrors->width() / 20, header.horizontalAdvance("Date & Time") + 12));

    // The first row's details are shown without any click.
    EXPECT_EQ(w->lblErrorTit->text(), "Force-Clock Track Not Found");
    EXPECT_EQ(w->lblErrorDesc->text(), "Clock 12, track 4");
    // Grid rows count from 1 too: position 2 is the row with fldCount 2.
    w->grdErrors->setCurrentPosition(2, frmErrorList::colErrorTitle + 1);
    EXPECT_EQ(w->lblErrorTit->text(), "Audio File Not Found");
    EXPECT_EQ(w->lblErrorDesc->text(), "/audio/missing.mp3 could not be loaded");
    // The OK button keeps its designed caption; the window carries the program's.
    EXPECT_EQ(w->cmdOK->text(), "OK");
    EXPECT_EQ(w->windowTitle(), App::caption());
}

TEST_F(ProblemsWindowTest, EmptyTableShowsTheNoErrorsText) {
    frmErrorList* w = openList();
    EXPECT_EQ(w->rows()->rowCount(), 0);
    EXPECT_EQ(w->lblErrorTit->text(), "There are no problems");
    EXPECT_EQ(w->lblErrorDesc->text(), "");
}

TEST_F(ProblemsWindowTest, UserWithTheRightClearsTheList) {
    AddProblem("Audio File Not Found", "/audio/a.mp3", 1);
    AddProblem("Audio File Not Found", "/audio/b.mp3", 1);
    EXPECT_TRUE(m_indicator.hasProblems);
    frmErrorList* w = openList();
    w->cmdDeleteErrorList->click();

    // Comparing the whole list also proves that the right was asked for exactly once.
    EXPECT_EQ(m_asked, QStringList{"STD_DELETEPROBLEMS"});
    EXPECT_EQ(rowsInTable(), 0);
    EXPECT_EQ(w->rows()->rowCount(), 0);
    EXPECT_EQ(w->lblErrorTit->text(), "There are no problems");
    EXPECT_EQ(w->lblErrorDesc->text(), "");
    EXPECT_FALSE(m_indicator.hasProblems);
    EXPECT_EQ(m_indicator.lblProblemsCaption, "Problems:No");
    EXPECT_TRUE(usersLog().contains("09:30:15 USER DELETED PROBLEMS LIST\r\n"));
    // Numbering starts again at 1.
    AddProblem("Next", "", 0);
    EXPECT_EQ(db::count(m_db, "SELECT MAX(fldCount) FROM tblErrors"), 1);
}

TEST_F(ProblemsWindowTest, UserWithoutTheRightLeavesTheListAsItIs) {
    addRow(1, "Audio File Not Found", "/audio/a.mp3");
    m_granted = false;
    frmErrorList* w = openList();
    w->cmdDeleteErrorList->click();

    EXPECT_EQ(rowsInTable(), 1);
    EXPECT_EQ(w->rows()->rowCount(), 1);
    const QString log = usersLog();
    EXPECT_TRUE(log.contains(
        ">>> USER TRIED TO DELETE PROBLEMS LIST BUT COULD NOT BECAUSE WAS NOT AUTHORIZED\r\n"));
    // The refusal says "TRIED TO DELETE", so it does not contain this text and the two log lines
    // can't be confused.
    EXPECT_FALSE(log.contains("USER DELETED PROBLEMS LIST"));
}

TEST_F(ProblemsWindowTest, FailedClearingIsReportedAndNotLoggedAsDone) {
    addRow(1, "Audio File Not Found", "/audio/a.mp3");
    // The trigger runs once for each row to be deleted, so it needs the row added above; ABORT
    // undoes the statement and the row stays.
    ASSERT_TRUE(
        m_db.exec("CREATE TRIGGER keep_problems BEFORE DELETE ON tblErrors BEGIN "
                  "SELECT RAISE(ABORT, 'the problems table is write-protected'); END"));
    frmErrorList* w = openList();
    w->cmdDeleteErrorList->click();

    EXPECT_EQ(rowsInTable(), 1);
    EXPECT_EQ(w->rows()->rowCount(), 1);
    EXPECT_FALSE(usersLog().contains("USER DELETED PROBLEMS LIST"));
    const QString errors = errorsFile();
    EXPECT_TRUE(errors.contains("the problems table is write-protected")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("in Brivon01_Studio.frmErrorList.cmdDeleteErrorList_Click "));
    // addRow bypasses the indicator, so this state was set by the window or by the report of the
    // failure.
    EXPECT_TRUE(m_indicator.hasProblems);
}

TEST_F(ProblemsWindowTest, ListWithoutDatabaseIsReportedByTheLoader) {
    // An empty callback stands for having no database; the loader must report that and still show
    // an empty list.
    frmErrorList::setDatabase({});
    frmErrorList* w = openList();
    EXPECT_EQ(w->rows()->rowCount(), 0);
    EXPECT_TRUE(errorsFile().contains("@ Problems List Loader"));
    EXPECT_EQ(w->lblErrorTit->text(), "There are no problems");
}

TEST_F(ProblemsWindowTest, DatabaseWatcherBlinksBlackAndRed) {
    frmGen_DatabaseWatcher* w = frmGen_DatabaseWatcher::instance();
    frmGen_DatabaseWatcher::showWatcher();
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), App::caption());
    EXPECT_EQ(w->DERROR1->text(), "DATABASE ACCESS ERROR");
    EXPECT_EQ(w->DERROR2->text(), "The database cannot accept any changes");
    EXPECT_EQ(w->Timer1->interval(), 500);
    EXPECT_TRUE(w->Timer1->isActive());
    // Stepped by hand from here: on a slow machine the real timer may already have ticked.
    w->Timer1->stop();
    // Emitting the timer's own signal does one step. If a real tick had left the window red, this
    // brings it back to black.
    if (w->BackColor() != 0) QMetaObject::invokeMethod(w->Timer1, "timeout");
    EXPECT_EQ(w->BackColor(), 0);
    shot(w, "watcher-black.png");
    QMetaObject::invokeMethod(w->Timer1, "timeout");
    // The colour number keeps red in its lowest byte, so 0xFF is red, as the palette check
    // confirms.
    EXPECT_EQ(w->BackColor(), 0xFF);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
    shot(w, "watcher-red.png");
    QMetaObject::invokeMethod(w->Timer1, "timeout");
    EXPECT_EQ(w->BackColor(), 0);
    // A later failure shows the same window again.
    frmGen_DatabaseWatcher::showWatcher();
    EXPECT_EQ(frmGen_DatabaseWatcher::instance(), w);
}
