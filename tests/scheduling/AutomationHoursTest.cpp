// The scheduler as the deck refill drives it in automation: three hours of a station's weekly
// day plan filled position by position, each song blocked when placed and logged when it airs.

#include <QHash>

#include "data/DatabaseRetrieval.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "scheduling/SchedulerFixture.h"

namespace brivon::test {
namespace {

using namespace Scheduler;

class AutomationHoursTest : public SchedulerFixture {};

TEST_F(AutomationHoursTest, ThreeHoursRotateTheSongsAndLogEveryBroadcast) {
    // 24 Pop, 16 Rock and 16 Dance songs (second-level categories 5, 15, 25), one artist for
    // every two songs; two jingles and two sweepers.
    QHash<qint64, int> categoryOf;
    int n = 0;
    for (const auto& [category, songsOf] :
         {std::pair{5, 24}, std::pair{15, 16}, std::pair{25, 16}}) {
        for (int i = 0; i < songsOf; ++i, ++n) {
            const qint64 id = song({{"fldCat2", category},
                                    {"fldArtistCode", 10 + n / 2},
                                    {"fldPriority", 1},
                                    {"fldVoteCount", 1},
                                    {"fldNextAvailable", at(0, n % 60, 16)}});
            categoryOf.insert(id, category);
        }
    }
    const qint64 ids = insert("Elements_Jingles_Categories", {{"fldCategoryName", "ID"}});
    for (int i = 0; i < 2; ++i) element(2, {{"fldProperties", "|ID|"}});
    for (int i = 0; i < 2; ++i) element(6, {{"fldDuration", 4}});

    const double clock = insert("Clocks_Names", {{"ClockTitle", "Hour"}});
    const QStringList rules = {
        "TR!C2=5",    "TR!C2=15", "TR!C2=25", QString("JC=%1").arg(ids), "TR!C2=5",
        "SC=0!SS=-3", "TR!C2=15", "TR!C2=25", QString("JC=%1").arg(ids), "TR!C2=5"};
    int position = 0;
    for (const QString& rule : rules)
        insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                                   {"fldPosition", ++position},
                                   {"fldEntryType", rule.startsWith("JC")   ? 1
                                                    : rule.startsWith("SC") ? 3
                                                                            : 4},
                                   {"fldFilterString", rule}});
    insert("Blocks_Schedule", {{"title", "All day"},
                               {"DayRef", at(0, 0).weekday()},
                               {"DateRef", 0},
                               {"TimeStart", OleDate::fromTime(QTime(0, 0))},
                               {"TimeEnd", OleDate::fromTime(QTime(23, 59))},
                               {"FilterString", QString("CL=%1").arg(clock)}});

    FixedClock now(2026, 12, 17, 0, 0);
    OleDate t = at(0, 0);
    const OleDate end = at(3, 0);
    QHash<qint64, QList<OleDate>> aired;
    int songs = 0;
    for (qint16 p = 1; t < end; ++p) {
        const double playing = scGetClockIDFor(t);
        ASSERT_EQ(playing, clock);
        qint32 kind = 0;
        double id = 0, sweeper = 20;
        QString description;
        const qint16 found =
            scSelectClockTrack(playing, p, t, kind, id, description, sweeper, false);
        // Fewer than 20 songs a category: chosen with the need-more-songs warning.
        ASSERT_GE(found, 1) << p << " " << description.toStdString();
        now.set(t.toDateTime());
        if (kind == kItemSong) {
            // Placed in a deck, then on air: blocked from the planned time, logged when it plays.
            EXPECT_EQ(categoryOf.value(qint64(id)), vb::Val(rules[(p - 1) % 10].mid(6)));
            scUpdateNextAvailable(id, t, false);
            LogSong(qint32(id), QVariant(0));
            aired[qint64(id)] << t;
            ++songs;
            t = t.addSeconds(210);
        } else {
            EXPECT_TRUE(kind == kItemJingle || kind == kItemSweeper) << kind;
            if (kind == kItemSweeper) {
                EXPECT_EQ(sweeper, -3);
            }
            UpdateElementBroadcast(qint32(id));
            t = t.addSeconds(kind == kItemJingle ? 5 : 0);
        }
    }
    EXPECT_GE(songs, 45);
    // Enough songs in every category for two hours: the rest rule never had to be dropped, and
    // no song came back within its rest.
    EXPECT_FALSE(debugLog().contains(" NO SONG FOUND: "));
    for (auto it = aired.cbegin(); it != aired.cend(); ++it) {
        for (int i = 1; i < it.value().size(); ++i)
            EXPECT_GE(it.value()[i].value() - it.value()[i - 1].value(), 120.0 / 1440 - 1e-9)
                << "song " << it.key();
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = :s", {{"s", it.key()}}),
            it.value().size());
        EXPECT_EQ(songColumn("fldLastBroadcast", it.key()).toDouble(), it.value().last().value());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), songs);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldAlreadySelected <> 0"), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
