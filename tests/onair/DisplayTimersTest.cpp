// The display timers on real players without a window: the countdown's texts and colours as a
// table, the stitcher's figures, the monitor's times, the mode indicators, the intelligent fader,
// the position bar's seek, quick mode on the program's clock and the intro marks.
#include "OnAirFixture.h"
#include "audio/frmStudio_StitcherPlayer.h"
#include "onair/window/frmStudio_Install.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "platform/Clock.h"
#include "shell/SecurityModule.h"

namespace brivon::test {
namespace {

using namespace onair;
using StringManipulation::SecondsToText;

// Counts the engine's notices, so a test can tell that a display was announced as changed as well
// as that its figures are right.
struct DisplayView : RecordingView {
    void countdownChanged() override { ++countdowns; }
    void introCaptionChanged() override { ++captions; }
    int countdowns = 0, captions = 0;
};

// Puts an item on a real player and calls the timer handlers by hand, so a test decides when a
// tick happens. The handlers leave their results in plain structures of the engine (Countdown,
// ClockPanel, DebugPanel), which are read back without a window.
class DisplayTimersTest : public OnAirFixture {
protected:
    void SetUp() override {
        // The base fixture has to come first, as the lines below use its engine and replace its
        // view.
        OnAirFixture::SetUp();
        engine->setView(&display);
        bindStudioStitcher(*engine);
        LanguageDictionary::instance().add("Remain", "Remain");
        Intelifader = 1;
    }
    void TearDown() override {
        // Quick mode shifts the program's clock for the whole process; left in place, the shift
        // would reach later tests.
        Clock::setOffsetMs(0);
        // The stitcher player is one shared instance, so it is removed here, before the base
        // fixture is torn down, and the next test starts without its figures.
        if (auto* st = frmStudio_StitcherPlayer::instance()) delete st;
        OnAirFixture::TearDown();
    }
    // Deck 0 on player `player`, loaded and positioned (paused unless `play`).
    StudioPlayerPort* onAir(int player, double start, double intro, double mix, double at,
                          bool play = false, double seconds = 30) {
        // Each player gets a file and a pitch of its own, so several can sound at once without
        // sharing a file.
        const QString file = tone(QString("p%1.wav").arg(player), seconds, 300.0 * player);
        engine->Decks().set(File, 0, file);
        engine->Decks().set(Kind, 0, qint32(kSong));
        engine->Decks().set(StartPos, 0, start);
        engine->Decks().set(IntroPos, 0, intro);
        engine->Decks().set(MixPos, 0, mix);
        // Calling this again for another player takes over deck 0 and the active player but leaves
        // the earlier player as it is; the fader test builds its overlap this way.
        engine->ActivePlayer = qint16(player);
        StudioPlayerPort* p = engine->StudioPlayer(player);
        // The file goes in before the position, since the position is one within the loaded file.
        p->setFilename(file);
        p->setCurrentPosition(float(at));
        if (play) {
            EXPECT_EQ(p->Play(), "OK");
        }
        return p;
    }
    DisplayView display;
};

TEST_F(DisplayTimersTest, CountdownTexts) {
    struct Case {
        double intro, mix, at;
        const char* label;
        const char* timeLeft;
        const char* milli;
        qint32 color;
        bool mic;
    };
    // While the intro lasts, the time runs to its end: 12.3 - 4 = 8.3, shown as 00:08 and :3, with
    // the microphone in place of the remaining time. Without an intro it runs to the mix: 79.2 - 4
    // = 75.2 gives 01:15 and :2. From an hour on the tenths are dropped, as with 4000 s. A rest of
    // exactly zero is still shown.
    const Case cases[] = {
        {12.3, 100, 4.0, "Intro", "00:08", ":3", 255, true},
        {0, 79.2, 4.0, "Remain", "01:15", ":2", 65280, false},
        {0, 4004, 4.0, "Remain", "1:06:40", "", 65280, false},
        {0, 4.0, 4.0, "Remain", "00:00", ":0", 65280, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        onAir(1, 0, c.intro, c.mix, c.at);
        engine->Timer1_Timer();
        const auto& d = engine->Countdown;
        EXPECT_EQ(d.introRemain, c.label);
        EXPECT_EQ(d.timeLeft, c.timeLeft);
        EXPECT_EQ(d.milli, c.milli);
        EXPECT_EQ(d.timeLeftColor, c.color);
        EXPECT_EQ(d.micVisible, c.mic);
        EXPECT_EQ(d.timeRemainVisible, !c.mic);
        EXPECT_EQ(d.position, "4sec");
        EXPECT_DOUBLE_EQ(d.barValue, 4.0);
    }
    // Nothing on air: the labels empty.
    engine->Decks().clear(0);
    engine->Timer1_Timer();
    EXPECT_TRUE(engine->Countdown.timeLeft.isEmpty());
    EXPECT_TRUE(engine->Countdown.milli.isEmpty());
    EXPECT_TRUE(engine->Countdown.introRemain.isEmpty());
    EXPECT_TRUE(engine->Countdown.position.isEmpty());
    // Four cases and the emptying: clearing the labels is announced to the view as well.
    EXPECT_EQ(display.countdowns, 5);
}

TEST_F(DisplayTimersTest, TheStitcherShowsItsOwnFiguresInMagenta) {
    frmStudio_StitcherPlayer* st = frmStudio_StitcherPlayer::instance();
    st->StitcherSystemTitle = "Stitcher System";
    st->CurrentStitching = "Vocal 2";
    st->TotalDuration = 100;
    st->CurrentPosition = 40;
    // Deck 0 has 30 s left to its mix, which must not show: while the stitcher is active the
    // figures come from it, 100 - 40 = 60 s remaining.
    onAir(1, 0, 12, 50, 20);
    engine->StitcherActive = true;
    engine->Timer1_Timer();
    const auto& d = engine->Countdown;
    EXPECT_EQ(d.thisType, "Stitcher System");
    EXPECT_EQ(d.onAirTitle, "Vocal 2");
    EXPECT_EQ(d.introRemain, "Stitcher");
    EXPECT_EQ(d.timeLeft, SecondsToText(60));
    EXPECT_EQ(d.position, SecondsToText(40));
    EXPECT_TRUE(d.milli.isEmpty());
    EXPECT_EQ(d.timeLeftColor, 16711935);
    EXPECT_EQ(d.barValue, 0);
}

TEST_F(DisplayTimersTest, MonitorTimesAndModeIndicators) {
    const QString file = tone("m.wav", 20, 500);
    engine->MM1()->setFilename(file);
    engine->MM1()->setCurrentPosition(10.5f);
    engine->SelectedDeck = 2;
    engine->Decks().set(StartPos, 2, 2.0);
    engine->Decks().set(MixPos, 2, 182.0);
    engine->Timer4_Timer();
    EXPECT_EQ(engine->MonitorTimes[0], "10.5 - " + SecondsToText(10.1));
    // The selected deck's length between its cues, 182 - 2; the line below has the length of the
    // file itself.
    EXPECT_EQ(engine->MonitorTimes[1], "180.0 - " + SecondsToText(180));
    EXPECT_EQ(engine->MonitorTimes[2], "20.0 - " + SecondsToText(20));

    FixedClock clock(2026, 5, 4, 9, 5, 7);
    struct Case {
        qint16 mode;
        qint16 autoRebroadcast, spots, eventsInLive;
        bool satOff, spotsOff;
    };
    // The order of the rows matters. Automation sets the satellite image from the rebroadcast
    // setting, while live assist does not touch it, so rows three and four still show what row two
    // left. The spots image follows SpotsEnabled in automation but EventsInLive in live assist: in
    // row three spots are enabled and the image still says off.
    const Case cases[] = {
        {kAutomation, 0, 1, 1, true, false},
        {kAutomation, 1, 0, 1, false, true},
        {kLiveAssist, 0, 1, 0, false, true},  // the satellite image as it was
        {kLiveAssist, 0, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        StudioProperties.AutoRebroadcastEnabled = c.autoRebroadcast;
        StudioProperties.SpotsEnabled = c.spots;
        StudioProperties.EventsInLive = c.eventsInLive;
        engine->StudioMode = c.mode;
        engine->tmrTimeDisplay_Timer();
        EXPECT_EQ(engine->ClockPanel.satOffVisible, c.satOff) << c.mode;
        EXPECT_EQ(engine->ClockPanel.spotsOffVisible, c.spotsOff) << c.mode;
    }
    EXPECT_EQ(engine->ClockPanel.time, "09:05:07");
    EXPECT_EQ(engine->ClockPanel.day, "Monday");
    EXPECT_EQ(engine->ClockPanel.date, "04-May-26");
}

TEST_F(DisplayTimersTest, TheIntelifaderFadesTheOtherPlayersOnceFiveSecondsIn) {
    // Player 2 is put on last, so it is the active one, with 1 and 3 still sounding underneath it.
    StudioPlayerPort* old1 = onAir(1, 0, 0, 25, 10, true);
    StudioPlayerPort* old3 = onAir(3, 0, 0, 25, 12, true);
    StudioPlayerPort* now = onAir(2, 0, 0, 25, 4.0, true);
    pump(0.05);
    engine->tmrTimeDisplay_Timer();  // 4 s in: nothing yet
    EXPECT_FALSE(old1->fadingOut());
    EXPECT_FALSE(old3->fadingOut());
    // The limit is measured on the active player's own position, so moving it from 4 to 5.5 s is
    // enough to set off the fade.
    now->setCurrentPosition(5.5f);
    pump(0.05);
    engine->tmrTimeDisplay_Timer();
    EXPECT_TRUE(old1->fadingOut());
    EXPECT_TRUE(old3->fadingOut());
    EXPECT_FALSE(now->fadingOut());
    // Once per overlap: while they still sound, no second fade.
    StudioPlayerWidget::widgetOf(old1)->FadingOut = StudioPlayerWidget::widgetOf(old3)->FadingOut =
        false;
    // The flags were cleared by hand so that a second fade would show up; the engine remembers
    // that it has dealt with this overlap.
    engine->tmrTimeDisplay_Timer();
    EXPECT_FALSE(old1->fadingOut());
    // The overlap ends and a new one fades again.
    old1->StopPlay();
    old3->StopPlay();
    // This tick sees the active player alone and so ends the overlap. Without it, the restarted
    // player would still belong to the one already faded.
    engine->tmrTimeDisplay_Timer();
    old1->Play();
    engine->tmrTimeDisplay_Timer();
    EXPECT_TRUE(old1->fadingOut());
    // Off: nothing is faded.
    StudioPlayerWidget::widgetOf(old1)->FadingOut = false;
    old1->StopPlay();
    // The overlap is ended here too, so that the setting alone can be the reason for no fade
    // below.
    engine->tmrTimeDisplay_Timer();
    old1->Play();
    Intelifader = 0;
    engine->tmrTimeDisplay_Timer();
    EXPECT_FALSE(old1->fadingOut());
}

TEST_F(DisplayTimersTest, PositionBarSeeksOnlyWithSomethingOnAirAndWhenAllowed) {
    FixedClock clock(2026, 5, 4, 9, 0, 0);
    // Nothing on air: nothing happens.
    engine->ProgressBar1_UserClickedPosition(0.5f);
    EXPECT_TRUE(display.updates.isEmpty());

    StudioPlayerPort* p = onAir(1, 2, 0, 182, 10, false, 200);
    // The bar spans start cue to mix cue, not the file: a quarter of 182 - 2 is 45 s, plus the
    // start cue gives 47.
    engine->ProgressBar1_UserClickedPosition(0.25f);
    EXPECT_NEAR(p->CurrentPosition(), 47, 0.05);
    // The start of the item is moved back to match, by the 45 s played since the start cue and not
    // the 47 s of file position, since the planned air times are counted from it.
    EXPECT_NEAR(
        (engine->OnAirSince.toDateTime().toMSecsSinceEpoch() - Clock::now().toMSecsSinceEpoch()) /
            1000.0,
        -45, 0.01);
    EXPECT_EQ(display.updates, QList<bool>{false});

    SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties",
                                "StudioUserCanSeekTrack", "0");
    // If allowed, this would go to 2 + 135 = 137 s; the position stays where the first click put
    // it.
    engine->ProgressBar1_UserClickedPosition(0.75f);
    EXPECT_NEAR(p->CurrentPosition(), 47, 0.05);
}

TEST_F(DisplayTimersTest, QuickModeMovesTheProgramsClockForAdministratorsOnly) {
    // With user security on, a presenter without the administrator's right cannot switch it.
    LocalProperties.SecurityEnabled = 1;
    CurrentUser().UserName = "presenter";
    CurrentUser().Administrator = false;
    CurrentUser().CodeString = "|STD_RDS|";
    // With no login answer prepared, nobody can step in with the right that the presenter lacks.
    setLoginPrompt({});
    EXPECT_FALSE(engine->Command5_Click());
    EXPECT_FALSE(engine->QuickMode);
    // The user is shared by the whole program, so the presenter set up above is cleared before the
    // second half.
    CurrentUser() = {};
    LocalProperties.SecurityEnabled = 0;  // no user security: everyone may
    ASSERT_TRUE(engine->Command5_Click());
    EXPECT_TRUE(engine->QuickMode);
    EXPECT_EQ(engine->DebugPanel.quickMode, "Quickmode:True");

    StudioPlayerPort* p = onAir(1, 0, 0, 20, 3.5);
    // Only the difference is compared, so an offset already present does not matter.
    const qint64 before = Clock::offsetMs();
    engine->tmrDebug_Timer();
    // The jump stops 0.3 s short of the mix cue, 16.2 s ahead of 3.5, so the item still reaches
    // its mix by playing. The clock goes forward by 16.7 s, half a second more than the player.
    EXPECT_NEAR(p->CurrentPosition(), 19.7, 0.05);
    EXPECT_EQ(Clock::offsetMs() - before, 16700);
    EXPECT_EQ(engine->DebugPanel.activePlayer, "Current Player: 1");
    EXPECT_EQ(engine->DebugPanel.programStatus, QString::number(engine->StudioMode));
    // The same player does not jump twice.
    p->setCurrentPosition(5);
    // The jump is remembered by player: put back to 5 s, the same one plays on and the clock stays
    // put.
    engine->tmrDebug_Timer();
    EXPECT_NEAR(p->CurrentPosition(), 5, 0.05);
    EXPECT_EQ(Clock::offsetMs() - before, 16700);
}

TEST_F(DisplayTimersTest, IntroMarksMoveByTwentiethsAndStayOnTheItem) {
    const QString file = tone("intro.wav", 20, 600);
    engine->MM1()->setFilename(file);
    engine->SelectedDeck = 0;
    engine->Decks().set(File, 0, file);
    engine->Decks().set(IntroPos, 0, 12.30);
    // One step is 0.05 s. The mark is written to the selected deck, the caption is padded to three
    // digits before the point, and the monitor plays from the new mark so that it can be heard.
    engine->smdMarkIntroBack_Click();
    EXPECT_DOUBLE_EQ(engine->Decks().number(IntroPos, 0), 12.25);
    EXPECT_EQ(engine->IntroCaption, "012.25");
    EXPECT_NEAR(engine->MM1()->CurrentPosition(), 12.25, 0.02);
    EXPECT_EQ(engine->MM1()->PlayState(), 2);
    // Ten steps forward add 0.5 s to 12.25. With the step back before them, that makes eleven
    // caption notices.
    for (int i = 0; i < 10; ++i) engine->smdMarkIntroFront_Click();
    EXPECT_DOUBLE_EQ(engine->Decks().number(IntroPos, 0), 12.75);
    EXPECT_EQ(display.captions, 11);

    // The mark is held within the file: 0.02 - 0.05 would be negative and becomes 0, and 19.98 +
    // 0.05 would pass the end and becomes the duration.
    engine->Decks().set(IntroPos, 0, 0.02);
    engine->smdMarkIntroBack_Click();
    EXPECT_DOUBLE_EQ(engine->Decks().number(IntroPos, 0), 0);
    engine->Decks().set(IntroPos, 0, 19.98);
    engine->smdMarkIntroFront_Click();
    EXPECT_DOUBLE_EQ(engine->Decks().number(IntroPos, 0), engine->MM1()->Duration());
}

// A timer whose work can change nothing rests, keeping its state and interval, and the sequencer
// wakes it once it has work: the countdown with nothing on air, the sweeper tick with no sweeper,
// the relay watch outside the relay modes, the meters over a level that holds.
TEST_F(DisplayTimersTest, TimersWithNothingToDoRestUntilTheSequencerSeesWork) {
    StudioTimers& t = engine->timers;
    // An interval set on purpose, to show further down that neither resting nor waking changes it.
    t.Timer1.setInterval(10);
    t.tmrSweepers.setEnabled(true);
    t.tmrRebroadcastFader.setEnabled(true);
    // Each handler is run once by hand: it is the handler itself that finds nothing to do and puts
    // its timer to rest.
    engine->Timer1_Timer();
    engine->tmrSweepers_Timer();
    engine->tmrRebroadcastFader_Timer();
    engine->tmrVuMeters_Timer();  // nothing sounds: silence shown as silence
    for (StudioTimer* timer : {&t.Timer1, &t.tmrSweepers, &t.tmrRebroadcastFader, &t.tmrVuMeters}) {
        SCOPED_TRACE(timer->objectName().toStdString());
        EXPECT_TRUE(timer->isResting());
        EXPECT_FALSE(timer->isRunning());
        EXPECT_TRUE(timer->isEnabled());  // the state the Parts give stays
    }
    EXPECT_EQ(t.Timer1.interval(), 10);
    // The sequencer wakes a timer only when its work is there; with deck 0 still empty the
    // countdown rests on.
    engine->tmrSequenceMusic_Timer();
    EXPECT_TRUE(t.Timer1.isResting()) << "nothing on air yet";

    // Work for each: an item on air, a sweeper waiting, a relay mode, a sound.
    onAir(1, 0, 0, 20, 1.0, true);
    engine->SweeperDecks().set(File, 1, tone("sw.wav", 2, 700));
    engine->SweeperDecks().set(Kind, 1, qint32(kSweeper));
    engine->StudioMode = kRebroadcastMode;
    // Sound has to pass through the engine before the sequencer's tick, or the meters would have
    // no new level to wake for.
    ASSERT_TRUE(sound::Engine::pumpNoSound(2205));
    engine->tmrSequenceMusic_Timer();
    for (StudioTimer* timer : {&t.Timer1, &t.tmrSweepers, &t.tmrRebroadcastFader, &t.tmrVuMeters}) {
        SCOPED_TRACE(timer->objectName().toStdString());
        EXPECT_FALSE(timer->isResting());
        EXPECT_TRUE(timer->isRunning());
    }
    EXPECT_EQ(t.Timer1.wallInterval(), 10);
    engine->StudioMode = kLiveAssist;

    // A timer told to stop stays stopped: waking is only for a resting one.
    t.Timer1.setEnabled(false);
    t.Timer1.wake();
    EXPECT_FALSE(t.Timer1.isRunning());
}

}  // namespace
}  // namespace brivon::test
