// The studio modes and the playout helpers: automation that starts the air by itself, the
// rebroadcast modes with and without a rebroadcaster, the stop at program end, the position bar,
// the jingle behind a break, the sweepers before a break and the studio timers.
#include <QElapsedTimer>
#include <QThread>

#include "OnAirFixture.h"
#include "RelayDouble.h"
#include "core/CRegistry.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace brivon::test {
namespace {

using namespace onair;

// Drives StudioModes on the fixture's engine, with a double in place of the rebroadcaster where a
// test needs one. A test fills decks by hand, calls a mode method, then reads back the decks,
// button colours, relay calls and log lines. events and modes are built from the engine, so they
// are made after the base SetUp and dropped before the base TearDown.
class StudioModesTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        breakAssembly() = {};
        events = std::make_unique<StudioEvents>(*engine);
        modes = std::make_unique<StudioModes>(*engine, *events);
        // The engine reaches StudioModes only through this callback. The lambda reads modes when
        // it is called, so it follows a replaced object but must not run after modes was reset.
        engine->startPlayingIfNothingIsPlayingSeam = [this](const QString& caller) {
            modes->StartPlayingIfNothingIsPlaying(caller);
        };
        setRebroadcaster(nullptr);
        // WithoutARebroadcasterTheRelayModesAreNotEntered expects the absence to be reported
        // exactly once, so a notice given in an earlier test must not count here.
        resetRebroadcasterAbsence();
        StudioProperties.SpotsEnabled = 1;
        StudioProperties.RebroadcastSourceType.clear();
        StudioProperties.RebroadcastDevice.clear();
    }
    void TearDown() override {
        // A test's RelayDouble is a local that is already destroyed when TearDown runs. The
        // registered pointer is dropped first, before modes and the engine go.
        setRebroadcaster(nullptr);
        modes.reset();
        events.reset();
        OnAirFixture::TearDown();
    }
    // Lays a generated tone on a deck as an item placed by hand. The third argument of tone
    // differs by deck, 600 for deck 1 and 700 for deck 2, so two decks do not carry the same
    // sound.
    void putTone(int deck, const QString& name, double seconds, double mix, qint32 kind = kSong) {
        const QString file = tone(name, seconds, 500 + 100 * deck);
        // Clearing first keeps columns of an earlier item, such as a record id, from surviving
        // under the new one.
        engine->Decks().clear(deck);
        engine->Decks().set(File, deck, file);
        engine->Decks().set(Kind, deck, kind);
        engine->Decks().set(Title, deck, name);
        engine->Decks().set(StartPos, deck, 0.0);
        engine->Decks().set(MixPos, deck, mix);
        // The start is 0, so the play length equals the mix position. With a later start the two
        // differ, as in the position bar test, where 215.5 less 1.5 gives 214.
        engine->Decks().set(PlayLength, deck, mix);
        engine->Decks().set(FadePos, deck, 0);
        engine->Decks().set(FadeDur, deck, 0);
        engine->Decks().set(PlayToEnd, deck, qint16(0));
        engine->Decks().set(Volume, deck, 100);
        engine->Decks().set(Origin, deck, kByHand);
    }
    std::unique_ptr<StudioEvents> events;
    std::unique_ptr<StudioModes> modes;
};

