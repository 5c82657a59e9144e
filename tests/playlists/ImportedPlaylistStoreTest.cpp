// An imported playlist stored from the import's rows: its title row marked as made by a program,
// its one broadcast time, its rows in order, and nothing at all when a statement fails.
#include "PlaylistFixture.h"
#include "playlists/PlaylistStore.h"
#include "playlists/import/ImportedPlaylistStore.h"

using namespace brivon;
using namespace brivon::playlists;

namespace {

// Gives both tests the same three rows and the same clock value, so the stored and the refused
// import differ only in the trigger that the second test adds.
class ImportedPlaylistStoreTest : public test::PlaylistEditorFixture {
protected:
    // Rows of kinds 1, 6 and 4, in that order. The failure test relies on kind 4 coming last.
    DeckTable importRows() {
        DeckTable rows = makePlaylistTable();
        EXPECT_TRUE(PutRecordRow(rows, 1, 1, 10));
        EXPECT_TRUE(PutRecordRow(rows, 2, 6, 21));
        // The placement is not part of the library record: PutRecordRow leaves that column alone,
        // so it is set here and read back through the editor below.
        rows.set(SweeperPlace, 2, -2);
        EXPECT_TRUE(PutRecordRow(rows, 3, 4, 30));
        return rows;
    }
    // Years after the 2009 broadcast time, so a stored time taken from the clock by mistake could
    // not match.
    QDateTime m_now = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
};

TEST_F(ImportedPlaylistStoreTest, StoresTitleTimeAndRowsThatTheEditorOpens) {
    const ImportedPlaylistResult r =
        SaveImportedPlaylist(db(), importRows(), "EPL 31/12/2009 20:00", "31/12/2009 20:00", 300, m_now);
    // Stops here on failure, because the identifier is dereferenced in every query below.
    ASSERT_TRUE(r.playlist) << r.error.toStdString();
    EXPECT_EQ(r.tracks, 3);
    db::Query t(db(), "SELECT fldTitle, fldTotalTime, fldDescription, fldAdminName, fldAutomated FROM "
                      "Playlists_Titles WHERE AUID = :p");
    ASSERT_TRUE(t.exec({{":p", *r.playlist}}));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.text("fldTitle"), "EPL 31/12/2009 20:00");
    EXPECT_EQ(t.text("fldTotalTime"), StringManipulation::SecondsToText(300));
    EXPECT_TRUE(t.text("fldDescription").startsWith("Imported at "));
    EXPECT_EQ(t.text("fldAdminName"), "External Diduzudovo");
    EXPECT_EQ(t.integer("fldAutomated"), 1);
    const auto when = db::scalar(db(), "SELECT fldDateTime FROM Playlists_DateTimes WHERE OrigAUID = :p",
                                 {{":p", *r.playlist}});
    ASSERT_TRUE(when && when->isValid());
    // Day 31 cannot be read as a month, so this also pins the day-first order of the text.
    EXPECT_EQ(OleDate(when->toDouble()).toDateTime(), QDateTime(QDate(2009, 12, 31), QTime(20, 0)));
    // In SQL a NULL never equals '' or 0, so a row counts only if both columns were really
    // written.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p AND fldRandomOrder = 0 "
                    "AND fldCodeString = ''", {{":p", *r.playlist}}), 3);

    // The editor opens it with the same tracks in order.
    ASSERT_TRUE(editor()->GetPlaylist(double(*r.playlist), true));
    EXPECT_EQ(editor()->itemCount(), 3);
    EXPECT_EQ(editor()->PlaylistDecks.text(Title, 2), "Sweep");
    EXPECT_EQ(editor()->PlaylistDecks.number(SweeperPlace, 2), -2);

    // An empty date-time text writes no time; an empty list writes nothing.
    const ImportedPlaylistResult plain = SaveImportedPlaylist(db(), importRows(), "EPL x", "", 0, m_now);
    ASSERT_TRUE(plain.playlist);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes WHERE OrigAUID = :p", {{":p", *plain.playlist}}), 0);
    // Taken after the untimed import, so its title is already in the baseline.
    const qint64 titles = count("SELECT COUNT(*) FROM Playlists_Titles");
    const ImportedPlaylistResult none = SaveImportedPlaylist(db(), makePlaylistTable(), "EPL y", "", 0, m_now);
    EXPECT_FALSE(none.playlist);
    EXPECT_EQ(none.tracks, 0);
    // No playlist with an empty error means there was nothing to store; a failure also has no
    // playlist but carries text.
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), titles);
}

TEST_F(ImportedPlaylistStoreTest, AFailureLeavesNoPartOfThePlaylist) {
    // ABORT undoes only the refused insert and leaves an open transaction standing, so the title
    // and earlier rows vanish only if the save itself rolls back.
    exec("CREATE TRIGGER refuse_spot BEFORE INSERT ON Playlists_Data WHEN NEW.fldTrackIndex = 4 "
         "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    const ImportedPlaylistResult r = SaveImportedPlaylist(db(), importRows(), "EPL z", "31/12/2009 20:00", 0, m_now);
    EXPECT_FALSE(r.playlist);
    EXPECT_TRUE(r.error.contains("disk is full"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles WHERE fldTitle = 'EPL z'"), 0);
    // Counts the whole table, so it holds only while the fixture adds no times of its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data"), 0);
}

}  // namespace
