#include "onair/engine/StudioTimers.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>

#include "platform/Clock.h"

namespace brivon::onair {

TimerBeats::TimerBeats(QObject* parent) : QObject(parent) { m_clock.start(); }

void TimerBeats::join(StudioTimer* timer, int wallMs) {
    Beat& beat = m_beats[wallMs];
    if (!beat.timer) {
        beat.timer = new QTimer(this);
        beat.timer->setTimerType(Qt::PreciseTimer);
        beat.timer->setObjectName(QStringLiteral("beat %1 ms").arg(wallMs));
        connect(beat.timer, &QTimer::timeout, this, [this, wallMs] { fire(wallMs); });
    }
    timer->m_beat = wallMs;
    timer->m_joinedAt = beat.ticks;
    beat.members.push_back(timer);
    if (!beat.timer->isActive() && beat.base == 0) startBeat(wallMs, beat);
}

void TimerBeats::startBeat(int wallMs, Beat& beat) {
    // Ride on the fastest running beat whose interval divides this one's.
    for (auto& [ms, other] : m_beats) {
        if (ms >= wallMs) break;
        if (other.base == 0 && other.timer->isActive() && wallMs % ms == 0) {
            beat.base = ms;
            beat.baseTicks = 0;
            return;
        }
    }
    beat.timer->start(wallMs);
    // Beats already running at a multiple of this one ride on it from now on, due at the tick
    // nearest their own timer's next timeout.
    for (auto& [ms, other] : m_beats) {
        if (ms <= wallMs || ms % wallMs != 0 || other.base != 0 || other.depth != 0 ||
            !other.timer->isActive())
            continue;
        const int every = ms / wallMs;
        const int remaining = std::max(0, other.timer->remainingTime());
        other.timer->stop();
        other.base = wallMs;
        other.baseTicks = std::clamp(every - (remaining + wallMs / 2) / wallMs, 0, every - 1);
    }
}

int TimerBeats::riders(int baseMs) const {
    return int(std::count_if(m_beats.begin(), m_beats.end(),
                             [baseMs](const auto& b) { return b.second.base == baseMs; }));
}

void TimerBeats::fireRiders(int baseMs) {
    QVarLengthArray<int, 8> due;
    for (auto& [ms, beat] : m_beats) {
        if (beat.base != baseMs || ++beat.baseTicks < ms / baseMs) continue;
        beat.baseTicks = 0;
        due.push_back(ms);
    }
    const QPointer<TimerBeats> alive(this);
    for (int ms : due) {
        // A handler of an earlier one may have stopped this one's riding.
        if (m_beats[ms].base != baseMs) continue;
        fire(ms);
        if (!alive) return;
    }
}

void TimerBeats::leave(StudioTimer* timer) {
    const auto it = m_beats.find(timer->m_beat);
    timer->m_beat = 0;
    if (it == m_beats.end()) return;
    Beat& beat = it->second;
    std::erase(beat.members, timer);
    if (!beat.members.empty()) return;
    if (beat.base != 0) {
        // A rider that carries no other goes back to a timer of its own at its next start.
        if (riders(it->first) == 0) beat.base = 0;
        return;
    }
    beat.timer->stop();
    for (QTimer* nested : beat.nested) nested->stop();
    // Its riders go on at timers of their own, or ride on another beat.
    for (auto& [ms, other] : m_beats) {
        if (other.base != it->first) continue;
        other.base = 0;
        if (!other.members.empty() || riders(ms) > 0) startBeat(ms, other);
    }
}

void TimerBeats::fire(int wallMs) {
    Beat& beat = m_beats[wallMs];
    const quint64 tick = ++beat.ticks;
    // A handler may stop, start or rest any timer of the set, or close what owns them all.
    const QPointer<TimerBeats> alive(this);
    // While this pass's handlers wait in an event loop, the timer of its depth stands in for
    // the ones whose passes wait (Qt fires no timer again inside its own timeout); it starts
    // when such a loop runs (eventLoopRuns). A rider's waits are covered by the beat it rides on.
    const int level = beat.depth++;
    if (beat.passStarts.size() <= std::size_t(level))
        beat.passStarts.resize(std::size_t(level) + 1);
    beat.passStarts[std::size_t(level)] = m_clock.elapsed();
    if (!m_watchingLoops && coversWaits(wallMs, beat)) {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(thread())) {
            // Every pass of an event loop, nested or not, emits one of the two first.
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TimerBeats::eventLoopRuns);
            connect(d, &QAbstractEventDispatcher::awake, this, &TimerBeats::eventLoopRuns);
            m_watchingLoops = true;
        } else {
            nestedTimer(wallMs, beat, level)->start(wallMs);
        }
    }
    // On the stack: a beat fires up to a hundred times a second.
    const QVarLengthArray<StudioTimer*, 16> due(beat.members.begin(), beat.members.end());
    for (StudioTimer* timer : due) {
        if (std::find(beat.members.begin(), beat.members.end(), timer) == beat.members.end())
            continue;
        // Started during this beat, or still in its handler of an outer one.
        if (timer->m_joinedAt >= tick || timer->m_busy) continue;
        timer->m_busy = true;
        timer->fire();
        if (!alive) return;  // the set's timers go with it; alone, a timer is never deleted apart
        timer->m_busy = false;
    }
    fireRiders(wallMs);
    if (!alive) return;
    --beat.depth;
    if (std::size_t(level) < beat.nested.size()) beat.nested[std::size_t(level)]->stop();
}

