// The playlist index over 2,000 stored playlists (the first with 999 songs, 100,000 songs in the
// library, taken from all over the table): a title search, the preview of the long playlist,
// and its bpl export (the playlist read from the database and written).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "BenchSongs.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "data/PlaylistPreview.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "playlists/PlaylistExport.h"
#include "playlists/PlaylistStore.h"
#include "playlists/frmPlaylistIndex.h"

namespace {

using namespace brivon;

// Fills a temporary copy of the main database once, then times three uses of it. prepareDatabase()
// stores the titles and gives songs to the first playlist only, leaving that playlist's row id in
// g_long. The preview and the export find their playlist through g_long, so neither means anything
// until the preparation has succeeded; the search works on the titles instead.
std::unique_ptr<QTemporaryDir> g_dir;
qint64 g_long = 0;

bool prepareDatabase() {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = bench::CopyShippedMainDatabase(*g_dir);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    if (!bench::FillBenchSongs(MainConnection())) return false;
    db::Connection& c = MainConnection();
    // One transaction covers the 2,000 titles and the 999 song rows, so they are not committed one
    // by one. commit() is reached only when every insert succeeded.
    db::Transaction t(c);
    for (int i = 0; i < 2000; ++i) {
        qint64 id = 0;
        // The title is built from i % 37 and i, so i = 38 gives "Show 1 38". The first number
        // comes round every 37 titles, which lets one search text fit many of them.
        if (!db::insertRow(c, QStringLiteral("Playlists_Titles"),
                           {{QStringLiteral("fldTitle"), QStringLiteral("Show %1 %2").arg(i % 37).arg(i)},
                            {QStringLiteral("fldAdminName"), QStringLiteral("-")},
                            {QStringLiteral("fldComments"), QStringLiteral("-")},
                            {QStringLiteral("fldTotalTime"), QStringLiteral("0")}},
                           &id))
            return false;
        if (i == 0) g_long = id;
    }
    int order = 0;
    for (const qint64 song : bench::SpreadSongs(c, 999))
        if (!db::insertRow(c, QStringLiteral("Playlists_Data"),
                           {{QStringLiteral("fldPlaylistAUID"), g_long},
                            {QStringLiteral("fldPlaylistOrder"), ++order},
                            {QStringLiteral("fldTrackIndex"), 1},
                            {QStringLiteral("fldTrackAUID"), song},
                            {QStringLiteral("fldMixPos"), 181.0}}))
            return false;
    // order has counted the inserted rows, so a library that yields fewer than 999 songs fails
    // here instead of giving figures for a shorter playlist.
    return order == 999 && t.commit();
}

void BM_IndexSearch(benchmark::State& state) {
    playlists::frmPlaylistIndex* index = playlists::frmPlaylistIndex::instance();
    int rows = 0;
    for (auto _ : state) {
        // Of the titles stored above, 595 contain this text: those whose first number is 1 or 10
        // to 19, 11 in each run of 37. The 54 full runs give 594 and i = 1999 adds the last.
        index->GetConnected(QStringLiteral("w 1"));
        rows = index->MSH->rowCount();
    }
    state.counters["rows"] = rows;
}

void BM_Preview999(benchmark::State& state) {
    QTableView grid;
    // One grid serves all rounds, so only the first round starts with a grid that has no preview
    // in it.
    for (auto _ : state) PreviewPlaylistToGrid(qint32(g_long), &grid);
    state.counters["rows"] = grid.model() ? grid.model()->rowCount() : 0;
}

// The export as the editor makes it: the stored playlist's rows read, then written out.
void BM_BplExport999(benchmark::State& state) {
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("SHOW.bpl"));
    QString error;
    for (auto _ : state) {
        // A new table each round keeps the previous round's rows out of the text. The file name
        // stays the same, so later rounds write to a path that already exists.
        playlists::DeckTable rows = playlists::makePlaylistTable();
        int rejected = 0;
        playlists::LoadPlaylistRows(MainConnection(), double(g_long), rows, rejected);
        const QString text = playlists::PlaylistExportText(rows, playlists::ExportFormat::Bpl,
                                                           QStringLiteral("Show"), false,
                                                           QDateTime::currentDateTime());
        if (!playlists::WriteExportFile(file, text, &error)) state.SkipWithError(qPrintable(error));
    }
}

BENCHMARK(BM_IndexSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preview999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BplExport999)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setGeneralDefaults(GenProperties);
    benchmark::Initialize(&argc, argv);
    // The filling happens here, outside any timed loop; a failure ends the program with exit code
    // 1 before a benchmark runs.
    if (!prepareDatabase()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete playlists::frmPlaylistIndex::instance();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
