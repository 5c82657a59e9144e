// The studio relaying a real icecast2 server on 127.0.0.1, fed in real time by ffmpeg, through
// the real rebroadcaster control: the relay is heard, the feeder is cut, the studio falls back to
// its music schedule after the silence trigger, the control retries the address every eleven
// seconds (refused while the mount is gone), and once the feeder is back the relay is reopened
// and returns to the air when the fallback's item has played. The "No sound" device is rendered
// by hand, half a second per tick, paced to the wall clock because the source is live.
#include <QElapsedTimer>
#include <QThread>

#include "OnAirFixture.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "network/ctlRebroadcaster.h"
#include "onair/engine/Rebroadcaster.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"
#include "platform/Clock.h"
#include "support/IcecastServer.h"

namespace brivon::test {
namespace {

using namespace onair;

class StudioIcecastRelayTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        if (!server.isRunning())
            GTEST_SKIP() << "icecast2 cannot start here: " << server.error().toStdString();
        LanguageDictionary::instance().add("msgNoAudio", "No audio");
        LanguageDictionary::instance().add("msgNoAudioDesc", "The relay is silent");
        GenProperties.NoAudioTurnPilot = 1;
        // Four seconds of silence make the control and the studio give up on the relay.
        SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties",
                                    "RebroadcastSilenceTriggerSec", "4");
        events = std::make_unique<StudioEvents>(*engine);
        modes = std::make_unique<StudioModes>(*engine, *events);
        engine->startPlayingIfNothingIsPlayingSeam = [this](const QString& caller) {
            modes->StartPlayingIfNothingIsPlaying(caller);
        };
        setRebroadcaster(nullptr);
        resetRebroadcasterAbsence();
        InstallRebroadcaster();
        control = dynamic_cast<ctlRebroadcaster*>(rebroadcaster());
        ASSERT_NE(control, nullptr);
        StudioProperties.RebroadcastSourceType.clear();
        StudioProperties.RebroadcastDevice.clear();

        // A music schedule of short songs for the fallback, at frequencies the relay's is not.
        withScheduler();
        for (int i = 0; i < 3; ++i)
            songs << addSongRow("Artist", QString("Song %1").arg(i),
                                tone(QString("song%1.wav").arg(i), 8, 300 + 100 * i), 0, 1, 6);
        auto& s = onAirServices().scheduling;
        s.scGetBlockIDFor = [](OleDate, QString& name) {
            name = "Block";
            return 1.0;
        };
        s.scGetClockIDFor = [](OleDate) { return 7.0; };
        s.scSelectClockTrack = [this](double, qint16 position, OleDate, qint32& kind, double& id,
                                      QString& notes, double&, bool) -> qint32 {
            kind = kSong;
            id = double(songs[position % songs.size()]);
            notes = QString("pos %1").arg(position);
            return 1;
        };
        wall.start();
    }
    void TearDown() override {
        delete control;  // unregisters itself
        setRebroadcaster(nullptr);
        modes.reset();
        events.reset();
        OnAirFixture::TearDown();
    }
    // Half a second of air once half a second of wall time has passed since the last one, then
    // the control's watches and the studio's. The source sends in real time: a tick that comes
    // late does not make up for lost time, or it would render faster than the audio arrives.
    // The peak of what the mixer gave out.
    double tick() {
        nextTickMs = std::max(nextTickMs + 500, wall.elapsed());
        while (wall.elapsed() < nextTickMs) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        clock.advanceMs(500);
        pump(0.5);
        control->tmrSilenceDetection_Timer();
        if (++ticks % 2 == 0) control->tmrReconnector_Timer();  // its period is one second
        engine->tmrRebroadcastFader_Timer();
        engine->tmrSequenceMusic_Timer();
        double peak = 0;
        for (float v : rendered) peak = std::max(peak, double(std::fabs(v)));
        return peak;
    }
    // Ticks until `done` holds (true) or `most` ticks have passed (false).
    template <class F>
    bool tickUntil(F done, int most) {
        for (int i = 0; i < most; ++i) {
            lastPeak = tick();
            if (done()) return true;
        }
        return false;
    }
    bool relayHeard() const {
        return control->FullyPlaying && control->AudioPresent == 1 && engine->Decks().isEmpty(0) &&
               std::fabs(lastPeak - 0.5) < 0.08;
    }
    int noAudioRows() {
        return count("SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = 'No audio'");
    }
    int reconnects() { return int(debugLog().count("TRYING TO RECONNECT TO " + server.url())); }

    IcecastServer server;
    FixedClock clock{2026, 5, 4, 10, 0, 0};
    QElapsedTimer wall;
    qint64 nextTickMs = 0;
    int ticks = 0;
    double lastPeak = 0;
    std::unique_ptr<StudioEvents> events;
    std::unique_ptr<StudioModes> modes;
    ctlRebroadcaster* control = nullptr;
    QList<qint64> songs;
};

