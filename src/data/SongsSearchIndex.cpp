#include "data/SongsSearchIndex.h"

#include <algorithm>
#include <climits>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Transaction.h"

namespace brivon {

bool hasSongsSearchIndex(db::Connection& connection) {
    if (!connection.isOpen()) return false;
    db::Query q(connection,
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                               "AND name IN ('snDatabase_Search', "
                               "'snDatabase_SearchTails', 'snDatabase_SearchStale')"));
    return q.exec() && q.next() && q.value(0).toInt() == 3;
}

bool hasSongsArtistNames(db::Connection& connection) {
    if (!connection.isOpen()) return false;
    db::Query q(connection,
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                               "AND name = 'snDatabase_SearchArtists'"));
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

bool mendSongsSearch(db::Connection& connection, int* mended, QString* error) {
    if (mended) *mended = 0;
    const auto failed = [&](const QString& why) {
        if (error) *error = why.isEmpty() ? connection.lastError() : why;
        return false;
    };
    if (!hasSongsSearchIndex(connection)) return failed(QStringLiteral("No songs search index"));
    const bool names = hasSongsArtistNames(connection);
    {
        db::Query any(
            connection,
            names ? QStringLiteral("SELECT EXISTS (SELECT 1 FROM snDatabase_SearchStale) OR EXISTS "
                                   "(SELECT 1 FROM snDatabase_SearchArtists WHERE fldFolded IS "
                                   "NULL)")
                  : QStringLiteral("SELECT EXISTS (SELECT 1 FROM snDatabase_SearchStale)"));
        if (!any.exec() || !any.next()) return failed(any.error());
        if (any.value(0).toLongLong() == 0) return true;
    }
    db::Transaction transaction(connection);
    if (!transaction.isActive()) return failed(transaction.error());
    qint64 listed = 0;
    {
        db::Query count(connection, QStringLiteral("SELECT count(*) FROM snDatabase_SearchStale"));
        if (!count.exec() || !count.next()) return failed(count.error());
        listed = count.value(0).toLongLong();
    }
    static const char* const kMend[] = {
        "DELETE FROM snDatabase_Search WHERE rowid IN (SELECT AUID FROM snDatabase_SearchStale)",
        "DELETE FROM snDatabase_SearchTails WHERE AUID IN (SELECT AUID FROM "
        "snDatabase_SearchStale)",
        "INSERT INTO snDatabase_Search (rowid, fldTitle, fldARTISTNAME, fldAlbum) SELECT s.AUID, "
        "textfold(s.fldTitle), textfold(s.fldARTISTNAME), textfold(s.fldAlbum) FROM "
        "snDatabase_SearchStale k JOIN snDatabase s ON s.AUID = k.AUID",
        "INSERT INTO snDatabase_SearchTails (AUID, fldTitle, fldARTISTNAME, fldAlbum) SELECT "
        "s.AUID, textfoldtail(s.fldTitle), textfoldtail(s.fldARTISTNAME), "
        "textfoldtail(s.fldAlbum) FROM snDatabase_SearchStale k JOIN snDatabase s ON s.AUID = "
        "k.AUID",
        "DELETE FROM snDatabase_SearchStale",
    };
    for (const char* sql : kMend) {
        db::Query step(connection, QLatin1String(sql));
        if (!step.exec()) return failed(step.error());
    }
    // Names another tool's songs brought, which it could not fold.
    if (names) {
        db::Query fold(connection,
                       QStringLiteral("UPDATE snDatabase_SearchArtists SET fldFolded = "
                                      "textfold(fldARTISTNAME) WHERE fldFolded IS NULL"));
        if (!fold.exec()) return failed(fold.error());
    }
    if (!transaction.commit()) return failed(transaction.error());
    if (mended) *mended = static_cast<int>(std::min<qint64>(listed, INT_MAX));
    return true;
}

bool songsSearchUsable(db::Connection& connection) { return mendSongsSearch(connection); }

