// The coming-events list: its rebuild from timed playlists and commercial breaks (a double of
// the break assembly), the clearing of the insertion rows, and the event window's lines.
#include "OnAirFixture.h"
#include "onair/StudioEvents.h"
#include "platform/Clock.h"

namespace brivon::test {
namespace {

using namespace onair;

class ComingEventsTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        for (const char* key : {"Commercials", "lblThisLength", "msgNotCheckingSpots"})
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
            [this, day](qint32 id, OleDate search, OleDate& onAir, bool& now, double& length) {
                assembled << id;
                const QDateTime s = search.toDateTime();
                const QTime t = day[id - 17].first;
                onAir = OleDate::fromDateTime(QDateTime(
                    t >= QTime(s.time().hour(), s.time().minute()) ? s.date() : s.date().addDays(1),
                    t));
                now = false;
                length = day[id - 17].second == 2 ? 0 : 75;  // all spots before the time base
                return day[id - 17].second;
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

    // An inserted instance stays out; the others are listed again with new rows.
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

}  // namespace
}  // namespace brivon::test
