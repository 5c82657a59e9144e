/*
 * Drives a ctlInstantJingles palette through pushes, stops, bank changes and errors, and checks
 * which player holds which button, what the buttons show and what the host is told. The fixture
 * class puts three buttons in one palette before each test; start() then builds the control and
 * wires its events into lists that the tests read and clear. Audio moves forward when a test calls
 * pump(), and several tests call the timer handlers themselves, so the order of push, pump and
 * tick decides the result. Buttons added after start() are followed by LoadPalletteData(), and by
 * DisplayActivePallete() where a button on the palette is to be pushed.
 */
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include "PaletteFixture.h"
#include "instants/frmStudio_InstantWarningButton.h"
#include "platform/db/Query.h"

namespace brivon::test {
namespace {

using sound::Engine;

class PalettePlaybackTest : public PaletteFixture {
protected:
    // The base set-up has to run first, because addPalette() and tone() work on what it prepares.
    // Each file lasts 6 s but its button is given a length of 5, so audio remains after the point
    // where the button counts as finished. The three colours differ from each other and from the
    // red and white of a blinking button, so a test can tell a resting face from a playing one.
    void SetUp() override {
        PaletteFixture::SetUp();
        palette = addPalette("AAA Palette");
        fileA = tone("a.wav", 6);
        fileB = tone("b.wav", 6);
        fileC = tone("c.wav", 6);
        addButton(palette, 0, "A", fileA, 5, 0x00FF00);
        addButton(palette, 1, "B", fileB, 5, 0xFFFF00);
        addButton(palette, 2, "C", fileC, 5, 0x00FFFF);
    }
    // Tests that depend on a setting change GenProperties or MixerStream3 before they call this,
    // so the control is built with the value already in place. The handlers append to fixture
    // members and clear nothing; a test that wants the reports of one step alone clears the lists
    // just before it.
    ctlInstantJingles* start() {
        ctlInstantJingles* p = makePalette();
        p->events().playStateChange = [this](bool playing) { playStates << playing; };
        // The number and the text are joined into one string, so that a single comparison covers
        // both: a full 10 s count gives "1000 10.0".
        p->events().progrBarValueChange = [this](qint32 v, const QString& t) {
            values << QStringLiteral("%1 %2").arg(v).arg(t);
        };
        p->events().progrBarMaxChange = [this](qint32 m) { maxima << m; };
        return p;
    }
    // The result depends on CurrentBank at the moment of the call: a slot that holds the same
    // index from another bank is not counted.
    static int slotsHolding(ctlInstantJingles* p, int index) {
        int n = 0;
        for (const PlayerSlot& s : p->PlayerSlots)
            if (s.ButtonIndex == index && s.Bank == p->CurrentBank) ++n;
        return n;
    }
    static QColor face(ctlInstantJingles* p, int index) { return p->HotCom[index]->backColor(); }
    // Reads the volume from the engine's channel and not from the player object, so a fade that is
    // under way shows its present level.
    float volumeOf(bnStudioPlayer* player) {
        float v = -1;
        Engine::attribute(player->channel(), sound::kAttribVol, &v);
        return v;
    }

