// Moving the running order up and down, the finders, the planned air times and the cut of the
// song on air for a break.
#include "OnAirFixture.h"
#include "platform/Clock.h"

namespace brivon::test {
namespace {

using namespace onair;

class DeckMovesTest : public OnAirFixture {
protected:
    // Both ends are included, and an empty deck gives an empty text, so one list comparison shows
    // the items, their order and the gaps.
    QStringList files(int from, int to) {
        QStringList out;
        for (int d = from; d <= to; ++d) out << engine->Decks().text(File, d);
        return out;
    }
};

// With 5 items f4.wav ends in deck 3 and deck 4 is empty; with 30 items f29.wav ends in deck 28.
TEST_F(DeckMovesTest, DecksUpOnShortAndLongRunningOrders) {
    for (int items : {5, 30}) {
        SCOPED_TRACE(items);
        resetEngine();
        fillDecks(0, items - 1);
        // Deck 1 is about to overwrite deck 0, so DecksUP has to put the outgoing item's fade
        // values into PrevFadePos and PrevFadeDur before it moves anything.
        engine->Decks().set(FadePos, 0, 2);
        engine->Decks().set(FadeDur, 0, 4.5);
        engine->DecksUP();
        EXPECT_EQ(engine->PrevFadePos, 2);
        EXPECT_EQ(engine->PrevFadeDur.toDouble(), 4.5);
        EXPECT_EQ(engine->Decks().text(File, 0), "f1.wav");
        EXPECT_EQ(engine->Decks().text(File, items - 2), QString("f%1.wav").arg(items - 1));
        EXPECT_TRUE(engine->Decks().isEmpty(items - 1));
        EXPECT_EQ(engine->GetFirstEmptyDeck(), items - 1);
    }
}

// The selection stays with its item, not with the deck number: from deck 3 it goes to 2, and its
// box from 2 to 1. Once the selected item is the one leaving deck 0, the deck number stays at 0,
// the box becomes -1 and the monitor is hidden.
TEST_F(DeckMovesTest, DecksUpMovesTheSelection) {
    fillDecks(0, 4);
    engine->SelectedDeck = 3;
    engine->SelectedDeckBox = 2;
    engine->DecksUP();
    EXPECT_EQ(engine->SelectedDeck, 2);
    EXPECT_EQ(engine->SelectedDeckBox, 1);
    EXPECT_EQ(view.monitorMoved, 1);
    engine->SelectedDeck = 0;
    engine->SelectedDeckBox = 0;
    engine->DecksUP();
    EXPECT_EQ(engine->SelectedDeck, 0);
    EXPECT_EQ(engine->SelectedDeckBox, -1);
    EXPECT_EQ(view.monitorHidden, 1);
}

TEST_F(DeckMovesTest, MoveBoxesDownOpensRoomAndRefusesAnOverflow) {
    fillDecks(0, 7);
    // The first argument is the first deck to be emptied, the second how many. Decks 4 to 7 land
    // in 6 to 9, and decks below 4 stay put.
    ASSERT_TRUE(engine->MoveBoxesDown(4, 2));
    EXPECT_EQ(files(0, 9), QStringList({"f0.wav", "f1.wav", "f2.wav", "f3.wav", "", "", "f4.wav",
                                        "f5.wav", "f6.wav", "f7.wav"}));
    // A count of zero counts as success, so a caller with nothing to insert needs no check of its
    // own.
    EXPECT_TRUE(engine->MoveBoxesDown(1, 0));

    // Only deck 0: nothing moves, the room is simply empty.
    resetEngine();
    fillDecks(0, 0);
    ASSERT_TRUE(engine->MoveBoxesDown(1, 3));
    EXPECT_EQ(engine->Decks().text(File, 0), "f0.wav");
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 1);

