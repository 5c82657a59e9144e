// The air: the sequencer tick on real players, the on-air switch, the as-played logs, the skip,
// and the air that never stops on a bad item.
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "OnAirFixture.h"
#include "core/Properties.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/Clock.h"
#include "platform/sound/LengthScan.h"
#include "shell/RunMarker.h"

namespace brivon::test {
namespace {

using namespace onair;

class AirTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        engine->secondWaitLimitMs = 0;
        LanguageDictionary::instance().add("msgFailedToPlay", "Failed to play");
        LanguageDictionary::instance().add("msgCouldNotLoadPlayFile", "Could not play");
        LanguageDictionary::instance().add("msgNotPlayFile2", "(not played)");
    }

    // A deck by hand: a tone file with its cue points.
    void putTone(int deck, const QString& name, double seconds, double mix, double frequency,
                 qint32 kind = kSong, double fadePos = 0, const QVariant& fadeDur = 0,
                 AudioFormat format = AudioFormat::Wav) {
        const QString file = tone(name, seconds, frequency, format);
        engine->Decks().clear(deck);
        engine->Decks().set(File, deck, file);
        engine->Decks().set(Kind, deck, kind);
        engine->Decks().set(Artist, deck, "Artist " + name);
        engine->Decks().set(Title, deck, "Title " + name);
        engine->Decks().set(Category, deck, "Pop");
        engine->Decks().set(StartPos, deck, 0.0);
        engine->Decks().set(MixPos, deck, mix);
        engine->Decks().set(PlayLength, deck, mix);
        engine->Decks().set(FadePos, deck, fadePos);
        engine->Decks().set(FadeDur, deck, fadeDur);
        engine->Decks().set(PlayToEnd, deck, qint16(0));
        engine->Decks().set(Volume, deck, 100);
        engine->Decks().set(Origin, deck, 1);
        engine->Decks().set(RecordId, deck, 0);
    }

    // Pumps the output in 20 ms steps with a sequencer tick after each, until `until` holds
    // or the time runs out; the rendered samples are kept in `air`.
    template <class F>
    double run(double seconds, F&& until) {
        double t = 0;
        while (t < seconds) {
            pump(0.02);
            air.insert(air.end(), rendered.begin(), rendered.end());
            t += 0.02;
            engine->tmrSequenceMusic_Timer();
            if (until()) break;
        }
        return t;
    }
    double run(double seconds) {
        return run(seconds, [] { return false; });
    }

    // The longest run of silence in the captured air after the first sound, in seconds.
    double longestSilence() const {
        std::size_t longest = 0, current = 0;
        bool started = false;
        for (std::size_t i = 0; i + 1 < air.size(); i += 2) {
            const bool quiet = std::fabs(air[i]) < 1e-4f && std::fabs(air[i + 1]) < 1e-4f;
            if (!quiet) {
                started = true;
                current = 0;
            } else if (started) {
                longest = std::max(longest, ++current);
            }
        }
        return double(longest) / sound::kRate;
    }

    // Automation on the air with a.wav, and b.wav armed behind it on player 2, then c.wav.
    void airWithArmedNext(double firstSeconds = 6, double firstMix = 5) {
        engine->StudioMode = kAutomation;
        engine->AutoSequence = true;
        putTone(0, "a.wav", firstSeconds, firstMix, 440);
        putTone(1, "b.wav", 6, 5, 660);
        putTone(2, "c.wav", 6, 5, 770);
        engine->Broadcast(false, "test");
    }
    // Runs until the air moves on to player 2; player 1's position at that moment.
    double positionAtSwitchToPlayer2(double seconds) {
        double at = 0;
        run(seconds, [&] {
            if (engine->ActivePlayer == 1) at = engine->StudioPlayer(1)->CurrentPosition();
            return engine->ActivePlayer == 2;
        });
        return at;
    }

