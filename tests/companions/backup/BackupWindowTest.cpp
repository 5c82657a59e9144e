// The backup module's windows offscreen on a real program folder: a sequence over primary,
// secondary and mirror, a failed copy that blinks until the next sequence, the count label and
// the settings window's OK and Cancel.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "companions/backup/BackupFiles.h"
#include "companions/backup/BackupPropertiesModule.h"
#include "companions/backup/frmBackup.h"
#include "companions/backup/frmBackupSettings.h"
#include "core/AppInfo.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "platform/OleDate.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

namespace {

using brivon::BackupProperties;
using brivon::test::FixedClock;

// A notification area that takes every icon.
class AcceptingTray : public brivon::TrayShell {
public:
    // The tip is kept here and in modify, so the test can read the text last shown whichever call
    // brought it.
    bool add(const brivon::TrayIconRecord& r) override {
        tip = r.tip;
        return true;
    }
    bool modify(const brivon::TrayIconRecord& r, int) override {
        tip = r.tip;
        return true;
    }
    bool remove(const brivon::TrayIconRecord&) override { return true; }
    // No listener is kept, so this tray reports no presses; a test calls the window's icon event
    // itself.
    void setListener(brivon::CSysTrayIcon*) override {}
    // Static because the factory hands the tray over in a unique_ptr and the test holds no pointer
    // to it. The value outlives the window and the test.
    static inline QString tip;
};

class BackupWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        brivon::App::setPath(folder.path());
        brivon::test::TestEnvironment::clearSettings();
        BackupProperties() = {};
        brivon::setMessageBoxPresenter([this](const brivon::MessageBoxRequest& r) {
            messages << r.text;
            return 1;
        });
        // A request to end is noted in a flag, so the test process goes on and can check what was
        // saved.
        brivon::setProgramEndHandler([this](int) { ended = true; });
        // The factory has to be set before the window loads, or the load would reach for a real
        // notification area.
        brivon::frmBackup::setTrayShellFactory([] { return std::make_unique<AcceptingTray>(); });
    }
    // The windows are deleted while the folder and the globals still exist, since members are
    // destroyed after TearDown.
    void TearDown() override {
        brivon::frmBackup::setTrayShellFactory({});
        brivon::frmBackup::setSettingsOpener({});
        brivon::test::deleteTopLevelWindows();
        BackupProperties() = {};
    }
    // Form_Load is called by hand and the three timers are stopped after it, so a backup, a close
    // check or a blink happens only when the test calls for it, even while a dialog runs the event
    // loop.
    brivon::frmBackup* loadWindow() {
        brivon::frmBackup* w = brivon::frmBackup::instance();
        w->Form_Load();
        w->tmrBackups->stop();
        w->tmrAutoClose->stop();
        w->tmrErrorBlinker->stop();
        return w;
    }
    QString backupsRoot(const char* name) const { return folder.file(QString::fromLatin1(name)); }

    brivon::test::CoreGlobals globals;
    brivon::test::TempProgramFolder folder;
    QStringList messages;
    bool ended = false;
};

