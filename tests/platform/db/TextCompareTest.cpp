#include <gtest/gtest.h>

#include "DbFixture.h"
#include "platform/db/Jet.h"
#include "platform/db/TextCompare.h"
#include "support/StockSqlite.h"

using brivon::db::compareText;
using brivon::db::likeMatch;

namespace brivon::test {

TEST(TextCompare, CaseFoldsEveryAlphabetButKeepsAccents) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Hello", "hELLO", true},
        {"ΟΔΥΣΣΕΑΣ", "οδυσσεας", true},
        {"ΟΔΥΣΣΕΑΣ", "Οδυσσεας", true},
        {"ΟΔΥΣΣΕΑΣ", "οδυσσεαΣ", true},
        {"ΟΔΥΣΣΕΑΣ", "οδυσσεας", true},
        {"οδυσσεας", "οδυσσεας", true},  // final sigma folds to sigma
        {"ΆΝΝΑ", "άννα", true},
        {"ÉLODIE", "élodie", true},
        {"Élodie", "Elodie", false},
        {"άννα", "αννα", false},
        {"Straße", "STRASSE", false},     // simple folding: ß is one letter
        {"Kelvin", "\u212Aelvin", true},  // KELVIN SIGN folds to k
        {"", "", true},
        {"a", "", false},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(compareText(a, b) == 0, c.equal) << c.a << " / " << c.b;
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        EXPECT_EQ(
            brivon::db::compareTextUtf8(ua.constData(), ua.size(), ub.constData(), ub.size()) == 0,
            c.equal)
            << c.a << " / " << c.b;
    }
}

// The stored text (UTF-8, as the index and ORDER BY compare it) and the text on screen compare
// alike: every pair of texts made of pieces that share their starts (same letters in other case
// or accents, marks, final sigma, letters past the BMP, a NUL after other letters), both ways.
TEST(TextCompare, StoredTextComparesAsTheTextOnScreen) {
    const char* const pieces[] = {"",    "a",  "A", "é", "e\u0301", "ΕΛΈΝΗ", "ελενη",      "Ελένη ",
                                  " 10", " 9", "σ", "ς", "ß",       "ss",    "\U0001D11E", "Ω"};
    QStringList texts;
    for (const char* a : pieces)
        for (const char* b : pieces)
            for (const char* c : {"", "b", "ά", " 2"})
                texts << QString::fromUtf8(a) + QString::fromUtf8(b) + QString::fromUtf8(c);
    // A NUL inside text sorts by its own key once other letters came before it.
    for (const char* tail : {"", "a", "A", "\u00e9"}) {
        texts << QStringLiteral("é") + QChar(0) + QString::fromUtf8(tail);
        texts << QStringLiteral("é") + QString::fromUtf8(tail);
    }
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    int checked = 0;
    for (const QString& a : texts) {
        const QByteArray ua = a.toUtf8();
        for (const QString& b : texts) {
            const QByteArray ub = b.toUtf8();
            const int stored = sign(
                brivon::db::compareTextUtf8(ua.constData(), ua.size(), ub.constData(), ub.size()));
            if (stored != sign(compareText(a, b))) {
                ADD_FAILURE() << a.toStdString() << " / " << b.toStdString();
                return;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100000);
}

TEST(TextCompare, AccentedLettersSortBesideTheirBaseLetter) {
    QStringList words = {QStringLiteral("ωρα"),   QStringLiteral("Όλα"),  QStringLiteral("άλφα"),
                         QStringLiteral("αβγ"),   QStringLiteral("zeta"), QStringLiteral("élan"),
                         QStringLiteral("Eagle"), QStringLiteral("ezra"), QStringLiteral("Ελα")};
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return compareText(a, b) < 0; });
    const QStringList expected = {
        QStringLiteral("Eagle"), QStringLiteral("élan"), QStringLiteral("ezra"),
        QStringLiteral("zeta"),  QStringLiteral("αβγ"),  QStringLiteral("άλφα"),
        QStringLiteral("Ελα"),   QStringLiteral("Όλα"),  QStringLiteral("ωρα")};
    EXPECT_EQ(words, expected);
}