    QStringList logFile(const QString& folder) {
        QFile f(LoggingModuleStudio::LogFile(folder, Clock::today().date()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString& l : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            out << l.mid(9);  // "hh:mm:ss "
        return out;
    }

    // What a crash leaves at this moment: the run marker, the start witness and the Main log.
    struct CrashFiles {
        QByteArray marker, witness, main;
    };
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString mainLog() { return LoggingModuleStudio::LogFile("Main", Clock::today().date()); }
    static CrashFiles crashNow() {
        return {contents(RunMarkerFile()), contents(StartWitnessFile()), contents(mainLog())};
    }
    // The next start, a minute later, from what the crash left: up to its catch-up taken.
    void restartAfter(const CrashFiles& crash, FixedClock& clock) {
        resetEngine();
        for (const auto& [path, bytes] :
             {std::pair{RunMarkerFile(), crash.marker}, std::pair{StartWitnessFile(), crash.witness},
              std::pair{mainLog(), crash.main}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        clock.advanceMs(60000);
        const PreviousRun previous = BeginRunMarker();
        ASSERT_TRUE(previous.unclean);
        PrepareRestartCatchUp(previous);
        TakeRestartCatchUp();
    }

    // Blanks the audio of every packet but the first of a WMA file and keeps its header and the
    // packets' own headers: the file opens as the tone it was and the rest of its data decodes
    // to a moment of silence between the libraries' errors.
    static bool blankPayload(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite)) return false;
        QByteArray bytes = f.readAll();
        const auto le = [&](qsizetype at, int size) {
            quint64 v = 0;
            for (int i = size - 1; i >= 0; --i) v = v << 8 | quint8(bytes.at(at + i));
            return v;
        };
        const qsizetype header = qsizetype(le(16, 8));  // the header object's size
        // The file properties object (its GUID as stored) gives the packet size.
        const QByteArray fileProperties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
        const qsizetype props = bytes.indexOf(fileProperties);
        if (props < 0 || props > header) return false;
        const qsizetype packet = qsizetype(le(props + 92, 4));
        constexpr qsizetype kDataObjectHeader = 50, kPacketHeaders = 30;
        int blanked = 0;
        for (qsizetype at = header + kDataObjectHeader + packet;
             packet > kPacketHeaders && at + packet <= bytes.size(); at += packet, ++blanked)
            std::fill(bytes.begin() + at + kPacketHeaders, bytes.begin() + at + packet, '\0');
        return blanked > 4 && f.seek(0) && f.write(bytes) == bytes.size();
    }

    // Automation afresh: a.wav on air, deck 1 as `deckOne` lays it, c.wav behind it; it runs
    // until c.wav is on air, and 0.6 s more.
    template <typename F>
    void airThroughToC(F&& deckOne) {
        exec("DELETE FROM tblErrors");
        resetEngine();
        air.clear();
        engine->StudioMode = kAutomation;
        engine->AutoSequence = true;
        putTone(0, "a.wav", 2, 1.5, 440);
        ASSERT_NO_FATAL_FAILURE(deckOne());
        putTone(2, "c.wav", 4, 3.5, 770);
        engine->Broadcast(false, "test");
        run(8, [&] { return engine->Decks().text(Title, 0) == "Title c.wav"; });
        ASSERT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
        run(0.6);
    }
    // Deck 1's file cut to its first `bytes`.
    void cutDeckOne(qint64 bytes) {
        QFile f(engine->Decks().text(File, 1));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(bytes));
    }

    // A run afresh in automation: a.wav on air, b.wav armed behind it (it fires at about 1.7 s),
    // and the output played on for `seconds`, with this thread held.
    void airAWithBArmed(double seconds) {
        beginRunWithEmptyLogs();
        engine->AutoSequence = true;
        putTone(0, "a.wav", 3, 2, 440);
        putTone(1, "b.wav", 3, 2, 660);
        engine->Broadcast(false, "test");
        ASSERT_EQ(engine->armedPlayer(), 2);
        ASSERT_TRUE(sound::Engine::pumpNoSound(std::size_t(seconds * sound::kRate)));
    }
    // The studio's history ends with these titles, in this order.
    void expectLastHeard(const QStringList& titles) {
        const QStringList heard = engine->lstHistory.stringList();
        ASSERT_GE(heard.size(), titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i)
            EXPECT_TRUE(heard[heard.size() - titles.size() + i].endsWith(titles[i]))
                << heard.join('\n').toStdString();
    }
    // A run marker afresh, with the day's main and sweeper logs gone.
    void beginRunWithEmptyLogs() {
        resetEngine();
        for (const QString& folder : {QString("Sweepers & VoiceTracks"), QString("Main")})
            QFile::remove(LoggingModuleStudio::LogFile(folder, Clock::today().date()));
        BeginRunMarker();
        engine->StudioMode = kAutomation;
    }
    // "Voice - Over" in sweeper row 1, a tone of `seconds` placed at `place` of the song.
    void putSweeper(double seconds, double place, double mix) {
        DeckTable& sweepers = engine->SweeperDecks();
        sweepers.set(File, 1, tone("over.wav", seconds, 900));
        sweepers.set(Kind, 1, qint32(kSweeper));
        sweepers.set(Artist, 1, "Voice");
        sweepers.set(Title, 1, "Over");
        sweepers.set(Category, 1, "SWEEPER");
        sweepers.set(SweeperTimePos, 1, place);
        sweepers.set(StartPos, 1, 0.0);
        sweepers.set(MixPos, 1, mix);
    }
    // Puts the sweeper on air and crashes as its panel is first drawn (before its logs are
    // written), once the output has played `seconds` more.
    CrashFiles crashAtSweeperStart(double seconds) {
        CrashFiles crash;
        view.onSweeperPanel = [&] {
            if (!crash.witness.isEmpty()) return;
            sound::Engine::pumpNoSound(std::size_t(seconds * sound::kRate));
            crash = crashNow();
        };
        engine->SWBroadcast(1);
        view.onSweeperPanel = {};
        return crash;
    }

    std::vector<float> air;
};

TEST_F(AirTest, PlayersRotateAndTheNextDeckStartsAtTheMixPoint) {
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    for (int d = 0; d < 5; ++d) putTone(d, QString("t%1.wav").arg(d), 3, 1.5, 300 + 100 * d);
    engine->Broadcast(false, "test");
    ASSERT_EQ(engine->ActivePlayer, 1);
    QList<int> players{1};
    QList<double> switchedAt;
    for (int i = 0; i < 4; ++i) {
        const int before = engine->ActivePlayer;
        StudioPlayerPort* p = engine->StudioPlayer(before);
        double pos = 0;
        run(5, [&] {
            if (engine->ActivePlayer == before) pos = p->CurrentPosition();
            return engine->ActivePlayer != before;
        });
        players << engine->ActivePlayer;
        switchedAt << pos;
    }
    EXPECT_EQ(players, QList<int>({1, 2, 3, 1, 2}));
    for (double pos : switchedAt) EXPECT_NEAR(pos, 1.5 - 0.3, 0.03);
    EXPECT_EQ(engine->lstHistory.rowCount(), 5);
    EXPECT_TRUE(engine->timers.tmrSequenceMusic.isEnabled());
}

// Fade mode, mix point and fade length give the position of the fade and of the switch.
TEST_F(AirTest, FadeModes) {
    struct Case {
        double fadePos, fadeDur;
        double fadeAt;  // -1: no fade
        double switchAt;
        double fadeDurAfter;
    };
    const Case cases[] = {
        {0, 4, -1, 9.7, 4},  {1, 4, 9.7, 9.7, 4},    {2, 4, 7.7, 9.7, 4},
        {3, 4, 5.7, 9.7, 4}, {17.5, 4, 9.7, 9.7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadePos);
        resetEngine();
        engine->StudioMode = kAutomation;
        engine->AutoSequence = true;
        putTone(0, "a.wav", 12, 10, 440, kSong, c.fadePos, c.fadeDur);
        putTone(1, "b.wav", 12, 10, 660);
        engine->Broadcast(false, "test");
        StudioPlayerPort* p = engine->StudioPlayer(1);
        double fadeAt = -1, switchAt = -1, last = -1;
        run(12, [&] {
            if (fadeAt < 0 && p->fadingOut()) fadeAt = p->CurrentPosition();
            if (engine->ActivePlayer == 2) {
                switchAt = last;
                return true;
            }
            last = p->CurrentPosition();
            EXPECT_EQ(engine->Decks().number(FadeDur, 0), c.fadeDurAfter);
            return false;
        });
        if (c.fadeAt < 0)
            EXPECT_EQ(fadeAt, -1);
        else
            EXPECT_NEAR(fadeAt, c.fadeAt, 0.03);
        EXPECT_NEAR(switchAt, c.switchAt, 0.03);
    }
}

TEST_F(AirTest, PlayToEndTakesTheFilesOwnLength) {
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    putTone(0, "spot.wav", 4, 1.0, 440, kCommercial);
    engine->Decks().set(PlayToEnd, 0, qint16(1));
    putTone(1, "next.wav", 4, 3, 660);
    engine->Broadcast(false, "test");
    EXPECT_NEAR(engine->Decks().number(MixPos, 0), 4 - 0.3 - 0.2, 0.01);
    StudioPlayerPort* p = engine->StudioPlayer(1);
    double at = 0;
    run(6, [&] {
        if (engine->ActivePlayer == 1) at = p->CurrentPosition();
        return engine->ActivePlayer == 2;
    });
    EXPECT_NEAR(at, 4 - 0.4, 0.03);
}

TEST_F(AirTest, StopNextEmptiesTheOnAirDeckAndLoopRepeatsIt) {
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    putTone(0, "a.wav", 4, 2, 440, kSong, 1, 0.5);
    putTone(1, "b.wav", 4, 2, 660);
    engine->Broadcast(false, "test");
    engine->StopNext = true;
    run(3, [&] { return engine->Decks().isEmpty(0); });
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_EQ(engine->Decks().text(Title, 1), "Title b.wav");
    EXPECT_EQ(engine->ActivePlayer, 1);
    EXPECT_TRUE(engine->StudioPlayer(1)->fadingOut());
    EXPECT_TRUE(debugLines().contains("Cleared Upper Deck Due To StopNext Activation"));
    run(1);
    EXPECT_EQ(engine->ActivePlayer, 1);  // nothing follows

    // Loop wins over stop: the same deck goes on air again on the next player.
    engine->StopNext = true;
    engine->LoopMode = true;
    engine->DecksUP();
    engine->Broadcast(false, "test");
    ASSERT_EQ(engine->ActivePlayer, 2);
    run(3, [&] { return engine->ActivePlayer == 3; });
    EXPECT_EQ(engine->ActivePlayer, 3);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title b.wav");
}

TEST_F(AirTest, AsPlayedLogLines) {
    FixedClock clock(2026, 5, 4, 9, 0, 0);
    engine->StudioMode = kLiveAssist;
    putTone(0, "song.wav", 2, 1, 440);
    engine->Decks().set(Artist, 0, "Alpha");
    engine->Decks().set(Title, 0, "Beta");
    engine->Decks().set(FadeDur, 0, -1);
    engine->Broadcast(true, "NS1 A TRUE FADE");
    const QString songFile = engine->Decks().text(File, 0);
    EXPECT_TRUE(debugLines().contains("Broadcast Command: QuickFade True @ " + songFile +
                                      " # Under 2 From NS1 A TRUE FADE"));
    EXPECT_EQ(logFile("Music"), QStringList({"Alpha - Beta ( Pop )"}));
    EXPECT_EQ(engine->lstHistory.stringList().last(), "09:00:00 Alpha - Beta");

    QStringList exported;
    onAirServices().rebroadcast.UpdateCurrentPlay =
        [&](const QString& a, const QString& t, double, qint32 kind, qint32, double,
            const QVariant&, const QVariant&,
            const QVariant&) { exported << QString("%1|%2|%3").arg(a, t).arg(kind); };
    putTone(1, "jingle.wav", 2, 1, 660, kJingle);
    engine->Decks().set(Category, 1, "JINGLE");
    putTone(2, "plain.wav", 2, 1, 770, kPlainFile);
    const qint64 spotFile = insert("Com_Files", {{"fldComTitle", "Acme"}});
    const qint64 breakRow = insert("Com_BreakInsertionInfo", {{"fldComBroadcasted", 0}});
    putTone(3, "spot.wav", 2, 1, 880, kCommercial);
    engine->Decks().set(RecordId, 3, spotFile);
    engine->Decks().set(EventLink, 3, QString("%1|3|2026-05-04").arg(breakRow));
    engine->Decks().set(Category, 3, "SPOT");
    for (int i = 0; i < 3; ++i) {
        engine->DecksUP();
        engine->Broadcast(false, "test");
    }
    engine->SweeperDecks().set(File, 0, "sw.wav");
    engine->SweeperDecks().set(Kind, 0, qint32(kSweeper));
    engine->SweeperDecks().set(Artist, 0, "Voice");
    engine->SweeperDecks().set(Title, 0, "Over");
    engine->SweeperDecks().set(Category, 0, "SWEEPER");
    engine->UpdateLogs_SWEEPERVT();
    engine->SweeperDecks().set(Kind, 0, qint32(kVoiceTrack));
    engine->SweeperDecks().set(Category, 0, "VOICETRACK");
    engine->UpdateLogs_SWEEPERVT();

    const QString plain = m_folder.path() + "/plain.wav";
    EXPECT_EQ(logFile("Main"),
              QStringList({"SONG Alpha - Beta ( Pop )",
                           "JING  Artist jingle.wav - Title "
                           "jingle.wav ( JINGLE )",
                           "AUFI " + plain, "SPOT Artist spot.wav - Title spot.wav ( SPOT )",
                           "TRSW Voice - Over ( SWEEPER )", "TRVT Voice - Over ( VOICETRACK )"}));
    EXPECT_EQ(logFile("Jingles").size(), 1);
    EXPECT_EQ(logFile("Spots").size(), 1);
    EXPECT_EQ(logFile("Sweepers & VoiceTracks"),
              QStringList({"TRSW Voice - Over ( SWEEPER )", "TRVT Voice - Over ( VOICETRACK )"}));
    // Songs reach the export through the scheduler's song log; the others directly.
    EXPECT_EQ(exported.size(), 3);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Com_SpotLog WHERE fldSpotFileRef = :f", {{":f", spotFile}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE AUID = :a AND "
                    "fldComBroadcasted <> 0",
                    {{":a", breakRow}}),
              1);
    EXPECT_EQ(debugLines().filter("Music scheduling: Not Available In This Build").size(), 1);
}

// A marker grown past its size is written anew by the schedule's tick, between switches, not
// by the note that grew it (a switch's: the rename waits for the disk to take the new file);
// what is still to log stays in it, and a crash then leaves it.
TEST_F(AirTest, TheRunMarkerIsWrittenAnewBetweenSwitches) {
    FixedClock clock(2026, 5, 4, 9, 0, 0);
    BeginRunMarker();
    const qint64 kept = NoteItemSounded("still to log");
    ASSERT_GT(kept, 0);
    const QByteArray record(200, 'r');
    for (int i = 0; i < 8000; ++i) NoteItemLogged(NoteItemSounded(record));
    EXPECT_GT(QFileInfo(RunMarkerFile()).size(), 1024 * 1024) << "written anew by a note";
    engine->tmrSchedule_Timer();
    EXPECT_LT(QFileInfo(RunMarkerFile()).size(), 4096);
    const PreviousRun previous = BeginRunMarker();
    EXPECT_TRUE(previous.unclean);
    EXPECT_EQ(previous.unloggedItems, QList<QByteArray>{"still to log"});
}

