#include <gtest/gtest.h>

#include "DbFixture.h"
#include "platform/db/Jet.h"
#include "platform/db/TextCompare.h"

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
    const char* const pieces[] = {"",       "a",       "A",           "é",  "e\u0301", "ΕΛΈΝΗ",
                                  "ελενη",  "Ελένη ",  " 10",         " 9", "σ",        "ς",
                                  "ß",      "ss",      "\U0001D11E", "Ω"};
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
            const int stored =
                sign(brivon::db::compareTextUtf8(ua.constData(), ua.size(), ub.constData(), ub.size()));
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

TEST_F(TextInSql, EqualityAndLikeAreCaseInsensitiveForGreek) {
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name = :n"),
                     {{"n", QStringLiteral("οδυσσεας")}}),
              QStringList{QStringLiteral("ΟΔΥΣΣΕΑΣ")});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM t WHERE name = :n"),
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

TEST_F(TextInSql, IndexOrderAgreesWithTheCollation) {
    // A collation that is not a total order, or differs from the one the index was built with,
    // shows up here as a corrupt index or a wrong lookup.
    db::Query insert(db, QStringLiteral("INSERT INTO t (name) VALUES (:n)"));
    for (int i = 0; i < 300; ++i) {
        const QString s =
            QString::fromUtf8(i % 3 == 0 ? "Έλα %1" : (i % 3 == 1 ? "ela %1" : "ΈΛΑ%1"))
                .arg(i * 7919 % 1000);
        ASSERT_TRUE(insert.exec({{"n", s}}));
    }
    EXPECT_EQ(column(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM t WHERE name = :n"),
                     {{"n", QStringLiteral("έλα 0")}}),
              QStringList{QStringLiteral("1")});
}

}  // namespace brivon::test