TEST_F(BackupWindow, ASequenceFillsPrimarySecondaryAndMirrorWithTheStampedName) {
    // The clock stands still, so the folder's name and the stored time are known to the second.
    FixedClock clock(2010, 10, 23, 21, 49, 12);
    brivon::frmBackup* w = loadWindow();
    EXPECT_EQ(AcceptingTray::tip, "TN Backup Service \r\n" + brivon::LocalProperties.LocalStationName);
    // The name changes after the load, so the tip checked above still carries the earlier one,
    // while the sequence has to use the name as it is now.
    brivon::LocalProperties.LocalStationName = "Radio: One/Two";
    auto& p = BackupProperties();
    // Primary and mirror end in a slash and secondary does not; the paths expected below are the
    // same either way.
    p.PrimaryFolder = backupsRoot("primary") + "/";
    p.EnableSecondary = 1;
    p.SecondaryFolder = backupsRoot("secondary");
    p.EnableMirror = 1;
    p.MirrorFolder = backupsRoot("mirror") + "/";
    w->MakeBackupSequence();
    const QString dated = "Radio  One Two 2010-10-23 21_49_12";
    const QStringList sources = QDir(folder.file("Databases")).entryList(QDir::Files);
    ASSERT_FALSE(sources.isEmpty());
    for (const char* root : {"primary", "secondary"}) {
        const QString made = backupsRoot(root) + "/" + dated;
        EXPECT_TRUE(QDir(made).exists()) << made.toStdString();
        for (const QString& f : sources) {
            if (!f.endsWith("-journal")) {
                EXPECT_TRUE(QFile::exists(made + "/" + f)) << f.toStdString();
            }
        }
    }
    // The mirror has no dated folder: the files lie directly in its root.
    for (const QString& f : sources) {
        if (!f.endsWith("-journal")) {
            EXPECT_TRUE(QFile::exists(backupsRoot("mirror") + "/" + f));
        }
    }
    EXPECT_FALSE(w->failed());
    EXPECT_DOUBLE_EQ(p.LastBackup, brivon::OleDate::fromParts(2010, 10, 23, 21, 49, 12).value());
    // The stored settings carry the new time.
    BackupProperties() = {};
    brivon::LoadBackupProperties();
    EXPECT_DOUBLE_EQ(BackupProperties().LastBackup,
                     brivon::OleDate::fromParts(2010, 10, 23, 21, 49, 12).value());
    // Primary and secondary hold one dated folder each and the label says 1, so the two are not
    // added up.
    EXPECT_TRUE(w->lblInfoActiveBackups->text().startsWith("1 (")) << w->lblInfoActiveBackups->text().toStdString();
}

TEST_F(BackupWindow, TheSameFolderTwiceInOneSecondFailsBlinksAndClearsAtTheNextSequence) {
    FixedClock clock(2010, 10, 23, 21, 49, 12);
    brivon::frmBackup* w = loadWindow();
    // The "/d" in the language text stands for the folder. The assertion after it makes sure that
    // the replacement took place, or the comparison below would prove little.
    const QString failure = brivon::LangText("msgDiskFull").replace("/d", backupsRoot("same"));
    ASSERT_TRUE(failure.contains(backupsRoot("same")));
    auto& p = BackupProperties();
    p.PrimaryFolder = backupsRoot("same");
    p.EnableSecondary = 1;
    // Both copies get the same dated name within one second. The primary makes the folder and the
    // secondary finds it taken, which is the failure wanted here.
    p.SecondaryFolder = backupsRoot("same");
    w->MakeBackupSequence();
    EXPECT_TRUE(w->failed());
    EXPECT_EQ(w->lblBackupMainIntro->text(), failure);
    // A label in a hidden window counts as invisible whatever its own state, so the window must be
    // shown before the blinking can be seen.
    w->show();
    const bool before = w->lblBackupMainIntro->isVisible();
    w->tmrErrorBlinker_Timer();
    EXPECT_NE(w->lblBackupMainIntro->isVisible(), before);
    w->tmrErrorBlinker_Timer();
    EXPECT_EQ(w->lblBackupMainIntro->isVisible(), before);
    // The first copy is whole and the failed one left it alone.
    EXPECT_EQ(brivon::BackupFiles::backupFolders(backupsRoot("same"), brivon::LocalProperties.LocalStationName).size(), 1);

    // One second on gives a new folder name, so the next sequence does not fail on the folder that
    // is already there.
    clock.advanceMs(1000);
    p.EnableSecondary = 0;
    w->MakeBackupSequence();
    EXPECT_FALSE(w->failed());
    // After a good sequence a tick must leave the label visible; a blink that ended on its dark
    // half would hide the text for good.
    w->tmrErrorBlinker_Timer();
    EXPECT_TRUE(w->lblBackupMainIntro->isVisible());
    EXPECT_NE(w->lblBackupMainIntro->text(), failure);
}

