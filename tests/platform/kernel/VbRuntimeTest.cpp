/*
 * Checks number reading, rounding, whole-number conversion and number or variant formatting
 * against tables of expected results. The decimal and group separators are state shared by the
 * whole process, so the fixture sets them before and after each case, and a case that needs a
 * decimal comma switches them in its own body. Conversions that can fail answer with an optional,
 * and an empty one stands for overflow, null or unreadable input. Two rounding rules live side by
 * side: whole-number conversions take halves to the even neighbour, while decimal rounding and
 * pictures take them away from zero.
 */
#include <gtest/gtest.h>

#include <QVariantList>
#include <cmath>
#include <limits>

#include "platform/OleDate.h"
#include "platform/VbRuntime.h"

using namespace brivon;

namespace {

// Every case starts from the point and comma that most cases assume.
class VbRuntime : public ::testing::Test {
protected:
    // The first argument is the decimal separator, the second the group separator.
    void SetUp() override { vb::setNumberSeparators(u'.', u','); }
    // Cases that switch to the comma do not switch back themselves; without this the setting would
    // leak into other suites in the same process.
    void TearDown() override { vb::setNumberSeparators(u'.', u','); }
};

}  // namespace

// Reading stops at the first character that cannot continue the number, and blanks are skipped
// even between digits, so "1615 198th" gives 1615198. An exponent without digits is dropped. Hex
// values that fit in 16 bits are signed 16-bit numbers: &HFFFF is -1 and &H8000 is -32768, while
// &H10000 is 65536. A bare & means octal, so &17 is 15.
TEST_F(VbRuntime, ValReadsTheLeadingNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},
        {"  12", 12},
        {"1615 198th Street N.E.", 1615198},
        {"-5", -5},
        {"+5", 5},
        {"- 5", -5},
        {"--5", 0},
        {"1.5.3", 1.5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E", 1},
        {"1e+", 1},
        {"2D2", 200},
        {"15e-1", 1.5},
        {"&HFF", 255},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&hff", 255},
        {"&O17", 15},
        {"&17", 15},
        {"&H", 0},
        {"&HG", 0},
        {"abc", 0},
        {"12abc", 12},
        {"1,5", 1},
        {"\t7\n", 7},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"e5", 0},
        {".", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(VbRuntime, ValIgnoresTheSystemDecimalSeparator) {
    vb::setNumberSeparators(u',', u'.');
    EXPECT_EQ(vb::Val("120.5"), 120.5);
    // The comma ends the number even when it is the decimal separator; toNumber differs here and
    // follows the setting.
    EXPECT_EQ(vb::Val("120,5"), 120);
}

// The range is checked after rounding: 32767.5 becomes 32768 and is refused, while -32768.5 goes
// to the even -32768 and still fits. NaN and infinity have no whole value and are refused.
TEST_F(VbRuntime, WholeNumberConversionsRoundHalvesToEvenAndRefuseOverflow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        std::optional<int> cint;
    } ints[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {-32769, std::nullopt},
        {nan, std::nullopt},
        {inf, std::nullopt},
    };
    for (const auto& c : ints) {
        auto r = vb::CInt(c.value);
        EXPECT_EQ(r.has_value(), c.cint.has_value()) << c.value;
        // A mismatch in presence is already reported above; this guard keeps an empty optional
        // from being read.
        if (r && c.cint) {
            EXPECT_EQ(*r, *c.cint) << c.value;
        }
    }
    EXPECT_EQ(vb::CByte(254.5), std::optional<std::uint8_t>(254));
    EXPECT_EQ(vb::CByte(-0.5), std::optional<std::uint8_t>(0));
    EXPECT_FALSE(vb::CByte(255.5));
    // -0.6 rounds to -1, below the range, whereas -0.5 above rounds to the even 0.
    EXPECT_FALSE(vb::CByte(-0.6));
    EXPECT_EQ(vb::CLng(2147483646.5), std::optional<std::int32_t>(2147483646));
    // The lowest value is written as a difference because 2147483648 does not fit a 32-bit int.
    EXPECT_EQ(vb::CLng(-2147483648.5), std::optional<std::int32_t>(-2147483647 - 1));
    EXPECT_FALSE(vb::CLng(2147483647.5));
    EXPECT_EQ(vb::CLng(40000.5), std::optional<std::int32_t>(40000));
    EXPECT_EQ(vb::CInt(QVariant("2.5")), std::optional<std::int16_t>(2));
    // True is -1 as a number, not 1.
    EXPECT_EQ(vb::CLng(QVariant(true)), std::optional<std::int32_t>(-1));
    EXPECT_FALSE(vb::CInt(QVariant("40000")));
    EXPECT_FALSE(vb::CInt(vb::null()));
    EXPECT_FALSE(vb::CByte(QVariant("x")));
}

