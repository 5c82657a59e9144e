/*
 * Checks decoding, mixing, seeking, notifications, network sources and recording against exact
 * samples, positions and error codes. In the mixer tests a device renders when pumpNoSound is
 * called, so a test decides how many frames pass between two checks. Sources are plugged into a
 * running mixer, and the mix is often compared with a second decode of the same file. Positions
 * count 16-bit stereo bytes, four to a frame, while rendered buffers hold two floats to a frame.
 * Notifier signals are counted after the event loop has run.
 */
#include <unistd.h>

#include <QFile>
#include <QObject>
#include <cstring>
#include <thread>

#include "SoundTestSupport.h"
#include "platform/sound/EngineCore.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

// Rate and channels describe the generated file; decoding gives 44100 Hz stereo whatever they are.
// The name serves as file name and, altered, as test name.
struct FormatCase {
    AudioFormat format;
    const char* name;
    int rate;
    int channels;
};

class FormatTest : public ManualDeviceTest, public ::testing::WithParamInterface<FormatCase> {};

// Lengths and positions in bytes and seconds follow the decoded sample count.
TEST_P(FormatTest, LengthAndPositionAgreeWithDecodedSamples) {
    const FormatCase c = GetParam();
    const QString path = tone(c.name, c.format, 2.5, -6.0, 1000.0, c.rate, c.channels);
    ASSERT_FALSE(path.isEmpty());
    const Handle h = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
    ASSERT_NE(h, 0u) << Engine::lastError();
    // The length is read before anything is decoded, so it must be exact in advance and not an
    // estimate corrected on the way.
    const std::int64_t length = Engine::length(h);
    const std::vector<float> all = decodeAll(h);
    // Two floats make a frame and a frame counts four bytes: 2.5 s are 220500 floats, 110250
    // frames and 441000 bytes.
    EXPECT_EQ(length, std::int64_t(all.size() / 2) * 4);
    EXPECT_EQ(Engine::position(h), length);
    if (c.rate == 44100) {
        EXPECT_EQ(length, 110250 * 4);
        EXPECT_DOUBLE_EQ(Engine::bytesToSeconds(h, length), 2.5);
    } else {
        // Resampling may shift the end a little: 2 ms are about 88 frames.
        EXPECT_NEAR(Engine::bytesToSeconds(h, length), 2.5, 0.002);
    }
    EXPECT_EQ(Engine::activity(h), kStopped);
    // One second is the same number of bytes for a 22050 Hz mono file, because the conversion uses
    // the decoded format.
    EXPECT_EQ(Engine::secondsToBytes(h, 1.0), kBytesPerSecond);
}

// A seek lands on the very sample a straight decode reaches at that position.
TEST_P(FormatTest, SeekIsSampleAccurate) {
    const FormatCase c = GetParam();
    const QString path = tone(c.name, c.format, 3.0, -6.0, 440.0, c.rate, c.channels);
    const Handle h = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
    ASSERT_NE(h, 0u);
    const std::vector<float> all = decodeAll(h);
    // Frame 12345 is no multiple of an MP3 frame's 1152 samples, so the seek has to land inside
    // one. The last place lies 500 frames before the end, which leaves room for the 400 that are
    // read.
    for (std::int64_t frame : {std::int64_t(0), std::int64_t(12345), std::int64_t(88200),
                               std::int64_t(all.size() / 2 - 500)}) {
        ASSERT_TRUE(Engine::setPosition(h, frame * 4));
        EXPECT_EQ(Engine::position(h), frame * 4);
        std::vector<float> got(400 * 2);
        // A float read is counted in float bytes, eight to a frame, although the position beside
        // it counts four. The flag travels in the same argument as the length.
        ASSERT_EQ(Engine::getData(h, got.data(), 400 * 8 | kDataFloat), 400 * 8);
        // Files already at 44100 Hz must match almost exactly; resampled ones get a wider margin.
        const float tolerance = c.rate == 44100 ? 1e-4f : 2e-2f;
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], all[std::size_t(frame) * 2 + i], tolerance)
                << c.name << " frame " << frame << " sample " << i;
    }
    // 4000 bytes are 1000 frames past the end: such a seek is refused, not moved back to the end.
    EXPECT_FALSE(Engine::setPosition(h, Engine::length(h) + 4000));
    EXPECT_EQ(Engine::lastError(), kErrPosition);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
                         ::testing::Values(FormatCase{AudioFormat::Wav, "t.wav", 44100, 2},
                                           FormatCase{AudioFormat::Mp3, "t.mp3", 44100, 2},
                                           FormatCase{AudioFormat::Flac, "t.flac", 44100, 2},
                                           FormatCase{AudioFormat::Wav, "m48.wav", 48000, 1},
                                           FormatCase{AudioFormat::Flac, "m22.flac", 22050, 1}),
                         [](const auto& info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "t.wav" becomes "t_wav". Names must also differ from one another
                             // within the suite.
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

class MixTest : public ManualDeviceTest {
protected:
    void SetUp() override {
        ManualDeviceTest::SetUp();
        // The non-stop flag keeps the mixer playing while nothing is plugged in, so a test can
        // pump before its source arrives and after it has ended.
        mixer = Engine::createMixer(44100, 2, kMixerNonStop);
        ASSERT_NE(mixer, 0u);
        ASSERT_TRUE(Engine::play(mixer));
    }
    // A decoding source cannot be played on the device directly; it is plugged into the mixer or
    // read with decodeAll. A failed load is reported but does not end the test.
    Handle load(const QString& path) {
        const Handle h = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
        EXPECT_NE(h, 0u) << Engine::lastError();
        return h;
    }
    Handle mixer = 0;
};

// One second is 44100 frames, or 88200 floats, all exactly zero, and the mixer still counts as
// playing.
TEST_F(MixTest, EmptyMixerPlaysSilence) {
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(44100, &out));
    EXPECT_EQ(out.size(), 88200u);
    EXPECT_EQ(peak(out), 0.0f);
    EXPECT_EQ(Engine::level(mixer), 0u);
    EXPECT_EQ(Engine::activity(mixer), kPlaying);
}

