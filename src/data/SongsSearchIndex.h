#pragma once
// The songs search index (snDatabase_Search): trigrams of the folded title, artist and album of
// every song, and the last two folded characters of each (snDatabase_SearchTails), written by the
// program from the songs the schema's triggers list as changed. A substring search uses it to find
// its candidate rows and keeps its LIKE test on them, so results and order are those of the plain
// scan.

#include <QString>
#include <QVariantMap>
#include <optional>

namespace brivon {
namespace db {
class Connection;
}

// True when the database carries the index (databases made before it search with LIKE alone).
bool hasSongsSearchIndex(db::Connection& connection);

// Writes the index's rows and tails of the songs the database lists as changed
// (snDatabase_SearchStale: a song another tool wrote, which could not fold it; the program's own
// connections fold a song as they write it), in one transaction, and takes them off the list;
// `mended` gets how many were listed. False, with nothing changed, on a failure (a busy database)
// or without the index.
bool mendSongsSearch(db::Connection& connection, int* mended = nullptr, QString* error = nullptr);

// True when the database also lists the songs' artist names (snDatabase_SearchArtists), so that
// a search of an artist's name may read the songs of the names that hold it.
bool hasSongsArtistNames(db::Connection& connection);

// True when the index is there and holds every song as it stands (listed songs mended first): a
// search may read it. False: the search reads the songs with LIKE alone.
bool songsSearchUsable(db::Connection& connection);

// Builds the indexes of the orders the songs lists page in (artist and title, title, and the
// songs list of enabled songs with the columns its conditions read, the songs not enabled) where
// a database made before them lacks them, as the shipped schema defines them (an index of the
// same name a station made stays); true when all are there afterwards. A page or a song's place
// in those orders then reads one range of the index. Takes out the indexes and triggers of
// snDatabase that an earlier build made on the program's own fold (stock SQLite tools could not
// check such a database nor write a song in it).
bool ensureSongsListIndexes(db::Connection& connection);

// The index query for a substring search of `text`, or empty when LIKE must search alone: a text
// under three characters has no trigram, and '%' or '_' in it are LIKE's wildcards.
QString songsSearchPhrase(const QString& text);

// How a search of the songs list (its enabled songs in artist and title order) reads the songs
// the index gives for a phrase. Few, or gathered far into the list: the songs are read by key and
// sorted (`Lookup`). Many and spread over the list: the list's own index is walked in its order
// and each song tested against them, so that the first page stops as soon as it is full, while
// the count reads the index alone (songsSearchEnabledKeys), or the songs by key (`Walk`).
// Few of them hold the text other than in their artist's name (an artist's name searched): the
// names that hold it are read from the list of names and their songs along the list's own
// index, in its order, so that the first page stops as soon as it is full, and merged with those
// few others, read by key and sorted (`Artists`, songsSearchByArtists); counted as Walk counts.
enum class SongsCandidates { Lookup, Walk, Artists };

// The fewest songs for which walking is weighed (0: every search walks, as tests of small tables
// set it).
int& songsSearchWalkFrom();

// The fewest songs for which reading them by their artists' names is weighed (0: every search
// that may read so does, as tests of small tables set it).
int& songsSearchArtistsFrom();

// Chooses for a search of the songs list by the index query `phrase` (songsSearchPhrase) whose
// songs pass `matches` (its text test, its values in `binds`, ":name" -> value): Lookup where the
// index gives fewer than songsSearchWalkFrom() songs; else Artists where `others` is given (the
// index query of the search's fields other than the artist's name, empty when it searches the
// name alone; given only where the index finds exactly what LIKE finds), the database lists the
// names and the index gives fewer than that many songs for `others`; else, from a sample of the
// list tested with `matches`, Walk where the walk to the first page reads few of the list's
// songs for each song found. Lookup when a statement fails.
SongsCandidates songsSearchCandidates(db::Connection& connection, const QString& phrase,
                                      const QString& matches, const QVariantMap& binds,
                                      const std::optional<QString>& others = std::nullopt);

// The body of an Artists search of `text` (its LIKE pattern bound as :title, :artist and
// :album), each of whose songs is `select` (up to its WHERE) and passes `conditions` too: the
// songs of the names that hold the text, along the list's index, and, where `othersBind` is
// given (the index query of the other fields bound by that name), the songs that hold it in
// another field alone, read by key. One statement whose two parts the database merges in the
// list's order; its values (the folded text) go into `binds`.
QString songsSearchByArtists(const QString& select, const QString& text,
                             const QString& conditions, const QString& othersBind,
                             QVariantMap& binds);

// The condition that keeps a search's songs to the index's songs for `phrase` bound as
// `bindName`: for Walk a test of each song (written before the other conditions, so that the
// walk tests it first, on the index's own values), for Lookup the keys to read.
QString songsSearchCandidatesTest(SongsCandidates how, const QString& bindName);

// The songs of the index for `phrase` bound as `bindName`, each read by key, as the start of a
// FROM clause ahead of the table or view they join (`... AllSongs ON AUID = found.searchKey`):
// what a Walk search counts its songs from, without first gathering the keys apart.
QString songsSearchFoundJoin(const QString& bindName);

// The keys of the songs of the index for `phrase` bound as `bindName` that are enabled, read
// from the search index less the few songs that are not (idx_snDatabase_Disabled): a statement
// for a Walk search's count that reads neither the songs nor their texts. It gives the songs the
// search's text test and "fldEnabled <> 0" give only where songsSearchCountsAlone(text) holds.
QString songsSearchEnabledKeys(const QString& bindName);

// True when a search of `text` (three characters or more, no wildcard) finds in the index
// exactly the songs LIKE finds: the index holds each text folded as LIKE folds it, and a phrase
// of trigrams is a substring test, but the index reads a broken or reserved character (U+FFFD,
// U+FFFE, U+FFFF, a lone surrogate, as LIKE reads a broken byte) as U+FFFD; a text without them
// never matches across one.
bool songsSearchCountsAlone(const QString& text);

// The count statement of the songs list's search of `text` with LIKE alone where it is two
// characters, in `column` ("fldTitle", "fldARTISTNAME", "fldAlbum") or, empty, in all three: the
// enabled songs a field of which holds the pair before a third character (the search index's
// trigrams that start with it) or at its end (the index of its last two folded characters), or
// holds a NUL and passes LIKE, exactly those LIKE finds. Its values go into `binds`. Empty where it
// cannot tell (another length, a wildcard, a character the index reads otherwise, no search index,
// a failure): the songs are then counted with LIKE.
QString songsSearchPairCount(db::Connection& connection, const QString& text, const QString& column,
                             QVariantMap& binds);

// The songs list's own conditions besides its enabled songs, as the list's index states them: a
// search that adds it to a text test (which implies it) lets the database read that index alone.
extern const QString kSongsListCondition;

// The number of songs of the songs list (every enabled song with a title, an artist or an album),
// without reading them: the songs the table counts from its pages, less the few that are not
// enabled (idx_snDatabase_Disabled) and the enabled ones with none of the three texts (a NULL
// prefix of idx_snDatabase_Artist_Title).
extern const QString kSongsListTotal;

}  // namespace brivon
