// A file whose NOCASE indexes an earlier build ordered by the program's own comparison is rebuilt
// once in SQLite's own order when it is opened for use; the stock tool then checks it as sound
// and the program's lookups find exactly the right rows, also rows the tool wrote.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TextCompare.h"
#include "platform/db/TextOrder.h"
#include "support/StockSqlite.h"

namespace brivon::test {

namespace {

const char* const kNames[] = {"Dena Voss",   "Éclat Nouveau", "Tomas Hale", "Long Summer",
                              "Ωραία Νύχτα", "ΆΝΝΑ",          "Ёлка",       "ёлка",
                              "Zoë",         "zoe",           "Eagle",      "Élodie"};

int oldOrder(void*, int aLength, const void* a, int bLength, const void* b) {
    return db::compareTextUtf8(static_cast<const char*>(a), aLength, static_cast<const char*>(b),
                               bLength);
}

// A file as an earlier build left it: NOCASE indexes in the program's own order.
void writeOldStyleFile(const QString& path) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, oldOrder, nullptr),
        SQLITE_OK);
    std::string sql =
        "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, code INTEGER);"
        "CREATE INDEX t_name ON t (name);"
        "CREATE INDEX t_code ON t (code);";
    int code = 0;
    for (const char* n : kNames)
        sql += "INSERT INTO t (name, code) VALUES ('" + std::string(n) + "', " +
               std::to_string(++code) + ");";
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(handle);
    sqlite3_close(handle);
}

}  // namespace

TEST(TextOrder, AFileOfAnEarlierBuildIsRebuiltOnceAndThenHoldsForEveryTool) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("old.db"));
    writeOldStyleFile(path);
    ASSERT_NE(stockIntegrityCheck(path), "ok");  // the fault this mends

    db::Connection c(QStringLiteral("textorder"));
    ASSERT_TRUE(c.open(path)) << c.lastError().toStdString();
    bool rebuilt = false;
    QString error;
    ASSERT_TRUE(db::ensureTextOrder(c, &rebuilt, &error)) << error.toStdString();
    EXPECT_TRUE(rebuilt);
    ASSERT_TRUE(db::ensureTextOrder(c, &rebuilt, &error)) << error.toStdString();
    EXPECT_FALSE(rebuilt);  // marked: not redone
    c.close();
    EXPECT_EQ(stockIntegrityCheck(path), "ok");

    // The stock tool writes and deletes; every name is found as itself, once.
    const StockSqliteRun written = runStockSqlite(
        path, QStringLiteral("UPDATE t SET name = 'Éclat Nouveau II' WHERE code = 2;"
                             "INSERT INTO t (name, code) VALUES ('Ελένη', 13), ('Éclat', 14);"
                             "DELETE FROM t WHERE code = 6;"));
    ASSERT_EQ(written.exitCode, 0) << written.errors.toStdString();
    EXPECT_EQ(stockIntegrityCheck(path), "ok");
    ASSERT_TRUE(c.open(path)) << c.lastError().toStdString();
    ASSERT_TRUE(db::ensureTextOrder(c, &rebuilt, &error));
    EXPECT_FALSE(rebuilt);
    struct Lookup {
        const char* name;
        int code;  // 0: none
    };
    const Lookup lookups[] = {
        {"Dena Voss", 1},     {"Éclat Nouveau II", 2},
        {"Éclat Nouveau", 0}, {"Tomas Hale", 3},
        {"Long Summer", 4},   {"Ωραία Νύχτα", 5},
        {"ΆΝΝΑ", 0},          {"Ёлка", 7},
        {"ёлка", 8},          {"Zoë", 9},
        {"zoe", 10},          {"EAGLE", 11},
        {"Élodie", 12},       {"Ελένη", 13},
        {"Éclat", 14},
    };
    for (const Lookup& l : lookups) {
        db::Query q(c, QStringLiteral("SELECT code FROM t WHERE name = :n"));
        ASSERT_TRUE(q.exec({{QStringLiteral(":n"), QString::fromUtf8(l.name)}}));
        QList<int> codes;
        while (q.next()) codes << q.value(0).toInt();
        EXPECT_EQ(codes, l.code ? QList<int>{l.code} : QList<int>{}) << l.name;
    }
}

}  // namespace brivon::test
