// The reset window on a copy of the shipped main database, offscreen, its questions answered by
// the test's message box presenter.
#include <QApplication>

#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "import/AudioImportInstall.h"
#include "import/ImportFixture.h"
#include "import/frmDeleteAll.h"
#include "onair/engine/OnAirServices.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

class ResetWindowTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        for (const char* key : {"SureToDeleteAll", "DeleteSuccess", "msgResetFailedAreas",
                                "lblSelectCategories", "Songs", "Commercials", "SelectAll",
                                "cmdPlaylistsDatabase"})
            LanguageDictionary::instance().add(key, bracket(key));
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes << r.text;
            return r.buttons == MsgButtons::Ok ? kMsgOk : m_answer;
        });
        m_events = onair::onAirServices().events;
        onair::onAirServices().events.RefreshEventWindow = [this] { ++m_refreshes; };
        InstallAudioImport();
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        ShellJumps::clear();
        libraryServices() = LibraryServices{};
        onair::onAirServices() = onair::OnAirServices{};
        onair::onAirServices().events = m_events;
        test::deleteTopLevelWindows(test::isProgramWindow);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ImportFixture::TearDown();
    }
    qint64 rows(const QString& table) { return count("SELECT COUNT(*) FROM " + table); }
    void seed() {
        for (const char* table : {"snDatabase", "Playlists_Titles", "Playlists_Data", "Com_List"})
            exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES"));
        insert("Elements_List", {{"fldElementType", 2}});
    }
    frmDeleteAll* opened() {
        EXPECT_TRUE(ShellJumps::open("frmDeleteAll"));
        EXPECT_TRUE(frmDeleteAll::loaded());
        frmDeleteAll* w = frmDeleteAll::instance();
        EXPECT_TRUE(w->isVisible());
        return w;
    }

    QStringList m_boxes;
    int m_answer = kMsgYes;
    int m_refreshes = 0;
    onair::EventSchedulerServices m_events;
};

TEST_F(ResetWindowTest, TickedAreasAreResetInOrderAndTheStudioListIsRebuilt) {
    seed();
    frmDeleteAll* w = opened();
    EXPECT_EQ(w->chkSongs->text(), "<Songs>");
    EXPECT_EQ(w->chkAdds->text(), "<Commercials>");
    w->chkSongs->setChecked(true);
    w->chkPlaylists->setChecked(true);
    w->chkRestoreDefaultDatabase->setChecked(true);
    w->cmdOK->click();
    EXPECT_EQ(m_boxes, (QStringList{"<SureToDeleteAll>", "<DeleteSuccess>"}));
    EXPECT_EQ(rows("snDatabase"), 0);
    EXPECT_EQ(rows("snCat1"), 10);
    EXPECT_EQ(rows("Playlists_Titles"), 0);
    EXPECT_EQ(rows("Playlists_Data"), 0);
    EXPECT_EQ(rows("Com_List"), 1);  // not ticked
    EXPECT_EQ(rows("Elements_List"), 1);
    EXPECT_GE(m_refreshes, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());

    // Without the restore box the categories stay as they are.
    exec("INSERT INTO snCat1 (fldMusicType) VALUES ('Kept')");
    w = opened();
    w->chkRestoreDefaultDatabase->setChecked(false);
    w->cmdOK->click();
    EXPECT_EQ(rows("snCat1"), 11);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ResetWindowTest, NoChangesNothingAndKeepsTheTicks) {
    seed();
    m_answer = kMsgNo;
    frmDeleteAll* w = opened();
    w->chkRestoreDefaultDatabase->setChecked(false);
    w->cmdCheckAll->click();
    for (QCheckBox* b : w->findChildren<QCheckBox*>())
        EXPECT_EQ(b->isChecked(), b != w->chkRestoreDefaultDatabase)
            << b->objectName().toStdString();
    w->cmdOK->click();
    EXPECT_EQ(m_boxes, QStringList{"<SureToDeleteAll>"});
    EXPECT_EQ(rows("snDatabase"), 1);
    EXPECT_EQ(rows("Playlists_Titles"), 1);
    EXPECT_FALSE(w->isVisible());
    w = opened();
    EXPECT_TRUE(w->chkPlaylists->isChecked());

    // Cancel closes the window for good; the next opening starts afresh.
    w->cmdCancel->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDeleteAll::loaded());
    EXPECT_FALSE(opened()->chkPlaylists->isChecked());
}

TEST_F(ResetWindowTest, AFailedAreaIsNamedInsteadOfSuccessAndTheOthersRun) {
    seed();
    ASSERT_TRUE(db().exec("CREATE TRIGGER failing_reset BEFORE DELETE ON Com_List "
                          "BEGIN SELECT RAISE(ABORT, 'locked by another workstation'); END"));
    frmDeleteAll* w = opened();
    w->chkSongs->setChecked(true);
    w->chkAdds->setChecked(true);
    w->chkPlaylists->setChecked(true);
    const QStringList failed = w->deleteTicked();
    EXPECT_EQ(failed, QStringList{"<Commercials>"});
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes[1], "<msgResetFailedAreas>\r\n<Commercials>");
    EXPECT_EQ(rows("snDatabase"), 0);
    EXPECT_EQ(rows("Playlists_Titles"), 0);
    EXPECT_EQ(rows("Com_List"), 1);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("locked by another workstation"));
}

}  // namespace
