// Pre-armed starts: a paused source starts on the very sample at which a reference source's play
// position reaches a given byte, inside the render pass.
#include <QObject>
#include <chrono>
#include <thread>

#include "SoundTestSupport.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

class ArmedStartTest : public ManualDeviceTest {
protected:
    void SetUp() override {
        ManualDeviceTest::SetUp();
        mixer = Engine::createMixer(44100, 2, kMixerNonStop);
        ASSERT_NE(mixer, 0u);
        ASSERT_TRUE(Engine::play(mixer));
        outgoing = tone("out.wav", AudioFormat::Wav, 3.0, -12.0, 500.0);
        incoming = tone("in.mp3", AudioFormat::Mp3, 2.0, -12.0, 1300.0);
        refOut = decodeAll(load(outgoing));
        refIn = decodeAll(load(incoming));
        QObject::connect(Engine::notifier(), &Notifier::startFired, &receiver,
                         [this](Handle h) { fired.push_back(h); });
    }
    Handle load(const QString& path) {
        const Handle h = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
        EXPECT_NE(h, 0u) << Engine::lastError();
        return h;
    }
    // Pumps in uneven pieces, so that the start falls anywhere inside a render pass and its
    // 256-frame steps.
    void pumpUneven(std::size_t frames, std::vector<float>* out) {
        static const std::size_t pieces[] = {700, 33, 1024, 257, 5000, 1};
        std::size_t done = 0;
        for (std::size_t i = 0; done < frames; ++i) {
            const std::size_t n = std::min(pieces[i % 6], frames - done);
            ASSERT_TRUE(Engine::pumpNoSound(n, out));
            done += n;
        }
    }
    // out[f] must be the outgoing item from `outFrom` on plus the incoming one from output
    // frame `startAt` on (sample for sample).
    void expectMix(const std::vector<float>& out, std::size_t outFrom, std::size_t startAt,
                   std::size_t inFrom = 0) {
        for (std::size_t f = 0; f < out.size() / 2; ++f) {
            for (int c = 0; c < 2; ++c) {
                float want = refOut[(outFrom + f) * 2 + c];
                if (f >= startAt) want += refIn[(inFrom + f - startAt) * 2 + c];
                ASSERT_NEAR(out[f * 2 + c], want, 1e-4f)
                    << "frame " << f << ", start expected at " << startAt;
            }
        }
    }

    Handle mixer = 0;
    QString outgoing, incoming;
    std::vector<float> refOut, refIn;
    QObject receiver;
    std::vector<Handle> fired;
};

// The reference's position (byte) and where it starts decide the output frame of the start:
// on the first frame, inside a 256-frame step, on a step's edge, and deep into the item.
TEST_F(ArmedStartTest, StartsOnTheSampleTheReferenceReaches) {
    struct Case {
        std::int64_t referenceFrom;  // frame the outgoing item plays from
        std::int64_t target;         // its frame at which the incoming one starts
    };
    for (const Case c : {Case{0, 1}, Case{0, 255}, Case{0, 256}, Case{0, 12345}, Case{20000, 20001},
                         Case{777, 44100 + 3}, Case{0, 0}}) {
        fired.clear();
        const Handle a = load(outgoing);
        const Handle b = load(incoming);
        ASSERT_TRUE(Engine::setPosition(a, c.referenceFrom * 4));
        ASSERT_TRUE(Engine::plug(mixer, b, kMixerChanPause));
        ASSERT_TRUE(Engine::plug(mixer, a, 0));
        ASSERT_TRUE(Engine::armStart(b, a, c.target * 4)) << Engine::lastError();
        EXPECT_TRUE(Engine::isArmed(b));
        std::vector<float> out;
        const std::size_t startAt = std::size_t(c.target - c.referenceFrom);
        pumpUneven(startAt + 6000, &out);
        expectMix(out, std::size_t(c.referenceFrom), startAt);
        EXPECT_FALSE(Engine::isArmed(b));
        EXPECT_EQ(Engine::mixerChannelFlags(b, 0, 0), 0) << "the start clears the paused flag";
        EXPECT_EQ(Engine::position(b), 6000 * 4);
        processEvents(50);
        EXPECT_EQ(fired, std::vector<Handle>{b});
        ASSERT_TRUE(Engine::freeSource(a));
        ASSERT_TRUE(Engine::freeSource(b));
    }
}

