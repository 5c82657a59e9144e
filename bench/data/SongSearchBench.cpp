// Songs-index style searches over 100,000 songs: substring searches through the replaced
// Unicode LIKE, a category filter, the ordered first page and an indexed prefix search, against
// plain scans of the same table.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Jet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using namespace brivon;

constexpr int kSongs = 100000;
std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<db::Connection> g_db;

const char* kWords[] = {"Love",   "Night",  "Dance", "Heart",  "Summer", "Rain",  "Fire",
                        "Dream",  "Blue",   "Road",  "Άνοιξη", "Αγάπη",  "Νύχτα", "Θάλασσα",
                        "Καρδιά", "Όνειρο", "Φως",   "Δρόμος", "Élan",   "Über",  "Mañana",
                        "Song",   "Time",   "Light", "Home",   "Stars",  "Ήλιος", "Ζωή"};
const char* kFirst[] = {"Maria",  "Nikos",    "Γιώργος", "Μαρία", "Άννα",  "John",
                        "Élodie", "Δημήτρης", "Κώστας",  "Sarah", "Ελένη", "Paul"};
const char* kLast[] = {"Papadopoulos", "Smith", "Παπαδάκης",   "Νικολάου", "Brown",   "Dubois",
                       "Ιωάννου",      "Jones", "Μαρκόπουλος", "Garcia",   "Αλεξίου", "Miller"};

QString pick(QRandomGenerator& r, const char* const* list, int n) {
    return QString::fromUtf8(list[r.bounded(n)]);
}

bool prepareDatabase() {
    const QString shipped = QStringLiteral(BRIVON_DIST_DIR "/Databases/BNTN2DB-V1.MDB");
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = g_dir->filePath(QStringLiteral("BNTN2DB-V1.MDB"));
    if (!QFile::copy(shipped, path)) {
        std::fprintf(stderr, "cannot copy %s (build the databases first)\n", qPrintable(shipped));
        return false;
    }
    g_db = std::make_unique<db::Connection>(QStringLiteral("bench"));
    if (!g_db->open(path)) return false;
    QRandomGenerator r(42);
    db::Transaction t(*g_db);
    db::Query insert(
        *g_db,
        QStringLiteral(
            "INSERT INTO snDatabase (fldArtistCode, fldARTISTNAME, fldTitle, fldCat1a, fldCat2, "
            "fldYear, fldDuration, fldFilename) VALUES (:a, :an, :t, :c, :c2, :y, :d, :f)"));
    const int nw = sizeof kWords / sizeof *kWords;
    for (int i = 0; i < kSongs; ++i) {
        const int artist = r.bounded(5000);
        QRandomGenerator ar(artist);
        const QString artistName = pick(ar, kFirst, sizeof kFirst / sizeof *kFirst) + ' ' +
                                   pick(ar, kLast, sizeof kLast / sizeof *kLast) + ' ' +
                                   QString::number(artist);
        const QString title = pick(r, kWords, nw) + ' ' + pick(r, kWords, nw).toLower() + ' ' +
                              pick(r, kWords, nw) + ' ' + QString::number(i);
        insert.bind({{"a", artist + 1},
                     {"an", artistName},
                     {"t", title},
                     {"c", r.bounded(1, 21)},
                     {"c2", r.bounded(1, 8)},
                     {"y", 1960 + r.bounded(65)},
                     {"d", 120.0 + r.bounded(240)},
                     {"f", QStringLiteral("/music/%1.mp3").arg(i)}});
        if (!insert.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(insert.error()));
            return false;
        }
    }
    if (!t.commit()) return false;
    g_db->exec(QStringLiteral("ANALYZE"));
    return true;
}

