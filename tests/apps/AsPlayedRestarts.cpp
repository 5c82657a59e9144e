// The as-played record through crashes: the demo station with a break of two spots every quarter
// hour, the studio as its entry point wires it, in automation on the "No sound" device and faster
// than the wall, killed (SIGKILL) just after a spot began and again just after a song began, and
// started again each time (once the output took it); in the last run another process holds the
// database across a switch and the presenter's moves, deletes and hot plays are clicked inside
// switches. What the players sounded, written down by the studio's process as each item starts (or,
// for a pre-armed start, as the engine reports it fired), is compared item by item with every log.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <cstdlib>

#include "apps/studio/StudioProgram.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/StudioEngine.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/settings/SettingsStore.h"
#include "platform/sound/SoundEngine.h"
#include "shell/Startup.h"
#include "support/DemoStation.h"
#include "support/TestEnvironment.h"

using namespace brivon;
using namespace brivon::onair;

namespace {

constexpr double kSpeed = 30;

QString env(const char* name) { return qEnvironmentVariable(name); }

void appendLine(const QString& path, const QString& line) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        f.write((line + QLatin1Char('\n')).toUtf8());
}

// The studio's process: runs the programme from BRIVON_ASPLAYED_FROM_MS on, writes a HEARD line
// for every start of a player (with the kind of the file it plays), and ends cleanly after
// BRIVON_ASPLAYED_RUN_S programme seconds (never when 0: it is killed).
[[noreturn]] void runStudio() {
    const QString folder = env("BRIVON_ASPLAYED_CHILD");
    const QString heard = env("BRIVON_ASPLAYED_HEARD");
    const qint64 fromMs = env("BRIVON_ASPLAYED_FROM_MS").toLongLong();
    const double runS = env("BRIVON_ASPLAYED_RUN_S").toDouble();
    qputenv("XDG_CONFIG_HOME", env("BRIVON_ASPLAYED_CONFIG").toUtf8());
    test::TestEnvironment::setConfigHome(env("BRIVON_ASPLAYED_CONFIG"));
    App::setPath(folder);
    Clock::setOffsetMs(fromMs - QDateTime::currentMSecsSinceEpoch());
    Clock::setTimeScale(kSpeed);
    sound::Engine::setNoSoundClock(sound::NoSoundClock::Scaled, kSpeed);
    WireStudioProgram();
    ProgramSettings::saveSetting(QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
                                 QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
    setScreenProbe([] { return ScreenInfo{QSize(1280, 1024), 96}; });
    setMessageBoxPresenter([](const MessageBoxRequest& r) {
        return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
    });
    setProgramEndHandler([](int) { QTimer::singleShot(0, qApp, [] { qApp->quit(); }); });
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    dialogs.start(200);

    // Each source heard once: a start seen by the watch, or a pre-armed start the engine fired
    // (its notice is queued, so an item that starts and ends while this thread is held, as under
    // a busy database or a loaded machine, is still heard).
    QHash<QString, qint32> kindOfFile;
    QHash<sound::Handle, QString> fileOfSource;
    QSet<sound::Handle> heardSources;
    // Heard sources whose first frames the output has not yet taken (the start witness), and a
    // line for each once it has: the kills wait for it.
    QHash<sound::Handle, QString> awaitingOutput;
    auto noteOutput = [&] {
        for (auto it = awaitingOutput.begin(); it != awaitingOutput.end();) {
            if (sound::Engine::witnessWritten(it.key())) {
                appendLine(heard, QStringLiteral("OUTPUT %1").arg(it.value()));
                it = awaitingOutput.erase(it);
            } else {
                ++it;
            }
        }
    };
    bool playing[5] = {};
    // `ended`: the item was over before this thread saw it play.
    auto hear = [&](sound::Handle source, const QString& file, bool ended) {
        if (source == 0 || heardSources.contains(source)) return;
        heardSources.insert(source);
        if (ended) appendLine(heard, QStringLiteral("UNSEEN %1").arg(file));
        awaitingOutput.insert(source, file);
        appendLine(heard, QStringLiteral("HEARD %1 %2 %3")
                              .arg(kindOfFile.value(file))
                              .arg(Clock::msecsSinceEpoch())
                              .arg(file));
    };
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    qint64 startMs = 0;
    const bool edits = env("BRIVON_ASPLAYED_EDITS") == "1";
    bool wasSwitching = false;
    int switches = 0;
    // The kinds of the files in the decks (every file is in a deck before a player plays it).
    auto noteKinds = [&](StudioEngine& e) {
        for (int d = 0; d <= 3; ++d)
            if (!e.Decks().isEmpty(d))
                kindOfFile.insert(QFileInfo(e.Decks().text(File, d)).fileName(),
                                  e.Decks().whole(Kind, d));
        for (int d = 0; d <= 2; ++d)
            if (!e.SweeperDecks().text(File, d).isEmpty())
                kindOfFile.insert(QFileInfo(e.SweeperDecks().text(File, d)).fileName(),
                                  e.SweeperDecks().whole(Kind, d));
    };
    // Heard also after the watch stopped, as the studio shuts down.
    QObject::connect(
        sound::Engine::notifier(), &sound::Notifier::startFired, qApp, [&](sound::Handle source) {
            StudioEngine& e = studioEngine();
            noteKinds(e);
            QString file = fileOfSource.value(source);
            bool sounding = false;
            for (StudioPlayerPort* p : {e.StudioPlayer(1), e.StudioPlayer(2), e.StudioPlayer(3),
                                        e.SweeperPlayer(0), e.SweeperPlayer(1)})
                if (p && p->channel() == source) {
                    sounding = p->PlayState() == 2;
                    if (file.isEmpty()) file = QFileInfo(p->filename()).fileName();
                }
            if (!file.isEmpty()) hear(source, file, !sounding);
            noteOutput();
        });
    QObject::connect(&watch, &QTimer::timeout, [&] {
        StudioEngine& e = studioEngine();
        noteKinds(e);
        noteOutput();
        StudioPlayerPort* players[5] = {e.StudioPlayer(1), e.StudioPlayer(2), e.StudioPlayer(3),
                                        e.SweeperPlayer(0), e.SweeperPlayer(1)};
        for (int i = 0; i < 5; ++i) {
            if (!players[i]) {
                playing[i] = false;
                continue;
            }
            const QString file = QFileInfo(players[i]->filename()).fileName();
            if (players[i]->channel()) fileOfSource.insert(players[i]->channel(), file);
            const bool now = players[i]->PlayState() == 2;
            if (now && !playing[i]) hear(players[i]->channel(), file, false);
            playing[i] = now;
        }
        // The presenter's edits clicked inside switches (the last run): a song moved down, a song
        // taken out (automation refills), a song put on air at once. They wait for the switch's
        // end; what they make sound must stand in the logs like the rest. Spots are left alone,
        // so that each break's count stays what the crash made of it.
        if (edits && startMs > 0 && e.switching() && !wasSwitching) {
            const auto isSong = [&](int d) {
                return !e.Decks().isEmpty(d) && e.Decks().whole(Kind, d) == kSong;
            };
            const int n = switches++;
            StudioEngine::Edit done = StudioEngine::Edit::Refused;
            if (n % 3 == 0 && isSong(1) && isSong(2))
                done = e.moveDown(1);
            else if (n % 3 == 1 && isSong(2))
                done = e.remove(2);
            else if (n % 6 == 5 && isSong(0) && isSong(2))
                done = e.hotPlay(2);
            if (done == StudioEngine::Edit::Queued)
                appendLine(heard, QStringLiteral("EDIT queued in switch %1").arg(n));
        }
        wasSwitching = e.switching();
        // The clean end comes well inside an item: none switching, no armed start fired and
        // waiting for its switch, and the mix point far enough that the next item cannot start
        // while the studio shuts down (this watch has stopped then).
        StudioPlayerPort* armed = e.armedPlayer() ? e.StudioPlayer(e.armedPlayer()) : nullptr;
        StudioPlayerPort* onAir = e.ActivePlayer ? e.StudioPlayer(e.ActivePlayer) : nullptr;
        const bool firedArm =
            (armed && (armed->PlayState() == 2 || !armed->armStartedFile().isEmpty())) || !onAir ||
            onAir->PlayState() != 2 || e.Decks().number(MixPos, 0) - onAir->CurrentPosition() < 10;
        if (runS > 0 && startMs > 0 && Clock::msecsSinceEpoch() - startMs > runS * 1000 &&
            !e.switching() && !e.sweeperSwitching() && !firedArm) {
            watch.stop();
            TerminateProgram(true, false);
        }
    });
    QTimer::singleShot(0, qApp, [&] {
        // Watched from the start: the start-up puts the programme on air before it has done, and
        // on a loaded machine an item can start and end before it returns.
        watch.start(2);
        Main();
        if (ProgramEnded()) {
            appendLine(heard, QStringLiteral("FAILED the start-up ended the program"));
            qApp->quit();
            return;
        }
        startMs = Clock::msecsSinceEpoch();
        appendLine(
            heard,
            QStringLiteral("START %1 %2").arg(QDateTime::currentMSecsSinceEpoch()).arg(startMs));
    });
    qApp->exec();
    std::_Exit(0);
}

struct Heard {
    qint32 kind = 0;
    qint64 ms = 0;
    QString file;
};

class Station {
public:
    Station() {
        m_heard = m_folder.file("heard.txt");
        m_config = m_folder.file("config");
        QDir().mkpath(m_config);
    }
    QString folder() const { return m_folder.path(); }
    QString database() const { return m_folder.file("Databases/BNTN2DB-V1.MDB"); }

    // Starts the studio from programme time `fromMs`; false when it did not come up.
    bool start(qint64 fromMs, double runS, bool edits = false) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("BRIVON_ASPLAYED_CHILD", m_folder.path());
        e.insert("BRIVON_ASPLAYED_HEARD", m_heard);
        e.insert("BRIVON_ASPLAYED_CONFIG", m_config);
        e.insert("BRIVON_ASPLAYED_FROM_MS", QString::number(fromMs));
        e.insert("BRIVON_ASPLAYED_RUN_S", QString::number(runS));
        e.insert("BRIVON_ASPLAYED_EDITS", edits ? "1" : "0");
        m_process.setProcessEnvironment(e);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_started = lines().size();
        m_process.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=AsPlayedRestarts.*"});
        if (!m_process.waitForStarted(30000)) return false;
        return waitFor([&] { return !startLine().isEmpty() || failed(); }, 120000) && !failed();
    }
    // The programme time in the studio now, from its start line and the wall.
    qint64 programmeMs() const {
        const QStringList f = startLine().split(' ');
        if (f.size() < 3) return 0;
        return f[2].toLongLong() +
               qint64((QDateTime::currentMSecsSinceEpoch() - f[1].toLongLong()) * kSpeed);
    }
    // Waits for the `n`-th item of `kind` heard in this run; its line.
    Heard waitForHeard(qint32 kind, int n = 1, int ms = 120000) {
        Heard found;
        waitFor(
            [&] {
                int seen = 0;
                for (const Heard& h : heardSince(m_started))
                    if (h.kind == kind && ++seen == n) {
                        found = h;
                        return true;
                    }
                return m_process.state() == QProcess::NotRunning;
            },
            ms);
        return found;
    }
    void kill() {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
    }
    // Kills the studio once the output has taken the first frames of every item heard in this
    // run (the studio writes a line when its start witness has each): a start seen by the watch
    // may be a moment ahead of the output on a loaded machine.
    void killOnceSounded() {
        waitFor([&] { return count("OUTPUT ", m_started) >= int(heardSince(m_started).size()); },
                10000);
        kill();
    }
    bool waitForCleanEnd(int ms) {
        return m_process.waitForFinished(ms) && m_process.exitStatus() == QProcess::NormalExit;
    }
    QList<Heard> heard() const { return heardSince(0); }
    // Items heard whole while the studio's thread was held (the watch never saw them play).
    int unseen() const { return count("UNSEEN "); }
    // The presenter's edits that waited for a switch's end.
    int queuedEdits() const { return count("EDIT queued"); }
    int count(const char* start, int from = 0) const {
        int n = 0;
        const QStringList all = lines();
        for (int i = from; i < all.size(); ++i)
            n += all[i].startsWith(QLatin1String(start)) ? 1 : 0;
        return n;
    }

    static bool waitFor(const std::function<bool()>& done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QThread::msleep(1);
        return done();
    }

private:
    QStringList lines() const {
        QFile f(m_heard);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString startLine() const {
        const QStringList all = lines();
        for (int i = m_started; i < all.size(); ++i)
            if (all[i].startsWith("START ")) return all[i];
        return {};
    }
    bool failed() const {
        const QStringList all = lines();
        for (int i = m_started; i < all.size(); ++i)
            if (all[i].startsWith("FAILED")) return true;
        return m_process.state() == QProcess::NotRunning;
    }
    QList<Heard> heardSince(int from) const {
        QList<Heard> out;
        const QStringList all = lines();
        for (int i = from; i < all.size(); ++i) {
            const QStringList f = all[i].split(' ');
            if (f.size() >= 4 && f[0] == "HEARD")
                out << Heard{f[1].toInt(), f[2].toLongLong(), f.mid(3).join(' ')};
        }
        return out;
    }

    test::TempProgramFolder m_folder;
    QString m_heard, m_config;
    QProcess m_process;
    int m_started = 0;
};

QString kindWord(qint32 kind) {
    switch (kind) {
        case kSong:
            return "SONG";
        case kJingle:
            return "JING";
        case kCommercial:
            return "SPOT";
        case kSweeper:
            return "TRSW";
        case kVoiceTrack:
            return "TRVT";
        case kEvent:
            return "EVEN";
        case kPlainFile:
            return "AUFI";
        default:
            return QString("kind %1").arg(kind);
    }
}

// The lines of a log folder in the order written, each day's file in turn ("hh:mm:ss text").
QStringList logLines(const QString& logs, const QString& folder) {
    QStringList out;
    const QDir dir(logs + folder);
    for (const QString& name : dir.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QString& l : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            if (!l.mid(9).startsWith("****")) out << l.mid(9);
    }
    return out;
}

}  // namespace

