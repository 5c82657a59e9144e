#pragma once
// The bench database: a copy of the shipped main database with 5,000 artists and 100,000 songs
// whose columns vary the way the songs screens filter them (text with Greek and accented words,
// the three first-level category slots, the other classifications, year, priority, tempo,
// properties, enabled and frozen songs). The same seed gives the same rows on every run.

#include <QList>
#include <QString>
#include <vector>

class QTemporaryDir;

namespace brivon {
namespace db {
class Connection;
}

namespace bench {

constexpr int kBenchSongs = 100000;
constexpr int kBenchArtists = 5000;

// Copies the shipped main database into `folder` (as <folder>/BNTN2DB-V1.MDB, or under
// <folder>/Databases when `databasesFolder`); the copy's path, or empty (reported) on a failure.
QString CopyShippedMainDatabase(const QTemporaryDir& folder, bool databasesFolder = false);

// Adds the artists and songs in one transaction and analyses the tables; false (reported) on a
// failure.
bool FillBenchSongs(db::Connection& connection, int songs = kBenchSongs);

// `count` songs' keys from the whole table, evenly apart and in a shuffled order (the same on
// every run), as a playlist picks them: not neighbours in the table or in its key order.
QList<qint64> SpreadSongs(db::Connection& connection, int count);

// The library sizes a scale bench runs at: those BRIVON_BENCH_SONGS names ("10000,250000"), or
// 10k, 100k and 1M.
std::vector<int> BenchSizes();

}  // namespace bench
}  // namespace brivon
