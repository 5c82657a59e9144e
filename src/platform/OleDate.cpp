/*
 * Converts between the day-count float and Qt's date and time types. The readers go through
 * split(), and a date with a time is put together by compose(); both keep the rule that the time
 * of day is a positive amount even when the day count is negative. Invalid Qt input becomes the
 * empty date. Arithmetic is done on a QDateTime and converted back.
 */
#include "platform/OleDate.h"

#include <cmath>

namespace brivon {

namespace {
// Splits a value into a day offset from the epoch and milliseconds into that day, carrying a
// rounded-up 24:00 into the next day.
void split(double value, qint64& days, qint64& msecs) {
    double whole = std::trunc(value);
    // The fraction loses its sign here: -1.25 gives day -1 and 0.25, which is 06:00 on that day.
    double frac = std::fabs(value - whole);
    days = static_cast<qint64>(whole);
    msecs = std::llround(frac * kMsecsPerDay);
    if (msecs >= static_cast<qint64>(kMsecsPerDay)) {
        msecs -= static_cast<qint64>(kMsecsPerDay);
        days += 1;
    }
}

// Inverse of split(). For a day before the epoch the fraction is subtracted, so day -1 at 06:00
// becomes -1.25; adding it would give -0.75, which reads back as 18:00 on day 0.
double compose(qint64 days, qint64 msecs) {
    double frac = static_cast<double>(msecs) / kMsecsPerDay;
    return days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
}
}  // namespace

OleDate OleDate::fromDate(const QDate& date) {
    if (!date.isValid()) return OleDate();
    return OleDate(static_cast<double>(date.toJulianDay() - kOleEpochJulianDay));
}

OleDate OleDate::fromTime(const QTime& time) {
    if (!time.isValid()) return OleDate();
    return OleDate(time.msecsSinceStartOfDay() / kMsecsPerDay);
}

OleDate OleDate::fromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return OleDate();
    qint64 days = dateTime.date().toJulianDay() - kOleEpochJulianDay;
    return OleDate(compose(days, dateTime.time().msecsSinceStartOfDay()));
}

OleDate OleDate::fromParts(int year, int month, int day, int hour, int minute, int second,
                           int msec) {
    QDate d(year, month, day);
    if (!d.isValid()) return OleDate();
    qint64 ms = ((static_cast<qint64>(hour) * 60 + minute) * 60 + second) * 1000 + msec;
    // Hours past 24 run into the following days: hour 25 is 90000000 ms, so one day is added and
    // 01:00 is left.
    qint64 days = d.toJulianDay() - kOleEpochJulianDay + ms / static_cast<qint64>(kMsecsPerDay);
    return OleDate(compose(days, ms % static_cast<qint64>(kMsecsPerDay)));
}

QDate OleDate::date() const {
    qint64 days, msecs;
    split(m_value, days, msecs);
    return QDate::fromJulianDay(days + kOleEpochJulianDay);
}

QTime OleDate::time() const {
    qint64 days, msecs;
    split(m_value, days, msecs);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
}

QDateTime OleDate::toDateTime(Qt::TimeSpec spec) const {
    return QDateTime(date(), time(), spec);
}

double OleDate::datePart() const {
    qint64 days, msecs;
    split(m_value, days, msecs);
    return static_cast<double>(days);
}

double OleDate::timePart() const {
    qint64 days, msecs;
    split(m_value, days, msecs);
    return static_cast<double>(msecs) / kMsecsPerDay;
}

int OleDate::weekday() const {
    return date().dayOfWeek() % 7 + 1;  // Qt: Monday 1 ... Sunday 7
}

OleDate OleDate::addDays(double days) const {
    // Adding to the float itself would go wrong before the epoch: -1.25 plus half a day must be
    // -1.75 (18:00 the same day), not -0.75. UTC keeps daylight saving shifts out of the sum.
    return fromDateTime(toDateTime(Qt::UTC).addMSecs(std::llround(days * kMsecsPerDay)));
}

OleDate OleDate::addSeconds(double seconds) const {
    return fromDateTime(toDateTime(Qt::UTC).addMSecs(std::llround(seconds * 1000.0)));
}

}  // namespace brivon
