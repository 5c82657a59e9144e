// Network-synchronised breaks end to end over real sockets on 127.0.0.1: a mother engine airs a
// commercial run and announces it once to a local Ferrolink stand-in; the text goes as a
// datagram to a relay's command listener, whose engine (in a rebroadcast mode) puts its own break
// at deck 1, fills the gap to the mother's length, cuts over after the start delay and gives the
// air back to the relay at the end. And the refusals and cancellations on the way.
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUuid>

#include "OnAirFixture.h"
#include "RelayDouble.h"
#include "core/CRegistry.h"
#include "network/frmGen_Communication.h"
#include "onair/engine/NetworkSync.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"
#include "platform/Clock.h"
#include "shell/Startup.h"
#include "support/UdpLoopback.h"

namespace brivon::test {
namespace {

using namespace onair;

class NetSyncTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        breakAssembly() = {};
        setRebroadcaster(nullptr);
        resetRebroadcasterAbsence();
        events = std::make_unique<StudioEvents>(*engine);
        sync = std::make_unique<NetworkSync>(*engine, *events);
        sync->link.serverName = "brivon-test-" + QUuid::createUuid().toString(QUuid::Id128);
        sync->link.timeoutMs = 300;
        GenProperties.StartDelay = 1.0;
        GenProperties.FillTimeThreshold = 90;
        GenProperties.MixAccuracy = 300;
        MotherStationState = false;
        // 14:30 is a break of this station (and of the mother: they share the database here).
        breakRef = insert("Com_BreakReference", {{"fldComBreak", 14.5 / 24.0}});
    }
    void TearDown() override {
        frmGen_Communication::setBreakStartedHandler({});
        MotherStationState = false;
        setRebroadcaster(nullptr);
        sync.reset();
        events.reset();
        breakAssembly() = {};
        OnAirFixture::TearDown();
    }

    // A commercial deck of the mother's break with the given mix point.
    void spotDeck(int deck, double mix, const QString& link) {
        engine->Decks().clear(deck);
        engine->Decks().set(File, deck, spotAudio());
        engine->Decks().set(Kind, deck, qint32(kCommercial));
        engine->Decks().set(Title, deck, QString("Spot %1").arg(deck));
        engine->Decks().set(StartPos, deck, 0.0);
        engine->Decks().set(MixPos, deck, mix);
        engine->Decks().set(PlayLength, deck, mix);
        engine->Decks().set(FadeDur, deck, 0);
        engine->Decks().set(Volume, deck, 100);
        engine->Decks().set(Origin, deck, qint32(kByHand));
        engine->Decks().set(EventLink, deck, link);
    }
    QString spotAudio() {
        if (m_spot.isEmpty()) m_spot = tone("spot.wav", 2);
        return m_spot;
    }
    // Deck 1 goes on air.
    void airNext() {
        engine->DecksUP();
        engine->Broadcast(false, "test");
    }
    // What the Ferrolink stand-in received so far.
    QByteArray received(QLocalServer& server, int waitMs = 300) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < waitMs) {
            while (QLocalSocket* s = server.nextPendingConnection()) m_clients << s;
            for (QLocalSocket* s : m_clients) m_bytes += s->readAll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        const QByteArray out = m_bytes;
        m_bytes.clear();
        return out;
    }
    qint64 spotFile(const QString& alias) {
        return insert("Com_Files", {{"fldComTitle", "Client"},
                                    {"fldAlias", alias},
                                    {"fldFilename", spotAudio()},
                                    {"fldDuration", 2.0},
                                    {"fldStartPOS", 0.0},
                                    {"fldMixPos", 1.8},
                                    {"fldFadePOS", 0},
                                    {"fldFadeDUR", 0},
                                    {"fldVolume", 100},
                                    {"fldVariedTime", 0}});
    }
    void withBreak(QList<qint64> files) {
        withBreaks([files](qint32) { return files; });
    }
    // The spot files of each break, by the break's AUID.
    void withBreaks(std::function<QList<qint64>(qint32)> filesOf) {
        breakAssembly().GetSpotBreakRecordset =
            [this, filesOf](qint32 id, OleDate playDate, OleDate& onAir, bool& now, double& length,
                            bool, bool) -> std::optional<BreakSpots> {
            assembledFor << qMakePair(id, playDate);
            onAir = playDate;
            now = false;
            length = 3;
            BreakSpots spots;
            for (qint64 f : filesOf(id)) {
                QVariantList row(BreakSpots::FieldCount);
                row[BreakSpots::fldFileID] = f;
                spots.rows << row;
            }
            return spots;
        };
    }
    template <class F>
    bool waitFor(F&& done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    QStringList deckTitles() {
        QStringList out;
        for (int d = 0; !engine->Decks().isEmpty(d) || d == 0; ++d) {
            if (d > 0 && engine->Decks().isEmpty(d)) break;
            out << engine->Decks().text(Title, d);
        }
        return out;
    }

    std::unique_ptr<StudioEvents> events;
    std::unique_ptr<NetworkSync> sync;
    qint64 breakRef = 0;
    QList<QPair<qint32, OleDate>> assembledFor;
    QList<QLocalSocket*> m_clients;
    QByteArray m_bytes;
    QString m_spot;
};

