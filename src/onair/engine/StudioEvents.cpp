#include "onair/engine/StudioEvents.h"

#include <QCoreApplication>
#include <vector>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "onair/engine/EventSql.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StepGuard.h"
#include "onair/engine/StudioEngine.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/RunMarker.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

using namespace eventsql;

namespace {
// How far back a rebuild looks for what fell due after the last insertion walk: a walk is put
// off for seconds at most.
constexpr double kWalkLookBackS = 300;
}  // namespace

QStringList BreakSpots::fieldNames() {
    return {QStringLiteral("ID"),
            QStringLiteral("fldSpotID"),
            QStringLiteral("fldSpotTitle"),
            QStringLiteral("fldSpotActivity"),
            QStringLiteral("fldSpotActivityConflict"),
            QStringLiteral("fldFileID"),
            QStringLiteral("fldFileAlias"),
            QStringLiteral("fldFileDuration"),
            QStringLiteral("fldFilePriority"),
            QStringLiteral("fldActualPos"),
            QStringLiteral("fldOrder"),
            QStringLiteral("fldSpotCategory"),
            QStringLiteral("fldBroadcastBasis"),
            QStringLiteral("fldDiduzudovoOrder")};
}

BreakAssemblyServices& breakAssembly() {
    static BreakAssemblyServices services;
    return services;
}

StudioEvents::StudioEvents(StudioEngine& engine) : m_engine(engine) {}

void StudioEvents::CheckPendingEvent() {
    if (m_running) {
        m_rebuildAsked = true;
        return;
    }
    m_running = true;
    rebuild();
    // What was asked for while the rebuild yielded runs now, in its turn.
    while (m_clearAsked || m_rebuildAsked) {
        const bool again = m_rebuildAsked;
        m_clearAsked = m_rebuildAsked = false;
        if (again)
            rebuild();
        else
            clearAll();
    }
    m_running = false;
}

void StudioEvents::ClearAllEvents() {
    if (m_running) {
        m_clearAsked = true;
        return;
    }
    m_running = true;
    clearAll();
    m_running = false;
}

void StudioEvents::rebuild() {
    const OleDate now = Clock::nowOle();
    const OleDate windowEnd = now.addSeconds(3600);
    // After an unclean end the first rebuild looks back: what fell due while the studio was down
    // and what was inserted and never heard is listed once more (aired breaks keep their rows).
    OleDate from = TakeRestartCatchUp();
    if (from.isEmpty() || from.value() > now.value()) from = now;
    // A break or timed playlist that fell due after the last insertion walk has not had its
    // turn yet: it stays listed (a walk put off while the air's writer commits, a rebuild later
    // in the tick than the walk). A clock set far back or ahead looks back no further than now.
    if (!m_lastWalk.isEmpty()) {
        const OleDate after = m_lastWalk.addSeconds(1);
        if (after.value() < from.value() && after.value() > now.addSeconds(-kWalkLookBackS).value())
            from = after;
    }
    // The songs the crashed run picked and never aired get their rest back.
    for (const auto& [song, airTime] : TakeUnairedPicks()) {
        skipOnError("frmStudio.CheckPendingEvent ", [&] {
            auto& scheduling = m_engine.services().scheduling;
            if (scheduling.ReleaseSong) scheduling.ReleaseSong(qint32(song), OleDate(airTime), 0);
        });
    }
    // What sounded before an unclean end is logged before anything new; the spots of its break
    // and the items of its timed playlist that never sounded go back into the running order.
    m_engine.completeLogsOfPreviousRun();
    if (!m_engine.preview()) {
        skipOnError("frmStudio.CheckPendingEvent ", [&] { InsertUnairedSpots(); });
        // The rest of a timed playlist cut short, as the rest of a break is.
        skipOnError("frmStudio.CheckPendingEvent ", [&] { InsertUnairedPlaylistItems(); });
    }
    StudioTimer& schedule = m_engine.timers.tmrSchedule;
    StudioTimer& sequencer = m_engine.timers.tmrSequenceMusic;
    const bool scheduleWasOn = schedule.isEnabled();
    const bool sequencerWasOn = sequencer.isEnabled();
    schedule.setEnabled(false);
    sequencer.setEnabled(false);
    // The rows of breaks and forced clocks still to come are kept and listed again as they are:
    // a minute that brings nothing new writes nothing, so it costs this thread no flush of the
    // station's file. Only the rows of what is no longer listed are deleted.
    auto list = [&] {
        clearListed();
        rebuildStep([&] { listBreaks(from, windowEnd); });
        rebuildStep([&] { listTimedPlaylists(from, windowEnd); });
        rebuildStep([&] { listRebroadcasts(now, windowEnd); });
        rebuildStep([&] { listForcedClocks(now, windowEnd); });
        dropUnlistedRows();
    };
    // What changes is written in one go, flushed to the station's file once instead of at every
    // row (a database another computer holds lists them row by row, as before). A write refused
    // at its end leaves the rows as they were, and the list is made again row by row.
    bool again = false;
    {
        db::Transaction writes(MainConnection());
        list();
        if (writes.isActive() && !writes.commit()) {
            SaveDEBUG(QStringLiteral("The coming events' rows were not written together (") +
                      writes.error() + QStringLiteral("): listed again row by row"));
            again = true;
        }
    }
    if (again) list();
    RefreshEventWindow();
    schedule.setEnabled(scheduleWasOn);
    sequencer.setEnabled(sequencerWasOn);
}

