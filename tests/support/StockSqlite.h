#pragma once
// The stock sqlite3 command-line tool, as a station engineer, a backup check or a repair script
// runs it on our files: it has none of the program's own SQL functions, and the stock NOCASE.

#include <QString>
#include <string>

namespace brivon::test {

struct StockSqliteRun {
    bool started = false;  // false: the tool is missing (scripts/install-deps installs it)
    int exitCode = -1;
    QString output;  // standard output
    QString errors;  // standard error
};

// The tool's path: /usr/bin/sqlite3 unless BRIVON_STOCK_SQLITE3 names another.
QString stockSqlitePath();

// Runs `script` (statements and dot-commands, fed on standard input) on the database file.
StockSqliteRun runStockSqlite(const QString& database, const QString& script);

// The tool's answer to PRAGMA integrity_check, its lines joined by "\n" ("ok" for a sound file),
// or what went wrong when it did not run (a standard string, which a failed test prints).
std::string stockIntegrityCheck(const QString& database);

}  // namespace brivon::test
