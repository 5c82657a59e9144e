// The studio's timers keep programme time: under a clock time scale they fire that many times as
// often, so that the sequencer and the schedule tick keep pace with a faster "No sound" device.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <array>
#include <string>
#include <utility>

#include "onair/engine/StudioTimers.h"
#include "platform/Clock.h"

using namespace brivon;
using namespace brivon::onair;

namespace {

// Ticks of a running timer over `wallMs` of real time.
int ticksOver(StudioTimer& timer, int wallMs) {
    int ticks = 0;
    timer.handler = [&ticks] { ++ticks; };
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < wallMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    timer.handler = {};
    return ticks;
}

struct ScaleGuard {
    explicit ScaleGuard(double scale) { Clock::setTimeScale(scale); }
    ~ScaleGuard() { Clock::clearTimeScale(); }
};

TEST(StudioTimers, AScaledTimerFiresAtItsIntervalDividedByTheScale) {
    {
        // Scale 1: the designed intervals as they stand.
        StudioTimers t;
        EXPECT_EQ(t.BlinkTimer.wallInterval(), 500);
        EXPECT_EQ(t.tmrVuMeters.wallInterval(), 15);
    }
    ScaleGuard scale(10);
    StudioTimer timer(true, 100);
    EXPECT_EQ(timer.interval(), 100);
    EXPECT_EQ(timer.wallInterval(), 10);
    const int ticks = ticksOver(timer, 400);
    // About forty ticks in 400 ms, not the four of an unscaled timer; a loaded machine may lose
    // many, so the bound only tells the two apart.
    EXPECT_GE(ticks, 12);
    EXPECT_LE(ticks, 41);

    // Intervals set later are scaled as well, down to 1 ms, and 0 still stops the timer.
    StudioTimers t;
    t.tmrSchedule.setInterval(500);
    t.tmrSequenceMusic.setInterval(10);
    EXPECT_EQ(t.tmrSchedule.wallInterval(), 50);
    EXPECT_EQ(t.tmrSequenceMusic.wallInterval(), 1);
    EXPECT_TRUE(t.tmrSequenceMusic.isRunning());
    t.tmrSequenceMusic.setInterval(0);
    EXPECT_FALSE(t.tmrSequenceMusic.isRunning());
    EXPECT_EQ(t.tmrSequenceMusic.interval(), 0);
    // A disabled timer stays off whatever the scale.
    EXPECT_FALSE(t.tmrSweepers.isRunning());
}

// Timers of one set with the same interval fire in one wake-up, in the order they started, each
// as often as alone; one started by a handler fires first at the next beat.
TEST(StudioTimers, TimersOfOneIntervalShareAWakeUpInTheOrderTheyStarted) {
    StudioTimers t;
    QStringList fired;
    t.tmrSweepers.handler = [&] { fired << "sweepers"; };
    t.tmrRebroadcastFader.handler = [&] {
        fired << "fader";
        // Started from a handler: not in this beat.
        if (!t.tmrSequenceMusic.isRunning()) t.tmrSequenceMusic.setInterval(10);
    };
    t.tmrSequenceMusic.handler = [&] { fired << "sequencer"; };
    t.Timer1.handler = [&] { fired << "countdown"; };
    t.Timer1.setInterval(10);
    t.tmrRebroadcastFader.setEnabled(true);
    t.tmrSweepers.setEnabled(true);

    // The Qt timer events of the set's 10 ms wake-up: one a beat, not one a timer.
    struct Count : QObject {
        QObject* set = nullptr;
        int events = 0;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() != QEvent::Timer) return false;
            for (QObject* o = watched->parent(); o; o = o->parent())
                if (o == set && watched->objectName() == QLatin1String("beat 10 ms")) ++events;
            return false;
        }
    } count;
    count.set = &t;
    QCoreApplication::instance()->installEventFilter(&count);
    QElapsedTimer elapsed;
    elapsed.start();
    while (fired.count(QStringLiteral("countdown")) < 20 && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::instance()->removeEventFilter(&count);

    ASSERT_GE(fired.count(QStringLiteral("countdown")), 20);
    // Every beat: countdown, fader, sweepers (as they started), then the sequencer that the
    // first fader handler started, from the second beat on.
    ASSERT_GE(fired.size(), 7);
    EXPECT_EQ(fired.mid(0, 7), QStringList({"countdown", "fader", "sweepers", "countdown",
                                            "fader", "sweepers", "sequencer"}));
    const int beats = fired.count(QStringLiteral("countdown"));
    EXPECT_EQ(fired.count(QStringLiteral("fader")), beats);
    EXPECT_EQ(fired.count(QStringLiteral("sequencer")), beats - 1);
    EXPECT_EQ(count.events, beats);
    EXPECT_EQ(t.Timer1.fires(), quint64(beats));

    // A resting timer leaves its beat and joins it again last; the others go on.
    fired.clear();
    t.Timer1.rest();
    t.Timer1.wake();
    elapsed.restart();
    while (fired.size() < 8 && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GE(fired.size(), 8);
    EXPECT_EQ(fired.mid(0, 4), QStringList({"fader", "sweepers", "sequencer", "countdown"}));

    // Stopping every timer of a beat stops its wake-ups; other intervals are beats of their own.
    for (StudioTimer* timer : {&t.Timer1, &t.tmrRebroadcastFader, &t.tmrSweepers,
                               &t.tmrSequenceMusic})
        timer->setEnabled(false);
    fired.clear();
    const quint64 vu = t.tmrVuMeters.fires();
    t.tmrVuMeters.handler = [] {};
    elapsed.restart();
    while (elapsed.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_GT(t.tmrVuMeters.fires(), vu);
}

// A beat whose interval is a multiple of a running beat's fires in that beat's wake-ups, at its
// own period; when the faster beat stops, it goes on at a timer of its own.
TEST(StudioTimers, ABeatAtAMultipleOfARunningBeatRidesOnItsWakeUps) {
    StudioTimers t;
    struct Count : QObject {
        QObject* set = nullptr;
        QStringList beats;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() != QEvent::Timer) return false;
            for (QObject* o = watched->parent(); o; o = o->parent())
                if (o == set) beats << watched->objectName();
            return false;
        }
    } count;
    count.set = &t;
    int status = 0, debug = 0, countdown = 0;
    t.Timer4.handler = [&] { ++status; };      // 50 ms, running from the start
    t.tmrDebug.handler = [&] { ++debug; };     // 100 ms
    t.Timer1.handler = [&] { ++countdown; };
    t.tmrVuMeters.setEnabled(false);
    t.BlinkTimer.setEnabled(false);
    t.tmrSchedule.setInterval(0);
    t.tmrSequenceMusic.setInterval(0);
    t.Timer1.setInterval(10);

    QCoreApplication::instance()->installEventFilter(&count);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::instance()->removeEventFilter(&count);
    // One Qt timer wakes the set: the 10 ms beat's.
    EXPECT_EQ(count.beats.count(QStringLiteral("beat 50 ms")), 0);
    EXPECT_EQ(count.beats.count(QStringLiteral("beat 100 ms")), 0);
    ASSERT_GE(countdown, 20);
    // Each at its own period of the beat's ticks: five and ten of them.
    EXPECT_NEAR(status, countdown / 5, 1);
    EXPECT_NEAR(debug, countdown / 10, 1);

    // The countdown stops: the others go on at timers of their own.
    t.Timer1.setEnabled(false);
    status = debug = 0;
    elapsed.restart();
    while (elapsed.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(status, 3);
    EXPECT_LE(status, 9);
    EXPECT_GE(debug, 1);
    EXPECT_LE(debug, 5);
}

// A handler that waits while another waits still holds only its own timer: the others of every
// beat fire meanwhile, whether the waiting ones have beats of their own or ride on the
// sequencer's. Two nestings the studio makes: the schedule tick makes a switch (the sequencer
// waits inside the schedule tick's wait), and the schedule tick comes due while the sweepers'
// tick lets events run (the schedule tick's insertion waits inside the sweepers' tick).
TEST(StudioTimers, AWaitInsideAnotherWaitHoldsOnlyItsOwnTimer) {
    using Member = StudioTimer StudioTimers::*;
    struct Case {
        const char* what;
        Member outer, inner;   // the handler that waits 400 ms, the one that waits 200 ms in it
        Member watched[2];     // two that must fire during the inner wait
    };
    const Case cases[] = {
        {"a switch inside the schedule tick", &StudioTimers::tmrSchedule,
         &StudioTimers::tmrSequenceMusic, {&StudioTimers::Timer1, &StudioTimers::tmrDebug}},
        {"the schedule tick inside the sweepers' tick", &StudioTimers::tmrSweepers,
         &StudioTimers::tmrSchedule, {&StudioTimers::tmrSequenceMusic, &StudioTimers::Timer1}},
    };
    auto wait = [](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    for (const Case& c : cases) {
        // The schedule tick at 50 ms rides on the 10 ms beat; at 35 ms it has a beat of its own.
        for (const int scheduleMs : {50, 35}) {
            SCOPED_TRACE(std::string(c.what) + ", the schedule tick at " +
                         std::to_string(scheduleMs) + " ms");
            StudioTimers t;
            int outerCalls = 0, innerCalls = 0;
            bool outer = false, inner = false, innerDone = false;
            std::array<int, 2> duringInner{};
            (t.*c.outer).handler = [&] {
                if (++outerCalls > 1) return;
                outer = true;
                wait(400);
                outer = false;
            };
            (t.*c.inner).handler = [&] {
                ++innerCalls;
                if (!outer || inner || innerDone) return;
                inner = true;
                wait(200);
                inner = false;
                innerDone = true;
            };
            for (std::size_t i = 0; i < 2; ++i)
                (t.*c.watched[i]).handler = [&, i] {
                    if (inner) ++duringInner[i];
                };
            t.tmrVuMeters.setEnabled(false);
            t.BlinkTimer.setEnabled(false);
            t.Timer4.setEnabled(false);
            t.tmrSequenceMusic.setInterval(10);
            t.Timer1.setInterval(10);
            t.tmrSweepers.setEnabled(true);
            t.tmrSchedule.setInterval(scheduleMs);
            QElapsedTimer elapsed;
            elapsed.start();
            while ((outerCalls < 3 || !innerDone) && elapsed.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ASSERT_TRUE(innerDone);
            // About twenty ticks of the 10 ms beat and two of the 100 ms one in 200 ms; a loaded
            // machine loses some.
            for (std::size_t i = 0; i < 2; ++i)
                EXPECT_GE(duringInner[i], (t.*c.watched[i]).interval() >= 100 ? 1 : 5)
                    << (t.*c.watched[i]).objectName().toStdString();
        }
    }
}

// A handler that waits in an event loop (a sweeper's start) holds its own timer only: the others
// of its beat fire meanwhile, as timers of their own would.
TEST(StudioTimers, AHandlerWaitingInAnEventLoopHoldsOnlyItsOwnTimer) {
    StudioTimers t;
    int sweeperCalls = 0, duringWait = 0, sequencer = 0;
    bool waiting = false;
    t.tmrSweepers.handler = [&] {
        if (++sweeperCalls > 1) return;
        waiting = true;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        waiting = false;
    };
    t.tmrSequenceMusic.handler = [&] {
        ++sequencer;
        if (waiting) ++duringWait;
    };
    t.tmrSweepers.setEnabled(true);
    t.tmrSequenceMusic.setInterval(10);
    QElapsedTimer elapsed;
    elapsed.start();
    while (sweeperCalls < 3 && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(sweeperCalls, 3);
    // About twenty in 200 ms; a loaded machine loses some.
    EXPECT_GE(duringWait, 5);
    EXPECT_GT(sequencer, duringWait);
}

// A handler that ends the whole set (a window closing) ends the beat with it.
TEST(StudioTimers, AHandlerMayDeleteTheSetItsBeatBelongsTo) {
    auto* t = new StudioTimers;
    int after = 0;
    t->Timer1.handler = [&t] { delete std::exchange(t, nullptr); };
    t->tmrSequenceMusic.handler = [&after] { ++after; };
    t->Timer1.setInterval(10);
    t->tmrSequenceMusic.setInterval(10);
    QElapsedTimer elapsed;
    elapsed.start();
    while (t && elapsed.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(after, 0);
}

}  // namespace