void StudioEvents::clearListed() {
    SaveDEBUG(QStringLiteral("CLEAR ALL EVENTS CALLED"));
    m_listedBreakRows.clear();
    m_listedForcedClockRows.clear();
    while (!NextEvents.isEmpty()) {
        NextEvents.remove(NextEvents.count() - 1);
        QCoreApplication::processEvents();
    }
}

namespace {
// " AND AUID NOT IN (4,7)" for the rows listed; empty when none is. The numbers are the rows'
// own keys, never outside text.
QString notAmong(const char* key, const QSet<qint64>& rows) {
    if (rows.isEmpty()) return QString();
    QStringList numbers;
    for (const qint64 id : rows) numbers << QString::number(id);
    return QStringLiteral(" AND %1 NOT IN (%2)")
        .arg(QLatin1String(key), numbers.join(QLatin1Char(',')));
}
}  // namespace

void StudioEvents::dropUnlistedRows() {
    const char* kAt = "frmStudio.ClearAllEvents ";
    skipOnError(kAt, [&] {
        run(QStringLiteral("DELETE FROM Com_BreakInsertionInfo WHERE COALESCE(fldInserted, 0) = "
                           "0 AND COALESCE(fldCanceled, 0) = 0") +
            notAmong("AUID", m_listedBreakRows | *m_markedRows));
    });
    skipOnError(kAt, [&] {
        run(QStringLiteral("DELETE FROM tblForceClocks_InsertionInfo WHERE COALESCE(fldFCInserted, "
                           "0) = 0 AND COALESCE(fldCanceled, 0) = 0") +
            notAmong("ID", m_listedForcedClockRows));
    });
}

void StudioEvents::clearAll() {
    const char* kAt = "frmStudio.ClearAllEvents ";
    SaveDEBUG(QStringLiteral("CLEAR ALL EVENTS CALLED"));
    skipOnError(kAt, [&] {
        run(QStringLiteral("DELETE FROM Com_BreakInsertionInfo WHERE COALESCE(fldInserted, 0) = 0 "
                           "AND COALESCE(fldCanceled, 0) = 0") +
            notAmong("AUID", *m_markedRows));
    });
    skipOnError(kAt, [&] {
        run(
            QStringLiteral("DELETE FROM tblForceClocks_InsertionInfo WHERE "
                           "COALESCE(fldFCInserted, 0) = 0 AND COALESCE(fldCanceled, 0) = 0"));
    });
    while (!NextEvents.isEmpty()) {
        NextEvents.remove(NextEvents.count() - 1);
        QCoreApplication::processEvents();
    }
}

