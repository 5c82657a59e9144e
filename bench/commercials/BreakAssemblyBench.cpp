// The break assembly over a generated station: the on-air insertion of a full break (files in turn
// and at random, shuffle on) and a preview of the same break. Besides Google Benchmark's figures,
// each run reports its slowest iteration as worst_ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>

#include "GeneratedStation.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/Properties.h"

namespace {

using namespace brivon;
bench::GeneratedStation g_station;

void assemble(benchmark::State& state, bool skipMixing) {
    const OleDate day = OleDate::fromDate(bench::kBusyDay);
    double worst = 0;
    int spots = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        OleDate start, breakTime;
        bool immediately = false;
        double tail = 0, defaultLength = 0;
        SPOTS_DataModule::BreakList list = SPOTS_DataModule::GetSpotBreakRecordset(
            static_cast<qint32>(g_station.busyBreak), day, start, immediately, tail, breakTime,
            defaultLength, skipMixing, false);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        spots = list.recordCount();
        benchmark::DoNotOptimize(list);
    }
    state.counters["spots"] = spots;
    state.counters["worst_ms"] = worst * 1000;
}

void BM_OnAirAssembly(benchmark::State& state) { assemble(state, false); }
void BM_PreviewAssembly(benchmark::State& state) { assemble(state, true); }

BENCHMARK(BM_OnAirAssembly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PreviewAssembly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    brivon::setGeneralDefaults(brivon::GenProperties);
    brivon::GenProperties.LogDebugInfo = 0;
    if (!brivon::bench::generateStation(g_station)) return 1;
    brivon::SPOTS_DataModule::GetDefaultCategory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    brivon::MainConnection().close();
    return 0;
}
