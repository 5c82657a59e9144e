#include <QElapsedTimer>
#include <QTemporaryDir>

#include "AudioTestSupport.h"
#include "audio/ctlGraphBars.h"
#include "audio/bnStudioPlayer.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {
namespace {

using sound::Engine;

class LevelMeterTest : public AudioAreaTest {
protected:
    void SetUp() override {
        AudioAreaTest::SetUp();
        ASSERT_EQ(BASS_BrivonEngine::InitBrivonSoundEngine(), 0);
    }
    // Plays a tone of the given level into the mixer for 50 ms.
    sound::Handle playTone(double dbfs) {
        AudioSpec spec;
        spec.seconds = 5;
        spec.dbfs = dbfs;
        const QString path =
            GeneratedAudio::make(dir.path(), QString("t%1.wav").arg(n++), AudioFormat::Wav, spec);
        const sound::Handle h = Engine::createFileSource(path, sound::kStreamDecode);
        EXPECT_TRUE(Engine::plug(MixerStream1, h, 0));
        EXPECT_TRUE(Engine::pumpNoSound(2205));
        return h;
    }
    QTemporaryDir dir;
    int n = 0;
};

TEST_F(LevelMeterTest, BarsRiseAtOnceAndFallOneUnitATick) {
    ctlGraphBars bars;
    const sound::Handle loud = playTone(0.0);
    bars.UpdateVumeters();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bars.PB[i]->value(), 100) << i;  // clipped peak shows 100
    // A lower peak does not raise the bar; it keeps falling.
    Engine::freeSource(loud);
    playTone(-20.0);  // about 10 units
    bars.UpdateVumeters();
    EXPECT_EQ(bars.PB[0]->value(), 99);
    EXPECT_FLOAT_EQ(bars.ShownLevels[2], 99.0f);
    for (int tick = 0; tick < 88; ++tick) bars.UpdateVumeters();
    EXPECT_NEAR(bars.ShownLevels[0], 11.0f, 0.01f);
    bars.UpdateVumeters();  // meets the tone's own level, about 10
    EXPECT_NEAR(bars.ShownLevels[1], 10.0f, 0.2f);
}

TEST_F(LevelMeterTest, SilenceAfterAFullPeakEmptiesTheBarsIn100Ticks) {
    ctlGraphBars bars;
    const sound::Handle loud = playTone(0.0);
    bars.UpdateVumeters();
    Engine::freeSource(loud);
    ASSERT_TRUE(Engine::pumpNoSound(2205));
    for (int tick = 0; tick < 99; ++tick) bars.UpdateVumeters();
    EXPECT_EQ(bars.PB[3]->value(), 1);
    bars.UpdateVumeters();
    EXPECT_EQ(bars.PB[3]->value(), 0);
    bars.UpdateVumeters();
    EXPECT_FLOAT_EQ(bars.ShownLevels[3], 0.0f);
}

// A level the engine cannot give shows as silence, not as full scale.
TEST_F(LevelMeterTest, AFailedReadShowsNothing) {
    ctlGraphBars bars;
    MixerStream2 = MixerStream3 = 0;
    bars.UpdateVumeters();
    float left = -1, right = -1;
    bars.GetSoundSystem3Levels(left, right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bars.PB[i]->value(), 0);
}

// Empty bars over silence cannot change until something plays: the timer rests until a player
// starts, and a sound keeps it running.
TEST_F(LevelMeterTest, TheTimerRestsAtSilenceUntilAPlayerStarts) {
    ctlGraphBars bars;
    bars.InitVUMeter();
    const sound::Handle tone = playTone(-3.0);
    bars.UpdateVumeters();
    EXPECT_TRUE(bars.Timer1->isActive());
    Engine::freeSource(tone);
    ASSERT_TRUE(Engine::pumpNoSound(2205));
    // The bars fall one unit a tick from about 71: they rest once all four show nothing.
    int ticks = 0;
    for (; ticks < 150 && bars.Timer1->isActive(); ++ticks) bars.UpdateVumeters();
    EXPECT_FALSE(bars.Timer1->isActive());
    EXPECT_GE(ticks, 70);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bars.ShownLevels[i], 0.0f) << i;
    emit PlayerActivity::instance()->started();
    EXPECT_TRUE(bars.Timer1->isActive());
    EXPECT_EQ(bars.Timer1->interval(), 15);
}

// The studio's meters moving wake resting bars only when a tick would move one; bars hidden by
// their window rest, empty, until they are shown.
TEST_F(LevelMeterTest, RestingBarsWakeOnlyForWhatTheyWouldShow) {
    QWidget window;
    auto* bars = new ctlGraphBars(&window);
    window.show();
    bars->InitVUMeter();
    bars->UpdateVumeters();  // silence shown as silence
    EXPECT_FALSE(bars->Timer1->isActive());
    bars->wakeIfLevelsMove();
    EXPECT_FALSE(bars->Timer1->isActive()) << "silence moves no bar";
    const sound::Handle tone = playTone(-3.0);
    bars->wakeIfLevelsMove();
    EXPECT_TRUE(bars->Timer1->isActive());
    bars->UpdateVumeters();
    EXPECT_GT(bars->PB[0]->value(), 60);

    // Hidden: the next tick empties them and the timer rests, whatever sounds.
    bars->hide();
    QElapsedTimer elapsed;
    elapsed.start();
    while (bars->Timer1->isActive() && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(bars->Timer1->isActive());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bars->PB[i]->value(), 0) << i;
    bars->wakeIfLevelsMove();
    EXPECT_FALSE(bars->Timer1->isActive());
    // Shown again, they tick and show the level as it is.
    bars->show();
    EXPECT_TRUE(bars->Timer1->isActive());
    elapsed.restart();
    while (bars->PB[0]->value() == 0 && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GT(bars->PB[0]->value(), 60);
    Engine::freeSource(tone);
}

TEST_F(LevelMeterTest, TimerAndLayout) {
    ctlGraphBars bars;
    EXPECT_FALSE(bars.Timer1->isActive());
    bars.InitVUMeter();
    EXPECT_TRUE(bars.Timer1->isActive());
    EXPECT_EQ(bars.Timer1->interval(), 15);
    bars.show();
    bars.resize(300, 44);
    QCoreApplication::processEvents();
    const int w = bars.PB[0]->width();
    EXPECT_EQ(w, 300 - bars.PB[0]->x() - 2);
    EXPECT_EQ(bars.lblDB[0]->x(), bars.PB[0]->x());
    EXPECT_EQ(bars.lblDB[4]->geometry().right() + 1, bars.PB[0]->x() + w);
    EXPECT_NEAR(bars.lblDB[2]->geometry().center().x(), bars.PB[0]->x() + w / 2, 1);
    EXPECT_EQ(bars.shgrammi[0]->x(), bars.PB[0]->x() + w * 7 / 8);
    EXPECT_EQ(bars.shgrammi[3]->x(), bars.PB[0]->x() + w / 8);
    EXPECT_EQ(bars.findChild<ui::LevelBar*>("PB(2)"), bars.PB[2]);
    playTone(-3.0);
    bars.UpdateVumeters();
    bars.grab().save(qEnvironmentVariable("BRIVON_SHOTS", TestEnvironment::scratchDir()) +
                     "/ctlGraphBars.png");
}

}  // namespace
}  // namespace brivon::test