    qint64 palette = 0;
    QString fileA, fileB, fileC;
    QList<bool> playStates;
    QStringList values;
    QList<qint32> maxima;
};

TEST_F(PalettePlaybackTest, AThirdPushWithTwoPlayersTakesOverTheLastPlayer) {
    GenProperties.InstPlayers = 2;
    ctlInstantJingles* p = start();
    p->JustPushed(0);
    pump(0.1);
    p->JustPushed(1);
    pump(0.1);
    EXPECT_EQ(p->MMA[0]->filename(), fileA);
    EXPECT_EQ(p->MMA[1]->filename(), fileB);
    EXPECT_EQ(p->MMA[0]->PlayState(), 2);
    EXPECT_EQ(p->MMA[1]->PlayState(), 2);
    EXPECT_EQ(face(p, 1), QColor(255, 0, 0)) << "a pushed button is red";
    // Both permitted players are busy now. The push takes the one with the highest index, player 1
    // with B, and not the one that started first, so A plays on in slot 0.
    p->JustPushed(2);
    pump(0.1);
    EXPECT_EQ(p->CurrentPlayer, 1);
    EXPECT_EQ(p->MMA[1]->filename(), fileC);
    EXPECT_EQ(p->MMA[1]->PlayState(), 2);
    // MMA has more entries than InstPlayers allows, so the limit shows as an entry that never
    // received a file.
    EXPECT_EQ(p->MMA[2]->filename(), "") << "only two players may be used";
    EXPECT_EQ(face(p, 1), ui::colorFromOle(0xFFFF00)) << "the taken-over button has its colour";
    EXPECT_EQ(p->PlayerSlots[1].ButtonIndex, 2);
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, 0);
}

TEST_F(PalettePlaybackTest, NoSavedPlayerCountMeansOnePlayer) {
    GenProperties.InstPlayers = 0;
    ctlInstantJingles* p = start();
    // With a count of 0 the palette behaves as with 1: A starts on player 0, then B replaces it on
    // the same player and player 1 stays empty.
    p->JustPushed(0);
    pump(0.1);
    p->JustPushed(1);
    pump(0.1);
    EXPECT_EQ(p->MMA[0]->filename(), fileB);
    EXPECT_EQ(p->MMA[1]->filename(), "");
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, 1);
}

TEST_F(PalettePlaybackTest, CrossmixFadesTheOthersOverTheCrossfadeTime) {
    GenProperties.InstPlayers = 4;
    GenProperties.InstCrossfadeTime() = 1500;
    ctlInstantJingles* p = start();
    // Crossmix is switched on through its button, so the test covers the click as well as the
    // fade.
    p->cmdCrossMix->click();
    EXPECT_TRUE(p->CrossMix);
    p->JustPushed(0);
    pump(0.2);
    const float full = volumeOf(p->MMA[0]);
    EXPECT_NEAR(full, 0.5f, 0.01f) << "the button's volume 50";
    p->JustPushed(1);
    // The button and its slot are released at the second push itself, before any more audio is
    // rendered. What fades afterwards is only the sound on player 0, which no longer belongs to a
    // button.
    EXPECT_EQ(face(p, 0), ui::colorFromOle(0x00FF00));
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, -1);
    // 0.75 s is half of the 1500 ms fade, so a start volume of 0.5 should now be near 0.25; the
    // tolerance of 0.05 allows for the steps in which audio is rendered.
    pump(0.75);
    const float half = volumeOf(p->MMA[0]);
    EXPECT_NEAR(half, full / 2, 0.05f) << "halfway through 1.5 s";
    // Together with the 0.75 s above this makes 1.6 s, which is just past the end of the fade.
    pump(0.85);
    EXPECT_LT(volumeOf(p->MMA[0]), 0.01f) << "faded out after 1.5 s";
    EXPECT_EQ(p->MMA[1]->PlayState(), 2);
    // The volume is checked as well as the play state, since a player that was faded down with the
    // others would still report that it plays.
    EXPECT_GT(volumeOf(p->MMA[1]), 0.1f);
    // Crossmix is off again after a reset of the data.
    p->shResetData();
    EXPECT_FALSE(p->CrossMix);
}

