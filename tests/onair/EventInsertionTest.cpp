// The insertion of due events: the walk over the coming-events list, a commercial break (a double
// of the break assembly over real spot rows), a stored playlist, a forced clock (a double of the
// music scheduler), and the schedule tick that puts timed playlists into the decks by itself.
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <atomic>

#include "OnAirFixture.h"
#include "data/AirWriter.h"
#include "onair/engine/StudioEvents.h"
#include "platform/Clock.h"

namespace brivon::test {
namespace {

using namespace onair;

class EventInsertionTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        for (const char* key : {"Commercials", "lblThisLength", "msgNotCheckingSpots",
                                "lblYouGotAdds", "msgBasedOnClock", "msgRebStart", "msgRebFinish"})
            LanguageDictionary::instance().add(key, bracket(key));
        breakAssembly() = {};
        events = std::make_unique<StudioEvents>(*engine);
        StudioProperties.SpotsEnabled = 1;
        StudioProperties.EventsInLive = 1;
        StudioProperties.AutoRebroadcastEnabled = 0;
        StudioProperties.AutoRebroadcastEntry() = 0;
        GenProperties.StopSong = 0;
        GenProperties.Diakopi = 0;
        GenProperties.ScheduleAutoComEarlier = 0;
    }
    void TearDown() override {
        events.reset();
        breakAssembly() = {};
        OnAirFixture::TearDown();
    }
    static OleDate at(int hour, int minute, int second = 0, int day = 4) {
        return OleDate::fromParts(2026, 5, day, hour, minute, second);
    }
    qint64 spotFile(const QString& alias, const QString& file) {
        return insert("Com_Files", {{"fldComTitle", "Client"},
                                    {"fldAlias", alias},
                                    {"fldFilename", file},
                                    {"fldDuration", 2.0},
                                    {"fldStartPOS", 0.0},
                                    {"fldMixPos", 1.8},
                                    {"fldFadePOS", 0},
                                    {"fldFadeDUR", 0},
                                    {"fldVolume", 100},
                                    {"fldVariedTime", 0}});
    }
    // The break assembly gives these Com_Files rows, starting at `start`; nullopt with `fail`.
    void withBreak(QList<qint64> files, OleDate start, bool fail = false) {
        breakAssembly().GetSpotBreakRecordset = [this, files, start, fail](
                                                    qint32 id, OleDate playDate, OleDate& onAir,
                                                    bool& now, double& length, bool skipMixing,
                                                    bool) -> std::optional<BreakSpots> {
            assembled << qMakePair(id, skipMixing);
            assembledFor = playDate;
            if (fail) return std::nullopt;
            onAir = start;
            now = false;
            length = 30;
            BreakSpots spots;
            for (qint64 f : files) {
                QVariantList row(BreakSpots::FieldCount);
                row[BreakSpots::fldFileID] = f;
                spots.rows << row;
            }
            return spots;
        };
    }
    qint64 playlist(const QString& title, QList<std::pair<qint32, qint64>> items) {
        const qint64 t =
            insert("Playlists_Titles", {{"fldTitle", title}, {"fldTotalTime", "00:10:00"}});
        int order = 1;
        for (const auto& [kind, id] : items)
            insert("Playlists_Data", {{"fldPlaylistAUID", t},
                                      {"fldPlaylistOrder", order++},
                                      {"fldTrackIndex", kind},
                                      {"fldTrackAUID", id},
                                      {"fldStartPOS", 0.25},
                                      {"fldIntroPos", 1.0},
                                      {"fldMixPos", 7.5},
                                      {"fldFadePOS", 1},
                                      {"fldFadeDUR", 0.5},
                                      {"fldDuration", 7.25},
                                      {"fldSweeperTimePos", 0}});
        return t;
    }
    qint64 playTime(qint64 title, OleDate when, int random = 0) {
        return insert("Playlists_DateTimes",
                      {{"OrigAUID", title}, {"fldDateTime", when.value()}, {"fldRandom", random}});
    }
    void event(qint64 kind, OleDate when, qint64 priority, const QString& info,
               OleDate programTime = OleDate(), qint64 insertion = 0) {
        NextEvent e;
        e.ID = ++lastId;
        e.fldEventTime = when.value();
        e.fldEvent = kind;
        e.fldEventInternalInfo = info;
        e.fldEventExternalInfo = QString("event %1").arg(kind);
        e.fldRealEventProgramTime = programTime.value();
        e.fldPriorityIfSameTime = priority;
        e.fldSpotsInsertionInfoID = insertion;
        events->NextEvents.addNew(e);
    }
    QStringList deckTitles(int from, int to) {
        QStringList out;
        for (int d = from; d <= to; ++d) out << engine->Decks().text(Title, d);
        return out;
    }
    QStringList walkLines() {
        QStringList out;
        for (const QString& l : debugLines())
            if (l.startsWith("INSERTEVENTIFNEEDED") || l == "END REBROADCAST COMMAND" ||
                l == "REVIEWING EVENTS: FOUND SPOTS EVENT")
                out << l.section(" @ ", 0, 0);
        return out;
    }
    QStringList songTitles(int n, const QString& file) {
        QStringList titles;
        for (int i = 1; i <= n; ++i) {
            const QString title = QString("Song %1").arg(i);
            songIds << addSongRow("Artist", title, file, 0, 5, 30);
            titles << title;
        }
        return titles;
    }
    std::unique_ptr<StudioEvents> events;
    QList<QPair<qint32, bool>> assembled;
    OleDate assembledFor;
    QList<qint64> songIds;
    qint64 lastId = 0;
};

