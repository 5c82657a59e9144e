// The songs index over 100,000 songs (BRIVON_BENCH_SONGS names another number): the window's load
// with its first search and first page painted offscreen, a change of each kind of filter, and
// RefreshMSH onto a song added deep in the result, disabling 1,000 selected songs and the
// broadcast statistics of the whole list.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <memory>

#include "BenchSongs.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/db/Query.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/DataGrid.h"
#include "songs/frmSongs_Index.h"
#include "songs/frmSongs_SongCard.h"
#include "songs/frmSongs_Statistics.h"

namespace {

using namespace brivon;

std::unique_ptr<QTemporaryDir> g_dir;

bool prepare() {
    g_dir = std::make_unique<QTemporaryDir>();
    App::setPath(g_dir->path());
    setGeneralDefaults(GenProperties);
    GenProperties.SuppressErrors = 1;
    setErrorWindowHandler([](const QString&) {});
    setMessageBoxPresenter([](const MessageBoxRequest&) { return kMsgOk; });
    sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
    sound::Engine::openOutput(0);
    const QString path = bench::CopyShippedMainDatabase(*g_dir, true);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    // BRIVON_BENCH_SONGS: another number of songs (the window's figures at 1,000,000).
    const int songs = qEnvironmentVariableIntValue("BRIVON_BENCH_SONGS");
    if (!bench::FillBenchSongs(MainConnection(), songs > 0 ? songs : bench::kBenchSongs))
        return false;
    // A station in use has a saved column layout.
    auto* index = new frmSongs_Index();
    const bool saved = index->MSH->saveLayout(frmSongs_Index::layoutFile());
    delete index;
    return saved;
}

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The first page as the user sees it.
void paint(frmSongs_Index* index) {
    QImage image(index->size(), QImage::Format_ARGB32);
    index->render(&image);
    benchmark::DoNotOptimize(image.bits());
}

void BM_IndexLoadFirstSearchFirstPage(benchmark::State& state) {
    frmSongs_SongCard::instance();  // the card the index loads is built once per run, as in use
    for (auto _ : state) {
        auto* index = new frmSongs_Index();
        index->resize(1024, 768);
        index->show();
        paint(index);
        state.PauseTiming();
        state.counters["rows"] = index->MSH->rowCount();
        delete index;
        settle();
        state.ResumeTiming();
    }
}

struct IndexFixture {
    frmSongs_Index* index = nullptr;
    IndexFixture() {
        index = new frmSongs_Index();
        index->resize(1024, 768);
        index->show();
        settle();
    }
    ~IndexFixture() {
        delete index;
        settle();
    }
};

template <class Set, class Reset>
void filterChange(benchmark::State& state, Set set, Reset reset) {
    IndexFixture f;
    for (auto _ : state) {
        set(f.index);  // the control's own handler runs the search
        paint(f.index);
        state.PauseTiming();
        state.counters["rows"] = f.index->MSH->rowCount();
        reset(f.index);
        state.ResumeTiming();
    }
}

void BM_FilterText(benchmark::State& state) {
    filterChange(
        state,
        [](frmSongs_Index* w) {
            w->txtBaseText->setText(QStringLiteral("night"));
            w->ExecSQL();
        },
        [](frmSongs_Index* w) {
            w->txtBaseText->clear();
            w->ExecSQL();
        });
}

void BM_FilterCategory(benchmark::State& state) {
    filterChange(
        state, [](frmSongs_Index* w) { w->cboCat1->setCurrentIndex(w->cboCat1->findData(25)); },
        [](frmSongs_Index* w) { w->cboCat1->setCurrentIndex(0); });
}

void BM_FilterBpmRange(benchmark::State& state) {
    filterChange(
        state,
        [](frmSongs_Index* w) {
            w->cboBPM1->blockSignals(true);
            w->cboBPM1->setCurrentIndex(w->cboBPM1->findText(QStringLiteral("90")));
            w->cboBPM1->blockSignals(false);
            w->cboBPM2->setCurrentIndex(w->cboBPM2->findText(QStringLiteral("110")));
        },
        [](frmSongs_Index* w) {
            w->cboBPM1->blockSignals(true);
            w->cboBPM1->setCurrentIndex(0);
            w->cboBPM1->blockSignals(false);
            w->cboBPM2->setCurrentIndex(0);
        });
}

void BM_FilterDisabled(benchmark::State& state) {
    filterChange(
        state, [](frmSongs_Index* w) { w->chkDisabledSongs->setChecked(true); },
        [](frmSongs_Index* w) { w->chkDisabledSongs->setChecked(false); });
}

void BM_RefreshOntoNewSongDeepInTheList(benchmark::State& state) {
    IndexFixture f;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qint64 id = 0;
        db::insertRow(MainConnection(), QStringLiteral("snDatabase"),
                      {{QStringLiteral("fldArtistCode"), 2},
                       {QStringLiteral("fldARTISTNAME"), QStringLiteral("Zz Last %1").arg(++n)},
                       {QStringLiteral("fldTitle"), QStringLiteral("New")}},
                      &id);
        state.ResumeTiming();
        f.index->RefreshMSH(double(id));
        paint(f.index);
        state.PauseTiming();
        state.counters["row"] = f.index->MSH->currentPosition();
        state.ResumeTiming();
    }
}

