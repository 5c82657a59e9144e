// Lookups by key and by value on bound grids answer what a scan of every row would answer,
// without reading the pages: the key -> row map through inserts, deletes, refreshes, sorting and
// a new filter; keys not read yet resolved by the database; finds with the grid's exact
// comparison on a NOCASE column of mixed values. Unbound grids and grids without a key keep
// their position bookmarks. The typed wrapper over the grid, as a card uses it. The statements
// a grid keeps prepared between reads: rows as the database holds them now, another filter or
// order, a schema change, a busy database, a closed connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/KeyedGrid.h"
#include "support/DatabaseLock.h"

using namespace brivon;
using namespace brivon::ui;

namespace {

constexpr int kRows = 1600;  // four pages

class Lookups : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        db::Connection::Options options;
        options.createIfMissing = true;
        ASSERT_TRUE(m_db.open(m_dir.filePath(QStringLiteral("songs.db")), options))
            << m_db.lastError().toStdString();
        // fldMixed has no type, so every value keeps the type it was stored with.
        exec(
            "CREATE TABLE songs (AUID INTEGER PRIMARY KEY, fldTitle TEXT COLLATE NOCASE, "
            "fldCat INTEGER, fldMixed, fldBPM TEXT)");
        exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1600) "
            "INSERT INTO songs SELECT i, 'Title ' || (i % 400), i % 7, NULL, "
            "CAST(60 + i % 90 AS TEXT) FROM n");
        // Values of every kind on the third page, each twice or with a look-alike before it,
        // so that the first match counts.
        const QVariant mixed[] = {QStringLiteral("5"),
                                  qlonglong(5),
                                  5.0,
                                  QStringLiteral(" 5 "),
                                  QStringLiteral("5.0"),
                                  QString::fromUtf8("\u00a05"),
                                  2.5,
                                  QStringLiteral("2.5"),
                                  QStringLiteral("abc"),
                                  QStringLiteral("ABC"),
                                  QString::fromUtf8("Ábc"),
                                  QByteArray("12"),
                                  QStringLiteral("true"),
                                  qlonglong(-1),
                                  QStringLiteral("1e3"),
                                  qlonglong(1000),
                                  1e20,
                                  QString(),
                                  qlonglong(9007199254740993LL),
                                  QStringLiteral("inf"),
                                  QStringLiteral("5"),
                                  qlonglong(5),
                                  QStringLiteral("abc")};
        int id = 1203;
        for (const QVariant& v : mixed) {
            QSqlQuery q(m_db.database());
            q.prepare(QStringLiteral("UPDATE songs SET fldMixed = :v WHERE AUID = :k"));
            q.bindValue(QStringLiteral(":v"), v);
            q.bindValue(QStringLiteral(":k"), id);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            id += 3;
        }
    }
    void exec(const char* sql) { ASSERT_TRUE(m_db.exec(QString::fromUtf8(sql))) << sql; }

    GridQuery songs(int category = -1) const {
        GridQuery query;
        query.sql = QStringLiteral(
            "SELECT AUID, fldTitle, fldCat, fldMixed, fldBPM FROM songs "
            "WHERE :cat < 0 OR fldCat = :cat");
        query.binds.insert(QStringLiteral(":cat"), category);
        query.updateTable = QStringLiteral("songs");
        query.keyField = QStringLiteral("AUID");
        return query;
    }
    // A grid that has read only its first page, as one just opened on screen.
    void open(DataGrid& grid, const GridQuery& query, int sortColumn = 0,
              Qt::SortOrder order = Qt::AscendingOrder, bool numeric = false) {
        ASSERT_TRUE(grid.bind(m_db.database(), query));
        if (sortColumn > 0) {
            grid.setColumnNumericSort(sortColumn, numeric);
            grid.sortByColumn(sortColumn, order);
        }
        (void)grid.value(1, 1);
    }
    // What the grid answered before lookups were direct: every row read in order.
    static int scanFind(DataGrid& twin, int column, const QVariant& wanted) {
        for (int p = 1; p <= twin.rowCount(); ++p) {
            if (gridValuesMatch(twin.value(p, column), wanted)) return p;
        }
        return 0;
    }
    static int scanPosition(DataGrid& twin, const QVariant& key) {
        for (int p = 1; p <= twin.rowCount(); ++p) {
            if (twin.value(p, 1).toString() == key.toString()) return p;
        }
        return 0;
    }
    static bool read(DataGrid& grid, int position) {
        return grid.gridModel()->sqlSource()->isRowRead(position - 1);
    }

    QTemporaryDir m_dir;
    db::Connection m_db{QStringLiteral("lookups")};
};

TEST_F(Lookups, AFindAnswersTheFirstRowAScanWouldInEveryOrder) {
    struct Case {
        int column;
        QVariant wanted;
    };
    const Case cases[] = {
        {4, QStringLiteral("5")},
        {4, 5},
        {4, 5.0},
        {4, QStringLiteral("5.0")},
        {4, QStringLiteral(" 5 ")},
        {4, 2.5},
        {4, QStringLiteral("2.5")},
        {4, QStringLiteral("abc")},
        {4, QStringLiteral("ABC")},
        {4, QString::fromUtf8("Ábc")},
        {4, 12},
        {4, QStringLiteral("12")},
        {4, true},
        {4, -1},
        {4, QStringLiteral("-1")},
        {4, 1000},
        {4, QStringLiteral("1e3")},
        {4, 1e20},
        {4, QStringLiteral("1e+20")},
        {4, qlonglong(9007199254740992LL)},
        {4, QVariant()},
        {4, QStringLiteral("")},
        {4, QStringLiteral("inf")},
        {4, std::numeric_limits<double>::infinity()},
        {4, QStringLiteral("zzz")},
        {2, QStringLiteral("Title 399")},
        {2, QStringLiteral("title 399")},
        {3, 6},
        {5, 149},
        {5, QStringLiteral("149")},
        {1, 1599},
        {1, QStringLiteral("1599.0")},
        // The key column: a whole number goes to the key's row directly.
        {1, 1600},
        {1, qlonglong(7)},
        {1, 1599.0},
        {1, 1599.5},
        {1, QStringLiteral("1599")},
        {1, 1601},
        {1, 0},
        {1, -3},
    };
    struct Order {
        int column;
        Qt::SortOrder order;
        bool numeric;
    };
    const Order orders[] = {{0, Qt::AscendingOrder, false},
                            {2, Qt::AscendingOrder, false},  // ties: four rows per title
                            {2, Qt::DescendingOrder, false},
                            {5, Qt::AscendingOrder, true},
                            {4, Qt::DescendingOrder, false}};
    for (const Order& o : orders) {
        DataGrid grid, twin;
        open(grid, songs(), o.column, o.order, o.numeric);
        open(twin, songs(), o.column, o.order, o.numeric);
        for (const Case& c : cases) {
            const int expected = scanFind(twin, c.column, c.wanted);
            EXPECT_EQ(grid.findRow(c.column, c.wanted), expected)
                << "sorted by " << o.column << " order " << o.order << ": column " << c.column
                << " value " << c.wanted.toString().toStdString() << " (" << c.wanted.typeName()
                << ")";
        }
        EXPECT_FALSE(read(grid, 1400));  // the finds read no page
    }

    // Spot checks of the comparison itself, unsorted.
    DataGrid grid;
    open(grid, songs());
    EXPECT_EQ(grid.findRow(4, QStringLiteral("5")), 1203);    // the text, not the number
    EXPECT_EQ(grid.findRow(4, 5), 1203);                      // "5" reads as 5
    EXPECT_EQ(grid.findRow(4, QStringLiteral("ABC")), 1230);  // exact text on a NOCASE column
    EXPECT_EQ(grid.findRow(2, QStringLiteral("title 5")), 0);
    EXPECT_EQ(grid.findRow(4, true), 1239);  // only the text "true"
    EXPECT_EQ(grid.findRow(4, QStringLiteral("zzz")), 0);
}

