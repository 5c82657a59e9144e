// The database browser over 100,000 songs: an instant-search keystroke (at most 20 rows), the
// full songs list, and switching back to a view already filled (no query runs); each with the
// songs grid painted, as the screen shows it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "BenchSongs.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/ui/DataGrid.h"
#include "playlists/browser/bnPlaylistEditor.h"

namespace {

using namespace brivon;
using playlists::bnPlaylistEditor;

std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<bnPlaylistEditor> g_browser;

// The songs grid rendered for certain, exposed or not.
void paintGrid() { benchmark::DoNotOptimize(g_browser->grdSongs->grab()); }

bool prepare() {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = bench::CopyShippedMainDatabase(*g_dir);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    if (!bench::FillBenchSongs(MainConnection())) return false;
    g_browser = std::make_unique<bnPlaylistEditor>();
    g_browser->resize(1000, 600);
    g_browser->IgnoreSelectionRestrict = true;
    g_browser->InitializeControl(true);
    g_browser->show();
    return g_browser->grdSongs->rowCount() > 0;
}

// One keystroke with instant search on: the box's change runs the 20-row query.
void BM_InstantSearchKeystroke(benchmark::State& state) {
    GenProperties.InstantSearch = 1;
    // Two prefixes that artists and titles begin with, typed in turn.
    const QStringList texts = {QStringLiteral("Ma"), QStringLiteral("Lo")};
    int i = 0;
    for (auto _ : state) {
        g_browser->txtSearch->setText(texts[i++ % 2]);
        paintGrid();
    }
    state.counters["rows"] = g_browser->grdSongs->rowCount();
}

// The search button with an empty box: every enabled song.
void BM_FullSongsView(benchmark::State& state) {
    GenProperties.InstantSearch = 0;
    g_browser->txtSearch->clear();
    QString pattern;
    for (auto _ : state) {
        g_browser->RunSQL(pattern, false);
        paintGrid();
    }
    state.counters["rows"] = g_browser->grdSongs->rowCount();
}

// Jingles and back to the songs, both filled: the grids are shown as they were.
void BM_SwitchToFilledView(benchmark::State& state) {
    g_browser->ShowView(playlists::kViewJingles);
    g_browser->ShowView(playlists::kViewSongs);
    const int before = g_browser->queriesRun();
    for (auto _ : state) {
        g_browser->ShowView(playlists::kViewJingles);
        g_browser->ShowView(playlists::kViewSongs);
        paintGrid();
    }
    if (g_browser->queriesRun() != before) state.SkipWithError("a filled view was queried again");
    state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_InstantSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSongsView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchToFilledView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setGeneralDefaults(GenProperties);
    setLocalDefaults(LocalProperties);
    benchmark::Initialize(&argc, argv);
    if (!prepare()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_browser.reset();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
