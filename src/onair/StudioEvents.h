#pragma once
// The studio's coming events: the list of what is due within the coming hour (commercial breaks
// and timed playlists), rebuilt from the station database, its clearing, and the event window's
// lines.
//
// Thread rules: user-interface thread only, like the engine whose timers it holds during a
// rebuild. A rebuild or a clearing asked for while a rebuild is running runs once that rebuild
// has ended, never inside it.

#include <QString>
#include <QStringList>
#include <functional>

#include "data/NextEvents.h"
#include "platform/OleDate.h"

namespace brivon::onair {

class StudioEngine;

// The break assembly of the commercials module; empty members: no break is listed.
struct BreakAssemblyServices {
    // The next break at or after the hours and minutes of `after` (the next day's first when the
    // day's last is past): its key, with the instance's moment; 0 when there is none.
    std::function<qint32(OleDate after, OleDate& breakTime)> GetNextBreakTime;
    // The number of spots the break holds on the search time's day, with the moment its spots
    // start on air, its start-at-once flag and its length in seconds.
    std::function<int(qint32 breakReference, OleDate searchTime, OleDate& onAirStart,
                      bool& startImmediately, double& length)>
        GetSpotBreakRecordset;
};

// Filled by the commercials module's wiring.
BreakAssemblyServices& breakAssembly();

inline constexpr const char* kBreakAssembly = "Commercial break assembly";

// One line of the event window with the event's ID.
struct EventWindowLine {
    QString text;
    qint64 id = 0;
};

class StudioEvents {
public:
    explicit StudioEvents(StudioEngine& engine);

    NextEventsRecordset NextEvents;

    // Rebuilds the list for the coming hour and refreshes the window's lines.
    void CheckPendingEvent();
    // Deletes the insertion rows neither inserted nor cancelled and empties the list.
    void ClearAllEvents();
    // The window's lines: "hh:nn:ss->  <text>" in due order.
    void RefreshEventWindow();
    const QList<EventWindowLine>& eventWindowLines() const { return m_lines; }

private:
    void rebuild();
    void clearAll();
    void listBreaks(OleDate now, OleDate windowEnd);
    void listTimedPlaylists(OleDate now, OleDate windowEnd);
    qint64 nextId() { return ++m_lastId; }

    StudioEngine& m_engine;
    QList<EventWindowLine> m_lines;
    qint64 m_lastId = 0;
    bool m_running = false;
    bool m_rebuildAsked = false;
    bool m_clearAsked = false;
};

}  // namespace brivon::onair

namespace brivon::onair {

// The program's one coming-events list, over the program's engine.
StudioEvents& studioEvents();
// Wires the list into the engine's event interface and the start-up's clearing.
void InstallStudioEvents();

}  // namespace brivon::onair
