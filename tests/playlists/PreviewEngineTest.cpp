// The preview engine on the "No sound" device with a manual clock: generated files of known
// lengths play through the preview output as the air would play them, every mix and sweeper start
// checked to the tick, with the studio's players and the air's engine code.
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>
#include <cmath>

#include "PreviewOutputs.h"
#include "audio/BASS_BrivonEngine.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModule.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "data/RetrievalFixture.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioModes.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"
#include "playlists/PlaylistRows.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"
#include "playlists/preview/PreviewEngine.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {
namespace {

using namespace onair;
using playlists::PreviewEngine;

class PreviewEngineTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        const QString logs = GenProperties.LogsPath;
        setGeneralDefaults(GenProperties);
        GenProperties.LogsPath = logs;
        GenProperties.SuppressErrors = 0;
        GenProperties.KeepBroadcastLog = 1;
        GenProperties.LogDebugInfo = 1;
        setProblemsDatabase([] { return &MainConnection(); });
        for (const QString& name : LogFolderNames()) QDir().mkpath(GenProperties.LogsPath + name);
        for (const char* key : {"lblPreviewTitle", "msgSweeperTooBig", "msgSweepersTooBigDesc",
                                "msgTooManySweepers", "msgDescTooManySweepers", "msgSweeperWaiting",
                                "msgNoOtherSweeperScheduled", "Remain"})
            LanguageDictionary::instance().add(key, QString("[%1]").arg(key));
        onAirServices() = {};
        resetAbsentNotes();
        openPreviewMixers();
        if (HasFatalFailure()) return;
        preview = std::make_unique<PreviewEngine>();
        // The switch does not wait for the wall clock's seconds; the tests tick by hand.
        preview->engine().secondWaitLimitMs = 0;
        rows = playlists::makePlaylistTable();
        preview->setSource({&rows, "Morning Show", 0, QString()});
    }
    void TearDown() override {
        preview.reset();
        BASS_BrivonEngine::ShutdownSoundEngine();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
        onAirServices() = {};
        setProblemsDatabase({});
        RetrievalFixture::TearDown();
    }

    QString tone(const QString& name, double seconds) {
        AudioSpec spec;
        spec.seconds = seconds;
        return GeneratedAudio::make(m_folder.path(), name, AudioFormat::Wav, spec);
    }
    // An editor row: a generated file of `length` seconds.
    void putRow(int row, qint32 kind, const QString& title, double length, double start,
                double intro, double mix, const QVariant& record, double place = 0) {
        rows.clear(row);
        rows.set(File, row, tone(title + ".wav", length));
        rows.set(Kind, row, kind);
        rows.set(Artist, row, "Artist " + title);
        rows.set(Title, row, title);
        rows.set(Category, row, "Pop");
        rows.set(FadePos, row, 0);
        rows.set(IntroPos, row, intro);
        rows.set(MixPos, row, mix);
        rows.set(PlayToEnd, row, false);
        rows.set(PlayLength, row, mix - start);
        rows.set(StartPos, row, start);
        rows.set(FadeDur, row, 0);
        rows.set(Origin, row, 1);
        rows.set(RecordId, row, record);
        rows.set(Volume, row, 100);
        rows.set(SweeperTimePos, row, place);
    }
    // Ticks stay in the test's hands: the timers keep their state, but only `tick` runs them.
    void handTicks() {
        auto& t = preview->engine().timers;
        t.tmrSequenceMusic.setInterval(0);
        t.Timer1.setInterval(0);
        t.tmrSweepers.setInterval(0);
    }
    void tick() {
        auto& t = preview->engine().timers;
        if (t.tmrSequenceMusic.isEnabled()) preview->tmrSequenceMusic_Timer();
        if (t.tmrSweepers.isEnabled()) preview->tmrSweepers_Timer();
        preview->Timer1_Timer();
    }
    void pump(double seconds) {
        ASSERT_TRUE(
            sound::Engine::pumpNoSound(std::size_t(std::llround(seconds * sound::kRate)), nullptr));
        QCoreApplication::processEvents();
    }
    double positionOf(int player) { return preview->StudioPlayer(player)->CurrentPosition(); }
    QStringList problems() {
        QStringList out;
        db::Query q(db(), "SELECT fldErrorTitle, fldErrorDescription FROM tblErrors ORDER BY ID");
        if (q.exec())
            while (q.next()) out << q.value(0).toString() + " / " + q.value(1).toString();
        return out;
    }
    QStringList debugLines() {
        QStringList out;
        for (const QString& l : debugLog().split("\r\n", Qt::SkipEmptyParts)) out << l.mid(9);
        return out;
    }

    std::unique_ptr<PreviewEngine> preview;
    DeckTable rows{playlists::kPlaylistRows};
};