TEST_F(PalettePlaybackTest, TheTwoPushGuards) {
    GenProperties.InstPlayers = 4;
    struct Case {
        quint8 dontPlayIfPlaying;
        quint8 noPlayTwice;
        double after;  // seconds played before the second push
        int holding;   // players holding the button afterwards
    };
    // The first flag is the one that refuses a push; the second only narrows it to the first 300
    // ms. That is why {0, 1} still gives two holders, and why {1, 1} gives one holder after 0.1 s
    // but two after 0.5 s, where {1, 0} would still refuse.
    const Case cases[] = {
        {0, 0, 0.1, 2},  // no guard: it plays twice
        {0, 1, 0.1, 2},  // the 300 ms guard alone does nothing
        {1, 0, 0.1, 1},  // not while it plays
        {1, 0, 1.0, 1},
        {1, 1, 0.1, 1},  // inside the first 300 ms: an accidental double push
        {1, 1, 0.5, 2},  // after 300 ms it may start again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.dontPlayIfPlaying) << int(c.noPlayTwice) << " "
                                        << c.after);
        // Both settings are written before start(), and each case gets a palette of its own, so no
        // slot of an earlier case can be counted.
        GenProperties.InstDontPlayIfPlaying = c.dontPlayIfPlaying;
        GenProperties.InstNoPlayTwice() = c.noPlayTwice;
        ctlInstantJingles* p = start();
        p->JustPushed(0);
        pump(c.after);
        p->JustPushed(0);
        pump(0.05);
        // Counts slots and not sounds: a refused push leaves the one slot of the first push, an
        // accepted one takes a second player.
        EXPECT_EQ(slotsHolding(p, 0), c.holding);
        EXPECT_EQ(face(p, 0), QColor(255, 0, 0)) << "painted red either way";
        // Ends the players of this case before the next palette is made.
        p->PushSTOP();
    }

    // The guard knows banks: index 0 of bank 2 still plays, index 0 of bank 0 is another button.
    GenProperties.InstDontPlayIfPlaying = 1;
    GenProperties.InstNoPlayTwice() = 0;
    addButton(palette, 0 + 2 * 0, "A0", fileA, 5);  // another row at position 0 is harmless
    ctlInstantJingles* p = start();
    const int perBank = p->ButtonsPerBank;
    // Positions run through the banks without a gap, as bank times ButtonsPerBank plus index, so 2
    // * perBank is index 0 of bank 2. The page size is read from the control, which is why this
    // row can be added only after start().
    addButton(palette, 2 * perBank, "Bank two", fileB, 5);
    // The row is newer than the control, so the data is loaded again first; then the bank is
    // chosen and its buttons are drawn. A push takes an index within the current bank, so the bank
    // has to be set before JustPushed().
    p->LoadPalletteData(p->CurrentPaletteID());
    p->CurrentBank = 2;
    p->DisplayActivePallete();
    p->JustPushed(0);
    pump(0.1);
    p->JustPushed(0);
    // The second push in bank 2 was refused, because the same button of the same bank is still
    // playing.
    EXPECT_EQ(slotsHolding(p, 0), 1);
    p->CurrentBank = 0;
    p->DisplayActivePallete();
    p->JustPushed(0);
    pump(0.05);
    EXPECT_EQ(slotsHolding(p, 0), 1) << "bank 0's button started on its own player";
    // This count ignores the bank, unlike slotsHolding(): one slot holds index 0 for bank 2 and
    // another holds it for bank 0, which makes two.
    int total = 0;
    for (const PlayerSlot& s : p->PlayerSlots) total += s.ButtonIndex == 0 ? 1 : 0;
    EXPECT_EQ(total, 2);
}