// The mix carries the source at its level, and the meters read it: -6 dBFS is about 16384.
TEST_F(MixTest, SourceReachesTheMixAtItsLevel) {
    // -6.0206 dB is a factor of one half: a peak of 0.5 in floats and 0.5 * 32768 = 16384 on the
    // meter.
    const Handle h = load(tone("a.wav", AudioFormat::Wav, 2.0, -6.0206));
    ASSERT_TRUE(Engine::plug(mixer, h, 0));
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(22050, &out));
    EXPECT_NEAR(peak(out), 0.5f, 0.005f);
    // The level packs both channels into one number, one in the low 16 bits and the other in the
    // high 16.
    EXPECT_NEAR(double(Engine::level(h) & 0xFFFF), 16384, 200);
    EXPECT_NEAR(double(Engine::level(h) >> 16), 16384, 200);
    EXPECT_NEAR(double(Engine::level(mixer) & 0xFFFF), 16384, 200);
    // The position follows what the mixer has played, not how far ahead the source has been
    // decoded.
    EXPECT_EQ(Engine::position(h), 22050 * 4);
    EXPECT_EQ(Engine::underruns(h), 0);
}

TEST_F(MixTest, TwoSourcesAddUp) {
    const QString a = tone("a.flac", AudioFormat::Flac, 1.0, -12.0, 500.0);
    const QString b = tone("b.mp3", AudioFormat::Mp3, 1.0, -12.0, 1300.0);
    const Handle ha = load(a), hb = load(b);
    // The reference comes from separate handles, since decoding the plugged ones would move them
    // away from their start.
    const Handle ra = load(a), rb = load(b);
    const std::vector<float> da = decodeAll(ra), db = decodeAll(rb);
    ASSERT_TRUE(Engine::plug(mixer, ha, 0));
    ASSERT_TRUE(Engine::plug(mixer, hb, 0));
    // The volume is set before the first pump, so it must hold from the first sample on. The 30000
    // frames stay within the one-second files, which keeps the index into both references valid.
    ASSERT_TRUE(Engine::setAttribute(hb, kAttribVol, 0.5f));
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(30000, &out));
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], da[i] + 0.5f * db[i], 1e-4f) << i;
}

