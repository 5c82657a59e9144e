// One song's broadcast times on a copy of the shipped database.
#include <QStyledItemDelegate>

#include "platform/ui/DataGrid.h"
#include "songs/SongsFixture.h"
#include "songs/frmSongs_AnalyticalBroadcasts.h"

using namespace brivon;

namespace {

// Checks which broadcasts a date range takes in, how the grid shows their times and what the
// heading says. play writes rows straight into snMusicBroadcasts, and repeated GetStatistics calls
// refill one window. SetUp gives the caption key a fixed text so that the heading can be compared
// exactly. TearDown deletes a window that a stopped test left loaded, before the base fixture is
// torn down.
class AnalyticalBroadcastsTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        LanguageDictionary::instance().add("lblBroadsGrid", "<lblBroadsGrid>");
    }
    void TearDown() override {
        if (frmSongs_AnalyticalBroadcasts::loaded())
            delete frmSongs_AnalyticalBroadcasts::instance();
        SongsFixture::TearDown();
    }
    void play(qint64 song, OleDate at) {
        insert("snMusicBroadcasts", {{"SongID", song}, {"fldDateTime", at}});
    }
};

TEST_F(AnalyticalBroadcastsTest, TheWholeLastDayCountsAndTheHeadingCounts) {
    const qint64 song = addSong({{"fldTitle", "Waterloo"}});
    const qint64 other = addSong({{"fldTitle", "Help!"}});
    play(song, OleDate::fromParts(2009, 3, 4, 23, 59, 59));  // the day before
    play(song, OleDate::fromParts(2009, 3, 5, 0, 0, 0));
    // With bounds of 5 March 15:00 and 6 March 08:00, this row is later than the second bound's
    // time, yet it counts because whole days are compared.
    play(song, OleDate::fromParts(2009, 3, 6, 23, 59, 0));
    play(song, OleDate::fromParts(2009, 3, 6, 23, 59, 30));
    play(song, OleDate::fromParts(2009, 3, 7, 0, 0, 0));  // the day after
    play(other, OleDate::fromParts(2009, 3, 5, 12, 0, 0));
    frmSongs_AnalyticalBroadcasts* w = frmSongs_AnalyticalBroadcasts::instance();
    // Time parts of the bounds are dropped.
    w->GetStatistics(qint32(song), "Abba - Waterloo", OleDate::fromParts(2009, 3, 5, 15, 0),
                     OleDate::fromParts(2009, 3, 6, 8, 0));
    EXPECT_EQ(w->grdBroads->rowCount(), 3);
    auto shown = [&](int position) {
        auto* delegate =
            qobject_cast<QStyledItemDelegate*>(w->grdBroads->view()->itemDelegateForColumn(0));
        // Reads the text as the grid would paint it: the column's delegate formats the stored
        // value. The grid counts columns from 1, its view from 0.
        return delegate ? delegate->displayText(w->grdBroads->value(position, 1), QLocale())
                        : QString();
    };
    // A broadcast at exactly midnight shows the date without a time.
    EXPECT_EQ(shown(1), "05/03/2009");
    EXPECT_EQ(shown(3), "06/03/2009 23:59:30");
    EXPECT_EQ(w->lblStatisticalLabel->text(),
              "Abba - Waterloo\n05/03/2009 > 06/03/2009 (3 <lblBroadsGrid>)");

    w->GetStatistics(qint32(song), "Abba - Waterloo", OleDate::fromParts(2010, 1, 1),
                     OleDate::fromParts(2010, 1, 2));
    EXPECT_EQ(w->grdBroads->rowCount(), 0);
    EXPECT_TRUE(w->lblStatisticalLabel->text().endsWith(" (0 <lblBroadsGrid>)"));

    w->GetStatistics(qint32(song), "Abba - Waterloo", OleDate::fromParts(1900, 1, 1),
                     OleDate::fromParts(2026, 1, 1));
    // The wide range takes in all five Waterloo rows, but still not the one for the other song.
    EXPECT_EQ(w->grdBroads->rowCount(), 5);
    EXPECT_TRUE(w->lblStatisticalLabel->text().contains("\n01/01/1900 > 01/01/2026 ("));
    w->cmdOK_Click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmSongs_AnalyticalBroadcasts::loaded());
}

}  // namespace