TEST_F(PalettePlaybackTest, TheMixPointFreesTheSlotWhileTheAudioGoesOn) {
    // The file is 2 s longer than the button's 10 s, so there is still sound to find when the slot
    // is released.
    const QString longFile = tone("long.wav", 12);
    addButton(palette, 5, "Long", longFile, 10, 0xC0C0FF);
    FixedClock clock(2026, 12, 17, 10, 0, 0);
    ctlInstantJingles* p = start();
    p->JustPushed(5);
    EXPECT_EQ(p->LastEndingPlayer, 0);
    p->tmrTIMEdisplay_Timer();
    ASSERT_FALSE(values.isEmpty());
    // The progress value is in hundredths of a second, so the 10 s that remain give 1000, and the
    // maximum is set to the same figure.
    EXPECT_EQ(values.last(), "1000 10.0");
    EXPECT_EQ(maxima, QList<qint32>({1000}));
    // The player's position drives the case: decoding may lag the rendered output a little.
    bnStudioPlayer* player = p->MMA[0];
    // One step renders 50 ms of audio, moves the fixed clock by the same 50 ms and then ticks.
    // Clock and audio must advance together, and the tick comes last because it is the handler
    // that looks at the position and frees the slot.
    auto step = [&] {
        pump(0.05);
        clock.advanceMs(50);
        p->tmrPLAYblink_Timer();
    };
    // The limit of 400 steps, 20 s of audio, ends the loop if the position stops moving; the
    // checks on the position below then fail instead of the test hanging.
    for (int i = 0; i < 400 && player->CurrentPosition() < 9.55f; ++i) step();
    const double at = player->CurrentPosition();
    ASSERT_GE(at, 9.55);
    // The loop leaves off at the first step past 9.55 s, and a step is 0.05 s, so the position
    // should be near 9.6 s at most. Beyond 9.7 s the slot could already be free and the next
    // checks would mean nothing.
    ASSERT_LT(at, 9.7);
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, 5) << "still held before 9.7 s";
    // Either blink colour is accepted, since the number of ticks so far, and with it the phase,
    // depends on how the decoder moved.
    const QColor blinking = face(p, 5);
    EXPECT_TRUE(blinking == QColor(255, 0, 0) || blinking == QColor(255, 255, 255));
    p->tmrTIMEdisplay_Timer();
    // The label cuts off and does not round: at 9.56 s the remaining 0.44 s gives 4.4, so "00.4".
    // The 1e-6 keeps a value such as 3.9999999, a product of floating-point arithmetic, from
    // falling to 3.
    const int tenths = int(std::floor((10 - at) * 10 + 1e-6)) % 10;
    EXPECT_EQ(p->lblTimeCNT->text(), QStringLiteral("00.%1").arg(tenths));
    // The same remainder in hundredths, 44 for a position of 9.56 s, with a little room for
    // rounding.
    EXPECT_NEAR(p->progressValue(), (10 - at) * 100, 1.5);
    for (int i = 0; i < 100 && player->CurrentPosition() < 9.7f; ++i) step();
    // One more tick with the position at or past 9.7 s, as the slot is released by this handler
    // and not by the player.
    p->tmrPLAYblink_Timer();
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, -1) << "freed at 9.7 s";
    EXPECT_EQ(face(p, 5), ui::colorFromOle(0xC0C0FF));
    EXPECT_EQ(player->PlayState(), 2) << "the audio runs on past the mix point";
    // Looks at the rendered samples themselves, because a play state of 2 alone would not show
    // that anything can be heard. Samples swing to both sides of zero, so the peak is taken from
    // absolute values.
    std::vector<float> out;
    ASSERT_TRUE(Engine::pumpNoSound(4410, &out));
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.2f);
    values.clear();
    playStates.clear();
    // With no slot held, a single tick returns the display to rest: placeholder text, value 0 of a
    // maximum of 1, one report of "not playing", and then the timer switches itself off.
    p->tmrTIMEdisplay_Timer();
    EXPECT_EQ(p->lblTimeCNT->text(), "--.-");
    EXPECT_EQ(values, QStringList({"0 00.0"}));
    EXPECT_EQ(maxima.last(), 1);
    EXPECT_EQ(playStates, QList<bool>({false}));
    EXPECT_FALSE(p->tmrTIMEdisplay->isActive());
}

