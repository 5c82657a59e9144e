#pragma once
// The program's equality lookup of a song by its artist and title, as the import and the
// schedulers make it: the songs it finds, in key order.

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon::test {

inline QList<qint64> songsOf(db::Connection& c, const QString& artist, const QString& title) {
    db::Query q(c, QStringLiteral("SELECT AUID FROM snDatabase WHERE fldARTISTNAME = :a AND "
                                  "fldTitle = :t ORDER BY AUID"));
    EXPECT_TRUE(q.exec({{QStringLiteral(":a"), artist}, {QStringLiteral(":t"), title}}))
        << q.error().toStdString();
    QList<qint64> out;
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

}  // namespace brivon::test
