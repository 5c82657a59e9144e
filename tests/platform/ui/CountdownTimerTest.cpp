// The countdown measures on the clock, not on the number of ticks.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/ui/CountdownTimer.h"
#include "support/TestEnvironment.h"

using namespace brivon::ui;
using brivon::test::FixedClock;

namespace {

TEST(CountdownTimer, TicksCarryTheTimeLeftOnTheClockAndEndOnceAtZero) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    CountdownTimer timer;
    QSignalSpy ticks(&timer, &CountdownTimer::tick);
    QSignalSpy ends(&timer, &CountdownTimer::finished);
    timer.start(1000, 100);
    EXPECT_TRUE(timer.isEnabled());
    EXPECT_EQ(timer.remainingMs(), 1000);

    clock.advanceMs(300);
    timer.poll();
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toLongLong(), 700);

    // One late tick after a long stall still shows the true time, not 100 ms less.
    clock.advanceMs(650);
    timer.poll();
    EXPECT_EQ(ticks.at(1).at(0).toLongLong(), 50);
    EXPECT_EQ(ends.count(), 0);

    clock.advanceMs(400);
    timer.poll();
    EXPECT_EQ(ticks.at(2).at(0).toLongLong(), 0);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_FALSE(timer.isEnabled());
    timer.poll();
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(ticks.count(), 3);
}

TEST(CountdownTimer, TheTimerDrivesTicksAndTheEndHandlerMayStartAgain) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    CountdownTimer timer;
    int ends = 0;
    // As the network-synchronised break does: the wait ends, the break's length follows.
    QObject::connect(&timer, &CountdownTimer::finished, [&] {
        if (++ends == 1) {
            timer.setDuration(5000);
            timer.setEnabled(true);
        }
    });
    QSignalSpy ticks(&timer, &CountdownTimer::tick);
    timer.start(200, 10);
    clock.advanceMs(200);
    QSignalSpy finished(&timer, &CountdownTimer::finished);
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(timer.isEnabled());
    EXPECT_EQ(timer.remainingMs(), 5000);
    clock.advanceMs(1250);
    ticks.clear();
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_EQ(ticks.last().at(0).toLongLong(), 3750);

    // Switched off: no more ticks and no end.
    timer.setEnabled(false);
    clock.advanceMs(10000);
    ticks.clear();
    EXPECT_FALSE(ticks.wait(100));
    EXPECT_EQ(ends, 1);
}

TEST(CountdownTimer, ANewDurationWhileRunningStartsAgain) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    CountdownTimer timer;
    timer.start(1000, 100);
    clock.advanceMs(600);
    timer.setDuration(2000);
    EXPECT_EQ(timer.remainingMs(), 2000);
    timer.setEnabled(true);  // already on: keeps running
    clock.advanceMs(500);
    EXPECT_EQ(timer.remainingMs(), 1500);
    timer.setEnabled(false);
    EXPECT_EQ(timer.remainingMs(), 0);
}

}  // namespace
