/*
 * Checks date formatting and date reading against expected texts and values. The formatting cases
 * put one fixed moment, or a date picked at a boundary, through a picture and compare the text
 * exactly. The reading cases go the other way, from a text or variant to a day count, mostly
 * compared with a small tolerance. No case depends on another, and only the table of date texts
 * needs a fixed clock, because one of its texts has no year.
 */
#include <gtest/gtest.h>

#include "platform/DateFormat.h"
#include "platform/OleDate.h"
#include "platform/VbRuntime.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {
// Tuesday 25 December 2007, 14:05:09.
const OleDate kMoment = OleDate::fromParts(2007, 12, 25, 14, 5, 9);
}  // namespace

// The code m is ambiguous: it means minutes after an hour or before seconds, even across quoted
// text, and the month elsewhere, so "MM/DD/YYYY hh:mm:ss" gives 12 first and 05 later. Letter case
// matters only for the AM/PM marker, which is written as the picture has it. Weekdays count from
// Sunday as 1, so Tuesday is 3; day 359 is 365 less the 6 days left in the year. An empty picture
// acts as General Date.
TEST(DateFormat, PictureCodes) {
    const struct {
        const char* picture;
        const char* expected;
    } cases[] = {
        {"DD/MM/YYYY HH:nn:SS", "25/12/2007 14:05:09"},
        {"hh:nn", "14:05"},
        {"hh:mm", "14:05"},
        {"HH:MM:SS", "14:05:09"},
        {"Hh:Nn", "14:05"},
        {"h:mm:ss", "14:05:09"},
        {"mm:ss", "05:09"},
        {"hh\"h\"mm", "14h05"},
        {"MM/DD/YYYY", "12/25/2007"},
        {"MM/DD/YYYY hh:mm:ss", "12/25/2007 14:05:09"},
        {"DD-MM-YY", "25-12-07"},
        {"YY-MM-DD", "07-12-25"},
        {"YYYYMMDD", "20071225"},
        {"hhnnss", "140509"},
        {"d/m/yy", "25/12/07"},
        {"ddd dd/mm/yy", "Tue 25/12/07"},
        {"dddd", "Tuesday"},
        {"DDDD DD, mmm YYYY", "Tuesday 25, Dec 2007"},
        {"mmmm", "December"},
        {"m", "12"},
        {"w", "3"},
        {"ww", "52"},
        {"q", "4"},
        {"y", "359"},
        {"ddddd", "25/12/2007"},
        {"dddddd", "Tuesday, 25 December 2007"},
        {"ttttt", "14:05:09"},
        {"c", "25/12/2007 14:05:09"},
        {"h:nn AM/PM", "2:05 PM"},
        {"hh:nn am/pm", "02:05 pm"},
        {"h A/P", "2 P"},
        {"h a/p", "2 p"},
        {"hh AMPM", "02 PM"},
        {"\"Date: \"dd", "Date: 25"},
        {"\\d\\a\\y d", "day 25"},
        {"[x] - ok", "[x] - ok"},
        {"SHORT TIME", "14:05"},
        {"Short Date", "25/12/2007"},
        {"Long Date", "Tuesday, 25 December 2007"},
        {"Medium Date", "25-Dec-07"},
        {"Long Time", "14:05:09"},
        {"LONG TIME", "14:05:09"},
        {"Medium Time", "02:05 PM"},
        {"General Date", "25/12/2007 14:05:09"},
        {"", "25/12/2007 14:05:09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormat::format(kMoment, QString::fromUtf8(c.picture)), c.expected)
            << c.picture;
}

// Hours 0 and 12 both print as 12 with a marker, where a plain remainder by 12 would give 0.
// Without a marker, hour 0 stays 00.
TEST(DateFormat, TwelveHourClockAroundMidnightAndNoon) {
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2007, 1, 1, 0, 30), "h:nn AM/PM"), "12:30 AM");
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2007, 1, 1, 12, 0), "h:nn AM/PM"), "12:00 PM");
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2007, 1, 1, 0, 30), "hh:nn"), "00:30");
}

TEST(DateFormat, WeeksStartOnSundayAndTheFirstHoldsFirstJanuary) {
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2006, 1, 1), "ww"), "1");  // a Sunday
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2006, 1, 7), "ww"), "1");  // Saturday
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2006, 1, 8), "ww w"), "2 1");
    // 1 January 2000 was a Saturday, so week 1 is that single day. Day 366 lies (365 + 6) / 7 = 53
    // whole weeks after the first week, which makes it week 54.
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2000, 12, 31), "ww y"), "54 366");
}

TEST(DateFormat, GeneralDateLeavesOutAnEmptyPart) {
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2007, 12, 25), "General Date"), "25/12/2007");
    // Day 0 counts as no date, so half a day prints as noon alone. With both parts zero the time
    // is still written, so the text is not empty.
    EXPECT_EQ(DateFormat::format(OleDate(0.5), "General Date"), "12:00:00");
    EXPECT_EQ(DateFormat::format(OleDate(0.0), "General Date"), "00:00:00");
}

