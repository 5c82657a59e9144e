// The finders that events and live assist need, the clearing for the presenter, the switch into
// live assist, the level feed, and the refill from the music schedule (a scheduler double).
#include <sqlite3.h>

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

class RefillTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        for (const char* key : {"msgTrackNotFound", "msgNoSongsPlay", "lblEditScheduler"})
            LanguageDictionary::instance().add(key, bracket(key));
    }
    void put(int d, qint32 kind, qint32 origin, const QVariant& link = QVariant()) {
        engine->Decks().set(File, d, QString("f%1").arg(d));
        engine->Decks().set(Kind, d, kind);
        engine->Decks().set(Origin, d, origin);
        engine->Decks().set(RecordId, d, 100 + d);
        engine->Decks().set(EventLink, d, link);
        engine->Decks().set(StartPos, d, 0.0);
        engine->Decks().set(MixPos, d, 30.0);
    }
    // A scheduler whose clock gives songs of the fixture, position by position; positions in
    // `missing` find nothing (with the kind given there).
    void withClock() {
        withScheduler();
        for (int i = 0; i < 5; ++i)
            songs << addSongRow("Artist", QString("Song %1").arg(i), "x.wav", 0, 5, 30);
        auto& s = onAirServices().scheduling;
        s.scGetBlockIDFor = [this](OleDate, QString& name) {
            name = "Block";
            return block;
        };
        s.scGetClockIDFor = [](OleDate) { return 7.0; };
        s.scSelectClockTrack = [this](double clock, qint16 position, OleDate, qint32& kind,
                                      double& id, QString& notes, double&, bool) -> qint32 {
            positions << position;
            if (missing.contains(position) || failAll) {
                kind = missing.value(position, kSong);
                notes = QString("nothing at %1").arg(position);
                return 0;
            }
            kind = kSong;
            id = double(songs[position % songs.size()]);
            notes = QString("pos %1").arg(position);
            return 1;
        };
    }
    int filledDecks() {
        int n = 0;
        while (!engine->Decks().isEmpty(n + 1)) ++n;
        return n;
    }
    QList<qint64> songs;
    double block = 1;
    QHash<int, qint32> missing;
    bool failAll = false;
    QList<int> positions;
};

TEST_F(RefillTest, FindersAsTablesOfRunningOrders) {
    struct Row {
        qint32 kind, origin;
    };
    struct Case {
        QList<Row> decks;
        int insertAt, nonSpot, nonSpotSkippingClocks;
    };
    const QList<Case> cases = {
        {{{kCommercial, kByHand}, {kSong, kByHand}}, 2, 2, 2},
        {{{kCommercial, kByHand}, {kSong, kForcedClock}, {kSong, kAutoRefill}}, 3, 2, 3},
        {{{kSong, kForcedClock},
          {kJingle, kForcedClock},
          {kSong, kForcedClock},
          {kSong, kForcedClock}},
         5,
         1,
         5},
        {{{kCommercial, kByHand},
          {kCommercial, kByHand},
          {kCommercial, kByHand},
          {kSong, kForcedClock}},
         5,
         4,
         5},
        {{{kSweeper, kByHand}, {kJingle, kByHand}}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decks.size());
        resetEngine();
        for (int i = 0; i < c.decks.size(); ++i) put(i + 1, c.decks[i].kind, c.decks[i].origin);
        SkipForcedClockDecks = 0;
        EXPECT_EQ(engine->GetFirstDeckToInsertEvents(), c.insertAt);
        EXPECT_EQ(engine->GetFirstNonSpotDeck(), c.nonSpot);
        SkipForcedClockDecks = 1;
        EXPECT_EQ(engine->GetFirstNonSpotDeck(), c.nonSpotSkippingClocks);
    }
    SkipForcedClockDecks = 0;
    EXPECT_TRUE(debugLines().contains("GetFirstDeckToInsertEvents:2"));
}

