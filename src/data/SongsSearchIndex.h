#pragma once
// The songs search index (snDatabase_Search): trigrams of the folded title, artist and album of
// every song, kept by the schema's triggers. A substring search uses it to find its candidate rows
// and keeps its LIKE test on them, so results and order are those of the plain scan.

#include <QString>

namespace brivon {
namespace db {
class Connection;
}

// True when the database carries the index (databases made before it search with LIKE alone).
bool hasSongsSearchIndex(db::Connection& connection);

// Builds the indexes of the orders the songs lists page in (artist and title, title, and the
// songs list of enabled songs with the columns its conditions read) where a database made before
// them lacks them, as the shipped schema defines them; true when all are there afterwards. A page
// or a song's place in those orders then reads one range of the index.
bool ensureSongsListIndexes(db::Connection& connection);

// The index query for a substring search of `text`, or empty when LIKE must search alone: a text
// under three characters has no trigram, and '%' or '_' in it are LIKE's wildcards.
QString songsSearchPhrase(const QString& text);

}  // namespace brivon
