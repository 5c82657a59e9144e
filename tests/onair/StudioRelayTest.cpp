// The studio relaying an internet radio stream through the real rebroadcaster control: the local
// ICY server on 127.0.0.1 serves a tone that falls silent; the studio's rebroadcast mode opens
// and fades in the stream, the rebroadcast watch falls back to the music schedule when the
// station goes quiet, and the stop at program end lets the stream go. The "No sound" device is
// rendered by hand, half a second per tick, with the clock moved along.
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include "OnAirFixture.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "network/ctlRebroadcaster.h"
#include "onair/engine/Rebroadcaster.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"
#include "platform/Clock.h"
#include "support/IcyServer.h"

namespace brivon::test {
namespace {

using namespace onair;

class StudioRelayTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        LanguageDictionary::instance().add("msgNoAudio", "No audio");
        LanguageDictionary::instance().add("msgNoAudioDesc", "The relay is silent");
        GenProperties.NoAudioTurnPilot = 1;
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

        // A music schedule of songs with real audio for the fallback.
        withScheduler();
        for (int i = 0; i < 3; ++i)
            songs << addSongRow("Artist", QString("Song %1").arg(i),
                                tone(QString("song%1.wav").arg(i), 40, 300 + 100 * i), 0, 5, 35);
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
    }
    void TearDown() override {
        delete control;  // unregisters itself
        setRebroadcaster(nullptr);
        modes.reset();
        events.reset();
        OnAirFixture::TearDown();
    }
    // Half a second of air: rendered, then the control's watch and the studio's.
    double tick() {
        clock.advanceMs(500);
        pump(0.5);
        control->tmrSilenceDetection_Timer();
        engine->tmrRebroadcastFader_Timer();
        double peak = 0;
        for (float v : rendered) peak = std::max(peak, double(std::fabs(v)));
        return peak;
    }
    int noAudioRows() {
        return count("SELECT COUNT(*) FROM tblErrors WHERE fldErrorTitle = 'No audio'");
    }

    IcyServer server;
    FixedClock clock{2026, 5, 4, 10, 0, 0};
    std::unique_ptr<StudioEvents> events;
    std::unique_ptr<StudioModes> modes;
    ctlRebroadcaster* control = nullptr;
    QList<qint64> songs;
};

TEST_F(StudioRelayTest, TheStudioRelaysAStreamFallsBackOnSilenceAndLetsItGoAtTheEnd) {
    AudioSpec spec;
    spec.seconds = 2;
    spec.bitrateKbps = 128;
    const QByteArray tone = server.mp3(spec);
    spec.silence = true;
    const QByteArray silence = server.mp3(spec);
    ASSERT_FALSE(tone.isEmpty() || silence.isEmpty()) << server.error().toStdString();
    server.setProgram(tone + tone + tone, silence, 128);  // six seconds of the station, then quiet
    GenProperties.StreamURL = server.url();

    ASSERT_TRUE(modes->EnterRebroadcastMode());
    modes->StartRebroadcast(0, 4);
    // The test ticks the control itself, on the moved clock.
    control->tmrSilenceDetection.stop();
    control->tmrReconnector.stop();
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);
    EXPECT_EQ(StudioProperties.RebroadcastSourceType, "STREAM");
    EXPECT_EQ(control->CurrentPipe, "STREAM");
    EXPECT_EQ(control->CurrentDeviceOrURL, server.url());
    // Connected off the studio's thread; the studio's fade, asked meanwhile, follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->channel() != 0u; }, 15000));
    EXPECT_EQ(sound::Engine::mixerOf(control->channel()), MixerStream1);
    EXPECT_EQ(server.streamsStarted(), 1);

    // The studio's fade brings the station on air, heard in the studio's mixer.
    double peak = 0;
    for (int i = 0; i < 4; ++i) peak = tick();
    EXPECT_TRUE(control->FullyPlaying);
    EXPECT_EQ(control->AudioPresent, 1);
    EXPECT_NEAR(peak, 0.5, 0.08);
    EXPECT_EQ(modes->REB_RebroadcastActive(), 1);
    EXPECT_TRUE(engine->Decks().isEmpty(0));

    // The station goes quiet: after the control's trigger time the studio plays its schedule.
    int ticks = 0;
    while (engine->Decks().isEmpty(0) && ticks < 40) {
        tick();
        ++ticks;
    }
    ASSERT_FALSE(engine->Decks().isEmpty(0)) << "no fallback after " << ticks << " ticks";
    EXPECT_GE(ticks, 20);  // ten seconds of silence at least
    EXPECT_EQ(noAudioRows(), 1);
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);
    ASSERT_NE(engine->StudioPlayer(engine->ActivePlayer), nullptr);
    EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 2);
    tick();
    tick();
    EXPECT_FALSE(control->FullyPlaying);  // the relay was faded out for the music
    EXPECT_GT(tick(), 0.05);              // the schedule is on air

    // The stop at program end lets the stream go: no channel, the server sees the player leave.
    modes->StopEverything();
    EXPECT_EQ(control->channel(), 0u);
    EXPECT_TRUE(control->CurrentPipe.isEmpty());
    // The player's connection closes on the engine's side in its own time: wait on the wall.
    QElapsedTimer waited;
    waited.start();
    while (server.openStreams() > 0 && waited.elapsed() < 3000) {
        pump(0.05);
        QThread::msleep(5);
    }
    EXPECT_EQ(server.openStreams(), 0);
    EXPECT_TRUE(debugLines().contains("**CLOSING DOWN REBROADCAST CONTROL**"));
}

}  // namespace
}  // namespace brivon::test