TEST_F(EventInsertionTest, OneTickActsOnEveryDueEventInOrderAndTheBreakCutsTheRelay) {
    FixedClock clock(2026, 5, 4, 12, 0, 0);
    const QString spotAudio = tone("spot.wav", 3);
    const QString songAudio = tone("song.wav", 3, 440);
    withBreak({spotFile("Spot A", spotAudio), spotFile("Spot B", spotAudio)}, at(12, 0));
    const qint64 insertion =
        insert("Com_BreakInsertionInfo", {{"fldComBreakID", 17},
                                          {"fldComBreakDate", at(0, 0).value()},
                                          {"fldRealBreakDate", at(0, 0).value()}});
    songTitles(2, songAudio);
    const qint64 list = playlist("Noon", {{kSong, songIds[0]}, {kSong, songIds[1]}});
    const qint64 time = playTime(list, at(12, 0));
    int closed = 0;
    auto& r = onAirServices().rebroadcast;
    r.StartRebroadcast = [](double, qint16) {};
    r.DiscoennectAndCloseDown = [&closed] { ++closed; };
    engine->StudioMode = kAutoRebroadcastMode;
    StudioProperties.AutoRebroadcastEntry() = 5;
    // Added out of order: the walk goes by time and then priority.
    event(NextEventKind::TimedPlaylist, at(12, 0), 7, QString::number(time));
    event(NextEventKind::CommercialBreak, at(12, 0), 5, "17", at(12, 0), insertion);
    event(NextEventKind::RebroadcastEnd, at(12, 0), 4, "5");
    event(NextEventKind::TimedPlaylist, at(12, 0, 1), 7, "999");  // not yet due

    EXPECT_EQ(events->InsertEventIfNeeded(Clock::nowOle().addSeconds(0.4), 0), 1);
    EXPECT_EQ(walkLines(),
              QStringList({"INSERTEVENTIFNEEDED: Event:13", "END REBROADCAST COMMAND",
                           "INSERTEVENTIFNEEDED: Event:4", "REVIEWING EVENTS: FOUND SPOTS EVENT",
                           "INSERTEVENTIFNEEDED: Event:11"}));
    EXPECT_EQ(engine->StudioMode, kAutomation);
    EXPECT_EQ(engine->EndedRebroadcastID, 5);
    EXPECT_EQ(closed, 1);
    // The break cut the relay: its first spot is on air, the playlist follows its second.
    EXPECT_EQ(engine->Decks().text(Title, 0), "Spot A");
    EXPECT_TRUE(engine->AutoSequence);
    EXPECT_EQ(deckTitles(1, 3), QStringList({"Spot B", "Song 1", "Song 2"}));
    EXPECT_EQ(engine->Decks().whole(EventLink, 2), time);
    EXPECT_EQ(assembled, (QList<QPair<qint32, bool>>{{17, false}}));
    EXPECT_EQ(count("SELECT fldInserted FROM Com_BreakInsertionInfo"), -1);
    EXPECT_EQ(count("SELECT fldIfInserted FROM Playlists_DateTimes"), -1);
    db::Query info(db(), "SELECT fldInfo FROM Playlists_Datetimes");
    ASSERT_TRUE(info.exec() && info.next());
    EXPECT_EQ(info.text("fldInfo"), "Inserted at 04/05/2026 12:00:00");
    // Only the event not yet due is left; the window shows it.
    ASSERT_EQ(events->NextEvents.count(), 1);
    EXPECT_EQ(events->NextEvents.at(0).fldEventInternalInfo, "999");
    ASSERT_EQ(events->lstNextEvents.rowCount(), 1);
    EXPECT_EQ(events->lstNextEvents.item(0)->data(Qt::UserRole).toLongLong(), 4);
    EXPECT_TRUE(takeErrors().isEmpty());

    // Nothing due: 0.
    EXPECT_EQ(events->InsertEventIfNeeded(Clock::nowOle(), 0), 0);
}

