// Two sources of the coming-events list: the scheduled rebroadcasts (a start and an end event
// each, while a rebroadcaster is there to relay them) and the forced clocks (one event each, with
// an insertion row so that each forced-clock time goes into the decks once).
#include <QCoreApplication>
#include <vector>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "onair/engine/EventSql.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioEvents.h"
#include "platform/Clock.h"

namespace brivon::onair {

using namespace eventsql;
using StringManipulation::CalculateDays;
using StringManipulation::NoQuotesText;

namespace {

// Minutes since midnight of a stored time of day (the fraction of a date-time).
int minuteOfDay(double timeOfDay) {
    const OleDate t(timeOfDay);
    return t.hour() * 60 + t.minute();
}

int minuteOfDay(OleDate moment) { return moment.hour() * 60 + moment.minute(); }

// 0 Monday ... 6 Sunday, as the forced-clock times number their days.
int mondayWeekday(OleDate moment) { return moment.date().dayOfWeek() - 1; }

OleDate atMinute(OleDate day, int minute) {
    return OleDate::fromDateTime(QDateTime(day.date(), QTime(minute / 60, minute % 60)));
}

}  // namespace

void StudioEvents::listRebroadcasts(OleDate now, OleDate windowEnd) {
    const bool wanted =
        (m_engine.StudioMode == kAutomation && StudioProperties.AutoRebroadcastEnabled == 1) ||
        m_engine.StudioMode == kAutoRebroadcastMode;
    if (!wanted) return;
    if (!m_engine.services().rebroadcast.StartRebroadcast) {
        // Nothing could relay them: a rebroadcast listed here would end in dead air.
        noteAbsent(kRebroadcast);
        return;
    }
    // Every row goes through the weekday test below, so all rows are read: the rows after the
    // window end in the reference week include Saturday's, which run across Sunday's midnight.
    db::Query rows(MainConnection());
    run(rows, QStringLiteral("SELECT AUID, fldTimeDayStart, fldDuration, fldRebroadcastText FROM "
                             "Rebroadcast_ScheduleV2 ORDER BY fldTimeDayStart DESC"));
    const double referenceEnd = CalculateDays(windowEnd).value();
    struct Row {
        qint64 id;
        OleDate start;
        double duration;
        QString text;
    };
    std::vector<Row> before, after;
    while (rows.next()) {
        Row r{rows.integer(QStringLiteral("AUID")),
              OleDate(rows.number(QStringLiteral("fldTimeDayStart"))),
              rows.number(QStringLiteral("fldDuration")),
              NoQuotesText(rows.value(QStringLiteral("fldRebroadcastText")))};
        (r.start.value() < referenceEnd ? before : after).push_back(r);
    }
    if (before.empty() && after.empty()) return;
    // Latest first, those of the reference week before the window end first.
    before.insert(before.end(), after.begin(), after.end());

    const OleDate today = dayOf(now);
    for (const Row& r : before) {
        rebuildStep([&] {
            OleDate day;
            if (r.start.weekday() == now.addDays(-1).weekday())
                day = today.addDays(-1);
            else if (r.start.weekday() == now.weekday())
                day = today;
            else if (r.start.weekday() == now.addDays(1).weekday())
                day = today.addDays(1);
            else
                return;
            const QTime t = r.start.time();
            const OleDate start = OleDate::fromDateTime(
                QDateTime(day.date(), QTime(t.hour(), t.minute(), t.second())));
            const OleDate end = start.addSeconds(r.duration);
            if (end.value() < now.value() || start.value() > windowEnd.value() ||
                double(r.id) == m_engine.EndedRebroadcastID)
                return;
            NextEvent e;
            e.ID = nextId();
            e.fldEventTime = start.value();
            e.fldEvent = NextEventKind::RebroadcastStart;
            e.fldEventInternalInfo = QString::number(r.id);
            e.fldEventExternalInfo =
                r.text + QStringLiteral(" (") + LangText(QStringLiteral("msgRebStart")) + u')';
            e.fldPriorityIfSameTime = 7;
            NextEvents.addNew(e);
            e.ID = nextId();
            e.fldEventTime = end.value();
            e.fldEvent = NextEventKind::RebroadcastEnd;
            e.fldEventExternalInfo =
                r.text + QStringLiteral(" (") + LangText(QStringLiteral("msgRebFinish")) + u')';
            e.fldPriorityIfSameTime = 4;
            NextEvents.addNew(e);
            SaveDEBUG(QStringLiteral("CPE Added a spot REBROADCAST start & end command"));
        });
    }
    SaveDEBUG(QStringLiteral("End of rebroadcast check"));
}

void StudioEvents::listForcedClocks(OleDate now, OleDate windowEnd) {
    const OleDate today = dayOf(now);
    // A row left from an earlier week would keep its weekday's forced clock out for ever; the
    // as-played logs purge only rows of logged clocks. Yesterday's rows still count.
    rebuildStep([&] {
        run(QStringLiteral("DELETE FROM tblForceClocks_InsertionInfo WHERE fldFCDate < :d"),
            {{QStringLiteral(":d"), today.addDays(-1)}});
    });

    db::Query rows(MainConnection());
    run(rows,
        QStringLiteral("SELECT TimeID, fldTimeOfDay, fldDayOfWeek, fldForceClockTitle, "
                       "fldBeforeAdBreak FROM ForceClocks_Query WHERE COALESCE(fldPreset, 0) = 0 "
                       "AND COALESCE(fldEnabled, 0) <> 0 AND fldStartDate <= :now AND "
                       "fldExpireDate >= :end ORDER BY fldTimeOfDay"),
        {{QStringLiteral(":now"), now}, {QStringLiteral(":end"), windowEnd}});
    const int fromMinute = minuteOfDay(now);
    const int toMinute = minuteOfDay(windowEnd);
    const int nowDay = mondayWeekday(now);
    const int endDay = mondayWeekday(windowEnd);
    const bool sameDay = dayOf(now) == dayOf(windowEnd);

    while (rows.next()) {
        rebuildStep([&] {
            const qint64 timeId = rows.integer(QStringLiteral("TimeID"));
            const int minute = minuteOfDay(rows.number(QStringLiteral("fldTimeOfDay")));
            const int weekday = int(rows.integer(QStringLiteral("fldDayOfWeek")));
            const bool inWindow =
                sameDay ? weekday == endDay && minute >= fromMinute && minute <= toMinute
                        : (weekday == nowDay && minute >= fromMinute) ||
                              (weekday == endDay && minute <= toMinute);
            if (!inWindow) return;

            // Inserted, cancelled or listed already in this walk: out. A row listed at an
            // earlier rebuild is kept.
            db::Query known(MainConnection());
            run(known,
                QStringLiteral("SELECT ID, COALESCE(fldFCInserted, 0) <> 0 OR "
                               "COALESCE(fldCanceled, 0) <> 0 AS done, fldFCDate FROM "
                               "tblForceClocks_InsertionInfo WHERE fldForceClockTimeID = :t "
                               "ORDER BY ID"),
                {{QStringLiteral(":t"), timeId}});
            qint64 insertionId = 0;
            QVariant keptDate;
            if (!pendingRow(known, QStringLiteral("ID"), QStringLiteral("fldFCDate"),
                            m_listedForcedClockRows, insertionId, keptDate))
                return;
            if (insertionId == 0) {
                db::Query add(MainConnection());
                run(add,
                    QStringLiteral("INSERT INTO tblForceClocks_InsertionInfo "
                                   "(fldForceClockTimeID, fldFCDate) VALUES (:t, :d)"),
                    {{QStringLiteral(":t"), timeId}, {QStringLiteral(":d"), today}});
                insertionId = add.lastInsertId();
            } else if (vb::toNumber(keptDate).value_or(-1) != today.value()) {
                run(QStringLiteral("UPDATE tblForceClocks_InsertionInfo SET fldFCDate = :d WHERE "
                                   "ID = :id"),
                    {{QStringLiteral(":d"), today}, {QStringLiteral(":id"), insertionId}});
            }
            m_listedForcedClockRows.insert(insertionId);

            // Due with the break of its own minute, that is with the break's lead. The walk
            // over the breaks also lists the first one past the window, often the same break
            // tomorrow: the earliest break of the minute is the one of this instance.
            double eventTime = 0;
            for (int r : NextEvents.rowsOfKind(NextEventKind::CommercialBreak)) {
                const NextEvent& b = NextEvents.at(r);
                if (minuteOfDay(OleDate(b.fldRealEventProgramTime)) == minute) {
                    eventTime = b.fldEventTime;
                    break;
                }
            }
            if (NextEvents.contains(NextEventKind::ForcedClock, QString::number(timeId))) return;
            if (eventTime == 0)
                eventTime = atMinute(minute / 60 > 12 ? today : dayOf(windowEnd), minute).value();
            NextEvent e;
            e.ID = nextId();
            e.fldEventTime = eventTime;
            e.fldEvent = NextEventKind::ForcedClock;
            e.fldEventInternalInfo = QString::number(timeId);
            e.fldEventExternalInfo = QStringLiteral("ForceClock (") +
                                     rows.text(QStringLiteral("fldForceClockTitle")) + u')';
            e.fldPriorityIfSameTime = rows.number(QStringLiteral("fldBeforeAdBreak")) != 0 ? 3 : 6;
            e.fldSpotsInsertionInfoID = insertionId;
            NextEvents.addNew(e);
        });
    }
}

}  // namespace brivon::onair
