/*
 * Checks the window that edits the playback buffer length and update period, following the values
 * through the slider, the stored setting and the engine's configuration. Apply writes both setting
 * and engine, OK writes the setting alone, and the close box writes neither. A window obtained
 * after unloading starts from the stored values.
 */
#include <QPushButton>
#include <QSlider>

#include "AudioTestSupport.h"
#include "audio/frmGen_Properties_SoundBuffers.h"
#include "core/Windows.h"

namespace brivon::test {
namespace {

using sound::Engine;

class SoundBuffersWindowTest : public AudioAreaTest {};

TEST_F(SoundBuffersWindowTest, DefaultsShowTheirValueTwice) {
    auto* w = frmGen_Properties_SoundBuffers::instance();
    EXPECT_EQ(w->windowTitle(), "Set Buffers");
    EXPECT_EQ(w->slBufferLength->value(), 107);
    EXPECT_EQ(w->slUpdatePeriod->value(), 20);
    EXPECT_EQ(w->lblBufferLengthMS->text(), "107 ms  (107ms)");
    EXPECT_EQ(w->lblUpdatePeriodMS->text(), "20 ms  (20ms)");
    EXPECT_EQ(w->slBufferLength->minimum(), 1);
    EXPECT_EQ(w->slBufferLength->maximum(), 3000);
    EXPECT_EQ(w->slUpdatePeriod->minimum(), 5);
    // Moving the slider changes only the first number; the one in brackets stays at 107 because
    // nothing has been applied.
    w->slBufferLength->setValue(500);
    EXPECT_EQ(w->lblBufferLengthMS->text(), "500 ms  (107ms)");
    w->show();
    w->grab().save(qEnvironmentVariable("BRIVON_SHOTS", TestEnvironment::scratchDir()) +
                   "/frmGen_Properties_SoundBuffers.png");
    UnloadWindow(w);
}

// "APPLY" stores and applies; closing with the close box afterwards keeps what was applied.
TEST_F(SoundBuffersWindowTest, ApplyStoresAndHandsTheValuesToTheEngine) {
    auto* w = frmGen_Properties_SoundBuffers::instance();
    w->slBufferLength->setValue(300);
    w->slUpdatePeriod->setValue(35);
    w->findChild<QPushButton*>("cmdApply")->click();
    // The stored text has a blank in front of the number, so the comparison is with " 300" and not
    // "300".
    EXPECT_EQ(SettingsRegistry().GetValue(general(), "PlayBackEngineBufferTimeMS").toString(),
              " 300");
    EXPECT_EQ(SettingsRegistry().GetValue(general(), "PlayBackEngineUpdateThreadMS").toString(),
              " 35");
    EXPECT_EQ(Engine::config(sound::kConfigBuffer), 300);
    EXPECT_EQ(Engine::config(sound::kConfigUpdatePeriod), 35);
    // 900 is not applied, so the next window must show the stored 300 instead.
    w->slBufferLength->setValue(900);
    w->reject();  // the close box
    UnloadWindow(w);
    QCoreApplication::processEvents();
    auto* again = frmGen_Properties_SoundBuffers::instance();
    EXPECT_EQ(again->slBufferLength->value(), 300);
    EXPECT_EQ(again->slUpdatePeriod->value(), 35);
    UnloadWindow(again);
}

TEST_F(SoundBuffersWindowTest, OkStoresWithoutApplying) {
    // Puts a known value in the engine first, whatever an earlier test left there, so that 107
    // after OK shows the 1200 went to the settings alone.
    Engine::setConfig(sound::kConfigBuffer, 107);
    auto* w = frmGen_Properties_SoundBuffers::instance();
    w->slBufferLength->setValue(1200);
    w->cmdOK->click();
    EXPECT_EQ(SettingsRegistry().GetValue(general(), "PlayBackEngineBufferTimeMS").toString(),
              " 1200");
    EXPECT_EQ(Engine::config(sound::kConfigBuffer), 107);
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace brivon::test
