#pragma once
// The studio's own process for the kill tests: the studio as its entry point wires it, in
// automation on the "No sound" device and faster than the wall, run from a given programme time
// in a child process of the test (the test program itself, filtered to the calling test); it
// writes down what its players sounded, from the sound engine's tap of every start's first
// frames, and when the output took them, so that a test can kill it (SIGKILL) just after an item
// began and start it again.
#include <signal.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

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

namespace brivon::test::killed {

using namespace brivon::onair;

inline constexpr double kSpeed = 30;

inline QString env(const char* name) { return qEnvironmentVariable(name); }

inline void appendLine(const QString& path, const QString& line) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        f.write((line + QLatin1Char('\n')).toUtf8());
}

// The studio's process: runs the programme from BRIVON_ASPLAYED_FROM_MS on, writes a HEARD line
// for every start of a player that sounded (with the kind of the file it plays), and ends cleanly
// after BRIVON_ASPLAYED_RUN_S programme seconds (never when 0: it is killed).
[[noreturn]] inline void runStudio() {
    const QString folder = env("BRIVON_ASPLAYED_CHILD");
    const QString heard = env("BRIVON_ASPLAYED_HEARD");
    const qint64 fromMs = env("BRIVON_ASPLAYED_FROM_MS").toLongLong();
    const double runS = env("BRIVON_ASPLAYED_RUN_S").toDouble();
    qputenv("XDG_CONFIG_HOME", env("BRIVON_ASPLAYED_CONFIG").toUtf8());
    TestEnvironment::setConfigHome(env("BRIVON_ASPLAYED_CONFIG"));
    App::setPath(folder);
    Clock::setOffsetMs(fromMs - QDateTime::currentMSecsSinceEpoch());
    Clock::setTimeScale(kSpeed);
    sound::Engine::setNoSoundClock(sound::NoSoundClock::Scaled, kSpeed);
    WireStudioProgram();
    setScreenProbe([] { return ScreenInfo{QSize(1280, 1024), 96}; });
    setMessageBoxPresenter([](const MessageBoxRequest& r) {
        return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
    });
    setProgramEndHandler([](int) { QTimer::singleShot(0, qApp, [] { qApp->quit(); }); });
    // With BRIVON_ASPLAYED_SILENCE_MS, the output is tapped and every silence of at least that
    // many programme milliseconds after the first sound is written as a SILENCE line.
    const double silenceMs = env("BRIVON_ASPLAYED_SILENCE_MS").toDouble();
    if (silenceMs > 0) sound::Engine::setNoSoundCapture(30);
    // With BRIVON_ASPLAYED_FIRST_SOUND, a thread of its own watches the tapped output until its
    // first frame that is not silent, and writes a FIRSTSOUND line with the wall time then and
    // the lines the file BRIVON_SLOW_SYNC_LOG had (the flushes the studio's thread made before
    // the first sound). The studio's own thread may be held meanwhile.
    std::atomic<bool> firstSoundTaken{env("BRIVON_ASPLAYED_FIRST_SOUND").isEmpty()};
    if (!firstSoundTaken) {
        sound::Engine::setNoSoundCapture(30);
        std::thread([heard, &firstSoundTaken] {
            std::vector<float> frames;
            for (;;) {
                if (sound::Engine::takeNoSoundCapture(&frames))
                    for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
                        if (std::fabs(frames[i]) < 1e-4f && std::fabs(frames[i + 1]) < 1e-4f)
                            continue;
                        const qint64 wall = QDateTime::currentMSecsSinceEpoch();
                        QFile syncs(env("BRIVON_SLOW_SYNC_LOG"));
                        const qsizetype made =
                            syncs.open(QIODevice::ReadOnly) ? syncs.readAll().count('\n') : 0;
                        appendLine(heard, QStringLiteral("FIRSTSOUND %1 %2").arg(wall).arg(made));
                        firstSoundTaken = true;
                        return;
                    }
                frames.clear();
                QThread::msleep(1);
            }
        }).detach();
    }
    std::vector<float> tapped;
    bool sounded = false;
    std::int64_t quietFrames = 0, framesSeen = 0;
    auto listen = [&] {
        if (silenceMs <= 0 || !firstSoundTaken || !sound::Engine::takeNoSoundCapture(&tapped))
            return;
        for (std::size_t i = 0; i + 1 < tapped.size(); i += 2, ++framesSeen) {
            const bool quiet = std::fabs(tapped[i]) < 1e-4f && std::fabs(tapped[i + 1]) < 1e-4f;
            if (!quiet) {
                const double ms = 1000.0 * double(quietFrames) / sound::kRate;
                if (sounded && ms >= silenceMs)
                    appendLine(heard, QStringLiteral("SILENCE %1 ms ending at frame %2")
                                          .arg(ms, 0, 'f', 0)
                                          .arg(framesSeen));
                sounded = true;
                quietFrames = 0;
            } else {
                ++quietFrames;
            }
        }
        tapped.clear();
    };
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    dialogs.start(200);

    // What sounded, from the sound engine's tap: each start of a source once, in the order its
    // first frames went out, also when an item starts and ends while this thread is held (as
    // under a busy database or a loaded machine) or a player plays its loaded file again. The
    // file of each source is learnt from the players.
    sound::Engine::setSoundingTap(true);
    QHash<QString, qint32> kindOfFile;
    QHash<sound::Handle, QString> fileOfSource;
    std::vector<sound::Handle> soundings;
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
    auto players = [](StudioEngine& e) {
        return std::vector<StudioPlayerPort*>{e.StudioPlayer(1), e.StudioPlayer(2),
                                              e.StudioPlayer(3), e.SweeperPlayer(0),
                                              e.SweeperPlayer(1)};
    };
    // A source whose file no player has shown yet waits (and what sounded after it) for the
    // next look; one still unknown after a second of wall time is written as it stands.
    QElapsedTimer unknownFor;
    auto hear = [&](StudioEngine* e) {
        if (e)
            for (StudioPlayerPort* p : players(*e))
                if (p && p->channel())
                    fileOfSource.insert(p->channel(), QFileInfo(p->filename()).fileName());
        sound::Engine::takeSoundings(&soundings);
        std::size_t done = 0;
        for (; done < soundings.size(); ++done) {
            const sound::Handle source = soundings[done];
            const QString file = fileOfSource.value(source);
            if (file.isEmpty()) {
                if (!unknownFor.isValid()) unknownFor.start();
                if (unknownFor.elapsed() < 1000) break;
            }
            unknownFor.invalidate();
            bool sounding = false;
            if (e)
                for (StudioPlayerPort* p : players(*e))
                    if (p && p->channel() == source && p->PlayState() == 2) sounding = true;
            if (!sounding) appendLine(heard, QStringLiteral("UNSEEN %1").arg(file));
            awaitingOutput.insert(source, file);
            appendLine(heard, QStringLiteral("HEARD %1 %2 %3 %4")
                                  .arg(kindOfFile.value(file))
                                  .arg(Clock::msecsSinceEpoch())
                                  .arg(source)
                                  .arg(file.isEmpty() ? QStringLiteral("?") : file));
        }
        soundings.erase(soundings.begin(), soundings.begin() + long(done));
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
    QObject::connect(sound::Engine::notifier(), &sound::Notifier::startFired, qApp,
                     [&](sound::Handle) {
                         StudioEngine& e = studioEngine();
                         noteKinds(e);
                         hear(&e);
                         noteOutput();
                     });
    QObject::connect(&watch, &QTimer::timeout, [&] {
        StudioEngine& e = studioEngine();
        noteKinds(e);
        hear(&e);
        noteOutput();
        listen();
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
    hear(nullptr);
    std::_Exit(0);
}

struct Heard {
    qint32 kind = 0;
    qint64 ms = 0;
    QString file;
};

class Station {
public:
    // `tests`: the gtest filter that names the calling test, which runs runStudio() in the child.
    explicit Station(const char* tests) : m_tests(QString::fromLatin1(tests)) {
        m_heard = m_folder.file("heard.txt");
        m_config = m_folder.file("config");
        QDir().mkpath(m_config);
        // The language is chosen already, as at any start after the first: written here, so
        // that the studio's process starts with no write of its own.
        SettingsStore::setFilePath(m_config + "/Brivon Tessaron/Settings.ini");
        ProgramSettings::saveSetting(
            QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
            QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
        SettingsStore::setFilePath(QString());
    }
    QString folder() const { return m_folder.path(); }
    // A variable of the studio's process at its next start.
    void setChildEnv(const QString& name, const QString& value) { m_childEnv[name] = value; }
    // The silences the output had (BRIVON_ASPLAYED_SILENCE_MS).
    QStringList silences() const { return lines().filter(QRegularExpression("^SILENCE ")); }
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
        for (auto it = m_childEnv.cbegin(); it != m_childEnv.cend(); ++it)
            e.insert(it.key(), it.value());
        m_process.setProcessEnvironment(e);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_started = lines().size();
        m_launchedMs = QDateTime::currentMSecsSinceEpoch();
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=") + m_tests});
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
    // BRIVON_ASPLAYED_FIRST_SOUND: the wall milliseconds from this run's launch to its first
    // sound, and the flushes the studio's thread made before it (-1, -1: none heard).
    std::pair<qint64, int> firstSound() const {
        const QStringList all = lines();
        for (int i = m_started; i < all.size(); ++i) {
            const QStringList f = all[i].split(' ');
            if (f.size() == 3 && f[0] == "FIRSTSOUND")
                return {f[1].toLongLong() - m_launchedMs, f[2].toInt()};
        }
        return {-1, -1};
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
    QList<Heard> heardThisRun() const { return heardSince(m_started); }
    // Items heard whole while the studio's thread was held (the watch never saw them play).
    int unseen() const { return count("UNSEEN "); }
    // The presenter's edits that waited for a switch's end.
    int queuedEdits() const { return count("EDIT queued"); }
    // The child's whole record (starts, sources heard with their handles, edits, outputs), to
    // print when what sounded and the logs differ.
    QString trace() const { return lines().join('\n'); }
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
            if (f.size() >= 5 && f[0] == "HEARD")
                out << Heard{f[1].toInt(), f[2].toLongLong(), f.mid(4).join(' ')};
        }
        return out;
    }

    TempProgramFolder m_folder;
    QString m_tests, m_heard, m_config;
    QProcess m_process;
    QMap<QString, QString> m_childEnv;
    int m_started = 0;
    qint64 m_launchedMs = 0;
};

inline QString kindWord(qint32 kind) {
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
inline QStringList logLines(const QString& logs, const QString& folder) {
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

// The demo station in the station's folder, with a break of two spots every quarter hour.
inline void layOutDemoWithBreaks(Station& station) {
    QString error;
    ASSERT_TRUE(test::LayOutDemoStation(station.database(), station.folder(),
                                        QStringLiteral(BRIVON_MAKE_DEMO),
                                        QStringLiteral(BRIVON_DEMO_ROWS), &error))
        << error.toStdString();
    ASSERT_TRUE(
        test::AddSpotBreaks(station.database(), station.folder() + "/Demo Audio/", 1, &error))
        << error.toStdString();
}

// The first column of the first row a query of the station's database answers (-1: none).
inline int countRows(const QString& database, const char* sql) {
    db::Connection c(QStringLiteral("Check"));
    if (!c.open(database)) return -1;
    db::Query q(c, QString::fromLatin1(sql));
    const int n = q.exec() && q.next() ? q.value(0).toInt() : -1;
    q.finish();
    c.close();
    return n;
}

}  // namespace brivon::test::killed
