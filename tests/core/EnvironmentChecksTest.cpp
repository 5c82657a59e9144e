/*
 * Runs the start-up checks for screen size, date format, network location and an already running
 * copy. A refusal ends in a message box or warning and a request to end the program, so a recorder
 * takes over both handlers and the tests count calls while the test process lives on. The tests
 * about other copies use real counterparts: a child process started from a copied executable, and
 * a thread that serves the local socket the checks connect to.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/StepLine.h"
#include "core/frmGen_DateTimeFormatWarning.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// Records boxes and ends instead of showing and exiting.
class Recorder {
public:
    // Both handlers capture `this`, so they must not outlive the object. The ended state is reset
    // first, so that an end recorded by an earlier test does not carry over into this one.
    Recorder() {
        ResetProgramEnded();
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            // Answers every box at once, so the check that asked goes on without waiting for a
            // user.
            return kMsgOk;
        });
        setProgramEndHandler([this](int) { ++ends; });
    }
    // Empty functions take the capturing handlers out before `boxes` and `ends` are destroyed. The
    // second reset leaves no ended state behind for the next test.
    ~Recorder() {
        setMessageBoxPresenter({});
        setProgramEndHandler({});
        ResetProgramEnded();
    }
    QStringList boxes;
    int ends = 0;
};

}  // namespace

TEST(EnvironmentChecks, ScreenResolution) {
    struct Case {
        int w, h;
        double dpi;
        const char* answer;
        bool ends;
    };
    // Two rules meet here. Below 1024x768 the answer is the size itself and nothing ends, even for
    // 800x600 at 120 dpi. From 1024x768 up the answer is "OK", but at 120 or 144 dpi the program
    // ends unless the screen has 1280x1024: 1280x960 at 120 dpi ends, 1280x1024 does not.
    const Case cases[] = {
        {1024, 768, 96, "OK", false},       {1023, 768, 96, "1023x768", false},
        {1024, 767, 96, "1024x767", false}, {800, 600, 120, "800x600", false},
        {1024, 768, 120, "OK", true},       {1280, 1024, 120, "OK", false},
        {1280, 960, 120, "OK", true},       {1152, 864, 144, "OK", true},
        {1280, 1024, 96, "OK", false},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so that `ends` and `boxes` count this case alone.
        Recorder r;
        EXPECT_EQ(CheckScreenResolution(ScreenInfo{QSize(c.w, c.h), c.dpi}), c.answer)
            << c.w << "x" << c.h << "@" << c.dpi;
        EXPECT_EQ(r.ends == 1, c.ends) << c.w << "x" << c.h << "@" << c.dpi;
        if (c.ends) {
            ASSERT_EQ(r.boxes.size(), 1);
            EXPECT_TRUE(r.boxes[0].startsWith("You are using the resolution "));
            EXPECT_TRUE(r.boxes[0].endsWith("1280x1024\r\nBrivon will not start-up"));
        }
    }
}

TEST(EnvironmentChecks, DateTimeFormatsOfTheReferenceMoment) {
    struct Case {
        const char* picture;
        const char* separator;
        DateFormatVerdict verdict;
    };
    // One- and two-digit day and month pictures both pass as European. Dots in the date, the year
    // first or a two-digit year are refused, and so is a good date picture whose time separator is
    // not a colon.
    const Case cases[] = {
        {"dd/mm/yyyy", ":", DateFormatVerdict::European},
        {"d/m/yyyy", ":", DateFormatVerdict::European},
        {"mm/dd/yyyy", ":", DateFormatVerdict::American},
        {"dd.mm.yyyy", ":", DateFormatVerdict::Refused},
        {"yyyy/mm/dd", ":", DateFormatVerdict::Refused},
        {"dd/mm/yy", ":", DateFormatVerdict::Refused},
        {"dd/mm/yyyy", ".", DateFormatVerdict::Refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeDateTimeFormat(c.picture, c.separator), c.verdict)
            << c.picture << c.separator;
}

TEST(EnvironmentChecks, DateCheckWritesItsResultOrRefusesThroughTheWarning) {
    Recorder r;
    CheckDateTimeFormat();
    EXPECT_EQ(CurrentStepLine(), "Checking Date & Time Format...  European Date Format Detected");
    CheckDateTimeFormat("mm/dd/yyyy", ":");
    EXPECT_EQ(CurrentStepLine(), "Checking Date & Time Format...  American Date Format Detected");
    EXPECT_EQ(r.ends, 0);

    // The warning's only button ends the program.
    QString comments;
    // The checks after the call need the click to have happened during it, so the timer must
    // already run when the warning opens; its timeouts are served while the warning waits.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&comments, &poll] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<frmGen_DateTimeFormatWarning*>(top);
            if (!w || !w->isVisible()) continue;
            // Stopped before the click, so that no later timeout clicks again. The text is read
            // first as well, while the window is certain to exist.
            poll.stop();
            comments = w->lblTimeComments->text();
            w->cmdOK->click();
        }
    });
    poll.start();
    CheckDateTimeFormat("dd.mm.yyyy", ":");
    EXPECT_EQ(r.ends, 1);
    // A refusal adds no result, so the step line still ends with the blank after the dots.
    EXPECT_EQ(CurrentStepLine(), "Checking Date & Time Format... ");
    const QStringList lines = comments.split("\r\n");
    // Guards the indexes below, which go up to 6.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], " All basic operations of Brivon are based on dates and times.");
    EXPECT_TRUE(lines[3].startsWith(">>> But your system returns "));
    EXPECT_TRUE(lines[3].contains('.'));
    EXPECT_EQ(lines[6], "We are sorry for the inconvenience");
}

TEST(EnvironmentChecks, NetworkFileSystems) {
    // The type has to match exactly: 0x01021997 counts as a network while 0x01021994 in the next
    // list does not.
    for (long type : {0x6969L, 0x517BL, 0xFF534D42L, 0xFE534D42L, 0x01021997L})
        EXPECT_TRUE(IsNetworkFileSystemType(type)) << std::hex << type;
    for (long type : {0xEF53L /* ext4 */, 0x01021994L /* tmpfs */, 0x58465342L /* xfs */})
        EXPECT_FALSE(IsNetworkFileSystemType(type)) << std::hex << type;
    // Paths to a server count in both spellings, with backslashes and with slashes; a local folder
    // does not.
    EXPECT_TRUE(IsNetworkPath("\\\\SERVER\\Share\\Brivon"));
    EXPECT_TRUE(IsNetworkPath("//server/share/brivon"));
    EXPECT_FALSE(IsNetworkPath(QDir::tempPath()));
}