TEST_F(PalettePlaybackTest, StopEndsEverythingAndTellsTheHost) {
    GenProperties.InstPlayers = 4;
    ctlInstantJingles* p = start();
    p->cmdAutoGain->click();
    EXPECT_EQ(p->cmdAutoGain->value(), 1);
    // Cleared after the click, so that the list holds only what the two pushes report.
    playStates.clear();
    p->JustPushed(0);
    p->JustPushed(1);
    // The second push reports true although a jingle is already playing, so the host hears of
    // every start and not just of the change from silence.
    EXPECT_EQ(playStates, QList<bool>({true, true})) << "auto gain reports each start";
    pump(0.2);
    playStates.clear();
    // Two players are running, yet the host gets one false for the whole stop.
    p->cmdSTOP->click();
    EXPECT_EQ(values.last(), "0 00.0");
    EXPECT_EQ(playStates, QList<bool>({false}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p->PlayerSlots[std::size_t(i)].ButtonIndex, -1);
    EXPECT_EQ(face(p, 0), ui::colorFromOle(0x00FF00));
    EXPECT_NE(p->MMA[0]->PlayState(), 2);
    EXPECT_NE(p->MMA[1]->PlayState(), 2);
}

// The blinkers wake the studio only while something blinks: a playing button blinks on its own
// timer from its push until its slot is freed, the mix buttons while crossmix or gain is on;
// each paints its last face and stops at its first tick with nothing left to blink.
TEST_F(PalettePlaybackTest, TheBlinkersRunOnlyWhileSomethingBlinks) {
    GenProperties.InstPlayers = 4;
    ctlInstantJingles* p = start();
    // Lets the blink timers run on their own, where other tests call tmrPLAYblink_Timer()
    // themselves.
    p->blinkersByHand = false;
    // Runs the event loop in slices of up to 5 ms until the condition holds or the time is up;
    // QTimers fire only while events are processed. It does not report which of the two ended it,
    // so an expectation on the same condition follows each call.
    auto wait = [](int ms, const std::function<bool()>& until = {}) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms && !(until && until()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    EXPECT_FALSE(p->tmrPLAYblink->isActive());
    EXPECT_FALSE(p->MixBlink->isActive());

    p->JustPushed(0);
    EXPECT_TRUE(p->tmrPLAYblink->isActive());
    EXPECT_FALSE(p->MixBlink->isActive()) << "a push leaves the mix buttons still";
    EXPECT_EQ(face(p, 0), QColor(255, 0, 0));
    wait(3000, [&] { return face(p, 0) == QColor(255, 255, 255); });
    EXPECT_EQ(face(p, 0), QColor(255, 255, 255)) << "the playing button blinks by itself";
    // The face must be back at once, while the timer may run until its next tick finds nothing to
    // blink. The colour is checked again after the timer stops, because that last tick also
    // paints.
    p->cmdSTOP->click();
    EXPECT_EQ(face(p, 0), ui::colorFromOle(0x00FF00));
    wait(3000, [&] { return !p->tmrPLAYblink->isActive(); });
    EXPECT_FALSE(p->tmrPLAYblink->isActive()) << "nothing plays: it stops";
    EXPECT_EQ(face(p, 0), ui::colorFromOle(0x00FF00));

    const QColor yellow(255, 255, 0), pink(255, 128, 128);
    struct Case {
        const char* what;
        // A pointer to a member, so one loop body serves both buttons; p->*c.button reads as
        // p->*(c.button).
        ui::EnhancedButton* ctlInstantJingles::*button;
    };
    for (const Case& c : {Case{"crossmix", &ctlInstantJingles::cmdCrossMix},
                          Case{"gain", &ctlInstantJingles::cmdAutoGain}}) {
        SCOPED_TRACE(c.what);
        ui::EnhancedButton* button = p->*c.button;
        button->click();
        EXPECT_TRUE(p->MixBlink->isActive());
        // Both blink colours must turn up. One of them alone would also be seen if the button
        // changed once and then stood still.
        const QSet<QRgb> blink{pink.rgb(), QColor(Qt::white).rgb()};
        QSet<QRgb> seen;  // yellow, until its first tick
        wait(3000, [&] {
            // Collects the face at every poll, so the two colours may come in either order.
            seen.insert(button->backColor().rgb());
            return seen.contains(blink);
        });
        EXPECT_TRUE(seen.contains(blink)) << "it blinks";
        button->click();
        wait(3000, [&] { return !p->MixBlink->isActive(); });
        EXPECT_FALSE(p->MixBlink->isActive()) << "off again: it stops";
        EXPECT_EQ(button->backColor(), yellow) << "with its resting face";
        EXPECT_FALSE(p->tmrPLAYblink->isActive());
    }
}

TEST_F(PalettePlaybackTest, ExternalJinglesShareThePlayersAndMarkNoButton) {
    GenProperties.InstPlayers = 4;
    // Palette 0 holds the general buttons, which belong to no palette on show;
    // LoadAndPlayExternalJingle() finds them by position.
    addButton(0, 0, "General zero", fileC, 5, 0xFF00FF);
    addButton(0, 1, "General missing", folder.path() + "/Audio/none.wav", 5);
    ctlInstantJingles* p = start();
    // Faces and captions are recorded before any external jingle runs, so a change to any button
    // shows in the comparison below.
    QList<QColor> faces;
    for (ui::EnhancedButton* b : p->HotCom) faces << b->backColor();
    QStringList captions;
    for (ui::EnhancedButton* b : p->HotCom) captions << b->caption();

    EXPECT_FALSE(p->LoadAndPlayExternalJingle(1)) << "missing file";
    EXPECT_FALSE(p->LoadAndPlayExternalJingle(7)) << "no row";
    EXPECT_FALSE(p->LoadAndPlayExternalJingle(20));
    EXPECT_FALSE(p->IsExternalJinglePlaying(1));
    EXPECT_TRUE(p->LoadAndPlayExternalJingle(0));
    EXPECT_TRUE(p->IsExternalJinglePlaying(0));
    // Bank -1 keeps this slot apart from the palette's own: its index is 0, and with bank 0 the
    // tick below would treat button A as playing and blink it.
    EXPECT_EQ(p->PlayerSlots[std::size_t(p->CurrentPlayer)].Bank, -1);
    pump(0.2);
    p->tmrPLAYblink_Timer();
    QList<QColor> after;
    for (ui::EnhancedButton* b : p->HotCom) after << b->backColor();
    EXPECT_EQ(after, faces);
    QStringList captionsAfter;
    for (ui::EnhancedButton* b : p->HotCom) captionsAfter << b->caption();
    EXPECT_EQ(captionsAfter, captions);

    // The player is fetched before the stop, so its channel can still be followed once the slot
    // has been given up.
    bnStudioPlayer* player = p->MMA[std::size_t(p->CurrentPlayer)];
    p->StopExternalJingle(0);
    EXPECT_FALSE(p->IsExternalJinglePlaying(0));
    // 0.4 s of audio covers the 0.3 s fade with some to spare.
    pump(0.4);
    float v = -1;
    Engine::attribute(player->channel(), sound::kAttribVol, &v);
    EXPECT_LT(v, 0.01f) << "faded in 0.3 s";
}

TEST_F(PalettePlaybackTest, MissingFilesEmptyButtonsAndTheNotice) {
    addButton(palette, 0 + 0, "dup", fileA, 5);  // harmless second row
    ctlInstantJingles* p = start();
    const int perBank = p->ButtonsPerBank;
    // Position 3 * perBank + 4 is index 4 of bank 3, which is the index that JustPushed(4) uses
    // once that bank is current.
    addButton(palette, 3 * perBank + 4, "Gone", folder.path() + "/Audio/gone.wav", 5, 0x80FF80);
    addButton(palette, 3 * perBank + 6, "No file", "", 5, 0x80FF80);
    p->LoadPalletteData(p->CurrentPaletteID());
    p->CurrentBank = 3;
    p->DisplayActivePallete();
    EXPECT_EQ(face(p, 6), ui::colorFromOle(0x80FF80)) << "a title without a file is not grey";
    p->JustPushed(4);
    EXPECT_EQ(p->HotCom[4]->caption(), "<msgFILENOTEXIST>");
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, -1);
    EXPECT_EQ(p->HotCom[4]->property("Tag").toString(), "") << "the tag is cleared, the text kept";
    p->JustPushed(6);
    EXPECT_EQ(p->HotCom[6]->caption(), "<msgFILENOTEXIST>");
    for (const PlayerSlot& s : p->PlayerSlots) EXPECT_EQ(s.ButtonIndex, -1);

    // An empty (grey) button: the notice, and nothing else.
    QStringList shown;
    // Plays the part of the user while the notice is open. It has to be set before the push, since
    // the dialog opens inside JustPushed().
    onModal = [&](QDialog* d) {
        shown << d->objectName();
        auto* w = static_cast<frmStudio_InstantWarningButton*>(d);
        w->chkDoNotWarnAgain->setChecked(true);
        w->cmdOK->click();
    };
    p->JustPushed(10);
    EXPECT_EQ(shown, QStringList({"frmStudio_InstantWarningButton"}));
    // A ticked box is stored as -1, not 1, so code that reads this setting should not compare it
    // with 1.
    EXPECT_EQ(GenProperties.InstNoEmptyWarning(), -1);
    EXPECT_EQ(face(p, 10), QColor(100, 100, 100));
    // The handler is still in place, so a second notice would have added another name to the list.
    p->JustPushed(10);
    EXPECT_EQ(shown.size(), 1) << "turned off for good";
}

TEST_F(PalettePlaybackTest, APlaybackErrorIsReportedAndTheAirGoesOn) {
    // Players without a mixer to play into: the start fails.
    MixerStream3 = 0;
    ctlInstantJingles* p = start();
    p->JustPushed(1);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(terminations.isEmpty());
    ASSERT_EQ(reports.size(), 1) << reports.join("|").toStdString();
    EXPECT_TRUE(reports[0].startsWith("BrivonShow! could not playback the file you requested."));
    EXPECT_TRUE(reports[0].endsWith("in Brivon01_Studio.ctlInstantJingles.Broadcast "));
    // The caption separates the two failures: a file that is missing gives <msgFILENOTEXIST>, a
    // start that fails gives this one.
    EXPECT_EQ(p->HotCom[1]->caption(), "<lblErrorCannotLoad>") << "the file is there";
    EXPECT_EQ(p->MMA[0]->filename(), "") << "the player is freed";
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, -1);
    const auto problems = db::count(MainConnection(), "SELECT COUNT(*) FROM tblErrors");
    EXPECT_EQ(problems, 1);
}

