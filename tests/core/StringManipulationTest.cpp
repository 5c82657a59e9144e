#include <gtest/gtest.h>

#include <QLocale>
#include <QVariantList>

#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "platform/OleDate.h"
#include "platform/VbRuntime.h"

#include "support/CoreGlobals.h"

using namespace brivon;
using namespace brivon::StringManipulation;

namespace {

class StringManipulationTest : public ::testing::Test {
protected:
    test::CoreGlobals m_globals;

    void SetUp() override {
        vb::setNumberSeparators(u'.', u',');
        setCriticalMessageHook([this](const QString& text) { m_messages << text; });
    }
    void TearDown() override {
        vb::setNumberSeparators(u'.', u',');
    }
    QStringList m_messages;
};

}  // namespace

TEST_F(StringManipulationTest, NullSafeTexts) {
    EXPECT_EQ(NoQuotesText(vb::null()), "");
    EXPECT_EQ(NoQuotesText(QVariant()), "");
    EXPECT_EQ(NoQuotesText("say \"hi\""), "say 'hi'");
    EXPECT_EQ(NoQuotesText("a\r\nb"), "ab");
    EXPECT_EQ(NoQuotesText("a\nb\rc"), "a\nb\rc");
    EXPECT_EQ(NoQuotesText(QVariant(120.5)), "120.5");
    EXPECT_EQ(NoQuotesText(QVariant(12)), "12");
    EXPECT_EQ(NoQuotesText(QVariant(QVariantList{1})), "");

    const QVariant zero = NoNullNumber(vb::null());
    EXPECT_EQ(zero.metaType(), QMetaType::fromType<qint16>());
    EXPECT_EQ(zero.toInt(), 0);
    EXPECT_EQ(NoNullNumber(QVariant(0)), QVariant(0));
    const QVariant twelve = NoNullNumber(QVariant("12"));
    EXPECT_EQ(twelve.metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(twelve.toString(), "12");

    EXPECT_EQ(NoNullText(vb::null()).toString(), "-");
    EXPECT_EQ(NoNullText(QVariant()).toString(), "-");
    EXPECT_EQ(NoNullText(QString("")).toString(), "-");
    EXPECT_EQ(NoNullText(QString("x")).toString(), "x");
    EXPECT_EQ(NoNullText(QVariant(5)), QVariant(5));

    EXPECT_EQ(CleanDisplayText("NotEntered"), "");
    EXPECT_EQ(CleanDisplayText("notentered"), "notentered");
    EXPECT_EQ(CleanDisplayText(" A-B & C "), "A B + C");
    EXPECT_EQ(CleanDisplayText(vb::null()), "");
}

TEST_F(StringManipulationTest, SqlTexts) {
    const OleDate moment = OleDate::fromParts(2006, 11, 25, 17, 5, 9);
    EXPECT_EQ(SQLDateTime(moment), "#11/25/2006 17:05:09#");
    EXPECT_EQ(SQLDate(moment), "11/25/2006");
    EXPECT_EQ(SQLDate(OleDate::fromParts(2011, 5, 3)), "05/03/2011");
    EXPECT_EQ(SQLLikeText("*ab\"c*"), "%ab'c%");
    EXPECT_EQ(SQLLikeText(vb::null()), "");
    EXPECT_THROW(SQLLikeText(QVariant(QVariantList{1})), VbError);
}

TEST_F(StringManipulationTest, ClockTexts) {
    const OleDate moment = OleDate::fromParts(2006, 11, 25, 17, 5, 9);
    EXPECT_EQ(TimeText(QVariant::fromValue(moment)), "17:05:09");
    EXPECT_EQ(TimeText(QVariant(QDateTime(QDate(2006, 1, 2), QTime(9, 3, 4)))), "09:03:04");
    EXPECT_EQ(TimeText(QVariant("17:05")), "17:05:00");
    EXPECT_EQ(TimeText(QVariant("25/11/2006 17:05:09")), "17:05:09");
    EXPECT_EQ(TimeText(QVariant(12.5)), "n/a");
    EXPECT_EQ(TimeText(QVariant("later")), "n/a");
    EXPECT_EQ(TimeText(vb::null()), "n/a");
    EXPECT_EQ(HourMinuteText(moment), "17:05");
    EXPECT_EQ(HourMinuteText(OleDate::fromParts(2006, 11, 25, 9, 3)), "09:03");
}

TEST_F(StringManipulationTest, SecondsToText) {
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        {0, "n/a"},
        {0.9, "n/a"},
        {1, "1sec"},
        {59.99, "59sec"},
        {60, "01:00\""},
        {3599, "59:59\""},
        {3600, "1:00:00\""},
        {86399, "23:59:59\""},
        {86400, "24:00:00\""},
        {90061, "25:01:01\""},
        {-5, "n/a"},
        {600.7, "10:00\""},
    };
    for (const auto& c : cases) EXPECT_EQ(SecondsToText(c.seconds), c.expected) << c.seconds;
}