// The grid takes the query's own ORDER BY over with the key after it: pages, positions and finds
// agree with a scan of every row in that order, whatever the directions, NULLs, ties, filter,
// collation or spelling of the terms; an order the grid cannot take over keeps its walks.
TEST_F(Lookups, TheQuerysOwnOrderIsTotalAndLookupsAnswerAsAScanWould) {
    exec("UPDATE songs SET fldTitle = NULL WHERE AUID % 97 = 0");
    exec("UPDATE songs SET fldTitle = lower(fldTitle) WHERE AUID % 5 = 0");  // NOCASE ties
    exec("UPDATE songs SET fldTitle = 'It''s \"live\"; --' WHERE AUID IN (1111, 1511)");
    struct Order {
        const char* query;  // the query's own ORDER BY
        const char* shown;  // the total order the grid pages in; empty: not taken over
    };
    const Order orders[] = {
        {"ORDER BY fldCat DESC, fldTitle", "fldCat DESC, fldTitle, AUID"},  // ties in both
        {"ORDER BY fldTitle", "fldTitle, AUID"},  // NULLs first, four rows a title
        {"ORDER BY fldTitle DESC NULLS FIRST", "fldTitle DESC NULLS FIRST, AUID DESC"},
        {"ORDER BY fldMixed DESC, fldCat", "fldMixed DESC, fldCat, AUID"},  // every type
        {"ORDER BY fldMixed NULLS LAST", "fldMixed NULLS LAST, AUID"},
        {"ORDER BY fldBPM COLLATE BINARY DESC", "fldBPM COLLATE BINARY DESC, AUID DESC"},
        {"ORDER BY songs.fldBPM DESC", ""},  // a table's column: not surely the result's
        {"ORDER BY 3, \"fldTitle\" ASC", "fldCat, fldTitle, AUID"},
        {"ORDER BY AUID DESC", "AUID DESC"},
        {"ORDER BY fldCat, AUID DESC, fldTitle", "fldCat, AUID DESC"},  // total at the key
        {"ORDER BY lower(fldTitle), AUID", ""},  // an expression: the walks answer
        {"ORDER BY fldTitle LIMIT 1000", ""},
    };
    for (const Order& order : orders) {
        for (int category : {-1, 3}) {  // all rows, and a filter
            GridQuery query = songs(category);
            query.sql += QLatin1Char(' ') + QString::fromUtf8(order.query);
            DataGrid grid, twin;
            open(grid, query);
            open(twin, query);
            const std::string where =
                std::string(order.query) + ", category " + std::to_string(category);
            if (*order.shown) {
                QSqlQuery all(m_db.database());
                ASSERT_TRUE(all.prepare(songs(category).sql + QStringLiteral(" ORDER BY ") +
                                        QString::fromUtf8(order.shown)));
                all.bindValue(QStringLiteral(":cat"), category);
                ASSERT_TRUE(all.exec()) << where;
                int p = 0;
                while (all.next() && ++p <= twin.rowCount()) {
                    ASSERT_EQ(twin.bookmark(p).toLongLong(), all.value(0).toLongLong())
                        << where << " row " << p;
                }
                EXPECT_EQ(p, twin.rowCount()) << where;
            }
            for (int row : {2, 499, 500, 501, 777, 1001, 1234, 1599, 1600}) {
                if (row > twin.rowCount()) continue;
                const QVariant key = twin.bookmark(row);
                EXPECT_EQ(grid.positionOf(key), row) << where << " row " << row;
            }
            EXPECT_EQ(grid.positionOf(1601), 0) << where;
            EXPECT_EQ(grid.positionOf(QStringLiteral("1' OR '1'='1")), 0) << where;
            if (category == 3) {  // filtered out
                EXPECT_EQ(grid.positionOf(1201), 0) << where;
            }
            const QVariant finds[][2] = {
                {2, QStringLiteral("Title 399")},
                {2, QStringLiteral("It's \"live\"; --")},
                {2, QVariant()},
                {3, 6},
                {4, QStringLiteral("abc")},
                {4, 5},
                {5, QStringLiteral("149")},
                {2, QStringLiteral("Nowhere")},
                {1, 1201},
                {1, 777},
                {1, 1601},
            };
            for (const auto& f : finds) {
                EXPECT_EQ(grid.findRow(f[0].toInt(), f[1]), scanFind(twin, f[0].toInt(), f[1]))
                    << where << " column " << f[0].toInt() << " value "
                    << f[1].toString().toStdString();
            }
            if (grid.rowCount() > 1300) {
                EXPECT_FALSE(read(grid, 1300)) << where;  // no page read
            }
        }
    }
}

// A result column that shows another value under a table column's name: the query's order by
// the table's column stays the grid's order.
// A jump onto the last rows reads their page from the end of the result (the reversed order):
// read from there back to the first row, every order shows the rows a full read in that order
// gives, NULLs, ties and descending terms included; with the database changed since the count,
// the pages are read from the start and still show what the database then holds.
TEST_F(Lookups, PagesNearTheEndAreReadFromTheEndAndShowTheSameRows) {
    exec("UPDATE songs SET fldTitle = NULL WHERE AUID % 97 = 0");
    exec("UPDATE songs SET fldTitle = lower(fldTitle) WHERE AUID % 5 = 0");
    struct Order {
        const char* query;
        const char* shown;
    };
    const Order orders[] = {
        {"", "AUID"},
        {"ORDER BY fldTitle", "fldTitle, AUID"},
        {"ORDER BY fldCat DESC, fldTitle", "fldCat DESC, fldTitle, AUID"},
        {"ORDER BY fldTitle DESC NULLS FIRST", "fldTitle DESC NULLS FIRST, AUID DESC"},
        {"ORDER BY fldMixed NULLS LAST", "fldMixed NULLS LAST, AUID"},
    };
    auto keysInOrder = [&](const char* shown) {
        QSqlQuery all(m_db.database());
        EXPECT_TRUE(
            all.prepare(songs().sql + QStringLiteral(" ORDER BY ") + QString::fromUtf8(shown)));
        all.bindValue(QStringLiteral(":cat"), -1);
        EXPECT_TRUE(all.exec());
        QList<qint64> keys;
        while (all.next()) keys << all.value(0).toLongLong();
        return keys;
    };
    for (const Order& order : orders) {
        GridQuery query = songs();
        query.sql += QLatin1Char(' ') + QString::fromUtf8(order.query);
        DataGrid grid;
        open(grid, query);
        ASSERT_EQ(grid.rowCount(), kRows);
        (void)grid.value(kRows, 1);
        EXPECT_TRUE(read(grid, 1501)) << order.query;  // the whole last page, 1501 to 1600
        EXPECT_FALSE(read(grid, 1500)) << order.query;
        QList<qint64> shown;
        for (int p = kRows; p >= 1; --p) shown.prepend(grid.value(p, 1).toLongLong());
        EXPECT_EQ(shown, keysInOrder(order.shown)) << order.query;
    }
    // Changed since the count: a row added elsewhere moves the rows after it one place on.
    db::Connection other{QStringLiteral("other")};
    ASSERT_TRUE(other.open(m_dir.filePath(QStringLiteral("songs.db"))));
    DataGrid grid;
    open(grid, songs());
    ASSERT_TRUE(other.exec(QStringLiteral("DELETE FROM songs WHERE AUID = 5")));
    const QList<qint64> now = keysInOrder("AUID");
    EXPECT_EQ(grid.value(kRows - 1, 1).toLongLong(), now.at(kRows - 2));
    EXPECT_TRUE(grid.value(kRows, 1).isNull() || grid.value(kRows, 1).toString().isEmpty());
}