TEST_F(PalettePlaybackTest, PlaybackSystemErrorsAskAndEndInOrder) {
    ctlInstantJingles* p = start();
    GenProperties.InstDirectSound = 0;
    // "004": the DirectX question; No changes nothing.
    answers = {kMsgNo};
    p->MsgError("error 004 here");
    EXPECT_EQ(GenProperties.InstDirectSound, 0);
    EXPECT_TRUE(terminations.isEmpty());
    answers = {kMsgYes, kMsgOk};
    p->MsgError("error 004 here");
    EXPECT_EQ(GenProperties.InstDirectSound, 1);
    EXPECT_TRUE(boxes.contains("You will now have to restart the program."));
    EXPECT_EQ(terminations, QStringList({"1,0"}));
    // Other errors: the error window; carry on stops the palette, anything else ends in order.
    terminations.clear();
    // Something has to be playing, so that the freed slot below shows that carrying on stopped it.
    p->JustPushed(0);
    errorChoice = 1;
    p->MsgError("broken");
    EXPECT_EQ(errorWindowTexts, QStringList({"broken"}));
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, -1);
    EXPECT_TRUE(terminations.isEmpty());
    errorChoice = 2;
    p->MsgError("broken again");
    EXPECT_EQ(terminations, QStringList({"1,0"}));
    EXPECT_FALSE(ended) << "never the abrupt end";
}

