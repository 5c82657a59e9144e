#include "data/RotationIndexes.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon {

QString rotationIndexSql(const RotationIndex& index) {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON snDatabase (%2, AUID, fldCat1a, fldCat1b, fldCat1c, "
                          "fldCat2, fldCat3)")
        .arg(QLatin1String(index.name), QLatin1String(index.column));
}

bool ensureRotationIndexes(db::Connection& connection) {
    if (!connection.isOpen()) return false;
    QStringList rebuild;
    {
        db::Query q(connection,
                    QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                                   "tbl_name = 'snDatabase' AND name = :name"));
        for (const RotationIndex& index : kRotationIndexes) {
            if (!q.exec({{QStringLiteral("name"), QString::fromLatin1(index.name)}})) return false;
            if (!q.next()) {
                rebuild << index.name;
                continue;
            }
            const QString old = QStringLiteral("CREATE INDEX %1 ON snDatabase (%2)")
                                    .arg(QLatin1String(index.name), QLatin1String(index.column));
            if (q.text(QStringLiteral("sql")).simplified() == old) rebuild << index.name;
        }
    }  // finished: a pending read would refuse the drops
    if (rebuild.isEmpty()) return true;
    db::Transaction t(connection);
    for (const RotationIndex& index : kRotationIndexes) {
        if (!rebuild.contains(QLatin1String(index.name))) continue;
        if (!connection.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index.name))) ||
            !connection.exec(rotationIndexSql(index)))
            return false;  // rolled back: the old indexes stay
    }
    return t.commit();
}

QList<SetAsideIndex> setRotationIndexesAside(db::Connection& c) {
    QList<SetAsideIndex> aside;
    {
        db::Query q(c, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                      "tbl_name = 'snDatabase' AND name = :name AND sql IS NOT NULL"));
        for (const RotationIndex& index : kRotationIndexes) {
            q.bind(QStringLiteral(":name"), QString::fromLatin1(index.name));
            if (q.exec() && q.next()) aside.push_back({q.value(0).toString(), q.value(1).toString()});
        }
    }  // finished: a pending read would refuse the drops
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