TEST(AsPlayedRestarts, EveryItemHeardStandsOnceInEveryLogThroughTwoKills) {
    if (!env("BRIVON_ASPLAYED_CHILD").isEmpty()) runStudio();

    Station station;
    QString error;
    ASSERT_TRUE(test::LayOutDemoStation(station.database(), station.folder(),
                                        QStringLiteral(BRIVON_MAKE_DEMO),
                                        QStringLiteral(BRIVON_DEMO_ROWS), &error))
        << error.toStdString();
    ASSERT_TRUE(
        test::AddSpotBreaks(station.database(), station.folder() + "/Demo Audio/", 1, &error))
        << error.toStdString();

    // Two and a half programme minutes before a quarter hour, so that the first run has a break.
    const qint64 quarter = 15 * 60 * 1000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = (now / quarter + 1) * quarter - 150 * 1000;

    // 1. Killed just after the first spot of the break began (within the second the switch
    // waits before it writes the logs).
    ASSERT_TRUE(station.start(from, 0));
    const Heard firstSpot = station.waitForHeard(kCommercial);
    ASSERT_FALSE(firstSpot.file.isEmpty()) << "no spot aired in the first run";
    qint64 at = station.programmeMs();
    station.killOnceSounded();

    // 2. The rest of the break airs after the restart; killed just after a song began.
    ASSERT_TRUE(station.start(at + 5000, 0));
    const Heard rest = station.waitForHeard(kCommercial);
    ASSERT_FALSE(rest.file.isEmpty()) << "the rest of the break did not air after the restart";
    EXPECT_NE(rest.file, firstSpot.file);
    Heard song;
    for (int n = 1; n < 20 && song.ms <= rest.ms; ++n) song = station.waitForHeard(kSong, n);
    ASSERT_GT(song.ms, rest.ms) << "no song after the break";
    at = station.programmeMs();
    station.killOnceSounded();

    // 3. To the end of the next break and a song after it; the database held by another process
    // for 30 programme seconds from 15 seconds into a song, across its switch.
    const qint64 nextBreak = (at / quarter + 1) * quarter;
    const double runS = double(nextBreak - at) / 1000 + 120;
    ASSERT_TRUE(station.start(at + 5000, runS, true));
    const Heard held = station.waitForHeard(kSong, 2);
    ASSERT_FALSE(held.file.isEmpty());
    Station::waitFor([&] { return station.programmeMs() > held.ms + 15000; }, 30000);
    {
        db::Connection other(QStringLiteral("AnotherProcess"));
        ASSERT_TRUE(other.open(station.database()));
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE")) << other.lastError().toStdString();
        Station::waitFor([&] { return station.programmeMs() > held.ms + 45000; }, 30000);
        other.exec("COMMIT");
        other.close();
    }
    ASSERT_TRUE(station.waitForCleanEnd(int(runS * 1000 / kSpeed) + 120000));

    // What sounded against every log, item by item in the order they sounded.
    const QList<Heard> heard = station.heard();
    QStringList heardKinds;
    QHash<qint32, int> byKind;
    QHash<QString, int> spotFiles;
    for (const Heard& h : heard) {
        heardKinds << kindWord(h.kind);
        ++byKind[h.kind];
        if (h.kind == kCommercial) ++spotFiles[h.file];
    }
    const QString logs = station.folder() + "/Logs/";
    QStringList mainKinds;
    for (const QString& l : logLines(logs, "Main")) mainKinds << l.section(' ', 0, 0);
    EXPECT_EQ(mainKinds.join(' ').toStdString(), heardKinds.join(' ').toStdString());
    if (mainKinds != heardKinds) {
        // Which item differs: what sounded beside what the Main log says, in order.
        for (const Heard& h : heard)
            std::printf("heard %s %s\n", qPrintable(kindWord(h.kind)), qPrintable(h.file));
        for (const QString& l : logLines(logs, "Main")) std::printf("main  %s\n", qPrintable(l));
    }
    EXPECT_EQ(logLines(logs, "Music").size(), byKind.value(kSong));
    EXPECT_EQ(logLines(logs, "Jingles").size(), byKind.value(kJingle));
    EXPECT_EQ(logLines(logs, "Spots").size(), byKind.value(kCommercial));
    EXPECT_EQ(logLines(logs, "Sweepers & VoiceTracks").size(),
              byKind.value(kSweeper) + byKind.value(kVoiceTrack));
    // Each break is one spot of each campaign: the one cut by the crash once, its rest once.
    EXPECT_EQ(spotFiles.size(), 2);
    EXPECT_EQ(spotFiles.value(firstSpot.file), spotFiles.value(rest.file));
    EXPECT_GE(byKind.value(kCommercial), 4);

    db::Connection c(QStringLiteral("Check"));
    ASSERT_TRUE(c.open(station.database()));
    auto count = [&](const char* sql) {
        db::Query q(c, QString::fromLatin1(sql));
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), byKind.value(kSong));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog"), byKind.value(kCommercial));
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT 1 FROM snMusicBroadcasts GROUP BY SongID, "
                    "fldDateTime HAVING COUNT(*) > 1)"),
              0);
    c.close();
    const QDir customLogs(logs + "Custom");
    int customLines = 0;
    for (const QString& name : customLogs.entryList({"*.txt"}, QDir::Files)) {
        QFile f(customLogs.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            customLines +=
                int(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts).size());
    }
    if (customLines > 0) {
        EXPECT_EQ(customLines, byKind.value(kSong));
    }
    // Whether a kill fell between an item's first sound and its logs (it depends on the
    // machine): the items whose logs the next start completed.
    int completed = 0;
    const QDir debug(station.folder() + "/Errors & Debug");
    for (const QString& name : debug.entryList({"*.txt"}, QDir::Files)) {
        QFile f(debug.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            completed += int(f.readAll().count("Restart catch-up: the logs of"));
    }
    std::printf(
        "heard %lld items (%d songs, %d spots, %d jingles); Main lines %lld; the logs of "
        "%d item(s) completed after a kill; %d heard whole while the studio's thread was held; %d "
        "edits waited for a switch\n",
        (long long)heard.size(), byKind.value(kSong), byKind.value(kCommercial),
        byKind.value(kJingle), (long long)mainKinds.size(), completed, station.unseen(),
        station.queuedEdits());
    EXPECT_GE(station.queuedEdits(), 2) << "the edits inside switches did not happen";
}