// A button whose file is there but cannot be played (damaged audio, a folder, a pipe) is not
// "not found": its caption and one problem row each name the reason.
TEST_F(PalettePlaybackTest, AFileThatIsThereButCannotPlayNamesItsReason) {
    ctlInstantJingles* p = start();
    const int perBank = p->ButtonsPerBank;
    const QString audio = folder.path() + "/Audio/";
    QFile damaged(audio + "damaged.wav");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("RIFF\x10\0\0\0WAVEjunk") + QByteArray(4000, '\x5a'));
    damaged.close();
    // A directory with the name of an audio file, so the extension cannot be what decides.
    ASSERT_TRUE(QDir().mkpath(audio + "folder.wav"));
    const QString fifo = audio + "pipe.wav";
    // Opening a pipe to read normally blocks until someone writes to it, and nobody does here. The
    // push can only return if the kind of file is found out without waiting for data.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    addButton(palette, 2 * perBank + 0, "Damaged", audio + "damaged.wav", 5);
    addButton(palette, 2 * perBank + 1, "Folder", audio + "folder.wav", 5);
    addButton(palette, 2 * perBank + 2, "Pipe", fifo, 5);
    p->LoadPalletteData(p->CurrentPaletteID());
    p->CurrentBank = 2;
    p->DisplayActivePallete();
    db::Connection& c = MainConnection();
    const QStringList captions{"not an audio file", "a folder, not an audio file",
                               "not a regular file (a pipe, socket or device)"};
    for (int i = 0; i < 3; ++i) {
        p->JustPushed(qint16(i));
        EXPECT_EQ(p->HotCom[i]->caption(), captions[i]) << i;
        for (const PlayerSlot& s : p->PlayerSlots) EXPECT_EQ(s.ButtonIndex, -1) << i;
    }
    // ORDER BY ID gives the rows in the order of the pushes, and the count of three shows that
    // each refusal wrote exactly one.
    QStringList rows;
    db::Query q(c, "SELECT fldErrorTitle, fldErrorDescription FROM tblErrors ORDER BY ID");
    ASSERT_TRUE(q.exec());
    while (q.next()) rows << q.value(0).toString() + " / " + q.value(1).toString();
    ASSERT_EQ(rows.size(), 3) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[0],
              "Instant jingle could not be played / " + audio + "damaged.wav: not an audio file");
    EXPECT_EQ(rows[1], "Instant jingle could not be played / " + audio +
                           "folder.wav: a folder, not an audio file");
    EXPECT_EQ(rows[2], "Instant jingle could not be played / " + fifo +
                           ": not a regular file (a pipe, socket or device)");
    EXPECT_TRUE(reports.isEmpty()) << "a refused file is a problem row, not an error window";

    // A general button played from the studio's front says the same reason to its host; a
    // missing file has none (it is "not found").
    addButton(0, 3, "Damaged general", audio + "damaged.wav", 5);
    addButton(0, 4, "Missing general", audio + "none.wav", 5);
    p->LoadPalletteData(p->CurrentPaletteID());
    EXPECT_FALSE(p->LoadAndPlayExternalJingle(3));
    EXPECT_EQ(p->ExternalJingleRefusal(), "not an audio file");
    // The reason belongs to the latest call: the text left by position 3 must be gone after
    // position 4 fails.
    EXPECT_FALSE(p->LoadAndPlayExternalJingle(4));
    EXPECT_EQ(p->ExternalJingleRefusal(), "");
}

