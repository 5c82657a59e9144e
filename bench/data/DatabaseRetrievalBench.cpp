// The song search of the clock editor (count, list, all columns, average duration) over a copy of
// the shipped main database filled with 100,000 songs, opened as MainConnection.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using namespace brivon;

constexpr int kSongs = 100000;
std::unique_ptr<QTemporaryDir> g_dir;

const char* kWords[] = {"Love",  "Night", "Dance", "Heart",  "Summer", "Rain",  "Fire",
                        "Dream", "Blue",  "Road",  "Άνοιξη", "Αγάπη",  "Νύχτα", "Θάλασσα"};
const char* kFirst[] = {"Maria", "Nikos", "Γιώργος", "Μαρία", "Άννα", "John", "Élodie", "Sarah"};
const char* kLast[] = {"Papadopoulos", "Smith", "Παπαδάκης", "Νικολάου", "Brown", "Dubois"};
const char* kProperties[] = {"|Rock|", "|Soft Rock|", "|Live|Rock|", "|Acoustic|", "", "|Live|"};

template <size_t N>
QString pick(QRandomGenerator& r, const char* (&list)[N]) {
    return QString::fromUtf8(list[r.bounded(static_cast<int>(N))]);
}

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
    QRandomGenerator r(42);
    db::Transaction t(c);
    // The artists the songs point at, so that the songs-with-artists view joins real rows.
    db::Query artists(
        c,
        QStringLiteral("INSERT INTO snArtists (AUID, fldName, fldSurname) VALUES (:id, :n, :s)"));
    for (int a = 0; a < 5000; ++a) {
        QRandomGenerator ar(a);
        const QString first = pick(ar, kFirst);
        if (!artists.exec({{"id", a + 2}, {"n", first}, {"s", pick(ar, kLast)}})) {
            std::fprintf(stderr, "%s\n", qPrintable(artists.error()));
            return false;
        }
    }
    db::Query insert(
        c,
        QStringLiteral(
            "INSERT INTO snDatabase (fldArtistCode, fldARTISTNAME, fldTitle, fldCat1a, fldCat1b, "
            "fldCat1c, fldCat2, fldCat3, fldVocalPresent, fldYear, fldPriority, fldBeatsPerMinute, "
            "fldProperties, fldEnabled, fldDuration, fldFilename) VALUES (:a, :an, :t, :c1a, :c1b, "
            ":c1c, :c2, :c3, :v, :y, :p, :b, :pr, :e, :d, :f)"));
    const int cat1[] = {5, 15, 20, 25, 30, 35, 40, 45, 50};
    for (int i = 0; i < kSongs; ++i) {
        const int artist = r.bounded(5000);
        QRandomGenerator ar(artist);
        const QString artistName =
            pick(ar, kFirst) + ' ' + pick(ar, kLast) + ' ' + QString::number(artist);
        const QString title = pick(r, kWords) + ' ' + pick(r, kWords) + ' ' + QString::number(i);
        insert.bind({{"a", artist + 2},
                     {"an", artistName},
                     {"t", title},
                     {"c1a", cat1[r.bounded(9)]},
                     {"c1b", r.bounded(4) == 0 ? cat1[r.bounded(9)] : 0},
                     {"c1c", 0},
                     {"c2", 5 * r.bounded(1, 9)},
                     {"c3", 5 * r.bounded(0, 4)},
                     {"v", 5 * r.bounded(0, 5)},
                     {"y", 1960 + r.bounded(65)},
                     {"p", r.bounded(0, 10)},
                     {"b", 60 + r.bounded(120)},
                     {"pr", pick(r, kProperties)},
                     {"e", r.bounded(20) == 0 ? 0 : -1},
                     {"d", 120.0 + r.bounded(240)},
                     {"f", QStringLiteral("/music/%1.mp3").arg(i)}});
        if (!insert.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(insert.error()));
            return false;
        }
    }
    if (!t.commit()) return false;
    c.exec(QStringLiteral("ANALYZE"));
    return true;
}

