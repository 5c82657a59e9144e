// How exactly the playout starts the next item at the mix point. Fifty transitions of distinct
// tones play through the "No sound" device on its real-time clock with its output captured; the
// error of a transition is the incoming item's first sample in the output minus the planned mix
// point (the outgoing item's first sample + MixPos - accuracy - StartPos). Runs with and without
// the pre-armed start, each with an idle user-interface thread (which sleeps between its events,
// as the studio's does) and with a timer that stalls that thread 200 ms at a time, over WAV items
// and over compressed ones (MP3, Ogg Vorbis, FLAC: the decoder's constant delay cancels out,
// since each error is the distance between two items' starts). Prints the mean and the worst
// error of each run, the count of pre-armed starts later than 1 ms and the items' underruns.
//
//   bench_onair_mixpoint [transitions] [pre-armed]
//
// With "pre-armed" only the pre-armed starts of the compressed items run (a quarter of the time).

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "audio/BASS_BrivonEngine.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModule.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/UnderrunJournal.h"
#include "support/GeneratedAudio.h"

namespace {

using namespace brivon;
using namespace brivon::onair;

constexpr int kRate = sound::kRate;
// Items longer than the switch's wait for the clock's next second (at most one second), so that
// every switch has armed the next start before its mix point comes, as on a station's air.
constexpr double kMix = 2.5;      // seconds from an item's start to its mix point
constexpr double kToneEnd = 2.0;  // the tone stops before the next start (mix - accuracy)
constexpr double kLength = 3.5;   // the file goes on in silence past the mix point

// A 16-bit stereo WAV: a tone from the first sample (cosine, so that sample is not zero), then
// silence.
bool writeTone(const QString& path, double frequency) {
    const int frames = int(kLength * kRate);
    const int toneFrames = int(kToneEnd * kRate);
    QByteArray data;
    data.reserve(frames * 4);
    for (int i = 0; i < frames; ++i) {
        const qint16 v = i < toneFrames
                             ? qint16(std::lround(16000 * std::cos(2 * M_PI * frequency * i / kRate)))
                             : qint16(0);
        for (int c = 0; c < 2; ++c) {
            data.append(char(v & 0xFF));
            data.append(char((v >> 8) & 0xFF));
        }
    }
    auto u32 = [](quint32 x) {
        return QByteArray(1, char(x & 0xFF)) + char((x >> 8) & 0xFF) + char((x >> 16) & 0xFF) +
               char((x >> 24) & 0xFF);
    };
    auto u16 = [](quint16 x) { return QByteArray(1, char(x & 0xFF)) + char((x >> 8) & 0xFF); };
    QByteArray wav = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(2) +
                     u32(kRate) + u32(kRate * 4) + u16(4) + u16(16) + "data" + u32(data.size()) +
                     data;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// First samples of the items in the captured output: a sound after at least 50 ms of silence.
std::vector<std::int64_t> onsets(const std::vector<float>& air) {
    std::vector<std::int64_t> found;
    std::int64_t quiet = kRate;  // silence before the first item counts as a gap
    for (std::size_t i = 0; i + 1 < air.size(); i += 2) {
        const bool sound = std::fabs(air[i]) > 1e-3f || std::fabs(air[i + 1]) > 1e-3f;
        if (sound) {
            if (quiet >= kRate / 20) found.push_back(std::int64_t(i / 2));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return found;
}

struct Figures {
    double meanMs = 0, worstMs = 0;
    int transitions = 0;
    int overOneMs = 0;  // transitions more than 1 ms off their mix point
    std::int64_t underruns = 0;  // short chunks of the items' sources (the underrun journal)
    QString failure;
};

Figures run(const QString& folder, const QString& suffix, int transitions, bool preArmed,
            bool stalls) {
    Figures out;
    sound::Engine::shutdownAll();
    sound::Engine::setNoSoundClock(sound::NoSoundClock::RealTime);
    sound::Engine::setNoSoundCapture(transitions * kMix + 10);
    if (!sound::Engine::openOutput(0)) {
        out.failure = QStringLiteral("no \"No sound\" device (error %1)").arg(sound::Engine::lastError());
        return out;
    }
    sound::setUnderrunJournal(false);
    sound::setUnderrunJournal(true);
    MixerStream1 = sound::Engine::createMixer(kRate, 2, sound::kMixerNonStop);
    sound::Engine::play(MixerStream1);
    MixerStream2 = MixerStream3 = MixerStream1;

    InstallStudioPlayers();
    auto engine = std::make_unique<StudioEngine>(EngineContext{});
    engine->InitPlayers();
    if (!preArmed) engine->preArm = {};
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    for (int d = 0; d <= transitions; ++d) {
        engine->Decks().set(File, d, QStringLiteral("%1/t%2.%3").arg(folder).arg(d).arg(suffix));
        engine->Decks().set(Kind, d, qint32(kSong));
        engine->Decks().set(Artist, d, QStringLiteral("Bench"));
        engine->Decks().set(Title, d, QStringLiteral("Tone %1").arg(d));
        engine->Decks().set(StartPos, d, 0.0);
        engine->Decks().set(MixPos, d, kMix);
        engine->Decks().set(PlayLength, d, kMix);
        engine->Decks().set(FadePos, d, 0.0);
        engine->Decks().set(FadeDur, d, 0.0);
        engine->Decks().set(PlayToEnd, d, qint16(0));
        engine->Decks().set(Volume, d, qint32(100));
        engine->Decks().set(Origin, d, qint32(kByHand));
        engine->Decks().set(RecordId, d, qint32(0));
    }
    // Only the sequencer runs, at the studio's interval.
    engine->timers.tmrSequenceMusic.setInterval(10);

    QTimer stall;
    if (stalls) {
        QObject::connect(&stall, &QTimer::timeout,
                         [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
        stall.start(250);
    }
    engine->Broadcast(false, QStringLiteral("bench"));
    const qint64 limitMs = qint64((transitions * kMix + kLength + 3) * 1000);
    // The thread waits for its events, as the studio's does: no spinning between them.
    QEventLoop air;
    QTimer::singleShot(limitMs, &air, &QEventLoop::quit);
    air.exec();
    stall.stop();

    out.underruns = sound::underrunJournal().chunks;
    std::vector<float> captured;
    std::int64_t dropped = 0;
    sound::Engine::takeNoSoundCapture(&captured, &dropped);
    engine.reset();
    BASS_BrivonEngine::ShutdownSoundEngine();
    sound::Engine::shutdownAll();
    MixerStream1 = MixerStream2 = MixerStream3 = 0;
    if (dropped > 0) {
        out.failure = QStringLiteral("the capture dropped %1 frames").arg(dropped);
        return out;
    }

    const std::vector<std::int64_t> starts = onsets(captured);
    const double planned = (kMix - GenProperties.MixAccuracy / 1000.0) * kRate;
    double sum = 0;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const double errorMs = (double(starts[i] - starts[i - 1]) - planned) * 1000.0 / kRate;
        sum += std::fabs(errorMs);
        out.worstMs = std::max(out.worstMs, std::fabs(errorMs));
        if (std::fabs(errorMs) > 1.0) ++out.overOneMs;
        ++out.transitions;
    }
    if (out.transitions > 0) out.meanMs = sum / out.transitions;
    if (out.transitions != transitions)
        out.failure = QStringLiteral("%1 of %2 transitions heard").arg(out.transitions).arg(transitions);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int transitions = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;
    const bool preArmedOnly = argc > 2 && std::strcmp(argv[2], "pre-armed") == 0;

    QTemporaryDir dir;
    App::setPath(dir.path());
    for (const QString& sub : LogFolderNames()) QDir().mkpath(dir.path() + "/Logs/" + sub);
    QDir().mkpath(dir.path() + QStringLiteral("/Errors & Debug"));
    setGeneralDefaults(GenProperties);
    GenProperties.LogsPath = dir.path() + QStringLiteral("/Logs/");
    GenProperties.SuppressErrors = 1;
    const QString db = dir.filePath(QStringLiteral("BNTN2DB-V1.MDB"));
    if (!QFile::copy(QStringLiteral(BRIVON_DIST_DIR "/Databases/BNTN2DB-V1.MDB"), db) ||
        !MainConnection().open(db)) {
        std::fprintf(stderr, "cannot open a copy of the shipped database (build it first)\n");
        return 1;
    }
    struct Kind {
        const char* name;
        const char* suffix;
        std::optional<test::AudioFormat> format;  // none: the WAV written here
    };
    const Kind kinds[] = {{"WAV", "wav", std::nullopt},
                          {"MP3", "mp3", test::AudioFormat::Mp3},
                          {"OGG", "ogg", test::AudioFormat::Ogg},
                          {"FLAC", "flac", test::AudioFormat::Flac}};
    for (const Kind& kind : kinds)
        for (int d = 0; d <= transitions; ++d) {
            const QString path =
                QStringLiteral("%1/t%2.%3").arg(dir.path()).arg(d).arg(kind.suffix);
            test::AudioSpec spec;
            spec.seconds = kLength;  // the whole file: the tone, then silence
            spec.tailSilence = kLength - kToneEnd;
            spec.frequency = 300 + 15 * d;
            spec.sampleRate = kRate;
            const bool written = kind.format
                                     ? test::GeneratedAudio::write(path, *kind.format, spec)
                                     : writeTone(path, 300 + 15 * d);
            if (!written) {
                std::fprintf(stderr, "cannot write the %s tones\n", kind.name);
                return 1;
            }
        }

    std::printf("mix-point error over %d transitions, %.1f s items, accuracy %d ms\n", transitions,
                kMix, int(GenProperties.MixAccuracy));
    std::printf("%-6s %-22s %-16s %10s %10s %8s %10s\n", "items", "start", "user interface",
                "mean ms", "worst ms", "> 1 ms", "underruns");
    int status = 0;
    for (const Kind& kind : kinds)
        for (const bool preArmed : {true, false})
            for (const bool stalls : {false, true}) {
                if (preArmedOnly && (!preArmed || !kind.format)) continue;
                const Figures f = run(dir.path(), QString::fromLatin1(kind.suffix), transitions,
                                      preArmed, stalls);
                std::printf("%-6s %-22s %-16s %10.3f %10.3f %8d %10lld%s\n", kind.name,
                            preArmed ? "pre-armed" : "sequencer timer only",
                            stalls ? "200 ms stalls" : "idle", f.meanMs, f.worstMs, f.overOneMs,
                            (long long)f.underruns,
                            f.failure.isEmpty() ? "" : qPrintable("  (" + f.failure + ")"));
                if (!f.failure.isEmpty()) status = 1;
            }
    MainConnection().close();
    return status;
}