TEST_F(PreviewEngineTest, ThreeSongsMixAtTheirPointsOnPlayersOneTwoThreeOne) {
    // Four songs of 4 s, each mixing at 2.5 s: every start follows the one before at its mix
    // point less the accuracy, to the tick, on the players in turn.
    for (int r = 1; r <= 4; ++r) putRow(r, kSong, QString("Song%1").arg(r), 4, 0, 1, 2.5, 100 + r);
    preview->LoadPlaylist(1);
    EXPECT_EQ(preview->gridRows(), 4);
    EXPECT_TRUE(preview->Decks().isEmpty(0));
    EXPECT_EQ(preview->labels.previewTitle, "[lblPreviewTitle]:\r\nMorning Show");
    preview->Play();
    handTicks();
    ASSERT_EQ(preview->OnAirPlayer(), 1);
    EXPECT_EQ(preview->Decks().text(Title, 0), "Song1");
    EXPECT_EQ(preview->StudioPlayer(1)->PlayState(), 2);
    EXPECT_EQ(preview->StudioPlayer(1)->outputGroup(), MixerStream2);
    EXPECT_EQ(preview->gridRows(), 3);

    QList<int> players{1};
    QList<double> switchedAt;
    const double a = GenProperties.MixAccuracy / 1000.0;
    for (int i = 0; i < 2000 && players.size() < 4; ++i) {
        const int before = preview->OnAirPlayer();
        const double pos = positionOf(before);
        pump(0.01);
        tick();
        if (preview->OnAirPlayer() != before) {
            players << preview->OnAirPlayer();
            switchedAt << positionOf(before);
            EXPECT_LE(pos, 2.5 - a + 1e-6) << "switched a tick late";
        }
    }
    EXPECT_EQ(players, QList<int>({1, 2, 3, 1}));
    for (double at : switchedAt) {
        EXPECT_GT(at, 2.5 - a);
        EXPECT_LE(at, 2.5 - a + 0.0101);
    }
    EXPECT_EQ(preview->Decks().text(Title, 0), "Song4");
    EXPECT_EQ(preview->StudioPlayer(1)->PlayState(), 2);

    // The air heard nothing and the preview logged no item.
    EXPECT_TRUE(QFileInfo(LoggingModuleStudio::LogFile("Music", QDate::currentDate())).size() <= 0);
}

TEST_F(PreviewEngineTest, ItsSwitchSetsItsOwnPositionBarNotTheAirs) {
    // The program's air, wired as the program wires it, is in the middle of an item.
    InstallStudioModes();
    const auto unwire = qScopeGuard([] {
        startupServices().startAutoNow = nullptr;
        startupServices().startRebroadcast = nullptr;
        startupServices().stopEverything = nullptr;
        navigationHooks().disableAllTimers = nullptr;
        navigationHooks().enableAllTimers = nullptr;
    });
    StudioEngine& air = studioEngine();
    air.Decks().set(File, 0, "air.wav");
    air.Decks().set(StartPos, 0, 0.0);
    air.Decks().set(IntroPos, 0, 4.0);
    air.Decks().set(MixPos, 0, 10.0);
    air.ProgressBar1 = {10, 5, 4, true};

    putRow(1, kSong, "One", 4, 0.5, 1, 3, 101);
    preview->LoadPlaylist(1);
    preview->Play();
    ASSERT_EQ(preview->Decks().text(Title, 0), "One");
    EXPECT_EQ(preview->progressBar().max, 2.5);
    EXPECT_EQ(preview->progressBar().IntroValue, 0.5);
    EXPECT_EQ(air.ProgressBar1.max, 10);
    EXPECT_EQ(air.ProgressBar1.value, 5);
    EXPECT_EQ(air.ProgressBar1.IntroValue, 4);
    air.Decks().clear(0);
}

