// The rebroadcaster control on the "No sound" device: a line from the engine's test input, a line
// without a device or without data, an address that does not answer and its reconnection, the
// silence trigger, and the studio's registration.
#include <QElapsedTimer>
#include <QTest>

#include "core/CRegistry.h"
#include "data/RetrievalFixture.h"
#include "network/ctlRebroadcaster.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/Rebroadcaster.h"
#include "platform/sound/SoundEngine.h"
#include "support/TestEnvironment.h"
#include "support/UdpLoopback.h"

namespace brivon::test {
namespace {

class RebroadcasterTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\REBROADCAST");
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
        mixer = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(mixer, 0u);
        ASSERT_TRUE(sound::Engine::play(mixer));
        control = std::make_unique<ctlRebroadcaster>();
        control->InitControl(mixer);
    }
    void TearDown() override {
        control.reset();
        onair::setRebroadcaster(nullptr);
        onair::onAirServices() = {};
        sound::Engine::setTestInput(false);
        sound::Engine::shutdownAll();
        RetrievalFixture::TearDown();
    }
    void general(const char* name, const QVariant& value) {
        SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties", name, value);
    }
    int testInputDevice() {
        sound::DeviceInfo info;
        for (int d = 0; sound::Engine::recordDeviceInfo(d, &info); ++d)
            if (info.name == "Test input") return d;
        return -1;
    }
    // Lets the mixer render and the control watch once (half a second of audio).
    void tick() {
        sound::Engine::pumpNoSound(sound::kRate / 2);
        control->tmrSilenceDetection_Timer();
    }
    quint32 mixer = 0;
    std::unique_ptr<ctlRebroadcaster> control;
};

TEST_F(RebroadcasterTest, ALineRelaysTheTestInputAndSilenceEndsAudioPresent) {
    sound::Engine::setTestInput(true, 1000.0, -6.0, 8.0);
    GenProperties.Card2Device = qint16(testInputDevice());
    GenProperties.Card2Input = 0;
    ASSERT_GE(GenProperties.Card2Device, 0);
    general("RebroadcastSilenceTriggerSec", "5");
    EXPECT_EQ(control->PrepaireForRebroadcast("LINE", "1"), 0);
    EXPECT_EQ(control->silenceTrigger(), 10);
    EXPECT_EQ(control->CurrentPipe, "LINE");
    EXPECT_EQ(control->CurrentDeviceOrURL, "1");
    ASSERT_NE(control->channel(), 0u);
    EXPECT_EQ(sound::Engine::mixerOf(control->channel()), mixer);
    EXPECT_TRUE(debugLog().contains("Prepaire For Rebroadcast LINE:1"));

    EXPECT_TRUE(control->Initializing);
    control->StartPlayback(0);
    tick();
    tick();
    EXPECT_FALSE(control->Initializing);  // the recording's position moved
    EXPECT_FALSE(control->initializingLampShown());
    EXPECT_TRUE(control->FullyPlaying);
    EXPECT_EQ(control->status(), "ON AIR");
    EXPECT_EQ(control->AudioPresent, 1);
    EXPECT_EQ(control->audioLamp(), "green");
    EXPECT_EQ(control->streamingLamp(), "white");
    EXPECT_GT(control->meter(), 2);

    // The source gone: silent ticks; AudioPresent drops on the 11th of a 5 s trigger.
    control->DisconnectFromSource();
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_TRUE(control->CurrentPipe.isEmpty());
    for (int i = 1; i <= 10; ++i) {
        tick();
        EXPECT_EQ(control->AudioPresent, 1) << i;
    }
    tick();
    EXPECT_EQ(control->AudioPresent, 0);
    EXPECT_FALSE(control->FullyPlaying);
    EXPECT_EQ(control->status(), "OFF AIR");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RebroadcasterTest, ALineThatCannotStartOrFillIsFreedAndNotReady) {
    // No such device.
    GenProperties.Card1Device = 77;
    EXPECT_EQ(control->PrepaireForRebroadcast("LINE", "0"), -1);
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_TRUE(control->CurrentPipe.isEmpty());
    EXPECT_TRUE(debugLog().contains("cannot initilize pipe, error "));

    // A buffer the line never fills: the wait ends, the events ran meanwhile, the device is free.
    sound::Engine::setTestInput(true, 1000.0, -6.0, 1.0);
    GenProperties.Card1Device = qint16(testInputDevice());
    general("RebroadcastLineBufferLength", "1000000000");
    int ticks = 0;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] { ++ticks; });
    during.start(50);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(control->PrepaireForRebroadcast("LINE", "0"), -1);
    EXPECT_GE(took.elapsed(), ctlRebroadcaster::kLineBufferWaitMs);
    EXPECT_LT(took.elapsed(), ctlRebroadcaster::kLineBufferWaitMs + 2000);
    EXPECT_GT(ticks, 10);
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_TRUE(control->CurrentPipe.isEmpty());
    // The device is free again: the next start succeeds.
    general("RebroadcastLineBufferLength", "16384");
    EXPECT_EQ(control->PrepaireForRebroadcast("LINE", "0"), 0);
}

