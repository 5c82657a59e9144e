// The file path change window on a copy of the shipped main database, offscreen.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "core/MessageBoxes.h"
#include "data/Connections.h"
#include "import/AudioImportInstall.h"
#include "import/ImportFixture.h"
#include "import/frmGen_ChangeFilePaths.h"
#include "onair/engine/OnAirServices.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/KilledHalfWay.h"
#include "support/StockSqlite.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

TEST(FilePathRewrite, OnlyALeadingFolderIsReplacedAndTheRestKeepsItsLetters) {
    const struct {
        const char* stored;
        const char* from;
        const char* to;
        const char* expected;  // "" unchanged
    } cases[] = {
        {"D:\\Audio\\Rock\\song.mp3", "D:\\Audio\\", "E:\\Music\\", "E:\\Music\\Rock\\song.mp3"},
        {"D:\\Audio\\Rock\\song.mp3", "d:\\audio", "/srv/music", "/srv/music/Rock/song.mp3"},
        {"d:/AUDIO/Rock\\song.mp3", "D:\\Audio\\", "E:\\Music\\", "E:\\Music\\Rock\\song.mp3"},
        {"X:\\D:\\Audio\\a.mp3", "D:\\Audio\\", "E:\\Music\\", ""},
        {"D:\\AudioBooks\\a.mp3", "D:\\Audio", "E:\\Music\\", ""},
        {"\\\\STUDIO\\Music\\Pop\\b.mp3", "\\\\studio\\music\\", "\\\\NAS\\Audio\\",
         "\\\\NAS\\Audio\\Pop\\b.mp3"},
        {"", "D:\\Audio\\", "E:\\Music\\", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(FilePaths::rewritten(c.stored, c.from, c.to), QString(c.expected));
    }
}

class FilePathChangeTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // The bracketed key stands in as the text, so the tests can expect <chkSongs> or
        // <msgDatabaseError> without depending on a language.
        for (const char* key :
             {"msgPleaseEnterPath1", "msgPleaseEnterPath2", "msgDatabaseError", "msgTracksReplaced",
              "chkSongs", "chkJingles", "chkCommercials", "chkSweepers", "chkVoiceTracks",
              "chkEvents", "chkInstantJingles"})
            LanguageDictionary::instance().add(key, bracket(key));
        // A real box would wait for a click that never comes, so each request is answered with OK
        // and its text kept. The lambda holds this, so TearDown has to take the presenter away
        // before the fixture goes.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes << r.text;
            return kMsgOk;
        });
        InstallAudioImport();
    }
    // Clears the globals first and the windows next, and leaves ImportFixture::TearDown for last,
    // so that no window outlives what the base class set up.
    void TearDown() override {
        setMessageBoxPresenter({});
        ShellJumps::clear();
        libraryServices() = LibraryServices{};
        onair::onAirServices() = onair::OnAirServices{};
        test::deleteTopLevelWindows(test::isProgramWindow);
        // deleteLater() takes effect when an event loop gets round to it; none runs between tests,
        // so the deletions are delivered by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ImportFixture::TearDown();
    }
    // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function that
    // returns void.
    frmGen_ChangeFilePaths* opened() {
        EXPECT_TRUE(ShellJumps::open("frmGen_ChangeFilePaths"));
        return frmGen_ChangeFilePaths::instance();
    }
    // Table and column names cannot be bound as parameters, so they are pasted in and only the key
    // is bound. The text <no row> keeps a vanished row apart from one whose name is empty.
    QString stored(const QString& table, const QString& column, qint64 key) {
        db::Query q(db(), "SELECT " + column + " AS f FROM " + table + " WHERE AUID = :k");
        EXPECT_TRUE(q.exec({{"k", key}}));
        return q.next() ? q.text("f") : QString("<no row>");
    }
    QStringList results(frmGen_ChangeFilePaths* w) {
        QStringList lines;
        for (int i = 0; i < w->lstResults->count(); ++i) lines << w->lstResults->item(i)->text();
        return lines;
    }

    QStringList m_boxes;
};

