/*
 * Opens the shipped main, stations and language databases from a temporary copy of the program
 * folder, checks their schema, default rows, column defaults and writes through a view, and then
 * runs the stock sqlite3 over the same files. The fixture opens the main database before a test
 * and closes all connections after it, so the tests can use the main connection at once. The
 * counting helper works on that connection; the other databases are counted directly through their
 * own. The last test closes the connections first, so that the tool has the files to itself.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "data/Connections.h"
#include "platform/db/Query.h"
#include "support/StockSqlite.h"
#include "support/TestEnvironment.h"

namespace brivon::test {

namespace {
// TempProgramFolder copies the program folder named by BRIVON_DIST_DIR; fall back on this build's.
const bool g_distKnown = [] {
    // An empty value counts as unset. This runs during static initialisation because the fixture's
    // folder member is built before SetUp, so setting the variable there would come too late.
    if (qEnvironmentVariableIsEmpty("BRIVON_DIST_DIR"))
        qputenv("BRIVON_DIST_DIR", BRIVON_BUILD_DIST_DIR);
    // The value carries no information; it gives the initialiser something to return so that it
    // runs once at start-up.
    return true;
}();
}  // namespace

// The databases the build ships, opened from a copy of the program folder.
class ShippedDatabases : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The file is checked before the open, so that a missing file is reported as such and not
        // as a failure to open.
        ASSERT_TRUE(QFileInfo::exists(mainDatabasePath(folder.path())))
            << "the build did not make the main database";
        ASSERT_TRUE(MainConnection().open(mainDatabasePath(folder.path())))
            << MainConnection().lastError().toStdString();
    }
    // googletest calls this even when an assertion in SetUp failed. The folder member is destroyed
    // after it, so the connections are closed before the files they use go away.
    void TearDown() override { closeAllConnections(); }
    // A negative count means the query failed. The failure is recorded here with the SQL and the
    // database's message, and the negative value goes back to the caller, whose own comparison
    // then normally fails as well.
    qint64 count(const QString& sql, const db::Fields& values = {}) {
        QString error;
        const qint64 n = db::count(MainConnection(), sql, values, &error);
        EXPECT_GE(n, 0) << sql.toStdString() << ": " << error.toStdString();
        return n;
    }
    TempProgramFolder folder;
};

TEST_F(ShippedDatabases, MainDatabaseHasTheTablesViewsAndDefaultRows) {
    db::Connection& db = MainConnection();
    EXPECT_EQ(db::fileKind(db.path()), db::FileKind::SQLite);
    // 49 tables and the songs search index (its table and its four own tables, the songs' tails,
    // the songs' artist names and the list of songs to fold again).
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name <> "
                    "'sqlite_sequence'"),
              57);
    // In LIKE an underscore matches any character, so it is escaped to stand for itself. The eight
    // are the index table, its four own tables and the three helpers for tails, artist names and
    // refolding: 1 + 4 + 3 = 8, and with the 49 others that makes the 57 above.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'snDatabase!_Search%' "
                    "ESCAPE '!' AND type = 'table'"),
              8);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'"), 7);
    for (const char* table : {"Rebroadcast_ScheduleV2", "snDatabase", "snArtists", "tblErrors",
                              "Com_List", "Playlists_Data", "Clocks_Schedule", "Global_Messages"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = :n"),
                        {{"n", table}}),
                  1)
            << table;
    }
    for (const char* view : {"AllSongs", "CommercialTimes", "CommercialIndex", "CommercialFiles",
                             "SPOTS_LOG", "ForceClocks_Query", "Playlists_Programming"}) {
        // SQLite resolves a view's tables and columns when the view is read, not when the schema
        // is loaded, so a count is needed to show that the view works. How many rows there are
        // does not matter.
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM ") + view), 0) << view;
    }
    // Key 0 is the row that stands for a category nobody entered, so it has to ship with the
    // database.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snCat1 WHERE AUID = 0 AND fldMusicType = :t",
                    {{"t", "not entered"}}),
              1);
    EXPECT_EQ(stockIntegrityCheck(db.path()), "ok");
}

TEST_F(ShippedDatabases, ColumnDefaultsAndTheUpdatableSongsView) {
    db::Connection& db = MainConnection();
    qint64 user = 0;
    ASSERT_TRUE(db::insertRow(db, "tblSecurityUsers",
                              {{"fldUserName", "Νίκος"}, {"fldPassword", "x"}}, &user));
    // The stored name ends in a final sigma and the bound one in a capital sigma, so both sides
    // must be folded for the match. textfold is not one of SQLite's own functions; the connection
    // has to supply it.
    db::Query u(db, "SELECT * FROM tblSecurityUsers WHERE textfold(fldUserName) = textfold(:n)");
    ASSERT_TRUE(u.exec({{"n", "ΝΊΚΟΣ"}}));
    ASSERT_TRUE(u.next());
    EXPECT_EQ(u.integer("AUID"), user);
    EXPECT_FALSE(u.boolean("fldAdministrator"));
    // Together the two checks tell a default of empty text from Null, which reading the text alone
    // might not.
    EXPECT_FALSE(u.isNull("fldCodeString"));
    EXPECT_EQ(u.text("fldCodeString"), "");
    EXPECT_EQ(u.integer("fldMaxSessionTime"), 0);
    // An unfinished SELECT keeps its read lock, so the query is ended before the same database is
    // written again.
    u.finish();

    qint64 song = 0;
    ASSERT_TRUE(db::insertRow(db, "snDatabase",
                              {{"fldTitle", "Σ' αγαπώ"}, {"fldBeatsPerMinute", 120.0}}, &song));
    db::Query s(db, "SELECT * FROM AllSongs WHERE AUID = :id");
    ASSERT_TRUE(s.exec({{"id", song}}));
    ASSERT_TRUE(s.next());
    EXPECT_TRUE(s.boolean("fldEnabled"));
    // True is stored as -1, so SQL that looks for enabled songs must compare with <> 0 and not
    // with = 1.
    EXPECT_EQ(s.integer("fldEnabled"), -1);
    EXPECT_EQ(s.text("fldProperties"), "");
    EXPECT_DOUBLE_EQ(s.number("BPM"), 120.0);
    s.finish();
    // SQLite writes to a view only through INSTEAD OF triggers. The table behind it is counted
    // afterwards to prove that the change, and then the delete, really arrived there.
    EXPECT_EQ(db::updateRows(db, "AllSongs", {{"fldEnabled", false}}, "AUID = :id", {{"id", song}}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE AUID = :id AND fldEnabled = 0",
                    {{"id", song}}),
              1);
    EXPECT_EQ(db::deleteRows(db, "AllSongs", "AUID = :id", {{"id", song}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE AUID = :id", {{"id", song}}), 0);
}

TEST_F(ShippedDatabases, StationListAndLanguagePack) {
    ASSERT_TRUE(StationsConnection().open(stationsListPath(folder.path())))
        << StationsConnection().lastError().toStdString();
    // The fixture's count is tied to the main connection, so this one is called with the
    // connection it needs.
    EXPECT_EQ(db::count(StationsConnection(), "SELECT COUNT(*) FROM STATIONSLIST"), 0);
    const QString pack = folder.file("Language Packs/English.bnl");
    ASSERT_TRUE(LanguageConnection().open(pack)) << LanguageConnection().lastError().toStdString();
    EXPECT_EQ(db::count(LanguageConnection(), "SELECT COUNT(*) FROM tblCodePage"), 1);
    EXPECT_GE(db::count(LanguageConnection(), "SELECT COUNT(*) FROM tblLanguageTable"), 0);
}

// What a station engineer's stock sqlite3 does to every database we ship: it checks each one, and
// writes, changes and deletes a row of every table (firing every trigger and filling every index)
// and reads every view, needing nothing but SQLite's own functions and collations.
TEST_F(ShippedDatabases, TheStockToolChecksAndWritesEveryShippedDatabase) {
    // SetUp has opened the main database; it is closed here so that no lock of the program stands
    // in the tool's way. TearDown calls this again.
    closeAllConnections();
    for (const QString& relative :
         {QStringLiteral("Databases/BNTN2DB-V1.MDB"), QStringLiteral("Databases/STATIONSLIST.mdb"),
          QStringLiteral("Language Packs/English.bnl")}) {
        SCOPED_TRACE(relative.toStdString());
        const QString path = folder.file(relative);
        QString script;
        int tables = 0;
        {
            // The block ends the queries and the connection before the tool runs on the same file.
            db::Connection schema(QStringLiteral("schema"));
            ASSERT_TRUE(schema.open(path)) << schema.lastError().toStdString();
            db::Query objects(schema, QStringLiteral("SELECT type, name FROM sqlite_master WHERE "
                                                     "type IN ('table', 'view') AND name NOT LIKE "
                                                     "'sqlite!_%' ESCAPE '!' ORDER BY name"));
            ASSERT_TRUE(objects.exec());
            QStringList views;
            QList<QPair<QString, QStringList>> columnsOf;
            while (objects.next()) {
                const QString name = objects.value(1).toString();
                if (objects.value(0).toString() == QLatin1String("view")) {
                    views << name;
                    continue;
                }
                QStringList columns;
                db::Query info(schema, QStringLiteral("SELECT name FROM pragma_table_info(:t)"));
                ASSERT_TRUE(info.exec({{"t", name}}));
                while (info.next()) columns << info.value(0).toString();
                columnsOf.append({name, columns});
            }
            // A quote inside a name is doubled, so a"b becomes "a""b". The name is taken by value
            // because replace changes it in place.
            const auto quoted = [](QString name) {
                return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                       QLatin1Char('"');
            };
            // A table t with one column a gives: BEGIN, INSERT with DEFAULT VALUES, UPDATE setting
            // "a" = "a", DELETE, ROLLBACK. Setting a column to itself still fires the update
            // triggers, and the rollback keeps the shipped rows for the checks that follow.
            for (const auto& [table, columns] : columnsOf) {
                ++tables;
                QStringList sets;
                for (const QString& c : columns) sets << quoted(c) + " = " + quoted(c);
                script += "BEGIN;\nINSERT INTO " + quoted(table) + " DEFAULT VALUES;\n";
                // An empty SET list would be a syntax error, so the UPDATE is left out when no
                // columns were found.
                if (!sets.isEmpty())
                    script += "UPDATE " + quoted(table) + " SET " + sets.join(", ") + ";\n";
                script += "DELETE FROM " + quoted(table) + ";\nROLLBACK;\n";
            }
            // The inner SELECT * makes SQLite resolve the view's columns, and the limit keeps the
            // read short.
            for (const QString& view : views)
                script += "SELECT count(*) FROM (SELECT * FROM " + quoted(view) + " LIMIT 1);\n";
            schema.close();
        }
        // Without this a file with no tables would give an empty script and pass.
        ASSERT_GT(tables, 0);
        const StockSqliteRun run = runStockSqlite(path, script);
        // The exit code is not asserted, since a constraint failure is allowed; the lines of the
        // error output decide.
        ASSERT_TRUE(run.started) << stockSqlitePath().toStdString() << ": "
                                 << run.errors.toStdString();
        // A row of defaults may break a table's own rules; nothing else may fail.
        for (const QString& line : run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.contains(QLatin1String("constraint failed"))) << line.toStdString();
        EXPECT_EQ(stockIntegrityCheck(path), "ok");
    }
}

}  // namespace brivon::test
