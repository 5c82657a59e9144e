// The auto-cue and tempo scanner over generated audio decoded by the sound engine.
#include <QFile>
#include <cmath>
#include <optional>

#include "import/ImportFixture.h"
#include "import/frmAudioFileImport_Cue.h"
#include "platform/VbRuntime.h"

using namespace brivon;
using test::AudioFormat;
using test::AudioSpec;
using test::GeneratedAudio;

namespace {

class CueScannerTest : public test::ImportFixture {};

AudioSpec toneSpec(double seconds, double lead, double tail, double dbfs = -6.0) {
    AudioSpec spec;
    spec.seconds = seconds;
    spec.leadSilence = lead;
    spec.tailSilence = tail;
    spec.dbfs = dbfs;
    return spec;
}

// The byte position the mix search lands on for a tone written at 44.1 kHz stereo: the right
// channel of the last frame whose sample exceeds the level, as the file holds it.
std::int64_t lastLoudByte(const AudioSpec& spec, int level) {
    const double amp = std::pow(10.0, spec.dbfs / 20.0);
    for (long long f = GeneratedAudio::soundEnds(spec) - 1; f >= GeneratedAudio::soundBegins(spec);
         --f) {
        const double t = double(f - GeneratedAudio::soundBegins(spec)) / spec.sampleRate;
        const float v = float(amp * std::sin(2 * M_PI * spec.frequency * t));
        if (std::abs(std::lrint(double(v) * 32768.0)) > level) return 4 * f + 2;
    }
    return -1;
}

// The handle of a source made and freed at once.
sound::Handle openedAndFreed(const QString& file) {
    const sound::Handle h =
        sound::Engine::createFileSource(file, sound::kStreamDecode | sound::kStreamPrescan);
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(sound::Engine::freeSource(h));
    return h;
}

struct ScanCase {
    const char* name;
    AudioFormat format;
    AudioSpec spec;
    std::optional<double> startSetting;  // "AutoCue StartTimeVol1"
    std::optional<double> mixSetting;    // "AutoCue MixTimeVol1"
    qint16 code;
    double start;
    double mix;
    double tolerance;
};

TEST_F(CueScannerTest, ScansFindTheStartAndMixPointsOfEachFile) {
    AudioSpec silence;
    silence.seconds = 2.0;
    silence.silence = true;
    // Mono plays at -3 dB on each side: a -1 dBFS tone still passes the mix level.
    AudioSpec mono = toneSpec(5, 1, 2, -1);
    mono.sampleRate = 22050;
    mono.channels = 1;
    const ScanCase cases[] = {
        {"silence.wav", AudioFormat::Wav, silence, {}, {}, 2, 0.0, 2.0, 0.001},
        {"tone.wav", AudioFormat::Wav, toneSpec(5, 1, 2), {}, {}, 0, 1.0, 3.0, 0.001},
        {"tone.flac", AudioFormat::Flac, toneSpec(5, 1, 2), {}, {}, 0, 1.0, 3.0, 0.001},
        {"tone.mp3", AudioFormat::Mp3, toneSpec(5, 1, 2), {}, {}, 0, 1.0, 3.0, 0.02},
        // The loud part ends inside the last 100,000 bytes: found in the first window.
        {"shorttail.wav", AudioFormat::Wav, toneSpec(3, 0.5, 0.3), {}, {}, 0, 0.5, 2.7, 0.001},
        // A 3 s silent tail: the window moves back 100,000 bytes at a time.
        {"longtail.wav", AudioFormat::Wav, toneSpec(5, 0.5, 3), {}, {}, 0, 0.5, 2.0, 0.001},
        // A quiet tone never reaches the default levels; settings of 28 (level 0) find it.
        {"quiet.wav", AudioFormat::Wav, toneSpec(4, 1, 1, -40), {}, {}, 2, 0.0, 4.0, 0.001},
        {"quiet28.wav", AudioFormat::Wav, toneSpec(4, 1, 1, -40), 28, 28, 0, 1.0, 3.0, 0.001},
        // Settings of -1 give level 28000, above a -6 dBFS tone but below a -0.5 dBFS one.
        {"minus1.wav", AudioFormat::Wav, toneSpec(4, 1, 1), -1, -1, 2, 0.0, 4.0, 0.001},
        {"loudminus1.wav", AudioFormat::Wav, toneSpec(4, 1, 1, -0.5), -1, -1, 0, 1.0, 3.0, 0.001},
        // Sound from the very first sample: the start steps back to the block's first sample.
        {"atzero.wav", AudioFormat::Wav, toneSpec(3, 0, 1), {}, {}, 0, 0.0, 2.0, 0.001},
        {"mono22k.wav", AudioFormat::Wav, mono, {}, {}, 0, 1.0, 3.0, 0.002},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnvironment::clearSettings();
        if (c.startSetting) setGeneral("AutoCue StartTimeVol1", vb::numberText(*c.startSetting));
        if (c.mixSetting) setGeneral("AutoCue MixTimeVol1", vb::numberText(*c.mixSetting));
        const QString file = audio(c.name, c.format, c.spec);
        float start = -7, mix = -7, length = -7;
        qint16 bpm = 0;
        const qint16 code = frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, 1);
        EXPECT_EQ(code, c.code);
        EXPECT_NEAR(start, c.start, c.tolerance);
        EXPECT_NEAR(mix, c.mix, c.tolerance);
        // The duration is written only on success.
        EXPECT_FLOAT_EQ(length, c.code == 0 ? mix - start : -7.0f);
        EXPECT_EQ(bpm, 0);
        // Two decimals at most.
        EXPECT_FLOAT_EQ(start, float(vb::roundDecimal(double(start), 2)));
        EXPECT_FLOAT_EQ(mix, float(vb::roundDecimal(double(mix), 2)));
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(CueScannerTest, TheSearchesLandOnTheSamplesTheRulesName) {
    // Default levels 1000 and 12000. The tone's first frame is 0 and its second about 2330: the
    // start steps back from the second frame's left sample to the first frame's right one.
    const AudioSpec spec = toneSpec(5, 1, 2);
    const QString file = audio("exact.wav", AudioFormat::Wav, spec);
    float start = 0, mix = 0, length = 0;
    qint16 bpm = 0;
    ASSERT_EQ(frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, 1), 0);
    const std::int64_t startByte = 4 * GeneratedAudio::soundBegins(spec) + 2;
    const std::int64_t mixByte = lastLoudByte(spec, 12000);
    auto seconds = [](std::int64_t bytes) {
        return vb::detail::floatText(double(float(double(bytes) / 176400.0)), 7);
    };
    const QString log = debugLog();
    EXPECT_TRUE(log.contains(":DBthres1:27 > DBthres2:16\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains(":thres1:1000 > thres2:12000\r\n")) << log.toStdString();
    const QString line = "Scan revealed that startcue is " + seconds(startByte) + ", endcue is " +
                         seconds(mixByte) + " and filelength is 5\r\n";
    EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();

    // Set 2 has its own values; without the debug log nothing is written.
    setGeneral("AutoCue StartTimeVol2", " 20");
    setGeneral("AutoCue MixTimeVol2", "12.6");
    frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, 2);
    EXPECT_TRUE(debugLog().contains(":DBthres1:20 > DBthres2:13\r\n"));
    EXPECT_TRUE(debugLog().contains(":thres1:8000 > thres2:15000\r\n"));
    GenProperties.LogDebugInfo = 0;
    const qsizetype before = debugLog().size();
    frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, 1);
    EXPECT_EQ(debugLog().size(), before);
}

TEST_F(CueScannerTest, LevelsComeFromSettingsLimitedToTheirRange) {
    const struct {
        double setting;
        int level;
    } cases[] = {{27, 1000}, {16, 12000}, {28, 0}, {40, 0}, {0, 28000}, {-1, 28000}, {10, 18000}};
    for (const auto& c : cases)
        EXPECT_EQ(frmAudioFileImport_Cue::levelOfSetting(c.setting), c.level) << c.setting;
}

TEST_F(CueScannerTest, FilesThatCannotBeScannedGiveTheirCodeAndKeepTheOutputs) {
    const QString tone = audio("good.wav", AudioFormat::Wav, toneSpec(2, 0.5, 0.5));
    const sound::Handle first = openedAndFreed(tone);
    const QString hidden = audioPath(".hidden.wav");
    ASSERT_TRUE(QFile::copy(tone, hidden));
    const QString empty = audioPath("empty.wav");
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = audioPath("notes.mp3");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("These are no sounds at all, only a few words.\n");
    }
    const QString headerOnly = audioPath("header.wav");
    {
        QFile in(tone), out(headerOnly);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(44));
    }
    const QString folder = audioPath("folder.wav");
    QDir().mkpath(folder);
    const struct {
        QString path;
        bool missingCode;  // 1, or else an engine code
    } cases[] = {{audioPath("missing.wav"), true},
                 {hidden, true},
                 {QString(), true},
                 {folder, true},
                 {empty, false},
                 {text, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        float start = -7, mix = -7, length = -7;
        qint16 bpm = 5;
        const qint16 code = frmAudioFileImport_Cue::GetFileCues(c.path, start, mix, length, bpm, 1);
        if (c.missingCode) {
            EXPECT_EQ(code, 1);
        } else {
            EXPECT_NE(code, 0);
            EXPECT_NE(code, 2);
            EXPECT_EQ(code, qint16(sound::Engine::lastError()));
        }
        EXPECT_EQ(start, -7);
        EXPECT_EQ(mix, -7);
        EXPECT_EQ(length, -7);
        EXPECT_EQ(bpm, 5);
        float s = -7, m = -7, l = -7;
        const qint16 timeCode = frmAudioFileImport_Cue::GetFileTime(c.path, s, m, l);
        EXPECT_EQ(timeCode, c.missingCode ? 1 : code);
        EXPECT_EQ(s, -7);
        EXPECT_EQ(m, -7);
        EXPECT_EQ(l, -7);
    }
    // A header without samples opens but holds no cue: 2, start 0, mix at its (zero) end.
    float start = -7, mix = -7, length = -7;
    qint16 bpm = 0;
    const qint16 code = frmAudioFileImport_Cue::GetFileCues(headerOnly, start, mix, length, bpm, 1);
    if (code == 2) {
        EXPECT_EQ(start, 0);
        EXPECT_EQ(mix, 0);
        EXPECT_EQ(length, -7);
    } else {
        EXPECT_NE(code, 0);
    }
    // Whatever the outcome, every source a scan opened is freed again (with and without a
    // tempo measurement): the engine numbers its handles in turn and refuses a freed one.
    bpm = -1;
    frmAudioFileImport_Cue::GetFileCues(tone, start, mix, length, bpm, 1);
    bpm = 0;
    frmAudioFileImport_Cue::GetFileCues(tone, start, mix, length, bpm, 1);
    const sound::Handle last = openedAndFreed(tone);
    ASSERT_GT(last, first + 1);
    for (sound::Handle h = first + 1; h < last; ++h)
        EXPECT_FALSE(sound::Engine::freeSource(h)) << h;
}

