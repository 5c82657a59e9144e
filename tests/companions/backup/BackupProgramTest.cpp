// The real backup program, copied into a temporary program folder and started offscreen and
// minimised, as the studio starts it: the first start backs up at once, the close request ends
// it with the settings saved, and a second copy ends at once.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>

#include "companions/backup/BackupPropertiesModule.h"
#include "core/AppInfo.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

namespace {

bool waitUntil(const std::function<bool()>& condition, int withinMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < withinMs) {
        if (condition()) return true;
        QThread::msleep(50);
    }
    return condition();
}

class BackupProgramFolder {
public:
    BackupProgramFolder() {
        program = folder.file(QStringLiteral("brivonbackup"));
        copied = QFile::copy(QStringLiteral(BRIVON_BACKUP_PROGRAM), program);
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
    QStringList backups() const {
        return QDir(folder.file(QStringLiteral("Brivon Database Backups")))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    brivon::test::TempProgramFolder folder;
    QString program;
    bool copied = false;
};

TEST(BackupProgram, BacksUpAtFirstStartEndsOnTheCloseRequestAndRunsOnce) {
    brivon::test::CoreGlobals globals;
    BackupProgramFolder dist;
    ASSERT_TRUE(dist.copied) << BRIVON_BACKUP_PROGRAM;
    QFile::remove(dist.folder.file("Databases/BackupProperties.dat"));
    auto first = dist.start();
    ASSERT_TRUE(first->waitForStarted(5000));
    // Start-up under the sanitizer takes its time; the first tick after the load backs up.
    ASSERT_TRUE(waitUntil([&] { return !dist.backups().isEmpty(); }, 15000))
        << "no backup after the first start";

    auto second = dist.start();
    ASSERT_TRUE(second->waitForFinished(5000)) << "the second copy still runs";
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    QFile request(dist.folder.file("BNTNBACKUP.JCL"));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    request.write("Brivon Tessaron closed at 21:49:12\r\n");
    request.close();
    // The watch looks every 5 seconds; the bound only tells that the request ends it, with
    // room for a start-up and an exit on a busy machine.
    ASSERT_TRUE(first->waitForFinished(25000)) << "the close request did not end it";
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(request.fileName()));

    brivon::App::setPath(dist.folder.path());
    brivon::BackupProperties() = {};
    brivon::LoadBackupProperties();
    EXPECT_EQ(brivon::BackupProperties().HoursInterval, 24);
    EXPECT_GT(brivon::BackupProperties().LastBackup, 0.0);
    EXPECT_EQ(dist.backups().size(), 1);
    brivon::BackupProperties() = {};
}

// SIGTERM (a system shutdown, a service stop) ends it as its terminate link does: a normal end
// with its settings saved.
TEST(BackupProgram, SigtermEndsItWithItsSettingsSaved) {
    brivon::test::CoreGlobals globals;
    BackupProgramFolder dist;
    ASSERT_TRUE(dist.copied);
    const QString settings = dist.folder.file("Databases/BackupProperties.dat");
    QFile::remove(settings);
    auto backup = dist.start();
    ASSERT_TRUE(backup->waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return !dist.backups().isEmpty(); }, 15000))
        << "no backup after the first start";
    QFile::remove(settings);
    backup->terminate();
    ASSERT_TRUE(backup->waitForFinished(20000)) << "SIGTERM did not end it";
    EXPECT_EQ(backup->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(backup->exitCode(), 0);
    EXPECT_TRUE(QFile::exists(settings));
}

}  // namespace
