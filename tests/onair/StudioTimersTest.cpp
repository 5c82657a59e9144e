// The studio's timers keep programme time: under a clock time scale they fire that many times as
// often, so that the sequencer and the schedule tick keep pace with a faster "No sound" device.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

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

}  // namespace
