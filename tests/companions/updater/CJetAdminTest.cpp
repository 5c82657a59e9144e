// The database administration class on real SQLite files: exclusive access while another
// connection holds the file, compaction with and without a backup, a stale compacted copy,
// repair of a damaged file, a Jet file and a missing one.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "companions/updater/CJetAdmin.h"
#include "core/VbError.h"
#include "platform/db/Connection.h"
#include "support/StockSqlite.h"

namespace {

using brivon::CJetAdmin;

// Runs the database administration class on real SQLite files in a temporary folder that belongs
// to the running test. makeDatabase builds and closes a file, a test then locks, pads or damages
// it, and the outcome is judged by the row count, the raw bytes and the names left in the folder.
// Both kinds of failure are covered: a false result, and a VbError whose number errorOf returns.
class JetAdminFiles : public ::testing::Test {
protected:
    // A database with a table of `rows` rows of 1 KB, most of them deleted again when `holes`.
    QString makeDatabase(const QString& name, int rows, bool holes) {
        const QString path = dir.path() + '/' + name;
        brivon::db::Connection c(QStringLiteral("JetAdminFixture"));
        brivon::db::Connection::Options o;
        o.createIfMissing = true;
        EXPECT_TRUE(c.open(path, o));
        EXPECT_TRUE(c.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
        // A single transaction around the inserts spares SQLite a commit to disk for each row.
        EXPECT_TRUE(c.exec("BEGIN"));
        for (int i = 0; i < rows; ++i) {
            // The precision .1000 pads the number with zeros to 1000 digits, which makes each row
            // about 1 KB.
            EXPECT_TRUE(
                c.exec(QStringLiteral("INSERT INTO t (v) VALUES (printf('%.1000d', %1))").arg(i)));
        }
        EXPECT_TRUE(c.exec("COMMIT"));
        if (holes) {
            // Rows 1 to 10 stay. SQLite keeps the freed pages inside the file, so it remains large
            // and compaction has something to win.
            EXPECT_TRUE(c.exec("DELETE FROM t WHERE id > 10"));
        }
        c.close();
        return path;
    }
    // Returns -1 when the file cannot be opened or counted, which keeps a failure apart from an
    // empty table.
    static int rowsOf(const QString& path) {
        brivon::db::Connection c(QStringLiteral("JetAdminCount"));
        if (!c.open(path)) return -1;
        QSqlQuery q(c.database());
        const int n = q.exec("SELECT count(*) FROM t") && q.next() ? q.value(0).toInt() : -1;
        // The query is finished before the close, so no active statement still holds the
        // connection.
        q.finish();
        c.close();
        return n;
    }
    // Returns 0 when the body throws nothing, so a missing error fails the comparison with the
    // expected number. Other exception types pass through to the test framework.
    static int errorOf(const std::function<void()>& body) {
        try {
            body();
        } catch (const brivon::VbError& e) {
            EXPECT_TRUE(e.source.endsWith(QLatin1String(".CJetAdmin"))) << e.source.toStdString();
            return e.number;
        }
        return 0;
    }
    QStringList filesBeside() const {
        QStringList f = QDir(dir.path()).entryList(QDir::Files);
        f.sort();
        return f;
    }

    QTemporaryDir dir;
    CJetAdmin admin;
};

TEST_F(JetAdminFiles, AFileHeldElsewhereIsNotExclusiveAndIsNotCompacted) {
    const QString path = makeDatabase("held.mdb", 20, false);
    EXPECT_TRUE(admin.CanOpenDbExclusively(path));
    brivon::db::Connection other(QStringLiteral("JetAdminOther"));
    ASSERT_TRUE(other.open(path));
    // IMMEDIATE takes the write lock at once; a plain BEGIN would hold no lock until its first
    // statement, and the file would still look free.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    EXPECT_FALSE(admin.CanOpenDbExclusively(path));
    EXPECT_EQ(errorOf([&] { admin.CompactDatabase(path, QString(), true); }),
              CJetAdmin::kErrNoExclusiveAccess);
    EXPECT_EQ(filesBeside(), QStringList({"held.mdb"}));
    other.exec("ROLLBACK");
    other.close();
    EXPECT_TRUE(admin.CanOpenDbExclusively(path));
}

TEST_F(JetAdminFiles, CompactionReplacesTheFileAndLeavesNoCopiesEvenAfterAStaleOne) {
    const QString path = makeDatabase("songs.mdb", 400, true);
    const qint64 before = QFileInfo(path).size();
    {
        // The name is the database path with "compacted" appended, here songs.mdbcompacted. The
        // block closes the file before compaction has to deal with it.
        QFile stale(path + "compacted");  // left by an interrupted run
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("half a database");
    }
    EXPECT_TRUE(admin.CompactDatabase(path, QString(), true));
    // About 400 KB of rows went in and about 10 KB remain, so a quarter of the old size is a
    // generous limit.
    EXPECT_LT(QFileInfo(path).size(), before / 4);
    EXPECT_EQ(rowsOf(path), 10);
    EXPECT_EQ(filesBeside(), QStringList({"songs.mdb"}));
    // A file that is already compact must go through again without losing rows, this time with the
    // default arguments.
    EXPECT_TRUE(admin.CompactDatabase(path));
    EXPECT_EQ(rowsOf(path), 10);
}

TEST_F(JetAdminFiles, RepairCopiesWhatADamagedFileHoldsAndAHealthyFileStaysAsItIs) {
    const QString healthy = makeDatabase("healthy.mdb", 30, false);
    const QByteArray healthyBytes = [&] {
        QFile f(healthy);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_TRUE(admin.RepairDatabase(healthy, true));
    QFile h(healthy);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    // Equal bytes show that the repair did not rewrite a healthy file, which a row count could not
    // tell.
    EXPECT_EQ(h.readAll(), healthyBytes);

    // A damaged index (its entries no longer match its definition): the copy rebuilds it.
    const QString badIndex = makeDatabase("index.mdb", 50, false);
    {
        brivon::db::Connection c(QStringLiteral("JetAdminDamage"));
        ASSERT_TRUE(c.open(badIndex));
        ASSERT_TRUE(c.exec("CREATE INDEX iv ON t (v)"));
        ASSERT_TRUE(c.exec("PRAGMA writable_schema = ON"));
        ASSERT_TRUE(
            c.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX iv ON t (id DESC)' "
                   "WHERE name = 'iv'"));
        c.close();
    }
    EXPECT_TRUE(admin.RepairDatabase(badIndex, true));
    EXPECT_EQ(rowsOf(badIndex), 50);
    // The row count alone would miss a bad index, so a separate integrity check has to pass as
    // well.
    EXPECT_EQ(brivon::test::stockIntegrityCheck(badIndex), "ok");

    // Garbage over the table's last pages: the copy fails and the backup comes back.
    const QString damaged = makeDatabase("damaged.mdb", 300, false);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Starts 8192 bytes before the end and overwrites 4096, so the last 4096 bytes and the
        // file's length stay as they were.
        f.seek(f.size() - 8192);
        f.write(QByteArray(4096, '\x5A'));
    }
    const QByteArray damagedBytes = [&] {
        QFile f(damaged);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FALSE(admin.RepairDatabase(damaged, true));
    QFile d(damaged);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), damagedBytes);
    // Neither the failed repair nor the successful one may leave a backup or a half-made copy
    // beside the databases.
    EXPECT_EQ(filesBeside(), QStringList({"damaged.mdb", "healthy.mdb", "index.mdb"}));
}

