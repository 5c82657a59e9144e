// The songs index over 10,000, 100,000 and 1,000,000 songs in one run (each benchmark's argument;
// BRIVON_BENCH_SONGS, "10000,100000", names other sizes): the window's load with its first search
// and first page painted offscreen, a change of each kind of filter, and RefreshMSH onto a song
// added deep in the result, disabling 1,000 selected songs and the broadcast statistics of the
// whole list. The load and the refresh give their worst beside their mean, and SQLite's own time
// for the statements they ran (`sqlite_ms`; BRIVON_BENCH_STATEMENTS lists each statement's).
// BRIVON_BENCH_KEEP=<folder> keeps each size's filled station there and opens a copy of it in
// later runs instead of filling it again (a million songs take minutes to write);
// BRIVON_BENCH_EACH prints each timed round of the load and the refresh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "BenchSongs.h"
#include "BenchSqlite.h"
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
// One station database per size; the main connection is on the one of the benchmark running.
std::map<int, std::unique_ptr<QTemporaryDir>> g_stations;
int g_open = 0;

QString stationPath(int songs) {
    return g_stations.at(songs)->path() + QStringLiteral("/BNTN2DB-V1.MDB");
}

bool openStation(int songs) {
    if (g_open == songs) return true;
    // The song card reads the station it was loaded on.
    if (frmSongs_SongCard::loaded()) delete frmSongs_SongCard::instance();
    MainConnection().close();
    g_open = 0;
    if (!MainConnection().open(stationPath(songs))) return false;
    g_open = songs;
    return true;
}

bool prepare() {
    g_dir = std::make_unique<QTemporaryDir>();
    App::setPath(g_dir->path());
    QDir().mkpath(g_dir->path() + QStringLiteral("/Databases"));  // where the layout is kept
    setGeneralDefaults(GenProperties);
    GenProperties.SuppressErrors = 1;
    setErrorWindowHandler([](const QString&) {});
    setMessageBoxPresenter([](const MessageBoxRequest&) { return kMsgOk; });
    sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
    sound::Engine::openOutput(0);
    for (const int songs : bench::BenchSizes()) {
        auto dir = std::make_unique<QTemporaryDir>();
        const QString keep = qEnvironmentVariable("BRIVON_BENCH_KEEP");
        const QString kept =
            keep.isEmpty() ? QString() : keep + QStringLiteral("/songs-%1.MDB").arg(songs);
        if (!kept.isEmpty() && QFile::exists(kept)) {
            if (!QFile::copy(kept, dir->path() + QStringLiteral("/BNTN2DB-V1.MDB"))) return false;
            g_stations.emplace(songs, std::move(dir));
            if (!openStation(songs)) return false;
            std::fprintf(stderr, "%d songs copied from %s\n", songs, qPrintable(kept));
            continue;
        }
        if (bench::CopyShippedMainDatabase(*dir).isEmpty()) return false;
        g_stations.emplace(songs, std::move(dir));
        const auto started = std::chrono::steady_clock::now();
        if (!openStation(songs) || !bench::FillBenchSongs(MainConnection(), songs)) return false;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        std::fprintf(stderr, "%d songs written in %.1f s\n", songs, took.count());
        if (!kept.isEmpty()) {
            QDir().mkpath(keep);
            db::Query q(MainConnection(), QStringLiteral("VACUUM INTO :to"));
            if (!q.exec({{QStringLiteral(":to"), kept}})) return false;
        }
    }
    // A station in use has a saved column layout.
    auto* index = new frmSongs_Index();
    const bool saved = index->MSH->saveLayout(frmSongs_Index::layoutFile());
    delete index;
    return saved;
}

// Every benchmark runs at each size: its argument names the station.
bool useStation(benchmark::State& state) {
    if (openStation(int(state.range(0)))) return true;
    state.SkipWithError("the station does not open");
    return false;
}