TEST_F(RebroadcasterTest, AnAddressThatDoesNotAnswerIsRetried) {
    const QString url = QString("http://127.0.0.1:%1/live").arg(UdpLoopback::freePort());
    // The connection is made off this thread: the answer comes at once, the refusal later.
    EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", url), 0);
    EXPECT_EQ(control->CurrentPipe, "STREAM");
    EXPECT_EQ(control->CurrentDeviceOrURL, url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control->connecting(); }, 15000));
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_FALSE(control->Initializing);
    EXPECT_TRUE(control->streamMode());
    const QString log = debugLog();
    EXPECT_TRUE(log.contains("Start Buffering " + url));
    EXPECT_TRUE(log.contains("INITFALSE:StartBuffering"));
    tick();
    EXPECT_EQ(control->streamingLamp(), "red");
    for (int i = 0; i < 11; ++i) control->tmrReconnector_Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control->connecting(); }, 15000));
    const QString after = debugLog();
    for (int i = 0; i <= 10; ++i)
        EXPECT_TRUE(after.contains(QString("No Audio Present. Count %1").arg(i))) << i;
    EXPECT_TRUE(after.contains("TRYING TO RECONNECT TO " + url));
    EXPECT_EQ(after.count("Start Buffering " + url), 2);
    EXPECT_EQ(control->CurrentDeviceOrURL, url);

    // Only network addresses reach the decoder.
    for (const char* other : {"file:///etc/hostname", "/etc/hostname", "ftp://127.0.0.1/x.mp3"}) {
        EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", other), 1) << other;
        EXPECT_EQ(control->channel(), 0u);
    }
}

TEST_F(RebroadcasterTest, OtherTypesCloseDownAndTheStudioRegistration) {
    EXPECT_EQ(control->PrepaireForRebroadcast("NONE", "x"), 0);
    EXPECT_TRUE(control->Initializing);
    EXPECT_EQ(control->status(), "Prepairing");
    EXPECT_EQ(control->channel(), 0u);

    // Closing down without a channel clears the type and the stream mode only.
    control->CurrentPipe = "STREAM";
    control->CurrentDeviceOrURL = "http://127.0.0.1/x";
    control->DiscoennectAndCloseDown();
    EXPECT_TRUE(control->CurrentPipe.isEmpty());
    EXPECT_EQ(control->CurrentDeviceOrURL, "http://127.0.0.1/x");
    control->CloseDownControl();
    EXPECT_TRUE(debugLog().contains("**CLOSING DOWN REBROADCAST CONTROL**"));

    // A trigger that is not a number goes to the caller.
    general("RebroadcastSilenceTriggerSec", "soon");
    EXPECT_THROW(control->PrepaireForRebroadcast("STREAM", "http://127.0.0.1/x"), VbError);

    onair::resetRebroadcasterAbsence();
    InstallRebroadcaster();
    EXPECT_TRUE(onair::rebroadcasterPresent());
    ASSERT_TRUE(bool(onair::onAirServices().rebroadcast.SourceChannel));
    EXPECT_EQ(onair::onAirServices().rebroadcast.SourceChannel(), 0u);
    EXPECT_EQ(onair::onAirServices().rebroadcast.SilenceTriggerSeconds(), 10.0);
}

}  // namespace
}  // namespace brivon::test