TEST_F(CueScannerTest, TheStandardMixLiesBeforeTheEnd) {
    AudioSpec spec;
    spec.silence = true;
    spec.seconds = 187.456;
    const QString longFile = audio("long.flac", AudioFormat::Flac, spec);
    spec.seconds = 1.0;
    const QString shortFile = audio("short.flac", AudioFormat::Flac, spec);
    spec.seconds = 2.0;
    const QString exactFile = audio("exact.flac", AudioFormat::Flac, spec);
    const struct {
        QString file;
        std::optional<QString> setting;
        qint16 code;
        float mix;
    } cases[] = {
        {longFile, {}, 0, 185.46f},     {longFile, " 2", 0, 185.46f}, {longFile, "x", 0, 187.46f},
        {longFile, "10.5", 0, 176.96f}, {shortFile, {}, 2, -7},       {exactFile, {}, 2, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(none)").toStdString());
        test::TestEnvironment::clearSettings();
        if (c.setting) setGeneral("AutoCue StandardMix", *c.setting);
        float start = -7, mix = -7, length = -7;
        EXPECT_EQ(frmAudioFileImport_Cue::GetFileTime(c.file, start, mix, length), c.code);
        EXPECT_FLOAT_EQ(start, c.code == 0 ? 0.0f : -7.0f);
        EXPECT_NEAR(mix, c.mix, 1e-4);
        EXPECT_NEAR(length, c.mix, 1e-4);
    }
}

TEST_F(CueScannerTest, TheTempoIsMeasuredWhenAskedOrForced) {
    AudioSpec spec;
    spec.seconds = 40;
    spec.clickBpm = 120;
    const QString file = audio("clicks.wav", AudioFormat::Wav, spec);
    float start = 0, mix = 0, length = 0;

    qint16 bpm = -1;  // forced, the setting off
    ASSERT_EQ(frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, 1), 0);
    EXPECT_NEAR(bpm, 120, 1);

    bpm = 0;  // neither asked nor forced
    ASSERT_EQ(frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, 1), 0);
    EXPECT_EQ(bpm, 0);

    SettingsRegistry().SetValue(RegistryRootKey(), "SongImport DetermineBPM", " 1");
    bpm = 0;
    ASSERT_EQ(frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, 1), 0);
    EXPECT_NEAR(bpm, 120, 1);

    // A measurement that fails leaves -1: a file of silence has no tempo.
    AudioSpec quiet;
    quiet.seconds = 3;
    quiet.silence = true;
    const QString silent = audio("silent.wav", AudioFormat::Wav, quiet);
    bpm = 0;
    EXPECT_EQ(frmAudioFileImport_Cue::GetFileCues(silent, start, mix, length, bpm, 1), 2);
    EXPECT_EQ(bpm, -1);
}

}  // namespace
