// What the studio holds in memory: the demo station, laid out by the real script and rows tool in
// a temporary program folder, started through the program's own start-up in automation on the
// "No sound" device, in real time.
//
//   bench_onair_memory [--rest 60] [--rounds 3] [--after 60] [--title-mib 10] [--keep]
//
// At rest: the resident memory read every second over --rest seconds, after ten seconds to
// settle (mean and worst). Then --rounds times: a song of the station gets a title of
// --title-mib million characters in the database, the presenter puts it on air at once (inserted
// as the next deck and played hot), and once it has ended the resident memory is read, and again
// every second for --after seconds (the last reading and the worst). Each round's song gets its
// own title back when the round ends. Beside each figure: the heap's own account (what malloc
// holds from the system and what of it is in use) and the kernel's split of the resident memory
// into anonymous and file-backed pages, so a figure can be told apart as live objects, freed
// memory kept by the heap, or mapped files.
//
// Exit status 0 when every round's song went on air and ended.

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "apps/studio/StudioProgram.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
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

namespace {

using namespace brivon;
using namespace brivon::onair;

// One reading of what the process holds, in MiB.
struct Reading {
    double rss = 0, anonymous = 0, fileBacked = 0;
    double heapHeld = 0, heapInUse = 0;  // malloc's arenas and big blocks; what of them is live
    long long threads = 0;
};

double kibField(const QByteArray& text, const char* name) {
    const int at = text.indexOf(name);
    if (at < 0) return 0;
    const QByteArray rest = text.mid(at + int(qstrlen(name))).trimmed();
    return rest.left(rest.indexOf(' ')).toDouble() / 1024.0;
}

Reading readProcess() {
    Reading r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.readAll();
        r.rss = kibField(text, "VmRSS:");
        r.anonymous = kibField(text, "RssAnon:");
        r.fileBacked = kibField(text, "RssFile:") + kibField(text, "RssShmem:");
        const int at = text.indexOf("Threads:");
        if (at >= 0) r.threads = text.mid(at + 8, 12).trimmed().split('\n').value(0).toLongLong();
    }
    const struct mallinfo2 m = mallinfo2();
    r.heapHeld = double(m.arena + m.hblkhd) / (1024.0 * 1024.0);
    r.heapInUse = double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
    return r;
}

void printReading(const char* what, const Reading& r) {
    std::printf("    %-34s %7.1f MiB  (anonymous %6.1f, files %5.1f; heap held %6.1f, in use "
                "%6.1f; %lld threads)\n",
                what, r.rss, r.anonymous, r.fileBacked, r.heapHeld, r.heapInUse, r.threads);
}

struct Series {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double mean() const {
        return values.empty() ? 0
                              : std::accumulate(values.begin(), values.end(), 0.0) /
                                    double(values.size());
    }
    double worst() const {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

// Runs `done` once `ready` holds, looking every 100 ms; false to `done` after `timeoutMs`.
void waitFor(std::function<bool()> ready, int timeoutMs, std::function<void(bool)> done) {
    auto timer = new QTimer(qApp);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        const bool ok = ready();
        if (!ok && since->elapsed() < timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        done(ok);
    });
    timer->start(100);
}

// Reads the process every second for `seconds`, then hands the readings over.
void sampleFor(int seconds, std::function<void(std::vector<Reading>)> done) {
    auto readings = std::make_shared<std::vector<Reading>>();
    auto timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [=] {
        readings->push_back(readProcess());
        if (int(readings->size()) < seconds) return;
        timer->stop();
        timer->deleteLater();
        done(*readings);
    });
    timer->start(1000);
}

bool onDeck(StudioEngine& e, int deck, double songId) {
    return !e.Decks().isEmpty(deck) && e.Decks().whole(Kind, deck) == kSong &&
           e.Decks().number(RecordId, deck) == songId;
}

// A song of the station that no deck holds, so that its load reads its row afresh.
double songNotOnDeck(StudioEngine& e, const QList<double>& used) {
    db::Query q(MainConnection(), QStringLiteral("SELECT AUID FROM snDatabase ORDER BY AUID"));
    if (!q.exec()) return 0;
    while (q.next()) {
        const double id = q.value(0).toDouble();
        bool held = used.contains(id);
        for (int d = 0; d < kDeckRows && !held; ++d) held = onDeck(e, d, id);
        if (!held) return id;
    }
    return 0;
}

// The title is written by another program, as the songs card or an import of another workstation
// would: the stock sqlite3 tool, so that what the write costs is not counted in the studio.
QString g_database;
bool setTitle(double songId, const QString& title, qsizetype repeat = 0) {
    const QString value =
        repeat > 0
            ? QStringLiteral("substr(replace(hex(zeroblob(%1)), '0', '%2'), 1, %3)")
                  .arg(repeat / 2 + 1)
                  .arg(title)
                  .arg(repeat)
            : QLatin1Char('\'') + QString(title).replace(QLatin1Char('\''), QLatin1String("''")) +
                  QLatin1Char('\'');
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), g_database,
                  QStringLiteral("UPDATE snDatabase SET fldTitle = %1 WHERE AUID = %2")
                      .arg(value)
                      .arg(qint64(songId))});
    if (!sqlite.waitForFinished(60000)) return false;
    if (sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite.readAllStandardError().constData());
        return false;
    }
    return true;
}

