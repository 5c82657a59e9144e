/*
 * Compares the number in the file's header with kTextOrderVersion and, when it is lower, reindexes
 * and writes the new number under one Transaction. The header is read once without the lock, so a
 * file already marked returns before any transaction begins.
 */
#include "platform/db/TextOrder.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon::db {

namespace {

int userVersion(Connection& connection, bool* ok) {
    Query q(connection, QStringLiteral("PRAGMA user_version"));
    *ok = q.exec() && q.next();
    return *ok ? q.value(0).toInt() : 0;
}

}  // namespace

bool ensureTextOrder(Connection& connection, bool* rebuilt, QString* error) {
    if (rebuilt) *rebuilt = false;
    const auto failed = [&](const QString& why) {
        if (error) *error = why.isEmpty() ? connection.lastError() : why;
        return false;
    };
    if (!connection.isOpen()) return failed(QStringLiteral("The database is not open"));
    bool ok = false;
    // A failed read comes back as 0, which is below version 1, so it falls through to the test of
    // ok.
    if (userVersion(connection, &ok) >= kTextOrderVersion) return true;
    if (!ok) return failed({});
    Transaction transaction(connection);
    if (!transaction.isActive()) return failed(transaction.error());
    // Read again inside the transaction: another program's connection may have done it meanwhile.
    const int version = userVersion(connection, &ok);
    if (!ok) return failed({});
    if (version >= kTextOrderVersion) return true;
    // If either statement fails, the Transaction's destructor rolls back both, so the mark cannot
    // stay without the rebuilt indexes.
    if (!connection.exec(QStringLiteral("REINDEX NOCASE")) ||
        !connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(kTextOrderVersion)))
        return failed({});
    if (!transaction.commit()) return failed(transaction.error());
    if (rebuilt) *rebuilt = true;
    return true;
}

}  // namespace brivon::db