TEST_F(StudioModesTest, AutomationWithNothingOnAirStartsTheAirByItself) {
    putTone(1, "First", 3, 2.5);
    putTone(2, "Second", 3, 2.5);
    modes->StartAutoNow();
    EXPECT_EQ(engine->StudioMode, kAutomation);
    // The button of the active mode is bright green and the others are dull green, so the colours
    // tell which mode the window shows.
    EXPECT_EQ(engine->ModeButtons.cmdAutoPilot, 0x00FF00);
    EXPECT_EQ(engine->ModeButtons.cmdLiveAssist, 0x669966);
    // No player was started by the mode switch; the sequencer's ticks start the air.
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    // Ten passes at most, each one rendering 20 ms and then ticking the sequencer. A start that
    // never comes fails the checks below instead of hanging the test.
    for (int i = 0; i < 10 && engine->Decks().isEmpty(0); ++i) {
        pump(0.02);
        engine->tmrSequenceMusic_Timer();
    }
    // The start moves the running order up by one: deck 1 goes on air as deck 0 and deck 2 becomes
    // deck 1.
    EXPECT_EQ(engine->Decks().text(Title, 0), "First");
    EXPECT_EQ(engine->Decks().text(Title, 1), "Second");
    EXPECT_TRUE(engine->AutoSequence);
    EXPECT_TRUE(debugLines().contains(
        "StartPlayingIfNothingIsPlaying Activated SEQUENCE ERROR > PUSHED DECKS"));
    pump(0.2);
    float peak = 0;
    // The highest absolute sample shows that sound really came out; the deck tables alone could
    // say "on air" over silence.
    for (float s : rendered) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f) << "the first deck is heard";
}

// The automation start's writes are committed after its first item sounds, whatever comes
// next: the switch, no switch at all, the engine's end or the database's.
TEST_F(StudioModesTest, TheStartsWritesLandOnceItsFirstItemSoundsOrWhenNoneComes) {
    enum class Then { Switch, NothingToPlay, EngineEnds, DatabaseCloses };
    for (const Then then :
         {Then::Switch, Then::NothingToPlay, Then::EngineEnds, Then::DatabaseCloses}) {
        SCOPED_TRACE(int(then));
        // Each pass gets a new engine. events, modes and the callback belonged to the former one,
        // so they are made again for it.
        resetEngine();
        events = std::make_unique<StudioEvents>(*engine);
        modes = std::make_unique<StudioModes>(*engine, *events);
        engine->startPlayingIfNothingIsPlayingSeam = [this](const QString& caller) {
            modes->StartPlayingIfNothingIsPlaying(caller);
        };
        // Only the Switch pass has something to play. In the other passes the decks stay empty, so
        // no first item can trigger the commit.
        if (then == Then::Switch) {
            putTone(1, "First", 3, 2.5);
            putTone(2, "Second", 3, 2.5);
        }
        // What another connection (the air's writer, another computer) sees of the start's row.
        db::Connection other(QStringLiteral("other"));
        // A second connection to the same database file sees the row only after the first one has
        // committed, which is what landed relies on.
        ASSERT_TRUE(other.open(MainConnection().path()));
        // True for exactly one row. A failed query also counts as not landed, so a locked or
        // closed database cannot pass by accident.
        auto landed = [&] {
            db::Query q(other, "SELECT COUNT(*) FROM snCat1 WHERE fldMusicType = 'Started'");
            return q.exec() && q.next() && q.value(0).toInt() == 1;
        };
        // Whether an item was on air when the studio's connection committed.
        bool onAirAtCommit = false;
        // A separate pointer that the commit callback can test. The EngineEnds pass sets it to
        // null, because there the commit comes while the engine is being destroyed and must not be
        // asked about its players.
        StudioEngine* watched = engine.get();
        auto commit = std::make_unique<CommitWatch>(MainConnection(), [&] {
            onAirAtCommit = watched && watched->anyStudioPlayerPlaying();
        });

        // The transaction is opened before the insert so that the row belongs to it.
        // holdStartWrites then takes ownership, and from there the engine decides when the commit
        // happens.
        auto writes = std::make_unique<db::Transaction>(MainConnection());
        ASSERT_TRUE(writes->isActive());
        insert("snCat1", {{"fldMusicType", "Started"}});
        // The mode is set directly instead of through StartAutoNow, so the row inserted above is
        // the write under test.
        engine->StudioMode = kAutomation;
        engine->holdStartWrites(std::move(writes), "test");
        // Handing the transaction over must not commit it: the row is still hidden from the other
        // connection and the watch has counted nothing.
        EXPECT_FALSE(landed());
        EXPECT_EQ(commit->count, 0);

        QElapsedTimer waited;
        waited.start();
        switch (then) {
            case Then::Switch:
                for (int i = 0; i < 10 && engine->Decks().text(Title, 0) != "First"; ++i) {
                    pump(0.02);
                    engine->tmrSequenceMusic_Timer();
                }
                // An assert, because without the first item on air the flag checked next would
                // mean nothing.
                ASSERT_EQ(engine->Decks().text(Title, 0), "First");
                EXPECT_TRUE(onAirAtCommit) << "the first item sounded before the commit";
                break;
            case Then::NothingToPlay:
                // Only "it does not hang": the start waits a few seconds for a switch.
                while (!landed() && waited.elapsed() < 30000) {
                    // The sequencer is not ticked by hand here, so the commit has to come out of
                    // the event loop. Sleeping without processing events would never let it
                    // happen.
                    QCoreApplication::processEvents();
                    QThread::msleep(20);
                }
                break;
            case Then::EngineEnds:
                // Has to come before engine.reset(), since the callback runs during that call.
                watched = nullptr;
                modes.reset();
                events.reset();
                engine.reset();
                break;
            case Then::DatabaseCloses: {
                const QString file = MainConnection().path();
                // Closing must commit the held writes itself, once, and not roll them back; the
                // count is compared around the close to prove it.
                const int before = commit->count;
                ASSERT_TRUE(MainConnection().close());
                EXPECT_EQ(commit->count, before + 1);
                commit->forget();
                EXPECT_TRUE(landed());
                // Reopened because the checks after the switch and the clean-up delete still use
                // the main connection.
                ASSERT_TRUE(MainConnection().open(file, uiConnectionOptions()));
                // Closing settled the held writes, so the engine may not keep a transaction of the
                // closed connection.
                EXPECT_FALSE(engine->holdsStartWrites());
                break;
            }
        }
        // These checks hold for all four endings: the row is visible outside, there was one commit
        // and not a second one later, and no transaction or studio hold is left open.
        EXPECT_TRUE(landed());
        EXPECT_EQ(commit->count, 1);
        EXPECT_FALSE(MainConnection().inTransaction());
        EXPECT_FALSE(db::ownStudioHolds());
        // The EngineEnds pass leaves the pointer null, so the fixture gets an engine back before
        // it goes on.
        if (!engine) resetEngine();
        // landed wants a count of exactly 1. A row left over from this pass would make the next
        // one look landed before its commit, and a second row would make it look never landed.
        db::Query clear(db(), "DELETE FROM snCat1 WHERE fldMusicType = 'Started'");
        ASSERT_TRUE(clear.exec());
    }
}