TEST(EnvironmentChecks, WorkstationProgramFromTheProgramFolderRefusesTheStart) {
    test::TempProgramFolder folder(false);
    App::setPath(folder.path());
    Recorder r;
    // Run once before any process exists, so that the end counted later can only come from the
    // sleeper.
    CheckRunningInstance();
    EXPECT_EQ(r.ends, 0);

    // A real process whose executable is the workstation program of this folder (names compare
    // without regard to case).
    const QString program = folder.file("bntn1-ws.exe");
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    // Adds the owner's execute right to whatever the copy received; without it the process could
    // not be started.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QProcess sleeper;
    sleeper.start(program, {"30"});
    // Without a running process the next check would prove nothing, so the test stops here.
    ASSERT_TRUE(sleeper.waitForStarted());
    CheckRunningInstance();
    EXPECT_EQ(r.ends, 1);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes[0], "Brivon detected another instance of it already open. Cannot continue");

    // The same program in another folder does not count.
    test::TempProgramFolder other(false);
    App::setPath(other.path());
    CheckRunningInstance();
    // The sleeper is still running and only the program path has changed, so an unchanged count
    // shows that the folder is part of the comparison.
    EXPECT_EQ(r.ends, 1);
    sleeper.kill();
    sleeper.waitForFinished();
    // The path is global state; left alone, it would name a temporary folder that goes away with
    // this test.
    App::setPath(QString());
}

namespace {
// A running copy on its own thread: answers every activation request with `answer`.
class RunningCopy : public QThread {
public:
    explicit RunningCopy(QByteArray answer) : m_answer(std::move(answer)) {}
    // The server is created here and not in the constructor, so that it belongs to the thread that
    // uses it. The thread has no event loop and works through the blocking waitFor calls instead.
    void run() override {
        QLocalServer server;
        // A socket file left by a crashed run would make listen() fail on Unix.
        QLocalServer::removeServer(InstanceSocketName());
        if (!server.listen(InstanceSocketName())) return;
        listening = true;
        while (!isInterruptionRequested()) {
            // The short wait lets the loop notice an interruption request within about 50 ms.
            if (!server.waitForNewConnection(50)) continue;
            QLocalSocket* client = server.nextPendingConnection();
            // A client that connects without sending the request gets no answer and is simply
            // disconnected.
            if (client->waitForReadyRead(2000) && client->readLine().trimmed() == "ACTIVATE") {
                client->write(m_answer + "\n");
                client->flush();
                client->waitForBytesWritten(1000);
            }
            client->disconnectFromServer();
            delete client;
        }
    }
    // Written by this thread and read by the test's thread, hence atomic. It turns true only after
    // listen() has succeeded.
    std::atomic<bool> listening{false};

private:
    QByteArray m_answer;
};
}  // namespace

TEST(EnvironmentChecks, PreviousCopyComesToTheFrontOrTheStartGoesOn) {
    for (const char* answer : {"FOUND", "NONE"}) {
        Recorder r;
        RunningCopy copy{QByteArray(answer)};
        copy.start();
        // Waits up to 100 x 10 ms for the server, since a check made earlier would find no socket.
        for (int i = 0; i < 100 && !copy.listening; ++i) QThread::msleep(10);
        ASSERT_TRUE(copy.listening);
        EXPECT_TRUE(PreviousInstanceRunning());
        ActivatePreviousInstance();
        EXPECT_EQ(r.ends, QByteArray(answer) == "FOUND" ? 1 : 0) << answer;
        // The thread must have finished before `copy` is destroyed, because Qt aborts when a
        // running QThread is deleted.
        copy.requestInterruption();
        copy.wait();
    }
    // Both servers are gone by now, so nothing answers on the socket name.
    EXPECT_FALSE(PreviousInstanceRunning());
}
