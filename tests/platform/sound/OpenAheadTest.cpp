// Files opened ahead on the opener thread are taken by the opening that asks for them; the
// read-ahead of a source lasts as long in wall time on a device clocked faster than real time.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdlib>

#include "SoundTestSupport.h"
#include "platform/sound/LengthScan.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

constexpr std::uint32_t kAir = kStreamDecode | kUnicodeName | kStreamPrescan;

// Reads `value` every `stepMs` until two readings agree (a worker that has filled its read-ahead
// and stopped), at most `timeoutMs`; the last reading.
template <class Read>
std::int64_t steadyValue(Read value, int stepMs, int timeoutMs) {
    std::int64_t now = -1, last = -2;
    QElapsedTimer t;
    t.start();
    while (now != last && t.elapsed() < timeoutMs) {
        last = now;
        QThread::msleep(stepMs);
        now = value();
    }
    return now;
}

bool waitAhead(std::size_t count) {
    QElapsedTimer t;
    t.start();
    while (Engine::sourcesAheadCount() < count && t.elapsed() < 10000) QThread::msleep(2);
    return Engine::sourcesAheadCount() >= count;
}

class OpenAheadTest : public ManualDeviceTest {
protected:
    void SetUp() override {
        ManualDeviceTest::SetUp();
        LengthScan::instance().forget();
    }
    std::vector<float> opened(const QString& path, std::uint32_t flags, std::int64_t* bytes) {
        const Handle h = Engine::createFileSource(path, flags);
        EXPECT_NE(h, 0u) << Engine::lastError();
        if (!h) return {};
        *bytes = Engine::length(h);
        std::vector<float> all = decodeAll(h);
        EXPECT_TRUE(Engine::freeSource(h));
        return all;
    }
};

TEST_F(OpenAheadTest, AnOpeningTakesTheSourceOpenedAheadForItsFileAndFlags) {
    const QString a = tone("a.mp3", AudioFormat::Mp3, 2.0, -6.0, 440.0);
    const QString b = tone("b.flac", AudioFormat::Flac, 1.5, -6.0, 660.0);
    // Empty names and files that cannot be opened leave nothing waiting.
    Engine::openAhead({a, QString(), b, dir.filePath("missing.ogg")}, kAir);
    ASSERT_TRUE(waitAhead(2));
    QThread::msleep(30);
    EXPECT_EQ(Engine::sourcesAheadCount(), 2u);

    // Other flags are another opening: the waiting source stays.
    std::int64_t plainBytes = 0;
    const std::vector<float> plain = opened(a, kStreamDecode, &plainBytes);
    EXPECT_EQ(Engine::sourcesAheadCount(), 2u);

    std::int64_t aheadBytes = 0;
    const std::vector<float> ahead = opened(a, kAir, &aheadBytes);
    EXPECT_EQ(Engine::sourcesAheadCount(), 1u);
    // The same samples from the first frame, and the exact length measured ahead.
    EXPECT_EQ(ahead, plain);
    EXPECT_EQ(aheadBytes, std::int64_t(ahead.size() / 2) * kBytesPerFrame);

    // Taken once: a second opening of the same file opens it anew.
    std::int64_t againBytes = 0;
    EXPECT_EQ(opened(a, kAir, &againBytes), plain);
    EXPECT_EQ(againBytes, aheadBytes);
    EXPECT_EQ(Engine::sourcesAheadCount(), 1u);

    std::int64_t bBytes = 0;
    EXPECT_EQ(opened(b, kAir, &bBytes).size(), std::size_t(1.5 * 44100) * 2);
    EXPECT_EQ(Engine::sourcesAheadCount(), 0u);
}

