#pragma once
// The codes of the commercials tables, the weekly encoding of a programming row's day, the
// never-expiring campaign, and the reset of the commercials area to its default rows (the same
// file of rows the build writes into the shipped database).

#include <QString>

#include "platform/OleDate.h"

namespace brivon::db {
class Connection;
}

namespace brivon::Commercials {

// Com_List.fldStatus
inline constexpr int kStatusDisabled = 0;
inline constexpr int kStatusActive = 1;  // the only status assembled into breaks
inline constexpr int kStatusDraft = 2;
inline constexpr int kStatusOutdated = 3;

// Com_List.fldBroadcastBasis
inline constexpr int kBasisByDates = 0;
inline constexpr int kBasisWeekly = 1;
inline constexpr int kBasisDiduzudovo = 2;

// Com_List.fldOrder
inline constexpr int kOrderSpecificFile = 0;
inline constexpr int kOrderInTurn = 1;
inline constexpr int kOrderRandom = 2;

// Com_Priorities.fldHourID (0 or empty: an ordinary position)
inline constexpr int kPriorityOrdinary = 0;
inline constexpr int kPriorityTimeBase = 1;
inline constexpr int kPriorityDiduzudovo = 2;
inline constexpr int kPriorityOptional = 3;

// Com_BreakReference.fldPacketPosition
inline constexpr int kPacketEndsAtBreakTime = 0;
inline constexpr int kPacketTimeBaseOnTime = 1;
inline constexpr int kPacketStartsAtBreakTime = 2;

// An expiry on or after 2100-01-01 (day 73051) never comes; the date dialog's never choice
// stores 9999-12-31.
inline constexpr double kNeverFromDay = 73051.0;
inline constexpr double kNeverDate = 2958465.0;
constexpr bool isNeverExpiry(double expires) { return expires >= kNeverFromDay; }

// Weekly programming rows stand for a weekday by a date of the first week of 1900, each one day
// after that weekday: Monday 1900-01-02 ... Saturday 1900-01-07, Sunday 1900-01-08. Older rows of
// 1900-01-01 also stand for Sunday. Weekdays here count Monday 1 ... Sunday 7.
OleDate weeklyDateRef(int mondayFirstWeekday);
// The weekday a weekly row's date stands for (1 Monday ... 7 Sunday).
int weekdayOfDateRef(OleDate dateRef);
// Monday 1 ... Sunday 7 of a date.
int mondayFirstWeekday(OleDate date);

// The reset of the commercials area: empties Com_Files, Com_List, Com_AddCompanies, Com_Clients,
// Com_Categories, Com_Occupations, Com_BreakReference, Com_Presets, Com_Priorities, Com_ComTimes,
// Com_BreakInsertionInfo and Com_SpotLog in this order and writes the default rows, in one
// transaction: on a failure nothing changes and *error says why.
bool ResetCommercialsArea(db::Connection& connection, QString* error = nullptr);
// The default rows' statements, as the build runs them.
QString DefaultRowsScript();

}  // namespace brivon::Commercials
