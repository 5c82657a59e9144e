/*
 * Runs LADSPA effects on a mixer's output and measures the tempo of generated click tracks. The
 * effect tests share a fixture that copies three plugins into a temporary folder and starts a
 * mixer; they load and attach an effect, set its controls, pump a tone through the mix and read
 * the level of what comes out. The tempo test needs no mixer, because the detection decodes the
 * source itself.
 */
#include <QFile>

#include "SoundTestSupport.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

class DspTest : public ManualDeviceTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: it opens the device, and without an open device
        // createMixer gives 0.
        ManualDeviceTest::SetUp();
        plugins = dir.path() + "/Plugins";
        QDir().mkpath(plugins);
        for (const char* name : {"sc4_1882.so", "amp_1181.so", "hard_limiter_1413.so"})
            QFile::copy(QString("/usr/lib/ladspa/") + name, plugins + "/" + name);
        mixer = Engine::createMixer(44100, 2, kMixerNonStop);
        ASSERT_TRUE(Engine::play(mixer));
    }
    // The checks here do not end the test, so a plugin that fails to load is reported and its zero
    // handle is still returned.
    Handle start(const char* file, int priority) {
        const Handle dsp = Engine::dspLoad(plugins + "/" + file);
        EXPECT_NE(dsp, 0u) << file << " " << Engine::lastError();
        EXPECT_TRUE(Engine::dspStart(dsp, mixer));
        EXPECT_TRUE(Engine::dspAttach(dsp, mixer, priority));
        return dsp;
    }
    // The three-second source stays plugged in after the call, so a later pump carries on with the
    // same tone.
    std::vector<float> playTone(double dbfs, std::size_t frames) {
        const Handle src =
            Engine::createFileSource(tone("t.wav", AudioFormat::Wav, 3.0, dbfs), kStreamDecode);
        EXPECT_TRUE(Engine::plug(mixer, src, 0));
        std::vector<float> out;
        EXPECT_TRUE(Engine::pumpNoSound(frames, &out));
        return out;
    }
    QString plugins;
    Handle mixer = 0;
};

// Debian's SC4 compressor on the mix brings a loud tone down.
TEST_F(DspTest, CompressorReducesALoudTone) {
    EXPECT_EQ(Engine::dspPluginFiles(plugins),
              QStringList({"amp_1181.so", "hard_limiter_1413.so", "sc4_1882.so"}));
    const Handle sc4 = Engine::dspLoad(plugins + "/sc4_1882.so");
    ASSERT_NE(sc4, 0u);
    EXPECT_EQ(Engine::dspName(sc4), "SC4");
    const auto params = Engine::dspParameters(sc4);
    ASSERT_EQ(params.size(), 7u);
    EXPECT_EQ(params[3].name, "Threshold level (dB)");
    EXPECT_FLOAT_EQ(params[4].value, 1.0f);                // ratio 1: passes unchanged
    ASSERT_TRUE(Engine::dspSetParameter(sc4, 0, 0.0f));    // RMS
    ASSERT_TRUE(Engine::dspSetParameter(sc4, 1, 1.5f));    // attack
    ASSERT_TRUE(Engine::dspSetParameter(sc4, 3, -20.0f));  // threshold
    ASSERT_TRUE(Engine::dspSetParameter(sc4, 4, 8.0f));    // ratio
    ASSERT_TRUE(Engine::dspStart(sc4, mixer));
    ASSERT_TRUE(Engine::dspAttach(sc4, mixer, 1));
    const std::vector<float> out = playTone(-3.0, 88200);
    // Skips 66150 stereo frames, 1.5 s, and measures the last half second, when the gain has
    // settled.
    const float steady = peak(out, 66150 * 2);
    // The tone peaks 17 dB above the threshold; at 8:1 about 2 dB of that remain, far below the -9
    // dB asked for.
    EXPECT_LT(20 * std::log10(steady), -9.0) << steady;
    ASSERT_TRUE(Engine::dspStop(sc4));
    std::vector<float> after;
    ASSERT_TRUE(Engine::pumpNoSound(8820, &after));
    // With the effect stopped, the tone is back at its own peak, 10^(-3/20) or about 0.708.
    EXPECT_NEAR(peak(after), std::pow(10.0f, -3.0f / 20), 0.01f);
    EXPECT_TRUE(Engine::dspFree(sc4));
    EXPECT_FALSE(Engine::dspFree(sc4));
    EXPECT_EQ(Engine::lastError(), kErrHandle);
}