TEST_F(OpenAheadTest, AFileWrittenAgainAfterItsOpeningAheadIsOpenedAgain) {
    const QString path = tone("song.mp3", AudioFormat::Mp3, 2.0);
    Engine::openAhead({path}, kAir);
    ASSERT_TRUE(waitAhead(1));
    QFile::remove(path);
    ASSERT_EQ(tone("song.mp3", AudioFormat::Mp3, 4.0), path);
    std::int64_t bytes = 0;
    opened(path, kAir, &bytes);
    EXPECT_NEAR(bytes / double(kBytesPerSecond), 4.0, 0.06);
    EXPECT_EQ(Engine::sourcesAheadCount(), 0u);
}

TEST_F(OpenAheadTest, NothingOpenedAheadOutlivesTheEngine) {
    const QString path = tone("song.flac", AudioFormat::Flac, 1.0);
    Engine::openAhead({path}, kAir);
    ASSERT_TRUE(waitAhead(1));
    Engine::shutdownAll();
    EXPECT_EQ(Engine::sourcesAheadCount(), 0u);
    // No device: nothing is opened ahead for it.
    Engine::openAhead({path}, kAir);
    QThread::msleep(30);
    EXPECT_EQ(Engine::sourcesAheadCount(), 0u);
    ASSERT_TRUE(Engine::openOutput(0));
}

// A device rendering 60 times faster than real time drains a source 60 times sooner: its
// read-ahead holds that much more programme time.
TEST(ReadAheadTest, ASourceReadsAheadTheSameWallTimeAtAnySpeed) {
    QTemporaryDir dir;
    AudioSpec spec;
    spec.seconds = 45;
    const QString path = GeneratedAudio::make(dir.path(), "long.flac", AudioFormat::Flac, spec);
    auto buffered = [&](NoSoundClock clock, double speed) {
        Engine::setNoSoundClock(clock, speed);
        EXPECT_TRUE(Engine::openOutput(0));
        const Handle h = Engine::createFileSource(path, kStreamDecode);
        EXPECT_NE(h, 0u);
        // Not plugged: the worker fills the read-ahead and stops there.
        const std::int64_t bytes =
            steadyValue([&] { return Engine::getData(h, nullptr, kDataAvailable); }, 100, 10000);
        Engine::shutdownAll();
        return double(bytes) / double(kBytesPerSecond);
    };
    const double realTime = buffered(NoSoundClock::Manual, 1.0);
    EXPECT_GT(realTime, 1.9);
    EXPECT_LT(realTime, 2.5);
    // Half a second of wall time at 60x: thirty seconds of programme.
    EXPECT_GT(buffered(NoSoundClock::Scaled, 60.0), 29.0);
    Engine::setNoSoundClock(NoSoundClock::RealTime);
}

// A source moved with its read-ahead full (a player setting the start of an item opened ahead)
// and started soon after, on a device 60 times faster than real time: the older blocks go at once
// and the seek's first ones play while the worker, asleep over the full read-ahead, has not
// looked again yet. Those must last until it does.
TEST(ReadAheadTest, AMoveWithAFullReadAheadThenAStartPlaysOnAtSixtyTimes) {
#if defined(__SANITIZE_THREAD__)
    // Sixty times the wall's pace is a decoding speed the ThreadSanitizer build cannot keep
    // beside the other tests; the other builds run it.
    GTEST_SKIP() << "too slow for the wall's pace at 60x under ThreadSanitizer";
#endif
    QTemporaryDir dir;
    AudioSpec spec;
    spec.seconds = 120;
    const QString path = GeneratedAudio::make(dir.path(), "long.wav", AudioFormat::Wav, spec);
    Engine::setNoSoundClock(NoSoundClock::Scaled, 60.0);
    ASSERT_TRUE(Engine::openOutput(0));
    const Handle mixer = Engine::createMixer(44100, 2, kMixerNonStop);
    ASSERT_TRUE(Engine::play(mixer));
    for (const double target : {60.0, 20.0, 90.0, 5.0}) {
        const Handle h = Engine::createFileSource(path, kStreamDecode);
        ASSERT_NE(h, 0u);
        steadyValue([&] { return Engine::position(h, kPosDecode); }, 50, 5000);
        ASSERT_TRUE(Engine::setPosition(h, std::int64_t(target * kRate) * kBytesPerFrame));
        QThread::msleep(5);  // the seek's first blocks fill the read-ahead: the worker sleeps
        ASSERT_TRUE(Engine::plug(mixer, h, 0));
        QThread::msleep(150);  // nine seconds of programme
        EXPECT_EQ(Engine::underruns(h), 0) << "after the move to " << target << " s";
        ASSERT_TRUE(Engine::freeSource(h));
    }
    Engine::shutdownAll();
    Engine::setNoSoundClock(NoSoundClock::RealTime);
}

