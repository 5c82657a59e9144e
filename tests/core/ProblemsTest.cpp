/*
 * Checks the list of problems kept in tblErrors and what the user sees of it: the indicator's
 * caption and color and the short studio list. AddProblem numbers and stamps a row, then refreshes
 * the views, which SetUp connects to m_state and m_list. A locked database makes AddProblem keep
 * the problem aside until WriteKeptProblems can store it, while other database errors reach the
 * caller as VbError. The database, views and kept problems are shared by the process, so each test
 * sets them up afresh.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/VbError.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/CoreGlobals.h"
#include "support/DatabaseLock.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

class ProblemsTest : public ::testing::Test {
protected:
    test::CoreGlobals m_globals;

    void SetUp() override {
        App::setPath(m_folder.path());
        GenProperties = {};
        setGeneralDefaults(GenProperties);
        // If the program folder holds this database, the tests run against its own tblErrors.
        // Otherwise a new file gets a table with the columns used here.
        const QString shipped = m_folder.file("Databases/BNTN2DB-V1.MDB");
        if (QFile::exists(shipped)) {
            ASSERT_TRUE(m_db.open(shipped)) << m_db.lastError().toStdString();
        } else {
            db::Connection::Options options;
            options.createIfMissing = true;
            ASSERT_TRUE(m_db.open(m_folder.file("Databases/problems.db"), options));
            ASSERT_TRUE(m_db.exec(
                "CREATE TABLE tblErrors (ID INTEGER PRIMARY KEY AUTOINCREMENT, fldCount INTEGER, "
                "fldErrorTime REAL, fldErrorTitle TEXT COLLATE NOCASE, fldErrorDescription TEXT "
                "COLLATE NOCASE, fldErrorPriority INTEGER)"));
        }
        // An existing database may bring rows along, and the tests count on numbering from 1.
        ASSERT_TRUE(m_db.exec("DELETE FROM tblErrors"));
        setProblemsDatabase([this] { return &m_db; });
        setProblemsIndicatorViews({[this](const ProblemsIndicatorState& s) { m_state = s; },
                                   [this](const QStringList& l) { m_list = l; }});
        // The caption is put together from these words, as in "Problems:Yes(1)".
        auto& dict = LanguageDictionary::instance();
        dict.clear();
        dict.add("Problems", "Problems");
        dict.add("Yes", "Yes");
        dict.add("No", "No");
    }
    void TearDown() override {
        // Kept problems live outside the database, so closing it does not drop them. Left over,
        // they would be counted and written in the next test.
        LoggingModuleStudio::ForgetKeptProblems();
        m_db.close();
    }
    // Goes past AddProblem, so a test can choose the number and time freely; the views are not
    // refreshed.
    void insertRow(qint64 count, const QString& title, OleDate time) {
        ASSERT_TRUE(db::insertRow(m_db, "tblErrors",
                                  {{"fldCount", count},
                                   {"fldErrorTime", time},
                                   {"fldErrorTitle", title},
                                   {"fldErrorDescription", QString("d")},
                                   {"fldErrorPriority", 0}}));
    }

    test::TempProgramFolder m_folder;
    test::FixedClock m_clock{2007, 12, 25, 14, 5, 9};
    db::Connection m_db{"problems-test"};
    ProblemsIndicatorState m_state;
    // Starts with a wrong entry, so a list that turns out empty or right was really delivered by
    // the callback.
    QStringList m_list{"stale"};
};

TEST_F(ProblemsTest, FirstProblemIsNumberOneAndLightsTheIndicator) {
    // Starts at -1 to show that 0 is written even when the answer is false.
    int count = -1;
    EXPECT_FALSE(HasProblems(count));
    EXPECT_EQ(count, 0);

    AddProblem("Force-Clock Track Not Found", "/audio/missing.mp3", 1);
    db::Query q(m_db, "SELECT * FROM tblErrors");
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("fldCount"), 1);
    EXPECT_EQ(q.number("fldErrorTime"), OleDate::fromParts(2007, 12, 25, 14, 5, 9).value());
    EXPECT_EQ(q.text("fldErrorTitle"), "Force-Clock Track Not Found");
    EXPECT_EQ(q.text("fldErrorDescription"), "/audio/missing.mp3");
    EXPECT_EQ(q.integer("fldErrorPriority"), 1);
    EXPECT_FALSE(q.next());

    EXPECT_TRUE(m_state.hasProblems);
    EXPECT_EQ(m_state.lblProblemsCaption, "Problems:Yes(1)");
    EXPECT_TRUE(m_state.lblProblemsEnabled);
    EXPECT_EQ(m_state.cmdProblemsBackColor, 0x6766CCu);
    // An entry shows hours and minutes only; the 9 seconds are dropped.
    EXPECT_EQ(m_list, QStringList{"14:05 - Force-Clock Track Not Found"});
    EXPECT_TRUE(HasProblems(count));
    EXPECT_EQ(count, 1);
}

TEST_F(ProblemsTest, StudioListShowsTheSevenNewest) {
    for (int i = 1; i <= 10; ++i) {
        m_clock.set(QDateTime(QDate(2007, 12, 25), QTime(14, i, 0)));
        AddProblem(QString("Problem %1").arg(i), "", static_cast<qint16>(i % 3));
    }
    ASSERT_EQ(m_list.size(), 7);
    EXPECT_EQ(m_list.first(), "14:10 - Problem 10");
    // Numbers 10 down to 4 make seven entries, newest first.
    EXPECT_EQ(m_list.last(), "14:04 - Problem 4");
    EXPECT_EQ(m_state.lblProblemsCaption, "Problems:Yes(10)");

    // Rows that tie with the seventh come too (two computers added at one moment).
    insertRow(4, "Twin of 4", OleDate::fromParts(2007, 12, 25, 14, 30));
    m_list.clear();
    FillStudioProblemsList();
    ASSERT_EQ(m_list.size(), 8);
    EXPECT_TRUE(m_list.contains("14:30 - Twin of 4"));
}

TEST_F(ProblemsTest, PriorityIsStoredAndEmptyTextsStillMakeARow) {
    AddProblem("", "", 5);
    // The lowest 16-bit value must reach the table unchanged.
    AddProblem("Data Arrival Cancelled", "", -32768);
    db::Query q(m_db, "SELECT fldErrorPriority FROM tblErrors ORDER BY fldCount");
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("fldErrorPriority"), 5);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("fldErrorPriority"), -32768);
    // Both rows have the same time, so the higher number comes first. The empty title leaves just
    // the time and the dash.
    EXPECT_EQ(m_list, (QStringList{"14:05 - Data Arrival Cancelled", "14:05 - "}));
}

TEST_F(ProblemsTest, ClearedTableShowsNoProblems) {
    AddProblem("Stitcher could not play", "", 0);
    ASSERT_TRUE(m_db.exec("DELETE FROM tblErrors"));
    // A direct DELETE tells the views nothing, so they are refreshed by hand.
    RefreshProblemsIndicator();
    EXPECT_FALSE(m_state.hasProblems);
    EXPECT_EQ(m_state.lblProblemsCaption, "Problems:No");
    EXPECT_FALSE(m_state.lblProblemsEnabled);
    EXPECT_EQ(m_state.cmdProblemsBackColor, 0xC0C0C0u);
    EXPECT_TRUE(m_list.isEmpty());
    AddProblem("Again", "", 0);
    db::Query q(m_db, "SELECT fldCount FROM tblErrors");
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("fldCount"), 1);  // numbering restarts
}

TEST_F(ProblemsTest, RunningNumberGoesPastSixteenBits) {
    {
        // One transaction for all the rows spares a commit for each of the 32767 inserts. The
        // block ends it, and the statement with it, before AddProblem writes.
        db::Transaction t(m_db);
        db::Query insert(m_db,
                         "INSERT INTO tblErrors (fldCount, fldErrorTitle) VALUES (:n, 'old')");
        for (int n = 1; n <= 32767; ++n) ASSERT_TRUE(insert.bind(":n", n).exec());
        ASSERT_TRUE(t.commit());
    }
    AddProblem("One more", "", 0);
    // 32767 is the largest signed 16-bit number, so the next one shows that the counter is wider.
    EXPECT_EQ(db::scalar(m_db, "SELECT MAX(fldCount) FROM tblErrors")->toLongLong(), 32768);
    EXPECT_EQ(m_state.lblProblemsCaption, "Problems:Yes(32768)");
    EXPECT_EQ(m_list.first(), "14:05 - One more");
}

TEST_F(ProblemsTest, DatabaseFailureReachesTheCallersBoundary) {
    // A missing table is an error that waiting cannot cure, so the problem is thrown back to the
    // caller and not kept.
    ASSERT_TRUE(m_db.exec("ALTER TABLE tblErrors RENAME TO tblErrorsAway"));
    EXPECT_THROW(AddProblem("x", "y", 0), VbError);
    EXPECT_FALSE(
        guarded("in Brivon01_Studio.frmStudio.LoadDeck ", [] { AddProblem("x", "y", 0); }));
    // HasProblems does not throw: the failure gives false, and the 7 is overwritten with 0.
    int count = 7;
    EXPECT_FALSE(HasProblems(count));
    EXPECT_EQ(count, 0);
    QFile errors(ErrorsFile(QDate(2007, 12, 25)));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_TRUE(errors.readAll().contains("tblErrors"));
    ASSERT_TRUE(m_db.exec("ALTER TABLE tblErrorsAway RENAME TO tblErrors"));

    // With no database at all, adding still throws, while asking and refreshing simply show no
    // problems.
    setProblemsDatabase({});
    EXPECT_THROW(AddProblem("x", "y", 0), VbError);
    EXPECT_FALSE(HasProblems(count));
    RefreshProblemsIndicator();
    EXPECT_EQ(m_state.lblProblemsCaption, "Problems:No");
}

TEST_F(ProblemsTest, BusyDatabaseKeepsTheProblemUntilTheNextChance) {
    const QString path = m_db.path();
    // The wait for a lock is an option given when opening, so the connection has to be opened
    // again.
    m_db.close();
    db::Connection::Options options;
    options.busyTimeoutMs = 250;  // the user-interface thread's wait
    ASSERT_TRUE(m_db.open(path, options));
    const OleDate first = Clock::nowOle();
    {
        // Holds the database until the block ends, so both problems arrive while nothing can be
        // written.
        test::DatabaseLock lock(path);
        ASSERT_TRUE(lock.held()) << lock.answer().toStdString();
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_NO_THROW(AddProblem("Stitcher could not play", "vocal.mp3 is missing", 1));
        // Sets the two problems a minute apart, so that their stored times can be told from each
        // other and from the time of writing.
        m_clock.advanceMs(60000);
        EXPECT_NO_THROW(AddProblem("Data Arrival Cancelled", "no answer", 2));
        // Each call may wait about 250 ms. The generous bound allows for a slow machine but would
        // catch a wait of many seconds.
        EXPECT_LT(elapsed.elapsed(), 5000);
        EXPECT_EQ(LoggingModuleStudio::KeptProblemCount(), 2);
        EXPECT_EQ(WriteKeptProblems(), 0);  // still held: nothing lost, nothing written
        EXPECT_EQ(LoggingModuleStudio::KeptProblemCount(), 2);
        // The errors file gets the full text straight away, so the problem can be read there even
        // before it has a row.
        QFile errors(ErrorsFile(QDate(2007, 12, 25)));
        ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
        const QByteArray text = errors.readAll();
        EXPECT_TRUE(
            text.contains("kept and written to it at the next chance: Stitcher could not "
                          "play - vocal.mp3 is missing"));
        EXPECT_TRUE(text.contains("Data Arrival Cancelled - no answer"));
    }
    // The next chance writes them in their order, with the times they happened.
    m_clock.advanceMs(60000);
    // The clock now stands at 14:07:09, but the rows must carry 14:05:09 and 14:06:09.
    EXPECT_EQ(WriteKeptProblems(), 2);
    EXPECT_EQ(LoggingModuleStudio::KeptProblemCount(), 0);
    // Numbering goes on after the kept problems, so this one becomes 3.
    AddProblem("Third", "after the lock", 0);
    db::Query q(m_db, "SELECT fldCount, fldErrorTitle, fldErrorTime FROM tblErrors ORDER BY ID");
    ASSERT_TRUE(q.exec());
    QStringList rows;
    QList<double> times;
    while (q.next()) {
        rows << QString::number(q.integer("fldCount")) + " " + q.text("fldErrorTitle");
        times << q.number("fldErrorTime");
    }
    EXPECT_EQ(rows,
              (QStringList{"1 Stitcher could not play", "2 Data Arrival Cancelled", "3 Third"}));
    ASSERT_EQ(times.size(), 3);
    // The times are in days: 1e-8 is just under a millisecond, enough for rounding in the
    // arithmetic, while a minute is about 7e-4 and would fail.
    EXPECT_NEAR(times[0], first.value(), 1e-8);
    EXPECT_NEAR(times[1], first.addSeconds(60).value(), 1e-8);
    EXPECT_EQ(m_state.lblProblemsCaption, "Problems:Yes(3)");
}

}  // namespace