// The higher priority runs first: gain then limit gives the limit; limit then gain does not.
TEST_F(DspTest, ChainRunsInPriorityOrder) {
    const Handle amp = start("amp_1181.so", 2);
    const Handle lim = start("hard_limiter_1413.so", 1);
    ASSERT_TRUE(Engine::dspSetParameter(amp, 0, 6.0f));
    ASSERT_TRUE(Engine::dspSetParameter(lim, 0, -12.0f));
    // Gain first: -6 dB plus 6 dB is 0 dB, which the limiter cuts to -12 dB. Limiter first: -6 dB
    // is cut to -12 dB, then raised to -6 dB.
    std::vector<float> out = playTone(-6.0, 8820);
    EXPECT_NEAR(20 * std::log10(peak(out, 4410 * 2)), -12.0, 0.3);
    ASSERT_TRUE(Engine::dspAttach(amp, mixer, 0));  // now after the limiter
    // The pump appends to the vector, so it is emptied to let the 4410 skipped frames be the new
    // order's first ones.
    out.clear();
    ASSERT_TRUE(Engine::pumpNoSound(8820, &out));
    EXPECT_NEAR(20 * std::log10(peak(out, 4410 * 2)), -6.0, 0.3);
    Engine::dspFreeAll();
    EXPECT_TRUE(Engine::dspName(amp).isEmpty());
}

// A file that exists but is no library and a file that is absent both give 0, told apart by the
// error code.
TEST_F(DspTest, BadPluginFilesAreRefused) {
    QFile junk(plugins + "/junk.so");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    EXPECT_EQ(Engine::dspLoad(plugins + "/junk.so"), 0u);
    EXPECT_EQ(Engine::lastError(), kErrFileForm);
    EXPECT_EQ(Engine::dspLoad(plugins + "/missing.so"), 0u);
    EXPECT_EQ(Engine::lastError(), kErrFileOpen);
}

TEST_F(ManualDeviceTest, BpmOfAClickTrack) {
    struct Case {
        double bpm;
        AudioFormat format;
    } cases[] = {{120, AudioFormat::Wav}, {90, AudioFormat::Mp3}, {128, AudioFormat::Flac}};
    for (const Case& c : cases) {
        AudioSpec spec;
        spec.seconds = 20;
        spec.clickBpm = c.bpm;
        spec.dbfs = -3;
        const QString path =
            GeneratedAudio::make(dir.path(), QString("click%1").arg(c.bpm), c.format, spec);
        const Handle h = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
        ASSERT_NE(h, 0u);
        // The flag hands the source over to the detection, so the test must not use the handle
        // afterwards.
        const float bpm = Engine::bpm(h, 2.0, 18.0, kBpmMult2 | kBpmFreeSource);
        EXPECT_NEAR(bpm, c.bpm, c.bpm * 0.02) << c.bpm;
        EXPECT_FALSE(Engine::freeSource(h));  // freed by the detection
    }
    const Handle h = Engine::createFileSource(tone("s.wav", AudioFormat::Wav, 1.0), kStreamDecode);
    // A range that ends before it starts gives -1, as an unknown handle does.
    EXPECT_EQ(Engine::bpm(h, 5.0, 4.0, 0), -1.0f);
    EXPECT_EQ(Engine::bpm(987654, 0, 1, 0), -1.0f);
    EXPECT_EQ(Engine::lastError(), kErrHandle);
}

}  // namespace
}  // namespace brivon::test