// A crash as a spot begins to sound, before its logs are written: the start after it writes
// that spot's Main and Spots lines and its Com_SpotLog row, with the moment it sounded, once
// however often it starts; the break stays marked and its other spot goes back on air.
TEST_F(AirTest, ACrashLosesNoLogOfWhatSoundedAndTheRestOfItsBreakAirsAgain) {
    FixedClock clock(2026, 5, 4, 9, 0, 0);
    BeginRunMarker();
    engine->StudioMode = kLiveAssist;
    QList<std::pair<qint32, double>> songLogs;
    onAirServices().scheduling.LogSong = [&](SongId s, const QVariant&, OleDate at,
                                             const QSqlRecord&) {
        songLogs.append({s, at.value()});
    };
    const qint64 first = insert("Com_Files", {{"fldComTitle", "Acme"}});
    const qint64 second = insert("Com_Files", {{"fldComTitle", "Borealis"}});
    const qint64 breakRow = insert("Com_BreakInsertionInfo", {{"fldComBroadcasted", 0}});
    const QString link = QString("%1|3|04/05/2026").arg(breakRow);
    putTone(0, "song.wav", 2, 1, 440);
    engine->Decks().set(RecordId, 0, 77);
    putTone(1, "spot1.wav", 2, 1, 880, kCommercial);
    putTone(2, "spot2.wav", 2, 1, 990, kCommercial);
    for (int d : {1, 2}) {
        engine->Decks().set(RecordId, d, d == 1 ? first : second);
        engine->Decks().set(EventLink, d, link);
        NoteSpotPicked(d == 1 ? first : second, link);
    }
    engine->Broadcast(false, "test");
    ASSERT_EQ(songLogs.size(), 1);

    // What a crash leaves as the first spot sounds: the marker and the logs as they are then.
    const QString main = LoggingModuleStudio::LogFile("Main", Clock::today().date());
    const QString spots = LoggingModuleStudio::LogFile("Spots", Clock::today().date());
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray markerAtCrash, mainAtCrash;
    clock.advanceMs(2000);
    const OleDate sounded = Clock::nowOle();
    view.onUpdateDecks = [&] {
        if (markerAtCrash.isEmpty() && engine->switching() &&
            engine->OnAirSince.value() == sounded.value()) {
            markerAtCrash = read(RunMarkerFile());
            mainAtCrash = read(main);
        }
    };
    engine->DecksUP();
    engine->Broadcast(false, "test");
    view.onUpdateDecks = nullptr;
    ASSERT_FALSE(markerAtCrash.isEmpty());
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(RunMarkerFile(), markerAtCrash);
    write(main, mainAtCrash);
    QFile::remove(spots);
    exec("DELETE FROM Com_SpotLog");
    exec("UPDATE Com_BreakInsertionInfo SET fldComBroadcasted = 0");
    ASSERT_EQ(logFile("Main"), QStringList({"SONG Artist song.wav - Title song.wav ( Pop )"}));

    const QStringList completed{"SONG Artist song.wav - Title song.wav ( Pop )",
                                "SPOT Artist spot1.wav - Title spot1.wav ( Pop )"};
    for (int restart = 1; restart <= 2; ++restart) {
        clock.advanceMs(60000);
        const PreviousRun previous = BeginRunMarker();
        ASSERT_TRUE(previous.unclean);
        PrepareRestartCatchUp(previous);
        TakeRestartCatchUp();  // no rebuild here: the look-back is not left to the next test
        TakeUnairedPicks();
        resetEngine();
        engine->completeLogsOfPreviousRun();
        EXPECT_EQ(logFile("Main"), completed) << "restart " << restart;
        EXPECT_TRUE(read(main).contains("09:00:02 SPOT ")) << "restart " << restart;
        EXPECT_EQ(logFile("Spots"), QStringList({"Artist spot1.wav - Title spot1.wav ( Pop )"}));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog WHERE fldSpotFileRef = :f AND "
                        "fldActualPlayTime = :t",
                        {{":f", first}, {":t", sounded.value()}}),
                  1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE fldComBroadcasted <> 0"),
                  1);
        EXPECT_EQ(songLogs.size(), 1);  // the song was logged whole before the crash
        // Put back into the running order and noted again, it is still waiting after the
        // second crash.
        EXPECT_EQ(TakeUnairedSpots(), (QList<std::pair<qint64, QString>>{{second, link}}));
        NoteSpotPicked(second, link);
    }
    EndRunMarker();
}

// The armed item fires on its sample while the studio's thread is busy elsewhere, and the process
// dies before its switch noted it: what the run marker and the start witness hold at that moment
// makes the next start log it (and count its song as aired); a crash before it fired logs nothing
// of it and releases its song.
TEST_F(AirTest, AnArmedItemThatSoundedBeforeItsSwitchSurvivesACrashAndOneThatDidNotIsForgotten) {
    struct Case {
        const char* name;
        double crashAt;  // seconds of output before the crash (b fires at about 1.7 s)
        bool logged;
    };
    for (const Case c : {Case{"crash before it fired", 1.5, false},
                         Case{"crash just after it fired", 1.76, true}}) {
        SCOPED_TRACE(c.name);
        FixedClock clock(2026, 5, 4, 9, 0, 0);
        resetEngine();
        for (const QString& folder : {QString("Music"), QString("Main")})
            QFile::remove(LoggingModuleStudio::LogFile(folder, Clock::today().date()));
        BeginRunMarker();
        engine->StudioMode = kAutomation;
        engine->AutoSequence = true;
        putTone(0, "a.wav", 3, 2, 440);
        putTone(1, "b.wav", 3, 2, 660);
        putTone(2, "c.wav", 3, 2, 770);
        engine->Decks().set(RecordId, 1, 42);
        NoteSongPicked(42, Clock::nowOle().addSeconds(2));
        engine->Broadcast(false, "test");
        ASSERT_EQ(engine->armedPlayer(), 2);
        // Only the device runs: the studio's thread never sees the start.
        ASSERT_TRUE(sound::Engine::pumpNoSound(std::size_t(c.crashAt * sound::kRate)));
        ASSERT_EQ(engine->StudioPlayer(2)->PlayState() == 2, c.logged);
        const CrashFiles crash = crashNow();
        ASSERT_FALSE(crash.witness.isEmpty());
        restartAfter(crash, clock);
        if (HasFatalFailure()) return;
        const auto released = TakeUnairedPicks();
        engine->completeLogsOfPreviousRun();
        QStringList expected{"SONG Artist a.wav - Title a.wav ( Pop )"};
        if (c.logged) expected << "SONG Artist b.wav - Title b.wav ( Pop )";
        EXPECT_EQ(logFile("Main"), expected);
        if (c.logged) {
            EXPECT_TRUE(contents(mainLog()).contains("09:00:01 SONG Artist b.wav"));
        }
        EXPECT_EQ(released.size(), c.logged ? 0 : 1) << "its song, picked and never aired";
        EndRunMarker();
        EXPECT_FALSE(QFile::exists(StartWitnessFile()));
    }
}

// A sweeper over the music that sounded while the studio was held before its logs were written:
// a crash then still leaves its record and its witness, and the next start logs it.
TEST_F(AirTest, ASweeperThatSoundedBeforeItsLogsSurvivesACrash) {
    FixedClock clock(2026, 5, 4, 9, 0, 0);
    beginRunWithEmptyLogs();
    putTone(0, "song.wav", 10, 9, 440);
    engine->Broadcast(false, "test");
    putSweeper(3, 0.5, 2.0);
    const CrashFiles crash = crashAtSweeperStart(0.1);
    ASSERT_FALSE(crash.witness.isEmpty());
    ASSERT_EQ(QString(crash.main).count("TRSW"), 0) << "the crash came before its logs";

    QFile::remove(LoggingModuleStudio::LogFile("Sweepers & VoiceTracks", Clock::today().date()));
    restartAfter(crash, clock);
    if (HasFatalFailure()) return;
    engine->completeLogsOfPreviousRun();
    EXPECT_EQ(logFile("Main"), QStringList({"SONG Artist song.wav - Title song.wav ( Pop )",
                                            "TRSW Voice - Over ( SWEEPER )"}));
    EXPECT_EQ(logFile("Sweepers & VoiceTracks").size(), 1);
    EndRunMarker();
}

// A sweeper started just before the armed item's mix point sounds first, though the armed item
// was noted earlier: the logs a crash left to the next start stand in the order they sounded.
TEST_F(AirTest, LogsCompletedAfterACrashStandInTheOrderTheItemsSounded) {
    FixedClock clock(2026, 5, 4, 9, 0, 0);
    ASSERT_NO_FATAL_FAILURE(airAWithBArmed(1.5));
    putSweeper(1, 1.5, 1.0);
    // The sweeper sounds, then b's arm fires; the crash comes before either is logged.
    const CrashFiles crash = crashAtSweeperStart(0.4);
    ASSERT_FALSE(crash.witness.isEmpty());
    ASSERT_EQ(engine->StudioPlayer(2)->PlayState(), 2) << "b's arm did not fire";
    ASSERT_EQ(QString(crash.main).count("TRSW") + QString(crash.main).count("Title b.wav"), 0)
        << "the crash came after the logs";

    QFile::remove(LoggingModuleStudio::LogFile("Sweepers & VoiceTracks", Clock::today().date()));
    restartAfter(crash, clock);
    if (HasFatalFailure()) return;
    engine->completeLogsOfPreviousRun();
    EXPECT_EQ(logFile("Main"), QStringList({"SONG Artist a.wav - Title a.wav ( Pop )",
                                            "TRSW Voice - Over ( SWEEPER )",
                                            "SONG Artist b.wav - Title b.wav ( Pop )"}));
    EndRunMarker();
}

// The sequencer ticks while a sweeper's start is being confirmed, and the next item's arm has
// fired: whichever sounded first is logged first (the arm firing before the sweeper begins, or
// while its start is confirmed).
TEST_F(AirTest, ASweeperAndAFiredArmAreLoggedInTheOrderTheySounded) {
    struct Case {
        bool armFirst;
        bool tickInside;  // the sequencer ticks while the sweeper's start is confirmed
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        const bool armFirst = c.armFirst;
        SCOPED_TRACE(std::string(armFirst ? "the arm fired first" : "the sweeper sounded first") +
                     (c.tickInside ? ", a tick inside" : ", no tick inside"));
        FixedClock clock(2026, 5, 4, 9, 0, 0);
        ASSERT_NO_FATAL_FAILURE(airAWithBArmed(armFirst ? 1.9 : 1.5));
        ASSERT_EQ(engine->StudioPlayer(2)->PlayState() == 2, armFirst);
        putSweeper(1, 1.5, 1.0);
        bool tickedInside = false;
        if (c.tickInside)
            QTimer::singleShot(0, [&] {
                tickedInside = engine->sweeperSwitching();
                sound::Engine::pumpNoSound(std::size_t(0.4 * sound::kRate));
                engine->tmrSequenceMusic_Timer();
            });
        engine->SWBroadcast(1);
        if (c.tickInside) {
            ASSERT_TRUE(tickedInside) << "the sweeper's start was confirmed before any event ran";
        }
        run(0.5, [&] { return engine->Decks().text(Title, 0) == "Title b.wav"; });
        ASSERT_EQ(engine->Decks().text(Title, 0), "Title b.wav");
        const QString a = "SONG Artist a.wav - Title a.wav ( Pop )";
        const QString b = "SONG Artist b.wav - Title b.wav ( Pop )";
        const QString over = "TRSW Voice - Over ( SWEEPER )";
        EXPECT_EQ(logFile("Main"), armFirst ? QStringList({a, b, over}) : QStringList({a, over, b}));
        EndRunMarker();
    }
}