// The start witness holds the number of each source whose first frames were mixed, played or
// fired by an arm, once; not that of a source still armed or paused, nor a number taken back.
TEST_F(ArmedStartTest, TheStartWitnessHoldsWhatFirstSoundedOnce) {
    std::vector<std::uint64_t> ring(2 + 4, 0);
    ring[0] = 4;
    Engine::setStartWitness(ring.data());
    auto numbers = [&] {
        std::vector<std::uint64_t> out;
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(ring[1], 4); ++i)
            out.push_back(ring[2 + i]);
        return out;
    };
    const Handle a = load(outgoing), b = load(incoming), paused = load(incoming),
                 takenBack = load(incoming);
    ASSERT_TRUE(Engine::plug(mixer, b, kMixerChanPause));
    ASSERT_TRUE(Engine::plug(mixer, paused, kMixerChanPause));
    ASSERT_TRUE(Engine::plug(mixer, a, kMixerChanPause));
    for (const auto& [h, n] :
         {std::pair{a, 11}, std::pair{b, 12}, std::pair{paused, 13}, std::pair{takenBack, 14}})
        ASSERT_TRUE(Engine::witnessStart(h, std::uint64_t(n)));
    ASSERT_TRUE(Engine::witnessStart(takenBack, 0));
    EXPECT_FALSE(Engine::witnessStart(0xdead, 1));
    ASSERT_TRUE(Engine::armStart(b, a, 4000 * 4));
    ASSERT_TRUE(Engine::pumpNoSound(2000));
    EXPECT_TRUE(numbers().empty()) << "nothing has sounded";

    Engine::mixerChannelFlags(a, 0, kMixerChanPause);
    ASSERT_TRUE(Engine::plug(mixer, takenBack, 0));
    ASSERT_TRUE(Engine::pumpNoSound(3000));
    EXPECT_EQ(numbers(), std::vector<std::uint64_t>{11});
    ASSERT_TRUE(Engine::pumpNoSound(2000));
    EXPECT_EQ(numbers(), (std::vector<std::uint64_t>{11, 12})) << "the arm fired at frame 4000";
    ASSERT_TRUE(Engine::pumpNoSound(20000));
    EXPECT_EQ(ring[1], 2u) << "each number once";
    Engine::setStartWitness(nullptr);
    for (const Handle h : {a, b, paused, takenBack}) ASSERT_TRUE(Engine::freeSource(h));
}

// The sounding tap names each start of a source once, in the order their first frames were
// mixed: started by hand, fired by an arm, the same source again from its start after it ended
// (as a player that keeps its file does for a later item), and a resume; never a source that
// stays paused or armed.
TEST_F(ArmedStartTest, TheSoundingTapNamesEachStartOnceInOrder) {
    Engine::setSoundingTap(true);
    std::vector<Handle> taken;
    Engine::takeSoundings(&taken);
    taken.clear();
    auto take = [&] {
        std::vector<Handle> out;
        Engine::takeSoundings(&out);
        return out;
    };
    const Handle a = load(outgoing), b = load(incoming), idle = load(incoming);
    for (const Handle h : {a, b, idle}) ASSERT_TRUE(Engine::plug(mixer, h, kMixerChanPause));
    ASSERT_TRUE(Engine::armStart(b, a, 4000 * 4));
    ASSERT_TRUE(Engine::pumpNoSound(2000));
    EXPECT_TRUE(take().empty()) << "nothing has sounded";

    Engine::mixerChannelFlags(a, 0, kMixerChanPause);
    ASSERT_TRUE(Engine::pumpNoSound(6000));
    EXPECT_EQ(take(), (std::vector<Handle>{a, b})) << "by hand, then the arm at a's frame 4000";
    ASSERT_TRUE(Engine::pumpNoSound(44100 * 4));
    EXPECT_TRUE(take().empty()) << "each start once, however long it plays";

    // a ended; it is put back to its start and armed behind b, which plays again by hand.
    Engine::mixerChannelFlags(a, kMixerChanPause, kMixerChanPause);
    Engine::mixerChannelFlags(b, kMixerChanPause, kMixerChanPause);
    ASSERT_TRUE(Engine::setPosition(a, 0));
    ASSERT_TRUE(Engine::setPosition(b, 0));
    ASSERT_TRUE(Engine::armStart(a, b, 1000 * 4));
    Engine::mixerChannelFlags(b, 0, kMixerChanPause);
    ASSERT_TRUE(Engine::pumpNoSound(3000));
    EXPECT_EQ(take(), (std::vector<Handle>{b, a}));

    Engine::mixerChannelFlags(b, kMixerChanPause, kMixerChanPause);
    ASSERT_TRUE(Engine::pumpNoSound(1000));
    Engine::mixerChannelFlags(b, 0, kMixerChanPause);
    ASSERT_TRUE(Engine::pumpNoSound(1000));
    EXPECT_EQ(take(), std::vector<Handle>{b}) << "a resume is a start";
    Engine::setSoundingTap(false);
    for (const Handle h : {a, b, idle}) ASSERT_TRUE(Engine::freeSource(h));
}

