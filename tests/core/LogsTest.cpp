/*
 * Exercises the dated text logs, the errors file and the choice of the logs folder, in a temporary
 * program folder and under a fixed clock, so that file names and time stamps can be compared
 * literally. The log functions take no folder argument: they read process-wide properties and
 * paths, which the fixture puts into a known state before its tests. A test usually calls
 * CheckProperLogDir first, which settles GenProperties.LogsPath and makes the folders, then writes
 * entries and reads the files back. Two tests lower the process's file size limit to imitate a
 * full disk and have to lift it again.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModule.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "platform/StoredPath.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// A file that cannot be opened gives a null string, so a missing file and an empty one look alike
// to the caller. Tests that care about the difference ask QFile::exists instead.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The members are built before SetUp runs, so the folder exists and the clock stands still by the
// time the paths and default properties are set.
class LogsTest : public ::testing::Test {
protected:
    test::CoreGlobals m_globals;

    void SetUp() override {
        test::TestEnvironment::clearSettings();
        App::setPath(m_folder.path());
        SettingsRegistry().Init(CRegistry::HKEY_CURRENT_USER);
        CurrentStationPath().clear();
        CurrentStationComputer().clear();
        GenProperties = {};
        StudioProperties = {};
        LocalProperties = {};
        // No test here expects a message box. One that appears fails the test with its own text,
        // and the OK answer lets the calling code run on without a user.
        setMessageBoxPresenter([](const MessageBoxRequest& r) {
            ADD_FAILURE() << r.text.toStdString();
            return kMsgOk;
        });
        // Runs after the records are emptied, so nothing an earlier test left in them mixes with
        // the defaults. A failure here ends SetUp and the test body is skipped.
        ASSERT_TRUE(SetDefaultProperties());
        // Set after the defaults, so m_steps holds only lines sent from here on.
        setStepLineListener([this](const QString& line) { m_steps << line; });
    }
    void TearDown() override {
        // The root key is shared by the whole process, so the one chosen in SetUp must not stay in
        // force for tests outside this fixture.
        SettingsRegistry().Init(CRegistry::HKEY_CLASSES_ROOT);
    }
    // Reads the path back from the properties file instead of from GenProperties, which shows that
    // a corrected path was saved and not just changed in memory.
    QString savedLogsPath() {
        GeneralPropertiesRecord saved;
        QFile f(GeneralPropertiesFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        readRecord(f.readAll(), saved);
        return saved.LogsPath;
    }
    // The root must end with a separator, because the folder names are appended to it directly.
    // The check is not fatal, so one run names every folder that is missing.
    void expectTree(const QString& root) {
        for (const QString& folder : LogFolderNames())
            EXPECT_TRUE(QFileInfo(root + folder).isDir()) << (root + folder).toStdString();
    }
    // Uses the day of m_clock as it stands at the start. An empty result means that nothing was
    // reported.
    QString errors() const { return fileText(ErrorsFile(QDate(2007, 12, 25))); }

    test::TempProgramFolder m_folder;
    // With this date the two name patterns differ visibly: the text logs put the year first
    // (07-12-25.txt), the errors file the day (25-12-07 ERRORS.txt).
    test::FixedClock m_clock{2007, 12, 25, 14, 5, 9};
    QStringList m_steps;
};

TEST_F(LogsTest, CheckMakesTheTreeAndTheVoiceTrackFolder) {
    const QString logs = m_folder.path() + "/Logs/";
    // With the old tree gone, the folders found below can only come from CheckProperLogDir.
    ASSERT_TRUE(QDir(logs).removeRecursively());
    CheckProperLogDir();
    EXPECT_EQ(GenProperties.LogsPath, "Logs/");
    expectTree(logs);
    EXPECT_EQ(LogFolderNames().size(), 10);
    // This folder lies beside the logs folder, not in it, so expectTree does not cover it.
    EXPECT_TRUE(QFileInfo(m_folder.path() + "/Sweepers").isDir());
    ASSERT_FALSE(m_steps.isEmpty());
    EXPECT_EQ(m_steps.last(), "Checking Log Directories...  Done");
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(LogsTest, DriveRootGetsItsOwnLogFolder) {
    QTemporaryDir drive;
    // Lets a Windows path work on this disk: the stored text keeps its drive letter and
    // backslashes, while file access under C: lands in the temporary folder. So "C:\Brivon
    // Tessaron Logs\" is found at drive.path() + "/Brivon Tessaron Logs/".
    StoredPath::setMappings({{"C:", drive.path()}});
    GenProperties.LogsPath = "C:\\";
    CheckProperLogDir();
    EXPECT_EQ(GenProperties.LogsPath, "C:\\Brivon Tessaron Logs\\");
    EXPECT_EQ(savedLogsPath(), "C:\\Brivon Tessaron Logs\\");
    expectTree(drive.path() + "/Brivon Tessaron Logs/");
}

TEST_F(LogsTest, FolderWithoutParentFallsBackToTheProgramLogs) {
    QTemporaryDir other;
    // Two levels above the logs folder are missing, so it could only be made by building a whole
    // chain of folders.
    GenProperties.LogsPath = other.path() + "/missing/parent/Logs/";
    CheckProperLogDir();
    EXPECT_EQ(GenProperties.LogsPath, "Logs/");
    EXPECT_EQ(savedLogsPath(), "Logs/");
    // The fallback must leave no half-made chain behind at the rejected place.
    EXPECT_FALSE(QFileInfo::exists(other.path() + "/missing"));
}

// A logs folder inside the station's folder is stored relative to it, so a copy of the folder
// made after the first run (a second studio, a restored backup) writes its own logs; a folder
// the user chose elsewhere stays as chosen.
TEST_F(LogsTest, LogsInsideTheStationFolderFollowACopyOfIt) {
    struct Case {
        const char* what;
        QString logs;  // relative to the station's folder when it does not start with "/"
        QString stored;
    };
    QTemporaryDir elsewhere;
    // Every input is an absolute path. The second also lacks its final separator, so its stored
    // form shows both changes: the program folder's prefix goes and a "/" is added, giving
    // "Databases/Station Logs/".
    const Case cases[] = {
        {"the default", m_folder.path() + "/Logs/", "Logs/"},
        {"a folder of its own inside", m_folder.path() + "/Databases/Station Logs",
         "Databases/Station Logs/"},
        {"a folder elsewhere", elsewhere.path() + "/", elsewhere.path() + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App::setPath(m_folder.path());
        GenProperties.LogsPath = c.logs;  // as the properties window stores it
        ASSERT_TRUE(SaveProperties());
        CheckProperLogDir();
        EXPECT_EQ(GenProperties.LogsPath, c.stored);
        EXPECT_EQ(savedLogsPath(), c.stored);

        // The copy starts from the stored properties.
        QTemporaryDir copy;
        // QFile::copy makes no folders, so the target has to exist first.
        ASSERT_TRUE(QDir().mkpath(copy.path() + "/Databases"));
        // GeneralPropertiesFile() follows the App path. It names the original here and the copy's
        // file after the setPath below, so the copying has to come first.
        ASSERT_TRUE(QFile::copy(
            GeneralPropertiesFile(),
            copy.path() + "/Databases/" + QFileInfo(GeneralPropertiesFile()).fileName()));
        App::setPath(copy.path());
        // Emptied so that LogsPath can only come from the copied file and not from what the first
        // check left in memory.
        GenProperties = {};
        {
            QFile f(GeneralPropertiesFile());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            ASSERT_TRUE(readRecord(f.readAll(), GenProperties).complete());
        }
        CheckProperLogDir();
        ReportError("copy's error\r\nin LogsTest ");
        // The expected place of the copy's logs: "Logs/" becomes copy.path() + "/Logs/", while an
        // absolute path is shared by both and stays as it is.
        const QString own = c.stored.startsWith('/') ? c.stored : copy.path() + '/' + c.stored;
        EXPECT_TRUE(fileText(ErrorsFile(QDate(2007, 12, 25))).contains("copy's error"));
        EXPECT_TRUE(ErrorsFile(QDate(2007, 12, 25)).startsWith(own))
            << ErrorsFile(QDate(2007, 12, 25)).toStdString();
        // Only a relative path gives the two folders separate errors files. ErrorsFile() already
        // points into the copy, so the original's file is put together by hand from its folder and
        // the same file name.
        if (!c.stored.startsWith('/')) {
            EXPECT_FALSE(fileText(m_folder.path() + '/' + c.stored + "Users & Security/" +
                                  QFileInfo(ErrorsFile(QDate(2007, 12, 25))).fileName())
                             .contains("copy's error"));
        }
        // The copy is deleted when this pass ends, so the App path must leave it before then.
        App::setPath(m_folder.path());
    }
}

TEST_F(LogsTest, MissingFinalSeparatorIsAddedAndSaved) {
    QTemporaryDir other;
    // QTemporaryDir::path() has no final separator. The folder lies outside the program folder, so
    // apart from the added "/" the path is expected back in full.
    GenProperties.LogsPath = other.path();
    CheckProperLogDir();
    EXPECT_EQ(GenProperties.LogsPath, other.path() + "/");
    EXPECT_EQ(savedLogsPath(), other.path() + "/");
    expectTree(other.path() + "/");
}

TEST_F(LogsTest, DatedLogsHaveTheirNamesAndLines) {
    CheckProperLogDir();
    const QString logs = m_folder.path() + "/Logs/";
    SaveMainLog("**** APPLICATION STARTED");
    SaveLogToFolder("Music", "Artist - Title");
    SaveLogToFolder("Sweepers & VoiceTracks", "Sweeper 1");
    LoggingModuleStudio::SaveLogERROR("User ADMIN cleared the problems list");
    ReportError("An error\r\nin X ");

    EXPECT_EQ(fileText(logs + "Main/07-12-25.txt"), "14:05:09 **** APPLICATION STARTED\r\n");
    EXPECT_EQ(fileText(logs + "Music/07-12-25.txt"), "14:05:09 Artist - Title\r\n");
    EXPECT_EQ(fileText(logs + "Sweepers & VoiceTracks/07-12-25.txt"), "14:05:09 Sweeper 1\r\n");
    // SaveLogERROR writes a plain dated entry in this folder and not in the errors file, which
    // gets only what goes through ReportError.
    EXPECT_EQ(fileText(logs + "Users & Security/07-12-25.txt"),
              "14:05:09 User ADMIN cleared the problems list\r\n");
    // An error entry has "> " after the time and keeps the line break and the final blank of its
    // text.
    EXPECT_EQ(fileText(logs + "Users & Security/25-12-07 ERRORS.txt"),
              "14:05:09 > An error\r\nin X \r\n");
    EXPECT_EQ(LoggingModuleStudio::LogFile("Main", QDate(2007, 12, 25)),
              logs + "Main/07-12-25.txt");

    m_clock.set(QDateTime(QDate(2007, 12, 25), QTime(23, 59, 59)));
    SaveMainLog("late");
    // From 23:59:59, 2000 ms lead to 00:00:01 on the 26th. The file name must therefore be worked
    // out for each entry, not once per run.
    m_clock.advanceMs(2000);
    SaveMainLog("early");
    EXPECT_TRUE(fileText(logs + "Main/07-12-25.txt").endsWith("23:59:59 late\r\n"));
    EXPECT_EQ(fileText(logs + "Main/07-12-26.txt"), "00:00:01 early\r\n");
}

TEST_F(LogsTest, EntryTimesAreTruncatedToTheSecondOfTheirDayFile) {
    CheckProperLogDir();
    GenProperties.LogDebugInfo = 1;
    const QString logs = m_folder.path() + "/Logs/";
    // Rounding 14:05:09.700 to the nearest second would give 14:05:10, so the expected 14:05:09
    // proves truncation.
    m_clock.set(QDateTime(QDate(2007, 12, 25), QTime(14, 5, 9, 700)));
    SaveMainLog("late in the second");
    ReportError("An error\r\nin X ");
    EXPECT_EQ(fileText(logs + "Main/07-12-25.txt"), "14:05:09 late in the second\r\n");
    EXPECT_EQ(errors(), "14:05:09 > An error\r\nin X \r\n");
    EXPECT_TRUE(fileText(DebugFile(QDate(2007, 12, 25))).startsWith("14:05:09:"));

    // The last part of a day's last second stays in that day's files with that day's time.
    m_clock.set(QDateTime(QDate(2007, 12, 25), QTime(23, 59, 59, 600)));
    SaveMainLog("last of the day");
    LoggingModuleStudio::SaveLogERROR("user at midnight");
    EXPECT_TRUE(fileText(logs + "Main/07-12-25.txt").endsWith("23:59:59 last of the day\r\n"));
    EXPECT_TRUE(
        fileText(logs + "Users & Security/07-12-25.txt").endsWith("23:59:59 user at midnight\r\n"));
    // Rounding 23:59:59.600 would give 00:00:00, either in the next day's file or at the end of
    // this one. These two checks rule out both.
    EXPECT_FALSE(QFile::exists(logs + "Main/07-12-26.txt"));
    EXPECT_FALSE(fileText(logs + "Main/07-12-25.txt").contains("00:00:00"));
}

TEST_F(LogsTest, NoTextLogsWithoutKeepBroadcastLog) {
    CheckProperLogDir();
    // Switched off after the folders are made, so a log file that is absent below cannot be put
    // down to a missing folder.
    GenProperties.KeepBroadcastLog = 0;
    const QString logs = m_folder.path() + "/Logs/";
    SaveMainLog("x");
    SaveLogToFolder("Spots", "x");
    LoggingModuleStudio::SaveLogERROR("x");
    ReportError("still written");
    EXPECT_FALSE(QFile::exists(logs + "Main/07-12-25.txt"));
    EXPECT_FALSE(QFile::exists(logs + "Spots/07-12-25.txt"));
    EXPECT_FALSE(QFile::exists(logs + "Users & Security/07-12-25.txt"));
    // The errors file does not depend on the switch.
    EXPECT_EQ(errors(), "14:05:09 > still written\r\n");
}

TEST_F(LogsTest, FailedWriteIsReportedOncePerFile) {
    CheckProperLogDir();
    const QString events = m_folder.path() + "/Logs/Events";
    ASSERT_TRUE(QDir(events).removeRecursively());
    SaveLogToFolder("Events", "one");
    SaveLogToFolder("Events", "two");
    EXPECT_EQ(errors().count("could not be written"), 1);
    EXPECT_TRUE(errors().contains("Events/07-12-25.txt"));
    // The report names SaveMainLog as its place although the caller used SaveLogToFolder.
    EXPECT_TRUE(errors().contains("\r\nin Brivon01_Studio.General.SaveMainLog \r\n"));
    EXPECT_FALSE(QFileInfo::exists(events));  // the text logs make no folder

    ASSERT_TRUE(QDir().mkdir(events));
    SaveLogToFolder("Events", "three");
    // Lines that failed for want of the folder are dropped: "one" and "two" do not turn up here.
    // The full-disk case below differs, as its lines are kept.
    EXPECT_EQ(fileText(events + "/07-12-25.txt"), "14:05:09 three\r\n");
    ASSERT_TRUE(QDir(events).removeRecursively());
    // The successful write of "three" ended the first episode, so the same file failing again is
    // reported anew and the count goes from 1 to 2.
    SaveLogToFolder("Events", "four");
    EXPECT_EQ(errors().count("could not be written"), 2);
}

// A log disk that fills up: the file size limit makes the kernel take only part of a line, as a
// full disk does. Every line is written whole or not at all, the unwritten ones are kept and go
// in, in order, when there is room again, and each episode is reported once.
TEST_F(LogsTest, FullLogDiskKeepsEveryLineWholeAndInOrder) {
    CheckProperLogDir();
    const QString main = m_folder.path() + "/Logs/Main/07-12-25.txt";
    SaveMainLog(QString(4000, 'x'));
    const qint64 before = QFileInfo(main).size();
    // 9 characters for "14:05:09 ", 4000 for the text and 2 for CRLF.
    ASSERT_EQ(before, 4011);

    // A write beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // turns into an ordinary write error that the log code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit wall{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &wall), 0);
    auto fillTheDisk = [&] {
        rlimit full = wall;
        // Only the soft limit is changed, since an unprivileged process could not raise a lowered
        // hard limit again. The limit applies to each file the process writes, so the 4000
        // characters above also keep it far beyond the size of the small errors file.
        full.rlim_cur = rlim_t(QFileInfo(main).size() + 20);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    };
    auto freeTheDisk = [&] { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &wall), 0); };
    // A failed ASSERT leaves the test early. Without this guard the limit would stay in force for
    // whatever the process runs next.
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &wall); });

    fillTheDisk();
    // This line needs 9 + 37 + 2 = 48 bytes where 20 are left, so the kernel takes a part of it.
    // The next one needs 19 and would fit, but has to wait behind it.
    SaveMainLog("SONG Rafe Quinn - A Title Long Enough");
    SaveMainLog("SONG two");
    freeTheDisk();
    EXPECT_EQ(QFileInfo(main).size(), before) << "no part of a line stays";
    EXPECT_EQ(errors().count("has no room"), 1);

    // The first write with room again brings in the two kept lines before its own.
    SaveMainLog("SONG three");
    EXPECT_TRUE(
        fileText(main).endsWith("x\r\n14:05:09 SONG Rafe Quinn - A Title Long Enough\r\n"
                                "14:05:09 SONG two\r\n14:05:09 SONG three\r\n"))
        << fileText(main).right(120).toStdString();

    // A second episode is reported again; a short line that would fit still waits behind the
    // kept one, so that the order stays.
    fillTheDisk();
    SaveMainLog("a line much longer than the room that is left");
    SaveMainLog("short");
    freeTheDisk();
    EXPECT_EQ(errors().count("has no room"), 2);
    SaveMainLog("end");
    EXPECT_TRUE(
        fileText(main).endsWith("SONG three\r\n"
                                "14:05:09 a line much longer than the room that is left\r\n"
                                "14:05:09 short\r\n14:05:09 end\r\n"))
        << fileText(main).right(160).toStdString();
}

// A log disk full from the start: the run's first Main line is written before the station's
// database is open. Its problem row waits for the database and is written when it connects.
TEST_F(LogsTest, LogDiskFullFromTheStartGetsItsRowWhenTheDatabaseConnects) {
    CheckProperLogDir();
    const QString main = m_folder.path() + "/Logs/Main/07-12-25.txt";
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit wall{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &wall), 0);
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &wall); });
    rlimit full = wall;
    // With a limit of zero no file can take a single byte.
    full.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    SaveMainLog("**** APPLICATION STARTED");
    SaveMainLog("SONG one");
    // Lifted before the database is opened, because SQLite has to write its own file.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &wall), 0);
    // (The errors file is on the full disk too: the problems list is where it is seen.)

    db::Connection station(QStringLiteral("logs-test-station"));
    db::Connection::Options options;
    options.createIfMissing = true;
    ASSERT_TRUE(station.open(m_folder.file("Databases/logs-problems.db"), options));
    ASSERT_TRUE(
        station.exec("CREATE TABLE tblErrors (ID INTEGER PRIMARY KEY AUTOINCREMENT, fldCount "
                     "INTEGER, fldErrorTime REAL, fldErrorTitle TEXT, fldErrorDescription TEXT, "
                     "fldErrorPriority INTEGER)"));
    setProblemsDatabase([&] { return &station; });
    // Two lines failed but they belong to one episode, so a single row is waiting.
    EXPECT_EQ(WriteKeptProblems(station), 1);
    db::Query rows(station, "SELECT fldErrorTitle, fldErrorDescription FROM tblErrors");
    ASSERT_TRUE(rows.exec() && rows.next());
    EXPECT_EQ(rows.text("fldErrorTitle"), "The log disk is full");
    EXPECT_TRUE(rows.text("fldErrorDescription").contains(main))
        << rows.text("fldErrorDescription").toStdString();
    EXPECT_FALSE(rows.next());

    // This write also brings in the lines kept since the start, in their order.
    SaveMainLog("SONG two");
    EXPECT_TRUE(fileText(main).endsWith("14:05:09 SONG one\r\n14:05:09 SONG two\r\n"))
        << fileText(main).toStdString();
    // The function set above returns the address of a local connection, so it is taken out before
    // that connection goes.
    setProblemsDatabase({});
}

TEST(CustomExportCode, HoldsTheNineteenLines) {
    SetDefaultCustomExportCode();
    const QStringList lines = DefaultCustomExportCode.split("\r\n");
    // Splitting at 19 line ends gives 20 parts, the last of them empty.
    ASSERT_EQ(lines.size(), 20);  // 19 lines, each ended by CRLF
    EXPECT_TRUE(
        lines[0].startsWith("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""));
    EXPECT_EQ(lines[1], "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "<head>");
    EXPECT_EQ(lines[12], "<p>Artist: <strong>CURARTIST</strong><br />");
    EXPECT_EQ(lines[14], "Duration: <strong>CURDURATION</strong></p>");
    EXPECT_EQ(lines[18], "</html>");
    EXPECT_EQ(lines[19], "");
    // A second call must replace the text, not append to it, so the count stays at 19.
    SetDefaultCustomExportCode();
    EXPECT_EQ(DefaultCustomExportCode.count("\r\n"), 19);
}

}  // namespace