TEST_F(RefillTest, ClearingForThePresenter) {
    withScheduler();
    const qint64 kept = insert("Com_BreakInsertionInfo", {{"fldComBreakID", 3}});
    exec("INSERT INTO Com_BreakInsertionInfo (AUID, fldComBreakID) VALUES (1532, 3)");
    // After a playlist: a stored playlist in decks 1 to 10, refill decks 11 to 20.
    for (int d = 1; d <= 10; ++d) put(d, kSong, kByHand);
    for (int d = 11; d <= 20; ++d) put(d, d % 2 ? kJingle : kSong, kAutoRefill);
    EXPECT_EQ(engine->ClearDecksForManual(true), 11);
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 11);
    EXPECT_EQ(released, QList<qint32>({120, 118, 116, 114, 112}));
    EXPECT_EQ(releasedElements.size(), 5);

    // Without: a break stays; from the first deck events may go to, everything goes.
    resetEngine();
    released.clear();
    put(1, kCommercial, kByHand, "1532|3|2026-05-04");
    put(2, kCommercial, kByHand, QString("0|%1|x").arg(kept));
    put(3, kSong, kByHand);
    put(4, kCommercial, kAutoRefill, "1532|3|2026-05-04");
    put(5, kCommercial, kAutoRefill, QString("0|%1|x").arg(kept));
    put(6, kSong, kAutoRefill);
    EXPECT_EQ(engine->ClearDecksForManual(false), 3);
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 3);
    EXPECT_EQ(released, QList<qint32>({106, 103}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE AUID = 1532"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE AUID = :a", {{":a", kept}}),
              1);
}

TEST_F(RefillTest, LiveAssist) {
    put(1, kSong, kByHand);
    put(2, kSong, kAutoRefill);
    engine->StudioMode = kAutomation;
    engine->EnableManualMode();
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 2);
    EXPECT_TRUE(engine->ModeButtons.enabled);
    EXPECT_EQ(engine->ModeButtons.cmdLiveAssist, 0xFF00);
    EXPECT_EQ(engine->ModeButtons.cmdAutoPilot, 0x669966);
    EXPECT_FALSE(engine->ModeButtons.statusIconsVisible);
}

