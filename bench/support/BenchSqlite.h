#pragma once
// SQLite's own time for the statements a piece of work ran on a connection: the work is traced
// (each statement with its values, and how many rows it gave), then each statement is prepared
// again, stepped as far as the work stepped it with every column read, and finalized, straight
// through SQLite's C interface. The figure beside the work's own time is what the database alone
// costs for the same statements.

#include <sqlite3.h>

#include <string>
#include <vector>

namespace brivon::bench {

struct RanStatement {
    sqlite3_stmt* statement;
    std::string sql;  // with its values
    long long rows;
    bool readOnly;  // a statement that writes is not run again
};

// Traces the statements run on `handle` into `ran` from construction to destruction (a
// trigger's statements are left out: the statement that fired it runs them again).
class StatementTrace {
public:
    StatementTrace(sqlite3* handle, std::vector<RanStatement>& ran);
    ~StatementTrace();
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

private:
    sqlite3* m_handle;
};

// Seconds SQLite takes for those statements that only read (one step more than the work took
// each: it may have seen its end); each statement's own seconds are added to `each` when given. -1 when a
// statement does not prepare again.
double SqliteTime(sqlite3* handle, const std::vector<RanStatement>& ran,
                  std::vector<double>* each = nullptr);

// One line per statement on stderr: its mean of `rounds` (from `each`), its rows and the start
// of its text, each line led by `label`.
void PrintStatements(const char* label, const std::vector<RanStatement>& ran,
                     const std::vector<double>& each, int rounds);

}  // namespace brivon::bench
