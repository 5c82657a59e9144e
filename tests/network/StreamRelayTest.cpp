// The rebroadcaster relaying a real internet radio stream: the local ICY server on 127.0.0.1
// serves generated MP3 (with metadata blocks, as the decoder asks for them) into the control on
// the "No sound" device, whose mixer the test renders by hand, half a second per watch tick.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cmath>

#include "core/CRegistry.h"
#include "core/LoggingModuleStudio.h"
#include "data/RetrievalFixture.h"
#include "network/ctlRebroadcaster.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/Rebroadcaster.h"
#include "platform/sound/SoundEngine.h"
#include "support/IcyServer.h"
#include "support/TestEnvironment.h"

namespace brivon::test {
namespace {

class StreamRelayTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\RELAY");
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        AudioSpec spec;
        spec.seconds = 2;
        spec.bitrateKbps = 128;
        tone = server.mp3(spec);
        spec.silence = true;
        silence = server.mp3(spec);
        ASSERT_FALSE(tone.isEmpty()) << server.error().toStdString();
        ASSERT_FALSE(silence.isEmpty()) << server.error().toStdString();
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
        mixer = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(mixer, 0u);
        ASSERT_TRUE(sound::Engine::play(mixer));
        control = std::make_unique<ctlRebroadcaster>();
        control->InitControl(mixer);
        setProblemsDatabase([] { return &MainConnection(); });
    }
    void TearDown() override {
        setProblemsDatabase({});
        control.reset();
        onair::setRebroadcaster(nullptr);
        onair::onAirServices() = {};
        sound::Engine::shutdownAll();
        RetrievalFixture::TearDown();
    }
    // Renders half a second of the mixer and lets the control watch; the peak of what the
    // mixer gave out.
    double tick() {
        const quint32 channel = control->channel();
        const std::int64_t before =
            channel ? sound::Engine::position(channel, sound::kPosDecode) : -1;
        std::vector<float> out;
        sound::Engine::pumpNoSound(sound::kRate / 2, &out);
        // On the air the watch comes half a second after the render, and a connected stream's
        // decoder has refilled by then; here the two follow at once, so the watch waits for it.
        QElapsedTimer waited;
        waited.start();
        while (channel && sound::Engine::filePosition(channel, sound::kFilePosConnected) == 1 &&
               sound::Engine::position(channel, sound::kPosDecode) == before &&
               waited.elapsed() < 1000)
            QThread::msleep(1);
        control->tmrSilenceDetection_Timer();
        double peak = 0;
        for (float s : out) peak = std::max(peak, double(std::fabs(s)));
        return peak;
    }
    // Ticks until `done` holds (true) or `most` ticks have passed (false).
    template <class F>
    bool tickUntil(F done, int most) {
        for (int i = 0; i < most; ++i) {
            tick();
            if (done()) return true;
        }
        return false;
    }
    // Waits for the connecting thread's answer (the channel, or none).
    bool connected() {
        return QTest::qWaitFor([&] { return !control->connecting(); }, 15000) &&
               control->channel() != 0u;
    }
    // Brings a prepared stream on air with the host's call.
    void onAir() {
        control->StartPlayback(0);
        ASSERT_TRUE(
            tickUntil([&] { return control->FullyPlaying && control->AudioPresent == 1; }, 10));
    }

    IcyServer server;
    QByteArray tone, silence;
    quint32 mixer = 0;
    std::unique_ptr<ctlRebroadcaster> control;
};

