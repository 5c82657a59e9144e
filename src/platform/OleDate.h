#pragma once
// The program's date-time: days since 1899-12-30 00:00 as a 64-bit float, the fraction being the
// time of day. Before 1899-12-30 the whole part counts days back while the fraction still counts
// the time forward from that day's midnight (-1.25 is 1899-12-29 06:00). 0 is the empty date.

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace brivon {

class OleDate {
public:
    constexpr OleDate() = default;
    constexpr explicit OleDate(double value) : m_value(value) {}

    static OleDate fromDate(const QDate& date);
    static OleDate fromTime(const QTime& time);  // the fraction alone (a date of 1899-12-30)
    static OleDate fromDateTime(const QDateTime& dateTime);
    static OleDate fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0, int msec = 0);

    constexpr double value() const { return m_value; }
    constexpr bool isEmpty() const { return m_value == 0.0; }

    QDate date() const;
    QTime time() const;  // to the millisecond
    QDateTime toDateTime(Qt::TimeSpec spec = Qt::LocalTime) const;

    // Whole days and time of day as the original splits them.
    double datePart() const;  // whole days toward zero
    double timePart() const;  // 0 <= t < 1
    int weekday() const;      // 1 Sunday ... 7 Saturday
    int year() const { return date().year(); }
    int month() const { return date().month(); }
    int day() const { return date().day(); }
    int hour() const { return time().hour(); }
    int minute() const { return time().minute(); }
    int second() const { return time().second(); }

    OleDate addDays(double days) const;
    OleDate addSeconds(double seconds) const;

    constexpr bool operator==(const OleDate&) const = default;
    constexpr auto operator<=>(const OleDate&) const = default;

private:
    double m_value = 0.0;
};

// Days between 0001-01-01-based Julian days and the OleDate epoch.
constexpr qint64 kOleEpochJulianDay = 2415019;  // QDate(1899, 12, 30).toJulianDay()
constexpr double kMsecsPerDay = 86400000.0;

}  // namespace brivon