// The folder typed as d:\audio has to match D:\Audio, d:/audio and D:\AUDIO alike, in four tables.
// One song holds the folder in the middle of its name and another has no name, so both must come
// out as they went in.
TEST_F(FilePathChangeTest, EachAreaRewritesItsOwnRowsAndListsThem) {
    const qint64 song = addSong({{"fldFilename", "D:\\Audio\\Rock\\song.mp3"}});
    const qint64 other = addSong({{"fldFilename", "X:\\D:\\Audio\\a.mp3"}});
    const qint64 empty = addSong({{"fldTitle", "no file"}});
    const qint64 jingle =
        insert("Elements_List", {{"fldElementType", 2}, {"fldFilename", "d:/audio/J/id.wav"}});
    const qint64 sweeper =
        insert("Elements_List", {{"fldElementType", 6}, {"fldFilename", "D:\\Audio\\S\\s.wav"}});
    const qint64 spot = insert("Com_Files", {{"fldFilename", "D:\\AUDIO\\Spots\\Ad.mp3"}});
    const qint64 button = insert("PalleteData", {{"Filename", "D:\\Audio\\Pal\\b.mp3"}});

    frmGen_ChangeFilePaths* w = opened();
    w->txtPathFrom->setText("  d:\\audio ");
    w->txtPathTo->setText("/srv/music");
    // The sweeper shares Elements_List with the jingle and differs in fldElementType, 6 against 2,
    // so its unchanged name shows that the box picks rows by type and not by table.
    w->chkSweepers->setChecked(false);
    w->cmdFix->click();
    EXPECT_EQ(w->txtPathFrom->text(), "d:\\audio\\");
    EXPECT_EQ(w->txtPathTo->text(), "/srv/music/");
    EXPECT_TRUE(w->isEnabled());

    EXPECT_EQ(stored("snDatabase", "fldFilename", song), "/srv/music/Rock/song.mp3");
    EXPECT_EQ(stored("snDatabase", "fldFilename", other), "X:\\D:\\Audio\\a.mp3");
    EXPECT_EQ(stored("snDatabase", "fldFilename", empty), "");
    EXPECT_EQ(stored("Elements_List", "fldFilename", jingle), "/srv/music/J/id.wav");
    EXPECT_EQ(stored("Elements_List", "fldFilename", sweeper), "D:\\Audio\\S\\s.wav");
    EXPECT_EQ(stored("Com_Files", "fldFilename", spot), "/srv/music/Spots/Ad.mp3");
    EXPECT_EQ(stored("PalleteData", "Filename", button), "/srv/music/Pal/b.mp3");
    const QStringList lines = results(w);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"<chkSongs>", "/srv/music/Rock/song.mp3",
                                            "<msgTracksReplaced>: 1"}));
    // A ticked area gets its title even when it has nothing to change, as with the voice tracks,
    // of which this test adds none.
    EXPECT_TRUE(lines.contains("<chkVoiceTracks>"));
    EXPECT_EQ(lines.last(), "<msgTracksReplaced>: 1");
    EXPECT_FALSE(lines.contains("<chkSweepers>"));
    EXPECT_TRUE(takeErrors().isEmpty());

    // Closing with the close box returns to the control panel like OK.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmGen_ChangeFilePaths::loaded());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
}