bool TimerBeats::coversWaits(int wallMs, const Beat& beat) const {
    return beat.base == 0 &&
           (beat.members.size() > 1 || beat.members.size() + std::size_t(riders(wallMs)) > 1);
}

void TimerBeats::eventLoopRuns() {
    for (auto& [ms, beat] : m_beats) {
        if (beat.depth == 0 || !coversWaits(ms, beat)) continue;
        for (int level = 0; level < beat.depth; ++level) {
            QTimer* nested = nestedTimer(ms, beat, level);
            if (nested->isActive()) continue;
            // Due when the beat's own tick would have come: an interval after the pass began.
            const qint64 since = m_clock.elapsed() - beat.passStarts[std::size_t(level)];
            nested->start(int(std::clamp<qint64>(ms - since, 0, ms)));
        }
    }
}

QTimer* TimerBeats::nestedTimer(int wallMs, Beat& beat, int level) {
    while (beat.nested.size() <= std::size_t(level)) {
        auto* nested = new QTimer(this);
        nested->setTimerType(Qt::PreciseTimer);
        nested->setObjectName(
            QStringLiteral("beat %1 ms, nested %2").arg(wallMs).arg(beat.nested.size() + 1));
        connect(nested, &QTimer::timeout, this, [this, wallMs, nested] {
            // Its first timeout came the rest of an interval after it started; then each
            // interval, while the pass waits.
            if (nested->interval() != wallMs) nested->setInterval(wallMs);
            fire(wallMs);
        });
        beat.nested.push_back(nested);
    }
    return beat.nested[std::size_t(level)];
}

StudioTimer::StudioTimer(bool enabled, int interval, QObject* parent)
    : StudioTimer(enabled, interval, nullptr, parent) {}

StudioTimer::StudioTimer(bool enabled, int interval, TimerBeats* beats, QObject* parent)
    : QObject(parent),
      m_beats(beats ? beats : new TimerBeats(this)),
      m_enabled(enabled),
      m_interval(interval) {
    apply();
}

StudioTimer::~StudioTimer() {
    if (m_beat != 0) m_beats->leave(this);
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

void StudioTimer::setName(const QString& name) { setObjectName(name); }

void StudioTimer::rest() {
    m_resting = true;
    if (m_beat != 0) m_beats->leave(this);
}

void StudioTimer::wake() {
    if (!m_resting) return;
    m_resting = false;
    apply();
}

void StudioTimer::fire() {
    ++m_fires;
    if (handler) handler();
}

void StudioTimer::apply() {
    if (m_enabled && m_interval > 0) {
        const int wall = Clock::scaledInterval(m_interval);
        if (m_beat == wall) return;
        if (m_beat != 0) m_beats->leave(this);
        m_wall = wall;
        m_beats->join(this, wall);
    } else if (m_beat != 0) {
        m_beats->leave(this);
    }
}

StudioTimers::StudioTimers(QObject* parent) : QObject(parent) {
    // Named as the window names them, for whoever counts what wakes the studio.
    const std::pair<StudioTimer*, const char*> names[] = {
        {&tmrSequenceMusic, "tmrSequenceMusic"},
        {&tmrSchedule, "tmrSchedule"},
        {&Timer1, "Timer1"},
        {&tmrTimeDisplay, "tmrTimeDisplay"},
        {&IntroBlinker, "IntroBlinker"},
        {&BlinkTimer, "BlinkTimer"},
        {&tmrRebroadcastFader, "tmrRebroadcastFader"},
        {&tmrSweepers, "tmrSweepers"},
        {&tmrVuMeters, "tmrVuMeters"},
        {&Timer4, "Timer4"},
        {&tmrDebug, "tmrDebug"}};
    for (const auto& [timer, name] : names) timer->setName(QString::fromLatin1(name));
}

}  // namespace brivon::onair
