// Songs-index style searches over 10,000, 100,000 and 1,000,000 songs in one run (each benchmark's
// argument): substring searches through the replaced Unicode LIKE, the songs index's own search as
// its grid opens it (with and without the search index), a category filter, the ordered first
// page and an indexed prefix search, against plain scans of the same table. Each opening of the
// songs index's search gives beside its own time SQLite's own time for the same statements
// (`sqlite_ms`): every statement the opening ran, with its values, stepped as far as the opening
// stepped it and its columns read, straight through SQLite's C interface. BRIVON_BENCH_SONGS
// ("10000,100000") names other sizes; BRIVON_BENCH_STATEMENTS lists each statement's own time;
// BRIVON_BENCH_KEEP names a folder for a copy of each station.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSongs.h"
#include "BenchSqlite.h"
#include "data/SongsSearchIndex.h"
#include "platform/db/Connection.h"
#include "platform/db/Jet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/GridSource.h"

namespace {

using namespace brivon;

struct Station {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<db::Connection> db;
};
std::map<int, Station> g_stations;
db::Connection* g_db = nullptr;  // the station of the benchmark running

bool prepareDatabases() {
    for (const int songs : bench::BenchSizes()) {
        Station station;
        station.dir = std::make_unique<QTemporaryDir>();
        const QString path = bench::CopyShippedMainDatabase(*station.dir);
        if (path.isEmpty()) return false;
        station.db = std::make_unique<db::Connection>(QStringLiteral("bench%1").arg(songs));
        if (!station.db->open(path)) return false;
        const auto started = std::chrono::steady_clock::now();
        if (!bench::FillBenchSongs(*station.db, songs)) return false;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        std::fprintf(stderr, "%d songs written in %.1f s\n", songs, took.count());
        // BRIVON_BENCH_KEEP: a folder that keeps a copy of each station, for the stock tool.
        const QString keep = qEnvironmentVariable("BRIVON_BENCH_KEEP");
        if (!keep.isEmpty()) {
            db::Query copy(*station.db, QStringLiteral("VACUUM INTO :path"));
            if (!copy.exec({{QStringLiteral(":path"),
                             keep + QStringLiteral("/songs-%1.db").arg(songs)}}))
                std::fprintf(stderr, "%s\n", qPrintable(copy.error()));
        }
        g_stations.emplace(songs, std::move(station));
    }
    return true;
}

// Every benchmark runs at each size: its argument names the station.
void useStation(const benchmark::State& state) {
    g_db = g_stations.at(static_cast<int>(state.range(0))).db.get();
}

void runQuery(benchmark::State& state, const QString& sql, const db::Fields& values) {
    useStation(state);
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
        std::optional<QString> others;
        if (songsSearchCountsAlone(text))
            others = QStringLiteral("{fldTitle fldAlbum} : ") + phrase;
        const SongsCandidates how =
            choose ? songsSearchCandidates(*g_db, phrase, kSearchWhere, query.binds, others)
                   : SongsCandidates::Lookup;
        if (how == SongsCandidates::Artists) {
            query.binds.insert(QStringLiteral(":searchOthers"), *others);
            query.binds.insert(QStringLiteral(":title"), query.binds.value(QStringLiteral(":t")));
            query.binds.insert(QStringLiteral(":artist"), query.binds.value(QStringLiteral(":t")));
            query.binds.insert(QStringLiteral(":album"), query.binds.value(QStringLiteral(":t")));
            query.sql = songsSearchByArtists(select, text, QStringLiteral("fldEnabled <> 0"),
                                             QStringLiteral(":searchOthers"), query.binds) +
                        QStringLiteral(" ORDER BY fldARTISTNAME, fldTITLE");
            query.countSql = songsSearchEnabledKeys(bind);
            query.keyField = QStringLiteral("AUID");
            return query;
        }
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
    useStation(state);
    double worst = 0;
    qint64 rows = 0;
    bool walked = false, byArtists = false;
    QString error;
    std::vector<bench::RanStatement> ran;
    bool traced = false;
    for (auto _ : state) {
        std::optional<bench::StatementTrace> trace;
        if (!traced) trace.emplace(g_db->handle(), ran);
        const auto started = std::chrono::steady_clock::now();
        {
            const ui::GridQuery query = songsIndexSearch(text, indexed, choose);
            ui::SqlGridSource grid(g_db->database(), query);
            if (!grid.open(&error)) break;
            rows = grid.rowCount();
            benchmark::DoNotOptimize(grid.value(0, 0));
            walked = query.sql.contains(QLatin1String("+AUID IN"));
            byArtists = query.sql.contains(QLatin1String("snDatabase_SearchArtists"));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        worst = std::max(worst, took.count());
        trace.reset();
        traced = true;
    }
    if (!error.isEmpty()) state.SkipWithError(qPrintable(error));
    // The anchor, after the timed openings: as many rounds, at most 20.
    double sqliteSum = 0, sqliteWorst = 0;
    const int rounds = static_cast<int>(std::clamp<qint64>(state.iterations(), 1, 20));
    std::vector<double> each;
    for (int i = 0; i < rounds && error.isEmpty(); ++i) {
        const double took = bench::SqliteTime(g_db->handle(), ran, &each);
        if (took < 0) {
            state.SkipWithError("a traced statement did not prepare again");
            break;
        }
        sqliteSum += took;
        sqliteWorst = std::max(sqliteWorst, took);
    }
    // Where SQLite's time goes, with BRIVON_BENCH_STATEMENTS set: each statement's mean, its rows
    // and the start of its text.
    if (qEnvironmentVariableIsSet("BRIVON_BENCH_STATEMENTS"))
        bench::PrintStatements(qPrintable(text + QLatin1Char('/') + QString::number(state.range(0))),
                               ran, each, rounds);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["walked"] = walked ? 1 : 0;
    state.counters["by_artists"] = byArtists ? 1 : 0;
    state.counters["worst_ms"] = worst * 1000;
    state.counters["sqlite_ms"] = sqliteSum / rounds * 1000;
    state.counters["sqlite_worst_ms"] = sqliteWorst * 1000;
    state.counters["statements"] = static_cast<double>(ran.size());
}
// The same search as a count and then the first page, two statements that each read and sort
// the candidates (the grid's way before a sorted result was counted while it was read).
void countThenPage(benchmark::State& state, const QString& text) {
    useStation(state);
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
    useStation(state);
    const QVariantMap binds{
        {QStringLiteral(":t"), QStringLiteral("%") + text + QStringLiteral("%")}};
    const QString phrase = songsSearchPhrase(text);
    const std::optional<QString> others = QStringLiteral("{fldTitle fldAlbum} : ") + phrase;
    for (auto _ : state)
        benchmark::DoNotOptimize(songsSearchCandidates(*g_db, phrase, kSearchWhere, binds, others));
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
    useStation(state);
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

// Every size the run filled, smallest first.
void sizes(benchmark::internal::Benchmark* b) {
    for (const int songs : bench::BenchSizes()) b->Arg(songs);
}

BENCHMARK(BM_PlainScanAllTitles)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltinInstrScan)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSubstring)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSubstringGreek)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtistSubstring)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleOrArtistSubstringRare)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_Indexed)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_ByKey)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_CountFromIndex)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_CountByKey)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_CountThenPage)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchIndexCandidatesAlone)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearch_LikeAlone)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchGreek_Indexed)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchGreek_ByKey)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchGreek_LikeAlone)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchRare_Indexed)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchRare_ByKey)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchArtist_Indexed)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchArtist_ByKey)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchArtist_Walked)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchChoice)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchChoiceArtist)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchChoiceRare)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters_ByKey)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters_Count)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters_CountWithLike)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsIndexSearchTwoLetters_FirstPage)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearch_Indexed)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearch_LikeAlone)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearchGreek_Indexed)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearchGreek_LikeAlone)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearchRare_Indexed)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongsSearchRare_LikeAlone)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryFilterFirstPage)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedFirstPage)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArtistPrefixIndexed)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArtistPrefixIndexedFirstPage)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArtistPrefixUnindexedLike)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountTitleSubstring)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountInstr)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepareDatabases()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db = nullptr;
    g_stations.clear();
    return 0;
}
