#pragma once
// Text comparison of the program: case-insensitive for every alphabet (simple Unicode case
// folding, so "ΣΟΦΙΑ", "σοφια" and "σοφιας"/"σοφιαΣ" compare as Jet compares them), accents
// significant for equality. compareText() orders letters with accents beside their base letter
// (the primary key drops accents; ties are broken by the folded text), for the program's own
// sorting in memory. The order depends on no locale.
//
// The databases' NOCASE is SQLite's own (ASCII letters folded, other bytes compared as they are),
// so that every index is ordered as the stock tools order it: a file stays sound for them and a
// row they write is found. The program's case-blind matching in every alphabet lives in
// functions: installTextFunctions() replaces like() (2 and 3 arguments), lower() and upper() on a
// connection and adds textfold() and textfoldtail() (the last two characters of textfold()). No
// stored index, trigger or view calls textfold() or textfoldtail(): they are for the program's
// own statements and TEMP triggers; a lookup by a name in any alphabet compares textfold() of
// both sides, or a folded copy the program writes.

#include <QString>
#include <QStringView>
#include <vector>

struct sqlite3;

namespace brivon::db {

// <0, 0, >0 in the program's order of texts (not the databases' NOCASE: see above).
int compareText(QStringView a, QStringView b);
int compareTextUtf8(const char* a, int aLength, const char* b, int bLength);

// The primary keys of the order as text: folded base letters, accents and marks left out.
QString baseLetters(QStringView text);

// The text as the LIKE matcher compares it: every code point case-folded, accents kept. The songs
// search index holds its columns in this form (SQL function textfold(), which reads a stored
// text's bytes as LIKE reads them, broken ones included), so a substring found by LIKE is always
// a substring of the indexed text, and the other way round for a text of ordinary characters.
QString foldedText(QStringView text);

// The code points that fold as `c` does (its folded form first): the first characters of the
// texts a LIKE pattern beginning with `c` matches.
std::vector<char32_t> foldedTogether(char32_t c);

// SQL LIKE: '%' any run, '_' one character, `escape` (0 for none) makes the next character literal.
bool likeMatch(QStringView pattern, QStringView text, char32_t escape = 0);

// Registers the collation and functions on an open handle; false with the reason in *error.
bool installTextFunctions(sqlite3* handle, QString* error);

// Where the database holds the songs search index, makes this connection write a song's folded
// copies (the index's row and its tails, and the fold of a new artist name) at once whenever the
// database's own triggers list the song or the name; no stored object may call the fold, which stock SQLite tools lack. Needs the
// functions above; nothing to do for another database. False with the reason in *error.
bool installFoldedCopies(sqlite3* handle, QString* error);

}  // namespace brivon::db