TEST_F(StreamRelayTest, AStreamFadesOnAirPlaysAndGoesSilentOnTheTriggersTick) {
    server.setProgram(tone + tone, silence, 128);  // four seconds of tone, then silence
    const QString url = server.url();
    EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", url), 0);
    EXPECT_EQ(control->CurrentPipe, "STREAM");
    EXPECT_EQ(control->CurrentDeviceOrURL, url);
    ASSERT_TRUE(connected());
    EXPECT_EQ(sound::Engine::mixerOf(control->channel()), mixer);
    EXPECT_TRUE(control->Initializing);
    EXPECT_EQ(server.streamsStarted(), 1);
    EXPECT_TRUE(server.lastAskedForMetadata());
    EXPECT_TRUE(debugLog().contains("Start Buffering " + url));

    // Prepared at volume 0: nothing is heard, the decoding moves on.
    EXPECT_LT(tick(), 0.01);
    EXPECT_FALSE(control->Initializing);
    EXPECT_FALSE(control->FullyPlaying);
    EXPECT_EQ(control->status(), "OFF AIR");
    EXPECT_EQ(control->streamingLamp(), "green");

    // A one-second fade: off air while it slides, on air once it reached 1.0.
    control->StartPlayback(1000);
    tick();
    EXPECT_FALSE(control->FullyPlaying);
    ASSERT_TRUE(tickUntil([&] { return control->FullyPlaying; }, 4));
    EXPECT_EQ(control->status(), "ON AIR");
    EXPECT_NEAR(tick(), 0.5, 0.08);  // the -6 dBFS tone, relayed
    EXPECT_EQ(control->AudioPresent, 1);
    EXPECT_EQ(control->audioLamp(), "green");
    EXPECT_GT(control->meter(), 30);

    // The station falls silent: audio present still for 20 silent ticks, gone on the 21st.
    ASSERT_TRUE(tickUntil([&] { return control->audioLamp() == "red"; }, 12));
    for (int silent = 2; silent <= 20; ++silent) {
        tick();
        ASSERT_EQ(control->AudioPresent, 1) << silent;
    }
    tick();
    EXPECT_EQ(control->AudioPresent, 0);
    EXPECT_EQ(control->streamingLamp(), "green");  // still connected and moving
    EXPECT_TRUE(control->FullyPlaying);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(StreamRelayTest, ADroppedStreamIsReopenedAndPlaysAgainWhenTheHostFadesItIn) {
    server.setProgram(QByteArray(), tone, 128);
    server.dropNextAfter(3.0);
    const QString url = server.url();
    ASSERT_EQ(control->PrepaireForRebroadcast("STREAM", url), 0);
    ASSERT_TRUE(connected());
    onAir();

    // The connection goes: the decoding stands still and the lamp turns red; after the
    // trigger's ticks audio is absent.
    ASSERT_TRUE(tickUntil([&] { return control->streamingLamp() == "red"; }, 12));
    EXPECT_EQ(server.openStreams(), 0);
    ASSERT_TRUE(tickUntil([&] { return control->AudioPresent == 0; }, 22));

    // Every eleventh reconnect tick without audio reopens the address.
    for (int i = 0; i < 10; ++i) control->tmrReconnector_Timer();
    EXPECT_EQ(server.streamsStarted(), 1);
    control->tmrReconnector_Timer();
    EXPECT_TRUE(debugLog().contains("TRYING TO RECONNECT TO " + url));
    ASSERT_TRUE(connected());
    EXPECT_EQ(server.streamsStarted(), 2);
    EXPECT_EQ(sound::Engine::mixerOf(control->channel()), mixer);
    EXPECT_EQ(control->CurrentDeviceOrURL, url);
    EXPECT_LT(tick(), 0.01);  // back at volume 0 until the host fades it in
    onAir();
    EXPECT_NEAR(tick(), 0.5, 0.08);
    EXPECT_EQ(control->streamingLamp(), "green");
}

TEST_F(StreamRelayTest, ARefusingServerIsRetriedUntilItStreams) {
    server.setProgram(QByteArray(), tone, 128);
    server.setRefusing(true);
    const QString url = server.url();
    EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", url), 0);
    EXPECT_FALSE(connected());
    EXPECT_TRUE(debugLog().contains("INITFALSE:StartBuffering"));
    tick();
    EXPECT_EQ(control->streamingLamp(), "red");
    for (int i = 0; i < 11; ++i) control->tmrReconnector_Timer();
    EXPECT_FALSE(connected());  // still refused
    EXPECT_EQ(server.streamsStarted(), 0);

    server.setRefusing(false);
    // A fade asked for while it connects is applied once it joins the mixer.
    for (int i = 0; i < 11; ++i) control->tmrReconnector_Timer();
    control->StartPlayback(0);
    ASSERT_TRUE(connected());
    EXPECT_EQ(server.streamsStarted(), 1);
    onAir();
    EXPECT_NEAR(tick(), 0.5, 0.08);

    // The host's close-down fades out and then lets the source go.
    control->DiscoennectAndCloseDown();
    tickUntil([&] { return control->channel() == 0u; }, 6);
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_TRUE(control->CurrentPipe.isEmpty());
    // The server's own thread sees the stream close in its own time, not in the mixer's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openStreams() == 0; }, 5000));
}

// A stream that does not open is a problem row the presenter sees: once while it keeps failing
// (the reconnection tries every few seconds), and once more when it fails again after it opened.
TEST_F(StreamRelayTest, AStreamThatDoesNotOpenIsAProblemOncePerFailure) {
    const auto rows = [&] {
        return count(
            "SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = "
            "'Rebroadcast: the stream did not open'");
    };
    server.setProgram(QByteArray(), tone, 128);
    server.setRefusing(true);
    const QString url = server.url();
    EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", url), 0);
    EXPECT_FALSE(connected());
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblErrors WHERE fldErrorDescription LIKE :d",
                    {{"d", url + " (error %"}}),
              1);
    tick();
    for (int retry = 0; retry < 3; ++retry) {
        for (int i = 0; i < 11; ++i) control->tmrReconnector_Timer();
        EXPECT_FALSE(connected()) << retry;
    }
    EXPECT_EQ(debugLog().count("The stream did not open"), 4);
    EXPECT_EQ(rows(), 1) << "the same failure is told once";

    server.setRefusing(false);
    for (int i = 0; i < 11; ++i) control->tmrReconnector_Timer();
    ASSERT_TRUE(connected());
    EXPECT_EQ(rows(), 1);

    // The source goes and refuses: a new failure, told again.
    server.setRefusing(true);
    server.dropAll();
    tickUntil([&] { return control->AudioPresent == 0; }, 40);
    ASSERT_EQ(control->AudioPresent, 0);
    for (int i = 0; i < 11; ++i) control->tmrReconnector_Timer();
    EXPECT_FALSE(connected());
    EXPECT_EQ(rows(), 2);
}

