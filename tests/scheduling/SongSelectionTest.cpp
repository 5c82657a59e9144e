// The song choice: orderings, the pack, the rest rule and its drop, the priority walk, and the
// rule's narrowing of the candidates.

#include "data/DatabaseRetrieval.h"
#include "scheduling/SchedulerFixture.h"

namespace brivon::test {
namespace {

using namespace Scheduler;

class SongSelectionTest : public SchedulerFixture {
protected:
    struct Pick {
        double id = 0;
        qint32 kind = -1;
        qint16 found = -1;
        QString description = "untouched";
    };
    Pick pick(const QString& rule, bool forPlaylist = false, OleDate when = at(10, 0)) {
        Pick p;
        p.id = scSelectAutoSong(when, rule, p.kind, p.description, p.found, forPlaylist);
        return p;
    }
    // `n` free songs whose next-available and last-broadcast orders run opposite ways.
    QList<qint64> crossedSongs(int n, const db::Fields& extra = {}) {
        QList<qint64> ids;
        for (int i = 0; i < n; ++i)
            ids << song(merged({{"fldNextAvailable", at(1, i)},
                                {"fldLastBroadcast", at(1, 59 - i)},
                                {"fldPLNextAvailable", at(2, i)}},
                               extra));
        return ids;
    }
    // Every candidate ties, so the one song first by the order column is the only one read
    // when the random source always answers 0.
    void alwaysFirst() {
        setRandomSource([] { return 0.0; });
    }
};

TEST_F(SongSelectionTest, OrderingFollowsTheSettingAndAlternates) {
    const QList<qint64> ids = crossedSongs(25);
    alwaysFirst();
    const qint64 byNext = ids.first(), byLast = ids.last();
    struct Case {
        const char* setting;
        bool forPlaylist;
        qint64 expected;
    };
    // The alternation flips on every call, the playlist-mode call too.
    const Case cases[] = {
        {"2", false, byNext},     {"2", false, byLast}, {"2", false, byNext},
        {"2", true, ids.first()}, {"2", false, byNext}, {"1", false, byLast},
        {"0", false, byNext},     {"7", false, byNext}, {"x", false, byNext},
        {"1", true, ids.first()},
    };
    int i = 0;
    for (const Case& c : cases) {
        setAlgorithm(c.setting);
        const Pick p = pick("", c.forPlaylist);
        EXPECT_EQ(p.id, c.expected) << "case " << i;
        EXPECT_EQ(p.found, 1) << "case " << i;
        EXPECT_EQ(p.kind, kItemSong);
        ++i;
    }
}

TEST_F(SongSelectionTest, PlaylistModeTouchesOnlyThePlaylistColumns) {
    // The walk starts at the random row (row 1 here) and goes back towards the first row.
    const qint64 chosen =
        song({{"fldPLNextAvailable", at(2, 0)}, {"fldPriority", 1}, {"fldPLVoteCount", 1}});
    const qint64 passed = song({{"fldPLNextAvailable", at(2, 1)},
                                {"fldPriority", 3},
                                {"fldPLVoteCount", 1},
                                {"fldVoteCount", 0},
                                {"fldNextAvailable", at(0, 0, 1)}});
    for (int i = 0; i < 20; ++i) song({{"fldPLNextAvailable", at(3, i)}});
    setRandomSource([] { return 0.06; });  // row 1 of the 20 read
    const Pick p = pick("", true);
    ASSERT_EQ(p.id, chosen);
    EXPECT_EQ(p.found, 1);
    EXPECT_EQ(songColumn("fldPLVoteCount", passed).toInt(), 2);
    EXPECT_EQ(hm(songColumn("fldPLNextAvailable", passed)), "17 10:05");
    EXPECT_EQ(songColumn("fldVoteCount", passed).toInt(), 0);
    EXPECT_EQ(hm(songColumn("fldNextAvailable", passed)), "01 00:00");
    // The chosen song itself is not changed by the selection.
    EXPECT_EQ(songColumn("fldPLVoteCount", chosen).toInt(), 1);
}

TEST_F(SongSelectionTest, FewCandidatesRestingSongsAndNoSongs) {
    // Nothing enabled for automation: 0, found 0, the description as the caller had it.
    song({{"fldEnabledAuto", 0}});
    song({{"fldFilename", QVariant()}});
    Pick p = pick("TR!C2=5");
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.found, 0);
    EXPECT_EQ(p.kind, -1);
    EXPECT_EQ(p.description, "untouched");

    // Seven candidates: chosen with the need-more-songs warning.
    QList<qint64> seven;
    for (int i = 0; i < 7; ++i) seven << song({{"fldCat2", 5}});
    p = pick("TR!C2=5");
    EXPECT_TRUE(seven.contains(qint64(p.id)));
    EXPECT_EQ(p.found, 2);
    EXPECT_EQ(p.description, "<msgNeedMoreSongs>: " + DescribeTrackRule("TR!C2=5"));
    EXPECT_TRUE(debugLog().contains("NEED MORE SONGS: " + DescribeTrackRule("TR!C2=5")));