// The air never stops on a bad item: one problem row, the next deck on air at once.
TEST_F(AirTest, DeadAir) {
    struct Case {
        const char* name;
        std::function<void()> make;  // fills deck 1 with the bad item
        bool disabled;
        const char* says = "";  // in its problem row
    };
    const Case cases[] = {
        {"missing file",
         [this] {
             putTone(1, "gone.wav", 3, 2, 500);
             QFile::remove(engine->Decks().text(File, 1));
         },
         true},
        {"corrupt file",
         [this] {
             const QString path = m_folder.path() + "/corrupt.mp3";
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, '\x5a'));
             f.close();
             putTone(1, "x.wav", 3, 2, 500);
             engine->Decks().set(File, 1, path);
         },
         true},
        {"broken row",
         [this] {
             putTone(1, "broken.wav", 3, 2, 500);
             engine->Decks().set(StartPos, 1, "garbage");
             engine->Decks().set(Volume, 1, vb::null());
             engine->Decks().set(MixPos, 1, QVariant());
         },
         false},
        {"failed load",
         [this] {
             putTone(1, "empty.wav", 3, 2, 500);
             QFile f(engine->Decks().text(File, 1));
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.close();
         },
         true, "empty file"},
        {"a folder",
         [this] {
             putTone(1, "x.wav", 3, 2, 500);
             const QString path = m_folder.path() + "/folder.wav";
             QDir().mkpath(path);
             engine->Decks().set(File, 1, path);
         },
         true, "a folder, not an audio file"},
        {"a pipe",
         [this] {
             putTone(1, "x.wav", 3, 2, 500);
             const QString path = m_folder.path() + "/pipe.wav";
             ::mkfifo(QFile::encodeName(path).constData(), 0600);
             engine->Decks().set(File, 1, path);
         },
         true, "not a regular file (a pipe, socket or device)"},
        {"an undecodable WMA file",
         [this] {
             putTone(1, "undecodable.wma", 3, 2, 500, kSong, 0, 0, AudioFormat::Wma);
             ASSERT_TRUE(blankPayload(engine->Decks().text(File, 1)));
         },
         true, "damaged audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tblErrors");
        resetEngine();
        engine->StudioMode = kAutomation;
        engine->AutoSequence = true;
        GenProperties.DisableTracks = 1;
        const qint64 song = addSongRow("Bad", "Item", "bad.wav", 0, 0, 2);
        putTone(0, "before.wav", 3, 2, 440);
        c.make();
        engine->Decks().set(RecordId, 1, song);
        putTone(2, "after.wav", 3, 2, 880);
        air.clear();
        engine->Broadcast(false, "test");
        run(4, [&] { return engine->Decks().text(Title, 0) == "Title after.wav"; });
        EXPECT_EQ(engine->Decks().text(Title, 0), "Title after.wav");
        if (c.disabled) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM tblErrors WHERE fldErrorPriority = 1"), 1);
            const QStringList rows = problemTitles();
            EXPECT_TRUE(rows.join('\n').contains(c.says)) << rows.join('\n').toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE AUID = :id AND fldEnabled = 0",
                            {{":id", song}}),
                      1);
        } else {
            // A broken row plays from where it can and hands over at once; its faults are
            // reported and the air goes on.
            EXPECT_EQ(count("SELECT COUNT(*) FROM tblErrors"), 0);
            EXPECT_FALSE(takeErrors().isEmpty());
        }
        run(1);
        EXPECT_LT(longestSilence(), 0.5);
        EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 2);
    }
}

TEST_F(AirTest, AllUnplayableEndsEmptyWithOneProblemEach) {
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    for (int d = 0; d < 4; ++d) {
        putTone(d, QString("g%1.wav").arg(d), 1, 0.5, 400);
        QFile::remove(engine->Decks().text(File, d));
    }
    engine->Broadcast(false, "test");
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblErrors"), 4);
}

TEST_F(AirTest, Skip) {
    // With stop-next: nothing follows.
    putTone(0, "a.wav", 5, 4, 440);
    putTone(1, "b.wav", 5, 4, 660);
    engine->StudioMode = kLiveAssist;
    engine->Broadcast(false, "test");
    engine->StopNext = true;
    engine->SkipTrack();
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_EQ(engine->Decks().text(Title, 1), "Title b.wav");
    EXPECT_TRUE(engine->timers.tmrSequenceMusic.isEnabled());

    // Live assist: the next deck, then nothing and no refill.
    engine->StopNext = false;
    engine->DecksUP();
    engine->Broadcast(false, "test");
    putTone(1, "c.wav", 5, 4, 770);
    engine->SkipTrack();
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
    engine->SkipTrack();
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblErrors"), 0);

    // Automation on the last item: the refill is asked for (no scheduler: said once).
    engine->StudioMode = kAutomation;
    putTone(0, "d.wav", 5, 4, 880);
    engine->Broadcast(false, "test");
    engine->SkipTrack();
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_EQ(problemTitles(), QStringList({"Music scheduling / Not Available In This Build"}));
    EXPECT_TRUE(engine->AutoSequence);
    EXPECT_TRUE(engine->timers.tmrSequenceMusic.isEnabled());
}

// The seam of pre-armed starts: the next deck is armed at the mix point, and the switch finds it
// playing and leaves it where it is.
TEST_F(AirTest, PreArmedStartIsNotSoughtBack) {
    struct Arm {
        StudioPlayerPort* next = nullptr;
        const StudioPlayerPort* onAir = nullptr;
        qint64 bytes = -1;
    } armed;
    int disarms = 0;
    engine->preArm.arm = [&](StudioPlayerPort* next, const StudioPlayerPort* onAir, qint64 bytes) {
        armed = {next, onAir, bytes};
        return true;
    };
    engine->preArm.disarm = [&](StudioPlayerPort*) { ++disarms; };
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    putTone(0, "a.wav", 4, 2.5, 440);
    putTone(1, "b.wav", 4, 3, 660);
    engine->Decks().set(StartPos, 1, 0.5);
    engine->Broadcast(false, "test");
    ASSERT_EQ(engine->armedPlayer(), 2);
    EXPECT_EQ(armed.next, engine->StudioPlayer(2));
    EXPECT_EQ(armed.onAir, engine->StudioPlayer(1));
    EXPECT_EQ(armed.bytes, qint64(std::llround((2.5 - 0.3) * 44100)) * 4);
    EXPECT_NEAR(engine->StudioPlayer(2)->CurrentPosition(), 0.5, 0.01);
    // The engine fires the arm inside its render pass, before the sequencer's tick sees the mix
    // point; here it fires a pump step early.
    run(3, [&] {
        if ((engine->StudioPlayer(1)->CurrentPosition() + 0.05) * 176400.0 >= armed.bytes &&
            engine->StudioPlayer(2)->PlayState() != 2) {
            EXPECT_EQ(engine->StudioPlayer(2)->Play(), "OK");
            pump(0.1);
        }
        return engine->ActivePlayer == 2;
    });
    ASSERT_EQ(engine->ActivePlayer, 2);
    EXPECT_GT(engine->StudioPlayer(2)->CurrentPosition(), 0.55);  // not sought back to 0.5
    // Stop-next cancels the arm of the following deck.
    putTone(1, "c.wav", 4, 3, 770);
    engine->PrepaireNextDeck();
    engine->armNextDeck();
    ASSERT_EQ(engine->armedPlayer(), 3);
    engine->StopNext = true;
    const int before = disarms;
    engine->tmrSequenceMusic_Timer();
    EXPECT_EQ(engine->armedPlayer(), 0);
    EXPECT_EQ(disarms, before + 1);
}

// A real arm, fired by the engine inside its render pass: until the sequencer's switch makes
// it the on-air player, it is the next item and not a stray, and the switch waits for it
// rather than starting the deck by hand a few milliseconds early.
TEST_F(AirTest, AFiredArmedStartIsTheNextItemNotAStray) {
    const quint8 intelifader = Intelifader;
    Intelifader = 1;
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    putTone(0, "a.wav", 8, 6.508, 440);  // armed to start at 6.208 s
    putTone(1, "b.wav", 8, 6, 660);
    engine->Broadcast(false, "test");
    ASSERT_EQ(engine->armedPlayer(), 2);
    StudioPlayerPort* next = engine->StudioPlayer(2);

    // 6.206 s: the position the sequencer reads rounds to 6.21, past the arm's point; the
    // engine has not fired it yet. The switch waits.
    pump(6.206);
    ASSERT_NE(next->PlayState(), 2);
    engine->tmrSequenceMusic_Timer();
    EXPECT_EQ(engine->ActivePlayer, 1);
    EXPECT_EQ(engine->armedPlayer(), 2);

    // Fired, and the clock display's check for stray players ticks before the sequencer: the
    // old item is more than five seconds in and two players play.
    pump(0.01);
    ASSERT_EQ(next->PlayState(), 2);
    engine->tmrTimeDisplay_Timer();
    EXPECT_FALSE(next->fadingOut());
    pump(1.5);  // longer than the stray fade
    EXPECT_EQ(next->PlayState(), 2);
    EXPECT_GT(next->CurrentPosition(), 1.4);
    engine->tmrSequenceMusic_Timer();
    EXPECT_EQ(engine->ActivePlayer, 2);
    EXPECT_GT(engine->StudioPlayer(2)->CurrentPosition(), 1.4);  // kept, not started again
    Intelifader = intelifader;
}

// The stop of the studio (its first step) before and after the next item's arm fired: one that
// fired is switched in and logged, one that had not stays off the air with no line, though the
// item on air ends before the stop has cut it.
TEST_F(AirTest, WhileTheStudioStopsOnlyWhatSoundedIsLoggedAndNothingNewStarts) {
    for (const bool fired : {false, true}) {
        SCOPED_TRACE(fired ? "arm fired" : "arm waiting");
        resetEngine();
        QFile::remove(LoggingModuleStudio::LogFile("Main", Clock::today().date()));
        airWithArmedNext(3, 2);
        ASSERT_EQ(engine->armedPlayer(), 2);
        run(fired ? 2.0 : 1.0, [&] { return engine->StudioPlayer(2)->PlayState() == 2; });
        ASSERT_EQ(engine->StudioPlayer(2)->PlayState() == 2, fired);
        engine->settleArmBeforeStop();
        // Past the end of what is on air: the sequencer sees it end while the stop's steps go on.
        run(6.0);
        const QStringList main = logFile("Main");
        EXPECT_EQ(main.size(), fired ? 2 : 1) << main.join('\n').toStdString();
        EXPECT_EQ(engine->Decks().text(Title, 0), fired ? "Title b.wav" : "Title a.wav");
        EXPECT_NE(engine->StudioPlayer(3)->PlayState(), 2) << "nothing further starts";
        if (!fired) {
            EXPECT_NE(engine->StudioPlayer(2)->PlayState(), 2);
        }
    }
}

