#include "data/SongsSearchIndex.h"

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

// Where reading the songs by key and sorting them costs about what walking the list's index
// to its first page costs: the sort grows with the songs, the walk shrinks with them.
int& songsSearchWalkFrom() {
    static int from = 2000;
    return from;
}

SongsCandidates songsSearchCandidates(db::Connection& connection, const QString& phrase) {
    if (phrase.isEmpty() || !connection.isOpen()) return SongsCandidates::Lookup;
    const int from = songsSearchWalkFrom();
    // Counted no further than the choice needs.
    db::Query q(connection, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM snDatabase_Search "
                                           "WHERE snDatabase_Search MATCH :phrase LIMIT :most)"));
    if (!q.exec({{QStringLiteral(":phrase"), phrase}, {QStringLiteral(":most"), from}}) ||
        !q.next())
        return SongsCandidates::Lookup;
    return q.value(0).toLongLong() >= from ? SongsCandidates::Walk : SongsCandidates::Lookup;
}

QString songsSearchCandidatesTest(SongsCandidates how, const QString& bindName) {
    // "+" keeps the key from being read as a list of keys to look up.
    return (how == SongsCandidates::Walk ? QStringLiteral("+AUID") : QStringLiteral("AUID")) +
           QStringLiteral(" IN (SELECT rowid FROM snDatabase_Search WHERE snDatabase_Search "
                          "MATCH ") +
           bindName + QLatin1Char(')');
}

}  // namespace brivon
