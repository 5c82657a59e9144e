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

}  // namespace brivon
