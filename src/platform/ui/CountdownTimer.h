#pragma once
// A countdown over a duration in milliseconds that announces the time left at each tick and
// ends once at zero. The time left is measured on Clock::tickMs(), so late or missed ticks do
// not stretch the countdown, and tests drive it by moving the fixed clock. Durations and the tick
// interval are programme time (the interval follows Clock::scaledInterval). UI thread only.

#include <QObject>
#include <QTimer>

namespace brivon::ui {

class CountdownTimer : public QObject {
    Q_OBJECT
public:
    explicit CountdownTimer(QObject* parent = nullptr);

    // Changing the duration of a running countdown starts it again from the new duration.
    void setDuration(qint64 ms);
    qint64 duration() const { return m_duration; }
    void setInterval(int ms);
    int interval() const { return m_interval; }
    // Switching on starts from the full duration; switching off stops without an end event.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void start(qint64 durationMs, int intervalMs);

    qint64 remainingMs() const;
    // Evaluates the countdown now, as a tick would.
    void poll();

signals:
    void tick(qint64 remainingMs);
    // The countdown reached zero; it is already switched off, so a handler may start it again.
    void finished();

private:
    QTimer m_timer;
    qint64 m_duration = 0;
    int m_interval = 100;
    bool m_enabled = false;
    qint64 m_started = 0;
};

}  // namespace brivon::ui