// A source moved and started at once (a switch that loads its item and sets its start cue), on a
// device 60 times faster than real time: the start waits until a margin of wall time is decoded
// at the new position, not only its first chunk, so that a worker held up just after the start
// (preempted, a slow disk) does not leave it dry. MP3 and FLAC take longest to decode.
TEST(ReadAheadTest, AStartAtSixtyTimesHasAMarginOfWallTimeDecoded) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow for the wall's pace at 60x under ThreadSanitizer";
#endif
    QTemporaryDir dir;
    AudioSpec spec;
    spec.seconds = 120;
    Engine::setNoSoundClock(NoSoundClock::Scaled, 60.0);
    ASSERT_TRUE(Engine::openOutput(0));
    const Handle mixer = Engine::createMixer(44100, 2, kMixerNonStop);
    ASSERT_TRUE(Engine::play(mixer));
    for (const AudioFormat format : {AudioFormat::Mp3, AudioFormat::Flac}) {
        const QString path = GeneratedAudio::make(
            dir.path(), format == AudioFormat::Mp3 ? "long.mp3" : "long.flac", format, spec);
        for (const double target : {30.0, 75.0}) {
            SCOPED_TRACE(path.toStdString() + " moved to " + std::to_string(target) + " s");
            const Handle h = Engine::createFileSource(path, kStreamDecode);
            ASSERT_NE(h, 0u);
            ASSERT_TRUE(Engine::setPosition(h, std::int64_t(target * kRate) * kBytesPerFrame));
            ASSERT_TRUE(Engine::plug(mixer, h, 0));
            const std::int64_t decoded = Engine::getData(h, nullptr, kDataAvailable);
            // 20 ms of wall time are 1.2 programme seconds at 60x; some has played already.
            EXPECT_GT(double(decoded) / kBytesPerSecond, 0.8);
            ASSERT_TRUE(Engine::freeSource(h));
        }
    }
    Engine::shutdownAll();
    Engine::setNoSoundClock(NoSoundClock::RealTime);
}

