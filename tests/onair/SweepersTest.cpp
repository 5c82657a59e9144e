// Sweepers and voice tracks over the music on the two sweeper players, and the music lowered
// under them.
#include <QFile>

#include "OnAirFixture.h"

namespace brivon::test {
namespace {

using namespace onair;

class SweepersTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        engine->secondWaitLimitMs = 0;
        for (const char* key :
             {"msgSweeperTooBig", "msgSweepersTooBigDesc", "msgTooManySweepers",
              "msgDescTooManySweepers", "msgCouldNotLoadSweeper", "msgCouldNotLoadSweeperDesc",
              "msgSweeperWaiting", "msgNoOtherSweeperScheduled"})
            LanguageDictionary::instance().add(key, bracket(key));
    }
    // A sweeper row; with `seconds`, its file is a tone of that length.
    void sweeper(int row, double place, double start, double mix, const QString& title = "s",
                 double intro = 0, double seconds = 0, double frequency = 900) {
        SweeperDecks().set(File, row,
                           seconds > 0 ? tone(title + ".wav", seconds, frequency) : title + ".wav");
        SweeperDecks().set(Kind, row, qint32(kSweeper));
        SweeperDecks().set(Title, row, title);
        SweeperDecks().set(SweeperTimePos, row, place);
        SweeperDecks().set(StartPos, row, start);
        SweeperDecks().set(MixPos, row, mix);
        SweeperDecks().set(IntroPos, row, intro);
    }
    DeckTable& SweeperDecks() { return engine->SweeperDecks(); }
    void deck(int d, qint32 kind, const QString& file, double start, double mix, double place = 0,
              double seconds = 0) {
        engine->Decks().clear(d);
        engine->Decks().set(File, d, seconds > 0 ? tone(file, seconds, 300 + 50 * d) : file);
        engine->Decks().set(Kind, d, kind);
        engine->Decks().set(Artist, d, "A");
        engine->Decks().set(Title, d, file);
        engine->Decks().set(Category, d, "C");
        engine->Decks().set(StartPos, d, start);
        engine->Decks().set(MixPos, d, mix);
        engine->Decks().set(IntroPos, d, 0.0);
        engine->Decks().set(FadePos, d, 0);
        engine->Decks().set(FadeDur, d, 0);
        engine->Decks().set(Volume, d, 100);
        engine->Decks().set(Origin, d, 1);
        engine->Decks().set(SweeperTimePos, d, place);
    }
    // A 10 s song on air, mixing at 9 s.
    void songOnAir() {
        withScheduler();
        deck(0, kSong, "song.wav", 0, 9, 0, 10);
        engine->Broadcast(false, "test");
    }
    void tick(double seconds) {
        for (double t = 0; t < seconds; t += 0.02) {
            pump(0.02);
            engine->tmrSequenceMusic_Timer();
            if (engine->timers.tmrSweepers.isEnabled()) engine->tmrSweepers_Timer();
        }
    }
};

TEST_F(SweepersTest, PreparationOnTheSongsTimeLine) {
    engine->Decks().set(File, 0, "song.wav");
    engine->Decks().set(StartPos, 0, 1.0);
    engine->Decks().set(IntroPos, 0, 12.0);
    engine->Decks().set(MixPos, 0, 200.0);
    sweeper(1, -1, 0.5, 6.5, "start");
    sweeper(2, -2, 0, 15, "too big");
    sweeper(3, -2, 0, 8, "intro");
    sweeper(4, -3, 0.2, 9.2, "end");
    sweeper(5, -4, 0, 5, "bridge after end", 2);
    sweeper(6, 30, 0, 5, "fixed");
    engine->SWPrepaireSweepers();
    EXPECT_EQ(SweeperDecks().text(Title, 2), "intro");  // the too-big one left, the next moved up
    EXPECT_NEAR(SweeperDecks().number(SweeperTimePos, 1), 0.7, 1e-9);
    EXPECT_NEAR(SweeperDecks().number(SweeperTimePos, 2), 4.0, 1e-9);
    EXPECT_NEAR(SweeperDecks().number(SweeperTimePos, 3), 190.7, 1e-9);
    EXPECT_EQ(SweeperDecks().number(SweeperTimePos, 4), -4);  // no bridge after an end item
    EXPECT_NEAR(SweeperDecks().number(SweeperTimePos, 5), 29.7, 1e-9);
    EXPECT_TRUE(SweeperDecks().isEmpty(6));
    EXPECT_EQ(problemTitles(),
              QStringList({"<msgSweeperTooBig> / too big - <msgSweepersTooBigDesc>"}));
    EXPECT_TRUE(engine->SweeperPanel.visible);
    EXPECT_TRUE(engine->timers.tmrSweepers.isEnabled());
    // The refused bridge keeps its place code, which is the earliest start of all.
    EXPECT_EQ(engine->SweeperPanel.nextTitle, "bridge after end");

    // Two bridges: only the first; an end item after a bridge keeps its place code.
    for (int k = 1; k <= 10; ++k) SweeperDecks().clear(k);
    sweeper(1, -4, 0, 5, "bridge 1", 2);
    sweeper(2, -4, 0, 5, "bridge 2", 2);
    sweeper(3, -3, 0, 5, "end");
    engine->SWPrepaireSweepers();
    EXPECT_NEAR(SweeperDecks().number(SweeperTimePos, 1), 199.4 - 2 + 0.3, 1e-9);
    EXPECT_EQ(SweeperDecks().text(EventLink, 1), "TRANSITION");
    EXPECT_EQ(SweeperDecks().number(SweeperTimePos, 2), -4);
    EXPECT_EQ(SweeperDecks().number(SweeperTimePos, 3), -3);
}

