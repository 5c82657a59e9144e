/*
 * Checks the helpers that carry Jet conventions over to SQLite: LIKE patterns from typed text,
 * booleans, the kind of a file told from its first bytes, and prefix searches written as index
 * ranges. For the prefix searches LIKE is the reference: the range must find the same titles, and
 * the query plan must show that it uses the index.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "DbFixture.h"
#include "platform/db/Jet.h"
#include "support/StockSqlite.h"

namespace brivon::test {

TEST(Jet, PatternsFromTheUsersText) {
    struct Case {
        const char* in;
        const char* literal;
        const char* jet;
    };
    // Both functions put a backslash before %, _ and the backslash itself, so typed text matches
    // literally. Only likePattern also turns * into % and ? into _, so "lo?e" becomes "lo_e".
    const Case cases[] = {
        {"abc", "abc", "abc"},
        {"50%", "50\\%", "50\\%"},
        {"a_b", "a\\_b", "a\\_b"},
        {"C:\\x", "C:\\\\x", "C:\\\\x"},
        {"*love*", "*love*", "%love%"},
        {"lo?e", "lo?e", "lo_e"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db::likeLiteral(QString::fromUtf8(c.in)), QString::fromUtf8(c.literal)) << c.in;
        EXPECT_EQ(db::likePattern(QString::fromUtf8(c.in)), QString::fromUtf8(c.jet)) << c.in;
    }
    // The outer percent signs are wildcards that the function adds; the escaped one comes from the
    // text.
    EXPECT_EQ(db::likeContains(QStringLiteral("10%")), QStringLiteral("%10\\%%"));
    EXPECT_EQ(db::likeStartsWith(QStringLiteral("a_")), QStringLiteral("a\\_%"));
}

TEST(Jet, BooleansReadAsNonZero) {
    // True is written as -1 but read from any of the non-zero values below, so a reader must not
    // compare with -1.
    EXPECT_EQ(db::toJetBool(true), -1);
    EXPECT_EQ(db::toJetBool(false), 0);
    EXPECT_TRUE(db::fromJetBool(-1));
    EXPECT_TRUE(db::fromJetBool(1));
    EXPECT_TRUE(db::fromJetBool(2.5));
    EXPECT_TRUE(db::fromJetBool(QStringLiteral("True")));
    EXPECT_FALSE(db::fromJetBool(0));
    EXPECT_FALSE(db::fromJetBool(QVariant()));
    EXPECT_FALSE(db::fromJetBool(QStringLiteral("")));
}

TEST(Jet, FileKindFromTheFirstBytes) {
    QTemporaryDir dir;
    // The file is closed when f goes out of scope, so its bytes are on disk before fileKind reads
    // them.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    const QByteArray jet =
        QByteArray("\x00\x01\x00\x00", 4) + "Standard Jet DB" + QByteArray(100, '\0');
    const QByteArray ace =
        QByteArray("\x00\x01\x00\x00", 4) + "Standard ACE DB" + QByteArray(100, '\0');
    EXPECT_EQ(db::fileKind(write("a.mdb", jet)), db::FileKind::Jet);
    EXPECT_EQ(db::fileKind(write("b.accdb", ace)), db::FileKind::Jet);
    EXPECT_EQ(db::fileKind(write("c.txt", "hello world, not a database")), db::FileKind::Other);
    EXPECT_EQ(db::fileKind(write("d.db", "")), db::FileKind::Other);
    EXPECT_EQ(db::fileKind(dir.filePath("missing")), db::FileKind::Other);
    {
        db::Connection c;
        db::Connection::Options o;
        o.createIfMissing = true;
        ASSERT_TRUE(c.open(dir.filePath("e.db"), o));
        // SQLite leaves a new file empty until the first write, and an empty file counts as Other,
        // as d.db shows. The table gives it a header.
        ASSERT_TRUE(c.exec("CREATE TABLE x (a)"));
    }
    EXPECT_EQ(db::fileKind(dir.filePath("e.db")), db::FileKind::SQLite);

    db::Connection c;
    EXPECT_FALSE(c.open(dir.filePath("a.mdb")));
    EXPECT_TRUE(c.lastError().contains("Jet")) << c.lastError().toStdString();
    EXPECT_FALSE(c.open(dir.filePath("c.txt")));
}

class PrefixSearch : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        run("CREATE TABLE s (id INTEGER PRIMARY KEY, title TEXT COLLATE NOCASE)");
        run("CREATE INDEX s_title ON s (title)");
        const char* titles[] = {"Love Me Do", "love story",  "LOVE",      "Lové",      "Lovers",
                                "Lov",        "Alone",       "ΆΝΝΑ",      "Άννα μου",  "αννα",
                                "Αννούλα",    "Ανν",         "100% Pure", "100 Pure",  "Éla",
                                "Ela",        "Eagle",       "zebra",     "a_b",       "axb",
                                "Kelvin",     "\u212Aelvin", "kettle",    "\u017Fong", "song",
                                "Ёлка",       "ёлка",        "Ель",       "θέμα",      "\u03D1έμα"};
        db::Query insert(db, "INSERT INTO s (title) VALUES (:t)");
        for (const char* t : titles) ASSERT_TRUE(insert.exec({{"t", QString::fromUtf8(t)}}));
    }
    QStringList viaRange(const QString& prefix) {
        // The condition and its values must be given the same parameter name. Ordering by id keeps
        // the index order out of the comparison with viaLike.
        return column(
            "SELECT title FROM s WHERE " + db::prefixCondition("title", "p") + " ORDER BY id",
            db::prefixValues("p", prefix));
    }
    QStringList viaLike(const QString& prefix) {
        // LIKE has no escape character in SQLite unless one is named, and likeStartsWith escapes
        // with a backslash.
        return column(
            QStringLiteral("SELECT title FROM s WHERE title LIKE :p ESCAPE '\\' ORDER BY id"),
            {{"p", db::likeStartsWith(prefix)}});
    }
};

TEST_F(PrefixSearch, RangeFindsWhatLikeFinds) {
    for (const char* p : {"love",   "LOVE", "lov", "lové",   "Άν", "άννα", "αν", "Ανν", "100%",
                          "100",    "é",    "e",   "E",      "z",  "a_",   "",   "q",   "k",
                          "\u212A", "KE",   "s",   "\u017F", "ёл", "ЁЛКА", "е",  "Θ",   "\u03D1"}) {
        const QString prefix = QString::fromUtf8(p);
        EXPECT_EQ(viaRange(prefix), viaLike(prefix)) << p;
    }
    // Case is ignored but accents count: "Love Me Do", "love story", "LOVE" and "Lovers" match,
    // "Lové" does not. Fixed counts also catch both searches failing alike.
    EXPECT_EQ(viaRange("love").size(), 4);
    EXPECT_EQ(viaRange("k").size(), 3);  // the Kelvin sign's "Kelvin" too
    EXPECT_EQ(viaRange(QString::fromUtf8("ёл")).size(), 2);
}

// A row the stock tool writes sorts in its index as the tool orders it, and the range finds it.
TEST_F(PrefixSearch, RangeFindsWhatTheStockToolWrote) {
    // The layer lets go of the file while the stock tool writes to it.
    db.close();
    const StockSqliteRun written = runStockSqlite(
        path(), QStringLiteral("INSERT INTO s (title) VALUES ('Ёжик'), ('ЁЖИК в тумане'), "
                               "('lovely'), ('Ægir');"));
    ASSERT_EQ(written.exitCode, 0) << written.errors.toStdString();
    ASSERT_TRUE(db.open(path()));
    for (const char* p : {"ёж", "Ё", "love", "æ", "Æ"}) {
        const QString prefix = QString::fromUtf8(p);
        EXPECT_EQ(viaRange(prefix), viaLike(prefix)) << p;
    }
    EXPECT_EQ(viaRange(QString::fromUtf8("ёж")).size(), 2);
    // The stock tool also has to accept the index that both programs have written to, which needs
    // the same sort order in each.
    EXPECT_EQ(stockIntegrityCheck(path()), "ok");
}

TEST_F(PrefixSearch, RangeUsesTheIndex) {
    // Equal results alone would not show how the rows were found. EXPLAIN QUERY PLAN returns the
    // chosen plan instead of the titles.
    db::Query plan(
        db, "EXPLAIN QUERY PLAN SELECT title FROM s WHERE " + db::prefixCondition("title", "p"));
    ASSERT_TRUE(plan.exec(db::prefixValues("p", "lo")));
    QString detail;
    while (plan.next()) detail += plan.text("detail");
    EXPECT_TRUE(detail.contains("USING COVERING INDEX s_title") ||
                detail.contains("USING INDEX s_title"))
        << detail.toStdString();
}

}  // namespace brivon::test
