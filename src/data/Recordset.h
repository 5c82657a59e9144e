#pragma once
// The rows a lookup hands to its caller, read into memory when the query runs, so that the number
// of rows is known at once and the caller may walk them after the statement is gone.
//
// A recordset that is not open stands for a query that failed; an open one is positioned on its
// first row, or at its end when no row matched. Null columns read as invalid QVariants.

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace brivon {

namespace db {
class Query;
}

class Recordset {
public:
    Recordset() = default;

    // Reads every remaining row of an executed query; an open, empty set when it holds none.
    static Recordset fromQuery(db::Query& query);
    // A closed set carrying the failure's text.
    static Recordset failed(const QString& error);

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    int recordCount() const { return m_rowCount; }
    bool eof() const { return !m_open || m_position >= recordCount(); }
    bool bof() const { return !m_open || m_position < 0 || recordCount() == 0; }

    void moveFirst() { m_position = 0; }
    bool moveNext();  // false once past the last row
    int position() const { return m_position; }

    bool hasField(const QString& field) const;
    // The current row's value; invalid for Null, for a missing column and at the end.
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    QString text(const QString& field) const;  // Null reads as ""
    QSqlRecord record() const;                 // the current row (empty at the end)
    QSqlRecord recordAt(int row) const;        // Null columns are null fields
    QStringList fieldNames() const { return m_fields; }

    void close();

private:
    bool m_open = false;
    int m_position = 0;
    QStringList m_fields;
    QSqlRecord m_names;     // the columns, without values
    QVariantList m_values;  // row after row; invalid QVariants for Null
    int m_rowCount = 0;
    QString m_error;
};

}  // namespace brivon