// The thread held while a short item's arm and the arm behind it both fire: the clock display's
// check for stray players, ticking first, leaves the second one sounding too, and each item is
// logged once and heard once.
TEST_F(AirTest, AFiredArmBehindAShortOneIsNotAStrayEither) {
    const quint8 intelifader = Intelifader;
    Intelifader = 1;
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    putTone(0, "a.wav", 9, 6.5, 440);
    putTone(1, "j.wav", 2, 1.5, 660, kJingle);
    putTone(2, "c.wav", 8, 6, 770);
    engine->Broadcast(false, "test");
    run(0.1);
    ASSERT_EQ(engine->armedPlayer(), 2);
    ASSERT_EQ(engine->secondArmedPlayer(), 3);
    // Held: a.wav's arm fires at 6.2 s, the one behind j.wav 1.2 s later.
    pump(7.9);
    ASSERT_EQ(engine->StudioPlayer(2)->PlayState(), 2);
    ASSERT_EQ(engine->StudioPlayer(3)->PlayState(), 2);
    engine->tmrTimeDisplay_Timer();
    EXPECT_FALSE(engine->StudioPlayer(3)->fadingOut());
    run(3);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
    EXPECT_GT(engine->StudioPlayer(engine->ActivePlayer)->CurrentPosition(), 2.0)
        << "kept, not started again";
    const QStringList main = logFile("Main");
    EXPECT_EQ(main.size(), 3) << main.join('\n').toStdString();
    Intelifader = intelifader;
}

// The arm follows the running order: a refill that replaces deck 1 and an item shortened under
// it move the arm to the new item and the new point.
TEST_F(AirTest, TheArmFollowsDeckOneAndTheMixPoint) {
    airWithArmedNext();
    ASSERT_EQ(engine->armedPlayer(), 2);
    ASSERT_TRUE(engine->StudioPlayer(2)->filename().endsWith("b.wav"));

    putTone(1, "d.wav", 6, 5, 880);
    run(0.04);
    ASSERT_EQ(engine->armedPlayer(), 2);
    EXPECT_TRUE(engine->StudioPlayer(2)->filename().endsWith("d.wav"));
    EXPECT_TRUE(engine->StudioPlayer(2)->isArmed());

    engine->Decks().set(MixPos, 0, 2.3);  // the next item starts at 2.0 s now
    const double switchedAt = positionAtSwitchToPlayer2(5);
    ASSERT_EQ(engine->ActivePlayer, 2);
    EXPECT_NEAR(switchedAt, 2.0, 0.05);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title d.wav");
    EXPECT_LT(engine->StudioPlayer(2)->CurrentPosition(), 0.1);
    EXPECT_LT(longestSilence(), 0.05);
}

// An insertion that preloads its first item into the armed player cancels the arm there; the
// next tick arms that item, so that it still starts on the mix point's sample.
TEST_F(AirTest, AnArmCancelledByAPreloadIsMadeAgain) {
    airWithArmedNext();
    ASSERT_EQ(engine->armedPlayer(), 2);
    ASSERT_TRUE(engine->StudioPlayer(2)->isArmed());

    putTone(1, "d.wav", 1.5, 1.5, 880);
    engine->PrepaireNextDeck();
    ASSERT_FALSE(engine->StudioPlayer(2)->isArmed());
    run(0.04);
    EXPECT_TRUE(engine->StudioPlayer(2)->isArmed());
    EXPECT_TRUE(engine->StudioPlayer(2)->filename().endsWith("d.wav"));

    const double switchedAt = positionAtSwitchToPlayer2(6);
    ASSERT_EQ(engine->ActivePlayer, 2);
    EXPECT_NEAR(switchedAt, 5 - StudioEngine::acc(), 0.05);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title d.wav");
    EXPECT_LT(longestSilence(), 0.05);
}

// A break that times the air asks for the arm as it goes in, before anything has loaded its
// first spot: the arm loads it, and the spot starts on the mix point's sample, not after the
// item on air has played out.
TEST_F(AirTest, AnArmAskedForBeforeTheNewDeckOneIsLoadedLoadsIt) {
    airWithArmedNext();
    ASSERT_EQ(engine->armedPlayer(), 2);
    putTone(1, "spot.wav", 6, 5, 880, kCommercial);
    engine->armNextDeck();
    EXPECT_EQ(engine->armedPlayer(), 2);
    EXPECT_TRUE(engine->StudioPlayer(2)->isArmed());
    EXPECT_TRUE(engine->StudioPlayer(2)->filename().endsWith("spot.wav"));

    // The studio's thread is held from here to past the mix point: only the arm starts it.
    StudioPlayerPort* next = engine->StudioPlayer(2);
    for (int i = 0; i < 300 && next->PlayState() != 2; ++i) {
        pump(0.02);
        air.insert(air.end(), rendered.begin(), rendered.end());
    }
    ASSERT_EQ(next->PlayState(), 2);
    EXPECT_NEAR(engine->StudioPlayer(1)->CurrentPosition(), 5 - StudioEngine::acc(), 0.05);
    run(0.1);
    EXPECT_EQ(engine->ActivePlayer, 2);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title spot.wav");
    EXPECT_LT(longestSilence(), 0.05);
}

// A short spot goes in as deck 1 just before the mix point and asks for its arm at once, outside
// the sequencer's tick: the item after it is armed too, so that with the thread held from that
// moment on the spot starts on its sample and the item after it on the spot's, with no gap.
TEST_F(AirTest, AnArmAskedForOutsideTheTickArmsTheItemAfterItToo) {
    airWithArmedNext();
    run(0.1);
    ASSERT_EQ(engine->secondArmedPlayer(), 3);
    run(5, [&] { return engine->StudioPlayer(1)->CurrentPosition() > 4.6; });
    ASSERT_EQ(engine->ActivePlayer, 1);
    putTone(1, "spot.wav", 1, 0.8, 880, kCommercial);
    engine->armNextDeck();
    ASSERT_EQ(engine->armedPlayer(), 2);
    EXPECT_EQ(engine->secondArmedPlayer(), 3);
    EXPECT_TRUE(engine->StudioPlayer(3)->filename().endsWith("c.wav"));

    // Held from here: a's arm fires at its mix point, c's at the spot's.
    for (double t = 0; t < 2.5; t += 0.02) {
        rendered.clear();
        ASSERT_TRUE(sound::Engine::pumpNoSound(std::size_t(0.02 * sound::kRate), &rendered));
        air.insert(air.end(), rendered.begin(), rendered.end());
    }
    EXPECT_EQ(engine->StudioPlayer(3)->PlayState(), 2);
    run(2, [&] { return engine->Decks().text(Title, 0) == "Title c.wav"; });
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
    EXPECT_GT(engine->StudioPlayer(3)->CurrentPosition(), 1.0) << "started again at its switch";
    EXPECT_LT(longestSilence(), 0.15);
    expectLastHeard({"Title a.wav", "Title spot.wav", "Title c.wav"});
}

// An item shorter than the studio's thread may be held has its successor armed behind it: with
// the thread held from before the short item starts until after it has ended, the item after it
// still starts on its sample, and once the thread is back each item is switched in and heard
// once, in order. An item shorter than a switch hands over the same way with nothing held.
TEST_F(AirTest, TheItemAfterAShortOneStartsThoughTheThreadIsHeld) {
    struct Case {
        double shortSeconds;
        double heldSeconds;
    };
    for (const Case& c : {Case{1, 4}, Case{2, 4}, Case{0.3, 0}}) {
        SCOPED_TRACE(QStringLiteral("a %1 s item, the thread held %2 s")
                         .arg(c.shortSeconds)
                         .arg(c.heldSeconds)
                         .toStdString());
        resetEngine();
        air.clear();
        engine->StudioMode = kAutomation;
        engine->AutoSequence = true;
        putTone(0, "a.wav", 6, 5, 440);
        putTone(1, "jingle.wav", c.shortSeconds, c.shortSeconds, 660, kJingle);
        putTone(2, "c.wav", 6, 5, 770);
        engine->Broadcast(false, "test");
        // Held from a little before the mix point.
        run(5, [&] { return engine->StudioPlayer(1)->CurrentPosition() > 4.4; });
        ASSERT_EQ(engine->ActivePlayer, 1);
        ASSERT_EQ(engine->armedPlayer(), 2);
        ASSERT_EQ(engine->secondArmedPlayer(), 3);
        ASSERT_TRUE(engine->StudioPlayer(3)->filename().endsWith("c.wav"));
        // Held: the output goes on, and nothing of this thread runs.
        for (double t = 0; t < c.heldSeconds; t += 0.02) {
            rendered.clear();
            ASSERT_TRUE(sound::Engine::pumpNoSound(std::size_t(0.02 * sound::kRate), &rendered));
            air.insert(air.end(), rendered.begin(), rendered.end());
        }
        run(2, [&] { return engine->Decks().text(Title, 0) == "Title c.wav"; });
        run(0.5);
        EXPECT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
        EXPECT_EQ(engine->ActivePlayer, 3);
        EXPECT_EQ(engine->StudioPlayer(3)->PlayState(), 2);
        EXPECT_LT(longestSilence(), 0.15);
        expectLastHeard({"Title a.wav", "Title jingle.wav", "Title c.wav"});
    }
}

// The player the next item is armed on may still sound the tail of the item before last, of the
// same file (a short jingle between): the tail ends there, and the new item starts at its own mix
// point from its own start, not at once from the arm's start cue set on the sounding tail.
TEST_F(AirTest, AnItemArmedOnAPlayerStillSoundingTheSameFilesTailWaitsForItsMixPoint) {
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    putTone(0, "a.wav", 10, 3, 440);
    putTone(1, "jingle.wav", 1, 1, 660, kJingle);
    putTone(2, "c.wav", 6, 5, 770);
    engine->Decks().setRow(3, engine->Decks().row(0));
    engine->Decks().set(Title, 3, "Title a again");
    engine->Broadcast(false, "test");
    ASSERT_EQ(engine->ActivePlayer, 1);
    run(6, [&] { return engine->Decks().text(Title, 0) == "Title c.wav"; });
    ASSERT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
    run(0.5);
    // Player 1 played a.wav from 0 s; its tail would run to 10 s.
    StudioPlayerPort* again = engine->StudioPlayer(1);
    EXPECT_NE(again->PlayState(), 2) << "the tail jumped back and sounds at "
                                     << again->CurrentPosition() << " s";
    EXPECT_EQ(engine->armedPlayer(), 1);
    run(6, [&] { return engine->Decks().text(Title, 0) == "Title a again"; });
    ASSERT_EQ(engine->Decks().text(Title, 0), "Title a again");
    EXPECT_EQ(engine->ActivePlayer, 1);
    EXPECT_LT(again->CurrentPosition(), 0.5);
    expectLastHeard({"Title a.wav", "Title jingle.wav", "Title c.wav", "Title a again"});
}

