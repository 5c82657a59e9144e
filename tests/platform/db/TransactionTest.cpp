/*
 * Exercises the transaction guard, the row helpers and write capture on a database file, first
 * through one connection and then through several that compete for its write lock. The tests start
 * from the two rows with fldClock 1 that SetUp writes, and read the outcome back from the table
 * rather than relying on return values alone. A guard opened inside another acts as a savepoint,
 * so the tests check which level a failure or rollback reaches. In the threaded tests the second
 * thread opens its own connection, and atomic flags make sure the lock is held, or the attempt
 * about to start, before the other side goes on.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "DbFixture.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon::test {

class TransactionTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        run("CREATE TABLE clocks (AUID INTEGER PRIMARY KEY, fldClock INTEGER NOT NULL, "
            "fldCaption TEXT COLLATE NOCASE NOT NULL)");
        // The seed goes through the same helper the tests exercise; the table is still empty, so
        // there is nothing to replace yet.
        ASSERT_TRUE(db::replaceRows(db, "clocks", "fldClock = :c", {{"c", 1}},
                                    {{{"fldClock", 1}, {"fldCaption", "old a"}},
                                     {{"fldClock", 1}, {"fldCaption", "old b"}}}));
    }
    // A new AUID is one above the largest in the table, so this order is the order of insertion.
    QStringList captions() { return column("SELECT fldCaption FROM clocks ORDER BY AUID"); }
};

TEST_F(TransactionTest, ReplaceRowsRewritesTheSet) {
    ASSERT_TRUE(db::replaceRows(db, "clocks", "fldClock = :c", {{"c", 1}},
                                {{{"fldClock", 1}, {"fldCaption", "new"}}}));
    EXPECT_EQ(captions(), QStringList{"new"});
}

TEST_F(TransactionTest, AFailedSaveLeavesTheOldRows) {
    QString error;
    // The first new row is valid and the second has a null caption, so the save can fail with part
    // of it done. Both old rows must then be back, not a mix of old and new.
    EXPECT_FALSE(db::replaceRows(
        db, "clocks", "fldClock = :c", {{"c", 1}},
        {{{"fldClock", 1}, {"fldCaption", "new"}}, {{"fldClock", 1}, {"fldCaption", QVariant()}}},
        &error));
    EXPECT_TRUE(error.contains("NOT NULL")) << error.toStdString();
    EXPECT_EQ(captions(), (QStringList{"old a", "old b"}));
    // A transaction left open here would keep the write lock and swallow later writes on this
    // connection.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(TransactionTest, GuardRollsBackUnlessCommittedAndNests) {
    {
        // The block ends without a commit, so the guard's destructor is what takes the delete
        // back.
        db::Transaction t(db);
        ASSERT_TRUE(t.isActive());
        db::deleteRows(db, "clocks", "");
    }
    EXPECT_EQ(captions().size(), 2);
    {
        db::Transaction outer(db);
        db::insertRow(db, "clocks", {{"fldClock", 2}, {"fldCaption", "kept"}});
        {
            db::Transaction inner(db);  // a savepoint of the outer one
            ASSERT_TRUE(inner.isActive());
            // The inner guard ends uncommitted, which undoes this row alone; the outer one's
            // "kept" row is still pending.
            db::insertRow(db, "clocks", {{"fldClock", 3}, {"fldCaption", "dropped"}});
        }
        // A nested replace that fails does not end the outer transaction.
        EXPECT_FALSE(db::replaceRows(db, "clocks", "fldClock = 1", {}, {{{"fldClock", 1}}}));
        // The row given above has no fldCaption, which is NOT NULL without a default, so the
        // replace fails. The seeded rows it was to replace must survive too, as the final captions
        // show.
        EXPECT_TRUE(db.inTransaction());
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(captions(), (QStringList{"old a", "old b", "kept"}));
}

// The writes captured inside a transaction that is then taken back are made again, as they were,
// on another connection; what cannot be made again as it stands says so.
TEST_F(TransactionTest, CapturedWritesAreMadeAgainOnAnotherConnection) {
    // Plays the writes in one transaction. A failed ASSERT_TRUE leaves only this lambda, and the
    // uncommitted guard then rolls back what was already written.
    auto replay = [&](const QList<db::CapturedWrite>& writes) {
        db::Connection other(QStringLiteral("writer"));
        EXPECT_TRUE(other.open(path()));
        db::Transaction t(other);
        // The order matters: if the change of fldClock to 2 ran first, the updates for fldClock =
        // 1 would no longer reach "old b".
        for (const db::CapturedWrite& w : writes) {
            db::Query q(other);
            ASSERT_TRUE(q.prepare(w.sql)) << q.error().toStdString();
            for (const auto& [name, value] : w.values) q.bind(name, value);
            ASSERT_TRUE(q.exec()) << q.error().toStdString();
        }
        EXPECT_TRUE(t.commit());
    };
    // Declared outside the block because the connection is handed its address and the writes are
    // read after the rollback.
    db::WriteCapture capture;
    {
        db::Transaction t(db);
        db.beginCapture(&capture);
        db::Query change(db, "UPDATE clocks SET fldCaption = fldCaption || :s WHERE fldClock = :c");
        ASSERT_TRUE(change.exec({{"s", " once"}, {"c", 1}}));
        ASSERT_TRUE(change.exec({{"s", " twice"}, {"c", 1}}));  // the same statement, new values
        db::Query none(db, "UPDATE clocks SET fldCaption = 'x' WHERE fldClock = 99");
        ASSERT_TRUE(none.exec());  // changes nothing: nothing to make again
        {
            db::Transaction inner(db);
            db::Query q(db, "UPDATE clocks SET fldClock = 2 WHERE fldCaption LIKE 'old b%'");
            ASSERT_TRUE(q.exec());
            // A savepoint that is committed keeps its writes replayable; one taken back does not,
            // as the second case of the table below shows.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_EQ(column("SELECT COUNT(*) FROM clocks WHERE fldClock = 2"), QStringList{"1"});
        // The capture ends before the rollback, so undoing the whole transaction does not count
        // against it.
        db.endCapture();
        EXPECT_TRUE(t.rollback());
    }
    EXPECT_TRUE(capture.replayable);
    // Two runs of the caption update and one change of fldClock make 3; the update that matched no
    // row and the SELECT add nothing.
    EXPECT_EQ(capture.writes.size(), 3);
    EXPECT_EQ(captions(), (QStringList{"old a", "old b"}));  // taken back here
    replay(capture.writes);
    EXPECT_EQ(captions(), (QStringList{"old a once twice", "old b once twice"}));
    EXPECT_EQ(column("SELECT fldClock FROM clocks ORDER BY AUID"), (QStringList{"1", "2"}));

    const struct {
        const char* what;
        std::function<void()> write;
    } unreplayable[] = {
        {"a row added", [&] { db::insertRow(db, "clocks", {{"fldClock", 5}, {"fldCaption", "n"}}); }},
        {"a savepoint taken back",
         [&] {
             // The update itself succeeds through Query; it is the missing commit, and so the
             // rollback at the end of this scope, that spoils the capture.
             db::Transaction inner(db);
             db::Query q(db, "UPDATE clocks SET fldCaption = 'gone'");
             ASSERT_TRUE(q.exec());
         }},
        {"a statement run without values", [&] { run("UPDATE clocks SET fldCaption = 'raw'"); }},
        {"a change made outside Query",
         [&] {
             QSqlQuery q(db.database());
             ASSERT_TRUE(q.exec("UPDATE clocks SET fldCaption = 'qt'"));
         }},
    };
    for (const auto& c : unreplayable) {
        SCOPED_TRACE(c.what);
        db::WriteCapture seen;
        // A transaction for each case, rolled back at the end, keeps one case's rows out of the
        // next.
        db::Transaction t(db);
        db.beginCapture(&seen);
        c.write();
        db.endCapture();
        EXPECT_FALSE(seen.replayable);
        EXPECT_TRUE(t.rollback());
    }
}

TEST_F(TransactionTest, ASecondConnectionWaitsWhileTheFirstWrites) {
    std::atomic<bool> writing{false};
    std::atomic<bool> release{false};
    std::thread writer([&] {
        // Opened inside the thread because a Qt SQL connection may be used only from the thread
        // that created it.
        db::Connection other(QStringLiteral("writer"));
        ASSERT_TRUE(other.open(path()));
        {
            db::Transaction t(other);
            ASSERT_TRUE(t.isActive());
            db::insertRow(other, "clocks", {{"fldClock", 9}, {"fldCaption", "first"}});
            // Set only after the insert, so the main thread goes on when the write lock is surely
            // held.
            writing = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Keeps the lock for a while after the release, so that the main thread's insert runs
            // into it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(t.commit());
        }
    });
    while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    release = true;
    QElapsedTimer timer;
    timer.start();
    QString error;
    // Waits on the busy timeout for the writer's commit, then writes after it.
    EXPECT_TRUE(
        db::insertRow(db, "clocks", {{"fldClock", 9}, {"fldCaption", "second"}}, nullptr, &error))
        << error.toStdString();
    // The writer holds on for about 300 ms; the lower bound leaves room for the timer starting a
    // little after the release.
    EXPECT_GE(timer.elapsed(), 200);
    writer.join();
    EXPECT_EQ(column("SELECT fldCaption FROM clocks WHERE fldClock = 9 ORDER BY AUID"),
              (QStringList{"first", "second"}));
}

TEST_F(TransactionTest, AWriterThatWaitsTooLongFailsCleanly) {
    db::Connection impatient(QStringLiteral("impatient"));
    db::Connection::Options o;
    o.busyTimeoutMs = 50;
    ASSERT_TRUE(impatient.open(path(), o));
    db::Transaction t(db);
    ASSERT_TRUE(t.isActive());
    // The first transaction has written nothing yet, so this refusal shows that the write lock is
    // taken when a transaction begins, not at its first write.
    db::Transaction other(impatient);
    EXPECT_FALSE(other.isActive());
    EXPECT_TRUE(other.error().contains("locked")) << other.error().toStdString();
    QString error;
    EXPECT_FALSE(db::insertRow(impatient, "clocks", {{"fldClock", 5}, {"fldCaption", "x"}}, nullptr,
                               &error));
    EXPECT_TRUE(t.commit());
    // The same connection must work again once the lock is gone; the failed begin and insert leave
    // nothing behind that blocks it.
    EXPECT_TRUE(db::insertRow(impatient, "clocks", {{"fldClock", 5}, {"fldCaption", "x"}}));
}

// The air's writer waits for the studio's own transaction however long it stays open, where it
// gives another computer's hold only its busy wait; the studio says it holds only while its
// transaction is open, whichever way it ends.
TEST_F(TransactionTest, TheWritersConnectionWaitsOutTheStudiosOwnTransaction) {
    db::Connection::Options studioOptions;
    studioOptions.saysItHolds = true;
    db::Connection studio(QStringLiteral("studio"));
    ASSERT_TRUE(studio.open(path(), studioOptions));
    // SavepointOnly rolls back just the inner savepoint and then commits the outer transaction, so
    // its "s" row stays, as with Commit.
    enum class End { Commit, Rollback, SavepointOnly };
    for (const End end : {End::Commit, End::Rollback, End::SavepointOnly}) {
        SCOPED_TRACE(int(end));
        for (const bool waitsForStudio : {true, false}) {
            SCOPED_TRACE(waitsForStudio);
            auto held = std::make_unique<db::Transaction>(studio);
            ASSERT_TRUE(held->isActive());
            EXPECT_TRUE(db::ownStudioHolds());
            EXPECT_EQ(studio.openTransactions(), 1);
            {
                // A savepoint inside says nothing more, and its end leaves the hold said.
                db::Transaction inner(studio);
                EXPECT_EQ(studio.openTransactions(), 2);
                if (end == End::SavepointOnly) {
                    EXPECT_TRUE(inner.rollback());
                }
            }
            EXPECT_TRUE(db::ownStudioHolds());
            ASSERT_TRUE(db::insertRow(studio, "clocks", {{"fldClock", 7}, {"fldCaption", "s"}}));
            std::atomic<bool> wrote{false};
            std::atomic<bool> tried{false};
            std::thread writer([&] {
                db::Connection::Options o;
                o.busyTimeoutMs = 50;
                o.waitsForOwnStudio = waitsForStudio;
                db::Connection air(QStringLiteral("air"));
                ASSERT_TRUE(air.open(path(), o));
                // Set after the open, so the 400 ms below cover the insert's wait and not the time
                // spent opening the file.
                tried = true;
                wrote = db::insertRow(air, "clocks", {{"fldClock", 7}, {"fldCaption", "w"}});
            });
            while (!tried) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Held well past the writer's own busy wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            if (end == End::Rollback)
                EXPECT_TRUE(held->rollback());
            else
                EXPECT_TRUE(held->commit());
            // The guard object is still alive here, so it is the commit or rollback itself that
            // ends the hold, not the destructor.
            EXPECT_FALSE(db::ownStudioHolds());
            EXPECT_EQ(studio.openTransactions(), 0);
            writer.join();
            // With a 50 ms busy wait against a hold of at least 400 ms, the insert succeeds only
            // if the connection waits for the studio.
            EXPECT_EQ(wrote.load(), waitsForStudio);
            // "s" comes before "w" because the writer can insert only after the studio's
            // transaction has ended; after a rollback only "w" can remain.
            const QStringList expected = [&] {
                QStringList e;
                if (end != End::Rollback) e << "s";
                if (waitsForStudio) e << "w";
                return e;
            }();
            EXPECT_EQ(column("SELECT fldCaption FROM clocks WHERE fldClock = 7 ORDER BY AUID"),
                      expected);
            // Clears the rows for the next round; the studio's transaction has ended and the
            // writer has been joined, so neither holds the lock.
            run("DELETE FROM clocks WHERE fldClock = 7");
        }
    }
    // A transaction that could not begin says nothing.
    db::Transaction outside(db);
    // This transaction holds the file without saying so, which is why the hold can still read
    // false below while it is open.
    ASSERT_TRUE(outside.isActive());
    db::Connection::Options o;
    o.saysItHolds = true;
    o.busyTimeoutMs = 10;
    db::Connection late(QStringLiteral("late"));
    ASSERT_TRUE(late.open(path(), o));
    db::Transaction refused(late);
    EXPECT_FALSE(refused.isActive());
    EXPECT_FALSE(db::ownStudioHolds());
    // A refused begin must not be counted either, or the connection would seem to have a
    // transaction open.
    EXPECT_EQ(late.openTransactions(), 0);
}

}  // namespace brivon::test