TEST_F(StudioModesTest, NothingStartsOutsideAutomationOrWithADeckOnAir) {
    putTone(1, "First", 3, 2.5);
    // First condition: deck 0 is empty but the mode is not automation, so First stays on deck 1.
    engine->StudioMode = kLiveAssist;
    modes->StartPlayingIfNothingIsPlaying("test");
    EXPECT_EQ(engine->Decks().text(Title, 1), "First");
    engine->StudioMode = kAutomation;
    // Second condition: the mode is right, but deck 0 is taken and must not be pushed out.
    putTone(0, "OnAir", 3, 2.5);
    modes->StartPlayingIfNothingIsPlaying("test");
    EXPECT_EQ(engine->Decks().text(Title, 0), "OnAir");
    // A start writes a log line with this prefix, so its absence shows that both calls left before
    // doing anything.
    for (const QString& l : debugLines()) EXPECT_FALSE(l.startsWith("StartPlayingIfNothing"));
}

TEST_F(StudioModesTest, WithoutARebroadcasterTheRelayModesAreNotEntered) {
    engine->StudioMode = kLiveAssist;
    EXPECT_FALSE(modes->EnterRebroadcastMode());
    modes->StartAutoRebroadcast();
    // Three ways into the relay modes are tried, yet the problem list below holds a single entry.
    // The mode and the pending flag stay as they were.
    modes->StartRebroadcast(0, 1);
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
    EXPECT_FALSE(engine->AutoRebroadcastPending);
    EXPECT_EQ(problemTitles(), QStringList({"Rebroadcast: Not Available In This Build / "}));
    EXPECT_EQ(modes->REB_RebroadcastActive(), 0);
}