    // A move that would push items past deck 1000 moves nothing.
    fillDecks(1, 999);
    // Two places down, f999.wav would land at deck 1001. The refusal comes before any item moves,
    // so deck 5 and deck 999 still hold their own, and one problem row reports it.
    EXPECT_FALSE(engine->MoveBoxesDown(5, 2));
    EXPECT_EQ(engine->Decks().text(File, 5), "f5.wav");
    EXPECT_EQ(engine->Decks().text(File, 999), "f999.wav");
    EXPECT_TRUE(engine->Decks().isEmpty(1000));
    EXPECT_EQ(problemTitles().size(), 1);
    // One free place is enough for one.
    EXPECT_TRUE(engine->MoveBoxesDown(5, 1));
    EXPECT_EQ(engine->Decks().text(File, 1000), "f999.wav");
    EXPECT_TRUE(engine->Decks().isEmpty(5));
}

TEST_F(DeckMovesTest, Finders) {
    // Both searches start at deck 1: deck 0 is empty here too, yet it is not the answer.
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 1);
    EXPECT_EQ(engine->GetFirstNONPlaylistDeck(), 1);
    fillDecks(1, 4);
    fillDecks(5, 6, kAutoRefill);
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 7);
    // Refilled items count as not belonging to the playlist, so the first of them is found. Items
    // of a forced clock do belong, so below the search runs on to the first empty deck.
    EXPECT_EQ(engine->GetFirstNONPlaylistDeck(), 5);
    fillDecks(5, 6, kForcedClock);
    EXPECT_EQ(engine->GetFirstNONPlaylistDeck(), 7);

    struct Case {
        qint32 kind;
        qint32 origin;
        bool overwritable;
    };
    // Kind and origin decide together. By hand protects a jingle but not a commercial; a forced
    // clock protects a song but not a jingle; kind 3, which the engine does not know, is left
    // alone.
    for (const Case& c : {Case{kJingle, kByHand, false}, Case{kSong, kAutoRefill, true},
                          Case{kSong, kForcedClock, false}, Case{kJingle, kForcedClock, true},
                          Case{3, kByHand, false}, Case{kCommercial, kByHand, true}}) {
        engine->Decks().set(Kind, 2, c.kind);
        engine->Decks().set(Origin, 2, c.origin);
        EXPECT_EQ(engine->CanBeOverWritten(2), c.overwritable) << c.kind << "/" << c.origin;
    }
    // An empty deck may be written to.
    EXPECT_TRUE(engine->CanBeOverWritten(20));
}

TEST_F(DeckMovesTest, DeleteDeckClosesTheGap) {
    fillDecks(1, 6);
    engine->DeleteDeck(3);
    EXPECT_EQ(files(1, 6), QStringList({"f1.wav", "f2.wav", "f4.wav", "f5.wav", "f6.wav", ""}));
    // Deck 5 now holds the last item, f6.wav, so nothing moves up and the deck simply becomes the
    // first empty one.
    engine->DeleteDeck(5);
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 5);
    // A deck outside the table is reported as an error and does not throw into the caller.
    engine->DeleteDeck(1001);
    EXPECT_EQ(takeErrors().size(), 1);
}

TEST_F(DeckMovesTest, PlannedAirTimes) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    const OleDate now = Clock::nowOle();
    // Nothing on air: counted from now, less the accuracy rounded away.
    engine->CalculateBroadTimes();
    EXPECT_EQ(engine->OnAirSince, now);
    EXPECT_EQ(engine->Decks().date(AirTime, 1), now);
    EXPECT_EQ(view.totalTime, "n/a");

    // The mix cue is a variant so that a text can stand where a number belongs, as a bad record
    // would leave it.
    auto put = [&](int deck, qint32 kind, double start, const QVariant& mix) {
        engine->Decks().set(File, deck, QString("f%1").arg(deck));
        engine->Decks().set(Kind, deck, kind);
        engine->Decks().set(StartPos, deck, start);
        engine->Decks().set(MixPos, deck, mix);
    };
    put(0, kSong, 2, 182);
    put(1, kSweeper, 0, 8);
    put(2, kSong, 0, 60.6);
    put(3, kJingle, 0, "no number");
    // With deck 0 filled, the times are counted from this moment, so it is set to the fixed
    // clock's time to make the sums below exact.
    engine->OnAirSince = now;
    engine->CalculateBroadTimes();
    // Each item adds its mix less its start, less 0.3 s: deck 0 gives 182 - 2 - 0.3 = 179.7.
    const OleDate deck1 = engine->Decks().date(AirTime, 1);
    EXPECT_EQ(deck1, now.addSeconds(180));                           // 179.7 s, whole seconds
    EXPECT_EQ(engine->Decks().date(AirTime, 2), deck1);                // a sweeper takes no time
    EXPECT_EQ(engine->Decks().date(AirTime, 3), now.addSeconds(240));  // 179.7 + 60.3
    EXPECT_EQ(engine->Decks().date(AirTime, 4), now.addSeconds(240));  // a cue that is no number
    // The deck after the last item still gets a time, the end of the running order; the one beyond
    // it gets none.
    EXPECT_TRUE(vb::isEmpty(engine->Decks().cell(AirTime, 5)));
    EXPECT_EQ(view.totalTime, "04:00\"");
}

