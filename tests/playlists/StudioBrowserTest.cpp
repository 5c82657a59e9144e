// The database browser in the studio's find panel: set up by the studio's start-up, its
// hand-over landing in the decks, its exit leading back to the on-air panel, and the re-read of
// a song that was just logged.

#include <QLineEdit>
#include <QPushButton>

#include "core/CRegistry.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StepLine.h"
#include "core/frmGen_IntroScreen.h"
#include "onair/OnAirFixture.h"
#include "onair/window/frmStudio.h"
#include "playlists/browser/StudioBrowserInstall.h"
#include "playlists/browser/bnPlaylistEditor.h"
#include "platform/Clock.h"
#include "platform/OleDate.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "scheduling/Scheduler.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon::test {
namespace {

using namespace onair;

class StudioBrowserTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        withScheduler();
        playlists::InstallStudioBrowser();
        ClearStepLineHistory();
    }
    void TearDown() override {
        window.reset();
        Clock::clearFixed();
        if (frmGen_PleaseWait::loaded()) delete frmGen_PleaseWait::instance();
        if (frmGen_IntroScreen::loaded()) delete frmGen_IntroScreen::instance();
        frmStudio::setBrowserFactory({});
        onAirServices().browser = BrowserServices{};
        navigationHooks().initializeBrowser = {};
        Scheduler::services().resyncMusicData = {};
        ClearStepLineHistory();
        OnAirFixture::TearDown();
    }
    std::unique_ptr<frmStudio> window;
};

TEST_F(StudioBrowserTest, StartUpSetsItUpAndAHandedOverSongLandsInTheDecks) {
    const qint64 id = addSongRow("Browser Artist", "Browser Song", tone("b.wav", 3), 0, 0.5, 2.5);
    exec("UPDATE snDatabase SET fldEnabled = -1");
    window = std::make_unique<frmStudio>(*engine);
    window->resize(1024, 768);
    window->show();
    auto* browser = qobject_cast<playlists::bnPlaylistEditor*>(window->bnPlaylistEditor.widget);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser, playlists::studioBrowser());
    EXPECT_FALSE(browser->IgnoreSelectionRestrict);

    frmGen_IntroScreen::instance()->show();
    window->LoadFile();
    EXPECT_TRUE(StepLineHistory().contains("Loading Databases Browser...  Done")) << StepLineHistory().join('|').toStdString();

    // The browser's controls and the studio's own of the same names each keep their places.
    using ui::twipsToPixels;
    EXPECT_EQ(browser->cmdExitPlaylist->size(), QSize(twipsToPixels(1200), twipsToPixels(900)));
    EXPECT_EQ(window->cmdExitPlaylist->geometry(), QRect(twipsToPixels(6120), twipsToPixels(60), twipsToPixels(420),
                                                         twipsToPixels(300)));
    EXPECT_EQ(window->cmdPlay->geometry(), QRect(twipsToPixels(3800), twipsToPixels(1000), twipsToPixels(1000),
                                                 twipsToPixels(420)));

    browser->txtSearch->setText("Browser");
    browser->cmdSearch->click();
    ASSERT_EQ(browser->grdSongs->rowCount(), 1);
    browser->grdSongs->setCurrentPosition(1);
    engine->SelectedDeck = 1;
    browser->cmdEnter->click();
    EXPECT_EQ(engine->Decks().whole(RecordId, 1), id);

    // A song logged as played is re-read through the scheduler's seam; with the restriction on,
    // 100 minutes after its broadcast and 120 minutes' rest it is refused with the 20 left.
    ASSERT_TRUE(bool(Scheduler::services().resyncMusicData));
    const QDateTime now = QDateTime::currentDateTime();
    Clock::setFixed(now);
    LanguageDictionary::instance().add("msgCannotAddHighlightedTrack", "Wait /a minutes");
    SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties", "User Selection Restrict", "1");
    LocalProperties.SongBlockingMinutes() = 120;
    exec("UPDATE snDatabase SET fldLastBroadcast = :t", {{":t", OleDate::fromDateTime(now).value() - 100.0 / 1440}});
    Scheduler::services().resyncMusicData(qint32(id));
    boxes.clear();
    browser->cmdEnter->click();
    EXPECT_EQ(boxes, QStringList{"Wait 20 minutes"});
    EXPECT_TRUE(engine->Decks().isEmpty(2));

    // The browser's own Clear reaches the decks; the panel has no stand-ins of its own.
    for (const char* gone : {"lblBrowserAbsent", "cmdClearDecks", "cmdExitBrowser"})
        EXPECT_EQ(window->findChild<QWidget*>(gone), nullptr) << gone;
    boxAnswer = kMsgYes;
    browser->cmdClearAll->click();
    EXPECT_TRUE(engine->Decks().isEmpty(1));

    // EXIT leads back to the on-air panel.
    window->FindFrame->show();
    window->frMain->hide();
    ASSERT_TRUE(browser->isVisible());
    browser->cmdExitPlaylist->click();
    EXPECT_FALSE(window->FindFrame->isVisible());
    EXPECT_TRUE(window->frMain->isVisible());
}

}  // namespace
}  // namespace brivon::test
