/*
 * Checks the playlist tools against a library of one song, one element and one commercial:
 * building preview lines, showing them in a grid, and copying positions from the library into
 * playlist rows after a question. In a playlist row fldTrackIndex chooses the library table and
 * fldTrackAUID the row in it, so one key under two kinds means two different tracks. SetUp fills
 * the library, and each case adds the playlist rows it needs with addRow. The question is answered
 * by a presenter that the case installs, so no real box opens.
 */
#include <QTableView>

#include "core/MessageBoxes.h"
#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"

namespace brivon::test {

class PlaylistTools : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        // The values are picked for what the tools change: 1.234 and 180.004 have more than two
        // decimals, and the file name holds double quotes that the preview shows as single ones.
        exec(
            "INSERT INTO snDatabase (AUID, fldARTISTNAME, fldTitle, fldFilename, fldStartPOS, "
            "fldIntroPos, fldMixPos, fldDuration) VALUES "
            "(10, 'Abba', 'Waterloo', 'BrivonPath\\Music\\\"Waterloo\".mp3', 1.234, 10.5, 170.25, "
            "180.004)");
        exec(
            "INSERT INTO Elements_List (AUID, fldAuthor, fldTitle, fldFilename, fldStartPOS, "
            "fldIntroPos, fldMixPos, fldDuration) VALUES (20, 'Station', 'ID One', 'id1.wav', 0, "
            "1, 4, 5)");
        exec(
            "INSERT INTO Com_Files (AUID, fldComTitle, fldAlias, fldFilename, fldStartPOS, "
            "fldMixPos, fldDuration) VALUES (30, 'Summer Sale', 'Version B', 'sale.mp3', 0.5, 28, "
            "30)");
    }
    // All four positions start at 9.0, a value no library row has, so an updated row can be told
    // from an untouched one.
    void addRow(int playlist, int order, int kind, qint64 track, const QVariant& external = {}) {
        insert("Playlists_Data", {{"fldPlaylistAUID", playlist},
                                  {"fldPlaylistOrder", order},
                                  {"fldTrackIndex", kind},
                                  {"fldTrackAUID", track},
                                  {"fldExternalFilename", external},
                                  {"fldStartPOS", 9.0},
                                  {"fldIntroPos", 9.0},
                                  {"fldMixPos", 9.0},
                                  {"fldDuration", 9.0}});
    }
};

TEST_F(PlaylistTools, PreviewLinesInStoredOrder) {
    // The rows go in out of order and with gaps (5, 7, 12, 20, 25, 30); the preview must sort them
    // by fldPlaylistOrder and number them 1 to 6.
    addRow(1, 30, 12, 0, "C:\\Audio\\Intro Talk.mp3");
    addRow(1, 5, 1, 10);
    addRow(1, 7, 1, 999);  // deleted from the library
    addRow(1, 12, 2, 20);
    addRow(1, 20, 4, 30);
    addRow(1, 25, 3, 10);

    auto model = BuildPlaylistPreview(1);
    ASSERT_EQ(model->count(), 6);
    const QString notFound = "<< " + T("lblFilesNotFound") + " >>";
    struct Row {
        qint64 priority, type;
        QString content;
        qint64 id;
        QString file;
    };
    // A missing song keeps its key but gets the not-found text and no file. Kind 3 gives an empty
    // content here even though key 10 exists as a song. Kind 12 has no library row, so its content
    // is the external file name without folder and extension.
    const Row expected[] = {
        {1, 1, "Abba - Waterloo", 10, "BrivonPath\\Music\\'Waterloo'.mp3"},
        {2, 1, notFound, 999, ""},
        {3, 2, "Station - ID One", 20, "id1.wav"},
        {4, 4, "Summer Sale - Version B", 30, "sale.mp3"},
        {5, 3, "", 10, ""},
        {6, 12, "Intro Talk", 0, "C:\\Audio\\Intro Talk.mp3"},
    };
    for (int i = 0; i < 6; ++i) {
        const PlaylistPreviewRow& r = model->at(i);
        EXPECT_EQ(r.PRIORITY, expected[i].priority) << i;
        EXPECT_EQ(r.TRACKTYPE, expected[i].type) << i;
        EXPECT_EQ(r.CONTENT, expected[i].content) << i;
        EXPECT_EQ(r.TRACKID, expected[i].id) << i;
        EXPECT_EQ(r.FILENAME, expected[i].file) << i;
    }
    EXPECT_EQ(model->lines().at(0), "1 Abba - Waterloo");

    QTableView grid;
    PreviewPlaylistToGrid(1, &grid);
    ASSERT_TRUE(grid.model());
    EXPECT_EQ(grid.model()->rowCount(), 6);
    // Captions, not the field names ("PRIORITY" read "RIORI" in its narrow column).
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "#");
    EXPECT_NE(grid.model()->headerData(2, Qt::Horizontal).toString(), "CONTENT");
    EXPECT_FALSE(grid.isColumnHidden(0));
    // Columns 0 and 2 are the ones left visible; 1, 3 and 4 stay in the model but are hidden.
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_FALSE(grid.isColumnHidden(2));
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_TRUE(grid.isColumnHidden(4));
    PreviewPlaylistToGrid(2, &grid);  // replaces the earlier preview
    // Playlist 2 has no rows, so the one row is the placeholder line and not a leftover of the six
    // before.
    EXPECT_EQ(grid.model()->rowCount(), 1);
}

