/*
 * Drives the mix marker control through its buttons, text box, slider and properties, with a real
 * player feeding the hand-pumped mixer. Tests load a generated tone, set or mark points, and then
 * compare the properties, captions and player position. Where playback matters, a test pumps a
 * short time and calls the timer handler itself, so the outcome does not depend on the wall clock.
 */
#include <QSignalSpy>

#include "PlayerTestSupport.h"
#include "audio/bnMixMarker.h"
#include "core/LanguageAndColors.h"
#include "core/VbError.h"

namespace brivon::test {
namespace {

// The marker is built with the fixture object, before SetUp runs, so its set-up waits for
// InitializeControl, when the mixer and dictionary are ready.
class MixMarkerTest : public PlayerAreaTest {
protected:
    void SetUp() override {
        PlayerAreaTest::SetUp();
        // The dictionary is a single shared instance; clearing it keeps captions added by another
        // test out of this one.
        LanguageDictionary::instance().clear();
        LanguageDictionary::instance().add("optFadeAtMiddle", "Middle");
        marker.InitializeControl();
    }
    bnMixMarker marker;
};

TEST_F(MixMarkerTest, LoadingSetsTheMixPointToTheLength) {
    EXPECT_TRUE(marker.picNoFile->isVisibleTo(&marker));
    const QString file = tone("a.wav", 7.346);
    // A start other than 0 is set first, to show that loading a file resets it.
    marker.setSelStart(3);
    marker.setFilename(file);
    EXPECT_FALSE(marker.picNoFile->isVisibleTo(&marker));
    // The 7.346 seconds are rounded to 7.35 and held as a float, so the expected value is widened
    // from 7.35f. The duration below compares with the plain double 7.35.
    EXPECT_DOUBLE_EQ(marker.selMixtime(), double(7.35f));
    EXPECT_DOUBLE_EQ(marker.FileDuration(), double(7.35f));
    EXPECT_EQ(marker.selStart(), 0.0);
    EXPECT_EQ(marker.selIntro(), 0.0);
    EXPECT_DOUBLE_EQ(marker.selDuration(), 7.35);
    // The caption reads minutes, seconds and hundredths: 7.35 becomes 00:07:35.
    EXPECT_EQ(marker.cmdMarkMixTime->caption(), "00:07:35");
    EXPECT_EQ(marker.lblTotTimeSecDisplay->text(), "007.35s");
    EXPECT_THROW(marker.setFileDuration(3), VbError);

    marker.setFilename(folder.file("missing.wav"));
    EXPECT_TRUE(marker.picNoFile->isVisibleTo(&marker));
    EXPECT_EQ(marker.cmdMarkMixTime->caption(), "00:07:35") << "the displays keep their texts";
}

TEST_F(MixMarkerTest, MarkingAndNudging) {
    marker.setFilename(tone("b.wav", 20));
    QSignalSpy changed(&marker, &bnMixMarker::UserChangedSomething);
    marker.bnPlayer->setCurrentPosition(12.344f);
    marker.cmdMarkIntro->click();
    EXPECT_DOUBLE_EQ(marker.selIntro(), 12.34);
    EXPECT_EQ(marker.cmdMarkIntro->caption(), "00:12:34");

    marker.setSelStart(0.10);
    // The start can't go below zero: three steps back from 0.10 end at exactly 0.
    for (int i = 0; i < 3; ++i) marker.cmdMarkStartBack->click();
    EXPECT_EQ(marker.selStart(), 0.0);
    EXPECT_EQ(marker.bnPlayer->PlayState(), 2) << "a nudge previews the point";

    marker.setSelMixtime(marker.FileDuration());
    marker.cmdMarkMixTimeFront->click();
    EXPECT_DOUBLE_EQ(marker.selMixtime(), marker.FileDuration());
    marker.setSelStart(25);
    EXPECT_LT(marker.selDuration(), 0) << "a start after the mix point is accepted";
    // Five clicks give five signals: one on the intro, three back and one forward. The clicks held
    // at a limit count too, while the property setters in between send nothing.
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(MixMarkerTest, MixPreviewFadesFromItsThreshold) {
    marker.setFilename(tone("c.wav", 10));
    marker.setSelMixtime(5);
    marker.setSelFadeDuration(2);
    marker.setSelFadeTime(2);
    marker.UpdateData();
    EXPECT_TRUE(marker.optFadeAtMiddle->isChecked());
    // The middle mode centres the fade on the mix point: 5 - 2 / 2 = 4. The end mode finishes
    // there: 5 - 2 = 3.
    EXPECT_EQ(marker.optFadeAtMiddle->text(), "Middle  (00:04:00)");
    EXPECT_EQ(marker.optFadeAtEnd->text(), "End Of Mixtime  (00:03:00)");
    marker.cmdPreviewMixTime->click();
    pump(0.05);
    // The preview starts at the fade threshold of 4, so 0.05 seconds of pumping gives 4.05; the
    // timer call then finds the threshold passed and starts the fade.
    EXPECT_NEAR(marker.bnPlayer->CurrentPosition(), 4.05, 0.02);
    marker.Timer1_Timer();
    EXPECT_TRUE(marker.bnPlayer->FadingOut);
    EXPECT_TRUE(debugLines().contains("MIXMARKER STARTFADEOUT"));

    // Without a fade mode the mix preview plays on from the mix point.
    marker.bnPlayer->Pause();
    marker.setSelFadeTime(0);
    marker.cmdPreviewMixTime->click();
    pump(0.05);
    marker.Timer1_Timer();
    EXPECT_FALSE(marker.bnPlayer->FadingOut);
    EXPECT_NEAR(marker.bnPlayer->CurrentPosition(), 5.05, 0.02);
    EXPECT_EQ(marker.cmdMarkMixTime->backColor(), QColor(255, 0, 0)) << "the mix point passes";
    // The red mark is brief: it shows at about 5.05 and is grey again by 5.25.
    pump(0.2);
    marker.Timer1_Timer();
    EXPECT_EQ(marker.cmdMarkMixTime->backColor(), QColor(128, 128, 128));
}

TEST_F(MixMarkerTest, FadeModeAndLength) {
    // An unknown mode such as 7 falls back to 1, whereas -1 is valid and means off.
    marker.setSelFadeTime(7);
    EXPECT_EQ(marker.selFadeTime().toInt(), 1);
    marker.setSelFadeTime(-1);
    marker.UpdateData();
    EXPECT_EQ(marker.selFadeTime().toInt(), -1);
    EXPECT_TRUE(marker.optFadeOFF->isChecked());
    // Decimals survive typing; the box is read once editing ends.
    marker.txtFadeOut->setText("2.5");
    // Setting the text from code does not send this signal, so the test sends it.
    emit marker.txtFadeOut->editingFinished();
    EXPECT_DOUBLE_EQ(marker.selFadeDuration().toDouble(), 2.5);
    EXPECT_EQ(marker.txtFadeOut->text(), "2.5");
    // Only the leading number counts, and the box is rewritten to show it.
    marker.txtFadeOut->setText("3 sec");
    emit marker.txtFadeOut->editingFinished();
    EXPECT_DOUBLE_EQ(marker.selFadeDuration().toDouble(), 3.0);
    EXPECT_EQ(marker.txtFadeOut->text(), "3");
}

TEST_F(MixMarkerTest, VolumeSliderAndProperty) {
    marker.setFilename(tone("d.wav", 2));
    QSignalSpy changed(&marker, &bnMixMarker::UserChangedSomething);
    marker.VolumeSlider->setValue(150);
    marker.VolumeSlider_MouseUp();
    EXPECT_EQ(marker.VolumeSlider->value(), 200);
    // The player's volume is a tenth of the slider's value, so 200 gives 20.
    EXPECT_EQ(marker.bnPlayer->volume(), 20);
    EXPECT_EQ(marker.lblVolumeValue->text(), "20%");
    EXPECT_EQ(changed.count(), 1);
    marker.setVolume(10);
    EXPECT_EQ(marker.bnPlayer->volume(), 20);
    marker.setVolume(75);
    EXPECT_EQ(marker.volume(), 75);
    EXPECT_EQ(marker.lblVolumeValue->text(), "75%");
}

TEST_F(MixMarkerTest, DisplayTypes) {
    struct Case {
        qint32 type;
        bool intro, fade;
        QString caption;
    };
    // These texts are added after InitializeControl, so the captions below must be looked up when
    // the display type is set.
    LanguageDictionary::instance().add("lblIntro", "Intro");
    LanguageDictionary::instance().add("MidMix", "Mid mix");
    LanguageDictionary::instance().add("lblSweepVoiceStart", "Voice start");
    // A child of a hidden window is never reported as visible, so the marker must be shown before
    // isVisible is checked.
    marker.show();
    // The cases share one marker, so each type must also undo what the one before it hid: type 4
    // brings back the fade controls that type 3 removed.
    for (const Case& c : {Case{1, true, true, "Intro"}, Case{2, true, false, "Intro"},
                          Case{3, false, false, "Intro"}, Case{4, false, true, "Intro"},
                          Case{6, true, false, "Mid mix"}, Case{8, false, false, "Intro"},
                          Case{15, true, true, "Voice start"}, Case{10, true, true, "Intro"},
                          Case{0, true, true, "Intro"}}) {
        if (c.type == 10) marker.setDisplayType(1);  // "unchanged" starts from both shown
        marker.setDisplayType(c.type);
        EXPECT_EQ(marker.frIntroControls->isVisible(), c.intro) << c.type;
        EXPECT_EQ(marker.frFadeControls->isVisible(), c.fade) << c.type;
        EXPECT_EQ(marker.lblIntro->text(), c.caption) << c.type;
    }
}

}  // namespace
}  // namespace brivon::test