// A file of a header and a few frames (a WAV cut to 100 bytes) would play as nothing: it is
// refused with its reason, on its button and in its problem row.
TEST_F(PalettePlaybackTest, AFileOfAlmostNoAudioIsRefusedWithItsReason) {
    ctlInstantJingles* p = start();
    // A complete 3 s file is made first and then cut, so the start of the file is that of a proper
    // recording.
    const QString cut = tone("cut.wav", 3);
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(100));
    }
    // Position ButtonsPerBank is index 0 of bank 1, as bank 0 takes the positions from 0 up to
    // ButtonsPerBank - 1.
    addButton(palette, p->ButtonsPerBank, "Cut", cut, 5);
    p->LoadPalletteData(p->CurrentPaletteID());
    p->CurrentBank = 1;
    p->DisplayActivePallete();
    p->JustPushed(0);
    EXPECT_EQ(p->HotCom[0]->caption(), "it holds less than 0.1 s of audio");
    for (const PlayerSlot& s : p->PlayerSlots) EXPECT_EQ(s.ButtonIndex, -1);
    db::Query q(MainConnection(), "SELECT fldErrorDescription FROM tblErrors");
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toString(), cut + ": it holds less than 0.1 s of audio");
    // No second row: one push, one problem.
    EXPECT_FALSE(q.next());
}

// An MP3 cut to 2000 bytes after its length was taken from its header, pushed while another
// jingle plays: it is refused or it ends at once, and either way its problem row names it and
// its button is free again.
TEST_F(PalettePlaybackTest, AFileCutShortGetsItsProblemRowWhetherRefusedOrEndedEarly) {
    ctlInstantJingles* p = start();
    AudioSpec spec;
    spec.seconds = 4;
    spec.frequency = 700;
    const QString cut = GeneratedAudio::make(folder.path() + "/Audio", "cut.mp3", AudioFormat::Mp3, spec);
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(2000));
    }
    addButton(palette, 3, "Cut", cut, 3.5);
    p->LoadPalletteData(p->CurrentPaletteID());
    p->DisplayActivePallete();
    p->JustPushed(0);
    pump(0.2);
    p->JustPushed(3);
    // Forty steps render 2 s in all, with a tick after each one so that a player which ended early
    // is noticed and its slot released. The other jingle has a length of 5 and is still running
    // then.
    for (int i = 0; i < 40; ++i) {
        pump(0.05);
        p->tmrPLAYblink_Timer();
    }
    EXPECT_EQ(slotsHolding(p, 3), 0);
    db::Query q(MainConnection(), "SELECT fldErrorDescription FROM tblErrors");
    ASSERT_TRUE(q.exec() && q.next()) << "no problem row";
    // Only the file name at the front is compared, because the reason after it differs between a
    // refusal and an early end.
    EXPECT_TRUE(q.value(0).toString().startsWith(cut + ": ")) << q.value(0).toString().toStdString();
    EXPECT_FALSE(q.next());
}

}  // namespace
}  // namespace brivon::test