bool ensureSongsListIndexes(db::Connection& connection) {
    if (!connection.isOpen()) return false;
    // The shipped schema's own definitions (resources/schema/main/20-songs.sql).
    static const char* const kIndexes[] = {
        "CREATE INDEX IF NOT EXISTS idx_snDatabase_Artist_Title ON snDatabase (fldARTISTNAME, "
        "fldTitle)",
        "CREATE INDEX IF NOT EXISTS idx_snDatabase_Title ON snDatabase (fldTitle)",
        "CREATE INDEX IF NOT EXISTS idx_snDatabase_SongsList ON snDatabase (fldARTISTNAME, "
        "fldTitle, AUID, fldArtistCode, fldEnabled, fldAlbum) WHERE fldEnabled <> 0 AND "
        "(fldTitle IS NOT NULL OR fldARTISTNAME IS NOT NULL OR fldAlbum IS NOT NULL)",
        "CREATE INDEX IF NOT EXISTS idx_snDatabase_Disabled ON snDatabase (AUID, fldEnabled) WHERE "
        "fldEnabled = 0 OR fldEnabled IS NULL",
    };
    bool ok = true;
    for (const char* sql : kIndexes) ok = connection.exec(QLatin1String(sql)) && ok;
    // Indexes and triggers of an earlier build that called the fold, which stock SQLite tools
    // lack (they could then neither check the database nor write a song): such a database
    // searches with LIKE alone.
    QStringList stale;
    {
        db::Query q(connection,
                    QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('index', "
                                   "'trigger') AND tbl_name = 'snDatabase' AND sql LIKE "
                                   "'%textfold%'"));
        if (!q.exec()) return false;
        while (q.next())
            stale << QStringLiteral("DROP %1 IF EXISTS \"%2\"")
                         .arg(q.value(0).toString().toUpper(),
                              q.value(1).toString().replace(QLatin1Char('"'),
                                                            QStringLiteral("\"\"")));
    }
    for (const QString& sql : stale) ok = connection.exec(sql) && ok;
    return ok;
}

QString songsSearchPhrase(const QString& text) {
    if (text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'))) return {};
    const QString folded = db::foldedText(text);
    if (folded.toUcs4().size() < 3) return {};
    // One quoted phrase: the text's own quotes doubled, nothing in it read as query syntax.
    QString phrase = folded;
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

const QString kSongsListCondition =
    QStringLiteral("(fldTitle IS NOT NULL OR fldARTISTNAME IS NOT NULL OR fldAlbum IS NOT NULL)");

const QString kSongsListTotal = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM snDatabase)"
    " - (SELECT COUNT(*) FROM snDatabase WHERE fldEnabled = 0 OR fldEnabled IS NULL)"
    " - (SELECT COUNT(*) FROM snDatabase WHERE fldARTISTNAME IS NULL AND fldTitle IS NULL"
    " AND fldAlbum IS NULL AND fldEnabled <> 0)");

// Where reading the songs by key and sorting them can cost more than walking the list's index
// to its first page: the sort grows with the songs, the walk shrinks as they grow denser.
int& songsSearchWalkFrom() {
    static int from = 2000;
    return from;
}

int& songsSearchArtistsFrom() {
    static int from = 2000;
    return from;
}

namespace {

// About kSpread songs spread over the table stand for the list in the choice.
constexpr int kSpread = 256;

}  // namespace

