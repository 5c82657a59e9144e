/*
 * Records the statements run on a connection through SQLite's trace hook, then times the reading
 * ones again without the layers above SQLite. The trace fills a vector owned by the caller, which
 * the timing and the printing then read by index. End the trace before timing on the same
 * connection: the repeated statements would otherwise be appended to the vector being walked.
 */
#include "BenchSqlite.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace brivon::bench {

namespace {

int traceRan(unsigned type, void* context, void* p, void* x) {
    auto& ran = *static_cast<std::vector<RanStatement>*>(context);
    auto* statement = static_cast<sqlite3_stmt*>(p);
    if (type == SQLITE_TRACE_STMT) {
        const char* text = static_cast<const char*>(x);
        if (text && text[0] == '-' && text[1] == '-') return 0;  // a trigger's statement
        // The expanded text carries the bound values, so the statement can be run again without
        // binding. SQLite allocates it, hence the sqlite3_free.
        char* expanded = sqlite3_expanded_sql(statement);
        if (expanded) {
            ran.push_back({statement, expanded, 0, sqlite3_stmt_readonly(statement) != 0});
            sqlite3_free(expanded);
        }
    } else if (type == SQLITE_TRACE_ROW) {
        // Searched from the newest entry, because a prepared statement run twice has two entries
        // with the same pointer; a row belongs to the latest run.
        for (auto it = ran.rbegin(); it != ran.rend(); ++it)
            if (it->statement == statement) {
                ++it->rows;
                break;
            }
    }
    return 0;
}

}  // namespace

StatementTrace::StatementTrace(sqlite3* handle, std::vector<RanStatement>& ran) : m_handle(handle) {
    // A connection holds a single trace callback, so this replaces one set by profileStatements on
    // the same handle, and the reverse. The vector must outlive this object.
    sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, traceRan, &ran);
}

StatementTrace::~StatementTrace() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }

double SqliteTime(sqlite3* handle, const std::vector<RanStatement>& ran,
                  std::vector<double>* each) {
    const auto started = std::chrono::steady_clock::now();
    // Resizing keeps the figures already there, so repeated calls add up over the rounds.
    if (each) each->resize(ran.size());
    for (size_t i = 0; i < ran.size(); ++i) {
        const RanStatement& r = ran[i];
        if (!r.readOnly) continue;
        const auto own = std::chrono::steady_clock::now();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, r.sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return -1;
        // For 3 recorded rows this steps up to 4 times; the last step either meets the end or
        // reads one row more.
        for (long long row = 0; row <= r.rows && sqlite3_step(statement) == SQLITE_ROW; ++row) {
            for (int c = 0, n = sqlite3_column_count(statement); c < n; ++c) {
                // Each value is read in its stored type, so no conversion is timed.
                switch (sqlite3_column_type(statement, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(statement, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(statement, c));
                        break;
                    case SQLITE_TEXT:
                        benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(statement, c));
                        break;
                    case SQLITE_BLOB:
                        benchmark::DoNotOptimize(sqlite3_column_blob(statement, c));
                        break;
                    default:
                        break;
                }
            }
        }
        sqlite3_finalize(statement);
        if (each) {
            const std::chrono::duration<double> ownTook = std::chrono::steady_clock::now() - own;
            (*each)[i] += ownTook.count();
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    return took.count();
}

void PrintStatements(const char* label, const std::vector<RanStatement>& ran,
                     const std::vector<double>& each, int rounds) {
    for (size_t i = 0; i < ran.size() && i < each.size(); ++i) {
        // Its start and its end (where a page's LIMIT and OFFSET are).
        const std::string& sql = ran[i].sql;
        const std::string shown =
            sql.size() <= 600 ? sql : sql.substr(0, 300) + " ... " + sql.substr(sql.size() - 300);
        // The sum over the rounds is in seconds: 0.006 over 3 rounds prints as 2.00 ms. Writing
        // statements are marked "w" and gain no time, as they are not run again.
        std::fprintf(stderr, "%s: %7.2f ms %8lld rows %s %s\n", label, each[i] / rounds * 1000,
                     ran[i].rows, ran[i].readOnly ? " " : "w", shown.c_str());
    }
}

}  // namespace brivon::bench
