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

void BM_DailyProgrammeReport(benchmark::State& state) {
    bench::timed(state, "rows", [] {
        rpt_Spots_DailyProg r;
        r.GetData(OleDate::fromDate(bench::kBusyDay));
        r.report().renderToPdf(g_out.filePath(QStringLiteral("daily.pdf")));
        return int(r.rows().size());
    });
}

void BM_ActualPlaysReport(benchmark::State& state) {
    bench::timed(state, "rows", [] {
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
    bench::timed(state, "rows", [] {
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

int main(int argc, char** argv) { return brivon::bench::runStationBenchmarks(argc, argv, g_station); }