TEST_F(NetSyncTest, MotherAnnouncesEachRunOnceAndTheRelayPlaysItsOwnBreakInStep) {
    // ---- Mother: a run of three spots, 95.4 s after the mix accuracy, then a song.
    QLocalServer ferrolink;
    ASSERT_TRUE(ferrolink.listen(sync->link.serverName));
    MotherStationState = true;
    onAirServices().events.CheckForSpotNetSync = [this] { sync->CheckForSpotNetSync(); };
    const QString link = "0|" + QString::number(breakRef) + "|15/12/2026";
    spotDeck(1, 32.1, link);
    spotDeck(2, 32.1, link);
    spotDeck(3, 32.1, link);
    airNext();
    const QByteArray message = received(ferrolink);
    EXPECT_EQ(message.toStdString(), "BreakStarted|14:30|15/12/2026|95.4");
    airNext();  // the second spot of the same run: no message
    EXPECT_EQ(received(ferrolink, 100), "");
    EXPECT_TRUE(debugLines().contains("SENDBROADCASTMSG:BreakStarted|14:30|15/12/2026|95.4"));
    MotherStationState = false;
    for (int d = 0; d <= 5; ++d) engine->Decks().clear(d);

    // ---- Relay: the same engine now relays the mother (automatic rebroadcast).
    RelayDouble relay;
    setRebroadcaster(&relay);
    StudioModes modes(*engine, *events);
    auto& rb = onAirServices().rebroadcast;
    rb.REB_RebroadcastActive = [&modes] { return modes.REB_RebroadcastActive(); };
    rb.StartRebroadcast = [&modes](double e, qint16 s) { modes.StartRebroadcast(e, s); };
    modes.StartRebroadcast(0, 1);
    engine->StudioMode = kAutoRebroadcastMode;
    ASSERT_EQ(modes.REB_RebroadcastActive(), 1);

    withBreak({spotFile("Own A"), spotFile("Own B")});
    const QString songAudio = tone("fill-song.wav", 2, 440);
    const qint64 song = addSongRow("Fill", "Fill Song", songAudio, 0, 5, 30);
    const qint64 jingle = addElement(2, "Fill Jingle", tone("jingle.wav", 2, 880), 0, 20);
    QStringList rules;
    auto& s = onAirServices().scheduling;
    s.scSelectAutoSong = [&](OleDate, const QString& rule, qint32&, QString&, qint16&, bool) {
        rules << rule;
        return double(song);
    };
    s.scSelectAutoJingle = [&](OleDate, const QString& rule, qint32&, QString&, qint16&) {
        rules << rule;
        return double(jingle);
    };
    s.scUpdateNextAvailable = [](double, OleDate, bool) {};

    frmGen_Communication listener;
    GenProperties.ListeningPort = qint16(UdpLoopback::freePort());
    SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties",
                                "NetSync Mother Stations", "10.1.1.1; 127.0.0.1");
    ASSERT_EQ(listener.InitListening(), 0);
    frmGen_Communication::setBreakStartedHandler(
        [this](const BreakBurst& burst) { sync->REB_DataArrival_Burst(burst); });
    UdpLoopback mother;
    ASSERT_TRUE(mother.send(message, quint16(GenProperties.ListeningPort)));
    ASSERT_TRUE(waitFor([&] { return sync->NetSyncState == "WAIT"; }, 2000));

    // Own break at deck 1 for the announced date; the 92.4 s gap (+2 s) gets a song, then
    // jingles once less than the 90 s threshold is left, until nothing is left to fill.
    ASSERT_EQ(assembledFor.size(), 1);
    EXPECT_EQ(assembledFor[0].first,
              count("SELECT MIN(AUID) FROM Com_BreakReference WHERE abs(fldComBreak - :t) < 1e-6",
                    {{":t", 14.5 / 24.0}}));
    EXPECT_EQ(assembledFor[0].second.toDateTime().date(), QDate(2026, 12, 15));
    EXPECT_EQ(engine->NetSyncLengthMs, 95400);
    EXPECT_TRUE(sync->picSynchroVisible);
    EXPECT_TRUE(engine->Decks().isEmpty(0)) << "the relay stays on air during the start delay";
    sync->CCPTimer_Tick(2000);
    EXPECT_EQ(sync->lblSynchroCount, "Start At 2.0 sec");
    EXPECT_EQ(deckTitles(), QStringList({"", "Own A", "Own B", "Fill Song", "Fill Jingle",
                                         "Fill Jingle", "Fill Jingle", "Fill Jingle"}));
    ASSERT_GE(rules.size(), 2);
    EXPECT_EQ(rules[0], "TR!C1=0");
    EXPECT_EQ(rules[1], "JC=0|MT=64400");

    // After the start delay: the cut-over.
    ASSERT_TRUE(waitFor([&] { return sync->NetSyncState == "PLAY"; }, 4000));
    EXPECT_EQ(engine->Decks().whole(Kind, 0), qint32(kCommercial));
    EXPECT_TRUE(engine->AutoSequence);
    EXPECT_EQ(sync->CCPTimer.duration(), 95400);
    sync->CCPTimer_Tick(12345);
    EXPECT_EQ(sync->lblSynchroCount, "End At 12.3 sec");

    // The mother's length has run out while the relay's last fill song plays: back to the relay.
    for (int d = 0; d <= 10; ++d) engine->Decks().clear(d);
    engine->PutToPlaylist(1, kSong, song, 0, QString(), false);
    engine->DecksUP();
    relay.calls.clear();
    relay.FullyPlaying = false;
    sync->CCPTimer.setEnabled(false);
    sync->CCPTimer_Timer();
    EXPECT_EQ(sync->NetSyncState, "");
    EXPECT_EQ(sync->lblSynchroCount, "Waiting Synchro");
    EXPECT_FALSE(sync->picSynchroVisible);
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_FALSE(engine->AutoSequence);
    EXPECT_TRUE(relay.calls.contains("StartPlayback 700")) << relay.calls.join(", ").toStdString();
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A flood from the mother on the real listener: the announcements that say something new act,
// once each and in their order, and the rest costs nothing. Each case runs twice, once with its
// announcements alone and once with them drowned in repeats (as sent and with extra fields) and
// texts that mean nothing (other commands, another letter case), all read in one look: the decks,
// the state, the breaks assembled and the problem rows are the same; the break rows are read and
// the synchronisation picture shown once a look, not once a datagram.
TEST_F(NetSyncTest, AFloodFromTheMotherActsAsItsAnnouncementsAlone) {
    GenProperties.StartDelay = 60;  // no cut-over while the outcome is looked at
    insert("Com_BreakReference", {{"fldComBreak", 15.0 / 24.0}});
    const qint64 ownA = spotFile("Own A"), ownB = spotFile("Own B");
    withBreaks([&](qint32 id) { return QList<qint64>{id == breakRef ? ownA : ownB}; });
    const qint64 song = addSongRow("Fill", "Fill Song", tone("fill-song.wav", 2, 440), 0, 5, 30);
    const qint64 jingle = addElement(2, "Fill Jingle", tone("jingle.wav", 2, 880), 0, 20);
    auto& s = onAirServices().scheduling;
    s.scSelectAutoSong = [&](OleDate, const QString&, qint32&, QString&, qint16&, bool) {
        return double(song);
    };
    s.scSelectAutoJingle = [&](OleDate, const QString&, qint32&, QString&, qint16&) {
        return double(jingle);
    };
    s.scUpdateNextAvailable = [](double, OleDate, bool) {};

    frmGen_Communication listener;
    GenProperties.ListeningPort = qint16(UdpLoopback::freePort());
    const auto port = quint16(GenProperties.ListeningPort);
    SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties",
                                "NetSync Mother Stations", "127.0.0.1");
    ASSERT_EQ(listener.InitListening(), 0);
    int bursts = 0, accepted = 0, pictures = 0;
    frmGen_Communication::setBreakStartedHandler([&](const BreakBurst& burst) {
        ++bursts;
        accepted += int(burst.size());
        sync->REB_DataArrival_Burst(burst);
    });
    sync->synchroChanged = [&] { ++pictures; };
    UdpLoopback mother;
    FixedClock clock(2026, 12, 15, 14, 0, 0);

    struct Outcome {
        QStringList decks;
        QList<QPair<qint32, OleDate>> assembled;
        QString state;
        qint32 lengthMs;
        bool picture;
        QStringList problems;
        bool operator==(const Outcome&) const = default;
    };
    // Sends the announcements (drowned in a flood when asked), waits until the listener has
    // handed over every one and reads the outcome.
    const auto run = [&](qint16 mode, const QList<QByteArray>& announcements, bool flood) {
        for (int d = 0; d <= 40; ++d) engine->Decks().clear(d);
        assembledFor.clear();
        exec("DELETE FROM tblErrors");
        sync->NetSyncState.clear();
        sync->CCPTimer.setEnabled(false);
        sync->picSynchroVisible = false;
        engine->NetSyncLengthMs = 0;
        engine->StudioMode = mode;
        clock.advanceMs(60000);  // the cancelled rows are counted a minute
        bursts = accepted = pictures = 0;
        const int scansBefore = sync->breakRowScans();
        int sent = 0;
        const auto send = [&](const QByteArray& text, bool counts) {
            ASSERT_TRUE(mother.send(text, port));
            if (counts) ++sent;
        };
        for (const QByteArray& a : announcements) {
            send(a, true);
            for (int i = 0; flood && i < 20; ++i) {
                send(a, true);
                send(a + "|extra|fields", true);
                send("Hello|world", false);
                send(QByteArray(a).replace("BreakStarted", "breakstarted"), false);
            }
        }
        const bool handedOver =
            waitFor([&] { return accepted == sent && !listener.WS1.hasPendingDatagrams(); }, 10000);
        EXPECT_TRUE(handedOver) << accepted << " of " << sent << " announcements arrived";
        if (flood) {
            // All was sent before the listener's first look: a look or two, never one a datagram.
            EXPECT_LE(bursts, 2);
            EXPECT_LE(sync->breakRowScans() - scansBefore, bursts);
            EXPECT_LE(pictures, bursts);
        }
        return Outcome{deckTitles(),
                       assembledFor,
                       sync->NetSyncState,
                       engine->NetSyncLengthMs,
                       sync->picSynchroVisible,
                       problemTitles()};
    };
    struct Case {
        const char* name;
        qint16 mode;
        QList<QByteArray> announcements;
        // What the announcements alone leave.
        const char* state;
        qint32 lengthMs;
        int assembled;
        int problems;
    };
    const Case cases[] = {
        {"two breaks of this station, in order",
         kRebroadcastMode,
         {"BreakStarted|14:30|15/12/2026|95.4", "BreakStarted|15:00|16/12/2026|60"},
         "WAIT",
         60000,
         2,
         0},
        {"the same break announced anew with another length",
         kAutoRebroadcastMode,
         {"BreakStarted|14:30|15/12/2026|95.4", "BreakStarted|14:30|15/12/2026|30"},
         "WAIT",
         30000,
         2,
         0},
        {"a break this station has, then one it has not",
         kRebroadcastMode,
         {"BreakStarted|15:00|15/12/2026|60", "BreakStarted|09:15|15/12/2026|30"},
         "",
         30000,
         1,
         1},
        {"announcements in automation",
         kAutomation,
         {"BreakStarted|14:30|15/12/2026|95.4", "BreakStarted|15:00|15/12/2026|60"},
         "",
         0,
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome alone = run(c.mode, c.announcements, false);
        EXPECT_EQ(alone.state, c.state);
        EXPECT_EQ(alone.lengthMs, c.lengthMs);
        EXPECT_EQ(alone.assembled.size(), c.assembled);
        EXPECT_EQ(alone.problems.size(), c.problems);
        const Outcome flooded = run(c.mode, c.announcements, true);
        EXPECT_EQ(flooded.decks, alone.decks);
        EXPECT_EQ(flooded.assembled, alone.assembled);
        EXPECT_EQ(flooded.state, alone.state);
        EXPECT_EQ(flooded.lengthMs, alone.lengthMs);
        EXPECT_EQ(flooded.picture, alone.picture);
        EXPECT_EQ(flooded.problems, alone.problems);
        EXPECT_TRUE(takeErrors().isEmpty());
    }
    sync->synchroChanged = {};
}