// Pages next to a row the grid knows are read from that row's order values (after it, or
// before it) instead of by their offset: in every order, scrolled down from the top, opened onto a
// row placed by a lookup deep in the list and scrolled up from there, the grid shows the rows of
// one full read in that order; Greek, accented and differently cased titles (ties without case),
// NULLs and a filter included.
TEST_F(Lookups, PagesReadFromAKnownRowShowTheRowsOfOneFullRead) {
    // Indexes of the orders, as the songs table has them: the pages are read along them.
    exec("CREATE INDEX idx_songs_title ON songs (fldTitle)");
    exec("CREATE INDEX idx_songs_cat_title ON songs (fldCat, fldTitle)");
    exec(
        "UPDATE songs SET fldTitle = CASE AUID % 7 "
        "WHEN 0 THEN 'ΑΓΆΠΗ ' || (AUID % 50) WHEN 1 THEN 'αγάπη ' || (AUID % 50) "
        "WHEN 2 THEN 'Élan ' || (AUID % 30) WHEN 3 THEN 'élan ' || (AUID % 30) "
        "WHEN 4 THEN 'ELAN ' || (AUID % 30) ELSE fldTitle END");
    struct Case {
        const char* query;
        const char* shown;
        const char* nulls;  // titles made NULL before the read, or none
    };
    const Case cases[] = {
        {"ORDER BY fldTitle", "fldTitle, AUID", nullptr},
        {"ORDER BY fldCat, fldTitle", "fldCat, fldTitle, AUID", nullptr},
        {"ORDER BY fldTitle", "fldTitle, AUID", "AUID % 97 = 0"},
        {"ORDER BY fldCat, fldTitle", "fldCat, fldTitle, AUID", "AUID % 89 = 0"},
        {"", "AUID", nullptr},
    };
    for (const Case& c : cases) {
        if (c.nulls)
            exec(("UPDATE songs SET fldTitle = NULL WHERE " + std::string(c.nulls)).c_str());
        for (int category : {-1, 3}) {
            const std::string where = std::string(c.query) + (c.nulls ? " with NULLs" : "") +
                                      ", category " + std::to_string(category);
            GridQuery query = songs(category);
            query.sql += QLatin1Char(' ') + QString::fromUtf8(c.query);
            QSqlQuery all(m_db.database());
            ASSERT_TRUE(all.prepare(songs(category).sql + QStringLiteral(" ORDER BY ") +
                                    QString::fromUtf8(c.shown)));
            all.bindValue(QStringLiteral(":cat"), category);
            ASSERT_TRUE(all.exec());
            QList<qint64> truth;
            while (all.next()) truth << all.value(0).toLongLong();
            const int rows = int(truth.size());

            DataGrid down;
            open(down, query);
            ASSERT_EQ(down.rowCount(), rows) << where;
            QList<qint64> shown;
            for (int p = 1; p <= rows; ++p) shown << down.value(p, 1).toLongLong();
            EXPECT_EQ(shown, truth) << where << ", scrolled down";

            // Each place counted afresh: the first rows, ties of one title, the middle, the last.
            for (int row : {1, 2, rows / 7, rows / 2, rows / 2 + 1, rows - 1, rows}) {
                DataGrid fresh;
                open(fresh, query);
                EXPECT_EQ(fresh.positionOf(truth.at(row - 1)), row) << where << ", row " << row;
            }

            DataGrid deep;
            open(deep, query);
            const int target = rows - rows / 5;  // inside a page, past the middle
            EXPECT_EQ(deep.positionOf(truth.at(target - 1)), target) << where;
            if (target > SqlGridSource::kPageRows) {
                EXPECT_FALSE(read(deep, target)) << where;
            }
            // From the row found up to the first row, then down to the last.
            QList<int> walk;
            for (int p = target; p >= 1; --p) walk << p;
            for (int p = target + 1; p <= rows; ++p) walk << p;
            for (int p : walk) {
                if (deep.value(p, 1).toLongLong() != truth.at(p - 1)) {
                    ADD_FAILURE() << where << ", opened deep: row " << p;
                    break;
                }
            }

            // Opened onto a row placed near its page's start and shown from a row of the page
            // before it first (as a grid moved there paints the rows above it): the placed row's
            // page is read from it, and the page before from that page's first row, not by its
            // offset.
            const int early = 3 * SqlGridSource::kPageRows + 3;  // pages apart from the first
            if (rows > early + SqlGridSource::kPageRows) {
                DataGrid up;
                open(up, query);
                EXPECT_EQ(up.value(1, 1).toLongLong(), truth.at(0)) << where;  // shown on opening
                EXPECT_EQ(up.positionOf(truth.at(early - 1)), early) << where;
                EXPECT_FALSE(read(up, early)) << where;
                EXPECT_EQ(up.value(early - 5, 1).toLongLong(), truth.at(early - 6)) << where;
                // (Not in key order, which places no row, nor past NULLs, which a row value
                // does not read.)
                if (!c.nulls && *c.query) {
                    EXPECT_TRUE(read(up, early)) << where << ", the placed row's page first";
                }
                for (int p = 1; p <= rows; ++p) {
                    if (up.value(p, 1).toLongLong() != truth.at(p - 1)) {
                        ADD_FAILURE() << where << ", shown from the page before: row " << p;
                        break;
                    }
                }
            }
        }
        if (c.nulls)
            exec("UPDATE songs SET fldTitle = 'Title ' || (AUID % 400) WHERE fldTitle IS NULL");
    }
}

// A grid that shows a few rows of a large table, in the order of an index over the whole table:
// a count along that index would read far more than the grid's rows and gives up for the count
// of the grid's own rows; the places are the same.
TEST_F(Lookups, AFewRowsOfALargeTableArePlacedAsAScanPlacesThem) {
    exec("CREATE INDEX idx_songs_title ON songs (fldTitle)");
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1601 UNION ALL SELECT i + 1 FROM n WHERE i < 80000) "
        "INSERT INTO songs (AUID, fldTitle, fldCat) SELECT i, 'Title ' || (i % 997), i % 7 FROM n");
    GridQuery query;
    query.sql = QStringLiteral(
        "SELECT AUID, fldTitle, fldCat FROM songs WHERE AUID % 100 = 7 ORDER BY fldTitle");
    query.keyField = QStringLiteral("AUID");
    DataGrid grid, twin;
    open(grid, query);
    open(twin, query);
    ASSERT_EQ(grid.rowCount(), 800);
    for (int row : {1, 2, 400, 555, 799, 800}) {
        const QVariant key = twin.bookmark(row);
        EXPECT_EQ(grid.positionOf(key), scanPosition(twin, key)) << "row " << row;
        EXPECT_EQ(grid.positionOf(key), row) << "row " << row;
    }
}

// A result read along its order's index, each row tested against a set of keys, and counted
// apart by looking those keys up (as a songs search of many songs is): its count, pages and
// places are those of one full read.
TEST_F(Lookups, AResultCountedApartShowsTheRowsOfOneFullRead) {
    exec("CREATE INDEX idx_songs_title ON songs (fldTitle)");
    const QString chosen = QStringLiteral("(SELECT AUID FROM songs WHERE fldCat <> 3)");
    const QString select = QStringLiteral("SELECT AUID, fldTitle, fldCat FROM songs WHERE ");
    GridQuery query;
    query.sql =
        select + QStringLiteral("+AUID IN ") + chosen + QStringLiteral(" ORDER BY fldTitle");
    query.countSql = select + QStringLiteral("AUID IN ") + chosen;
    query.keyField = QStringLiteral("AUID");
    QSqlQuery all(m_db.database());
    ASSERT_TRUE(all.exec(
        QStringLiteral("SELECT AUID FROM songs WHERE fldCat <> 3 ORDER BY fldTitle, AUID")));
    QList<qint64> truth;
    while (all.next()) truth << all.value(0).toLongLong();
    ASSERT_GT(truth.size(), 2 * SqlGridSource::kPageRows);
    DataGrid down;
    open(down, query);
    ASSERT_EQ(down.rowCount(), truth.size());
    QList<qint64> shown;
    for (int p = 1; p <= down.rowCount(); ++p) shown << down.value(p, 1).toLongLong();
    EXPECT_EQ(shown, truth);
    for (int row : {1, 2, 700, int(truth.size())}) {
        DataGrid fresh;
        open(fresh, query);
        EXPECT_EQ(fresh.positionOf(truth.at(row - 1)), row) << "row " << row;
    }
}