// Worst beside mean, and SQLite's own time for the statements of the first timed round (as many
// rounds as the benchmark ran, at most 20).
struct Timed {
    double worst = 0;
    std::vector<bench::RanStatement> ran;
    std::unique_ptr<bench::StatementTrace> trace;
    std::chrono::steady_clock::time_point started;
    bool traced = false;
    void start() {
        if (!traced) trace = std::make_unique<bench::StatementTrace>(MainConnection().handle(), ran);
        started = std::chrono::steady_clock::now();
    }
    void stop() {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        worst = std::max(worst, took.count());
        if (qEnvironmentVariableIsSet("BRIVON_BENCH_EACH")) std::fprintf(stderr, "each %.1f\n", took.count() * 1000);
        trace.reset();
        traced = true;
    }
    void report(benchmark::State& state, const char* label) {
        state.counters["worst_ms"] = worst * 1000;
        const int rounds = int(std::clamp<qint64>(state.iterations(), 1, 20));
        double sum = 0, most = 0;
        std::vector<double> each;
        for (int i = 0; i < rounds; ++i) {
            const double took = bench::SqliteTime(MainConnection().handle(), ran, &each);
            if (took < 0) {
                state.SkipWithError("a traced statement did not prepare again");
                return;
            }
            sum += took;
            most = std::max(most, took);
        }
        state.counters["sqlite_ms"] = sum / rounds * 1000;
        state.counters["sqlite_worst_ms"] = most * 1000;
        state.counters["statements"] = double(ran.size());
        if (qEnvironmentVariableIsSet("BRIVON_BENCH_STATEMENTS")) {
            const QByteArray name = QByteArray(label) + '/' + QByteArray::number(state.range(0));
            bench::PrintStatements(name.constData(), ran, each, rounds);
        }
    }
};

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
    if (!useStation(state)) return;
    frmSongs_SongCard::instance();  // the card the index loads is built once per run, as in use
    Timed timed;
    for (auto _ : state) {
        timed.start();
        auto* index = new frmSongs_Index();
        index->resize(1024, 768);
        index->show();
        paint(index);
        state.PauseTiming();
        timed.stop();
        state.counters["rows"] = index->MSH->rowCount();
        delete index;
        settle();
        state.ResumeTiming();
    }
    timed.report(state, "load");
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
    if (!useStation(state)) return;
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
    if (!useStation(state)) return;
    IndexFixture f;
    Timed timed;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qint64 id = 0;
        db::insertRow(MainConnection(), QStringLiteral("snDatabase"),
                      {{QStringLiteral("fldArtistCode"), 2},
                       {QStringLiteral("fldARTISTNAME"), QStringLiteral("Zz Last %1").arg(++n)},
                       {QStringLiteral("fldTitle"), QStringLiteral("New")}},
                      &id);
        timed.start();
        state.ResumeTiming();
        f.index->RefreshMSH(double(id));
        paint(f.index);
        state.PauseTiming();
        timed.stop();
        state.counters["row"] = f.index->MSH->currentPosition();
        // The window's own paint of this round, which the event loop owes once the refresh
        // returns (the render above stands for it), is not the next round's.
        settle();
        state.ResumeTiming();
    }
    timed.report(state, "refresh");
}

void BM_DisableThousandSelectedSongs(benchmark::State& state) {
    if (!useStation(state)) return;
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

// The broadcast statistics of the whole list over 500,000 plays: the marks of the
// period and one grouped count, the ranking and its first page.
void BM_StatisticsOfTheWholeList(benchmark::State& state) {
    if (!useStation(state)) return;
    static std::map<int, bool> played;
    if (!played.count(g_open)) played[g_open] = [] {
        db::Query q(MainConnection(),
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499999) "
                                   "INSERT INTO snMusicBroadcasts (SongID, fldDateTime) "
                                   "SELECT (SELECT MIN(AUID) FROM snDatabase) + i % 100000, 39800 + (i % 400) + "
                                   "(i % 1440) / 1440.0 FROM n"));
        return q.exec();
    }();
    if (!played[g_open]) {
        state.SkipWithError("no plays");
        return;
    }
    IndexFixture f;
    frmSongs_Statistics* stats = frmSongs_Statistics::instance();
    stats->resize(1024, 768);
    stats->LoadRecordsetToCalculate(f.index->CurrentSongList(), f.index->GetSelectedFilterString());
    stats->show();
    for (auto _ : state) {
        stats->optCalculateSinceStart->setChecked(state.range(1) == 0);
        stats->optCalculateBetweenDates->setChecked(state.range(1) != 0);
        stats->cmdCalculate_Click();
        settle();
        state.PauseTiming();
        state.counters["songs"] = double(stats->rows().size());
        state.counters["top"] = double(stats->rows().isEmpty() ? 0 : stats->rows().first().broadcasts);
        state.ResumeTiming();
    }
    delete stats;
}

// Every size the run filled, smallest first.
void sizes(benchmark::internal::Benchmark* b) {
    for (const int songs : bench::BenchSizes()) b->Arg(songs);
}
// Each size, with 0: since logging started; 1: the window's opening month.
void sizesAndPeriods(benchmark::internal::Benchmark* b) {
    for (const int songs : bench::BenchSizes()) b->Args({songs, 0})->Args({songs, 1});
}

BENCHMARK(BM_IndexLoadFirstSearchFirstPage)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FilterText)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterCategory)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterBpmRange)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDisabled)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOntoNewSongDeepInTheList)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisableThousandSelectedSongs)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StatisticsOfTheWholeList)->Apply(sizesAndPeriods)->Unit(benchmark::kMillisecond)->Iterations(3);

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
