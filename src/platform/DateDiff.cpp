/*
 * Counts interval boundaries by placing both moments on a millisecond line, dividing each by the
 * unit and subtracting the two quotients.
 */
#include "platform/DateDiff.h"

#include <cmath>

namespace brivon {

namespace {

// Rounds down where C++ division rounds towards zero: -1500 by 1000 gives -2, not -1. Otherwise
// the units on either side of the epoch would merge into one.
qint64 floorDiv(qint64 value, qint64 unit) {
    qint64 q = value / unit;
    if ((value % unit != 0) && ((value < 0) != (unit < 0))) --q;
    return q;
}

}  // namespace

qint64 linearMsecs(OleDate value) {
    const double v = value.value();
    const double whole = std::trunc(v);
    const double fraction = std::fabs(v - whole);
    const double days = whole + fraction;  // -1.25 -> -1 + 0.25
    return static_cast<qint64>(std::llround(days * kMsecsPerDay));
}

qint64 DateDiff(QStringView interval, OleDate from, OleDate to) {
    qint64 unit = 0;
    if (interval.compare(u"d", Qt::CaseInsensitive) == 0)
        unit = 86400000;
    else if (interval.compare(u"h", Qt::CaseInsensitive) == 0)
        unit = 3600000;
    else if (interval.compare(u"n", Qt::CaseInsensitive) == 0)
        unit = 60000;
    else if (interval.compare(u"s", Qt::CaseInsensitive) == 0)
        unit = 1000;
    else
        return 0;
    return floorDiv(linearMsecs(to), unit) - floorDiv(linearMsecs(from), unit);
}

}  // namespace brivon
