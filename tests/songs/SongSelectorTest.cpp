// The song selector on a copy of the shipped database, offscreen.
#include "platform/ui/DataGrid.h"
#include "songs/SongsFixture.h"
#include "songs/frmSongs_SongSelector.h"

using namespace brivon;

namespace {

// Drives the song selector through its own text box, buttons and grid signal, and reads the
// outcome from the grid, the Tag property and SelectedSongID. The window is a shared instance that
// hides instead of going away, so its state carries over from one use to the next within a test.
// It is deleted after each test so that the next one starts fresh.
class SongSelectorTest : public test::SongsFixture {
protected:
    // The window goes before the fixture takes down what it set up. Deleting is harmless when no
    // test step created it, as the guarded pointer is then null.
    void TearDown() override {
        delete m_selector;
        SongsFixture::TearDown();
    }
    frmSongs_SongSelector* selector() {
        if (!m_selector) m_selector = frmSongs_SongSelector::instance();
        return m_selector;
    }
    // Grid rows count from 1, and column 3 holds the title.
    QStringList found(const QString& text) {
        selector()->txtSearch->setText(text);
        selector()->cmdSearch_Click();
        QStringList rows;
        for (int p = 1; p <= selector()->gridPreviewSongs->rowCount(); ++p)
            rows << selector()->gridPreviewSongs->text(p, 3);
        return rows;
    }
    QPointer<frmSongs_SongSelector> m_selector;
};

TEST_F(SongSelectorTest, SearchesArtistAndTitleWithQuotesAsPlainCharacters) {
    addSong({{"fldARTISTNAME", "Zed"}, {"fldTitle", "Don't Stop"}});
    addSong({{"fldARTISTNAME", "Abba"}, {"fldTitle", "Say \"Yes\""}});
    addSong({{"fldARTISTNAME", "Mo"}, {"fldTitle", "Middle of the Night"}});
    addSong({{"fldARTISTNAME", "Don Henley"}, {"fldTitle", "Boys"}});
    EXPECT_EQ(selector()->SelectedSongID, -1);
    // The outer spaces are dropped before the search. The apostrophe must count as text: without
    // it, Don Henley would be found as well.
    EXPECT_EQ(found("  Don'  "), QStringList{"Don't Stop"});
    EXPECT_EQ(found("\"Yes\""), QStringList{"Say \"Yes\""});
    EXPECT_EQ(found("of the"), QStringList{"Middle of the Night"});
    EXPECT_EQ(found("don"), (QStringList{"Boys", "Don't Stop"}));  // ordered by artist
    EXPECT_EQ(found("").size(), 4);
    // As a wildcard "_" stands for the "o" in both Don't and Don; taken literally it would find
    // nothing.
    EXPECT_EQ(found("D_n").size(), 2);  // "_" keeps its meaning
    EXPECT_FALSE(selector()->gridPreviewSongs->isColumnVisible(1));
    EXPECT_EQ(selector()->gridPreviewSongs->columnCaption(2), "<Artist>");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SongSelectorTest, OutcomesAndThePickSurviveBetweenUses) {
    const qint64 id = addSong({{"fldARTISTNAME", "A"}, {"fldTitle", "T"}});
    found("");
    // OK sets Tag to "1" even with no row picked, so a caller has to check SelectedSongID for -1
    // too.
    selector()->cmdOK_Click();
    EXPECT_EQ(selector()->property("Tag").toString(), "1");
    EXPECT_EQ(selector()->SelectedSongID, -1);  // OK without a click

    // A double click picks and confirms.
    emit selector()->gridPreviewSongs->doubleClicked(1, 2);
    EXPECT_EQ(selector()->property("Tag").toString(), "1");
    EXPECT_EQ(selector()->SelectedSongID, id);
    EXPECT_TRUE(selector()->isHidden());

    // Cancel leaves the earlier pick in SelectedSongID. Only Tag "2" tells the caller to ignore
    // it.
    selector()->cmdCancel_Click();
    EXPECT_EQ(selector()->property("Tag").toString(), "2");
    EXPECT_EQ(selector()->SelectedSongID, id);
    EXPECT_EQ(selector()->gridPreviewSongs->rowCount(), 1);  // the previous search is kept
}

}  // namespace