TEST_F(StudioModesTest, AutomationDuringARelayClosesIt) {
    RelayDouble relay;
    setRebroadcaster(&relay);
    ASSERT_TRUE(modes->EnterRebroadcastMode());
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);
    modes->StartRebroadcast(0, 2);
    EXPECT_EQ(relay.calls, QStringList({"Disconnect", "InitControl", "Prepaire LINE 1",
                                        "StartPlayback 700"}));
    EXPECT_TRUE(relay.Visible);
    EXPECT_TRUE(engine->timers.tmrRebroadcastFader.isEnabled());
    // The result has three values: 1 for a relay with sound, -1 for a silent one and 0 when no
    // relay is running.
    EXPECT_EQ(modes->REB_RebroadcastActive(), 1);
    relay.AudioPresent = 7;  // anything but 1 counts as silent
    EXPECT_EQ(modes->REB_RebroadcastActive(), -1);
    relay.AudioPresent = 1;

    // The same source again: no reconnection, the playback is started anew on empty decks.
    relay.calls.clear();
    modes->StartRebroadcast(0, 2);
    EXPECT_EQ(relay.calls, QStringList({"StartPlayback 700"}));

    relay.calls.clear();
    modes->StartAutoNow();
    EXPECT_EQ(engine->StudioMode, kAutomation);
    EXPECT_FALSE(relay.Visible);
    // Only the presence of this call is checked, so other relay calls around the shutdown are free
    // to change.
    EXPECT_TRUE(relay.calls.contains("DisconnectAndCloseDown"));
    EXPECT_EQ(modes->REB_RebroadcastActive(), 0);
    EXPECT_EQ(engine->ModeButtons.cmdAutoPilot, 0x00FF00);
    EXPECT_EQ(engine->ModeButtons.cmdRebroadcast, 0x669966);
}

TEST_F(StudioModesTest, SourcesAndTheScheduledRebroadcast) {
    RelayDouble relay;
    setRebroadcaster(&relay);
    GenProperties.StreamURL = "http://stream.example/live";
    // Source 4 is the stream: the address comes from GenProperties and not from a line number.
    modes->StartRebroadcast(0, 4);
    EXPECT_EQ(StudioProperties.RebroadcastSourceType, "STREAM");
    EXPECT_EQ(StudioProperties.RebroadcastDevice, "http://stream.example/live");

    // The scheduled entry's card is stored for later; the automatic start opens line "0".
    const qint64 row = insert("Rebroadcast_ScheduleV2", {{"fldCardNo", 2}, {"fldSpotsOn", 1}});
    StudioProperties.AutoRebroadcastEntry() = double(row);
    // The schedule row asks for spots with fldSpotsOn 1, but this switch outranks it, so
    // RebroadcastSpotsOn ends as 0.
    StudioProperties.SpotsEnabled = 0;
    relay.calls.clear();
    modes->StartAutoRebroadcast();
    EXPECT_EQ(engine->StudioMode, kAutoRebroadcastMode);
    EXPECT_TRUE(engine->AutoRebroadcastPending);
    // The row's card 2 is kept as source index 3, again one higher because sources count from 1.
    EXPECT_EQ(StudioProperties.RebroadcastSourceIndex, 3);
    EXPECT_EQ(StudioProperties.RebroadcastSpotsOn, 0) << "commercials are off in automation";
    EXPECT_TRUE(relay.calls.contains("Prepaire LINE 0"));
    EXPECT_TRUE(debugLines().contains(">> START AUTO REBROADCAST MODE"));

    // A missing schedule row is reported; the source is still opened.
    modes->StartRebroadcast(9999, 3);
    EXPECT_EQ(relay.CurrentDeviceOrURL, "2");
    bool reported = false;
    for (const QString& e : takeErrors())
        reported |= e.contains("could not find the line record");
    EXPECT_TRUE(reported);
}

