// The data grid's lookups on a bound songs list of 10,000, 100,000 and 1,000,000 rows, with only
// the first page read, as a list just opened: a find of a title (the last row's and a row in the
// middle, whose candidates the title's index gives, then placed by a count), cold finds (each on
// a fresh result, of another song each time) of a title and of a card's key, a refresh by key of
// a row on screen, the
// position of a key not read yet (cold: the first lookup after the query ran) and of a key
// already met (warm): in the key's order, sorted by title (a column with its own index, as the
// songs table has) and in the songs list's own order (artist and title, which an index serves),
// each over a songs table of the list's size. The table has the indexes of the real songs table
// on its columns. The songs list itself reads a
// view that joins the artists (as AllSongs does) over a songs table of the list's own size: its
// open (the count), a jump onto its last row, the position of its last row and a card's jump onto
// a song in the middle of the list (its place, its page and the next) are timed on that view,
// under the songs list's own conditions (every enabled song) and with its index.
// A fresh result is laid out by its view as the window shows it (the tree view's layout of every
// row, O(rows)): that layout is part of the open's figure, and is done in paused time before a
// lookup or a jump is timed, so that a jump's figure is its own work alone.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSource.h"

namespace {

using namespace brivon;

constexpr int kMostRows = 1000000;
std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<db::Connection> g_db;
// Every list reads a songs table of its own size, as a station's does: 10,000 and 100,000 rows
// here, the million of g_db (the same rows as the first ones of g_db). A list of the first rows
// of the million would time the walk over the other rows of the index, not the list's lookups.
std::map<int, std::unique_ptr<db::Connection>> g_sized;

bool fillDatabase(db::Connection& c, const QString& file, int rows) {
    db::Connection::Options options;
    options.createIfMissing = true;
    if (!c.open(g_dir->filePath(file), options)) return false;
    return c.exec(QStringLiteral(
               "CREATE TABLE snDatabase (AUID INTEGER PRIMARY KEY, fldTitle TEXT COLLATE NOCASE, "
               "fldARTISTNAME TEXT COLLATE NOCASE, fldCat1a INTEGER, fldDuration REAL, "
               "fldFilename TEXT, fldArtistCode INTEGER, fldEnabled INTEGER DEFAULT -1, "
               "fldAlbum TEXT COLLATE NOCASE)")) &&
           c.exec(QStringLiteral(
               "CREATE INDEX idx_snDatabase_fldFilename ON snDatabase (fldFilename)")) &&
           c.exec(QStringLiteral("CREATE INDEX idx_snDatabase_Artist_Title ON snDatabase "
                                 "(fldARTISTNAME, fldTitle)")) &&
           c.exec(QStringLiteral("CREATE INDEX idx_snDatabase_Title ON snDatabase (fldTitle)")) &&
           c.exec(QStringLiteral(
               "CREATE INDEX idx_snDatabase_SongsList ON snDatabase (fldARTISTNAME, fldTitle, "
               "AUID, fldArtistCode, fldEnabled, fldAlbum) WHERE fldEnabled <> 0 AND (fldTitle IS "
               "NOT NULL OR fldARTISTNAME IS NOT NULL OR fldAlbum IS NOT NULL)")) &&
           c.exec(QStringLiteral("CREATE TABLE snArtists (AUID INTEGER PRIMARY KEY, fldName "
                                 "TEXT COLLATE NOCASE, fldSurname TEXT COLLATE NOCASE)")) &&
           c.exec(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
               "INSERT INTO snArtists SELECT i, 'Name ' || i, 'Surname ' || i FROM n")) &&
           c.exec(QStringLiteral(
               "CREATE VIEW AllSongs AS SELECT s.*, a.fldName AS fldName, a.fldSurname AS "
               "fldSurname FROM snDatabase s LEFT JOIN snArtists a ON a.AUID = s.fldArtistCode")) &&
           c.exec(
               QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO snDatabase SELECT i, 'Song ' || i, 'Artist ' || (i * 7919 % 5000), "
                   "1 + i % 20, 120.5 + i % 240, '/music/' || i || '.mp3', i * 7919 % 5000, -1, "
                   "'Album ' || (i % 3000) FROM n")
                   .arg(rows));
}