// A backup onto a disk that fills up half-way fails and leaves no dated folder behind, run after
// run; the backup made before stays, and the next run with room makes a whole one.
TEST_F(BackupWindow, AFullDiskLeavesNoDatedFolderBehind) {
    FixedClock clock(2010, 10, 23, 21, 49, 12);
    brivon::frmBackup* w = loadWindow();
    auto& p = BackupProperties();
    p.PrimaryFolder = backupsRoot("primary");
    // A whole backup is made first, so the failing runs have something they could damage.
    w->MakeBackupSequence();
    ASSERT_FALSE(w->failed());
    const QString station = brivon::LocalProperties.LocalStationName;
    ASSERT_EQ(brivon::BackupFiles::backupFolders(backupsRoot("primary"), station).size(), 1);

    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // the write fails with an error instead, as it does on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit wall{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &wall), 0);
    // A failed ASSERT returns early, and the limit holds for the whole process, so without the
    // guard later tests could not write their files.
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &wall); });
    rlimit full = wall;
    // Just the soft limit is lowered. The hard one stays, which is why the limit can be raised
    // again after each run.
    full.rlim_cur = 4096;  // less than the main database
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // A new second for each run, so the failure comes from the limit and not from a name
        // already in use.
        clock.advanceMs(1000);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        w->MakeBackupSequence();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &wall), 0);
        EXPECT_TRUE(w->failed());
        // Hidden folders are listed too, because a leftover under a name with a leading dot would
        // otherwise go unseen. The one expected is the backup made before the limit.
        EXPECT_EQ(QDir(backupsRoot("primary"))
                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)
                      .size(),
                  1);
    }
    clock.advanceMs(1000);
    w->MakeBackupSequence();
    EXPECT_FALSE(w->failed());
    EXPECT_EQ(brivon::BackupFiles::backupFolders(backupsRoot("primary"), station).size(), 2);
}

// A station folder copied after its first backup backs up into its own backups folder, and the
// original's keeps the one backup it had.
TEST_F(BackupWindow, ACopiedStationFolderBacksUpIntoItsOwnFolder) {
    FixedClock clock(2010, 10, 23, 21, 49, 12);
    brivon::frmBackup* w = loadWindow();
    w->MakeBackupSequence();
    ASSERT_FALSE(w->failed());
    const QString station = brivon::LocalProperties.LocalStationName;
    const QString original = folder.file("Brivon Database Backups");
    ASSERT_EQ(brivon::BackupFiles::backupFolders(original, station).size(), 1);
    // The first window goes while the path still names the original folder; the load further down
    // is meant for the copy.
    brivon::test::deleteTopLevelWindows();

    QTemporaryDir copyRoot;
    const QString copy = copyRoot.filePath("Copied Station");
    QProcess cp;
    // The target does not exist yet, so cp makes it the copy itself and does not put the station
    // folder inside it.
    cp.start("cp", {"-a", folder.path(), copy});
    ASSERT_TRUE(cp.waitForFinished(30000));
    ASSERT_EQ(cp.exitCode(), 0);
    brivon::App::setPath(copy);
    BackupProperties() = {};
    // The copy brings the original's backup along. A minute later the new one gets a name of its
    // own beside it, hence the 2 expected below.
    clock.advanceMs(60000);
    w = loadWindow();
    // The settings were saved by the original's sequence. Its own backups folder is stored
    // relative, so the same file now leads into the copy.
    EXPECT_EQ(BackupProperties().PrimaryFolder, copy + "/Brivon Database Backups");
    w->MakeBackupSequence();
    EXPECT_FALSE(w->failed());
    EXPECT_EQ(brivon::BackupFiles::backupFolders(copy + "/Brivon Database Backups", station).size(),
              2);
    EXPECT_EQ(brivon::BackupFiles::backupFolders(original, station).size(), 1);
    // The copy's folder is removed at the end of this test, so the path goes back to the one that
    // TearDown still finds.
    brivon::App::setPath(folder.path());
}

