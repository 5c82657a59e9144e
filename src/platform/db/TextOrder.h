#pragma once
// The order of a database's NOCASE indexes. Earlier builds replaced NOCASE on their connections
// with the program's own comparison, so the indexes of a file they wrote are ordered in a way no
// stock SQLite tool shares: its integrity check reports rows missing from them, and a row it
// writes lands where lookups do not find it. Such a file has its NOCASE indexes rebuilt once, in
// SQLite's own order, and is marked in its header (PRAGMA user_version) so that it is not redone.

#include <QString>

namespace brivon::db {

class Connection;

// The user_version of a file whose NOCASE indexes are in SQLite's own order.
inline constexpr int kTextOrderVersion = 1;

// Rebuilds the NOCASE indexes of a file not yet marked, and marks it, in one transaction (on a
// failure nothing changes and the reason is in *error). `rebuilt` tells whether it had to. A file
// already marked costs one read of its header.
bool ensureTextOrder(Connection& connection, bool* rebuilt = nullptr, QString* error = nullptr);

}  // namespace brivon::db
