/*
 * Checks BulkInsert, which writes several rows with one statement made for a fixed number of rows
 * and takes the values as one flat array. The same rows also go through insertRow into a second
 * table, and the stored types and values of both are compared. The other tests cover a refused
 * row, reuse after it, and requests turned down at construction.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "DbFixture.h"
#include "platform/OleDate.h"
#include "platform/db/BulkInsert.h"
#include "platform/db/Query.h"

namespace brivon::test {
namespace {

class BulkInsertTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        // The columns differ in affinity, so SQLite converts the same value differently in each;
        // fldAny has no type and keeps values as they are bound.
        run("CREATE TABLE t (AUID INTEGER PRIMARY KEY, fldText TEXT COLLATE NOCASE, "
            "fldInt INTEGER DEFAULT 7, fldReal REAL, fldAny)");
    }
    // Each row as "typeof:value" of every column, in key order.
    QStringList stored(const QString& table) {
        // typeof tells the integer 5 from the text '5', and quote writes NULL and '' differently.
        // Read as plain strings, such pairs would look equal.
        return column(QStringLiteral("SELECT typeof(fldText)||':'||quote(fldText)||' '||"
                                     "typeof(fldInt)||':'||quote(fldInt)||' '||"
                                     "typeof(fldReal)||':'||quote(fldReal)||' '||"
                                     "typeof(fldAny)||':'||quote(fldAny) FROM ") +
                      table + QStringLiteral(" ORDER BY AUID"));
    }
};

// Each kind of value a source gives: stored as the layer's own insert stores it.
TEST_F(BulkInsertTest, StoresEveryValueAsTheQueryLayerDoes) {
    // Copies the columns without rows. SQLite keeps the affinities in such a copy but not the key,
    // default or collation, so the comparison names all columns.
    run("CREATE TABLE ref AS SELECT * FROM t WHERE 0");
    // The rows hold the awkward cases: null and empty strings, bytes starting with zero, a number
    // beyond 32 bits, and text for a REAL column.
    const QList<QVariantList> rows{
        {1, QStringLiteral("Άνοιξη"), 5, 1.5, QByteArray("\x00\x01", 2)},
        {2, QString(), QVariant(), 3, QStringLiteral("12")},
        {3, QStringLiteral(""), true, OleDate::fromParts(9999, 12, 31).value(), qint64(1) << 40},
        {4, QVariant(), false, QDateTime(QDate(1900, 1, 1), QTime(12, 0)), QByteArray()},
        {5, QStringLiteral("x"), 2.0, QStringLiteral("abc"), -0.25},
    };
    const QStringList columns{"AUID", "fldText", "fldInt", "fldReal", "fldAny"};
    db::BulkInsert all(db, QStringLiteral("t"), columns, int(rows.size()));
    ASSERT_TRUE(all.ok()) << all.error().toStdString();
    QList<QVariant> flat;
    for (const QVariantList& r : rows) {
        // Appends the row's five values, so column c of row r lands at 5 * r + c: the text of the
        // third row is at 11.
        flat += r;
        db::Fields fields;
        for (int c = 0; c < columns.size(); ++c) fields.append({columns[c], r[c]});
        QString error;
        ASSERT_TRUE(db::insertRow(db, QStringLiteral("ref"), fields, nullptr, &error))
            << error.toStdString();
    }
    ASSERT_TRUE(all.exec(flat.constData())) << all.error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("t")), stored(QStringLiteral("ref")));
    // Two empty lists would also be equal, so the count shows that rows were written.
    EXPECT_EQ(stored(QStringLiteral("t")).size(), 5);
}

// A refused row makes the whole statement write nothing; the statement runs again afterwards.
TEST_F(BulkInsertTest, ARefusedStatementWritesNoneOfItsRows) {
    // Only the second row is refused, after the first has gone in. ABORT takes back the whole
    // statement, so row 1 must vanish as well.
    run("CREATE TRIGGER refuse BEFORE INSERT ON t WHEN NEW.AUID = 2 "
        "BEGIN SELECT RAISE(ABORT, 'two refused'); END");
    db::BulkInsert two(db, QStringLiteral("t"), {"AUID", "fldText"}, 2);
    ASSERT_TRUE(two.ok());
    const QVariant refused[] = {1, QStringLiteral("a"), 2, QStringLiteral("b")};
    EXPECT_FALSE(two.exec(refused));
    EXPECT_EQ(two.error(), QStringLiteral("two refused"));
    EXPECT_TRUE(column("SELECT AUID FROM t").isEmpty());
    const QVariant fine[] = {1, QStringLiteral("a"), 3, QStringLiteral("c")};
    EXPECT_TRUE(two.exec(fine)) << two.error().toStdString();
    EXPECT_TRUE(two.error().isEmpty());
    EXPECT_EQ(column("SELECT fldText FROM t ORDER BY AUID"), (QStringList{"a", "c"}));
    // The columns the statement does not name keep their defaults.
    EXPECT_EQ(column("SELECT fldInt FROM t ORDER BY AUID"), (QStringList{"7", "7"}));
}

TEST_F(BulkInsertTest, RefusesWhatCannotBeOneStatement) {
    const int limit = db::BulkInsert::maxValues(db);
    EXPECT_GE(limit, 999);
    // Two columns for that many rows need twice the permitted number of values.
    EXPECT_FALSE(db::BulkInsert(db, QStringLiteral("t"), {"AUID", "fldText"}, limit).ok());
    EXPECT_FALSE(db::BulkInsert(db, QStringLiteral("t"), {}, 1).ok());
    EXPECT_FALSE(db::BulkInsert(db, QStringLiteral("t\"x"), {"AUID"}, 1).ok());
    // The unknown column shows at construction, before any values are given.
    db::BulkInsert missing(db, QStringLiteral("t"), {"AUID", "fldNone"}, 1);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("fldNone")))
        << missing.error().toStdString();
}

}  // namespace
}  // namespace brivon::test