// The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
// 2.67. The expected 2.68 follows the shortest decimal text instead, with halves going away from
// zero for negative values too.
TEST_F(VbRuntime, DecimalRoundingFollowsTheWrittenDigits) {
    EXPECT_EQ(vb::roundDecimal(2.675, 2), 2.68);
    EXPECT_EQ(vb::roundDecimal(-2.675, 2), -2.68);
    EXPECT_EQ(vb::roundDecimal(1.005, 2), 1.01);
    EXPECT_EQ(vb::roundDecimal(0.125, 2), 0.13);
    EXPECT_EQ(vb::roundDecimal(9.995, 2), 10.0);
    EXPECT_EQ(vb::roundDecimal(0.0049, 2), 0.0);
    EXPECT_EQ(vb::roundDecimal(12.5, 0), 13.0);
}

// Player positions (whole frames of 44100 Hz) rounded to hundredths and tenths come out as the
// written digits give them, halves included, over the first ten minutes.
TEST_F(VbRuntime, RoundedPositionsAreTheWrittenDigits) {
    int differences = 0;
    // The step 97 shares no factor with 44100, so the samples reach every frame offset within a
    // second. The limit on differences keeps a broken rounding from flooding the log.
    for (std::int64_t frame = 0; frame < 600 * 44100 && differences < 5; frame += 97) {
        const double seconds = double(frame) / 44100.0;
        for (const auto& [decimals, picture] : {std::pair{2, "0.00"}, std::pair{1, "0.0"}}) {
            const double written = vb::Format(QVariant(seconds), QString(picture)).toDouble();
            if (vb::roundDecimal(seconds, decimals) != written) {
                ++differences;
                ADD_FAILURE() << seconds << " to " << decimals << " decimals";
            }
        }
    }
    // Half a hundredth of a second is 220.5 frames, so no whole frame above lands on such a half;
    // values like 0.125 and 2.675 supply them.
    for (const double half : {0.125, 2.675, 1.005, 10.45, 3.335, 0.05})
        EXPECT_EQ(vb::roundDecimal(half, 2),
                  vb::Format(QVariant(half), QStringLiteral("0.00")).toDouble())
            << half;
}

