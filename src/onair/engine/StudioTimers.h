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
//
// The timers of one StudioTimers that run at the same wall interval share one wake-up (a beat):
// one Qt timer fires them together, each at its own interval as before, in the order they
// started (a timer that rests or stops and runs again goes last); one started or woken during
// a beat fires first at the next one, never in the beat that started it. A timer that starts
// while its beat runs fires first at the beat's next tick, up to one interval sooner than a
// timer of its own would. A handler that waits in an event loop holds only its own timer, as
// before, also while another one waits (a switch made inside the schedule tick). A beat whose
// interval is a multiple of a running beat's rides on that beat's wake-ups (a 50 ms beat at
// every fifth tick of the 10 ms one), at the same period; its phase moves once, by less than the
// base's interval, when it starts riding. A StudioTimer made without a StudioTimers has a beat of
// its own.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

namespace brivon::onair {

class StudioTimer;

// The beats of one set of timers, one Qt timer per wall interval. UI thread only.
class TimerBeats : public QObject {
    Q_OBJECT
public:
    explicit TimerBeats(QObject* parent = nullptr);
    // Runs `timer` at its beat of `wallMs`, after the timers already there.
    void join(StudioTimer* timer, int wallMs);
    void leave(StudioTimer* timer);

private:
    struct Beat {
        QTimer* timer = nullptr;
        // One per depth of passes, each running only while that pass's handlers wait in an
        // event loop (a sweeper's start, a switch), also inside another's wait: it lets the
        // others fire at their interval from the pass's start, as timers of their own would,
        // except the ones that wait. Started when an event loop runs inside the pass, not at
        // every pass: a beat fires up to a hundred times a second and almost never waits.
        std::vector<QTimer*> nested;
        std::vector<qint64> passStarts;     // m_clock's milliseconds when each depth's pass began
        std::vector<StudioTimer*> members;  // in the order they joined
        quint64 ticks = 0;
        int depth = 0;
        // A beat whose interval is a multiple of a running one's rides on it: it fires at every
        // so many of that beat's ticks, in the same wake-up, with no Qt timer of its own.
        int base = 0;       // the wall interval it rides on; 0: its own timer
        int baseTicks = 0;  // the base's ticks since it last fired
    };
    void fire(int wallMs);
    // An event loop runs (the thread's dispatcher is about to look for events): a pass that runs
    // now waits inside it, so its nested timer stands in for its beat.
    void eventLoopRuns();
    bool coversWaits(int wallMs, const Beat& beat) const;
    QTimer* nestedTimer(int wallMs, Beat& beat, int level);
    void startBeat(int wallMs, Beat& beat);
    void fireRiders(int baseMs);
    int riders(int baseMs) const;
    std::map<int, Beat> m_beats;  // by wall interval; kept once made
    QElapsedTimer m_clock;
    bool m_watchingLoops = false;  // connected to the dispatcher's signals
};

class StudioTimer : public QObject {
    Q_OBJECT
public:
    StudioTimer(bool enabled, int interval, QObject* parent = nullptr);
    // One of a set's timers: it shares the set's beats.
    StudioTimer(bool enabled, int interval, TimerBeats* beats, QObject* parent);
    ~StudioTimer() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }  // programme milliseconds
    // The wall interval it last ran at (0 before it ever ran).
    int wallInterval() const { return m_wall; }
    void setInterval(int ms);
    bool isRunning() const { return m_beat != 0; }
    // Stops the firing until wake(), setEnabled() or setInterval(); the state stays as it is.
    void rest();
    // Fires again at its interval when enabled and resting; nothing otherwise.
    void wake();
    bool isResting() const { return m_resting; }
    void setName(const QString& name);
    // The timer event; empty until the owner of the handler wires it.
    std::function<void()> handler;
    // How many times it has fired (what a bench counts).
    quint64 fires() const { return m_fires; }

private:
    friend class TimerBeats;
    void apply();
    void fire();
    TimerBeats* m_beats;
    bool m_enabled;
    int m_interval;
    bool m_resting = false;
    int m_beat = 0;          // the wall interval of the beat it runs at; 0: not running
    quint64 m_joinedAt = 0;  // its beat's tick count when it joined
    bool m_busy = false;     // its handler runs
    int m_wall = 0;
    quint64 m_fires = 0;
};

class StudioTimers : public QObject {
    Q_OBJECT
public:
    explicit StudioTimers(QObject* parent = nullptr);

private:
    TimerBeats m_beats{this};  // made before the timers that join it

public:
    StudioTimer tmrSequenceMusic{true, 0, &m_beats, this};
    StudioTimer tmrSchedule{true, 0, &m_beats, this};
    StudioTimer Timer1{true, 0, &m_beats, this};
    StudioTimer tmrTimeDisplay{true, 0, &m_beats, this};
    StudioTimer IntroBlinker{true, 0, &m_beats, this};
    StudioTimer BlinkTimer{true, 500, &m_beats, this};
    StudioTimer tmrRebroadcastFader{false, 10, &m_beats, this};
    StudioTimer tmrSweepers{false, 10, &m_beats, this};
    StudioTimer tmrVuMeters{true, 15, &m_beats, this};
    StudioTimer Timer4{true, 50, &m_beats, this};
    StudioTimer tmrDebug{true, 100, &m_beats, this};
};

}  // namespace brivon::onair
