/*
 * Runs the program's start-up and end against a temporary program folder and checks what they
 * leave behind: step lines, message boxes, log files, database rows and the settings store. The
 * StartupTest fixture replaces the screen probe, the box presenter and the program-end handler
 * with hooks, so a start that would wait for an operator or exit comes back to the test as an
 * entry in boxes or a count in ends. Tests prepare files and records first, then call Main or a
 * single step such as DoCheckup. Much of the state is global (GenProperties, the connections, the
 * current station, startupServices), so SetUp resets it, and a test that starts twice closes the
 * connections or ends the program in between.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/EnvironmentChecks.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/settings/SettingsStore.h"
#include "shell/RunMarker.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"
#include "shell/StationConnection.h"
#include "shell/Studio_Exclusive.h"
#include "support/ShellGlobals.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// Result text of steps that have no service behind them in these tests. Wiring one in
// startupServices() changes its line: with initSoundEngine returning -1, the audio step ends in
// "SERIOUS PROBLEM" instead.
const QString kAbsent = "Not Available In This Build";

// A fresh program folder with the shipped databases, a clean settings store, a screen large
// enough, and boxes and ends recorded instead of shown and exited.
class StartupTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the folder and the other members and destroyed after
    // them.
    test::ShellGlobals m_globals;

    // Resets global state that an earlier test in the same process may have changed. The hooks
    // must be in place before a test calls Main, because Main probes the screen and may show boxes
    // or end the program.
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so a build without the databases
        // reports this one message instead of many follow-up errors.
        ASSERT_TRUE(QFileInfo(folder.file("Databases/BNTN2DB-V1.MDB")).isFile())
            << "the build's program folder holds no shipped databases";
        // Record files are removed so that a start begins without saved properties;
        // FreshFolderComesUpStepByStep then expects Main to have made GeneralProperties.dat again.
        for (const QString& f : QDir(folder.file("Databases")).entryList({"*.dat"}, QDir::Files))
            QFile::remove(folder.file("Databases/" + f));
        test::TestEnvironment::clearSettings();
        App::setPath(folder.path());
        ResetProgramEnded();
        // Above the 1024x768 minimum that TooSmallScreenEndsTheStartUp checks, so the screen does
        // not stop a start unless a test sets its own probe.
        setScreenProbe([] { return ScreenInfo{QSize(1280, 1024), 96}; });
        // Answers at once with OK, so no box blocks the run, and keeps the text for the test to
        // compare.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return kMsgOk;
        });
        // The handler returns, unlike a real exit, so the code that asked for the end goes on
        // running and the test can look at the state afterwards.
        setProgramEndHandler([this](int) { ++ends; });
        // Drops callbacks wired by an earlier test. They capture that test's local variables by
        // reference and must not be called once it is over.
        startupServices() = StartupServices{};
        forgetStation();
    }
    // Rows written and deleted again, so that most of the main database is free pages, as a
    // purged broadcast history leaves it.
    static void leaveFreePages() {
        // The recursive query yields i = 1 to 2000, so 2000 blobs of 4096 bytes add at least
        // 8,192,000 bytes to the file. An ASSERT here leaves this helper but not the calling test.
        db::Connection c("Bloat");
        ASSERT_TRUE(c.open(MainDatabaseFile()));
        ASSERT_TRUE(c.exec("CREATE TABLE Bloat (b BLOB)"));
        ASSERT_TRUE(c.exec("INSERT INTO Bloat SELECT zeroblob(4096) FROM "
                           "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 2000) SELECT i FROM n)"));
        // Dropping the table moves its pages to SQLite's free list, and compaction then has
        // something to give back.
        ASSERT_TRUE(c.exec("DROP TABLE Bloat"));
        // Closed before returning, so that this connection is not in use when the caller compacts
        // or replaces the file.
        c.close();
    }
    // The accessors return references to the program's global strings, so clearing them here
    // resets the station for the code under test too.
    static void forgetStation() {
        CurrentStationName().clear();
        CurrentStationPath().clear();
        CurrentStationComputer().clear();
        CurrentStationComments().clear();
    }
    // Runs before the fixture's members are destroyed, so the connections are closed while the
    // temporary folder still exists.
    void TearDown() override {
        forgetStation();
        StopListeningForLaterInstances();
        closeAllConnections();
    }

    // Opened without QIODevice::Text, so the \r\n line ends reach the checks unchanged. A log that
    // cannot be opened gives an empty string, and the caller's contains() check then fails.
    QString mainLogText() const {
        QFile f(LoggingModuleStudio::LogFile("Main", Clock::now().date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A missing file and an empty one both read as an empty string; a test that must tell them
    // apart checks QFileInfo::exists as well.
    static QString fileText(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The table name is joined into the SQL text, so pass a literal name. It asks
    // MainConnection(), which must be open, so call it after a successful Main.
    static qint64 rows(const char* table) {
        return db::count(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }
    // Sets general fields in the folder's record file before a start.
    void presetGeneral(const std::function<void(GeneralPropertiesRecord&)>& change) {
        // Loading first keeps the other fields as they are on disk. The change has to be saved as
        // well, because Main loads the record again and would overwrite a value set in memory
        // alone.
        LoadProperties();
        change(GenProperties);
        SaveProperties();
    }
    // A second station: a folder with its own main database, listed in the station list.
    qint64 listStation(const QString& path, const QString& computer = "STUDIO2") {
        // Uses its own connection, so it works both before Main and while the program's station
        // list is open. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value; if the insert fails, the test gets whatever id then holds, at first 0.
        db::Connection list("List");
        EXPECT_TRUE(list.open(stationsListPath(folder.path())));
        qint64 id = 0;
        EXPECT_TRUE(db::insertRow(list, "STATIONSLIST",
                                  {{"StationName", "Second FM"},
                                   {"StationPath", path},
                                   {"StationComputer", computer},
                                   {"StationComments", "test"}},
                                  &id));
        list.close();
        return id;
    }

    test::TempProgramFolder folder;
    QStringList boxes;
    // Counts calls of the program-end handler; 0 after Main means that the start was not refused.
    int ends = 0;
};

}  // namespace

// The reference run: no record files, no services wired and no automatic connection set by the
// test. Other tests change one condition and look at what differs.
TEST_F(StartupTest, FreshFolderComesUpStepByStep) {
    Main();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    // The full history in order. A line is the step's name with "... " and then its results, so
    // "Clearing Temporary Files... " with nothing after it is a step that reported no result. A
    // step added, renamed or moved in the start-up has to be changed here too.
    const QStringList expected = {
        "Loading Local Properties...  Done",
        "Loading Language Database...  Done",
        "Connecting to StationsList...  Connection Established",
        "Checking Date & Time Format...  European Date Format Detected",
        "Clearing Temporary Files... ",
        "Checking Main Database Validity...  BNTN2DB-V1.MDB is valid",
        "Compacting Database...  Done",
        "Loading Backup Module... ",
        "Establishing Network Shares...  " + kAbsent,
        "Initializing Audio Outputs...  " + kAbsent,
        "Loading Remote Stations List...  Loaded",
        "Connecting to main database...  Connected",
        "Loading General Properties...  Done",
        "Checking for voicetracks folder...  OK",
        "Loading Studio Module...  " + kAbsent,
        "Loading Diduzudovo...  Half way...",
        "Loading User Security...  " + kAbsent,
        "Checking Log Directories...  Done",
        "Establishing Communication Port...  " + kAbsent,
        "Checking if this is a motherstation... ",
        "System is up. Initializing main view... ",
    };
    EXPECT_EQ(StepLineHistory(), expected);
    EXPECT_TRUE(mainLogText().contains(
        QRegularExpression("\\d\\d:\\d\\d:\\d\\d \\*\\*\\*\\* APPLICATION STARTED\r\n")))
        << mainLogText().toStdString();
    EXPECT_TRUE(MainConnection().isOpen());
    // The user-interface thread's connections wait only briefly for another computer's lock.
    for (db::Connection* c : {&MainConnection(), &StationsConnection()})
        EXPECT_EQ(c->busyWaitMs(), kUiBusyWaitMs);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, and the two spellings would then differ as plain text.
    EXPECT_EQ(QFileInfo(MainConnection().path()).canonicalFilePath(),
              QFileInfo(folder.file("Databases/BNTN2DB-V1.MDB")).canonicalFilePath());
    EXPECT_EQ(CurrentStationPath(), folder.path());
    EXPECT_TRUE(CurrentStationComputer().isEmpty());
    EXPECT_EQ(LocalProperties.OpenedByStudio, -1);
    EXPECT_TRUE(QFileInfo::exists(folder.file("Databases/GeneralProperties.dat")));
    // The registry root contains the instance name taken from the program folder, so installations
    // in folders with different names get different keys.
    EXPECT_EQ(RegistryRootKey(),
              "Software\\Brivon Tessaron\\InstanceFolders\\" + GetInstanceName(folder.path()));
}

// A damaged or missing station list: the start goes on with this computer's station, a damaged
// file is kept aside byte for byte, a new empty list takes its place, and no box waits.
TEST_F(StartupTest, DamagedOrMissingStationListStartsTheLocalStation) {
    const QString list = stationsListPath(folder.path());
    // Both cases share one folder. The damaged case runs first, and its start puts a new list in
    // place, which is the file that the second pass removes.
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged);
        // The previous pass left the list and the main database open, and they have to be closed
        // before the list is overwritten or removed.
        closeAllConnections();
        ResetProgramEnded();
        boxes.clear();
        // Without this, error lines and kept files of the first pass would still be there and
        // would be counted in the second.
        QFile::remove(ErrorsFile(Clock::now().date()));
        for (const QString& f :
             QDir(folder.file("Databases")).entryList({"STATIONSLIST.damaged-*"}))
            QFile::remove(folder.file("Databases/" + f));
        // 8192 times the letter Z: not an SQLite header, and plain ASCII, so the comparison below
        // can pass through UTF-8 and Latin-1 without changing a byte.
        const QByteArray garbage(8192, '\x5a');
        if (damaged) {
            QFile f(list);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(garbage);
        } else {
            ASSERT_TRUE(QFile::remove(list));
        }
        Main();
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
        EXPECT_TRUE(MainConnection().isOpen());
        EXPECT_TRUE(CurrentStationComputer().isEmpty());
        ASSERT_TRUE(StationsConnection().isOpen());
        // Zero rows in a table that can be queried: the replacement has its structure, not just a
        // file name.
        EXPECT_EQ(db::count(StationsConnection(), "SELECT COUNT(*) FROM STATIONSLIST"), 0);
        const QStringList kept =
            QDir(folder.file("Databases")).entryList({"STATIONSLIST.damaged-*.mdb"});
        const QString errors = fileText(ErrorsFile(Clock::now().date()));
        if (damaged) {
            // Stops here if no copy was kept, because kept[0] on the next line needs an element.
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(fileText(folder.file("Databases/" + kept[0])).toLatin1(), garbage);
            EXPECT_TRUE(errors.contains("is damaged")) << errors.toStdString();
        } else {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_TRUE(errors.contains("is missing")) << errors.toStdString();
        }
        EXPECT_TRUE(errors.contains("starts with this computer's station"));
        EXPECT_FALSE(errors.contains("ADO"));
        // The operator sees it in the problems list, once the station's database is open.
        const QString title = damaged ? "Station List Damaged" : "Station List Missing";
        // The main database lives through both passes, so the title tells the two problems apart
        // and each must be there exactly once. The doubled quote in the pattern is SQL's way of
        // writing one apostrophe.
        EXPECT_EQ(db::count(MainConnection(),
                            "SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = :t AND "
                            "fldErrorDescription LIKE '%starts with this computer''s station%'",
                            {{"t", title}}),
                  1)
            << title.toStdString();
    }
}

TEST_F(StartupTest, LogFolderOnAMissingDiskFallsBackBeforeTheFirstLogLine) {
    // The parent folder exists but "unplugged-disk" inside it does not, so a start that simply
    // created the configured log path would succeed and be noticed.
    QTemporaryDir other;
    const QString unplugged = other.path() + "/unplugged-disk";
    presetGeneral([&](GeneralPropertiesRecord& g) { g.LogsPath = unplugged + "/Logs/"; });
    Main();
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(QFileInfo::exists(unplugged)) << "a log tree was made on the missing disk";
    // Finds nothing when the folder is absent. After a failure it lists the files that were
    // written there with their text, which shows the step that wrote too early.
    for (QDirIterator it(unplugged, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        ADD_FAILURE() << it.next().toStdString() << "\n" << fileText(it.filePath()).toStdString();
    EXPECT_EQ(GenProperties.LogsPath, "Logs/");
    // The folder is spelled out here and only the file name comes from LogFile, so the check does
    // not depend on the path that the logging module itself works out.
    EXPECT_TRUE(
        fileText(folder.path() + "/Logs/Main/" +
                 QFileInfo(LoggingModuleStudio::LogFile("Main", Clock::now().date())).fileName())
            .contains("**** APPLICATION STARTED"));
    EXPECT_EQ(StepLineHistory().count("Checking Log Directories...  Done"), 1);
}

TEST_F(StartupTest, InstanceNames) {
    // The name is the last folder of the path, in capitals, with spaces turned into underscores.
    // Both slash styles separate folders: "C:\Program Files\My Station" gives "My Station" and
    // then "MY_STATION". A bare root has no last folder and gives an empty name.
    EXPECT_EQ(GetInstanceName("/opt/Radio Studio"), "RADIO_STUDIO");
    EXPECT_EQ(GetInstanceName("/srv/brivon"), "BRIVON");
    EXPECT_EQ(GetInstanceName("C:\\Program Files\\My Station"), "MY_STATION");
    EXPECT_EQ(GetInstanceName("/"), "");
}

TEST_F(StartupTest, CloseRequestsAreWrittenAtTheEndAndClearedAtTheNextStart) {
    // Leftovers of an earlier end. Main has to delete them, or a companion program would take the
    // old request for a new one.
    for (const QString& f : {BackupCloseRequestFile(), UpdaterCloseRequestFile()}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Brivon Tessaron closed at old\r\n");
    }
    Main();
    EXPECT_FALSE(QFileInfo::exists(BackupCloseRequestFile()));
    EXPECT_FALSE(QFileInfo::exists(UpdaterCloseRequestFile()));

    // The second argument asks for a restart; with false the program-end handler is called, so
    // ends becomes 1.
    TerminateProgram(true, false);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(MainConnection().isOpen());
    EXPECT_TRUE(mainLogText().contains("**** BRIVON TERMINATED BY USER"));
    // The pattern allows a single line from start to end. If the "closed at old" line had survived
    // the start, the file would hold two lines and not match.
    const QRegularExpression line("^Brivon Tessaron closed at \\d\\d/\\d\\d/\\d{4}[ 0-9:]*\r\n$");
    for (const QString& f : {BackupCloseRequestFile(), UpdaterCloseRequestFile()})
        EXPECT_TRUE(line.match(fileText(f)).hasMatch()) << fileText(f).toStdString();

    // A companion that did not consume its file finds one line per program end.
    WriteCloseRequests();
    // Requests are appended: one line from TerminateProgram and one from this direct call make 2.
    EXPECT_EQ(fileText(BackupCloseRequestFile()).count("Brivon Tessaron closed at "), 2);
}

// Walks one database through five states in turn. The blocks depend on each other, as each starts
// with the file that the one before it left.
TEST_F(StartupTest, CompactionNormalLeftoverAndRestore) {
    const QString main = MainDatabaseFile();
    const QString copy = CompactionCopyFile();

    // Normal: the compacted database keeps its rows, gives its free pages back and no copy
    // stays behind.
    {
        db::Connection c("Fill");
        ASSERT_TRUE(c.open(main));
        ASSERT_TRUE(db::insertRow(c, "Com_BreakInsertionInfo", {{"fldComBreakID", 7}}));
        c.close();
    }
    leaveFreePages();
    // Taken after leaveFreePages, so at least 8,192,000 of these bytes are free pages and a
    // working compaction must bring the file below half.
    const qint64 bloated = QFileInfo(main).size();
    RepairAndCompactDatabase();
    EXPECT_EQ(CurrentStepLine(), "Compacting Database...  Done");
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_LT(QFileInfo(main).size(), bloated / 2);
    {
        db::Connection c("Check");
        ASSERT_TRUE(c.open(main));
        EXPECT_EQ(db::count(c, "SELECT COUNT(*) FROM Com_BreakInsertionInfo"), 1);
        c.close();
    }

    // Compact already: the file stays as it is, with nothing copied (the start goes on at once).
    {
        // A compaction that replaces the file gives it another inode number, so an equal st_ino
        // before and after shows that the file was left in place.
        struct stat old {};
        ASSERT_EQ(::stat(QFile::encodeName(main).constData(), &old), 0);
        RepairAndCompactDatabase();
        EXPECT_EQ(CurrentStepLine(), "Compacting Database...  Done");
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(main).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, old.st_ino);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
    // The database is compact at this point and would be skipped; new free pages make the next
    // call do real work.
    leaveFreePages();

    // A read-only database with a leftover copy from an interrupted run.
    {
        QFile leftover(copy);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("half a database");
    }
    // Takes away the write permission, so the step has to cope with a read-only database and the
    // leftover copy in the same call.
    QFile::setPermissions(main, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    RepairAndCompactDatabase();
    EXPECT_EQ(CurrentStepLine(), "Compacting Database...  Unexpected Closing Detected.. Done");
    EXPECT_FALSE(QFileInfo::exists(copy));
    // The leftover was plain text, so this shows that the broken copy did not take the place of
    // the good database.
    EXPECT_EQ(db::fileKind(main), db::FileKind::SQLite);
    // Makes the file writable again, because the steps below go on with the same file.
    QFile::setPermissions(main, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup);

    // The main database gone and a complete copy left: the copy takes its place.
    ASSERT_TRUE(QFile::rename(main, copy));
    // With the main database renamed to the copy's name, DoCheckup must find the copy and move it
    // back before it judges the database valid.
    DoCheckup();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(CurrentStepLine(),
              "Checking Main Database Validity...  Unexpected Closing Detected.. "
              "BNTN2DB-V1.MDB is valid");
    EXPECT_TRUE(QFileInfo::exists(main));
    EXPECT_FALSE(QFileInfo::exists(copy));

    // Neither: the message, and the program ends.
    ASSERT_TRUE(QFile::remove(main));
    // Now neither file exists, so nothing can be restored. The handler merely counts, and the test
    // goes on to read the box.
    DoCheckup();
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith("ATTENTION: Brivon was unable to connect to the database file "
                            "BNTN2DB-V1.MDB located in the Databases folder\r\n\r\n"));
    EXPECT_TRUE(boxes[0].endsWith("\r\n\r\nBrivon will now terminate."));
}

TEST_F(StartupTest, UnexpectedClosingIsAProblemRowAndADebugLine) {
    // Set straight in the global record: this test calls the steps without Main, so nothing loads
    // the record from disk and overwrites them.
    GenProperties.KeepBroadcastLog = 1;
    GenProperties.LogDebugInfo = 1;
    const QString main = MainDatabaseFile();
    const QString copy = CompactionCopyFile();
    // Opens and closes its own connection, because Main has not run and the file is renamed
    // between calls. Ordering by ID puts the oldest problem first, so rows[0] is the first event
    // and rows[1] the second.
    auto problems = [&] {
        db::Connection c("Check");
        EXPECT_TRUE(c.open(main));
        QStringList rows;
        db::Query q(c, "SELECT fldErrorTitle, fldErrorDescription FROM tblErrors ORDER BY ID");
        EXPECT_TRUE(q.exec());
        while (q.next()) rows << q.text("fldErrorTitle") + " | " + q.text("fldErrorDescription");
        return rows;
    };
    const QString debug = DebugFile(Clock::now().date());

    // A leftover copy of an interrupted compaction.
    {
        QFile leftover(copy);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("half a database");
    }
    RepairAndCompactDatabase();
    EXPECT_EQ(CurrentStepLine(), "Compacting Database...  Unexpected Closing Detected.. Done");
    QStringList rows = problems();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith("Unexpected Closing Detected.. | ")) << rows[0].toStdString();
    EXPECT_TRUE(fileText(debug).contains(":Unexpected Closing Detected.. "));

    // The main database gone and its complete copy left: the restored one gets the row.
    ASSERT_TRUE(QFile::rename(main, copy));
    // The rename carried the first problem row along in the copy, so the restored database holds
    // that row and the new one, 2 in all.
    DoCheckup();
    rows = problems();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].startsWith("Unexpected Closing Detected.. | "));
    EXPECT_EQ(fileText(debug).count(":Unexpected Closing Detected.. "), 2);
}

TEST_F(StartupTest, CompactedDatabaseKeepsTheModeOwnerAndGroupOfTheOriginal) {
    // The POSIX calls below need the path as bytes in the file system's encoding, not as a
    // QString.
    const QByteArray main = QFile::encodeName(MainDatabaseFile());
    struct stat before {};
    ASSERT_EQ(::stat(main.constData(), &before), 0);
    // As root the test can hand the file to another group, as an installation gives it "audio".
    const gid_t group = ::geteuid() == 0 ? 4242 : before.st_gid;
    ASSERT_EQ(::chown(main.constData(), before.st_uid, group), 0);
    for (const mode_t mode : {mode_t(0664), mode_t(0640), mode_t(0600)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(main.constData(), mode), 0);
        // Needed in each pass: without free pages the compaction leaves the file alone, and the
        // mode and owner checks would prove nothing about a replaced file.
        leaveFreePages();
        struct stat old {};
        ASSERT_EQ(::stat(main.constData(), &old), 0);
        RepairAndCompactDatabase();
        EXPECT_EQ(CurrentStepLine(), "Compacting Database...  Done");
        struct stat after {};
        ASSERT_EQ(::stat(main.constData(), &after), 0);
        // Checked before mode and owner, because only a new file can have lost them.
        EXPECT_NE(after.st_ino, old.st_ino) << "the compacted file did not replace the original";
        // The mask drops the file type bits that stat adds: 0100640 & 07777 is 0640.
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, group);
    }
}

TEST_F(StartupTest, ConnectsToAListedStationAndFallsBackToTheLocalOne) {
    test::TempProgramFolder station;
    // mkpath(".") creates the folder itself. ConnectRemote has to get past it and leave none
    // behind, which is checked below.
    QDir(station.file("Databases/TESTFOLDER")).mkpath(".");  // left by an interrupted test
    Main();
    const qint64 id = listStation(station.path());

    // A successful connection moves the current station, the main connection and the local record
    // over to the other folder together; the checks below take them one by one.
    EXPECT_TRUE(ConnectRemote(id));
    EXPECT_EQ(CurrentStationPath(), station.path());
    EXPECT_EQ(CurrentStationName(), "Second FM");
    EXPECT_EQ(CurrentStationComputer(), "STUDIO2");
    EXPECT_EQ(QFileInfo(MainConnection().path()).canonicalFilePath(),
              QFileInfo(station.file("Databases/BNTN2DB-V1.MDB")).canonicalFilePath());
    EXPECT_FALSE(QFileInfo::exists(station.file("Databases/TESTFOLDER")));
    EXPECT_TRUE(QFileInfo::exists(station.file("Databases/LocalProperties.dat")))
        << "the local record comes from the connected station's folder";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();

    // A key that is not listed: the local station stays current and no database is opened.
    MainConnection().close();
    // The main connection was closed just before, so finding it closed afterwards shows that
    // ConnectRemote opened nothing for an unknown key.
    EXPECT_FALSE(ConnectRemote(id + 100));
    EXPECT_EQ(CurrentStationPath(), folder.path());
    EXPECT_FALSE(MainConnection().isOpen());

    // A listed station without a main database: the network error, and false.
    const qint64 empty = listStation(station.file("Nowhere"), "GONE");
    // Forgets earlier boxes, so the count of 2 belongs to this attempt alone. The network error is
    // the second of them.
    boxes.clear();
    EXPECT_FALSE(ConnectRemote(empty));
    EXPECT_EQ(CurrentStationPath(), folder.path());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith("Error Connecting to GONE\r\nNetwork Connection Error\r\n"));
}

TEST_F(StartupTest, AutomaticConnectionFailureComesUpLocalAndKeepsTheInsertionTables) {
    // The listed folder does not exist, so the automatic connection is bound to fail while the
    // list entry itself is found.
    const qint64 unreachable = listStation(folder.file("Missing Station"), "FARAWAY");
    presetGeneral([unreachable](GeneralPropertiesRecord& g) {
        g.AutoConnect = 1;
        g.StationAutoConnect = static_cast<qint32>(unreachable);
    });
    {
        db::Connection c("Fill");
        ASSERT_TRUE(c.open(MainDatabaseFile()));
        ASSERT_TRUE(db::insertRow(c, "Com_BreakInsertionInfo", {{"fldComBreakID", 1}}));
        ASSERT_TRUE(db::insertRow(c, "tblForceClocks_InsertionInfo", {{"fldForceClockTimeID", 2}}));
        c.close();
    }
    // Starts at -1, a value the start does not pass here, so 0 below proves that selectStation was
    // called, and with the key of the local station.
    qint64 selected = -1;
    startupServices().selectStation = [&selected](qint64 key) {
        selected = key;
        return true;
    };
    Main();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(CurrentStationPath(), folder.path());
    EXPECT_EQ(selected, 0);
    // Both rows survive because an automatic connection was set, even though it failed and the
    // local station came up.
    EXPECT_EQ(rows("Com_BreakInsertionInfo"), 1);
    EXPECT_EQ(rows("tblForceClocks_InsertionInfo"), 1);
    EXPECT_TRUE(StepLineHistory().last().startsWith("System is up."));

    // Without an automatic connection every start empties them.
    closeAllConnections();
    presetGeneral([](GeneralPropertiesRecord& g) { g.AutoConnect = 0; });
    Main();
    // These rows carry no broadcast flag or date, so the rule of the next test, which keeps what
    // aired today, does not save them.
    EXPECT_EQ(rows("Com_BreakInsertionInfo"), 0);
    EXPECT_EQ(rows("tblForceClocks_InsertionInfo"), 0);
}

// Every start leaves the breaks and forced clocks that aired in their insertion tables, so that
// a start within their minute does not list them again; an unclean end before it is a problem
// row, a clean end leaves no marker.
TEST_F(StartupTest, AStartKeepsWhatAiredAndTellsAnUncleanEnd) {
    presetGeneral([](GeneralPropertiesRecord& g) { g.AutoConnect = 0; });
    const double today = Clock::today().value();
    {
        db::Connection c("Fill");
        ASSERT_TRUE(c.open(MainDatabaseFile()));
        // Break 1 was inserted and broadcast today, so it stays. Break 2 is from today but was not
        // broadcast, and break 3 was broadcast three days ago; both go. Of the forced clocks, 4
        // aired today and stays, while 5 did not and goes.
        ASSERT_TRUE(db::insertRow(c, "Com_BreakInsertionInfo",
                                  {{"fldComBreakID", 1},
                                   {"fldRealBreakDate", today},
                                   {"fldInserted", -1},
                                   {"fldComBroadcasted", -1}}));
        ASSERT_TRUE(db::insertRow(
            c, "Com_BreakInsertionInfo",
            {{"fldComBreakID", 2}, {"fldRealBreakDate", today}, {"fldInserted", -1}}));
        ASSERT_TRUE(db::insertRow(
            c, "Com_BreakInsertionInfo",
            {{"fldComBreakID", 3}, {"fldRealBreakDate", today - 3}, {"fldComBroadcasted", -1}}));
        ASSERT_TRUE(db::insertRow(
            c, "tblForceClocks_InsertionInfo",
            {{"fldForceClockTimeID", 4}, {"fldFCDate", today}, {"fldFCBroadcasted", -1}}));
        ASSERT_TRUE(db::insertRow(c, "tblForceClocks_InsertionInfo",
                                  {{"fldForceClockTimeID", 5}, {"fldFCDate", today}}));
        c.close();
    }
    // Counts through a connection of its own, so it works whether or not the program's main
    // connection is open.
    auto unexpected = [] {
        db::Connection c("Check");
        EXPECT_TRUE(c.open(MainDatabaseFile()));
        return db::count(c,
                         "SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = "
                         "'Unexpected Closing Detected..'");
    };
    Main();
    EXPECT_EQ(rows("Com_BreakInsertionInfo"), 1);
    EXPECT_EQ(db::count(MainConnection(),
                        "SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE fldComBreakID = 1"),
              1);
    EXPECT_EQ(rows("tblForceClocks_InsertionInfo"), 1);
    EXPECT_TRUE(QFileInfo::exists(RunMarkerFile()));
    EXPECT_EQ(unexpected(), 0);

    // Killed: the next start finds the marker.
    closeAllConnections();
    // The result is dropped on purpose, so that the check after the next Main speaks for that
    // start alone.
    TakeRestartCatchUp();
    Main();
    // Closing the connections without TerminateProgram left the run marker in place, which is what
    // a killed program leaves; the start reports it as one problem row.
    EXPECT_EQ(unexpected(), 1);
    EXPECT_FALSE(TakeRestartCatchUp().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(RunMarkerFile()));

    // A clean end takes the marker away; the start after it finds nothing to tell.
    TerminateProgram(true, false);
    EXPECT_FALSE(QFileInfo::exists(RunMarkerFile()));
    // The program counts as ended after TerminateProgram; this lifts that state so that Main can
    // run again in the same process.
    ResetProgramEnded();
    Main();
    // Still 1, not 2: the row of the killed run stays in the table and the clean end adds none.
    EXPECT_EQ(unexpected(), 1);
    EXPECT_TRUE(TakeRestartCatchUp().isEmpty());
}

TEST_F(StartupTest, SubsystemsWiredAtTheEntryPointAreCalledInOrder) {
    QStringList calls;
    StartupServices& s = startupServices();
    // A result of -1 is a failure here: the step line says "SERIOUS PROBLEM" and a box follows,
    // yet the start carries on to the later services.
    s.initSoundEngine = [&calls] {
        calls << "engine";
        return -1;
    };
    s.initListening = [&calls] {
        calls << "listen";
        return false;
    };
    // This service reports its own step result, so "Loaded" comes from the callback and not from
    // the start-up.
    s.studioLoadFile = [&calls] {
        calls << "load studio";
        ReportStepResult("Loaded");
    };
    s.clearAllEvents = [&calls] { calls << "clear events"; };
    s.enableManualMode = [&calls] { calls << "manual"; };
    s.initializeTimers = [&calls] { calls << "timers"; };
    s.studioShow = [&calls] { calls << "show studio"; };
    presetGeneral([](GeneralPropertiesRecord& g) { g.StartMode = 1; });  // rebroadcast, no source
    Main();
    // One list shared by all callbacks, so a service called twice, left out or moved makes the
    // comparison fail, not just a missing one.
    EXPECT_EQ(calls, QStringList({"engine", "load studio", "listen", "clear events", "manual",
                                  "timers", "show studio"}));
    const QStringList lines = StepLineHistory();
    EXPECT_TRUE(lines.contains("Initializing Audio Outputs...  SERIOUS PROBLEM"));
    EXPECT_TRUE(lines.contains("Establishing Communication Port...  Failure"));
    EXPECT_TRUE(lines.contains("Loading Studio Module...  Loaded"));
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].startsWith("There was serious trouble initializing the main audio"));
}

TEST_F(StartupTest, RestartRunsTheWholeStartUpAgainFromTheEventLoop) {
    Main();
    int shutdowns = 0;
    // Wired after the first start, so the count covers what the termination below calls.
    startupServices().shutdownSoundEngine = [&shutdowns] { ++shutdowns; };
    // Emptied so that first() and last() below belong to the restarted run.
    ClearStepLineHistory();
    TerminateProgram(true, true);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(shutdowns, 1);
    // Main has not run again yet: the restart is queued for the event loop, and TerminateProgram
    // returns with everything closed.
    EXPECT_FALSE(MainConnection().isOpen());
    QElapsedTimer t;
    t.start();
    // Lets queued events run in slices of up to 50 ms and gives up after 20 seconds, so a restart
    // that never comes fails the checks instead of hanging the test.
    while (!MainConnection().isOpen() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(MainConnection().isOpen());
    EXPECT_EQ(StepLineHistory().first(), "Loading Local Properties...  Done");
    EXPECT_TRUE(StepLineHistory().last().startsWith("System is up."));
    EXPECT_EQ(fileText(BackupCloseRequestFile()), QString()) << "the new start cleared them";
}

TEST_F(StartupTest, NetworkPathIsRefusedBeforeAnythingIsTouched) {
    // With the escapes read, this is \\SERVER\Share\Brivon, a network path in Windows form. The
    // next SetUp sets a local path again.
    App::setPath("\\\\SERVER\\Share\\Brivon");
    Main();
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Brivon is not allowed to run through the network."));
    // An empty history shows that the refusal comes before the first step, "Loading Local
    // Properties".
    EXPECT_TRUE(StepLineHistory().isEmpty());
}

TEST_F(StartupTest, TooSmallScreenEndsTheStartUp) {
    // Replaces the probe from SetUp. The 800x600 in the expected message is taken from this value.
    setScreenProbe([] { return ScreenInfo{QSize(800, 600), 96}; });
    Main();
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0],
              "Your screen resolution (800x600) is too low for Brivon to run. Your resolution must "
              "be 1024x768 or higher.\r\nBrivon will not start-up");
    EXPECT_FALSE(MainConnection().isOpen());
}

// What the start-up changes in the settings store reaches the disk in one write as it ends, after
// the automation start has put the first item on air; the start-up reads its own changes
// meanwhile, and an end inside it (a refused screen) keeps them.
TEST_F(StartupTest, TheStartUpWritesTheSettingsStoreOnceAsItEnds) {
    presetGeneral([](GeneralPropertiesRecord& g) { g.StartMode = 0; });
    // Cleared again after the record was saved, so an AUTOSTART entry found later was written by
    // this start.
    test::TestEnvironment::clearSettings();
    const QString store = SettingsStore::filePath();
    // Looks at the file itself, while readHere asks through ProgramSettings. A change that
    // readHere sees and onDisk does not is one still held in memory.
    auto onDisk = [&] { return fileText(store).contains("AUTOSTART"); };
    auto readHere = [] {
        return ProgramSettings::getSetting("BRIVON STARTUP", "MAIN", "AUTOSTART", "absent");
    };
    QString atStartHere;
    // Preset to the failing value, so the test also fails if startAutoNow is not called.
    bool atStartOnDisk = true;
    startupServices().startAutoNow = [&] {
        atStartHere = readHere();
        atStartOnDisk = onDisk();
    };
    Main();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(atStartHere.toStdString(), QString::number(AutoStart).toStdString());
    EXPECT_FALSE(atStartOnDisk) << "the settings reached the disk before the automation start";
    EXPECT_TRUE(onDisk()) << fileText(store).toStdString();

    closeAllConnections();
    test::TestEnvironment::clearSettings();
    ResetProgramEnded();
    setScreenProbe([] { return ScreenInfo{QSize(800, 600), 96}; });
    bool atEndOnDisk = false;
    // Looks at the disk at the moment the end is requested. Outside the tests the process exits
    // there, so settings not written by then would be lost.
    setProgramEndHandler([&](int) {
        atEndOnDisk = onDisk();
        ++ends;
    });
    Main();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(atEndOnDisk) << "an end inside the start-up lost its settings";
}

TEST_F(StartupTest, PurgeLeavesTheConfiguredMonthsOfSongHistory) {
    // Holds the clock at 15 June 2026, 12:00 until the test ends, so the purge limit falls on a
    // known day.
    test::FixedClock clock(2026, 6, 15, 12, 0);
    Main();
    for (const OleDate when : {OleDate::fromParts(2026, 3, 14), OleDate::fromParts(2026, 3, 16),
                               OleDate::fromParts(2026, 6, 15, 11, 0)})
        ASSERT_TRUE(db::insertRow(MainConnection(), "snMusicBroadcasts",
                                  {{"SongID", 1}, {"fldDateTime", when.value()}}));
    // Set after Main, which loads the record from disk. Three months back from 15 June is 15
    // March: the row of 14 March goes, while 16 March and today's 11:00 row stay, which makes 2.
    GenProperties.MonthsLog = 3;
    PurgeBroadcastHistory();
    EXPECT_EQ(rows("snMusicBroadcasts"), 2);
    // With 0 months the limit is now, so even the row from an hour ago is deleted.
    GenProperties.MonthsLog = 0;
    PurgeBroadcastHistory();
    EXPECT_EQ(rows("snMusicBroadcasts"), 0);
}
