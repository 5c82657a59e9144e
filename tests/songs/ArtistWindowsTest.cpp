// The artist card and the artist list on a copy of the shipped database, offscreen.
#include "platform/ui/DataGrid.h"
#include "songs/SongsFixture.h"
#include "songs/frmSongs_ArtistCard.h"
#include "songs/frmSongs_ArtistIndex.h"

using namespace brivon;

namespace {

// Drives the artist card and the artist list through their handlers, then reads snArtists and
// snDatabase to see what was stored. card and list fetch their window on first use and keep it in
// a QPointer, so a test loads just the windows it touches. search and listed turn the list grid
// into plain names, and linksOf reads the stored link text. The windows meet in the linking test,
// where the card opens the list as a picker and a handler set up beforehand answers it.
class ArtistWindowsTest : public test::SongsFixture {
protected:
    void TearDown() override {
        // A QPointer turns null when its window is destroyed elsewhere, so this deletes a live
        // window once and does nothing for one that was never loaded or is already gone.
        delete m_card;
        delete m_list;
        SongsFixture::TearDown();
    }
    frmSongs_ArtistCard* card() {
        if (!m_card) m_card = frmSongs_ArtistCard::instance();
        return m_card;
    }
    frmSongs_ArtistIndex* list() {
        if (!m_list) m_list = frmSongs_ArtistIndex::instance();
        return m_list;
    }
    QStringList listed() {
        QStringList names;
        // Grid positions count from 1, so the last row is rowCount itself.
        for (int p = 1; p <= list()->grdArtists->rowCount(); ++p) names << list()->grdArtists->text(p, 1);
        return names;
    }
    QStringList search(const QString& text, bool bySurname = false) {
        list()->txtSearch->setText(text);
        list()->chkBySurname->setChecked(bySurname);
        list()->FillList();
        return listed();
    }
    // The link text is a run of artist keys, each followed by a bar: "15|5|" names artists 15 and
    // 5.
    QString linksOf(qint64 artist) {
        return textOf("SELECT fldF1 FROM snArtists WHERE AUID = :id", {{":id", artist}});
    }