// A slide from 1 to 0 over 500 ms falls steadily, sample by sample, and ends on time.
TEST_F(MixTest, VolumeSlideIsMonotonicAndEndsOnTime) {
    const QString path = tone("s.wav", AudioFormat::Wav, 2.0, -3.0, 1000.0);
    const Handle h = load(path);
    const Handle ref = load(path);
    const std::vector<float> src = decodeAll(ref);
    // The connection ends with this object, so the lambda is not called after the test's local
    // variables are gone.
    QObject receiver;
    int done = 0;
    QObject::connect(Engine::notifier(), &Notifier::slideDone, &receiver,
                     [&](Handle which, int attr) {
                         if (which == h && attr == kAttribVol) ++done;
                     });
    ASSERT_TRUE(Engine::plug(mixer, h, 0));
    ASSERT_TRUE(Engine::slideAttribute(h, kAttribVol, 0.0f, 500));
    EXPECT_TRUE(Engine::isSliding(h, kAttribVol));
    std::vector<float> out;
    // 11025 frames are 250 ms, half of the slide, so the volume should be halfway down at 0.5.
    ASSERT_TRUE(Engine::pumpNoSound(11025, &out));
    float vol = -1;
    ASSERT_TRUE(Engine::attribute(h, kAttribVol, &vol));
    EXPECT_NEAR(vol, 0.5f, 0.01f);
    EXPECT_TRUE(Engine::isSliding(h, kAttribVol));
    // Appended to the first part, this makes a full second, twice the slide's length, so the end
    // of the slide lies well inside the buffer.
    ASSERT_TRUE(Engine::pumpNoSound(33075, &out));
    EXPECT_FALSE(Engine::isSliding(h, kAttribVol));
    // Starts above any gain expected here, so that the first comparison passes.
    float last = 2.0f;
    std::size_t silentFrom = 0;
    for (std::size_t f = 0; f < out.size() / 2; ++f) {
        const float s = src[f * 2];
        // The gain is found by dividing output by source, which means nothing near a zero
        // crossing. Elsewhere a source sample of 0.5 heard as 0.25 gives a gain of 0.5.
        if (std::fabs(s) < 0.05f) continue;
        const float gain = out[f * 2] / s;
        ASSERT_LE(gain, last + 1e-4f) << "frame " << f;
        last = gain;
        // Ends up one past the last frame that still sounded.
        if (gain > 1e-4f) silentFrom = f + 1;
    }
    // The slide should end at frame 22050, give or take one update period; a period of 10 ms would
    // allow 441 frames.
    const int updatePeriod = Engine::config(kConfigUpdatePeriod) * 44100 / 1000;
    EXPECT_NEAR(double(silentFrom), 22050.0, updatePeriod);
    // The signal is counted after the event loop has had time to deliver it, and it must have come
    // exactly once.
    processEvents(60);
    EXPECT_EQ(done, 1);
}

// Panned fully left, the source keeps its level of 0.5 on that side and leaves exact silence on
// the other.
TEST_F(MixTest, PanMovesTheSourceToOneSide) {
    const Handle h = load(tone("p.wav", AudioFormat::Wav, 1.0, -6.0));
    ASSERT_TRUE(Engine::plug(mixer, h, 0));
    ASSERT_TRUE(Engine::setAttribute(h, kAttribPan, -1.0f));
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(4410, &out));
    float l = 0, r = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        l = std::max(l, std::fabs(out[i]));
        r = std::max(r, std::fabs(out[i + 1]));
    }
    EXPECT_NEAR(l, 0.5f, 0.01f);
    EXPECT_EQ(r, 0.0f);
}

// Paused in the mixer, a source holds its place, and plays on from it.
TEST_F(MixTest, PauseInMixerKeepsThePosition) {
    const QString path = tone("q.mp3", AudioFormat::Mp3, 2.0, -6.0, 700.0);
    const Handle h = load(path);
    const std::vector<float> src = decodeAll(load(path));
    ASSERT_TRUE(Engine::plug(mixer, h, kMixerChanPause));
    // The third argument is the mask of flags to change: with a mask of 0 the call just reads
    // them. Clearing the pause passes 0 as the flags and the pause bit as the mask.
    EXPECT_EQ(Engine::mixerChannelFlags(h, 0, 0), std::int64_t(kMixerChanPause));
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(4410, &out));
    EXPECT_EQ(peak(out), 0.0f);
    EXPECT_EQ(Engine::position(h), 0);
    EXPECT_EQ(Engine::mixerChannelFlags(h, 0, kMixerChanPause), 0);
    // Drops the silent part, so that the buffer starts where the source starts.
    out.clear();
    ASSERT_TRUE(Engine::pumpNoSound(10000, &out));
    EXPECT_EQ(Engine::mixerChannelFlags(h, kMixerChanPause, kMixerChanPause),
              std::int64_t(kMixerChanPause));
    ASSERT_TRUE(Engine::pumpNoSound(8000, &out));
    EXPECT_EQ(Engine::position(h), 10000 * 4);
    EXPECT_EQ(Engine::level(h), 0u);
    Engine::mixerChannelFlags(h, 0, kMixerChanPause);
    ASSERT_TRUE(Engine::pumpNoSound(2000, &out));
    // The buffer now holds 10000 played frames, 8000 paused ones and 2000 resumed ones. The
    // resumed part begins at frame 18000 of the mix and must continue at frame 10000 of the
    // source.
    for (std::size_t i = 0; i < 2000 * 2; ++i)
        ASSERT_NEAR(out[(18000 * 2) + i], src[10000 * 2 + i], 1e-4f);
    // A seek while paused takes effect at once for the position.
    Engine::mixerChannelFlags(h, kMixerChanPause, kMixerChanPause);
    ASSERT_TRUE(Engine::setPosition(h, 4000 * 4));
    ASSERT_TRUE(Engine::pumpNoSound(4410));
    EXPECT_EQ(Engine::position(h), 4000 * 4);
}

