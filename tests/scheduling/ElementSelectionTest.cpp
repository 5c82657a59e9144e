// Jingle, sweeper and voice-track, spot and event positions, and the selected flags.

#include <QSet>

#include "data/DatabaseRetrieval.h"
#include "scheduling/SchedulerFixture.h"

namespace brivon::test {
namespace {

using namespace Scheduler;

// Runs the automatic pickers for jingles, sweepers, voice tracks, spots and events against a test
// database. A test inserts rows through the fixture helpers, calls a picker with a rule string
// such as "JC=<id>", and checks the returned id, the by-reference outputs and the picked row. The
// flag fldAlreadySelected links the cases: a pick by category sets it and prefers or demands
// unflagged rows, and the last test clears it again through the release functions. Several outputs
// also serve as inputs or keep their old value, so they are set anew before calls that depend on
// them.
class ElementSelectionTest : public SchedulerFixture {
protected:
    // The flag is stored as -1 for true, so the test is for nonzero and not for 1.
    bool selected(qint64 id) {
        return column("Elements_List", "fldAlreadySelected", id).toInt() != 0;
    }
};

TEST_F(ElementSelectionTest, JinglesNotYetSelectedComeFirstAndThePickIsMarked) {
    const qint64 category =
        insert("Elements_Jingles_Categories", {{"fldCategoryName", "Station ID"}});
    QList<qint64> jingles;
    // Jingles 0 and 1 are flagged and also have the oldest broadcast times, so a picker that went
    // by age and ignored the flag would choose them.
    for (int i = 0; i < 7; ++i)
        jingles << element(2, {{"fldProperties", "|Other|Station ID|"},
                               {"fldLastBroadcast", at(1, i)},
                               {"fldAlreadySelected", i < 2 ? -1 : 0}});
    // Three decoys, each wrong in one respect: a category name that merely begins with the wanted
    // one, status 0, and element type 6. Matching without the closing bar would let the first one
    // in.
    element(2, {{"fldProperties", "|Station IDs|"}});  // another category
    element(2, {{"fldProperties", "|Station ID|"}, {"fldStatus", 0}});
    element(6, {{"fldProperties", "|Station ID|"}});

    // The rule names the category by its id, while the elements carry its title between bars, so
    // the picker has to translate one into the other.
    const QString rule = QString("JC=%1").arg(category);
    QSet<qint64> seen;
    // Each round starts from the same rows, so different picks can only come from the draw itself.
    // If the draw is even, a given jingle is missed in all 40 rounds with a chance of 0.8^40,
    // about 1 in 7500.
    for (int round = 0; round < 40; ++round) {
        // Back to the fixture's state: the two first jingles selected, the rest not.
        exec(
            "UPDATE Elements_List SET fldAlreadySelected = CASE WHEN AUID IN (:a, :b) THEN -1 ELSE "
            "0 END",
            {{"a", jingles[0]}, {"b", jingles[1]}});
        qint32 kind = 0;
        qint16 found = 0;
        QString description;
        const double id = scSelectAutoJingle(at(10, 0), rule, kind, description, found);
        ASSERT_TRUE(jingles.mid(2).contains(qint64(id))) << id;
        EXPECT_EQ(kind, kItemJingle);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(description, DescribeTrackRule(rule));
        EXPECT_TRUE(selected(qint64(id)));
        // The pick is stamped with the air time passed in, not with the time of the call.
        EXPECT_EQ(hm(column("Elements_List", "fldLastBroadcast", qint64(id))), "17 10:00");
        seen.insert(qint64(id));
        // Takes the stamp back to the jingle's own minute after 01:00, so that the previous pick
        // does not look more recent in the next round.
        exec("UPDATE Elements_List SET fldLastBroadcast = :t WHERE AUID = :id",
             {{"t", at(1, jingles.indexOf(qint64(id)))}, {"id", id}});
    }
    EXPECT_EQ(seen.size(), 5);

    // Length limit and a rule value that is no number.
    element(2, {{"fldDuration", 12}});
    qint32 kind = 0;
    qint16 found = 0;
    QString description = "kept";
    // The row of length 12 is never flagged while the limit holds, so it stays among the preferred
    // candidates for all ten draws.
    for (int i = 0; i < 10; ++i) {
        const double id = scSelectAutoJingle(at(10, 0), "MT=10", kind, description, found);
        EXPECT_LT(column("Elements_List", "fldDuration", qint64(id)).toDouble(), 10);
    }
    found = 0;
    description = "kept";
    // A category that is no number counts as an error: the call returns 0, reports once and leaves
    // the caller's description alone.
    EXPECT_EQ(scSelectAutoJingle(at(10, 0), "JC=abc", kind, description, found), 0);
    EXPECT_EQ(description, "kept");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(takeErrors().size(), 1);
}

TEST_F(ElementSelectionTest, SweeperPlacementLimitsAndVoiceTracks) {
    const qint64 cat = insert("Elements_Sweepers_Categories", {{"fldCategory", "Drops"}});
    // Lengths 30 and 31 sit on either side of the cap that placement -3 brings with it.
    const qint64 shortOne = element(6, {{"fldProperties", "|Drops|"}, {"fldDuration", 30}});
    const qint64 over = element(6, {{"fldProperties", "|Drops|"}, {"fldDuration", 31}});
    const QString rule = QString("SC=%1!SS=-3").arg(cat);

    qint32 kind = 0;
    qint16 limit = 120;
    double placement = 0;
    QString description;
    EXPECT_EQ(scSelectAutoSweeper(at(10, 0), rule, kind, description, limit, placement), shortOne);
    // The variable takes the length limit in and brings the number found out, so it must be set
    // again before the next call.
    EXPECT_EQ(limit, 1);
    EXPECT_EQ(kind, kItemSweeper);
    EXPECT_EQ(placement, -3);
    EXPECT_TRUE(selected(shortOne));

    // The only short one is selected now: nothing left, and the description says so.
    limit = 120;
    // The sweeper of length 31 is still unselected and well under 120, yet it is refused: for
    // placement -3 the cap of 30 counts, not the caller's limit.
    EXPECT_EQ(scSelectAutoSweeper(at(10, 0), rule, kind, description, limit, placement), 0);
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(kind, kItemSweeper);
    EXPECT_EQ(description, "<msgNoSweeperFoundDesc> - " + DescribeTrackRule(rule));

    // Another placement keeps the caller's limit; a rule naming the sweeper takes it regardless.
    limit = 40;
    scSelectAutoSweeper(at(10, 0), QString("SW=%1!SS=0").arg(over), kind, description, limit,
                        placement);
    EXPECT_TRUE(selected(over));
    limit = 40;
    const qint64 longOne = element(6, {{"fldProperties", "|Drops|"}, {"fldDuration", 35}});
    // Both earlier sweepers are flagged by now, which leaves longOne. Its 35 fits the caller's 40
    // but would fail a cap of 30.
    EXPECT_EQ(scSelectAutoSweeper(at(10, 0), QString("SC=%1!SS=-2").arg(cat), kind, description,
                                  limit, placement),
              longOne);
    EXPECT_EQ(placement, -2);
    limit = 1;
    // shortOne is flagged and its 30 exceeds the limit of 1, but naming it by id overrides both.
    EXPECT_EQ(scSelectAutoSweeper(at(10, 0), QString("SW=%1!SS=-6").arg(shortOne), kind,
                                  description, limit, placement),
              shortOne);

    // Voice tracks of a voice: only enabled ones, never a disabled item.
    const qint64 voice = insert("Elements_VTracks_Voices", {{"fldVoiceName", "Anna"}});
    element(8, {{"fldGenCategory", voice}, {"fldStatus", 0}});
    const qint64 enabled = element(8, {{"fldGenCategory", voice}});
    limit = 60;
    EXPECT_EQ(scSelectAutoSweeper(at(10, 0), QString("VC=%1!SS=0").arg(voice), kind, description,
                                  limit, placement),
              enabled);
    EXPECT_EQ(kind, kItemVoiceTrack);
    limit = 60;
    // Voice 0 finds nothing and, unlike a value that is no number, reports no error.
    EXPECT_EQ(scSelectAutoSweeper(at(10, 0), "VC=0!SS=0", kind, description, limit, placement), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ElementSelectionTest, SpotsEventsAndTheFlagHousekeeping) {
    const qint64 spot = insert("Com_Files", {{"fldComTitle", "Shop"}});
    qint32 kind = 0;
    // Starts at 9, a value the picker does not return here, so that 1 and 0 below prove it was
    // written.
    qint16 found = 9;
    QString description;
    EXPECT_EQ(scSelectAutoSpot(at(10, 0), QString("CO=%1").arg(spot), kind, description, found),
              spot);
    EXPECT_EQ(kind, kItemSpot);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(description, "Auto Mode Selected Spot");
    exec("DELETE FROM Com_Files");
    found = 9;
    EXPECT_EQ(scSelectAutoSpot(at(10, 0), QString("CO=%1").arg(spot), kind, description, found), 0);
    EXPECT_EQ(found, 0);

    const qint64 event = element(10, {});
    const qint64 off = element(10, {{"fldStatus", 0}});
    EXPECT_EQ(scSelectAutoEVENT(at(10, 0), QString("EV=%1").arg(event), kind, description, found),
              event);
    EXPECT_EQ(kind, kItemEvent);
    EXPECT_EQ(scSelectAutoEVENT(at(10, 0), QString("EV=%1").arg(off), kind, description, found), 0);

    const qint64 sweeper = element(6, {{"fldAlreadySelected", -1}});
    const qint64 jingle = element(2, {{"fldAlreadySelected", -1}});
    const qint64 track = element(8, {{"fldAlreadySelected", -1}});
    // Clears the flag of the sweeper but must leave the jingle's, which is released by id
    // afterwards.
    scRemoveSweeperWaits();
    EXPECT_FALSE(selected(sweeper));
    EXPECT_TRUE(selected(jingle));
    scReleaseElement(double(jingle));
    EXPECT_FALSE(selected(jingle));
    {
        FixedClock clock(2026, 12, 17, 10, 30);
        // No time is passed, so the 10:30 stamp can only come from the clock set in this block.
        UpdateElementBroadcast(qint32(track));
    }
    EXPECT_FALSE(selected(track));
    EXPECT_EQ(hm(column("Elements_List", "fldLastBroadcast", track)), "17 10:30");
    exec("UPDATE Elements_List SET fldAlreadySelected = -1");
    RemoveWaits();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldAlreadySelected <> 0"), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
