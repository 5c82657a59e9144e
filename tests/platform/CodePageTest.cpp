/*
 * Checks the conversion between QString and code page bytes: known text and bytes compared in both
 * directions, the replacement of what a page cannot hold, and the settable system page that
 * toSystem and fromSystem use. The 8-bit pages are compared with literal bytes, so an error that
 * cancels out in a round trip still fails.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"

using brivon::CodePage;

TEST(CodePage, RoundTripsEachSupportedPage) {
    struct Case {
        int codePage;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {1253, QString::fromUtf8("Κάθε"), QByteArray("\xCA\xDC\xE8\xE5")},
        {1252, QString::fromUtf8("Café €"), QByteArray("Caf\xE9 \x80")},
        {1250, QString::fromUtf8("Łódź"), QByteArray("\xA3\xF3\x64\x9F")},
        {1251, QString::fromUtf8("Радио"), QByteArray("\xD0\xE0\xE4\xE8\xEE")},
        {437, QString::fromUtf8("Ç"), QByteArray("\x80")},
        {850, QString::fromUtf8("ß"), QByteArray("\xE1")},
        {65001, QString::fromUtf8("Ünïcødé"), QString::fromUtf8("Ünïcødé").toUtf8()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(CodePage::isSupported(c.codePage)) << c.codePage;
        EXPECT_EQ(CodePage::fromUnicode(c.text, c.codePage), c.bytes) << c.codePage;
        EXPECT_EQ(CodePage::toUnicode(c.bytes, c.codePage), c.text) << c.codePage;
    }
    for (int cp = 1250; cp <= 1257; ++cp) EXPECT_TRUE(CodePage::isSupported(cp)) << cp;
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(CodePage::fromUnicode(QString::fromUtf8("AΩB€"), 1252), QByteArray("A?B\x80"));
    // The emoji takes two UTF-16 units in a QString but must give a single question mark, so a
    // surrogate pair has to count as one character.
    EXPECT_EQ(CodePage::fromUnicode(QString::fromUtf8("x😀y"), 1253), QByteArray("x?y"));
    // 0x81 is undefined in Windows-1252.
    EXPECT_EQ(CodePage::toUnicode(QByteArray("a\x81z"), 1252), QString::fromUtf8("a\uFFFDz"));
    EXPECT_FALSE(CodePage::isSupported(12345));
}

TEST(CodePage, SystemCodePageIsUtf8UnlessSet) {
    EXPECT_EQ(CodePage::systemCodePage(), CodePage::kUtf8);
    CodePage::setSystemCodePage(1253);
    EXPECT_EQ(CodePage::toSystem(QString::fromUtf8("Ω")), QByteArray("\xD9"));
    // The page is shared state, so it goes back to UTF-8. The next line depends on that: CE A9 is
    // Ω in UTF-8, while page 1253 writes it as D9.
    CodePage::setSystemCodePage(CodePage::kUtf8);
    EXPECT_EQ(CodePage::fromSystem(QByteArray("\xCE\xA9")), QString::fromUtf8("Ω"));
}
