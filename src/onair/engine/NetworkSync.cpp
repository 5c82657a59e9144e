// Network-synchronised breaks: the announcement of a mother station, the relay's own break in
// step with it, the fill of the difference and the countdown that paces both.
#include "onair/engine/NetworkSync.h"

#include <QCoreApplication>
#include <QDate>
#include <QScopeGuard>
#include <cmath>
#include <utility>

#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "onair/engine/EventSql.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioEvents.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"

namespace brivon::onair {

namespace {

constexpr const char* kCheck = "in frmStudio.CheckForSpotNetSync";
constexpr const char* kDuration = "in frmStudio.GetCurrentSpotBreakDuration";
constexpr const char* kArrival = "in frmStudio.REB_DataArrival_BreakStarted ";
constexpr const char* kFill = "in frmStudio.REB_FillForNetSync ";
constexpr const char* kFillJingle = "in frmStudio.REB_FillDeckWithJingle ";
constexpr const char* kFillSong = "in frmStudio.REB_FillDeckWithSong ";

// Runs waiting events from inside the caller, so a timer or a new announcement may act before this
// returns. Code after it must expect changed decks and state.
void yield() { QCoreApplication::processEvents(); }

QString hhnn(double oleTime) { return DateFormat::format(OleDate(oleTime), QStringLiteral("hh:nn")); }

// The length as the relays read it: one decimal, a point, no ".0".
QString lengthText(double seconds) {
    // Rounds to tenths before the text is made: 182.46 becomes 182.5, while 180.04 becomes 180.0
    // and goes out as 180.
    QString t = QString::number(std::round(seconds * 10.0) / 10.0, 'f', 1);
    if (t.endsWith(QLatin1String(".0"))) t.chop(2);
    return t;
}

}  // namespace

// ------------------------------------------------------------------------------- the link

bool BroadcasterLink::send(const QString& message) {
    // The connection stays open between messages and is made again only when it is down. The abort
    // clears a half-made attempt first, and the wait holds the calling thread for up to timeoutMs.
    if (m_socket.state() != QLocalSocket::ConnectedState) {
        m_socket.abort();
        m_socket.connectToServer(serverName);
        if (!m_socket.waitForConnected(timeoutMs)) return false;
    }
    const QByteArray bytes = message.toUtf8();
    // After a short write the connection is dropped, so that the next message starts on a new one
    // and not behind a fragment of this one.
    if (m_socket.write(bytes) != bytes.size()) {
        m_socket.abort();
        return false;
    }
    // Success means that data went out on the socket, not that the other side has read it or acted
    // on it.
    if (!m_socket.waitForBytesWritten(timeoutMs)) {
        m_socket.abort();
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------- the engine

NetworkSync::NetworkSync(StudioEngine& engine, StudioEvents& events)
    : m_engine(engine), m_events(events) {
    // Both connections have the timer itself as context and end with it, so neither lambda can run
    // after this object's timer is gone.
    QObject::connect(&CCPTimer, &ui::CountdownTimer::finished, &CCPTimer,
                     [this] { CCPTimer_Timer(); });
    QObject::connect(&CCPTimer, &ui::CountdownTimer::tick, &CCPTimer,
                     [this](qint64 ms) { CCPTimer_Tick(ms); });
}

QString NetworkSync::BreakStartedMessage(const QString& breakTime, const QString& breakDate,
                                         double lengthSeconds) {
    // The fields are split at the bar by position, so an unknown time stays as an empty field and
    // date and length keep their places.
    return QStringLiteral("BreakStarted|") + breakTime + u'|' + breakDate + u'|' +
           lengthText(lengthSeconds);
}

void NetworkSync::CheckForSpotNetSync() {
    const DeckTable& d = m_engine.Decks();
    guarded(kCheck, [&] {
        // Anything but a commercial on deck 0 ends the run and arms the announcement for the next
        // one.
        if (d.whole(Kind, 0) != kCommercial) {
            SpotBreakAnnounced = false;
            return;
        }
        if (SpotBreakAnnounced) return;
        // Set before the link is looked at and before the length is measured. The later spots of
        // the run then stay quiet, and so does a second call that comes in while
        // GetCurrentSpotBreakDuration lets events run.
        SpotBreakAnnounced = true;
        const QString link = d.text(EventLink, 0);
        if (link.isEmpty() || link == QLatin1String("0")) return;
        // The second part of the link is the key of the break row and the third its date. A
        // missing part reads as empty text, and without a numeric key or a filled row the time
        // goes out empty.
        const QStringList parts = link.split(u'|');
        QString breakTime;
        const auto reference = vb::toNumber(parts.value(1));
        if (reference) {
            db::Query q(MainConnection());
            eventsql::run(q,
                          QStringLiteral("SELECT fldComBreak FROM Com_BreakReference WHERE AUID = :a"),
                          {{QStringLiteral(":a"), *reference}});
            if (q.next() && !q.value(0).isNull()) breakTime = hhnn(q.value(0).toDouble());
        }
        // The spot on deck 0 has just started, so it counts with its full length: the relays need
        // the length of the whole break.
        const double length = GetCurrentSpotBreakDuration(false);
        SendBroadcasterMSG(BreakStartedMessage(breakTime, parts.value(2), length));
    });
}

// Adds mix point minus start point minus the engine's accuracy for each deck up to the first that
// is no commercial. With an accuracy of 0.1, a spot from 0.5 to 30.5 counts 29.9 seconds. An empty
// run gives 0.
double NetworkSync::GetCurrentSpotBreakDuration(bool skipOnAir) {
    double sum = 0;
    guarded(kDuration, [&] {
        // Events run before the walk and not within it, so the sum is taken from one state of the
        // decks.
        yield();
        const DeckTable& d = m_engine.Decks();
        const double accuracy = StudioEngine::acc();
        for (int i = skipOnAir ? 1 : 0; i <= kLastWalkDeck; ++i) {
            if (d.whole(Kind, i) != kCommercial) break;
            const double len = d.number(MixPos, i) - d.number(StartPos, i) - accuracy;
            sum += len;
            SaveDEBUG(QStringLiteral("YPOLOGISA SPOT %1 STA %2 SEC").arg(i).arg(vb::numberText(len)));
        }
    });
    return sum;
}

void NetworkSync::SendBroadcasterMSG(const QString& message) {
    SaveDEBUG(QStringLiteral("SENDBROADCASTMSG:") + message);
    // A failed send is listed as a problem and not tried again; the break on this station goes on
    // regardless.
    if (link.send(message)) return;
    AddProblem(QStringLiteral("Ferrolink is not responding"),
               QStringLiteral("Brivon Ferrolink Application did not respond to the request of "
                              "distributing a universal spots break list command to the "
                              "rebroadcasting radio station(s). The commercial break of ") +
                   DateFormat::format(Clock::nowOle(), QStringLiteral("General Date")) +
                   QStringLiteral(" was not interrupted for the local spots"),
               1);
}

// Ends a synchronisation from whichever state it is in. With the state empty, a tick still to come
// changes nothing; the label keeps its last text, but its picture is hidden.
void NetworkSync::idle() {
    CCPTimer.setEnabled(false);
    NetSyncState.clear();
    picSynchroVisible = false;
    changed();
}

// The limit counts by clock minute, not over a sliding minute: the sixth row within one minute is
// dropped, and the first call in another minute starts again at one. The initial minute of -1
// makes the first call start a count.
void NetworkSync::cancelled(const QString& description) {
    const qint64 minute = Clock::msecsSinceEpoch() / 60000;
    if (minute != m_cancelledMinute) {
        m_cancelledMinute = minute;
        m_cancelledRows = 0;
    }
    if (++m_cancelledRows > kCancelledRowsPerMinute) return;
    AddProblem(QStringLiteral("Data Arrival Cancelled"), description, 2);
}

void NetworkSync::REB_DataArrival_BreakStarted(const QString& BreakTime, const QString& BreakDate,
                                               const QString& BreakLength) {
    // A single announcement is a burst of one, so both ways in share the same checks and the same
    // display rule.
    REB_DataArrival_Burst({{BreakTime, BreakDate, BreakLength}});
}

void NetworkSync::REB_DataArrival_Burst(const BreakBurst& burst) {
    // Keeps the first of equal announcements in arrival order: A, B, A, C acts as A, B, C.
    BreakBurst distinct;
    for (const BreakAnnouncement& a : burst)
        if (!distinct.contains(a)) distinct.append(a);
    if (distinct.isEmpty()) return;
    // A burst inside a burst (the fill lets events run) shows its picture with the outer one.
    const bool outer = !m_inBurst;
    m_inBurst = true;
    // Runs on every way out, so the burst mark cannot stay set. The mark must fall before
    // changed() is called, or changed() would only note the change again and the window would
    // never be told.
    const auto shown = qScopeGuard([&] {
        if (!outer) return;
        m_inBurst = false;
        if (std::exchange(m_changedInBurst, false)) guarded(kArrival, [&] { changed(); });
    });
    std::optional<BreaksByTime> breaks;  // read when the first announcement needs them
    for (const BreakAnnouncement& a : distinct) arrival(a, breaks);
}

// Maps each time of day to its lowest AUID. If rows 3 and 7 both stand at 10:00, the map gives 3,
// because the query is ordered and later rows of the same time are passed over.
NetworkSync::BreaksByTime NetworkSync::readBreaksByTime() {
    ++m_breakRowScans;
    BreaksByTime out;
    db::Query q(MainConnection());
    eventsql::run(q, QStringLiteral("SELECT AUID, fldComBreak FROM Com_BreakReference "
                                    "ORDER BY AUID"));
    while (q.next()) {
        // A null time would read as 0, which is midnight, and would pose as a break at 00:00.
        if (q.value(1).isNull()) continue;
        // The first row of a time is the station's break at that time.
        const QString time = hhnn(q.value(1).toDouble());
        if (!out.contains(time)) out.insert(time, q.value(0).toDouble());
    }
    return out;
}

// Refuses, or starts the countdown and then looks for the local break. The countdown comes first
// so that the database work and the fill count within the start delay and do not push the cut
// back.
void NetworkSync::arrival(const BreakAnnouncement& a, std::optional<BreaksByTime>& breaks) {
    const QString& BreakTime = a.time;
    const QString& BreakLength = a.length;
    StudioEngine& e = m_engine;
    const bool relay = e.StudioMode == kRebroadcastMode || e.StudioMode == kAutoRebroadcastMode;
    if (!relay) {
        guarded(kArrival, [&] {
            // A countdown left from the time in a rebroadcast mode is stopped too, so that it
            // cannot cut into AUTO or LIVE.
            idle();
            cancelled(QStringLiteral("DATA ARRIVAL FOR SPOTS BREAK OF ") + BreakTime +
                      QStringLiteral(" , Duration: ") + BreakLength +
                      QStringLiteral(" from the mother station was cancelled because Brivon "
                                     "was turned to AUTO or LIVE"));
        });
        return;
    }
    // The listener checked the fields; a caller that did not gets its refusal here.
    const QDate date = QDate::fromString(a.date, QStringLiteral("dd/MM/yyyy"));
    // Checked before any state changes, so a bad announcement leaves a running synchronisation
    // alone. The form of the comparison also refuses a length that is not a number, and the limit
    // of 3600 seconds keeps the milliseconds well within 32 bits.
    bool lengthOk = false;
    const double seconds = BreakLength.toDouble(&lengthOk);
    if (!date.isValid() || !lengthOk || !(seconds > 0) || seconds > 3600) {
        ReportError(QStringLiteral("The break announcement is not valid\r\n") +
                    QString::fromUtf8(kArrival));
        return;
    }
    guarded(kArrival, [&] {
        NetSyncState = QStringLiteral("WAIT");
        CCPTimer.start(qint64(std::llround(GenProperties.StartDelay * 1000)), 100);
    });
    guarded(kArrival, [&] {
        // Kept in milliseconds for the PLAY countdown and the fill: 182.5 seconds becomes 182500.
        e.NetSyncLengthMs = qint32(std::llround(seconds * 1000));
        picSynchroVisible = true;
        changed();
    });
    // Zero stands for no break at this time, and it stays zero if the rows could not be read.
    // Breaks that were not read are tried again by the next announcement of the burst.
    double reference = 0;
    guarded(kArrival, [&] {
        if (!breaks) breaks = readBreaksByTime();
        reference = breaks->value(BreakTime, 0);
    });
    if (reference != 0) {
        guarded(kArrival, [&] {
            m_events.InsertSpotsList(reference, OleDate::fromDate(date), 1, 0);
        });
        guarded(kArrival, [&] { e.view().UpdateDecks(false); });
        // Must follow the insertion, because the fill measures the spots now in the decks to find
        // what is missing.
        guarded(kArrival, [&] { REB_FillForNetSync(); });
        return;
    }
    guarded(kArrival, [&] {
        // The countdown and the picture were already started above, so idle() takes them back;
        // otherwise the timer would later cut to whatever stands on deck 1.
        cancelled(QStringLiteral("DATA ARRIVAL FOR SPOTS BREAK OF ") + BreakTime +
                  QStringLiteral(" was cancelled because this station does not have a break "
                                 "at this time"));
        idle();
    });
}

// Works in milliseconds, from deck 1 on, since deck 0 is on air. With 120 seconds of local spots
// against 180 announced, 62000 are to be filled, including a margin of two seconds. A threshold of
// 0 turns the fill off.
void NetworkSync::REB_FillForNetSync() {
    guarded(kFill, [&] {
        const qint16 threshold = GenProperties.FillTimeThreshold;
        if (threshold == 0) return;
        const double local = GetCurrentSpotBreakDuration(true) * 1000;
        const double wanted = m_engine.NetSyncLengthMs;
        if (local >= wanted) return;
        double remaining = wanted - local + 2000;
        int deck = m_engine.GetFirstEmptyDeck();
        // The running order ends at deck 999: a long announced length cannot loop for ever.
        while (remaining >= 1 && deck >= 1 && deck <= kLastWalkDeck) {
            // The threshold is in seconds. At 30, a gap of 62000 takes a song and a gap of 29000 a
            // jingle. The choice is made anew for each deck, and the fill ends as soon as the
            // chosen kind yields nothing.
            const bool none = threshold * 1000.0 <= remaining
                                  ? REB_FillDeckWithSong(deck, remaining)
                                  : REB_FillDeckWithJingle(deck, remaining);
            if (none) break;
            ++deck;
            yield();
        }
    });
}

bool NetworkSync::REB_FillDeckWithJingle(int deck, double& Remaining) {
    // Stays true on every early way out, so an absent service, no match or a refused deck all end
    // the fill.
    bool none = true;
    guarded(kFillJingle, [&] {
        auto& select = m_engine.services().scheduling.scSelectAutoJingle;
        if (!select) {
            noteAbsent(kMusicScheduling);
            return;
        }
        const QString rule = QStringLiteral("JC=") + vb::numberText(GenProperties.FillJingleProperty) +
                             QStringLiteral("|MT=") + vb::numberText(Remaining);
        qint32 kind = 0;
        QString description;
        qint16 found = 0;
        const double id = select(Clock::nowOle(), rule, kind, description, found);
        if (id == 0) return;
        if (!m_engine.PutToPlaylist(deck, kJingle, id, 0, QString(), false)) return;
        // Read after the item is in the deck, from its own points in seconds: a start of 0.5 and a
        // mix point of 15.5 bring 62000 down to 47000. A longer item makes the rest negative,
        // which ends the loop.
        Remaining -= (m_engine.Decks().number(MixPos, deck) - m_engine.Decks().number(StartPos, deck)) * 1000;
        none = false;
    });
    return none;
}

bool NetworkSync::REB_FillDeckWithSong(int deck, double& Remaining) {
    bool none = true;
    guarded(kFillSong, [&] {
        auto& select = m_engine.services().scheduling.scSelectAutoSong;
        if (!select) {
            noteAbsent(kMusicScheduling);
            return;
        }
        // Unlike the jingle's rule, this one does not carry the time left, so a song may outlast
        // the mother's break. CCPTimer_Timer deals with that when PLAY runs out.
        const QString rule = QStringLiteral("TR!C1=") + vb::numberText(GenProperties.FillSongCategory);
        qint32 kind = 0;
        QString description;
        qint16 found = 0;
        const double id = select(Clock::nowOle(), rule, kind, description, found, false);
        if (id == 0) return;
        if (!m_engine.PutToPlaylist(deck, kSong, id, 0, QString(), false)) return;
        Remaining -= (m_engine.Decks().number(MixPos, deck) - m_engine.Decks().number(StartPos, deck)) * 1000;
        none = false;
    });
    return none;
}

// The one timer serves two stretches: the end of WAIT starts the break and the count of its
// length, and the end of PLAY closes it. In any other state its end does nothing.
void NetworkSync::CCPTimer_Timer() {
    StudioEngine& e = m_engine;
    if (NetSyncState == QLatin1String("WAIT")) {
        if (e.NetSyncLengthMs == 0) return;
        // The length starts to count, and the state moves on, before events run and the decks
        // move, so the time those take is part of the mother's break.
        CCPTimer.start(e.NetSyncLengthMs, 100);
        NetSyncState = QStringLiteral("PLAY");
        yield();
        // With nothing on deck 1 there is nothing to cut to; the count to the end of the break
        // still runs.
        if (!e.Decks().isEmpty(1)) {
            e.DecksUP();
            e.Broadcast(true, QStringLiteral("CCPTIMER NetSynchro"));
            e.AutoSequence = true;
        }
    } else if (NetSyncState == QLatin1String("PLAY")) {
        NetSyncState.clear();
        lblSynchroCount = QStringLiteral("Waiting Synchro");
        picSynchroVisible = false;
        changed();
        // Only a song with nothing behind it is cut off here. A spot or jingle still on deck 0, or
        // a further item on deck 1, is left to play on.
        if (e.Decks().whole(Kind, 0) == kSong &&
            vb::toText(e.Decks().cell(Kind, 1)).value_or(QString()).isEmpty()) {
            e.DecksUP();
            e.Broadcast(true, QStringLiteral("CCPTIMER Must Force Song To End to resume rebroadcast synchro"));
            e.AutoSequence = false;
        }
    }
}

void NetworkSync::CCPTimer_Tick(qint64 remainingMs) {
    // Shown in tenths of a second: 12340 milliseconds reads 12.3.
    const QString seconds = QString::number(double(remainingMs) / 1000.0, 'f', 1);
    if (NetSyncState == QLatin1String("WAIT"))
        lblSynchroCount = QStringLiteral("Start At ") + seconds + QStringLiteral(" sec");
    else if (NetSyncState == QLatin1String("PLAY"))
        lblSynchroCount = QStringLiteral("End At ") + seconds + QStringLiteral(" sec");
    else
        return;
    changed();
}

}  // namespace brivon::onair