TEST_F(StudioModesTest, StopEverythingReleasesTheSongsEmptiesTheDecksAndStopsTheTimers) {
    withScheduler();
    RelayDouble relay;
    setRebroadcaster(&relay);
    relay.CurrentPipe = "LINE";
    fillDecks(1, 5);
    // Ids 101 to 105 let the released list show which songs were given back and in which order.
    // The jingle on deck 6 gets no id and is only emptied.
    for (int d = 1; d <= 5; ++d) engine->Decks().set(RecordId, d, 100 + d);
    engine->Decks().set(File, 6, "jingle.wav");
    engine->Decks().set(Kind, 6, qint32(kJingle));
    engine->Decks().set(Origin, 6, qint32(kByHand));
    // The timers are set going first, so the zero intervals checked below are the work of
    // StopEverything and not the initial state.
    engine->InitializeTimers();
    modes->StopEverything();
    EXPECT_EQ(released, QList<qint32>({101, 102, 103, 104, 105}));
    for (int d = 0; d <= 6; ++d) EXPECT_TRUE(engine->Decks().isEmpty(d)) << d;
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
    // Only the first two relay calls are compared: disconnecting comes before closing down, and
    // what follows is left open.
    EXPECT_EQ(relay.calls.mid(0, 2), QStringList({"Disconnect", "CloseDown"}));
    EXPECT_FALSE(engine->timers.tmrRebroadcastFader.isEnabled());
    for (StudioTimer* t : {&engine->timers.tmrSchedule, &engine->timers.IntroBlinker,
                           &engine->timers.BlinkTimer, &engine->timers.tmrTimeDisplay,
                           &engine->timers.tmrSequenceMusic, &engine->timers.Timer1})
        EXPECT_EQ(t->interval(), 0);
    // The stop asks nothing, so it also works when nobody is there to answer a message box.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(StudioModesTest, TimersOffAndOnAllSeven) {
    StudioTimers& t = engine->timers;
    const std::vector<StudioTimer*> seven = {&t.tmrRebroadcastFader, &t.tmrSchedule,
                                             &t.IntroBlinker,        &t.BlinkTimer,
                                             &t.tmrTimeDisplay,      &t.tmrSequenceMusic,
                                             &t.Timer1};
    // One timer starts switched off. EnableAllTimers must turn on all seven and not restore the
    // earlier state.
    t.BlinkTimer.setEnabled(false);
    modes->DisableAllTimers();
    for (StudioTimer* x : seven) EXPECT_FALSE(x->isEnabled());
    modes->EnableAllTimers();
    for (StudioTimer* x : seven) EXPECT_TRUE(x->isEnabled());
}