// The walk reads the list's songs up to its first page's last song (the 500th found). It pays
// where those are under four songs of the list for each song found (a step of the walk costs
// about a sixth of what reading a found song by key and sorting it costs beyond its count):
// songs found spread over the list, not gathered in a part of it far from its start (an artist's
// name searched, the songs side by side). Songs spread over the table (by key, which has nothing
// to do with the list's order), tested as the search tests them, tell both.
SongsCandidates songsSearchCandidates(db::Connection& connection, const QString& phrase,
                                      const QString& matches, const QVariantMap& binds,
                                      const std::optional<QString>& others) {
    if (phrase.isEmpty() || matches.isEmpty() || !connection.isOpen())
        return SongsCandidates::Lookup;
    const bool byArtists = others.has_value() && hasSongsArtistNames(connection);
    const int artistsFrom = songsSearchArtistsFrom();
    if (byArtists && artistsFrom <= 0) return SongsCandidates::Artists;
    const int from = songsSearchWalkFrom();
    if (from <= 0) return SongsCandidates::Walk;
    // Fewer songs than `most` for the index query (counted no further).
    const auto fewer = [&](const QString& query, int most, bool* failed) {
        db::Query few(connection, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM "
                                                 "snDatabase_Search WHERE snDatabase_Search "
                                                 "MATCH :phrase LIMIT :most)"));
        *failed = !few.exec({{QStringLiteral(":phrase"), query}, {QStringLiteral(":most"), most}}) ||
                  !few.next();
        return *failed || few.value(0).toLongLong() < most;
    };
    bool failed = false;
    // Few songs in the index: read by key, no sample needed.
    if (fewer(phrase, std::min(from, byArtists ? artistsFrom : from), &failed))
        return SongsCandidates::Lookup;
    // Many, nearly all by their artists' names: those names' songs come in the list's order.
    if (byArtists && (others->isEmpty() || fewer(*others, artistsFrom, &failed)))
        return failed ? SongsCandidates::Lookup : SongsCandidates::Artists;
    if (byArtists && artistsFrom < from && fewer(phrase, from, &failed))
        return SongsCandidates::Lookup;
    db::Query last(connection, QStringLiteral("SELECT max(AUID) FROM snDatabase"));
    if (!last.exec() || !last.next()) return SongsCandidates::Lookup;
    const qint64 step = std::max<qint64>(1, last.value(0).toLongLong() / kSpread);
    // Each read by key, in the list's order ("+": not along the list's index, which would read
    // every song).
    db::Query spread(
        connection,
        QStringLiteral("WITH RECURSIVE k(id) AS (SELECT :step UNION ALL SELECT id + :step FROM k "
                       "WHERE id + :step <= :last) SELECT (%1) FROM snDatabase WHERE AUID IN "
                       "(SELECT id FROM k) AND fldEnabled <> 0 AND %2 ORDER BY +fldARTISTNAME, "
                       "+fldTitle")
            .arg(matches, kSongsListCondition));
    db::Fields values{{QStringLiteral(":step"), step}, {QStringLiteral(":last"), last.value(0)}};
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (matches.contains(it.key())) values.append({it.key(), it.value()});
    if (!spread.exec(values)) return SongsCandidates::Lookup;
    // The list's songs in the sample before the one that stands for the 500th song found.
    const qint64 nth = (500 + step - 1) / step;
    qint64 found = 0, before = -1, position = 0;
    while (spread.next()) {
        ++position;
        if (spread.value(0).toLongLong() != 0 && ++found == nth) before = position;
    }
    if (!spread.ok() || found * step < from || before < 0) return SongsCandidates::Lookup;
    return before <= 4 * found ? SongsCandidates::Walk : SongsCandidates::Lookup;
}

QString songsSearchCandidatesTest(SongsCandidates how, const QString& bindName) {
    // "+" keeps the key from being read as a list of keys to look up.
    return (how == SongsCandidates::Walk ? QStringLiteral("+AUID") : QStringLiteral("AUID")) +
           QStringLiteral(
               " IN (SELECT rowid FROM snDatabase_Search WHERE snDatabase_Search "
               "MATCH ") +
           bindName + QLatin1Char(')');
}

QString songsSearchByArtists(const QString& select, const QString& text,
                             const QString& conditions, const QString& othersBind,
                             QVariantMap& binds) {
    // The names are compared with the songs' field as the list's index compares them; LIKE
    // still decides, and the songs of the second part are those LIKE does not find by their
    // artist's name, so that no song comes twice.
    binds.insert(QStringLiteral(":artistFold"), db::foldedText(text));
    QString sql = select +
                  QStringLiteral(
                      "fldARTISTNAME IN (SELECT fldARTISTNAME FROM snDatabase_SearchArtists WHERE "
                      "instr(fldFolded, :artistFold) > 0) AND fldArtistName LIKE :artist AND ") +
                  conditions + QStringLiteral(" AND ") + kSongsListCondition;
    if (!othersBind.isEmpty())
        sql += QStringLiteral(" UNION ALL ") + select +
               QStringLiteral(
                   "AUID IN (SELECT rowid FROM snDatabase_Search WHERE snDatabase_Search MATCH ") +
               othersBind +
               QStringLiteral(
                   ") AND (fldTitle LIKE :title OR fldAlbum LIKE :album) AND (fldArtistName LIKE "
                   ":artist) IS NOT 1 AND ") +
               conditions;
    return sql;
}

QString songsSearchFoundJoin(const QString& bindName) {
    return QStringLiteral(
               "(SELECT rowid AS searchKey FROM snDatabase_Search WHERE "
               "snDatabase_Search MATCH ") +
           bindName + QStringLiteral(") AS found CROSS JOIN ");
}

QString songsSearchEnabledKeys(const QString& bindName) {
    // Disabled as the list's "fldEnabled <> 0" is not true; the index of them is small. Both
    // come in key order, so the removal merges them as they come.
    return QStringLiteral(
               "SELECT rowid AS searchKey FROM snDatabase_Search WHERE snDatabase_Search "
               "MATCH ") +
           bindName +
           QStringLiteral(
               " EXCEPT SELECT AUID FROM snDatabase WHERE fldEnabled = 0 OR fldEnabled IS NULL "
               "ORDER BY 1");
}

