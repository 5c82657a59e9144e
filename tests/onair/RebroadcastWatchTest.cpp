// The rebroadcast watch with a rebroadcaster double whose relay is a real player on the "No
// sound" device: silence is the relay's measured level, the emergency refill from a scheduler
// double, the return of the audio, the finished start of an automatic rebroadcast, and the
// refill's retries while nothing can be scheduled.
#include "OnAirFixture.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "platform/Clock.h"

namespace brivon::test {
namespace {

using namespace onair;

// Two times run side by side here: the relay plays in real time, while the length of a silence is
// counted on the fixed clock that tick moves. Seconds of silence therefore cost a test only a few
// short pumps.
class RebroadcastWatchTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        LanguageDictionary::instance().add("msgNoAudio", "No audio");
        LanguageDictionary::instance().add("msgNoAudioDesc", "The relay is silent");
        GenProperties.NoAudioTurnPilot = 1;
        engine->secondWaitLimitMs = 0;
        relay = std::make_unique<bnStudioPlayer>();
        relay->initSound(-1, 3, "Relay");
        auto& r = onAirServices().rebroadcast;
        // The callbacks read the fixture's members at each call, so a test can change initializing
        // or restart the relay between ticks without registering them again.
        r.Initializing = [this] { return initializing; };
        r.SourceChannel = [this] { return relay->channel(); };
        r.SilenceTriggerSeconds = [] { return 2.0; };
        // Each stop is recorded with its fade, so the size of stops is the number of times the
        // watch has taken the relay off.
        r.StopPlayback = [this](qint32 fadeMs) {
            stops << fadeMs;
            relay->StopPlay();
        };
    }
    void TearDown() override {
        // SourceChannel and StopPlayback dereference relay, so the rebroadcast timer must not be
        // run after this reset.
        relay.reset();
        OnAirFixture::TearDown();
    }
    // Audio and silence go to separate files, since one test plays both in turn. The ASSERT leaves
    // only this helper: a failed start is reported, but the calling test runs on.
    void relayPlays(bool audio) {
        AudioSpec spec;
        spec.seconds = 60;
        spec.silence = !audio;
        const QString file = GeneratedAudio::make(
            m_folder.path(), audio ? "audio.wav" : "quiet.wav", AudioFormat::Wav, spec);
        relay->setFilename(file);
        ASSERT_EQ(relay->Play(), "OK");
    }
    // A music schedule of songs with real audio.
    void withSchedule() {
        withScheduler();
        for (int i = 0; i < 3; ++i)
            songs << addSongRow("Artist", QString("Song %1").arg(i),
                                tone(QString("song%1.wav").arg(i), 40, 300 + 100 * i), 0, 5, 35);
        auto& s = onAirServices().scheduling;
        s.scGetBlockIDFor = [](OleDate, QString& name) {
            name = "Block";
            return 1.0;
        };
        s.scGetClockIDFor = [](OleDate) { return 7.0; };
        // The position wraps over the three songs: position 1 gives Song 1, 2 gives Song 2 and 3
        // gives Song 0. That is why the first refilled item is expected to be Song 1.
        s.scSelectClockTrack = [this](double, qint16 position, OleDate, qint32& kind, double& id,
                                      QString& notes, double&, bool) -> qint32 {
            kind = kSong;
            id = double(songs[position % songs.size()]);
            notes = QString("pos %1").arg(position);
            return 1;
        };
    }
    int noAudioRows() {
        return count(
            "SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = 'No audio' AND "
            "fldErrorPriority = 1");
    }
    // The clock moves first, then the pump lets the relay's level be measured, and the timer
    // handler runs last so that it sees both. Without an argument the clock stands still.
    void tick(qint64 afterMs = 0) {
        if (afterMs) clock.advanceMs(afterMs);
        pump(0.05);
        engine->tmrRebroadcastFader_Timer();
    }
    FixedClock clock{2026, 5, 4, 10, 0, 0};
    std::unique_ptr<bnStudioPlayer> relay;
    QList<qint32> stops;
    QList<qint64> songs;
    bool initializing = false;
};

TEST_F(RebroadcastWatchTest, SilenceRefillsOnceAndTheReturnOfTheAudioClearsTheEmergency) {
    withSchedule();
    engine->StudioMode = kRebroadcastMode;
    relayPlays(false);  // connected, but carrying nothing
    tick();
    tick(1500);  // silent, but not yet for the trigger time
    EXPECT_EQ(noAudioRows(), 0);
    EXPECT_TRUE(engine->Decks().isEmpty(0));

    // 1500 + 600 = 2100 ms of silence, just past the 2 second trigger.
    tick(600);
    EXPECT_EQ(noAudioRows(), 1);
    EXPECT_EQ(stops, QList<qint32>{0});
    ASSERT_FALSE(engine->Decks().isEmpty(0));
    EXPECT_EQ(engine->Decks().text(Title, 0), "Song 1");
    ASSERT_NE(engine->StudioPlayer(engine->ActivePlayer), nullptr);
    EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 2);
    EXPECT_TRUE(engine->AutoSequence);
    EXPECT_TRUE(engine->emergencyFillActive());
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);  // the mode stays

    tick(100);
    // Another 6.1 seconds of silence is longer than the retry interval, yet nothing more happens,
    // because an item is now on air.
    tick(6000);
    EXPECT_EQ(noAudioRows(), 1);
    EXPECT_EQ(stops.size(), 1);

    // The relay is heard again: the emergency decks after the on-air item go, once.
    const QString onAir = engine->Decks().text(Title, 0);
    ASSERT_FALSE(engine->Decks().isEmpty(1));
    relayPlays(true);
    // Emptied so that the check below sees only updates made by the next tick.
    view.updates.clear();
    tick();
    EXPECT_FALSE(engine->emergencyFillActive());
    EXPECT_TRUE(engine->Decks().isEmpty(engine->GetFirstDeckToInsertEvents()));
    EXPECT_EQ(engine->Decks().text(Title, 0), onAir);
    EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 2);
    EXPECT_TRUE(view.updates.contains(true));
    // These decks stand for items put in after the emergency. With the emergency flag already
    // cleared, a tick with audio must leave them alone.
    fillDecks(1, 3);
    tick();
    EXPECT_FALSE(engine->Decks().isEmpty(3));
}