TEST_F(VbRuntime, NumberTextIsTheShortestForm) {
    EXPECT_EQ(vb::numberText(120.5), "120.5");
    // The sum is 0.30000000000000004 as a double; keeping 15 significant digits removes the tail.
    EXPECT_EQ(vb::numberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(vb::numberText(-3), "-3");
    EXPECT_EQ(vb::numberText(0), "0");
    EXPECT_EQ(vb::numberText(123456789012345.0), "123456789012345");
    // Sixteen digits before the point no longer fit that limit, so the exponent form takes over.
    EXPECT_EQ(vb::numberText(1e15), "1E+15");
    EXPECT_EQ(vb::numberText(0.0001), "0.0001");
    EXPECT_EQ(vb::numberText(0.00001), "1E-05");
    vb::setNumberSeparators(u',', u'.');
    EXPECT_EQ(vb::numberText(120.5), "120,5");
}

// Digits fill the placeholders from the right, around literals between them: 1234 in "00:00" gives
// 12:34. Surplus whole digits are kept, and the point stays even when no decimals follow, as in
// "1.". A percent sign multiplies by 100. Sections split by semicolons serve positive, negative
// and zero values; the negative section supplies its own sign, so -1.5 becomes (1.50).
TEST_F(VbRuntime, NumericPictures) {
    const struct {
        double value;
        const char* picture;
        const char* expected;
    } cases[] = {
        {5, "000", "005"},
        {1234, "00", "1234"},
        {0, "#", ""},
        {0, "0", "0"},
        {0.5, "#.00", ".50"},
        {5.5, ".00", "5.50"},
        {1.5, "0.##", "1.5"},
        {1, "0.##", "1."},
        {1234567, "#,##0", "1,234,567"},
        {999, "#,##0", "999"},
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {3600, "0.00", "3600.00"},
        {245.5, "0.00", "245.50"},
        {10, "0.00", "10.00"},
        {1234, "00:00", "12:34"},
        {7, "00:00", "00:07"},
        {0.256, "0.0%", "25.6%"},
        {-1.5, "0.00;(0.00)", "(1.50)"},
        {0, "0;-0;\"zero\"", "zero"},
        {-0.001, "0.00", "-0.00"},
        {12, "0 \"sec\"", "12 sec"},
        {12, "0\\#", "12#"},
        {3.14159, "Fixed", "3.14"},
        {1234.5, "standard", "1,234.50"},
        {0.5, "Percent", "50.00%"},
        {120.5, "General Number", "120.5"},
        {1e20, "0", "100000000000000000000"},
        {59.99, "000.00", "059.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::formatNumber(c.value, QString::fromUtf8(c.picture)), c.expected)
            << c.value << " " << c.picture;
}

TEST_F(VbRuntime, NumericPicturesUseTheSystemSeparators) {
    vb::setNumberSeparators(u',', u'.');
    EXPECT_EQ(vb::formatNumber(1.5, "0.00"), "1,50");
    // Point and comma in a picture keep their fixed roles; only the output takes the set
    // separators.
    EXPECT_EQ(vb::formatNumber(1234567.891, "#,##0.00"), "1.234.567,89");
}

TEST_F(VbRuntime, NullAndEmptyAreTold) {
    EXPECT_TRUE(vb::isEmpty(QVariant()));
    EXPECT_FALSE(vb::isNull(QVariant()));
    EXPECT_TRUE(vb::isNull(vb::null()));
    EXPECT_FALSE(vb::isEmpty(vb::null()));
    // A database field without a value comes as a typed variant without data.
    EXPECT_TRUE(vb::isNull(QVariant(QMetaType::fromType<int>())));
    EXPECT_TRUE(vb::isNull(QVariant(QMetaType::fromType<QString>())));
    // A null QString held as a value is still a text, not a missing value.
    EXPECT_FALSE(vb::isNull(QVariant(QString())));
    EXPECT_FALSE(vb::isNull(QVariant(0)));
}

// Unlike Val, the whole text must be a number, so "12abc" and "1e" are refused. An empty variant
// counts as 0, but an empty text is refused.
TEST_F(VbRuntime, VariantToNumber) {
    EXPECT_EQ(vb::toNumber(QVariant("12")), 12.0);
    EXPECT_EQ(vb::toNumber(QVariant(" 12 ")), 12.0);
    EXPECT_EQ(vb::toNumber(QVariant("1,234.5")), 1234.5);
    EXPECT_EQ(vb::toNumber(QVariant("-1e3")), -1000.0);
    EXPECT_EQ(vb::toNumber(QVariant("&HFF")), 255.0);
    EXPECT_EQ(vb::toNumber(QVariant(true)), -1.0);
    EXPECT_EQ(vb::toNumber(QVariant()), 0.0);
    EXPECT_EQ(vb::toNumber(QVariant::fromValue(OleDate(2.5))), 2.5);
    EXPECT_EQ(vb::toNumber(QVariant(qint16(7))), 7.0);
    EXPECT_FALSE(vb::toNumber(vb::null()));
    EXPECT_FALSE(vb::toNumber(QVariant("12abc")));
    EXPECT_FALSE(vb::toNumber(QVariant("")));
    EXPECT_FALSE(vb::toNumber(QVariant("1e")));
    EXPECT_FALSE(vb::toNumber(QVariant(QVariantList{1})));
    EXPECT_TRUE(vb::IsNumeric(QVariant("3.5")));
    EXPECT_FALSE(vb::IsNumeric(QVariant("three")));
    vb::setNumberSeparators(u',', u'.');
    EXPECT_EQ(vb::toNumber(QVariant("120,5")), 120.5);
}

TEST_F(VbRuntime, VariantToText) {
    EXPECT_EQ(vb::toText(QVariant(120.5)), QString("120.5"));
    EXPECT_EQ(vb::toText(QVariant(12)), QString("12"));
    EXPECT_EQ(vb::toText(QVariant::fromValue<uchar>(200)), QString("200"));
    EXPECT_EQ(vb::toText(QVariant::fromValue<qint16>(-7)), QString("-7"));
    // Widened to double this is about 0.10000000149, so a float needs fewer digits to come out as
    // 0.1.
    EXPECT_EQ(vb::toText(QVariant(0.1f)), QString("0.1"));
    EXPECT_EQ(vb::toText(QVariant(true)), QString("True"));
    EXPECT_EQ(vb::toText(QVariant()), QString());
    EXPECT_EQ(vb::toText(QVariant("x")), QString("x"));
    EXPECT_EQ(vb::toText(QVariant::fromValue(OleDate::fromParts(2006, 11, 25, 17, 5, 9))),
              QString("25/11/2006 17:05:09"));
    EXPECT_FALSE(vb::toText(vb::null()));
    EXPECT_FALSE(vb::toText(QVariant(QVariantList{1})));
}

TEST_F(VbRuntime, FormatChoosesByValueAndPicture) {
    const OleDate moment = OleDate::fromParts(2006, 11, 25, 17, 5, 9);
    EXPECT_EQ(vb::Format(QVariant::fromValue(moment), "dd/mm/yyyy"), "25/11/2006");
    // Date columns come back from the database as plain day counts.
    EXPECT_EQ(vb::Format(QVariant(moment.value()), "hh:nn"), "17:05");
    // The same day count stays a number here: the kind of picture decides. 17:05:09 is 61509 of
    // 86400 seconds, or 0.71 of a day.
    EXPECT_EQ(vb::Format(QVariant(moment.value()), "0.00"), "39046.71");
    EXPECT_EQ(vb::Format(QVariant("12.5"), "0.00"), "12.50");
    EXPECT_EQ(vb::Format(QVariant("25/11/2006"), "yyyymmdd"), "20061125");
    // Text that does not read as a number passes through unchanged.
    EXPECT_EQ(vb::Format(QVariant("abc"), "0.00"), "abc");
    EXPECT_EQ(vb::Format(vb::null(), "0.00"), "");
    EXPECT_EQ(vb::Format(QVariant(), "0"), "0");
}
