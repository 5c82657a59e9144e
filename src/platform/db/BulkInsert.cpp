/*
 * Builds the text of one INSERT with a placeholder for each value, prepares it on the connection's
 * own SQLite handle, and runs it with new values at each exec(). Any failure in the constructor
 * leaves the statement null, and ok() and exec() go by that. Error codes are passed to the
 * Connection, which picks out the lock failures among them.
 */
#include "platform/db/BulkInsert.h"

#include <sqlite3.h>

#include <QByteArray>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon::db {

namespace {

// The value bound as Qt SQL's SQLite driver binds it, after the rules of toStored().
int bindValue(sqlite3_stmt* statement, int position, const QVariant& original) {
    const QVariant value = toStored(original);
    if (!value.isValid()) return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // A null array is stored as NULL, an empty one that is not null as a blob of length
            // zero.
            if (bytes.isNull()) return sqlite3_bind_null(statement, position);
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local array is
            // gone before the statement runs.
            return sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()),
                                     SQLITE_TRANSIENT);
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(statement, position, value.toInt());
        // Unsigned values take the 64-bit call because 4000000000, for one, does not fit a signed
        // 32-bit int.
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(statement, position, value.toLongLong());
        case QMetaType::Double:
            return sqlite3_bind_double(statement, position, value.toDouble());
        // The length is given in bytes, not characters: a text of 5 UTF-16 units passes 10.
        default: {
            const QString text = value.toString();
            return sqlite3_bind_text16(statement, position, text.utf16(),
                                       int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
    }
}

}  // namespace

BulkInsert::BulkInsert(Connection& connection, const QString& table, const QStringList& columns,
                       int rows)
    : m_connection(connection), m_rows(rows) {
    const QString quotedTable = quoteIdentifier(table);
    QStringList quoted;
    for (const QString& c : columns) quoted.append(quoteIdentifier(c));
    if (!connection.isOpen() || !connection.handle()) {
        m_error = QStringLiteral("The database is not open");
        return;
    }
    if (quotedTable.isEmpty() || columns.isEmpty() || quoted.contains(QString()) || rows < 1) {
        m_error = QStringLiteral("Bad insert into %1").arg(table);
        return;
    }
    m_values = int(columns.size()) * rows;
    if (m_values > maxValues(connection)) {
        m_error = QStringLiteral("Too many values for one statement");
        return;
    }
    // Three columns give "(?,?,?)": two repeats of "?," and the closing "?)".
    const QString row =
        u'(' + QStringLiteral("?,").repeated(int(columns.size()) - 1) + QStringLiteral("?)");
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quotedTable, quoted.join(u',')) + row;
    for (int r = 1; r < rows; ++r) sql += u',' + row;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(connection.handle(), text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (rc != SQLITE_OK) {
        connection.noteFailureCode(rc);
        m_error = QString::fromUtf8(sqlite3_errmsg(connection.handle()));
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

BulkInsert::~BulkInsert() { sqlite3_finalize(m_statement); }

// `values` must point to at least columns times rows entries. With 3 columns, the last value of
// the second row is values[5], bound at position 6.
bool BulkInsert::exec(const QVariant* values) {
    if (!m_statement) return false;
    if (!m_connection.isOpen()) {
        m_error = QStringLiteral("The database is not open");
        return false;
    }
    int rc = SQLITE_OK;
    for (int i = 0; i < m_values && rc == SQLITE_OK; ++i)
        rc = bindValue(m_statement, i + 1, values[i]);
    // An INSERT without RETURNING yields no rows, so one step runs it to the end. A failed bind
    // skips the step, and nothing is written.
    if (rc == SQLITE_OK) rc = sqlite3_step(m_statement);
    const bool done = rc == SQLITE_DONE;
    if (!done) {
        // The statement's own message (a trigger's RAISE text, the constraint that failed).
        m_connection.noteFailureCode(sqlite3_extended_errcode(m_connection.handle()));
        m_error = QString::fromUtf8(sqlite3_errmsg(m_connection.handle()));
    }
    // SQLite refuses to bind to a stepped statement until it is reset, so this runs after failures
    // too, once their message has been read.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (done) m_error.clear();
    return done;
}

int BulkInsert::maxValues(Connection& connection) {
    if (!connection.handle()) return 0;
    // A new limit of -1 only reads the current one.
    return sqlite3_limit(connection.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

}  // namespace brivon::db
