// Figures of the network command listener under a flood: a sender thread blasts datagrams at its
// port on 127.0.0.1 for BRIVON_FLOOD_SECONDS (5 unless set) while the UI thread runs the event
// loop with a 1 ms timer standing in for the studio's timers.
//   mother: well-formed "BreakStarted" from the allowed mother; the handler lets events run, as
//   the studio's break insertion does.  stranger: the same from a sender that is refused.
//   read_per_s: datagrams the listener read (handled or refused) a second; breaks_per_s: those
//   that reached the studio; sent_per_s: what the sender got out (the kernel drops the rest).
//   wait_mean_ms / wait_worst_ms: the UI thread's gaps between two timer ticks during the flood
//   (how long the air's thread waited at worst). back_ms: from the flood's end until one more
//   datagram and all before it were handled. Three repetitions; the "max" row is the worst.
//   studio: who takes the mother's breaks. 0: a stand-in that only lets events run. 1 and 2: the
//   studio's net-sync on an engine in rebroadcast mode over a copy of the shipped database with
//   a break every quarter of an hour, for a break time it has not (every announcement reads the
//   break rows and shows the synchronisation picture): 1 hands it each announcement on its own
//   and lets the event loop turn after every 64, as the studio took them one datagram at a time
//   in batches of 64; 2 hands it each batch, as it takes them now.
//   scans: the break-row reads the net-sync made during the flood.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include "BenchSongs.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModule.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "network/frmGen_Communication.h"
#include "onair/engine/EngineSet.h"
#include "platform/db/Query.h"
#include "support/UdpLoopback.h"

using namespace brivon;

