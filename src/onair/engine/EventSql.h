#pragma once
// Small helpers shared by the coming-events list and the insertion of due events: statements on
// the main connection with bound values (a failure becomes the database error it is), and the
// day and second of a moment, and the rebuild's step boundary.

#include <QDateTime>
#include <QString>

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