// A source that waits paused in its mixer with its read-ahead full (the next deck, armed) is
// looked at less often the longer nobody draws on it; at 60 times real time the start by its
// arm, or by hand after a longer rest, still finds enough there until its worker looks again.
TEST(ReadAheadTest, ASourceStartedAfterARestPlaysOnAtSixtyTimes) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow for the wall's pace at 60x under ThreadSanitizer";
#endif
    QTemporaryDir dir;
    AudioSpec spec;
    spec.seconds = 240;
    const QString path = GeneratedAudio::make(dir.path(), "long.wav", AudioFormat::Wav, spec);
    Engine::setNoSoundClock(NoSoundClock::Scaled, 60.0);
    ASSERT_TRUE(Engine::openOutput(0));
    const Handle mixer = Engine::createMixer(44100, 2, kMixerNonStop);
    ASSERT_TRUE(Engine::play(mixer));
    for (const bool byArm : {true, false}) {
        for (const int restMs : {40, 700, 1700}) {
            SCOPED_TRACE(std::string(byArm ? "by its arm" : "by hand") + " after " +
                         std::to_string(restMs) + " ms");
            const Handle onAir = Engine::createFileSource(path, kStreamDecode);
            const Handle next = Engine::createFileSource(path, kStreamDecode);
            ASSERT_NE(onAir, 0u);
            ASSERT_NE(next, 0u);
            // The item on air starts with its read-ahead decoded, as a player starts it: the
            // case is the next source's rest, not a first chunk raced by a busy machine.
            steadyValue([&] { return Engine::getData(onAir, nullptr, kDataAvailable); }, 50, 5000);
            ASSERT_TRUE(Engine::plug(mixer, onAir, 0));
            ASSERT_TRUE(Engine::plug(mixer, next, kMixerChanPause));
            QThread::msleep(std::uint32_t(restMs));
            if (byArm) {
                // The arm fires a programme second after the item on air's present position.
                const std::int64_t at = Engine::position(onAir) + kBytesPerSecond;
                ASSERT_TRUE(Engine::armStart(next, onAir, at));
            } else {
                Engine::mixerChannelFlags(next, 0, kMixerChanPause);
            }
            // Longer than the read-ahead lasts (half a second of wall time): the worker must
            // have looked again meanwhile.
            QThread::msleep(800);
            EXPECT_EQ(Engine::mixerChannelFlags(next, 0, 0) & kMixerChanPause, 0);
            EXPECT_EQ(Engine::underruns(next), 0);
            EXPECT_EQ(Engine::underruns(onAir), 0);
            ASSERT_TRUE(Engine::freeSource(next));
            ASSERT_TRUE(Engine::freeSource(onAir));
        }
    }
    Engine::shutdownAll();
    Engine::setNoSoundClock(NoSoundClock::RealTime);
}

TEST_F(OpenAheadTest, AMoveToWhereTheSourceStandsKeepsItsReadAhead) {
    const QString path = tone("song.mp3", AudioFormat::Mp3, 10.0);
    Engine::openAhead({path}, kAir);
    ASSERT_TRUE(waitAhead(1));
    const Handle h = Engine::createFileSource(path, kAir);
    ASSERT_NE(h, 0u);
    const std::int64_t held =
        steadyValue([&] { return Engine::getData(h, nullptr, kDataAvailable); }, 50, 5000);
    EXPECT_GT(held, kBytesPerSecond);
    ASSERT_TRUE(Engine::setPosition(h, 0));
    EXPECT_EQ(Engine::getData(h, nullptr, kDataAvailable), held);
    EXPECT_EQ(Engine::position(h), 0);
    // Anywhere else is a move.
    ASSERT_TRUE(Engine::setPosition(h, 4 * 44100));
    EXPECT_EQ(Engine::position(h), 4 * 44100);
    ASSERT_TRUE(Engine::freeSource(h));
}

// A program that ends while the opener is still measuring a file ahead ends cleanly: the length
// scan its thread measures through is still there until that thread has stopped. Each end is a
// process of its own, in which nothing else made the scan first.
class EndWhileMeasuringTest : public ManualDeviceTest {};

TEST_F(EndWhileMeasuringTest, TheProgramEndsCleanlyWhileAFileIsMeasuredAhead) {
    const QByteArray child = qgetenv("BRIVON_END_WHILE_MEASURING");
    if (!child.isEmpty()) {
        Engine::openAhead({QString::fromUtf8(child)}, kAir);
        QThread::msleep(20);
        std::exit(0);  // static objects end here, the opener still measuring
    }
    const QString path = tone("long.mp3", AudioFormat::Mp3, 240.0, -6.0, 440.0);
    for (int run = 0; run < 5; ++run) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("BRIVON_END_WHILE_MEASURING", path);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=EndWhileMeasuringTest.*"});
        ASSERT_TRUE(p.waitForFinished(60000)) << "run " << run;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "run " << run;
        EXPECT_EQ(p.exitCode(), 0) << "run " << run;
    }
}

}  // namespace
}  // namespace brivon::test