// A list long enough that a place is counted from the end it is guessed nearer, with the indexes
// of its orders (a find of a text then takes its candidates from the title's index): places
// counted afresh and one after another, and finds, answer what a scan of every row answers, in
// every order, with a filter (one of them bounding the key), with NULLs, ties without case, accents
// and Greek; with a blob among the titles; and after another connection or this one changed rows
// read before and rows not read since the reload.
TEST_F(Lookups, PlacesAndFindsInALongListAnswerAsAScanWould) {
    constexpr int kLong = 6000;
    static_assert(kLong * 6 / 7 > SqlGridSource::kSampledRows);
    exec("CREATE INDEX idx_songs_title ON songs (fldTitle)");
    exec("CREATE INDEX idx_songs_cat_title ON songs (fldCat, fldTitle)");
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1601 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
        "INSERT INTO songs (AUID, fldTitle, fldCat) SELECT i, 'Title ' || (i % 400), i % 7 FROM n");
    exec(
        "UPDATE songs SET fldTitle = CASE AUID % 9 "
        "WHEN 0 THEN 'ΑΓΆΠΗ ' || (AUID % 50) WHEN 1 THEN 'αγάπη ' || (AUID % 50) "
        "WHEN 2 THEN 'Élan ' || (AUID % 30) WHEN 3 THEN 'élan ' || (AUID % 30) "
        "WHEN 4 THEN 'ELAN ' || (AUID % 30) ELSE fldTitle END "
        "WHERE AUID % 11 <> 0");
    exec("UPDATE songs SET fldTitle = NULL WHERE AUID % 199 = 0");
    const QVariant titles[] = {QStringLiteral("Élan 7"),     QStringLiteral("élan 7"),
                               QStringLiteral("ELAN 7"),     QStringLiteral("Elan 7"),
                               QStringLiteral("elan 7"),     QStringLiteral("αγάπη 3"),
                               QStringLiteral("ΑΓΆΠΗ 3"),    QStringLiteral("Αγάπη 3"),
                               QStringLiteral("Title 77"),   QStringLiteral("title 77"),
                               QStringLiteral("Title 6"),    QStringLiteral("Title 399 "),
                               QStringLiteral(""),           QVariant(),
                               QStringLiteral("Only a blob")};
    struct Order {
        const char* query;
        const char* shown;
    };
    const Order orders[] = {
        {"", "AUID"},
        {"ORDER BY fldTitle", "fldTitle, AUID"},
        {"ORDER BY fldCat, fldTitle", "fldCat, fldTitle, AUID"},
        {"ORDER BY fldTitle DESC", "fldTitle DESC, AUID DESC"},
        {"ORDER BY AUID DESC", "AUID DESC"},
    };
    auto keysOf = [&](const QString& sql) {
        QSqlQuery all(m_db.database());
        EXPECT_TRUE(all.exec(sql)) << sql.toStdString();
        QList<qint64> keys;
        while (all.next()) keys << all.value(0).toLongLong();
        return keys;
    };
    for (bool blob : {false, true}) {
        if (blob) {
            // A blob of a title's bytes shows as that title.
            QSqlQuery q(m_db.database());
            ASSERT_TRUE(
                q.prepare(QStringLiteral("UPDATE songs SET fldTitle = :t WHERE AUID = :k")));
            for (const auto& [key, bytes] : {std::pair(2, QByteArray("Title 6")),
                                             std::pair(3333, QByteArray("Only a blob"))}) {
                q.bindValue(QStringLiteral(":t"), bytes);
                q.bindValue(QStringLiteral(":k"), key);
                ASSERT_TRUE(q.exec());
            }
        }
        for (const Order& order : orders) {
            // The last filter bounds the key itself, on both sides, as a count of a place does.
            for (const char* filter :
                 {"", "WHERE fldCat <> 3", "WHERE AUID >= 150 AND AUID <= 5850"}) {
                const std::string where =
                    std::string(order.query) + " " + filter + (blob ? " with a blob" : "");
                const QString select = QStringLiteral(
                                           "SELECT AUID, fldTitle, fldCat, fldMixed, fldBPM FROM "
                                           "songs ") +
                                       QString::fromUtf8(filter);
                GridQuery query = songs();
                query.sql = select + QLatin1Char(' ') + QString::fromUtf8(order.query);
                query.binds.clear();
                const QList<qint64> truth =
                    keysOf(select + QStringLiteral(" ORDER BY ") + QString::fromUtf8(order.shown));
                const int rows = int(truth.size());
                ASSERT_GT(rows, SqlGridSource::kSampledRows) << where;
                const int places[] = {
                    1,        2,   rows / 7, rows * 2 / 5, rows / 2, rows / 2 + 1, rows * 3 / 5,
                    rows - 1, rows};
                for (int row : places) {
                    DataGrid fresh;
                    open(fresh, query);
                    EXPECT_EQ(fresh.positionOf(truth.at(row - 1)), row) << where << ", row " << row;
                }
                DataGrid grid, twin;
                open(grid, query);
                open(twin, query);
                for (int row : places)
                    EXPECT_EQ(grid.positionOf(truth.at(row - 1)), row) << where << ", row " << row;
                for (const QVariant& title : titles) {
                    DataGrid fresh;
                    open(fresh, query);
                    const int expected = scanFind(twin, 2, title);
                    EXPECT_EQ(fresh.findRow(2, title), expected)
                        << where << ", title '" << title.toString().toStdString() << "'";
                    EXPECT_EQ(grid.findRow(2, title), expected)
                        << where << ", title '" << title.toString().toStdString() << "'";
                }
                EXPECT_FALSE(read(grid, rows / 2)) << where;
            }
        }
    }

    // A requery after rows were deleted and added, in the order's middle and at its ends, keeps
    // what it learnt of the result before; its places are the new result's.
    for (const Order& order : orders) {
        exec("DELETE FROM songs WHERE AUID % 23 = 4 OR AUID > 5900");
        exec(
            "INSERT OR IGNORE INTO songs (AUID, fldTitle, fldCat) VALUES (9000, 'Élan 7', 1), "
            "(9001, 'A first', 2), (9002, 'zz last', 3)");
        GridQuery query = songs();
        query.sql += QLatin1Char(' ') + QString::fromUtf8(order.query);
        DataGrid grid, twin;
        open(grid, query);
        (void)grid.positionOf(5000);  // a place counted: the result is sampled
        exec("DELETE FROM songs WHERE AUID % 29 = 5");
        ASSERT_TRUE(grid.requery());
        open(twin, query);
        const int rows = twin.rowCount();
        ASSERT_EQ(grid.rowCount(), rows) << order.query;
        for (int row : {1, rows / 5, rows * 2 / 5, rows / 2, rows * 4 / 5, rows}) {
            const QVariant key = twin.bookmark(row);
            EXPECT_EQ(grid.positionOf(key), row) << order.query << ", row " << row;
        }
        for (const QVariant& title :
             {QVariant(QStringLiteral("Élan 7")), QVariant(QStringLiteral("zz last"))})
            EXPECT_EQ(grid.findRow(2, title), scanFind(twin, 2, title)) << order.query;
    }

    // Changes since the reload: rows read before them show what they held; the others what the
    // database holds now.
    db::Connection other{QStringLiteral("other")};
    ASSERT_TRUE(other.open(m_dir.filePath(QStringLiteral("songs.db"))));
    for (db::Connection* writer : {&other, &m_db}) {
        // The last order is one whose index holds the filter's column: its places are counted
        // from rows whose places the reload counted, which the changes have moved.
        for (const char* order : {"", "ORDER BY fldTitle", "ORDER BY fldCat, fldTitle"}) {
            const std::string where =
                std::string(writer == &other ? "elsewhere" : "here") + " " + order;
            GridQuery query = songs();
            query.sql += QLatin1Char(' ') + QString::fromUtf8(order);
            DataGrid grid;
            open(grid, query);
            const int rows = grid.rowCount();
            (void)grid.value(rows * 3 / 5, 2);  // a page deep in the list read
            const QVariant readKey = grid.bookmark(rows * 3 / 5);
            const QVariant readTitle = grid.value(rows * 3 / 5, 2);
            ASSERT_FALSE(read(grid, rows / 4));
            const int unreadKey = grid.gridModel()->sqlSource()->isRowRead(4000 - 1) ? 4500 : 4000;
            ASSERT_TRUE(writer->exec(QStringLiteral("UPDATE songs SET fldTitle = 'Changed' WHERE "
                                                    "AUID IN (%1, %2, 3000)")
                                         .arg(readKey.toInt())
                                         .arg(unreadKey)));
            ASSERT_TRUE(writer->exec(
                QStringLiteral("INSERT INTO songs (AUID, fldTitle, fldCat) VALUES (7000, :t, 1)")
                    .replace(QStringLiteral(":t"),
                             QLatin1Char('\'') + readTitle.toString() + QLatin1Char('\''))));
            ASSERT_TRUE(writer->exec(QStringLiteral("DELETE FROM songs WHERE AUID = 50")));
            // A row near the start of each order moves the rows after it on by one.
            ASSERT_TRUE(writer->exec(QStringLiteral(
                "INSERT INTO songs (AUID, fldTitle, fldCat) VALUES (0, 'A first', 0)")));
            const QVariant finds[] = {QStringLiteral("Changed"), readTitle,
                                      QStringLiteral("Élan 7"), QStringLiteral("Title 77")};
            std::vector<int> found;
            for (const QVariant& title : finds) found.push_back(grid.findRow(2, title));
            std::vector<std::pair<int, int>> placed;
            for (int key : {unreadKey, 3000, 7000, 5999, 51, 0})
                placed.emplace_back(key, grid.positionOf(key));
            EXPECT_EQ(grid.positionOf(readKey), rows * 3 / 5) << where;  // as shown
            for (size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(found[i], scanFind(grid, 2, finds[i]))
                    << where << ", title '" << finds[i].toString().toStdString() << "'";
            }
            EXPECT_EQ(grid.value(rows * 3 / 5, 2), readTitle) << where;
            for (const auto& [key, position] : placed)
                EXPECT_EQ(position, scanPosition(grid, key)) << where << ", key " << key;
            // The next round's list as it was.
            ASSERT_TRUE(m_db.exec(QStringLiteral("DELETE FROM songs WHERE AUID IN (0, 7000)")));
            ASSERT_TRUE(m_db.exec(QStringLiteral(
                "INSERT INTO songs (AUID, fldTitle, fldCat) VALUES (50, 'Title 50', 1)")));
        }
    }
}

