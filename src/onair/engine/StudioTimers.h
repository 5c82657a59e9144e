#pragma once
// The studio window's timers as one object. Each timer has an enabled state and an interval, as
// the window's design gives them; it runs only while it is enabled and has an interval (an
// interval of 0 means "does not run until code gives it one"). All are precise timers on the UI
// thread; their handlers read player positions, never tick counts. Intervals are programme time:
// under a clock time scale (Clock::setTimeScale) a timer fires that many times as often, read
// when it starts or its interval changes.
//
// A handler whose work cannot change anything until something else happens rests its timer
// (rest): the timer keeps its enabled state and interval, as the window's design gives them, but
// does not fire; it runs again once told it has work (wake), or at any setEnabled or setInterval.
// A studio on the air then wakes only for what can change on the screen or on the air.

#include <QObject>
#include <QTimer>
#include <functional>

namespace brivon::onair {

class StudioTimer : public QObject {
    Q_OBJECT
public:
    StudioTimer(bool enabled, int interval, QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }  // programme milliseconds
    int wallInterval() const { return m_timer.interval(); }
    void setInterval(int ms);
    bool isRunning() const { return m_timer.isActive(); }
    // Stops the firing until wake(), setEnabled() or setInterval(); the state stays as it is.
    void rest();
    // Fires again at its interval when enabled and resting; nothing otherwise.
    void wake();
    bool isResting() const { return m_resting; }
    // The timer's name, also on the Qt timer that fires it.
    void setName(const QString& name);
    // The timer event; empty until the owner of the handler wires it.
    std::function<void()> handler;

private:
    void apply();
    QTimer m_timer;
    bool m_enabled;
    int m_interval;
    bool m_resting = false;
};

class StudioTimers : public QObject {
    Q_OBJECT
public:
    explicit StudioTimers(QObject* parent = nullptr);

    StudioTimer tmrSequenceMusic{true, 0, this};
    StudioTimer tmrSchedule{true, 0, this};
    StudioTimer Timer1{true, 0, this};
    StudioTimer tmrTimeDisplay{true, 0, this};
    StudioTimer IntroBlinker{true, 0, this};
    StudioTimer BlinkTimer{true, 500, this};
    StudioTimer tmrRebroadcastFader{false, 10, this};
    StudioTimer tmrSweepers{false, 10, this};
    StudioTimer tmrVuMeters{true, 15, this};
    StudioTimer Timer4{true, 50, this};
    StudioTimer tmrDebug{true, 100, this};
};

}  // namespace brivon::onair
