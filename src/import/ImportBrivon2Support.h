#pragma once
// What the second-generation importers share: their old file, opened and checked before anything
// is emptied; the progress window of the run; the writes, batched into transactions; and the
// reading of old values (Null arrives as an invalid QVariant). UI thread only.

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

void letEventsRun();
// The description, a line break and the location, to the error reporter.
void report(const QString& description, const QString& location);

// The old database of one importer.
class OldFile {
public:
    explicit OldFile(QString location) : m_location(std::move(location)) {}
    // Opens `path` (the letter case of its name not matched), or with an empty path takes the
    // source the driver opened (SourceConnection()), and checks that every one of `tables` is
    // there; false when not, with the reason reported.
    bool open(const QString& path, const QStringList& tables);
    // The rows of a table; nullptr when they cannot be read (reported).
    std::unique_ptr<db::SourceRows> rows(const QString& table, const QStringList& orderBy = {});
    // The number of rows; 0 when it cannot be read (reported).
    qint64 count(const QString& table);
    // Reports a read that ended before the last row.
    void checkEnd(const db::SourceRows& rows, const QString& table);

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

// The rows of an import written in transactions of some hundred rows each, so that a long
// import does not wait for the disk once per row; what was written stays, whatever follows.
class Batch {
public:
    explicit Batch(QString location) : m_location(std::move(location)) {}
    ~Batch() { commit(); }
    // Adds a row; its AUID, or 0 when the database refused it (reported).
    qint64 add(const QString& table, const db::Fields& row);
    void commit();

private:
    QString m_location;
    std::unique_ptr<db::Transaction> m_transaction;
    int m_rows = 0;
};

}  // namespace brivon::ImportDatabases::brivon2
