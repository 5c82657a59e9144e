/*
 * Tests the query layer against a real songs table: helpers that insert, update, delete and count,
 * and the Query class that binds, steps and reads columns. Values go in through db::insertRow and
 * are then read twice, once as raw column text to pin the stored form and once through the typed
 * accessors. Other tests fix how failures are reported and how setTop treats rows tied with the
 * last one.
 */
#include <gtest/gtest.h>

#include "DbFixture.h"
#include "platform/db/Query.h"

namespace brivon::test {

// Gives each test a new songs table on top of the base fixture. Titles compare without regard to
// case, and "From" is quoted because it is an SQL keyword.
class QueryTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        run("CREATE TABLE songs (AUID INTEGER PRIMARY KEY AUTOINCREMENT, fldTitle TEXT COLLATE "
            "NOCASE, "
            "fldEnabled INTEGER DEFAULT -1, fldLastBroadcast REAL, fldCount INTEGER, "
            "\"From\" TEXT COLLATE NOCASE)");
    }
};

TEST_F(QueryTest, ValuesRoundTripInTheirStoredForms) {
    const OleDate when = OleDate::fromParts(2026, 12, 16, 18, 30, 15);
    qint64 first = 0, second = 0;
    // Three kinds of empty title go in below: an empty string, an invalid QVariant and a null
    // QString. Only the invalid QVariant may become NULL; a null QString is stored as empty text.
    ASSERT_TRUE(db::insertRow(db, "songs",
                              {{"fldTitle", QStringLiteral("")},
                               {"fldEnabled", false},
                               {"fldLastBroadcast", when},
                               {"From", QStringLiteral("PC1")}},
                              &first));
    // OLE dates count days from 30 December 1899, so noon on 1 January 1900 must be stored as 2.5.
    ASSERT_TRUE(db::insertRow(db, "songs",
                              {{"fldTitle", QVariant()},
                               {"fldEnabled", true},
                               {"fldLastBroadcast", QDateTime(QDate(1900, 1, 1), QTime(12, 0))}},
                              &second));
    ASSERT_TRUE(db::insertRow(db, "songs", {{"fldTitle", QString()}, {"fldEnabled", 5}}));
    EXPECT_GT(second, first);

    // Stored forms, read without the layer's accessors.
    EXPECT_EQ(column("SELECT fldEnabled FROM songs ORDER BY AUID"), (QStringList{"0", "-1", "5"}));
    EXPECT_EQ(column("SELECT typeof(fldTitle) FROM songs ORDER BY AUID"),
              (QStringList{"text", "null", "text"}));

    db::Query q(db, "SELECT * FROM songs WHERE AUID = :id");
    ASSERT_TRUE(q.exec({{"id", first}}));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.isNull("fldTitle"));
    // Column names are looked up without regard to case.
    EXPECT_EQ(q.value("fldtitle").toString(), QString(""));
    EXPECT_FALSE(q.boolean("FLDENABLED"));
    // A tolerance of 1e-9 day is under a tenth of a millisecond.
    EXPECT_NEAR(q.date("fldLastBroadcast").value(), when.value(), 1e-9);
    EXPECT_EQ(q.date("fldLastBroadcast").toDateTime(),
              QDateTime(QDate(2026, 12, 16), QTime(18, 30, 15)));
    EXPECT_EQ(q.text("From"), "PC1");
    EXPECT_FALSE(q.next());

    // The same Query object runs again with a new id, after next has returned false.
    ASSERT_TRUE(q.exec({{"id", second}}));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull("fldTitle"));
    EXPECT_FALSE(q.value("fldTitle").isValid());
    // On NULL, text gives an empty string and integer gives 0, so isNull is the way to tell NULL
    // from a real empty value.
    EXPECT_EQ(q.text("fldTitle"), QString(""));
    EXPECT_TRUE(q.boolean("fldEnabled"));
    EXPECT_DOUBLE_EQ(q.date("fldLastBroadcast").value(), 2.5);
    EXPECT_TRUE(q.isNull("fldCount"));
    EXPECT_EQ(q.integer("fldCount"), 0);

    // Both -1 and 5 count as enabled, which is why conditions compare with <> 0 and not with -1.
    EXPECT_EQ(db::count(db, "SELECT COUNT(*) FROM songs WHERE fldEnabled <> 0"), 2);
    EXPECT_EQ(db::count(db, "SELECT COUNT(*) FROM songs WHERE fldTitle IS NULL"), 1);
}