TEST(DateFormat, RoundsToTheNearestSecond) {
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2009, 11, 25, 17, 5, 9, 700), "hh:nn:ss"),
              "17:05:10");
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2009, 11, 25, 17, 5, 9, 499), "hh:nn:ss"),
              "17:05:09");
    // Rounding has to happen before the date is split into parts: here the extra second carries
    // through minute, hour, day and month into the next year.
    EXPECT_EQ(DateFormat::format(OleDate::fromParts(2007, 12, 31, 23, 59, 59, 600),
                                 "dd/mm/yyyy hh:nn:ss"),
              "01/01/2008 00:00:00");
    // A duration's clock time from a day count that is not exact in binary.
    EXPECT_EQ(DateFormat::format(OleDate(40000 / 86400.0), "hh:nn:ss"), "11:06:40");
}

TEST(DateFormat, DatesBeforeTheEpochCountTheTimeForward) {
    // The whole part picks the day and the fraction counts forward from its midnight: -1 is 29
    // December and 0.25 is 06:00. Plain addition would give 18:00 on the 28th.
    EXPECT_EQ(DateFormat::format(OleDate(-1.25), "dd/mm/yyyy hh:nn"), "29/12/1899 06:00");
}

TEST(DateFormat, TellsDatePicturesFromNumberPictures) {
    EXPECT_TRUE(DateFormat::isDatePicture("hh:nn"));
    EXPECT_TRUE(DateFormat::isDatePicture("Short Date"));
    EXPECT_TRUE(DateFormat::isDatePicture("dddd"));
    EXPECT_FALSE(DateFormat::isDatePicture("0.00"));
    // The s and c stand inside quotes, so they are literal text and not date codes.
    EXPECT_FALSE(DateFormat::isDatePicture("0 \"sec\""));
    EXPECT_FALSE(DateFormat::isDatePicture("000"));
    EXPECT_FALSE(DateFormat::isDatePicture(""));
    // The name contains a d, so named number pictures must be known before letters are looked at.
    EXPECT_FALSE(DateFormat::isDatePicture("Fixed"));
}

TEST(DateFormat, ReadsDateTexts) {
    // Fixes the current year, which "25/11" takes as its own.
    test::FixedClock clock(2026, 12, 16, 18, 0, 0);
    // Day comes before month, so 3/5/2011 is 3 May; the order is swapped only when the second
    // number cannot be a month, as in 11/25/2006. A time alone falls on day 0, 30 December 1899.
    const struct {
        const char* text;
        OleDate expected;
    } cases[] = {
        {"25/11/2006", OleDate::fromParts(2006, 11, 25)},
        {"11/25/2006", OleDate::fromParts(2006, 11, 25)},
        {"3/5/2011", OleDate::fromParts(2011, 5, 3)},
        {"2006-11-25", OleDate::fromParts(2006, 11, 25)},
        {"25.11.2006", OleDate::fromParts(2006, 11, 25)},
        {"25/11/06", OleDate::fromParts(2006, 11, 25)},
        {"1/1/45", OleDate::fromParts(1945, 1, 1)},
        {"25/11", OleDate::fromParts(2026, 11, 25)},
        {"25 November 2006", OleDate::fromParts(2006, 11, 25)},
        {"Nov 25, 2006", OleDate::fromParts(2006, 11, 25)},
        {"25-Nov-06", OleDate::fromParts(2006, 11, 25)},
        {"Saturday, 25 November 2006", OleDate::fromParts(2006, 11, 25)},
        {"17:05:09", OleDate::fromParts(1899, 12, 30, 17, 5, 9)},
        {"17:05", OleDate::fromParts(1899, 12, 30, 17, 5)},
        {"5:05 PM", OleDate::fromParts(1899, 12, 30, 17, 5)},
        {"12:10 am", OleDate::fromParts(1899, 12, 30, 0, 10)},
        {" 25/11/2006 17:05:09 ", OleDate::fromParts(2006, 11, 25, 17, 5, 9)},
    };
    for (const auto& c : cases) {
        auto d = DateFormat::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(d.has_value()) << c.text;
        // The tolerance is in days, about 0.09 milliseconds.
        EXPECT_NEAR(d->value(), c.expected.value(), 1e-9) << c.text;
    }
    for (const char* bad : {"", "abc", "12", "32/13/2006", "25:00", "13:05 PM", "30/02/2007",
                            "25/11/2006 x", "Smarch 3"})
        EXPECT_FALSE(DateFormat::parse(QString::fromUtf8(bad))) << bad;
}

TEST(DateFormat, VariantDates) {
    EXPECT_TRUE(DateFormat::IsDate(QVariant("17:05")));
    EXPECT_TRUE(DateFormat::IsDate(QVariant::fromValue(kMoment)));
    EXPECT_TRUE(DateFormat::IsDate(QVariant(QDateTime(QDate(2007, 12, 25), QTime(14, 5, 9)))));
    // A plain number is not taken for a date here, yet toDate below accepts one as a day count.
    EXPECT_FALSE(DateFormat::IsDate(QVariant(12.0)));
    EXPECT_FALSE(DateFormat::IsDate(vb::null()));
    EXPECT_FALSE(DateFormat::IsDate(QVariant("soon")));
    EXPECT_NEAR(
        DateFormat::toDate(QVariant(QDateTime(QDate(2007, 12, 25), QTime(14, 5, 9))))->value(),
        kMoment.value(), 1e-9);
    EXPECT_EQ(DateFormat::toDate(QVariant(2.5))->value(), 2.5);
    EXPECT_EQ(DateFormat::toDate(QVariant())->value(), 0.0);
    EXPECT_FALSE(DateFormat::toDate(vb::null()));
}