void StudioEvents::listBreaks(OleDate now, OleDate windowEnd) {
    const BreakAssemblyServices& breaks = breakAssembly();
    if (!breaks.GetNextBreakTime || !breaks.GetSpotBreakRecordset) {
        noteAbsent(kBreakAssembly);
        return;
    }
    const qint16 mode = m_engine.StudioMode;
    const bool breaksPlay =
        (mode == kAutomation && StudioProperties.SpotsEnabled != 0) ||
        (mode == kLiveAssist && StudioProperties.EventsInLive != 0) ||
        (mode == kRebroadcastMode && StudioProperties.ManualRebroadcastSpotsOn() != 0) ||
        (mode == kAutoRebroadcastMode && StudioProperties.RebroadcastSpotsOn != 0);
    OleDate search = now;
    while (search.value() <= windowEnd.value()) {
        OleDate instance = search;
        const qint32 breakId = breaks.GetNextBreakTime(search, instance);
        if (breakId == 0 || !breaksPlay) return;
        int leadMinutes = mode == kLiveAssist   ? GenProperties.WarnForCommercials
                          : mode == kAutomation ? GenProperties.ScheduleAutoComEarlier
                                                : 0;
        const OleDate instanceDay = dayOf(instance);
        rebuildStep([&] {
            // An instance inserted or cancelled stays out, and so does one listed already in
            // this walk; one listed at an earlier rebuild keeps its row.
            db::Query known(MainConnection());
            run(known,
                QStringLiteral("SELECT AUID, COALESCE(fldInserted, 0) <> 0 OR "
                               "COALESCE(fldCanceled, 0) <> 0 AS done, fldComBreakDate FROM "
                               "Com_BreakInsertionInfo WHERE fldComBreakID = :b AND "
                               "fldRealBreakDate = :d ORDER BY AUID"),
                {{":b", breakId}, {":d", instanceDay}});
            qint64 kept = 0;
            QVariant keptDate;
            if (!pendingRow(known, QStringLiteral("AUID"), QStringLiteral("fldComBreakDate"),
                            m_listedBreakRows | *m_markedRows, kept, keptDate))
                return;
            OleDate onAir = instance;
            bool startImmediately = false;
            double length = 0;
            const std::optional<BreakSpots> list = breaks.GetSpotBreakRecordset(
                breakId, search, onAir, startImmediately, length, true, false);
            const int spots = list ? list->recordCount() : 0;
            if (startImmediately && mode != kLiveAssist) leadMinutes = 0;
            // A break is left out only when it holds no spots: its length counts only the tail
            // after the time base, which is 0 when every spot comes before it.
            if (spots <= 0) return;
            if (mode == kLiveAssist && onAir.value() < Clock::nowOle().value())
                onAir = Clock::nowOle().addSeconds(60.0 * leadMinutes);
            qint64 row = kept;
            if (row == 0) {
                db::Query add(MainConnection());
                run(add,
                    QStringLiteral("INSERT INTO Com_BreakInsertionInfo "
                                   "(fldComBreakID, fldComBreakDate, fldRealBreakDate) "
                                   "VALUES (:b, :c, :r)"),
                    {{":b", breakId}, {":c", dayOf(onAir)}, {":r", instanceDay}});
                row = add.lastInsertId();
            } else if (vb::toNumber(keptDate).value_or(-1) != dayOf(onAir).value()) {
                run(QStringLiteral("UPDATE Com_BreakInsertionInfo SET fldComBreakDate = :c WHERE "
                                   "AUID = :id"),
                    {{":c", dayOf(onAir)}, {":id", row}});
            }
            m_listedBreakRows.insert(row);
            NextEvent e;
            e.ID = nextId();
            e.fldEventTime = toSecond(onAir.addSeconds(-60.0 * leadMinutes)).value();
            e.fldEvent = NextEventKind::CommercialBreak;
            e.fldEventInternalInfo = QString::number(breakId);
            e.fldEventExternalInfo = QString::number(spots) + QLatin1Char(' ') +
                                     LangText(QStringLiteral("Commercials")) +
                                     QStringLiteral(" (") +
                                     LangText(QStringLiteral("lblThisLength")) + QLatin1Char(' ') +
                                     StringManipulation::SecondsToText(length) + QLatin1Char(')');
            e.fldRealEventProgramTime = onAir.value();
            e.fldPriorityIfSameTime = 5;
            e.fldSpotsInsertionInfoID = row;
            NextEvents.addNew(e);
        });
        search = instance.addSeconds(60);
        QCoreApplication::processEvents();
    }
}

