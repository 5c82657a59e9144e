#include "onair/engine/StudioTimers.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "platform/Clock.h"

namespace brivon::onair {

void TimerBeats::join(StudioTimer* timer, int wallMs) {
    Beat& beat = m_beats[wallMs];
    if (!beat.timer) {
        beat.timer = new QTimer(this);
        beat.timer->setTimerType(Qt::PreciseTimer);
        beat.timer->setObjectName(QStringLiteral("beat %1 ms").arg(wallMs));
        connect(beat.timer, &QTimer::timeout, this, [this, wallMs] { fire(wallMs); });
        beat.nested = new QTimer(this);
        beat.nested->setTimerType(Qt::PreciseTimer);
        beat.nested->setObjectName(QStringLiteral("beat %1 ms, nested").arg(wallMs));
        connect(beat.nested, &QTimer::timeout, this, [this, wallMs] { fire(wallMs); });
    }
    timer->m_beat = wallMs;
    timer->m_joinedAt = beat.ticks;
    beat.members.push_back(timer);
    if (!beat.timer->isActive()) beat.timer->start(wallMs);
}

void TimerBeats::leave(StudioTimer* timer) {
    const auto it = m_beats.find(timer->m_beat);
    timer->m_beat = 0;
    if (it == m_beats.end()) return;
    Beat& beat = it->second;
    std::erase(beat.members, timer);
    if (beat.members.empty()) {
        beat.timer->stop();
        beat.nested->stop();
    }
}

void TimerBeats::fire(int wallMs) {
    Beat& beat = m_beats[wallMs];
    const quint64 tick = ++beat.ticks;
    // A handler may stop, start or rest any timer of the set, or close what owns them all.
    const QPointer<TimerBeats> alive(this);
    if (beat.depth++ == 0 && beat.members.size() > 1) beat.nested->start(wallMs);
    const std::vector<StudioTimer*> due = beat.members;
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
    if (--beat.depth == 0) beat.nested->stop();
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
        {&tmrSequenceMusic, "tmrSequenceMusic"}, {&tmrSchedule, "tmrSchedule"},
        {&Timer1, "Timer1"}, {&tmrTimeDisplay, "tmrTimeDisplay"}, {&IntroBlinker, "IntroBlinker"},
        {&BlinkTimer, "BlinkTimer"}, {&tmrRebroadcastFader, "tmrRebroadcastFader"},
        {&tmrSweepers, "tmrSweepers"}, {&tmrVuMeters, "tmrVuMeters"}, {&Timer4, "Timer4"},
        {&tmrDebug, "tmrDebug"}};
    for (const auto& [timer, name] : names) timer->setName(QString::fromLatin1(name));
}

}  // namespace brivon::onair