QString titleOf(double songId) {
    db::Query q(MainConnection(), QStringLiteral("SELECT fldTitle FROM snDatabase WHERE AUID = :id"));
    q.bind(QStringLiteral(":id"), songId);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    test::TestEnvironment::setConfigHome(config.path());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivon Tessaron"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"rest", "Seconds at rest, read every second (60).", "seconds", "60"});
    parser.addOption({"rounds", "Songs with a huge title put on air, one after another (3).", "n",
                      "3"});
    parser.addOption({"after", "Seconds read after each such song ended (60).", "seconds", "60"});
    parser.addOption({"title-mib", "The title's length in millions (2^20) of characters (10).",
                      "mib", "10"});
    parser.addOption({"keep", "Keep the program folder and print where it is."});
    parser.addOption({"abandon",
                      "End the process at the last reading without closing the studio, so "
                      "that a heap profiler's list of what was never freed is what it held."});
    parser.process(app);
    const int restS = std::max(1, parser.value("rest").toInt());
    const int rounds = std::max(0, parser.value("rounds").toInt());
    const int afterS = std::max(1, parser.value("after").toInt());
    const qsizetype titleChars = qsizetype(parser.value("title-mib").toDouble() * 1024 * 1024);

    // 1. The demo station in a temporary program folder.
    auto folder = std::make_unique<test::TempProgramFolder>();
    QString error;
    std::printf("laying out the demo station in %s\n", qPrintable(folder->path()));
    std::fflush(stdout);
    if (!test::LayOutDemoStation(folder->file(QStringLiteral("Databases/BNTN2DB-V1.MDB")),
                                 folder->path(), QStringLiteral(BRIVON_MAKE_DEMO),
                                 QStringLiteral(BRIVON_DEMO_ROWS), &error)) {
        std::fprintf(stderr, "the demo station could not be laid out: %s\n", qPrintable(error));
        return 2;
    }
    App::setPath(folder->path());
    g_database = folder->file(QStringLiteral("Databases/BNTN2DB-V1.MDB"));

    // 2. The program as its entry point wires it; what would need a person is answered here.
    WireStudioProgram();
    ProgramSettings::saveSetting(QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
                                 QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
    QStringList dialogs;
    QTimer dialogWatch;
    QObject::connect(&dialogWatch, &QTimer::timeout, [&dialogs] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs << QStringLiteral("%1 \"%2\"").arg(d->objectName(), d->windowTitle());
            d->reject();
        }
    });
    dialogWatch.start(1000);
    setScreenProbe([] { return ScreenInfo{QSize(1280, 1024), 96}; });
    setMessageBoxPresenter([](const MessageBoxRequest& r) {
        switch (r.buttons) {
            case MsgButtons::Ok:
                return kMsgOk;
            case MsgButtons::YesNo:
                return kMsgNo;
            default:
                return kMsgCancel;
        }
    });
    setProgramEndHandler([](int) { QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); }); });

    int status = 0;
    Series rest, aired, later, airedHeld, laterHeld;
    double restMean = 0;
    QList<double> used;
    std::function<void(int)> round;

    auto end = [&] {
        std::printf("summary (MiB; mean and worst):\n");
        std::printf("    at rest                            mean %7.1f  worst %7.1f\n",
                    rest.mean(), rest.worst());
        if (!aired.values.empty()) {
            std::printf("    a huge title just aired             mean %7.1f  worst %7.1f  "
                        "(%+.1f over rest, worst %+.1f)\n",
                        aired.mean(), aired.worst(), aired.mean() - restMean,
                        aired.worst() - restMean);
            std::printf("    %3d s later                         mean %7.1f  worst %7.1f  "
                        "(%+.1f over rest, worst %+.1f)\n",
                        afterS, later.mean(), later.worst(), later.mean() - restMean,
                        later.worst() - restMean);
            std::printf("    heap held just aired / %3d s later  mean %7.1f / %7.1f  worst "
                        "%7.1f / %7.1f\n",
                        afterS, airedHeld.mean(), laterHeld.mean(), airedHeld.worst(),
                        laterHeld.worst());
        }
        // What of the heap is free but kept from the system: the same reading once malloc has
        // given back every free page it can.
        const Reading kept = readProcess();
        malloc_trim(0);
        const Reading trimmed = readProcess();
        std::printf("    at the end                          %7.1f MiB; after malloc_trim(0) %7.1f "
                    "MiB (heap held %.1f -> %.1f, in use %.1f)\n",
                    kept.rss, trimmed.rss, kept.heapHeld, trimmed.heapHeld, trimmed.heapInUse);
        for (const QString& d : std::as_const(dialogs))
            std::printf("    dialog closed: %s\n", qPrintable(d));
        std::fflush(stdout);
        if (parser.isSet("abandon")) _exit(status);
        TerminateProgram(true, false);
    };

    round = [&](int n) {
        if (n >= rounds) {
            end();
            return;
        }
        StudioEngine& e = studioEngine();
        const double song = songNotOnDeck(e, used);
        if (song == 0) {
            std::printf("round %d: no song free of the decks  [MISSED]\n", n + 1);
            status = 1;
            end();
            return;
        }
        used << song;
        const QString title = titleOf(song);
        if (!setTitle(song, QStringLiteral("T"), titleChars)) {
            std::printf("round %d: the title could not be written  [MISSED]\n", n + 1);
            status = 1;
            end();
            return;
        }
        StudioEngine::DeckItem item;
        item.kind = kSong;
        item.recordId = song;
        item.askAutoCue = false;
        // An edit asked during a switch waits for it: the item is on deck 1 once it ran.
        waitFor([&e] { return !e.switching(); }, 30000, [&, n, song, title, item](bool) {
            const bool loaded = e.insertAt(1, item) != StudioEngine::Edit::Refused;
            waitFor([&e, song] { return onDeck(e, 1, song) && !e.switching(); }, 30000,
                    [&, n, song, title, loaded](bool onOne) {
                        if (!loaded || !onOne || e.hotPlay(1) == StudioEngine::Edit::Refused) {
                            std::printf("round %d: song %.0f could not be put on air  [MISSED]\n",
                                        n + 1, song);
                            status = 1;
                            setTitle(song, title);
                            end();
                            return;
                        }
                        waitFor([&e, song] { return onDeck(e, 0, song); }, 30000,
                                [&, n, song, title](bool onAir) {
                                    if (!onAir) {
                                        std::printf("round %d: song %.0f never went on air  "
                                                    "[MISSED]\n",
                                                    n + 1, song);
                                        status = 1;
                                        setTitle(song, title);
                                        end();
                                        return;
                                    }
                                    waitFor([&e, song] { return !onDeck(e, 0, song) && !e.switching(); },
                                            180000, [&, n, song, title](bool ended) {
                                                if (!ended) {
                                                    std::printf("round %d: song %.0f did not end  "
                                                                "[MISSED]\n",
                                                                n + 1, song);
                                                    status = 1;
                                                    setTitle(song, title);
                                                    end();
                                                    return;
                                                }
                                                const Reading just = readProcess();
                                                std::printf("round %d: song %.0f with a title of "
                                                            "%lld characters aired\n",
                                                            n + 1, song, (long long)titleChars);
                                                printReading("just after it ended", just);
                                                aired.add(just.rss);
                                                airedHeld.add(just.heapHeld);
                                                sampleFor(afterS, [&, n, song, title](
                                                                      std::vector<Reading> rs) {
                                                    const Reading& last = rs.back();
                                                    printReading(qPrintable(QStringLiteral(
                                                                     "%1 s later").arg(afterS)),
                                                                 last);
                                                    later.add(last.rss);
                                                    laterHeld.add(last.heapHeld);
                                                    std::fflush(stdout);
                                                    setTitle(song, title);
                                                    round(n + 1);
                                                });
                                            });
                                });
                    });
        });
    };

    QTimer::singleShot(0, &app, [&] {
        QElapsedTimer wall;
        wall.start();
        Main();
        if (ProgramEnded()) {
            std::printf("the start-up ended the program  [MISSED]\n");
            status = 1;
            return;
        }
        if (sound::Engine::currentDevice() != 0) {
            std::printf("the studio came up on sound card %d, not \"No sound\"  [MISSED]\n",
                        sound::Engine::currentDevice());
            status = 1;
            TerminateProgram(true, false);
            return;
        }
        std::printf("started in %.1f s (wall), studio mode %d; at rest for %d s\n",
                    wall.elapsed() / 1000.0, int(studioEngine().StudioMode), restS);
        std::fflush(stdout);
        QTimer::singleShot(10000, &app, [&] {
            sampleFor(restS, [&](std::vector<Reading> rs) {
                for (const Reading& r : rs) rest.add(r.rss);
                restMean = rest.mean();
                std::printf("at rest over %d s:\n", restS);
                printReading("last reading", rs.back());
                std::fflush(stdout);
                round(0);
            });
        });
    });
    app.exec();

    StopListeningForLaterInstances();
    closeAllConnections();
    setMessageBoxPresenter({});
    setProgramEndHandler({});
    setScreenProbe({});
    if (parser.isSet("keep")) {
        const QString kept = QDir::tempPath() + QStringLiteral("/brivon-memory-kept");
        QDir(kept).removeRecursively();
        QDir().rename(folder->path(), kept);
        std::printf("program folder kept in %s\n", qPrintable(kept));
    }
    App::setPath(QString());
    folder.reset();
    return status;
}
