// The spot-file picker offscreen, through ChooseSpotFile.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "commercials/CommercialsFixture.h"
#include "commercials/frmSpots_SelectSpotFile.h"
#include "core/Windows.h"

namespace brivon::test {

using namespace SPOTS_DataModule;

class SelectSpotFile : public CommercialsFixture {
protected:
    // Runs `act` on the picker once it is shown modally.
    void whenShown(std::function<void(frmSpots_SelectSpotFile*)> act) {
        // ChooseSpotFile blocks while the picker is open, so this must be queued before it is
        // called. The timer then fires in the picker's own event loop, and the visibility check
        // proves that it did not fire earlier.
        QTimer::singleShot(0, [act] {
            frmSpots_SelectSpotFile* w = frmSpots_SelectSpotFile::instance();
            EXPECT_TRUE(w->isVisible());
            act(w);
        });
    }
};

TEST_F(SelectSpotFile, ChooseSpotFileByCountOfFiles) {
    const qint64 none = addCampaign("no files");
    // Without a file the answer is 0 with a message, and with a single file it is that file at
    // once. In neither case is the picker created, which is what the loaded() checks show.
    EXPECT_EQ(ChooseSpotFile(none), 0);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0],
              "There is no spot entered in this record. Go to the spots database to reference a "
              "spot");
    EXPECT_FALSE(frmSpots_SelectSpotFile::loaded());

    const qint64 one = addCampaign("one file");
    const qint64 only = addFile(one, "only");
    EXPECT_EQ(ChooseSpotFile(one), only);
    EXPECT_EQ(GetSpotFileID(one), only);
    EXPECT_FALSE(frmSpots_SelectSpotFile::loaded());
    EXPECT_EQ(m_messages.size(), 1);

    const qint64 three = addCampaign("three files");
    const qint64 a = addFile(three, "first", 30);
    const qint64 b = addFile(three, "second", 45.5);
    addFile(three, "third", 20);
    whenShown([&](frmSpots_SelectSpotFile* w) {
        EXPECT_EQ(w->grdSpots->rowCount(), 3);
        EXPECT_EQ(w->grdSpots->text(1, 2), "first");
        EXPECT_EQ(w->grdSpots->text(3, 2), "third");
        EXPECT_EQ(w->grdSpots->columnCaption(2), "<Title>");
        EXPECT_EQ(w->grdSpots->columnCaption(3), "<Duration>");
        EXPECT_FALSE(w->grdSpots->isColumnVisible(1));
        EXPECT_FALSE(w->grdSpots->isColumnVisible(4));
        const int width = w->grdSpots->width();
        // The two visible columns share the width 5 to 1. One pixel of tolerance allows for
        // rounding to whole pixels.
        EXPECT_NEAR(w->grdSpots->columnWidth(2), width * 5.0 / 6, 1);
        EXPECT_NEAR(w->grdSpots->columnWidth(3), width / 6.0, 1);
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            w->grab().save(dir + "/frmSpots_SelectSpotFile.png");
        }
        // Rows stand in the order the files were added, so row 2 is "second" and its key b is the
        // expected result.
        w->grdSpots->setCurrentPosition(2);
        w->cmdOK->click();
    });
    EXPECT_EQ(ChooseSpotFile(three), b);
    // The picker outlives its dialog run: its tag can be read afterwards, "1" after OK and "2"
    // after Cancel.
    EXPECT_EQ(WindowTag(frmSpots_SelectSpotFile::instance()), "1");

    // Cancel, and the title bar's close: no file, the last choice kept.
    whenShown([](frmSpots_SelectSpotFile* w) { w->cmdCancel->click(); });
    EXPECT_EQ(ChooseSpotFile(three), 0);
    EXPECT_EQ(WindowTag(frmSpots_SelectSpotFile::instance()), "2");
    // SelectedFileAUID still holds b although the call answered 0. A caller must therefore go by
    // the result and not by this field.
    EXPECT_EQ(frmSpots_SelectSpotFile::instance()->SelectedFileAUID, b);
    whenShown([](frmSpots_SelectSpotFile* w) { w->close(); });
    EXPECT_EQ(ChooseSpotFile(three), 0);

    // A second campaign shows only its own files.
    const qint64 two = addCampaign("two files");
    addFile(two, "x");
    const qint64 y = addFile(two, "y");
    whenShown([](frmSpots_SelectSpotFile* w) {
        EXPECT_EQ(w->grdSpots->rowCount(), 2);
        w->grdSpots->setCurrentPosition(2);
        w->cmdOK->click();
    });
    EXPECT_EQ(ChooseSpotFile(two), y);
    (void)a;
    // Unloads the picker, which would otherwise keep its tag and last choice for a later test in
    // the same process.
    UnloadWindow(frmSpots_SelectSpotFile::instance());
    QApplication::processEvents();
}

}  // namespace brivon::test