TEST_F(FilePathChangeTest, ShortFoldersAreRefusedAndNothingChanges) {
    const qint64 song = addSong({{"fldFilename", "C:\\a.mp3"}});
    frmGen_ChangeFilePaths* w = opened();
    const struct {
        const char* from;
        const char* to;
        const char* message;  // "" accepted
    } cases[] = {
        {"C:", "E:\\", "<msgPleaseEnterPath1>"},
        {"  ", "E:\\", "<msgPleaseEnterPath1>"},
        {"C:\\", "E:", "<msgPleaseEnterPath2>"},
        {"C:\\", "E:\\", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        m_boxes.clear();
        w->txtPathFrom->setText(c.from);
        w->txtPathTo->setText(c.to);
        // startConversion() returns whether the folders were accepted, so an empty message stands
        // for true.
        EXPECT_EQ(w->startConversion(), QString(c.message).isEmpty());
        EXPECT_EQ(m_boxes, QString(c.message).isEmpty() ? QStringList{} : QStringList{c.message});
    }
    EXPECT_EQ(stored("snDatabase", "fldFilename", song), "E:\\a.mp3");
}

TEST_F(FilePathChangeTest, RowsThatFailToSaveAreNeitherCountedNorListed) {
    const qint64 locked = addSong({{"fldFilename", "D:\\Audio\\locked.mp3"}});
    ASSERT_TRUE(db().exec(QString("CREATE TRIGGER failing_save BEFORE UPDATE ON snDatabase "
                                  "WHEN OLD.AUID = %1 BEGIN SELECT RAISE(ABORT, 'row is locked'); "
                                  "END")
                              .arg(locked)));
    frmGen_ChangeFilePaths* w = opened();
    w->txtPathFrom->setText("D:\\Audio\\");
    w->txtPathTo->setText("E:\\Music\\");
    // Runs one area directly instead of through Start, so the list holds a single block; 1 stands
    // for the songs and 3 below for the instant jingles.
    EXPECT_EQ(w->MakeNewPath(1), 0);
    EXPECT_EQ(results(w),
              (QStringList{"<chkSongs>", "<msgDatabaseError>", "<msgTracksReplaced>: 0"}));
    EXPECT_EQ(stored("snDatabase", "fldFilename", locked), "D:\\Audio\\locked.mp3");
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
    EXPECT_TRUE(errors[0].startsWith("<msgDatabaseError>\r\n"));
    EXPECT_TRUE(errors[0].contains("row is locked"));

    // A query that cannot be opened still ends its area with its summary.
    ASSERT_TRUE(db().exec("DROP TABLE PalleteData"));
    // Leaves the second area's lines alone in the list. The first takeErrors() has likewise
    // emptied the errors, so the one counted below is new.
    w->lstResults->clear();
    EXPECT_EQ(w->MakeNewPath(3), 0);
    EXPECT_EQ(results(w), (QStringList{"<chkInstantJingles>", "<msgDatabaseError>",
                                       "<msgTracksReplaced>: 0"}));
    EXPECT_EQ(takeErrors().size(), 1);
}

// The parameter is the word put into the trigger's RAISE, which decides how much SQLite undoes
// when the locked row fails.
class FilePathBatchTest : public FilePathChangeTest,
                          public ::testing::WithParamInterface<const char*> {};

// However the failing row's statement ends (its own changes undone, or the whole transaction
// rolled back by the database), the batch's other rows are saved and counted.
TEST_P(FilePathBatchTest, ARowThatFailsInsideABatchLeavesTheBatchsOtherRowsSaved) {
    // The locked row is the second of four, so there is work before it that a rollback can take
    // away and work after it that still has to be done.
    const qint64 first = addSong({{"fldFilename", "D:\\Audio\\a.mp3"}});
    const qint64 locked = addSong({{"fldFilename", "D:\\Audio\\locked.mp3"}});
    const qint64 third = addSong({{"fldFilename", "D:\\Audio\\c.mp3"}});
    const qint64 fourth = addSong({{"fldFilename", "D:\\Audio\\d.mp3"}});
    // RAISE takes a bare keyword, not a value, so the parameter is written into the trigger's
    // text. ABORT undoes the failing statement, FAIL stops it where it stands, and ROLLBACK ends
    // the enclosing transaction along with updates already made in it, which then have to be
    // written again to reach a count of 3.
    ASSERT_TRUE(db().exec(QString("CREATE TRIGGER failing_save BEFORE UPDATE ON snDatabase "
                                  "WHEN OLD.AUID = %1 BEGIN SELECT RAISE(%2, 'row is locked'); "
                                  "END")
                              .arg(locked)
                              .arg(GetParam())));
    frmGen_ChangeFilePaths* w = opened();
    w->txtPathFrom->setText("D:\\Audio\\");
    w->txtPathTo->setText("E:\\Music\\");
    EXPECT_EQ(w->MakeNewPath(1), 3);
    EXPECT_EQ(results(w), (QStringList{"<chkSongs>", "<msgDatabaseError>", "E:\\Music\\a.mp3",
                                       "E:\\Music\\c.mp3", "E:\\Music\\d.mp3",
                                       "<msgTracksReplaced>: 3"}));
    EXPECT_EQ(stored("snDatabase", "fldFilename", first), "E:\\Music\\a.mp3");
    EXPECT_EQ(stored("snDatabase", "fldFilename", locked), "D:\\Audio\\locked.mp3");
    EXPECT_EQ(stored("snDatabase", "fldFilename", third), "E:\\Music\\c.mp3");
    EXPECT_EQ(stored("snDatabase", "fldFilename", fourth), "E:\\Music\\d.mp3");
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
    EXPECT_TRUE(errors[0].contains("row is locked"));
    // After ROLLBACK SQLite has closed the transaction itself; ABORT and FAIL leave an open one
    // for the conversion to end. Neither way may one remain.
    EXPECT_FALSE(db().inTransaction());
}
INSTANTIATE_TEST_SUITE_P(EachEnding, FilePathBatchTest,
                         ::testing::Values("ABORT", "FAIL", "ROLLBACK"));

// The disk fills up half-way through an area: every name of the area stays as it was, none is
// listed or counted, and the failure says so.
TEST_F(FilePathChangeTest, AFullDiskHalfWayLeavesTheWholeAreaAsItWas) {
    ASSERT_TRUE(
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                  "i < 3000) INSERT INTO snDatabase (fldFilename) "
                  "SELECT printf('D:\\Audio\\s%05d.mp3', i) FROM n"));
    const auto names = [&] {
        return db::scalar(db(), "SELECT group_concat(fldFilename, '|') FROM snDatabase")
            .value_or(QVariant())
            .toString();
    };
    const QString before = names();
    const qint64 pages = db::scalar(db(), "PRAGMA page_count")->toLongLong();
    // SQLite refuses to grow the file beyond this many pages and reports a full disk, so no real
    // disk has to be filled. The limit belongs to this connection and is not stored in the file.
    ASSERT_TRUE(db().exec(QString("PRAGMA max_page_count = %1").arg(pages)));
    frmGen_ChangeFilePaths* w = frmGen_ChangeFilePaths::instance();
    w->txtPathFrom->setText("D:\\Audio\\");
    // Each name grows from 19 to 220 characters, about 600,000 more over 3000 rows, which the
    // present pages cannot take.
    w->txtPathTo->setText("E:\\Music\\" + QString(200, 'x') + "\\");
    EXPECT_EQ(w->MakeNewPath(1), 0);
    ASSERT_TRUE(db().exec("PRAGMA max_page_count = 1073741823"));
    EXPECT_EQ(names(), before);
    EXPECT_EQ(results(w),
              (QStringList{"<chkSongs>", "<msgDatabaseError>", "<msgTracksReplaced>: 0"}));
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
    EXPECT_TRUE(errors[0].contains("database or disk is full")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("no file name of this area was changed"));
    EXPECT_FALSE(db().inTransaction());
}