// A hot play arms the item after it inside its switch, before the refill that follows: a refill
// held up by another computer's hold on the database then leaves the next item to start by
// itself at the mix point.
TEST_F(AirTest, AHotPlayArmsTheNextItemBeforeItsRefill) {
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    putTone(0, "a.wav", 8, 7, 440);
    putTone(1, "b.wav", 8, 7, 660);
    putTone(2, "c.wav", 8, 7, 770);
    engine->Broadcast(false, "test");
    run(0.5);
    int armedAtRefill = -1;
    SchedulingServices& scheduling = onAirServices().scheduling;
    scheduling.scGetBlockIDFor = [&](OleDate, QString&) {
        if (armedAtRefill < 0) armedAtRefill = engine->armedPlayer();
        return 0.0;
    };
    scheduling.scGetClockIDFor = [](OleDate) { return 0.0; };
    scheduling.scSelectClockTrack = [](double, qint16, OleDate, qint32&, double&, QString&,
                                       double&, bool) { return qint32(0); };
    EXPECT_EQ(engine->hotPlay(2), StudioEngine::Edit::Done);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
    EXPECT_EQ(armedAtRefill, 3) << "b was not armed when the refill began";
}

// The item on air ends before the arm's point: a fade that ran out lets its player go (which
// cancels the arm), a file shorter than its mix point never reaches it. The armed item sounds
// from the tick that starts the switch, before the switch's work is done.
TEST_F(AirTest, AnItemEndingBeforeItsMixPointStartsTheArmedItemAtOnce) {
    struct Case {
        const char* name;
        double firstSeconds;
        bool unloadAtFadeEnd;
    };
    for (const Case& c : {Case{"a fade that ran out", 6, true},
                          Case{"a file shorter than its mix point", 3, false}}) {
        SCOPED_TRACE(c.name);
        resetEngine();
        air.clear();
        airWithArmedNext(c.firstSeconds, 5);
        run(2.5);
        ASSERT_EQ(engine->ActivePlayer, 1);
        ASSERT_TRUE(engine->StudioPlayer(2)->isArmed());
        int stateInSwitch = -1;
        view.onUpdateDecks = [&] {
            if (stateInSwitch == -1 && engine->switching())
                stateInSwitch = engine->StudioPlayer(2)->PlayState();
        };
        if (c.unloadAtFadeEnd) engine->StudioPlayer(1)->UnloadFile();
        run(4, [&] { return engine->ActivePlayer == 2; });
        view.onUpdateDecks = nullptr;
        ASSERT_EQ(engine->ActivePlayer, 2);
        EXPECT_EQ(stateInSwitch, 2);
        EXPECT_EQ(engine->Decks().text(Title, 0), "Title b.wav");
        EXPECT_TRUE(engine->StudioPlayer(2)->filename().endsWith("b.wav"));
        EXPECT_LT(engine->StudioPlayer(2)->CurrentPosition(), 0.1);  // started once
        EXPECT_EQ(engine->armedPlayer(), 3);
    }
}

// Events that go into the decks after the armed start fired take its item's deck; the switch
// keeps the item that sounds on air, logged, with the new items behind it.
TEST_F(AirTest, AFiredArmedStartStaysOnAirWhenEventsTakeItsDeck) {
    airWithArmedNext(3, 2);
    ASSERT_EQ(engine->armedPlayer(), 2);
    // The sequencer is off while the events go in; the arm fires on its own.
    StudioPlayerPort* b = engine->StudioPlayer(2);
    for (int i = 0; i < 200 && b->PlayState() != 2; ++i) pump(0.02);
    ASSERT_EQ(b->PlayState(), 2);
    pump(0.3);
    putTone(1, "jingle.wav", 2, 1.5, 990, kJingle);

    engine->tmrSequenceMusic_Timer();
    EXPECT_EQ(engine->ActivePlayer, 2);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title b.wav");
    EXPECT_EQ(engine->Decks().text(Title, 1), "Title jingle.wav");
    EXPECT_EQ(engine->Decks().text(Title, 2), "Title c.wav");
    EXPECT_TRUE(b->filename().endsWith("b.wav"));
    EXPECT_GT(b->CurrentPosition(), 0.25);  // not started again
    EXPECT_EQ(engine->armedPlayer(), 3);
    EXPECT_TRUE(engine->StudioPlayer(3)->filename().endsWith("jingle.wav"));
    EXPECT_TRUE(engine->lstHistory.stringList().last().endsWith("Artist b.wav - Title b.wav"));
}

// The studio's thread is held up (a busy database, a slow disk) from before the mix point until
// after the next item has ended: the armed start fired on its sample and the item was heard to
// its end, whether or not the player's own supervision let it go before the sequencer ran again.
// The late switch logs that item once and moves on to the one after; nothing is played twice.
TEST_F(AirTest, AnArmedItemHeardWholeWhileTheStudioWasHeldUpIsLoggedOnceAndNotPlayedAgain) {
    // The clock's second never changes: a switch that waits for the next one waits its limit.
    FixedClock clock(2026, 5, 4, 9, 0, 0);
    for (const bool supervised : {true, false}) {
        SCOPED_TRACE(supervised ? "the supervision let it go" : "still loaded at its end");
        resetEngine();
        air.clear();
        for (const QString& folder : {QString("Music"), QString("Main")})
            QFile::remove(LoggingModuleStudio::LogFile(folder, Clock::today().date()));
        engine->StudioMode = kAutomation;
        engine->AutoSequence = true;
        putTone(0, "a.wav", 3, 2, 440);
        putTone(1, "b.wav", 1, 0.8, 660);
        putTone(2, "c.wav", 4, 3, 770);
        engine->Broadcast(false, "test");
        ASSERT_EQ(engine->armedPlayer(), 2);
        StudioPlayerPort* b = engine->StudioPlayer(2);
        // Nothing of the studio's thread runs while the device plays on: b starts at 1.7 s and
        // ends at 2.7 s, a ends at 3 s.
        for (int i = 1; i <= 3; ++i)
            StudioPlayerWidget::widgetOf(engine->StudioPlayer(i))->Timer1->stop();
        int bSounded = 0;
        bool bPlaying = false;
        for (double t = 0; t < 3.6; t += 0.02) {
            ASSERT_TRUE(sound::Engine::pumpNoSound(std::size_t(0.02 * sound::kRate), &rendered));
            air.insert(air.end(), rendered.begin(), rendered.end());
            const bool playing = b->PlayState() == 2;
            if (playing && !bPlaying) ++bSounded;
            bPlaying = playing;
        }
        ASSERT_EQ(bSounded, 1);
        ASSERT_NE(b->PlayState(), 2);
        ASSERT_FALSE(b->armStartedFile().isEmpty());
        if (supervised) {
            // The players' supervision runs first when the thread comes back.
            for (int i = 1; i <= 3; ++i)
                StudioPlayerWidget::widgetOf(engine->StudioPlayer(i))->Timer1_Timer();
            ASSERT_TRUE(b->filename().isEmpty());
        } else {
            ASSERT_TRUE(b->filename().endsWith("b.wav"));
        }
        EXPECT_TRUE(b->armStartedFile().endsWith("b.wav"));

        // The late tick: b goes on air in the running order and into the logs. The air is silent
        // meanwhile, so its switch does not wait for the clock's next second.
        // The wait it skips is made long, so that a busy machine's slow switch is not taken for it.
        engine->secondWaitLimitMs = 8000;
        QElapsedTimer switchWall;
        switchWall.start();
        engine->tmrSequenceMusic_Timer();
        EXPECT_LT(switchWall.elapsed(), 4000);
        engine->secondWaitLimitMs = 0;
        EXPECT_EQ(engine->ActivePlayer, 2);
        EXPECT_EQ(engine->Decks().text(Title, 0), "Title b.wav");
        EXPECT_NE(b->PlayState(), 2);
        run(2, [&] {
            const bool playing = b->PlayState() == 2;
            if (playing && !bPlaying) ++bSounded;
            bPlaying = playing;
            return engine->ActivePlayer == 3 && engine->StudioPlayer(3)->PlayState() == 2;
        });
        ASSERT_EQ(engine->ActivePlayer, 3);
        EXPECT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
        EXPECT_EQ(bSounded, 1);  // heard once, at its mix point
        EXPECT_EQ(logFile("Music"), QStringList({"Artist a.wav - Title a.wav ( Pop )",
                                                 "Artist b.wav - Title b.wav ( Pop )",
                                                 "Artist c.wav - Title c.wav ( Pop )"}));
        EXPECT_LT(engine->StudioPlayer(3)->CurrentPosition(), 0.1);
        EXPECT_TRUE(problemTitles().filter("Failed to play").isEmpty())
            << problemTitles().join('\n').toStdString();
    }
}

