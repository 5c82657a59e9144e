// The coming-events list: its rebuild from timed playlists, commercial breaks (a double of the
// break assembly), rebroadcasts and forced clocks, the clearing of the insertion rows, and the
// event window's lines.
#include "OnAirFixture.h"
#include "onair/engine/StudioEvents.h"
#include "platform/Clock.h"
#include "shell/RunMarker.h"
#include "shell/Studio_Exclusive.h"

namespace brivon::test {
namespace {

using namespace onair;

class ComingEventsTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        for (const char* key :
             {"Commercials", "lblThisLength", "msgNotCheckingSpots", "msgRebStart", "msgRebFinish"})
            LanguageDictionary::instance().add(key, bracket(key));
        breakAssembly() = {};
        events = std::make_unique<StudioEvents>(*engine);
        StudioProperties.SpotsEnabled = 1;
        StudioProperties.EventsInLive = 1;
        GenProperties.WarnForCommercials = 1;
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
    qint64 timedPlaylist(const QString& title, OleDate when, bool inserted = false) {
        const qint64 t =
            insert("Playlists_Titles", {{"fldTitle", title}, {"fldTotalTime", "00:10:00"}});
        return insert(
            "Playlists_DateTimes",
            {{"OrigAUID", t}, {"fldDateTime", when.value()}, {"fldIfInserted", inserted ? -1 : 0}});
    }
    // Breaks of the day at the given minutes (one key each), with their spot counts.
    void withBreaks(QList<std::pair<QTime, int>> day) {
        breakAssembly().GetNextBreakTime = [day](OleDate after, OleDate& when) -> qint32 {
            const QDateTime a = after.toDateTime();
            const QTime hm(a.time().hour(), a.time().minute());
            for (int i = 0; i < day.size(); ++i)
                if (day[i].first >= hm) {
                    when = OleDate::fromDateTime(QDateTime(a.date(), day[i].first));
                    return 17 + i;
                }
            if (day.isEmpty()) return 0;
            when = OleDate::fromDateTime(QDateTime(a.date().addDays(1), day[0].first));
            return 17;
        };
        breakAssembly().GetSpotBreakRecordset =
            [this, day](qint32 id, OleDate search, OleDate& onAir, bool& now, double& length,
                        bool skipMixing, bool) -> std::optional<BreakSpots> {
            EXPECT_TRUE(skipMixing);  // listing never turns the campaigns' files
            assembled << id;
            const QDateTime s = search.toDateTime();
            const QTime t = day[id - 17].first;
            onAir = OleDate::fromDateTime(QDateTime(
                t >= QTime(s.time().hour(), s.time().minute()) ? s.date() : s.date().addDays(1),
                t));
            now = false;
            length = day[id - 17].second == 2 ? 0 : 75;  // all spots before the time base
            BreakSpots spots;
            for (int i = 0; i < day[id - 17].second; ++i)
                spots.rows << QVariantList(BreakSpots::FieldCount);
            return spots;
        };
    }
    QStringList listed() {
        QStringList out;
        for (int r = 0; r < events->NextEvents.count(); ++r) {
            const NextEvent& e = events->NextEvents.at(r);
            out << QString("%1 %2 %3 %4")
                       .arg(OleDate(e.fldEventTime).toDateTime().toString("dd hh:mm:ss"))
                       .arg(e.fldEvent)
                       .arg(e.fldPriorityIfSameTime)
                       .arg(e.fldEventExternalInfo);
        }
        return out;
    }
    std::unique_ptr<StudioEvents> events;
    QList<qint32> assembled;
};

TEST_F(ComingEventsTest, TimedPlaylistsInTheComingHour) {
    FixedClock clock(2026, 5, 4, 12, 0, 0);
    timedPlaylist("Early", at(11, 59, 59));
    timedPlaylist("Noon", at(12, 0));
    timedPlaylist("Done", at(12, 10), true);
    timedPlaylist("Late", at(12, 59));
    timedPlaylist("End", at(13, 0));
    timedPlaylist("Beyond", at(13, 1));
    // A title deleted meanwhile: reported, the walk goes on.
    insert("Playlists_DateTimes", {{"OrigAUID", 999}, {"fldDateTime", at(12, 30).value()}});
    engine->StudioMode = kAutomation;
    engine->timers.tmrSchedule.setEnabled(false);
    engine->timers.tmrSequenceMusic.setEnabled(true);
    events->CheckPendingEvent();
    EXPECT_EQ(listed(), QStringList({"04 12:00:00 11 7 Playlist (Noon) 00:10:00",
                                     "04 12:59:00 11 7 Playlist (Late) 00:10:00",
                                     "04 13:00:00 11 7 Playlist (End) 00:10:00"}));
    EXPECT_EQ(debugLines().filter("CPE Added a spot PLAYLIST").size(), 3);
    EXPECT_EQ(debugLines().filter("CLEAR ALL EVENTS CALLED").size(), 1);
    EXPECT_EQ(debugLines().filter("Commercial break assembly: Not Available In This Build").size(),
              1);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Check Pending Event Error: ")) << errors[0].toStdString();
    // The timers as they were; event IDs are distinct running numbers.
    EXPECT_FALSE(engine->timers.tmrSchedule.isEnabled());
    EXPECT_TRUE(engine->timers.tmrSequenceMusic.isEnabled());
    EXPECT_NE(events->NextEvents.at(0).ID, events->NextEvents.at(1).ID);
    ASSERT_EQ(events->eventWindowLines().size(), 3);
    EXPECT_EQ(events->eventWindowLines()[0].text, "12:00:00->  Playlist (Noon) 00:10:00");
    EXPECT_EQ(events->eventWindowLines()[0].id, *events->NextEvents.at(0).ID);
}

TEST_F(ComingEventsTest, CommercialBreaksAndTheirInsertionRows) {
    // 23:30: breaks at 23:45 (3 spots), 00:10 next day (all spots before the time base: length
    // 0, still listed), and 00:31 beyond the hour is still found from 00:30.
    FixedClock clock(2026, 5, 4, 23, 30, 0);
    withBreaks({{QTime(0, 10), 2}, {QTime(0, 31), 1}, {QTime(23, 45), 3}});
    engine->StudioMode = kAutomation;
    GenProperties.ScheduleAutoComEarlier = 2;
    events->CheckPendingEvent();
    EXPECT_EQ(listed(), QStringList({"04 23:43:00 4 5 3 <Commercials> (<lblThisLength> 01:15\")",
                                     "05 00:08:00 4 5 2 <Commercials> (<lblThisLength> n/a)",
                                     "05 00:29:00 4 5 1 <Commercials> (<lblThisLength> 01:15\")"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE fldComBreakID = 17 AND "
                    "fldRealBreakDate = :d",
                    {{"d", OleDate::fromParts(2026, 5, 5).value()}}),
              1);
    EXPECT_EQ(events->NextEvents.at(0).fldSpotsInsertionInfoID,
              count("SELECT AUID FROM Com_BreakInsertionInfo WHERE fldComBreakID = 19"));

    // An inserted instance stays out; the others are listed again with their rows.
    exec("UPDATE Com_BreakInsertionInfo SET fldInserted = -1 WHERE fldComBreakID = 19");
    events->CheckPendingEvent();
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo"), 3);

    // Live assist: a lead of WarnForCommercials; with events off in live assist, nothing.
    engine->StudioMode = kLiveAssist;
    StudioProperties.EventsInLive = 0;
    events->CheckPendingEvent();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo"), 1);

    // A break with no spots: neither listed nor given a row.
    StudioProperties.EventsInLive = 1;
    exec("DELETE FROM Com_BreakInsertionInfo");
    withBreaks({{QTime(23, 50), 0}});
    events->CheckPendingEvent();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo"), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// The minute's rebuild keeps the rows of what is still to come: a minute that brings nothing
// new writes nothing (no flush of the station's file on the studio's thread), and only the row of
// what is no longer listed goes.
TEST_F(ComingEventsTest, ARebuildThatFindsNothingNewWritesNothing) {
    FixedClock clock(2026, 5, 4, 12, 0, 0);
    engine->StudioMode = kAutomation;
    withBreaks({{QTime(12, 15), 2}, {QTime(12, 45), 3}});
    const qint64 names = insert("tblForceClocks_Names", {{"fldForceClockTitle", "Noon"},
                                                         {"fldForceClockReference", 9},
                                                         {"fldEnabled", -1},
                                                         {"fldStartDate", 40000.0},
                                                         {"fldExpireDate", 50000.0}});
    insert("tblForceClocks_Times", {{"fldRefForceClock", names},
                                    {"fldDayOfWeek", 0},
                                    {"fldTimeOfDay", OleDate::fromTime(QTime(12, 30)).value()},
                                    {"fldBeforeAdBreak", 0}});
    auto rows = [&] {
        QStringList out;
        db::Query q(MainConnection(),
                    "SELECT 'break ' || AUID || ' ' || fldComBreakID FROM Com_BreakInsertionInfo "
                    "UNION ALL SELECT 'clock ' || ID FROM tblForceClocks_InsertionInfo ORDER BY 1");
        EXPECT_TRUE(q.exec());
        while (q.next()) out << q.value(0).toString();
        return out;
    };
    auto changes = [] {
        db::Query q(MainConnection(), "SELECT total_changes()");
        return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
    };
    events->CheckPendingEvent();
    const QStringList first = listed();
    const QStringList firstRows = rows();
    // The two breaks, tomorrow's first one past the hour, and the forced clock.
    ASSERT_EQ(first.size(), 4);
    ASSERT_EQ(firstRows.size(), 4);

    const qint64 before = changes();
    events->CheckPendingEvent();
    EXPECT_EQ(changes(), before) << "a rebuild with nothing new wrote rows";
    EXPECT_EQ(listed(), first);
    EXPECT_EQ(rows(), firstRows);
    for (int r = 0; r < events->NextEvents.count(); ++r) {
        const NextEvent& e = events->NextEvents.at(r);
        if (e.fldEvent != NextEventKind::CommercialBreak) continue;
        EXPECT_TRUE(firstRows.contains(
            QString("break %1 %2").arg(e.fldSpotsInsertionInfoID).arg(e.fldEventInternalInfo)));
    }

    // The 12:15 break loses its spots: its rows (today's and tomorrow's) go, the others stay.
    withBreaks({{QTime(12, 15), 0}, {QTime(12, 45), 3}});
    events->CheckPendingEvent();
    EXPECT_EQ(listed().size(), 2);
    QStringList left = firstRows;
    left.removeIf([](const QString& r) { return r.startsWith("break") && r.endsWith(" 17"); });
    EXPECT_EQ(rows(), left);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ComingEventsTest, EventWindowLines) {
    NextEvent e;
    e.ID = 41;
    e.fldEventTime = at(14, 30).value();
    e.fldEvent = NextEventKind::CommercialBreak;
    e.fldEventExternalInfo = "Commercial break";
    e.fldPriorityIfSameTime = 5;
    events->NextEvents.addNew(e);
    engine->StudioMode = kRebroadcastMode;
    StudioProperties.RebroadcastSpotsOn = 0;
    events->RefreshEventWindow();
    ASSERT_EQ(events->eventWindowLines().size(), 1);
    EXPECT_EQ(events->eventWindowLines()[0].text, "14:30:00->  Commercial break");
    EXPECT_EQ(events->eventWindowLines()[0].id, 41);
    engine->StudioMode = kAutoRebroadcastMode;
    events->RefreshEventWindow();
    ASSERT_EQ(events->eventWindowLines().size(), 2);
    EXPECT_EQ(events->eventWindowLines()[1].text, "<msgNotCheckingSpots>");

    // Clearing keeps inserted and cancelled rows only.
    insert("Com_BreakInsertionInfo", {{"fldComBreakID", 1}});
    insert("Com_BreakInsertionInfo", {{"fldComBreakID", 2}, {"fldInserted", -1}});
    insert("Com_BreakInsertionInfo", {{"fldComBreakID", 3}, {"fldCanceled", -1}});
    insert("tblForceClocks_InsertionInfo", {{"fldForceClockTimeID", 1}});
    insert("tblForceClocks_InsertionInfo", {{"fldForceClockTimeID", 2}, {"fldFCInserted", -1}});
    events->ClearAllEvents();
    EXPECT_TRUE(events->NextEvents.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblForceClocks_InsertionInfo"), 1);
}

TEST_F(ComingEventsTest, RebroadcastsAroundTheWindow) {
    auto add = [this](int weekday, int hour, int minute, double seconds, const QString& text) {
        return insert(
            "Rebroadcast_ScheduleV2",
            {{"fldTimeDayStart", OleDate::fromParts(1900, 1, 6 + weekday, hour, minute).value()},
             {"fldDuration", seconds},
             {"fldRebroadcastText", text}});
    };
    // 4 May 2026 is a Monday.
    add(1, 23, 30, 7200, "Night \"Relay\"");  // Sunday 23:30 for two hours
    add(2, 1, 29, 600, "Ahead 59");
    add(2, 1, 31, 600, "Ahead 61");
    add(2, 0, 20, 600, "Ends now");
    add(2, 0, 19, 599, "Ended");
    const qint64 done = add(2, 1, 0, 60, "Done");
    engine->EndedRebroadcastID = double(done);
    onAirServices().rebroadcast.StartRebroadcast = [](double, qint16) {};
    FixedClock clock(2026, 5, 4, 0, 30, 0);

    struct Case {
        qint16 mode;
        qint16 autoEnabled;
        bool present;
        QStringList listed;
    };
    const QStringList all = {"03 23:30:00 7 7 Night 'Relay' (<msgRebStart>)",
                             "04 00:20:00 7 7 Ends now (<msgRebStart>)",
                             "04 00:30:00 13 4 Ends now (<msgRebFinish>)",
                             "04 01:29:00 7 7 Ahead 59 (<msgRebStart>)",
                             "04 01:30:00 13 4 Night 'Relay' (<msgRebFinish>)",
                             "04 01:39:00 13 4 Ahead 59 (<msgRebFinish>)"};
    for (const Case& c :
         {Case{kAutomation, 1, true, all}, Case{kAutoRebroadcastMode, 0, true, all},
          Case{kAutomation, 0, true, {}}, Case{kLiveAssist, 1, true, {}},
          Case{kRebroadcastMode, 1, true, {}}, Case{kAutoRebroadcastMode, 1, false, {}}}) {
        engine->StudioMode = c.mode;
        StudioProperties.AutoRebroadcastEnabled = c.autoEnabled;
        if (!c.present) onAirServices().rebroadcast.StartRebroadcast = nullptr;
        events->CheckPendingEvent();
        EXPECT_EQ(listed(), c.listed) << c.mode << " " << c.autoEnabled << " " << c.present;
    }
    EXPECT_EQ(
        debugLines()
            .filter("Rebroadcast, network sync and on-air export: Not Available In This Build")
            .size(),
        1);

    // Sunday 00:30: Saturday's late rebroadcast is still running and is listed.
    onAirServices().rebroadcast.StartRebroadcast = [](double, qint16) {};
    exec("DELETE FROM Rebroadcast_ScheduleV2");
    add(7, 23, 30, 7200, "Saturday night");
    clock.set(QDateTime(QDate(2026, 5, 10), QTime(0, 30)));
    engine->StudioMode = kAutoRebroadcastMode;
    events->CheckPendingEvent();
    EXPECT_EQ(listed(), QStringList({"09 23:30:00 7 7 Saturday night (<msgRebStart>)",
                                     "10 01:30:00 13 4 Saturday night (<msgRebFinish>)"}));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ComingEventsTest, ForcedClocksAndPrioritiesAtOneTime) {
    auto forced = [this](const QString& title, int weekday, int hour, int minute,
                         bool beforeBreak = false, OleDate expires = OleDate(50000)) {
        const qint64 n = insert("tblForceClocks_Names", {{"fldForceClockTitle", title},
                                                         {"fldForceClockReference", 9},
                                                         {"fldEnabled", -1},
                                                         {"fldStartDate", 40000.0},
                                                         {"fldExpireDate", expires.value()}});
        return insert("tblForceClocks_Times",
                      {{"fldRefForceClock", n},
                       {"fldDayOfWeek", weekday},
                       {"fldTimeOfDay", OleDate::fromTime(QTime(hour, minute)).value()},
                       {"fldBeforeAdBreak", beforeBreak ? -1 : 0}});
    };
    // Monday 12:00: at 12:30 a break (5), a forced clock before it (3) and one after it (6), a
    // rebroadcast's end (4), a timed playlist and a rebroadcast start (7).
    FixedClock clock(2026, 5, 4, 12, 0, 0);
    engine->StudioMode = kAutomation;
    StudioProperties.AutoRebroadcastEnabled = 1;
    onAirServices().rebroadcast.StartRebroadcast = [](double, qint16) {};
    withBreaks({{QTime(12, 30), 1}});
    forced("Before", 0, 12, 30, true);
    forced("After", 0, 12, 30);
    const qint64 ownId = forced("Own", 0, 12, 45);
    forced("Tuesday", 1, 12, 30);
    forced("Preset", 0, 12, 40);
    exec("UPDATE tblForceClocks_Names SET fldPreset = -1 WHERE fldForceClockTitle = 'Preset'");
    forced("Expiring", 0, 12, 50, false, OleDate::fromParts(2026, 5, 4, 12, 30));
    const qint64 yesterday = forced("Inserted yesterday", 0, 12, 55);
    const qint64 lastWeek = forced("Inserted last week", 0, 12, 58);
    insert("tblForceClocks_InsertionInfo", {{"fldForceClockTimeID", yesterday},
                                            {"fldFCDate", at(0, 0, 0, 3).value()},
                                            {"fldFCInserted", -1}});
    insert("tblForceClocks_InsertionInfo", {{"fldForceClockTimeID", lastWeek},
                                            {"fldFCDate", at(0, 0, 0, 4).value() - 7},
                                            {"fldFCInserted", -1}});
    insert("Rebroadcast_ScheduleV2",
           {{"fldTimeDayStart", OleDate::fromParts(1900, 1, 8, 12, 20).value()},
            {"fldDuration", 600},
            {"fldRebroadcastText", "Ten"}});
    insert("Rebroadcast_ScheduleV2",
           {{"fldTimeDayStart", OleDate::fromParts(1900, 1, 8, 12, 30).value()},
            {"fldDuration", 60},
            {"fldRebroadcastText", "Next"}});
    timedPlaylist("Half", at(12, 30));
    events->CheckPendingEvent();
    EXPECT_EQ(
        listed(),
        QStringList(
            {"04 12:20:00 7 7 Ten (<msgRebStart>)", "04 12:30:00 5 3 ForceClock (Before)",
             "04 12:30:00 13 4 Ten (<msgRebFinish>)",
             "04 12:30:00 4 5 1 <Commercials> (<lblThisLength> 01:15\")",
             "04 12:30:00 5 6 ForceClock (After)", "04 12:30:00 11 7 Playlist (Half) 00:10:00",
             "04 12:30:00 7 7 Next (<msgRebStart>)", "04 12:31:00 13 4 Next (<msgRebFinish>)",
             "04 12:45:00 5 6 ForceClock (Own)", "04 12:58:00 5 6 ForceClock (Inserted last week)",
             // found from 12:31, inside the window
             "05 12:30:00 4 5 1 <Commercials> (<lblThisLength> 01:15\")"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblForceClocks_InsertionInfo"), 5);
    const int own = events->NextEvents.find(NextEventKind::ForcedClock, QString::number(ownId));
    ASSERT_GE(own, 0);
    EXPECT_EQ(events->NextEvents.at(own).fldSpotsInsertionInfoID,
              count("SELECT ID FROM tblForceClocks_InsertionInfo WHERE fldForceClockTimeID = :t",
                    {{"t", ownId}}));

    // A forced clock falls due with the break of its minute, that is with the break's lead, and
    // with today's break, not tomorrow's.
    GenProperties.ScheduleAutoComEarlier = 2;
    events->CheckPendingEvent();
    EXPECT_EQ(listed().filter("ForceClock (Before)"),
              QStringList({"04 12:28:00 5 3 ForceClock (Before)"}));

    // Across midnight: 00:15 of the next weekday tomorrow, 23:45 today.
    exec("DELETE FROM tblForceClocks_InsertionInfo");
    exec("DELETE FROM Rebroadcast_ScheduleV2");
    withBreaks({});
    forced("Late", 0, 23, 45);
    forced("Early", 1, 0, 15);
    forced("Too early", 1, 0, 31);
    clock.set(QDateTime(QDate(2026, 5, 4), QTime(23, 30)));
    events->CheckPendingEvent();
    EXPECT_EQ(listed(), QStringList({"04 23:45:00 5 6 ForceClock (Late)",
                                     "05 00:15:00 5 6 ForceClock (Early)"}));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ComingEventsTest, LeadMinutesByModeAndCancelledBreaks) {
    // 12:00:30: the break of 12:00 has begun; its search still finds it.
    FixedClock clock(2026, 5, 4, 12, 0, 30);
    withBreaks({{QTime(12, 0), 1}});
    GenProperties.WarnForCommercials = 1;
    GenProperties.ScheduleAutoComEarlier = 2;
    struct Case {
        qint16 mode;
        QString eventTime, programTime;
    };
    for (const Case& c :
         {Case{kLiveAssist, "12:00:30", "12:01:30"}, Case{kAutomation, "11:58:00", "12:00:00"}}) {
        engine->StudioMode = c.mode;
        events->CheckPendingEvent();
        ASSERT_GE(events->NextEvents.count(), 1) << c.mode;
        const NextEvent& e = events->NextEvents.at(0);
        EXPECT_EQ(OleDate(e.fldEventTime).toDateTime().toString("hh:mm:ss"), c.eventTime);
        EXPECT_EQ(OleDate(e.fldRealEventProgramTime).toDateTime().toString("hh:mm:ss"),
                  c.programTime);
    }
    // A cancelled instance stays out of every later list.
    exec("UPDATE Com_BreakInsertionInfo SET fldCanceled = -1 WHERE fldRealBreakDate = :d",
         {{"d", at(0, 0).value()}});
    events->CheckPendingEvent();
    EXPECT_EQ(listed().filter("04 ").size(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE fldCanceled <> 0"), 1);
}

TEST_F(ComingEventsTest, ARebuildOrClearingAskedDuringARebuildRunsAfterIt) {
    FixedClock clock(2026, 5, 4, 12, 0, 0);
    timedPlaylist("Noon", at(12, 10));
    NextEvent old;
    old.fldEventTime = at(11, 0).value();
    old.fldEvent = NextEventKind::TimedPlaylist;
    old.fldEventInternalInfo = "1";
    events->NextEvents.addNew(old);
    // A key handled while the rebuild yields asks for a clearing and a rebuild.
    int countInside = -1;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            events->ClearAllEvents();
            events->CheckPendingEvent();
            countInside = events->NextEvents.count();
        },
        Qt::QueuedConnection);
    events->CheckPendingEvent();
    EXPECT_EQ(countInside, 0);  // asked for while the rebuild's clearing was yielding
    EXPECT_EQ(listed(), QStringList({"04 12:10:00 11 7 Playlist (Noon) 00:10:00"}));
    EXPECT_EQ(debugLines().filter("CLEAR ALL EVENTS CALLED").size(), 2);
    EXPECT_EQ(debugLines().filter("CPE Added a spot PLAYLIST").size(), 2);
}

// A restart after a crash: what fell due while the studio was down, or was inserted and never
// heard, is listed once; what aired is never listed again; a clean end leaves no look-back.
TEST_F(ComingEventsTest, ARestartAfterACrashListsWhatDidNotAirOnce) {
    FixedClock clock(2026, 5, 4, 14, 18, 30);
    withBreaks({{QTime(14, 10), 1}, {QTime(14, 15), 1}, {QTime(14, 17), 1}, {QTime(14, 40), 1}});
    // The 14:17 break aired before the kill: its row is what the start keeps.
    insert("Com_BreakInsertionInfo", {{"fldComBreakID", 19},
                                      {"fldComBreakDate", OleDate::fromParts(2026, 5, 4).value()},
                                      {"fldRealBreakDate", OleDate::fromParts(2026, 5, 4).value()},
                                      {"fldInserted", -1},
                                      {"fldComBroadcasted", -1}});
    timedPlaylist("Long ago", at(14, 5));
    const qint64 unheard = timedPlaylist("Marked, unheard", at(14, 14), true);
    const qint64 heard = timedPlaylist("Heard", at(14, 16), true);
    timedPlaylist("Missed", at(14, 17, 50));
    timedPlaylist("Coming", at(14, 50));
    {
        QFile marker(RunMarkerFile());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        // Songs 41 and 42 picked into the order; 41 aired, 42 never did.
        marker.write(QString("RUN 2026-05-04T13:00:00\r\nAIRED %1\r\nPICK 41 %2\r\nPICK 42 "
                             "%3\r\nSONGAIRED 41\r\n")
                         .arg(heard)
                         .arg(at(14, 17).value(), 0, 'f', 8)
                         .arg(at(14, 21).value(), 0, 'f', 8)
                         .toUtf8());
    }
    engine->StudioMode = kAutomation;
    withScheduler();

    const PreviousRun previous = BeginRunMarker();
    EXPECT_TRUE(previous.unclean);
    EXPECT_EQ(previous.airedPlaylists, QSet<qint64>({heard}));
    PrepareRestartCatchUp(previous);
    EXPECT_EQ(problemTitles().filter("Unexpected Closing Detected..").size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes WHERE AUID = :a AND "
                    "fldIfInserted = 0",
                    {{":a", unheard}}),
              1);
    events->CheckPendingEvent();
    EXPECT_EQ(listed(), QStringList({"04 14:14:00 11 7 Playlist (Marked, unheard) 00:10:00",
                                     "04 14:15:00 4 5 1 <Commercials> (<lblThisLength> 01:15\")",
                                     "04 14:17:50 11 7 Playlist (Missed) 00:10:00",
                                     "04 14:40:00 4 5 1 <Commercials> (<lblThisLength> 01:15\")",
                                     "04 14:50:00 11 7 Playlist (Coming) 00:10:00",
                                     "05 14:10:00 4 5 1 <Commercials> (<lblThisLength> 01:15\")"}));
    EXPECT_EQ(released, QList<qint32>({42}));
    // The look-back and the release are taken once.
    events->CheckPendingEvent();
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(released.size(), 1);

    // This run's marker, its airings, and its clean end; a song picked and aired is not
    // released after a crash.
    NoteTimedPlaylistAired(unheard);
    NoteSongPicked(43, at(14, 25));
    NoteSongPicked(44, at(14, 28));
    NoteSongAired(43);
    EXPECT_TRUE(QFile::exists(RunMarkerFile()));
    {
        const PreviousRun crashed = BeginRunMarker();
        EXPECT_TRUE(crashed.airedPlaylists.contains(unheard));
        ASSERT_EQ(crashed.unairedPicks.size(), 1);
        EXPECT_EQ(crashed.unairedPicks[0].first, 44);
    }
    EndRunMarker();
    EXPECT_FALSE(QFile::exists(RunMarkerFile()));
    const PreviousRun clean = BeginRunMarker();
    EXPECT_FALSE(clean.unclean);
    PrepareRestartCatchUp(clean);
    EXPECT_TRUE(TakeRestartCatchUp().isEmpty());
    EXPECT_EQ(problemTitles().filter("Unexpected Closing Detected..").size(), 1);
    EndRunMarker();
}

// After a crash: the rest of a timed playlist that had begun to air comes back once (a playlist
// never heard is listed whole again instead), and the look-back stops where the crashed run
// began: a break due before it, which its start left out, is not listed.
TEST_F(ComingEventsTest, ARestartTakesBackTheRestOfACutPlaylistAndNothingDueBeforeTheCrashedRun) {
    FixedClock clock(2026, 5, 4, 14, 18, 30);
    withBreaks({{QTime(14, 14), 1}, {QTime(14, 17), 1}});
    const qint64 cut = timedPlaylist("Cut", at(14, 15, 30), true);
    const qint64 unheard = timedPlaylist("Never heard", at(14, 16), true);
    // Heard, but the crash came before its insertion's commit: its inserted mark was lost.
    const qint64 markLost = timedPlaylist("Mark lost", at(14, 17, 30), false);
    {
        QFile marker(RunMarkerFile());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        // Its jingle (element 7) and first song (41) aired; song 43 and the whole other playlist
        // did not.
        marker.write(QString("RUN 2026-05-04T14:15:10.000\r\nAIRED %1\r\nPLPICK 501 %1 2 7\r\n"
                             "PLPICK 502 %1 1 41\r\nPLPICK 503 %1 1 43\r\nPLPICK 504 %2 1 "
                             "44\r\nPLAIRED %1 2 7\r\nPLAIRED %1 1 41\r\nPLPICK 505 %3 1 "
                             "45\r\nPLAIRED %3 1 45\r\n")
                         .arg(cut)
                         .arg(unheard)
                         .arg(markLost)
                         .toUtf8());
    }
    engine->StudioMode = kAutomation;
    withScheduler();
    const PreviousRun previous = BeginRunMarker();
    EXPECT_EQ(previous.coversFrom.toString(Qt::ISODate), "2026-05-04T14:15:10");
    ASSERT_EQ(previous.unairedPlaylistItems.size(), 2);
    PrepareRestartCatchUp(previous);
    const QList<PlaylistPick> rest = TakeUnairedPlaylistItems();
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest[0].dateTime, cut);
    EXPECT_EQ(rest[0].dataRow, 503);
    EXPECT_EQ(rest[0].record, 43);
    EXPECT_TRUE(TakeUnairedPlaylistItems().isEmpty());
    events->CheckPendingEvent();
    const QStringList lines = listed();
    EXPECT_TRUE(lines.filter("04 14:14").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("04 14:17:00 4 5").size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("04 14:16:00 11 7 Playlist (Never heard)").size(), 1);
    EXPECT_TRUE(lines.filter("(Cut)").isEmpty());
    EXPECT_TRUE(lines.filter("(Mark lost)").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes WHERE AUID = :a AND "
                    "fldIfInserted <> 0",
                    {{":a", markLost}}),
              1);

    // Put back and cut again by a second crash: still known, and counted off once it airs.
    NotePlaylistItemPicked(rest[0]);
    {
        const PreviousRun again = BeginRunMarker();
        ASSERT_EQ(again.unairedPlaylistItems.size(), 1);
        EXPECT_EQ(again.unairedPlaylistItems[0].dataRow, 503);
        // This run covered from its catch-up's start, not from its own start.
        EXPECT_EQ(again.coversFrom.toString(Qt::ISODate), "2026-05-04T14:15:10");
        NotePlaylistItemAired(cut, 1, 43);
    }
    EXPECT_TRUE(BeginRunMarker().unairedPlaylistItems.isEmpty());
    EndRunMarker();
}

// A kill at any moment leaves an item's sounding and what its airing settles together in the
// marker, or neither: a song of a cut playlist that the restart logs as sounded is not put
// back on air, and one put back is not logged as sounded.
TEST_F(ComingEventsTest, AKillLeavesAnItemsSoundingWithWhatItsAiringSettles) {
    FixedClock clock(2026, 5, 4, 14, 18, 30);
    const qint64 cut = timedPlaylist("Cut", at(14, 15, 30), true);
    BeginRunMarker();
    NotePlaylistItemPicked({cut, 502, 1, 41});
    ItemAiring airing;
    airing.song = 41;
    airing.playlistItem = {cut, 0, 1, 41};
    const qint64 starting = NoteItemStarting("song 41", airing);
    ASSERT_GT(starting, 0);
    const auto marker = [] {
        QFile f(RunMarkerFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QList<QByteArray> leftByAKill;
    {
        const RunMarkerNotes together;
        NoteItemSounded("song 41", starting);
        leftByAKill << marker();
        NotePlaylistItemAired(cut, 1, 41);
        NoteSongAired(41);
        leftByAKill << marker();
    }
    leftByAKill << marker();
    ASSERT_TRUE(leftByAKill.last().contains("SOUNDED")) << leftByAKill.last().toStdString();
    for (const QByteArray& left : leftByAKill) {
        {
            QFile f(RunMarkerFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(left);
        }
        QFile::remove(StartWitnessFile());  // the witness never saw it: only the marker speaks
        const PreviousRun previous = BeginRunMarker();
        const bool logged = previous.unloggedItems == QList<QByteArray>{"song 41"};
        const bool putBack = previous.unairedPlaylistItems.size() == 1;
        EXPECT_NE(logged, putBack) << left.toStdString();
        EXPECT_TRUE(logged || previous.unloggedItems.isEmpty()) << left.toStdString();
        // Its item sounded: the playlist aired, and is not listed whole again.
        EXPECT_EQ(previous.airedPlaylists.contains(cut), logged) << left.toStdString();
    }
    EndRunMarker();
}

}  // namespace
// A timed playlist inserted before a crash and heard after the restart is known to have aired
// at every later restart, however many come: the marker carries it from run to run.
TEST_F(ComingEventsTest, ATimedPlaylistHeardIsNotInsertedAgainAtTheRestartsAfter) {
    FixedClock clock(2026, 5, 4, 14, 18, 30);
    const qint64 heard = timedPlaylist("Heard after a restart", at(14, 16), true);
    {
        QFile marker(RunMarkerFile());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write(QString("RUN 2026-05-04T14:17:00\r\nAIRED %1\r\n").arg(heard).toUtf8());
    }
    for (int restart = 1; restart <= 3; ++restart) {
        clock.advanceMs(20000);
        const PreviousRun previous = BeginRunMarker();
        ASSERT_TRUE(previous.unclean);
        EXPECT_TRUE(previous.airedPlaylists.contains(heard)) << "restart " << restart;
        PrepareRestartCatchUp(previous);
        TakeRestartCatchUp();
        EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes WHERE AUID = :a AND "
                        "fldIfInserted <> 0",
                        {{":a", heard}}),
                  1)
            << "restart " << restart;
    }
    EndRunMarker();
}

}  // namespace brivon::test
