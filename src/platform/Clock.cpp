#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace brivon {

namespace {
constexpr qint64 kNotFixed = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_offsetMs{0};
std::atomic<qint64> g_fixedMs{kNotFixed};
}  // namespace

qint64 Clock::msecsSinceEpoch() {
    qint64 fixed = g_fixedMs.load();
    if (fixed != kNotFixed) return fixed;
    auto sys = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sys).count() + g_offsetMs.load();
}

QDateTime Clock::now() { return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch(), Qt::LocalTime); }

OleDate Clock::nowOle() { return OleDate::fromDateTime(now()); }

OleDate Clock::today() { return OleDate::fromDate(now().date()); }

double Clock::timer() { return now().time().msecsSinceStartOfDay() / 1000.0; }

qint64 Clock::tickMs() {
    qint64 fixed = g_fixedMs.load();
    if (fixed != kNotFixed) return fixed;
    auto steady = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady).count();
}

void Clock::setOffsetMs(qint64 offset) { g_offsetMs.store(offset); }
qint64 Clock::offsetMs() { return g_offsetMs.load(); }

void Clock::setFixed(const QDateTime& moment) { g_fixedMs.store(moment.toMSecsSinceEpoch()); }

void Clock::advanceMs(qint64 ms) {
    qint64 cur = g_fixedMs.load();
    while (cur != kNotFixed && !g_fixedMs.compare_exchange_weak(cur, cur + ms)) {
    }
}

void Clock::clearFixed() { g_fixedMs.store(kNotFixed); }
bool Clock::isFixed() { return g_fixedMs.load() != kNotFixed; }

}  // namespace brivon
