// The clock editor over a station of 100,000 songs, offscreen: opening it on a clock (lists,
// pickers, its entries, painted), a filter click (the song count of the entry's rule) and the
// song preview's first page painted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <memory>

#include "BenchSongs.h"
#include "core/AppInfo.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "scheduling/frmBlocks_Clocks.h"
#include "scheduling/frmBlocks_PreviewSongs.h"

namespace {

using namespace brivon;

// Builds one station in a temporary folder and times three actions of the scheduling windows on
// it. Each benchmark calls prepareStation() itself, so the first one to run pays for the filling,
// before its timed loop, and the others reuse the open database and the clock whose id is in
// g_clock. The benchmarks delete the windows they use, which leaves main() only the connections to
// close and then the folder to remove.
std::unique_ptr<QTemporaryDir> g_dir;
qint64 g_clock = 0;

bool prepareStation() {
    if (g_dir) return true;
    g_dir = std::make_unique<QTemporaryDir>();
    App::setPath(g_dir->path());
    const QString path = bench::CopyShippedMainDatabase(*g_dir, true);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    if (!bench::FillBenchSongs(MainConnection(), bench::kBenchSongs)) return false;
    setGeneralDefaults(GenProperties);
    // Message boxes are answered with OK at once; offscreen there is nobody to click, and a
    // waiting box would hang the run.
    setMessageBoxPresenter([](const MessageBoxRequest&) { return kMsgOk; });
    if (!db::insertRow(MainConnection(), QStringLiteral("Clocks_Names"),
                       {{QStringLiteral("ClockTitle"), QStringLiteral("Bench hour")}}, &g_clock))
        return false;
    // Twelve positions: songs of a category, jingles and a spot break.
    for (int p = 1; p <= 12; ++p) {
        // Positions 4, 8 and 12 get entry type 1 with the JC filter; the other nine get type 4
        // with the TR filter.
        if (!db::insertRow(MainConnection(), QStringLiteral("Clocks_Schedule"),
                           {{QStringLiteral("fldClockRefNumber"), g_clock},
                            {QStringLiteral("fldPosition"), p},
                            {QStringLiteral("fldCaption"), QStringLiteral("Position %1").arg(p)},
                            {QStringLiteral("fldEntryType"), p % 4 == 0 ? 1 : 4},
                            {QStringLiteral("fldFilterString"),
                             p % 4 == 0 ? QStringLiteral("JC=1") : QStringLiteral("TR!C1=5")}}))
            return false;
    }
    return true;
}

void BM_OpenClockEditor(benchmark::State& state) {
    if (!prepareStation()) {
        state.SkipWithError("no station");
        return;
    }
    for (auto _ : state) {
        frmBlocks_Clocks* w = frmBlocks_Clocks::instance();
        w->show();
        w->GetClock(qint32(g_clock));
        QApplication::processEvents();
        // grab() renders the window into a pixmap, so the painting is part of the time even if the
        // platform exposes nothing on a screen.
        benchmark::DoNotOptimize(w->grab());
        state.PauseTiming();
        // Closing the window is left out of the time, and the next round opens the editor anew.
        delete w;
        // No event loop is running here, so objects handed to deleteLater() would pile up from
        // round to round unless their deletion is delivered explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenClockEditor)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FilterClick(benchmark::State& state) {
    if (!prepareStation()) {
        state.SkipWithError("no station");
        return;
    }
    frmBlocks_Clocks* w = frmBlocks_Clocks::instance();
    w->show();
    w->GetClock(qint32(g_clock));
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        {
            // The blocker keeps the combo box from signalling the change, so the work timed is the
            // one explicit PreviewSongs() call after this block.
            QSignalBlocker quiet(w->cboCat1);
            // Steps through the entries from 1 and leaves out entry 0: with 5 entries the rounds
            // pick 1, 2, 3, 4, 1. qMax keeps the divisor at 1 or more when the list has one entry
            // or none.
            w->cboCat1->setCurrentIndex(1 + (i++ % qMax(1, w->cboCat1->count() - 1)));
        }
        w->PreviewSongs();
    }
    delete w;
}
BENCHMARK(BM_FilterClick)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PreviewFirstPage(benchmark::State& state) {
    if (!prepareStation()) {
        state.SkipWithError("no station");
        return;
    }
    frmBlocks_PreviewSongs* p = frmBlocks_PreviewSongs::instance();
    for (auto _ : state) {
        p->showSongs(SongFilter{});  // every enabled song, by artist
        p->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(p->grab());
        state.PauseTiming();
        // Hidden outside the timing so that the next round's show() has to bring the window up
        // again.
        p->hide();
        state.ResumeTiming();
    }
    delete p;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