TEST_F(PreviewEngineTest, SkipStopAndCloseReleaseEverything) {
    for (int r = 1; r <= 3; ++r) putRow(r, kSong, QString("Song%1").arg(r), 6, 0, 1, 5, 100 + r);
    preview->LoadPlaylist(1);
    preview->Play();
    handTicks();
    pump(0.5);
    tick();
    preview->SkipTrack();
    EXPECT_EQ(preview->Decks().text(Title, 0), "Song2");
    EXPECT_EQ(preview->OnAirPlayer(), 2);
    EXPECT_EQ(preview->StudioPlayer(2)->PlayState(), 2);
    EXPECT_TRUE(preview->StudioPlayer(1)->fadingOut());
    EXPECT_TRUE(preview->labels.skipEnabled);
    EXPECT_TRUE(preview->labels.windowEnabled);
    EXPECT_TRUE(preview->AutoContinue());
    {
        QFile f(LoggingModuleStudio::LogFile("Users & Security", QDate::currentDate()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()).count("Skip Track Initialized"), 2);  // Play, skip
    }

    // Clearing empties the playlist and fades what plays; nothing starts.
    preview->ClearPlaylistAndStopPlaying();
    EXPECT_TRUE(preview->Decks().isEmpty(0));
    EXPECT_TRUE(preview->Decks().isEmpty(1));
    EXPECT_TRUE(preview->StudioPlayer(2)->fadingOut());
    EXPECT_EQ(preview->gridRows(), 0);

    // Closing lets every player go and stops the timers, wherever the preview stood.
    preview->LoadPlaylist(1);
    preview->Play();
    handTicks();
    preview->close();
    for (int p = 1; p <= 3; ++p) {
        EXPECT_TRUE(preview->StudioPlayer(p)->filename().isEmpty()) << p;
        EXPECT_NE(preview->StudioPlayer(p)->PlayState(), 2) << p;
    }
    for (int p = 0; p <= 1; ++p) EXPECT_TRUE(preview->SweeperPlayer(p)->filename().isEmpty()) << p;
    auto& t = preview->engine().timers;
    EXPECT_FALSE(t.tmrSequenceMusic.isRunning());
    EXPECT_FALSE(t.Timer1.isRunning());
    EXPECT_FALSE(t.tmrSweepers.isEnabled());
}