// A seek of a playing source leaves no gap: it plays on from where it was until the target is
// decoded, then switches on the target's own sample. The device renders without waiting for
// the decoder here, as a real audio thread does.
TEST_F(MixTest, SeekWhilePlayingIsGapless) {
    for (AudioFormat format : {AudioFormat::Mp3, AudioFormat::Wav}) {
        // 997 and 44100 have no common factor, so the wave repeats exactly only after 44100 frames
        // and its samples tell one place from another.
        const QString path = tone("g", format, 8.0, -6.0, 997.0);
        const std::vector<float> ref = decodeAll(load(path));
        const Handle h = load(path);
        ASSERT_TRUE(Engine::plug(mixer, h, 0));
        ASSERT_TRUE(Engine::pumpNoSound(4410));
        for (std::int64_t target : {std::int64_t(200000), std::int64_t(30000), std::int64_t(250001),
                                    std::int64_t(1234)}) {
            QElapsedTimer t;
            t.start();
            // Waits until 40000 frames are decoded ahead, so the old place has enough to play on
            // from while the target is decoded. The 5 s limit keeps a stuck decoder from hanging
            // the test.
            while (Engine::getData(h, nullptr, kDataAvailable) < 40000 * 4 && t.elapsed() < 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Must be read before the seek, because afterwards the position already reports the
            // target.
            const std::size_t from = std::size_t(Engine::position(h) / 4);
            ASSERT_TRUE(Engine::setPosition(h, target * 4));
            EXPECT_EQ(Engine::position(h), target * 4) << "the position is the target at once";
            std::vector<float> out;
            // The last argument of 0 renders without waiting for the decoder, so this pass may
            // still carry the old place. The next pump adds 4096 frames, for 5120 in all.
            ASSERT_TRUE(Engine::pumpNoSound(1024, &out, 0));  // one pass, at once
            ASSERT_TRUE(Engine::pumpNoSound(4096, &out));     // by now the target is decoded
            // Find the switch: before it the old place plays on, after it the target.
            const std::size_t frames = out.size() / 2;
            auto matches = [&](std::size_t at, std::size_t refAt, std::size_t n) {
                for (std::size_t i = 0; i < n * 2; ++i)
                    if (std::fabs(out[at * 2 + i] - ref[refAt * 2 + i]) > 1e-4f) return false;
                return true;
            };
            std::size_t cut = frames;
            // Looks for the first frame from which 256 frames in a row equal the target's, since a
            // single equal sample of a sine proves nothing. If none is found, cut stays at the
            // frame count and the check below fails.
            for (std::size_t s = 0; s + 256 <= frames; ++s) {
                if (matches(s, std::size_t(target), 256)) {
                    cut = s;
                    break;
                }
            }
            ASSERT_LT(cut, frames) << "the target never played";
            EXPECT_TRUE(matches(0, from, cut)) << "silence or wrong audio before the switch at "
                                               << cut << " (target " << target << ")";
            EXPECT_TRUE(matches(cut, std::size_t(target), frames - cut));
            // Counting starts at the switch: with a cut at 1024, the 4096 frames after it put the
            // position 4096 past the target.
            EXPECT_EQ(Engine::position(h), std::int64_t(target + std::int64_t(frames - cut)) * 4);
        }
        EXPECT_EQ(Engine::underruns(h), 0);
        ASSERT_TRUE(Engine::freeSource(h));
    }
}

// However it is started, a source sounds from its first sample at its position: never silence
// while its worker has not decoded yet, never the blocks from before a move.
TEST_F(MixTest, ASourceStartedAtOnceSoundsFromItsPosition) {
    const QString path = tone("s.mp3", AudioFormat::Mp3, 3.0, -6.0, 523.0);
    const std::vector<float> ref = decodeAll(load(path));
    const QString other = tone("r.wav", AudioFormat::Wav, 3.0, -6.0, 440.0);
    constexpr std::int64_t kCue = 44100;
    enum class Start { Plug, Unpause, MoveThenPlug, MoveThenUnpause, Armed };
    const struct {
        Start start;
        std::int64_t from;
        const char* name;
    } cases[] = {
        {Start::Plug, 0, "plugged playing"},
        {Start::Unpause, 0, "unpaused in its mixer"},
        {Start::MoveThenPlug, kCue, "moved, then plugged playing"},
        {Start::MoveThenUnpause, kCue, "moved in its mixer, then unpaused"},
        {Start::Armed, kCue, "moved, then armed on a reference already past"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Handle reference = 0;
        if (c.start == Start::Armed) {
            reference = load(other);
            // The reference is muted so that the mix holds nothing but the source under test. The
            // 4096 frames pumped put it past position 0, which makes the arm below due at once.
            ASSERT_TRUE(Engine::setAttribute(reference, kAttribVol, 0.0f));
            ASSERT_TRUE(Engine::plug(mixer, reference, 0));
            ASSERT_TRUE(Engine::pumpNoSound(4096));
        }
        // Each case opens a new handle, so that nothing decoded for an earlier case can hide a
        // late start.
        const Handle h = load(path);
        switch (c.start) {
            case Start::Plug:
                ASSERT_TRUE(Engine::plug(mixer, h, 0));
                break;
            case Start::Unpause:
                ASSERT_TRUE(Engine::plug(mixer, h, kMixerChanPause));
                ASSERT_EQ(Engine::mixerChannelFlags(h, 0, kMixerChanPause), 0);
                break;
            case Start::MoveThenPlug:
                ASSERT_TRUE(Engine::setPosition(h, kCue * 4));
                ASSERT_TRUE(Engine::plug(mixer, h, 0));
                break;
            case Start::MoveThenUnpause:
                ASSERT_TRUE(Engine::plug(mixer, h, kMixerChanPause));
                // The source is moved while paused in the mixer. The start that follows must not
                // sound what was read ahead from position 0.
                ASSERT_TRUE(Engine::setPosition(h, kCue * 4));
                ASSERT_EQ(Engine::mixerChannelFlags(h, 0, kMixerChanPause), 0);
                break;
            case Start::Armed:
                ASSERT_TRUE(Engine::plug(mixer, h, kMixerChanPause));
                ASSERT_TRUE(Engine::setPosition(h, kCue * 4));
                ASSERT_TRUE(Engine::armStart(h, reference, 0));
                break;
        }
        std::vector<float> out;
        ASSERT_TRUE(Engine::pumpNoSound(2048, &out, 0));  // at once: nothing waits for the worker
        EXPECT_EQ(Engine::underruns(h), 0);
        std::size_t wrong = 0;
        // Counts the wrong samples instead of stopping at the first, so a failure shows whether a
        // few or a whole block went wrong.
        for (std::size_t i = 0; i < out.size(); ++i)
            if (std::fabs(out[i] - ref[std::size_t(c.from) * 2 + i]) > 1e-4f) ++wrong;
        EXPECT_EQ(wrong, 0u);
        // The source and its reference leave the mixer here; otherwise they would sound in the
        // next case.
        ASSERT_TRUE(Engine::freeSource(h));
        if (reference) {
            ASSERT_TRUE(Engine::freeSource(reference));
        }
    }
}

TEST_F(MixTest, EndIsNotifiedOnceAndTheSourceStops) {
    const Handle h = load(tone("e.wav", AudioFormat::Wav, 0.3));
    QObject receiver;
    int ended = 0;
    QObject::connect(Engine::notifier(), &Notifier::sourceEnded, &receiver, [&](Handle which) {
        if (which == h) ++ended;
    });
    ASSERT_TRUE(Engine::plug(mixer, h, 0));
    // The source lasts 13230 frames, so this pump runs well past its end. The second one would
    // reveal a repeated notification.
    ASSERT_TRUE(Engine::pumpNoSound(44100));
    processEvents(50);
    ASSERT_TRUE(Engine::pumpNoSound(44100));
    processEvents(50);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Engine::activity(h), kStopped);
    EXPECT_EQ(Engine::position(h), Engine::length(h));
    // Played again from the start, it ends (and tells) once more.
    ASSERT_TRUE(Engine::setPosition(h, 0));
    ASSERT_TRUE(Engine::pumpNoSound(44100));
    processEvents(50);
    EXPECT_EQ(ended, 2);
}

TEST_F(MixTest, HandlesAreValidated) {
    const Handle h = load(tone("v.wav", AudioFormat::Wav, 0.5));
    ASSERT_TRUE(Engine::plug(mixer, h, 0));
    EXPECT_FALSE(Engine::plug(mixer, h, 0));
    EXPECT_EQ(Engine::lastError(), kErrAlready);
    EXPECT_TRUE(Engine::freeSource(h));
    EXPECT_FALSE(Engine::freeSource(h));
    EXPECT_EQ(Engine::lastError(), kErrHandle);
    // A freed handle gives each call's own failure value: all bits set for a level and -1 for a
    // position.
    EXPECT_EQ(Engine::level(h), 0xFFFFFFFFu);
    EXPECT_EQ(Engine::position(h), -1);
    EXPECT_FALSE(Engine::play(123456));
    EXPECT_EQ(Engine::lastError(), kErrHandle);
    EXPECT_FALSE(Engine::openOutput(0));
    EXPECT_EQ(Engine::lastError(), kErrAlready);
    const Handle dec = load(tone("w.wav", AudioFormat::Wav, 0.5));
    EXPECT_FALSE(Engine::play(dec));
    EXPECT_EQ(Engine::lastError(), kErrDecode);
    EXPECT_EQ(Engine::level(dec), 0xFFFFFFFFu);  // not plugged: no level
    // The mixer still renders after a source was freed while plugged into it.
    ASSERT_TRUE(Engine::pumpNoSound(4410));
}

TEST_F(MixTest, PlainStreamPlaysOnTheDeviceAndEnds) {
    QFile f(tone("m.wav", AudioFormat::Wav, 0.2));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Opened without the decode flag, the stream can be played on the device itself, beside the
    // fixture's silent mixer.
    const Handle h = Engine::createMemorySource(f.readAll(), 0);
    ASSERT_NE(h, 0u) << Engine::lastError();
    EXPECT_EQ(Engine::activity(h), kStopped);
    ASSERT_TRUE(Engine::play(h));
    EXPECT_EQ(Engine::activity(h), kPlaying);
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(4410, &out));
    EXPECT_NEAR(peak(out), 0.5f, 0.01f);
    ASSERT_TRUE(Engine::pumpNoSound(44100));
    EXPECT_EQ(Engine::activity(h), kStopped);
    // The length is still known after the end: 0.2 s are 8820 frames.
    EXPECT_EQ(Engine::length(h), 8820 * 4);
}