void run(benchmark::State& state, SongQueryKind kind, const SongFilter& filter) {
    int rows = 0;
    for (auto _ : state) {
        Recordset rs = GetSongResults(kind, filter);
        if (!rs.isOpen()) {
            state.SkipWithError(qPrintable(rs.error()));
            return;
        }
        rows = rs.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

SongFilter categoryAndYears() {
    SongFilter f;
    f.category1 = 15;
    f.yearFrom = 1980;
    f.yearTo = 1999;
    return f;
}

SongFilter everyFilter() {
    SongFilter f = categoryAndYears();
    f.category2 = 10;
    f.vocalKind = 5;
    f.property = QStringLiteral("Rock");
    f.priorityFrom = 1;
    f.priorityTo = 5;
    f.bpmFrom = 80;
    f.bpmTo = 140;
    return f;
}

void BM_Kind0_Identifiers_NoFilter(benchmark::State& s) { run(s, SongQueryKind::Identifiers, {}); }
void BM_Kind0_Identifiers_CategoryYears(benchmark::State& s) {
    run(s, SongQueryKind::Identifiers, categoryAndYears());
}
void BM_Kind0_Identifiers_EveryFilter(benchmark::State& s) {
    run(s, SongQueryKind::Identifiers, everyFilter());
}
void BM_Kind1_ArtistTitle_Category(benchmark::State& s) {
    SongFilter f;
    f.category1 = 15;
    run(s, SongQueryKind::ArtistAndTitle, f);
}
void BM_Kind1_ArtistTitle_ArtistPrefix(benchmark::State& s) {
    SongFilter f;
    f.artist = QStringLiteral("μαρία");
    run(s, SongQueryKind::ArtistAndTitle, f);
}
void BM_Kind2_AllColumns_CategoryYears(benchmark::State& s) {
    run(s, SongQueryKind::AllColumns, categoryAndYears());
}
void BM_Kind3_Average_NoFilter(benchmark::State& s) { run(s, SongQueryKind::AverageDuration, {}); }
void BM_Kind3_Average_CategoryYears(benchmark::State& s) {
    run(s, SongQueryKind::AverageDuration, categoryAndYears());
}
void BM_Kind3_Average_Property(benchmark::State& s) {
    SongFilter f;
    f.property = QStringLiteral("Rock");
    run(s, SongQueryKind::AverageDuration, f);
}
// What the clock editor shows for one song filter: the count and the average.
void BM_CountAndAverage_Kind0Kind3_CategoryYears(benchmark::State& state) {
    const SongFilter f = categoryAndYears();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::Identifiers, f).recordCount());
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::AverageDuration, f).value(0));
    }
}
void BM_CountAndAverage_Kind0Kind3_NoFilter(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::Identifiers, {}).recordCount());
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::AverageDuration, {}).value(0));
    }
}
// The same through the COUNT query instead of reading every identifier.
void BM_CountAndAverage_CountKind3_NoFilter(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountSongResults({}));
        benchmark::DoNotOptimize(GetSongResults(SongQueryKind::AverageDuration, {}).value(0));
    }
}
void BM_CountOnly_NoFilter(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CountSongResults({}));
}
void BM_CountOnly_EveryFilter(benchmark::State& state) {
    const SongFilter f = everyFilter();
    for (auto _ : state) benchmark::DoNotOptimize(CountSongResults(f));
}

BENCHMARK(BM_Kind0_Identifiers_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind0_Identifiers_CategoryYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind0_Identifiers_EveryFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind1_ArtistTitle_Category)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind1_ArtistTitle_ArtistPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind2_AllColumns_CategoryYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind3_Average_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind3_Average_CategoryYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind3_Average_Property)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndAverage_Kind0Kind3_CategoryYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndAverage_Kind0Kind3_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndAverage_CountKind3_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountOnly_NoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountOnly_EveryFilter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The data area's library also holds the list fillers, which need the widgets' application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepareDatabase()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