namespace {

// A raw socket of the sender's own thread: Qt objects stay on the UI thread.
class RawSender {
public:
    explicit RawSender(quint16 port) : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
        m_to.sin_family = AF_INET;
        m_to.sin_port = htons(port);
        m_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~RawSender() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool send(const QByteArray& bytes) const {
        return ::sendto(m_fd, bytes.constData(), size_t(bytes.size()), 0,
                        reinterpret_cast<const sockaddr*>(&m_to), sizeof m_to) == bytes.size();
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
    sockaddr_in m_to{};
};

// The main database for the studio's cases: a copy of the shipped one with 96 breaks a day.
bool StudioDatabase() {
    static const bool ready = [] {
        static QTemporaryDir dir;
        const QString path = bench::CopyShippedMainDatabase(dir);
        if (path.isEmpty() || !MainConnection().open(path)) return false;
        db::Query add(MainConnection(),
                      QStringLiteral("INSERT INTO Com_BreakReference (fldComBreak) VALUES (:t)"));
        for (int quarter = 0; quarter < 96; ++quarter)
            if (!add.exec({{QStringLiteral(":t"), quarter / 96.0}})) return false;
        return true;
    }();
    return ready;
}

void BM_Flood(benchmark::State& state) {
    const bool fromMother = state.range(0) == 1;
    const int studio = int(state.range(1));
    if (studio > 0 && !StudioDatabase()) {
        state.SkipWithError("no database for the studio");
        return;
    }
    std::unique_ptr<onair::EngineSet> station;
    if (studio > 0) {
        station = std::make_unique<onair::EngineSet>(onair::EngineContext{});
        station->engine.StudioMode = onair::kRebroadcastMode;
    }
    const double seconds = qEnvironmentVariableIsSet("BRIVON_FLOOD_SECONDS")
                               ? qEnvironmentVariable("BRIVON_FLOOD_SECONDS").toDouble()
                               : 5.0;
    const quint16 port = test::UdpLoopback::freePort();
    GenProperties.ListeningPort = qint16(port);
    SettingsRegistry().SetValue(
        RegistryRootKey() + QStringLiteral("\\General Properties"),
        QStringLiteral("NetSync Mother Stations"),
        fromMother ? QStringLiteral("127.0.0.1") : QStringLiteral("10.0.0.7"));
    std::int64_t handled = 0;
    frmGen_Communication::setBreakStartedHandler([&](const onair::BreakBurst& burst) {
        handled += burst.size();
        if (studio == 1) {
            for (qsizetype i = 0; i < burst.size(); ++i) {
                const onair::BreakAnnouncement& a = burst.at(i);
                station->sync.REB_DataArrival_BreakStarted(a.time, a.date, a.length);
                if (i % 64 == 63) QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
        } else if (studio == 2) {
            station->sync.REB_DataArrival_Burst(burst);
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    });
    frmGen_Communication listener;
    if (listener.InitListening() != 0) {
        state.SkipWithError("the listener could not bind");
        return;
    }
    RawSender sender(port);
    if (!sender.ok()) {
        state.SkipWithError("no sender socket");
        return;
    }
    // 14:37: no break of the station's at that time.
    const QByteArray datagram(studio > 0 ? "BreakStarted|14:37|15/12/2026|95.4"
                                         : "BreakStarted|14:30|15/12/2026|95.4");

    for (auto _ : state) {
        handled = 0;
        const int scansBefore = station ? station->sync.breakRowScans() : 0;
        const qint64 readBefore = listener.datagramsRead();
        std::vector<qint64> ticks;
        ticks.reserve(size_t(seconds * 2000));
        QElapsedTimer clock;
        clock.start();
        QTimer studio;
        studio.setTimerType(Qt::PreciseTimer);
        studio.setInterval(1);
        QObject::connect(&studio, &QTimer::timeout, [&] { ticks.push_back(clock.elapsed()); });
        std::atomic<bool> stop{false};
        std::atomic<std::int64_t> sent{0};
        std::thread flood([&] {
            while (!stop) {
                if (sender.send(datagram)) ++sent;
            }
        });
        studio.start();
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        stop = true;
        flood.join();
        studio.stop();
        const double floodSeconds = double(clock.elapsed()) / 1000.0;
        const std::int64_t handledInFlood = handled;
        const qint64 readInFlood = listener.datagramsRead() - readBefore;

        // One more datagram after the flood: how soon the queue is drained and it is handled.
        QElapsedTimer back;
        back.start();
        sender.send(datagram);
        while (listener.WS1.hasPendingDatagrams() && back.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.counters["back_ms"] = double(back.elapsed());

        double sum = 0, worst = 0;
        for (size_t i = 1; i < ticks.size(); ++i) {
            const double gap = double(ticks[i] - ticks[i - 1]);
            sum += gap;
            worst = std::max(worst, gap);
        }
        state.counters["sent_per_s"] = double(sent) / floodSeconds;
        state.counters["read_per_s"] = double(readInFlood) / floodSeconds;
        state.counters["breaks_per_s"] = double(handledInFlood) / floodSeconds;
        state.counters["wait_mean_ms"] = ticks.size() > 1 ? sum / double(ticks.size() - 1) : 0;
        state.counters["wait_worst_ms"] = worst;
        state.counters["scans"] = station ? station->sync.breakRowScans() - scansBefore : 0;
    }
    frmGen_Communication::setBreakStartedHandler({});
}

BENCHMARK(BM_Flood)
    ->Name("flood")
    ->ArgNames({"mother", "studio"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                            return *std::max_element(v.begin(), v.end());
                        })
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    App::setPath(dir.path());
    for (const QString& sub : LogFolderNames()) QDir().mkpath(dir.path() + "/Logs/" + sub);
    QDir().mkpath(dir.path() + QStringLiteral("/Errors & Debug"));
    setGeneralDefaults(GenProperties);
    GenProperties.LogsPath = dir.path() + QStringLiteral("/Logs/");
    GenProperties.SuppressErrors = 1;
    setErrorWindowHandler([](const QString&) {});
    setRegistryRootKey(QStringLiteral("Software\\Brivon Tessaron\\InstanceFolders\\BENCH"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
