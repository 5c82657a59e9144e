// The program's clock: the offset, the fixed time of the tests and the time scale of the soak.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/Clock.h"

using brivon::Clock;

namespace {

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        Clock::clearTimeScale();
        Clock::clearFixed();
        Clock::setOffsetMs(0);
    }
};

// How far a reading moved while `realMs` of wall time passed, with the wall time measured around
// the two readings.
struct Span {
    qint64 clockMs, wallMs;
};
Span measure(qint64 (*read)(), int sleepMs) {
    const qint64 wall0 = steadyMs();
    const qint64 c0 = read();
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    const qint64 c1 = read();
    const qint64 wall1 = steadyMs();
    return {c1 - c0, wall1 - wall0};
}

TEST_F(ClockTest, ScaleOneIsTheSystemClock) {
    EXPECT_EQ(Clock::timeScale(), 1.0);
    EXPECT_NEAR(double(Clock::msecsSinceEpoch()), double(QDateTime::currentMSecsSinceEpoch()), 50);
    EXPECT_NEAR(double(Clock::tickMs()), double(steadyMs()), 50);
    const Span s = measure(&Clock::tickMs, 100);
    EXPECT_LE(s.clockMs, s.wallMs + 1);
    EXPECT_GE(s.clockMs, 100);
    // A scale that is set and cleared leaves real time again.
    Clock::setTimeScale(60);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Clock::clearTimeScale();
    EXPECT_EQ(Clock::timeScale(), 1.0);
    EXPECT_NEAR(double(Clock::msecsSinceEpoch()), double(QDateTime::currentMSecsSinceEpoch()), 50);
    EXPECT_NEAR(double(Clock::tickMs()), double(steadyMs()), 50);
    for (int ms : {0, 1, 10, 500}) EXPECT_EQ(Clock::scaledInterval(ms), ms);
}

TEST_F(ClockTest, ScaleSixtyRunsSixtyTimesFasterFromWhereTheClockStood) {
    const qint64 before = Clock::msecsSinceEpoch();
    Clock::setTimeScale(60);
    EXPECT_EQ(Clock::timeScale(), 60.0);
    // No jump at the moment the scale is set.
    EXPECT_NEAR(double(Clock::msecsSinceEpoch()), double(before), 60 * 5);

    for (auto read : {&Clock::tickMs, &Clock::msecsSinceEpoch}) {
        const Span s = measure(read, 200);
        // Whole wall milliseconds at both ends, and the system clock may be slewed against the
        // steady one: a millisecond of slack each.
        EXPECT_LE(s.clockMs, 60 * (s.wallMs + 2));
        EXPECT_GE(s.clockMs, 60 * 200);
        // Within 5 ms of wall time of the exact scale, for a loaded machine.
        EXPECT_GE(s.clockMs, 60 * (s.wallMs - 5));
    }
    // The day's seconds and the date-time follow.
    const double t0 = Clock::timer();
    const QDateTime n0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double seconds = Clock::timer() - t0;
    if (seconds > 0) {  // not across midnight
        EXPECT_GE(seconds, 5.9);
    }
    EXPECT_GE(n0.msecsTo(Clock::now()), 5900);

    // Timer intervals of the programme become wall intervals, at least 1 ms.
    const struct {
        int programmeMs, wallMs;
    } intervals[] = {{10, 1},    {15, 1},       {50, 1}, {100, 2}, {200, 3}, {500, 8},
                     {1000, 17}, {60000, 1000}, {1, 1},  {0, 0},   {-1, -1}};
    for (const auto& c : intervals)
        EXPECT_EQ(Clock::scaledInterval(c.programmeMs), c.wallMs) << c.programmeMs;
}

TEST_F(ClockTest, TheOffsetAppliesOnTopOfTheScale) {
    Clock::setTimeScale(60);
    const qint64 plain = Clock::msecsSinceEpoch();
    Clock::setOffsetMs(3600 * 1000);
    const qint64 shifted = Clock::msecsSinceEpoch();
    // An hour on, plus what the scaled clock ran between the two readings.
    EXPECT_GE(shifted - plain, 3600 * 1000);
    EXPECT_LT(shifted - plain, 3600 * 1000 + 60 * 20);
    // The monotonic counter knows no offset.
    const qint64 tick = Clock::tickMs();
    Clock::setOffsetMs(-3600 * 1000);
    EXPECT_LT(Clock::tickMs() - tick, 60 * 20);
}

TEST_F(ClockTest, AFixedClockWinsOverTheScale) {
    Clock::setTimeScale(60);
    const QDateTime moment(QDate(2026, 12, 17), QTime(10, 0));
    Clock::setFixed(moment);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Clock::now(), moment);
    EXPECT_EQ(Clock::tickMs(), moment.toMSecsSinceEpoch());
    Clock::advanceMs(1500);
    EXPECT_EQ(Clock::now(), moment.addMSecs(1500));
    EXPECT_EQ(Clock::timer(), 10 * 3600 + 1.5);
    Clock::clearFixed();
    const Span s = measure(&Clock::tickMs, 100);
    EXPECT_GE(s.clockMs, 60 * 100);
}

// Readers on other threads never see the counter go back while the scale changes under them.
TEST_F(ClockTest, TheScaleChangesSafelyUnderReadersOnOtherThreads) {
    std::atomic<bool> stop{false};
    std::atomic<int> backwards{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            qint64 last = Clock::tickMs();
            while (!stop.load()) {
                const qint64 now = Clock::tickMs();
                if (now < last - 1) backwards.fetch_add(1);
                last = now;
            }
        });
    for (int i = 0; i < 200; ++i) {
        Clock::setTimeScale(i % 2 ? 1.0 : 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(backwards.load(), 0);
    // Refused scales leave the clock as it is.
    Clock::setTimeScale(60);
    for (double bad : {0.0, -2.0}) {
        Clock::setTimeScale(bad);
        EXPECT_EQ(Clock::timeScale(), 60.0);
    }
}

}  // namespace