TEST_F(ManualDeviceTest, DevicesAndSettings) {
    DeviceInfo info;
    ASSERT_TRUE(Engine::outputDeviceInfo(0, &info));
    EXPECT_EQ(info.name, "No sound");
    EXPECT_TRUE(info.initialised);
    EXPECT_FALSE(Engine::outputDeviceInfo(1000, &info));
    EXPECT_EQ(Engine::lastError(), kErrDevice);
    EXPECT_EQ(Engine::version() >> 16, 0x0204u);
    EXPECT_EQ(Engine::currentDevice(), 0);
    EXPECT_TRUE(Engine::setConfig(kConfigBuffer, 107));
    EXPECT_EQ(Engine::config(kConfigBuffer), 107);
    EXPECT_NE(Engine::loadFormatPlugin("anything.dll"), 0u);
    // Once the output is closed, a mixer can no longer be created.
    ASSERT_TRUE(Engine::closeOutput());
    EXPECT_EQ(Engine::createMixer(44100, 2, kMixerNonStop), 0u);
    EXPECT_EQ(Engine::lastError(), kErrInit);
}

// The real-time clock keeps time on its own thread; a scaled one runs faster.
TEST(NoSoundClock, ScaledClockRendersAhead) {
    Engine::setNoSoundClock(NoSoundClock::Scaled, 20.0);
    ASSERT_TRUE(Engine::openOutput(0));
    const Handle mixer = Engine::createMixer(44100, 2, kMixerNonStop);
    ASSERT_TRUE(Engine::play(mixer));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // At 20 times real time the 100 ms are about two seconds of programme; any progress passes, so
    // a busy machine does not fail the test.
    EXPECT_GT(Engine::position(mixer), 0);
    // A device that runs on its own clock refuses to be pumped by hand.
    EXPECT_FALSE(Engine::pumpNoSound(100));
    Engine::shutdownAll();
}

