// The preview engine over a playlist of 999 rows: LoadPlaylist from the editor's table, the
// 10 ms ticks (sequencer, sweeper watch) with the decks full and nine sweepers waiting over the
// song on air, the sequencer's tick that makes the switch at the song's mix point, and the
// preview window's grid refresh. The "No sound" device runs on a manual clock: the song stays
// where it is until the bench renders the output up to its mix point.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>

#include "audio/BASS_BrivonEngine.h"
#include "core/AppInfo.h"
#include "core/LoggingModule.h"
#include "core/Properties.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"
#include "playlists/PlaylistRows.h"
#include "playlists/preview/PreviewEngine.h"
#include "playlists/preview/frmPlaylists_PreviewStudio.h"
#include "support/GeneratedAudio.h"

namespace {

using namespace brivon;
using namespace brivon::onair;
using playlists::PreviewEngine;

std::unique_ptr<QTemporaryDir> g_dir;
DeckTable g_rows{playlists::kPlaylistRows};

// Row 1 a song of 30 s, rows 2 to 10 sweepers placed past its mix point, then songs to row 999.
bool prepareRows() {
    test::AudioSpec spec;
    spec.seconds = 30;
    const QString file = test::GeneratedAudio::make(g_dir->path(), QStringLiteral("song.wav"),
                                                    test::AudioFormat::Wav, spec);
    if (file.isEmpty()) return false;
    for (int r = 1; r <= playlists::kMaxTracks; ++r) {
        const bool sweeper = r >= 2 && r <= 10;
        g_rows.set(File, r, file);
        g_rows.set(Kind, r, qint32(sweeper ? kSweeper : kSong));
        g_rows.set(Artist, r, QStringLiteral("Artist %1").arg(r));
        g_rows.set(Title, r, QStringLiteral("Title %1").arg(r));
        g_rows.set(Category, r, QStringLiteral("Pop"));
        g_rows.set(StartPos, r, 0.0);
        g_rows.set(IntroPos, r, 5.0);
        g_rows.set(MixPos, r, 25.0);
        g_rows.set(PlayLength, r, 25.0);
        g_rows.set(FadePos, r, 1);
        g_rows.set(FadeDur, r, 2.0);
        g_rows.set(RecordId, r, r);
        g_rows.set(Volume, r, 100);
        g_rows.set(SweeperTimePos, r, sweeper ? 26.0 + r : 0.0);
    }
    return true;
}

std::unique_ptr<PreviewEngine> makePreview() {
    auto p = std::make_unique<PreviewEngine>();
    p->engine().secondWaitLimitMs = 0;
    p->setSource({&g_rows, QStringLiteral("Bench"), 0, QString()});
    return p;
}

void BM_LoadPlaylist999(benchmark::State& state) {
    auto p = makePreview();
    for (auto _ : state) p->LoadPlaylist(1);
    state.counters["decks"] = p->gridRows();
}

void BM_SequencerTick999(benchmark::State& state) {
    auto p = makePreview();
    p->LoadPlaylist(1);
    p->Play();
    auto& t = p->engine().timers;
    t.tmrSequenceMusic.setInterval(0);
    t.Timer1.setInterval(0);
    t.tmrSweepers.setInterval(0);
    for (auto _ : state) p->tmrSequenceMusic_Timer();
    state.counters["decks"] = p->gridRows() + 1;
    state.counters["sweepers"] = p->SweeperDecks().isEmpty(9) ? 0 : 9;
    if (p->Decks().text(Title, 0) != QLatin1String("Title 1")) state.SkipWithError("switched");
}

// Each round: a fresh preview on air with the song rendered up to its mix point, and the one
// tick that switches to the next song timed.
void BM_SequencerSwitch999(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = makePreview();
        p->LoadPlaylist(1);
        p->Play();
        auto& t = p->engine().timers;
        t.tmrSequenceMusic.setInterval(0);
        t.Timer1.setInterval(0);
        t.tmrSweepers.setInterval(0);
        const int before = p->OnAirPlayer();
        const double due = g_rows.number(MixPos, 1) - GenProperties.MixAccuracy / 1000.0;
        for (double left; (left = due + 0.005 - p->StudioPlayer(before)->CurrentPosition()) > 0;)
            if (!sound::Engine::pumpNoSound(
                    std::size_t(std::clamp(left, 0.01, 0.5) * sound::kRate))) {
                state.SkipWithError("the output could not be rendered");
                return;
            }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        p->tmrSequenceMusic_Timer();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - started)
                                    .count());
        state.PauseTiming();
        if (p->OnAirPlayer() == before) {
            state.SkipWithError("the tick made no switch");
            return;
        }
        p.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
}

void BM_SweeperTick999(benchmark::State& state) {
    auto p = makePreview();
    p->LoadPlaylist(1);
    p->Play();
    auto& t = p->engine().timers;
    t.tmrSequenceMusic.setInterval(0);
    t.Timer1.setInterval(0);
    t.tmrSweepers.setInterval(0);
    for (auto _ : state) {
        p->tmrSweepers_Timer();
        p->Timer1_Timer();
    }
    state.counters["sweepers"] = p->SweeperDecks().isEmpty(9) ? 0 : 9;
}

// The preview window's running-order grid: every row read again and the visible rows painted.
void BM_WindowGridRefresh999(benchmark::State& state) {
    auto* w = playlists::frmPlaylists_PreviewStudio::instance();
    w->preview().engine().secondWaitLimitMs = 0;
    w->preview().setSource({&g_rows, QStringLiteral("Bench"), 0, QString()});
    w->LoadPlaylist(1);
    w->show();
    auto* model = static_cast<playlists::PreviewGridModel*>(w->grdPlaylist->model());
    QCoreApplication::processEvents();
    for (auto _ : state) {
        model->refresh();
        // Rendered for certain, exposed or not.
        benchmark::DoNotOptimize(w->grdPlaylist->viewport()->grab());
    }
    state.counters["rows"] = model->rowCount();
    playlists::frmPlaylists_PreviewStudio::unload();
}

BENCHMARK(BM_LoadPlaylist999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequencerTick999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequencerSwitch999)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_SweeperTick999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowGridRefresh999)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_dir = std::make_unique<QTemporaryDir>();
    App::setPath(g_dir->path());
    setGeneralDefaults(GenProperties);
    GenProperties.LogsPath = g_dir->path() + QStringLiteral("/Logs/");
    GenProperties.SuppressErrors = 1;
    for (const QString& sub : LogFolderNames()) QDir().mkpath(GenProperties.LogsPath + sub);
    sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
    if (!sound::Engine::openOutput(0)) return 1;
    MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
    MixerStream2 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
    sound::Engine::play(MixerStream1);
    sound::Engine::play(MixerStream2);
    MixerStream3 = MixerStream1;
    InstallStudioPlayers();
    if (!prepareRows()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sound::Engine::shutdownAll();
    g_dir.reset();
    return 0;
}