TEST_F(SweepersTest, ListHelpers) {
    for (int k = 1; k <= 4; ++k) sweeper(k, 0, 0, 1, QString("s%1").arg(k));
    EXPECT_EQ(engine->SWNextSweeperDeck(), 5);
    for (int k = 5; k <= 9; ++k) sweeper(k, 0, 0, 1);
    EXPECT_EQ(engine->SWNextSweeperDeck(), -1);
    engine->SWDeleteSweeper(2);
    EXPECT_EQ(SweeperDecks().text(Title, 2), "s3");
    EXPECT_TRUE(SweeperDecks().isEmpty(9));
    // Stopping without a fade while nothing was started changes nothing.
    engine->SWStopAllSweepers(false);
    EXPECT_EQ(SweeperDecks().text(Title, 1), "s1");

    deck(0, kJingle, "j", 0, 1);
    deck(1, kSweeper, "s", 0, 1);
    EXPECT_EQ(engine->SWSongCloserToSweeper(1), 0);
    deck(0, kSong, "song", 0, 1);
    deck(2, kSong, "song2", 0, 1);
    EXPECT_EQ(engine->SWSongCloserToSweeper(3), 2);
    EXPECT_EQ(engine->SWSongCloserToSweeper(1), 0);

    // Moving a deck into the sweeper list closes its gap; a failed move keeps the deck.
    deck(3, kJingle, "j3", 0, 1);
    engine->MoveToSweeper(1, 10);
    EXPECT_EQ(SweeperDecks().text(Title, 10), "s");
    EXPECT_EQ(engine->Decks().text(Title, 1), "song2");
    engine->MoveToSweeper(1, 11);
    EXPECT_EQ(engine->Decks().text(Title, 1), "song2");
    EXPECT_EQ(takeErrors().size(), 1);
}

TEST_F(SweepersTest, SweepersPlayOnAlternatePlayersAndLowerTheMusic) {
    songOnAir();
    sweeper(1, 0.5, 0, 2, "first", 0, 3);
    sweeper(2, 0.6, 0, 2, "second", 0, 3, 950);
    engine->SWBroadcast(1);
    const int firstPlayer = engine->ActiveSweeperPlayer;
    EXPECT_EQ(engine->SweeperPlayer(firstPlayer)->PlayState(), 2);
    EXPECT_TRUE(engine->DuckingSources[1]);
    EXPECT_TRUE(engine->StudioPlayer(1)->BedVolume());
    EXPECT_EQ(SweeperDecks().text(Title, 1), "second");
    pump(0.1);
    engine->SWBroadcast(1);
    EXPECT_NE(engine->ActiveSweeperPlayer, firstPlayer);
    EXPECT_TRUE(engine->SweeperPlayer(firstPlayer)->fadingOut());
    EXPECT_EQ(engine->SweeperPlayer(engine->ActiveSweeperPlayer)->PlayState(), 2);
    EXPECT_EQ(engine->lstHistory.stringList().filter("first").size(), 1);

    // An instant jingle still speaks when the sweeper ends: the music stays down until it ends.
    engine->DuckingSources[2] = true;
    engine->timers.tmrSweepers.setEnabled(true);
    tick(3.5);
    EXPECT_FALSE(engine->DuckingSources[1]);
    EXPECT_TRUE(engine->StudioPlayer(1)->BedVolume());
    engine->DuckingSources[2] = false;
    engine->CheckToLowerVolume();
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(engine->StudioPlayer(i)->BedVolume());

    // A sweeper whose file will not play: one problem row, the list empty, the music up.
    sweeper(1, 0, 0, 2, "broken");
    SweeperDecks().set(File, 1, m_folder.path() + "/missing.wav");
    sweeper(2, 5, 0, 2, "later");
    engine->SWBroadcast(1);
    EXPECT_EQ(problemTitles().filter("<msgCouldNotLoadSweeper>").size(), 1);
    for (int k = 0; k <= 10; ++k) EXPECT_TRUE(SweeperDecks().isEmpty(k));
    EXPECT_FALSE(engine->DuckingSources[1]);
    EXPECT_FALSE(engine->StudioPlayer(1)->BedVolume());
}

