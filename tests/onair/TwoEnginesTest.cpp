// Two engines at once on the "No sound" device: one on air, one previewing on the preview output.
// Each plays its own running order on its own players with its own sequencer; only the air
// writes the as-played logs and tells RDS. And two stations side by side, each an engine with its
// own services, events, modes, view and logs: what one airs never reaches the other.
#include <QFile>
#include <QTemporaryDir>

#include "OnAirFixture.h"
#include "core/Properties.h"
#include "onair/engine/EngineSet.h"
#include "platform/Clock.h"

namespace brivon::test {
namespace {

using namespace onair;

class TwoEnginesTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        // The preview output is a mixer of its own.
        MixerStream2 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(MixerStream2, 0u);
        ASSERT_TRUE(sound::Engine::play(MixerStream2));
        preview = std::make_unique<StudioEngine>(
            EngineContext{.view = &previewView, .preview = true});
        preview->InitPlayers(2);
        preview->secondWaitLimitMs = 0;
        preview->timers.tmrSweepers.handler = nullptr;
    }
    void TearDown() override {
        preview.reset();
        OnAirFixture::TearDown();
    }

    // Decks 0..2 of an engine: tones named by `prefix`, 3 seconds, mixing at 1.5.
    QStringList fill(StudioEngine& e, const QString& prefix, double frequency,
                     qint32 kind = kSong) {
        QStringList files;
        for (int d = 0; d < 3; ++d) {
            const QString name = QString("%1%2").arg(prefix).arg(d + 1);
            const QString file = tone(name + ".wav", 3, frequency + 50 * d);
            e.Decks().clear(d);
            e.Decks().set(File, d, file);
            e.Decks().set(Kind, d, kind);
            e.Decks().set(Artist, d, "Artist " + name);
            e.Decks().set(Title, d, "Title " + name);
            e.Decks().set(Category, d, "Pop");
            e.Decks().set(StartPos, d, 0.0);
            e.Decks().set(MixPos, d, 1.5);
            e.Decks().set(PlayLength, d, 1.5);
            e.Decks().set(FadePos, d, 0);
            e.Decks().set(FadeDur, d, 0);
            e.Decks().set(PlayToEnd, d, qint16(0));
            e.Decks().set(Volume, d, 100);
            e.Decks().set(Origin, d, kByHand);
            e.Decks().set(RecordId, d, 0);
            files << file;
        }
        e.StudioMode = kAutomation;
        e.AutoSequence = true;
        return files;
    }
    QStringList logFile(const QString& folder) {
        QFile f(LoggingModuleStudio::LogFile(folder, Clock::today().date()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString& l : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            out << l.mid(9);  // "hh:mm:ss "
        return out;
    }
    static QStringList historyTitles(const StudioEngine& e) {
        QStringList out;
        for (const QString& line : e.lstHistory.stringList()) out << line.section(" - ", 1);
        return out;
    }

    std::unique_ptr<StudioEngine> preview;
    RecordingView previewView;
};

TEST_F(TwoEnginesTest, EachItemAirsOnItsOwnEngineOnly) {
    QStringList rds;
    onAirServices().rds.InitilizePlRDS = [&](const QString&, qint32, double, const QString&,
                                             const QString& title) { rds << title; };
    const QStringList airFiles = fill(*engine, "a", 400);
    const QStringList previewFiles = fill(*preview, "p", 900);
    engine->Broadcast(false, "test");
    preview->Broadcast(false, "test");

    // Both sequencers run side by side; at every step each engine's players hold its own files.
    QList<int> airPlayers{engine->ActivePlayer}, previewPlayers{preview->ActivePlayer};
    int foreign = 0;
    for (double t = 0; t < 6 && (airPlayers.size() < 3 || previewPlayers.size() < 3); t += 0.02) {
        pump(0.02);
        engine->tmrSequenceMusic_Timer();
        preview->tmrSequenceMusic_Timer();
        if (engine->ActivePlayer != airPlayers.last()) airPlayers << engine->ActivePlayer;
        if (preview->ActivePlayer != previewPlayers.last()) previewPlayers << preview->ActivePlayer;
        for (int p = 1; p <= 3; ++p) {
            foreign += previewFiles.contains(engine->StudioPlayer(p)->filename());
            foreign += airFiles.contains(preview->StudioPlayer(p)->filename());
        }
    }
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(airPlayers, QList<int>({1, 2, 3}));
    EXPECT_EQ(previewPlayers, QList<int>({1, 2, 3}));

    // The last item of each plays now, on its own engine's player and output.
    StudioPlayerPort* air = engine->StudioPlayer(engine->ActivePlayer);
    StudioPlayerPort* pre = preview->StudioPlayer(preview->ActivePlayer);
    EXPECT_EQ(air->filename(), airFiles[2]);
    EXPECT_EQ(pre->filename(), previewFiles[2]);
    EXPECT_EQ(air->PlayState(), 2);
    EXPECT_EQ(pre->PlayState(), 2);
    EXPECT_EQ(engine->Decks().text(File, 0), airFiles[2]);
    EXPECT_EQ(preview->Decks().text(File, 0), previewFiles[2]);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(engine->StudioPlayer(p)->outputGroup(), MixerStream1) << p;
        EXPECT_EQ(preview->StudioPlayer(p)->outputGroup(), MixerStream2) << p;
    }

    // Each history is its own; the logs and RDS know the air only.
    EXPECT_EQ(historyTitles(*engine), QStringList({"Title a1", "Title a2", "Title a3"}));
    EXPECT_EQ(historyTitles(*preview), QStringList({"Title p1", "Title p2", "Title p3"}));
    QStringList music, main;
    for (int i = 1; i <= 3; ++i) {
        music << QString("Artist a%1 - Title a%1 ( Pop )").arg(i);
        main << QString("SONG Artist a%1 - Title a%1 ( Pop )").arg(i);
    }
    EXPECT_EQ(logFile("Music"), music);
    EXPECT_EQ(logFile("Main"), main);
    EXPECT_EQ(rds, QStringList({"Title a1", "Title a2", "Title a3"}));

    // Stopping one leaves the other on air.
    preview->PleaseFadePlayer(preview->ActivePlayer, -1);
    preview->timers.tmrSequenceMusic.setEnabled(false);
    pump(0.5);
    EXPECT_EQ(air->PlayState(), 2);
    EXPECT_TRUE(pre->fadingOut() || pre->PlayState() != 2);
}

TEST_F(TwoEnginesTest, OnlyTheAirTellsTheNowOnAirExport) {
    QStringList exported;
    onAirServices().rebroadcast.UpdateCurrentPlay =
        [&](const QString&, const QString& title, double, qint32 kind, qint32 state, double,
            const QVariant&, const QVariant&, const QVariant&) {
            exported << QString("%1|%2|%3").arg(title).arg(kind).arg(state);
        };
    fill(*engine, "a", 400, kJingle);
    fill(*preview, "p", 900, kJingle);
    engine->Broadcast(false, "test");
    preview->Broadcast(false, "test");
    EXPECT_EQ(exported, QStringList{"Title a1|2|0"});

    // Stop-next empties each on-air deck at its item's end: the air reports nothing on air,
    // the preview nothing at all.
    engine->StopNext = preview->StopNext = true;
    for (double t = 0; t < 4 && (!engine->Decks().isEmpty(0) || !preview->Decks().isEmpty(0)); t += 0.02) {
        pump(0.02);
        engine->tmrSequenceMusic_Timer();
        preview->tmrSequenceMusic_Timer();
    }
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_TRUE(preview->Decks().isEmpty(0));
    EXPECT_EQ(exported, QStringList({"Title a1|2|0", "|0|0"}));
}

// ------------------------------------------------------------------------------ two stations

// One station: a folder of its own for its logs, services that record what reaches them (its
// scheduler picks its own song and jingle, clock position by position), and an engine made
// with them, with its events, modes and view.
struct Station {
    Station(const QString& name, qint64 song, qint64 jingle) : name(name) {
        for (const QString& folder : LogFolderNames()) QDir().mkpath(logs() + folder);
        auto& s = services.scheduling;
        s.scGetBlockIDFor = [](OleDate, QString& block) {
            block = "Block";
            return 1.0;
        };
        s.scGetClockIDFor = [](OleDate) { return 7.0; };
        s.scSelectClockTrack = [this, song, jingle](double, qint16 position, OleDate,
                                                    qint32& kind, double& id, QString& notes,
                                                    double&, bool) -> qint32 {
            refill << position;
            kind = position % 2 ? kJingle : kSong;
            id = double(position % 2 ? jingle : song);
            notes = this->name;
            return 1;
        };
        s.LogSong = [this](SongId id, const QVariant&, OleDate, const QSqlRecord&) {
            songLogs << qint64(id);
        };
        s.UpdateElementBroadcast = [this](ElementId id) { elementLogs << qint64(id); };
        s.scUpdateNextAvailable = [](SongId, OleDate, bool) {};
        s.ReleaseSong = [](SongId, OleDate, qint32) {};
        s.scReleaseElement = [](ElementId) {};
        s.scRemoveSweeperWaits = [] {};
        services.rds.InitilizePlRDS = [this](const QString&, qint32, double, const QString&,
                                             const QString& title) { rds << title; };
        services.rebroadcast.UpdateCurrentPlay =
            [this](const QString&, const QString& title, double, qint32 kind, qint32, double,
                   const QVariant&, const QVariant&, const QVariant&) {
                exported << QString("%1|%2").arg(title).arg(kind);
            };
        set = std::make_unique<EngineSet>(
            EngineContext{.services = &services, .view = &view, .logsFolder = logs()});
        engine().secondWaitLimitMs = 0;
        engine().timers.tmrSweepers.handler = nullptr;
    }
    StudioEngine& engine() { return set->engine; }
    QString logs() const { return folder.path() + "/Logs/"; }
    QStringList logFile(const QString& log) {
        QFile f(engine().logFile(log, Clock::today().date()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString& l : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            out << l.mid(9);  // "hh:mm:ss "
        return out;
    }
    // Everything that reached the station, each list named.
    QStringList reached() {
        QStringList out;
        auto add = [&](const QString& what, const QStringList& items) {
            if (!items.isEmpty()) out << what + ": " + items.join(", ");
        };
        for (const QString& log : LogFolderNames()) add(log, logFile(log));
        QStringList ids;
        for (qint64 id : songLogs) ids << QString::number(id);
        add("song logs", ids);
        ids.clear();
        for (qint64 id : elementLogs) ids << QString::number(id);
        add("element logs", ids);
        ids.clear();
        for (int p : refill) ids << QString::number(p);
        add("refill", ids);
        add("RDS", rds);
        add("export", exported);
        add("history", engine().lstHistory.stringList());
        return out;
    }

    QString name;
    QTemporaryDir folder;
    OnAirServices services;
    RecordingView view;
    std::unique_ptr<EngineSet> set;
    QList<qint64> songLogs, elementLogs;
    QList<int> refill;
    QStringList rds, exported;
};

class TwoStationsTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        breakAssembly() = {};
        // The program's own services and logs: no station's engine may reach them.
        onAirServices().rds.InitilizePlRDS = [this](const QString&, qint32, double,
                                                    const QString&, const QString& title) {
            programReached << "RDS " + title;
        };
        onAirServices().rebroadcast.UpdateCurrentPlay =
            [this](const QString&, const QString& title, double, qint32, qint32, double,
                   const QVariant&, const QVariant&, const QVariant&) {
                programReached << "export " + title;
            };
        onAirServices().scheduling.scSelectClockTrack = [this](double, qint16, OleDate, qint32&,
                                                               double&, QString&, double&,
                                                               bool) -> qint32 {
            programReached << "refill";
            return 0;
        };
        // The second station's output is a mixer of its own.
        MixerStream2 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(MixerStream2, 0u);
        ASSERT_TRUE(sound::Engine::play(MixerStream2));
        for (const char* name : {"A", "B"}) {
            const QString n = QString::fromLatin1(name);
            const qint64 song = addSongRow("Artist " + n, "Song " + n,
                                           tone("song" + n + ".wav", 3, n == "A" ? 440 : 880),
                                           0, 0.5, 1.5);
            const qint64 jingle = addElement(2, "Jingle " + n,
                                             tone("jingle" + n + ".wav", 3, n == "A" ? 550 : 990),
                                             0, 1.5);
            stations.push_back(std::make_unique<Station>(n, song, jingle));
        }
        a().engine().InitPlayers(3);
        b().engine().InitPlayers(2);
    }
    void TearDown() override {
        stations.clear();
        OnAirFixture::TearDown();
    }
    Station& a() { return *stations[0]; }
    Station& b() { return *stations[1]; }

