// The "Forget song broadcasts" pass of the rotation settings window over a station of 100,000
// songs, with its wait box shown and refreshed every 10 rows, offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "BenchSongs.h"
#include "core/AppInfo.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "scheduling/frmSongs_RotationRules.h"
#include "shell/frmGen_PleaseWait.h"

namespace {

using namespace brivon;

// Runs the rotation window's RandomizeSongs() on a filled temporary station and checks both its
// result and its wait box. A timer on the same thread watches for the box, so it can only fire
// when the pass itself processes events. The window stays alive after the benchmark, and main()
// deletes it before the connections close and the folder goes.
std::unique_ptr<QTemporaryDir> g_dir;

bool prepareStation() {
    if (g_dir) return true;
    g_dir = std::make_unique<QTemporaryDir>();
    App::setPath(g_dir->path());
    const QString path = bench::CopyShippedMainDatabase(*g_dir, true);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    return bench::FillBenchSongs(MainConnection(), bench::kBenchSongs);
}

void BM_RandomizePass(benchmark::State& state) {
    if (!prepareStation()) {
        state.SkipWithError("no station");
        return;
    }
    setMessageBoxPresenter([](const MessageBoxRequest&) { return kMsgOk; });
    frmSongs_RotationRules* w = frmSongs_RotationRules::instance();
    w->show();
    // The wait box is looked at each time the pass lets events run.
    int seen = 0;
    QTimer probe;
    // With interval 0 the timer is due every time events are processed, so seen counts the event
    // passes that found the box visible, not a span of time.
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (frmGen_PleaseWait::loaded() && frmGen_PleaseWait::instance()->isVisible()) ++seen;
    });
    probe.start();
    bool ok = true;
    // The call stands before ok, so a pass runs in every round even after one has failed, and a
    // single failure still leaves ok false.
    for (auto _ : state) ok = w->RandomizeSongs() && ok;
    probe.stop();
    if (!ok) state.SkipWithError("the pass failed");
    if (seen == 0) state.SkipWithError("the wait box was never shown");
    // Counted once after the last round, outside the timing, from what the passes left in the
    // table.
    const auto rows =
        db::count(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE "
                                                   "fldLastBroadcast < 3 AND fldVoteCount = fldPriority"));
    state.counters["songs"] = double(rows);
    // An average per round: 30,000 sightings over 3 rounds give 10,000.
    state.counters["wait_box_refreshes"] = double(seen) / double(state.iterations());
}
BENCHMARK(BM_RandomizePass)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // loaded() is asked first because the benchmark may have been filtered out or have stopped
    // before it used the window.
    if (frmSongs_RotationRules::loaded()) delete frmSongs_RotationRules::instance();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
