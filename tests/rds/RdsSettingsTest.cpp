// The RDS settings windows offscreen: a fresh record's values, the model rule, what OK keeps, the
// song-text window's limits and trimming, and settings that cannot be shown.
#include <QCloseEvent>
#include <QTest>

#include "platform/ui/DataGrid.h"
#include "rds/RdsFixture.h"
#include "rds/frmRDS.h"
#include "rds/frmRDS_Localization.h"
#include "rds/frmRDS_Properties.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using rds::frmRDS_Properties;
using rds::frmRDS_SongsText;

// Each message box is recorded in boxes and answered OK at once, so a test can check what the user
// was told and no box waits for a click.
class RdsSettingsTest : public RdsFixture {
protected:
    void SetUp() override {
        RdsFixture::SetUp();
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return kMsgOk;
        });
    }
    void TearDown() override {
        // The tests leave their windows open, so they are deleted here, while the presenter and
        // the base fixture are still in place. The presenter captures this and has to go before
        // the fixture does.
        deleteTopLevelWindows();
        setMessageBoxPresenter({});
        RdsFixture::TearDown();
    }
    QStringList boxes;
};

TEST_F(RdsSettingsTest, AFreshRecordAndTheModelRule) {
    auto* w = frmRDS_Properties::instance();
    // A child's isVisible() is true only while its window is shown, so the rows below would fail
    // without this call.
    w->show();
    EXPECT_EQ(w->cboRDSModel->currentText(), "PRAIS 732");
    EXPECT_EQ(w->txtComPort->text(), "1");
    EXPECT_EQ(w->cboRDSPage->currentText(), "02 -");
    EXPECT_TRUE(w->chkRDSAutoStart->isChecked());
    EXPECT_TRUE(w->chkRDSAutoCenter->isChecked());
    EXPECT_TRUE(w->chkRDSAnnounceSong->isChecked());
    EXPECT_TRUE(w->chkRDSAnnounceComm->isChecked());
    EXPECT_FALSE(w->chkRdsRestart->isChecked());
    EXPECT_FALSE(w->chkForceUPPERCASE->isChecked());
    EXPECT_EQ(w->txtRDSTrAnnounceRepeat->text(), "2");
    EXPECT_TRUE(w->chkDayKeywordsEnglish->isChecked());
    struct Row {
        int model;
        bool pages, properties;
    };
    // Of the models tried, 1 and 3 bring up the page choice and its label, 10 and 11 the
    // properties button, and 0, 4 and 19 neither. The rows switch one window from model to model,
    // so a control left visible by the row before is caught too.
    for (const Row& row : std::vector<Row>{{0, false, false},
                                           {1, true, false},
                                           {3, true, false},
                                           {4, false, false},
                                           {10, false, true},
                                           {11, false, true},
                                           {19, false, false}}) {
        SCOPED_TRACE(row.model);
        w->cboRDSModel->setCurrentIndex(row.model);
        EXPECT_EQ(w->cboRDSPage->isVisible(), row.pages);
        EXPECT_EQ(w->lblRDSPage->isVisible(), row.pages);
        EXPECT_EQ(w->GeneralOptions->isVisible(), row.properties);
    }
    // "Properties" shows the driver's window and hides the settings with their choices kept.
    bool shown = false;
    // A flag stands in for the driver's window, so the click is checked without opening one.
    rds::rdsDriverServices().onRds.show = [&] { shown = true; };
    // The loop ended on model 19, where the button is hidden, so a model that offers it is chosen
    // again.
    w->cboRDSModel->setCurrentIndex(11);
    w->GeneralOptions->click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(w->isVisible());
    // The window is hidden, not unloaded, so w is still valid and the unsaved model can be read
    // back.
    EXPECT_EQ(w->cboRDSModel->currentIndex(), 11);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(RdsSettingsTest, OkKeepsTheChoicesAndTheEnglishNamesSwitch) {
    // The date fixes the weekday for the day name below: Qt counts Monday as 1, so Wednesday is
    // dayName(3).
    FixedClock clock(2026, 12, 16, 9, 0);  // a Wednesday
    auto* w = frmRDS_Properties::instance();
    w->show();
    w->cboRDSModel->setCurrentIndex(14);
    w->txtComPort->setText("3");
    w->chkForceUPPERCASE->setChecked(true);
    w->txtRDSTrAnnounceRepeat->setText("4");
    w->chkDayKeywordsEnglish->setChecked(false);
    // OK unloads the window, as the loaded() check below expects, so w is not used after this
    // click. The results are read from GenProperties and the registry instead.
    w->cmdOK1->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(GenProperties.RDSModel, 14);
    EXPECT_EQ(GenProperties.RDSComPort, 3);
    EXPECT_EQ(GenProperties.RDSForceUPPERCASE(), 1);
    EXPECT_EQ(GenProperties.RDSAnnounceRepeat, 4);
    // The switch for English names is kept in the registry and not in GenProperties; unchecked is
    // stored as the text "0".
    EXPECT_EQ(SettingsRegistry()
                  .GetValue(RegistryRootKey() + "\\RDS", "Always English DateNames")
                  .toString(),
              "0");
    // The expected name is asked of the system locale and not written out, so the check holds in
    // whatever language the test runs.
    EXPECT_EQ(engine->NowDay3(), QLocale::system().dayName(3, QLocale::ShortFormat));
    EXPECT_TRUE(rds::frmRDS::loaded() && rds::frmRDS::instance()->isVisible());
    EXPECT_FALSE(frmRDS_Properties::loaded());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsSettingsTest, SettingsThatCannotBeShownLeaveTheDefaultsAndSaySo) {
    // The model has to be set before instance(), because the settings are loaded while the window
    // is created. The box is already recorded when instance() returns, without a show().
    GenProperties.RDSModel = 25;
    auto* w = frmRDS_Properties::instance();
    // An ASSERT, because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Problems during loading options"));
    EXPECT_EQ(w->txtComPort->text(), "1");
    // A fresh record would put "2" here, so "3" shows that loading gave up before it reached this
    // box.
    EXPECT_EQ(w->txtRDSTrAnnounceRepeat->text(), "3");  // the design text stands
}

TEST_F(RdsSettingsTest, TheSongTextWindowLimitsAndTrimsItsTexts) {
    auto* songs = new frmRDS_SongsText;
    songs->show();
    EXPECT_EQ(songs->txtRDSartist[0]->text(), "Now Playing:");
    EXPECT_EQ(songs->txtRDSartist[2]->text(), "\"");
    // The box already holds one quote mark. Four more characters would make five, but typing stops
    // at three.
    QTest::keyClicks(songs->txtRDSartist[2], "[[[[");
    EXPECT_EQ(songs->txtRDSartist[2]->text().size(), 3);
    // Text set by code is cut as well: 60 characters become 49.
    songs->txtRDSartist[1]->setText(QString(60, u'x'));
    EXPECT_EQ(songs->txtRDSartist[1]->text().size(), 49);
    // The outer blanks go when OK stores the text, while the blank inside "On air:" stays.
    songs->txtRDSartist[0]->setText("  On air:  ");
    songs->txtRDSartist[2]->setText("[");
    songs->txtRDSartist[3]->setText("");
    songs->cmdOK->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(GenProperties.RDSTextBeforeArtist(), "On air:");
    EXPECT_EQ(GenProperties.RDSTitleOpen, "[");
    EXPECT_EQ(GenProperties.RDSTitleClose, "");
    // A title mark left empty composes the title without it.
    GenProperties.RDSTextBeforeTitle() = "With:";
    engine->SongArtist = "Band";
    engine->SongTitle = "Song";
    engine->FixSongRDS();
    // The title takes two entries: the text before it, then the opening mark joined to the title.
    // With "[" and an empty closing mark, "Song" becomes "[Song".
    EXPECT_EQ(engine->SongTexts[3], "With:");
    EXPECT_EQ(engine->SongTexts[4], "[Song");
    // This test never opened the settings window, so OK must have created it. loaded() is asked
    // first because instance() makes a window when there is none.
    EXPECT_TRUE(frmRDS_Properties::loaded() && frmRDS_Properties::instance()->isVisible());
    EXPECT_TRUE(takeErrors().isEmpty());
}

// The settings window hides for its sub-windows; a sub-window's close box saves nothing but
// brings the settings window back, as OK does, instead of leaving the user with neither.
TEST_F(RdsSettingsTest, ASubWindowsCloseBoxBringsTheSettingsBack) {
    const QString before = GenProperties.RDSTitleOpen;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        frmRDS_Properties* settings = frmRDS_Properties::instance();
        settings->show();
        // The two windows are different classes, so one branch is cast to QWidget* to give the
        // conditional a common type.
        QWidget* sub =
            which == 0 ? static_cast<QWidget*>(new frmRDS_SongsText) : new rds::frmRDS_Localization;
        sub->show();
        // Puts the settings in the state they are in while a sub-window is open; otherwise the
        // visibility check below would prove nothing.
        settings->hide();
        // An edit that is never confirmed: had the close box saved it, RDSTitleOpen would be "<"
        // and differ from before.
        if (which == 0) static_cast<frmRDS_SongsText*>(sub)->txtRDSartist[2]->setText("<");
        QCloseEvent close;  // as the window manager's close box sends it
        // The event goes to the native window, the route a real close box takes. windowHandle() is
        // null until the window has been created natively, which show() does.
        QCoreApplication::sendEvent(sub->windowHandle(), &close);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frmRDS_Properties::loaded() && frmRDS_Properties::instance()->isVisible());
        EXPECT_EQ(GenProperties.RDSTitleOpen, before);
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test

namespace brivon::test {
namespace {

// Sets no box presenter of its own; it adds only the removal of the windows a test leaves open,
// before the base fixture is taken down.
class RdsLocalizationTest : public RdsFixture {
protected:
    void TearDown() override {
        deleteTopLevelWindows();
        RdsFixture::TearDown();
    }
};

TEST_F(RdsLocalizationTest, PairsTypedInTheEditorReachTheTextsOnlyAfterOk) {
    // Added before the editor is created, since the column caption is expected to be this
    // translation and not the bare key.
    LanguageDictionary::instance().add("FROMLETTER", "<FROMLETTER>");
    // "x" goes in before "b" on purpose: finding "b" above "x" in the grid then proves sorting,
    // not the order of insertion.
    insert("tblRDSReplacements", {{"FLDFROMLETTER", "x"}, {"FLDTOLETTER", "y"}});
    insert("tblRDSReplacements", {{"FLDFROMLETTER", "b"}, {"FLDTOLETTER", "B"}});
    // The editor is given no engine, so its OK can reach only the shared one; the fixture's own
    // engine would not see the new pair.
    rds::RdsEngine& live = rds::rdsEngine();
    // Loads the two pairs now, so that the first Localize below works from a list without "ph".
    live.LoadReplacementLetters();
    auto* editor = new rds::frmRDS_Localization;
    editor->show();
    ui::DataGrid* grid = editor->grdRDS;
    ASSERT_TRUE(grid->isBound());
    EXPECT_FALSE(grid->isColumnVisible(grid->columnOfField("AUID")));
    EXPECT_EQ(grid->columnCaption(grid->columnOfField("FLDFROMLETTER")), "<FROMLETTER>");
    QString error;
    EXPECT_TRUE(grid->addRow({{"FLDFROMLETTER", "ph"}, {"FLDTOLETTER", "f"}}, &error).isValid())
        << error.toStdString();
    EXPECT_EQ(grid->text(1, grid->columnOfField("FLDFROMLETTER")),
              "b");  // ordered by the from-letters
    EXPECT_EQ(grid->text(2, grid->columnOfField("FLDFROMLETTER")), "x");
    QString text = "phonex";
    // The engine still holds the pairs it loaded earlier: "x" becomes "y", but "ph" stays although
    // the grid already has its row.
    EXPECT_EQ(live.Localize(text), "phoney");
    editor->cmdOK->click();
    QCoreApplication::processEvents();
    // Localize takes a variable, so the text is set afresh to give both calls the same input.
    text = "phonex";
    // After OK both pairs apply: "ph" becomes "f" and "x" becomes "y", so "phonex" gives "foney".
    EXPECT_EQ(live.Localize(text), "foney");
    EXPECT_TRUE(rds::frmRDS_Properties::loaded() &&
                rds::frmRDS_Properties::instance()->isVisible());
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