bool prepareDatabase() {
    g_dir = std::make_unique<QTemporaryDir>();
    g_db = std::make_unique<db::Connection>(QStringLiteral("bench"));
    if (!fillDatabase(*g_db, QStringLiteral("songs.db"), kMostRows)) return false;
    for (int rows : {10000, 100000}) {
        auto& c = g_sized[rows];
        c = std::make_unique<db::Connection>(QStringLiteral("bench%1").arg(rows));
        if (!fillDatabase(*c, QStringLiteral("songs%1.db").arg(rows), rows)) return false;
    }
    return true;
}

db::Connection& songsListDatabase(int rows) {
    const auto it = g_sized.find(rows);
    return it == g_sized.end() ? *g_db : *it->second;
}

enum class Order { Key, Title, ArtistTitle, SongsList };

// One bound grid per size and order, kept across benchmarks.
std::map<std::pair<int, Order>, std::unique_ptr<ui::DataGrid>> g_grids;

ui::DataGrid& grid(int rows, Order order) {
    const bool byTitle = order == Order::Title;
    auto& g = g_grids[{rows, order}];
    if (!g) {
        g = std::make_unique<ui::DataGrid>();
        ui::GridQuery q;
        q.sql = order == Order::SongsList
                    ? QStringLiteral(
                          "SELECT AUID, fldTitle, fldARTISTNAME, fldCat1a, fldDuration, "
                          "fldFilename, fldName, fldSurname FROM AllSongs WHERE "
                          "(fldTitle IS NOT NULL OR fldArtistName IS NOT NULL OR "
                          "fldAlbum IS NOT NULL) AND fldEnabled <> 0")
                    : QStringLiteral(
                          "SELECT AUID, fldTitle, fldARTISTNAME, fldCat1a, fldDuration, "
                          "fldFilename FROM snDatabase WHERE AUID <= :rows");
        if (order == Order::ArtistTitle || order == Order::SongsList)
            q.sql += QStringLiteral(" ORDER BY fldARTISTNAME, fldTitle");
        if (order != Order::SongsList) q.binds.insert(QStringLiteral(":rows"), rows);
        q.updateTable = QStringLiteral("snDatabase");
        q.keyField = QStringLiteral("AUID");
        QString error;
        db::Connection& c = songsListDatabase(rows);
        if (!g->bind(c.database(), q, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        if (byTitle) g->sortByColumn(2);
    }
    return *g;
}

// The key of the row at a position, as a fresh query of the same order has it.
qint64 keyAt(int rows, Order order, int position) {
    if (order == Order::Key) return position;
    static std::map<std::tuple<int, Order, int>, qint64> known;
    auto [it, fresh] = known.try_emplace({rows, order, position}, 0);
    if (fresh) {
        QSqlQuery q(g_db->database());
        q.prepare(QStringLiteral("SELECT AUID FROM snDatabase WHERE AUID <= :rows ORDER BY ") +
                  (order == Order::Title ? QStringLiteral("fldTitle, AUID")
                                         : QStringLiteral("fldARTISTNAME, fldTitle, AUID")) +
                  QStringLiteral(" LIMIT 1 OFFSET :p"));
        q.bindValue(QStringLiteral(":rows"), rows);
        q.bindValue(QStringLiteral(":p"), position - 1);
        if (q.exec() && q.next()) it->second = q.value(0).toLongLong();
    }
    return it->second;
}

// The result of a requery as the window shows it: its first page read and its rows laid out by
// the view (which a shown window does before its first paint).
void freshResult(ui::DataGrid& g, Order order = Order::Key) {
    g.requery();
    if (order == Order::Title) g.sortByColumn(2);
    benchmark::DoNotOptimize(g.value(1, 1));  // the first page, as on screen
    g.view()->doItemsLayout();
}

void BM_FindRow_LastRow(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::Key);
    freshResult(g);
    const QString title = QStringLiteral("Song %1").arg(rows);
    for (auto _ : state) {
        if (g.findRow(2, title) != rows) state.SkipWithError("wrong row");
    }
}

void BM_FindRow_MiddleRow(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::Key);
    freshResult(g);
    const QString title = QStringLiteral("Song %1").arg(rows / 2);
    for (auto _ : state) {
        if (g.findRow(2, title) != rows / 2) state.SkipWithError("wrong row");
    }
}