// A short sweeper can play whole while the studio's thread is held up right after its start
// (here by the first drawing of the sweeper panel, which renders a second of the output): it has
// sounded, so it is logged, and no row says that its file would not load.
TEST_F(SweepersTest, AShortSweeperHeardWholeWhileTheThreadWasHeldIsLogged) {
    songOnAir();
    sweeper(1, 0.5, 0, 0.2, "short", 0, 0.3);
    bool held = false;
    view.onSweeperPanel = [&] {
        if (held) return;
        held = true;
        pump(1.0);
    };
    engine->SWBroadcast(1);
    view.onSweeperPanel = {};
    ASSERT_TRUE(held);
    EXPECT_TRUE(problemTitles().filter("<msgCouldNotLoadSweeper>").isEmpty())
        << problemTitles().join('\n').toStdString();
    EXPECT_EQ(engine->lstHistory.stringList().filter("short").size(), 1);
}

TEST_F(SweepersTest, TheSwitchMovesTheSongsSweepersIntoTheList) {
    deck(0, kSong, "song.wav", 0, 20, 0, 1);
    deck(1, kSweeper, "sw1", 0, 2, -1);
    deck(2, kVoiceTrack, "vt", 0, 3, -3);
    deck(3, kJingle, "jingle", 0, 2);
    engine->Broadcast(false, "test");
    EXPECT_EQ(SweeperDecks().text(Title, 1), "sw1");
    EXPECT_EQ(SweeperDecks().text(Title, 2), "vt");
    EXPECT_EQ(engine->Decks().text(Title, 1), "jingle");
    EXPECT_NEAR(SweeperDecks().number(SweeperTimePos, 1), -0.3, 1e-9);
    EXPECT_NEAR(SweeperDecks().number(SweeperTimePos, 2), 20 - 0.6 - 3 + 0.3, 1e-9);

    // Ten behind one song: nine fit, the tenth stays a deck after the problem.
    resetEngine();
    deck(0, kSong, "song.wav", 0, 20, 0, 1);
    for (int d = 1; d <= 10; ++d) deck(d, kSweeper, QString("sw%1").arg(d), 0, 1, 5 + d);
    engine->Broadcast(false, "test");
    EXPECT_EQ(SweeperDecks().text(Title, 9), "sw9");
    EXPECT_EQ(engine->Decks().text(Title, 1), "sw10");
    EXPECT_EQ(problemTitles(), QStringList({"<msgTooManySweepers> / <msgDescTooManySweepers>"}));

    // A -6 sweeper stays in the running order as an ordinary deck.
    resetEngine();
    deck(0, kSong, "song.wav", 0, 20, 0, 1);
    deck(1, kSweeper, "stay", 0, 1, -6);
    engine->Broadcast(false, "test");
    EXPECT_EQ(engine->Decks().text(Title, 1), "stay");
    EXPECT_TRUE(SweeperDecks().isEmpty(1));
}

// A song followed by two sweepers and a jingle: both sweepers over the song, the jingle next.
TEST_F(SweepersTest, TwoSweepersOverASongThenTheJingle) {
    withScheduler();
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    deck(0, kSong, "song.wav", 0, 6, 0, 7);
    deck(1, kSweeper, "sw1.wav", 0, 1.0, 1.0, 1.2);
    deck(2, kSweeper, "sw2.wav", 0, 1.0, 3.0, 1.2);
    deck(3, kJingle, "jingle.wav", 0, 2, 0, 3);
    engine->Broadcast(false, "test");
    ASSERT_EQ(engine->Decks().text(Title, 1), "jingle.wav");
    QStringList heard;
    for (double t = 0; t < 7 && engine->Decks().text(Title, 0) == "song.wav"; t += 0.02) {
        pump(0.02);
        engine->tmrSequenceMusic_Timer();
        if (engine->timers.tmrSweepers.isEnabled()) engine->tmrSweepers_Timer();
        const QString started = SweeperDecks().text(Title, 0);
        if (!started.isEmpty() && !heard.contains(started) &&
            engine->Decks().text(Title, 0) == "song.wav")
            heard << started;
    }
    EXPECT_EQ(heard, QStringList({"sw1.wav", "sw2.wav"}));
    EXPECT_EQ(engine->Decks().text(Title, 0), "jingle.wav");
    EXPECT_EQ(engine->lstHistory.rowCount(), 4);
}

}  // namespace
}  // namespace brivon::test
