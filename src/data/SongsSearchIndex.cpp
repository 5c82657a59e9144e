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

// Every kStride-th song of the index (by key, which has nothing to do with the list's order) and
// about kSpread songs spread over the table stand for the rest in the choice.
constexpr int kStride = 61;
constexpr int kSpread = 256;

}  // namespace

// The walk reads the list's songs up to its first page's last song: about the list's songs before
// the 500th song of the index in the list's order. It pays where that is under four songs of the
// list for each of the index's songs (a step of the walk costs about a sixth of what reading a
// song by key and sorting it costs beyond its count): songs spread over the list, not gathered
// in a part of it far from its start (an artist's name searched, the songs side by side).
SongsCandidates songsSearchCandidates(db::Connection& connection, const QString& phrase) {
    if (phrase.isEmpty() || !connection.isOpen()) return SongsCandidates::Lookup;
    const int from = songsSearchWalkFrom();
    if (from <= 0) return SongsCandidates::Walk;
    db::Query sample(
        connection,
        // Each sampled song read by key (the list's index in its order would read every song).
        QStringLiteral("SELECT s.fldARTISTNAME, s.fldTitle FROM (SELECT rowid AS id FROM "
                       "snDatabase_Search WHERE snDatabase_Search MATCH :phrase AND rowid % %1 = 0) "
                       "AS c CROSS JOIN snDatabase s ON s.AUID = c.id WHERE s.fldEnabled <> 0 "
                       "ORDER BY s.fldARTISTNAME, s.fldTitle")
            .arg(kStride));
    if (!sample.exec({{QStringLiteral(":phrase"), phrase}})) return SongsCandidates::Lookup;
    const int rank = (500 + kStride - 1) / kStride;  // the first page's last song, sampled
    qint64 sampled = 0;
    QVariant artist, title;
    while (sample.next()) {
        if (++sampled == rank) {
            artist = sample.value(0);
            title = sample.value(1);
        }
    }
    const qint64 songs = sampled * kStride;
    if (!sample.ok() || songs < from || artist.isNull() || title.isNull())
        return SongsCandidates::Lookup;
    db::Query last(connection, QStringLiteral("SELECT max(AUID) FROM snDatabase"));
    if (!last.exec() || !last.next()) return SongsCandidates::Lookup;
    const qint64 step = std::max<qint64>(1, last.value(0).toLongLong() / kSpread);
    db::Query spread(
        connection,
        // One song read by key for each of them (a join would first scan the table).
        QStringLiteral("WITH RECURSIVE k(id) AS (SELECT :step UNION ALL SELECT id + :step FROM k "
                       "WHERE id + :step <= :last) SELECT total((SELECT (fldARTISTNAME, fldTitle) "
                       "< (:artist, :title) FROM snDatabase WHERE AUID = k.id AND fldEnabled <> 0 "
                       "AND %1)) FROM k")
            .arg(kSongsListCondition));
    if (!spread.exec({{QStringLiteral(":step"), step},
                      {QStringLiteral(":last"), last.value(0)},
                      {QStringLiteral(":artist"), artist},
                      {QStringLiteral(":title"), title}}) ||
        !spread.next())
        return SongsCandidates::Lookup;
    const qint64 walked = qint64(spread.value(0).toDouble()) * step;
    return walked <= 4 * songs ? SongsCandidates::Walk : SongsCandidates::Lookup;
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

}  // namespace brivon
