#pragma once
// Network-synchronised commercial breaks. A mother station announces each commercial run once,
// when its first spot goes on air, through the companion program Ferrolink (BroadcasterLink); a
// relaying station, in one of the rebroadcast modes, receives the announcement from the network
// listener, puts its own break of the same time into the decks, fills the gap to the mother's
// length, cuts over to its decks after the start delay and gives the air back to the relay when
// the mother's break length has run out.
//
// Thread rules: user-interface thread only. The countdown's events arrive as timer events.

#include <QHash>
#include <QLocalSocket>
#include <QString>
#include <functional>
#include <optional>

#include "onair/engine/BreakAnnouncement.h"
#include "platform/ui/CountdownTimer.h"

namespace brivon::onair {

class StudioEngine;
class StudioEvents;

// The one message of the studio to Ferrolink: the text, written to its local socket.
class BroadcasterLink {
public:
    static inline const QString kDefaultServer = QStringLiteral("Brivon Ferrolink|BROADCASTER");
    // False when nobody listens or the write did not go out within the time-out.
    bool send(const QString& message);
    QString serverName = kDefaultServer;
    int timeoutMs = 1000;

private:
    QLocalSocket m_socket;
};

class NetworkSync {
public:
    NetworkSync(StudioEngine& engine, StudioEvents& events);

    // ---- Mother station ---------------------------------------------------------------------
    // Called after a deck went on air while this installation is a mother station.
    void CheckForSpotNetSync();
    // Seconds of the run of commercials from deck 0 (deck 1 with skipOnAir), to deck 999 at most.
    double GetCurrentSpotBreakDuration(bool skipOnAir);
    void SendBroadcasterMSG(const QString& message);
    BroadcasterLink link;
    // The announcement's text of a break: time, date and length as the relays read them.
    static QString BreakStartedMessage(const QString& breakTime, const QString& breakDate,
                                       double lengthSeconds);

    // ---- Relay station ----------------------------------------------------------------------
    // The fields 2, 3 and 4 of an announcement, already checked by the listener.
    void REB_DataArrival_BreakStarted(const QString& BreakTime, const QString& BreakDate,
                                      const QString& BreakLength);
    // The announcements the listener read in one look, in arrival order, each acting as
    // REB_DataArrival_BreakStarted. A flood costs one look: an announcement repeated within the
    // burst says nothing new and acts once (at its first arrival), distinct ones act in their
    // order, the break rows are read once and the synchronisation picture is shown once, when
    // the burst has acted.
    void REB_DataArrival_Burst(const BreakBurst& burst);
    // Reads of the break rows so far (one a burst that needed them).
    int breakRowScans() const { return m_breakRowScans; }
    void REB_FillForNetSync();
    // True when nothing could be selected; Remaining shrinks by what was put in.
    bool REB_FillDeckWithJingle(int deck, double& Remaining);
    bool REB_FillDeckWithSong(int deck, double& Remaining);

    // ---- The countdown and its display -----------------------------------------------------
    ui::CountdownTimer CCPTimer;
    void CCPTimer_Timer();
    void CCPTimer_Tick(qint64 remainingMs);
    QString NetSyncState;  // "", "WAIT" or "PLAY"
    bool SpotBreakAnnounced = false;
    QString lblSynchroCount = QStringLiteral("00:00:00");
    bool picSynchroVisible = false;
    // The window shows lblSynchroCount and picSynchro when told.
    std::function<void()> synchroChanged;

private:
    void idle();
    // Shown at once, or at the end of the burst that is acting.
    void changed() {
        if (m_inBurst) {
            m_changedInBurst = true;
            return;
        }
        if (synchroChanged) synchroChanged();
    }
    // The station's break of each time of day "HH:NN": the first row's AUID.
    using BreaksByTime = QHash<QString, double>;
    void arrival(const BreakAnnouncement& a, std::optional<BreaksByTime>& breaks);
    BreaksByTime readBreaksByTime();
    bool m_inBurst = false;
    bool m_changedInBurst = false;
    int m_breakRowScans = 0;
    // Cancelled announcements are listed, a few a minute: a flood from the mother writes a
    // handful of rows, not one an announcement.
    void cancelled(const QString& description);
    static constexpr int kCancelledRowsPerMinute = 5;
    qint64 m_cancelledMinute = -1;
    int m_cancelledRows = 0;
    StudioEngine& m_engine;
    StudioEvents& m_events;
};

}  // namespace brivon::onair
