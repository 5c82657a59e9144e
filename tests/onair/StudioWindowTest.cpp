// The studio window offscreen on a fixture station: its load and unload, the layout at the two
// screen sizes, the deck display, the mode switches and the transport buttons on real players.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include "OnAirFixture.h"
#include "audio/bnProgressBar.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/Windows.h"
#include "onair/window/frmStudio.h"
#include "onair/panels/frmWait_Studio.h"
#include "platform/Clock.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/StartupServices.h"

namespace brivon::test {
namespace {

using namespace onair;

// Runs a real frmStudio against the fixture's engine and checks widget geometry, captions and deck
// rows together with the engine fields the buttons change. Tests call open(), which builds and
// shows the window and runs the event loop once, then click widgets or call handlers directly and
// read both sides. The window is built on *engine, so it must be gone before the base fixture
// tears down. Property settings and the startupServices hooks live outside the window, so a test
// sets those it depends on before the step that reads them.
class StudioWindowTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        // ExpandedStudio() hands back a reference, so this writes the setting itself. It has to be
        // set before open(), because a new window takes its layout from it.
        StudioProperties.ExpandedStudio() = 0;
        ShowDeleteButton = 0;
    }
    void TearDown() override {
        // The window goes first because it was built on *engine, which belongs to the base
        // fixture.
        window.reset();
        // A hook set by a test may capture that test's locals by reference, as the one counting
        // starts does, so it must not outlive the test.
        startupServices().startAutoNow = {};
        startupServices().clearAllEvents = {};
        OnAirFixture::TearDown();
    }
    // The assignment builds the new window before it destroys the old one. A test that opens
    // several therefore calls window.reset() between them, so that two studios never share the
    // engine.
    frmStudio& open(int w = 1024, int h = 768) {
        window = std::make_unique<frmStudio>(*engine);
        window->resize(w, h);
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    // geometry() is relative to the parent widget, so two such rectangles compare meaningfully
    // only between siblings.
    static QRect px(QWidget* w) { return w->geometry(); }
    // Reads today's log whole, or returns an empty string when the file cannot be opened. Entries
    // of one day share the file, so a check that something was not logged has to come before the
    // step that logs it.
    QString securityLog() {
        QFile f(LoggingModuleStudio::LogFile(QStringLiteral("Users & Security"),
                                             Clock::now().date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    std::unique_ptr<frmStudio> window;
};

TEST_F(StudioWindowTest, LoadBindsFivePlayersAndUnloadClearsTheFlag) {
    // Starts from the other mode, so that kLiveAssist after open() proves the load itself switched
    // it.
    engine->StudioMode = kAutomation;
    frmStudio& w = open();
    EXPECT_TRUE(frmStudio::StudioLoaded());
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
    EXPECT_EQ(engine->PanelMode, 1);  // the CHANGE tab, run once
    // Three studio players counted from 1 and two sweeper players counted from 0 make the five.
    // Both sweeper players carry the same name, ending in 1.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(engine->StudioPlayer(i)->playerName(), QString("Main studio player %1").arg(i));
        EXPECT_EQ(engine->StudioPlayer(i)->outputNumber(), 3);
    }
    for (int i = 0; i <= 1; ++i) {
        EXPECT_EQ(engine->SweeperPlayer(i)->playerName(), "Main studio sweeper player 1");
        EXPECT_EQ(engine->SweeperPlayer(i)->outputNumber(), 3);
    }
    EXPECT_EQ(w.lblMainWindow->text(),
              QString("Brivon TN%1.%2.x").arg(App::major()).arg(App::minor()));
    EXPECT_EQ(w.lblStationName->text(), LocalProperties.LocalStationName);
    // Naming the pair type in the first entry lets the others be plain braces. Buttons are looked
    // up by object name, so renaming one breaks this table even if its caption stays.
    for (auto [name, caption] :
         {std::pair{"cmdAutoPilot", "AUTO PILOT"}, {"cmdLiveAssist", "LIVE ASSIST"},
          {"cmdRebroadcast", "REBROADCAST"}, {"cmdRestart", "RESTART"}, {"cmdPause", "PAUSE"},
          {"cmdStopNext", "STOP NEXT"}, {"cmdLoop", "LOOP"}, {"cmdSkipTrack", "Next"},
          {"cmdFadeNext", "Fade"}, {"cmdChange", "CHANGE"}, {"cmdMonitor", "MONITOR"},
          {"cmdInfo", "INFO"}, {"cmdPackets", "AD PACKETS"}, {"cmdPlaylists", "PLAYLISTS"},
          {"cmdInstantJingles", "INSTANTS"}, {"cmdBrowser", "INTERNET"},
          {"cmdControlPanel", "CONTROL PANEL"}, {"cmdMoveUp", "Move Up"},
          {"cmdMoveDown", "Move Dn"}}) {
        auto* b = w.findChild<ui::EnhancedButton*>(name);
        // ASSERT ends the test here, before the missing button's caption would be read through a
        // null pointer.
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->caption(), caption) << name;
    }
    window.reset();
    EXPECT_FALSE(frmStudio::StudioLoaded());
}

// At 1024 the expanded setting changes nothing. At 1280 the plain studio is centred, (1280 - 1024)
// / 2 = 128, while the expanded one starts at 0 and puts the extra pane at 1024.
TEST_F(StudioWindowTest, LayoutAtBothScreenSizes) {
    struct Case {
        int w, h, expanded;
        int hostLeft;
        // CONTROL PANEL gives up the expand button's 30 pixels where that button is shown: 157 -
        // 30 = 127.
        int controlWidth;
        QString expandCaption;  // empty: hidden
        int boxes;
        bool listCaptions;
        bool extra;
    };
    const Case cases[] = {
        {1024, 768, 0, 0, 157, "", 8, false, false},
        {1024, 768, -1, 0, 157, "", 8, false, false},
        {1280, 1024, 0, 128, 127, ">", 11, true, false},
        {1280, 1024, -1, 0, 127, "<", 11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 expanded %3").arg(c.w).arg(c.h).arg(c.expanded).toStdString());
        StudioProperties.ExpandedStudio() = qint16(c.expanded);
        // One engine serves all four windows, so the flag left by the previous layout is cleared
        // before the next window opens.
        engine->LayoutDone = false;
        frmStudio& w = open(c.w, c.h);
        EXPECT_EQ(engine->WideScreen, c.w > 1024);
        EXPECT_EQ(w.frStudioHost->x(), c.hostLeft);
        EXPECT_EQ(w.frStudioHost->width(), c.extra ? c.w : 1024);
        EXPECT_EQ(w.ctlExtraStudio->isVisible(), c.extra);
        if (c.extra) {
            EXPECT_EQ(w.ctlExtraStudio->x(), 1024);
        }
        // The frame ends at the host's 1024 edge (364 + 660) and takes all the height below 132:
        // 636 pixels at 768, 892 at 1024.
        EXPECT_EQ(px(w.frMain), QRect(364, 132, 660, c.h - 132));
        EXPECT_EQ(w.ShownFrameName(), "frMain");
        // The top row: LOG OFF and the minimise button beside it, neither under the other.
        if (w.cmdMinimize0->isVisibleTo(&w)) {
            EXPECT_FALSE(w.cmdLogOff->geometry().intersects(w.cmdMinimize0->geometry()));
            // QRect::right() is the last column inside the rectangle, hence width() - 1 as the
            // limit.
            EXPECT_LE(w.cmdMinimize0->geometry().right(), w.frMain->width() - 1);
        }
        // The hot-instant column ends at the bottom of its space.
        const auto& hot = w.hotInstants();
        // hot[0] and hot.back() below are undefined on an empty list, so this has to stop the
        // test.
        ASSERT_GE(hot.size(), 1u);
        EXPECT_LE(hot.size(), 20u);
        EXPECT_EQ(hot[0]->width(), 157);
        EXPECT_EQ(hot[0]->x(), w.frMain->width() - 157);
        // Unless expanded, 60 + 2 pixels stay free under the column: 636 - 62 = 574 at 768, 830 at
        // 1024. Expanded, the column runs the full 892.
        const int bottom = c.extra ? w.frMain->height() : w.frMain->height() - 60 - 2;
        // QRect::bottom() is y + height - 1, so one is added to get the edge.
        EXPECT_EQ(hot.back()->geometry().bottom() + 1, bottom);
        EXPECT_EQ(w.cmdControlPanel->width(), c.controlWidth);
        // isVisibleTo asks for the button's own state within the window.
        EXPECT_EQ(w.cmdExpandStudio->isVisibleTo(&w), !c.expandCaption.isEmpty());
        if (!c.expandCaption.isEmpty()) {
            EXPECT_EQ(w.cmdExpandStudio->width(), 30);
            EXPECT_EQ(w.cmdExpandStudio->caption(), c.expandCaption);
        }
        EXPECT_EQ(int(w.deckRows().size()), c.boxes);
        // LastDeckBox is an index from 0, so eight boxes give 7.
        EXPECT_EQ(engine->LastDeckBox, c.boxes - 1);
        EXPECT_EQ(w.cmdUp->caption().isEmpty(), !c.listCaptions);
        // Keeps a picture of each case for looking at, in the folder named by STUDIO_SHOTS or else
        // in the test's own folder. The result of save() does not affect the test.
        w.grab().save(QString("%1/studio-%2x%3-%4.png")
                          .arg(qEnvironmentVariable("STUDIO_SHOTS", m_folder.path()))
                          .arg(c.w)
                          .arg(c.h)
                          .arg(c.expanded ? "expanded" : "plain"));
        window.reset();
    }
}

// A change of size leaves the host frame where it was; only the expand button rearranges the
// window, and it keeps the number of deck rows.
TEST_F(StudioWindowTest, ResizeKeepsTheLayoutAndExpandRebuildsOnlyTheHotInstants) {
    frmStudio& w = open(1280, 1024);
    const std::size_t rows = w.deckRows().size();
    const QRect host = px(w.frStudioHost);
    w.resize(1100, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(px(w.frStudioHost), host);
    w.resize(1280, 1024);
    QCoreApplication::processEvents();
    // A QPointer turns null by itself when its object is deleted, so the later isNull() shows that
    // the old button was replaced without touching freed memory.
    QPointer<ui::EnhancedButton> second = w.hotInstants().size() > 1 ? w.hotInstants()[1] : nullptr;
    w.cmdExpandStudio->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.deckRows().size(), rows);
    EXPECT_TRUE(w.ctlExtraStudio->isVisible());
    EXPECT_TRUE(second.isNull());  // rebuilt
    EXPECT_EQ(w.cmdExpandStudio->caption(), "<");
}

// The track finder neither lies under CONTROL PANEL and ">" on a wide screen nor leaves its
// corner "_" behind when the on-air area comes back.
TEST_F(StudioWindowTest, FinderKeepsClearOfTheCornerButtonsAndTakesItsMinimiseAway) {
    for (const QSize size : {QSize(1024, 768), QSize(1280, 1024)}) {
        SCOPED_TRACE(size.width());
        frmStudio& w = open(size.width(), size.height());
        w.runCommand("cmdChange");
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.FindFrame->isVisible());
        // The corner buttons are compared only where they are shown.
        if (w.cmdControlPanel->isVisible()) {
            EXPECT_LE(w.FindFrame->geometry().bottom(), w.cmdControlPanel->geometry().top());
            EXPECT_FALSE(w.FindFrame->geometry().intersects(w.cmdExpandStudio->geometry()));
        }
        w.ShowFrame(w.frMain);
        QCoreApplication::processEvents();
        // isVisible() also needs every parent to be visible, so a button on a hidden frame counts
        // as 0. Two would mean the finder's button stayed behind, none that the area cannot be
        // minimised.
        int corners = 0;
        for (QWidget* b :
             {static_cast<QWidget*>(w.cmdMinimize0), static_cast<QWidget*>(w.cmdMinimize1)})
            corners += b->isVisible() ? 1 : 0;
        EXPECT_EQ(corners, 1) << "one minimise button on the on-air area";
        window.reset();
    }
}

TEST_F(StudioWindowTest, ModeWindowsCancelAndConfirm) {
    frmStudio& w = open();
    int started = 0;
    // The hook sets the mode itself, so kAutomation after the confirmation shows that the window
    // called it.
    startupServices().startAutoNow = [&] {
        ++started;
        engine->StudioMode = kAutomation;
    };
    startupServices().clearAllEvents = [] {};
    // The click handler returns only after its choice window is answered, so the answer is queued
    // beforehand and fires from the event loop running inside. confirm is captured by value
    // because this function has returned by then.
    auto answer = [](bool confirm) {
        QTimer::singleShot(0, [confirm] {
            auto* c = frmStudio_AutoPilotChoice::instance();
            (confirm ? c->cmdAutoPilotStart : c->cmdCancel)->click();
        });
    };
    // Both options start opposite to what the confirmed run must leave: spots go from 1 to 0,
    // rebroadcast from 0 to 1.
    StudioProperties.SpotsEnabled = 1;
    StudioProperties.AutoRebroadcastEnabled = 0;
    GenProperties.ModifyAutoMode = 1;
    // Any deck but 0 serves as a marker: cancelling must leave 4, starting must reset it to 0.
    engine->SelectedDeck = 4;
    answer(false);
    w.cmdAutoPilot_Click();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
    EXPECT_EQ(engine->SelectedDeck, 4);
    EXPECT_FALSE(securityLog().contains("AutoProgram"));

    // With the file removed, its existence after the confirmation proves that this run saved the
    // properties.
    QFile::remove(StudioPropertiesFile());
    QTimer::singleShot(0, [] {
        auto* c = frmStudio_AutoPilotChoice::instance();
        c->cmdPlayProgrammedSpots->click();    // off
        c->cmdEnableAutoRebroadcast->click();  // on
        c->cmdAutoPilotStart->click();
    });
    w.cmdAutoPilot_Click();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(engine->StudioMode, kAutomation);
    EXPECT_EQ(engine->SelectedDeck, 0);
    EXPECT_EQ(StudioProperties.SpotsEnabled, 0);
    EXPECT_EQ(StudioProperties.AutoRebroadcastEnabled, 1);
    EXPECT_TRUE(securityLog().contains(
        "User Pushed AutoProgram (SpotsEnabled=0, AutoRebroadcastEnabled=1)"));
    EXPECT_TRUE(QFile::exists(StudioPropertiesFile()));

    // Without this right the choice window still opens, but its two option buttons are disabled.
    GenProperties.ModifyAutoMode = 0;
    QTimer::singleShot(0, [] {
        auto* c = frmStudio_AutoPilotChoice::instance();
        EXPECT_FALSE(c->cmdPlayProgrammedSpots->isEnabled());
        EXPECT_FALSE(c->cmdEnableAutoRebroadcast->isEnabled());
        c->cmdCancel->click();
    });
    w.cmdAutoPilot_Click();

    // Live assist: confirm stores the option and switches back.
    GenProperties.ModifyLive = 1;
    // The mode is still kAutomation here, since the last window was cancelled, so both the option
    // and the mode have to change.
    StudioProperties.EventsInLive = 0;
    QTimer::singleShot(0, [] {
        auto* c = frmStudio_LiveChoice::instance();
        c->cmdPlayProgrammedSpots->click();
        c->cmdStartLiveNow->click();
    });
    w.cmdLiveAssist_Click();
    EXPECT_EQ(StudioProperties.EventsInLive, 1);
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
}

TEST_F(StudioWindowTest, TransportButtons) {
    frmStudio& w = open();
    // PAUSE with nothing on air does nothing.
    engine->OnAirPaused = false;
    w.cmdPause_Click();
    EXPECT_FALSE(engine->OnAirPaused);
    // LOOP and STOP NEXT exclude each other.
    w.cmdLoop_Click();
    // Each handler is a toggle that is refused while the other mode is on. LOOP on blocks STOP
    // NEXT; after LOOP is off STOP NEXT arms, and then LOOP is blocked.
    EXPECT_TRUE(engine->LoopMode);
    w.cmdStopNext_Click();
    EXPECT_FALSE(engine->StopNext);
    w.cmdLoop_Click();
    w.cmdStopNext_Click();
    EXPECT_TRUE(engine->StopNext);
    w.cmdLoop_Click();
    EXPECT_FALSE(engine->LoopMode);
    // Disarming in live assist with an empty deck 0 puts the next deck on air.
    const QString file = tone("next", 8);
    // Deck 1 gets a real tone of 8 s with its mix point at 7, so a player can load and start it.
    engine->Decks().set(File, 1, file);
    engine->Decks().set(Kind, 1, qint32(kSong));
    engine->Decks().set(Artist, 1, "Next Artist");
    engine->Decks().set(Title, 1, "Next Title");
    engine->Decks().set(MixPos, 1, 7.0);
    engine->Decks().set(PlayLength, 1, 7.0);
    engine->Decks().set(FadeDur, 1, 1);
    engine->Decks().set(Volume, 1, 100);
    // This second press takes the armed stop back, and the pump gives the player time to start.
    w.cmdStopNext_Click();
    pump(0.2);
    EXPECT_FALSE(engine->StopNext);
    EXPECT_TRUE(engine->AutoSequence);
    EXPECT_EQ(engine->Decks().text(Artist, 0), "Next Artist");
    ASSERT_NE(engine->StudioPlayer(engine->ActivePlayer), nullptr);
    // PlayState() is 2 while playing and 1 while paused, as the PAUSE steps below show.
    EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 2);
    // PAUSE on the playing item pauses it, again plays it.
    w.cmdPause_Click();
    EXPECT_TRUE(engine->OnAirPaused);
    EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 1);
    w.cmdPause_Click();
    EXPECT_FALSE(engine->OnAirPaused);
    // Fade: mix four seconds from now, fade 4, intro 0.
    w.cmdFadeNext_Click();
    // The position is read after the click, while the handler used its own reading, hence the 0.05
    // tolerance. With 0.2 s played, the mix point moves from 7 to about 4.2.
    const double pos = engine->StudioPlayer(engine->ActivePlayer)->CurrentPosition();
    EXPECT_NEAR(engine->Decks().number(MixPos, 0), pos + 4, 0.05);
    EXPECT_EQ(engine->Decks().number(FadeDur, 0), 4);
    EXPECT_EQ(engine->Decks().number(FadePos, 0), 3);
    EXPECT_EQ(engine->Decks().number(IntroPos, 0), 0);
    // PLAY NOW with a tag that holds no number does nothing.
    w.lblNextSweeperTitle->setProperty("Tag", "x");
    w.cmdPlaySweeperNow_Click();
}

