#pragma once
// One INSERT of several rows into a table, prepared once and run again and again: the form of
// the copies that move whole tables (the imports), where Qt SQL's per-value bookkeeping and one
// statement per row would cost more than the rows themselves. Values are bound by position,
// with the value rules of Query.h, and reach the database only as bound values.
//
// A statement that fails writes none of its rows (SQLite undoes the statement, the transaction
// stays). A BulkInsert belongs to one Connection and must not outlive its close; one thread.

#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;

namespace brivon::db {

class Connection;

class BulkInsert {
public:
    // INSERT INTO table (columns) VALUES of `rows` rows; see ok()/error().
    BulkInsert(Connection& connection, const QString& table, const QStringList& columns,
               int rows = 1);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    bool ok() const { return m_statement != nullptr; }
    int rows() const { return m_rows; }
    // Writes rows() rows of columns.size() values each, row after row; false with error().
    bool exec(const QVariant* values);
    QString error() const { return m_error; }

    // The most values one statement may bind on this connection.
    static int maxValues(Connection& connection);

private:
    Connection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
    int m_rows = 0;
    int m_values = 0;
    QString m_error;
};

}  // namespace brivon::db
