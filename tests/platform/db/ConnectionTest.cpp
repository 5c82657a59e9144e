#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <future>
#include <thread>

#include "DbFixture.h"
#include "platform/db/SqlScript.h"
#include "support/StockSqlite.h"

namespace brivon::test {

using ConnectionTest = DbFixture;

TEST_F(ConnectionTest, OpensWithTheSettingsOfASharedFolder) {
    EXPECT_EQ(column("PRAGMA journal_mode"), QStringList{"delete"});
    EXPECT_EQ(column("PRAGMA synchronous"), QStringList{"2"});
    EXPECT_EQ(column("PRAGMA foreign_keys"), QStringList{"1"});
    EXPECT_EQ(db.busyWaitMs(), 10000);
    run("CREATE TABLE p (id INTEGER PRIMARY KEY)");
    run("CREATE TABLE c (id INTEGER PRIMARY KEY, p INTEGER REFERENCES p(id))");
    EXPECT_FALSE(db.exec("INSERT INTO c (p) VALUES (42)"));
    EXPECT_TRUE(db.lastError().contains("FOREIGN KEY")) << db.lastError().toStdString();
}

TEST_F(ConnectionTest, AWalFileIsSwitchedBackToARollbackJournal) {
    run("PRAGMA journal_mode=WAL");
    ASSERT_TRUE(db.close());
    ASSERT_TRUE(db.open(path()));
    EXPECT_EQ(column("PRAGMA journal_mode"), QStringList{"delete"});
}

TEST_F(ConnectionTest, OpenRefusesWhatIsNotAStationDatabase) {
    db::Connection c(QStringLiteral("other"));
    EXPECT_FALSE(c.open(m_dir.filePath("missing.MDB")));
    EXPECT_TRUE(c.lastError().contains("not found"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("missing.MDB")));  // nothing created
    EXPECT_FALSE(c.isOpen());
    EXPECT_TRUE(c.close());
}

// Statements that fail only because another connection holds the file are counted, so that a
// caller can tell "busy, try later" from "not there"; other failures are not.
TEST_F(ConnectionTest, BusyFailuresAreCountedApartFromOtherFailures) {
    run("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    db::Connection::Options brief;
    brief.busyTimeoutMs = 20;
    db::Connection reader(QStringLiteral("reader"));
    ASSERT_TRUE(reader.open(path(), brief));
    {
        db::Query q(reader, "SELECT COUNT(*) FROM missing_table");
        EXPECT_FALSE(q.ok());
    }
    EXPECT_FALSE(reader.exec("INSERT INTO missing_table VALUES (1)"));
    EXPECT_EQ(reader.busyFailures(), 0u);

    run("BEGIN EXCLUSIVE");
    {
        db::Query q(reader, "SELECT COUNT(*) FROM t");
        EXPECT_FALSE(q.exec());
        EXPECT_TRUE(q.error().contains("locked")) << q.error().toStdString();
    }
    EXPECT_EQ(reader.busyFailures(), 1u);
    EXPECT_FALSE(reader.exec("INSERT INTO t DEFAULT VALUES"));
    EXPECT_EQ(reader.busyFailures(), 2u);
    run("COMMIT");
    db::Query q(reader, "SELECT COUNT(*) FROM t");
    EXPECT_TRUE(q.exec() && q.next());
    EXPECT_EQ(reader.busyFailures(), 2u);
}

// A connection of a thread that must stay responsive: a database held for long costs it one busy
// wait per window, not one per statement; a free database is read at once within the window,
// and after it a statement waits its whole busy time again.
TEST_F(ConnectionTest, AHeldDatabaseCostsOneBusyWaitPerWindow) {
    run("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    db::Connection::Options ui;
    ui.busyTimeoutMs = 300;
    ui.failFastWhileHeld = true;
    ui.heldWindowMs = 800;
    db::Connection reader(QStringLiteral("reader"));
    ASSERT_TRUE(reader.open(path(), ui));
    auto timedRead = [&](bool* ok) {
        QElapsedTimer t;
        t.start();
        db::Query q(reader, "SELECT COUNT(*) FROM t");
        *ok = q.exec() && q.next();
        return t.elapsed();
    };
    bool ok = true;
    run("BEGIN EXCLUSIVE");
    EXPECT_GE(timedRead(&ok), 250);  // the first statement waits its busy time
    EXPECT_FALSE(ok);
    EXPECT_LT(timedRead(&ok), 150);  // the next ones in the window do not
    EXPECT_FALSE(ok);
    EXPECT_FALSE(reader.exec("INSERT INTO t DEFAULT VALUES"));
    EXPECT_EQ(reader.busyFailures(), 3u);
    EXPECT_EQ(reader.busyWaitMs(), 0);
    run("COMMIT");
    timedRead(&ok);
    EXPECT_TRUE(ok);  // free again: read at once, within the window too

    QThread::msleep(900);
    run("BEGIN EXCLUSIVE");
    EXPECT_GE(timedRead(&ok), 250);  // a new window: the whole wait again
    EXPECT_FALSE(ok);
    run("COMMIT");
    QThread::msleep(900);
    EXPECT_EQ(reader.busyWaitMs(), 300);
}

// The busy wait still gives up after its whole time, and goes on once the lock is let go: a lock
// let go while a statement waits is taken then; one held past the wait (through its short tries
// and into its long ones) fails the statement after that time, not before it.
TEST_F(ConnectionTest, AStatementWaitsItsWholeBusyTimeAndGoesOnWhenTheLockIsLetGo) {
    run("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    struct Case {
        int busyMs, holdMs;
        bool read;
    } const cases[] = {{5000, 60, true}, {1000, 1600, false}, {30, 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busyMs);
        db::Connection::Options options;
        options.busyTimeoutMs = c.busyMs;
        db::Connection reader(QStringLiteral("reader"));
        ASSERT_TRUE(reader.open(path(), options));
        std::promise<void> held;
        std::thread holder([&] {
            sqlite3* other = nullptr;
            sqlite3_open(path().toUtf8().constData(), &other);
            sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            held.set_value();
            QThread::msleep(c.holdMs);
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
        held.get_future().wait();
        QElapsedTimer waited;
        waited.start();
        db::Query q(reader, "SELECT COUNT(*) FROM t");
        const bool read = q.exec() && q.next();
        const qint64 ms = waited.elapsed();
        holder.join();
        EXPECT_EQ(read, c.read) << q.error().toStdString();
        if (c.read) {
            EXPECT_EQ(reader.busyFailures(), 0u);
        } else {
            EXPECT_GE(ms, c.busyMs - 5);
            EXPECT_LT(ms, c.holdMs);
            EXPECT_EQ(reader.busyFailures(), 1u);
        }
    }
}

TEST_F(ConnectionTest, ManyConnectionsOfOneNameAndReopen) {
    db::Connection a(QStringLiteral("MainConnection")), b(QStringLiteral("MainConnection"));
    ASSERT_TRUE(a.open(path()));
    ASSERT_TRUE(b.open(path()));
    EXPECT_NE(a.database().connectionName(), b.database().connectionName());
    ASSERT_TRUE(a.close());
    EXPECT_FALSE(a.isOpen());
    EXPECT_FALSE(a.exec("SELECT 1"));
    ASSERT_TRUE(a.open(path()));
    EXPECT_TRUE(a.exec("SELECT 1"));
}

TEST_F(ConnectionTest, VacuumIntoMakesAUsableCopy) {
    run("CREATE TABLE t (name TEXT COLLATE NOCASE)");
    run("CREATE INDEX t_name ON t (name)");
    db::Query insert(db, "INSERT INTO t VALUES (:n)");
    for (const char* n : {"Άννα", "αννα", "Zoë", "zoe"})
        ASSERT_TRUE(insert.exec({{"n", QString::fromUtf8(n)}}));
    const QString copy = m_dir.filePath("copy with space.BAK");
    ASSERT_TRUE(db.vacuumInto(copy)) << db.lastError().toStdString();
    db::Connection c;
    ASSERT_TRUE(c.open(copy));
    EXPECT_EQ(db::count(c, "SELECT COUNT(*) FROM t WHERE name = 'Άννα'"), 1);
    EXPECT_EQ(db::count(c, "SELECT COUNT(*) FROM t WHERE textfold(name) = textfold('ΆΝΝΑ')"), 1);
    c.close();
    EXPECT_EQ(stockIntegrityCheck(copy), "ok");
    EXPECT_FALSE(db.vacuumInto(copy));  // never over an existing file
}

TEST_F(ConnectionTest, ScriptsRunStatementsTriggersAndComments) {
    const QString sql = QStringLiteral(
        "-- a table; and a view\n"
        "CREATE TABLE a (id INTEGER PRIMARY KEY, n TEXT COLLATE NOCASE DEFAULT 'x;y');\n"
        "CREATE VIEW v AS SELECT id, n FROM a;\n"
        "/* an updatable view */\n"
        "CREATE TRIGGER v_update INSTEAD OF UPDATE ON v\n"
        "BEGIN\n"
        "    UPDATE a SET n = NEW.n WHERE id = OLD.id;\n"
        "END;\n"
        ";\n"
        "INSERT INTO a (id) VALUES (1);\n"
        "UPDATE v SET n = 'changed' WHERE id = 1;\n"
        "-- trailing comment\n");
    QString error;
    ASSERT_TRUE(db::runScript(db, sql, "test.sql", &error)) << error.toStdString();
    EXPECT_EQ(column("SELECT n FROM a"), QStringList{"changed"});

    const QString broken =
        QStringLiteral("CREATE TABLE b (id);\n\n-- next\nCREATE TABEL c (id);\n");
    EXPECT_FALSE(db::runScript(db, broken, "broken.sql", &error));
    EXPECT_TRUE(error.startsWith("broken.sql:4:")) << error.toStdString();
}

}  // namespace brivon::test
