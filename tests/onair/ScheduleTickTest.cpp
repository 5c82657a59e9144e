// The schedule tick with a fixed clock: the minute's duties, the nightly purge, the clock
// refresh, re-timing while paused, the notice of waiting breaks, the sequencer's own state, and
// the wait for the air's writer.
#include <QScopeGuard>
#include <QThread>
#include <atomic>

#include "OnAirFixture.h"
#include "data/AirWriter.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"

namespace brivon::test {
namespace {

using namespace onair;

class ScheduleTickTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        auto& e = onAirServices().events;
        e.CheckPendingEvent = [this] { ++pendingChecks; };
        e.InsertEventIfNeeded = [this](OleDate, qint32) {
            ++insertions;
            return insertAnswer;
        };
        e.NotifyEventsComing = [this] { ++notices; };
        e.RefreshEventWindow = [] {};
        e.RemoveJingleAfterCommercials = [] {};
    }
    void addHistory(const QDateTime& when) {
        exec("INSERT INTO snMusicBroadcasts (SongID, fldDateTime) VALUES (1, :t)",
             {{":t", OleDate::fromDateTime(when)}});
    }
    int pendingChecks = 0, insertions = 0, notices = 0;
    qint32 insertAnswer = 0;
};

TEST_F(ScheduleTickTest, MinuteDutiesPurgeAndClockRefresh) {
    FixedClock clock(2026, 5, 4, 3, 59, 50);
    engine->tmrSchedule_Timer();  // the first tick runs the minute's duties at once
    EXPECT_EQ(pendingChecks, 1);
    engine->tmrSchedule_Timer();
    EXPECT_EQ(pendingChecks, 1);
    EXPECT_EQ(insertions, 2);
    EXPECT_TRUE(engine->timers.tmrSchedule.isEnabled());

    // 04:00: the old broadcast history goes, once that day.
    addHistory(QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
    clock.advanceMs(10000);
    engine->tmrSchedule_Timer();
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 0);
    addHistory(QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
    clock.advanceMs(500);
    engine->tmrSchedule_Timer();
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 1);
    EXPECT_EQ(pendingChecks, 2);

    // RefreshClock 2 clears at hh:00 and hh:30, on their first tick only; 1 at hh:30 does not.
    auto refill = [&] {
        for (int d = 1; d <= 3; ++d) {
            engine->Decks().set(File, d, "f");
            engine->Decks().set(Origin, d, 3);
        }
    };
    struct Case {
        int refreshClock, hour, minute, second;
        bool cleared;
    };
    const Case cases[] = {{2, 5, 0, 0, true},   {2, 5, 0, 30, false}, {2, 5, 30, 0, true},
                          {2, 5, 15, 0, false}, {1, 5, 30, 0, false}, {1, 6, 0, 0, true},
                          {0, 7, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2:%3:%4")
                         .arg(c.refreshClock)
                         .arg(c.hour)
                         .arg(c.minute)
                         .arg(c.second)
                         .toStdString());
        RefreshClock = quint8(c.refreshClock);
        if (c.second == 0) {  // a tick in the minute before
            clock.set(QDateTime(QDate(2026, 5, 4), QTime(c.hour, c.minute, 0)).addSecs(-30));
            engine->tmrSchedule_Timer();
        }
        refill();
        clock.set(QDateTime(QDate(2026, 5, 4), QTime(c.hour, c.minute, c.second)));
        engine->tmrSchedule_Timer();
        EXPECT_EQ(engine->Decks().isEmpty(1), c.cleared);
    }
    RefreshClock = 0;
}

TEST_F(ScheduleTickTest, PauseMovesThePlannedTimes) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    const QString file = tone("song.wav", 40);
    engine->Decks().set(File, 0, file);
    engine->Decks().set(Kind, 0, qint32(kSong));
    engine->Decks().set(StartPos, 0, 2.0);
    engine->Decks().set(MixPos, 0, 32.0);
    engine->Decks().set(File, 1, "next");
    engine->ActivePlayer = 1;
    engine->StudioPlayer(1)->setFilename(file);
    engine->StudioPlayer(1)->setCurrentPosition(12.0f);
    engine->OnAirPaused = true;
    engine->tmrSchedule_Timer();
    const OleDate first = engine->Decks().date(AirTime, 1);
    EXPECT_EQ(first, Clock::nowOle().addSeconds(-10 + 30 - 0.3 + 0.3));
    clock.advanceMs(30000);
    engine->tmrSchedule_Timer();
    EXPECT_EQ(engine->Decks().date(AirTime, 1), first.addSeconds(30));

    // A player before its cue-in point: the on-air start lies in the future.
    engine->StudioPlayer(1)->setCurrentPosition(0.5f);
    engine->tmrSchedule_Timer();
    EXPECT_GT(engine->OnAirSince, Clock::nowOle());
}

TEST_F(ScheduleTickTest, WaitingBreaksRaiseOneNoticeInLiveAssist) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    engine->AddCommWait(1, "10:00", 12, 4);
    engine->AddCommWait(2, "10:00", 13, 4);
    engine->StudioMode = kAutomation;
    engine->tmrSchedule_Timer();
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(engine->lstComWait.rowCount(), 2);
    engine->StudioMode = kLiveAssist;
    engine->tmrSchedule_Timer();
    engine->tmrSchedule_Timer();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(engine->lstComWait.rowCount(), 0);
    EXPECT_TRUE(engine->SplashPending);
}

