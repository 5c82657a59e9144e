#include "onair/engine/StudioTimers.h"

#include <utility>

#include "platform/Clock.h"

namespace brivon::onair {

StudioTimer::StudioTimer(bool enabled, int interval, QObject* parent)
    : QObject(parent), m_enabled(enabled), m_interval(interval) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (handler) handler();
    });
    apply();
}

void StudioTimer::setEnabled(bool enabled) {
    m_enabled = enabled;
    m_resting = false;
    apply();
}

void StudioTimer::setInterval(int ms) {
    m_interval = ms;
    m_resting = false;
    apply();
}

void StudioTimer::setName(const QString& name) {
    setObjectName(name);
    m_timer.setObjectName(name);
}

void StudioTimer::rest() {
    m_resting = true;
    m_timer.stop();
}

void StudioTimer::wake() {
    if (!m_resting) return;
    m_resting = false;
    apply();
}

void StudioTimer::apply() {
    if (m_enabled && m_interval > 0) {
        const int wall = Clock::scaledInterval(m_interval);
        if (!m_timer.isActive() || m_timer.interval() != wall) m_timer.start(wall);
    } else {
        m_timer.stop();
    }
}

StudioTimers::StudioTimers(QObject* parent) : QObject(parent) {
    // Named as the window names them, for whoever counts what wakes the studio.
    const std::pair<StudioTimer*, const char*> names[] = {
        {&tmrSequenceMusic, "tmrSequenceMusic"}, {&tmrSchedule, "tmrSchedule"},
        {&Timer1, "Timer1"}, {&tmrTimeDisplay, "tmrTimeDisplay"}, {&IntroBlinker, "IntroBlinker"},
        {&BlinkTimer, "BlinkTimer"}, {&tmrRebroadcastFader, "tmrRebroadcastFader"},
        {&tmrSweepers, "tmrSweepers"}, {&tmrVuMeters, "tmrVuMeters"}, {&Timer4, "Timer4"},
        {&tmrDebug, "tmrDebug"}};
    for (const auto& [timer, name] : names) timer->setName(QString::fromLatin1(name));
}

}  // namespace brivon::onair