TEST_F(NetSyncTest, MessageFormsLengthsAndReferences) {
    QLocalServer ferrolink;
    ASSERT_TRUE(ferrolink.listen(sync->link.serverName));
    struct Case {
        double mix;
        QString reference;
        QByteArray expected;
    };
    const Case cases[] = {
        {60.3, QString::number(breakRef), "BreakStarted|14:30|15/12/2026|60"},
        {60.34, "424242", "BreakStarted||15/12/2026|60"},
        {95.73, QString::number(breakRef), "BreakStarted|14:30|15/12/2026|95.4"},
    };
    for (const Case& c : cases) {
        spotDeck(0, 0, "");
        engine->Decks().set(Kind, 0, qint32(kSong));
        sync->CheckForSpotNetSync();  // a song on air ends the run
        spotDeck(0, c.mix, "0|" + c.reference + "|15/12/2026");
        sync->CheckForSpotNetSync();
        EXPECT_EQ(received(ferrolink), c.expected);
    }
    // A spot without break data sends nothing and still counts as announced.
    engine->Decks().set(Kind, 0, qint32(kSong));
    sync->CheckForSpotNetSync();
    spotDeck(0, 30, "");
    sync->CheckForSpotNetSync();
    EXPECT_TRUE(sync->SpotBreakAnnounced);
    EXPECT_EQ(received(ferrolink, 100), "");
    // The run length stops at the first deck that is not a commercial, and at deck 999.
    for (int d = 0; d <= 1000; ++d) spotDeck(d, 1.3, "");
    EXPECT_NEAR(sync->GetCurrentSpotBreakDuration(false), 1000.0, 1e-6);
    EXPECT_NEAR(sync->GetCurrentSpotBreakDuration(true), 999.0, 1e-6);
}

