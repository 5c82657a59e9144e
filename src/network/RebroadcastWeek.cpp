/*
 * Turns a weekly slot's day, time and length into a day number and a list line, and the texts of
 * the edit boxes back into values. Weekday names and clock times are both formatted from an
 * OleDate, so they share one source. The parsers answer bad input with nullopt, while the
 * statement helper throws.
 */
#include "network/RebroadcastWeek.h"

#include <QRegularExpression>

#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "platform/DateFormat.h"

namespace brivon::rebroadcast {

QStringList weekdayNames() {
    QStringList names;
    // Day numbers 1 to 7 (31 December 1899 to 6 January 1900) are Sunday to Saturday.
    for (int day = 1; day <= 7; ++day)
        names << DateFormat::format(OleDate(day), QStringLiteral("dddd"));
    return names;
}

OleDate weekMoment(int dayPosition, const QTime& time) {
    // The division is between integers, so milliseconds are dropped, and an invalid time counts as
    // midnight. Monday (1) at 20:00:00 gives 8 + 1 + 72000 / 86400, about 9.8333.
    const double seconds = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
    return OleDate(8.0 + dayPosition + seconds / 86400.0);
}

QString slotLine(OleDate start, double seconds, qint64 cardNo, const QString& text) {
    const QString picture = QStringLiteral("hh:nn:ss");
    return DateFormat::format(start, QStringLiteral("dddd")) + QStringLiteral(" (") +
           DateFormat::format(start, picture) + QStringLiteral(" > ") +
           DateFormat::format(start.addSeconds(seconds), picture) + QStringLiteral(" - ") +
           StringManipulation::SecondsToText(seconds) + QStringLiteral(") - C") + QString::number(cardNo + 1) +
           u' ' + text;
}

std::optional<QTime> startTimeOf(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(^\d\d:\d\d:\d\d$)"));
    // The pattern checks only the shape: 25:00:00 passes here and is refused by isValid() below.
    if (!form.match(text).hasMatch()) return std::nullopt;
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) return std::nullopt;
    return t;
}

std::optional<double> durationOf(const QString& text) {
    static const QRegularExpression digits(QStringLiteral(R"(^\d{1,9}$)"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) return std::nullopt;
    return t.toDouble();
}

void run(db::Query& query, const QString& sql, const db::Fields& values) {
    if (!query.prepare(sql) || !query.exec(values))
        throw VbError(3146, QStringLiteral("DAO.Database"), query.error());
}

}  // namespace brivon::rebroadcast
