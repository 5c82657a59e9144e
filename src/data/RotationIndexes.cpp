/*
 * Reads the stored definitions of the rotation indexes from sqlite_master and drops or creates the
 * indexes inside transactions. ensureRotationIndexes brings a database up to the definitions built
 * here. setRotationIndexesAside and restoreRotationIndexes bracket a bulk rewrite: the list the
 * first returns must reach the second, because once the drop is committed a station's own
 * definition lives on only there.
 */
#include "data/RotationIndexes.h"

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon {

QString rotationIndexSql(const RotationIndex& index) {
    return QStringLiteral(
               "CREATE INDEX IF NOT EXISTS %1 ON snDatabase (%2, AUID, fldCat1a, fldCat1b, "
               "fldCat1c, fldCat2, fldCat3)")
        .arg(QLatin1String(index.name), QLatin1String(index.column));
}

namespace {

// The rotation indexes there are, with their definitions as the database stores them; `ok`
// false when the schema could not be read.
QList<SetAsideIndex> storedRotationIndexes(db::Connection& c, bool* ok = nullptr) {
    if (ok) *ok = true;
    QList<SetAsideIndex> stored;
    db::Query q(c, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                  "tbl_name = 'snDatabase' AND name = :name AND sql IS NOT NULL"));
    for (const RotationIndex& index : kRotationIndexes) {
        q.bind(QStringLiteral(":name"), QString::fromLatin1(index.name));
        if (!q.exec()) {
            if (ok) *ok = false;
        } else if (q.next()) {
            stored.push_back({q.value(0).toString(), q.value(1).toString()});
        }
    }
    return stored;  // the query finished: a pending read would refuse the drops
}

}  // namespace

bool ensureRotationIndexes(db::Connection& connection) {
    if (!connection.isOpen()) return false;
    bool read = false;
    const QList<SetAsideIndex> stored = storedRotationIndexes(connection, &read);
    if (!read) return false;
    QStringList rebuild;
    for (const RotationIndex& index : kRotationIndexes) {
        const QString name = QLatin1String(index.name);
        const auto own = std::find_if(stored.begin(), stored.end(),
                                      [&](const SetAsideIndex& s) { return s.name == name; });
        // SQLite stores the statement without IF NOT EXISTS, so the text compared has none.
        // simplified() evens out line breaks and repeated spaces before the comparison; any other
        // difference counts as a station's own definition.
        const QString old = QStringLiteral("CREATE INDEX %1 ON snDatabase (%2)")
                                .arg(name, QLatin1String(index.column));
        if (own == stored.end() || own->sql.simplified() == old) rebuild << name;
    }
    if (rebuild.isEmpty()) return true;
    db::Transaction t(connection);
    for (const RotationIndex& index : kRotationIndexes) {
        if (!rebuild.contains(QLatin1String(index.name))) continue;
        // The drop has to come first: with the old index still there, IF NOT EXISTS would skip the
        // create without an error and keep the single-column definition.
        if (!connection.exec(
                QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index.name))) ||
            !connection.exec(rotationIndexSql(index)))
            return false;  // rolled back: the old indexes stay
    }
    return t.commit();
}

QList<SetAsideIndex> setRotationIndexesAside(db::Connection& c) {
    // An index whose definition could not be read is missing from this list and so is not dropped
    // either.
    const QList<SetAsideIndex> aside = storedRotationIndexes(c);
    if (aside.isEmpty()) return aside;
    db::Transaction t(c);
    for (const SetAsideIndex& index : aside)
        if (!c.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index.name))) return {};  // rolled back
    return t.commit() ? aside : QList<SetAsideIndex>{};
}

bool restoreRotationIndexes(db::Connection& c, const QList<SetAsideIndex>& aside, QString* error) {
    db::Transaction t(c);
    for (const RotationIndex& index : kRotationIndexes) {
        QString sql = rotationIndexSql(index);
        // A stored definition carries no IF NOT EXISTS, so an index set aside must still be absent
        // here, or its create fails and the whole restore with it.
        for (const SetAsideIndex& own : aside)
            if (own.name == QLatin1String(index.name)) sql = own.sql;
        if (!c.exec(sql)) {
            if (error) *error = c.lastError();
            return false;
        }
    }
    if (t.commit()) return true;
    if (error) *error = t.error();
    return false;
}

}  // namespace brivon