// The presenter (or a remote command) sets stop-next, loop or manual sequencing, fades the item
// on air or clears the running order, a moment after the armed start fired: the item that sounds
// was started on its sample and is heard, so it is switched in and logged once whatever was set
// after it started, also when the studio's thread was held up until it had ended. Set before the
// arm fired, a cancelling choice takes the arm back: the next item never sounds and is not logged.
TEST_F(AirTest, AChoiceAfterTheArmFiredKeepsItsItemOnAirLoggedOnceAndOneBeforeCancelsIt) {
    FixedClock clock(2026, 5, 4, 9, 0, 0);
    struct Intent {
        const char* name;
        std::function<void()> set;
        bool cancels;  // taken back while the arm waits
        qint16 mode;   // automation turns the sequencing back on, and refuses a clear
    };
    const Intent intents[] = {
        {"stop next", [this] { ASSERT_EQ(engine->stopNext(), StudioEngine::Edit::Done); }, true,
         kAutomation},
        {"loop", [this] { engine->LoopMode = true; }, true, kAutomation},
        {"manual sequencing", [this] { engine->AutoSequence = false; }, true, kLiveAssist},
        {"fade next", [this] { engine->cmdFadeNext(); }, false, kAutomation},
        // Empties the waiting decks, the fired item's among them.
        {"clear all",
         [this] {
             boxAnswer = kMsgYes;
             ASSERT_EQ(engine->clearAll(), StudioEngine::Edit::Done);
         },
         true, kLiveAssist},
    };
    auto clearLogs = [] {
        for (const QString& folder : {QString("Music"), QString("Main")})
            QFile::remove(LoggingModuleStudio::LogFile(folder, Clock::today().date()));
    };
    for (const Intent& intent : intents) {
        SCOPED_TRACE(intent.name);
        for (const bool heldUp : {false, true}) {
            SCOPED_TRACE(heldUp ? "the studio held up until the item ended" : "within a tick");
            resetEngine();
            air.clear();
            clearLogs();
            engine->StudioMode = intent.mode;
            engine->AutoSequence = true;
            putTone(0, "a.wav", 3, 2, 440);
            // b starts at 1.7 s; held up, it has ended at 2.7 s, before a has.
            putTone(1, "b.wav", heldUp ? 1 : 6, heldUp ? 0.8 : 5, 660);
            putTone(2, "c.wav", 6, 5, 770);
            engine->Broadcast(false, "test");
            ASSERT_EQ(engine->armedPlayer(), 2);
            StudioPlayerPort* b = engine->StudioPlayer(2);
            if (heldUp)
                for (int i = 1; i <= 3; ++i)
                    StudioPlayerWidget::widgetOf(engine->StudioPlayer(i))->Timer1->stop();
            // No tick of the studio's thread while the arm fires.
            int bSounded = 0;
            bool bPlaying = false;
            auto watchB = [&] {
                const bool playing = b->PlayState() == 2 && b->filename().endsWith("b.wav");
                if (playing && !bPlaying) ++bSounded;
                bPlaying = playing;
            };
            for (double t = 0; t < (heldUp ? 2.9 : 1.9); t += 0.02) {
                pump(0.02);
                watchB();
            }
            ASSERT_EQ(bSounded, 1);
            ASSERT_EQ(engine->ActivePlayer, 1);
            if (heldUp) {
                ASSERT_NE(b->PlayState(), 2);
                for (int i = 1; i <= 3; ++i)
                    StudioPlayerWidget::widgetOf(engine->StudioPlayer(i))->Timer1_Timer();
            }

            // The studio's thread goes on: its first tick puts b on air and into the logs.
            intent.set();
            engine->tmrSequenceMusic_Timer();
            watchB();
            EXPECT_EQ(engine->ActivePlayer, 2);
            EXPECT_EQ(engine->Decks().text(Title, 0), "Title b.wav");
            EXPECT_EQ(bSounded, 1);
            EXPECT_EQ(logFile("Music"), QStringList({"Artist a.wav - Title a.wav ( Pop )",
                                                     "Artist b.wav - Title b.wav ( Pop )"}));
            EXPECT_TRUE(
                engine->lstHistory.stringList().last().endsWith("Artist b.wav - Title b.wav"));
            if (heldUp) continue;  // b's turn is over: what was chosen applies to it now
            // b plays on as it started, and is neither started nor logged again.
            run(1, [&] {
                watchB();
                return false;
            });
            EXPECT_EQ(engine->ActivePlayer, 2);
            EXPECT_EQ(b->PlayState(), 2);
            EXPECT_GT(b->CurrentPosition(), 1.2);
            EXPECT_EQ(bSounded, 1);
            EXPECT_EQ(logFile("Music").filter("b.wav").size(), 1);
        }

        if (!intent.cancels) continue;
        SCOPED_TRACE("set while the arm waits");
        resetEngine();
        air.clear();
        clearLogs();
        airWithArmedNext(3, 2);
        engine->StudioMode = intent.mode;
        ASSERT_EQ(engine->armedPlayer(), 2);
        run(0.5);
        intent.set();
        StudioPlayerPort* next = engine->StudioPlayer(2);
        bool bSounded = false;
        run(3, [&] {
            for (int i = 1; i <= 3; ++i) {
                StudioPlayerPort* p = engine->StudioPlayer(i);
                if (p->PlayState() == 2 && p->filename().endsWith("b.wav")) bSounded = true;
            }
            return false;
        });
        EXPECT_FALSE(bSounded);
        EXPECT_FALSE(next->isArmed());
        EXPECT_TRUE(next->armStartedFile().isEmpty());
        EXPECT_EQ(engine->armedPlayer(), 0);
        EXPECT_NE(engine->Decks().text(Title, 0), "Title b.wav");
        EXPECT_TRUE(logFile("Music").filter("b.wav").isEmpty())
            << logFile("Music").join('\n').toStdString();
    }
}

// The files of the next decks are measured while the item before them plays, so that a switch
// opens its next item without decoding it whole.
TEST_F(AirTest, TheNextDecksAreMeasuredAheadOfTheirTurn) {
    ASSERT_EQ(GenProperties.VBR, 1);  // exact lengths, the default
    sound::LengthScan& scan = sound::LengthScan::instance();
    scan.forget();
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    for (int d = 0; d < 5; ++d) putTone(d, QString("m%1.wav").arg(d), 3, 1.5, 300 + 100 * d);
    putTone(3, "sweeper.wav", 2, 2, 900, kSweeper);
    engine->Broadcast(false, "test");
    ASSERT_EQ(engine->armedPlayer(), 2);
    run(0.02);
    // Decks 1 and 2; the sweeper at deck 3 plays on players of its own.
    QElapsedTimer waited;
    waited.start();
    while (scan.keptCount() < 3 && waited.elapsed() < 10000) QThread::msleep(2);
    QThread::msleep(20);
    EXPECT_EQ(scan.keptCount(), 3u);  // with the on-air item, measured at its opening
    const std::int64_t measured = scan.measuredCount();
    run(5, [&] { return engine->ActivePlayer == 2; });
    ASSERT_EQ(engine->ActivePlayer, 2);
    ASSERT_EQ(engine->armedPlayer(), 3);
    EXPECT_TRUE(engine->StudioPlayer(3)->filename().endsWith("m2.wav"));
    EXPECT_EQ(scan.measuredCount(), measured);
}

TEST_F(AirTest, ASwitchInProgressRefusesASecond) {
    putTone(0, "a.wav", 5, 4, 440);
    putTone(1, "b.wav", 5, 4, 660);
    int nested = 0;
    // A timer that fires while the switch waits for the player tries a second switch.
    view.onProgress = [&] {
        if (engine->switching() && nested++ == 0) engine->Broadcast(false, "button");
    };
    engine->Broadcast(false, "test");
    EXPECT_EQ(engine->ActivePlayer, 1);
    EXPECT_EQ(engine->Decks().text(Title, 0), "Title a.wav");
    EXPECT_TRUE(engine->lstDebug.stringList().filter("a switch is in progress").size() == 1);
}

// A file damaged after it was prepared for its turn (cut or emptied in place): the switch knows it
// at once, the next deck goes on air, and the problem row says why in words. Automation opens the
// next item early for its armed start; live assist opens it at the switch.
TEST_F(AirTest, AFileDamagedAfterItsPreloadHandsOverAtOnceAndSaysWhy) {
    struct Damage {
        const char* name;
        qint64 keep;         // bytes left of the file
        const char* reason;  // at a switch that opens the file
    };
    const Damage damages[] = {
        {"cut to its header", 44, "not an audio file"},
        {"cut after a few milliseconds", 44 + 4 * 200, "it holds less than 0.1 s of audio"},
        {"cut after a second", 44 + 4 * 44100, "truncated"},
        {"emptied", 0, "empty file"}};
    // The load timeout made long, so that a busy machine's slow notice has room below half of it
    // and a switch that waited the timeout out is still told apart.
    const qint32 loadTimeOut = std::exchange(LoadTimeOut, 30000);
    const auto restore = qScopeGuard([&] { LoadTimeOut = loadTimeOut; });
    for (const bool automation : {false, true})
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(automation ? "automation, " : "live assist, ") + d.name);
            exec("DELETE FROM tblErrors");
            resetEngine();
            air.clear();
            engine->StudioMode = automation ? kAutomation : kLiveAssist;
            engine->AutoSequence = automation;
            putTone(0, "a.wav", 3, 2, 440);
            putTone(1, "b.wav", 60, 50, 660);
            engine->Decks().set(RecordId, 1, addSongRow("Damaged", "Song", "b.wav", 0, 0, 50));
            putTone(2, "c.wav", 6, 5, 770);
            engine->Broadcast(false, "test");
            run(0.5);
            ASSERT_NO_FATAL_FAILURE(cutDeckOne(d.keep));
            QElapsedTimer wall;
            wall.start();
            if (!automation) {
                engine->DecksUP();
                engine->Broadcast(false, "test");
            }
            // Live assist moves on at the switch; in automation the sequencer does, at once. A
            // few milliseconds left may end before the engine tells of it: its row comes later.
            const auto movedOnAndSaid = [&] {
                const bool movedOn = engine->Decks().text(Title, 0) == "Title c.wav" ||
                                     (!automation &&
                                      engine->StudioPlayer(engine->ActivePlayer)->PlayState() == 0);
                return movedOn && !problemTitles().filter("Failed to play Artist b.wav").isEmpty();
            };
            run(4, movedOnAndSaid);
            // The end of what was left reaches the engine from its own threads, in wall time, and
            // the pump renders those four seconds in a few milliseconds: on a loaded machine the
            // notice comes later. It is waited for with the sequencer ticking and no more output.
            QElapsedTimer notice;
            notice.start();
            while (!movedOnAndSaid() && notice.elapsed() < 10000) {
                QCoreApplication::processEvents();
                engine->tmrSequenceMusic_Timer();
                QThread::msleep(1);
            }
            EXPECT_LT(wall.elapsed(), LoadTimeOut / 2);  // the load timeout was not waited out
            const QStringList problems = problemTitles().filter("Failed to play Artist b.wav");
            EXPECT_EQ(problems.size(), 1) << problemTitles().join('\n').toStdString();
            // An armed item was opened before the damage: whatever is left of it ends too soon.
            for (const QString& p : problems)
                EXPECT_TRUE(p.contains(automation ? "truncated" : d.reason)) << p.toStdString();
            if (automation || engine->Decks().text(Title, 0) == "Title c.wav") {
                EXPECT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
                run(0.5);
                EXPECT_LT(longestSilence(), 1.0);
                EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 2);
            }
        }
}

// Items too short for a switch and files cut short on the disk: the next item goes on air within
// one schedule tick (half a second) of the end, whatever the deck's mix point said.
TEST_F(AirTest, ShortAndTruncatedItemsHandOverWithinATick) {
    struct Case {
        const char* name;
        double seconds;  // what the file holds
        double mix;      // the deck's mix point
        qint64 keep;     // bytes the file is cut to before it airs (0: whole)
    };
    const Case cases[] = {{"0.07 s", 0.07, 0.07, 0},
                          {"0.15 s", 0.15, 0.15, 0},
                          {"0.3 s", 0.3, 0.3, 0},
                          {"0.1 s with a mix point past it", 0.1, 2, 0},
                          {"truncated to a second", 6, 5, 44 + 4 * 44100},
                          {"truncated to 0.2 s", 6, 5, 44 + 4 * 8820}};
    for (const bool armed : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (armed ? ", armed" : ", not armed"));
            GenProperties.PreLoad = armed ? 1 : 0;
            ASSERT_NO_FATAL_FAILURE(airThroughToC([&] {
                putTone(1, QString("short%1.wav").arg(c.seconds), c.seconds, c.mix, 660);
                if (c.keep > 0) cutDeckOne(c.keep);
            }));
            EXPECT_LT(longestSilence(), 0.5);
            EXPECT_EQ(engine->StudioPlayer(engine->ActivePlayer)->PlayState(), 2);
        }
}