void BM_DisableThousandSelectedSongs(benchmark::State& state) {
    IndexFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.index->MSH->clearSelection();
        for (int row = 1; row <= 1000; ++row) f.index->MSH->selectPosition(row * 40, true);
        state.ResumeTiming();
        f.index->SetSelectedFlag(QStringLiteral("mnDisableCentral"));  // written, then searched again
        state.PauseTiming();
        state.counters["disabled"] = double(db::count(
            MainConnection(), QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE fldEnabled = 0")));
        db::updateRows(MainConnection(), QStringLiteral("snDatabase"), {{QStringLiteral("fldEnabled"), -1}},
                       QStringLiteral("fldArtistCode >= 0"));
        f.index->ExecSQL();
        state.ResumeTiming();
    }
}

// The broadcast statistics of the whole list (100,000 songs) over 500,000 plays: the marks of the
// period and one grouped count, the ranking and its first page.
void BM_StatisticsOfTheWholeList(benchmark::State& state) {
    static bool plays = [] {
        db::Query q(MainConnection(),
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499999) "
                                   "INSERT INTO snMusicBroadcasts (SongID, fldDateTime) "
                                   "SELECT (SELECT MIN(AUID) FROM snDatabase) + i % 100000, 39800 + (i % 400) + "
                                   "(i % 1440) / 1440.0 FROM n"));
        return q.exec();
    }();
    if (!plays) {
        state.SkipWithError("no plays");
        return;
    }
    IndexFixture f;
    frmSongs_Statistics* stats = frmSongs_Statistics::instance();
    stats->resize(1024, 768);
    stats->LoadRecordsetToCalculate(f.index->CurrentSongList(), f.index->GetSelectedFilterString());
    stats->show();
    for (auto _ : state) {
        stats->optCalculateSinceStart->setChecked(state.range(0) == 0);
        stats->optCalculateBetweenDates->setChecked(state.range(0) != 0);
        stats->cmdCalculate_Click();
        settle();
        state.PauseTiming();
        state.counters["songs"] = double(stats->rows().size());
        state.counters["top"] = double(stats->rows().isEmpty() ? 0 : stats->rows().first().broadcasts);
        state.ResumeTiming();
    }
    delete stats;
}

BENCHMARK(BM_IndexLoadFirstSearchFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FilterText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterCategory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterBpmRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDisabled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOntoNewSongDeepInTheList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisableThousandSelectedSongs)->Unit(benchmark::kMillisecond)->Iterations(1);
// 0: since logging started; 1: the window's opening month.
BENCHMARK(BM_StatisticsOfTheWholeList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepare()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (frmSongs_SongCard::loaded()) delete frmSongs_SongCard::instance();
    sound::Engine::shutdownAll();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