TEST_F(QueryTest, UpdateDeleteAndScalar) {
    // Makes t0, t1 and t2 with counts 0, 1 and 2; the update from 1 upwards then hits two rows.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            db::insertRow(db, "songs", {{"fldTitle", QString("t%1").arg(i)}, {"fldCount", i}}));
    EXPECT_EQ(
        db::updateRows(db, "songs", {{"fldEnabled", false}}, "fldCount >= :min", {{"min", 1}}), 2);
    EXPECT_EQ(db::count(db, "SELECT COUNT(*) FROM songs WHERE fldEnabled = 0"), 2);
    // T0 deletes t0 through the column's NOCASE collation.
    EXPECT_EQ(db::deleteRows(db, "songs", "fldTitle = :t", {{"t", "T0"}}), 1);
    const auto title = db::scalar(db, "SELECT fldTitle FROM songs WHERE fldCount = :c", {{"c", 2}});
    ASSERT_TRUE(title);
    EXPECT_EQ(title->toString(), "t2");
    // A query that runs but finds no row gives a result holding an invalid QVariant; the result
    // itself is empty only when the query fails.
    const auto none = db::scalar(db, "SELECT fldTitle FROM songs WHERE fldCount = 99");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isValid());
    // The same placeholder twice in one statement.
    EXPECT_EQ(db::count(db, "SELECT COUNT(*) FROM songs WHERE fldCount = :c OR fldCount + 1 = :c",
                        {{"c", 2}}),
              2);
}

TEST_F(QueryTest, ValuesNeverBecomeSql) {
    // Pasted into the statement text, this value would end the string and drop the table. Bound as
    // a parameter it is just a title, and the next count finds it unchanged.
    const QString hostile = "x'); DROP TABLE songs; --";
    ASSERT_TRUE(db::insertRow(db, "songs", {{"fldTitle", hostile}}));
    EXPECT_EQ(db::count(db, "SELECT COUNT(*) FROM songs WHERE fldTitle = :t", {{"t", hostile}}), 1);
    // Table and column names can't be bound as parameters, so names containing a double quote must
    // be refused.
    QString error;
    EXPECT_FALSE(
        db::insertRow(db, "songs\"; DROP TABLE songs; --", {{"fldTitle", "a"}}, nullptr, &error));
    EXPECT_FALSE(db::insertRow(db, "songs", {{"a\"b", "a"}}, nullptr, &error));
    EXPECT_EQ(db::count(db, "SELECT COUNT(*) FROM songs"), 1);
}

TEST_F(QueryTest, FailuresCarryTheDatabaseText) {
    // Preparation already fails in the constructor. Calling exec and next afterwards must return
    // false and keep the object usable.
    db::Query q(db, "SELECT * FROM nosuchtable");
    EXPECT_FALSE(q.ok());
    EXPECT_TRUE(q.error().contains("no such table")) << q.error().toStdString();
    EXPECT_FALSE(q.exec());
    EXPECT_FALSE(q.next());
    QString error;
    EXPECT_FALSE(db::insertRow(db, "songs", {{"nosuchcolumn", 1}}, nullptr, &error));
    EXPECT_TRUE(error.contains("nosuchcolumn")) << error.toStdString();
    // A failed count returns -1, which no real count can be.
    EXPECT_EQ(db::count(db, "SELECT COUNT(*) FROM nosuch", {}, &error), -1);
}

TEST_F(QueryTest, TopIncludesRowsTiedWithTheLast) {
    // fldCount: 9 8 7 7 7 6 — the seven... here the top 3 by fldCount tie on 7.
    for (int c : {6, 7, 9, 7, 8, 7})
        ASSERT_TRUE(
            db::insertRow(db, "songs", {{"fldCount", c}, {"fldTitle", c == 7 ? "Seven" : "x"}}));
    // Runs the ordered query with a row limit and the columns that decide a tie. setTop is called
    // before exec.
    auto read = [&](int n, const QStringList& ties) {
        db::Query q(db, "SELECT fldCount, fldTitle FROM songs ORDER BY fldCount DESC");
        q.setTop(n, ties);
        EXPECT_TRUE(q.exec());
        QList<int> out;
        while (q.next()) out << static_cast<int>(q.integer("fldCount"));
        return out;
    };
    // The third row has 7, so the two further rows with 7 come along: five rows for a limit of 3.
    // Without tie columns the limit is exact.
    EXPECT_EQ(read(3, {"fldCount"}), (QList<int>{9, 8, 7, 7, 7}));
    EXPECT_EQ(read(3, {}), (QList<int>{9, 8, 7}));
    EXPECT_EQ(read(2, {"fldCount"}), (QList<int>{9, 8}));
    EXPECT_EQ(read(10, {"fldCount"}), (QList<int>{9, 8, 7, 7, 7, 6}));
    // A limit of 0 means no rows, not unlimited.
    EXPECT_EQ(read(0, {"fldCount"}), QList<int>{});
    // Text ties compare as the database compares.
    db::Query q(
        db, "SELECT fldTitle FROM songs WHERE fldCount = 7 OR fldCount = 6 ORDER BY fldCount DESC");
    // Row 2 is one of the three sevens. Its title now differs from the others only in case, so
    // under NOCASE it still ties. The update comes after q was prepared but before exec, so q sees
    // it.
    db::updateRows(db, "songs", {{"fldTitle", "SEVEN"}}, "AUID = :id", {{"id", 2}});
    q.setTop(1, {"fldTitle"});
    ASSERT_TRUE(q.exec());
    int rows = 0;
    while (q.next()) ++rows;
    // One row is asked for, and the two other sevens tie with it; the row with count 6 is titled x
    // and ends the run.
    EXPECT_EQ(rows, 3);
}

}  // namespace brivon::test