// An engine call from inside a render pass would wait for that very pass: debug builds stop it.
class CallingChannel : public core::Channel {
public:
    CallingChannel() : Channel(Kind::Source, 1, kStreamDecode, nullptr) {}
    std::size_t pull(float* out, std::size_t frames) override {
        Engine::position(1);
        std::fill(out, out + frames * 2, 0.0f);
        return frames;
    }
};

TEST(EngineThreadRules, CallsFromAnAudioThreadAreStoppedInDebugBuilds) {
    // This style starts the test program afresh for the child process instead of carrying on from
    // a bare fork, which matters in a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    core::OutputDevice device(0);
    CallingChannel calling;
    calling.dev = &device;
    auto list = std::make_unique<core::Mixer::InputList>();
    list->items.push_back(&calling);
    device.root->setInputs(std::move(list));
    std::vector<float> out(512);
    // In a debug build the pass must die with this message. With NDEBUG defined the statement
    // simply runs, and the 512 floats hold its 256 stereo frames.
    EXPECT_DEBUG_DEATH(device.render(out.data(), 256), "an engine call from an audio thread");
    // The list holds a plain pointer to the channel, and the channel is destroyed before the
    // device. Emptying the list first keeps the device from holding a dangling pointer.
    device.root->setInputs(std::make_unique<core::Mixer::InputList>());
    EXPECT_FALSE(core::onAudioThread());
}