TEST_F(EventInsertionTest, ABreakThatCutTheRelayIsNotCutAgainByAForcedClock) {
    FixedClock clock(2026, 5, 4, 12, 0, 0);
    const QString audio = tone("item.wav", 3);
    withBreak({spotFile("Spot A", audio)}, at(12, 0));
    songTitles(2, audio);
    const qint64 names = insert("tblForceClocks_Names",
                                {{"fldForceClockTitle", "Two"}, {"fldForceClockReference", 9}});
    const qint64 timeId = insert("tblForceClocks_Times", {{"fldRefForceClock", names}});
    for (int p = 1; p <= 2; ++p)
        insert("Clocks_Schedule", {{"fldClockRefNumber", 9}, {"fldPosition", p}});
    onAirServices().scheduling.scSelectClockTrack =
        [this](double, qint16 position, OleDate, qint32& kind, double& id, QString& caption,
               double&, bool) -> qint32 {
        kind = kSong;
        id = double(songIds[position - 1]);
        caption = "c";
        return 1;
    };
    onAirServices().rebroadcast.StartRebroadcast = [](double, qint16) {};
    engine->StudioMode = kAutoRebroadcastMode;
    event(NextEventKind::ForcedClock, at(12, 0), 6, QString::number(timeId));
    event(NextEventKind::CommercialBreak, at(12, 0), 5, "17", at(12, 0));
    EXPECT_EQ(events->InsertEventIfNeeded(at(12, 0), 0), 1);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Spot A");
    EXPECT_EQ(deckTitles(1, 2), QStringList({"Song 1", "Song 2"}));
    EXPECT_EQ(debugLines().filter("From InsertEventIfNeeded - Cut Rebroadcast for spots").size(),
              1);
    EXPECT_TRUE(debugLines().filter("Cut Rebroadcast for forceclock").isEmpty());
}

TEST_F(EventInsertionTest, RebroadcastsLiveAssistAndResultCodes) {
    FixedClock clock(2026, 5, 4, 12, 2, 0);
    onAirServices().rebroadcast.StartRebroadcast = [](double, qint16) {};
    int started = 0;
    engine->startAutoRebroadcastSeam = [&started] { ++started; };

    // Live assist: the break and the forced clock wait for the presenter; nothing goes into the
    // decks and the result stays 0; a rebroadcast start is dropped.
    engine->StudioMode = kLiveAssist;
    event(NextEventKind::CommercialBreak, at(12, 0), 5, "17", at(12, 1), 44);
    event(NextEventKind::ForcedClock, at(12, 0), 6, "3", OleDate(), 45);
    event(NextEventKind::RebroadcastStart, at(12, 0), 7, "8");
    EXPECT_EQ(events->InsertEventIfNeeded(Clock::nowOle(), 0), 0);
    ASSERT_EQ(engine->lstComWait.rowCount(), 2);
    EXPECT_EQ(engine->lstComWait.item(0)->text(), "04/05/2026 12:01:00|44|4");
    EXPECT_EQ(engine->lstComWait.item(0)->data(Qt::UserRole).toInt(), 17);
    EXPECT_EQ(engine->lstComWait.item(1)->text(), "04/05/2026 12:00:00|45|5");
    EXPECT_TRUE(events->NextEvents.isEmpty());
    EXPECT_TRUE(engine->Decks().isEmpty(1));
    EXPECT_EQ(started, 0);

    // A rebroadcast end two minutes past is dropped in automation...
    engine->StudioMode = kAutomation;
    event(NextEventKind::RebroadcastEnd, at(12, 0), 4, "5");
    EXPECT_EQ(events->InsertEventIfNeeded(Clock::nowOle(), 0), 0);
    EXPECT_EQ(engine->EndedRebroadcastID, 0);
    // ...but still ends the running entry of an automatic rebroadcast.
    engine->StudioMode = kAutoRebroadcastMode;
    StudioProperties.AutoRebroadcastEntry() = 5;
    event(NextEventKind::RebroadcastEnd, at(12, 0), 4, "5");
    EXPECT_EQ(events->InsertEventIfNeeded(Clock::nowOle(), 0), 1);
    EXPECT_EQ(engine->StudioMode, kAutomation);
    EXPECT_EQ(engine->EndedRebroadcastID, 5);

    // A rebroadcast start with automatic rebroadcast on: started in its own minute; one of an
    // earlier minute stays listed. Both answer 2.
    StudioProperties.AutoRebroadcastEnabled = 1;
    event(NextEventKind::RebroadcastStart, at(12, 2), 7, "9");
    EXPECT_EQ(events->InsertEventIfNeeded(Clock::nowOle(), 0), 2);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(StudioProperties.AutoRebroadcastEntry(), 9);
    EXPECT_TRUE(events->NextEvents.isEmpty());
    event(NextEventKind::RebroadcastStart, at(12, 1), 7, "10");
    EXPECT_EQ(events->InsertEventIfNeeded(at(12, 1, 30), 0), 2);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(events->NextEvents.count(), 1);
    // The start of the rebroadcast that is running, listed again by a rebuild, is not started
    // again.
    events->NextEvents.clear();
    engine->StudioMode = kAutoRebroadcastMode;
    StudioProperties.AutoRebroadcastEntry() = 9;
    event(NextEventKind::RebroadcastStart, at(11, 30), 7, "9");
    EXPECT_EQ(events->InsertEventIfNeeded(Clock::nowOle(), 0), 0);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(events->NextEvents.isEmpty());
}

