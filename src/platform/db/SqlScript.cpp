/*
 * Runs a script by letting SQLite's own parser find where each statement ends, so semicolons
 * inside strings or trigger bodies do not split it. Each statement is run to its end before the
 * next is compiled, so later ones can use tables that earlier ones created. A failure goes both to
 * the caller's string and to the connection.
 */
#include "platform/db/SqlScript.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/db/Connection.h"

namespace brivon::db {

// Opens no transaction itself: statements before the failing one keep their effect unless the
// script or the caller has begun one.
bool runScript(Connection& connection, const QString& sql, const QString& source, QString* error) {
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        connection.setError(text);
        return false;
    };
    if (!connection.isOpen()) return fail(QStringLiteral("The database is not open"));
    const QByteArray text = sql.toUtf8();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    const char* cursor = begin;
    sqlite3* handle = connection.handle();
    while (cursor < end) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        const int rc =
            sqlite3_prepare_v2(handle, cursor, static_cast<int>(end - cursor), &statement, &tail);
        // Where the failing statement starts: the first non-blank after the previous one.
        const char* start = cursor;
        for (;;) {
            while (start < end &&
                   (*start == ' ' || *start == '\n' || *start == '\r' || *start == '\t'))
                ++start;
            if (end - start < 2 || start[0] != '-' || start[1] != '-') break;
            while (start < end && *start != '\n') ++start;
        }
        const int line = 1 + static_cast<int>(std::count(begin, start, '\n'));
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            return fail(QStringLiteral("%1:%2: %3")
                            .arg(source)
                            .arg(line)
                            .arg(QString::fromUtf8(sqlite3_errmsg(handle))));
        }
        // A tail that has not moved past the cursor ends the loop, which would otherwise spin
        // forever.
        if (statement == nullptr) {  // an empty statement, or only comments were left
            if (tail == nullptr || tail <= cursor) break;
            cursor = tail;
            continue;
        }
        int step;
        // Result rows are discarded.
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE) {
            return fail(QStringLiteral("%1:%2: %3")
                            .arg(source)
                            .arg(line)
                            .arg(QString::fromUtf8(sqlite3_errmsg(handle))));
        }
        cursor = tail;
    }
    return true;
}

}  // namespace brivon::db