void runQuery(benchmark::State& state, const QString& sql, const db::Fields& values) {
    db::Query q(*g_db, sql);
    qint64 rows = 0;
    for (auto _ : state) {
        q.exec(values);
        rows = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            ++rows;
        }
    }
    if (!q.ok()) state.SkipWithError(qPrintable(q.error()));
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_PlainScanAllTitles(benchmark::State& state) {
    runQuery(state, QStringLiteral("SELECT fldTitle FROM snDatabase"), {});
}
void BM_BuiltinInstrScan(benchmark::State& state) {
    // SQLite's own case-sensitive substring test: the cost of the scan without our LIKE.
    runQuery(state,
             QStringLiteral("SELECT AUID, fldTitle FROM snDatabase WHERE instr(fldTitle, :p) > 0"),
             {{"p", QStringLiteral("love")}});
}
void BM_TitleSubstring(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase "
                            "WHERE fldTitle LIKE :p ESCAPE '\\'"),
             {{"p", db::likeContains(QStringLiteral("love"))}});
}
void BM_TitleSubstringGreek(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase "
                            "WHERE fldTitle LIKE :p ESCAPE '\\'"),
             {{"p", db::likeContains(QStringLiteral("ΑΓΆΠΗ"))}});
}
void BM_ArtistSubstring(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase "
                            "WHERE fldARTISTNAME LIKE :p ESCAPE '\\'"),
             {{"p", db::likeContains(QStringLiteral("παπαδ"))}});
}
void BM_TitleOrArtistSubstringRare(benchmark::State& state) {
    runQuery(
        state,
        QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM AllSongs "
                       "WHERE fldTitle LIKE :p ESCAPE '\\' OR fldARTISTNAME LIKE :p ESCAPE '\\'"),
        {{"p", db::likeContains(QStringLiteral("99999"))}});
}
void BM_CategoryFilterFirstPage(benchmark::State& state) {
    runQuery(
        state,
        QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase WHERE fldCat1a = :c "
                       "ORDER BY fldARTISTNAME, fldTitle LIMIT 50"),
        {{"c", 7}});
}
void BM_OrderedFirstPage(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase "
                            "ORDER BY fldARTISTNAME, fldTitle LIMIT 50"),
             {});
}
// One artist's songs (about 20 rows), and the first page of a wider prefix.
const QString kArtistPrefix = QStringLiteral("ΕΛΈΝΗ ΙΩΆΝΝΟΥ 10");
void BM_ArtistPrefixIndexed(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase WHERE ") +
                 db::prefixCondition(QStringLiteral("fldARTISTNAME"), QStringLiteral("p")),
             db::prefixValues(QStringLiteral("p"), kArtistPrefix));
}
void BM_ArtistPrefixIndexedFirstPage(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase WHERE ") +
                 db::prefixCondition(QStringLiteral("fldARTISTNAME"), QStringLiteral("p")) +
                 QStringLiteral(" ORDER BY fldARTISTNAME, fldTitle LIMIT 50"),
             db::prefixValues(QStringLiteral("p"), QStringLiteral("ελένη")));
}
void BM_ArtistPrefixUnindexedLike(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase "
                            "WHERE fldARTISTNAME LIKE :p ESCAPE '\\'"),
             {{"p", db::likeStartsWith(kArtistPrefix)}});
}
void BM_CountTitleSubstring(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT count(*) FROM snDatabase WHERE fldTitle LIKE :p ESCAPE '\\'"),
             {{"p", db::likeContains(QStringLiteral("love"))}});
}
void BM_CountInstr(benchmark::State& state) {
    runQuery(state, QStringLiteral("SELECT count(*) FROM snDatabase WHERE instr(fldTitle, :p) > 0"),
             {{"p", QStringLiteral("love")}});
}

BENCHMARK(BM_PlainScanAllTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltinInstrScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSubstring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSubstringGreek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtistSubstring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleOrArtistSubstringRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryFilterFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedFirstPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArtistPrefixIndexed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArtistPrefixIndexedFirstPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArtistPrefixUnindexedLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountTitleSubstring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountInstr)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepareDatabase()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db.reset();
    g_dir.reset();
    return 0;
}
