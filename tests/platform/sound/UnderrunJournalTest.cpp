// The underrun journal says where a starving source's audio went: what its read-ahead and worker
// held when it ran dry, what the marked lanes of work were doing, and what the worker's slowest
// step cost in wall and processor time.
#include <QFile>
#include <atomic>

#include "SoundTestSupport.h"
#include "platform/sound/UnderrunJournal.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

class UnderrunJournalTest : public ManualDeviceTest {
protected:
    void SetUp() override {
        ManualDeviceTest::SetUp();
        setUnderrunJournal(true);
        mixer = Engine::createMixer(44100, 2, kMixerNonStop);
        ASSERT_NE(mixer, 0u);
        ASSERT_TRUE(Engine::play(mixer));
    }
    void TearDown() override {
        setUnderrunJournal(false);
        ManualDeviceTest::TearDown();
    }
    Handle mixer = 0;
};

TEST_F(UnderrunJournalTest, AWorkerWaitingOnItsInputIsSeenWithWhatTheLanesWereDoing) {
    QFile f(tone("held.wav", AudioFormat::Wav, 8.0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray wav = f.readAll();
    // More than the opening's probe of the stream reads (five seconds).
    constexpr std::int64_t kFirst = 44100 * 6;
    const qsizetype half = 44 + 4 * kFirst;
    LoopbackWavServer server(wav.left(half), wav.mid(half));
    const Handle h = Engine::createUrlSource(server.url(), kStreamDecode, 3000);
    ASSERT_NE(h, 0u) << Engine::lastError();
    ASSERT_TRUE(Engine::plug(mixer, h, 0));

    // The first part plays whole (the pump waits for its data), then the line holds. The pump
    // drains faster than any device: the worker may still sleep over the read-ahead it saw full a
    // moment ago, a quarter of the read-ahead's length (half a second) at most. Awake, it waits
    // on the line.
    ASSERT_TRUE(Engine::pumpNoSound(kFirst - 4096));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(underrunJournal().episodes, 0);
    constexpr int kHoldMs = 150;
    {
        const BusyScope outer(BusyLane::Studio, "refill");
        const BusyScope inner(BusyLane::Studio, "switch");
        ASSERT_TRUE(Engine::pumpNoSound(8192, nullptr, 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
    }
    server.release();
    QElapsedTimer t;
    t.start();
    while (Engine::position(h, kPosDecode) < 4 * (kFirst + 8192) && t.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(Engine::pumpNoSound(1024));

    const UnderrunJournal j = underrunJournal();
    ASSERT_EQ(j.episodes, 1);
    ASSERT_EQ(j.records.size(), 1u);
    const UnderrunRecord& r = j.records[0];
    EXPECT_EQ(r.source, h);
    EXPECT_EQ(r.chunks, Engine::underruns(h));
    EXPECT_EQ(j.chunks, r.chunks);
    EXPECT_GE(r.framesMissing, 8192 - 4096);
    EXPECT_GT(r.endWallUs - r.startWallUs, kHoldMs * 1000);
    // It had played what the first half held and ran dry at its end, nothing left to play.
    EXPECT_GE(r.playedFrames, kFirst - 4096);
    EXPECT_LE(r.playedFrames, kFirst);
    EXPECT_FALSE(r.seekPending);
    EXPECT_EQ(r.ringFrames, 0);
    EXPECT_EQ(r.workerPhase, int(WorkerPhase::Decoding));
    // The innermost scope of the lane, and nothing on the lanes nobody marked.
    ASSERT_NE(r.busy[int(BusyLane::Studio)], nullptr);
    EXPECT_STREQ(r.busy[int(BusyLane::Studio)], "switch");
    EXPECT_EQ(r.busy[int(BusyLane::Opener)], nullptr);
    // The step that waited on the line: long in wall time, short in processor time, a wait.
    EXPECT_EQ(r.slowStepPhase, int(WorkerPhase::Decoding));
    EXPECT_GE(r.slowStepWallUs, kHoldMs * 1000);
    EXPECT_LT(r.slowStepCpuUs, r.slowStepWallUs / 2);
    EXPECT_GE(r.slowStepVoluntary, 1);
    ASSERT_TRUE(Engine::freeSource(h));
}

}  // namespace
}  // namespace brivon::test
