// The air's writer: the as-played rows leave the studio's thread, land in the order they were
// made, wait (kept) while another process holds the database, and are counted off only once
// they are in it.

#include <QThread>

#include "data/AirWriter.h"
#include "data/Connections.h"
#include "data/CustomSongLog.h"
#include "platform/Clock.h"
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

// Another process holds the database: the rows of a song and a spot are handed over at once and
// kept; what waits for them (the run marker's count) waits too; once the database is free they
// land once each, with the times they aired, and then what waited runs.
TEST_F(AirWriterTest, RowsWaitForAHeldDatabaseOffTheStudiosThreadAndLandInOrder) {
    exec("INSERT INTO snDatabase (AUID, fldTitle, fldLastBroadcast) VALUES (600, 'Held', 5)");
    const qint64 breakRow = insert("Com_BreakInsertionInfo", {{"fldComBreakID", 3}});
    FixedClock clock(2026, 12, 17, 14, 17, 0);
    const OleDate songAired = Clock::nowOle();
    db::Connection other("backupTool");
    ASSERT_TRUE(other.open(MainConnection().path()));
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE")) << other.lastError().toStdString();

    LogSong(600, QVariant(1));
    clock.advanceMs(5000);
    const OleDate spotAired = Clock::nowOle();
    LoggingModuleStudio::SaveLogSPOT(30, spotAired, QString::number(breakRow) + "|14:17|x");
    bool counted = false;
    AirWriter::afterWrites([&] { counted = true; });
    EXPECT_EQ(AirWriter::pending(), 3);
    EXPECT_FALSE(AirWriter::drain(1500));  // still held: kept
    EXPECT_FALSE(counted);
    ASSERT_TRUE(other.exec("COMMIT"));

    EXPECT_TRUE(AirWriter::drain(20000));
    EXPECT_TRUE(counted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = 600 AND "
                    "fldDateTime = :t",
                    {{"t", songAired}}),
              1);
    EXPECT_EQ(songColumn("fldLastBroadcast", 600).toDouble(), songAired.value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog WHERE fldSpotFileRef = 30 AND "
                    "fldActualPlayTime = :t",
                    {{"t", spotAired}}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE fldComBroadcasted <> 0"), 1);
    takeErrors();
}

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

}  // namespace
}  // namespace brivon::test