TEST_F(ScheduleTickTest, TheSequencerKeepsItsOwnState) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    engine->timers.tmrSequenceMusic.setEnabled(false);
    engine->tmrSchedule_Timer();
    EXPECT_FALSE(engine->timers.tmrSequenceMusic.isEnabled());
    engine->timers.tmrSequenceMusic.setEnabled(true);
    engine->tmrSchedule_Timer();
    EXPECT_TRUE(engine->timers.tmrSequenceMusic.isEnabled());

    // An insertion in automation clears the ended rebroadcast; in live assist it stays.
    insertAnswer = 1;
    engine->EndedRebroadcastID = 5;
    engine->StudioMode = kLiveAssist;
    engine->tmrSchedule_Timer();
    EXPECT_EQ(engine->EndedRebroadcastID, 5);
    engine->StudioMode = kAutomation;
    engine->tmrSchedule_Timer();
    EXPECT_EQ(engine->EndedRebroadcastID, 0);
}

// The window drawing the decks lets queued ticks run in the middle of a switch; a schedule tick
// among them waits for the next one, so events never go into decks the switch is moving.
TEST_F(ScheduleTickTest, ATickDuringASwitchWaitsForTheNext) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    for (int d = 0; d < 2; ++d) {
        engine->Decks().set(File, d, tone(QString("t%1.wav").arg(d), 3));
        engine->Decks().set(Kind, d, kSong);
        engine->Decks().set(MixPos, d, 2.5);
        engine->Decks().set(PlayLength, d, 2.5);
        engine->Decks().set(Volume, d, 100);
    }
    int insertionsInSwitch = -1;
    view.onUpdateDecks = [&] {
        if (!engine->switching()) return;
        const int before = insertions;
        engine->tmrSchedule_Timer();
        insertionsInSwitch = std::max(insertionsInSwitch, insertions - before);
    };
    engine->Broadcast(false, "test");
    view.onUpdateDecks = nullptr;
    ASSERT_EQ(engine->ActivePlayer, 1);
    EXPECT_EQ(insertionsInSwitch, 0);
    EXPECT_TRUE(engine->timers.tmrSchedule.isEnabled());
    engine->tmrSchedule_Timer();
    EXPECT_EQ(insertions, 1);
}

// While the air's writer holds the database (its commit on a disk slow to flush), the events'
// insertion and the minute's duties wait for the tick that finds it done, and the minute's
// duties run for the minute they were due in; a writer held longer than one slow commit is
// waited for no more.
TEST_F(ScheduleTickTest, TheEventsWaitForATickWhenTheAirsWriterIsDone) {
    FixedClock clock(2026, 5, 4, 3, 59, 59);
    engine->tmrSchedule_Timer();
    ASSERT_EQ(pendingChecks, 1);
    ASSERT_EQ(insertions, 1);
    addHistory(QDateTime(QDate(2020, 1, 1), QTime(12, 0)));

    db::noteOwnWriterHolds(true);
    bool held = true;
    const auto release = qScopeGuard([&] {
        if (held) db::noteOwnWriterHolds(false);
    });
    clock.advanceMs(1000);  // 04:00:00, the nightly purge's minute
    engine->tmrSchedule_Timer();
    clock.advanceMs(60000);  // and into the next minute, still held
    engine->tmrSchedule_Timer();
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(pendingChecks, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 1);
    EXPECT_TRUE(engine->timers.tmrSchedule.isEnabled());

    db::noteOwnWriterHolds(false);
    held = false;
    engine->tmrSchedule_Timer();
    EXPECT_EQ(insertions, 2);
    EXPECT_EQ(pendingChecks, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 0) << "04:00's purge was lost";
    engine->tmrSchedule_Timer();
    EXPECT_EQ(pendingChecks, 3) << "04:01's duties were lost";
    EXPECT_EQ(insertions, 3);

    // Writes handed over and not begun yet are waited for as well: their commit comes next.
    AirWriter::start();
    std::atomic<bool> freed{false};
    const auto stop = qScopeGuard([&] {
        freed = true;
        AirWriter::stop();
    });
    AirWriter::postFile("slow ", [&](QString&) {
        for (int i = 0; i < 2000 && !freed; ++i) QThread::msleep(5);
        return true;
    });
    AirWriter::post("a row", "in the test ", [](QString&) { return true; });
    engine->tmrSchedule_Timer();
    EXPECT_EQ(insertions, 3);
    freed = true;
    ASSERT_TRUE(AirWriter::drain(10000));
    engine->tmrSchedule_Timer();
    EXPECT_EQ(insertions, 4);

    // Writes handed over within the tick (here by the insertion) hold the minute's duties off too.
    clock.advanceMs(60000);  // 04:02
    freed = false;
    auto& events = onAirServices().events;
    events.InsertEventIfNeeded = [&](OleDate, qint32) {
        ++insertions;
        AirWriter::postFile("slow ", [&](QString&) {
            for (int i = 0; i < 2000 && !freed; ++i) QThread::msleep(5);
            return true;
        });
        return insertAnswer;
    };
    engine->tmrSchedule_Timer();
    EXPECT_EQ(insertions, 5);
    EXPECT_EQ(pendingChecks, 3) << "the duties met the writes the tick had just handed over";
    freed = true;
    ASSERT_TRUE(AirWriter::drain(10000));
    events.InsertEventIfNeeded = [this](OleDate, qint32) {
        ++insertions;
        return insertAnswer;
    };
    engine->tmrSchedule_Timer();
    EXPECT_EQ(pendingChecks, 4);
    EXPECT_EQ(insertions, 6);

    // Held for longer than a commit takes: the tick goes on and waits for the database itself.
    db::noteOwnWriterHolds(true);
    held = true;
    engine->tmrSchedule_Timer();
    EXPECT_EQ(insertions, 6);
    QThread::msleep(3100);
    engine->tmrSchedule_Timer();
    EXPECT_EQ(insertions, 7);
}

}  // namespace
}  // namespace brivon::test
