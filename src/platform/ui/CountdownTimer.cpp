/*
 * Polls the clock from a timer and works out the time left from the start tick, so the timer
 * decides only how often it is reported. poll() sends the tick, looks at the state again, and
 * switches off before announcing the end.
 */
#include "platform/ui/CountdownTimer.h"

#include "platform/Clock.h"

namespace brivon::ui {

CountdownTimer::CountdownTimer(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CountdownTimer::poll);
}

void CountdownTimer::setDuration(qint64 ms) {
    m_duration = std::max<qint64>(0, ms);
    if (m_enabled) m_started = Clock::tickMs();
}

void CountdownTimer::setInterval(int ms) {
    m_interval = std::max(1, ms);
    m_timer.setInterval(Clock::scaledInterval(m_interval));
}

void CountdownTimer::setEnabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    if (on) {
        m_started = Clock::tickMs();
        m_timer.start(Clock::scaledInterval(m_interval));
    } else {
        m_timer.stop();
    }
}

void CountdownTimer::start(qint64 durationMs, int intervalMs) {
    // Switching off first makes the last call a change of state, which setEnabled would otherwise
    // ignore.
    setEnabled(false);
    setInterval(intervalMs);
    setDuration(durationMs);
    setEnabled(true);
}

qint64 CountdownTimer::remainingMs() const {
    if (!m_enabled) return 0;
    const qint64 elapsed = Clock::tickMs() - m_started;
    // A clock set back counts as no time elapsed.
    return std::max<qint64>(0, m_duration - std::max<qint64>(0, elapsed));
}

void CountdownTimer::poll() {
    if (!m_enabled) return;
    emit tick(remainingMs());
    // The tick's handler may have stopped or restarted the countdown.
    if (m_enabled && remainingMs() == 0) {
        setEnabled(false);
        emit finished();
    }
}

}  // namespace brivon::ui
