#pragma once
// Small helpers shared by the coming-events list and the insertion of due events: statements on
// the main connection with bound values (a failure becomes the database error it is), and the
// day and second of a moment, and the rebuild's step boundary.

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>

#include "core/ErrorReporter.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "onair/engine/StepGuard.h"
#include "platform/OleDate.h"
#include "platform/db/Query.h"

namespace brivon::onair::eventsql {

inline void run(db::Query& q, const QString& sql, const db::Fields& values = {}) {
    if (!q.prepare(sql) || !q.exec(values))
        throw VbError(3146, QStringLiteral("DAO.Database"), q.error());
}

inline void run(const QString& sql, const db::Fields& values = {}) {
    db::Query q(MainConnection());
    run(q, sql, values);
}

// Walks an instance's insertion rows (`known` yields `key`, a "done" flag and `dateField`): false
// when the instance stays out (inserted, cancelled, or listed already in this rebuild); else
// `row` is its first pending row, with its date, or 0 when it has none yet.
inline bool pendingRow(db::Query& known, const QString& key, const QString& dateField,
                       const QSet<qint64>& listed, qint64& row, QVariant& date) {
    row = 0;
    while (known.next()) {
        const qint64 id = known.integer(key);
        if (known.integer(QStringLiteral("done")) != 0 || listed.contains(id)) return false;
        if (row == 0) {
            row = id;
            date = known.value(dateField);
        }
    }
    return true;
}

// The moment's day at midnight.
inline OleDate dayOf(OleDate moment) { return OleDate::fromDate(moment.toDateTime().date()); }

// The moment to the whole second, as the list keeps event times.
inline OleDate toSecond(OleDate moment) {
    const QDateTime t = moment.toDateTime();
    return OleDate::fromDateTime(t.addMSecs(-t.time().msec()));
}

// A failed step of a rebuild is reported and the rebuild goes on with its next step.
template <class F>
void rebuildStep(F&& body) {
    detail::runStep(std::forward<F>(body), [](const QString& description) {
        ReportError(QStringLiteral("Check Pending Event Error: ") + description);
    });
}

// "No current record." for a row that is not there.
[[noreturn]] inline void noCurrentRecord() {
    throw VbError(3021, QStringLiteral("DAO.Recordset"), QStringLiteral("No current record."));
}

}  // namespace brivon::onair::eventsql
