// The file work of a backup run on real folders: names, whole copies of the databases while a
// second connection writes, the clean-up table, the count and the free space.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <atomic>
#include <thread>

#include "companions/backup/BackupFiles.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/StockSqlite.h"
#include "support/TestEnvironment.h"

namespace {

namespace bf = brivon::BackupFiles;
namespace db = brivon::db;

// An ASSERT in a helper leaves the helper and not the calling test, so after a failed open the
// test runs on with the failure recorded. The file closes when f goes out of scope, so the bytes
// are on disk before the caller's next step.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

TEST(BackupFileNames, StationNamesAreCleanedAndStampsRecognised) {
    const QDateTime moment(QDate(2010, 10, 23), QTime(21, 49, 12));
    // The colon and the slash each become one blank. The colon's blank joins the one already after
    // it, hence two blanks behind "Radio" and one between "One" and "Two".
    EXPECT_EQ(bf::backupFolderName("Radio: One/Two", moment), "Radio  One Two 2010-10-23 21_49_12");
    EXPECT_EQ(bf::backupFolderName("", moment), " 2010-10-23 21_49_12");
    // The stamp is looked up with the raw station name, so backupStamp has to clean it just as
    // backupFolderName did, or the prefix would not match.
    EXPECT_EQ(bf::backupStamp("Radio  One Two 2010-10-23 21_49_12", "Radio: One/Two"), moment);
    // In turn: no stamp at all, a date without a time, another station's prefix, month 13 with day
    // 40, and text after a valid stamp.
    const char* notBackups[] = {"Keep", "Radio  One Two 2010-10-23", "Other 2010-10-23 21_49_12",
                                "Radio  One Two 2010-13-40 21_49_12",
                                "Radio  One Two 2010-10-23 21_49_12 copy"};
    for (const char* name : notBackups)
        EXPECT_FALSE(bf::backupStamp(name, "Radio: One/Two").isValid()) << name;
}

// Every database copied while a writer inserts opens clean; journals are left out; other files
// arrive byte for byte over older copies.
TEST(BackupCopy, DatabasesCopiedUnderAWriterAreConsistent) {
    brivon::test::TempProgramFolder folder;
    const QString source = folder.file("Databases");
    const QString live = source + "/Live.db";
    {
        // The block closes this connection before the writer opens the same file.
        db::Connection setup("setup");
        db::Connection::Options options;
        options.createIfMissing = true;
        ASSERT_TRUE(setup.open(live, options)) << setup.lastError().toStdString();
        ASSERT_TRUE(setup.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, payload TEXT)"));
        // Each payload is 200 random bytes as 400 hex digits, so 5000 rows come to about 2 MB and
        // a copy takes long enough for inserts to fall into it.
        ASSERT_TRUE(setup.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 5000) INSERT INTO t (payload) SELECT hex(randomblob(200)) FROM n"));
    }
    writeText(source + "/Live.db-journal", "left over");
    writeText(source + "/notes.txt", "fresh text");
    const QString target = folder.file("copy");
    ASSERT_TRUE(QDir().mkpath(target));
    // The old text is longer than the new one, so a copy that wrote over it without cutting it
    // would leave a tail behind "fresh text".
    writeText(target + "/notes.txt", "an older and longer text");

    std::atomic<bool> stop{false};
    std::atomic<int> inserted{0};
    std::thread writer([&] {
        db::Connection w("writer");
        if (!w.open(live)) return;
        while (!stop) {
            // An insert refused while the database is locked is not counted, so the counter holds
            // rows that were really committed.
            if (w.exec("INSERT INTO t (payload) VALUES (hex(randomblob(200)))")) ++inserted;
        }
    });
    while (inserted < 20) std::this_thread::yield();
    QString error;
    bool copied = true;
    // The second and third pass copy over files the pass before has left. The loop ends at the
    // first failure, so error still holds that pass's reason.
    for (int pass = 0; pass < 3 && copied; ++pass) copied = bf::copyFolderFiles(source, target, &error);
    // The writer is joined before the assertion: a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable terminates the whole process.
    stop = true;
    writer.join();
    ASSERT_TRUE(copied) << error.toStdString();

    EXPECT_FALSE(QFile::exists(target + "/Live.db-journal"));
    QFile notes(target + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "fresh text");
    const QStringList files = QDir(source).entryList(QDir::Files);
    int databases = 0;
    for (const QString& name : files) {
        if (name.endsWith("-journal")) continue;
        ASSERT_TRUE(QFile::exists(target + "/" + name)) << name.toStdString();
        // The kind is read from the copy, not the source. A file of another kind needs to be
        // present and no more.
        if (db::fileKind(target + "/" + name) != db::FileKind::SQLite) continue;
        ++databases;
        // As the station's engineer checks a backup: with the stock tool.
        EXPECT_EQ(brivon::test::stockIntegrityCheck(target + "/" + name), "ok")
            << name.toStdString();
    }
    // Live.db and at least one database the program folder came with; without this bound the loop
    // could pass having checked nothing.
    EXPECT_GE(databases, 2);
    db::Connection copy("copy");
    ASSERT_TRUE(copy.open(target + "/Live.db"));
    // The 5000 rows of the set-up plus the 20 waited for.
    EXPECT_GE(db::count(copy, "SELECT COUNT(*) FROM t"), 5020);
    EXPECT_TRUE(QDir(target).entryList({"*.partial"}, QDir::Files).isEmpty());
}

TEST(BackupCopy, AnUnwritableDestinationFailsWithTheReason) {
    brivon::test::TempProgramFolder folder;
    QString error;
    // The parent "missing" does not exist either, so the copy is expected to fail and not to make
    // the path itself.
    EXPECT_FALSE(bf::copyFolderFiles(folder.file("Databases"), folder.file("missing/deeper"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Only stamped folders of the station go, by the stamp's day; the user's own folder stays.
TEST(BackupCleanUp, OldBackupsTable) {
    const QString station = "Radio: One/Two";
    const QDateTime now(QDate(2010, 10, 23), QTime(21, 49, 12));
    // Oldest first. The survivors are gathered in this order too, so the lists compare element by
    // element.
    const int ages[] = {16, 15, 1, 0};
    struct Case {
        int maxBackups;
        QList<int> remaining;  // ages still there
    };
    // With 15, the backup aged 16 days goes and the one aged exactly 15 stays. With 0, today's
    // backup stays, and -3 acts like 0 and does not empty the folder.
    const Case cases[] = {{15, {15, 1, 0}}, {0, {0}}, {-3, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxBackups);
        QTemporaryDir dir;
        for (int age : ages) {
            const QString path = dir.filePath(bf::backupFolderName(station, now.addDays(-age)));
            ASSERT_TRUE(QDir().mkpath(path));
            writeText(path + "/db.dat", "x");
            // A read-only file inside must not stop the removal of its folder.
            QFile::setPermissions(path + "/db.dat", QFileDevice::ReadOwner);
        }
        ASSERT_TRUE(QDir().mkpath(dir.filePath("Keep")));
        // A trailing "/" names the same folder.
        bf::removeOldBackups(dir.path() + "/", station, c.maxBackups, now);
        QList<int> remaining;
        for (int age : ages)
            if (QDir(dir.filePath(bf::backupFolderName(station, now.addDays(-age)))).exists())
                remaining << age;
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_TRUE(QDir(dir.filePath("Keep")).exists());
        EXPECT_EQ(bf::backupFolders(dir.path(), station).size(), c.remaining.size());
    }
}

TEST(BackupFreeSpace, ExistingFoldersGiveGigabytesOtherwiseInvalidDrive) {
    QTemporaryDir dir;
    // None of the three last levels exists, and a size is still expected, so a backup folder that
    // is yet to be made can show its room.
    const QString text = bf::freeSpaceText(dir.filePath("not/yet/made"));
    EXPECT_TRUE(text.endsWith(" GB")) << text.toStdString();
    EXPECT_TRUE(text.contains(QLocale().decimalPoint())) << text.toStdString();
    EXPECT_EQ(bf::freeSpaceText(""), "INVALID DRIVE");
    EXPECT_EQ(bf::freeSpaceText("relative/folder"), "INVALID DRIVE");
}

}  // namespace
