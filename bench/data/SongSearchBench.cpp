// Songs-index style searches over 100,000 songs: substring searches through the replaced
// Unicode LIKE, the songs index's own search as its grid opens it (with and without the search
// index), a category filter, the ordered first page and an indexed prefix search, against plain
// scans of the same table.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "BenchSongs.h"
#include "data/SongsSearchIndex.h"
#include "platform/db/Connection.h"
#include "platform/db/Jet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/GridSource.h"

namespace {

using namespace brivon;

std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<db::Connection> g_db;

bool prepareDatabase() {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = bench::CopyShippedMainDatabase(*g_dir);
    if (path.isEmpty()) return false;
    g_db = std::make_unique<db::Connection>(QStringLiteral("bench"));
    if (!g_db->open(path)) return false;
    return bench::FillBenchSongs(*g_db);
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
    // SQLite's own substring test (GLOB: the program replaces LIKE and lower()), each letter of
    // "love" in either case as our LIKE compares them, so that it finds the rows
    // BM_TitleSubstring finds: the cost of the scan without our LIKE.
    runQuery(state, QStringLiteral("SELECT AUID, fldTitle FROM snDatabase WHERE fldTitle GLOB :p"),
             {{"p", QStringLiteral("*[lL][oO][vV][eE]*")}});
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
// The songs index's own search of three characters or more: candidates from the search index,
// the same LIKE on them (the anchor is BM_TitleOrArtistAlbumSubstring, the LIKE alone over the
// same view, in the same run).
const QString kSearchWhere =
    QStringLiteral("(fldTitle LIKE :t OR fldARTISTNAME LIKE :t OR fldAlbum LIKE :t)");
void searchAllFields(benchmark::State& state, const QString& text, bool indexed) {
    QString sql =
        QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM AllSongs WHERE ") + kSearchWhere;
    db::Fields values{{"t", QStringLiteral("%") + text + QStringLiteral("%")}};
    if (indexed) {
        sql += QStringLiteral(
            " AND AUID IN (SELECT rowid FROM snDatabase_Search WHERE "
            "snDatabase_Search MATCH :i)");
        values.append({"i", songsSearchPhrase(text)});
    }
    runQuery(state, sql + QStringLiteral(" ORDER BY fldARTISTNAME, fldTITLE"), values);
}
// The songs index's columns, in its order (its grid reads them all for the first page).
const QString kSongsIndexColumns = QStringLiteral(
    "fldARTISTNAME, fldTITLE, fldCat1a, fldCat2, fldCat3, fldVocalPresent, fldDuration, "
    "fldIntroPOS, fldProperties, fldEntryDate, fldFILENAME, AUID, fldENABLEDAUTO, fldPriority, "
    "fldYear, BPM, fldENABLED, fldAlbum, fldCat1b, fldCat1c, fldArtistCode, fldLeastBroadcast");
// What the songs index runs for one search of its enabled songs in all three text fields: the
// choice of its statement and its grid's open of the result (the count and the first page of
// 500 rows in the list's order; a result the database sorts is counted while that page is read),
// the rows past it read as they come on screen. The statement is the songs index's own: the
// songs the search index gives are read by key and sorted, or, where they are many and spread
// over the list, the list's index is walked to the first page and the count reads the search
// index alone, less the songs not enabled (by key where the text may read otherwise there)
// (`choose`; else always by key and sorted, the plan before the walk). A text under three
// characters searches with LIKE alone, and a text of two is counted from the search index and
// the fields' last characters. Worst beside mean.
ui::GridQuery songsIndexSearch(const QString& text, bool indexed, bool choose) {
    ui::GridQuery query;
    const QString select =
        QStringLiteral("SELECT ") + kSongsIndexColumns + QStringLiteral(" FROM AllSongs WHERE ");
    const QString conditions = kSearchWhere + QStringLiteral(" AND fldEnabled <> 0");
    query.binds.insert(QStringLiteral(":t"), QStringLiteral("%") + text + QStringLiteral("%"));
    const QString phrase = indexed ? songsSearchPhrase(text) : QString();
    const QString bind = QStringLiteral(":i");
    if (!phrase.isEmpty()) {
        query.binds.insert(bind, phrase);
        const SongsCandidates how =
            choose ? songsSearchCandidates(*g_db, phrase, kSearchWhere, query.binds)
                   : SongsCandidates::Lookup;
        query.sql =
            select + songsSearchCandidatesTest(how, bind) + QStringLiteral(" AND ") + conditions;
        if (how == SongsCandidates::Walk) {
            query.countSql =
                songsSearchCountsAlone(text)
                    ? songsSearchEnabledKeys(bind)
                    : QStringLiteral("SELECT AUID FROM ") + songsSearchFoundJoin(bind) +
                          QStringLiteral("AllSongs ON AUID = found.searchKey WHERE ") + conditions;
            query.sql += QStringLiteral(" AND ") + kSongsListCondition;
        }
    } else {
        query.sql = select + conditions;
        if (choose) {
            query.sql += QStringLiteral(" AND ") + kSongsListCondition;
            query.countSql = songsSearchPairCount(*g_db, text, QString(), query.binds);
        }
    }
    query.sql += QStringLiteral(" ORDER BY fldARTISTNAME, fldTITLE");
    query.keyField = QStringLiteral("AUID");
    return query;
}
void searchAsTheGridDoes(benchmark::State& state, const QString& text, bool indexed,
                         bool choose = true) {
    double worst = 0;
    qint64 rows = 0;
    bool walked = false;
    QString error;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const ui::GridQuery query = songsIndexSearch(text, indexed, choose);
        ui::SqlGridSource grid(g_db->database(), query);
        if (!grid.open(&error)) break;
        rows = grid.rowCount();
        benchmark::DoNotOptimize(grid.value(0, 0));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        worst = std::max(worst, took.count());
        walked = query.sql.contains(QLatin1String("+AUID IN"));
    }
    if (!error.isEmpty()) state.SkipWithError(qPrintable(error));
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["walked"] = walked ? 1 : 0;
    state.counters["worst_ms"] = worst * 1000;
}
// The same search as a count and then the first page, two statements that each read and sort
// the candidates (the grid's way before a sorted result was counted while it was read).
void countThenPage(benchmark::State& state, const QString& text) {
    const QString body =
        QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM AllSongs WHERE ") + kSearchWhere +
        QStringLiteral(
            " AND fldEnabled <> 0 AND AUID IN (SELECT rowid FROM "
            "snDatabase_Search WHERE snDatabase_Search MATCH :i)");
    const db::Fields values{{"t", QStringLiteral("%") + text + QStringLiteral("%")},
                            {"i", songsSearchPhrase(text)}};
    db::Query count(
        *g_db, QStringLiteral("SELECT COUNT(*) FROM (") + body + QStringLiteral(") AS grid_rows"));
    db::Query page(*g_db, QStringLiteral("SELECT * FROM (") + body +
                              QStringLiteral(") AS grid_rows ORDER BY fldARTISTNAME, fldTITLE, "
                                             "AUID LIMIT 500"));
    double worst = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (!count.exec(values) || !count.next() || !page.exec(values)) break;
        while (page.next()) benchmark::DoNotOptimize(page.value(0));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        worst = std::max(worst, took.count());
    }
    if (!count.ok() || !page.ok())
        state.SkipWithError(qPrintable(count.ok() ? page.error() : count.error()));
    state.counters["worst_ms"] = worst * 1000;
}
// The search index's own part of that search: the candidate rows of "love", nothing else read.
void BM_SearchIndexCandidatesAlone(benchmark::State& state) {
    runQuery(state,
             QStringLiteral("SELECT rowid FROM snDatabase_Search WHERE snDatabase_Search MATCH :i"),
             {{"i", songsSearchPhrase(QStringLiteral("love"))}});
}
// The count alone of the walked search of "love", as the grid counts it: from the search index
// less the songs not enabled (what the opening above runs), and the songs read by key and tested
// with LIKE (the count before).
void walkedCount(benchmark::State& state, const QString& countSql) {
    runQuery(state,
             QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (") + countSql +
                 QStringLiteral(") AS grid_rows LIMIT -1)"),
             {{":i", songsSearchPhrase(QStringLiteral("love"))}, {":t", QStringLiteral("%love%")}});
}
void BM_SongsIndexSearch_CountFromIndex(benchmark::State& state) {
    walkedCount(state, songsSearchEnabledKeys(QStringLiteral(":i")));
}
void BM_SongsIndexSearch_CountByKey(benchmark::State& state) {
    walkedCount(state, QStringLiteral("SELECT AUID FROM ") +
                           songsSearchFoundJoin(QStringLiteral(":i")) +
                           QStringLiteral("AllSongs ON AUID = found.searchKey WHERE ") +
                           kSearchWhere + QStringLiteral(" AND fldEnabled <> 0"));
}
void BM_SongsIndexSearch_CountThenPage(benchmark::State& state) {
    countThenPage(state, QStringLiteral("love"));
}
void BM_SongsIndexSearch_Indexed(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("love"), true);
}
// The same opening by key alone (the plan before the walk), and at other densities: a Greek
// surname (8 %, spread over the list), a rare number (35 songs) and two letters (24 %, LIKE
// alone; "by key": without the list's index condition, as before).
void BM_SongsIndexSearch_ByKey(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("love"), true, false);
}
void BM_SongsIndexSearchRare_Indexed(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("1234"), true);
}
void BM_SongsIndexSearchRare_ByKey(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("1234"), true, false);
}
void BM_SongsIndexSearchGreek_ByKey(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("παπαδ"), true, false);
}
// An artist's first name: its songs side by side near the list's end, where walking the list's
// index to the first page reads most of it; the choice reads them by key.
void BM_SongsIndexSearchArtist_Indexed(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("μαρία"), true);
}
void BM_SongsIndexSearchArtist_ByKey(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("μαρία"), true, false);
}
// The same artist's name searched by walking the list's index (what the choice declines).
void BM_SongsIndexSearchArtist_Walked(benchmark::State& state) {
    const int from = songsSearchWalkFrom();
    songsSearchWalkFrom() = 0;
    searchAsTheGridDoes(state, QStringLiteral("μαρία"), true);
    songsSearchWalkFrom() = from;
}
// The choice alone (part of each opening above): a common word, an artist's name, a rare number.
void searchChoice(benchmark::State& state, const QString& text) {
    const QVariantMap binds{
        {QStringLiteral(":t"), QStringLiteral("%") + text + QStringLiteral("%")}};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            songsSearchCandidates(*g_db, songsSearchPhrase(text), kSearchWhere, binds));
}
void BM_SongsIndexSearchChoice(benchmark::State& state) {
    searchChoice(state, QStringLiteral("love"));
}
void BM_SongsIndexSearchChoiceArtist(benchmark::State& state) {
    searchChoice(state, QStringLiteral("μαρία"));
}
void BM_SongsIndexSearchChoiceRare(benchmark::State& state) {
    searchChoice(state, QStringLiteral("1234"));
}
void BM_SongsIndexSearchTwoLetters(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("lo"), true);
}
void BM_SongsIndexSearchTwoLetters_ByKey(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("lo"), true, false);
}
// The two parts of that opening of two letters, as the grid runs them: the count (from the
// search index's trigrams that start with them and the fields that end with them) and the first
// page (the list's index walked until 500 songs passed LIKE); the choice is not run for a text
// without a trigram.
void twoLetters(benchmark::State& state, const QString& wrap, bool counted = false) {
    const ui::GridQuery query = songsIndexSearch(QStringLiteral("lo"), true, true);
    QString body = query.sql;
    body.chop(QStringLiteral(" ORDER BY fldARTISTNAME, fldTITLE").size());
    if (counted) body = query.countSql;
    db::Fields values;
    for (auto it = query.binds.cbegin(); it != query.binds.cend(); ++it)
        values.append({it.key(), it.value()});
    runQuery(state, wrap.arg(body), values);
}
void BM_SongsIndexSearchTwoLetters_Count(benchmark::State& state) {
    twoLetters(state,
               QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (%1) AS grid_rows LIMIT -1)"),
               true);
}
// The same songs counted with LIKE over every song of the list's index (the count before).
void BM_SongsIndexSearchTwoLetters_CountWithLike(benchmark::State& state) {
    twoLetters(state,
               QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (%1) AS grid_rows LIMIT -1)"));
}
void BM_SongsIndexSearchTwoLetters_FirstPage(benchmark::State& state) {
    twoLetters(state,
               QStringLiteral("SELECT * FROM (%1) AS grid_rows ORDER BY fldARTISTNAME, fldTITLE, "
                              "AUID LIMIT 500"));
}
void BM_SongsIndexSearch_LikeAlone(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("love"), false);
}
void BM_SongsIndexSearchGreek_Indexed(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("παπαδ"), true);
}
void BM_SongsIndexSearchGreek_LikeAlone(benchmark::State& state) {
    searchAsTheGridDoes(state, QStringLiteral("παπαδ"), false);
}
void BM_SongsSearch_Indexed(benchmark::State& state) {
    searchAllFields(state, QStringLiteral("love"), true);
}
void BM_SongsSearch_LikeAlone(benchmark::State& state) {
    searchAllFields(state, QStringLiteral("love"), false);
}
void BM_SongsSearchGreek_Indexed(benchmark::State& state) {
    searchAllFields(state, QStringLiteral("ΑΓΆΠΗ"), true);
}
void BM_SongsSearchGreek_LikeAlone(benchmark::State& state) {
    searchAllFields(state, QStringLiteral("ΑΓΆΠΗ"), false);
}
void BM_SongsSearchRare_Indexed(benchmark::State& state) {
    searchAllFields(state, QStringLiteral("99999"), true);
}
void BM_SongsSearchRare_LikeAlone(benchmark::State& state) {
    searchAllFields(state, QStringLiteral("99999"), false);
}
void BM_CategoryFilterFirstPage(benchmark::State& state) {
    runQuery(
        state,
        QStringLiteral("SELECT AUID, fldTitle, fldARTISTNAME FROM snDatabase WHERE fldCat1a = :c "
                       "ORDER BY fldARTISTNAME, fldTitle LIMIT 50"),
        {{"c", 15}});  // a category one song in nine holds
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
    runQuery(state, QStringLiteral("SELECT count(*) FROM snDatabase WHERE fldTitle GLOB :p"),
             {{"p", QStringLiteral("*[lL][oO][vV][eE]*")}});
}

BENCHMARK(BM_PlainScanAllTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltinInstrScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSubstring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSubstringGreek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtistSubstring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleOrArtistSubstringRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_ByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_CountFromIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_CountByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_CountThenPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchIndexCandidatesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_LikeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchGreek_Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchGreek_ByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchGreek_LikeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchRare_Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchRare_ByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchArtist_Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchArtist_ByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchArtist_Walked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchChoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchChoiceArtist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchChoiceRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters_ByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters_Count)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters_CountWithLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters_FirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearch_Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearch_LikeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearchGreek_Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearchGreek_LikeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearchRare_Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearchRare_LikeAlone)->Unit(benchmark::kMillisecond);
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