TEST_F(StudioIcecastRelayTest, RelayCutFallbackAndReturn) {
    ASSERT_TRUE(server.startSource()) << server.error().toStdString();
    GenProperties.StreamURL = server.url();
    ASSERT_TRUE(modes->EnterRebroadcastMode());
    modes->StartRebroadcast(0, 4);
    // The test ticks the control itself, on the moved clock.
    control->tmrSilenceDetection.stop();
    control->tmrReconnector.stop();
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);
    EXPECT_EQ(StudioProperties.RebroadcastSourceType, "STREAM");

    // The relay: the station's tone in the studio's mixer, icecast counting one listener.
    ASSERT_TRUE(tickUntil([&] { return relayHeard(); }, 30)) << "peak " << lastPeak;
    EXPECT_EQ(control->CurrentDeviceOrURL, server.url());
    EXPECT_EQ(sound::Engine::mixerOf(control->channel()), MixerStream1);
    EXPECT_EQ(server.listeners(), 1);
    // It stays on the air (a tick the machine starved may come out short).
    int heard = 0;
    for (int i = 0; i < 6; ++i) {
        lastPeak = tick();
        if (relayHeard()) ++heard;
    }
    EXPECT_GE(heard, 4);
    EXPECT_EQ(noAudioRows(), 0);

    // The cut: the encoder goes, icecast drops the mount and its listener. Once the trigger's
    // time has passed in silence the studio plays its schedule, with one problem row.
    ASSERT_TRUE(server.stopSource());
    const int cutAt = ticks;
    ASSERT_TRUE(tickUntil([&] { return !engine->Decks().isEmpty(0); }, 40))
        << "no fallback after " << ticks - cutAt << " ticks";
    EXPECT_GE(ticks - cutAt, 8);  // four seconds of silence at least
    EXPECT_EQ(noAudioRows(), 1);
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);
    ASSERT_NE(engine->StudioPlayer(engine->ActivePlayer), nullptr);
    EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 2);
    EXPECT_GT(tick(), 0.05);  // the schedule is on air
    EXPECT_FALSE(control->FullyPlaying);

    // The control tries the address again after eleven seconds without audio; the mount is
    // still gone, so the try is refused and the schedule plays on.
    ASSERT_TRUE(tickUntil([&] { return reconnects() >= 1; }, 40));
    const int firstTry = ticks;
    tick();
    tick();
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_EQ(control->CurrentDeviceOrURL, server.url());
    EXPECT_FALSE(engine->Decks().isEmpty(0));

    // The encoder is back: the next try, eleven seconds after the last, reopens the relay, and
    // once the item on air has played the relay returns to the air, the fallback's programme
    // gone.
    ASSERT_TRUE(server.startSource()) << server.error().toStdString();
    ASSERT_TRUE(tickUntil([&] { return reconnects() >= 2; }, 30));
    EXPECT_GE(ticks - firstTry, 20);
    ASSERT_TRUE(tickUntil([&] { return relayHeard(); }, 40))
        << "peak " << lastPeak << ", deck 0 empty " << engine->Decks().isEmpty(0);
    EXPECT_EQ(server.listeners(), 1);
    EXPECT_EQ(noAudioRows(), 1);
    EXPECT_TRUE(takeErrors().isEmpty());

    // The stop at program end lets the stream go: icecast sees its listener leave.
    modes->StopEverything();
    EXPECT_EQ(control->channel(), 0u);
    QElapsedTimer waited;
    waited.start();
    while (server.listeners() > 0 && waited.elapsed() < 10000) {
        pump(0.05);
        QThread::msleep(20);
    }
    EXPECT_EQ(server.listeners(), 0);
}

}  // namespace
}  // namespace brivon::test
