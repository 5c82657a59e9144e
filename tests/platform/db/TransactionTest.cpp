#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "DbFixture.h"
#include "platform/db/Transaction.h"

namespace brivon::test {

class TransactionTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        run("CREATE TABLE clocks (AUID INTEGER PRIMARY KEY, fldClock INTEGER NOT NULL, "
            "fldCaption TEXT COLLATE NOCASE NOT NULL)");
        ASSERT_TRUE(db::replaceRows(db, "clocks", "fldClock = :c", {{"c", 1}},
                                    {{{"fldClock", 1}, {"fldCaption", "old a"}},
                                     {{"fldClock", 1}, {"fldCaption", "old b"}}}));
    }
    QStringList captions() { return column("SELECT fldCaption FROM clocks ORDER BY AUID"); }
};

TEST_F(TransactionTest, ReplaceRowsRewritesTheSet) {
    ASSERT_TRUE(db::replaceRows(db, "clocks", "fldClock = :c", {{"c", 1}},
                                {{{"fldClock", 1}, {"fldCaption", "new"}}}));
    EXPECT_EQ(captions(), QStringList{"new"});
}

TEST_F(TransactionTest, AFailedSaveLeavesTheOldRows) {
    QString error;
    EXPECT_FALSE(db::replaceRows(
        db, "clocks", "fldClock = :c", {{"c", 1}},
        {{{"fldClock", 1}, {"fldCaption", "new"}}, {{"fldClock", 1}, {"fldCaption", QVariant()}}},
        &error));
    EXPECT_TRUE(error.contains("NOT NULL")) << error.toStdString();
    EXPECT_EQ(captions(), (QStringList{"old a", "old b"}));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(TransactionTest, GuardRollsBackUnlessCommittedAndNests) {
    {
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
            db::insertRow(db, "clocks", {{"fldClock", 3}, {"fldCaption", "dropped"}});
        }
        // A nested replace that fails does not end the outer transaction.
        EXPECT_FALSE(db::replaceRows(db, "clocks", "fldClock = 1", {}, {{{"fldClock", 1}}}));
        EXPECT_TRUE(db.inTransaction());
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(captions(), (QStringList{"old a", "old b", "kept"}));
}

TEST_F(TransactionTest, ASecondConnectionWaitsWhileTheFirstWrites) {
    std::atomic<bool> writing{false};
    std::atomic<bool> release{false};
    std::thread writer([&] {
        db::Connection other(QStringLiteral("writer"));
        ASSERT_TRUE(other.open(path()));
        {
            db::Transaction t(other);
            ASSERT_TRUE(t.isActive());
            db::insertRow(other, "clocks", {{"fldClock", 9}, {"fldCaption", "first"}});
            writing = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
    db::Transaction other(impatient);
    EXPECT_FALSE(other.isActive());
    EXPECT_TRUE(other.error().contains("locked")) << other.error().toStdString();
    QString error;
    EXPECT_FALSE(db::insertRow(impatient, "clocks", {{"fldClock", 5}, {"fldCaption", "x"}}, nullptr,
                               &error));
    EXPECT_TRUE(t.commit());
    EXPECT_TRUE(db::insertRow(impatient, "clocks", {{"fldClock", 5}, {"fldCaption", "x"}}));
}

}  // namespace brivon::test
