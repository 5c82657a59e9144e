// Figures of the rebroadcaster relaying a stream in real time: the local ICY server (real-time
// pace after a 2 s burst, 128 kbit/s MP3 tone with metadata) feeds the control on the "No sound"
// device's real-time clock, its two timers running on the event loop as in the studio.
//   relay: the stream on air for BRIVON_RELAY_SECONDS (600 unless set); underruns of the relay
//   after its first second, and the watch tick's mean and worst distance from 500 ms.
//   reconnect: the source then goes off the air and refuses for 15 s; the seconds from its
//   return to the control's new stream, and to audio present again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModule.h"
#include "core/Properties.h"
#include "network/ctlRebroadcaster.h"
#include "platform/sound/SoundEngine.h"
#include "support/IcyServer.h"

using namespace brivon;

namespace {

// Runs the event loop until `done` holds or `seconds` pass; the seconds waited.
double runUntil(const std::function<bool()>& done, double seconds) {
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if ((done && done()) || waited.elapsed() >= qint64(seconds * 1000)) loop.quit();
    });
    poll.start(20);
    loop.exec();
    return waited.elapsed() / 1000.0;
}

void BM_Relay(benchmark::State& state) {
    const double relaySeconds = qEnvironmentVariableIsSet("BRIVON_RELAY_SECONDS")
                                    ? qEnvironmentVariable("BRIVON_RELAY_SECONDS").toDouble()
                                    : 600.0;
    test::IcyServer server(1.0, 2.0);
    test::AudioSpec spec;
    spec.seconds = 10;
    spec.bitrateKbps = 128;
    const QByteArray tone = server.mp3(spec);
    if (!server.isRunning() || tone.isEmpty()) {
        state.SkipWithError("the stream server could not start");
        return;
    }
    server.setProgram(QByteArray(), tone, 128);
    sound::Engine::setNoSoundClock(sound::NoSoundClock::RealTime);
    if (!sound::Engine::openOutput(0)) {
        state.SkipWithError("the No sound device could not open");
        return;
    }
    const quint32 mixer = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
    sound::Engine::play(mixer);

    for (auto _ : state) {
        ctlRebroadcaster control;
        std::vector<qint64> ticks;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&control.tmrSilenceDetection, &QTimer::timeout,
                         [&] { ticks.push_back(clock.elapsed()); });
        control.InitControl(mixer);
        // How long the host's thread is held by the start (the connection is made off it).
        QElapsedTimer held;
        held.start();
        const qint16 prepared =
            control.PrepaireForRebroadcast(QStringLiteral("STREAM"), server.url());
        state.counters["prepare_held_ms"] = double(held.elapsed());
        control.StartPlayback(0);
        runUntil([&] { return !control.connecting(); }, 10.0);
        if (prepared != 0 || control.channel() == 0) {
            state.SkipWithError("the stream did not open");
            return;
        }
        state.counters["connected_s"] = double(held.elapsed()) / 1000.0;
        runUntil({}, 1.0);
        const std::int64_t underrunsAtOne = sound::Engine::underruns(control.channel());
        runUntil({}, relaySeconds - 1.0);
        state.counters["underruns_after_1s"] =
            double(sound::Engine::underruns(control.channel()) - underrunsAtOne);
        state.counters["audio_present"] = control.AudioPresent;
        const auto tickFigures = [&](const char* prefix) {
            double sum = 0, worst = 0;
            for (size_t i = 1; i < ticks.size(); ++i) {
                const double d = double(ticks[i] - ticks[i - 1]) - 500.0;
                sum += double(ticks[i] - ticks[i - 1]);
                worst = std::max(worst, std::fabs(d));
            }
            const std::string p(prefix);
            state.counters[p + "tick_mean_ms"] =
                ticks.size() > 1 ? sum / double(ticks.size() - 1) : 0;
            state.counters[p + "tick_worst_off_ms"] = worst;
            state.counters[p + "ticks"] = double(ticks.size());
        };
        tickFigures("");

        // The source goes off the air and refuses for 15 s, then comes back.
        const int before = server.streamsStarted();
        server.setRefusing(true);
        server.dropAll();
        runUntil([&] { return control.AudioPresent == 0; }, 30.0);
        runUntil({}, 15.0);
        server.setRefusing(false);
        const double back = runUntil([&] { return server.streamsStarted() > before; }, 30.0);
        state.counters["reconnect_s"] = back;
        // The host fades a reopened stream in (the studio's watch does).
        control.StartPlayback(0);
        state.counters["audio_back_s"] =
            back + runUntil([&] { return control.AudioPresent == 1; }, 30.0);
        // The watch's ticks over the whole run, the cut and the reconnection among it: a
        // connection made on the host's thread would show here as a tick seconds late.
        tickFigures("whole_");
        control.DisconnectFromSource();
    }
    sound::Engine::shutdownAll();
}

BENCHMARK(BM_Relay)->Name("relay")->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    App::setPath(dir.path());
    for (const QString& sub : LogFolderNames()) QDir().mkpath(dir.path() + "/Logs/" + sub);
    QDir().mkpath(dir.path() + QStringLiteral("/Errors & Debug"));
    setGeneralDefaults(GenProperties);
    GenProperties.LogsPath = dir.path() + QStringLiteral("/Logs/");
    GenProperties.SuppressErrors = 1;
    setErrorWindowHandler([](const QString&) {});
    setRegistryRootKey(QStringLiteral("Software\\Brivon Tessaron\\InstanceFolders\\BENCH"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
