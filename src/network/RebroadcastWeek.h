#pragma once
// The weekly rebroadcast slots of Rebroadcast_ScheduleV2 as the schedule windows show and write
// them: a slot's start is a moment of the reference week Sunday 7 January 1900 (day 8) to
// Saturday 13 January 1900 (day 14), its length whole seconds, its source 0-2 the line inputs
// and 3 the stream. The studio's event scheduler reads the same form.

#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "platform/OleDate.h"
#include "platform/db/Query.h"

namespace brivon::rebroadcast {

// The text of a row just added by the list window and not yet saved by the editor.
inline constexpr const char* kTempRowText = "New Temp rebroadcast record";

// The seven weekday names, Sunday first.
QStringList weekdayNames();
// The slot's start: 8 + the weekday's position (0 Sunday ... 6 Saturday) + the time of day.
// Computed as a day number, never through a date text (which depends on the date format).
OleDate weekMoment(int dayPosition, const QTime& time);
// The list line: "Monday (20:00:00 > 22:00:00 - 2:00:00") - C1 LineIn 1".
QString slotLine(OleDate start, double seconds, qint64 cardNo, const QString& text);
// The start box's text as a time of day ("hh:mm:ss"), nullopt for anything else (an empty box
// or one with prompt characters left).
std::optional<QTime> startTimeOf(const QString& text);
// The length box's text as whole seconds (digits only), nullopt for anything else.
std::optional<double> durationOf(const QString& text);

// A statement on the main database with bound values; raises VbError with the database's text
// when it fails.
void run(db::Query& query, const QString& sql, const db::Fields& values = {});

}  // namespace brivon::rebroadcast
