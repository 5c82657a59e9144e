// The schedule tick: events whose time has come, re-timing while the air is paused, the notice of
// waiting breaks in live assist, and the duties of each new minute.
#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "data/AirWriter.h"
#include "data/KeptWrites.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioPlayerPort.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "shell/RunMarker.h"
#include "shell/Studio_Exclusive.h"

namespace brivon::onair {

namespace {
// The longest the schedule's database work waits for the air's writer (wall): a commit or two on
// a disk slow to flush; a writer busy for longer than that is waited for as before.
constexpr qint64 kScheduleWaitsForWriterMs = 3000;
}  // namespace

bool StudioEngine::scheduleWaitsForWriter() {
    // Writes handed over and not yet made are about to hold the database: a statement begun now
    // would meet their commit.
    if (!db::ownWriterHolds() && AirWriter::pending() == 0) {
        m_scheduleWaitsForWriter.invalidate();
        return false;
    }
    if (!m_scheduleWaitsForWriter.isValid()) m_scheduleWaitsForWriter.start();
    return m_scheduleWaitsForWriter.elapsed() < kScheduleWaitsForWriterMs;
}

void StudioEngine::tmrSchedule_Timer() {
    auto step = [](auto&& body) { skipOnError("frmStudio.tmrSchedule_Timer ", body); };
    auto& events = services().events;
    // A tick that comes while a switch waits for the decks to be drawn would put events into
    // decks the switch is still moving, and hold the air for as long as the insertion takes:
    // it waits for the next tick, the switch being done by then.
    if (m_switching) return;
    timers.tmrSchedule.setEnabled(false);

    if (OnAirPaused) {
        step([&] {
            StudioPlayerPort* player = StudioPlayer(ActivePlayer);
            const double remaining =
                Decks().number(StartPos, 0) - (player ? player->CurrentPosition() : 0.0);
            OnAirSince = Clock::nowOle().addSeconds(remaining);
            CalculateBroadTimes();
        });
    }

    // The sequencer is off while events go into the decks, and gets its own state back after:
    // a skip or a hand play that holds it off keeps it off.
    const bool sequencerWasOn = timers.tmrSequenceMusic.isEnabled();
    // An armed start that has fired is on air already: the switch is made before events change
    // the decks, so that they go in behind it and not in its place; so is the second arm behind
    // it when that one fired too (both sounded while this thread was held).
    for (int i = 0; i < 3 && sequencerWasOn && armedStartFired() && !m_switching; ++i)
        step([&] { tmrSequenceMusic_Timer(); });
    timers.tmrSequenceMusic.setEnabled(false);
    // The air's writer is committing what has sounded: the events' reads and writes now would
    // wait for its flush on this thread, with the air's next arms. They wait for a tick when it
    // is done (a tick is half a second; the items ahead are in the decks).
    const bool writerHolds = scheduleWaitsForWriter();
    qint32 result = 0;
    if (!writerHolds)
        step([&] {
            if (events.InsertEventIfNeeded)
                result = events.InsertEventIfNeeded(Clock::nowOle(), 0);
            else
                noteAbsent(kEventScheduler);
        });
    timers.tmrSequenceMusic.setEnabled(sequencerWasOn);
    step([&] { followArmedStart(); });

    if (result == 1 && StudioMode == kAutomation) {
        EndedRebroadcastID = 0;
        step([&] {
            if (events.RefreshEventWindow) events.RefreshEventWindow();
        });
    }

    step([&] {
        const bool splashVisible = events.SplashVisible && events.SplashVisible();
        if (lstComWait.rowCount() > 0 && StudioMode == kLiveAssist && !splashVisible &&
            !SplashPending) {
            SplashPending = true;
            if (events.NotifyEventsComing)
                events.NotifyEventsComing();
            else
                noteAbsent(kEventScheduler);
            lstComWait.clear();
            lstComWait.setColumnCount(1);
            if (events.RefreshEventWindow) events.RefreshEventWindow();
        }
    });

    // As-played rows kept while another process held the database go in as soon as it is free.
    step([&] {
        if (KeptWrites::keptCount() > 0) KeptWrites::writeKept();
    });
    const QTime now = Clock::now().time();
    const int minute = now.minute();
    // Only once the writer is done: the refill would put itself off again, with a debug line
    // at every tick.
    if (m_refillWaitsForDatabase && minute == m_lastScheduleMinute && StudioMode == kAutomation &&
        !db::ownWriterHolds() && !refillWritesPending())
        step([&] { AUTO_FillDecks(QStringLiteral("Schedule Timer, database free again")); });
    if (minute != m_lastScheduleMinute && !m_minuteDutiesWaiting) {
        m_lastScheduleMinute = minute;
        m_minuteDutiesWaiting = true;
        m_minuteDutiesDue = now;
    }
    // Asked again: what this tick did so far may have handed the writer writes of its own.
    if (m_minuteDutiesWaiting && !scheduleWaitsForWriter()) {
        m_minuteDutiesWaiting = false;
        const int dueHour = m_minuteDutiesDue.hour(), dueMinute = m_minuteDutiesDue.minute();
        if (dueHour == 4 && dueMinute == 0) step([&] { PurgeBroadcastHistory(); });
        if ((RefreshClock == 1 && dueMinute == 0) ||
            (RefreshClock == 2 && (dueMinute == 0 || dueMinute == 30)))
            step([&] { ClearDecksForManual(true); });
        step([&] {
            if (events.CheckPendingEvent)
                events.CheckPendingEvent();
            else
                noteAbsent(kEventScheduler);
        });
        if (StudioMode == kAutomation) {
            step([&] { AUTO_FillDecks(QStringLiteral("Schedule Timer")); });
            step([&] {
                if (events.RemoveJingleAfterCommercials)
                    events.RemoveJingleAfterCommercials();
                else
                    noteAbsent(kEventScheduler);
            });
        }
    }
    // Between switches: the marker's rewrite may wait for a busy disk.
    if (!m_preview) step([&] { CompactRunMarkerIfDue(); });
    timers.tmrSchedule.setEnabled(true);
}

}  // namespace brivon::onair
