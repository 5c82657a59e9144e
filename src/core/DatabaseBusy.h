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

}  // namespace brivon