TEST_F(Lookups, AnOrderByATablesColumnKeepsThatColumnsOrder) {
    GridQuery query = songs();
    query.sql = QStringLiteral(
        "SELECT AUID, fldTitle, -fldCat AS fldCat FROM songs ORDER BY songs.fldCat, AUID");
    DataGrid grid;
    open(grid, query);
    QSqlQuery all(m_db.database());
    ASSERT_TRUE(all.exec(QStringLiteral("SELECT AUID FROM songs ORDER BY fldCat, AUID")));
    for (int p = 1; all.next(); ++p) {
        ASSERT_EQ(grid.bookmark(p).toLongLong(), all.value(0).toLongLong()) << p;
    }
    for (int p : {1, 600, 1600}) EXPECT_EQ(grid.positionOf(grid.bookmark(p)), p);
}

// Rows read answer with what the grid shows; rows not read yet with what the database holds
// now, which is what their page will show when read. Changes after the grid loaded, by another
// workstation or by another window on this connection: a row moved in the order, a row deleted
// from a page already read (the rows after it move up into that page, so the grid shows one of
// them nowhere), rows added.
TEST_F(Lookups, LookupsAfterTheDatabaseChangedAnswerWhatThePagesThenShow) {
    db::Connection other{QStringLiteral("other")};
    ASSERT_TRUE(other.open(m_dir.filePath(QStringLiteral("songs.db"))));
    for (db::Connection* writer : {&other, &m_db}) {
        for (int sort : {0, 2}) {  // the key's order and the title's
            const std::string where = std::string(writer == &other ? "elsewhere" : "here") +
                                      " sorted " + std::to_string(sort);
            exec("DELETE FROM songs WHERE AUID > 1600");  // the previous round's
            exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1600) "
                "INSERT OR REPLACE INTO songs (AUID, fldTitle, fldCat) "
                "SELECT i, 'Title ' || (i % 400), i % 7 FROM n");
            DataGrid grid;
            open(grid, songs(), sort);
            const QVariant onScreen = grid.bookmark(20);
            const QVariant read = grid.value(20, 2);
            const QVariant gone = grid.bookmark(10);
            ASSERT_TRUE(writer->exec(
                QStringLiteral("UPDATE songs SET fldTitle = 'A moved' WHERE AUID IN (1300, %1)")
                    .arg(onScreen.toInt())));
            ASSERT_TRUE(writer->exec(
                QStringLiteral("DELETE FROM songs WHERE AUID = %1").arg(gone.toInt())));
            ASSERT_TRUE(writer->exec(QStringLiteral(
                "INSERT INTO songs (AUID, fldTitle, fldCat) VALUES (1700, 'Title 2', 1), "
                "(1701, 'Title 3', 1)")));
            std::vector<std::pair<int, int>> answers;
            for (int key :
                 {1300, 501, 502, 900, 1599, 1700, 1701, 20, onScreen.toInt(), gone.toInt()}) {
                answers.emplace_back(key, grid.positionOf(key));
            }
            const int found = grid.findRow(2, QStringLiteral("A moved"));
            const int foundTitle = grid.findRow(2, QStringLiteral("Title 123"));
            EXPECT_EQ(grid.positionOf(onScreen), 20) << where;  // as shown
            EXPECT_EQ(grid.value(20, 2), read) << where;
            for (const auto& [key, position] : answers) {
                EXPECT_EQ(position, scanPosition(grid, key)) << where << " key " << key;
                if (position > 0) {
                    EXPECT_EQ(grid.bookmark(position).toInt(), key) << where;
                }
            }
            EXPECT_EQ(found, scanFind(grid, 2, QStringLiteral("A moved"))) << where;
            EXPECT_EQ(foundTitle, scanFind(grid, 2, QStringLiteral("Title 123"))) << where;
        }
    }
}

TEST_F(Lookups, AFindSeesRowsChangedInTheGridAndRowsAddedToIt) {
    DataGrid grid;
    open(grid, songs());
    grid.setEditable(true);
    ASSERT_TRUE(grid.setValue(1500, 2, QStringLiteral("Changed here")));
    EXPECT_EQ(grid.findRow(2, QStringLiteral("Changed here")), 1500);
    const QVariant key = grid.addRow({{QStringLiteral("fldTitle"), QStringLiteral("Added")}});
    ASSERT_TRUE(key.isValid());
    EXPECT_EQ(grid.findRow(2, QStringLiteral("Added")), kRows + 1);
    EXPECT_EQ(grid.positionOf(key), kRows + 1);
}

// A row added to a grid sorted by a column stands at the end of the grid but elsewhere in the
// database's order: finds and positions still answer the grid's own rows.
TEST_F(Lookups, AfterAnAddedRowFindsAnswerTheGridsRowsNotTheDatabasesOrder) {
    DataGrid grid;
    open(grid, songs(), 2);
    grid.setEditable(true);
    const int rows = grid.rowCount();
    const QVariant lastTitle = grid.value(rows, 2);
    const QVariant lastKey = grid.bookmark(rows);
    const QVariant key = grid.addRow({{QStringLiteral("fldTitle"), QStringLiteral("!first")}});
    ASSERT_TRUE(key.isValid());
    EXPECT_EQ(grid.findRow(2, lastTitle), scanFind(grid, 2, lastTitle));
    EXPECT_EQ(grid.value(grid.findRow(2, lastTitle), 2), lastTitle);
    EXPECT_EQ(grid.findRow(2, QStringLiteral("!first")), rows + 1);
    EXPECT_EQ(grid.positionOf(lastKey), rows);
    EXPECT_EQ(grid.positionOf(key), rows + 1);
}

TEST_F(Lookups, KeysNotReadYetAreFoundWithoutReadingTheirPage) {
    DataGrid grid, twin;
    open(grid, songs(), 2);  // by title: keys are far from their positions
    open(twin, songs(), 2);
    // Rows of one title keep the order of their keys, so that each has one place.
    EXPECT_EQ((QList<int>{grid.bookmark(1).toInt(), grid.bookmark(2).toInt(),
                          grid.bookmark(3).toInt(), grid.bookmark(4).toInt()}),
              (QList<int>{400, 800, 1200, 1600}));
    const int target = 1455;
    const QVariant key = twin.bookmark(target);
    EXPECT_EQ(grid.positionOf(key), target);
    EXPECT_FALSE(read(grid, target));
    // The same key written as text or as a whole double; other spellings are other keys.
    EXPECT_EQ(grid.positionOf(key.toString()), target);
    EXPECT_EQ(grid.positionOf(key.toDouble()), target);
    EXPECT_EQ(grid.positionOf(QStringLiteral("0") + key.toString()), 0);
    EXPECT_EQ(grid.positionOf(99999), 0);
    EXPECT_EQ(grid.positionOf(QVariant()), 0);
    // Keys before the one found, read or not, and after it.
    for (int p : {1, 2, 499, 500, 777, 1454, 1456, 1600}) {
        EXPECT_EQ(grid.positionOf(twin.bookmark(p)), p) << p;
    }
    EXPECT_FALSE(read(grid, 777));
}

