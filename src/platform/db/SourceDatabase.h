#pragma once
// An older database opened read-only for an import: an SQLite file (an earlier install of this
// build) or a Jet file (.MDB of the older generations), told apart by their first bytes.
// Table and column names match without regard to case.
//
// Values come as the current database stores them: whole numbers as integers, Yes/No as -1/0,
// Date/Time as the REAL day number (OleDate; 9999-12-31 and years before 1900 included),
// currency as a number, texts and memos as text (Jet 3 texts in a one-byte code page), long
// binary as bytes, Null as an invalid QVariant. Jet values are read from the row bytes.
//
// One thread: the one that opened it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/db/Connection.h"

namespace brivon::db {

// The rows of one table, forward only.
class SourceRows {
public:
    virtual ~SourceRows() = default;
    // Moves to the next row; false after the last one, or on a failure (error() then says it).
    virtual bool next() = 0;
    virtual QVariant value(int index) const = 0;
    // The number of rows when they are known without reading them again; -1 otherwise.
    virtual qint64 size() const { return -1; }

    const QStringList& columns() const { return m_columns; }
    int indexOf(const QString& column) const;  // without regard to case; -1 when absent
    QVariant value(const QString& column) const;
    QString error() const { return m_error; }

protected:
    QStringList m_columns;
    QString m_error;
};

// Reads every row of `from` now and hands them back to be read again from memory, with its
// columns and its error (an importer knows its source whole before it changes anything).
std::unique_ptr<SourceRows> readWhole(SourceRows& from);

class SourceDatabase {
public:
    struct Options {
        // The code page of a Jet 3 file's texts; 0 takes the one its header names (1252 when
        // that one is unknown).
        int jet3CodePage = 0;
    };
    // Rows whose `column` equals `value` (numbers as numbers, texts without regard to case).
    struct Filter {
        QString column;  // empty: every row
        QVariant value;
    };

    SourceDatabase();
    ~SourceDatabase();
    SourceDatabase(const SourceDatabase&) = delete;
    SourceDatabase& operator=(const SourceDatabase&) = delete;

    // False with lastError() for a missing file, a file that is neither SQLite nor Jet, or one
    // that cannot be read (a truncated Jet file among them).
    bool open(const QString& path);
    bool open(const QString& path, const Options& options);
    void close();
    bool isOpen() const;
    FileKind kind() const { return m_kind; }
    QString path() const { return m_path; }
    QString lastError() const { return m_error; }

    // Reads the whole file before an import changes anything: SQLite's own check of every page
    // (quick_check), or every row of every table of a Jet file. False with lastError() naming
    // the first damage.
    bool check();

    QStringList tables() const;
    // The stored spelling of a table or column name; empty when there is none.
    QString tableName(const QString& name) const;
    QStringList columns(const QString& table) const;
    QString columnName(const QString& table, const QString& column) const;
    // Whether the reader can read the declared type of `column` (stored spelling or not): false
    // for a Jet type byte it does not know or a fixed-size type kept as a variable column (a
    // garbled definition), and for a column the table lacks. SQLite reads every declared type.
    bool columnTypeReadable(const QString& table, const QString& column) const;

    // The rows of `table` (matching `filter`), in the stored order or sorted ascending by
    // `orderBy`; nullptr with lastError() when the table or a named column is missing or the
    // rows cannot be read (a Jet table whose pages end early is reported, not cut short).
    std::unique_ptr<SourceRows> select(const QString& table, const Filter& filter = {},
                                       const QStringList& orderBy = {});
    // The number of rows select() gives; -1 with lastError() on a failure.
    qint64 count(const QString& table, const Filter& filter = {});

private:
    struct Jet;
    std::unique_ptr<SourceRows> selectSqlite(const QString& table, const Filter& filter,
                                             const QStringList& orderBy);

    FileKind m_kind = FileKind::Other;
    QString m_path;
    mutable QString m_error;
    std::unique_ptr<Connection> m_sqlite;
    std::unique_ptr<Jet> m_jet;
};

}  // namespace brivon::db
