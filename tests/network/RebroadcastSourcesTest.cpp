// The rebroadcast sources window offscreen: the settings round trip (the fade point stored the
// other way round), the stream address check, and a stream test against an address that does
// not answer, on the "No sound" device.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include "audio/BASS_BrivonEngine.h"
#include "core/CRegistry.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "data/RetrievalFixture.h"
#include "network/ctlRebroadcaster.h"
#include "network/frmRebroadcast_SelectCards.h"
#include "platform/sound/SoundEngine.h"
#include "shell/ShellJumps.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"
#include "support/UdpLoopback.h"

namespace brivon::test {
namespace {

// Fixture for both tests: each gets fresh settings, its own registry root, and a mixer on the "No
// sound" output held in the global MixerStream2. Message boxes are captured as text rather than
// shown, so a test can count them and compare that with what the window and GenProperties hold.
class RebroadcastSourcesTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\SOURCES");
        setGeneralDefaults(GenProperties);
        GenProperties.LogsPath = m_folder.path() + "/Logs/";
        GenProperties.LogDebugInfo = 1;
        GenProperties.KeepBroadcastLog = 1;
        // Boxes are answered with 1 at once, so nothing waits for a user. The lambda captures
        // this, which is why TearDown has to remove it before the fixture goes.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return 1;
        });
        // With the manual clock audio moves only when a test pumps it; neither test here does, so
        // no check depends on rendered sound.
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0));
        MixerStream2 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(MixerStream2, 0u);
    }
    // Windows go first, while the engine and the presenter they may still use exist; the base
    // class comes last.
    void TearDown() override {
        deleteTopLevelWindows();
        ShellJumps::clear();
        setMessageBoxPresenter({});
        sound::Engine::shutdownAll();
        // MixerStream2 is global and outlives the fixture, so it is zeroed to keep a dead handle
        // from reaching the next test.
        MixerStream2 = 0;
        RetrievalFixture::TearDown();
    }
    QStringList boxes;
};

TEST_F(RebroadcastSourcesTest, TheSettingsRoundTrip) {
    // These values are set before the window opens, since the checks below expect its controls to
    // show them.
    GenProperties.RebStartAtFadeStart = 1;  // 1: the break begins at the start of the fade
    GenProperties.RebFadeSpeed = 700;
    GenProperties.StreamEnabled = 1;
    GenProperties.StreamTitle = "Local";
    GenProperties.ComSyncEnabled = 0;
    GenProperties.RebroadcastSource = 1;
    InstallRebroadcastSources();
    ASSERT_TRUE(ShellJumps::open("frmRebroadcast_SelectCards"));
    frmRebroadcast_SelectCards* w = nullptr;
    // ShellJumps::open reports only success, so the window is picked out of the top-level widgets
    // by its type.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmRebroadcast_SelectCards*>(top)) w = f;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->optRebStartOfFade->isChecked());
    EXPECT_FALSE(w->optRebEndOfFade->isChecked());
    EXPECT_EQ(w->txtFadeSpeed->text(), "700");
    EXPECT_EQ(w->txtInternetStream->text(), "http://127.0.0.1:8000/live");
    EXPECT_TRUE(w->frInternetStreaming->isEnabled());
    EXPECT_FALSE(w->cmdComSyncProperties->isEnabled());
    EXPECT_FALSE(w->Rebroadcaster->isVisible());

    w->optRebEndOfFade->setChecked(true);
    w->txtFadeSpeed->setText("1500");
    w->txtInternet1Title->setText("Mother station");
    w->chkEnableComSync->setChecked(true);
    EXPECT_TRUE(w->cmdComSyncProperties->isEnabled());
    w->chkNoAudioTurnPilot->setChecked(false);
    // OK carries the edited controls into GenProperties: the end-of-fade choice becomes 0, the
    // text "1500" the number 1500.
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(GenProperties.RebStartAtFadeStart, 0);
    EXPECT_EQ(GenProperties.RebFadeSpeed, 1500);
    EXPECT_EQ(GenProperties.StreamTitle, "Mother station");
    EXPECT_EQ(GenProperties.ComSyncEnabled, 1);
    EXPECT_EQ(GenProperties.NoAudioTurnPilot, 0);
    EXPECT_EQ(GenProperties.RebroadcastSource, 4);  // the stream is the one enabled source

    // The stored record reads back the same.
    GenProperties.RebFadeSpeed = 1;
    // RebFadeSpeed was just overwritten with 1, so 1500 can only come back from the stored record.
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(GenProperties.RebFadeSpeed, 1500);
    EXPECT_EQ(GenProperties.RebStartAtFadeStart, 0);
}

TEST_F(RebroadcastSourcesTest, OnlyNetworkAddressesAndAStreamTestThatKeepsTrying) {
    GenProperties.StreamEnabled = 1;
    frmRebroadcast_SelectCards w;
    // Qt calls a child widget visible only while its window is shown, so the visibility check
    // further down needs this.
    w.show();
    boxes.clear();
    for (const char* bad : {"file:///etc/hostname", "/etc/hostname", "ftp://127.0.0.1/live"}) {
        w.txtInternetStream->setText(bad);
        QTest::mouseClick(w.cmdTestStream, Qt::LeftButton);
        EXPECT_EQ(w.Rebroadcaster->CurrentPipe, "");
    }
    // One box for each of the three rejected addresses, and none of them started a pipe.
    EXPECT_EQ(boxes.size(), 3);
    // The field still holds the ftp address from the last pass, so saving adds a fourth box and
    // leaves the stored URL alone.
    w.SaveAdjustments();
    EXPECT_EQ(GenProperties.StreamURL, "http://127.0.0.1:8000/live");  // kept
    EXPECT_EQ(boxes.size(), 4);

    // An address that does not answer: a message, and the test runs on, retrying.
    const QString url = QString("http://127.0.0.1:%1/live").arg(UdpLoopback::freePort());
    w.txtInternetStream->setText(url);
    boxes.clear();
    QTest::mouseClick(w.cmdTestStream, Qt::LeftButton);
    // The address is asked off the window's thread: the message comes with its answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1; }, 15000));
    // Type and address survive the failed attempt, so a retry still knows what to open.
    EXPECT_EQ(w.Rebroadcaster->CurrentPipe, "STREAM");
    EXPECT_EQ(w.Rebroadcaster->CurrentDeviceOrURL, url);
    EXPECT_EQ(w.cmdTestStream->property("testColour").toString(), "red");
    EXPECT_TRUE(w.Rebroadcaster->isVisible());
    // The first card's test button is locked while the stream test runs.
    EXPECT_FALSE(w.cmdTestRebroadcast[0]->isEnabled());
    EXPECT_TRUE(debugLog().contains("INITFALSE:StartBuffering"));
    // Stopping it ends the test.
    QTest::mouseClick(w.cmdTestStream, Qt::LeftButton);
    EXPECT_EQ(w.cmdTestStream->property("testColour").toString(), "white");
    EXPECT_TRUE(w.Rebroadcaster->CurrentPipe.isEmpty());
    EXPECT_FALSE(w.Rebroadcaster->isVisible());
    EXPECT_TRUE(w.txtInternetStream->isEnabled());
}

}  // namespace
}  // namespace brivon::test
