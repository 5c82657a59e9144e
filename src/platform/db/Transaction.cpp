/*
 * Opens a transaction, or a savepoint when the connection is already in one, and ends it through
 * commit(), rollback() or the destructor. Each way of ending an active guard passes through
 * ended(), which takes back what the constructor announced.
 */
#include "platform/db/Transaction.h"

#include <QScopeGuard>
#include <atomic>
#include <utility>

#include "platform/db/Connection.h"

namespace brivon::db {

namespace {
// Shared by all connections, so nested guards get distinct names (brivon_sp1, then brivon_sp2) and
// each rolls back to its own savepoint.
std::atomic<quint64> g_savepointCounter{0};
}

Transaction::Transaction(Connection& connection) : m_connection(connection) {
    if (!connection.isOpen()) {
        m_error = QStringLiteral("The database is not open");
        return;
    }
    QString sql;
    if (connection.inTransaction()) {
        m_savepoint = QStringLiteral("brivon_sp%1").arg(++g_savepointCounter);
        sql = QStringLiteral("SAVEPOINT ") + m_savepoint;
    } else {
        sql = QStringLiteral("BEGIN IMMEDIATE");
    }
    m_active = connection.exec(sql);
    if (!m_active) {
        m_error = connection.lastError();
        return;
    }
    connection.noteTransaction(true);
    // A savepoint leaves m_saidHolds false, so its end cannot withdraw what the outermost guard
    // announced.
    m_saidHolds = m_savepoint.isEmpty() && connection.saysItHolds();
    if (m_saidHolds) noteOwnStudioHolds(true);
}

void Transaction::ended() {
    m_active = false;
    m_connection.noteTransaction(false);
    if (std::exchange(m_saidHolds, false)) noteOwnStudioHolds(false);
}

Transaction::~Transaction() {
    if (m_active) rollback();
}

bool Transaction::commit() {
    if (!m_active) {
        if (m_error.isEmpty()) m_error = QStringLiteral("No transaction is open");
        return false;
    }
    if (!m_connection.inTransaction()) {
        // SQLite ended it itself after a failure (disk full, I/O error): nothing was kept.
        ended();
        m_error = QStringLiteral("The transaction was rolled back by the database");
        return false;
    }
    const bool ok =
        m_connection.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT")
                                                : QStringLiteral("RELEASE ") + m_savepoint);
    if (!ok) {
        // Kept before the rollback, which fills m_error only when it is empty.
        m_error = m_connection.lastError();
        rollback();
        return false;
    }
    ended();
    return true;
}

bool Transaction::rollback() {
    if (!m_active) return false;
    // Said ended only once the file is given back: the writer waits through the rollback too.
    const auto end = qScopeGuard([this] { ended(); });
    // Nothing is left to undo, yet the scope guard still runs ended().
    if (!m_connection.isOpen() || !m_connection.inTransaction()) return true;
    const QString savedError = m_connection.lastError();
    bool ok;
    if (m_savepoint.isEmpty()) {
        ok = m_connection.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it.
        ok = m_connection.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint) &&
             m_connection.exec(QStringLiteral("RELEASE ") + m_savepoint);
    }
    if (!ok && m_error.isEmpty()) m_error = m_connection.lastError();
    // Callers still read the failure that led here, not the result of the rollback's own
    // statements.
    m_connection.setError(savedError);
    return ok;
}

}  // namespace brivon::db