// With the air's writer running, the break's inserted mark is the writer's: the studio's thread
// commits nothing for it, and until the writer has written it (here it is busy with a file
// first) a clearing or a rebuild of the coming events keeps the break's row as the
// inserted one it is.
TEST_F(EventInsertionTest, TheInsertedMarkIsWrittenByTheAirsWriterAndHoldsMeanwhile) {
    FixedClock clock(2011, 5, 3, 10, 29, 0);
    engine->StudioMode = kLiveAssist;
    fillDecks(1, 2);
    const OleDate breakTime = OleDate::fromParts(2011, 5, 3, 10, 30);
    withBreak({spotFile("S1", "spot.wav"), spotFile("S2", "spot.wav")}, breakTime);
    const double day = OleDate::fromParts(2011, 5, 3).value();
    insert("Com_BreakInsertionInfo",
           {{"AUID", 1532}, {"fldComBreakID", 17}, {"fldComBreakDate", day}});
    // Another instance of the same day, not in the decks: the clearing takes it as before.
    insert("Com_BreakInsertionInfo",
           {{"AUID", 1533}, {"fldComBreakID", 18}, {"fldComBreakDate", day}});

    AirWriter::start();
    // The writer is kept busy with a file until released: the mark waits behind it.
    std::atomic<bool> release{false};
    AirWriter::postFile("test", [&release](QString&) {
        while (!release) QThread::msleep(5);
        return true;
    });
    CommitWatch commits(MainConnection());
    const auto stop = qScopeGuard([&] {
        commits.end();
        release = true;
        AirWriter::stop();
    });

    events->InsertSpotsList(17, breakTime, 3, 1532);
    EXPECT_EQ(deckTitles(3, 4), QStringList({"S1", "S2"}));
    EXPECT_EQ(debugLines().filter("UPDATE SPOTS RECORDSET TO INSERTED 1").size(), 1);
    EXPECT_EQ(commits.count, 0);
    EXPECT_EQ(
        count("SELECT COALESCE(fldInserted, 0) FROM Com_BreakInsertionInfo WHERE AUID = 1532"), 0)
        << "the writer is busy";

    events->ClearAllEvents();
    events->CheckPendingEvent();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE AUID = 1532"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE AUID = 1533"), 0);

    release = true;
    ASSERT_TRUE(AirWriter::drain(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(count("SELECT fldInserted FROM Com_BreakInsertionInfo WHERE AUID = 1532"), -1);
    events->ClearAllEvents();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE AUID = 1532"), 1);
}

TEST_F(EventInsertionTest, CommercialBreakLinksLabelsAndMarks) {
    FixedClock clock(2011, 5, 3, 10, 29, 0);
    engine->StudioMode = kLiveAssist;
    fillDecks(1, 4);
    QList<qint64> files;
    for (const char* alias : {"S1", "S2", "S3", "S4", "S5"}) files << spotFile(alias, "spot.wav");
    const OleDate breakTime = OleDate::fromParts(2011, 5, 3, 10, 30);
    withBreak(files, breakTime);
    insert("Com_BreakInsertionInfo", {{"AUID", 1532},
                                      {"fldComBreakID", 17},
                                      {"fldComBreakDate", OleDate::fromParts(2011, 5, 3).value()}});
    engine->timers.tmrSchedule.setEnabled(true);
    events->InsertSpotsList(17, breakTime, 3, 1532);
    EXPECT_EQ(deckTitles(3, 7), QStringList({"S1", "S2", "S3", "S4", "S5"}));
    EXPECT_EQ(engine->Decks().text(File, 8), "f3.wav");
    EXPECT_EQ(engine->Decks().text(File, 9), "f4.wav");
    EXPECT_EQ(engine->Decks().text(EventLink, 3), "1532|17|03/05/2011");
    EXPECT_EQ(engine->Decks().text(InfoLine, 4), "<lblYouGotAdds> @ 10:30, Track 2/5");
    EXPECT_EQ(engine->Decks().text(InfoLine, 7), "<lblYouGotAdds> @ 10:30, Track 5/5");
    EXPECT_EQ(debugLines().filter("UPDATE SPOTS RECORDSET TO INSERTED 1").size(), 1);
    EXPECT_EQ(count("SELECT fldInserted FROM Com_BreakInsertionInfo WHERE AUID = 1532"), -1);
    EXPECT_TRUE(engine->timers.tmrSchedule.isEnabled());

    // A spot whose file row is gone: the break closes up, nothing is left between.
    fillDecks(1, 2);
    for (int d = 3; d <= 12; ++d) engine->Decks().clear(d);
    exec("DELETE FROM Com_Files WHERE fldAlias = 'S3'");
    events->InsertSpotsList(17, breakTime, 0, 0);
    EXPECT_EQ(deckTitles(1, 4), QStringList({"S1", "S2", "S4", "S5"}));
    EXPECT_EQ(engine->Decks().text(File, 5), "f1.wav");
    EXPECT_EQ(engine->Decks().text(InfoLine, 3), "<lblYouGotAdds> @ 10:30, Track 4/5");
    EXPECT_EQ(engine->Decks().text(EventLink, 1), "0|17|03/05/2011");

    // A break without commercials inserts nothing and is still marked.
    exec("UPDATE Com_BreakInsertionInfo SET fldInserted = 0");
    withBreak({}, breakTime);
    events->InsertSpotsList(17, breakTime, 1, 1532);
    EXPECT_EQ(deckTitles(1, 4), QStringList({"S1", "S2", "S4", "S5"}));
    EXPECT_EQ(count("SELECT fldInserted FROM Com_BreakInsertionInfo WHERE AUID = 1532"), -1);

    // A failing assembly or update reaches the caller; the timer gets its state back.
    struct Case {
        bool assemblyFails, tableGone, absent;
    };
    for (const Case c :
         {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        withBreak(files, breakTime, c.assemblyFails);
        if (c.tableGone) exec("ALTER TABLE Com_BreakInsertionInfo RENAME TO Gone");
        if (c.absent) breakAssembly() = {};
        for (bool on : {true, false}) {
            engine->timers.tmrSchedule.setEnabled(on);
            EXPECT_THROW(events->InsertSpotsList(17, breakTime, 1, 0), VbError);
            EXPECT_EQ(engine->timers.tmrSchedule.isEnabled(), on);
        }
        if (c.tableGone) exec("ALTER TABLE Gone RENAME TO Com_BreakInsertionInfo");
    }
    // Through the walk the failure is reported with the timer's state.
    engine->StudioMode = kAutomation;
    withBreak(files, breakTime, true);
    event(NextEventKind::CommercialBreak, breakTime, 5, "17", breakTime, 1532);
    engine->timers.tmrSchedule.setEnabled(false);
    takeErrors();
    EXPECT_EQ(events->InsertEventIfNeeded(breakTime, 0), 1);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Error: InsertEventIfNeeded:")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith("\r\nTimer Was False")) << errors[0].toStdString();
}

TEST_F(EventInsertionTest, StoredPlaylistsInStoredAndShuffledOrder) {
    FixedClock clock(2026, 5, 4, 12, 0, 0);
    engine->StudioMode = kLiveAssist;
    const QStringList titles = songTitles(25, "x.wav");
    QList<std::pair<qint32, qint64>> rows;
    for (qint64 id : songIds) rows << std::make_pair(qint32(kSong), id);
    const qint64 long25 = playlist("Long", rows);
    fillDecks(1, 12);
    events->InsertPlaylist(long25, 0, 0, false);
    EXPECT_EQ(deckTitles(1, 10), titles.mid(0, 10));
    EXPECT_EQ(engine->Decks().text(File, 11), "f11.wav");  // overwritten, not pushed down
    EXPECT_EQ(engine->Decks().text(InfoLine, 1), "Playlist: 'Long', Track 1");
    EXPECT_EQ(engine->Decks().text(InfoLine, 10), "Playlist: 'Long', Track 10");
    // The playlist's own cues replace the song's.
    EXPECT_EQ(engine->Decks().number(MixPos, 4), 7.5);
    EXPECT_EQ(engine->Decks().number(StartPos, 4), 0.25);
    EXPECT_EQ(engine->Decks().number(PlayLength, 4), 7.25);
    EXPECT_EQ(debugLines()
                  .filter("Playlist Just Inserted  = Long, Random Order: 0 "
                          "(0=Normal, 1=Random)")
                  .size(),
              1);

    // The editor's form fills from the first deck the clearing after a playlist empties.
    for (int d = 1; d <= 12; ++d) engine->Decks().clear(d);
    fillDecks(1, 2);
    fillDecks(3, 5, kAutoRefill);
    events->InsertPlaylist(long25, 0);
    EXPECT_EQ(engine->Decks().text(File, 2), "f2.wav");
    EXPECT_EQ(deckTitles(3, 12), titles.mid(0, 10));
    EXPECT_TRUE(engine->Decks().isEmpty(13));

    // Shuffled: the jingles keep places 1 and 4, the songs change places among 2, 3 and 5.
    const qint64 jingle1 = addElement(kJingle, "J1", "j1.wav", 0, 3);
    const qint64 jingle2 = addElement(kJingle, "J2", "j2.wav", 0, 3);
    const qint64 mixed = playlist("Mixed", {{kJingle, jingle1},
                                            {kSong, songIds[0]},
                                            {kSong, songIds[1]},
                                            {kJingle, jingle2},
                                            {kSong, songIds[2]}});
    QSet<QString> orders;
    for (int run = 0; run < 12; ++run) {
        for (int d = 1; d <= 20; ++d) engine->Decks().clear(d);
        fillDecks(1, 2);
        events->InsertPlaylist(mixed, 2, 1, true);
        EXPECT_EQ(engine->Decks().text(File, 1), "f1.wav");
        EXPECT_EQ(engine->Decks().text(Title, 2), "J1");
        EXPECT_EQ(engine->Decks().text(Title, 5), "J2");
        const QStringList songs = {engine->Decks().text(Title, 3), engine->Decks().text(Title, 4),
                                   engine->Decks().text(Title, 6)};
        EXPECT_EQ(QSet<QString>(songs.begin(), songs.end()),
                  QSet<QString>({"Song 1", "Song 2", "Song 3"}));
        EXPECT_EQ(engine->Decks().text(File, 7), "f2.wav");  // pushed down
        orders << songs.join(",");
    }
    EXPECT_GT(orders.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p AND "
                    "fldTrackIndex = 2 AND fldRandomOrder IN (1, 4)",
                    {{"p", mixed}}),
              2);

    // A shuffled playlist without songs inserts nothing; a missing title says so.
    const qint64 jingles = playlist("Jingles", {{kJingle, jingle1}});
    for (int d = 1; d <= 20; ++d) engine->Decks().clear(d);
    events->InsertPlaylist(jingles, 1, 1, false);
    EXPECT_TRUE(engine->Decks().isEmpty(1));
    EXPECT_EQ(debugLines().filter("Playlist Just Inserted  = Jingles, Random Order: 1").size(), 1);
    takeErrors();
    events->InsertPlaylist(4711, 1, 0, false);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors[0].startsWith("Internal Playlist Database Error. The playlist called does "
                             "not exist in the playlist titles database."));

    // Through the walk a play time deleted meanwhile is reported and the walk goes on.
    const qint64 gone = playTime(long25, at(12, 0));
    exec("DELETE FROM Playlists_DateTimes WHERE AUID = :a", {{"a", gone}});
    const qint64 kept = playTime(mixed, at(12, 0));
    event(NextEventKind::TimedPlaylist, at(12, 0), 7, QString::number(gone));
    event(NextEventKind::TimedPlaylist, at(12, 0), 7, QString::number(kept));
    EXPECT_EQ(events->InsertEventIfNeeded(at(12, 0), 0), 1);
    EXPECT_GE(takeErrors().size(), 1);
    EXPECT_EQ(engine->Decks().text(Title, 1), "J1");
    EXPECT_EQ(engine->Decks().whole(EventLink, 1), kept);
}