TEST_F(PreviewEngineTest, ATickASkipAndACloseInsideAWaitRunAfterIt) {
    for (int r = 1; r <= 3; ++r) putRow(r, kSong, QString("Song%1").arg(r), 6, 0, 1, 5, 100 + r);
    preview->LoadPlaylist(1);
    // The switch's pause before preloading lets timers in: the sequencer and a skip arrive there.
    preview->engine().secondWaitLimitMs = 1000;
    QStringList seen;
    QTimer::singleShot(30, [&] {
        seen << "tick:" + preview->Decks().text(Title, 0);
        preview->tmrSequenceMusic_Timer();
        preview->SkipTrack();
        seen << "after:" + preview->Decks().text(Title, 0);
    });
    preview->Play();
    // Inside the wait neither ran: deck 0 was still the first song.
    EXPECT_EQ(seen, QStringList({"tick:Song1", "after:Song1"}));
    EXPECT_EQ(preview->Decks().text(Title, 0), "Song1");
    // The skip runs once the wait is over, as its own switch.
    preview->engine().secondWaitLimitMs = 0;
    for (int i = 0; i < 50 && preview->Decks().text(Title, 0) == "Song1"; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_EQ(preview->Decks().text(Title, 0), "Song2");
    EXPECT_EQ(preview->OnAirPlayer(), 2);

    // A close inside a wait: it runs after the wait and releases all five players.
    preview->engine().secondWaitLimitMs = 1000;
    QTimer::singleShot(30, [&] { preview->close(); });
    preview->SkipTrack();
    preview->engine().secondWaitLimitMs = 0;
    for (int i = 0; i < 50 && !preview->Decks().isEmpty(0); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_TRUE(preview->Decks().isEmpty(0));
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(preview->StudioPlayer(p)->filename().isEmpty()) << p;
    EXPECT_FALSE(preview->engine().timers.tmrSequenceMusic.isRunning());
    EXPECT_FALSE(preview->busy());
}

TEST_F(PreviewEngineTest, TheStartRowCopyTakesWholeRowsUpToTheFirstEmptyOne) {
    for (int r = 1; r <= 5; ++r) {
        for (int c = 0; c < kDeckColumns; ++c) rows.set(c, r, QString("r%1c%2").arg(r).arg(c));
        rows.set(Kind, r, kSong);
        rows.set(MixPos, r, 10.0 * r);
        rows.set(StartPos, r, 0.0);
    }
    rows.set(File, 4, QString());  // ends the copy; row 5 stays behind
    preview->LoadPlaylist(2);
    for (int c = 0; c < kDeckColumns; ++c) {
        if (c == AirTime) continue;  // the planned times are the preview's own
        EXPECT_EQ(preview->Decks().cell(c, 1), rows.cell(c, 2)) << c;
        EXPECT_EQ(preview->Decks().cell(c, 2), rows.cell(c, 3)) << c;
    }
    EXPECT_TRUE(preview->Decks().isEmpty(0));
    EXPECT_TRUE(preview->Decks().isEmpty(3));
    EXPECT_EQ(preview->gridRows(), 2);
    // No start time chosen: the times count from midnight of the no-time day.
    EXPECT_EQ(preview->Decks().date(AirTime, 1).value(), OleDate(playlists::kNoTime).value());
    EXPECT_EQ(preview->Decks().date(AirTime, 2).value(),
              OleDate(playlists::kNoTime).addSeconds(20).value());  // 20 - 0.3, rounded

    // A start row beyond the last row: an empty table, and Play starts nothing.
    preview->LoadPlaylist(7);
    EXPECT_TRUE(preview->Decks().isEmpty(1));
    EXPECT_EQ(preview->gridRows(), 0);
    preview->Play();
    EXPECT_TRUE(preview->labels.onAirName.isEmpty());
    for (int p = 1; p <= 3; ++p) EXPECT_NE(preview->StudioPlayer(p)->PlayState(), 2) << p;
}

TEST_F(PreviewEngineTest, SweepersStartToTheTickOverTheSong) {
    // A song starting at 2.0 s; two StartOfSong sweepers of start 0 and mix 4.0.
    putRow(1, kSong, "Song", 20, 2.0, 8, 15, 101);
    putRow(2, kSweeper, "SweepA", 4.5, 0, 0.5, 4.0, 201, -1);
    putRow(3, kSweeper, "SweepB", 4.5, 0, 0.5, 4.0, 202, -1);
    putRow(4, kSong, "Next", 10, 0, 1, 8, 102);
    qint64 a = insert("Elements_List", {{"AUID", 201},
                                        {"fldElementType", 6},
                                        {"fldTitle", "SweepA"},
                                        {"fldAlreadySelected", true}});
    ASSERT_EQ(a, 201);
    preview->LoadPlaylist(1);
    EXPECT_EQ(preview->gridRows(), 4);
    preview->Play();
    handTicks();
    // Both left the running order for the sweeper table, placed at 1.7 and 5.4.
    EXPECT_EQ(preview->Decks().text(Title, 1), "Next");
    EXPECT_EQ(preview->gridRows(), 1);
    EXPECT_NEAR(preview->SweeperDecks().number(SweeperTimePos, 1), 1.7, 1e-9);
    EXPECT_NEAR(preview->SweeperDecks().number(SweeperTimePos, 2), 5.4, 1e-9);
    EXPECT_TRUE(preview->sweeperPanel().visible);

    QList<double> startedAt;
    int lastPlaying = -1;
    for (int i = 0; i < 800 && startedAt.size() < 2; ++i) {
        tick();
        const int now = preview->engine().ActiveSweeperPlayer;
        if (preview->SweeperPlayer(now)->PlayState() == 2 &&
            (lastPlaying != now || startedAt.isEmpty())) {
            if (startedAt.isEmpty() || lastPlaying != now) startedAt << positionOf(1);
            lastPlaying = now;
        }
        pump(0.01);
    }
    ASSERT_EQ(startedAt.size(), 2);
    EXPECT_NEAR(startedAt[0], 2.0, 1e-3);  // past 1.7 at once
    EXPECT_GT(startedAt[1], 5.4);
    EXPECT_LE(startedAt[1], 5.4 + 0.0101);
    // The song is lowered under the sweeper; the element got its broadcast stamp.
    EXPECT_TRUE(preview->StudioPlayer(1)->BedVolume());
    db::Query q(db(),
                "SELECT fldAlreadySelected, fldLastBroadcast FROM Elements_List WHERE AUID = 201");
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_FALSE(q.value(0).toBool());
    EXPECT_FALSE(q.value(1).isNull());
}

TEST_F(PreviewEngineTest, SweepersThatDoNotFitAreRefusedOrPlayLaterAsDecks) {
    // An IntroOfSong sweeper mixing at 6.0 on an intro of 5.0: refused, the next one examined in
    // its place; an EndOfSong sweeper after a bridge cannot be placed and is dropped.
    putRow(1, kSong, "Song", 20, 0, 5.0, 15, 101);
    putRow(2, kSweeper, "TooLong", 7, 0, 0.5, 6.0, 201, -2);
    putRow(3, kSweeper, "Fits", 4, 0, 0.5, 3.0, 202, -2);
    putRow(4, kSweeper, "Bridge", 4, 0, 1.0, 3.0, 203, -4);
    putRow(5, kSweeper, "AfterBridge", 4, 0, 1.0, 3.0, 204, -3);
    putRow(6, kSong, "Next", 10, 0, 1, 8, 102);
    preview->LoadPlaylist(1);
    preview->Play();
    handTicks();
    EXPECT_EQ(problems(), QStringList{"[msgSweeperTooBig] / TooLong - [msgSweepersTooBigDesc]"});
    EXPECT_EQ(preview->SweeperDecks().text(Title, 1), "Fits");
    EXPECT_NEAR(preview->SweeperDecks().number(SweeperTimePos, 1), 2.0, 1e-9);
    EXPECT_EQ(preview->SweeperDecks().text(Title, 2), "Bridge");
    EXPECT_NEAR(preview->SweeperDecks().number(SweeperTimePos, 2), 15 - 0.6 - 1.0 + 0.3, 1e-9);
    EXPECT_TRUE(preview->SweeperDecks().isEmpty(3));
}

TEST_F(PreviewEngineTest, ATenthSweeperIsAProblemAndPlaysAsItsOwnDeck) {
    putRow(1, kSong, "Song", 3, 0, 1, 2.0, 101);
    for (int k = 1; k <= 10; ++k)
        putRow(1 + k, kSweeper, QString("Sweep%1").arg(k), 1, 0, 0.2, 0.5, 200 + k, 30 + k);
    putRow(12, kSong, "Next", 6, 0, 1, 5, 102);
    preview->LoadPlaylist(1);
    preview->Play();
    handTicks();
    EXPECT_EQ(problems(), QStringList{"[msgTooManySweepers] / [msgDescTooManySweepers]"});
    EXPECT_EQ(preview->SweeperDecks().text(Title, 9), "Sweep9");
    EXPECT_EQ(preview->Decks().text(Title, 1), "Sweep10");
    EXPECT_EQ(preview->Decks().text(Title, 2), "Next");
    // At the song's mix the tenth goes on a studio player of its own.
    for (int i = 0; i < 400 && preview->Decks().text(Title, 0) == "Song"; ++i) {
        pump(0.01);
        tick();
    }
    EXPECT_EQ(preview->Decks().text(Title, 0), "Sweep10");
    EXPECT_EQ(preview->OnAirPlayer(), 2);
    EXPECT_EQ(preview->StudioPlayer(2)->PlayState(), 2);
}

TEST_F(PreviewEngineTest, TimeTextsOfTheCountdown) {
    putRow(1, kSong, "Song", 5, 0, 0, 12.34, 101);
    preview->LoadPlaylist(1);
    preview->Play();
    handTicks();
    preview->Timer1_Timer();
    EXPECT_EQ(preview->countdown().introRemain, "[Remain]");
    EXPECT_EQ(preview->countdown().timeLeft, "00:12");
    EXPECT_EQ(preview->countdown().milli, ":3");
    preview->Decks().set(MixPos, 0, 3700.0);
    preview->Timer1_Timer();
    EXPECT_EQ(preview->countdown().timeLeft, "1:01:40");
    EXPECT_EQ(preview->countdown().milli, "");
    preview->Decks().set(IntroPos, 0, 3.0);
    preview->Timer1_Timer();
    EXPECT_EQ(preview->countdown().introRemain, "Intro");
    EXPECT_EQ(preview->countdown().timeLeft, "00:03");
}

TEST_F(PreviewEngineTest, AMissingLibraryFileIsLoggedAndPassedOverAPlainOneStopsThePreview) {
    putRow(1, kSong, "Lost", 5, 0, 1, 4, 101);
    rows.set(File, 1, m_folder.path() + "/gone.wav");
    putRow(2, kSong, "Found", 5, 0, 1, 4, 102);
    putRow(3, kPlainFile, "Plain", 5, 0, 1, 4, QVariant());
    rows.set(File, 3, m_folder.path() + "/gone-too.wav");
    putRow(4, kSong, "After", 5, 0, 1, 4, 104);
    preview->LoadPlaylist(1);
    preview->Play();
    handTicks();
    EXPECT_EQ(preview->Decks().text(Title, 0), "Found");
    EXPECT_EQ(preview->StudioPlayer(preview->OnAirPlayer())->PlayState(), 2);
    const QString line = "File Not Loaded : " + m_folder.path() +
                         "/gone.wav : Artist Lost - Lost  Pop >> File Disabled in Database";
    EXPECT_TRUE(debugLines().contains(line)) << debugLines().join("\n").toStdString();
    EXPECT_TRUE(problems().isEmpty());

    // The plain file: the preview stands on it, the sequencer off, until a skip.
    for (int i = 0; i < 500 && preview->Decks().text(Title, 0) == "Found"; ++i) {
        pump(0.01);
        tick();
    }
    EXPECT_EQ(preview->Decks().text(Title, 0), "Plain");
    EXPECT_TRUE(preview->standingStill());
    EXPECT_FALSE(preview->engine().timers.tmrSequenceMusic.isEnabled());
    for (int i = 0; i < 50; ++i) {
        pump(0.01);
        tick();
    }
    EXPECT_EQ(preview->Decks().text(Title, 0), "Plain");
    preview->SkipTrack();
    EXPECT_EQ(preview->Decks().text(Title, 0), "After");
    EXPECT_TRUE(preview->engine().timers.tmrSequenceMusic.isEnabled());
}

}  // namespace
}  // namespace brivon::test
