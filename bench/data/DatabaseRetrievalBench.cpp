// The song search of the clock editor (count, list, all columns, average duration) over a copy of
// the shipped main database filled with 100,000 songs, opened as MainConnection.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "BenchSongs.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using namespace brivon;

// Owns the folder of the database copy for the whole run; main releases it by hand, after the
// connections are closed.
std::unique_ptr<QTemporaryDir> g_dir;

// Fails if the copy, the opening or the filling fails; an empty path is how a failed copy shows.
// main then exits with 1 and runs no benchmark.
bool prepareDatabase() {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = bench::CopyShippedMainDatabase(*g_dir);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    return bench::FillBenchSongs(MainConnection());
}

// Times the query together with the reading of its row count and the release of the recordset,
// since all three happen inside the loop.
void run(benchmark::State& state, SongQueryKind kind, const SongFilter& filter) {
    int rows = 0;
    for (auto _ : state) {
        Recordset rs = GetSongResults(kind, filter);
        // A query that fails marks the benchmark as failed with its error text and leaves the loop
        // at once, so no time is reported for it.
        if (!rs.isOpen()) {
            state.SkipWithError(qPrintable(rs.error()));
            return;
        }
        rows = rs.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    // Rows of the last iteration's result. For the average these are the rows of the result
    // itself, not the songs averaged.
    state.counters["rows"] = rows;
}

// The medium filter, shared by several benchmarks so that their times differ by the kind of query
// and not by the songs chosen.
SongFilter categoryAndYears() {
    SongFilter f;
    f.category1 = 15;
    f.yearFrom = 1980;
    f.yearTo = 1999;
    return f;
}

// Adds its conditions to those of categoryAndYears, so a change there alters this filter too.
SongFilter everyFilter() {
    SongFilter f = categoryAndYears();
    f.category2 = 10;
    f.vocalKind = 5;
    f.property = QStringLiteral("Rock");
    f.priorityFrom = 1;
    f.priorityTo = 5;
    f.bpmFrom = 80;
    f.bpmTo = 140;
    return f;
}

// An empty initializer gives a default SongFilter, which here stands for no condition.
void BM_Kind0_Identifiers_NoFilter(benchmark::State& s) { run(s, SongQueryKind::Identifiers, {}); }
void BM_Kind0_Identifiers_CategoryYears(benchmark::State& s) {
    run(s, SongQueryKind::Identifiers, categoryAndYears());
}
void BM_Kind0_Identifiers_EveryFilter(benchmark::State& s) {
    run(s, SongQueryKind::Identifiers, everyFilter());
}
void BM_Kind1_ArtistTitle_Category(benchmark::State& s) {
    SongFilter f;
    f.category1 = 15;
    run(s, SongQueryKind::ArtistAndTitle, f);
}
// The only search here by artist. The Greek literal needs the compiler to read this source as
// UTF-8.
void BM_Kind1_ArtistTitle_ArtistPrefix(benchmark::State& s) {
    SongFilter f;
    f.artist = QStringLiteral("μαρία");
    run(s, SongQueryKind::ArtistAndTitle, f);
}
// Same filter as BM_Kind0_Identifiers_CategoryYears, so the difference between the two is the cost
// of fetching every column.
void BM_Kind2_AllColumns_CategoryYears(benchmark::State& s) {
    run(s, SongQueryKind::AllColumns, categoryAndYears());
}
void BM_Kind3_Average_NoFilter(benchmark::State& s) { run(s, SongQueryKind::AverageDuration, {}); }
void BM_Kind3_Average_CategoryYears(benchmark::State& s) {
    run(s, SongQueryKind::AverageDuration, categoryAndYears());
}
// Filters by property text alone, to be read against the average without a filter.
void BM_Kind3_Average_Property(benchmark::State& s) {
    SongFilter f;
    f.property = QStringLiteral("Rock");
    run(s, SongQueryKind::AverageDuration, f);
}
// What the clock editor shows for one song filter: the count and the average.
void BM_CountAndAverage_Kind0Kind3_CategoryYears(benchmark::State& state) {
    // Built before the loop, so that making the filter is not timed.
    const SongFilter f = categoryAndYears();
    for (auto _ : state) {
        // Each iteration runs two separate queries over the same songs, and the reported time is
        // their sum.
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::Identifiers, f).recordCount());
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::AverageDuration, f).value(0));
    }
}
void BM_CountAndAverage_Kind0Kind3_NoFilter(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::Identifiers, {}).recordCount());
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::AverageDuration, {}).value(0));
    }
}
// The same through the COUNT query instead of reading every identifier.
void BM_CountAndAverage_CountKind3_NoFilter(benchmark::State& state) {
    // The average is the same query as in the benchmark above, so the difference between the two
    // comes from how the songs are counted.
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountSongResults({}));
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::AverageDuration, {}).value(0));
    }
}
void BM_CountOnly_NoFilter(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CountSongResults({}));
}
// The count under all conditions, against BM_CountOnly_NoFilter for the cost of testing them.
void BM_CountOnly_EveryFilter(benchmark::State& state) {
    const SongFilter f = everyFilter();
    for (auto _ : state) benchmark::DoNotOptimize(CountSongResults(f));
}

// No iteration count is given, so Google Benchmark repeats each one until its time is steady
// enough to report. The function names become the labels in the output and are what a command-line
// filter matches.
BENCHMARK(BM_Kind0_Identifiers_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind0_Identifiers_CategoryYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind0_Identifiers_EveryFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind1_ArtistTitle_Category)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind1_ArtistTitle_ArtistPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind2_AllColumns_CategoryYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind3_Average_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind3_Average_CategoryYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind3_Average_Property)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndAverage_Kind0Kind3_CategoryYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndAverage_Kind0Kind3_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndAverage_CountKind3_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountOnly_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountOnly_EveryFilter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The data area's library also holds the list fillers, which need the widgets' application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to follow the line above, since the platform plugin is chosen in this constructor.
    QApplication app(argc, argv);
    // Parsed before the database is filled, so that asking for help ends the program without first
    // writing 100,000 songs.
    benchmark::Initialize(&argc, argv);
    if (!prepareDatabase()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connections must be closed before the folder is deleted; an open database file can keep
    // its folder from being removed on Windows.
    closeAllConnections();
    g_dir.reset();
    return 0;
}
