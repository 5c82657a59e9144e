// The real backup program, copied into a temporary program folder and started offscreen and
// minimised, as the studio starts it: the first start backs up at once, the close request ends
// it with the settings saved, and a second copy ends at once.

#include <gtest/gtest.h>
#include <sqlite3.h>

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
    QStringList everything() const {
        return QDir(folder.file(QStringLiteral("Brivon Database Backups")))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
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

// A backup killed half-way (its copy of the first database waits on a writer's lock) leaves no
// folder that looks like a backup; the next start removes the leftover and makes a whole one.
TEST(BackupProgram, AKillHalfWayLeavesNoBackupAndTheNextStartClearsIt) {
    brivon::test::CoreGlobals globals;
    BackupProgramFolder dist;
    ASSERT_TRUE(dist.copied);
    QFile::remove(dist.folder.file("Databases/BackupProperties.dat"));
    const QStringList databases =
        QDir(dist.folder.file("Databases")).entryList({"*.MDB"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(databases.isEmpty());
    const QString first = databases.first();
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dist.folder.file("Databases/" + first)).constData(),
                           &writer),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto run = dist.start();
    ASSERT_TRUE(run->waitForStarted(5000));
    const auto halfWay = [&] {
        for (const QString& name : dist.everything())
            if (QFile::exists(
                    dist.folder.file("Brivon Database Backups/" + name + "/" + first + ".partial")))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(halfWay, 15000)) << "the backup did not start its copy";
    run->kill();
    ASSERT_TRUE(run->waitForFinished(5000));
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_TRUE(dist.backups().isEmpty()) << dist.backups().join(", ").toStdString();
    EXPECT_EQ(dist.everything().size(), 1);

    auto again = dist.start();
    ASSERT_TRUE(again->waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return !dist.backups().isEmpty(); }, 15000))
        << "no backup after the next start";
    again->terminate();
    ASSERT_TRUE(again->waitForFinished(20000));
    ASSERT_EQ(dist.everything(), dist.backups());
    ASSERT_EQ(dist.backups().size(), 1);
    const QDir made(dist.folder.file("Brivon Database Backups/" + dist.backups().first()));
    EXPECT_TRUE(made.exists(first));
    EXPECT_TRUE(made.entryList({"*.partial"}, QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
