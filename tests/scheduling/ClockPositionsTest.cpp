// Day plans, clock positions and the dispatch to the selectors.

#include "data/DatabaseRetrieval.h"
#include "scheduling/SchedulerFixture.h"

namespace brivon::test {
namespace {

using namespace Scheduler;

// Checks how the scheduler picks a clock entry for a position and a zone for a moment, against
// rows that the tests insert themselves. jingleClock and zone write these rows, and the ids they
// return are what the assertions compare with the selectors' answers. A selection is judged by its
// return code together with its out parameters, since a failed one may leave some of them
// untouched. Reported errors gather in the fixture and are fetched with takeErrors, so a test can
// also demand that a lookup stayed silent.
class ClockPositionsTest : public SchedulerFixture {
protected:
    // A clock of `entries` jingle entries numbered 1..n, each naming its own jingle "JI=<id>".
    double jingleClock(int entries) {
        const double clock = insert("Clocks_Names", {{"ClockTitle", "Hour"}});
        for (int p = 1; p <= entries; ++p) {
            const qint64 j = element(2, {{"fldTitle", QString("J%1").arg(p)}});
            // No two entries share a jingle, so the id that a selection returns tells which
            // position was used.
            m_jingleAt[p] = j;
            insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                                       {"fldPosition", p},
                                       {"fldEntryType", 1},
                                       {"fldFilterString", QString("JI=%1").arg(j)}});
        }
        return clock;
    }
    qint64 zone(const QString& title, int dayRef, OleDate dateRef, QTime from, QTime to,
                const QString& rule) {
        // A weekly zone passes its weekday and an empty OleDate; a dated zone passes weekday 0 and
        // its date.
        return insert("Blocks_Schedule", {{"title", title},
                                          {"DayRef", dayRef},
                                          {"DateRef", dateRef},
                                          {"TimeStart", OleDate::fromTime(from)},
                                          {"TimeEnd", OleDate::fromTime(to)},
                                          {"FilterString", rule}});
    }
    QMap<int, qint64> m_jingleAt;
};

TEST_F(ClockPositionsTest, PositionsWrapAroundTheClockAndTheDescriptionNamesThePosition) {
    const double clock = jingleClock(10);
    struct Case {
        int asked;
        int filled;
    };
    // A position past the end wraps as (asked - 1) mod 10 + 1: 25 gives 24 mod 10 = 4, so position
    // 5, while 10 stays 10 and 11 starts again at 1.
    for (const Case& c : {Case{1, 1}, Case{10, 10}, Case{11, 1}, Case{25, 5}}) {
        qint32 kind = -5;
        // Row ids are positive, so an id that the call never wrote cannot pass for a jingle's.
        double id = -5, sweeper = 0;
        QString description;
        const qint16 found =
            scSelectClockTrack(clock, c.asked, at(10, 0), kind, id, description, sweeper, false);
        EXPECT_EQ(found, 1) << c.asked;
        EXPECT_EQ(kind, kItemJingle);
        EXPECT_EQ(id, m_jingleAt[c.filled]) << c.asked;
        // The text carries the wrapped position, not the one asked for: 25 ends in ":5 ".
        EXPECT_TRUE(description.endsWith(QString(",<lblPosition>:%1 ").arg(c.filled)))
            << description.toStdString();
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ClockPositionsTest, MissingPositionIsReportedAndListedWithoutABox) {
    const double clock = insert("Clocks_Names", {{"ClockTitle", "Gappy"}});
    // Three entries with 4 as the highest position: 3 falls in the hole whether the clock's length
    // is taken as the count or as the highest position.
    for (int p : {1, 2, 4})
        insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                                   {"fldPosition", p},
                                   {"fldEntryType", 4},
                                   {"fldFilterString", ""}});
    qint32 kind = 9;
    double id = 9, sweeper = 0;
    QString description = "before";
    // On a missing position the call returns 0 and resets kind and id from 9 to 0, but leaves the
    // description as the caller had it.
    EXPECT_EQ(scSelectClockTrack(clock, 3, at(10, 0), kind, id, description, sweeper, false), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(description, "before");
    const QStringList errors = takeErrors();
    // An ASSERT, because errors[0] below needs an element.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(
        "scSelectClockTrack module failed to return a valid track. Not found"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = "
                    "'scSelectClockTrack module failed to return a valid track. Not found'"),
              1);
}