TEST_F(StringManipulationTest, SecondsToTime) {
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        {3599, "59:59"},     {3599.4, "00:59:59"}, {3600, "01:00:00"},
        {90.5, "01:30"},     {91.5, "01:32"},      {0, "00:00"},
        {40000, "11:06:40"}, {32767, "09:06:07"},  {3e9, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecondsToTime(c.seconds), c.expected) << c.seconds;
        EXPECT_EQ(SecondsToTime2(c.seconds), c.expected) << c.seconds;
    }
}

TEST_F(StringManipulationTest, CueTextsMinutesAndRounding) {
    EXPECT_EQ(SecondsToCueText(65.37), "01:05:37");
    EXPECT_EQ(SecondsToCueText(12.996), "00:13:00");
    EXPECT_EQ(SecondsToCueText(3725.5), "02:05:50");
    EXPECT_EQ(SecondsToCueText(207.45), "03:27:45");
    EXPECT_EQ(SecondsToCueText(0.005), "00:00:01");
    EXPECT_EQ(SecondsToCueText(-3), "00:00:00");

    EXPECT_EQ(SecondsToMinutes(QVariant(89)), 1);
    EXPECT_EQ(SecondsToMinutes(QVariant(90)), 2);
    EXPECT_EQ(SecondsToMinutes(QVariant(29.9)), 0);
    EXPECT_EQ(SecondsToMinutes(QVariant("150")), 3);
    EXPECT_EQ(SecondsToMinutes(QVariant("ninety")), 0);
    EXPECT_EQ(SecondsToMinutes(vb::null()), 0);
    EXPECT_EQ(SecondsToMinutes(QVariant(1e9)), 0);

    EXPECT_EQ(Round2(2.675), 2.68);
    EXPECT_EQ(Round2(1.005), 1.01);
    EXPECT_EQ(Round2(-1.005), -1.01);
    EXPECT_EQ(Round2(0.125), 0.13);
    EXPECT_EQ(Round2(3.14159), 3.14);
}

TEST_F(StringManipulationTest, PathPieces) {
    const struct {
        const char* path;
        const char* name;
    } names[] = {
        {"D:\\Music\\My_Song.mp3", "My Song"},
        {"a.b", "a.b"},
        {"C:\\x\\Song.flac", "Song"},
        {"C:\\my.folder\\Song", "Song"},
        {"/srv/music/Say \"Hi\".mp3", "Say 'Hi'"},
        {"Track_01", "Track 01"},
    };
    for (const auto& c : names) EXPECT_EQ(ExtractNameFromFile(c.path), c.name) << c.path;

    EXPECT_EQ(FileNameOnly("D:\\Audio\\a \"b\".mp3"), "a 'b'.mp3");
    EXPECT_EQ(FileNameOnly("a.mp3"), "a.mp3");
    EXPECT_EQ(ExtractPathFromFile("D:\\Audio\\a.mp3"), "D:\\Audio\\");
    EXPECT_EQ(ExtractPathFromFile("a.mp3"), "");
    EXPECT_EQ(ExtractPathFromFile("/srv/a.mp3"), "/srv/");

    EXPECT_EQ(RemoveTrailingBackslash("C:\\"), "C:\\");
    EXPECT_EQ(RemoveTrailingBackslash("D:\\Audio\\"), "D:\\Audio");
    EXPECT_EQ(RemoveTrailingBackslash("\\\\STUDIO\\"), "\\\\STUDIO");
    EXPECT_EQ(RemoveTrailingBackslash("D:\\Audio"), "D:\\Audio");
    EXPECT_EQ(RemoveTrailingBackslash("/srv/"), "/srv");

    EXPECT_EQ(ValidFileName("a\\b/c?d*e:f<g>h|i"), "a b c d e f g h i");
    EXPECT_EQ(ValidFileName("  x:  "), "x");
    EXPECT_EQ(ValidFileName("say \"x\""), "say \"x\"");
    EXPECT_EQ(TrimAtNull(QString::fromUtf8("abc\0def", 7)), "abc");
    EXPECT_EQ(TrimAtNull("abc"), "abc");
}