    // Thirty songs all resting: the rest rule is dropped, the description says so.
    for (int i = 0; i < 30; ++i) song({{"fldCat2", 15}, {"fldNextAvailable", at(12, i)}});
    p = pick("C2=15");
    EXPECT_NE(p.id, 0);
    EXPECT_EQ(songColumn("fldCat2", qint64(p.id)).toInt(), 15);
    EXPECT_EQ(p.found, 2);
    EXPECT_EQ(p.description,
              "<msgNoSongsAvailableDueToRestrictions>: " + DescribeTrackRule("C2=15"));
    const QString log = debugLog();
    EXPECT_TRUE(log.contains(" NO SONG FOUND: " + DescribeTrackRule("C2=15")));
    EXPECT_TRUE(log.contains("NO SONGS AVAILABLE: " + DescribeTrackRule("C2=15")));
}

TEST_F(SongSelectionTest, EmptyAvailabilityPassesOnlyAfterTheRestRuleIsDropped) {
    const qint64 empty = song({{"fldNextAvailable", QVariant()}, {"fldCat3", 20}});
    const Pick p = pick("C3=20");
    EXPECT_EQ(p.id, empty);
    EXPECT_EQ(p.found, 2);
    EXPECT_TRUE(debugLog().contains(" NO SONG FOUND: "));
}

TEST_F(SongSelectionTest, ANewSongIsFreeUnderTheRestRule) {
    // As the song card adds it: no rotation columns written.
    const qint64 added = addSong({{"fldArtistCode", 1},
                                  {"fldTitle", "New"},
                                  {"fldFilename", "/music/new.mp3"},
                                  {"fldPriority", 0},
                                  {"fldCat3", 21}});
    const Pick p = pick("C3=21");
    EXPECT_EQ(p.id, added);
    EXPECT_FALSE(debugLog().contains(" NO SONG FOUND: "));
}

TEST_F(SongSelectionTest, SixFailedWalksGiveUp) {
    // One song whose priority it cannot reach in six passes.
    const qint64 s = song({{"fldPriority", 9}, {"fldVoteCount", 0}});
    const Pick p = pick("");
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.found, 0);
    EXPECT_EQ(p.kind, -1);
    EXPECT_EQ(p.description, "Could Not Find Priorities 6 retries @ 20 songs in each pack");
    EXPECT_EQ(songColumn("fldVoteCount", s).toInt(), 6);
    EXPECT_TRUE(debugLog().contains("COULD NOT FIND PRIORITIES"));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SongSelectionTest, TheRuleNarrowsTheCandidates) {
    // Pop is snCat2 5, Rock 15; first-level category 35 in any of its three slots.
    QList<qint64> pop, rock;
    for (int i = 0; i < 30; ++i) {
        pop << song({{"fldCat2", 5},
                     {"fldNextAvailable", at(1, i)},
                     {"fldYear", 1980 + i % 10},
                     {"fldProperties", i % 2 ? "|Live|Hit|" : "|Hit|"},
                     {"fldArtistCode", 3 + i % 3}});
        rock << song({{"fldCat2", 15},
                      {"fldNextAvailable", at(1, i)},
                      {"fldCat1c", 35},
                      {"fldBeatsPerMinute", 100 + i}});
    }
    struct Case {
        QString rule;
        std::function<bool(qint64)> fits;
    };
    auto col = [&](const char* c, qint64 id) { return songColumn(c, id); };
    const Case cases[] = {
        {"TR!C2=5", [&](qint64 id) { return pop.contains(id); }},
        {"C2=15", [&](qint64 id) { return rock.contains(id); }},
        {"C1=35", [&](qint64 id) { return col("fldCat1c", id).toInt() == 35; }},
        {"C2=5!DF=1983!DT=1985",
         [&](qint64 id) {
             const int y = col("fldYear", id).toInt();
             return pop.contains(id) && y >= 1983 && y <= 1985;
         }},
        {"DF=1984", [&](qint64 id) { return col("fldYear", id).toInt() == 1984; }},
        {"BF=110!BT=112",
         [&](qint64 id) {
             const double b = col("fldBeatsPerMinute", id).toDouble();
             return b >= 110 && b <= 112;
         }},
        {"SP=Live",
         [&](qint64 id) { return col("fldProperties", id).toString().contains("|Live|"); }},
        {"SP=Li", [&](qint64) { return false; }},
        {"SB=4!ZZ=9", [&](qint64 id) { return col("fldArtistCode", id).toInt() == 4; }},
        {"SA=" + QString::number(rock[7]), [&](qint64 id) { return id == rock[7]; }},
        {"SP=x' OR 1=1 --", [&](qint64) { return false; }},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 8; ++round) {
            const Pick p = pick(c.rule);
            if (p.id == 0) {
                EXPECT_FALSE(c.fits(0)) << c.rule.toStdString();
                EXPECT_EQ(p.found, 0) << c.rule.toStdString();
                break;
            }
            EXPECT_TRUE(c.fits(qint64(p.id))) << c.rule.toStdString() << " chose " << p.id;
            scUpdateNextAvailable(p.id, at(10, round * 4), false);
        }
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
