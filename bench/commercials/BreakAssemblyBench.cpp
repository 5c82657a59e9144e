// The break assembly over a generated station: the on-air insertion of a full break (files in turn
// and at random, shuffle on) and a preview of the same break. Besides Google Benchmark's figures,
// each run reports its slowest iteration as worst_ms and the database commits one assembly makes
// (commits): on a rollback journal each commit is four flushes to disk, the outlier of a busy
// disk.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <algorithm>
#include <chrono>

#include "GeneratedStation.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/Properties.h"
#include "data/Connections.h"

namespace {

using namespace brivon;
bench::GeneratedStation g_station;

void assemble(benchmark::State& state, bool skipMixing) {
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
    bench::timed(state, "spots", [&] {
        OleDate start, breakTime;
        bool immediately = false;
        double tail = 0, defaultLength = 0;
        SPOTS_DataModule::BreakList list = SPOTS_DataModule::GetSpotBreakRecordset(
            static_cast<qint32>(g_station.busyBreak), day, start, immediately, tail, breakTime,
            defaultLength, skipMixing, false);
        benchmark::DoNotOptimize(list);
        return list.recordCount();
    });
    sqlite3_commit_hook(handle, nullptr, nullptr);
    state.counters["commits"] = state.iterations() ? double(commits) / state.iterations() : 0;
}

void BM_OnAirAssembly(benchmark::State& state) { assemble(state, false); }
void BM_PreviewAssembly(benchmark::State& state) { assemble(state, true); }

BENCHMARK(BM_OnAirAssembly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PreviewAssembly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) { return brivon::bench::runStationBenchmarks(argc, argv, g_station); }