// A position already passed when armed starts the source at the next render pass; a paused
// reference holds the start until it plays on.
TEST_F(ArmedStartTest, LateArmsStartAtOnceAndPausedReferencesWait) {
    const Handle a = load(outgoing);
    const Handle b = load(incoming);
    ASSERT_TRUE(Engine::plug(mixer, b, kMixerChanPause));
    ASSERT_TRUE(Engine::plug(mixer, a, 0));
    ASSERT_TRUE(Engine::pumpNoSound(10000));
    ASSERT_TRUE(Engine::armStart(b, a, 4000 * 4));
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(3000, &out));
    expectMix(out, 10000, 0);

    const Handle c = load(incoming);
    ASSERT_TRUE(Engine::plug(mixer, c, kMixerChanPause));
    ASSERT_TRUE(Engine::setAttribute(c, kAttribVol, 0.0f));  // keeps the expected mix simple
    Engine::mixerChannelFlags(a, kMixerChanPause, kMixerChanPause);
    ASSERT_TRUE(Engine::armStart(c, a, 13500 * 4));
    ASSERT_TRUE(Engine::pumpNoSound(20000));
    EXPECT_TRUE(Engine::isArmed(c)) << "the reference stood still at frame 13000";
    EXPECT_EQ(Engine::position(c), 0);
    Engine::mixerChannelFlags(a, 0, kMixerChanPause);
    ASSERT_TRUE(Engine::pumpNoSound(1000));
    EXPECT_FALSE(Engine::isArmed(c));
    EXPECT_EQ(Engine::position(c), 500 * 4);
}