TEST_F(StudioWindowTest, DeckDisplay) {
    frmStudio& w = open();
    // With the scroll at 0, row r[i] shows deck i + 1, so decks 1 to 3 fill r[0] to r[2] and r[3]
    // is the first free box.
    fillDecks(1, 3);
    engine->Decks().set(Artist, 1, "A1");
    engine->Decks().set(Title, 1, "T1");
    engine->Decks().set(Kind, 2, qint32(kVoiceTrack));
    engine->Decks().set(Category, 2, "VT");
    // The place code -2 puts the item over a song's intro: its type label gains the place after
    // "@" and its start time is hidden.
    engine->Decks().set(SweeperTimePos, 2, -2);
    engine->Decks().set(Kind, 3, qint32(kCommercial));
    engine->Decks().set(Origin, 3, qint32(kForcedClock));
    // A default OleDate means nothing has started, so no start time can be worked out and the
    // label says "n/a".
    engine->OnAirSince = OleDate();
    w.UpdateDecks(false);
    // The reference stays in use through the later UpdateDecks calls, which refill the same rows.
    const auto& r = w.deckRows();
    EXPECT_EQ(r[0].cmdHotPlay->caption(), "1");
    EXPECT_EQ(r[0].lblDeckName->text(), "A1");
    EXPECT_EQ(r[0].lblNextTime->text(), "n/a");
    EXPECT_EQ(r[1].lblDeckType->text(), "VT@" + LangText("IntroOfSong"));
    EXPECT_FALSE(r[1].lblNextTime->isVisibleTo(&w));

    // Kinds and origins: fill, border, icons.
    EXPECT_EQ(r[0].shDeckColor->property("FillColor").value<QColor>(), QColor(200, 200, 200));
    EXPECT_EQ(r[0].shDeckColor->property("BorderColor").value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(r[0].imgDeckSong->property("ImageNumber").toInt(), 1);
    EXPECT_EQ(r[1].imgDeckSong->property("ImageNumber").toInt(), 5);
    EXPECT_EQ(r[1].shDeckColor->property("FillColor").value<QColor>(), QColor(100, 100, 0));
    EXPECT_EQ(r[2].shDeckColor->property("FillColor").value<QColor>(), QColor(150, 150, 0));
    // The red border comes from the kForcedClock origin, the fill from the kind.
    EXPECT_EQ(r[2].shDeckColor->property("BorderColor").value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(r[2].imgDeckSong->property("ImageNumber").toInt(), 7);
    // The icons are pictures, never their numbers as text.
    for (const QLabel* icon : {r[0].imgDeckSong, r[1].imgDeckSong, r[2].imgDeckSong, r[0].imgDeckPlaylist}) {
        EXPECT_TRUE(icon->text().isEmpty()) << icon->text().toStdString();
        EXPECT_FALSE(icon->pixmap().isNull());
    }
    EXPECT_TRUE(r[3].imgDeckSong->pixmap().isNull()) << "no picture for an item without a kind icon";
    EXPECT_FALSE(r[2].lblType->isVisibleTo(&w));
    EXPECT_EQ(r[3].shDeckColor->property("FillColor").value<QColor>(), QColor(0, 0, 0));
    EXPECT_EQ(r[3].DeckRoundColor->backColor(), QColor(0, 0, 0));

    // After a start: the list's end time in both labels of the first free box.
    engine->OnAirSince = Clock::nowOle();
    w.UpdateDecks(false);
    EXPECT_NE(r[3].lblNextTime->text(), "n/a");
    EXPECT_EQ(r[3].lblNextTimeBig->text(), r[3].lblNextTime->text());
    EXPECT_TRUE(r[3].lblNextTimeBig->isVisibleTo(&w));
    // Only the first free box carries the end time; those after it stay at "n/a".
    EXPECT_EQ(r[4].lblNextTime->text(), "n/a");

    // The scroll is pulled back to the largest that still fills the boxes.
    fillDecks(1, 20);
    engine->DeckScrollTop = 50;
    w.UpdateDecks(false);
    // One free box is kept after the last deck. With eight boxes LastDeckBox is 7, so the limit is
    // 21 - 7 - 1 = 13: the rows show decks 14 to 20 and the free 21.
    EXPECT_EQ(w.DeckScrollMax(), 21 - engine->LastDeckBox - 1);
    EXPECT_EQ(engine->DeckScrollTop, w.DeckScrollMax());
    EXPECT_EQ(r[0].cmdHotPlay->caption(), QString::number(engine->DeckScrollTop + 1));
    // The selected deck's box is highlighted.
    engine->SelectedDeck = qint16(engine->DeckScrollTop + 2);
    // Clearing the box index makes UpdateDecks find it again. Row 0 shows deck DeckScrollTop + 1,
    // so DeckScrollTop + 2 belongs to row 1.
    engine->SelectedDeckBox = -1;
    w.UpdateDecks(false);
    EXPECT_EQ(engine->SelectedDeckBox, 1);
    EXPECT_EQ(r[1].DeckRoundColor->backColor(), QColor(255, 0, 0));
}

TEST_F(StudioWindowTest, ControlPanelButtonNeedsItsRightAndHidesTheStudio) {
    frmStudio& w = open();
    // With security on and nobody logged in the right is refused: nothing changes.
    LocalProperties.SecurityEnabled = 1;
    w.cmdControlPanel->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    // Asking loaded() first keeps instance() from being called when the panel was never opened.
    EXPECT_FALSE(frmGen_ControlPanel::loaded() && frmGen_ControlPanel::instance()->isVisible());

    LocalProperties.SecurityEnabled = 0;
    w.cmdControlPanel->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frmGen_ControlPanel::loaded());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
    // The studio is hidden, not unloaded, so its loaded flag stays set.
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(frmStudio::StudioLoaded());
    UnloadWindow(frmGen_ControlPanel::instance());
}

TEST_F(StudioWindowTest, TheRdsLinkLabelStandsBesideTheRdsButtonAndShowsWhatTheLinkSays) {
    frmStudio& w = open();
    auto* label = w.findChild<QLabel*>(QStringLiteral("lblOnAirRDS"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "--------");
    auto* rds = w.findChild<QWidget*>(QStringLiteral("cmdRDS"));
    auto* text = w.findChild<QWidget*>(QStringLiteral("txtRDSImmediate"));
    auto* send = w.findChild<QWidget*>(QStringLiteral("cmdSendRDSMessage"));
    // The three neighbours are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(rds && text && send);
    EXPECT_EQ(label->geometry().top(), rds->geometry().top());
    for (QWidget* other : {rds, text, send}) EXPECT_FALSE(label->geometry().intersects(other->geometry()));
    // Eight wide letters are the hardest text to fit; the width check below would catch a label
    // sized for the dashes only.
    for (const QString state : {"ON  LINE", "--------", "ComError", "WWWWWWWW"}) {
        // The text goes in through the engine's view, the way the engine itself reaches the
        // window.
        engine->view().showOnAirRDS(state);
        EXPECT_EQ(label->text(), state);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(state), label->width());
    }
}

TEST_F(StudioWindowTest, TheWaitNoticeCoversTheLayoutAndGoesAfterIt) {
    frmStudio& w = open();
    frmWait_Studio* wait = nullptr;
    // The notice is a window of its own and not a child of the studio, so findChild on w would
    // miss it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<frmWait_Studio*>(top)) wait = candidate;
    ASSERT_NE(wait, nullptr);
    // open() returns after the layout is done, so the notice must already be hidden though the
    // object still exists.
    EXPECT_FALSE(wait->isVisible());
    EXPECT_EQ(wait->lblPleaseWait->text(), "Please Wait");
    EXPECT_EQ(wait->size(), w.size());
    // The notice stays in the middle of the studio's place.
    EXPECT_EQ(wait->frWait->geometry().center(), wait->rect().center());
}

}  // namespace
}  // namespace brivon::test