TEST(TextCompare, LikeMatchesWildcardsAndEscapes) {
    struct Case {
        const char* pattern;
        const char* text;
        char32_t escape;
        bool match;
    };
    const Case cases[] = {
        {"%αγάπη%", "Η ΑΓΆΠΗ ΜΟΥ", 0, true},
        {"%αγαπη%", "Η ΑΓΆΠΗ ΜΟΥ", 0, false},
        {"σοφια_", "ΣΟΦΙΑΣ", 0, true},
        {"%σ", "ΟΔΥΣΣΕΑΣ", 0, true},
        {"é%", "Élodie", 0, true},
        {"a%b%c", "AxxBxxC", 0, true},
        {"a%b%c", "AxxBxx", 0, false},
        {"_", "", 0, false},
        {"%", "", 0, true},
        {"100\\%", "100%", U'\\', true},
        {"100\\%", "1000", U'\\', false},
        {"a\\_b", "a_b", U'\\', true},
        {"a\\_b", "axb", U'\\', false},
        {"50%", "50% off", 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(likeMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text), c.escape),
                  c.match)
            << c.pattern << " ~ " << c.text;
    }
}

class TextInSql : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        run(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)"));
        run(QStringLiteral("CREATE INDEX t_name ON t (name)"));
        const char* names[] = {"Οδυσσέας Ελύτης",
                               "ΟΔΥΣΣΕΑΣ",
                               "Μάνος Χατζιδάκις",
                               "Élodie",
                               "elodie",
                               "Zoë",
                               "zoe",
                               "100% Pure",
                               "100 Pure",
                               "a_b",
                               "axb",
                               "Straße",
                               "ΆΝΝΑ"};
        db::Query insert(db, QStringLiteral("INSERT INTO t (name) VALUES (:n)"));
        for (const char* n : names) ASSERT_TRUE(insert.exec({{"n", QString::fromUtf8(n)}}));
    }
};

// NOCASE is SQLite's own (ASCII letters alone folded), as the stock tools have it; a lookup by a
// name in another alphabet compares the folds of both sides, and LIKE folds every alphabet.
TEST_F(TextInSql, EqualityFoldsBothSidesAndLikeIsCaseInsensitiveForGreek) {
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name = :n"),
                     {{"n", QStringLiteral("οδυσσεας")}}),
              QStringList{});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name = :n ORDER BY id"),
                     {{"n", QStringLiteral("ELODIE")}}),
              QStringList{QStringLiteral("elodie")});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE textfold(name) = textfold(:n)"),
                     {{"n", QStringLiteral("οδυσσεας")}}),
              QStringList{QStringLiteral("ΟΔΥΣΣΕΑΣ")});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE textfold(name) = textfold(:n)"),
                     {{"n", QStringLiteral("άννα")}}),
              QStringList{QStringLiteral("ΆΝΝΑ")});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name LIKE :p ORDER BY id"),
                     {{"p", QStringLiteral("%ΕΛΎΤΗΣ")}}),
              QStringList{QStringLiteral("Οδυσσέας Ελύτης")});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name LIKE :p ORDER BY id"),
                     {{"p", QStringLiteral("%χατζιδ%")}}),
              QStringList{QStringLiteral("Μάνος Χατζιδάκις")});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name LIKE :p ORDER BY id"),
                     {{"p", QStringLiteral("élodie")}}),
              (QStringList{QStringLiteral("Élodie")}));
    EXPECT_EQ(column(QStringLiteral("SELECT upper(:a), lower(:b)"),
                     {{"a", QStringLiteral("ζωή")}, {"b", QStringLiteral("ΖΩΉ")}}),
              QStringList{QStringLiteral("ΖΩΉ")});
    EXPECT_EQ(column(QStringLiteral("SELECT lower(:b)"), {{"b", QStringLiteral("ΖΩΉ")}}),
              QStringList{QStringLiteral("ζωή")});
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM t WHERE name LIKE NULL")),
              QStringList{QStringLiteral("0")});
}

TEST_F(TextInSql, EscapedPatternsMatchTheUsersTextLiterally) {
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name LIKE :p ESCAPE '\\'"),
                     {{"p", db::likeContains(QStringLiteral("100%"))}}),
              QStringList{QStringLiteral("100% Pure")});
    EXPECT_EQ(
        column(QStringLiteral("SELECT name FROM t WHERE name LIKE :p ESCAPE '\\' ORDER BY id"),
               {{"p", db::likeLiteral(QStringLiteral("a_b"))}}),
        QStringList{QStringLiteral("a_b")});
    // Unescaped, '_' is a wildcard, as LIKE has it.
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name LIKE :p ORDER BY id"),
                     {{"p", QStringLiteral("a_b")}}),
              (QStringList{QStringLiteral("a_b"), QStringLiteral("axb")}));
    db::Query bad(db, QStringLiteral("SELECT name FROM t WHERE name LIKE :p ESCAPE 'ab'"));
    EXPECT_FALSE(bad.exec({{"p", QStringLiteral("x")}}) && bad.next());
    EXPECT_FALSE(bad.ok());
}