bool songsSearchCountsAlone(const QString& text) {
    if (songsSearchPhrase(text).isEmpty()) return false;
    for (const char32_t c : db::foldedText(text).toUcs4())
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFFFD && c <= 0xFFFF)) return false;
    return true;
}

QString songsSearchPairCount(db::Connection& connection, const QString& text, const QString& column,
                             QVariantMap& binds) {
    if (text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'))) return {};
    const QList<uint> pair = db::foldedText(text).toUcs4();
    if (pair.size() != 2 || pair[1] >= 0x10FFFF) return {};
    for (const uint c : pair)
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFFFD && c <= 0xFFFF)) return {};
    if (!songsSearchUsable(connection)) return {};
    // The index's trigrams that start with the pair: the terms from the pair to the pair with
    // its second character's next (no term holds a surrogate, and UTF-8 keeps the order).
    if (!connection.exec(
            QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.snDatabase_SearchTerms "
                           "USING fts5vocab(main, snDatabase_Search, row)")))
        return {};
    const char32_t low[] = {char32_t(pair[0]), char32_t(pair[1])};
    const char32_t high[] = {low[0], low[1] + 1 == 0xD800 ? char32_t(0xE000) : low[1] + 1};
    db::Query terms(connection, QStringLiteral("SELECT term FROM temp.snDatabase_SearchTerms WHERE "
                                               "term >= :low AND term < :high"));
    if (!terms.exec({{QStringLiteral(":low"), QString::fromUcs4(low, 2)},
                     {QStringLiteral(":high"), QString::fromUcs4(high, 2)}}))
        return {};
    QStringList phrases;
    while (terms.next()) {
        QString term = terms.value(0).toString();
        // A NUL would end the query text early.
        if (term.contains(QChar(0)) || term.toUcs4().size() != 3) return {};
        term.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        phrases << QLatin1Char('"') + term + QLatin1Char('"');
    }
    if (!terms.ok()) return {};
    binds.insert(QStringLiteral(":pairTail"), QString::fromUcs4(low, 2));
    const QStringList columns =
        column.isEmpty() ? QStringList{QStringLiteral("fldTitle"), QStringLiteral("fldARTISTNAME"),
                                       QStringLiteral("fldAlbum")}
                         : QStringList{column};
    // A field with a NUL, which the search index reads only up to it: those songs, tested with
    // LIKE.
    binds.insert(QStringLiteral(":pairLike"), QLatin1Char('%') + text + QLatin1Char('%'));
    QStringList ends;
    for (const QString& c : columns)
        ends << QStringLiteral("t.%1 = :pairTail").arg(c)
             << QStringLiteral(
                    "(t.%1 = 'NUL' AND EXISTS (SELECT 1 FROM snDatabase AS s WHERE s.AUID = t.AUID "
                    "AND s.%1 LIKE :pairLike))")
                    .arg(c);
    // The songs of the fields' ends (and NULs), few, gathered first in one statement, each field
    // read along its index (the search index's rows would otherwise pass one merge for each of
    // those parts on their way to the count: three times the cost of reading them).
    QString sql = QStringLiteral(
                      "WITH pairEnds(searchKey) AS MATERIALIZED (SELECT t.AUID FROM "
                      "snDatabase_SearchTails AS t WHERE ") +
                  ends.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
    if (!phrases.isEmpty()) {
        const QString any = phrases.join(QStringLiteral(" OR "));
        binds.insert(
            QStringLiteral(":pairTerms"),
            column.isEmpty() ? any : column + QStringLiteral(" : (") + any + QLatin1Char(')'));
        sql += QStringLiteral(
            "SELECT rowid AS searchKey FROM snDatabase_Search WHERE snDatabase_Search MATCH "
            ":pairTerms UNION ");
    }
    // Both parts give their keys in order (the search index by key, the ends sorted, the songs
    // not enabled along their index), so the union and the removal merge them as they come,
    // without a table of all the keys found to look each one up in.
    return sql + QStringLiteral(
                     "SELECT searchKey FROM pairEnds EXCEPT SELECT AUID FROM snDatabase WHERE "
                     "fldEnabled = 0 OR fldEnabled IS NULL ORDER BY 1");
}

}  // namespace brivon
