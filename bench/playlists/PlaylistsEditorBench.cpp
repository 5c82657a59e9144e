// The playlist editor on a stored playlist of 999 songs (100,000 songs in the library): loading it
// into the window, saving it, recomputing the planned times and opening a row at the top.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "BenchSongs.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "playlists/frmPlaylists_Editor.h"

namespace {

using namespace brivon;
using playlists::frmPlaylists_Editor;

std::unique_ptr<QTemporaryDir> g_dir;
qint64 g_playlist = 0;

bool prepareDatabase() {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = bench::CopyShippedMainDatabase(*g_dir);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    if (!bench::FillBenchSongs(MainConnection())) return false;
    db::Connection& c = MainConnection();
    db::Transaction t(c);
    if (!db::insertRow(c, QStringLiteral("Playlists_Titles"),
                       {{QStringLiteral("fldTitle"), QStringLiteral("Bench")},
                        {QStringLiteral("fldAdminName"), QStringLiteral("-")},
                        {QStringLiteral("fldComments"), QStringLiteral("-")}},
                       &g_playlist))
        return false;
    db::Query songs(c, QStringLiteral("SELECT AUID FROM snDatabase ORDER BY AUID LIMIT 999"));
    if (!songs.exec()) return false;
    int order = 0;
    while (songs.next())
        if (!db::insertRow(c, QStringLiteral("Playlists_Data"),
                           {{QStringLiteral("fldPlaylistAUID"), g_playlist},
                            {QStringLiteral("fldPlaylistOrder"), ++order},
                            {QStringLiteral("fldTrackIndex"), 1},
                            {QStringLiteral("fldTrackAUID"), songs.integer(QStringLiteral("AUID"))},
                            {QStringLiteral("fldStartPOS"), 1.5},
                            {QStringLiteral("fldMixPos"), 181.0}}))
            return false;
    return order == 999 && t.commit();
}

void BM_GetPlaylist999(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    for (auto _ : state) e->GetPlaylist(double(g_playlist), true);
    state.counters["items"] = e->itemCount();
}

void BM_SaveThePlaylist999(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    e->GetPlaylist(double(g_playlist), true);
    bool ok = true;
    for (auto _ : state) {
        e->PlaylistChanged = true;
        ok = e->SaveThePlaylist() && ok;
    }
    if (!ok) state.SkipWithError("save failed");
}

void BM_UpdateDecks999(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    e->GetPlaylist(double(g_playlist), true);
    for (auto _ : state) e->UpdateDecks();
}

// Opening row 1 and filling it from the library, then recomputing: what an insert at the top
// costs; the item is taken out again outside the timing.
void BM_InsertAtRow1(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    e->GetPlaylist(double(g_playlist), true);
    e->DeleteTrack(999);
    e->DeleteTrack(998);
    for (auto _ : state) {
        e->MoveBoxesDown(1, 1);
        e->PutToPlaylist(1, 1, 1, {});
        e->UpdateDecks();
        state.PauseTiming();
        e->DeleteTrack(1);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_GetPlaylist999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThePlaylist999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateDecks999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAtRow1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setGeneralDefaults(GenProperties);
    benchmark::Initialize(&argc, argv);
    if (!prepareDatabase()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frmPlaylists_Editor::unload();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