// A substring is looked for in the stored bytes, in every form a character folded to it takes,
// without folding the text: it must find exactly what the folded text holds, also where another
// character folds to one of its letters (the Kelvin sign, the long s, a final sigma, capitals),
// next to Greek and accents, in broken bytes and in the overlong forms the decoder reads. The
// folded text (textfold()) searched with instr() tells what the matcher's fold holds.
TEST_F(TextInSql, ASubstringFoundInTheStoredBytesIsOneTheFoldedTextHolds) {
    run(QStringLiteral("CREATE TABLE v (id INTEGER PRIMARY KEY, value TEXT)"));
    const char* values[] = {
        "'Hello World'",
        "'HELLO'",
        "'lo'",
        "'l'",
        "''",
        "'Λόγος lo'",
        "'Καλό'",
        "'\xE2\x84\xAA"
        "elvin'",  // KELVIN SIGN folds to 'k'
        "'Mi\xC5\xBF"
        "s'",  // LONG S folds to 's'
        "'Stra\xC3\x9F"
        "e'",
        "'Café Noir'",
        "'x ' || char(0) || ' lo'",
        "CAST(X'4C6FFF6C6F' AS TEXT)",    // "Lo" FF "lo"
        "CAST(X'61C04C6F' AS TEXT)",      // "a" C0 "Lo": a broken byte before ASCII
        "CAST(X'612FC0AF62' AS TEXT)",    // "a/" C0 AF "b": read "a//b"
        "CAST(X'78792FC0AF' AS TEXT)",    // "xy/" C0 AF: read "xy//"
        "CAST(X'2FE080AF' AS TEXT)",      // "/" E0 80 AF: read "//"
        "CAST(X'2FF08080AF7A' AS TEXT)",  // "/" F0 80 80 AF "z": read "//z"
        "CAST(X'C1AC6F' AS TEXT)",        // C1 AC "o": read "lo"
        "123",
        "X'6C6F'",
        "'ΟΔΥΣΣΕΑΣ'",
        "'οδυσσεας'",
        "'Λόγος'",
        "'\xE2\x84\xA6"
        "hm \xE2\x84\xAB"
        "'",                            // OHM SIGN, ANGSTROM SIGN
        "'Gro\xE1\xBA\x9E'",            // CAPITAL SHARP S
        "CAST(X'E08EB1CEB2' AS TEXT)",  // E0 8E B1 "β": read "αβ"
        "CAST(X'CEFFB1' AS TEXT)",      // CE FF B1: no character
    };
    for (const char* v : values)
        run(QStringLiteral("INSERT INTO v (value) VALUES (%1)").arg(QString::fromUtf8(v)));
    const char* literals[] = {"lo",       "LO", "l",   "o w",  "k",     "K",   "kelvin",
                              "s",        "ss", "mis", "//",   "y//",   "//z", "a//b",
                              "/b",       "x",  "12",  "é",    "λό",    "",    "hello world!",
                              "σ",        "ς",  "ΣΟΦ", "σεας", "ΣΣΕΑΣ", "ο",   "ό",
                              "ω",        "Ω",  "å",   "ß",    "groß",  "αβ",  "β",
                              "ε\xC2\xA0"};
    int matches = 0;
    for (const char* literal : literals) {
        const QString text = QString::fromUtf8(literal);
        for (const char* pattern : {"'%' || :l || '%'", "'%' || :l || '%' ESCAPE '\\'"}) {
            db::Query q(db, QStringLiteral("SELECT id, value LIKE %1, instr(textfold(value), "
                                           "textfold(:l)) > 0 FROM v ORDER BY id")
                                .arg(QLatin1String(pattern)));
            ASSERT_TRUE(q.exec({{":l", text}})) << q.error().toStdString();
            while (q.next()) {
                EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt())
                    << literal << " in value " << q.value(0).toInt() << " " << pattern;
                matches += q.value(1).toInt();
            }
        }
    }
    // The comparison is not between two misses: the folded letters and the overlong forms match.
    const struct {
        const char* literal;
        int id;
    } found[] = {{"k", 8},    {"s", 9},     {"mis", 9}, {"//", 15}, {"y//", 16}, {"//", 17},
                 {"//z", 18}, {"lo", 19},   {"lo", 13}, {"lo", 14}, {"lo", 12},  {"12", 20},
                 {"ς", 22},   {"σεας", 23}, {"λό", 24}, {"αβ", 27}};
    for (const auto& f : found)
        EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM v WHERE id = :id AND value LIKE "
                                        "'%' || :l || '%'"),
                         {{"id", f.id}, {"l", QString::fromUtf8(f.literal)}}),
                  QStringList{QStringLiteral("1")})
            << f.literal << " in value " << f.id;
    EXPECT_GT(matches, 60);
}

