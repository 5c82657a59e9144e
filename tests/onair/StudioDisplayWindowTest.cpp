// The studio window shows what the display timers computed: the countdown labels and their
// colour, the intro and remain pictures, the clock, the monitor's times, and a press on the
// position bar seeks the on-air player.
#include <QProgressBar>

#include "OnAirFixture.h"
#include "audio/bnProgressBar.h"
#include "core/Properties.h"
#include "onair/frmStudio.h"
#include "platform/Clock.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::test {
namespace {

using namespace onair;

class StudioDisplayWindowTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        StudioProperties.ExpandedStudio() = 0;
        window = std::make_unique<frmStudio>(*engine);
        window->resize(1024, 768);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        OnAirFixture::TearDown();
    }
    std::unique_ptr<frmStudio> window;
};

TEST_F(StudioDisplayWindowTest, CountdownClockAndSeek) {
    FixedClock clock(2026, 5, 4, 21, 7, 9);
    const QString file = tone("air.wav", 200, 440);
    engine->Decks.set(File, 0, file);
    engine->Decks.set(Kind, 0, qint32(kSong));
    engine->Decks.set(StartPos, 0, 2.0);
    engine->Decks.set(IntroPos, 0, 12.3);
    engine->Decks.set(MixPos, 0, 182.0);
    engine->ActivePlayer = 1;
    bnStudioPlayer* p = engine->StudioPlayer(1);
    p->setFilename(file);
    p->setCurrentPosition(4.0f);
    engine->Timer1_Timer();
    engine->tmrTimeDisplay_Timer();
    EXPECT_EQ(window->lblTimeLeft->text(), "00:08");
    EXPECT_EQ(window->lblMilli->text(), ":3");
    EXPECT_EQ(window->lblIntro_Remain->text(), "Intro");
    EXPECT_EQ(window->lblTimeLeft->property("ForeColor").toInt(), 255);
    EXPECT_TRUE(window->imgMic->isVisible());
    EXPECT_FALSE(window->imgTimeRemain->isVisible());
    EXPECT_EQ(window->Timet->text(), "21:07:09");
    EXPECT_EQ(window->lblDayDisplay->text(), "Monday");

    p->setCurrentPosition(20.0f);
    engine->Timer1_Timer();
    EXPECT_EQ(window->lblTimeLeft->property("ForeColor").toInt(), 65280);
    EXPECT_EQ(window->lblTimeLeft->text(), "02:42");
    EXPECT_FALSE(window->imgMic->isVisible());
    EXPECT_TRUE(window->imgTimeRemain->isVisible());

    // A press at a quarter of the bar.
    window->ProgressBar1->pressAtTwips(window->ProgressBar1->width() * 15 / 4);
    EXPECT_NEAR(p->CurrentPosition(), 47, 0.5);

    engine->Timer4_Timer();
    EXPECT_EQ(window->lblMonitorTime[2]->text(), engine->MonitorTimes[2]);
    engine->VuLevels = {40, 60};
    window->levelsChanged();
    EXPECT_EQ(window->SmallVURight->findChild<QProgressBar*>()->value(), 60);
}

}  // namespace
}  // namespace brivon::test
