#pragma once
// What the scheduler's operations share: statements on MainConnection, the module's reporting
// form, the random pick, the rotation column sets and the song rule's conditions.

#include <QString>
#include <memory>
#include <optional>

#include "platform/OleDate.h"
#include "platform/db/Query.h"

namespace brivon::Scheduler::detail {

// How an operation reports a failure: its own text before and after the description
// ("@scSelectAutoSong" after it, "scUpdateNextAvailable Error: " before it).
struct Report {
    Report(QString after) : suffix(std::move(after)) {}  // NOLINT: the usual form
    Report(QString before, QString after) : prefix(std::move(before)), suffix(std::move(after)) {}
    QString prefix;
    QString suffix;
};
void report(const QString& description, const Report& form);
// Prepares and runs a statement on MainConnection; a failure is reported in the given form.
std::unique_ptr<db::Query> run(const QString& sql, const db::Fields& values, const Report& form);
// The number of rows a statement changed; -1 after a reported failure.
int change(const QString& sql, const db::Fields& values, const Report& form);

// A uniform number in [0, 1) from the module's random source.
double uniform();
// The whole part of uniform() * n: a row index 0..n-1 (0 when n is 0).
int randomRow(int n);

// The rotation columns of one mode.
struct RotationColumns {
    QString available;  // fldNextAvailable / fldPLNextAvailable
    QString votes;      // fldVoteCount / fldPLVoteCount
};
RotationColumns rotationColumns(bool forPlaylist);

// The song conditions of a clock entry's rule: C1 (any of the three first-level slots), C2, C3,
// VP, DF/DT (year), VF/VT (priority), BF/BT (tempo), SP (a whole property), SA (one song), SB (one
// artist). Every value is bound; unknown tokens and zero values add nothing.
struct SongConditions {
    QString where;  // " AND ..." for each condition, or empty
    db::Fields values;
};
SongConditions songRuleConditions(const QString& rule);

// The value of the first "XX=value" token (GetFilterValue), with its key.
bool firstToken(const QString& rule, QString& key, QString& value);
// A whole number from a rule's value; nullopt when the value is no number.
std::optional<double> ruleNumber(const QString& value);

// The alternation flag of the song orderings (module state, false at start).
bool& alternationFlag();

// Whole-second date-time, as the program's date literals carry it.
OleDate toSecond(OleDate value);
OleDate addMinutes(OleDate value, double minutes);
QString generalDate(OleDate value);
QString numberText(double value);

}  // namespace brivon::Scheduler::detail