TEST_F(NetSyncTest, FerrolinkNotRespondingIsAProblemRow) {
    spotDeck(0, 30, "0|" + QString::number(breakRef) + "|15/12/2026");
    sync->CheckForSpotNetSync();
    const QStringList problems = problemTitles();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith("Ferrolink is not responding / Brivon Ferrolink Application "
                                       "did not respond"));
    EXPECT_TRUE(problems[0].endsWith(" was not interrupted for the local spots"));
}

TEST_F(NetSyncTest, AnnouncementsOutsideTheRelayModesOrWithoutALocalBreakAreCancelled) {
    fillDecks(1, 2);
    for (qint16 mode : {qint16(kAutomation), qint16(kLiveAssist)}) {
        engine->StudioMode = mode;
        sync->NetSyncState = "PLAY";
        sync->CCPTimer.start(50000, 100);
        sync->REB_DataArrival_BreakStarted("14:30", "15/12/2026", "95.4");
        EXPECT_EQ(sync->NetSyncState, "");
        EXPECT_FALSE(sync->CCPTimer.isEnabled());
    }
    EXPECT_EQ(problemTitles(),
              QStringList(2, "Data Arrival Cancelled / DATA ARRIVAL FOR SPOTS BREAK OF 14:30 , "
                             "Duration: 95.4 from the mother station was cancelled because Brivon "
                             "was turned to AUTO or LIVE"));
    EXPECT_EQ(engine->Decks().text(File, 2), "f2.wav");
    EXPECT_TRUE(engine->Decks().isEmpty(3));

    engine->StudioMode = kRebroadcastMode;
    sync->REB_DataArrival_BreakStarted("09:15", "15/12/2026", "30");
    EXPECT_EQ(sync->NetSyncState, "");
    EXPECT_EQ(problemTitles().last(),
              "Data Arrival Cancelled / DATA ARRIVAL FOR SPOTS BREAK OF 09:15 was cancelled "
              "because this station does not have a break at this time");
}