// The cut of the song on air when a break was inserted, as a table of situations.
TEST_F(DeckMovesTest, SetProperTime) {
    const QString file = tone("song.wav", 40);
    engine->secondWaitLimitMs = 0;
    enum Outcome { Unchanged, Cut, FadeNow, SkipNow };
    // The last four figures are compared for Cut only; the other outcomes have their expectations
    // in the switch.
    struct Case {
        bool immediately;
        int diakopi, stopSong, slowFade;
        double played;
        Outcome outcome;
        double mix = 0, length = 0, fadePos = 0, fadeDur = 0;
    };
    // A slow cut puts the mix 4 s after the stop time, a quick one 1 s: stop 20 gives 24 or 21,
    // and less the start cue of 1 the lengths 23 or 20. At 25 s the stop time has passed, so the
    // song fades or is skipped at once. A stop time of 0 means no cut. An immediate break goes by
    // diakopi instead: 10 gives mix 11 and length 10, and 0 fades at once.
    const Case cases[] = {
        {false, 0, 20, 1, 5, Cut, 24, 23, 3, 3},
        {false, 0, 20, 0, 5, Cut, 21, 20, 1, 1},
        {false, 0, 20, 1, 25, FadeNow},
        {false, 0, 20, 0, 25, SkipNow},
        {false, 0, 0, 1, 5, Unchanged},
        {true, 0, 20, 1, 5, FadeNow},
        {true, 10, 0, 0, 4, Cut, 11, 10, 1, 1},
        {true, 10, 0, 1, 12, Unchanged},  // past the interruption time: plays on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("immediately %1 diakopi %2 stop %3 slow %4 played %5")
                         .arg(c.immediately)
                         .arg(c.diakopi)
                         .arg(c.stopSong)
                         .arg(c.slowFade)
                         .arg(c.played)
                         .toStdString());
        // An earlier case may have rewritten the cues of deck 0 or emptied it, so each case loads
        // it afresh.
        engine->Decks().clear(0);
        engine->Decks().set(File, 0, file);
        engine->Decks().set(Kind, 0, qint32(kSong));
        engine->Decks().set(StartPos, 0, 1.0);
        engine->Decks().set(MixPos, 0, 39.0);
        engine->Decks().set(PlayLength, 0, 38.0);
        engine->Decks().set(FadePos, 0, 0);
        engine->Decks().set(FadeDur, 0, 0);
        engine->ActivePlayer = 1;
        StudioPlayerPort* p = engine->StudioPlayer(1);
        p->setFilename(file);
        p->setCurrentPosition(float(c.played));
        GenProperties.Diakopi = quint8(c.diakopi);
        GenProperties.StopSong = quint8(c.stopSong);
        GenProperties.SlowFade = quint8(c.slowFade);
        // A marker: whether it is still there after the call tells if the sweepers were stopped.
        engine->SweeperDecks().set(File, 0, "sweeper.wav");
        // With deck 1 empty, a skip has no item to bring up, so deck 0 ends empty.
        engine->Decks().clear(1);
        view.updates.clear();
        engine->SetProperTime(QVariant(), QVariant(), c.immediately);
        EXPECT_EQ(view.updates.first(), false);
        EXPECT_EQ(view.updates.last(), true);
        const bool sweepersStopped = engine->SweeperDecks().isEmpty(0);
        switch (c.outcome) {
            case Unchanged:
                EXPECT_EQ(engine->Decks().number(MixPos, 0), 39);
                EXPECT_FALSE(sweepersStopped);
                break;
            case Cut:
                EXPECT_EQ(engine->Decks().number(MixPos, 0), c.mix);
                EXPECT_EQ(engine->Decks().number(PlayLength, 0), c.length);
                EXPECT_EQ(engine->Decks().number(FadePos, 0), c.fadePos);
                EXPECT_EQ(engine->Decks().number(FadeDur, 0), c.fadeDur);
                break;
            case FadeNow:
                // Counted from the player's position at the call, not from a cue: 25 s played
                // gives a mix near 29. The tolerance covers the position read back from the
                // player.
                EXPECT_NEAR(engine->Decks().number(MixPos, 0), c.played + 4, 0.02);
                EXPECT_EQ(engine->Decks().number(FadePos, 0), 3);
                EXPECT_EQ(engine->Decks().number(FadeDur, 0), 4);
                EXPECT_TRUE(sweepersStopped);
                break;
            case SkipNow:
                // Nothing follows in the running order: the song is off the air.
                EXPECT_TRUE(engine->Decks().isEmpty(0));
                EXPECT_TRUE(sweepersStopped);
                break;
        }
    }
    // Just one case, the immediate cut at 4 s, writes this line; the 10 is its new length, mix 11
    // less start 1.
    EXPECT_EQ(debugLines()
                  .filter("Updated file length at deck 0 to be 10 secs due to immediate "
                          "order")
                  .size(),
              1);
    // Only songs are cut.
    engine->Decks().set(Kind, 0, qint32(kJingle));
    view.updates.clear();
    engine->SetProperTime(QVariant(), QVariant(), true);
    EXPECT_EQ(view.updates, QList<bool>({false}));
}