// ---- network sources

TEST_F(MixTest, NetworkSourcePlaysAndTheMixGoesOnWhenItDrops) {
    QFile f(tone("n.wav", AudioFormat::Wav, 1.0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 44 bytes of header and 22050 frames of four bytes are served, half a second of sound.
    LoopbackWavServer server(f.readAll().left(44 + 4 * 22050));  // half the file, then the line drops
    const QString url = QString("icecast://127.0.0.1:%1/live").arg(server.port());
    const Handle h = Engine::createUrlSource(url, kStreamDecode, 3000);
    ASSERT_NE(h, 0u) << Engine::lastError();
    ASSERT_TRUE(Engine::plug(mixer, h, kMixerChanBuffer));
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(44100, &out));
    // The line drops near frame 22050. Up to frame 20000 the tone must be there and from 23000 on
    // silence; the stretch between is left unchecked.
    EXPECT_NEAR(peak(out, 0, 20000 * 2), 0.5f, 0.01f);
    EXPECT_EQ(peak(out, 23000 * 2), 0.0f);
    EXPECT_EQ(Engine::filePosition(h, kFilePosConnected), 0);
    EXPECT_EQ(Engine::activity(h), kStopped);
    // Nearly all that was sent must have been decoded: 4096 bytes, or 1024 frames, may be missing.
    EXPECT_GE(Engine::position(h, kPosDecode), 22050 * 4 - 4096);
    // A network source cannot be moved, not even to its start.
    EXPECT_FALSE(Engine::setPosition(h, 0));
    ASSERT_TRUE(Engine::pumpNoSound(4410));
}

// The first three addresses are refused for their form, with a parameter error. The last has an
// accepted form and fails on opening, so its error differs.
TEST_F(ManualDeviceTest, NetworkAddressesAreCheckedAndFailFast) {
    struct Case {
        const char* url;
        int error;
    } cases[] = {
        {"file:///etc/passwd", kErrIllegalParam},
        {"rtmp://127.0.0.1/x", kErrIllegalParam},
        {"concat:a|b", kErrIllegalParam},
        {"http://127.0.0.1:1/none", kErrFileOpen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::createUrlSource(c.url, kStreamDecode, 2000), 0u) << c.url;
        EXPECT_EQ(Engine::lastError(), c.error) << c.url;
    }
}

// ---- recording

TEST_F(MixTest, RecordingFromTheTestInputIntoBlocks) {
    // The test input has to be switched on before the search below, which finds it by name among
    // the recording devices.
    Engine::setTestInput(true, 1000.0, -6.0206, 20.0);
    int device = -1;
    DeviceInfo info;
    for (int d = 0; Engine::recordDeviceInfo(d, &info); ++d)
        if (info.name == "Test input") device = d;
    ASSERT_GE(device, 0);
    ASSERT_TRUE(Engine::recordInit(device));
    EXPECT_FALSE(Engine::recordInit(device));
    EXPECT_EQ(Engine::lastError(), kErrAlready);
    EXPECT_EQ(Engine::recordInputName(0), "Test input");
    EXPECT_TRUE(Engine::recordInputName(1).isEmpty());
    EXPECT_EQ(Engine::recordInput(0, nullptr) & kInputOff, 0);
    // Atomic because the recording callback updates these while the test thread waits and reads.
    std::atomic<std::int64_t> bytes{0};
    std::atomic<int> peakSample{0};
    const Handle rec =
        Engine::recordStart(44100, 2, 10u << 16, [&](Handle, const void* data, std::uint32_t n) {
            // The data is 16-bit samples and n counts bytes, hence half as many samples as bytes.
            const auto* s = static_cast<const std::int16_t*>(data);
            for (std::uint32_t i = 0; i < n / 2; ++i)
                peakSample = std::max<int>(peakSample, std::abs(s[i]));
            bytes += n;
            // Returning false ends the recording. 176400 bytes are one second of 16-bit stereo;
            // the total may go beyond that, as blocks are counted whole.
            return bytes < 176400;
        });
    ASSERT_NE(rec, 0u) << Engine::lastError();
    // Waits in 5 ms steps, for about two seconds at least, until the recording has stopped by
    // itself.
    for (int i = 0; i < 400 && Engine::activity(rec) == kPlaying; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Engine::activity(rec), kStopped);  // the callback said enough
    EXPECT_GE(bytes.load(), 176400);
    EXPECT_EQ(bytes.load() % 4, 0);
    EXPECT_NEAR(peakSample.load(), 16384, 100);
    // The position of a recording is the number of bytes handed to the callback.
    EXPECT_EQ(Engine::position(rec), bytes.load());
    ASSERT_TRUE(Engine::recordFree());
    Engine::setTestInput(false);
}

// The line input as a source of the mix: buffered first, then plugged in.
TEST_F(MixTest, RecordingAsASourceOfTheMix) {
    Engine::setTestInput(true, 1000.0, -6.0206, 4.0);
    DeviceInfo info;
    int device = 0;
    while (Engine::recordDeviceInfo(device, &info) && info.name != "Test input") ++device;
    ASSERT_TRUE(Engine::recordInit(device));
    // Without a callback the recorded data stays in the channel's buffer, from where the mixer can
    // draw it.
    const Handle rec = Engine::recordStart(44100, 2, 10u << 16);
    ASSERT_NE(rec, 0u);
    ASSERT_TRUE(Engine::setAttribute(rec, kAttribVol, 1.0f));
    // 16384 bytes are 4096 frames, about 93 ms, collected before the mixer starts drawing on them.
    for (int i = 0; i < 400 && Engine::getData(rec, nullptr, kDataAvailable) < 16384; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(Engine::getData(rec, nullptr, kDataAvailable), 16384);
    ASSERT_TRUE(Engine::plug(mixer, rec, kMixerChanBuffer));
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(8820, &out));
    EXPECT_NEAR(peak(out), 0.5f, 0.01f);
    EXPECT_NEAR(double(Engine::level(rec) & 0xFFFF), 16384, 200);
    // Freeing the recording device frees its channel too, even while that is plugged into the
    // mixer.
    ASSERT_TRUE(Engine::recordFree());
    EXPECT_FALSE(Engine::freeSource(rec));  // freed with the device
    Engine::setTestInput(false);
}

TEST(PortAudioCapture, RecordsFromARealCaptureDevice) {
    DeviceInfo info;
    int device = -1;
    // Takes the last device listed that is not the test input; a machine without one skips the
    // test.
    for (int d = 0; Engine::recordDeviceInfo(d, &info); ++d)
        if (info.name != "Test input") device = d;
    if (device < 0) GTEST_SKIP() << "this machine has no capture device";
    ASSERT_TRUE(Engine::recordInit(device));
    std::atomic<std::int64_t> bytes{0};
    const Handle rec =
        Engine::recordStart(44100, 2, 10u << 16, [&](Handle, const void*, std::uint32_t n) {
            bytes += n;
            // 17640 bytes are 100 ms. The amount is checked but not the level, since what a real
            // input hears is unknown.
            return bytes < 17640;
        });
    ASSERT_NE(rec, 0u) << Engine::lastError();
    for (int i = 0; i < 400 && bytes < 17640; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(bytes.load(), 17640);
    // No fixture cleans up after this test, so it shuts the engine down itself.
    Engine::shutdownAll();
}

}  // namespace
}  // namespace brivon::test