TEST_F(NetSyncTest, FillRules) {
    engine->StudioMode = kRebroadcastMode;
    const qint64 song = addSongRow("Fill", "Fill Song", tone("s.wav", 1), 0, 5, 30);
    int songs = 0, jingles = 0;
    auto& s = onAirServices().scheduling;
    s.scSelectAutoSong = [&](OleDate, const QString&, qint32&, QString&, qint16&, bool) {
        ++songs;
        return double(song);
    };
    s.scSelectAutoJingle = [&](OleDate, const QString&, qint32&, QString&, qint16&) {
        ++jingles;
        return 0.0;  // nothing fits
    };
    s.scUpdateNextAvailable = [](double, OleDate, bool) {};

    // A local break of 95 s against the mother's 90 s: nothing to fill.
    spotDeck(1, 95.3, "");
    engine->NetSyncLengthMs = 90000;
    sync->REB_FillForNetSync();
    EXPECT_TRUE(engine->Decks().isEmpty(2));
    // Threshold 0: no fill at all.
    engine->NetSyncLengthMs = 200000;
    GenProperties.FillTimeThreshold = 0;
    sync->REB_FillForNetSync();
    EXPECT_TRUE(engine->Decks().isEmpty(2));
    // A huge announced length ends at deck 999 instead of looping; the jingle that is not found
    // ends a fill at once.
    GenProperties.FillTimeThreshold = 1;
    engine->NetSyncLengthMs = 2000000000;
    for (int d = 2; d <= 990; ++d) spotDeck(d, 0.3, "");  // zero-length spots: no progress
    engine->Decks().set(Kind, 990, qint32(kSong));
    sync->REB_FillForNetSync();
    EXPECT_FALSE(engine->Decks().isEmpty(999));
    EXPECT_TRUE(engine->Decks().isEmpty(1000));
    EXPECT_EQ(songs, 9);
    EXPECT_EQ(jingles, 0);
}

}  // namespace
}  // namespace brivon::test
