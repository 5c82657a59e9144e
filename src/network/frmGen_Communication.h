#pragma once
// The network command listener: a datagram socket on the ListeningPort (every local address) that
// receives the commands of a mother station's synchronisation broadcaster. One datagram is one
// message of "|"-separated fields; the one command known is "BreakStarted". Every datagram is
// outside input: it is cut to a bounded size, "BreakStarted" is accepted only from the mother
// stations the settings name and only with well-formed fields, and whatever is refused is entered
// in the problems list at most once a minute per sender (as is an unrecognised or short text).
// A flood is read in bounded batches, one per event-loop turn, until the queue is empty: what
// arrived while a batch ran is read by the next one. A batch drains what the socket holds and
// hands its accepted announcements to the studio in one call, so a flood costs the studio one
// look per batch, not one per datagram. Nothing a datagram holds can stop the listener or the
// air.
//
// Thread rules: user-interface thread only; the socket's events arrive there one at a time.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <functional>
#include <optional>

#include "onair/engine/BreakAnnouncement.h"

namespace brivon {

class frmGen_Communication : public QObject {
    Q_OBJECT
public:
    explicit frmGen_Communication(QObject* parent = nullptr);
    static frmGen_Communication* instance();

    // 0 when the socket is bound on the ListeningPort, non-zero when binding failed.
    qint16 InitListening();
    // Handles one received datagram's text from a sender (a batch of one).
    void WS1_DataArrival(const QByteArray& datagram, const QHostAddress& sender);
    QUdpSocket WS1;

    // The studio's REB_DataArrival_BreakStarted, once a batch with the batch's accepted
    // announcements in arrival order (never with none).
    using BreakStartedHandler = std::function<void(const onair::BreakBurst& burst)>;
    static void setBreakStartedHandler(BreakStartedHandler handler);

    // Datagrams are cut to this size before they are read as text.
    static constexpr int kMaxDatagram = 1024;
    // Datagrams read in one event-loop turn: about what the socket's queue holds of short
    // datagrams at the system's usual buffer size, so a batch is what has arrived, and reading
    // it holds the thread a few milliseconds at most; more wait for the next turn.
    static constexpr int kBatch = 256;
    // Why the fields of a "BreakStarted" are not acceptable; empty when they are.
    static QString breakFieldsProblem(const QString& time, const QString& date,
                                      const QString& length);
    // The "NetSync Mother Stations" setting: the addresses "BreakStarted" is accepted from.
    static QList<QHostAddress> motherStations();
    // Datagrams read since the listener was made, handled or refused (the flood bench).
    qint64 datagramsRead() const { return m_read; }

private:
    void readPending();
    // Checks one datagram; an accepted announcement joins the batch.
    void take(const QByteArray& datagram, const QHostAddress& sender);
    // Hands the batch's announcements to the studio.
    void handBatch();
    void refuse(const QHostAddress& sender, const QString& reason);
    // True the first time a sender is heard in a minute, for a kind of row; a flood of datagrams
    // writes one problem row a minute, not one a datagram.
    bool firstThisMinute(QHash<QString, qint64>& seen, const QHostAddress& sender);
    QHash<QString, qint64> m_lastRefusalMinute;
    QHash<QString, qint64> m_lastUnknownMinute;
    QHash<QString, qint64> m_lastShortMinute;
    bool m_handling = false;
    bool m_followUpPosted = false;
    bool m_missedNotice = false;  // a socket notice came while a batch ran
    qint64 m_read = 0;
    std::optional<QList<QHostAddress>> m_batchMothers;  // the setting, read once a batch
    onair::BreakBurst m_batch;                          // accepted, not yet handed over
};

// Wires the listener into the start-up (initListening).
void InstallNetwork();

}  // namespace brivon
