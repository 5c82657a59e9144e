#pragma once
// What the second-generation importers share: their old file, opened and read whole before
// anything is emptied; the progress window of the run; the area's writes, the reset among them,
// in one transaction; and the reading of old values (Null arrives as an invalid QVariant). UI
// thread only.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/db/Query.h"
#include "platform/db/SourceDatabase.h"
#include "platform/db/Transaction.h"

namespace brivon {
class frmImport_OldVersionProgress;
}

namespace brivon::ImportDatabases::brivon2 {

bool isNull(const QVariant& value);
QString text(const QVariant& value);  // Null: the empty text
bool yes(const QVariant& value);      // Yes/No: any non-zero number; Null is no
// A number; nullopt for Null and for what is not one.
std::optional<double> number(const QVariant& value);
// A number as it is stored: Null for Null and for what is not one (reported as `what`).
QVariant storedNumber(const std::optional<double>& value, const QString& what,
                      const QString& location);

// The columns of an old table that its importer cannot do without (names as the second
// generation wrote them); empty for a table this list does not know.
QStringList requiredColumns(const QString& table);
// Whether `source` holds each of `tables` with its required columns; false, reported as a
// damaged file naming the table and the column, when not.
bool hasTables(db::SourceDatabase& source, const QStringList& tables, const QString& location);

void letEventsRun();
// The description, a line break and the location, to the error reporter.
void report(const QString& description, const QString& location);

// The rows, read whole: as they are when they were read so already (a Jet table), otherwise
// copied into memory; error() says when the read ended before the last row.
std::unique_ptr<db::SourceRows> readWhole(std::unique_ptr<db::SourceRows> rows);

// The old database of one importer.
class OldFile {
public:
    explicit OldFile(QString location) : m_location(std::move(location)) {}
    // Opens `path` (the letter case of its name not matched), or with an empty path takes the
    // source the driver opened (SourceConnection()), and checks that every one of `tables` is
    // there with its required columns; false when not, with the reason reported.
    bool open(const QString& path, const QStringList& tables);
    // The rows of a table, read whole; nullptr when they cannot be read to the last one
    // (reported). Importers read every table they use before they change anything.
    std::unique_ptr<db::SourceRows> rows(const QString& table, const QStringList& orderBy = {});
    // The number of rows; 0 when it cannot be read (reported).
    qint64 count(const QString& table);

private:
    QString m_location;
    db::SourceDatabase m_own;
    db::SourceDatabase* m_db = &m_own;
};

// The shared progress window, used by the protocol of the older-database imports.
class Progress {
public:
    Progress();
    void show();
    void status(const QString& text);
    void range(int maximum);
    void value(int value);
    // The user pressed Cancel: the window is hidden.
    bool cancelled() const;
    void unload();

private:
    frmImport_OldVersionProgress* m_window;
};

// The change of one area: its reset and every imported row in one transaction on
// MainConnection, begun in the constructor, so that a failure half-way leaves the station's area
// as it was. A row the database refuses for its values is reported and left out, and the import
// goes on; a write the storage itself refuses (the disk full, an I/O error, a read-only or
// damaged file) fails the area: nothing more is written, and unless keep() is reached the
// destructor takes back everything, the reset included.
class AreaWrite {
public:
    explicit AreaWrite(QString location);
    ~AreaWrite();
    AreaWrite(const AreaWrite&) = delete;
    AreaWrite& operator=(const AreaWrite&) = delete;

    // Adds a row; its AUID, or 0 when it was not stored.
    qint64 add(const QString& table, const db::Fields& row);
    // False once the transaction could not begin or the storage refused a write.
    bool ok() const { return m_failure.isEmpty(); }
    // Marks the area failed (a reset that did not run): nothing of it is kept.
    void fail(const QString& why);
    // Keeps what was written: at the end, or after a Cancel, which keeps the rows so far. False
    // when the area failed or the commit was refused; everything is then taken back and the
    // failure reported with `area`'s name.
    bool keep(const QString& area);
    // Takes everything back and reports why, naming `area` (when the import ends failed).
    void takeBack(const QString& area);

private:
    QString m_location;
    QString m_failure;
    std::unique_ptr<db::Transaction> m_transaction;
};

}  // namespace brivon::ImportDatabases::brivon2