TEST_F(DeckMovesTest, HistoryAndWaitLists) {
    FixedClock clock(2026, 5, 4, 14, 0, 5);
    for (int i = 1; i <= 101; ++i) engine->AddHistory(QString("  line %1  ").arg(i));
    ASSERT_EQ(engine->lstHistory.rowCount(), 100);
    EXPECT_EQ(engine->lstHistory.stringList().first(), "14:00:05 line 2");
    EXPECT_EQ(engine->lstHistory.stringList().last(), "14:00:05 line 101");
    // The selection follows the newest line, here the last of rows 0 to 99; the double click below
    // shows whichever line is selected.
    EXPECT_EQ(engine->historySelection(), 99);
    // A lowered limit takes one old line for each new one.
    GenProperties.HistoryMemory = 50;
    engine->AddHistory("next");
    EXPECT_EQ(engine->lstHistory.rowCount(), 100);
    engine->lstHistory_DblClick();
    EXPECT_EQ(boxes, QStringList({"14:00:05 next"}));
    EXPECT_EQ(view.skipFocused, 1);

    engine->AddCommWait(7, "14:00", 12, 4);
    ASSERT_EQ(engine->lstComWait.rowCount(), 1);
    // The last three arguments make up the visible text; the first is carried unseen under the
    // user role, so a row can be traced back to it.
    EXPECT_EQ(engine->lstComWait.item(0)->text(), "14:00|12|4");
    EXPECT_EQ(engine->lstComWait.item(0)->data(Qt::UserRole).toInt(), 7);

    // The debug list holds 200 lines, so at least the five oldest of these are pushed out.
    for (int i = 0; i < 205; ++i) engine->PrintDebug(QString("d%1").arg(i));
    EXPECT_EQ(engine->lstDebug.rowCount(), 200);
    EXPECT_EQ(engine->lstDebug.stringList().last(), "14:00:05 d204");
}

}  // namespace
}  // namespace brivon::test