TEST_F(Lookups, TheMapFollowsInsertsDeletesRefreshesSortingAndANewFilter) {
    DataGrid grid;
    open(grid, songs());
    (void)grid.value(1100, 1);  // the third page read as well
    auto expectLikeAScan = [&](const GridQuery& query, int sortColumn, Qt::SortOrder order,
                               const char* state) {
        DataGrid twin;
        open(twin, query, sortColumn, order);
        ASSERT_EQ(grid.rowCount(), twin.rowCount()) << state;
        for (int p : {1, 2, 3, 250, 499, 500, 501, 800, 1099, 1100, 1101, 1300, twin.rowCount()}) {
            if (p > twin.rowCount()) continue;
            const QVariant key = twin.bookmark(p);
            EXPECT_EQ(grid.positionOf(key), scanPosition(twin, key)) << state << " row " << p;
        }
        EXPECT_EQ(grid.positionOf(1201), scanPosition(twin, 1201)) << state;
    };
    expectLikeAScan(songs(), 0, Qt::AscendingOrder, "opened");

    // Deleting rows moves the rows below them up, read or not.
    grid.setBeforeDelete([](GridDeleteRequest&) {});
    grid.selectPosition(3);
    grid.selectPosition(700, true);
    grid.selectPosition(1100, true);
    ASSERT_EQ(grid.deleteSelectedRows(), 3);
    EXPECT_EQ(grid.positionOf(3), 0);
    EXPECT_EQ(grid.positionOf(4), 3);
    expectLikeAScan(songs(), 0, Qt::AscendingOrder, "after deletes");

    // An added row comes last.
    const QVariant added = grid.addRow({{QStringLiteral("fldTitle"), QStringLiteral("New")}});
    EXPECT_EQ(grid.positionOf(added), grid.rowCount());
    expectLikeAScan(songs(), 0, Qt::AscendingOrder, "after an insert");

    // A refresh keeps the row where it is; a changed key is found under its new value.
    exec("UPDATE songs SET fldTitle = 'Outside' WHERE AUID = 1102");
    grid.refreshBookmark(1102);
    EXPECT_EQ(grid.value(grid.positionOf(1102), 2).toString(), QStringLiteral("Outside"));
    grid.setEditable(true);
    const int row = grid.positionOf(1103);
    ASSERT_TRUE(grid.setValue(row, 1, 50000));
    EXPECT_EQ(grid.positionOf(50000), row);
    EXPECT_EQ(grid.positionOf(1103), 0);
    ASSERT_TRUE(grid.setValue(row, 1, 1103));

    // Sorting renumbers every row.
    grid.sortByColumn(2, Qt::DescendingOrder);
    expectLikeAScan(songs(), 2, Qt::DescendingOrder, "sorted by title");
    grid.sortByColumn(5);
    (void)grid.value(1000, 1);
    expectLikeAScan(songs(), 5, Qt::AscendingOrder, "sorted by BPM");

    // A new filter is a new result.
    ASSERT_TRUE(grid.bind(m_db.database(), songs(3)));
    (void)grid.value(1, 1);
    expectLikeAScan(songs(3), 0, Qt::AscendingOrder, "category 3");
    EXPECT_EQ(grid.positionOf(1201), 0);  // category 4
    exec("UPDATE songs SET fldCat = 3 WHERE AUID = 1201");
    ASSERT_TRUE(grid.requery());
    expectLikeAScan(songs(3), 0, Qt::AscendingOrder, "requeried");
}

TEST_F(Lookups, ARefreshReadsOnlyARowTheGridHasRead) {
    DataGrid grid;
    open(grid, songs());
    exec("UPDATE songs SET fldTitle = 'Outside' WHERE AUID IN (10, 1510)");
    grid.refreshBookmark(1510);
    EXPECT_FALSE(read(grid, 1510));  // nothing to refresh: it comes fresh when read
    grid.refreshBookmark(10);
    EXPECT_EQ(grid.value(10, 2).toString(), QStringLiteral("Outside"));
    EXPECT_EQ(grid.value(1510, 2).toString(), QStringLiteral("Outside"));
    // The mass-change path writes rows that were never read.
    ASSERT_TRUE(grid.writeField(1520, QStringLiteral("fldCat"), 99));
    EXPECT_EQ(grid.value(1520, 3).toInt(), 99);
}

TEST_F(Lookups, AGridWithoutAKeyColumnKeepsPositionsAsBookmarks) {
    GridQuery query = songs();
    query.keyField.clear();
    DataGrid grid;
    open(grid, query, 2);
    DataGrid twin;
    open(twin, query, 2);
    EXPECT_EQ(grid.bookmark(1200).toInt(), 1200);
    EXPECT_EQ(grid.positionOf(1200), 1200);
    EXPECT_EQ(grid.positionOf(kRows + 1), 0);
    EXPECT_EQ(grid.findRow(1, 1234), scanFind(twin, 1, 1234));
    EXPECT_EQ(grid.findRow(4, QStringLiteral("abc")), scanFind(twin, 4, QStringLiteral("abc")));
}

TEST(UnboundLookups, PositionsAreBookmarksAndTheWindowsValuesAreSearched) {
    DataGrid grid;
    grid.clearColumns();
    grid.addColumn(QStringLiteral("Time"));
    grid.addColumn(QStringLiteral("Slot"));
    int asked = 0;
    QString suffix = QStringLiteral("a");
    grid.setRowValues([&](int position, GridRowValues& values) {
        ++asked;
        values.set(1, QStringLiteral("%1:00").arg(position - 1, 2, 10, QLatin1Char('0')));
        values.set(2, position == 5 ? QVariant(suffix) : QVariant(position * 10));
    });
    grid.setRowCount(24);
    EXPECT_EQ(grid.findRow(1, QStringLiteral("07:00")), 8);
    EXPECT_EQ(grid.findRow(2, QStringLiteral("120")), 12);
    EXPECT_EQ(grid.findRow(2, QStringLiteral("a")), 5);
    EXPECT_EQ(grid.positionOf(7), 7);
    EXPECT_EQ(grid.positionOf(25), 0);
    EXPECT_EQ(grid.bookmark(7).toInt(), 7);
    suffix = QStringLiteral("b");
    const int before = asked;
    grid.refreshBookmark(5);
    EXPECT_EQ(grid.value(5, 2).toString(), QStringLiteral("b"));
    EXPECT_EQ(asked, before + 1);
}

// The wrapper each screen writes over its grid.
class SongsGrid : public KeyedGrid<qint64> {
public:
    using KeyedGrid::KeyedGrid;
    qint64 songId(int row) const { return idOf(row).value_or(0); }
    int rowOfSong(qint64 id) const { return rowOf(id); }
    void refreshSong(qint64 id) { refresh(id); }
};

enum class CategoryId : qint64 {};

TEST_F(Lookups, ACardReachesRowsThroughItsTypedWrapper) {
    DataGrid grid;
    open(grid, songs(), 2);
    SongsGrid songsGrid(&grid);
    const qint64 id = songsGrid.songId(1400);
    ASSERT_NE(id, 0);
    EXPECT_EQ(songsGrid.rowOfSong(id), 1400);
    EXPECT_EQ(songsGrid.rowOfSong(424242), 0);
    EXPECT_EQ(songsGrid.songId(0), 0);
    EXPECT_EQ(songsGrid.songId(kRows + 1), 0);

    ASSERT_TRUE(songsGrid.select(id));
    EXPECT_EQ(grid.currentPosition(), 1400);
    EXPECT_EQ(songsGrid.currentId(), std::optional<qint64>(id));
    QSqlQuery q(m_db.database());
    q.prepare(QStringLiteral("UPDATE songs SET fldBPM = 'fast' WHERE AUID = :k"));
    q.bindValue(QStringLiteral(":k"), id);
    ASSERT_TRUE(q.exec());
    songsGrid.refreshSong(id);
    EXPECT_EQ(grid.value(1400, 5).toString(), QStringLiteral("fast"));

    // A typed id, and a text key.
    KeyedGrid<CategoryId> byEnum(&grid);
    EXPECT_EQ(byEnum.rowOf(CategoryId(id)), 1400);
    EXPECT_EQ(byEnum.idOf(1400), std::optional<CategoryId>(CategoryId(id)));
    KeyedGrid<QString> byText(&grid);
    EXPECT_EQ(byText.rowOf(QString::number(id)), 1400);

    // A group row has no id.
    grid.setGroupColumn(3);
    EXPECT_FALSE(songsGrid.currentId().has_value());
}

// The grid's statements prepared on a connection (their text reads the grid's rows), and how many
// of them hold a row (and so the database's shared lock).
struct GridStatementsOn {
    QSet<sqlite3_stmt*> kept;
    int busy = 0;
};
GridStatementsOn gridStatementsOn(sqlite3* handle) {
    GridStatementsOn out;
    for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st;
         st = sqlite3_next_stmt(handle, st)) {
        if (!QString::fromUtf8(sqlite3_sql(st)).contains(QLatin1String("grid_rows"))) continue;
        out.kept.insert(st);
        if (sqlite3_stmt_busy(st)) ++out.busy;
    }
    return out;
}

// The keys of a query in an order, as a full read of the database gives them now.
QList<qint64> keysInOrder(const QSqlDatabase& db, const QString& sql, int category) {
    QSqlQuery all(db);
    QList<qint64> keys;
    if (!all.prepare(sql)) return keys;
    all.bindValue(QStringLiteral(":cat"), category);
    if (!all.exec()) return keys;
    while (all.next()) keys << all.value(0).toLongLong();
    return keys;
}

QList<qint64> shownKeys(DataGrid& grid) {
    QList<qint64> keys;
    for (int p = 1; p <= grid.rowCount(); ++p) keys << grid.value(p, 1).toLongLong();
    return keys;
}

