// The updater's upload engine, timers and connection test in the real window against a real
// FTP server on 127.0.0.1: the exact log of an upload to two servers and the bytes they hold,
// the failures' lines and retries, the online hours, the new-item marker and the connection test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

#include "companions/updater/IUModule.h"
#include "companions/updater/frmMain.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "platform/Clock.h"
#include "platform/ftp/FtpClient.h"
#include "shell/Startup.h"
#include "support/CoreGlobals.h"
#include "support/FtpServer.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

namespace {

using brivon::frmMain;
using brivon::LangText;
using brivon::test::FixedClock;
using brivon::test::FtpServer;

// An unreadable file gives the text "<missing>" rather than empty bytes, so a comparison tells an
// absent upload from one that arrived empty.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs the real window against a local FTP server. SetUp brings the window to a quiet state, with
// the automatic update off, no local copies and an empty log. The tests then call the click and
// timer handlers directly and read the list, the server's folders and the recorded boxes. TearDown
// deletes the window while the server, the globals and the program folder still exist.
class UpdaterUpload : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the rest of SetUp and the test body, but TearDown still runs.
        // It then deletes a null w, which does nothing.
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        // The settings and the program path must be in place before Form_Load, or the window would
        // start from what an earlier test left.
        brivon::test::TestEnvironment::clearSettings();
        brivon::App::setPath(folder.path());
        // Each box is answered at once with OK and kept for the checks, so no modal box can hold
        // up a test.
        brivon::setMessageBoxPresenter([this](const brivon::MessageBoxRequest& r) {
            boxes << r;
            return brivon::kMsgOk;
        });
        // Form_Load calls this installer, so the one that does nothing has to be set before it.
        frmMain::setExceptionFilterInstaller([] {});
        w = frmMain::instance();
        w->Form_Load();
        boxes.clear();  // the load's notification-area box
        // Off, so that only the test starts uploads.
        if (w->autoUpdateOn()) w->cmdStartAutoUpdate_Click();
        // Local copying writes a log line of its own, which would upset the exact line lists
        // compared below.
        w->chkCopyLocalFiles->setChecked(false);
        w->List1->clear();
    }
    void TearDown() override {
        delete w;
        // No event loop runs between the tests, so deletions queued with deleteLater are carried
        // out here rather than during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmMain::setExceptionFilterInstaller({});
    }
    // Creates the export folder if needed and replaces a file of the same name. The file is closed
    // on return, so an upload started next reads all its bytes. The ASSERT leaves only this helper
    // when it fails, not the calling test.
    void exportFile(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(frmMain::exportsFolder());
        QFile f(frmMain::exportsFolder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Fills the four connection boxes of server i, counted from 0. The parameter folder is the
    // remote directory and hides the fixture's member of the same name. The file choice and the
    // tick boxes keep their state, which matters where one test runs several cases.
    void setServer(int i, const QString& user, const QString& password, const QString& folder) {
        w->txtFtpHost[i]->setText(server.address());
        w->txtUserName[i]->setText(user);
        w->txtPassword[i]->setText(password);
        w->txtRemoteDirectory[i]->setText(folder);
    }
    // The log without its times; error texts cut to `cut` characters after their prefix.
    QStringList log() const {
        // Each line starts with nine characters of time and blank, so mid(9) begins at the
        // message. Error texts stay whole, so the tests compare those lines by their prefix.
        QStringList lines;
        for (int i = 0; i < w->List1->count(); ++i) lines << w->List1->item(i)->text().mid(9);
        return lines;
    }
    // Lists the working copies that uploads leave in the export folder. The explicit sort makes
    // the comparison with a literal list independent of the directory order.
    QStringList uplFiles() const {
        QStringList files =
            QDir(frmMain::exportsFolder()).entryList({QStringLiteral("*.upl")}, QDir::Files);
        files.sort();
        return files;
    }
    QString home() const { return server.home(FtpServer::kUser); }
    // The fixed start of an upload's connection error line. What follows it comes from the failure
    // itself, so it is not compared.
    QString conError() const { return QStringLiteral("--") + LangText("lsMsgConError") + ": "; }

    // The members are built in this order and destroyed in reverse. The window is not part of
    // that: w is a plain pointer, and TearDown deletes it before any of them goes.
    FtpServer server;
    brivon::test::CoreGlobals globals;
    brivon::test::TempProgramFolder folder;
    QList<brivon::MessageBoxRequest> boxes;
    frmMain* w = nullptr;
};

TEST_F(UpdaterUpload, UpdateNowSendsTheExportFilesToBothServers) {
    // Each file gets different contents, so the byte checks below show which source ended up under
    // which remote name.
    exportFile("NowOnAir.txt", "Artist - Title\r\n");
    exportFile("NowOnAir.xml", "<nowonair><title>Title</title></nowonair>");
    exportFile("AirPlayHistory.xml", "<history/>");
    exportFile("AirPlayNext.xml", "<next/>");
    exportFile("customexportfile.htm", "<html>on air</html>");
    setServer(0, FtpServer::kUser, FtpServer::kPassword, QStringLiteral("live"));
    // The list picks the local source, while the remote name comes from the file name box, still
    // at its default. The log therefore reads the same for both servers here, and only the stored
    // bytes show the difference.
    w->cboFileUpload[0]->setCurrentIndex(1);  // NowOnAir.txt under the name NowOnAir.xml
    // An empty remote directory means no change of directory, which is why the second block of the
    // log has no "Changed directory" line.
    setServer(1, FtpServer::kUser, FtpServer::kPassword, QString());
    w->chkUploadNextXML[1]->setChecked(false);  // the second server gets no next list

    // The click returns after both servers are done, so the log and the files can be checked
    // straight away.
    w->cmdUpdateServer_Click();

    const QString uploading = LangText("msgUploadingFile");
    // An empty language text would turn the expected heading into just " NowOnAir.xml" and hide a
    // failed lookup on both sides of the comparison.
    ASSERT_FALSE(uploading.isEmpty());
    // Fourteen lines for the first server, eleven for the second, which lacks the directory line
    // and the two lines of the next list, then one separator for the whole run.
    const QStringList expected = {
        uploading + " NowOnAir.xml",
        "-Opening Internet Connection",
        "--Opening FTP Site " + server.address(),
        "---Connection made",
        "---Changed directory to live",
        "---Uploading file NowOnAir.xml",
        "---File uploaded successfully!",
        "---Uploading file AirPlayHistory.xml",
        "---File uploaded successfully!",
        "---Uploading file AirPlayNext.xml",
        "---File uploaded successfully!",
        "---Uploading customexportfile.htm",
        "---File uploaded successfully!",
        "Closed Internet Connection",
        uploading + " NowOnAir.xml",
        "-Opening Internet Connection",
        "--Opening FTP Site " + server.address(),
        "---Connection made",
        "---Uploading file NowOnAir.xml",
        "---File uploaded successfully!",
        "---Uploading file AirPlayHistory.xml",
        "---File uploaded successfully!",
        "---Uploading customexportfile.htm",
        "---File uploaded successfully!",
        "Closed Internet Connection",
        QString(94, QChar('-')),
    };
    // The whole list is compared, so an extra line such as a retry fails the test as surely as a
    // missing one.
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(bytesOf(home() + "/live/NowOnAir.xml"), "Artist - Title\r\n");
    EXPECT_EQ(bytesOf(home() + "/live/AirPlayHistory.xml"), "<history/>");
    EXPECT_EQ(bytesOf(home() + "/live/AirPlayNext.xml"), "<next/>");
    EXPECT_EQ(bytesOf(home() + "/live/customexportfile.htm"), "<html>on air</html>");
    EXPECT_EQ(bytesOf(home() + "/NowOnAir.xml"), "<nowonair><title>Title</title></nowonair>");
    // The first server's next list went into the folder live, so a file at this level could only
    // come from the second server.
    EXPECT_FALSE(QFile::exists(home() + "/AirPlayNext.xml"));
    // The chosen files' copies are gone; the two lists' copies wait for the next upload.
    EXPECT_EQ(uplFiles(), QStringList({"AirPlayHistory.xml.upl", "AirPlayNext.xml.upl"}));
    EXPECT_TRUE(w->cmdUpdateServer->isEnabled());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(UpdaterUpload, ACustomNameIsFoundByItsNameAndNeverLeavesTheExportFolder) {
    exportFile("NowOnAir.xml", "<x/>");
    exportFile("studio page.htm", "<html>custom</html>");
    // The value is stored after the window has loaded, so the upload has to read it when it runs.
    // Of "../../studio page.htm" only the last part may count, which names the file in the export
    // folder.
    brivon::SettingsRegistry().SetValue(brivon::InternetUpdaterKey(), "CustomFilename",
                                        QStringLiteral("../../studio page.htm"));
    setServer(0, FtpServer::kUser, FtpServer::kPassword, QString());
    // StartUpload handles a single server, counted from 0, without the separator line that Update
    // Now adds.
    w->StartUpload(0);
    EXPECT_TRUE(log().contains("---Uploading studio page.htm")) << log().join('\n').toStdString();
    // The file arrives under its bare name, blank included, in the user's own folder.
    EXPECT_EQ(bytesOf(home() + "/studio page.htm"), "<html>custom</html>");
}

// Each failure, the lines it leaves from the connection on, and what was tried again after a
// wait.
TEST_F(UpdaterUpload, FailuresAreLoggedRetriedOrEndedAsTheyShould) {
    exportFile("NowOnAir.xml", "<x/>");
    const QString site = "--Opening FTP Site ";
    // One failure and the log it must produce. The cases run in order on one window, so what
    // arrange changes stays in force until a later case changes it again.
    struct Case {
        const char* name;
        // Called after the log is cleared and just before the upload.
        std::function<void()> arrange;
        // The address as the log shows it. It has to match what arrange leaves in the host box,
        // since the abort line is built from it.
        QString address;
        QStringList attemptLines;  // one attempt, error texts as prefixes
        // Attempts in all, the first one included: 4 means three retries, 1 means none.
        int attempts;
        // Whether the abort line is expected. The unknown folder ends after one attempt without
        // it.
        bool aborted;
    };
    const QString good = server.address();
    // A port of this machine where no server is expected to answer.
    const QString deadPort = QStringLiteral("127.0.0.1:1");
    const Case cases[] = {
        {"wrong password",
         [&] { setServer(0, FtpServer::kUser, "wrong", QString()); },
         good,
         {"-Opening Internet Connection", site + good, conError()},
         4,
         true},
        {"unknown port",
         [&] {
             // setServer writes the good address too, so the host box has to be changed after it.
             setServer(0, FtpServer::kUser, FtpServer::kPassword, QString());
             w->txtFtpHost[0]->setText(deadPort);
         },
         deadPort,
         {"-Opening Internet Connection", site + deadPort, conError()},
         4,
         true},
        {"unknown folder",
         [&] { setServer(0, FtpServer::kUser, FtpServer::kPassword, "nowhere"); },
         good,
         {"-Opening Internet Connection", site + good, "---Connection made",
          "---Change Directory Error: "},
         1,
         false},
        {"missing chosen file",
         [&] {
             // Only NowOnAir.xml was exported. The log still shows the remote name NowOnAir.xml,
             // although the missing source is NowOnAir.txt.
             setServer(0, FtpServer::kUser, FtpServer::kPassword, QString());
             w->cboFileUpload[0]->setCurrentIndex(1);  // NowOnAir.txt is not there
         },
         good,
         {"-Opening Internet Connection", site + good, "---Connection made",
          "---Uploading file NowOnAir.xml", "---Upload error: File not found"},
         4,
         true},
        {"a server that stores less than it was sent",
         [&] {
             setServer(0, FtpServer::kShortUser, FtpServer::kPassword, QString());
             // The case before left the list on NowOnAir.txt, so the choice is put back to the
             // file exported on the next line.
             w->cboFileUpload[0]->setCurrentIndex(0);
             // The size appears in the expected error line, so the two must change together.
             exportFile("NowOnAir.xml", QByteArray(100000, 'x'));
         },
         good,
         {"-Opening Internet Connection", site + good, "---Connection made",
          "---Uploading file NowOnAir.xml",
          QStringLiteral("---Upload error: The server holds %1 of the 100000 bytes sent")
              .arg(FtpServer::kShortKeeps)},
         4,
         true},
    };
    // The retries wait 3, 6 and 12 s, here at ten times the speed.
    brivon::Clock::setTimeScale(10);
    // The time scale outlives the test, so a guard puts it back even when an ASSERT leaves the
    // loop early.
    const auto scale = qScopeGuard([] { brivon::Clock::setTimeScale(1); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->List1->clear();
        c.arrange();
        QElapsedTimer took;
        took.start();
        w->StartUpload(0);
        // Four attempts have three waits between them: 3 + 6 + 12 = 21 s, at ten times the speed
        // 2100 ms. Only a lower limit is checked, so a slow machine does not fail the test.
        if (c.attempts == 4) {
            EXPECT_GE(took.elapsed(), 2100);
        }
        QStringList expected{LangText("msgUploadingFile") + " NowOnAir.xml"};
        // A retry line stands between two attempts, never after the last. For the wrong password
        // that gives 1 heading, 4 times 3 attempt lines, 3 retries, the abort line and the closing
        // line, 18 in all; for the unknown folder it gives 1 + 4 + 1 = 6.
        for (int a = 1; a <= c.attempts; ++a) {
            expected << c.attemptLines;
            if (a < c.attempts) expected << QStringLiteral("Retry %1").arg(a);
        }
        if (c.aborted) expected << "**ABORTING UPLOAD**. Could not upload to server " + c.address;
        expected << "Closed Internet Connection";
        const QStringList got = log();
        // This has to be fatal, because the loop below uses the positions of got to index
        // expected.
        ASSERT_EQ(got.size(), expected.size()) << got.join('\n').toStdString();
        // Compared by prefix, since the end of an error line depends on the system or the server.
        for (qsizetype n = 0; n < got.size(); ++n)
            EXPECT_TRUE(got[n].startsWith(expected[n])) << got[n].toStdString();
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_TRUE(w->cmdUpdateServer->isEnabled());
    }
    // Nothing of the short uploads is left on that server, under either name.
    EXPECT_EQ(QDir(server.home(FtpServer::kShortUser)).entryList(QDir::Files), QStringList());
}

TEST_F(UpdaterUpload, ACopyThatCannotBeMadeCancelsThatServerOnlyAndTheNextOneGoesOn) {
    exportFile("NowOnAir.xml", "<x/>");
    exportFile("NowOnAir.txt", "text");
    // A folder in the copy's place cannot be deleted.
    QDir().mkpath(frmMain::exportsFolder() + "NowOnAir.xml.upl/held");
    // Both servers are the same account but use different folders, so the place of a file tells
    // which of the two runs sent it.
    setServer(0, FtpServer::kUser, FtpServer::kPassword, QString());
    setServer(1, FtpServer::kUser, FtpServer::kPassword, "live");
    // A working copy is named after its source with ".upl" added. This choice therefore needs
    // NowOnAir.txt.upl and does not meet the blocked NowOnAir.xml.upl.
    w->cboFileUpload[1]->setCurrentIndex(1);
    w->cmdUpdateServer_Click();
    const QStringList got = log();
    ASSERT_GE(got.size(), 3);
    // The first line is the heading. The cancellation comes right after it, before any connection
    // line, so the first server is not contacted.
    EXPECT_EQ(got[1], "Cancelled Upload");
    EXPECT_TRUE(got.contains("---Changed directory to live"));
    EXPECT_EQ(bytesOf(home() + "/live/NowOnAir.xml"), "text");
    EXPECT_FALSE(QFile::exists(home() + "/NowOnAir.xml"));
    EXPECT_TRUE(w->cmdUpdateServer->isEnabled());
}

TEST_F(UpdaterUpload, OnlineHoursToTheMinuteWithMidnightSpansAndTextsThatAreNoTimes) {
    // The texts of the two time boxes, the time of day put on the clock, and whether the label
    // should then read Active.
    struct Case {
        const char* start;
        const char* end;
        int hour, minute, second;
        bool online;
    };
    // The end minute counts in full: with 18:00 as the end, 18:00:59 is online and 18:01:00 is
    // not. A start later than the end spans midnight, so 22:00 to 06:00 holds 23:00 and 03:00 but
    // not noon. With "abc" as the start, 23:00 is online although the end is 18:00, while the date
    // text gives Inactive even at noon.
    const Case cases[] = {
        {"00:00", "23:59", 23, 59, 30, true},
        {"00:00", "23:59", 0, 0, 0, true},
        {"00:00", "23:59", 12, 0, 0, true},
        {"22:00", "06:00", 23, 0, 0, true},
        {"22:00", "06:00", 3, 0, 0, true},
        {"22:00", "06:00", 12, 0, 0, false},
        {"08:00", "18:00", 18, 0, 59, true},
        {"08:00", "18:00", 18, 1, 0, false},
        {"", "23:59", 12, 0, 0, true},
        {"abc", "18:00", 23, 0, 0, true},
        {"25/11/2006", "23:59", 12, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute));
        // Made anew in each pass, so the fixed time ends with the case it belongs to.
        FixedClock clock(2026, 5, 4, c.hour, c.minute, c.second);
        w->txtStartTime->setText(QString::fromLatin1(c.start));
        w->txtEndTime->setText(QString::fromLatin1(c.end));
        // The handler is called directly, so no real tick has to be waited for. The label is set
        // even though the automatic update is off here.
        w->Timer1_Timer();
        EXPECT_EQ(w->lblOnline->text(), c.online ? "Active" : "Inactive");
    }
}

TEST_F(UpdaterUpload, TheMarkerStartsAnUpdateInsideTheHoursAndWaitsOutsideThem) {
    exportFile("NowOnAir.xml", "<first/>");
    // The marker lies beside the export file and carries its name with ".new" added. Its presence
    // tells the timer that there is something to send.
    exportFile("NowOnAir.xml.new", "New File Updated at now");
    setServer(0, FtpServer::kUser, FtpServer::kPassword, QString());
    // SetUp switched the automatic update off, so this click turns it on.
    w->cmdStartAutoUpdate_Click();
    ASSERT_TRUE(w->autoUpdateOn());
    // The hours are typed after the switch was turned on and must still take effect at the next
    // tick.
    w->txtStartTime->setText("08:00");
    w->txtEndTime->setText("18:00");
    {
        // Two hours past the end. The inner block ends this fixed time before the morning one
        // begins.
        FixedClock evening(2026, 5, 4, 20, 0, 0);
        w->Timer1_Timer();
    }
    // Outside the hours the marker stays, so the item is put off rather than lost, and nothing is
    // logged.
    EXPECT_TRUE(QFile::exists(frmMain::exportsFolder() + "NowOnAir.xml.new"));
    EXPECT_EQ(w->List1->count(), 0);
    {
        FixedClock morning(2026, 5, 4, 9, 0, 0);
        // This one call runs the whole update, upload included, before it returns.
        w->Timer1_Timer();
    }
    // The marker is used up, so the next tick does not send the same item again.
    EXPECT_FALSE(QFile::exists(frmMain::exportsFolder() + "NowOnAir.xml.new"));
    const QStringList got = log();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first(), LangText("msgDetectedNewTrack"));
    // The second server's address is empty, so only one connection is opened and closed.
    EXPECT_EQ(got.count("Closed Internet Connection"), 1);
    EXPECT_EQ(bytesOf(home() + "/NowOnAir.xml"), "<first/>");
    EXPECT_TRUE(w->Timer1->isActive()) << "Update Now enables the timer again";
}

// The user's Update Now while the automatic update runs: the window answers during a throttled
// transfer, and a new item found meanwhile makes exactly one more upload after it.
TEST_F(UpdaterUpload, DuringAThrottledTransferTheBarMovesAndANewItemQueuesOneMoreUpload) {
    // Large enough that the slowed account still has the transfer running at the 6 second check.
    QByteArray big(300 * 1024, 'x');
    exportFile("NowOnAir.xml", big);
    setServer(0, FtpServer::kSlowUser, FtpServer::kPassword, QString());
    // The automatic update has to be on, or the marker written during the transfer would not be
    // looked for.
    w->cmdStartAutoUpdate_Click();
    ASSERT_TRUE(w->autoUpdateOn());
    QList<int> bar;
    // Both timers are set before the click, because the click does not return until the uploads
    // are over. They can fire only if the upload keeps handling events.
    QTimer::singleShot(3000, w, [&] {
        bar << w->ProgressBar1->value();
        exportFile("NowOnAir.xml.new", "New File Updated");
    });
    QTimer::singleShot(6000, w, [&] { bar << w->ProgressBar1->value(); });
    w->cmdUpdateServer_Click();
    // Fatal, as the next line reads both entries. It also shows that the window went on handling
    // events during the transfer.
    ASSERT_EQ(bar.size(), 2) << "the upload ended before the checks";
    // Only a difference is asked for, not a rise.
    EXPECT_NE(bar[0], bar[1]) << "the bar stood still during the transfer";
    const QStringList got = log();
    // The user's upload and the queued one each send the one exported file, which gives two
    // success lines and two separators but a single new-item line. The click returns after the
    // queued upload as well.
    EXPECT_EQ(got.count(LangText("msgDetectedNewTrack")), 1) << got.join('\n').toStdString();
    EXPECT_EQ(got.count("---File uploaded successfully!"), 2) << got.join('\n').toStdString();
    EXPECT_EQ(got.count(QString(94, QChar('-'))), 2);
    EXPECT_FALSE(QFile::exists(frmMain::exportsFolder() + "NowOnAir.xml.new"));
    EXPECT_EQ(bytesOf(server.home(FtpServer::kSlowUser) + "/NowOnAir.xml"), big);
}

TEST_F(UpdaterUpload, TheConnectionTestLogsItsStepsAndAnswersInABox) {
    // Server 2's boxes, the log lines expected from the test, and its result. With address false
    // the host box is emptied.
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* folder;
        bool address;
        QStringList lines;  // prefixes
        bool ok;
    };
    const QString site = "--Opening FTP Site " + server.address();
    const QString uploading = LangText("msgUploadingFile") + " NowOnAir.xml";
    // The test opens the connection and changes the folder but sends no file, although its heading
    // names one. A refused login gives a single error line, without the retries of an upload.
    const Case cases[] = {
        {"works",
         FtpServer::kUser,
         FtpServer::kPassword,
         "live",
         true,
         {uploading, "-Opening Internet Connection", site, "---Connection made",
          "---Changed directory to live", "Closed Internet Connection"},
         true},
        {"wrong password",
         FtpServer::kUser,
         "bad",
         "",
         true,
         {uploading, "-Opening Internet Connection", site,
          "--FTP Site connect error: ", "Closed Internet Connection"},
         false},
        {"unknown folder",
         FtpServer::kUser,
         FtpServer::kPassword,
         "nowhere",
         true,
         {uploading, "-Opening Internet Connection", site, "---Connection made",
          "---Change Directory Error: ", "Closed Internet Connection"},
         false},
        {"empty address", "", "", "", false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Starts from the Options page, so that a failure's move to the Messages page can be seen.
        w->lblIFUOptions_Click();
        // Must follow the page click, which saves the settings. From here on a stored row can come
        // only from the connection test.
        brivon::test::TestEnvironment::clearSettings();
        // The older line is not in any expected list, so the test has to clear the log first, even
        // when the address is empty.
        brivon::AddLogLine("an older line");
        setServer(1, c.user, c.password, c.folder);
        // setServer has just written the address, so it is emptied afterwards.
        if (!c.address) w->txtFtpHost[1]->clear();
        w->TestConnection_Click(1);
        const QStringList got = log();
        ASSERT_EQ(got.size(), c.lines.size()) << got.join('\n').toStdString();
        for (qsizetype n = 0; n < got.size(); ++n)
            EXPECT_TRUE(got[n].startsWith(c.lines[n])) << got[n].toStdString();
        // One box for each outcome, the empty address included.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, LangText(c.ok ? "ConnectionOK" : "lsMsgConError"));
        EXPECT_FALSE(boxes[0].text.isEmpty());
        // A failure shows the Messages page, which saves the settings.
        EXPECT_EQ(w->frIFUOptions->isVisibleTo(w), c.ok);
        EXPECT_EQ(brivon::SettingsRegistry()
                      .GetValue(brivon::InternetUpdaterKey(), "FTPHost2", "<none>")
                      .toString(),
                  c.ok ? QString("<none>") : w->txtFtpHost[1]->text());
        EXPECT_TRUE(w->cmdUpdateServer->isEnabled());
    }
}

// An "ftps://" address: the connection test goes through when the server's certificate comes
// from a trusted authority, and with the system's authorities only it is refused with a log line
// that says why.
TEST_F(UpdaterUpload, AnFtpsServerIsUsedOnlyWithATrustedCertificate) {
    brivon::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok()) << certificates.error().toStdString();
    // A second server beside the fixture's, with its own port and the test's own certificate.
    FtpServer secure(certificates.serverCertificate(), certificates.serverKey());
    ASSERT_TRUE(secure.isRunning()) << secure.error().toStdString();
    const QString address = QStringLiteral("ftps://127.0.0.1:%1").arg(secure.port());
    struct Case {
        const char* name;
        // An empty text leaves just the system's authorities, which do not know the one made for
        // this test.
        QString authorities;
        QString line;  // the line after "--Opening FTP Site …"
        const char* box;
    };
    const Case cases[] = {
        {"trusted", certificates.authority(), "---Connection made", "ConnectionOK"},
        {"untrusted", QString(), "--FTP Site connect error: ", "lsMsgConError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        w->List1->clear();
        brivon::FtpClient::setCertificateAuthorities(c.authorities);
        w->txtFtpHost[1]->setText(address);
        w->txtUserName[1]->setText(FtpServer::kUser);
        w->txtPassword[1]->setText(FtpServer::kPassword);
        w->txtRemoteDirectory[1]->setText("live");
        w->TestConnection_Click(1);
        const QStringList got = log();
        // The line is searched for rather than taken from a fixed place, and the line right after
        // it holds the outcome.
        const qsizetype site = got.indexOf("--Opening FTP Site " + address);
        ASSERT_GE(site, 0) << got.join('\n').toStdString();
        // Makes sure that a line follows before it is read.
        ASSERT_GT(got.size(), site + 1);
        EXPECT_TRUE(got[site + 1].startsWith(c.line)) << got[site + 1].toStdString();
        // The refusal must name the certificate, so a connection that fails for some other reason
        // does not pass as the untrusted case.
        if (c.authorities.isEmpty()) {
            EXPECT_TRUE(got[site + 1].contains("certificate", Qt::CaseInsensitive))
                << got[site + 1].toStdString();
        }
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, LangText(c.box));
    }
    // The setting belongs to the client class and not to this window, so it would carry over into
    // later tests.
    brivon::FtpClient::setCertificateAuthorities(QString());
}

}  // namespace
