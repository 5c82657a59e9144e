// A palette change as the presenter makes it on air: the rows of one full palette (501 buttons)
// and the 20 general buttons read into the button table, among 50 palettes of the station; and
// the 17 presets written to and read from their file layout.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "data/Connections.h"
#include "instants/PalettesModule.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using namespace brivon;

constexpr int kPalettes = 50;
std::unique_ptr<QTemporaryDir> g_dir;

bool prepareDatabase() {
    const QString shipped = QStringLiteral(BRIVON_DIST_DIR "/Databases/BNTN2DB-V1.MDB");
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = g_dir->filePath(QStringLiteral("BNTN2DB-V1.MDB"));
    if (!QFile::copy(shipped, path)) {
        std::fprintf(stderr, "cannot copy %s (build the databases first)\n", qPrintable(shipped));
        return false;
    }
    if (!MainConnection().open(path)) return false;
    db::Connection& c = MainConnection();
    db::Transaction t(c);
    db::Query palette(c, QStringLiteral("INSERT INTO Pallettes (AUID, palTitle) VALUES (:id, :t)"));
    db::Query button(c, QStringLiteral(
                            "INSERT INTO PalleteData (PalleteID, ButtonPosition, title, Duration, "
                            "filename, Color, volume, starttime, mixtime) VALUES (:p, :b, :t, "
                            "'5.2s', :f, 16777215, 80, 0, 5.2)"));
    for (int p = 0; p <= kPalettes; ++p) {
        if (p > 0 && !palette.exec({{"id", 100 + p}, {"t", QStringLiteral("Palette %1").arg(p)}}))
            return false;
        const int buttons = p == 0 ? 20 : 501;
        for (int b = 0; b < buttons; ++b)
            if (!button.exec({{"p", p == 0 ? 0 : 100 + p},
                              {"b", b},
                              {"t", QStringLiteral("Jingle %1").arg(b)},
                              {"f", QStringLiteral("/audio/jingles/j%1.mp3").arg(b)}}))
                return false;
    }
    return t.commit();
}

void BM_LoadFullPalette(benchmark::State& state) {
    PalettesModule::PaletteButtons buttons{};
    int rows = 0;
    for (auto _ : state) {
        PalettesModule::LoadButtons(MainConnection(), 100 + kPalettes / 2, 80, buttons, &rows);
        benchmark::DoNotOptimize(buttons[0].Title.size());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_LoadFullPalette)->Unit(benchmark::kMillisecond);

void BM_PresetsRoundTrip(benchmark::State& state) {
    PalettesModule::PalettePresets presets{};
    for (int i = 0; i < PalettesModule::kPresets; ++i)
        presets[std::size_t(i)] = {qint16(100 + i), QStringLiteral("Preset palette %1").arg(i)};
    for (auto _ : state) {
        const QByteArray bytes = PalettesModule::encodePresets(presets);
        benchmark::DoNotOptimize(PalettesModule::decodePresets(bytes)[16].PaletteID);
    }
}
BENCHMARK(BM_PresetsRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // No display is needed: the benches open no window on screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!prepareDatabase()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MainConnection().close();
    return 0;
}