// A card's jump onto a song deep in a list just requeried: its place, its page and the next, as
// the songs list does it; the rows there as the grid shows them.
QList<qint64> jumpOnto(DataGrid& grid, qint64 key, int* position) {
    EXPECT_TRUE(grid.requery());
    (void)grid.value(1, 1);
    *position = grid.positionOf(key);
    QList<qint64> keys;
    if (*position <= 0) return keys;
    grid.setCurrentPosition(*position);
    const int last = std::min(grid.rowCount(), *position + SqlGridSource::kPageRows);
    for (int p = std::max(1, *position - 150); p <= last; ++p)
        keys << grid.value(p, 1).toLongLong();
    return keys;
}

// Statements kept from one read to the next run again for every jump after a requery, and none
// holds a row between reads; a row changed, deleted or added between two reads, here or by another
// workstation, shows as the database holds it at the second read.
TEST_F(Lookups, KeptStatementsShowTheRowsTheDatabaseHoldsAtEachRead) {
    exec("CREATE INDEX idx_songs_title ON songs (fldTitle)");
    GridQuery query = songs();
    query.sql += QStringLiteral(" ORDER BY fldTitle");
    const QString truthSql = songs().sql + QStringLiteral(" ORDER BY fldTitle, AUID");
    DataGrid grid;
    open(grid, query);
    db::Connection other{QStringLiteral("other")};
    ASSERT_TRUE(other.open(m_dir.filePath(QStringLiteral("songs.db"))));

    auto expectJumpAsTheDatabase = [&](const char* state) {
        const QList<qint64> truth = keysInOrder(m_db.database(), truthSql, -1);
        const int target = int(truth.size()) * 2 / 3;
        int position = 0;
        const QList<qint64> shown = jumpOnto(grid, truth.at(target - 1), &position);
        EXPECT_EQ(position, target) << state;
        EXPECT_EQ(grid.rowCount(), truth.size()) << state;
        EXPECT_EQ(shown, truth.mid(target - 151, shown.size())) << state;
        const GridStatementsOn on = gridStatementsOn(m_db.handle());
        EXPECT_EQ(on.busy, 0) << state << ": a kept statement holds the database's lock";
    };
    expectJumpAsTheDatabase("first jump");
    const QSet<sqlite3_stmt*> first = gridStatementsOn(m_db.handle()).kept;
    EXPECT_FALSE(first.isEmpty());
    expectJumpAsTheDatabase("the same jump again");
    EXPECT_EQ(gridStatementsOn(m_db.handle()).kept, first) << "prepared again, not kept";
    // Writers need the lock the kept statements do not hold.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));

    for (db::Connection* writer : {&other, &m_db}) {
        const std::string who = writer == &other ? "elsewhere" : "here";
        const QList<qint64> truth = keysInOrder(m_db.database(), truthSql, -1);
        const qint64 moved = truth.at(int(truth.size()) * 2 / 3 + 10);
        const qint64 gone = truth.at(int(truth.size()) * 2 / 3 + 20);
        ASSERT_TRUE(writer->exec(
            QStringLiteral("UPDATE songs SET fldTitle = 'A moved %1' WHERE AUID = %1").arg(moved)));
        ASSERT_TRUE(writer->exec(QStringLiteral("DELETE FROM songs WHERE AUID = %1").arg(gone)));
        ASSERT_TRUE(writer->exec(
            QStringLiteral("INSERT INTO songs (AUID, fldTitle, fldCat) VALUES (%1, 'Title 3', 1)")
                .arg(5000 + (writer == &m_db ? 1 : 0))));
        expectJumpAsTheDatabase(("after changes " + who).c_str());
        // The row changed: its new title, in its new place.
        const int row = grid.positionOf(moved);
        ASSERT_GT(row, 0) << who;
        EXPECT_EQ(grid.value(row, 2).toString(), QStringLiteral("A moved %1").arg(moved)) << who;
        EXPECT_EQ(grid.positionOf(gone), 0) << who;
        EXPECT_EQ(grid.findRow(2, QStringLiteral("A moved %1").arg(moved)), row) << who;
        // A refresh of a row read before reads its state now.
        ASSERT_TRUE(writer->exec(
            QStringLiteral("UPDATE songs SET fldBPM = 'changed' WHERE AUID = %1").arg(moved)));
        grid.refreshBookmark(moved);
        EXPECT_EQ(grid.value(row, 5).toString(), QStringLiteral("changed")) << who;
    }
}

// The same statement text with other values bound (another category), another order and a
// return to an earlier one: each result shows its own rows in its own order.
TEST_F(Lookups, AnotherFilterOrOrderNeverShowsAnEarlierResultsRows) {
    exec("CREATE INDEX idx_songs_title ON songs (fldTitle)");
    struct State {
        int category;
        int sortColumn;  // 0: the query's own order (the key)
        Qt::SortOrder order;
        const char* shown;
    };
    const State states[] = {
        {-1, 0, Qt::AscendingOrder, "AUID"},
        {3, 2, Qt::AscendingOrder, "fldTitle, AUID"},
        {5, 2, Qt::AscendingOrder, "fldTitle, AUID"},
        {5, 2, Qt::DescendingOrder, "fldTitle DESC, AUID"},
        {3, 0, Qt::AscendingOrder, "AUID"},
        {-1, 2, Qt::AscendingOrder, "fldTitle, AUID"},
        {3, 2, Qt::AscendingOrder, "fldTitle, AUID"},
    };
    DataGrid grid;
    for (const State& s : states) {
        const std::string where = "category " + std::to_string(s.category) + " by " + s.shown;
        ASSERT_TRUE(grid.bind(m_db.database(), songs(s.category))) << where;
        if (s.sortColumn > 0) grid.sortByColumn(s.sortColumn, s.order);
        const QList<qint64> truth = keysInOrder(
            m_db.database(),
            songs(s.category).sql + QStringLiteral(" ORDER BY ") + QString::fromUtf8(s.shown),
            s.category);
        ASSERT_EQ(grid.rowCount(), truth.size()) << where;
        const int target = int(truth.size()) - int(truth.size()) / 5;
        EXPECT_EQ(grid.positionOf(truth.at(target - 1)), target) << where;
        EXPECT_EQ(grid.value(target, 1).toLongLong(), truth.at(target - 1)) << where;
        EXPECT_EQ(shownKeys(grid), truth) << where;
        EXPECT_EQ(grid.findRow(2, QStringLiteral("Title 123")),
                  scanFind(grid, 2, QStringLiteral("Title 123")))
            << where;
    }
}

// A kept statement after the schema changed (SQLite prepares it again): an index added or
// dropped, a column added to a table the query reads whole.
TEST_F(Lookups, KeptStatementsReadOnAfterTheSchemaChanged) {
    GridQuery query = songs();
    query.sql = QStringLiteral("SELECT * FROM songs ORDER BY fldTitle");
    const QString truthSql = QStringLiteral("SELECT AUID FROM songs ORDER BY fldTitle, AUID");
    DataGrid grid;
    open(grid, query);
    const char* changes[] = {
        "CREATE INDEX idx_songs_title ON songs (fldTitle)",
        "ALTER TABLE songs ADD COLUMN fldNew TEXT DEFAULT 'new'",
        "DROP INDEX idx_songs_title",
        nullptr,
    };
    for (const char* change : changes) {
        const std::string where = change ? change : "unchanged";
        const QList<qint64> truth = keysInOrder(m_db.database(), truthSql, -1);
        int position = 0;
        const QList<qint64> shown = jumpOnto(grid, truth.at(1199), &position);
        EXPECT_EQ(position, 1200) << "before " << where;
        EXPECT_EQ(shown, truth.mid(1200 - 151, shown.size())) << "before " << where;
        if (change) exec(change);
    }
    ASSERT_EQ(grid.columnCount(), 6);
    EXPECT_EQ(grid.value(1500, 6).toString(), QStringLiteral("new"));
}

