// The break assembly over a generated station: the on-air insertion of a full break (files in turn
// and at random, shuffle on), once with the last break's rotation write landed first (as between
// two real breaks) and once back to back, and a preview of the same break. Besides Google
// Benchmark's figures, each run reports its slowest iteration as worst_ms, what that iteration's
// thread spent (w_*: its flushes to disk and their count, its waits for another connection's lock,
// its COMMIT, its other statements, its file operations, its time outside SQLite), the database
// commits one assembly makes on its own connection (commits) and, on air, how long the last break's
// rotation write took to land after the assembly returned (landing_ms).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <algorithm>
#include <chrono>

#include "GeneratedStation.h"
#include "SqliteIoTimes.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/Properties.h"
#include "data/Connections.h"

namespace {

using namespace brivon;
bench::GeneratedStation g_station;

void assemble(benchmark::State& state, bool skipMixing, bool paced) {
    const OleDate day = OleDate::fromDate(bench::kBusyDay);
    sqlite3* handle = MainConnection().handle();
    qint64 commits = 0;
    sqlite3_commit_hook(
        handle,
        [](void* count) {
            ++*static_cast<qint64*>(count);
            return 0;
        },
        &commits);
    bench::profileStatements(handle, true);
    double worst = 0;
    bench::IoTimes worstTimes;
    int spots = 0;
    for (auto _ : state) {
        // Paced: the last break's rotations have landed, as they have between two real breaks;
        // otherwise the break is assembled while the last one's write may still be landing.
        if (paced) SPOTS_DataModule::FinishRotations();
        // Back to back: the event loop has handed the last break's write to the writer, which
        // may still be landing it.
        else QCoreApplication::sendPostedEvents();
        const bench::IoTimes before = bench::ioTimes();
        const auto begin = std::chrono::steady_clock::now();
        OleDate start, breakTime;
        bool immediately = false;
        double tail = 0, defaultLength = 0;
        SPOTS_DataModule::BreakList list = SPOTS_DataModule::GetSpotBreakRecordset(
            static_cast<qint32>(g_station.busyBreak), day, start, immediately, tail, breakTime,
            defaultLength, skipMixing, false);
        benchmark::DoNotOptimize(list);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        spots = list.recordCount();
        if (seconds > worst) {
            worst = seconds;
            worstTimes = bench::ioTimes() - before;
        }
    }
    const auto landing = std::chrono::steady_clock::now();
    SPOTS_DataModule::FinishRotations();
    // How long the last break's rotation write took to land after the assembly had returned.
    state.counters["landing_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - landing)
            .count();
    bench::profileStatements(handle, false);
    sqlite3_commit_hook(handle, nullptr, nullptr);
    state.counters["spots"] = spots;
    state.counters["worst_ms"] = worst * 1000;
    // What the slowest iteration spent: its flushes to disk (and how many), the COMMIT statement
    // around them, the other statements, and the time outside SQLite.
    state.counters["w_sync_ms"] = worstTimes.syncMs;
    state.counters["w_syncs"] = worstTimes.syncs;
    state.counters["w_commit_ms"] = worstTimes.commitMs;
    state.counters["w_sql_ms"] = worstTimes.sqlMs;
    state.counters["w_wait_ms"] = worstTimes.sleepMs;
    state.counters["w_io_ms"] =
        worstTimes.writeMs + worstTimes.readMs + worstTimes.lockMs + worstTimes.fileMs;
    state.counters["w_outside_ms"] = worst * 1000 - worstTimes.commitMs - worstTimes.sqlMs;
    state.counters["commits"] = state.iterations() ? double(commits) / state.iterations() : 0;
}

void BM_OnAirAssembly(benchmark::State& state) { assemble(state, false, true); }
void BM_OnAirAssemblyBackToBack(benchmark::State& state) { assemble(state, false, false); }
void BM_PreviewAssembly(benchmark::State& state) { assemble(state, true, true); }

BENCHMARK(BM_OnAirAssembly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_OnAirAssemblyBackToBack)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_PreviewAssembly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    brivon::bench::installIoTimes();
    return brivon::bench::runStationBenchmarks(argc, argv, g_station);
}
