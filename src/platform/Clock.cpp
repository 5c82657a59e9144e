#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

namespace brivon {

namespace {
constexpr qint64 kNotFixed = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_offsetMs{0};
std::atomic<qint64> g_fixedMs{kNotFixed};

// The scale's anchor: the real and the scaled reading of both clocks at the moment the scale
// was set, in microseconds. Readers copy it under a sequence counter (odd while a writer is in
// the middle), so they never block; writers are serialised by a mutex. Every access is
// sequentially consistent, which orders the copy between the counter's two readings without
// fences.
struct Anchor {
    std::atomic<qint64> systemReal{0}, systemScaled{0};
    std::atomic<qint64> steadyReal{0}, steadyScaled{0};
    std::atomic<double> scale{1.0};
};
Anchor g_anchor;
std::atomic<unsigned> g_anchorSequence{0};
std::mutex g_anchorWriter;

qint64 systemRealUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

qint64 steadyRealUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 scaledUs(qint64 realUs, qint64 anchorReal, qint64 anchorScaled, double scale) {
    if (scale == 1.0) return anchorScaled + (realUs - anchorReal);
    return anchorScaled + qint64(std::llround(double(realUs - anchorReal) * scale));
}

// The scaled reading of one clock, microseconds. The real time is read inside the sequence
// window, so that a reading never mixes an old anchor with a time after the new one was set.
qint64 scaledNowUs(bool steady) {
    for (;;) {
        const unsigned before = g_anchorSequence.load();
        if (before & 1u) continue;
        const qint64 real = (steady ? g_anchor.steadyReal : g_anchor.systemReal).load();
        const qint64 scaled = (steady ? g_anchor.steadyScaled : g_anchor.systemScaled).load();
        const double scale = g_anchor.scale.load();
        const qint64 nowUs = steady ? steadyRealUs() : systemRealUs();
        if (g_anchorSequence.load() == before) return scaledUs(nowUs, real, scaled, scale);
    }
}

qint64 floorMs(qint64 us) { return us >= 0 ? us / 1000 : -((-us + 999) / 1000); }

void setAnchor(double scale, bool keepTime) {
    std::lock_guard<std::mutex> lock(g_anchorWriter);
    // Readers retry from here on; the new anchor takes the times read after this point.
    g_anchorSequence.fetch_add(1);
    const qint64 sysReal = systemRealUs();
    const qint64 steadyReal = steadyRealUs();
    const double oldScale = g_anchor.scale.load();
    const qint64 sysScaled = keepTime ? scaledUs(sysReal, g_anchor.systemReal.load(),
                                                 g_anchor.systemScaled.load(), oldScale)
                                      : 0;
    const qint64 steadyScaled = keepTime ? scaledUs(steadyReal, g_anchor.steadyReal.load(),
                                                    g_anchor.steadyScaled.load(), oldScale)
                                         : 0;
    g_anchor.systemReal.store(keepTime ? sysReal : 0);
    g_anchor.systemScaled.store(sysScaled);
    g_anchor.steadyReal.store(keepTime ? steadyReal : 0);
    g_anchor.steadyScaled.store(steadyScaled);
    g_anchor.scale.store(scale);
    g_anchorSequence.fetch_add(1);
}
}  // namespace

qint64 Clock::msecsSinceEpoch() {
    qint64 fixed = g_fixedMs.load();
    if (fixed != kNotFixed) return fixed;
    return floorMs(scaledNowUs(false)) + g_offsetMs.load();
}

QDateTime Clock::now() { return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch(), Qt::LocalTime); }

OleDate Clock::nowOle() { return OleDate::fromDateTime(now()); }

OleDate Clock::today() { return OleDate::fromDate(now().date()); }

double Clock::timer() { return now().time().msecsSinceStartOfDay() / 1000.0; }

qint64 Clock::tickMs() {
    qint64 fixed = g_fixedMs.load();
    if (fixed != kNotFixed) return fixed;
    return floorMs(scaledNowUs(true));
}

void Clock::setOffsetMs(qint64 offset) { g_offsetMs.store(offset); }
qint64 Clock::offsetMs() { return g_offsetMs.load(); }

void Clock::setTimeScale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) return;
    setAnchor(scale, true);
}

void Clock::clearTimeScale() { setAnchor(1.0, false); }

double Clock::timeScale() { return g_anchor.scale.load(); }

int Clock::scaledInterval(int ms) {
    if (ms <= 0) return ms;
    const double scale = timeScale();
    if (scale == 1.0) return ms;
    return int(std::max<double>(1.0, std::llround(double(ms) / scale)));
}

void Clock::setFixed(const QDateTime& moment) { g_fixedMs.store(moment.toMSecsSinceEpoch()); }

void Clock::advanceMs(qint64 ms) {
    qint64 cur = g_fixedMs.load();
    while (cur != kNotFixed && !g_fixedMs.compare_exchange_weak(cur, cur + ms)) {
    }
}

void Clock::clearFixed() { g_fixedMs.store(kNotFixed); }
bool Clock::isFixed() { return g_fixedMs.load() != kNotFixed; }

}  // namespace brivon