TEST_F(EventInsertionTest, ForcedClockFillsItsDecksWithoutAHole) {
    FixedClock clock(2026, 5, 4, 12, 0, 0);
    engine->StudioMode = kAutomation;
    songTitles(6, "x.wav");
    const qint64 names = insert("tblForceClocks_Names", {{"fldForceClockTitle", "Top Six"},
                                                         {"fldForceClockReference", 9},
                                                         {"fldEnabled", -1},
                                                         {"fldBrivonDescription", "Noon"}});
    const qint64 timeId =
        insert("tblForceClocks_Times",
               {{"fldRefForceClock", names}, {"fldDayOfWeek", 0}, {"fldTimeOfDay", 0.5}});
    for (int p = 1; p <= 6; ++p)
        insert("Clocks_Schedule", {{"fldClockRefNumber", 9}, {"fldPosition", p}});
    const qint64 insertion =
        insert("tblForceClocks_InsertionInfo",
               {{"fldForceClockTimeID", timeId}, {"fldFCDate", at(0, 0).value()}});
    QList<int> positions;
    withScheduler();
    onAirServices().scheduling.scSelectClockTrack = [&](double clockRef, qint16 position, OleDate,
                                                        qint32& kind, double& id, QString& caption,
                                                        double&, bool) -> qint32 {
        EXPECT_EQ(clockRef, 9);
        positions << position;
        caption = QString("Pos %1").arg(position);
        kind = kSong;
        if (position == 3) return 0;
        id = double(songIds[position - 1]);
        return 1;
    };
    fillDecks(1, 3);
    qint32 entries = 0;
    CommitWatch commits(MainConnection());
    events->InsertForceClock(double(timeId), 2, entries, double(insertion));
    // What the clock's choices wrote (here the problem row of position 3) and the mark: one flush.
    EXPECT_EQ(commits.count, 1);
    commits.end();
    EXPECT_EQ(entries, 6);
    EXPECT_EQ(positions, QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(engine->Decks().text(File, 1), "f1.wav");
    EXPECT_EQ(deckTitles(2, 6), QStringList({"Song 1", "Song 2", "Song 4", "Song 5", "Song 6"}));
    EXPECT_EQ(engine->Decks().text(File, 7), "f2.wav");
    EXPECT_EQ(engine->Decks().text(File, 8), "f3.wav");
    EXPECT_TRUE(engine->Decks().isEmpty(9));
    EXPECT_EQ(engine->Decks().text(InfoLine, 4),
              "ForceClock: Top Six, <msgBasedOnClock> 'Noon', Track 4,Pos 4");
    EXPECT_EQ(engine->Decks().whole(Origin, 4), kForcedClock);
    EXPECT_EQ(engine->Decks().whole(EventLink, 4), insertion);
    EXPECT_EQ(problemTitles(),
              QStringList({"Force-Clock Track Not Found / FORCECLOCK CLOCK POSITION 3 (Pos 3)"}));
    EXPECT_EQ(count("SELECT fldErrorPriority FROM tblErrors"), 2);
    EXPECT_EQ(count("SELECT fldFCInserted FROM tblForceClocks_InsertionInfo"), -1);

    // Without the music scheduler no deck is reserved; one problem row a run says so.
    exec("DELETE FROM tblErrors");
    exec("UPDATE tblForceClocks_InsertionInfo SET fldFCInserted = 0");
    onAirServices().scheduling.scSelectClockTrack = nullptr;
    for (int i = 0; i < 2; ++i) events->InsertForceClock(double(timeId), 2, entries, insertion);
    EXPECT_EQ(engine->Decks().text(Title, 2), "Song 1");
    EXPECT_EQ(engine->Decks().text(File, 9), "");
    EXPECT_EQ(problemTitles(), QStringList({"Music scheduling / Not Available In This Build"}));
    EXPECT_EQ(count("SELECT fldFCInserted FROM tblForceClocks_InsertionInfo"), 0);

    // A clock without entries inserts nothing and stays unmarked.
    exec("DELETE FROM Clocks_Schedule");
    events->InsertForceClock(double(timeId), 2, entries, insertion);
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(debugLines().filter("** NO FORCELOCK ELEMENTS FOUND **").size(), 1);
    EXPECT_EQ(count("SELECT fldFCInserted FROM tblForceClocks_InsertionInfo"), 0);
}

TEST_F(EventInsertionTest, TheScheduleTickPutsTimedPlaylistsIntoTheDecks) {
    FixedClock clock(2026, 5, 4, 12, 3, 30);
    auto& services = onAirServices().events;
    services.CheckPendingEvent = [this] { events->CheckPendingEvent(); };
    services.RefreshEventWindow = [this] { events->RefreshEventWindow(); };
    services.InsertEventIfNeeded = [this](OleDate t, qint32 d) {
        return events->InsertEventIfNeeded(t, d);
    };
    const QString audio = tone("bed.wav", 4, 330);
    songTitles(4, audio);
    const qint64 first = playlist("Demo Hour", {{kSong, songIds[0]}, {kSong, songIds[1]}});
    const qint64 second = playlist("Demo Shuffle", {{kSong, songIds[2]}, {kSong, songIds[3]}});
    const qint64 at5 = playTime(first, at(12, 5));
    const qint64 at10 = playTime(second, at(12, 10), 1);
    engine->StudioMode = kAutomation;

    engine->tmrSchedule_Timer();  // the first tick's minute rebuilds the list
    ASSERT_EQ(events->NextEvents.count(), 2);
    ASSERT_EQ(events->eventWindowLines().size(), 2);
    EXPECT_EQ(events->eventWindowLines()[0].text, "12:05:00->  Playlist (Demo Hour) 00:10:00");
    clock.set(at(12, 4, 59, 4).toDateTime().addMSecs(500));
    engine->tmrSchedule_Timer();
    EXPECT_TRUE(engine->Decks().isEmpty(1));

    clock.set(at(12, 5).toDateTime());
    {
        // The play time's mark, the playlist's order and its songs' rests: one flush, made with
        // the songs in the decks; the list of coming events made again after it is the other.
        // The refill that ends the insertion lets the air switch: from the moment the songs are
        // in the decks, one that sounds is known as the first of that play time.
        QStringList deck1AtCommits;
        bool awaited = true;
        CommitWatch commits(MainConnection(), [&] {
            deck1AtCommits << engine->Decks().text(Title, 1);
            awaited = awaited && engine->timedPlaylistsAwaitingAir.contains(at5);
        });
        engine->tmrSchedule_Timer();
        EXPECT_EQ(deck1AtCommits, QStringList({"Song 1", "Song 1"}));
        EXPECT_TRUE(awaited);
    }
    EXPECT_EQ(deckTitles(1, 2), QStringList({"Song 1", "Song 2"}));
    EXPECT_EQ(engine->Decks().whole(EventLink, 1), at5);
    EXPECT_TRUE(engine->timers.tmrSchedule.isEnabled());
    // The next minute's rebuild keeps the inserted play time out.
    clock.set(at(12, 6).toDateTime());
    engine->tmrSchedule_Timer();
    ASSERT_EQ(events->NextEvents.count(), 1);
    EXPECT_EQ(events->NextEvents.at(0).fldEventInternalInfo, QString::number(at10));

    clock.set(at(12, 10).toDateTime().addMSecs(200));
    engine->tmrSchedule_Timer();
    const QStringList songs = deckTitles(1, 2);
    EXPECT_EQ(QSet<QString>(songs.begin(), songs.end()), QSet<QString>({"Song 3", "Song 4"}));
    EXPECT_EQ(engine->Decks().whole(EventLink, 1), at10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes WHERE fldIfInserted = -1"), 2);
    EXPECT_TRUE(events->NextEvents.isEmpty());
}

// A play time that falls due while the walk is put off (the air's writer commits), or later in
// the tick than the walk, is still in the list when the new minute's rebuild comes first: the
// walk after it puts it on air. Without its turn it would never air.
TEST_F(EventInsertionTest, APlayTimeDueBeforeItsWalkSurvivesTheMinutesRebuild) {
    FixedClock clock(2026, 5, 4, 12, 4, 30);
    const QString audio = tone("bed.wav", 4, 330);
    songTitles(2, audio);
    const qint64 hour = playlist("Demo Hour", {{kSong, songIds[0]}, {kSong, songIds[1]}});
    const qint64 at5 = playTime(hour, at(12, 5));
    engine->StudioMode = kAutomation;
    events->CheckPendingEvent();
    ASSERT_EQ(events->NextEvents.count(), 1);
    clock.set(at(12, 4, 59).toDateTime().addMSecs(700));
    events->InsertEventIfNeeded(Clock::nowOle(), 0);
    ASSERT_TRUE(engine->Decks().isEmpty(1));

    clock.set(at(12, 5).toDateTime().addMSecs(400));
    events->CheckPendingEvent();
    ASSERT_EQ(events->NextEvents.count(), 1) << "dropped before its walk";
    events->InsertEventIfNeeded(Clock::nowOle(), 0);
    EXPECT_EQ(engine->Decks().whole(EventLink, 1), at5);
    // Once inserted, a later rebuild lists it no more.
    clock.set(at(12, 6).toDateTime());
    events->CheckPendingEvent();
    EXPECT_TRUE(events->NextEvents.isEmpty());
}

}  // namespace
}  // namespace brivon::test