// Rows whose values no item can play by are mended as the deck takes them (or at the switch, for
// a mix point past the file's end), with one problem row per record saying what; the air has no
// gap for them.
TEST_F(AirTest, AbsurdRowsAreMendedWithOneProblemRowPerRecord) {
    struct Case {
        const char* name;
        double start, mix, volume;
        const char* says;
        double intro = 0;
    };
    const Case cases[] = {
        {"start past the end", 30, 40, 90, "start 30 s past the end of the file (2 s): 0"},
        {"negative intro", 0, 1.5, 90, "intro -2 s: none", -2},
        {"intro past the end", 0, 1.5, 90, "intro 7 s past the end of the file (2 s): none", 7},
        {"negative length", 0, -5, 90, "mix point -5 s before the start: played to its end"},
        {"volume of -100", 0, 1.5, -100, "volume -100: the default volume"},
        {"volume of 5000", 0, 1.5, 5000, "volume 5000: 100"},
        {"negative start", -3, 1.5, 90, "start -3 s: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tblErrors");
        resetEngine();
        air.clear();
        engine->StudioMode = kAutomation;
        engine->AutoSequence = true;
        const QString file = tone(QString("absurd%1.wav").arg(&c - cases), 2, 660);
        const qint64 song = addSongRow("Absurd", c.name, file, c.start, c.intro, c.mix);
        exec("UPDATE snDatabase SET fldVolume = :v WHERE AUID = :id",
             {{":v", c.volume}, {":id", song}});
        putTone(0, "a.wav", 2, 1.5, 440);
        ASSERT_TRUE(engine->PutToPlaylist(1, kSong, song, 0, QString(), false));
        EXPECT_GE(engine->Decks().number(StartPos, 1), 0);
        EXPECT_GE(engine->Decks().number(PlayLength, 1), 0);
        EXPECT_GE(engine->Decks().number(Volume, 1), 0);
        EXPECT_LE(engine->Decks().number(Volume, 1), 100);
        putTone(2, "c.wav", 4, 3.5, 770);
        engine->Broadcast(false, "test");
        run(8, [&] { return engine->Decks().text(Title, 0) == "Title c.wav"; });
        ASSERT_EQ(engine->Decks().text(Title, 0), "Title c.wav");
        run(0.6);
        EXPECT_LT(longestSilence(), 0.5);
        const QStringList rows = problemTitles().filter("Values out of range");
        ASSERT_EQ(rows.size(), 1) << problemTitles().join('\n').toStdString();
        EXPECT_TRUE(rows.first().contains(c.says)) << rows.first().toStdString();
        EXPECT_TRUE(rows.first().contains(QString("record %1").arg(song)))
            << rows.first().toStdString();

        // The same record again: mended again, reported once.
        ASSERT_TRUE(engine->PutToPlaylist(3, kSong, song, 0, QString(), false));
        EXPECT_EQ(problemTitles().filter("Values out of range").size(), 1);
    }
    // A row within the bounds says nothing.
    exec("DELETE FROM tblErrors");
    const qint64 sane = addSongRow("Sane", "Song", tone("sane.wav", 2, 500), 0, 0, 1.5);
    ASSERT_TRUE(engine->PutToPlaylist(4, kSong, sane, 0, QString(), false));
    EXPECT_TRUE(problemTitles().filter("Values out of range").isEmpty());
}

// The same items on the studio's own timers, with the "No sound" device keeping real time and
// its output tapped: a run of items shorter than a switch and a truncated file, each followed by
// the next item within one schedule tick.
TEST_F(AirTest, ShortItemsOnTheStudiosOwnTimersLeaveNoSilence) {
    engine.reset();
    BASS_BrivonEngine::ShutdownSoundEngine();
    sound::Engine::shutdownAll();
    sound::Engine::setNoSoundClock(sound::NoSoundClock::RealTime);
    sound::Engine::setNoSoundCapture(30);
    const auto untap = qScopeGuard([] { sound::Engine::setNoSoundCapture(0); });
    ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
    MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
    ASSERT_NE(MixerStream1, 0u);
    ASSERT_TRUE(sound::Engine::play(MixerStream1));
    MixerStream2 = MixerStream3 = MixerStream1;
    resetEngine();
    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    putTone(0, "a.wav", 1.5, 1.2, 440);
    putTone(1, "s1.wav", 0.07, 0.07, 660);
    putTone(2, "s2.wav", 0.15, 0.15, 550);
    putTone(3, "s3.wav", 0.3, 0.3, 600);
    putTone(4, "cut.wav", 6, 5, 500);
    {
        QFile f(engine->Decks().text(File, 4));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(44 + 4 * 22050));  // half a second of the six
    }
    putTone(5, "s4.wav", 0.1, 2, 700);  // a mix point past its end
    putTone(6, "s5.mp3", 0.1, 0.1, 800, kSong, 0, 0, AudioFormat::Mp3);
    putTone(7, "cut.mp3", 6, 5, 900, kSong, 0, 0, AudioFormat::Mp3);
    {
        QFile f(engine->Decks().text(File, 7));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() / 8));
    }
    putTone(8, "c.wav", 3, 2.5, 770);
    engine->InitializeTimers();
    engine->timers.tmrSequenceMusic.setEnabled(true);
    engine->Broadcast(false, "test");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine->Decks().text(Title, 0) == "Title c.wav"; }, 20000));
    QTest::qWait(800);
    engine->timers.tmrSequenceMusic.setEnabled(false);
    std::vector<float> out;
    std::int64_t dropped = 0;
    ASSERT_TRUE(sound::Engine::takeNoSoundCapture(&out, &dropped));
    EXPECT_EQ(dropped, 0);
    air = out;
    const std::int64_t underruns = sound::Engine::underruns(MixerStream1);
    // A machine too loaded to keep real time plays silence for its late blocks: not the studio's.
    if (underruns == 0) {
        EXPECT_LT(longestSilence(), 0.5);
    }
}

// Every absurd value of one record is named in its one row: those mended as the deck takes it and
// those found against its file's length at the switch.
TEST_F(AirTest, EveryAbsurdValueOfARecordIsNamedInItsOneRow) {
    const qint64 jingle = addElement(kJingle, "Absurd", tone("absurd.wav", 2, 660), 100, 5000,
                                     {{"fldIntroPos", 200}, {"fldDuration", -30}});
    ASSERT_NO_FATAL_FAILURE(airThroughToC(
        [&] { ASSERT_TRUE(engine->PutToPlaylist(1, kJingle, jingle, 0, QString(), false)); }));
    EXPECT_LT(longestSilence(), 0.5);
    QStringList rows = problemTitles().filter("Values out of range");
    ASSERT_EQ(rows.size(), 1) << problemTitles().join('\n').toStdString();
    for (const char* says :
         {"length -30 s: 4900 s", "start 100 s past the end of the file (2 s): 0",
          "intro 200 s past the end of the file (2 s): none",
          "mix point 5000 s past the end of the file (2 s)"})
        EXPECT_TRUE(rows.first().contains(says)) << says << ": " << rows.first().toStdString();
    EXPECT_TRUE(rows.first().contains(QString("record %1").arg(jingle)))
        << rows.first().toStdString();

    // On again: the same row, nothing said twice.
    const QString said = rows.first();
    ASSERT_TRUE(engine->PutToPlaylist(1, kJingle, jingle, 0, QString(), false));
    putTone(2, "d.wav", 4, 3.5, 800);
    run(8, [&] { return engine->Decks().text(Title, 0) == "Title d.wav"; });
    ASSERT_EQ(engine->Decks().text(Title, 0), "Title d.wav");
    rows = problemTitles().filter("Values out of range");
    EXPECT_EQ(rows, QStringList{said});
}

// A mix point past the end of the file: the item plays whole and the next one starts at its end;
// the record's fault is told once a run, however often it airs.
TEST_F(AirTest, AMixPointPastTheFilesEndHandsOverAtItsEnd) {
    const qint64 song = addSongRow("Absurd", "Mix", tone("late.wav", 2, 660), 0, 0, 1000);
    ASSERT_NO_FATAL_FAILURE(airThroughToC(
        [&] { ASSERT_TRUE(engine->PutToPlaylist(1, kSong, song, 0, QString(), false)); }));
    EXPECT_LT(longestSilence(), 0.5);
    const QStringList rows = problemTitles().filter("Values out of range");
    ASSERT_EQ(rows.size(), 1) << problemTitles().join('\n').toStdString();
    EXPECT_TRUE(rows.first().contains("mix point 1000 s past the end of the file (2 s)"))
        << rows.first().toStdString();
    // On again: no second row.
    ASSERT_TRUE(engine->PutToPlaylist(1, kSong, song, 0, QString(), false));
    putTone(2, "d.wav", 4, 3.5, 800);
    run(8, [&] { return engine->Decks().text(Title, 0) == "Title d.wav"; });
    ASSERT_EQ(engine->Decks().text(Title, 0), "Title d.wav");
    EXPECT_EQ(problemTitles().filter("Values out of range").size(), 1);
}

}  // namespace
}  // namespace brivon::test

namespace brivon::test {
namespace {

// A file of a header and a few frames (a WAV cut to 100 bytes, an MP3 cut to 2000) opens and is
// heard as nothing: whether it plays to its end or has its mix point, armed or not, its airing
// gets one problem row that says so, and the air moves on.
TEST_F(AirTest, AFileOfAlmostNoAudioGetsOneProblemRow) {
    struct Cut {
        const char* name;
        AudioFormat format;
        qint64 keep;
        double mix;  // 0: played to its end
        const char* reason;
    };
    // The cut MP3's decoder complains and gives far less than its header declares: it is refused
    // as damaged before it plays; the WAV's few frames play.
    const Cut cuts[] = {{"cut.wav", AudioFormat::Wav, 100, 3.5, "it holds less than 0.1 s of audio"},
                        {"cut-end.wav", AudioFormat::Wav, 100, 0, "it holds less than 0.1 s of audio"},
                        {"cut.mp3", AudioFormat::Mp3, 2000, 3.5, "damaged audio"},
                        {"cut-end.mp3", AudioFormat::Mp3, 2000, 0, "damaged audio"}};
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(airThroughToC([&] {
            putTone(1, c.name, 4, c.mix, 660, kJingle, 0, 0, c.format);
            engine->Decks().set(PlayToEnd, 1, qint16(c.mix == 0 ? 1 : 0));
            cutDeckOne(c.keep);
        }));
        const QStringList rows = problemTitles().filter(QString("Artist ") + c.name);
        ASSERT_EQ(rows.size(), 1) << problemTitles().join('\n').toStdString();
        EXPECT_TRUE(rows.first().contains(c.reason)) << rows.first().toStdString();
    }
}

}  // namespace
}  // namespace brivon::test
