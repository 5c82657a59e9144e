/*
 * Checks DateDiff for days, hours, minutes and seconds with one table of cases, among them
 * reversed moments, dates before the epoch and an interval letter in upper case.
 */
#include <gtest/gtest.h>

#include "platform/DateDiff.h"

namespace brivon {

namespace {
OleDate at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return OleDate::fromParts(y, mo, d, h, mi, s);
}
}  // namespace

// Boundaries crossed, not elapsed time: the commercials' day correction and expiry styles read
// these counts.
TEST(DateDiff, CountsBoundariesCrossed) {
    struct Case {
        const char* interval;
        OleDate from;
        OleDate to;
        qint64 expected;
    };
    // From 23:59 to 00:01 only two minutes pass, yet one midnight and one full hour are crossed,
    // so "d" and "h" both give 1. Going back from 00:00 on the 6th to 01:00 on the 5th gives -23.
    // The value -1.25 is 06:00 on the day before the epoch, hence 18 hours.
    const Case cases[] = {
        {"d", at(2011, 12, 5, 23, 59), at(2011, 12, 6, 0, 1), 1},
        {"h", at(2011, 12, 5, 23, 59), at(2011, 12, 6, 0, 1), 1},
        {"n", at(2011, 12, 5, 23, 59), at(2011, 12, 6, 0, 1), 2},
        {"d", at(2011, 12, 5, 0, 0), at(2011, 12, 5, 23, 59), 0},
        {"h", at(2011, 12, 5, 1, 59, 59), at(2011, 12, 5, 2, 0), 1},
        {"h", at(2011, 12, 6, 0, 0), at(2011, 12, 5, 1, 0), -23},
        {"H", at(2011, 12, 4, 23, 59), at(2011, 12, 5, 23, 0), 24},
        {"n", at(2011, 12, 5, 10, 0, 30), at(2011, 12, 5, 10, 0, 59), 0},
        {"n", at(2011, 12, 5, 10, 0, 0), at(2011, 12, 5, 9, 59, 59), -1},
        {"s", at(2011, 12, 5, 10, 0, 0), at(2011, 12, 5, 10, 1, 1), 61},
        {"d", OleDate(-1.25), OleDate(0.0), 1},  // 1899-12-29 06:00 to the epoch
        {"h", OleDate(-1.25), OleDate(0.0), 18},
        {"q", at(2011, 1, 1), at(2012, 1, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateDiff(QString::fromLatin1(c.interval), c.from, c.to), c.expected)
            << c.interval << " " << c.from.value() << " -> " << c.to.value();
}

}  // namespace brivon
