/*
 * Converts between weekdays and the 1900 dates that stand for them in weekly programming rows, and
 * restores the commercials tables from an SQL script compiled in as a resource. The reset reads
 * the script first, then empties the tables and runs it inside one transaction.
 */
#include "commercials/CommercialsTables.h"

#include <QFile>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlScript.h"
#include "platform/db/Transaction.h"

// The resource file lives in a static library: its initialiser must be pulled in by name.
static void initCommercialsResources() { Q_INIT_RESOURCE(commercials); }

namespace brivon::Commercials {

namespace {

// Com_Files, whose rows point at campaigns through fldReferencedCom, is emptied before Com_List.
constexpr const char* kResetOrder[] = {
    "Com_Files",      "Com_List",        "Com_AddCompanies",       "Com_Clients",
    "Com_Categories", "Com_Occupations", "Com_BreakReference",     "Com_Presets",
    "Com_Priorities", "Com_ComTimes",    "Com_BreakInsertionInfo", "Com_SpotLog",
};

}  // namespace

int mondayFirstWeekday(OleDate date) {
    // weekday(): 1 Sunday ... 7 Saturday
    const int sundayFirst = date.weekday();
    return sundayFirst == 1 ? 7 : sundayFirst - 1;
}

OleDate weeklyDateRef(int mondayFirstWeekday) {
    // Monday (1) is 1900-01-02, day 3.0 of the program's dates.
    return OleDate(2.0 + mondayFirstWeekday);
}

// Undoes weeklyDateRef: the stored date falls one day after the weekday it means, so 1900-01-02, a
// Tuesday (2), gives Monday (1), and 1900-01-08, a Monday, wraps to Sunday (7).
int weekdayOfDateRef(OleDate dateRef) {
    const int stored = mondayFirstWeekday(OleDate(dateRef.datePart()));
    return stored == 1 ? 7 : stored - 1;
}

QString DefaultRowsScript() {
    initCommercialsResources();
    QFile file(QStringLiteral(":/commercials/41-commercials-rows.sql"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

bool ResetCommercialsArea(db::Connection& connection, QString* error) {
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    // Loaded before any delete, so a missing or empty script leaves the tables untouched.
    const QString rows = DefaultRowsScript();
    if (rows.isEmpty()) return fail(QStringLiteral("The default commercials rows are missing"));
    db::Transaction transaction(connection);
    if (!transaction.isActive()) return fail(transaction.error());
    for (const char* table : kResetOrder) {
        QString text;
        // Only a negative result is a failure; a table already empty passes.
        if (db::deleteRows(connection, QLatin1String(table), QStringLiteral("1 = 1"), {}, &text) <
            0)
            return fail(text);
    }
    QString text;
    if (!db::runScript(connection, rows, QStringLiteral("41-commercials-rows.sql"), &text))
        return fail(text);
    if (!transaction.commit()) return fail(transaction.error());
    return true;
}

}  // namespace brivon::Commercials