// What a killed run left is removed when the window loads and never counted: a backup under its
// unfinished name, a half-removed old one and a dated folder holding a ".partial" copy (as older
// builds left them). Another station's folders and a user's own stay.
TEST_F(BackupWindow, LeftoversOfAKilledRunGoAtTheNextStartAndAreNeverCounted) {
    FixedClock clock(2010, 10, 23, 21, 49, 12);
    const QString root = folder.file("Brivon Database Backups");
    // The station name the window's load reads.
    brivon::CurrentStationPath().clear();
    // The name is loaded before the folders are made, as they carry it and the window looks for
    // that same name.
    brivon::LoadProperties();
    const QString station = brivon::LocalProperties.LocalStationName;
    ASSERT_FALSE(station.isEmpty());
    const auto named = [](const QString& prefix, const QString& name, int day) {
        return prefix + brivon::BackupFiles::backupFolderName(
                            name, QDateTime(QDate(2010, 10, day), QTime(10, 0)));
    };
    struct Case {
        QString folderName;
        const char* file;  // made inside
        bool stays;
    };
    // The prefix alone does not decide: another station's unfinished folder stays. Nor does a
    // ".partial" file alone: "My own things" has one and stays, as its name carries no station and
    // stamp.
    const Case cases[] = {
        {named("", station, 20), "BNTN2DB-V1.MDB", true},
        {named("", station, 21), "BNTN2DB-V1.MDB.partial", false},
        {named(".unfinished ", station, 22), "BNTN2DB-V1.MDB", false},
        {named(".removing ", station, 19), "BNTN2DB-V1.MDB", false},
        {named(".unfinished ", "Another Station", 22), "BNTN2DB-V1.MDB", true},
        {"My own things", "notes.partial", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir().mkpath(root + "/" + c.folderName));
        QFile f(root + "/" + c.folderName + "/" + c.file);
        // The file stays empty, since its name is what matters here.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Checked before the window loads, while the leftovers are still there: the listing itself
    // passes over them and does not rely on the removal.
    EXPECT_EQ(brivon::BackupFiles::backupFolders(root, station),
              QStringList{named("", station, 20)});
    brivon::frmBackup* w = loadWindow();
    for (const Case& c : cases)
        EXPECT_EQ(QDir(root + "/" + c.folderName).exists(), c.stays) << c.folderName.toStdString();
    EXPECT_TRUE(w->lblInfoActiveBackups->text().startsWith("1 ("))
        << w->lblInfoActiveBackups->text().toStdString();
}

TEST_F(BackupWindow, AnUnreachablePrimaryShowsInvalidDriveAndTheSequenceGoesOn) {
    FixedClock clock(2010, 10, 23, 21, 49, 12);
    brivon::frmBackup* w = loadWindow();
    auto& p = BackupProperties();
    // A relative path counts as no valid place for backups, so this fails without any real drive
    // being missing.
    p.PrimaryFolder = "relative/nowhere";
    p.EnableMirror = 1;
    p.MirrorFolder = backupsRoot("mirror");
    w->MakeBackupSequence();
    // The mirror's success does not clear the failure of the primary before it.
    EXPECT_TRUE(w->failed());
    EXPECT_TRUE(w->lblInfoActiveBackups->text().startsWith("0 (INVALID DRIVE "))
        << w->lblInfoActiveBackups->text().toStdString();
    EXPECT_TRUE(QFile::exists(backupsRoot("mirror") + "/BackupProperties.dat"));
}

TEST_F(BackupWindow, TheCloseRequestSavesAndEnds) {
    brivon::frmBackup* w = loadWindow();
    // No sequence runs here, so this value can reach the file only through the save made on the
    // close request.
    BackupProperties().LastBackup = 1234.5;
    QFile request(folder.file("BNTNBACKUP.JCL"));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    request.close();
    // The request is made read-only to show that it can still be removed. If it stayed, the next
    // start would find it and end at once.
    QFile::setPermissions(request.fileName(), QFileDevice::ReadOwner);
    w->tmrAutoClose_Timer();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(QFile::exists(request.fileName()));
    BackupProperties() = {};
    brivon::LoadBackupProperties();
    EXPECT_DOUBLE_EQ(BackupProperties().LastBackup, 1234.5);
}

// The tick runs a sequence once the next time has come; an interval below one hour counts as
// one, so a stored -5 never backs up back to back.
TEST_F(BackupWindow, TheTickBacksUpWhenDueTable) {
    FixedClock clock(2010, 10, 23, 21, 49, 12);
    brivon::frmBackup* w = loadWindow();
    const double now = brivon::OleDate::fromParts(2010, 10, 23, 21, 49, 12).value();
    struct Case {
        qint16 hours;
        double lastBackupAgo;  // days
        bool due;
    };
    // With 24 hours, 25 hours ago is due and 23 is not. Taken as it stands, -5 would put the next
    // time before the last backup and make every tick due; counted as one hour, it is not due
    // after 30 minutes and is due after 90. The 0 acts the same.
    const Case cases[] = {{24, 25.0 / 24, true}, {24, 23.0 / 24, false}, {-5, 0.5 / 24, false},
                          {-5, 1.5 / 24, true},  {0, 0.5 / 24, false}};
    // The cases share one folder, so the count grows over the table: 1, 1, 1, 2, 2.
    int expectedBackups = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        SCOPED_TRACE(c.lastBackupAgo);
        auto& p = BackupProperties();
        p.HoursInterval = c.hours;
        p.PrimaryFolder = backupsRoot("ticks");
        // "now" is fixed before the loop while the clock gains a second per case. Those few
        // seconds are far below the half hour that the closest case leaves.
        p.LastBackup = now - c.lastBackupAgo;
        w->tmrBackups_Timer();
        if (c.due) ++expectedBackups;
        EXPECT_EQ(brivon::BackupFiles::backupFolders(backupsRoot("ticks"),
                                                     brivon::LocalProperties.LocalStationName).size(),
                  expectedBackups);
        // The lower bound of one hour is used for reckoning; the stored interval keeps its value.
        EXPECT_EQ(p.HoursInterval, c.hours);
        // After a backup the timer must be running again. For a case that is not due, the test
        // asks nothing of it.
        EXPECT_TRUE(w->tmrBackups->isActive() || !c.due);
        EXPECT_FALSE(w->lblInfoNextBackup->text().isEmpty());
        w->tmrBackups->stop();
        w->tmrAutoClose->stop();
        // Two due cases in the same second would want the same folder name.
        clock.advanceMs(1000);
    }
    // No backup made yet: no last and no next time shows (not the day zero, 31/12/1899).
    BackupProperties().LastBackup = 0;
    w->tmrBackups_Timer();
    EXPECT_EQ(w->lblInfoLastBackup->text(), "");
    EXPECT_EQ(w->lblInfoNextBackup->text(), "");
    // The window as it then stands, to be looked at.
    if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty())
        w->grab().save(dir + "/frmBackup-no-backup-yet.png");
}

