// The studio window's running-order actions, monitor panel and song analysis, offscreen on a
// fixture station with real players on the "No sound" device: the browser's enter, delete and
// clear, hot play and the moves, cue editing on the monitor player, the analysis texts.
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include "OnAirFixture.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/Windows.h"
#include "data/AirWriter.h"
#include "onair/panels/frmStudio_SongAnalysis.h"
#include "onair/window/frmStudio.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/SecurityModule.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/RealDisplay.h"

namespace brivon::test {
namespace {

using namespace onair;

class StudioDeckListTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        StudioProperties.ExpandedStudio() = 0;
        withScheduler();
        for (auto [key, text] : {std::pair{"lblAlbum", "Album"},
                                 {"Artist", "Artist"},
                                 {"msgSelectedByUser", "Selected by user"},
                                 {"CannotClearDecks", "Not in automation"}})
            LanguageDictionary::instance().add(key, text);
    }
    void withCueScanner() {
        onAirServices().cueScanner.GetFileCues = [](const QString&, float& start, float& mix,
                                                    float& length, qint16&, qint16) -> qint16 {
            start = 0, mix = 1.5f, length = 2;
            return 0;
        };
    }
    void TearDown() override {
        window.reset();
        CurrentUser() = {};
        LocalProperties.SecurityEnabled = 0;
        OnAirFixture::TearDown();
    }
    frmStudio& open() {
        window = std::make_unique<frmStudio>(*engine);
        window->resize(1024, 768);
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    QString securityLog() {
        QFile f(
            LoggingModuleStudio::LogFile(QStringLiteral("Users & Security"), Clock::now().date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    qint64 song(const QString& name, double seconds = 3) {
        return addSongRow(name, "T " + name, tone(name + ".wav", seconds), 0, 0.5, seconds - 0.5);
    }
    // Songs from the database in decks from..to; the file of each deck.
    QStringList putSongs(int from, int to) {
        QStringList files;
        for (int d = from; d <= to; ++d) {
            EXPECT_TRUE(engine->PutToPlaylist(d, kSong, song(QString("s%1").arg(d)), 0, {}, false));
            files << engine->Decks().text(File, d);
        }
        return files;
    }
    void select(int deck) {
        engine->SelectedDeck = qint16(deck);
        window->UpdateDecks(false);
    }
    static bool isRed(const ui::EnhancedButton* b) { return b->backColor() == QColor(255, 0, 0); }
    std::unique_ptr<frmStudio> window;
};

TEST_F(StudioDeckListTest, EnterModesPlaceTheItemAndTheSelection) {
    struct Case {
        const char* name;
        int mode, filled, selected;
        int expectDeck, expectSelected;
    };
    const Case cases[] = {
        {"insert past the end appends, selection on the next empty deck", 2, 3, 6, 4, 5},
        {"replace past the end appends and selects the item", 1, 3, 6, 4, 4},
        {"replace deck 1 never falls back", 1, 0, 1, 1, 1},
        {"insert at deck 1 moves the old item down with the selection", 2, 3, 1, 1, 2},
        {"no selection: deck 1, then the appended item", 0, 2, 0, 3, 3},
    };
    frmStudio& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int d = 0; d <= 10; ++d) engine->Decks().clear(d);
        fillDecks(1, c.filled);
        engine->SelectedDeck = qint16(c.selected);
        const qint64 id = song(QString("enter%1").arg(c.mode));
        w.bnPlaylistEditor_EnterClicked(c.mode, kSong, id);
        EXPECT_EQ(engine->Decks().whole(RecordId, c.expectDeck), id);
        EXPECT_TRUE(engine->Decks().text(InfoLine, c.expectDeck)
                        .startsWith(LangText("msgSelectedByUser") + " "));
        EXPECT_EQ(engine->SelectedDeck, c.expectSelected);
        // The running order stays closed: no hole before its end.
        const int count = std::max(c.filled + 1, c.expectDeck);
        for (int d = 1; d <= count; ++d) EXPECT_FALSE(engine->Decks().isEmpty(d)) << d;
        EXPECT_TRUE(engine->Decks().isEmpty(count + 1));
        if (c.mode == 2 && c.expectDeck == 1) {
            EXPECT_EQ(engine->Decks().text(File, 2), "f1.wav");
        }
    }
    // After an append beyond the screen the list scrolls to the new item, as far as the deck
    // display lets it (its last row shows the first empty deck).
    for (int d = 1; d <= 30; ++d) engine->Decks().clear(d);
    fillDecks(1, 24);
    engine->SelectedDeck = 0;
    w.bnPlaylistEditor_EnterClicked(0, kSong, song("late"));
    const int box = engine->SelectedDeckBox;
    ASSERT_GE(box, 0);
    EXPECT_EQ(w.deckRows()[std::size_t(box)].cmdHotPlay->caption(), "25");
    EXPECT_EQ(w.deckRows()[std::size_t(engine->LastDeckBox)].cmdHotPlay->caption(), "26");

    // A load that fails leaves no hole: the inserted room closes again.
    for (int d = 1; d <= 30; ++d) engine->Decks().clear(d);
    fillDecks(1, 3);
    engine->SelectedDeck = 2;
    w.browserChoice.fileName = tone("noscanner.wav", 2);
    w.bnPlaylistEditor_EnterClicked(2, kPlainFile, 0);
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(engine->Decks().text(File, d), QString("f%1.wav").arg(d));
    EXPECT_TRUE(engine->Decks().isEmpty(4));
    EXPECT_EQ(engine->SelectedDeck, 2);
}

TEST_F(StudioDeckListTest, FullRunningOrderAndDirectFileRights) {
    frmStudio& w = open();
    fillDecks(1, 998);
    engine->SelectedDeck = 3;
    w.bnPlaylistEditor_EnterClicked(0, kSong, song("one too many"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "You cannot add more tracks, the playlist can handle up to 999 tracks");
    EXPECT_TRUE(engine->Decks().isEmpty(999));
    EXPECT_EQ(engine->SelectedDeck, 3);
    w.bnPlaylistEditor_EnterClicked(2, kSong, song("no room either"));
    EXPECT_TRUE(engine->Decks().isEmpty(999));
    EXPECT_EQ(engine->Decks().text(File, 3), "f3.wav");

    for (int d = 1; d <= 998; ++d) engine->Decks().clear(d);
    withCueScanner();
    const QString file = tone("direct.wav", 2);
    LocalProperties.SecurityEnabled = 1;
    CurrentUser().UserName = "presenter";
    CurrentUser().CodeString = "|STD_CANCHANGETRACKS|";
    w.browserChoice.fileName = file;
    w.bnPlaylistEditor_EnterClicked(0, kPlainFile, 0);
    EXPECT_TRUE(engine->Decks().isEmpty(1));
    CurrentUser().CodeString = "|STD_CANCHANGETRACKS|STD_ACCESSDIRECTFILES|";
    w.bnPlaylistEditor_EnterClicked(0, kPlainFile, 0);
    EXPECT_EQ(engine->Decks().text(File, 1), file);
    CurrentUser().CodeString = "|STD_ACCESSDIRECTFILES|";
    w.bnPlaylistEditor_EnterClicked(0, kPlainFile, 0);
    EXPECT_TRUE(engine->Decks().isEmpty(2));

    // A file that cannot be loaded is told to the presenter, with its name.
    CurrentUser().CodeString = "|STD_CANCHANGETRACKS|STD_ACCESSDIRECTFILES|";
    onAirServices().cueScanner.GetFileCues = [](const QString&, float&, float&, float&, qint16&,
                                                qint16) -> qint16 { return 1; };
    boxes.clear();
    w.browserChoice.fileName = "/nowhere/gone.wav";
    w.bnPlaylistEditor_EnterClicked(0, kPlainFile, 0);
    EXPECT_TRUE(engine->Decks().isEmpty(2));
    EXPECT_EQ(boxes, QStringList{LangText("msgItemNotLoaded") + "\r\n/nowhere/gone.wav"});
}

// A timed playlist that replaces the running order, or an item put in before the selected one,
// changes what lies under the highlight: the highlight follows its item, or goes with it, and a
// following Delete never removes another item.
TEST_F(StudioDeckListTest, TheSelectionFollowsItsItemOrGoesWhenTheDecksAreReplaced) {
    struct Case {
        const char* name;
        QStringList after;     // the running order from deck 1 once the change is drawn
        int selectedAfter;     // the deck highlighted then; 0: none
        QStringList afterDelete;
    };
    const Case cases[] = {
        {"replaced by a timed playlist", {"p1.wav", "p2.wav", "p3.wav", "p4.wav"}, 0,
         {"p1.wav", "p2.wav", "p3.wav", "p4.wav"}},
        {"two items put in before it", {"e1.wav", "e2.wav", "f1.wav", "f2.wav", "f3.wav"}, 5,
         {"e1.wav", "e2.wav", "f1.wav", "f2.wav"}},
        {"the same items again", {"f1.wav", "f2.wav", "f3.wav"}, 3, {"f1.wav", "f2.wav"}},
    };
    frmStudio& w = open();
    auto order = [&] {
        QStringList files;
        for (int d = 1; !engine->Decks().isEmpty(d); ++d) files << engine->Decks().text(File, d);
        return files;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->ClearDecksForManual(false);
        fillDecks(1, 3);
        select(3);  // f3.wav
        ASSERT_TRUE(isRed(w.deckRows()[2].DeckRoundColor));

        engine->ClearDecksForManual(false);
        for (int i = 0; i < c.after.size(); ++i) {
            engine->Decks().set(File, i + 1, c.after[i]);
            engine->Decks().set(Kind, i + 1, qint32(kSong));
            engine->Decks().set(Origin, i + 1, qint32(kByHand));
        }
        w.UpdateDecks(false);  // as the engine asks once its insertion is done
        ASSERT_EQ(order(), c.after);
        EXPECT_EQ(engine->SelectedDeck, c.selectedAfter);
        for (int b = 0; b < int(c.after.size()); ++b)
            EXPECT_EQ(isRed(w.deckRows()[std::size_t(b)].DeckRoundColor), b + 1 == c.selectedAfter)
                << "box " << b;

        w.bnTrackBrowser1_DeleteClicked();
        EXPECT_EQ(order(), c.afterDelete);
    }
}

TEST_F(StudioDeckListTest, DeleteAndClear) {
    frmStudio& w = open();
    const int rows = engine->LastDeckBox + 1;
    fillDecks(1, rows + 5);
    select(1);
    w.cmdEnd_Click();  // deck 1 scrolls out of view
    EXPECT_EQ(engine->SelectedDeckBox, -1);
    w.bnTrackBrowser1_DeleteClicked();
    EXPECT_EQ(engine->Decks().text(File, 1), "f1.wav");
    EXPECT_TRUE(released.isEmpty());
    EXPECT_EQ(securityLog().count("User DELETED a track"), 1);

    for (int d = 1; d <= rows + 5; ++d) engine->Decks().clear(d);
    fillDecks(1, 3);
    w.cmdHome_Click();
    select(3);
    w.bnTrackBrowser1_DeleteClicked();
    EXPECT_TRUE(engine->Decks().isEmpty(3));
    EXPECT_EQ(engine->Decks().text(File, 2), "f2.wav");
    EXPECT_EQ(released.size(), 1);

    // A refused right changes nothing and writes no line.
    LocalProperties.SecurityEnabled = 1;
    CurrentUser().UserName = "presenter";
    CurrentUser().CodeString = "|STD_RDS|";
    select(2);
    w.bnTrackBrowser1_DeleteClicked();
    w.bnPlaylistEditor_EnterClicked(0, kSong, song("refused"));
    EXPECT_EQ(engine->Decks().text(File, 2), "f2.wav");
    EXPECT_TRUE(engine->Decks().isEmpty(3));
    EXPECT_EQ(securityLog().count("User DELETED a track"), 2);
    CurrentUser() = {};
    LocalProperties.SecurityEnabled = 0;

    // Clear: deck 0 and its player go on.
    putSongs(1, 1);
    engine->Decks().copy(1, 0);  // the air
    engine->ActivePlayer = 1;
    StudioPlayerPort* air = engine->StudioPlayer(1);
    air->setFilename(tone("air.wav", 5));
    ASSERT_EQ(air->Play(), "OK");
    pump(0.2);
    const QString onAir = engine->Decks().text(File, 0);
    const qint32 state = air->PlayState();
    fillDecks(1, 4);
    released.clear();
    w.bnTrackBrowser1_ClearClicked();
    for (int d = 1; d <= 4; ++d) EXPECT_TRUE(engine->Decks().isEmpty(d));
    EXPECT_EQ(released.size(), 4);
    EXPECT_EQ(engine->Decks().text(File, 0), onAir);
    EXPECT_EQ(air->PlayState(), state);

    // In automation the line is written first, then the clear is refused.
    fillDecks(1, 2);
    engine->StudioMode = kAutomation;
    QString logWhenAsked;
    setMessageBoxPresenter([&](const MessageBoxRequest& r) {
        boxes << r.text;
        logWhenAsked = securityLog();
        return kMsgOk;
    });
    boxes.clear();
    w.bnTrackBrowser1_ClearClicked();
    EXPECT_EQ(boxes, QStringList{LangText("CannotClearDecks")});
    EXPECT_EQ(logWhenAsked.count("User Pushed CLEAR ALL"), 2);
    EXPECT_FALSE(engine->Decks().isEmpty(2));
}

TEST_F(StudioDeckListTest, HotPlayAndMoves) {
    frmStudio& w = open();
    const QStringList files = putSongs(1, 3);
    // A box that shows no item plays nothing; the buttons and the mode come back.
    engine->PanelMode = 3;
    w.cmdHotPlay_Click(4);
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_EQ(engine->Decks().text(File, 3), files[2]);
    EXPECT_EQ(engine->PanelMode, 3);
    EXPECT_TRUE(w.deckRows()[0].cmdHotPlay->isEnabled());
    EXPECT_TRUE(w.cmdSkipTrack->isEnabled());

    // Hot play of the last item: it goes on air and its deck empties.
    w.cmdHotPlay_Click(2);
    pump(0.1);
    EXPECT_EQ(engine->Decks().text(File, 0), files[2]);
    EXPECT_TRUE(engine->Decks().isEmpty(3));
    EXPECT_EQ(engine->Decks().text(File, 2), files[1]);
    EXPECT_TRUE(engine->AutoSequence);
    EXPECT_TRUE(securityLog().contains("User Pushed To Play Track 2"));

    // Move Up of deck 2 makes it next and preloads it.
    const int next = engine->ActivePlayer % 3 + 1;
    select(2);
    w.cmdMoveUp_Click();
    EXPECT_EQ(engine->Decks().text(File, 1), files[1]);
    EXPECT_EQ(engine->Decks().text(File, 2), files[0]);
    EXPECT_EQ(engine->SelectedDeck, 1);
    EXPECT_EQ(engine->StudioPlayer(next)->pendingFile(), files[1]);
    w.cmdMoveUp_Click();  // deck 1 goes no higher
    EXPECT_EQ(engine->Decks().text(File, 1), files[1]);

    // Move Dn of deck 1 swaps, selects deck 2 and preloads the new next deck.
    w.cmdMoveDown_Click();
    EXPECT_EQ(engine->Decks().text(File, 1), files[0]);
    EXPECT_EQ(engine->Decks().text(File, 2), files[1]);
    EXPECT_EQ(engine->SelectedDeck, 2);
    EXPECT_EQ(engine->StudioPlayer(next)->pendingFile(), files[0]);
    w.cmdMoveDown_Click();  // the last item moves no further
    EXPECT_EQ(engine->Decks().text(File, 2), files[1]);
    EXPECT_TRUE(engine->Decks().isEmpty(3));
}

TEST_F(StudioDeckListTest, RowClicksWheelAndBrowserExit) {
    frmStudio& w = open();
    fillDecks(1, 20);
    const auto& rows = w.deckRows();
    QTest::mouseClick(rows[2].lblDeckName, Qt::LeftButton);
    EXPECT_EQ(engine->SelectedDeck, 3);
    EXPECT_EQ(engine->SelectedDeckBox, 2);
    QTest::mouseClick(rows[1].lblStis, Qt::LeftButton);
    EXPECT_EQ(engine->SelectedDeck, 2);
    EXPECT_TRUE(w.FindFrame->isVisible());  // the CHANGE panel
    w.MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(w.deckRows()[0].cmdHotPlay->caption(), "2");
    w.MouseWheel(0, 0, 0, 0);
    EXPECT_EQ(w.deckRows()[0].cmdHotPlay->caption(), "3");
    w.MouseWheel(0, 120, 0, 0);
    EXPECT_EQ(w.deckRows()[0].cmdHotPlay->caption(), "2");
    w.cmdHome_Click();
    w.cmdUp_Click();  // at 0 it only redraws
    EXPECT_EQ(w.deckRows()[0].cmdHotPlay->caption(), "1");
    w.bnPlaylistEditor_Exit();  // what the browser's EXIT asks for
    EXPECT_FALSE(w.FindFrame->isVisible());
    EXPECT_TRUE(w.frMain->isVisible());
    EXPECT_TRUE(w.cmdControlPanel->isVisible());
    // The round marker opens the monitor on that row's deck.
    putSongs(1, 1);
    QTest::mouseClick(rows[0].DeckRoundColor, Qt::LeftButton);
    EXPECT_EQ(engine->PanelMode, 2);
    EXPECT_TRUE(w.MMP->isVisible());
}

TEST_F(StudioDeckListTest, FreezeTakesTheSongOnAirOutOfRotation) {
    frmStudio& w = open();
    auto enabledAuto = [&](qint64 id) {
        db::Query q(db(), "SELECT fldEnabledAuto FROM snDatabase WHERE AUID = :id");
        EXPECT_TRUE(q.exec({{":id", id}}));
        return q.next() ? q.value(0).toInt() : 99;
    };
    putSongs(1, 2);
    const qint64 onAir = engine->Decks().whole(RecordId, 1);
    const qint64 other = engine->Decks().whole(RecordId, 2);
    engine->Decks().copy(1, 0);
    engine->DeleteDeck(1);
    engine->Decks().set(Kind, 0, qint32(kJingle));
    w.cmdDoNotPlayAgain_Click();  // not a song: nothing
    EXPECT_EQ(enabledAuto(onAir), -1);
    engine->Decks().set(Kind, 0, qint32(kSong));
    LocalProperties.SecurityEnabled = 1;
    CurrentUser().UserName = "presenter";
    CurrentUser().CodeString = "|STD_CANCHANGETRACKS|";
    w.cmdDoNotPlayAgain_Click();  // refused
    EXPECT_EQ(enabledAuto(onAir), -1);
    CurrentUser().CodeString = "|WS_SONGSDATABASE|";
    w.cmdDoNotPlayAgain_Click();
    pump(0.1);
    EXPECT_EQ(enabledAuto(onAir), 0);
    EXPECT_EQ(enabledAuto(other), -1);
    EXPECT_EQ(engine->Decks().whole(RecordId, 0), other);  // skipped to the next song
}

TEST_F(StudioDeckListTest, MonitorCueEditing) {
    frmStudio& w = open();
    ASSERT_TRUE(engine->PutToPlaylist(1, kSong, song("s1", 10), 0, {}, false));
    select(1);
    w.cmdMonitor_Click();
    StudioPlayerPort* mm1 = engine->MM1();
    EXPECT_EQ(engine->PanelMode, 2);
    EXPECT_TRUE(w.MMP->isVisible());
    EXPECT_EQ(mm1->filename(), engine->Decks().text(File, 1));
    EXPECT_EQ(w.lblMonitorEditTitle->text(), "s1 - T s1");
    EXPECT_GT(w.MMP->y(), w.frMainOnAir->height() - 1);
    w.cmdPlay_Click();
    pump(0.1);
    const float duration = mm1->Duration();
    ASSERT_GT(duration, 9.5f);

    mm1->setCurrentPosition(7.25f);
    w.cmdCutIn_Click();
    EXPECT_EQ(w.cmdCutIn->caption(), "007.25");
    EXPECT_NEAR(engine->Decks().number(StartPos, 1), 7.25, 1e-6);
    mm1->setCurrentPosition(1.5f);
    w.cmdIntro->click();
    EXPECT_EQ(w.cmdIntro->caption(), "001.50");
    EXPECT_NEAR(engine->Decks().number(IntroPos, 1), 1.5, 1e-6);

    // Nudges move by exactly 0.05 and stay within the file.
    engine->Decks().set(StartPos, 1, 0.0);
    w.cmdLitleBack_Click();
    EXPECT_EQ(engine->Decks().number(StartPos, 1), 0.0);
    EXPECT_EQ(w.cmdCutIn->caption(), "000.00");
    for (int i = 0; i < 3; ++i) w.cmdLittleFront_Click();
    EXPECT_DOUBLE_EQ(engine->Decks().number(StartPos, 1), 0.15);
    engine->Decks().set(MixPos, 1, double(duration) - 0.02);
    w.cmdMixLittleFront_Click();
    EXPECT_NEAR(engine->Decks().number(MixPos, 1), duration, 0.006);
    w.cmdMixLittleBack_Click();
    EXPECT_NEAR(engine->Decks().number(MixPos, 1), duration - 0.05, 0.006);

    // Fade Out pressed and released leaves both columns at 0.
    engine->Decks().set(FadePos, 1, 3);
    engine->Decks().set(FadeDur, 1, 2.5);
    w.cmdFadeOutMonitor->setValue(1);
    w.cmdFadeOutMonitor_Click();
    EXPECT_EQ(engine->Decks().number(FadeDur, 1), 0.5);
    EXPECT_EQ(engine->Decks().number(FadePos, 1), 1);
    w.cmdFadeOutMonitor->setValue(0);
    w.cmdFadeOutMonitor_Click();
    EXPECT_EQ(engine->Decks().number(FadeDur, 1), 0);
    EXPECT_EQ(engine->Decks().number(FadePos, 1), 0);

    // Leaving MONITOR for INFO stops and unloads the monitor player.
    w.cmdInfo_Click();
    EXPECT_EQ(engine->PanelMode, 3);
    EXPECT_FALSE(w.MMP->isVisible());
    EXPECT_NE(mm1->PlayState(), 2);
    EXPECT_TRUE(mm1->filename().isEmpty() || mm1->filename() == "0");
    EXPECT_TRUE(w.frSongAnalysis->isVisible());  // deck 1 holds a song
    // A panel that takes the main area's place takes the analysis away with it.
    w.cmdInstantJingles_Click();
    EXPECT_FALSE(w.frSongAnalysis->isVisible());
}

// The summary line of the song on air is read by the air's writer: a read of the studio's thread
// meeting the writer's commit (held here as a commit holds it) would hold the air with it. The
// line shown is the song's on air when the answer came.
TEST_F(StudioDeckListTest, TheSummaryOfTheSongOnAirWaitsNotForTheAirsWriter) {
    frmStudio& w = open();
    auto song = [&](int year) {
        return addSong({{"fldCat1a", popId},
                        {"fldCat1b", 0},
                        {"fldCat1c", 0},
                        {"fldCat2", 0},
                        {"fldCat3", 0},
                        {"fldYear", year}});
    };
    const qint64 first = song(1987), second = song(1999);
    AirWriter::start();
    const auto stop = qScopeGuard([] { AirWriter::stop(); });
    db::Connection holder("commit");
    ASSERT_TRUE(holder.open(MainConnection().path()));
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE")) << holder.lastError().toStdString();
    db::noteOwnWriterHolds(true);
    bool held = true;
    auto release = [&] {
        if (!held) return;
        held = false;
        db::noteOwnWriterHolds(false);
        holder.exec("COMMIT");
    };
    const auto releaseAtEnd = qScopeGuard(release);

    engine->Decks().set(Kind, 0, qint32(kSong));
    engine->Decks().set(RecordId, 0, double(first));
    w.lblThisType->setText("before");
    w.ShowAnalysisOfTop();
    engine->Decks().set(RecordId, 0, double(second));
    w.ShowAnalysisOfTop();
    EXPECT_EQ(w.lblThisType->text(), "") << "read on this thread";
    release();
    for (int i = 0; i < 2000 && w.lblThisType->text().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(w.lblThisType->text(), "Pop | 1999 | ");
    QCoreApplication::processEvents();
    EXPECT_EQ(w.lblThisType->text(), "Pop | 1999 | ") << "the first song's answer shown after";
}

TEST_F(StudioDeckListTest, AnalysisTexts) {
    frmStudio& w = open();
    const qint64 artist = insert("snArtists", {{"fldName", "Blue Band"}});
    const qint64 told = insert("snArtists", {{"fldName", "Red Band"},
                                             {"fldHistory", "Formed in 1980."},
                                             {"fldComments", "Tours in spring."}});
    const qint64 full = addSong({{"fldARTISTNAME", "Blue Band"},
                                 {"fldTitle", "Sky"},
                                 {"fldCat1a", popId},
                                 {"fldCat1b", 0},
                                 {"fldCat1c", 0},
                                 {"fldCat2", 25},
                                 {"fldCat3", 0},
                                 {"fldYear", 1987},
                                 {"fldAlbum", "Blue"},
                                 {"fldArtistCode", artist}});
    const qint64 bare = addSong({{"fldARTISTNAME", "Blue Band"},
                                 {"fldTitle", "Sea"},
                                 {"fldCat1a", popId},
                                 {"fldCat1b", 0},
                                 {"fldCat1c", 0},
                                 {"fldCat2", 25},
                                 {"fldCat3", 0},
                                 {"fldYear", 0},
                                 {"fldArtistCode", artist}});
    const qint64 unset = addSong({{"fldCat1a", 0},
                                  {"fldCat1b", 0},
                                  {"fldCat1c", 0},
                                  {"fldCat2", 0},
                                  {"fldCat3", 0},
                                  {"fldYear", 0}});
    const qint64 missingCategory = addSong(
        {{"fldCat1a", 777}, {"fldCat1b", 0}, {"fldCat1c", 0}, {"fldCat2", 0}, {"fldCat3", 0}});
    const qint64 year5 = addSong({{"fldTitle", "Old"}, {"fldYear", 5}, {"fldArtistCode", artist}});
    struct Case {
        qint64 id;
        QString line;
    };
    for (const Case& c :
         {Case{full, "Pop | Dance | 1987 | Album: Blue"}, Case{bare, "Pop | Dance | "},
          Case{unset, ""}, Case{missingCategory, " | "}, Case{99999, ""}}) {
        SCOPED_TRACE(c.id);
        engine->Decks().set(Kind, 0, qint32(kSong));
        engine->Decks().set(RecordId, 0, double(c.id));
        w.lblThisType->setText("before");
        w.ShowAnalysisOfTop();
        EXPECT_EQ(w.lblThisType->text(), c.line);
    }
    engine->Decks().set(Kind, 0, qint32(kJingle));
    w.lblThisType->setText("kept");
    w.ShowAnalysisOfTop();
    EXPECT_EQ(w.lblThisType->text(), "kept");

    frmStudio_SongAnalysis& a = *w.songAnalysis();
    w.ShowAnalysisOf(double(year5));
    EXPECT_EQ(a.lblInfoYear->text(), "0005");
    EXPECT_EQ(a.lblInfoTitle->text(), "Old");
    EXPECT_EQ(a.txtSongInformation->toPlainText(), "\n" + LangText("Artist") + " : \n");
    // The text box tells the analysed song's artist; a song whose artist row is gone shows no
    // other song's artist.
    const qint64 red = addSong({{"fldTitle", "Red"}, {"fldComments", "A live take."},
                                {"fldArtistCode", told}});
    w.ShowAnalysisOf(double(red));
    EXPECT_EQ(a.txtSongInformation->toPlainText(),
              "A live take.\n" + LangText("Artist") + " : Formed in 1980.\nTours in spring.");
    const qint64 orphan = addSong({{"fldTitle", "Orphan"}, {"fldArtistCode", 99999}});
    w.ShowAnalysisOf(double(orphan));
    EXPECT_EQ(a.lblInfoTitle->text(), "Orphan");
    EXPECT_EQ(a.txtSongInformation->toPlainText(), "\n" + LangText("Artist") + " : \n");
    w.ShowAnalysisOf(double(year5));
    // A song row that no longer exists leaves the panel as it was.
    w.ShowAnalysisOf(123456.0);
    EXPECT_EQ(a.lblInfoTitle->text(), "Old");

    w.ShowInFilterList("");
    EXPECT_EQ(w.FilterList->count(), 1);
    w.ShowInFilterList("a||b");
    ASSERT_EQ(w.FilterList->count(), 3);
    EXPECT_EQ(w.FilterList->item(1)->text(), "");
    EXPECT_EQ(w.FilterList->item(2)->text(), "b");
}

// Under a window manager on a real X server, one real click each: MONITOR opens the monitor on
// the selected deck, and with it open CONTROL PANEL brings the control panel in the studio's
// place.
TEST_F(StudioDeckListTest, TheControlPanelOpensAtTheFirstRealClickWithTheMonitorOpen) {
    expectInnerRunPasses("StudioDeckListTest.OnRealDisplay_ControlPanelWithTheMonitorOpen",
                         QSize(1024, 768));
}

TEST_F(StudioDeckListTest, OnRealDisplay_ControlPanelWithTheMonitorOpen) {
    if (!onRealDisplay()) GTEST_SKIP() << kInnerRunOnly;
    LocalProperties.SecurityEnabled = 0;
    window = std::make_unique<frmStudio>(*engine);
    frmStudio& w = *window;
    w.showMaximized();
    putSongs(1, 3);
    select(2);
    ASSERT_TRUE(waitUntilActive(&w));
    ASSERT_TRUE(realClick(w.cmdMonitor));
    EXPECT_EQ(engine->PanelMode, 2);
    ASSERT_TRUE(w.MMP->isVisible()) << "the first click on MONITOR did nothing";
    ASSERT_TRUE(w.cmdControlPanel->isVisible());
    ASSERT_TRUE(realClick(w.cmdControlPanel));
    ASSERT_TRUE(frmGen_ControlPanel::loaded()) << "the first click on CONTROL PANEL did nothing";
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
    EXPECT_FALSE(w.isVisible());
    UnloadWindow(frmGen_ControlPanel::instance());
}

}  // namespace
}  // namespace brivon::test
