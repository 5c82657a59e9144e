// The ON-RDS driver's settings store: every change in the driver window saves the whole set of
// 246 values, and a window start runs about twenty saves. Timed: the save as the window does it
// (one write to disk), the same values written one at a time (one write each), and the load.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/settings/SettingsStore.h"
#include "rds/RdsEncoderSettings.h"

namespace {

using namespace brivon;

void prepare(QTemporaryDir& dir) {
    SettingsStore::setFilePath(dir.filePath(QStringLiteral("Settings.ini")));
    rds::rdsEncoderSettings() = {};
    rds::LoadRdsSettings();
    rds::SaveRdsSettings();
}

void BM_SaveWholeSet(benchmark::State& state) {
    QTemporaryDir dir;
    prepare(dir);
    for (auto _ : state) {
        ++rds::rdsEncoderSettings().PTY %= 32;
        rds::SaveRdsSettings();
    }
}
BENCHMARK(BM_SaveWholeSet)->Unit(benchmark::kMillisecond);

void BM_SaveOneValueAtATime(benchmark::State& state) {
    QTemporaryDir dir;
    prepare(dir);
    const QString app = QString::fromLatin1(rds::kRdsSettingsApp);
    const QString section = QString::fromLatin1(rds::kRdsSettingsSection);
    for (auto _ : state) {
        ++rds::rdsEncoderSettings().PTY %= 32;
        for (const auto& [key, value] : rds::rdsSettingsTexts(rds::rdsEncoderSettings()))
            ProgramSettings::saveSetting(app, section, key, value);
    }
}
BENCHMARK(BM_SaveOneValueAtATime)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    QTemporaryDir dir;
    prepare(dir);
    for (auto _ : state) rds::LoadRdsSettings();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
