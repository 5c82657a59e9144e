// The read-only clock preview offscreen on a copy of the shipped main database.
#include <QApplication>
#include <QTimer>

#include "core/Windows.h"
#include "data/RetrievalFixture.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "scheduling/frmPlaylists_PreviewClockList.h"

using namespace brivon;

namespace {

// Loads clocks into the preview window and compares the grid with the rows that entry has written,
// then closes the window and has a second connection delete those rows. shown flattens the grid
// into "position caption" strings, reading it from row and column 1. The window is a single shared
// instance, so TearDown deletes it before the fixture's own clean-up.
class ClockPreviewTest : public test::RetrievalFixture {
protected:
    void TearDown() override {
        if (frmPlaylists_PreviewClockList::loaded()) delete frmPlaylists_PreviewClockList::instance();
        // Deferred deletions wait for an event loop; none runs here, so they are carried out by
        // hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetrievalFixture::TearDown();
    }
    void entry(qint64 clock, int position, const QVariant& caption) {
        insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                                   {"fldPosition", position},
                                   {"fldCaption", caption},
                                   {"fldEntryType", 4}});
    }
    QStringList shown() {
        ui::DataGrid* g = frmPlaylists_PreviewClockList::instance()->grdClockAnalysis;
        QStringList rows;
        for (int r = 1; r <= g->rowCount(); ++r) rows << g->text(r, 1) + " " + g->text(r, 2);
        return rows;
    }
};

TEST_F(ClockPreviewTest, PositionsInOrderWithADashForNoCaptionAndNothingHeldAfterClosing) {
    const qint64 clock = insert("Clocks_Names", {{"ClockTitle", "Morning"}});
    const qint64 empty = insert("Clocks_Names", {{"ClockTitle", "Empty"}});
    entry(clock, 3, "Song: Pop");
    entry(clock, 1, "Jingle: IDs");
    entry(clock, 12, QVariant());
    entry(clock, 2, "");
    // An id that belongs to neither clock above: its entry must not show up in the list.
    entry(clock + 10, 1, "another clock");
    frmPlaylists_PreviewClockList* w = frmPlaylists_PreviewClockList::instance();
    w->LoadClock(double(clock));
    // Position 12 comes last, so the order is numeric, not textual. Null and an empty caption both
    // show as a dash.
    EXPECT_EQ(shown(), (QStringList{"1 Jingle: IDs", "2 -", "3 Song: Pop", "12 -"}));
    EXPECT_EQ(w->grdClockAnalysis->columnWidth(1), ui::twipsToPixels(1000));
    EXPECT_EQ(w->lblClockNameCapt->text(), "--");
    w->LoadClock(double(empty));
    EXPECT_EQ(shown(), QStringList{});
    w->LoadClock(double(clock));

    // Shown modally by its opener and closed: another connection writes the clock's rows.
    w->lblClockNameCapt->setText("Morning");
    // Queued before exec, which blocks; the timer fires inside its event loop.
    QTimer::singleShot(0, w, [w] { w->reject(); });
    w->exec();
    EXPECT_EQ(w->grdClockAnalysis->columnCount(), 0);
    db::Connection other;
    ASSERT_TRUE(other.open(mainDatabasePath(m_folder.path()), uiConnectionOptions()));
    QString error;
    // The four rows are positions 1, 2, 3 and 12. A read still open in the closed window could
    // block this write.
    EXPECT_EQ(db::deleteRows(other, "Clocks_Schedule", "fldClockRefNumber = :c", {{":c", clock}},
                             &error),
              4)
        << error.toStdString();
    other.close();
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