// Start changes every ticked area in one transaction: a fault in a later area leaves the earlier
// areas' names as they were too (the station read with the stock sqlite3), and the list says that
// nothing was changed; with no fault both areas change.
TEST_F(FilePathChangeTest, AFaultInALaterAreaLeavesEveryAreaAsItWas) {
    const struct {
        const char* name;
        const char* arrange;  // on the program's connection, before the stock tool's first dump
        const char* undo;
        const char* error;  // nullptr: the control, which changes both areas
    } cases[] = {
        {"a full disk", "", "PRAGMA max_page_count = 1073741823", "database or disk is full"},
        {"the database ending the change",
         "CREATE TRIGGER ending_save BEFORE UPDATE ON Elements_List WHEN "
         "substr(OLD.fldFilename, -10) = 'j00299.mp3' BEGIN SELECT RAISE(ROLLBACK, 'row is "
         "locked'); END",
         "DROP TRIGGER ending_save", "row is locked"},
        {"no fault", "", "", nullptr},
    };
    addSong({{"fldFilename", "D:\\Audio\\a.mp3"}});
    addSong({{"fldFilename", "D:\\Audio\\b.mp3"}});
    // Jingles enough that their longer names need pages the full disk has not.
    ASSERT_TRUE(
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                  "i < 300) INSERT INTO Elements_List (fldElementType, fldFilename) "
                  "SELECT 2, printf('D:\\Audio\\j%05d.mp3', i) FROM n"));
    const QString to = "E:\\Music\\" + QString(200, 'x') + "\\";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.arrange) {
            ASSERT_TRUE(db().exec(c.arrange));
        }
        // Taken after the arrangement because a dump holds triggers as well as rows. For the same
        // reason the second dump is read before c.undo drops the trigger.
        const test::StockSqliteRun before = test::runStockSqlite(db().path(), ".dump");
        ASSERT_EQ(before.exitCode, 0) << before.errors.toStdString();
        if (QString(c.name) == "a full disk") {
            const qint64 pages = db::scalar(db(), "PRAGMA page_count")->toLongLong();
            // Two spare pages let the two songs through. The 300 jingles need about 60,000
            // characters more, some 15 pages at 4096 bytes each.
            ASSERT_TRUE(db().exec(QString("PRAGMA max_page_count = %1").arg(pages + 2)));
        }
        frmGen_ChangeFilePaths* w = opened();
        w->txtPathFrom->setText("D:\\Audio\\");
        w->txtPathTo->setText(to);
        w->chkSongs->setChecked(true);
        w->chkJingles->setChecked(true);
        // True says that the folders were accepted; a fault during the change is told through the
        // list and the errors.
        EXPECT_TRUE(w->startConversion());
        const test::StockSqliteRun after = test::runStockSqlite(db().path(), ".dump");
        if (*c.undo) {
            ASSERT_TRUE(db().exec(c.undo));
        }
        EXPECT_FALSE(db().inTransaction());
        const QStringList errors = takeErrors();
        if (!c.error) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldFilename LIKE 'E:%'"), 2);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldFilename LIKE 'E:%'"),
                      300);
            EXPECT_TRUE(results(w).contains("<msgTracksReplaced>: 300"));
            continue;
        }
        EXPECT_EQ(after.output.toStdString(), before.output.toStdString());
        // The songs' block is cut back to its title and a 0, as the names listed before the fault
        // were undone with the transaction. Areas after the jingles are not begun.
        EXPECT_EQ(results(w), (QStringList{"<chkSongs>", "<msgTracksReplaced>: 0", "<chkJingles>",
                                           "<msgDatabaseError>", "<msgTracksReplaced>: 0"}));
        ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
        EXPECT_TRUE(errors[0].contains(c.error)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains("no file name was changed")) << errors[0].toStdString();
    }
    EXPECT_EQ(test::stockIntegrityCheck(db().path()), "ok");
}