TEST_F(PlaylistTools, EmptyOrUnreadablePlaylist) {
    auto model = BuildPlaylistPreview(77);
    ASSERT_EQ(model->count(), 1);
    EXPECT_EQ(model->at(0).PRIORITY, 0);
    EXPECT_EQ(model->at(0).TRACKTYPE, -1);
    EXPECT_EQ(model->at(0).TRACKID, -1);
    EXPECT_EQ(model->at(0).CONTENT, T("msgEmpty"));
    EXPECT_TRUE(takeErrors().isEmpty());

    // With the connection closed the preview looks the same as for an empty playlist; only the
    // error report tells the two apart.
    MainConnection().close();
    model = BuildPlaylistPreview(1);
    ASSERT_EQ(model->count(), 1);
    EXPECT_EQ(model->at(0).CONTENT, T("msgEmpty"));
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("\r\nin DatabaseRetrieval.PreviewPlaylistToGrid "));
    // Starts with a text so that the check below proves the output argument is cleared on failure.
    QString file = "x";
    EXPECT_EQ(DescribePlaylistTrack(1, 10, file), "");
    EXPECT_EQ(file, "");
}

TEST_F(PlaylistTools, TrackUseAsksAndUpdates) {
    for (int p = 1; p <= 3; ++p) addRow(p, 1, 1, 10);
    addRow(4, 1, 2, 10);  // another kind with the same key
    addRow(5, 1, 4, 30);
    QStringList questions;
    int answer = kMsgNo;
    setMessageBoxPresenter([&](const MessageBoxRequest& r) {
        questions << r.text;
        return answer;
    });
    // The placeholder stands twice because both places must be replaced with the count.
    LanguageDictionary::instance().add("msgFoundTracksInPlaylist", "Found %t rows (%t)");

    // The return value is the number of rows found, whatever the answer; after No all five rows
    // still hold 9.
    EXPECT_EQ(CheckIfIsThisTrackIsInPlaylists(1, 10), 3);
    EXPECT_EQ(questions, QStringList{"Found 3 rows (3)"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldStartPOS = 9"), 5);

    answer = kMsgYes;
    EXPECT_EQ(CheckIfIsThisTrackIsInPlaylists(1, 10), 3);
    // Positions are written with two decimals: 1.234 becomes 1.23 and 180.004 becomes 180, while
    // 10.5 and 170.25 stay as they are.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldTrackIndex = 1 AND "
                    "fldStartPOS = 1.23 AND fldIntroPos = 10.5 AND fldMixPos = 170.25 AND "
                    "fldDuration = 180"),
              3);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Playlists_Data WHERE fldTrackIndex = 2 AND fldStartPOS = 9"),
        1);
    EXPECT_TRUE(debugLog().contains("3 Tracks were updated by UpdatePlaylistsTrack"));

    EXPECT_EQ(CheckIfIsThisTrackIsInPlaylists(4, 30), 1);
    // The commercial was inserted without an intro position, so 0 replaces the 9.0.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Playlists_Data WHERE fldTrackIndex = 4 AND "
              "fldStartPOS = 0.5 AND fldIntroPos = 0 AND fldMixPos = 28 AND fldDuration = 30"),
        1);

    questions.clear();
    // None of these pairs has a playlist row, so the result is 0 and no question is asked.
    EXPECT_EQ(CheckIfIsThisTrackIsInPlaylists(1, 11), 0);
    EXPECT_EQ(CheckIfIsThisTrackIsInPlaylists(6, 10), 0);
    EXPECT_EQ(CheckIfIsThisTrackIsInPlaylists(8, 10), 0);
    EXPECT_TRUE(questions.isEmpty());

    // A kind without a library table is refused; a key no longer in its table shows a box.
    UpdatePlaylistsTrack(6, 10);
    QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "Wrong attributes in brivon UpdatePlaylistsTrack");
    UpdatePlaylistsTrack(1, 999);
    // The refused kind above went to the error handler, so the only entry here is the box for key
    // 999.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].endsWith("\r\nin DatabaseRetrieval.UpdatePlaylistsTrack"));
    // The presenter holds references to locals of this case, so it is removed before they go out
    // of scope.
    setMessageBoxPresenter({});
}

}  // namespace brivon::test