// A card's find of its own row: the key column, as rowOfSong and its kin ask.
void BM_FindRow_KeyColumn_ArtistTitleOrder(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::ArtistTitle);
    freshResult(g);
    for (auto _ : state) benchmark::DoNotOptimize(g.findRow(1, rows - 3));
}

// Finds as a card makes them right after the list was requeried (its song saved): each on a
// fresh result (its first page read and laid out, in paused time), each of another song not read
// yet, at places spread over the list. `findOf` gives the find's column and value for a song's
// place and key. Worst beside mean.
template <class FindOf>
void coldFinds(benchmark::State& state, Order order, FindOf findOf) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, order);
    std::vector<std::pair<int, qint64>> songs;
    for (int i = 0; i < 10; ++i) {
        const int place = rows / 20 * (2 * i + 1) + 37 * i;
        songs.emplace_back(place, keyAt(rows, order, place));
    }
    size_t next = 0;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshResult(g, order);
        const auto [place, key] = songs[next++ % songs.size()];
        const auto [column, wanted] = findOf(place, key);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const int row = g.findRow(column, wanted);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        worst = std::max(worst, took.count());
        if (row != place) state.SkipWithError("wrong row");
    }
    state.counters["worst_ms"] = worst;
}

// A card's find of its own row by key in the songs list's artist-title order, cold.
void BM_FindRow_KeyColumn_ArtistTitleOrder_Cold(benchmark::State& state) {
    coldFinds(state, Order::ArtistTitle,
              [](int, qint64 key) { return std::pair<int, QVariant>(1, key); });
}

// A find of a song's title in key order, cold: the title's index gives the candidates.
void BM_FindRow_Title_Cold(benchmark::State& state) {
    coldFinds(state, Order::Key, [](int, qint64 key) {
        return std::pair<int, QVariant>(2, QStringLiteral("Song %1").arg(key));
    });
}

void BM_RefreshBookmark_RowOnScreen(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::Key);
    freshResult(g);
    g.setCurrentPosition(rows);  // scrolled to the end: the last page is read
    benchmark::DoNotOptimize(g.value(rows, 2));
    for (auto _ : state) g.refreshBookmark(qint64(rows));
}

// The songs list opened afresh (its count over the view, its first page and the view's layout of
// its rows), then a jump onto
// its last row as the scroll bar's end does: the page there read from the database.
void BM_SongsList_Open(benchmark::State& state) {
    ui::DataGrid& g = grid(int(state.range(0)), Order::SongsList);
    for (auto _ : state) freshResult(g, Order::SongsList);
}
void BM_SongsList_JumpToLastRow(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::SongsList);
    for (auto _ : state) {
        state.PauseTiming();
        freshResult(g, Order::SongsList);
        state.ResumeTiming();
        g.setCurrentPosition(rows);
        benchmark::DoNotOptimize(g.value(rows, 2));
    }
}
void BM_SongsList_PositionOf_Cold_LastRow(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::SongsList);
    const qint64 key = keyAt(rows, Order::ArtistTitle, rows);
    for (auto _ : state) {
        state.PauseTiming();
        freshResult(g, Order::SongsList);
        state.ResumeTiming();
        if (g.positionOf(key) != rows) state.SkipWithError("wrong position");
    }
}

// Times `work` on a freshly opened songs list (the open, with its layout, in paused time) for a
// song in its middle; `work` is given the song's key and returns the row it found. Worst beside
// mean.
template <class Work>
void onMiddleSongOfFreshList(benchmark::State& state, Work work) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::SongsList);
    const int target = rows / 2 + 123;
    const qint64 key = keyAt(rows, Order::ArtistTitle, target);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshResult(g, Order::SongsList);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const int row = work(g, key);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        worst = std::max(worst, took.count());
        if (row != target) state.SkipWithError("wrong position");
    }
    state.counters["worst_ms"] = worst;
}

// A card's refresh onto a song deep in the songs list: the song's place (a row not read yet,
// the first lookup after the query ran), the view moved there, its page read as the grid shows
// it there, and the page after it as the list scrolls on; the result's layout is the open's.
void BM_SongsList_JumpToSong_Middle(benchmark::State& state) {
    onMiddleSongOfFreshList(state, [](ui::DataGrid& g, qint64 key) {
        const int row = g.positionOf(key);
        g.setCurrentPosition(row);
        benchmark::DoNotOptimize(g.value(row, 2));
        benchmark::DoNotOptimize(g.value(row + ui::SqlGridSource::kPageRows, 2));
        return row;
    });
}