// Disarming, starting by hand, unplugging and freeing either side cancel an arm; a cancelled
// arm never fires.
TEST_F(ArmedStartTest, CancelledArmsNeverFire) {
    const Handle a = load(outgoing);
    const Handle b = load(incoming);
    ASSERT_TRUE(Engine::plug(mixer, b, kMixerChanPause));
    ASSERT_TRUE(Engine::plug(mixer, a, 0));

    ASSERT_TRUE(Engine::armStart(b, a, 2000 * 4));
    EXPECT_TRUE(Engine::disarmStart(b));
    EXPECT_FALSE(Engine::disarmStart(b));
    EXPECT_EQ(Engine::lastError(), kErrNotAvail);
    ASSERT_TRUE(Engine::pumpNoSound(5000));
    EXPECT_EQ(Engine::position(b), 0);

    ASSERT_TRUE(Engine::armStart(b, a, 9000 * 4));
    ASSERT_TRUE(Engine::armStart(b, a, 8000 * 4));  // a second arm replaces the first
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(5000, &out));
    expectMix(out, 5000, 3000);

    Engine::mixerChannelFlags(b, kMixerChanPause, kMixerChanPause);
    ASSERT_TRUE(Engine::armStart(b, a, 20000 * 4));
    Engine::mixerChannelFlags(b, 0, kMixerChanPause);  // started by hand
    EXPECT_FALSE(Engine::isArmed(b));

    Engine::mixerChannelFlags(b, kMixerChanPause, kMixerChanPause);
    ASSERT_TRUE(Engine::armStart(b, a, 20000 * 4));
    ASSERT_TRUE(Engine::unplug(b));
    EXPECT_FALSE(Engine::isArmed(b));

    ASSERT_TRUE(Engine::plug(mixer, b, kMixerChanPause));
    ASSERT_TRUE(Engine::armStart(b, a, 20000 * 4));
    ASSERT_TRUE(Engine::freeSource(a));
    EXPECT_FALSE(Engine::isArmed(b));
    const std::int64_t held = Engine::position(b);
    ASSERT_TRUE(Engine::pumpNoSound(20000));
    EXPECT_EQ(Engine::position(b), held);
    processEvents(50);
    EXPECT_EQ(fired, std::vector<Handle>{b}) << "only the arm that was not cancelled fired";
}

TEST_F(ArmedStartTest, RefusedArms) {
    const Handle a = load(outgoing);
    const Handle b = load(incoming);
    struct Case {
        Handle source, reference;
        std::int64_t bytes;
        int error;
    };
    EXPECT_FALSE(Engine::armStart(b, a, 0));
    EXPECT_EQ(Engine::lastError(), kErrNotAvail) << "not plugged";
    ASSERT_TRUE(Engine::plug(mixer, b, 0));
    EXPECT_FALSE(Engine::armStart(b, a, 0));
    EXPECT_EQ(Engine::lastError(), kErrAlready) << "plays already";
    Engine::mixerChannelFlags(b, kMixerChanPause, kMixerChanPause);
    for (const Case c : {Case{b, b, 0, kErrIllegalParam}, Case{b, a, -4, kErrPosition},
                         Case{b, 424242, 0, kErrHandle}, Case{b, mixer, 0, kErrNotAvail},
                         Case{mixer, a, 0, kErrNotAvail}}) {
        EXPECT_FALSE(Engine::armStart(c.source, c.reference, c.bytes));
        EXPECT_EQ(Engine::lastError(), c.error);
    }
    EXPECT_FALSE(Engine::isArmed(b));
}

// The bench's tap keeps what the "No sound" clock thread renders.
TEST(NoSoundCapture, KeepsTheClockThreadsOutput) {
    QTemporaryDir dir;
    AudioSpec spec;
    spec.seconds = 2.0;
    spec.dbfs = -6.0206;
    const QString path = GeneratedAudio::make(dir.path(), "c.wav", AudioFormat::Wav, spec);
    // The whole item decoded before the clock starts, so that the tap holds little but it.
    const Handle h = Engine::createFileSource(path, kStreamDecode);
    QElapsedTimer t;
    t.start();
    while (Engine::getData(h, nullptr, kDataAvailable) < 88200 * 4 && t.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Engine::setNoSoundCapture(60.0);
    Engine::setNoSoundClock(NoSoundClock::Scaled, 10.0);
    ASSERT_TRUE(Engine::openOutput(0));
    const Handle mixer = Engine::createMixer(44100, 2, kMixerNonStop);
    ASSERT_TRUE(Engine::plug(mixer, h, 0));
    ASSERT_TRUE(Engine::play(mixer));
    t.restart();
    while (Engine::position(h) < 88200 * 4 && t.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<float> captured;
    std::int64_t dropped = -1;
    ASSERT_TRUE(Engine::takeNoSoundCapture(&captured, &dropped));
    Engine::shutdownAll();
    Engine::setNoSoundCapture(0);
    EXPECT_EQ(dropped, 0);
    EXPECT_GE(captured.size(), 88200u * 2);
    float peak = 0;
    for (float v : captured) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_FALSE(Engine::takeNoSoundCapture(&captured));
}

}  // namespace
}  // namespace brivon::test
