// Blocking a placed song with its artist, linked artists and linked songs, and the release of a
// dropped placement.

#include "scheduling/SchedulerFixture.h"

namespace brivon::test {
namespace {

using namespace Scheduler;

class SongBlockingTest : public SchedulerFixture {
protected:
    // Fixes the row's AUID so that link lists and log texts can name it in advance. An AUID inside
    // columns would win over id.
    qint64 songWithId(qint64 id, const db::Fields& columns) {
        return song(merged({{"AUID", id}}, columns));
    }
};

// Song 100 is placed at 10:00. With the fixture's rests it is blocked itself until 12:00 (120
// minutes) and its artist's songs until 10:15 (15 minutes). Each group has a song free before its
// limit, which must move, and the artist and linked-song groups also have one free after it, which
// must stay.
TEST_F(SongBlockingTest, BlockingASongMovesItsArtistAndLinksForward) {
    // Inserted first because the artist's link list below stores this generated id.
    const qint64 linkedArtist = insert("snArtists", {{"fldName", "Linked"}});
    const qint64 artist = 7;
    // Linked artists are a list of ids in fldF1, each ended by "|", while fldLinkedSongs ends each
    // id with a comma.
    exec("INSERT INTO snArtists (AUID, fldName, fldF1) VALUES (7, 'Seven', :f1)",
         {{"f1", QString::number(linkedArtist) + "|"}});
    songWithId(100,
               {{"fldArtistCode", artist}, {"fldLinkedSongs", "300,301,"}, {"fldVoteCount", 4}});
    const qint64 early =
        songWithId(101, {{"fldArtistCode", artist}, {"fldNextAvailable", at(9, 0)}});
    const qint64 late =
        songWithId(102, {{"fldArtistCode", artist}, {"fldNextAvailable", at(11, 0)}});
    const qint64 ofLinked =
        songWithId(200, {{"fldArtistCode", linkedArtist}, {"fldNextAvailable", at(8, 0)}});
    const qint64 other = songWithId(250, {{"fldArtistCode", 8}, {"fldNextAvailable", at(8, 0)}});
    const qint64 linkedSong =
        songWithId(300, {{"fldArtistCode", 9}, {"fldNextAvailable", at(9, 30)}});
    const qint64 linkedLater =
        songWithId(301, {{"fldArtistCode", 9}, {"fldNextAvailable", at(13, 0)}});

    scUpdateNextAvailable(100, at(10, 0), false);

    EXPECT_EQ(hm(songColumn("fldNextAvailable", 100)), "17 12:00");
    // The count goes from 4 to 1, so placing a song does not simply add to it.
    EXPECT_EQ(songColumn("fldVoteCount", 100).toInt(), 1);
    EXPECT_EQ(hm(songColumn("fldNextAvailable", early)), "17 10:15");
    // Already free later than 10:15, so the block must not pull it back to an earlier time.
    EXPECT_EQ(hm(songColumn("fldNextAvailable", late)), "17 11:00");
    EXPECT_EQ(hm(songColumn("fldNextAvailable", ofLinked)), "17 10:15");
    EXPECT_EQ(hm(songColumn("fldNextAvailable", other)), "17 08:00");
    // A linked song takes the song rest, not the artist rest: 10:00 plus 120 minutes. Song 301,
    // free at 13:00, is past that and stays.
    EXPECT_EQ(hm(songColumn("fldNextAvailable", linkedSong)), "17 12:00");
    EXPECT_EQ(hm(songColumn("fldNextAvailable", linkedLater)), "17 13:00");
    // The playlist columns are the other mode's.
    EXPECT_EQ(hm(songColumn("fldPLNextAvailable", 100)), "01 00:00");
    EXPECT_EQ(songColumn("fldPLVoteCount", 100).toInt(), 0);

    // The counts in the log are part of the check: the separator at the end of each list adds no
    // empty entry (1 artist, 2 songs), and song 301 reports 0 because it was not moved.
    const QString log = debugLog();
    for (const QString& line :
         {QString(
              "Update Next Available Called for song 100 that will play at 17/12/2026 10:00:00"),
          QString("Attempting to block artist 7 and 1 wth also 2 songs linked"),
          QString("Attempted to block linked artist %1 with 1 songs blocked").arg(linkedArtist),
          QString("Attempted to block linked song 300 with 1 songs blocked"),
          QString("Attempted to block linked song 301 with 0 songs blocked")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A song's own rest in fldLeastBroadcast is in hours and replaces the station's minutes. The last
// argument set to true moves the work to the fldPL columns.
TEST_F(SongBlockingTest, OwnRestNoLinksAndPlaylistColumns) {
    songWithId(100,
               {{"fldArtistCode", 7}, {"fldLeastBroadcast", 30}, {"fldLinkedSongs", QVariant()}});
    songWithId(101, {{"fldArtistCode", 7}, {"fldLeastBroadcast", QVariant()}});
    scUpdateNextAvailable(100, at(10, 0), true);
    // 10:00 on the 17th plus 30 hours is 16:00 on the 18th; the station's 120 minutes would give
    // 12:00 on the 17th.
    EXPECT_EQ(hm(songColumn("fldPLNextAvailable", 100)), "18 16:00");
    EXPECT_EQ(songColumn("fldPLVoteCount", 100).toInt(), 1);
    EXPECT_EQ(hm(songColumn("fldPLNextAvailable", 101)), "17 10:15");
    EXPECT_EQ(hm(songColumn("fldNextAvailable", 100)), "01 00:00");
    // Without link lists the log shows -1 for both counts, not 0.
    EXPECT_TRUE(
        debugLog().contains("Attempting to block artist 7 and -1 wth also -1 songs linked"));

    // An empty own rest counts as none: the station's song rest applies.
    scUpdateNextAvailable(101, at(10, 0), false);
    EXPECT_EQ(hm(songColumn("fldNextAvailable", 101)), "17 12:00");
    // A song that is not there changes nothing.
    scUpdateNextAvailable(999, at(10, 0), false);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Release works each song's time out again from its own fldLastBroadcast plus its rest, so unlike
// blocking it can move a time back. It covers the released song, its artist's songs, linked
// artists' songs and linked songs.
TEST_F(SongBlockingTest, ReleaseRecomputesFromTheLastBroadcast) {
    exec("INSERT INTO snArtists (AUID, fldName, fldF1) VALUES (7, 'Seven', '8|')");
    songWithId(100, {{"fldArtistCode", 7},
                     {"fldLastBroadcast", at(9, 0)},
                     {"fldPriority", 3},
                     {"fldNextAvailable", at(12, 0)},
                     {"fldLinkedSongs", "300,"}});
    songWithId(101, {{"fldArtistCode", 7},
                     {"fldLastBroadcast", QVariant()},
                     {"fldPriority", 2},
                     {"fldNextAvailable", at(12, 0)}});
    songWithId(200, {{"fldArtistCode", 8},
                     {"fldLastBroadcast", at(8, 0)},
                     {"fldLeastBroadcast", 5},
                     {"fldNextAvailable", at(23, 0)}});
    songWithId(
        300,
        {{"fldArtistCode", 9}, {"fldLastBroadcast", at(9, 50)}, {"fldNextAvailable", at(23, 0)}});
    songWithId(400, {{"fldArtistCode", 9}, {"fldNextAvailable", at(23, 0)}});

    ReleaseSong(100, OleDate(), false);

    // Last aired at 9:00 plus the station's 120 minutes gives 11:00, earlier than the 12:00 stored
    // before. The vote count returns to fldPriority, here 3.
    EXPECT_EQ(hm(songColumn("fldNextAvailable", 100)), "17 11:00");
    EXPECT_EQ(songColumn("fldVoteCount", 100).toInt(), 3);
    // Never on air: free at once, no report.
    EXPECT_LT(songColumn("fldNextAvailable", 101).toDouble(), at(0, 0, 1).value());
    EXPECT_EQ(songColumn("fldVoteCount", 101).toInt(), 2);
    // Reached through the linked artist 8; its own rest counts here too, so 8:00 plus 5 hours
    // gives 13:00.
    EXPECT_EQ(hm(songColumn("fldNextAvailable", 200)), "17 13:00");
    // 9:50 plus 120 minutes. Song 400 has the same artist as this linked song but keeps its 23:00,
    // so a linked song does not bring in its artist's other songs.
    EXPECT_EQ(hm(songColumn("fldNextAvailable", 300)), "17 11:50");
    EXPECT_EQ(hm(songColumn("fldNextAvailable", 400)), "17 23:00");  // not linked
    EXPECT_EQ(hm(songColumn("fldPLNextAvailable", 100)), "01 00:00");
    EXPECT_TRUE(debugLog().contains("Releasing song proccess started for song: 100"));

    // An unknown id leaves a line in the debug log but raises no error, which the empty
    // takeErrors() below confirms.
    ReleaseSong(555, at(10, 0), true);
    EXPECT_TRUE(debugLog().contains("Release Song Error: No song found to release: ID was 555"));
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
