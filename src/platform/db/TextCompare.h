#pragma once
// Text comparison of the databases: case-insensitive for every alphabet (simple Unicode case
// folding, so "ΣΟΦΙΑ", "σοφια" and "σοφιας"/"σοφιαΣ" compare as Jet compares them), accents
// significant for equality. Ordering puts letters with accents beside their base letter (the
// primary key drops accents; ties are broken by the folded text), so Greek and accented Latin
// titles sort as a reader expects. The order depends on no locale: indexes built on one computer
// stay valid on every other. Pure ASCII compares exactly as SQLite's own NOCASE.
//
// installTextFunctions() replaces NOCASE, like() (2 and 3 arguments), lower() and upper() on a
// connection and adds textfold() and textfoldtail() (the last two characters of textfold()). Every
// connection that touches a database must have them, or its NOCASE indexes would be read in a
// different order: open databases only through db::Connection. No stored index, trigger or view
// calls textfold() or textfoldtail(): they are for the program's own statements and TEMP triggers.

#include <QString>
#include <QStringView>

struct sqlite3;

namespace brivon::db {

// <0, 0, >0 in the order of the NOCASE collation.
int compareText(QStringView a, QStringView b);
int compareTextUtf8(const char* a, int aLength, const char* b, int bLength);

// The primary keys of the order as text: folded base letters, accents and marks left out.
QString baseLetters(QStringView text);

// The text as the LIKE matcher compares it: every code point case-folded, accents kept. The songs
// search index holds its columns in this form (SQL function textfold(), which reads a stored
// text's bytes as LIKE reads them, broken ones included), so a substring found by LIKE is always
// a substring of the indexed text, and the other way round for a text of ordinary characters.
QString foldedText(QStringView text);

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