// A source that takes its time (a server that accepts and never answers, or that streams in
// real time and must first be buffered) is connected off the user-interface thread: the event
// loop keeps turning all the while, and a new start or a disconnection cancels the attempt.
TEST_F(StreamRelayTest, ConnectingNeverHoldsTheUserInterfaceThread) {
    server.setProgram(QByteArray(), tone, 128);
    // A listener that never accepts: the kernel completes the handshake and nothing answers.
    const int mute = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(mute, 0);
    const auto closeMute = qScopeGuard([&] { ::close(mute); });
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(mute, 4), 0);
    socklen_t size = sizeof at;
    ASSERT_EQ(::getsockname(mute, reinterpret_cast<sockaddr*>(&at), &size), 0);
    const QString silentUrl = QString("http://127.0.0.1:%1/live").arg(ntohs(at.sin_port));

    // The gaps between the turns of the event loop while the control connects.
    QElapsedTimer sinceTurn;
    qint64 longestGap = 0;
    QTimer turns;
    turns.setInterval(20);
    QObject::connect(&turns, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTurn.restart()); });
    const auto watch = [&](auto&& body) {
        longestGap = 0;
        sinceTurn.start();
        turns.start();
        body();
        turns.stop();
        return longestGap;
    };

    QElapsedTimer took;
    took.start();
    const qint64 silentGap = watch([&] {
        EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", silentUrl), 0);
        EXPECT_TRUE(control->connecting());
        EXPECT_TRUE(control->Initializing);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !control->connecting(); }, 20000));
    });
    EXPECT_GE(took.elapsed(), 3000) << "the silent server is waited for up to its timeout";
    EXPECT_LT(silentGap, 2500) << "the event loop kept turning";
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_TRUE(debugLog().contains("The stream did not open"));

    // A real-time server with a burst to buffer: connected without holding the loop, and a
    // source cut and back reconnects the same way.
    IcyServer live(1.0, 1.0);
    ASSERT_TRUE(live.isRunning());
    live.setProgram(QByteArray(), tone, 128);
    const qint64 liveGap = watch([&] {
        EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", live.url()), 0);
        EXPECT_TRUE(connected());
    });
    EXPECT_LT(liveGap, 2500);
    live.dropAll();
    const qint64 againGap = watch([&] {
        EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", live.url()), 0);
        EXPECT_TRUE(connected());
    });
    EXPECT_LT(againGap, 2500);
    EXPECT_GE(live.streamsStarted(), 2);

    // A start that hangs is cancelled by the next one and by a disconnection, at once.
    EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", silentUrl), 0);
    EXPECT_TRUE(control->connecting());
    control->DisconnectFromSource();
    EXPECT_FALSE(control->connecting());
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", silentUrl), 0);
    EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", server.url()), 0);
    ASSERT_TRUE(connected());
    EXPECT_EQ(control->CurrentDeviceOrURL, server.url());
    // The control goes while one more hangs: its thread is cancelled and joined.
    EXPECT_EQ(control->PrepaireForRebroadcast("STREAM", silentUrl), 0);
    took.restart();
    control.reset();
    EXPECT_LT(took.elapsed(), 4000);
}

}  // namespace
}  // namespace brivon::test
