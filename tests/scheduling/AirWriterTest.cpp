// The air's writer: its writes run on a thread and a connection of their own, together in one
// transaction. (The rows it keeps while another process holds the database: the song log's test.)

#include <QThread>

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

}  // namespace
}  // namespace brivon::test
