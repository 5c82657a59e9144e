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

    QElapsedTimer clock;
    clock.start();
    auto second = dist.start();
    ASSERT_TRUE(second->waitForFinished(2000)) << "the second copy still runs";
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // The first copy loaded its properties from its own program folder.
    EXPECT_TRUE(
        QFileInfo::exists(dist.folder.file(QStringLiteral("Databases/GeneralProperties.dat"))));

    first->kill();
    first->waitForFinished(5000);
}

}  // namespace