TEST_F(BackupWindow, ALeftPressOnTheIconShowsTheWindowOtherPressesDoNot) {
    // Loading may leave the window shown or hidden, so it is hidden first and the right press has
    // a state to keep.
    brivon::frmBackup* w = loadWindow();
    w->hide();
    w->BackupTray_IconEvent(brivon::kTrayRightButtonDown);
    EXPECT_FALSE(w->isVisible());
    w->BackupTray_IconEvent(brivon::kTrayLeftButtonDown);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
}

// A chosen folder past the root gets its "/"; a cancelled browse and the window's Cancel keep
// every folder as it was.
TEST_F(BackupWindow, BrowseAddsTheSlashAndCancelKeepsTheFolders) {
    auto& p = BackupProperties();
    p.HoursInterval = 24;
    p.PrimaryFolder = "/p/";
    p.MirrorFolder = "/m/";
    // The program folder already has a "Databases" folder, and the dialog can accept only a folder
    // that exists.
    const QString chosen = backupsRoot("Databases");
    brivon::frmBackupSettings s;
    s.show();
    // This is set up before the click, because the browse runs the dialog and does not return
    // until it closes. The accept is queued so that it comes after this function has returned.
    brivon::test::whenShown<QFileDialog>([chosen](QFileDialog* d) {
        d->setDirectory(chosen);
        d->selectFile(chosen);
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    s.cmdPrimaryBrowse_Click();
    EXPECT_EQ(s.lblPrimaryFolderInfo->text(), chosen + "/");
    brivon::test::whenShown<QFileDialog>(
        [](QFileDialog* d) { QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection); });
    s.cmdMirrorBrowse_Click();
    EXPECT_EQ(s.lblMirrorFolderInfo->text(), "/m/");
    // The label already shows the chosen folder, but the record still holds "/p/": a browse
    // changes the window, and Cancel drops that change.
    QTest::mouseClick(s.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(p.PrimaryFolder, "/p/");
    EXPECT_EQ(p.MirrorFolder, "/m/");
}

TEST(BackupSettingsNumbers, LeadingNumbersTable) {
    struct Case {
        const char* text;
        std::optional<qint16> value;
    };
    // A half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Leading blanks and text
    // after the number are passed over, and text without a number gives 0. 40000 is above the
    // 32767 a qint16 holds, so there is no value.
    const Case cases[] = {{"12.5", 12}, {"13.5", 14}, {"  7 hours", 7}, {"abc", 0},
                          {"", 0},      {"-3", -3},   {"40000", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(brivon::frmBackupSettings::leadingInteger(c.text), c.value) << c.text;
    // The root already ends in its slash and must not become "//".
    EXPECT_EQ(brivon::frmBackupSettings::chosenFolderText("/"), "/");
    EXPECT_EQ(brivon::frmBackupSettings::chosenFolderText("/media/backups"), "/media/backups/");
}

TEST_F(BackupWindow, SettingsOkStoresCancelKeepsAndBadNumbersAreRefused) {
    auto& p = BackupProperties();
    p.HoursInterval = 24;
    p.MaxBackups = 15;
    p.EnablePrimary = 1;
    p.PrimaryFolder = "/p/";
    {
        brivon::frmBackupSettings s;
        s.txtHoursInterval->setText("12.5");
        // 40000 does not fit a qint16. The field keeps its old 15, while the other fields of the
        // same OK are stored.
        s.txtMaxBackups->setText("40000");
        s.chkBackupEnableMirror->setChecked(true);
        s.lblMirrorFolderInfo->setText("/m/");
        QTest::mouseClick(s.cmdOK, Qt::LeftButton);
    }
    EXPECT_EQ(p.HoursInterval, 12);
    EXPECT_EQ(p.MaxBackups, 15);
    EXPECT_EQ(p.EnableMirror, 1);
    EXPECT_EQ(p.MirrorFolder, "/m/");
    {
        brivon::frmBackupSettings s;
        s.lblPrimaryFolderInfo->setText("/changed/");
        s.txtHoursInterval->setText("3");
        QTest::mouseClick(s.cmdCancel, Qt::LeftButton);
    }
    EXPECT_EQ(p.PrimaryFolder, "/p/");
    EXPECT_EQ(p.HoursInterval, 12);
    struct Refused {
        const char* hours;
        const char* days;
        const char* field;
    };
    // "abc" reads as 0 and is refused like a typed 0. In the last row the 6 hours are good but the
    // -1 is not, and the interval must still stay 12: one bad field keeps both numbers from being
    // stored.
    const Refused refused[] = {{"0", "15", "Hours interval"}, {"abc", "15", "Hours interval"},
                               {"6", "-1", "Maximum number"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.hours);
        messages.clear();
        brivon::frmBackupSettings s;
        s.txtHoursInterval->setText(r.hours);
        s.txtMaxBackups->setText(r.days);
        QTest::mouseClick(s.cmdOK, Qt::LeftButton);
        // One message for each refused OK; the list was cleared at the start of the round.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(r.field)) << messages[0].toStdString();
        EXPECT_EQ(p.HoursInterval, 12);
        EXPECT_EQ(p.MaxBackups, 15);
    }
    // Emptied and read again, the record shows that the accepted OK went to the file and that
    // neither Cancel nor the refused numbers changed it there.
    BackupProperties() = {};
    brivon::LoadBackupProperties();
    EXPECT_EQ(BackupProperties().HoursInterval, 12);
    EXPECT_EQ(BackupProperties().MirrorFolder, "/m/");
}

}  // namespace