// The variable both turns the child test on and tells it the folder to leave its dump in.
constexpr char kKilledVariable[] = "BRIVON_TEST_PATHS_KILLED";

// The converting program: says where its station is once the jingles are half-way, then waits to
// be killed.
TEST_F(FilePathChangeTest, KilledChild) {
    const QByteArray report = qgetenv(kKilledVariable);
    // In an ordinary test run the variable is unset and the test steps aside, or it would sleep
    // for ever.
    if (report.isEmpty()) GTEST_SKIP() << "run by KilledHalfWayLeavesEveryAreaAsItWas";
    addSong({{"fldFilename", "D:\\Audio\\a.mp3"}});
    ASSERT_TRUE(
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                  "i < 300) INSERT INTO Elements_List (fldElementType, fldFilename) "
                  "SELECT 2, printf('D:\\Audio\\j%05d.mp3', i) FROM n"));
    const test::StockSqliteRun before = test::runStockSqlite(db().path(), ".dump");
    ASSERT_EQ(before.exitCode, 0) << before.errors.toStdString();
    // The parent needs this dump after the child is dead, so it is written to the parent's folder
    // and closed before the conversion starts.
    QFile out(QString::fromLocal8Bit(report) + "/before.sql");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(before.output.toUtf8());
    out.close();
    frmGen_ChangeFilePaths* w = opened();
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &timer, [w] {
        // The timer fires when the conversion lets events through, and the label has to read
        // exactly 151 / 300 at one of those moments. With a coarser progress display the child
        // would run on to the FAIL below.
        if (w->lblRecordsProcessed->text() != "151 / 300") return;
        std::printf("half-way %s\n", MainConnection().path().toLocal8Bit().constData());
        // Output to a pipe is buffered in blocks; without the flush the parent would not see the
        // line while the child sleeps.
        std::fflush(stdout);
        // Sleeping in the slot holds the conversion's own thread, which keeps its transaction open
        // and unfinished until the kill.
        for (;;) QThread::sleep(1);  // until killed
    });
    timer.start();
    w->txtPathFrom->setText("D:\\Audio\\");
    w->txtPathTo->setText("E:\\Music\\");
    w->chkSongs->setChecked(true);
    w->chkJingles->setChecked(true);
    w->startConversion();
    FAIL() << "the conversion ended before it was killed";
}