// A literal of ASCII characters is looked for in the stored bytes, which are read eight at a time
// for an overlong form: it is found at every place of texts of every length up to three words and
// a short last one, also where an overlong form stands before, after or in place of it, and never
// where only a byte that differs from its first letter in the case bit stands ('`' for '@', 0x11
// for '1').
TEST_F(TextInSql, ALiteralIsFoundAtEveryPlaceOfTheStoredBytes) {
    run(QStringLiteral("CREATE TABLE v (id INTEGER PRIMARY KEY, value TEXT)"));
    db::Query insert(db, QStringLiteral("INSERT INTO v (value) VALUES (CAST(:b AS TEXT))"));
    const QByteArray pieces[] = {"Lo", "lO", "@1", "1", "\xC1\xACo", "\xC0\xAF", "\xC1\xAC"};
    run(QStringLiteral("BEGIN"));
    for (int length = 0; length <= 24; ++length) {
        for (const QByteArray& piece : pieces) {
            for (int at = -1; at + piece.size() <= length; ++at) {
                QByteArray text(length, '`');
                for (int i = 0; i < length; i += 5) text[i] = '\x11';
                if (at >= 0) text.replace(at, piece.size(), piece);
                ASSERT_TRUE(insert.exec({{":b", text}})) << insert.error().toStdString();
            }
        }
    }
    run(QStringLiteral("COMMIT"));
    int matches = 0;
    for (const char* literal : {"lo", "LO", "@1", "@", "1", "`", "/", "o", "``l"}) {
        db::Query q(db,
                    QStringLiteral("SELECT sum(value LIKE '%' || :l || '%'), sum((value LIKE '%' "
                                   "|| :l || '%') <> (instr(textfold(value), textfold(:l)) > "
                                   "0)) FROM v"));
        ASSERT_TRUE(q.exec({{":l", QString::fromUtf8(literal)}}) && q.next())
            << q.error().toStdString();
        EXPECT_EQ(q.value(1).toInt(), 0) << literal;
        matches += q.value(0).toInt();
        EXPECT_GT(q.value(0).toInt(), 0) << literal;
    }
    EXPECT_GT(matches, 1000);
}

// Every character a text can hold, next to others, is found by a substring of what it folds to
// and by its own, and finds its folded self: the byte forms of each letter miss no character
// folded to it (the folds lie in the first two planes).
TEST_F(TextInSql, EveryCharacterIsFoundInTheStoredBytesByWhatItFoldsTo) {
    const QString missed = QStringLiteral(
        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 131071) "
        "SELECT count(*) FROM c WHERE (n < 55296 OR n > 57343) AND NOT ("
        "('xy' || char(n) || 'z') LIKE ('%' || textfold(char(n)) || 'z%') AND "
        "('x' || char(n) || 'z') LIKE ('%' || char(n) || '%') AND "
        "('x' || textfold(char(n)) || 'z') LIKE ('%x' || char(n) || '%'))");
    EXPECT_EQ(column(missed, {}), QStringList{QStringLiteral("0")});
}

TEST_F(TextInSql, IndexOrderIsTheStockToolsOrder) {
    // An index ordered otherwise than the stock tool orders it shows up in its check as rows
    // missing from the index, and in a lookup of a row it wrote.
    db::Query insert(db, QStringLiteral("INSERT INTO t (name) VALUES (:n)"));
    for (int i = 0; i < 300; ++i) {
        const QString s =
            QString::fromUtf8(i % 3 == 0 ? "Έλα %1" : (i % 3 == 1 ? "ela %1" : "ΈΛΑ%1"))
                .arg(i * 7919 % 1000);
        ASSERT_TRUE(insert.exec({{"n", s}}));
    }
    EXPECT_EQ(column(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(stockIntegrityCheck(path()), "ok");
    const StockSqliteRun written =
        runStockSqlite(path(), QStringLiteral("INSERT INTO t (name) VALUES ('Ёлка'), ('Eagle');"));
    ASSERT_EQ(written.exitCode, 0) << written.errors.toStdString();
    for (const char* name : {"Ёлка", "Eagle", "ΆΝΝΑ", "Élodie", "zoe", "Έλα 0"})
        EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name = :n"),
                         {{"n", QString::fromUtf8(name)}}),
                  QStringList{QString::fromUtf8(name)})
            << name;
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM t WHERE textfold(name) = textfold(:n)"),
                     {{"n", QStringLiteral("έλα 0")}}),
              QStringList{QStringLiteral("1")});
}

}  // namespace brivon::test