TEST_F(RefillTest, LevelsHeldAndFalling) {
    AudioSpec spec;
    spec.seconds = 2;
    spec.dbfs = 20 * std::log10(0.5);
    const QString half = GeneratedAudio::make(m_folder.path(), "half.wav", AudioFormat::Wav, spec);
    StudioPlayerPort* p = engine->StudioPlayer(1);
    p->setFilename(half);
    ASSERT_EQ(p->Play(), "OK");
    pump(0.2);
    float left = 0, right = 0;
    engine->GetSoundSystem1Levels(left, right);
    EXPECT_NEAR(left, 50, 0.5);
    EXPECT_NEAR(right, 50, 0.5);

    // The small meters fall by 3 a call; silence reaches 0 after twenty calls from 60.
    p->StopPlay();
    pump(0.2);
    engine->HeldLevels = {60, 60};
    engine->LargeMeters = false;
    for (int i = 0; i < 19; ++i) engine->GetSoundSystem1Levels(left, right);
    EXPECT_NEAR(left, 3, 1e-4);
    engine->GetSoundSystem1Levels(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    engine->HeldLevels = {60, 60};
    engine->LargeMeters = true;
    engine->GetSoundSystem1Levels(left, right);
    EXPECT_NEAR(left, 59, 1e-4);
}

TEST_F(RefillTest, RefillKeepsTheDecksFilledFromTheClock) {
    withClock();
    engine->StudioMode = kAutomation;
    GenProperties.AutoPut = 10;
    engine->LastDeckBox = 6;
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(filledDecks(), 11);
    EXPECT_EQ(engine->Decks().whole(Origin, 1), kAutoRefill);
    EXPECT_EQ(engine->Decks().whole(ClockEntry, 11), 11);
    EXPECT_EQ(engine->Decks().text(InfoLine, 1), "<lblEditScheduler>,Block,pos 1");
    EXPECT_EQ(engine->Decks().number(BlockId, 3), 1);
    EXPECT_TRUE(engine->timers.tmrSequenceMusic.isEnabled());

    engine->LastDeckBox = 11;
    positions.clear();
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(filledDecks(), 12);
    EXPECT_EQ(positions, QList<int>({12}));  // the clock runs on from the last refilled deck

    // A deck put in by hand stays; the refill fills around it.
    resetEngine();
    put(2, kJingle, kByHand);
    engine->LastDeckBox = 4;
    GenProperties.AutoPut = 4;
    positions.clear();
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(engine->Decks().text(File, 2), "f2");
    EXPECT_EQ(positions, QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(engine->Decks().whole(ClockEntry, 3), 2);

    // A new block: from clock position 1, and the songs it held are released.
    block = 2;
    positions.clear();
    released.clear();
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(positions.first(), 1);
    EXPECT_EQ(released.size(), 4);
    EXPECT_EQ(engine->Decks().number(BlockId, 1), 2);
}

TEST_F(RefillTest, SelectionsThatFindNothing) {
    withClock();
    engine->StudioMode = kAutomation;
    GenProperties.AutoPut = 2;
    engine->LastDeckBox = 0;
    missing.insert(1, kSweeper);
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(filledDecks(), 3);
    EXPECT_TRUE(debugLines().contains(
        "CANNOT FIND SUITABLE SWEEPER OR VOICETRACK TO INSERT TO PLAYLIST:nothing at 1"));
    EXPECT_TRUE(problemTitles().isEmpty());

    // The twenty-first failure: the library's songs are asked for; a library without one for
    // automation leaves live assist, told once, without waiting.
    resetEngine();
    engine->StudioMode = kAutomation;
    failAll = true;
    missing.clear();
    positions.clear();
    QStringList libraryAsked;
    onAirServices().scheduling.scSelectAutoSong = [&](OleDate, const QString& rule, qint32&,
                                                      QString&, qint16& found, bool forPlaylist) {
        libraryAsked << rule + (forPlaylist ? " (playlist)" : "");
        found = 0;
        return 0.0;
    };
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
    EXPECT_EQ(view.told, QStringList({"<msgNoSongsPlay>"}));
    EXPECT_EQ(libraryAsked, QStringList({""}));
    EXPECT_EQ(problemTitles().size(), 22) << problemTitles().join("\n").toStdString();
    // Each row names the clock and the position that found nothing, the last the clock's
    // whole: it yields nothing.
    EXPECT_EQ(problemTitles().first(), "<msgTrackNotFound> / nothing at 1 (clock 7, position 1)");
    EXPECT_EQ(problemTitles()[20], "<msgTrackNotFound> / nothing at 21 (clock 7, position 21)");
    EXPECT_EQ(problemTitles().last(),
              "The clock yields nothing: automation plays the library's songs / clock \"\" (7), "
              "no entries");
    EXPECT_EQ(positions.size(), 21);
    EXPECT_TRUE(boxes.isEmpty());
    onAirServices().scheduling.scSelectAutoSong = nullptr;

    // A clock whose entries name a category that is gone: its title and the entry's category.
    exec("DELETE FROM tblErrors");
    insert("Clocks_Names", {{"ClockID", 7}, {"ClockTitle", "Morning Drive"}});
    insert("Clocks_Schedule", {{"fldClockRefNumber", 7},
                               {"fldPosition", 1},
                               {"fldEntryType", 4},
                               {"fldCaption", "Gone Category"},
                               {"fldFilterString", "Gone Category"}});
    resetEngine();
    engine->StudioMode = kAutomation;
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(problemTitles().first(),
              "<msgTrackNotFound> / nothing at 1 (clock 7, position 1, clock \"Morning Drive\", "
              "entry \"Gone Category\" [Gone Category])");
}

// Another process holds the database across the refill: a busy database finds nothing, but it
// is not a missing track. No failure is counted, the mode stays, and the next tick fills the
// decks as soon as the database is free, without waiting for the next minute.
TEST_F(RefillTest, BusyDatabaseIsRetriedNotCountedAsMissing) {
    withClock();
    // A selection that reads the station's own database, as the real scheduler does.
    auto& s = onAirServices().scheduling;
    auto zone = s.scGetBlockIDFor;
    // The zone is read from the database too; once, before the lock, it answers.
    bool zoneReadsTheDatabase = false;
    s.scGetBlockIDFor = [zone, &zoneReadsTheDatabase](OleDate t, QString& name) {
        if (zoneReadsTheDatabase) {
            db::Query q(MainConnection(), "SELECT COUNT(*) FROM Blocks_Schedule");
            if (!q.exec() || !q.next()) return -1.0;
        }
        return zone(t, name);
    };
    auto chooser = s.scSelectClockTrack;
    s.scSelectClockTrack = [this, chooser](double clock, qint16 position, OleDate t, qint32& kind,
                                           double& id, QString& notes, double& intro,
                                           bool forPlaylist) -> qint32 {
        db::Query q(MainConnection(), "SELECT COUNT(*) FROM snDatabase");
        if (!q.exec() || !q.next()) {
            positions << position;
            kind = kSong;
            notes = q.error();
            return 0;
        }
        return chooser(clock, position, t, kind, id, notes, intro, forPlaylist);
    };
    // Well inside a minute, so that both ticks fall in the same one.
    const qint64 intoMinute = QDateTime::currentMSecsSinceEpoch() % 60000;
    Clock::setOffsetMs(20000 - intoMinute);
    const auto backToTheWall = qScopeGuard([] { Clock::setOffsetMs(0); });
    engine->StudioMode = kAutomation;
    GenProperties.AutoPut = 3;
    engine->LastDeckBox = 0;

    db::Connection other("otherWorkstation");
    ASSERT_TRUE(other.open(MainConnection().path()));
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE")) << other.lastError().toStdString();
    engine->tmrSchedule_Timer();
    EXPECT_EQ(engine->StudioMode, kAutomation);
    EXPECT_TRUE(engine->Decks().isEmpty(1));
    EXPECT_EQ(positions, QList<int>({1})) << "one try per tick, the position kept";
    EXPECT_TRUE(view.told.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    engine->tmrSchedule_Timer();
    EXPECT_EQ(positions, QList<int>({1, 1}));
    // A zone that cannot be read stops the refill before any selection: one wait a tick.
    zoneReadsTheDatabase = true;
    engine->tmrSchedule_Timer();
    EXPECT_EQ(positions, QList<int>({1, 1}));
    EXPECT_EQ(engine->StudioMode, kAutomation);
    ASSERT_TRUE(other.exec("COMMIT"));

    engine->tmrSchedule_Timer();
    EXPECT_EQ(filledDecks(), 4);
    EXPECT_EQ(engine->Decks().whole(ClockEntry, 1), 1);
    EXPECT_EQ(engine->StudioMode, kAutomation);
    EXPECT_TRUE(problemTitles().filter("<msgTrackNotFound>").isEmpty())
        << problemTitles().join("\n").toStdString();
}

// While the air's own writer commits what has sounded, a refill would wait on this thread for
// that flush: with the next two items in place it waits for the schedule's next tick instead, and
// a running order that needs its next item is filled at once, as before.
TEST_F(RefillTest, ARefillWaitsForTheNextTickWhileTheAirsWriterCommits) {
    withClock();
    const qint64 intoMinute = QDateTime::currentMSecsSinceEpoch() % 60000;
    Clock::setOffsetMs(20000 - intoMinute);  // both ticks in one minute
    const auto backToTheWall = qScopeGuard([] { Clock::setOffsetMs(0); });
    engine->StudioMode = kAutomation;
    GenProperties.AutoPut = 3;
    engine->LastDeckBox = 0;
    for (int d = 0; d <= 2; ++d) put(d, kSong, kByHand);

    db::noteOwnWriterHolds(true);
    bool held = true;
    const auto release = qScopeGuard([&] {
        if (held) db::noteOwnWriterHolds(false);
    });
    engine->AUTO_FillDecks("Called by BROADCAST");
    EXPECT_TRUE(positions.isEmpty());
    EXPECT_EQ(filledDecks(), 2);
    EXPECT_EQ(debugLines().filter("the air's writer holds the database").size(), 1);
    engine->tmrSchedule_Timer();
    EXPECT_TRUE(positions.isEmpty()) << "still held at the next tick";
    const auto putOff = debugLines().filter("the air's writer holds the database").size();
    for (int tick = 0; tick < 3; ++tick) engine->tmrSchedule_Timer();
    EXPECT_EQ(debugLines().filter("the air's writer holds the database").size(), putOff)
        << "tried and put off again at every tick while the writer holds";
    EXPECT_TRUE(engine->timers.tmrSchedule.isEnabled());

    db::noteOwnWriterHolds(false);
    held = false;
    engine->tmrSchedule_Timer();
    EXPECT_EQ(filledDecks(), 4);
    EXPECT_EQ(positions, QList<int>({1, 2}));

    // Nothing after the item on air: filled while the writer holds, since the air needs it.
    resetEngine();
    put(0, kSong, kByHand);
    positions.clear();
    db::noteOwnWriterHolds(true);
    held = true;
    engine->AUTO_FillDecks("Called by BROADCAST");
    EXPECT_EQ(filledDecks(), 4);

    // The next item in place and nothing after it: filled at once, long or short, while the
    // item armed covers the wait (put off, the refill may come when nothing is left to cover it).
    for (const double next : {30.0, 3.0}) {
        SCOPED_TRACE(next);
        resetEngine();
        engine->StudioMode = kAutomation;
        engine->LastDeckBox = 0;
        put(0, kSong, kByHand);
        put(1, kSong, kByHand);
        engine->Decks().set(MixPos, 1, next);
        engine->AUTO_FillDecks("Called by BROADCAST");
        EXPECT_EQ(filledDecks(), 4);
    }
    EXPECT_TRUE(problemTitles().isEmpty()) << problemTitles().join("\n").toStdString();
}

// With the air's writer running, a refill's choices and blockings are its writes: the studio's
// own transaction is taken back, so this thread makes no flush for them, and the writer makes
// the same writes. A refill that adds a row is committed here, as before.
TEST_F(RefillTest, TheRefillsWritesAreMadeByTheAirsWriter) {
    withClock();
    auto& s = onAirServices().scheduling;
    auto chooser = s.scSelectClockTrack;
    bool addRow = false;
    s.scSelectClockTrack = [&, chooser](double clock, qint16 position, OleDate t, qint32& kind,
                                        double& id, QString& notes, double& intro,
                                        bool forPlaylist) -> qint32 {
        const qint32 found = chooser(clock, position, t, kind, id, notes, intro, forPlaylist);
        db::Query block(MainConnection(),
                        "UPDATE snDatabase SET fldTitle = fldTitle || '*' WHERE AUID = :id");
        EXPECT_TRUE(block.exec({{"id", qint64(id)}})) << block.error().toStdString();
        if (addRow) {
            db::Query add(MainConnection(), "INSERT INTO tblErrors (fldErrorTitle) VALUES ('x')");
            EXPECT_TRUE(add.exec()) << add.error().toStdString();
        }
        return found;
    };
    auto starred = [&] {
        db::Query q(db(), "SELECT COUNT(*) FROM snDatabase WHERE fldTitle LIKE '%*'");
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    };
    engine->StudioMode = kAutomation;
    GenProperties.AutoPut = 3;
    engine->LastDeckBox = 0;
    AirWriter::start();
    CommitWatch commits(MainConnection());
    const auto stop = qScopeGuard([&] {
        commits.end();
        AirWriter::stop();
    });

    engine->AUTO_FillDecks("test");
    EXPECT_EQ(filledDecks(), 4);
    EXPECT_FALSE(MainConnection().inTransaction());
    EXPECT_EQ(commits.count, 0);
    ASSERT_TRUE(AirWriter::drain(10000));
    EXPECT_EQ(starred(), 4) << "the writer made the blockings";

    resetEngine();
    exec("UPDATE snDatabase SET fldTitle = REPLACE(fldTitle, '*', '')");
    commits.count = 0;
    addRow = true;
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(commits.count, 1);
    EXPECT_EQ(starred(), 4) << "committed here, at once";
    EXPECT_FALSE(MainConnection().inTransaction());
}

// A refill the air needs at once reads after the last refill's writes, and after those only:
// the as-played rows handed to the writer since (here a write that takes the disk seconds) are
// not waited for on this thread.
TEST_F(RefillTest, ARefillTheAirNeedsWaitsOnlyForTheLastRefillsWrites) {
    withClock();
    QList<qint64> blockedSeen;  // how many songs each choice saw blocked
    auto& s = onAirServices().scheduling;
    auto chooser = s.scSelectClockTrack;
    s.scSelectClockTrack = [&, chooser](double clock, qint16 position, OleDate t, qint32& kind,
                                        double& id, QString& notes, double& intro,
                                        bool forPlaylist) -> qint32 {
        db::Query seen(MainConnection(),
                       "SELECT COUNT(*) FROM snDatabase WHERE fldTitle LIKE '%*'");
        blockedSeen << (seen.exec() && seen.next() ? seen.value(0).toLongLong() : -1);
        const qint32 found = chooser(clock, position, t, kind, id, notes, intro, forPlaylist);
        db::Query block(MainConnection(),
                        "UPDATE snDatabase SET fldTitle = fldTitle || '*' WHERE AUID = :id");
        EXPECT_TRUE(block.exec({{"id", qint64(id)}})) << block.error().toStdString();
        return found;
    };
    engine->StudioMode = kAutomation;
    GenProperties.AutoPut = 1;
    engine->LastDeckBox = 0;
    AirWriter::start();
    std::atomic<bool> release{false};
    const auto stop = qScopeGuard([&] {
        release = true;
        AirWriter::stop();
    });

    put(0, kSong, kByHand);
    engine->AUTO_FillDecks("test");
    ASSERT_EQ(filledDecks(), 2);
    AirWriter::postFile("slow rows ", [&](QString&) {
        for (int i = 0; i < 2000 && !release; ++i) QThread::msleep(5);
        return true;
    });
    for (int d = 1; d <= 2; ++d) engine->Decks().clear(d);
    blockedSeen.clear();
    engine->AUTO_FillDecks("Called by BROADCAST");
    // Made while the slow rows are still being written (that the wait is for the mark alone,
    // not for what came after it, is the mark's own test).
    EXPECT_GT(AirWriter::pending(), 0);
    EXPECT_EQ(filledDecks(), 2);
    ASSERT_FALSE(blockedSeen.isEmpty());
    EXPECT_EQ(blockedSeen.first(), 2) << "read before the last refill's writes were made";
}

TEST_F(RefillTest, NoMusicScheduler) {
    engine->StudioMode = kAutomation;
    engine->AUTO_FillDecks("a");
    engine->AUTO_FillDecks("b");
    EXPECT_TRUE(engine->Decks().isEmpty(1));
    EXPECT_EQ(problemTitles(), QStringList({"Music scheduling / Not Available In This Build"}));
    EXPECT_EQ(debugLines().filter("Music scheduling: Not Available In This Build").size(), 1);
    EXPECT_EQ(engine->StudioMode, kAutomation);
}

}  // namespace
}  // namespace brivon::test
