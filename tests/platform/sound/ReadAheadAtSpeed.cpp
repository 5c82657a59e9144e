// A source's read-ahead lasts as long in wall time on a device clocked faster than real time,
// and a source moved, started or rested on such a device plays on without running dry. These
// keep pace with the wall at 60 times real time, so they run alone: a suite beside them on a
// small machine takes the processor their workers need.
#include <QThread>

#include "SoundTestSupport.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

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

}  // namespace
}  // namespace brivon::test
