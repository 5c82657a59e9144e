// Preloading the next playable deck into the player after the one on air, with real players on
// the "No sound" device.
#include "OnAirFixture.h"

namespace brivon::test {
namespace {

using namespace onair;

// Counting log lines tells a preload that was done from one that was skipped, because the player's
// pending file looks the same after both.
class PreloadTest : public OnAirFixture {
protected:
    void put(int deck, qint32 kind, const QString& file) {
        engine->Decks().set(File, deck, file);
        engine->Decks().set(Kind, deck, kind);
    }
    int preloadLines() const {
        return engine->lstDebug.stringList().filter("Preloaded next TRACK file to player").size();
    }
};

// Deck 0 holds a different song, so a preload that wrongly took the deck on air would show in
// pendingFile. The sweeper in deck 1 is passed over and the song in deck 2 is taken.
TEST_F(PreloadTest, NextPlayableDeckGoesToTheFollowingPlayer) {
    const QString song = tone("song.wav", 3, 440);
    const QString other = tone("other.wav", 3, 660);
    put(0, kSong, other);
    put(1, kSweeper, tone("sw.wav", 1));
    put(2, kSong, song);
    engine->ActivePlayer = 1;
    engine->PrepaireNextDeck();
    EXPECT_EQ(engine->StudioPlayer(2)->pendingFile(), song);
    EXPECT_TRUE(
        engine->lstDebug.stringList().last().endsWith("Preloaded next TRACK file to player 2"));
    // Already held: nothing is done again.
    engine->PrepaireNextDeck();
    EXPECT_EQ(preloadLines(), 1);
    // The preloaded player starts the file when asked.
    EXPECT_EQ(engine->StudioPlayer(2)->Play(), "OK");
    pump(0.5);
    EXPECT_EQ(engine->StudioPlayer(2)->filename(), song);
    EXPECT_GT(engine->StudioPlayer(2)->CurrentPosition(), 0.3f);
    // Playing has moved the song from pendingFile to filename, and ActivePlayer is still 1. A file
    // already sounding in player 2 must count as held too, or it would be loaded again.
    engine->PrepaireNextDeck();
    EXPECT_EQ(preloadLines(), 1);

    // After player 3 comes player 1.
    engine->ActivePlayer = 3;
    engine->PrepaireNextDeck();
    EXPECT_EQ(engine->StudioPlayer(1)->pendingFile(), song);
    EXPECT_TRUE(engine->lstDebug.stringList().last().endsWith("to player 1"));
}

TEST_F(PreloadTest, NothingToPreload) {
    // Odd decks get sweepers and even decks voice tracks, so the first song stands in deck 8,
    // which the search must not reach.
    for (int d = 1; d <= 7; ++d) put(d, d % 2 ? kSweeper : kVoiceTrack, "x.wav");
    put(8, kSong, tone("late.wav", 1));
    engine->ActivePlayer = 1;
    engine->PrepaireNextDeck();
    EXPECT_EQ(preloadLines(), 0);

    engine->Decks().clear(1);
    engine->Decks().set(File, 1, tone("now.wav", 1));
    engine->Decks().set(Kind, 1, qint32(kJingle));
    // Deck 1 now holds a jingle with a real file, so the setting is what this second half turns
    // on.
    GenProperties.PreLoad = 0;
    engine->PrepaireNextDeck();
    EXPECT_EQ(preloadLines(), 0);
    EXPECT_TRUE(engine->StudioPlayer(2)->pendingFile().isEmpty());
}

TEST_F(PreloadTest, AMissingFileIsNoFailure) {
    // The path is never created. The failure shows in the player's own field, and no error may be
    // raised for it.
    put(1, kSong, m_folder.path() + "/gone.mp3");
    engine->ActivePlayer = 2;
    engine->PrepaireNextDeck();
    EXPECT_EQ(engine->StudioPlayer(3)->loadedFileField(), "FILE NOT FOUND");
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