    QPointer<frmSongs_ArtistCard> m_card;
    QPointer<frmSongs_ArtistIndex> m_list;
};

TEST_F(ArtistWindowsTest, ReverseLinksCompareWholeKeys) {
    // Key 15 ends in the digit 5, so a plain text search for "5|" would find it in "15|". The
    // cases below tell a whole-key comparison from such a search.
    const qint64 other = addArtist("Other", "", "15|");
    struct Case {
        int self;
        bool add;
        const char* before;
        const char* after;
    } cases[] = {
        {5, true, "15|", "15|5|"},
        {5, true, "15|5|", "15|5|"},
        {5, false, "15|5|", "15|"},
        {5, false, "15|", "15|"},
        {7, false, "12|7|3|", "12|3|"},
    };
    for (const Case& c : cases) {
        // Each case writes its own starting text, so no case depends on the result of the one
        // before.
        db::updateRows(db(), "snArtists", {{"fldF1", c.before}}, "AUID = :id", {{":id", other}});
        frmSongs_ArtistCard::AddRemoveArtistToBlockList(qint32(other), c.self, c.add);
        EXPECT_EQ(linksOf(other), QString(c.after)) << c.before << " " << c.self;
    }
    // No such artist: nothing happens, nothing is reported.
    frmSongs_ArtistCard::AddRemoveArtistToBlockList(99999, 5, true);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ArtistWindowsTest, CardLoadsAndSavesTheLinkTextUnchanged) {
    const qint64 a12 = addArtist("Twelve");
    const qint64 a7 = addArtist("Seven");
    // The links are stored in the order Twelve, Seven, which is not alphabetical. The list and the
    // saved text must both keep that order.
    const QString links = QString("%1|%2|").arg(a12).arg(a7);
    const qint64 id = addArtist("Anna", "Bann", links);
    db::updateRows(db(), "snArtists",
                   {{"fldHistory", "Born in \"Athens\""}, {"fldArtistType", 3}, {"fldComments", "c'est"}},
                   "AUID = :id", {{":id", id}});
    card()->GetRecord(qint32(id), false);
    ASSERT_EQ(card()->lstLinkedArtists->count(), 2);
    EXPECT_EQ(card()->lstLinkedArtists->item(0)->text(), "Twelve");
    EXPECT_EQ(card()->lstLinkedArtists->item(1)->text(), "Seven");
    EXPECT_EQ(card()->cboArtistType->currentIndex(), 3);
    EXPECT_TRUE(card()->cmdAdd->isEnabled());
    card()->cmdOK_Click();
    EXPECT_EQ(card()->property("Tag").toString(), "1");
    EXPECT_EQ(card()->storedArtist(), id);
    // Loading splits the text into list items and saving joins them again, so an untouched card
    // has to give back the identical text.
    EXPECT_EQ(linksOf(id), links);
    EXPECT_EQ(textOf("SELECT fldHistory FROM snArtists WHERE AUID = :id", {{":id", id}}),
              "Born in \"Athens\"");
    EXPECT_EQ(textOf("SELECT fldComments FROM snArtists WHERE AUID = :id", {{":id", id}}), "c'est");
}

TEST_F(ArtistWindowsTest, RenameRewritesOnlyThatArtistsSongs) {
    const qint64 anna = addArtist("Anna", "Bann");
    const qint64 other = addArtist("Joanne");
    // The song's stored artist name deliberately differs from the artist's real name. If it is
    // still "stale" after a save, no rename ran; if it changed, one did.
    const qint64 s1 = addSong({{"fldArtistCode", anna}, {"fldARTISTNAME", "stale"}});
    const qint64 s2 = addSong({{"fldArtistCode", other}, {"fldARTISTNAME", "Joanne"}});
    auto nameOf = [&](qint64 song) {
        return textOf("SELECT fldARTISTNAME FROM snDatabase WHERE AUID = :id", {{":id", song}});
    };
    // Only the history changed: no rename runs.
    card()->GetRecord(qint32(anna), false);
    card()->txtArtistHistory->setPlainText("new history");
    card()->cmdOK_Click();
    EXPECT_EQ(nameOf(s1), "stale");
    // A case-only change renames.
    card()->GetRecord(qint32(anna), false);
    card()->txtArtistSurname->setText("BANN");
    card()->cmdOK_Click();
    EXPECT_EQ(nameOf(s1), "Anna BANN");
    // The other song has a different artist code. Its name contains "anne", so a rename that went
    // by text instead of by code could reach it.
    EXPECT_EQ(nameOf(s2), "Joanne");
    // Quotes and Greek letters as typed; the code stays.
    card()->GetRecord(qint32(anna), false);
    card()->txtArtistName->setText("Άννα \"O'Neil\"");
    card()->txtArtistSurname->setText("");
    card()->cmdOK_Click();
    // With an empty surname the combined name ends after the first name, without a trailing blank.
    EXPECT_EQ(nameOf(s1), "Άννα \"O'Neil\"");
    EXPECT_EQ(count("SELECT fldArtistCode FROM snDatabase WHERE AUID = :id", {{":id", s1}}), anna);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ArtistWindowsTest, ANewArtistStartsClearAndLinksWaitUntilItIsStored) {
    // An artist with links is shown first, so that anything ClearFields forgets would still be on
    // the card.
    const qint64 shown = addArtist("Shown", "", "3|");
    card()->GetRecord(qint32(shown), false);
    card()->txtComment->setPlainText("old comment");
    card()->NewArtist = true;
    card()->ClearFields();
    EXPECT_TRUE(card()->txtComment->toPlainText().isEmpty());
    EXPECT_EQ(card()->lstLinkedArtists->count(), 0);
    // Linking writes this artist's key into the other artist's row, and an artist that is not
    // stored yet has no key to write.
    EXPECT_FALSE(card()->cmdAdd->isEnabled());
    EXPECT_EQ(card()->dtArtistBorn->date(), QDate(1900, 1, 1));
    EXPECT_EQ(card()->cboArtistType->currentIndex(), 1);
    // OK with an empty name stores "-".
    card()->cmdOK_Click();
    const qint64 id = card()->storedArtist();
    EXPECT_EQ(card()->property("Tag").toString(), "1");
    EXPECT_EQ(textOf("SELECT fldName FROM snArtists WHERE AUID = :id", {{":id", id}}), "-");
    EXPECT_EQ(linksOf(id), "");
    // The artist shown earlier keeps its own links, so the new card was stored as a separate row.
    EXPECT_EQ(linksOf(shown), "3|");
    EXPECT_FALSE(card()->NewArtist);

    // A key with no row: the cleared card, and OK stores nothing.
    card()->GetRecord(99999, false);
    EXPECT_TRUE(card()->txtArtistName->text().isEmpty());
    EXPECT_EQ(card()->lstLinkedArtists->count(), 0);
    const qint64 before = count("SELECT COUNT(*) FROM snArtists");
    card()->txtArtistName->setText("x");
    card()->cmdOK_Click();
    // Tag tells the caller how the card ended: "1" after a successful save, "2" here, where there
    // was no row to update.
    EXPECT_EQ(card()->property("Tag").toString(), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists"), before);
}

TEST_F(ArtistWindowsTest, OkHidesWhileTheNameIsEmpty) {
    card()->GetRecord(qint32(addArtist("Anna")), false);
    // isVisibleTo asks whether the button would show if the card did, so it works although the
    // card itself was never shown. isVisible would be false throughout.
    EXPECT_TRUE(card()->cmdOK->isVisibleTo(card()));
    card()->txtArtistName->clear();
    EXPECT_FALSE(card()->cmdOK->isVisibleTo(card()));
    card()->txtArtistName->setText("B");
    EXPECT_TRUE(card()->cmdOK->isVisibleTo(card()));
}

TEST_F(ArtistWindowsTest, SearchMatchesAnywhereInNameThenSurname) {
    addArtist("Anna", "Smith");
    addArtist("Joanne", "");
    addArtist("Peter", "Bann");
    addArtist("Carl", "Jones");
    addArtist("Ωμέγα", "Άλφα");
    addArtist("100%_\"Quote\"", "O'Neil");
    addArtist("Barbara", "");
    // "Peter Bann" matches through the surname and "Joanne" in the middle of the name. "Carl
    // Jones" and "Barbara" hold no "ann" and are left out.
    EXPECT_EQ(search("ann"), (QStringList{"Anna Smith", "Joanne", "Peter Bann"}));
    EXPECT_EQ(search("a*b"), QStringList{"Barbara"});  // an a, later a b
    EXPECT_EQ(search("Άλφα"), QStringList{"Ωμέγα Άλφα"});
    EXPECT_EQ(search("O'Neil"), QStringList{"100%_\"Quote\" O'Neil"});
    // The count label follows the last search, which found one artist.
    EXPECT_EQ(list()->lblArtistsCount->text(), "<ArtistCount> 1");
    // Surname first, ordered by surname; an empty surname leads with the comma.
    EXPECT_EQ(search("ann", true), (QStringList{", Joanne", "Bann, Peter", "Smith, Anna"}));
    // An empty search lists everything: the seven artists added above plus one shipped row.
    EXPECT_EQ(search("").size(), 8);  // with the shipped "No Artist"
}

TEST_F(ArtistWindowsTest, PickerAnswersTheKeyEvenWhenItIsTwo) {
    // Keys 1 and 2: the shipped "No Artist" is 1, so the next row gets 2.
    const qint64 two = addArtist("Second");
    // The test means something only if the key really is 2, the same number that Tag uses for a
    // cancelled picker. ASSERT stops here if the shipped rows ever change.
    ASSERT_EQ(two, 2);
    search("");
    list()->GoToArtist(2);
    list()->cmdOK_Click();
    // Tag and chosenArtist are separate answers: "1" says that a choice was made, and the key 2
    // says which one.
    EXPECT_EQ(list()->property("Tag").toString(), "1");
    EXPECT_EQ(list()->chosenArtist(), 2);
    list()->cmdCancel_Click();
    EXPECT_EQ(list()->property("Tag").toString(), "2");
}

TEST_F(ArtistWindowsTest, DeleteAsksTwiceForAnArtistWithSongs) {
    const qint64 lonely = addArtist("Lonely");
    const qint64 used = addArtist("Used");
    addSong({{"fldArtistCode", used}});
    search("");
    list()->GoToArtist(qint32(used));
    list()->UpdateSongsCount();
    EXPECT_EQ(list()->lblSongsRelatedToArtist->text(), "1 <lblSongsRelatedToArtist>");

    // The flag is set beforehand, so finding it false afterwards shows that a refused delete
    // clears it.
    list()->ReferencedArtistDeleted = true;
    // answers holds the replies for the message boxes in the order they appear, and boxes collects
    // the texts shown.
    answers = {kMsgNo};
    list()->cmdDelete_Click();
    EXPECT_FALSE(list()->ReferencedArtistDeleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists WHERE AUID = :id", {{":id", used}}), 1);

    boxes.clear();
    list()->GoToArtist(qint32(used));
    answers = {kMsgYes, kMsgYes};
    list()->cmdDelete_Click();
    // Both questions have to be answered with Yes. The second one appears because a song still
    // refers to this artist.
    EXPECT_EQ(boxes, (QStringList{"<ReallyDelete?>", "<SongsReferencedDelete>"}));
    EXPECT_TRUE(list()->ReferencedArtistDeleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists WHERE AUID = :id", {{":id", used}}), 0);
    // The song keeps its code; its artist now reads as "No Artist".
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldArtistCode = :id", {{":id", used}}), 1);

    // Without songs only the first question; the flag stays as it was.
    list()->ReferencedArtistDeleted = false;
    boxes.clear();
    list()->GoToArtist(qint32(lonely));
    answers = {kMsgYes};
    list()->cmdDelete_Click();
    EXPECT_EQ(boxes, QStringList{"<ReallyDelete?>"});
    EXPECT_FALSE(list()->ReferencedArtistDeleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists WHERE AUID = :id", {{":id", lonely}}), 0);
}

TEST_F(ArtistWindowsTest, LinkingThroughThePickerWritesTheOtherSideAtOnce) {
    const qint64 self = addArtist("Self");
    const qint64 other = addArtist("Other");
    card()->GetRecord(qint32(self), false);

    // Picking the artist itself is refused.
    test::whenShown<frmSongs_ArtistIndex>([](frmSongs_ArtistIndex* picker) {
        EXPECT_FALSE(picker->cmdAdd->isVisibleTo(picker));
        EXPECT_EQ(picker->txtSearch->text(), "Self");
        picker->cmdOK_Click();  // GoToArtist selected the shown artist
    });
    card()->cmdAdd_Click();
    EXPECT_EQ(boxes, QStringList{"<YouCantLinkArtistItself>"});
    EXPECT_EQ(card()->lstLinkedArtists->count(), 0);

    test::whenShown<frmSongs_ArtistIndex>([other](frmSongs_ArtistIndex* picker) {
        // The search still holds "Self" from the card. It is emptied and the list refilled so that
        // the other artist has a row for GoToArtist to select.
        picker->txtSearch->setText("");
        picker->FillList();
        picker->GoToArtist(qint32(other));
        picker->cmdOK_Click();
    });
    card()->cmdAdd_Click();
    ASSERT_EQ(card()->lstLinkedArtists->count(), 1);
    // The other artist's row already names this one, although the card has not been saved.
    EXPECT_EQ(linksOf(other), QString("%1|").arg(self));
    EXPECT_EQ(linksOf(self), "");  // written when the card is saved
    // Cancelling keeps the other side's entry.
    card()->cmdCancel_Click();
    EXPECT_EQ(linksOf(other), QString("%1|").arg(self));

    // Unlinking writes the other side at once too.
    card()->GetRecord(qint32(self), false);
    card()->lstLinkedArtists->clear();
    // The list item is built by hand as the card expects it: the name as text and the artist key
    // under Qt::UserRole, which is where cmdDelete_Click finds whom to unlink.
    auto* item = new QListWidgetItem("Other", card()->lstLinkedArtists);
    item->setData(Qt::UserRole, int(other));
    card()->lstLinkedArtists->setCurrentItem(item);
    card()->cmdDelete_Click();
    EXPECT_EQ(linksOf(other), "");
    EXPECT_EQ(card()->lstLinkedArtists->count(), 0);
}

}  // namespace
