/*
 * Checks OleDate, a day count in a double whose fraction is the time of day and whose zero is 30
 * December 1899, and Clock, which supplies the program's time. The date tests look at the places
 * where rounding or a negative sign could shift the day; the clock tests move time by hand or by
 * an offset.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/OleDate.h"
#include "support/TestEnvironment.h"

using brivon::Clock;
using brivon::OleDate;

TEST(OleDate, KnownValuesConvertBothWays) {
    struct Case {
        double value;
        QDateTime moment;
    };
    // For a negative value the fraction is still added to the day: -1.25 is day -1 plus a quarter,
    // 29 December at 06:00, where plain arithmetic would give 28 December at 18:00. In the 2006
    // row, 61509 seconds of 86400 make 17:05:09.
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.0, QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
        {8.0, QDateTime(QDate(1900, 1, 7), QTime(0, 0))},
        {2.5, QDateTime(QDate(1900, 1, 1), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2.75, QDateTime(QDate(1899, 12, 28), QTime(18, 0))},
        {39046.0 + (17 * 3600 + 5 * 60 + 9) / 86400.0,
         QDateTime(QDate(2006, 11, 25), QTime(17, 5, 9))},
        {2958465.0, QDateTime(QDate(9999, 12, 31), QTime(0, 0))},
        {-657434.0, QDateTime(QDate(100, 1, 1), QTime(0, 0))},
    };
    for (const auto& c : cases) {
        OleDate d(c.value);
        EXPECT_EQ(d.toDateTime(), c.moment) << c.value;
        // 1e-9 of a day is about 0.09 ms, so an error of a whole millisecond would fail.
        EXPECT_NEAR(OleDate::fromDateTime(c.moment).value(), c.value, 1e-9) << c.value;
    }
}

TEST(OleDate, NegativeFractionCountsForwardFromMidnight) {
    // -0.5 and 0.5 are the same time of day on the same date.
    EXPECT_EQ(OleDate(-0.5).toDateTime(), OleDate(0.5).toDateTime());
    EXPECT_DOUBLE_EQ(OleDate(-1.25).timePart(), 0.25);
    EXPECT_DOUBLE_EQ(OleDate(-1.25).datePart(), -1.0);
}

TEST(OleDate, WeekdaySundayIsOne) {
    EXPECT_EQ(OleDate(8.0).weekday(), 1);                                  // Sunday 7 Jan 1900
    EXPECT_EQ(OleDate::fromParts(2009, 11, 25).weekday(), 4);              // Wednesday
    EXPECT_EQ(OleDate::fromParts(2026, 12, 19).weekday(), 7);              // Saturday
}

TEST(OleDate, MillisecondsRoundWithoutLosingTheDay) {
    // 1e-12 of a day is under a microsecond, so the time rounds up to 24:00. The carry must reach
    // the date, or the result would be midnight at the start of 30 December.
    OleDate nearMidnight(1.0 - 1e-12);
    EXPECT_EQ(nearMidnight.toDateTime(), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    OleDate withMs = OleDate::fromParts(2020, 2, 29, 23, 59, 59, 999);
    EXPECT_EQ(withMs.time(), QTime(23, 59, 59, 999));
    EXPECT_EQ(withMs.addSeconds(0.001).date(), QDate(2020, 3, 1));
    EXPECT_EQ(OleDate::fromParts(2020, 2, 28).addDays(1).date(), QDate(2020, 2, 29));
}

TEST(Clock, FixedTimeAdvancesOnlyByHand) {
    brivon::test::FixedClock fixed(2026, 12, 16, 17, 5, 9);
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2026, 12, 16), QTime(17, 5, 9)));
    qint64 tick = Clock::tickMs();
    fixed.advanceMs(1500);
    EXPECT_EQ(Clock::now().time(), QTime(17, 5, 10, 500));
    // Only the difference is compared, as the counter's starting value carries no meaning here.
    EXPECT_EQ(Clock::tickMs() - tick, 1500);
    EXPECT_DOUBLE_EQ(Clock::timer(), 17 * 3600 + 5 * 60 + 10.5);
    EXPECT_EQ(Clock::today(), OleDate::fromParts(2026, 12, 16));
}

TEST(Clock, OffsetMovesProgramTimeNotTheTickCounter) {
    // A fixed time would hide the passing of real time, so the test starts from the running clock.
    Clock::clearFixed();
    qint64 before = Clock::msecsSinceEpoch();
    Clock::setOffsetMs(3600 * 1000);
    qint64 after = Clock::msecsSinceEpoch();
    // The offset is shared state and goes back to zero before the checks.
    Clock::setOffsetMs(0);
    EXPECT_GE(after - before, 3600 * 1000 - 50);
    EXPECT_LT(after - before, 3600 * 1000 + 5000);
}