// Killed half-way through the second area: the stock sqlite3 finds the station as it was, the
// first area's names among it.
TEST_F(FilePathChangeTest, KilledHalfWayLeavesEveryAreaAsItWas) {
    QTemporaryDir report;
    ASSERT_TRUE(report.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kKilledVariable, report.path());
    env.insert("TMPDIR", report.path());  // the killed program's folders go with ours
    // The string is the child's suite and test name as gtest knows it, so renaming KilledChild
    // means changing it here too.
    const test::HalfWay killed = test::killAtHalfWay(env, "FilePathChangeTest.KilledChild");
    ASSERT_TRUE(killed.reached) << killed.said.toStdString();
    const QString station = killed.text;
    QFile before(report.filePath("before.sql"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Opening the database makes SQLite undo the transaction that the killed process left
    // unfinished.
    const test::StockSqliteRun after = test::runStockSqlite(station, ".dump");
    EXPECT_EQ(after.exitCode, 0) << after.errors.toStdString();
    EXPECT_EQ(after.output.toStdString(), before.readAll().toStdString());
    EXPECT_EQ(test::stockIntegrityCheck(station), "ok");
}

// The list has room for 16000 lines. The title and the summary take two, leaving 15998 for names,
// so of 16001 names the first three are dropped and s00004 follows the title.
TEST_F(FilePathChangeTest, TheResultsKeepTheirNewestLinesBehindTheTitle) {
    // One more changed row than the list keeps, written in one statement; the names sort as
    // their numbers do, whichever order the rows are read in.
    ASSERT_TRUE(db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                          QString::number(FilePaths::kMaxResultLines + 1) +
                          ") INSERT INTO snDatabase (fldFilename) "
                          "SELECT printf('D:\\Audio\\s%05d.mp3', i) FROM n"));
    frmGen_ChangeFilePaths* w = frmGen_ChangeFilePaths::instance();  // not shown: nothing paints
    w->txtPathFrom->setText("D:\\Audio\\");
    w->txtPathTo->setText("E:\\Music\\");
    EXPECT_EQ(w->MakeNewPath(1), FilePaths::kMaxResultLines + 1);
    const QStringList lines = results(w);
    ASSERT_EQ(lines.size(), FilePaths::kMaxResultLines);
    EXPECT_EQ(lines.first(), "<chkSongs>");
    // The oldest result lines gave way: the summary closes a list that ends with the newest rows.
    EXPECT_EQ(lines[1], "E:\\Music\\s00004.mp3");
    // The literal s16001 goes with a limit of 16000 and has to change with kMaxResultLines; s00004
    // above does not depend on it.
    EXPECT_EQ(lines[lines.size() - 2], "E:\\Music\\s16001.mp3");
    EXPECT_EQ(lines.last(),
              QString("<msgTracksReplaced>: %1").arg(FilePaths::kMaxResultLines + 1));
    // Counts the rows whose lines were dropped too. A backslash is an ordinary character to
    // SQLite's LIKE when no ESCAPE is given.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldFilename LIKE 'E:\\Music\\%'"),
              FilePaths::kMaxResultLines + 1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
