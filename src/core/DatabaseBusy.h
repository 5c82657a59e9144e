#pragma once
// Whether a database failure only means that another computer holds the database for longer
// than this connection's busy wait: SQLite's own texts for SQLITE_BUSY and SQLITE_LOCKED. Such a
// failure is reported and tried again at the caller's next chance; nothing is wrong with the data.

#include <QString>

namespace brivon {

inline bool IsDatabaseBusy(const QString& databaseText) {
    return databaseText.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
           databaseText.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive) ||
           databaseText.contains(QLatin1String("database schema is locked"), Qt::CaseInsensitive);
}

// Whether a write was refused by the storage itself rather than for the row's values: SQLite's
// texts for a full disk, an I/O error, a read-only or damaged file. An operation that changes
// station data cannot go on after one; it takes back what it changed.
inline bool IsStorageFault(const QString& databaseText) {
    for (const char* text : {"database or disk is full", "disk I/O error", "readonly database",
                             "database disk image is malformed", "file is not a database",
                             "unable to open database file", "out of memory"})
        if (databaseText.contains(QLatin1String(text), Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace brivon