// The place alone of that song in the middle of the songs list (the count of the rows from it
// on), as a card's lookup asks for it before its page is shown.
void BM_SongsList_PlaceOfSong_Middle(benchmark::State& state) {
    onMiddleSongOfFreshList(state, [](ui::DataGrid& g, qint64 key) { return g.positionOf(key); });
}

void positionOfCold(benchmark::State& state, Order order) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, order);
    const qint64 key = keyAt(rows, order, rows);
    for (auto _ : state) {
        state.PauseTiming();
        freshResult(g, order);
        state.ResumeTiming();
        if (g.positionOf(key) != rows) state.SkipWithError("wrong position");
    }
}

void BM_PositionOf_Cold_LastRow(benchmark::State& state) { positionOfCold(state, Order::Key); }
void BM_PositionOf_Cold_LastRow_SortedByTitle(benchmark::State& state) {
    positionOfCold(state, Order::Title);
}
void BM_PositionOf_Cold_LastRow_ArtistTitleOrder(benchmark::State& state) {
    positionOfCold(state, Order::ArtistTitle);
}

// The last row's title in the songs list's own order.
void BM_FindRow_LastRow_ArtistTitleOrder(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::ArtistTitle);
    freshResult(g, Order::ArtistTitle);
    const QString title = QStringLiteral("Song %1").arg(keyAt(rows, Order::ArtistTitle, rows));
    for (auto _ : state) {
        if (g.findRow(2, title) != rows) state.SkipWithError("wrong row");
    }
}

void BM_PositionOf_Cold_MiddleRow(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::Key);
    for (auto _ : state) {
        state.PauseTiming();
        freshResult(g);
        state.ResumeTiming();
        if (g.positionOf(qint64(rows / 2)) != rows / 2) state.SkipWithError("wrong position");
    }
}

void BM_PositionOf_Warm(benchmark::State& state) {
    const int rows = int(state.range(0));
    ui::DataGrid& g = grid(rows, Order::Key);
    freshResult(g);
    g.positionOf(qint64(rows));
    for (auto _ : state) benchmark::DoNotOptimize(g.positionOf(qint64(rows - 7)));
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(kMostRows)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FindRow_LastRow) SIZES;
BENCHMARK(BM_FindRow_MiddleRow) SIZES;
BENCHMARK(BM_RefreshBookmark_RowOnScreen) SIZES;
BENCHMARK(BM_SongsList_Open) SIZES->Iterations(5);
BENCHMARK(BM_SongsList_JumpToLastRow) SIZES->Iterations(5);
BENCHMARK(BM_SongsList_PositionOf_Cold_LastRow) SIZES->Iterations(5);
BENCHMARK(BM_SongsList_JumpToSong_Middle) SIZES->Iterations(5);
BENCHMARK(BM_SongsList_PlaceOfSong_Middle) SIZES->Iterations(5);
BENCHMARK(BM_PositionOf_Cold_LastRow) SIZES->Iterations(10);
BENCHMARK(BM_PositionOf_Cold_MiddleRow) SIZES->Iterations(10);
BENCHMARK(BM_PositionOf_Warm) SIZES;
BENCHMARK(BM_PositionOf_Cold_LastRow_SortedByTitle)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PositionOf_Cold_LastRow_ArtistTitleOrder) SIZES->Iterations(10);
BENCHMARK(BM_FindRow_LastRow_ArtistTitleOrder) SIZES;
BENCHMARK(BM_FindRow_KeyColumn_ArtistTitleOrder) SIZES;
BENCHMARK(BM_FindRow_KeyColumn_ArtistTitleOrder_Cold) SIZES->Iterations(10);
BENCHMARK(BM_FindRow_Title_Cold) SIZES->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepareDatabase()) {
        std::fprintf(stderr, "cannot build the songs table: %s\n", qPrintable(g_db->lastError()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_grids.clear();
    g_sized.clear();
    g_db.reset();
    g_dir.reset();
    return 0;
}
