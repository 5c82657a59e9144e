// The air's writer: its writes run on a thread and a connection of their own, together in one
// transaction. (The rows it keeps while another process holds the database: the song log's test.)

#include <QThread>
#include <atomic>
#include <thread>

#include "data/AirWriter.h"
#include "data/Connections.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "scheduling/SchedulerFixture.h"

namespace brivon::test {
namespace {

using namespace Scheduler;

class AirWriterTest : public SchedulerFixture {
protected:
    void SetUp() override {
        SchedulerFixture::SetUp();
        AirWriter::start();
    }
    void TearDown() override {
        AirWriter::stop();
        SchedulerFixture::TearDown();
    }
};

// The writes run on the writer's thread and its own connection; a write refused for its values
// is taken back alone and reported, and the writes beside it in the same transaction land.
TEST_F(AirWriterTest, AWriteThatFailsForItsValuesIsReportedAndTheOthersLand) {
    QThread* writerThread = nullptr;
    const db::Connection* writerConnection = nullptr;
    const auto insertRow = [&](int id) {
        return [&, id](QString& error) {
            writerThread = QThread::currentThread();
            writerConnection = &MainConnection();
            db::Query q(MainConnection(),
                        "INSERT INTO snMusicBroadcasts (SongID, fldDateTime) VALUES (:s, 1)");
            if (q.exec({{":s", id}})) return true;
            error = q.error();
            return false;
        };
    };
    AirWriter::post("first", "in the first write ", insertRow(701));
    AirWriter::post("broken", "in the broken write ", [](QString& error) {
        db::Query q(MainConnection(), "INSERT INTO snMusicBroadcasts (NoSuchColumn) VALUES (1)");
        if (q.exec()) return true;
        error = q.error();
        return false;
    });
    AirWriter::post("third", "in the third write ", insertRow(703));
    ASSERT_TRUE(AirWriter::drain(20000));
    EXPECT_NE(writerThread, QThread::currentThread());
    EXPECT_NE(writerConnection, &MainConnection());
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID IN (701, 703)"), 2);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains("in the broken write")) << errors[0].toStdString();
}

// A mark is reached once the writes before it are made, while a write handed over after it is
// still being made, and before the UI thread has had a turn; without a writer it is reached
// at once.
TEST_F(AirWriterTest, AMarkIsReachedByTheWritesBeforeItOnly) {
    std::atomic<bool> release{false};
    AirWriter::postFile("first ", [&](QString&) {
        for (int i = 0; i < 2000 && !release; ++i) QThread::msleep(5);
        return true;
    });
    const auto before = AirWriter::mark();
    EXPECT_FALSE(before->waitReached(100)) << "reached while the write before it is made";
    release = true;
    ASSERT_TRUE(before->waitReached(10000));

    std::atomic<bool> releaseAfter{false};
    const auto second = AirWriter::mark();
    AirWriter::postFile("after ", [&](QString&) {
        for (int i = 0; i < 2000 && !releaseAfter; ++i) QThread::msleep(5);
        return true;
    });
    EXPECT_TRUE(second->waitReached(10000)) << "waits for a write handed over after it";
    EXPECT_EQ(AirWriter::pending(), 1);
    releaseAfter = true;
    ASSERT_TRUE(AirWriter::drain(10000));

    AirWriter::stop();
    EXPECT_TRUE(AirWriter::mark()->reached());
}

// The writer holds the database for a while (a commit on a disk slow to flush): the studio's own
// statements on a connection like the studio's wait for it and land, without opening the window
// in which they would fail at once; another connection's hold of the same length still fails
// them after the short wait, as a busy computer's does.
TEST_F(AirWriterTest, TheStudiosStatementsWaitForTheWritersHoldButNotForAnothersHold) {
    db::Connection studio("StudioLike");
    ASSERT_TRUE(studio.open(MainConnection().path(), uiConnectionOptions()));
    const auto insertNow = [&](int id) {
        db::Query q(studio, "INSERT INTO snMusicBroadcasts (SongID, fldDateTime) VALUES (:s, 1)");
        return q.exec({{":s", id}});
    };
    const auto readNow = [&] {
        db::Query q(studio, "SELECT COUNT(*) FROM snMusicBroadcasts");
        return q.exec() && q.next();
    };
    constexpr int kHoldMs = 4 * kUiBusyWaitMs;
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "the writer holds" : "another connection holds");
        std::atomic<bool> holding{false};
        db::Connection other("Other");
        std::thread foreign;
        if (ours) {
            AirWriter::post("held", "in the held write ", [&](QString& error) {
                db::Query q(MainConnection(),
                            "INSERT INTO snMusicBroadcasts (SongID, fldDateTime) VALUES (801, 1)");
                if (!q.exec()) {
                    error = q.error();
                    return false;
                }
                holding = true;
                QThread::msleep(kHoldMs);
                return true;
            });
        } else {
            ASSERT_TRUE(other.open(MainConnection().path()));
            foreign = std::thread([&] {
                db::Query begin(other, "BEGIN EXCLUSIVE");
                if (!begin.exec()) return;
                holding = true;
                QThread::msleep(kHoldMs);
                db::Query end(other, "COMMIT");
                end.exec();
            });
        }
        while (!holding) QThread::msleep(1);
        const bool wrote = insertNow(ours ? 802 : 902);
        const bool read = readNow();
        EXPECT_EQ(wrote, ours);
        EXPECT_EQ(read, ours);
        if (foreign.joinable()) foreign.join();
        ASSERT_TRUE(AirWriter::drain(20000));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID IN (801, 802)"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = 902"), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
