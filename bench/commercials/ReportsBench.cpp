// The commercial reports over a generated station: the daily breaks programme of the busy day
// (every one of the 48 breaks assembled, then the PDF), and the actual-plays report of the most
// played campaign over the year of logs (the query and rows, then the PDF). Each run reports its
// slowest iteration as worst_ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "GeneratedStation.h"
#include "commercials/SPOTS_DataModule.h"
#include "commercials/rpt_Spots_DailyProg.h"
#include "commercials/rpt_Spots_Specific.h"
#include "core/Properties.h"

namespace {

using namespace brivon;
bench::GeneratedStation g_station;
QTemporaryDir g_out;

template <class Body>
void timed(benchmark::State& state, Body&& body) {
    double worst = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        rows = body();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["rows"] = rows;
    state.counters["worst_ms"] = worst * 1000;
}

void BM_DailyProgrammeReport(benchmark::State& state) {
    timed(state, [] {
        rpt_Spots_DailyProg r;
        r.GetData(OleDate::fromDate(bench::kBusyDay));
        r.report().renderToPdf(g_out.filePath(QStringLiteral("daily.pdf")));
        return int(r.rows().size());
    });
}

void BM_ActualPlaysReport(benchmark::State& state) {
    timed(state, [] {
        rpt_Spots_Specific_Broadcasted r;
        r.GetData(static_cast<double>(g_station.mostPlayedCampaign),
                  OleDate::fromDate(bench::kFirstDay),
                  OleDate::fromDate(bench::kFirstDay.addDays(364)));
        r.report().renderToPdf(g_out.filePath(QStringLiteral("plays.pdf")));
        return int(r.rows().size());
    });
}

// The rows alone, without the PDF.
void BM_ActualPlaysData(benchmark::State& state) {
    timed(state, [] {
        rpt_Spots_Specific_Broadcasted r;
        r.GetData(static_cast<double>(g_station.mostPlayedCampaign),
                  OleDate::fromDate(bench::kFirstDay),
                  OleDate::fromDate(bench::kFirstDay.addDays(364)));
        return int(r.rows().size());
    });
}

BENCHMARK(BM_DailyProgrammeReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ActualPlaysReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ActualPlaysData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