// withSchedule is not called, so the refill finds nothing and deck 0 stays empty. The first try
// comes at 2500 ms; 4000 ms later is too early for another, and 5100 ms later brings the second.
TEST_F(RebroadcastWatchTest, NothingToScheduleRetriesEveryFiveSecondsWithOneProblemRow) {
    engine->StudioMode = kAutoRebroadcastMode;
    relayPlays(false);
    tick();
    tick(2500);
    EXPECT_EQ(stops.size(), 1);
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    tick(2000);
    tick(2000);
    EXPECT_EQ(stops.size(), 1);
    tick(1100);
    EXPECT_EQ(stops.size(), 2);
    EXPECT_EQ(noAudioRows(), 1);
}

TEST_F(RebroadcastWatchTest, SilenceThatBeginsUnderAnItemIsReportedWhenTheDecksRunOut) {
    engine->StudioMode = kRebroadcastMode;
    fillDecks(0, 0);
    relayPlays(false);
    tick();
    tick(2500);
    EXPECT_TRUE(engine->emergencyFillActive());
    EXPECT_TRUE(stops.isEmpty());  // an item is on air: no refill
    EXPECT_EQ(noAudioRows(), 0);
    // The silence has already outlasted the trigger under the item, so 100 ms after the deck
    // empties is enough. The count does not start over.
    engine->Decks().clear(0);
    tick(100);
    EXPECT_EQ(stops.size(), 1);
    EXPECT_EQ(noAudioRows(), 1);
}

TEST_F(RebroadcastWatchTest, WhenTheWatchStandsAside) {
    struct Case {
        const char* name;
        qint16 mode;
        qint16 noAudioTurnPilot;
        bool initializing;
    };
    // Each row differs from a setup that would fire in one respect. The silent relay plays
    // throughout and 5 seconds exceeds the trigger, so only that difference holds the watch back.
    // The stops list is never emptied, so a stray stop also fails the later cases.
    const Case cases[] = {{"live assist", kLiveAssist, 1, false},
                          {"automation", kAutomation, 1, false},
                          {"turned off", kRebroadcastMode, 0, false},
                          {"connecting", kRebroadcastMode, 1, true}};
    relayPlays(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->StudioMode = c.mode;
        GenProperties.NoAudioTurnPilot = c.noAudioTurnPilot;
        initializing = c.initializing;
        tick();
        tick(5000);
        EXPECT_TRUE(stops.isEmpty());
        EXPECT_EQ(noAudioRows(), 0);
    }
    // Without a rebroadcaster there is nothing to watch.
    onAirServices().rebroadcast = {};
    engine->StudioMode = kRebroadcastMode;
    GenProperties.NoAudioTurnPilot = 1;
    tick();
    tick(5000);
    EXPECT_EQ(noAudioRows(), 0);
}

TEST_F(RebroadcastWatchTest, AnAutomaticRebroadcastStartClearsTheDecksOnceTheRelayIsReady) {
    engine->StudioMode = kAutoRebroadcastMode;
    engine->AutoRebroadcastPending = true;
    // With audio on the relay, the silence watch has no reason to act, and any change to the decks
    // comes from the pending start.
    relayPlays(true);
    fillDecks(0, 4, kAutoRefill);
    initializing = true;
    tick();
    EXPECT_FALSE(engine->Decks().isEmpty(2));
    EXPECT_TRUE(engine->AutoRebroadcastPending);
    // The clearing waits for the connection: while initializing was true, both the decks and the
    // pending flag stayed. Now the flag falls and the later decks go, but the item in deck 0 is
    // kept.
    initializing = false;
    tick();
    EXPECT_FALSE(engine->AutoRebroadcastPending);
    EXPECT_FALSE(engine->Decks().isEmpty(0));
    EXPECT_TRUE(engine->Decks().isEmpty(engine->GetFirstDeckToInsertEvents()));
    // The pending flag makes the clearing happen once; decks filled afterwards must survive the
    // next tick.
    fillDecks(1, 4, kAutoRefill);
    tick();
    EXPECT_FALSE(engine->Decks().isEmpty(4));
}

}  // namespace
}  // namespace brivon::test