    // The station goes into automation: its events, its refill, then its sequencer starts the
    // air by itself; it runs until two items have gone on air after the first.
    void airTwoItems(Station& s) {
        s.set->modes.StartAutoNow();
        QList<int> players;
        for (double t = 0; t < 8 && players.size() < 3; t += 0.02) {
            pump(0.02);
            s.engine().tmrSequenceMusic_Timer();
            const int p = s.engine().ActivePlayer;
            if (p != 0 && (players.isEmpty() || players.last() != p)) players << p;
        }
        ASSERT_EQ(players.size(), 3) << s.name.toStdString();
    }

    // The station's running order: the title of each deck up to the first empty one.
    static QStringList decksOf(Station& s) {
        QStringList out;
        for (int d = 0; d < 20 && !s.engine().Decks().isEmpty(d); ++d)
            out << s.engine().Decks().text(Title, d);
        return out;
    }

    std::vector<std::unique_ptr<Station>> stations;
    QStringList programReached;
};

TEST_F(TwoStationsTest, WhatOneStationAirsReachesOnlyItsOwnStation) {
    for (int driven = 0; driven < 2; ++driven) {
        Station& on = *stations[std::size_t(driven)];
        Station& other = *stations[std::size_t(1 - driven)];
        const QStringList otherBefore = other.reached();
        const QStringList otherDecks = decksOf(other);
        airTwoItems(on);
        const QString n = on.name;
        SCOPED_TRACE(n.toStdString());

        // Its own station heard it all: the refill, then for each of the three items that went
        // on air its RDS text, its as-played log lines, its scheduler log and its history line.
        EXPECT_FALSE(on.refill.isEmpty());
        ASSERT_EQ(on.rds.size(), 3) << on.reached().join("\n").toStdString();
        QStringList main, music, jingles;
        int songs = 0;
        for (const QString& title : on.rds) {
            if (title == "Song " + n) {
                ++songs;
                music << QString("Artist %1 - Song %1 ( Pop 1999 )").arg(n);
                main << "SONG " + music.last();
            } else {
                ASSERT_EQ(title, "Jingle " + n);
                jingles << QString("Producer - Jingle %1 ( JINGLE )").arg(n);
                main << "JING  " + jingles.last();
            }
        }
        EXPECT_EQ(on.logFile("Main"), main);
        EXPECT_EQ(on.logFile("Music"), music);
        EXPECT_EQ(on.logFile("Jingles"), jingles);
        EXPECT_EQ(on.songLogs.size(), songs);
        EXPECT_EQ(on.elementLogs.size(), 3 - songs);
        EXPECT_EQ(on.exported.filter("Jingle " + n).size(), 3 - songs) << on.exported.join(", ").toStdString();
        EXPECT_EQ(on.engine().lstHistory.stringList().size(), 3);
        for (const QString& line : on.reached())
            EXPECT_FALSE(line.contains("Song " + other.name) ||
                         line.contains("Jingle " + other.name))
                << line.toStdString();
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(on.engine().StudioPlayer(p)->outputGroup(),
                      driven == 0 ? MixerStream1 : MixerStream2);

        // Nothing of it reached the other station (its logs, services, history, running order),
        // nor the program's own services and logs.
        EXPECT_EQ(other.reached(), otherBefore);
        EXPECT_EQ(decksOf(other), otherDecks);
        EXPECT_EQ(programReached, QStringList());
        for (const QString& log : LogFolderNames())
            EXPECT_FALSE(QFile::exists(LoggingModuleStudio::LogFile(log, Clock::today().date())))
                << log.toStdString();
    }
}

}  // namespace
}  // namespace brivon::test
