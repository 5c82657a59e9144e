#pragma once
// Date-time pictures as the program writes them ("DD-MM-YY", "hh:nn:ss", "YYYYMMDD",
// "DDDD DD, mmm YYYY", "SHORT TIME") and the reading of date texts.
//
// Codes, letters in any case: d dd (day), ddd dddd (weekday name), ddddd dddddd (short and long
// date), w (weekday 1 = Sunday), ww (week of the year, the week holding 1 January is week 1,
// weeks start on Sunday), m mm (month; minutes when the nearest code before them is an hour code,
// or the nearest code after them a seconds code, so "hh:mm" and "mm:ss" give minutes), mmm mmmm
// (month name), q (quarter), y (day of the year), yy yyyy (year), h hh (hour, 0-23, or 1-12 when
// the picture holds a marker), n nn (minutes), s ss (seconds), ttttt (long time), c (general
// date), the markers AM/PM am/pm A/P a/p (written in the picture's letter case) and AMPM ("AM" /
// "PM"); text in double quotes and a character after "\" are copied; every other character,
// ":" and "/" among them, is copied as it is. The value is rounded to the nearest second first.
// Names are English.
//
// The program's own "system" forms, fixed so that output never depends on the machine's locale
// (the start-up check accepts day/month/year with "/" and ":"; the day-first form is the one it
// calls European):
//   Short Date  dd/mm/yyyy          Long Date    dddd, d mmmm yyyy    Medium Date  dd-mmm-yy
//   Short Time  hh:nn               Medium Time  hh:nn AMPM           Long Time    hh:nn:ss
//   General Date  short date and long time; the date alone when the time is midnight, the time
//   alone when the date is 0 (30 December 1899).
// Named formats are matched without regard to case and surrounding blanks.

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/OleDate.h"

namespace brivon::DateFormat {

inline constexpr const char* kShortDate = "dd/mm/yyyy";
inline constexpr const char* kLongDate = "dddd, d mmmm yyyy";
inline constexpr const char* kMediumDate = "dd-mmm-yy";
inline constexpr const char* kShortTime = "hh:nn";
inline constexpr const char* kMediumTime = "hh:nn AMPM";
inline constexpr const char* kLongTime = "hh:nn:ss";

QString format(OleDate value, const QString& picture);

// Whether a picture is a named date format or, having no "0"/"#" digit place, holds a date code.
bool isDatePicture(const QString& picture);

// Reads a date, a time or both: "25/11/2006" (day first; month first when the day-first reading
// is no date), "2006-11-25", "25 November 2006", "Nov 25, 2006", "25-Nov-06", an optional leading
// weekday name, "17:05", "17:05:09", "5:05 PM". Two-digit years 00-29 are 2000-2029, 30-99 are
// 1930-1999; a missing year is the current year. nullopt when the text is none of these.
std::optional<OleDate> parse(const QString& text);

// CDate: dates as they are, numbers as day counts, texts through parse(), Empty as 0;
// nullopt for Null and what cannot be read.
std::optional<OleDate> toDate(const QVariant& value);
// A stored date-time (a day number) as a list's cell shows it, "dd/mm/yyyy hh:nn"; empty for
// no date (Null, 0, or the "no time" marker 2 and anything before it).
QString listCellText(const QVariant& stored);
// IsDate: a date-time held as such, or a text that parse() reads (numbers are not dates).
bool IsDate(const QVariant& value);

}  // namespace brivon::DateFormat