TEST_F(ClockPositionsTest, EmptyClockPlaysASongAndUnknownKindsSelectNothing) {
    const qint64 s = song();
    qint32 kind = 0;
    double id = 0, sweeper = 0;
    QString description;
    // No entry refers to clock 77. The result 2 tells this fallback song from a scheduled entry,
    // which gives 1, and position 4 is kept because there is no length to wrap it by.
    EXPECT_EQ(scSelectClockTrack(77, 4, at(10, 0), kind, id, description, sweeper, false), 2);
    EXPECT_EQ(kind, kItemSong);
    EXPECT_EQ(id, s);
    EXPECT_TRUE(description.endsWith(",<lblPosition>:4 "));

    const double clock = insert("Clocks_Names", {{"ClockTitle", "Odd"}});
    insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                               {"fldPosition", 1},
                               {"fldEntryType", 9},
                               {"fldFilterString", "XX=1"}});
    kind = 33;
    id = 44;
    description.clear();
    // Unlike a missing position, an unknown entry type leaves kind and id at the caller's 33 and
    // 44 and still writes the position. A caller must therefore go by the returned 0, not by the
    // id.
    EXPECT_EQ(scSelectClockTrack(clock, 1, at(10, 0), kind, id, description, sweeper, false), 0);
    EXPECT_EQ(kind, 33);
    EXPECT_EQ(id, 44);
    EXPECT_EQ(description, ",<lblPosition>:1 ");
    EXPECT_EQ(takeErrors().size(), 1);
}

TEST_F(ClockPositionsTest, ZoneOfTheDateWinsOverTheWeeklyPlanBothEndsIncluded) {
    // 17 December 2026 is a Thursday (weekday 5).
    const OleDate day = OleDate::fromParts(2026, 12, 17);
    const qint64 weekly = zone("Weekly", 5, OleDate(), QTime(0, 0), QTime(23, 59), "CL=3");
    // The title's double quotes come back as single ones, and the clock number must be read as 12
    // although another token follows the "!".
    const qint64 special =
        zone("Christmas \"Eve\"", 0, day, QTime(10, 0), QTime(11, 0), "CL=12!X=1");
    zone("Friday", 6, OleDate(), QTime(0, 0), QTime(23, 59), "CL=4");
    struct Case {
        OleDate when;
        double block;
        double clock;
        const char* title;
    };
    // Zone ends count to the full minute: 11:00:59 still belongs to the zone ending 11:00, and
    // 11:01 falls back to the weekly plan. Saturday has no zone, which gives block -1 and clock 0.
    const Case cases[] = {
        {OleDate::fromParts(2026, 12, 17, 10, 0), double(special), 12, "Christmas 'Eve'"},
        {OleDate::fromParts(2026, 12, 17, 11, 0, 59), double(special), 12, "Christmas 'Eve'"},
        {OleDate::fromParts(2026, 12, 17, 11, 1), double(weekly), 3, "Weekly"},
        {OleDate::fromParts(2026, 12, 17, 9, 59), double(weekly), 3, "Weekly"},
        {OleDate::fromParts(2026, 12, 17, 23, 59, 30), double(weekly), 3, "Weekly"},
        {OleDate::fromParts(2026, 12, 19, 12, 0), -1, 0, "<RandomSelection>"},  // Saturday
    };
    for (const Case& c : cases) {
        QString title;
        EXPECT_EQ(scGetBlockIDFor(c.when, title), c.block) << c.title;
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(scGetClockIDFor(c.when), c.clock) << c.title;
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ClockPositionsTest, CaptionsAreRewrittenFromTheRules) {
    const double clock = insert("Clocks_Names", {{"ClockTitle", "Hour"}});
    insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                               {"fldPosition", 1},
                               {"fldEntryType", 4},
                               {"fldFilterString", "TR!C2=5"},
                               {"fldCaption", "old"}});
    // This row has no filter at all, so its caption must come out as that of an empty rule.
    insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                               {"fldPosition", 2},
                               {"fldEntryType", 4},
                               {"fldCaption", "old"}});
    scRefreshClockDescriptions();
    db::Query q(db(), "SELECT fldCaption FROM Clocks_Schedule ORDER BY fldPosition");
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("fldCaption"), DescribeTrackRule("TR!C2=5"));
    EXPECT_NE(q.text("fldCaption"), "old");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("fldCaption"), DescribeTrackRule(""));
}

}  // namespace
}  // namespace brivon::test
