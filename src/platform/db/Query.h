#pragma once
// Statements with bound values, and the row patterns the screens use.
//
// Values reach SQL only as bound parameters (":name"); table and column names given to the
// helpers below are the program's own identifiers and are always quoted.
//
// Value rules (the stored forms of the files the system was built around):
//  - bool binds as -1/0, and any non-zero number reads as true;
//  - OleDate, QDateTime, QDate and QTime bind as the REAL day count;
//  - a QString always binds as text, even when empty: only an invalid QVariant (QVariant())
//    writes Null, and a Null column reads back as an invalid QVariant, never as "".
//
// A Query belongs to one Connection and must not outlive its close.

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "platform/OleDate.h"

namespace brivon::db {

class Connection;

// A named value: a bind (":name" or "name") or a column of a row to write.
struct Field {
    Field(QString n, QVariant v) : name(std::move(n)), value(std::move(v)) {}
    Field(QString n, OleDate d) : name(std::move(n)), value(d.value()) {}
    QString name;
    QVariant value;
};
using Fields = QList<Field>;

// The value as it is stored: the rules above applied.
QVariant toStored(const QVariant& value);
constexpr int toJetBool(bool value) { return value ? -1 : 0; }
bool fromJetBool(const QVariant& value);  // Null and 0 are false

class Query {
public:
    explicit Query(Connection& connection);
    Query(Connection& connection, const QString& sql);  // prepares; see ok()/error()
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool prepare(const QString& sql);
    Query& bind(const QString& name, const QVariant& value);
    Query& bind(const QString& name, OleDate value);
    Query& bind(const Fields& values);
    bool exec();
    bool exec(const Fields& values) { return bind(values).exec(); }

    // Walks the rows of a SELECT; false after the last one (the statement is then released).
    bool next();
    // Jet's TOP n: next() yields the first n rows and then every row that ties with the n-th on
    // `tieFields` (none: exactly n rows). Call before next().
    void setTop(int n, const QStringList& tieFields = {});

    bool hasField(const QString& field) const;   // names are case-insensitive
    QVariant value(const QString& field) const;  // invalid QVariant for Null
    QVariant value(int index) const;
    bool isNull(const QString& field) const { return !value(field).isValid(); }
    QString text(const QString& field) const;  // Null reads as ""
    qint64 integer(const QString& field) const;
    double number(const QString& field) const;
    bool boolean(const QString& field) const;
    OleDate date(const QString& field) const;  // Null reads as 0
    QSqlRecord record() const { return m_record; }

    qint64 lastInsertId() const;  // the AUID of the row just added
    // Rows written; through a view with INSTEAD OF triggers, the rows its triggers wrote.
    int rowsAffected() const;
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }  // the database's own text
    void finish();

private:
    int fieldIndex(const QString& field) const;
    bool stepRow();

    Connection* m_connection;
    QSqlQuery m_query;
    QSqlRecord m_record;
    QString m_error;
    int m_top = -1;
    QList<int> m_tieIndexes;
    QStringList m_tieFields;
    QVariantList m_tieValues;
    int m_rowsRead = 0;
    qint64 m_triggerChanges = 0;
    bool m_done = false;
    // What a write capture of the connection needs to make the statement again.
    QString m_sql;
    QList<QPair<QString, QVariant>> m_bound;
};

// Adds a row; the new AUID (rowid) in *newId.
bool insertRow(Connection& connection, const QString& table, const Fields& columns,
               qint64* newId = nullptr, QString* error = nullptr);
// UPDATE table SET columns WHERE `where` (SQL of the program with its own binds in whereValues);
// the number of rows changed, or -1.
int updateRows(Connection& connection, const QString& table, const Fields& columns,
               const QString& where, const Fields& whereValues = {}, QString* error = nullptr);
int deleteRows(Connection& connection, const QString& table, const QString& where,
               const Fields& whereValues = {}, QString* error = nullptr);
// The delete-then-rewrite save of a set of rows (breaks, clocks, day plans, playlists, grids):
// removes the rows matching `where` and adds `rows`, all in one transaction; on a failure the old
// rows stay as they were.
bool replaceRows(Connection& connection, const QString& table, const QString& where,
                 const Fields& whereValues, const QList<Fields>& rows, QString* error = nullptr);
// The first column of the first row (Null: an invalid QVariant); nullopt on a failure.
std::optional<QVariant> scalar(Connection& connection, const QString& sql,
                               const Fields& values = {}, QString* error = nullptr);
// SELECT COUNT(*) ...: the count, or -1 on a failure.
qint64 count(Connection& connection, const QString& sql, const Fields& values = {},
             QString* error = nullptr);

// "name" quoted for SQL; empty when the name cannot be an identifier.
QString quoteIdentifier(const QString& name);

}  // namespace brivon::db
