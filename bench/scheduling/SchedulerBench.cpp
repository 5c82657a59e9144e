// The choice of one song for a category position, and a whole clock of 12 positions filled and
// blocked as the deck refill does it, over stations of 10,000, 20,000 and 100,000 songs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/AppInfo.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "scheduling/Scheduler.h"

namespace {

using namespace brivon;

// Holds the folder of the station in use; assigning a new one deletes the old folder with its
// database, so the connections must be closed first.
std::unique_ptr<QTemporaryDir> g_dir;
// Size of the station now open, 0 before the first. It is set as the last step of a complete fill.
int g_songs = 0;
double g_clock = 0;
// Rotation dates and play times are both counted from this fixed moment, not from the machine's
// clock.
OleDate g_now = OleDate::fromParts(2026, 12, 17, 10, 0);

// The draws in prepareStation index these two arrays with the literal bounds 9 and 8, which must
// follow any change of their lengths.
const int kCat1[] = {5, 15, 20, 25, 30, 35, 40, 45, 50};
const int kCat2[] = {5, 15, 20, 25, 30, 35, 40, 45};

bool fail(const db::Query& q) {
    std::fprintf(stderr, "%s\n", qPrintable(q.error()));
    return false;
}

// A station with `songs` songs of songs/20 artists, their rotation state spread over the last
// week (one in ten still resting), 60 jingles and 40 sweepers, and one clock of 12 positions.
bool prepareStation(int songs) {
    // The library may call a benchmark several times while it looks for an iteration count; calls
    // of one size in a row share the station, with the blocks earlier calls left in it.
    if (g_songs == songs) return true;
    closeAllConnections();
    g_dir = std::make_unique<QTemporaryDir>();
    App::setPath(g_dir->path());
    const QString shipped = QStringLiteral(BRIVON_DIST_DIR "/Databases/BNTN2DB-V1.MDB");
    const QString path = g_dir->filePath(QStringLiteral("BNTN2DB-V1.MDB"));
    if (!QFile::copy(shipped, path)) {
        std::fprintf(stderr, "cannot copy %s (build the databases first)\n", qPrintable(shipped));
        return false;
    }
    if (!MainConnection().open(path)) return false;
    db::Connection& c = MainConnection();
    // The fixed seed gives the same station on every run. One more draw anywhere below shifts all
    // values drawn after it.
    QRandomGenerator r(42);
    db::Transaction t(c);
    db::Query insert(
        c, QStringLiteral(
               "INSERT INTO snDatabase (fldArtistCode, fldTitle, fldCat1a, fldCat2, fldYear, "
               "fldPriority, fldVoteCount, fldPLVoteCount, fldFilename, fldNextAvailable, "
               "fldPLNextAvailable, fldLastBroadcast, fldLinkedSongs) VALUES (:a, :t, :c1, "
               ":c2, :y, :p, :v, :pv, :f, :n, :pn, :l, :ls)"));
    for (int i = 0; i < songs; ++i) {
        // Dates are counted in days, so this is a moment up to seven days back.
        const double last = g_now.value() - r.bounded(7.0);
        // A resting song comes free within 0.1 day, 2 h 24 min, after g_now. The others come free
        // 0.08 day, about 1 h 55 min, after their last play: one played 3 days ago has been free
        // for 2.92 days, but one played 0.05 day ago still rests for 0.03.
        const double next = r.bounded(10) == 0 ? g_now.value() + r.bounded(0.1) : last + 0.08;
        // The second draw can give 1 as well, so about 87 in 100 songs have priority 1 and about 7
        // each have 2 and 3.
        const int priority = r.bounded(10) < 8 ? 1 : 1 + r.bounded(3);
        // The bound is exclusive, so the votes run from 0 up to and including the priority.
        const int votes = r.bounded(priority + 1);
        // Artist codes start at 2: with 10,000 songs they run from 2 to 501, about 20 songs each.
        // About one song in twenty gets a linked song, a number from 1 to `songs` with a closing
        // comma.
        if (!insert.exec(
                {{"a", 2 + r.bounded(songs / 20)},
                 {"t", QStringLiteral("Song %1").arg(i)},
                 {"c1", kCat1[r.bounded(9)]},
                 {"c2", kCat2[r.bounded(8)]},
                 {"y", 1960 + r.bounded(65)},
                 {"p", priority},
                 {"v", votes},
                 {"pv", votes},
                 {"f", QStringLiteral("/music/%1.mp3").arg(i)},
                 {"n", next},
                 {"pn", next},
                 {"l", last},
                 {"ls", r.bounded(20) == 0 ? QStringLiteral("%1,").arg(1 + r.bounded(songs))
                                           : QString()}}))
            return fail(insert);
    }
    db::Query element(
        c, QStringLiteral(
               "INSERT INTO Elements_List (fldElementType, fldStatus, fldFilename, "
               "fldDuration, fldProperties, fldLastBroadcast) VALUES (:t, 1, :f, :d, :p, :l)"));
    for (int i = 0; i < 100; ++i) {
        const bool jingle = i < 60;
        if (!element.exec({{"t", jingle ? 2 : 6},
                           {"f", QStringLiteral("/el/%1.wav").arg(i)},
                           {"d", 3 + r.bounded(20)},
                           {"p", jingle ? QStringLiteral("|ID|") : QStringLiteral("|Drops|")},
                           {"l", g_now.value() - r.bounded(3.0)}}))
            return fail(element);
    }
    // The name matches the |ID| property of the jingles above, and 7 is the number in the rule
    // JC=7 below; the sweepers' Drops and SC=3 pair up the same way.
    db::Query cat(
        c, QStringLiteral(
               "INSERT INTO Elements_Jingles_Categories (AUID, fldCategoryName) VALUES (7, 'ID')"));
    if (!cat.exec()) return fail(cat);
    db::Query sweepers(
        c, QStringLiteral(
               "INSERT INTO Elements_Sweepers_Categories (AUID, fldCategory) VALUES (3, 'Drops')"));
    if (!sweepers.exec()) return fail(sweepers);
    db::Query clock(c, QStringLiteral("INSERT INTO Clocks_Names (ClockTitle) VALUES ('Hour')"));
    if (!clock.exec()) return fail(clock);
    // Read before the next insert, because SQLite keeps just the latest row id of a connection.
    g_clock = static_cast<double>(clock.lastInsertId());
    // The number of entries must stay equal to the 12 positions fillClock asks for. The last one
    // has an empty rule.
    const struct {
        int kind;
        const char* rule;
    } entries[] = {
        {1, "JC=7"},     {4, "TR!C2=5"},  {4, "TR!C2=15"}, {3, "SC=3!SS=-3"},
        {4, "TR!C1=5"},  {4, "TR!C2=25"}, {1, "JC=0"},     {4, "TR!C2=5!DF=1980!DT=1999"},
        {4, "TR!C1=35"}, {4, "TR!C2=15"}, {4, "TR!C2=5"},  {4, ""}};
    db::Query entry(c,
                    QStringLiteral("INSERT INTO Clocks_Schedule (fldClockRefNumber, fldPosition, "
                                   "fldEntryType, fldFilterString) VALUES (:c, :p, :k, :r)"));
    int position = 0;
    for (const auto& e : entries)
        if (!entry.exec({{"c", g_clock},
                         {"p", ++position},
                         {"k", e.kind},
                         {"r", QString::fromLatin1(e.rule)}}))
            return fail(entry);
    if (!t.commit()) return false;
    // Gives SQLite's query planner statistics of the filled tables; it runs after the commit, when
    // all rows are in.
    c.exec(QStringLiteral("ANALYZE"));
    g_songs = songs;
    return true;
}

// One song for a first-level category position; the play time moves on as the air does.
void BM_SelectAutoSong_Category(benchmark::State& state) {
    if (!prepareStation(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no station");
        return;
    }
    OleDate when = g_now;
    for (auto _ : state) {
        qint32 kind = 0;
        qint16 found = 0;
        QString description;
        benchmark::DoNotOptimize(Scheduler::scSelectAutoSong(when, QStringLiteral("TR!C2=15"), kind,
                                                             description, found, false));
        when = when.addSeconds(1);
    }
}

// The 12 positions of the clock chosen one after another, each chosen song blocked: about 42
// write statements per clock. The deck refill commits one fill in one transaction (one flush);
// the anchor commits every write alone as the refill did before, and the third form leaves the
// flushes out and shows the scheduler's own work. Each reports its slowest clock as worst_ms.
enum class Commit { OneTransaction, EachWriteAlone, WithoutFlushes };

void fillClock(benchmark::State& state, Commit commit) {
    if (!prepareStation(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no station");
        return;
    }
    // Set before any transaction begins, since SQLite does not change this setting inside one.
    MainConnection().exec(commit == Commit::WithoutFlushes ? QStringLiteral("PRAGMA synchronous=OFF")
                                                           : QStringLiteral("PRAGMA synchronous=FULL"));
    // Not set back between clocks: each moves it on by 12 times 210 s, 42 minutes, so the next
    // clock starts where the last ended.
    OleDate when = g_now;
    double worst = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        {
            // Stays empty for the other two forms, where no transaction spans the fill. The block
            // around it ends the transaction before the time is taken and before RemoveWaits
            // writes.
            std::optional<db::Transaction> fill;
            if (commit == Commit::OneTransaction) fill.emplace(MainConnection());
            for (qint16 p = 1; p <= 12; ++p) {
                qint32 kind = 0;
                double id = 0, sweeper = 15;
                QString description;
                Scheduler::scSelectClockTrack(g_clock, p, when, kind, id, description, sweeper,
                                              false);
                // Blocked before the next position is chosen, so that the next choice already
                // meets this song's new state.
                if (kind == Scheduler::kItemSong) Scheduler::scUpdateNextAvailable(id, when, false);
                when = when.addSeconds(210);
            }
            // The commit lies inside the measured time, so its flush counts.
            if (fill && !fill->commit()) {
                state.SkipWithError("the fill was not committed");
                break;
            }
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        // The registrations use manual time, so the library counts this figure alone and needs it
        // once in every iteration.
        state.SetIterationTime(took.count());
        worst = std::max(worst, took.count());
        // Sweepers and jingles free again for the next hour (outside the timed fill).
        Scheduler::RemoveWaits();
    }
    state.counters["worst_ms"] = worst * 1000;
    // The connection stays open for the next run of the same size, so the setting is put back.
    MainConnection().exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

void BM_FillClock12(benchmark::State& state) { fillClock(state, Commit::OneTransaction); }
void BM_FillClock12_EachWriteAlone(benchmark::State& state) {
    fillClock(state, Commit::EachWriteAlone);
}
void BM_FillClock12_WithoutFlushes(benchmark::State& state) {
    fillClock(state, Commit::WithoutFlushes);
}

BENCHMARK(BM_SelectAutoSong_Category)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillClock12)->Arg(10000)->Arg(20000)->Arg(100000)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_FillClock12_EachWriteAlone)->Arg(10000)->Arg(20000)->Arg(100000)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_FillClock12_WithoutFlushes)->Arg(10000)->Arg(20000)->Arg(100000)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LocalProperties.SongBlockingMinutes() = 120;
    LocalProperties.ArtistBlockingMinutes() = 15;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database is closed before its folder is deleted.
    closeAllConnections();
    g_dir.reset();
    return 0;
}
