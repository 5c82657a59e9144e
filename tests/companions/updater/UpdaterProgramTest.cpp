// The real updater program, copied into a temporary program folder and started offscreen with
// this test's settings store, as the studio starts it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/EnvironmentChecks.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/UserSecret.h"
#include "shell/Startup.h"
#include "support/CoreGlobals.h"
#include "support/FtpServer.h"
#include "support/TestEnvironment.h"

namespace {

// The program file and the folders beside it, in a fresh program folder.
class UpdaterProgramFolder {
public:
    UpdaterProgramFolder() {
        program = folder.file(QStringLiteral("brivonupdater"));
        copied = QFile::copy(QStringLiteral(BRIVON_UPDATER_PROGRAM), program);
    }
    // The running copy's single-instance socket, named as the program names it.
    QString socketName() const {
        const QByteArray hash =
            QCryptographicHash::hash(QFileInfo(program).absoluteFilePath().toUpper().toUtf8(),
                                     QCryptographicHash::Sha256)
                .toHex()
                .left(16);
        return QStringLiteral("brivon-%1-%2")
            .arg(QString::number(::getuid()), QString::fromLatin1(hash));
    }
    std::unique_ptr<QProcess> start() const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), brivon::test::TestEnvironment::configHome());
        env.insert(QStringLiteral("BRIVON_START_MINIMIZED"), QStringLiteral("1"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder.path());
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {});
        return p;
    }
    bool listening(int withinMs) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < withinMs) {
            QLocalSocket probe;
            probe.connectToServer(socketName());
            if (probe.waitForConnected(200)) return true;
            QThread::msleep(100);
        }
        return false;
    }

    brivon::test::TempProgramFolder folder;
    QString program;
    bool copied = false;
};

TEST(UpdaterProgram, ASecondCopyEndsSilentlyWhileTheFirstRuns) {
    UpdaterProgramFolder dist;
    ASSERT_TRUE(dist.copied) << BRIVON_UPDATER_PROGRAM;
    auto first = dist.start();
    ASSERT_TRUE(first->waitForStarted(5000));
    ASSERT_TRUE(dist.listening(20000)) << "the first copy never came up";

    // It ends by itself (a program's start and end, on a busy machine too), not when killed.
    auto second = dist.start();
    ASSERT_TRUE(second->waitForFinished(15000)) << "the second copy still runs";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // The first copy loaded its properties from its own program folder.
    EXPECT_TRUE(
        QFileInfo::exists(dist.folder.file(QStringLiteral("Databases/GeneralProperties.dat"))));

    first->kill();
    first->waitForFinished(5000);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool waitFor(const std::function<bool()>& condition, int withinMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < withinMs) {
        if (condition()) return true;
        QThread::msleep(50);
    }
    return condition();
}

// The studio's close request ends the updater at once, in the middle of a throttled upload,
// without a question and without saving its settings.
TEST(UpdaterProgram, TheCloseRequestEndsItDuringAnUploadWithTheSettingsUnchanged) {
    brivon::test::FtpServer server;
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    brivon::test::CoreGlobals globals;
    brivon::test::TestEnvironment::clearSettings();
    UpdaterProgramFolder dist;
    ASSERT_TRUE(dist.copied);
    // The program folder's properties as the studio left them, and the updater's settings.
    brivon::App::setPath(dist.folder.path());
    brivon::CurrentStationPath() = dist.folder.path();
    ASSERT_TRUE(brivon::LoadProperties());
    brivon::SetRegistryRoots();
    brivon::SettingsRegistry().Init(brivon::CRegistry::HKEY_CURRENT_USER);
    const QString key = brivon::InternetUpdaterKey();
    brivon::SettingsRegistry().SetValue(key, "FTPHost", server.address());
    brivon::SettingsRegistry().SetValue(key, "UserName",
                                        QString::fromLatin1(brivon::test::FtpServer::kSlowUser));
    brivon::SettingsRegistry().SetValue(key, "Password", brivon::UserSecret::seal("s3cret"));
    brivon::SettingsRegistry().SetValue(key, "AutoUpdate", " 1");
    const QString exports = dist.folder.file("Exports/");
    {
        QFile big(exports + "NowOnAir.xml");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(400 * 1024, 'y'));
        QFile marker(exports + "NowOnAir.xml.new");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("New File Updated at now");
    }

    auto updater = dist.start();
    ASSERT_TRUE(updater->waitForStarted(5000));
    // The file travels under a name of its own; the live name appears only when it is whole.
    const QString onServer = server.home(brivon::test::FtpServer::kSlowUser) + "/NowOnAir.xml";
    const QString partial = onServer + ".part";
    ASSERT_TRUE(waitFor([&] { return QFileInfo(partial).size() > 0; }, 20000))
        << "the automatic update never began to upload";
    EXPECT_FALSE(QFileInfo::exists(exports + "NowOnAir.xml.new"));
    const QByteArray settingsBefore = fileBytes(brivon::SettingsStore::filePath());
    ASSERT_FALSE(settingsBefore.isEmpty());

    {
        QFile request(dist.folder.file("BNTNFTP.JCL"));
        ASSERT_TRUE(request.open(QIODevice::WriteOnly));
        request.write("Brivon Tessaron closed at now\r\n");
    }
    // The request is looked for every second; several times that ends it on a busy machine.
    ASSERT_TRUE(updater->waitForFinished(10000)) << "the updater still runs";
    EXPECT_EQ(updater->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(updater->exitCode(), 0);
    EXPECT_LT(QFileInfo(partial).size(), 400 * 1024) << "the upload was not running";
    EXPECT_FALSE(QFileInfo::exists(onServer));
    EXPECT_FALSE(QFileInfo::exists(dist.folder.file("BNTNFTP.JCL")));
    EXPECT_EQ(fileBytes(brivon::SettingsStore::filePath()), settingsBefore);
}

// SIGTERM and SIGINT (a system shutdown, a service stop) end it as its own exit does: a normal
// end, not a crash.
TEST(UpdaterProgram, TerminationSignalsEndItNormally) {
    brivon::test::CoreGlobals globals;
    UpdaterProgramFolder dist;
    ASSERT_TRUE(dist.copied);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        auto updater = dist.start();
        ASSERT_TRUE(updater->waitForStarted(5000));
        ASSERT_TRUE(dist.listening(20000)) << "the updater never came up";
        ASSERT_EQ(::kill(pid_t(updater->processId()), signal), 0);
        ASSERT_TRUE(updater->waitForFinished(20000)) << "the updater still runs";
        EXPECT_EQ(updater->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(updater->exitCode(), 0);
    }
}

// The studio's start of its companion finds the program and starts it hidden; its close
// request ends it again.
TEST(UpdaterProgram, TheStudioStartsItAndItsCloseRequestEndsIt) {
    brivon::test::CoreGlobals globals;
    UpdaterProgramFolder dist;
    ASSERT_TRUE(dist.copied);
    brivon::App::setPath(dist.folder.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString error;
    ASSERT_TRUE(brivon::StartCompanion(QStringLiteral("brivonupdater"), &error))
        << error.toStdString();
    ASSERT_TRUE(dist.listening(20000)) << "the updater did not come up";
    ASSERT_TRUE(waitFor([&] { return brivon::ProcessRunsFrom(dist.program); }, 1000));
    {
        QFile request(dist.folder.file("BNTNFTP.JCL"));
        ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(waitFor([&] { return !brivon::ProcessRunsFrom(dist.program); }, 3000))
        << "the updater did not end on the close request";
}

}  // namespace