TEST_F(StudioModesTest, PositionBarKeepsFractionsWhateverTheLocale) {
    const QLocale before;
    // German writes a decimal comma. A position that went through locale text on its way would
    // lose its fraction or fail to parse.
    QLocale::setDefault(QLocale(QLocale::German));
    engine->Decks().set(MixPos, 0, 215.5);
    engine->Decks().set(StartPos, 0, 1.5);
    engine->Decks().set(IntroPos, 0, 20.0);
    modes->UpdateProgressBarValues();
    // Both marks are measured from the start position: 215.5 - 1.5 = 214 and 20 - 1.5 = 18.5.
    EXPECT_DOUBLE_EQ(engine->ProgressBar1.max, 214);
    EXPECT_DOUBLE_EQ(engine->ProgressBar1.IntroValue, 18.5);
    EXPECT_DOUBLE_EQ(engine->ProgressBar1.value, 0);
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(before);

    engine->ProgressBar1.value = 7;
    // Without a mix position there is no length to show: the bar falls back to 100 with no intro
    // mark.
    engine->Decks().set(MixPos, 0, QVariant());
    modes->UpdateProgressBarValues();
    EXPECT_DOUBLE_EQ(engine->ProgressBar1.max, 100);
    EXPECT_DOUBLE_EQ(engine->ProgressBar1.IntroValue, 0);
    EXPECT_DOUBLE_EQ(engine->ProgressBar1.value, 7) << "the value is left as it was";
}

TEST_F(StudioModesTest, JingleBehindABreak) {
    struct Case {
        const char* name;
        QList<std::pair<qint32, qint32>> decks;  // kind, origin of decks 1..
        const char* setting;
        bool removed;
    };
    // Kind 4 is a spot, 2 a jingle and 1 a song. Only the first case meets all conditions: the
    // setting is on, a spot is at deck 1 and a jingle directly follows the last spot.
    const Case cases[] = {
        {"spots then a jingle", {{4, 1}, {4, 1}, {4, 1}, {2, 1}, {1, 1}}, "1", true},
        {"setting off", {{4, 1}, {4, 1}, {4, 1}, {2, 1}, {1, 1}}, "0", false},
        {"no spot at deck 1", {{1, 1}, {2, 1}, {1, 1}}, "1", false},
        {"spots then a song", {{4, 1}, {1, 1}, {2, 1}}, "1", false},
    };
    for (const Case& c : cases) {
        // The cases fill different numbers of decks, so leftovers of a longer case would otherwise
        // stand behind a shorter one.
        for (int d = 0; d <= 10; ++d) engine->Decks().clear(d);
        int d = 1;
        for (const auto& [kind, origin] : c.decks) {
            engine->Decks().set(File, d, QString("f%1.wav").arg(d));
            engine->Decks().set(Kind, d, kind);
            engine->Decks().set(Origin, d, origin);
            engine->Decks().set(Title, d, QString("deck %1").arg(d));
            ++d;
        }
        SettingsRegistry().SetValue(RegistryRootKey() + "\\Spots", "RemoveJingleIfAny", c.setting);
        modes->RemoveJingleAfterCommercials();
        // The five-deck cases have their jingle at deck 4. In the others deck 2 is watched, which
        // in the last case is the song behind the spot and has to stay as well.
        const int jingleDeck = int(c.decks.size()) == 5 ? 4 : 2;
        // The title is compared instead of testing for an empty deck, because the next item moves
        // up: after the removal deck 4 holds "deck 5".
        const bool gone = engine->Decks().text(Title, jingleDeck) != QString("deck %1").arg(jingleDeck);
        EXPECT_EQ(gone, c.removed) << c.name;
        if (c.removed) {
            EXPECT_EQ(engine->Decks().text(Title, 4), "deck 5") << c.name;
        }
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(StudioModesTest, SweepersBeforeABreak) {
    engine->SweeperDecks().set(File, 0, "a.wav");
    engine->SweeperDecks().set(File, 1, "b.wav");
    modes->SWDetectSweepersBeforeSpots();
    EXPECT_FALSE(engine->SweeperDecks().isEmpty(1)) << "no bridge waiting: nothing changes";
    // The TRANSITION link on row 1 is what makes the difference; the same call before it left the
    // sweepers alone.
    engine->SweeperDecks().set(EventLink, 1, "TRANSITION");
    modes->SWDetectSweepersBeforeSpots();
    // Rows 1 to 10 must be empty. Row 0 is not part of this check.
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(engine->SweeperDecks().isEmpty(k)) << k;
}

}  // namespace
}  // namespace brivon::test