TEST_F(StringManipulationTest, SongFilter) {
    EXPECT_EQ(MakeSongFilter(3, 0, 0, 1980, 0, qint16(0), qint16(0), 0.0, 120.5, 0, ""),
              "C1=3!DF=1980!BT=120.5");
    EXPECT_EQ(MakeSongFilter(0, 0, 0, 0, 0, qint16(0), qint16(0), 0.0, 0.0, 0, ""), "");
    EXPECT_EQ(MakeSongFilter(), "");
    EXPECT_EQ(MakeSongFilter(vb::null(), 2), "C2=2");
    EXPECT_EQ(MakeSongFilter(1, 2, 3, 1970, 1990, qint16(1), qint16(4), 90.0, 130.0, 5, "Fast"),
              "C1=1!C2=2!C3=3!DF=1970!DT=1990!VF=1!VT=4!BF=90!BT=130!VP=5!SP=Fast");
    EXPECT_EQ(MakeSongFilter({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "Fast"), "SP=Fast");
    EXPECT_EQ(MakeSongFilter({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, vb::null()), "");
    EXPECT_THROW(MakeSongFilter("abc"), VbError);
    vb::setNumberSeparators(u',', u'.');
    EXPECT_EQ(MakeSongFilter({}, {}, {}, {}, {}, {}, {}, {}, 120.5), "BT=120,5");

    QString key = "unset";
    QVariant value = "unset";
    EXPECT_TRUE(GetFilterValue("JC=4!DU=30", key, value));
    EXPECT_EQ(key, "JC");
    EXPECT_EQ(value.toString(), "4");
    value = "kept";
    EXPECT_FALSE(GetFilterValue("TR", key, value));
    EXPECT_EQ(key, "TR");
    EXPECT_EQ(value.toString(), "kept");
    EXPECT_FALSE(GetFilterValue("TR!SA=5", key, value));
    EXPECT_EQ(key, "TR");
    key = "before";
    EXPECT_FALSE(GetFilterValue("", key, value));
    EXPECT_EQ(key, "before");
    EXPECT_TRUE(GetFilterValue("A=B=C", key, value));
    EXPECT_EQ(key, "A");
    EXPECT_EQ(value.toString(), "B");
    EXPECT_TRUE(GetFilterValue("SP=", key, value));
    EXPECT_EQ(value.toString(), "");
}

TEST_F(StringManipulationTest, LocaleItems) {
    EXPECT_EQ(GetCurrentLocaleInfo(kLocaleSystemDefault, kLocaleCurrency),
              QLocale::system().currencySymbol());
    EXPECT_EQ(GetCurrencySymbol(), QLocale::system().currencySymbol());
    EXPECT_EQ(GetCurrentLocaleInfo(kLocaleUserDefault, kLocaleDecimal), ".");
    EXPECT_EQ(GetCurrentLocaleInfo(kLocaleUserDefault, kLocaleThousand), ",");
    EXPECT_EQ(GetCurrentLocaleInfo(kLocaleUserDefault, kLocaleDate), "/");
    EXPECT_EQ(GetCurrentLocaleInfo(kLocaleUserDefault, kLocaleTime), ":");
    EXPECT_EQ(GetCurrentLocaleInfo(kLocaleUserDefault, kLocaleShortDate), "dd/MM/yyyy");
    EXPECT_EQ(GetCurrentLocaleInfo(kLocaleUserDefault, 9999), "");
}

TEST_F(StringManipulationTest, ConvertPluralByLanguage) {
    EXPECT_EQ(ConvertPlural("Monday", "English"), "Every Monday");
    EXPECT_EQ(ConvertPlural("Monday", "Greek"), QString::fromUtf8("Κάθε Monday"));
    EXPECT_EQ(ConvertPlural("Monday", "French"), "Monday");
    EXPECT_EQ(ConvertPlural("Monday", "english"), "Monday");
    EXPECT_EQ(ConvertPlural("Monday"), "Every Monday");
    setLanguagePackNameProvider([] { return QStringLiteral("Greek"); });
    EXPECT_EQ(ConvertPlural("Friday"), QString::fromUtf8("Κάθε Friday"));
}

TEST_F(StringManipulationTest, CalculateDaysMapsIntoTheReferenceWeek) {
    const struct {
        OleDate moment;
        OleDate expected;
    } cases[] = {
        // Wednesday 25 November 2009 17:05:09.7 -> Wednesday 10 January 1900 17:05:09.
        {OleDate::fromParts(2009, 11, 25, 17, 5, 9, 700),
         OleDate::fromParts(1900, 1, 10, 17, 5, 9)},
        {OleDate::fromParts(2026, 12, 13, 0, 0, 0), OleDate::fromParts(1900, 1, 7)},  // Sunday
        {OleDate::fromParts(2026, 12, 19, 23, 59, 59), OleDate::fromParts(1900, 1, 13, 23, 59, 59)},
        {OleDate(-1.25), OleDate::fromParts(1900, 1, 12, 6, 0, 0)},  // Friday 29 December 1899
        {OleDate::fromParts(1900, 1, 9, 8, 0, 0), OleDate::fromParts(1900, 1, 9, 8, 0, 0)},
    };
    for (const auto& c : cases) {
        const OleDate r = CalculateDays(c.moment);
        EXPECT_NEAR(r.value(), c.expected.value(), 1e-9) << c.moment.value();
        EXPECT_EQ(r.weekday(), c.moment.weekday());
    }
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_THROW(CalculateDays(OleDate(std::numeric_limits<double>::quiet_NaN())), VbError);
}

TEST_F(StringManipulationTest, SupportAddressIsASetting) {
    EXPECT_EQ(supportAddress(), "");
    setSupportAddress("help@station.example");
    EXPECT_EQ(supportAddress(), "help@station.example");
    setSupportAddress(QString());
}

TEST(VbErrorTest, CarriesNumberSourceAndStandardDescription) {
    const VbError e(vb::kErrTypeMismatch, "StringManipulation.SQLLikeText");
    EXPECT_EQ(e.number, 13);
    EXPECT_EQ(e.source, "StringManipulation.SQLLikeText");
    EXPECT_EQ(e.description, "Type mismatch");
    EXPECT_STREQ(e.what(), "Type mismatch");
    EXPECT_EQ(VbError(6, "x", "Own text").description, "Own text");
}
