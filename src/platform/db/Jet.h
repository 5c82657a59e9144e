#pragma once
// The query forms of Jet SQL, in SQLite terms.
//
// LIKE: patterns made here use '\' as their escape character, so the statement must say so:
//     "... WHERE fldTitle LIKE :pattern ESCAPE '\\'"      (kLikeEscape)
// The comparison itself is case-insensitive for every alphabet (TextCompare.h).
//
// Indexed prefix search: SQLite's own LIKE optimisation does not apply to the replaced like(),
// so "starts with" over an indexed column is written as ranges that the index serves, one for
// each form of the first character (NOCASE folds ASCII letters alone):
//     prefixCondition("fldTitle", "p")  ->  (((fldTitle >= :p_lo0 AND fldTitle < :p_hi0) OR ...)
//                                             AND fldTitle LIKE :p_like ESCAPE '\')
//     query.bind(prefixValues("p", userText));

#include <QString>

#include "platform/db/Query.h"

namespace brivon::db {

inline constexpr char kLikeEscape[] = " ESCAPE '\\'";

// The text matched literally: '%', '_' and '\' escaped ('*' and '?' mean nothing to LIKE).
QString likeLiteral(const QString& text);
QString likeContains(const QString& text);    // anywhere in the value
QString likeStartsWith(const QString& text);  // at the start of the value
// A pattern written with Jet's wildcards ('*' any run, '?' one character): those become '%' and
// '_', while '%', '_' and '\' in it are matched literally.
QString likePattern(const QString& jetPattern);

// The "begins with `prefix`" condition over `column` (an identifier of the program), with binds
// named `<stem>_lo`, `<stem>_hi` and `<stem>_like`.
QString prefixCondition(const QString& column, const QString& stem);
Fields prefixValues(const QString& stem, const QString& prefix);

}  // namespace brivon::db