// Another computer holds the database: the reads fail as they do without kept statements, and
// once it lets go the same statements read the rows again.
TEST_F(Lookups, ReadsAfterTheDatabaseWasBusyReadAgain) {
    exec("CREATE INDEX idx_songs_title ON songs (fldTitle)");
    GridQuery query = songs();
    query.sql += QStringLiteral(" ORDER BY fldTitle");
    const QList<qint64> truth =
        keysInOrder(m_db.database(), songs().sql + QStringLiteral(" ORDER BY fldTitle, AUID"), -1);
    DataGrid grid;
    open(grid, query);
    int position = 0;
    EXPECT_EQ(jumpOnto(grid, truth.at(699), &position),
              truth.mid(699 - 150, 151 + SqlGridSource::kPageRows));
    sqlite3_busy_timeout(m_db.handle(), 0);
    {
        test::DatabaseLock lock(m_dir.filePath(QStringLiteral("songs.db")));
        ASSERT_TRUE(lock.held()) << lock.answer().toStdString();
        QString error;
        EXPECT_FALSE(grid.requery(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(grid.positionOf(truth.at(599)), 600);  // the rows read answer
        (void)grid.value(1550, 1);                       // its page cannot be read
        EXPECT_EQ(gridStatementsOn(m_db.handle()).busy, 0);
    }
    EXPECT_EQ(jumpOnto(grid, truth.at(1099), &position),
              truth.mid(1099 - 150, 151 + SqlGridSource::kPageRows));
    EXPECT_EQ(position, 1100);
    EXPECT_EQ(shownKeys(grid), truth);
}

// The connection closed under a grid that keeps statements (the driver finalizes them): the grid
// reads nothing more, and a grid on the connection opened again reads its rows.
TEST_F(Lookups, AClosedConnectionLeavesNoKeptStatementToRun) {
    const QList<qint64> truth =
        keysInOrder(m_db.database(), songs().sql + QStringLiteral(" ORDER BY AUID"), -1);
    {
        DataGrid grid;
        open(grid, songs());
        int position = 0;
        EXPECT_EQ(jumpOnto(grid, truth.at(999), &position),
                  truth.mid(999 - 150, 151 + SqlGridSource::kPageRows));
        EXPECT_TRUE(m_db.close());
        EXPECT_EQ(grid.positionOf(1550), 0);  // not read, and nothing left to read it with
        EXPECT_FALSE(grid.value(1550, 1).isValid() && !grid.value(1550, 1).isNull());
        EXPECT_FALSE(grid.requery());
    }
    ASSERT_TRUE(m_db.open(m_dir.filePath(QStringLiteral("songs.db"))));
    DataGrid again;
    open(again, songs());
    EXPECT_EQ(shownKeys(again), truth);
}

// The grid reads its pages' texts past the driver: each text reads as the driver reads it, also
// texts that are not UTF-8 (SQLite's own reading of those differs from Qt's), a stored
// replacement character, noncharacters, characters beyond 16 bits and an embedded NUL, on the
// first row of a statement (the driver's) and on the rows after it.
TEST_F(Lookups, TextsReadAsTheDriverReadsThem) {
    exec("CREATE TABLE texts (AUID INTEGER PRIMARY KEY, fldText)");
    const char* texts[] = {
        "'plain'",       "'Αγάπη μου'", "'Élan, ça, niño'", "x'F09F8EB5'",
        "x'6100620063'", "x'EFBFBD'",   "x'EFBFBF'",        "x'EFBFBE'",
        "x'FF41'",       "x'80'",       "x'C080'",          "x'EDA080'",
        "x'F8888080'",   "x'C3'",       "x'61C3'",          "x'E282'",
        "x'F4908080'",   "''",          "x'41EFBFBD42FF'",  "x'CEB1CEB2CEB3'",
    };
    int key = 0;
    exec("BEGIN");
    for (int copy = 0; copy < 30; ++copy) {  // over two pages
        for (const char* text : texts) {
            exec(("INSERT INTO texts VALUES (" + std::to_string(++key) + ", CAST(" + text +
                  " AS TEXT))")
                     .c_str());
        }
    }
    exec("COMMIT");
    QSqlQuery driver(m_db.database());
    ASSERT_TRUE(driver.exec(QStringLiteral("SELECT AUID, fldText FROM texts ORDER BY AUID")));
    QStringList truth;
    while (driver.next()) truth << driver.value(1).toString();
    ASSERT_EQ(truth.size(), key);
    GridQuery query;
    query.sql = QStringLiteral("SELECT AUID, fldText FROM texts ORDER BY fldText");
    query.keyField = QStringLiteral("AUID");
    DataGrid grid;
    open(grid, query);
    for (int p = 1; p <= grid.rowCount(); ++p) {
        const int row = grid.value(p, 1).toInt();
        ASSERT_EQ(grid.value(p, 2).toString(), truth.at(row - 1))
            << "key " << row << " (" << texts[(row - 1) % std::size(texts)] << ")";
    }
    // A find compares the texts the walks read with what the pages show.
    for (int k : {6, 9, 13, 19}) {
        EXPECT_EQ(grid.findRow(2, truth.at(k - 1)), scanFind(grid, 2, truth.at(k - 1))) << k;
    }
}

}  // namespace

namespace {

// A text of absurd length in the database (ten million characters) is held in a cached row only
// up to a bound, whether its page read it or its row was read again; the rest is as stored.
TEST_F(Lookups, AnAbsurdlyLongTextIsCutInTheCachedRow) {
    exec("UPDATE songs SET fldTitle = substr(replace(hex(zeroblob(5242880)), '0', 'T'), 1, "
         "10485760) WHERE AUID = 2");
    DataGrid grid;
    open(grid, songs());
    const QString read = grid.value(2, 2).toString();
    EXPECT_EQ(read.size(), 65536);
    EXPECT_EQ(read.count(QLatin1Char('T')), 65536);
    EXPECT_EQ(grid.value(3, 2).toString(), QStringLiteral("Title 3"));
    EXPECT_EQ(grid.value(2, 1).toLongLong(), 2);

    exec("UPDATE songs SET fldTitle = substr(replace(hex(zeroblob(5242880)), '0', 'U'), 1, "
         "10485760) WHERE AUID = 2");
    grid.gridModel()->refreshSourceRow(1);
    const QString again = grid.value(2, 2).toString();
    EXPECT_EQ(again.size(), 65536);
    EXPECT_EQ(again.count(QLatin1Char('U')), 65536);
    EXPECT_EQ(grid.value(1, 2).toString(), QStringLiteral("Title 1"));
}

}  // namespace

// The grid's rows held a block of places at a time give every row where a plain list of them
// would: deletes in read and unread blocks and at their edges, appends, a shorter list, every
// place forgotten.
TEST(GridRowsTest, EveryRowStaysWhereAPlainListWouldHoldIt) {
    constexpr int kBlock = int(GridRows::kBlock);
    const int total = kBlock * 6 + 17;
    GridRows rows;
    std::vector<GridRows::Row> plain(static_cast<size_t>(total));
    rows.resize(size_t(total));
    auto write = [&](int place) {
        rows.slot(size_t(place)) = QVector<QVariant>{place};
        plain[size_t(place)] = QVector<QVariant>{place};
    };
    // The first block and the third read in full, single rows at the edges of others, the fifth
    // block unread.
    for (int p = 0; p < kBlock; ++p) write(p);
    for (int p = 2 * kBlock; p < 3 * kBlock; ++p) write(p);
    for (int p : {kBlock, 2 * kBlock - 1, 3 * kBlock, 4 * kBlock - 1, 5 * kBlock, total - 1}) write(p);
    auto expectSame = [&](const char* state) {
        ASSERT_EQ(rows.size(), plain.size()) << state;
        for (size_t p = 0; p < plain.size(); ++p) {
            ASSERT_EQ(bool(rows[p]), bool(plain[p])) << state << " place " << p;
            if (plain[p]) {
                ASSERT_EQ(*rows[p], *plain[p]) << state << " place " << p;
            }
        }
    };
    expectSame("written");
    struct Erase {
        int place;
        const char* where;
    };
    const Erase erases[] = {
        {kBlock + 5, "an unread row of a block of a few read rows"},
        {0, "the first row"},
        {kBlock - 1, "the last row of a read block"},
        {2 * kBlock, "the first row of a read block"},
        {4 * kBlock + 40, "a row of an unread block before a block's read first row"},
        {3 * kBlock + 40, "an unread row before a block's read first row"},
        {-1, "the last row"},
        {-2, "the row before the last"},
    };
    for (const Erase& e : erases) {
        // Counted from the end where below 0.
        const int place = e.place < 0 ? int(plain.size()) + e.place : e.place;
        rows.erase(size_t(place));
        plain.erase(plain.begin() + place);
        expectSame(e.where);
    }
    rows.push_back(QVector<QVariant>{-1});
    plain.emplace_back(QVector<QVariant>{-1});
    rows.push_back(std::nullopt);
    plain.emplace_back();
    expectSame("appended");
    // A shorter list grown again holds nothing past where it was cut.
    rows.resize(size_t(2 * kBlock + 3));
    plain.resize(size_t(2 * kBlock + 3));
    rows.resize(size_t(3 * kBlock));
    plain.resize(size_t(3 * kBlock));
    expectSame("cut and grown");
    rows.forgetAll();
    for (auto& row : plain) row.reset();
    expectSame("forgotten");
}