void StudioEvents::listTimedPlaylists(OleDate now, OleDate windowEnd) {
    db::Query rows(MainConnection());
    run(rows,
        QStringLiteral("SELECT d.AUID AS AUID, d.fldDateTime AS fldDateTime, "
                       "t.AUID AS TitleID, t.fldTitle AS fldTitle, "
                       "t.fldTotalTime AS fldTotalTime "
                       "FROM Playlists_DateTimes d LEFT JOIN Playlists_Titles t "
                       "ON t.AUID = d.OrigAUID WHERE d.fldDateTime >= :a AND "
                       "d.fldDateTime <= :b AND COALESCE(d.fldIfInserted, 0) = 0 "
                       "ORDER BY d.fldDateTime"),
        {{":a", now}, {":b", windowEnd}});
    while (rows.next()) {
        rebuildStep([&] {
            const QString key = QString::number(rows.integer(QStringLiteral("AUID")));
            if (NextEvents.contains(NextEventKind::TimedPlaylist, key)) return;
            if (rows.isNull(QStringLiteral("TitleID"))) noCurrentRecord();
            NextEvent e;
            e.ID = nextId();
            e.fldEventTime = rows.number(QStringLiteral("fldDateTime"));
            e.fldEvent = NextEventKind::TimedPlaylist;
            e.fldEventInternalInfo = key;
            e.fldEventExternalInfo = QStringLiteral("Playlist (") +
                                     rows.text(QStringLiteral("fldTitle")) + QStringLiteral(") ") +
                                     rows.text(QStringLiteral("fldTotalTime"));
            e.fldPriorityIfSameTime = 7;
            NextEvents.addNew(e);
            SaveDEBUG(QStringLiteral("CPE Added a spot PLAYLIST"));
        });
    }
}

void StudioEvents::RefreshEventWindow() {
    guarded("in frmStudio.RefreshEventWindow ", [&] {
        m_lines.clear();
        lstNextEvents.clear();
        lstNextEvents.setColumnCount(1);
        auto add = [&](const QString& text, qint64 id) {
            m_lines.append({text, id});
            auto* item = new QStandardItem(text);
            item->setData(id, Qt::UserRole);
            lstNextEvents.appendRow(item);
        };
        // The list is kept in due order; a copy of its rows keeps a yield from changing the walk.
        std::vector<NextEvent> rows;
        for (int r = 0; r < NextEvents.count(); ++r) rows.push_back(NextEvents.at(r));
        for (const NextEvent& e : rows) {
            add(OleDate(e.fldEventTime).toDateTime().toString(QStringLiteral("hh:mm:ss")) +
                    QStringLiteral("->  ") + e.fldEventExternalInfo,
                e.ID.value_or(0));
        }
        if (m_engine.StudioMode == kAutoRebroadcastMode && StudioProperties.RebroadcastSpotsOn == 0)
            add(LangText(QStringLiteral("msgNotCheckingSpots")), 0);
    });
}

}  // namespace brivon::onair

namespace brivon::onair {

void wireStudioEvents(StudioEvents& events, OnAirServices& services) {
    EventSchedulerServices& e = services.events;
    e.CheckPendingEvent = [&events] { events.CheckPendingEvent(); };
    e.RefreshEventWindow = [&events] { events.RefreshEventWindow(); };
    e.InsertEventIfNeeded = [&events](OleDate now, qint32 deck) {
        return events.InsertEventIfNeeded(now, deck);
    };
}

}  // namespace brivon::onair
