#include "data/SongsSearchIndex.h"

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TextCompare.h"

namespace brivon {

bool hasSongsSearchIndex(db::Connection& connection) {
    if (!connection.isOpen()) return false;
    db::Query q(connection, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                           "AND name = 'snDatabase_Search'"));
    return q.exec() && q.next();
}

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

const QString kSongsListCondition = QStringLiteral(
    "(fldTitle IS NOT NULL OR fldARTISTNAME IS NOT NULL OR fldAlbum IS NOT NULL)");

// Where reading the songs by key and sorting them can cost more than walking the list's index
// to its first page: the sort grows with the songs, the walk shrinks as they grow denser.
int& songsSearchWalkFrom() {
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
                                      const QString& matches, const QVariantMap& binds) {
    if (phrase.isEmpty() || matches.isEmpty() || !connection.isOpen())
        return SongsCandidates::Lookup;
    const int from = songsSearchWalkFrom();
    if (from <= 0) return SongsCandidates::Walk;
    {
        // Fewer songs than that in the index: no sample needed (counted no further).
        db::Query few(connection, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM "
                                                 "snDatabase_Search WHERE snDatabase_Search "
                                                 "MATCH :phrase LIMIT :most)"));
        if (!few.exec({{QStringLiteral(":phrase"), phrase}, {QStringLiteral(":most"), from}}) ||
            !few.next() || few.value(0).toLongLong() < from)
            return SongsCandidates::Lookup;
    }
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
           QStringLiteral(" IN (SELECT rowid FROM snDatabase_Search WHERE snDatabase_Search "
                          "MATCH ") +
           bindName + QLatin1Char(')');
}

QString songsSearchFoundJoin(const QString& bindName) {
    return QStringLiteral("(SELECT rowid AS searchKey FROM snDatabase_Search WHERE "
                          "snDatabase_Search MATCH ") +
           bindName + QStringLiteral(") AS found CROSS JOIN ");
}

QString songsSearchEnabledKeys(const QString& bindName) {
    // Disabled as the list's "fldEnabled <> 0" is not true; the index of them is small.
    return QStringLiteral("SELECT searchKey FROM (SELECT rowid AS searchKey FROM snDatabase_Search "
                          "WHERE snDatabase_Search MATCH ") +
           bindName +
           QStringLiteral(") AS found WHERE searchKey NOT IN (SELECT AUID FROM snDatabase WHERE "
                          "fldEnabled = 0 OR fldEnabled IS NULL)");
}

bool songsSearchCountsAlone(const QString& text) {
    if (songsSearchPhrase(text).isEmpty()) return false;
    for (const char32_t c : db::foldedText(text).toUcs4())
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFFFD && c <= 0xFFFF)) return false;
    return true;
}

}  // namespace brivon
