#include "onair/engine/StudioTimers.h"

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
    apply();
}

void StudioTimer::setInterval(int ms) {
    m_interval = ms;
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

StudioTimers::StudioTimers(QObject* parent) : QObject(parent) {}

}  // namespace brivon::onair