TEST_F(JetAdminFiles, AJetFileAndAMissingFile) {
    const QString jet = dir.path() + "/old.mdb";
    {
        QFile f(jet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray header(2048, '\0');
        // Puts the 15-character signature at offset 4 over 15 zero bytes, so the header stays 2048
        // bytes long.
        header.replace(4, 15, "Standard Jet DB");
        f.write(header);
    }
    // The file exists but is no SQLite database: the exclusive check and the repair answer false,
    // while compaction raises the no-access error.
    EXPECT_FALSE(admin.CanOpenDbExclusively(jet));
    EXPECT_EQ(errorOf([&] { admin.CompactDatabase(jet); }), CJetAdmin::kErrNoExclusiveAccess);
    EXPECT_FALSE(admin.RepairDatabase(jet, true));
    EXPECT_TRUE(QFile::exists(jet));
    EXPECT_FALSE(QFile::exists(jet + ".bak"));
    const QString missing = dir.path() + "/missing.mdb";
    // For a missing file all three methods raise the same error instead of returning false.
    EXPECT_EQ(errorOf([&] { admin.CanOpenDbExclusively(missing); }), CJetAdmin::kErrFileNotFound);
    EXPECT_EQ(errorOf([&] { admin.CompactDatabase(missing); }), CJetAdmin::kErrFileNotFound);
    EXPECT_EQ(errorOf([&] { admin.RepairDatabase(missing); }), CJetAdmin::kErrFileNotFound);
    // A pattern passes the existence check when a file matches it.
    EXPECT_FALSE(admin.CanOpenDbExclusively(dir.path() + "/old.m?b"));
}

}  // namespace
