// The studio on the air for a programme day: the demo station, laid out by the real script and
// rows tool in a temporary program folder, started through the program's own start-up in
// automation, on the "No sound" device with the program's clock, the studio's timers and the
// device all running `speed` times faster than the wall (60 by default: 24 programme hours take
// about 24 minutes). The output is captured and watched for silence; the running order, the
// players and the Main log are watched for what went on air.
//
//   bench_onair_soak [--hours 24] [--speed 60] [--keep]
//                    [--lock-every 10 --lock-seconds 30] [--logs-tmpfs 2048 --fill-every 25
//                    --fill-minutes 5] [--stall-ms 600 --stall-at fired|mix --stall-every 1]
//                    [--flood-every 10 --flood-datagrams 100000] [--silence-ms 1000]
//                    [--held-ms 300]
//
// Faults: --lock-every holds the main database locked (BEGIN EXCLUSIVE on a connection of its
// own, as a workstation or a backup tool would) for --lock-seconds programme seconds every so
// many programme minutes. --logs-tmpfs mounts a tmpfs of that many KiB over the logs folder
// (root only) and --fill-every fills it to the last byte for --fill-minutes programme minutes,
// then frees it; the last episode ends before the run does. --stall-ms blocks the studio's
// thread for that many wall milliseconds at a pre-armed start that sounds before its switch
// (--stall-at fired) or just before a mix point (mix): at 60x, 600 ms are 36 programme seconds.
// --flood-every sends --flood-datagrams datagrams (garbage and break-like text, within 10 wall
// seconds) at the studio's break listener port every so many programme minutes.
//
//   TMPDIR=/dev/shm bench_onair_soak ...   (the program folder on tmpfs instead of the disk)
//   bench_onair_soak --idle 60
//
// With --idle the studio plays in real time, unwatched, and the bench reads what the process
// spends of a core over that many wall seconds (after ten seconds to settle): the whole process,
// its user-interface thread (with its wake-ups a second) and the engine's threads (mixing and
// decoding), each from the kernel's own accounting of the threads, its resident memory and
// threads at the end, and the serial ports it holds
// (two runs side by side compare only when both hold the same: give each its own lock folder).
//
// The station has a break of two spots (tones of their own) every 15 minutes.
//
// Reports the longest silence (goal: none over 1 s except while the running order is empty,
// which is logged), holes in the running order, and per kind the items heard (the numbers the
// sound engine's start witness wrote as each item's first frames were mixed, each of the kind of
// its record in the run marker; the players' starts, sampled, beside them) against every
// as-played log: the Main log, the category logs, the custom song log, snMusicBroadcasts and
// Com_SpotLog (each item exactly once, a difference is MISSED), and each item heard that the
// marker never counted off as logged; underruns and the problem rows by title. Exit status 0 when
// every goal is met. Ctrl-C ends the run early with the report of what ran.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "apps/studio/StudioProgram.h"
#include "audio/BASS_BrivonEngine.h"
#include "audio/bnStudioPlayer.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModule.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "data/AirWriter.h"
#include "data/Connections.h"
#include "onair/engine/AsPlayed.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/StudioEngine.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/settings/SettingsStore.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/UnderrunJournal.h"
#include "shell/RunMarker.h"
#include "shell/Startup.h"
#include "support/DemoStation.h"
#include "support/TestEnvironment.h"

namespace {

using namespace brivon;
using namespace brivon::onair;

constexpr int kRate = sound::kRate;
// Quieter than this on both channels is silence (about -80 dBFS).
constexpr float kSilence = 1e-4f;
// Silences from this long are listed (--silence-ms).
double g_listedSilenceS = 1.0;
// The capture tap holds this much programme time; the analysis drains it far more often.
constexpr double kTapSeconds = 120;

std::atomic<bool> g_interrupted{false};
void onSignal(int) { g_interrupted.store(true); }

// What the studio's thread waits on when it is held (--held-ms): a thread of its own watches the
// thread's beat, and once it is older than the limit reads the kernel's view of the thread (the
// system call it is in, with the file or path it names, and where in the kernel it sleeps) a few
// times over the hold, and asks the thread for its own stack, which it takes as it comes back.
// Each hold is printed as it ends, its frames as object+offset (addr2line -e object offset).
class HoldWatch {
public:
    void start(int limitMs) {
        if (limitMs <= 0) return;
        m_limitNs = qint64(limitMs) * 1000000;
        m_tid = pid_t(::syscall(SYS_gettid));
        m_thread = pthread_self();
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder now, not inside the handler
        struct sigaction sa {};
        sa.sa_handler = [](int) {
            if (s_wanted.exchange(false)) s_frameCount.store(backtrace(s_frames, kFrames));
        };
        sa.sa_flags = SA_RESTART;
        sigaction(SIGURG, &sa, nullptr);
        beat();
        m_running = true;
        m_watcher = std::thread([this] { run(); });
    }
    void beat() { m_beatNs.store(nowNs(), std::memory_order_relaxed); }
    void stop() {
        if (!m_running.exchange(false)) return;
        m_watcher.join();
    }
    ~HoldWatch() { stop(); }

private:
    static constexpr int kFrames = 48;
    static inline void* s_frames[kFrames];
    static inline std::atomic<int> s_frameCount{0};
    static inline std::atomic<bool> s_wanted{false};

    static qint64 nowNs() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    QString proc(const char* what) const {
        QFile f(QStringLiteral("/proc/self/task/%1/%2").arg(m_tid).arg(QLatin1String(what)));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }
    // A string the held thread passed to the kernel, read from our own memory.
    static QString userString(quint64 address) {
        char buf[256] = {};
        iovec local{buf, sizeof buf - 1}, remote{reinterpret_cast<void*>(address), sizeof buf - 1};
        if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) <= 0) return QString();
        return QString::fromUtf8(buf);
    }
    // "fdatasync /path/to/file (jbd2_log_wait_commit)": the call, what it names, the sleep.
    QString look() const {
        const QStringList f = proc("syscall").split(' ');
        const QString wchan = proc("wchan");
        if (f.isEmpty() || f[0] == QLatin1String("running"))
            return QStringLiteral("running (%1)").arg(wchan);
        bool ok = false;
        const int nr = f[0].toInt(&ok);
        if (!ok) return f.join(' ');
        auto arg = [&](int i) { return f.size() > i ? f[i].toULongLong(nullptr, 16) : 0; };
        static const QMap<int, const char*> names{
            {0, "read"},       {1, "write"},       {2, "open"},         {3, "close"},
            {4, "stat"},       {5, "fstat"},       {6, "lstat"},        {7, "poll"},
            {8, "lseek"},      {9, "mmap"},        {11, "munmap"},      {17, "pread64"},
            {18, "pwrite64"},  {20, "writev"},     {21, "access"},      {72, "fcntl"},
            {74, "fsync"},     {75, "fdatasync"},  {76, "truncate"},    {77, "ftruncate"},
            {82, "rename"},    {83, "mkdir"},      {87, "unlink"},      {202, "futex"},
            {257, "openat"},   {258, "mkdirat"},   {262, "newfstatat"}, {263, "unlinkat"},
            {264, "renameat"}, {285, "fallocate"}, {316, "renameat2"},  {332, "statx"}};
        QString text = QString::fromLatin1(names.value(nr, nullptr));
        if (text.isEmpty()) text = QStringLiteral("syscall %1").arg(nr);
        const QList<int> fdCalls{0, 1, 3, 5, 8, 17, 18, 20, 72, 74, 75, 77, 285};
        const QList<int> pathCalls{2, 4, 6, 21, 76, 82, 83, 87};
        const QList<int> atPathCalls{257, 258, 262, 263, 264, 316, 332};
        if (fdCalls.contains(nr))
            text += QLatin1Char(' ') +
                    QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(arg(1)));
        else if (pathCalls.contains(nr))
            text += QLatin1Char(' ') + userString(arg(1));
        else if (atPathCalls.contains(nr))
            text += QLatin1Char(' ') + userString(arg(2));
        return text + QStringLiteral(" (") + wchan + QLatin1Char(')');
    }
    void run() {
        QStringList looks;
        qint64 heldSince = 0, nextLook = 0;
        while (m_running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const qint64 now = nowNs(), last = m_beatNs.load(std::memory_order_relaxed);
            if (now - last > m_limitNs) {
                const bool first = heldSince != last;
                if (first) {
                    heldSince = last;
                    looks.clear();
                    nextLook = 0;
                }
                if (now >= nextLook && looks.size() < 12) {
                    const qint64 atMs = (now - heldSince) / 1000000;
                    const QString l = look();
                    if (looks.isEmpty() || !looks.last().endsWith(l))
                        looks << QStringLiteral("%1 ms: %2").arg(atMs).arg(l);
                    nextLook = now + 50000000;
                }
                if (first) {
                    // After the first look: the handler would show as the thread running.
                    s_frameCount = 0;
                    s_wanted = true;
                    pthread_kill(m_thread, SIGURG);
                }
            } else if (heldSince != 0) {
                std::printf("HELD %lld ms wall at %s\n", (long long)((last - heldSince) / 1000000),
                            qPrintable(Clock::now().toString(QStringLiteral("hh:mm:ss"))));
                for (const QString& l : looks) std::printf("    %s\n", qPrintable(l));
                const int n = s_frameCount.load();
                for (int i = 0; i < n; ++i) {
                    Dl_info info{};
                    if (dladdr(s_frames[i], &info) && info.dli_fname)
                        std::printf("    #%d %s+0x%lx %s\n", i, info.dli_fname,
                                    (unsigned long)(static_cast<char*>(s_frames[i]) -
                                                    static_cast<char*>(info.dli_fbase)),
                                    info.dli_sname ? info.dli_sname : "");
                }
                std::fflush(stdout);
                heldSince = 0;
            }
        }
    }

    qint64 m_limitNs = 0;
    pid_t m_tid = 0;
    pthread_t m_thread{};
    std::atomic<qint64> m_beatNs{0};
    std::atomic<bool> m_running{false};
    std::thread m_watcher;
};

// The captured output, analysed on a thread of its own so that the studio's thread is not loaded:
// silences, and the mapping of output frames to the programme's clock.
class OutputWatch {
public:
    struct Silence {
        std::int64_t startFrame = 0, frames = 0;
    };

    void start() {
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                drain();
            }
            drain();
            endSilence(m_frames);
        });
    }
    void stop() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
    }
    // While running: the longest silence so far, seconds.
    double longestSilenceS() const { return double(m_longest.load()) / kRate; }

    // Results, read after stop().
    std::vector<Silence> silences;  // from g_listedSilenceS on
    std::int64_t frames() const { return m_frames; }
    std::int64_t dropped = 0;
    std::int64_t firstSoundFrame = -1;
    // The wall time of the first sound: the start-up's length from its beginning to the air,
    // disk flushes included. The watch starts after the start-up has returned, so the moment is
    // reckoned back from the drain that found it, by the frames rendered after it.
    std::chrono::steady_clock::time_point firstSoundWall{};
    double speed = 1;
    bool tapMissing = false;
    // Programme milliseconds since the epoch of frame 0: the tightest of the drains' estimates
    // (the last frame a drain took was rendered at or before the clock reading after it).
    double frameZeroMs = 1e300;
    double frameMs(std::int64_t frame) const {
        return frameZeroMs + double(frame) * 1000.0 / kRate;
    }

private:
    void drain() {
        m_buffer.clear();
        std::int64_t lost = 0;
        if (!sound::Engine::takeNoSoundCapture(&m_buffer, &lost)) {
            tapMissing = true;
            return;
        }
        const double clockMs = double(Clock::msecsSinceEpoch());
        dropped = lost;
        const std::size_t n = m_buffer.size() / 2;
        for (std::size_t i = 0; i < n; ++i, ++m_frames) {
            const bool sound =
                std::fabs(m_buffer[2 * i]) > kSilence || std::fabs(m_buffer[2 * i + 1]) > kSilence;
            if (sound) {
                if (firstSoundFrame < 0) {
                    firstSoundFrame = m_frames;
                    const double afterS = double(n - i) / kRate / speed;
                    firstSoundWall = std::chrono::steady_clock::now() -
                                     std::chrono::microseconds(std::llround(afterS * 1e6));
                }
                endSilence(m_frames);
            } else if (firstSoundFrame >= 0 && m_quietStart < 0) {
                m_quietStart = m_frames;
            }
        }
        if (n > 0) frameZeroMs = std::min(frameZeroMs, clockMs - double(m_frames) * 1000.0 / kRate);
        if (m_quietStart >= 0) m_longest.store(std::max(m_longest.load(), m_frames - m_quietStart));
    }
    void endSilence(std::int64_t frame) {
        if (m_quietStart < 0) return;
        const std::int64_t length = frame - m_quietStart;
        m_longest.store(std::max(m_longest.load(), length));
        if (length >= std::int64_t(g_listedSilenceS * kRate))
            silences.push_back({m_quietStart, length});
        m_quietStart = -1;
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_longest{0};
    std::int64_t m_frames = 0;
    std::int64_t m_quietStart = -1;
    std::vector<float> m_buffer;
};

// A stretch of programme time, milliseconds since the epoch.
struct Period {
    qint64 startMs = 0, endMs = 0;
};

QString kindWord(qint32 kind);

// What sounded, as the output itself took it: the sound engine's start witness (the item numbers
// its audio side writes as a source's first frames are mixed), each number's record from the run
// marker, and whether the marker counted it off as logged. Exact where the players' starts are
// sampled: an item that fired and ended inside a stall, or a player started twice, counts once.
class WitnessTally {
public:
    struct Item {
        qint64 seenMs = -1;      // programme time the watch first saw its number written
        qint32 kind = 0;
        QString title;
        double soundedOle = -1;  // from its SOUNDED record, the moment its logs are written from
        bool logged = false;
    };

    void start() {
        m_ring = StartWitnessRing();
        poll();
    }
    // Both sides since the last call; the ring's newest slot waits a call, as it is counted
    // before it is written.
    void poll() {
        readMarker();
        if (!m_ring) return;
        const std::uint64_t size = std::atomic_ref<std::uint64_t>(m_ring[0]).load();
        const std::uint64_t count = std::atomic_ref<std::uint64_t>(m_ring[1]).load();
        if (size == 0) return;
        const std::uint64_t upTo = std::min(count, m_countBefore);
        if (upTo > m_read + size) {
            overrun += qint64(upTo - m_read - size);
            m_read = upTo - size;
        }
        const qint64 now = Clock::msecsSinceEpoch();
        for (; m_read < upTo; ++m_read) {
            const auto n = qint64(
                std::atomic_ref<std::uint64_t>(m_ring[2 + m_read % size]).load(std::memory_order_acquire));
            Item& item = m_items[n];
            if (item.seenMs < 0) item.seenMs = now;
            ++written;
        }
        m_countBefore = count;
    }
    void finish() {
        m_countBefore = ~std::uint64_t(0);
        poll();
    }

    // The numbers the output took between the watch's start and its end.
    QList<qint64> heard(double startOle, double endOle, qint64 fromMs, qint64 toMs) const {
        QList<qint64> numbers;
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            const Item& i = it.value();
            if (i.seenMs < 0) continue;
            const bool in = i.soundedOle >= 0 ? i.soundedOle >= startOle && i.soundedOle <= endOle
                                              : i.seenMs >= fromMs && i.seenMs <= toMs;
            if (in) numbers << it.key();
        }
        return numbers;
    }
    const Item item(qint64 n) const { return m_items.value(n); }
    // Every number first seen after `sinceMs` counted off as logged.
    bool everyHeardLogged(qint64 sinceMs) const {
        for (const Item& i : m_items)
            if (i.seenMs > sinceMs && !i.logged) return false;
        return true;
    }

    qint64 written = 0;  // numbers written, with a source's repeats
    qint64 overrun = 0;  // numbers the ring overwrote before the watch read them
    int rewrites = 0;

private:
    void readMarker() {
        const QByteArray path = QFile::encodeName(RunMarkerFile());
        struct stat st{};
        if (::stat(path.constData(), &st) != 0) return;
        const bool anew = st.st_ino != m_inode;
        if (!anew && qint64(st.st_size) == m_offset) return;
        QFile f(QString::fromLocal8Bit(path));
        if (!f.open(QIODevice::ReadOnly)) return;
        if (anew) {
            if (m_inode != 0) ++rewrites;
            m_inode = st.st_ino;
            m_offset = 0;
            m_rest.clear();
        }
        f.seek(m_offset);
        const QByteArray more = f.readAll();
        m_offset += more.size();
        m_rest += more;
        QSet<qint64> pending;  // what a marker written anew still holds
        qsizetype from = 0;
        for (qsizetype end; (end = m_rest.indexOf('\n', from)) >= 0; from = end + 1) {
            const QList<QByteArray> w = m_rest.mid(from, end - from).trimmed().split(' ');
            if (w.size() < 2) continue;
            const qint64 n = w[1].toLongLong();
            if ((w[0] == "STARTING" || w[0] == "SOUNDED") && w.size() >= 3) {
                pending.insert(n);
                const auto record = onair::AsPlayedRecord::fromBytes(QByteArray::fromBase64(w[2]));
                if (!record) continue;
                Item& item = m_items[n];
                item.kind = record->kind;
                item.title = record->title;
                if (w[0] == "SOUNDED") item.soundedOle = record->sounded;
            } else if (w[0] == "LOGGED") {
                m_items[n].logged = true;
            } else if (w[0] == "NOTSTARTED") {
                m_notStarted.insert(n);
            }
        }
        m_rest.remove(0, from);
        // A marker written anew holds only what is still pending: what it left out was counted
        // off (logged, or not started) in the lines it replaced.
        if (anew && m_inode != 0 && rewrites > 0)
            for (auto it = m_items.begin(); it != m_items.end(); ++it)
                if (!pending.contains(it.key()) && !m_notStarted.contains(it.key()))
                    it->logged = true;
    }

    std::uint64_t* m_ring = nullptr;
    std::uint64_t m_read = 0, m_countBefore = 0;
    QMap<qint64, Item> m_items;
    QSet<qint64> m_notStarted;
    ino_t m_inode = 0;
    qint64 m_offset = 0;
    QByteArray m_rest;
};

// Watches the studio from its own thread's event loop: what goes on air, the running order's
// empty stretches and holes, and how late the thread answers.
class StudioWatch : public QObject {
public:
    explicit StudioWatch(StudioEngine& engine) : m_engine(engine) {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { sample(); });
    }
    void start(int periodMs) {
        m_wall.start();
        m_lastSample = 0;
        m_startMs = Clock::msecsSinceEpoch();
        witness.start();
        m_timer.start(periodMs);
    }
    void stop() {
        m_timer.stop();
        sample();
        witness.finish();
        if (m_emptySince >= 0) emptyPeriods.push_back({m_emptySince, Clock::msecsSinceEpoch()});
        m_emptySince = -1;
    }

    QMap<qint32, int> switchesByKind;  // deck 0's kind at each switch the running order shows
    // The items heard by kind: the kind of the file each start played (a jingle heard whole
    // inside a stall is a jingle, whatever is on air when the thread resumes).
    QMap<qint32, int> heardByKind;
    int playerStarts = 0;              // the studio players' starts: the items heard
    int sweeperStarts = 0;             // sweepers and voice tracks started over the music
    std::vector<Period> emptyPeriods;
    int holeSamples = 0;
    QStringList holeExamples;
    qint64 longestWallGapMs = 0;  // the longest wait between two samples
    QDateTime longestGapAt;       // and the programme time it ended
    QMap<quint32, QString> sourceNames;  // the players' sources by handle: player and file
    int items() const { return playerStarts + sweeperStarts; }
    // Player starts with no switch since the previous start, each with its moment, its source,
    // the state the player had before and the wall time since the previous start: the items that
    // may have sounded without a log line.
    int startsWithoutSwitch = 0;
    QStringList startsWithoutSwitchLines;
    // Switches with no start seen since the one before: items heard whole between two samples
    // (counted as starts) and switches to something no sample saw sound.
    int heardBetweenSamples = 0;
    int switchesWithoutStart = 0;
    QStringList unseenStartLines;
    int lastStartedPlayer = 0;
    // Every item heard so far has had its switch, and with it its log line: a fired arm waits
    // for the sequencer's switch, and a switch lets events run before it logs.
    bool settled() const {
        return !m_engine.switching() && !m_engine.sweeperSwitching() &&
               (lastStartedPlayer == 0 || lastStartedPlayer == m_engine.ActivePlayer) &&
               witness.everyHeardLogged(m_startMs);
    }
    WitnessTally witness;
    std::function<void()> onSample;

    // Stalls of the studio's thread at chosen moments, as a busy database or a slow disk makes
    // them: kStallFired as soon as a pre-armed start is seen sounding before its switch,
    // kStallMix within a programme second of the on-air item's mix point with the next deck
    // armed. Every `stallEvery`-th such moment blocks the thread for `stallMs` wall.
    enum StallAt { kStallNone, kStallFired, kStallMix };
    StallAt stallAt = kStallNone;
    int stallMs = 0;
    int stallEvery = 1;
    int stallMoments = 0;  // the chosen moments seen
    int stalls = 0;        // and the stalls made

private:
    void stall() {
        if (++stallMoments % std::max(1, stallEvery) != 0) return;
        ++stalls;
        std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
    }

    void sample() {
        const qint64 wall = m_wall.elapsed();
        if (wall - m_lastSample > longestWallGapMs) {
            longestWallGapMs = wall - m_lastSample;
            longestGapAt = Clock::now();
        }
        m_lastSample = wall;
        witness.poll();
        const DeckTable& decks = m_engine.Decks();
        const double since = m_engine.OnAirSince.value();
        // Every file is loaded into a deck before a player plays it: its kind is known by then.
        for (int d = 0; d <= 3; ++d) noteKind(decks, d);
        for (int d = 0; d <= 2; ++d) noteKind(m_engine.SweeperDecks(), d);
        for (int i = 0; i < 2; ++i) {
            StudioPlayerPort* p = m_engine.SweeperPlayer(i);
            if (p && p->channel() && !sourceNames.contains(p->channel()))
                sourceNames.insert(p->channel(), p->playerName() + QStringLiteral(" ") +
                                                     QFileInfo(p->filename()).fileName());
            const bool playing = p && p->PlayState() == 2;
            if (playing && !m_sweeperPlaying[std::size_t(i)]) {
                ++sweeperStarts;
                ++heardByKind[kindOf(p->filename())];
            }
            m_sweeperPlaying[std::size_t(i)] = playing;
        }
        bool firedStart = false;
        for (int i = 1; i <= 3; ++i) {
            StudioPlayerPort* p = m_engine.StudioPlayer(i);
            if (p && p->channel() && !sourceNames.contains(p->channel()))
                sourceNames.insert(p->channel(), p->playerName() + QStringLiteral(" ") +
                                                     QFileInfo(p->filename()).fileName());
            const int state = p ? int(p->PlayState()) : -1;
            const bool playing = state == 2;
            if (playing && !m_playerPlaying[std::size_t(i - 1)]) {
                // The first item's switch comes before its start, the others' after: the
                // second start is the first that must have a switch before it.
                if (playerStarts > 1 && !m_switchSinceStart) {
                    ++startsWithoutSwitch;
                    if (startsWithoutSwitchLines.size() < 20)
                        startsWithoutSwitchLines
                            << QStringLiteral("    %1  %2, state before %3, %4 ms wall after the "
                                              "previous start")
                                   .arg(Clock::now().toString(QStringLiteral("dd/MM hh:mm:ss.zzz")))
                                   .arg(sourceNames.value(p->channel()))
                                   .arg(m_playerState[std::size_t(i - 1)])
                                   .arg(wall - m_lastStartWall) +
                                   (m_startedSources.contains(p->channel())
                                        ? QStringLiteral(", the same source again")
                                        : QString());
                }
                ++playerStarts;
                ++heardByKind[kindOf(p->filename())];
                m_startedSources.insert(p->channel());
                m_startSinceSwitch = true;
                lastStartedPlayer = i;
                m_switchSinceStart = false;
                m_lastStartWall = wall;
                firedStart = stallAt == kStallFired && i != m_engine.ActivePlayer &&
                             !m_engine.switching() && m_engine.armedPlayer() == i;
            }
            m_playerPlaying[std::size_t(i - 1)] = playing;
            m_playerState[std::size_t(i - 1)] = state;
        }
        // A start and its switch seen in one sample: the start came first (a switch marks its
        // item on air once it sounds), so the switch is taken after the starts.
        if (since != m_lastOnAirSince && !decks.isEmpty(0)) {
            m_lastOnAirSince = since;
            ++switchesByKind[decks.whole(Kind, 0)];
            m_switchSinceStart = true;
            if (!m_startSinceSwitch && playerStarts > 0) {
                // No start seen for this switch: an armed item that fired and played to its end
                // while this thread was held (the player tells what its arm started), or a switch
                // to something that never sounded.
                StudioPlayerPort* onAir = m_engine.StudioPlayer(m_engine.ActivePlayer);
                const QString fired = onAir ? onAir->armStartedFile() : QString();
                const bool heard = !fired.isEmpty() && onAir->PlayState() != 2;
                if (heard) {
                    ++playerStarts;
                    ++heardBetweenSamples;
                    ++heardByKind[kindOf(fired)];
                } else {
                    ++switchesWithoutStart;
                }
                if (unseenStartLines.size() < 20)
                    unseenStartLines
                        << QStringLiteral("    %1  %2 \"%3\", %4")
                               .arg(Clock::now().toString(QStringLiteral("dd/MM hh:mm:ss.zzz")))
                               .arg(kindWord(decks.whole(Kind, 0)))
                               .arg(decks.text(Title, 0))
                               .arg(heard ? QStringLiteral("fired and heard to its end between two "
                                                           "samples")
                                          : QStringLiteral("no start seen"));
            }
            m_startSinceSwitch = false;
        }
        if (firedStart) stall();
        if (stallAt == kStallMix && !m_engine.switching() && m_engine.armedPlayer() != 0 &&
            since != m_stalledAtMixOf) {
            StudioPlayerPort* onAir = m_engine.StudioPlayer(m_engine.ActivePlayer);
            if (onAir && onAir->PlayState() == 2 &&
                onAir->CurrentPosition() > decks.number(MixPos, 0) - 1.0) {
                m_stalledAtMixOf = since;
                stall();
            }
        }
        const bool empty = decks.isEmpty(0) && decks.isEmpty(1);
        const qint64 now = Clock::msecsSinceEpoch();
        if (empty && m_emptySince < 0) m_emptySince = now;
        if (!empty && m_emptySince >= 0) {
            emptyPeriods.push_back({m_emptySince, now});
            m_emptySince = -1;
        }
        // A hole: an empty deck with a filled one below it.
        if (++m_samples % 10 == 0) {
            int firstEmpty = -1;
            for (int d = 1; d <= kLastWalkDeck; ++d) {
                if (decks.isEmpty(d)) {
                    if (firstEmpty < 0) firstEmpty = d;
                } else if (firstEmpty >= 0) {
                    ++holeSamples;
                    if (holeExamples.size() < 10)
                        holeExamples
                            << QStringLiteral("%1: deck %2 empty, deck %3 \"%4\"")
                                   .arg(Clock::now().toString(QStringLiteral("dd/MM hh:mm:ss")))
                                   .arg(firstEmpty)
                                   .arg(d)
                                   .arg(decks.text(Title, d));
                    break;
                }
            }
        }
        if (onSample) onSample();
    }

    void noteKind(const DeckTable& table, int deck) {
        const QString file = table.text(File, deck);
        if (!file.isEmpty())
            m_kindOfFile.insert(QFileInfo(file).fileName(), table.whole(Kind, deck));
    }
    qint32 kindOf(const QString& path) const {
        return m_kindOfFile.value(QFileInfo(path).fileName(), 0);
    }

    StudioEngine& m_engine;
    qint64 m_startMs = 0;
    QSet<quint32> m_startedSources;
    QHash<QString, qint32> m_kindOfFile;
    QTimer m_timer;
    QElapsedTimer m_wall;
    qint64 m_lastSample = 0;
    double m_lastOnAirSince = -1e300;
    double m_stalledAtMixOf = -1e300;  // the on-air item (its OnAirSince) stalled before its mix
    std::array<bool, 2> m_sweeperPlaying{};
    std::array<bool, 3> m_playerPlaying{};
    std::array<int, 3> m_playerState{};
    bool m_switchSinceStart = true;
    bool m_startSinceSwitch = true;
    qint64 m_lastStartWall = 0;
    qint64 m_emptySince = -1;
    int m_samples = 0;
};

// The Main log's item lines by their kind word ("SONG", "JING", ...), over every day's file,
// counted from the watch's start to its end: a day's file is named "YY-MM-DD.txt", its lines
// start "hh:mm:ss", so a run over midnight leaves out what aired before the watch as well.
QMap<QString, int> mainLogLines(const QString& logsPath, qint64 fromMs = 0, qint64 toMs = 0,
                                const QString& folderName = QStringLiteral("Main")) {
    const bool bounded = fromMs > 0 && toMs >= fromMs;
    // Whole seconds in the log: the bounds are taken to their second.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs - fromMs % 1000);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(toMs - toMs % 1000);
    QMap<QString, int> counts;
    const QDir folder(logsPath + folderName);
    for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QDate day = QDate::fromString(QFileInfo(name).completeBaseName(), QStringLiteral("yy-MM-dd"));
        if (day.isValid() && day.year() < 2000) day = day.addYears(100);
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (!f.atEnd()) {
            // "hh:nn:ss WORD ..."
            const QString line = QString::fromLatin1(f.readLine()).trimmed();
            const QString word = line.section(QLatin1Char(' '), 1, 1);
            if (word == QLatin1String("****")) continue;
            if (bounded && day.isValid()) {
                const QTime time = QTime::fromString(line.left(8), QStringLiteral("hh:mm:ss"));
                const QDateTime at(day, time);
                if (time.isValid() && (at < from || at > to)) continue;
            }
            ++counts[word];
        }
    }
    return counts;
}

// The lines of the custom song log ("DD-MM-YYYY.txt", each line from its "YYYYMMDDhhnnss") in
// the watch's bounds.
int customLogLines(const QString& logsPath, qint64 fromMs, qint64 toMs) {
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs - fromMs % 1000);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(toMs - toMs % 1000);
    int n = 0;
    const QDir folder(logsPath + QStringLiteral("Custom"));
    for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (!f.atEnd()) {
            const QDateTime at = QDateTime::fromString(QString::fromLatin1(f.readLine().left(14)),
                                                       QStringLiteral("yyyyMMddHHmmss"));
            if (at.isValid() && at >= from && at <= to) ++n;
        }
    }
    return n;
}

QString kindWord(qint32 kind) {
    switch (kind) {
        case kSong:
            return QStringLiteral("SONG");
        case kJingle:
            return QStringLiteral("JING");
        case kCommercial:
            return QStringLiteral("SPOT");
        case kSweeper:
            return QStringLiteral("TRSW");
        case kVoiceTrack:
            return QStringLiteral("TRVT");
        case kEvent:
            return QStringLiteral("EVEN");
        case kPlainFile:
            return QStringLiteral("AUFI");
        default:
            return QStringLiteral("kind %1").arg(kind);
    }
}

// The machine's load while the speed run goes on: the runnable and the blocked tasks of the whole
// machine (/proc/stat) every 10 ms of wall time, so that an underrun can be set beside what the
// other programs on the machine were doing.
class MachineLoad {
public:
    struct Sample {
        std::int64_t wallUs = 0;
        int running = 0, blocked = 0;
    };
    void start() {
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                Sample s = read();
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_samples.push_back(s);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void stop() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
    }
    // The most runnable tasks seen within `spanUs` around `wallUs`.
    Sample around(std::int64_t wallUs, std::int64_t spanUs) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        Sample most;
        auto it = std::lower_bound(m_samples.begin(), m_samples.end(), wallUs - spanUs,
                                   [](const Sample& a, std::int64_t t) { return a.wallUs < t; });
        for (; it != m_samples.end() && it->wallUs <= wallUs + spanUs; ++it) {
            if (it->running > most.running) most.running = it->running;
            if (it->blocked > most.blocked) most.blocked = it->blocked;
        }
        return most;
    }
    static QString loadAverage() {
        QFile f(QStringLiteral("/proc/loadavg"));
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
        return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
    }

private:
    static Sample read() {
        Sample s;
        s.wallUs = sound::steadyMicros();
        if (FILE* f = std::fopen("/proc/stat", "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f)) {
                if (std::sscanf(line, "procs_running %d", &s.running) == 1) continue;
                if (std::sscanf(line, "procs_blocked %d", &s.blocked) == 1) break;
            }
            std::fclose(f);
        }
        return s;
    }
    mutable std::mutex m_mutex;
    std::vector<Sample> m_samples;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Where an underrun episode came from, judged from what the journal saw (see UnderrunJournal.h).
// The machine's: the clock thread itself ran late past what the read-ahead holds, or the worker
// lost its processor while other programs kept every core busy. The program's: everything else.
QString underrunCause(const sound::UnderrunRecord& r, double speed, int cores,
                      const MachineLoad::Sample& load, bool* machine) {
    const double ringWallUs = double(r.ringCapacity) * 1024 * 1e6 / kRate / speed;
    const std::int64_t slowOther = r.slowStepWallUs - r.slowStepCpuUs;
    *machine = false;
    if (r.playedFrames == 0) return QStringLiteral("program: started before its first block was decoded");
    if (r.seekPending) return QStringLiteral("program: a seek's first blocks not decoded yet");
    if (double(r.clockLateUs) > ringWallUs / 2) {
        *machine = load.running > cores;
        return QStringLiteral("%1: the clock thread ran %2 ms late and caught up")
            .arg(*machine ? "machine" : "program?")
            .arg(double(r.clockLateUs) / 1000.0, 0, 'f', 1);
    }
    if (r.slowStepWallUs > 0 && slowOther > r.slowStepWallUs / 2) {
        if (r.slowStepInvoluntary >= r.slowStepVoluntary && load.running > cores) {
            *machine = true;
            return QStringLiteral("machine: the worker was preempted while %1 tasks ran")
                .arg(load.running);
        }
        return QStringLiteral("program: the worker waited (disk or a lock) %1 ms")
            .arg(double(slowOther) / 1000.0, 0, 'f', 1);
    }
    if (r.slowStepWallUs > 0 && r.slowStepCpuUs >= r.slowStepWallUs / 2 &&
        double(r.slowStepWallUs) > ringWallUs / 4)
        return QStringLiteral("program: one decoding step took %1 ms of processor time")
            .arg(double(r.slowStepCpuUs) / 1000.0, 0, 'f', 1);
    if (r.workerPhase == int(sound::WorkerPhase::WaitingFull) ||
        r.workerPhase == int(sound::WorkerPhase::WaitingEnd))
        return QStringLiteral("program: the worker slept with the read-ahead empty");
    if (load.running > cores) {
        *machine = true;
        return QStringLiteral("machine: %1 runnable tasks on %2 cores").arg(load.running).arg(cores);
    }
    return QStringLiteral("unexplained");
}

// The faults, on a thread of their own that keeps programme time by the wall and the speed: the
// database held by another connection, and the logs disk filled and freed.
class Faults {
public:
    struct Options {
        double speed = 60;
        double lockEveryMin = 0, lockSeconds = 30;
        QString logsFolder;  // a tmpfs mounted here when fillEveryMin > 0
        double fillEveryMin = 0, fillMinutes = 5;
        double runMin = 0;
        // A flood of datagrams at the break listener's port every so many programme minutes.
        double floodEveryMin = 0;
        int floodDatagrams = 100000;
        double floodWallSeconds = 10;  // spread over this many wall seconds at most
        quint16 floodPort = 0;
    };
    explicit Faults(Options o) : m_o(std::move(o)) {}
    ~Faults() { stop(); }
    void start() {
        m_thread = std::thread([this] { run(); });
    }
    void stop() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
    }
    int locks = 0, lockFailures = 0, fills = 0, floods = 0;
    qint64 floodedDatagrams = 0;
    qint64 filledBytes = 0;

private:
    // Waits until `ms` wall milliseconds after the start, false when stopped first.
    bool waitUntil(double ms) {
        while (!m_stop.load()) {
            const double left = ms - double(m_wall.elapsed());
            if (left <= 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(qint64(std::min(left, 20.0))));
        }
        return false;
    }
    double wallMs(double programmeMin) const { return programmeMin * 60000.0 / m_o.speed; }
    void run() {
        m_wall.start();
        db::Connection c(QStringLiteral("SoakLocker"));
        db::Connection::Options options;
        options.busyTimeoutMs = 60000;
        const bool locking = m_o.lockEveryMin > 0 && c.open(MainDatabaseFileForFaults(), options);
        double nextLock = m_o.lockEveryMin, nextFill = m_o.fillEveryMin;
        double nextFlood = m_o.floodEveryMin;
        const bool flooding = m_o.floodEveryMin > 0 && m_o.floodPort > 0;
        const QString filler = m_o.logsFolder + QStringLiteral("filler.bin");
        double fillEnds = -1;
        while (!m_stop.load()) {
            double next = 1e300;
            if (locking) next = std::min(next, nextLock);
            if (m_o.fillEveryMin > 0) next = std::min(next, fillEnds >= 0 ? fillEnds : nextFill);
            if (flooding) next = std::min(next, nextFlood);
            if (next > 1e299 || !waitUntil(wallMs(next))) break;
            if (flooding && next == nextFlood) {
                nextFlood += m_o.floodEveryMin;
                floodedDatagrams += flood();
                ++floods;
            } else if (locking && next == nextLock) {
                nextLock += m_o.lockEveryMin;
                if (!execute(c, QStringLiteral("BEGIN EXCLUSIVE"))) {
                    ++lockFailures;
                    continue;
                }
                ++locks;
                waitUntil(double(m_wall.elapsed()) + m_o.lockSeconds * 1000.0 / m_o.speed);
                execute(c, QStringLiteral("COMMIT"));
            } else if (fillEnds >= 0 && next == fillEnds) {
                QFile::remove(filler);
                fillEnds = -1;
            } else if (next == nextFill) {
                nextFill += m_o.fillEveryMin;
                // The last episode ends before the run, so that what waits is written.
                if (next + m_o.fillMinutes >= m_o.runMin - 1) continue;
                filledBytes = fill(filler);
                ++fills;
                fillEnds = next + m_o.fillMinutes;
            }
        }
        QFile::remove(filler);
        c.close();
    }
    // Datagrams of garbage and of break-like text, as fast as the loopback takes them, spread
    // over at most floodWallSeconds.
    qint64 flood() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return 0;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_o.floodPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const QByteArray kinds[] = {QByteArray(512, '\xff'), QByteArrayLiteral("BREAK|0|0|x"),
                                    QByteArray(1400, 'A')};
        QElapsedTimer spent;
        spent.start();
        qint64 sent = 0;
        for (int i = 0; i < m_o.floodDatagrams && !m_stop.load(); ++i) {
            const QByteArray& d = kinds[i % 3];
            if (::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr*>(&to),
                         sizeof to) > 0)
                ++sent;
            if (spent.elapsed() > qint64(m_o.floodWallSeconds * 1000)) break;
        }
        ::close(fd);
        return sent;
    }
    static bool execute(db::Connection& c, const QString& sql) {
        db::Query q(c, sql);
        return q.exec();
    }
    // Writes until the disk takes no more, down to single bytes.
    static qint64 fill(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return 0;
        qint64 total = 0;
        for (qint64 chunk = 64 * 1024; chunk >= 1; chunk /= 4) {
            const QByteArray block(int(chunk), 'x');
            qint64 wrote;
            while ((wrote = f.write(block)) == chunk) total += wrote;
            if (wrote > 0) total += wrote;
        }
        return total;
    }
    static QString MainDatabaseFileForFaults() { return mainDatabasePath(App::path()); }

    Options m_o;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    QElapsedTimer m_wall;
};

bool runAsRoot(const QStringList& args, QString* error) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

qint64 countRows(const QString& sql, double since, double until) {
    db::Query q(MainConnection());
    if (!q.prepare(sql) ||
        !q.exec({{QStringLiteral(":since"), since}, {QStringLiteral(":until"), until}}) ||
        !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Processor time of this process's threads so far, from the kernel's accounting.
struct ThreadTimes {
    QString name;
    double seconds = 0;   // user + system
    qint64 switches = 0;  // voluntary and involuntary context switches: its wake-ups
};
QMap<qint64, ThreadTimes> threadTimes() {
    QMap<qint64, ThreadTimes> out;
    const long ticks = sysconf(_SC_CLK_TCK);
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < 0) continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13) continue;
        ThreadTimes t;
        t.name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
        t.seconds = double(fields[11].toLongLong() + fields[12].toLongLong()) / double(ticks);
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& l : status.readAll().split('\n'))
                if (l.contains("ctxt_switches:"))
                    t.switches += l.split(':').last().trimmed().toLongLong();
        out.insert(tid.toLongLong(), t);
    }
    return out;
}

// Timer events of the user-interface thread by their receiver (its class, name and parent's),
// counted while it is installed: which timers wake the studio; and the paints by widget.
class TimerCount : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool paint = event->type() == QEvent::Paint;
        if ((paint || event->type() == QEvent::Timer) && watched->thread() == thread()) {
            QObject* owner = watched->parent();
            QString name = QString::fromLatin1(watched->metaObject()->className());
            if (!watched->objectName().isEmpty()) name += QLatin1Char(' ') + watched->objectName();
            if (owner)
                name += QStringLiteral(" in ") +
                        QString::fromLatin1(owner->metaObject()->className()) +
                        (owner->objectName().isEmpty() ? QString()
                                                       : QLatin1Char(' ') + owner->objectName());
            ++(paint ? paints : counts)[name];
        }
        return false;
    }
    QMap<QString, qint64> counts;
    QMap<QString, qint64> paints;
};

// Processor time of the whole process so far (ended threads included), seconds.
double processSeconds() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The serial devices this process holds open. Qt's lock file lets only one of two studios run
// side by side have the demo's port, and the one that has it looks at the port at every
// wake-up: two figures compare only when both say the same here.
QStringList openSerialDevices() {
    QStringList devices;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd :
         fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        if (target.startsWith(QLatin1String("/dev/tty")) && target != QLatin1String("/dev/tty") &&
            !devices.contains(target))
            devices << target;
    }
    devices.sort();
    return devices;
}

// The idle figures: what each thread spent between two readings, in per cent of a core.
void reportIdle(const QMap<qint64, ThreadTimes>& before, const QMap<qint64, ThreadTimes>& after,
                double processS, double wallS) {
    const qint64 ui = qint64(getpid());
    double total = 0, uiShare = 0, engine = 0;
    qint64 uiWakeups = 0;
    QMap<QString, double> byName;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const ThreadTimes& a = it.value();
        const ThreadTimes b = before.value(it.key(), ThreadTimes{a.name, 0, 0});
        const double used = a.seconds - b.seconds;
        total += used;
        if (it.key() == ui) {
            uiShare = used;
            uiWakeups = a.switches - b.switches;
        } else {
            byName[a.name] += used;
        }
    }
    (void)total;  // a thread that ended between the readings (a freed source's) is missing here
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) engine += it.value();
    std::printf("idle on air over %.1f s (wall): process %.2f %% of a core\n", wallS,
                100.0 * processS / wallS);
    std::printf("    user-interface thread  %.2f %% of a core, %.0f wake-ups a second\n",
                100.0 * uiShare / wallS, double(uiWakeups) / wallS);
    std::printf("    the other threads      %.2f %% of a core (those still running)\n",
                100.0 * engine / wallS);
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.value() > 0)
            std::printf("        %-16s %.3f %%\n", qPrintable(it.key()),
                        100.0 * it.value() / wallS);
    // What the process holds at rest: its resident memory and its threads.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        qint64 rssKib = 0, threads = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rssKib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            if (line.startsWith("Threads:")) threads = line.mid(8).trimmed().toLongLong();
        }
        std::printf("    resident memory        %.1f MiB, %lld threads\n", double(rssKib) / 1024.0,
                    (long long)threads);
    }
    const QStringList serial = openSerialDevices();
    std::printf("    serial ports open here %s\n",
                serial.isEmpty() ? "none" : qPrintable(serial.join(QStringLiteral(", "))));
}

QMap<QString, int> problemTitles() {
    QMap<QString, int> titles;
    db::Query q(MainConnection(), QStringLiteral("SELECT fldErrorTitle, COUNT(*) FROM tblErrors "
                                                 "GROUP BY fldErrorTitle"));
    if (q.exec())
        while (q.next()) titles.insert(q.value(0).toString(), q.value(1).toInt());
    return titles;
}

}  // namespace

// Each underrun episode: when (programme and wall), which source, what its read-ahead and
// worker held, what the studio, the opener and the length scan were doing, and its cause; then
// the episodes counted by cause.
void reportUnderruns(const sound::UnderrunJournal& j, const StudioWatch& watch,
                     const MachineLoad& load, const OutputWatch& output, std::int64_t runStartUs,
                     double speed) {
    std::printf("starts that waited for their first blocks: %lld, the longest %.1f ms wall, %lld "
                "gave up\n",
                (long long)j.startWaits, double(j.longestStartWaitUs) / 1000.0,
                (long long)j.startWaitsGivenUp);
    if (j.episodes == 0) return;
    const int cores = QThread::idealThreadCount();
    std::printf("underrun episodes: %lld (%lld short chunks; the newest %d listed)\n",
                (long long)j.episodes, (long long)j.chunks, int(j.records.size()));
    QMap<QString, int> byCause;
    int byMachine = 0;
    const char* lanes[sound::kBusyLanes] = {"studio", "opener", "scan"};
    for (const sound::UnderrunRecord& r : j.records) {
        const MachineLoad::Sample around = load.around(r.startWallUs, 50000);
        bool machine = false;
        const QString cause = underrunCause(r, speed, cores, around, &machine);
        ++byCause[QString(cause).replace(QRegularExpression(QStringLiteral("[0-9][0-9.]*")),
                                         QStringLiteral("N"))];
        if (machine) ++byMachine;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(output.frameMs(r.deviceFrame)));
        QString busy;
        for (int i = 0; i < sound::kBusyLanes; ++i)
            if (r.busy[i])
                busy += QStringLiteral(" %1 \"%2\" %3 ms;")
                            .arg(QLatin1String(lanes[i]), QLatin1String(r.busy[i]))
                            .arg(double(r.busyUs[i]) / 1000.0, 0, 'f', 1);
        std::printf(
            "  %s (wall %.3f s) %s [%u]: %lld chunks, %.3f s programme silent, %.1f ms wall\n"
            "      played %.2f s, at %.2f s (generation from %.2f s)%s; read-ahead %lld of %lld "
            "blocks, %lld frames of it playable\n"
            "      worker %s for %.1f ms, %lld blocks decoded; slowest step %s %.1f ms wall, "
            "%.1f ms processor, %lld waits, %lld preemptions\n"
            "      clock thread up to %.1f ms late; machine %d runnable, %d blocked;%s\n"
            "      cause: %s\n",
            qPrintable(at.toString(QStringLiteral("dd/MM hh:mm:ss.zzz"))),
            double(r.startWallUs - runStartUs) / 1e6,
            qPrintable(watch.sourceNames.value(r.source, QStringLiteral("source"))), r.source,
            (long long)r.chunks, double(r.framesMissing) / kRate,
            r.endWallUs ? double(r.endWallUs - r.startWallUs) / 1000.0 : -1.0,
            double(r.playedFrames) / kRate, double(r.position) / kRate,
            double(r.seekTarget) / kRate, r.seekPending ? ", seek pending" : "",
            (long long)r.ringBlocks, (long long)r.ringCapacity, (long long)r.ringFrames,
            sound::workerPhaseName(r.workerPhase), double(r.workerPhaseUs) / 1000.0,
            (long long)r.workerBlocks, sound::workerPhaseName(r.slowStepPhase),
            double(r.slowStepWallUs) / 1000.0, double(r.slowStepCpuUs) / 1000.0,
            (long long)r.slowStepVoluntary, (long long)r.slowStepInvoluntary,
            double(r.clockLateUs) / 1000.0, around.running, around.blocked,
            busy.isEmpty() ? " studio idle" : qPrintable(busy), qPrintable(cause));
    }
    std::printf("underrun episodes by cause (%d the machine's):\n", byMachine);
    for (auto it = byCause.begin(); it != byCause.end(); ++it)
        std::printf("    %5d  %s\n", it.value(), qPrintable(it.key()));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's settings store lives in a folder of the run's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    test::TestEnvironment::setConfigHome(config.path());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivon Tessaron"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"hours", "Programme hours to run (24).", "hours", "24"});
    parser.addOption({"speed", "How many times faster than the wall (60).", "speed", "60"});
    parser.addOption({"keep", "Keep the program folder and print where it is."});
    parser.addOption({"lock-every", "Hold the main database every N programme minutes (0: never).",
                      "minutes", "0"});
    parser.addOption(
        {"lock-seconds", "How long each hold lasts, programme seconds (30).", "seconds", "30"});
    parser.addOption({"flood-every",
                      "Flood the break listener's UDP port every N programme minutes (0: never).",
                      "minutes", "0"});
    parser.addOption({"flood-datagrams", "Datagrams of each flood (100000), sent within 10 s.",
                      "count", "100000"});
    parser.addOption(
        {"logs-tmpfs", "Mount a tmpfs of this many KiB over the logs folder (0: no).", "kib", "0"});
    parser.addOption(
        {"fill-every", "Fill the logs tmpfs every N programme minutes (25).", "minutes", "25"});
    parser.addOption(
        {"fill-minutes", "How long it stays full, programme minutes (5).", "minutes", "5"});
    parser.addOption({"idle",
                      "Real time, unwatched: the processor time the studio takes over "
                      "this many seconds.",
                      "seconds"});
    parser.addOption({"stall-ms",
                      "Block the studio's thread this many wall milliseconds at the moments "
                      "--stall-at names (0: never).",
                      "ms", "0"});
    parser.addOption({"stall-at",
                      "fired: when a pre-armed start sounds before its switch; mix: within a "
                      "programme second of the on-air item's mix point (fired).",
                      "moment", "fired"});
    parser.addOption({"stall-every", "Stall at every N-th such moment (1).", "n", "1"});
    parser.addOption({"held-ms",
                      "Print what the studio's thread waits on whenever it is held longer than "
                      "this many wall milliseconds (0: never).",
                      "ms", "0"});
    parser.addOption({"silence-ms",
                      "Silences from this many programme milliseconds on count and are listed "
                      "(1000).",
                      "ms", "1000"});
    parser.process(app);
    g_listedSilenceS = std::max(0.01, parser.value("silence-ms").toDouble() / 1000.0);
    const double idleS = parser.isSet("idle") ? std::max(1.0, parser.value("idle").toDouble()) : 0;
    const double hours = std::max(0.01, parser.value("hours").toDouble());
    const double speed = idleS > 0 ? 1.0 : std::max(1.0, parser.value("speed").toDouble());
    const int tmpfsKib = parser.value("logs-tmpfs").toInt();
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // 1. The demo station in a temporary program folder.
    auto folder = std::make_unique<test::TempProgramFolder>();
    QString error;
    // Where the program folder lies decides what the disk costs: tmpfs hides it (TMPDIR).
    struct statfs fs {};
    const bool tmpfs = statfs(QFile::encodeName(folder->path()).constData(), &fs) == 0 &&
                       fs.f_type == 0x01021994;  // TMPFS_MAGIC
    std::printf("laying out the demo station in %s (%s)\n", qPrintable(folder->path()),
                tmpfs ? "tmpfs" : "on disk");
    std::fflush(stdout);
    if (!test::LayOutDemoStation(folder->file(QStringLiteral("Databases/BNTN2DB-V1.MDB")),
                                 folder->path(), QStringLiteral(BRIVON_MAKE_DEMO),
                                 QStringLiteral(BRIVON_DEMO_ROWS), &error)) {
        std::fprintf(stderr, "the demo station could not be laid out: %s\n", qPrintable(error));
        return 2;
    }
    if (!test::AddSpotBreaks(folder->file(QStringLiteral("Databases/BNTN2DB-V1.MDB")),
                             folder->path() + QStringLiteral("/Demo Audio/"),
                             int(std::ceil(hours / 24.0)), &error)) {
        std::fprintf(stderr, "the spot breaks could not be added: %s\n", qPrintable(error));
        return 2;
    }
    App::setPath(folder->path());
    QString tmpfsAt;
    if (tmpfsKib > 0) {
        // The logs disk: a small tmpfs over the program folder's logs folder, holding what the
        // layout put there, before the start writes its first line.
        const QString logs = folder->path() + QStringLiteral("/Logs/");
        const QString before = folder->path() + QStringLiteral("/Logs before the tmpfs");
        QString mountError;
        QDir().mkpath(logs);
        if (runAsRoot({QStringLiteral("cp"), QStringLiteral("-a"), logs, before}, &mountError) &&
            runAsRoot({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                       QStringLiteral("-o"), QStringLiteral("size=%1k").arg(tmpfsKib),
                       QStringLiteral("tmpfs"), logs},
                      &mountError) &&
            runAsRoot(
                {QStringLiteral("cp"), QStringLiteral("-a"), before + QStringLiteral("/."), logs},
                &mountError)) {
            tmpfsAt = logs;
            std::printf("logs on a %d KiB tmpfs at %s\n", tmpfsKib, qPrintable(logs));
        } else {
            std::fprintf(stderr, "the logs tmpfs could not be mounted: %s\n",
                         qPrintable(mountError));
        }
    }

    // 2. The time scale, before anything starts: the clock, the device and with them every
    // studio timer made from here on.
    Clock::setTimeScale(speed);
    sound::Engine::setNoSoundClock(sound::NoSoundClock::Scaled, speed);
    // The output is captured only to be watched: an idle run watches nothing, and a tap nobody
    // drains would fill and count in the studio's memory.
    if (idleS == 0) sound::Engine::setNoSoundCapture(kTapSeconds);

    // 3. The program as its entry point wires it; what would need a person is answered here.
    WireStudioProgram();
    // A station that has chosen its language: the start-up offers no choice.
    ProgramSettings::saveSetting(QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
                                 QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
    // Any other window that would wait for a person is closed, and listed.
    QStringList dialogs;
    QTimer dialogWatch;
    QObject::connect(&dialogWatch, &QTimer::timeout, [&dialogs] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs << QStringLiteral("%1: %2 \"%3\"")
                           .arg(Clock::now().toString(QStringLiteral("dd/MM hh:mm:ss")),
                                d->objectName(), d->windowTitle());
            d->reject();
        }
    });
    dialogWatch.start(1000);
    // The offscreen screen is small; the studio's check wants a station's screen.
    setScreenProbe([] { return ScreenInfo{QSize(1280, 1024), 96}; });
    QStringList boxes;
    setMessageBoxPresenter([&boxes](const MessageBoxRequest& r) {
        boxes << QStringLiteral("%1: %2").arg(
            Clock::now().toString(QStringLiteral("dd/MM hh:mm:ss")),
            QString(r.text).replace(QLatin1String("\r\n"), " / "));
        switch (r.buttons) {
            case MsgButtons::Ok:
                return kMsgOk;
            case MsgButtons::YesNo:
                return kMsgNo;
            default:
                return kMsgCancel;
        }
    });
    int programEnds = 0;
    setProgramEndHandler([&programEnds](int) {
        ++programEnds;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    });

    OutputWatch output;
    MachineLoad machineLoad;
    HoldWatch holds;
    const QString loadAtStart = MachineLoad::loadAverage();
    QString loadAtEnd;
    sound::UnderrunJournal journal;
    std::unique_ptr<StudioWatch> watch;
    qint64 startMs = 0, endMs = 0;
    QElapsedTimer wall;
    std::chrono::steady_clock::time_point startUpBegan{};
    QString startFailure;
    QMap<QString, int> problems, logLines;
    // The category logs by folder, and the custom song log (-1: off).
    QMap<QString, int> folderLines;
    int customLines = -1;
    std::int64_t underruns = -1, worstLatenessUs = -1;
    std::unique_ptr<Faults> faults;
    double startOle = 0, endOle = 0;
    qint64 countFromMs = 0;
    qint64 songRows = -1, songDoubles = -1, spotRows = -1, spotDoubles = -1;
    qint16 modeAtStart = 0;
    bool terminated = false;
    std::int64_t runStartUs = 0;

    auto finish = [&] {
        if (terminated) return;
        terminated = true;
        watch->stop();
        endMs = Clock::msecsSinceEpoch();
        // The last sample may have found an item that started while the thread was held (a
        // stall as it fired): its switch, and with it its lines and rows, is still to come. The
        // count waits for that switch and ends with its item, so that what comes after it is
        // neither heard nor logged here.
        StudioEngine& e = studioEngine();
        if (!watch->settled()) {
            const double before = e.OnAirSince.value();
            for (QElapsedTimer w; !w.isValid() || w.elapsed() < 10000;) {
                if (!w.isValid()) w.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (e.OnAirSince.value() != before && !e.switching()) break;
            }
            // Half a programme second past its start: shorter than any item.
            endMs = e.OnAirSince.toDateTime().toMSecsSinceEpoch() + 500;
        }
        output.stop();
        machineLoad.stop();
        holds.stop();
        loadAtEnd = MachineLoad::loadAverage();
        journal = sound::underrunJournal();
        if (faults) faults->stop();
        // What waited for the database is written by the schedule tick: a few more of them. The
        // rows and lines are counted up to the end of the watch.
        for (QElapsedTimer w; !w.isValid() || w.elapsed() < 300;) {
            if (!w.isValid()) w.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // The rows and the marker's counts of the last items are the air's writer's: counted once
        // it has made them (a writer held longer is said, and what it kept is then missed).
        if (!AirWriter::drain(10000))
            std::printf("the air's writer still held %d write(s) when the rows were counted\n",
                        AirWriter::pending());
        // The last switch's notes in the marker, and the numbers the output wrote up to now.
        watch->witness.finish();
        endOle = OleDate::fromDateTime(QDateTime::fromMSecsSinceEpoch(endMs)).value();
        songRows = countRows(QStringLiteral("SELECT COUNT(*) FROM snMusicBroadcasts WHERE "
                                            "fldDateTime >= :since AND fldDateTime <= :until"),
                             startOle, endOle);
        songDoubles = countRows(QStringLiteral("SELECT COUNT(*) FROM (SELECT SongID, fldDateTime "
                                               "FROM snMusicBroadcasts WHERE fldDateTime >= "
                                               ":since AND fldDateTime <= :until GROUP BY 1, 2 "
                                               "HAVING COUNT(*) > 1)"),
                                startOle, endOle);
        spotRows = countRows(QStringLiteral("SELECT COUNT(*) FROM Com_SpotLog WHERE "
                                            "fldActualPlayTime >= :since AND fldActualPlayTime "
                                            "<= :until"),
                             startOle, endOle);
        spotDoubles = countRows(QStringLiteral("SELECT COUNT(*) FROM (SELECT fldSpotFileRef, "
                                               "fldActualPlayTime FROM Com_SpotLog WHERE "
                                               "fldActualPlayTime >= :since AND "
                                               "fldActualPlayTime <= :until GROUP BY 1, 2 HAVING "
                                               "COUNT(*) > 1)"),
                                startOle, endOle);
        underruns = sound::Engine::underruns(MixerStream1);
        worstLatenessUs = sound::Engine::noSoundWorstLatenessUs();
        problems = problemTitles();
        // The real termination: the studio stops, the logs close, the databases close.
        TerminateProgram(true, false);
        logLines = mainLogLines(LogsFolder(), countFromMs, endMs);
        for (const char* f : {"Music", "Jingles", "Spots", "Events", "Sweepers & VoiceTracks"}) {
            int n = 0;
            for (int v : mainLogLines(LogsFolder(), countFromMs, endMs, QString::fromLatin1(f)))
                n += v;
            folderLines.insert(QString::fromLatin1(f), n);
        }
        if (GenProperties.LogSpecialSongs != 0)
            customLines = customLogLines(LogsFolder(), countFromMs, endMs);
        if (!tmpfsAt.isEmpty()) {
            // What the logs disk holds stays with the program folder.
            QString copyError;
            runAsRoot({QStringLiteral("cp"), QStringLiteral("-a"), tmpfsAt,
                       App::path() + QStringLiteral("/Logs on the tmpfs")},
                      &copyError);
            QString umountError;
            if (!runAsRoot({QStringLiteral("umount"), tmpfsAt}, &umountError))
                std::fprintf(stderr, "umount %s: %s\n", qPrintable(tmpfsAt),
                             qPrintable(umountError));
        }
    };

    QTimer::singleShot(0, &app, [&] {
        wall.start();
        startUpBegan = std::chrono::steady_clock::now();
        Main();
        if (ProgramEnded()) {
            startFailure = QStringLiteral("the start-up ended the program");
            return;
        }
        if (sound::Engine::currentDevice() != 0) {
            startFailure = QStringLiteral("the studio came up on sound card %1, not \"No sound\"")
                               .arg(sound::Engine::currentDevice());
            TerminateProgram(true, false);
            return;
        }
        StudioEngine& engine = studioEngine();
        modeAtStart = engine.StudioMode;
        if (idleS > 0) {
            // Settled first: the start-up's own work is not idling.
            std::printf("started in %.1f s (wall), studio mode %d; idle for %.0f s\n",
                        wall.elapsed() / 1000.0, int(modeAtStart), idleS);
            std::fflush(stdout);
            QTimer::singleShot(10000, &app, [&, idleS] {
                auto before = std::make_shared<QMap<qint64, ThreadTimes>>(threadTimes());
                const double processBefore = processSeconds();
                auto since = std::make_shared<QElapsedTimer>();
                since->start();
                QTimer::singleShot(int(idleS * 1000), &app, [&, before, since, processBefore] {
                    const QMap<qint64, ThreadTimes> after = threadTimes();
                    const double wallS = since->elapsed() / 1000.0;
                    reportIdle(*before, after, processSeconds() - processBefore, wallS);
                    // Then a second, shorter look that names the timers (the count costs a
                    // little itself, so it is not part of the figure above).
                    auto count = std::make_shared<TimerCount>();
                    // The studio's timers share a wake-up per interval: what each one fired.
                    auto studioFires = std::make_shared<QMap<QString, quint64>>();
                    const QList<StudioTimer*> studioTimers =
                        studioEngine().timers.findChildren<StudioTimer*>(
                            QString(), Qt::FindDirectChildrenOnly);
                    for (StudioTimer* t : studioTimers)
                        studioFires->insert(t->objectName(), t->fires());
                    qApp->installEventFilter(count.get());
                    QTimer::singleShot(5000, &app, [&, count, studioFires, studioTimers] {
                        qApp->removeEventFilter(count.get());
                        std::printf("    studio timers fired a second:\n");
                        for (StudioTimer* t : studioTimers)
                            if (const quint64 n = t->fires() - studioFires->value(t->objectName()))
                                std::printf("        %6.1f  %s%s\n", double(n) / 5.0,
                                            qPrintable(t->objectName()),
                                            t->isRunning()
                                                ? qPrintable(QStringLiteral(" (beat %1 ms)")
                                                                 .arg(t->wallInterval()))
                                                : "");
                        std::printf("    timer events a second on the user-interface thread:\n");
                        QList<QPair<qint64, QString>> rows;
                        for (auto it = count->counts.cbegin(); it != count->counts.cend(); ++it)
                            rows << qMakePair(it.value(), it.key());
                        std::sort(rows.begin(), rows.end(),
                                  [](auto& a, auto& b) { return a.first > b.first; });
                        for (const auto& [n, name] : rows)
                            std::printf("        %6.1f  %s\n", n / 5.0, qPrintable(name));
                        std::printf("    paints a second:\n");
                        rows.clear();
                        for (auto it = count->paints.cbegin(); it != count->paints.cend(); ++it)
                            rows << qMakePair(it.value(), it.key());
                        std::sort(rows.begin(), rows.end(),
                                  [](auto& a, auto& b) { return a.first > b.first; });
                        for (const auto& [n, name] : rows)
                            std::printf("        %6.1f  %s\n", n / 5.0, qPrintable(name));
                        StudioEngine& e = studioEngine();
                        int playing = 0;
                        for (int i = 1; i <= 3; ++i)
                            if (e.StudioPlayer(i)->PlayState() == 2) ++playing;
                        std::printf("    on air: %s (%d studio players playing)\n",
                                    playing > 0 && !e.Decks().isEmpty(0) ? "yes" : "NO", playing);
                        std::fflush(stdout);
                        // Last, how late the user-interface thread answers a timer of the
                        // sequencer's beat (a slow disk the thread waited on shows here). It
                        // wakes the thread itself, so it is not part of the figures above.
                        auto probe = std::make_shared<QTimer>();
                        auto beat = std::make_shared<QElapsedTimer>();
                        auto lateness = std::make_shared<std::vector<double>>();
                        probe->setTimerType(Qt::PreciseTimer);
                        QObject::connect(probe.get(), &QTimer::timeout, [beat, lateness] {
                            if (beat->isValid())
                                lateness->push_back(std::max(0.0, beat->nsecsElapsed() / 1e6 - 10));
                            beat->start();
                        });
                        probe->start(10);
                        QTimer::singleShot(30000, &app, [&, probe, lateness] {
                            probe->stop();
                            std::vector<double>& l = *lateness;
                            double sum = 0, worst = 0;
                            int over100 = 0;
                            for (double v : l) {
                                sum += v;
                                worst = std::max(worst, v);
                                if (v > 100) ++over100;
                            }
                            std::printf("    user-interface thread, a 10 ms timer over 30 s: "
                                        "lateness mean %.2f ms, worst %.1f ms, %d beats later "
                                        "than 100 ms\n",
                                        l.empty() ? 0.0 : sum / double(l.size()), worst, over100);
                            std::fflush(stdout);
                            terminated = true;
                            TerminateProgram(true, false);
                        });
                    });
                });
            });
            return;
        }
        std::printf("started in %.1f s (wall), studio mode %d, %.2f programme hours at %gx\n",
                    wall.elapsed() / 1000.0, int(modeAtStart), hours, speed);
        std::fflush(stdout);
        startMs = Clock::msecsSinceEpoch();
        // The item on air when the watch begins is counted as heard: its rows are counted too.
        startOle = Clock::nowOle().value();
        if (!engine.OnAirSince.isEmpty())
            startOle = std::min(startOle, engine.OnAirSince.value() - 1.0 / 86400);
        countFromMs = OleDate(startOle).toDateTime().toMSecsSinceEpoch();
        Faults::Options fo;
        fo.speed = speed;
        fo.lockEveryMin = parser.value("lock-every").toDouble();
        fo.lockSeconds = parser.value("lock-seconds").toDouble();
        fo.runMin = hours * 60;
        if (!tmpfsAt.isEmpty()) {
            if (LogsFolder() != tmpfsAt)
                std::fprintf(stderr, "the station logs to %s, not to the tmpfs at %s\n",
                             qPrintable(LogsFolder()), qPrintable(tmpfsAt));
            fo.logsFolder = tmpfsAt;
            fo.fillEveryMin = parser.value("fill-every").toDouble();
            fo.fillMinutes = parser.value("fill-minutes").toDouble();
        }
        fo.floodEveryMin = parser.value("flood-every").toDouble();
        fo.floodDatagrams = std::max(1, parser.value("flood-datagrams").toInt());
        fo.floodPort = quint16(GenProperties.ListeningPort);
        if (fo.floodEveryMin > 0 && fo.floodPort == 0)
            std::fprintf(stderr, "the station has no break listener port: no floods\n");
        if (fo.lockEveryMin > 0 || fo.fillEveryMin > 0 || fo.floodEveryMin > 0) {
            faults = std::make_unique<Faults>(fo);
            faults->start();
        }
        sound::setUnderrunJournal(true);
        runStartUs = sound::steadyMicros();
        machineLoad.start();
        output.speed = speed;
        output.start();
        watch = std::make_unique<StudioWatch>(engine);
        watch->stallMs = std::max(0, parser.value("stall-ms").toInt());
        if (watch->stallMs > 0)
            watch->stallAt = parser.value("stall-at") == QLatin1String("mix")
                                 ? StudioWatch::kStallMix
                                 : StudioWatch::kStallFired;
        watch->stallEvery = std::max(1, parser.value("stall-every").toInt());
        holds.start(parser.value("held-ms").toInt());
        const qint64 runMs = qint64(hours * 3600 * 1000);
        qint64 nextReportMs = startMs + 3600 * 1000;
        watch->onSample = [&, runMs, nextReportMs]() mutable {
            holds.beat();
            const qint64 now = Clock::msecsSinceEpoch();
            if (now >= nextReportMs) {
                nextReportMs += 3600 * 1000;
                std::printf(
                    "  programme hour %2lld (wall %6.1f s): %5d items, longest silence "
                    "%.2f s, longest wait of the studio's thread %lld ms\n",
                    (long long)((now - startMs) / (3600 * 1000)), wall.elapsed() / 1000.0,
                    watch->items(), output.longestSilenceS(), (long long)watch->longestWallGapMs);
                std::fflush(stdout);
            }
            // The run ends between two switches, so that the items on air and the log lines
            // count the same items (at most a minute of programme later).
            const bool due = now - startMs >= runMs;
            if (g_interrupted.load() ||
                (due && (watch->settled() || now - startMs >= runMs + 60 * 1000)))
                finish();
        };
        watch->start(2);
    });
    app.exec();

    // 4. The report.
    int status = 0;
    auto goal = [&status](bool met) {
        if (!met) status = 1;
        return met ? "ok" : "MISSED";
    };
    if (!startFailure.isEmpty()) {
        std::fprintf(stderr, "soak not run: %s\n", qPrintable(startFailure));
        status = 2;
    } else if (watch) {
        const double programmeH = double(endMs - startMs) / 3600e3;
        std::printf("\n%.2f programme hours in %.1f s of wall time (%.1fx)%s\n", programmeH,
                    wall.elapsed() / 1000.0, double(endMs - startMs) / wall.elapsed(),
                    g_interrupted.load() ? ", interrupted" : "");
        if (output.tapMissing) std::printf("the output tap was missing\n");
        std::printf(
            "output: %.1f s captured, %lld frames dropped by the tap, first sound after "
            "%.2f s\n",
            double(output.frames()) / kRate, (long long)output.dropped,
            double(output.firstSoundFrame) / kRate);
        if (output.firstSoundFrame >= 0)
            std::printf(
                "first sound %.2f s (wall) after the start-up began\n",
                std::chrono::duration<double>(output.firstSoundWall - startUpBegan).count());
        // Silences, each excused when it falls in an empty stretch of the running order.
        auto inEmpty = [&](double fromMs, double toMs) {
            for (const Period& p : watch->emptyPeriods)
                if (fromMs < double(p.endMs) + 2000 && toMs > double(p.startMs) - 2000) return true;
            return false;
        };
        double longest = 0, longestUnexcused = 0;
        int unexcused = 0;
        QStringList silenceLines;
        for (const auto& s : output.silences) {
            const double len = double(s.frames) / kRate;
            const double from = output.frameMs(s.startFrame);
            const bool excused = inEmpty(from, from + len * 1000);
            longest = std::max(longest, len);
            if (!excused) {
                longestUnexcused = std::max(longestUnexcused, len);
                ++unexcused;
            }
            if (silenceLines.size() < 20)
                silenceLines << QStringLiteral("    %1  %2 s%3")
                                    .arg(QDateTime::fromMSecsSinceEpoch(qint64(from))
                                             .toString(QStringLiteral("dd/MM hh:mm:ss.zzz")))
                                    .arg(len, 0, 'f', 2)
                                    .arg(excused ? QStringLiteral("  (running order empty)")
                                                 : QString());
        }
        std::printf(
            "longest silence: %.3f s overall; %d silences of %.2f s or more outside an "
            "empty running order, the longest %.3f s  [%s]\n",
            std::max(longest, output.longestSilenceS()), unexcused, g_listedSilenceS,
            longestUnexcused, goal(unexcused == 0));
        for (const QString& l : silenceLines) std::printf("%s\n", qPrintable(l));
        qint64 emptyMs = 0;
        for (const Period& p : watch->emptyPeriods) emptyMs += p.endMs - p.startMs;
        std::printf("running order empty: %d times, %.1f s in all\n",
                    int(watch->emptyPeriods.size()), emptyMs / 1000.0);
        for (std::size_t i = 0; i < std::min<std::size_t>(10, watch->emptyPeriods.size()); ++i) {
            const Period& p = watch->emptyPeriods[i];
            std::printf("    %s  %.1f s\n",
                        qPrintable(QDateTime::fromMSecsSinceEpoch(p.startMs).toString(
                            QStringLiteral("dd/MM hh:mm:ss"))),
                        (p.endMs - p.startMs) / 1000.0);
        }
        std::printf("holes in the running order: %d samples  [%s]\n", watch->holeSamples,
                    goal(watch->holeSamples == 0));
        for (const QString& h : watch->holeExamples) std::printf("    %s\n", qPrintable(h));

        // What the output took, by the start witness: each item once, whatever the samples saw.
        QMap<qint32, int> witnessed;
        QStringList unlogged;
        const QList<qint64> heardNumbers =
            watch->witness.heard(startOle, endOle, countFromMs, endMs);
        for (const qint64 n : heardNumbers) {
            const WitnessTally::Item item = watch->witness.item(n);
            ++witnessed[item.kind];
            if (!item.logged && unlogged.size() < 20)
                unlogged << QStringLiteral("    %1  %2 \"%3\" (item %4)")
                                .arg(QDateTime::fromMSecsSinceEpoch(item.seenMs)
                                         .toString(QStringLiteral("dd/MM hh:mm:ss.zzz")))
                                .arg(kindWord(item.kind), item.title)
                                .arg(n);
        }
        std::printf(
            "the output's start witness: %d items heard (%lld numbers written, %lld overwritten "
            "before they were read; the marker written anew %d times)\n",
            int(heardNumbers.size()), (long long)watch->witness.written,
            (long long)watch->witness.overrun, watch->witness.rewrites);
        for (auto it = witnessed.cbegin(); it != witnessed.cend(); ++it)
            std::printf("    witnessed %-20s %6d\n", qPrintable(kindWord(it.key())), it.value());
        std::printf("    heard and never counted off as logged: %d  [%s]\n", int(unlogged.size()),
                    goal(unlogged.isEmpty() && watch->witness.overrun == 0));
        for (const QString& l : unlogged) std::printf("%s\n", qPrintable(l));
        // Items on air (the players' starts) against the Main log; the switches the running
        // order showed give the kinds.
        int airedTotal = watch->items(), loggedTotal = 0, switches = 0;
        for (int v : logLines) loggedTotal += v;
        for (int v : watch->switchesByKind) switches += v;
        std::printf(
            "items on air: %d (%d from the decks, %d sweepers and voice tracks over the "
            "music); Main log item lines: %d, items the witness heard %d  [%s]\n",
            airedTotal, watch->playerStarts, watch->sweeperStarts, loggedTotal,
            int(heardNumbers.size()), goal(int(heardNumbers.size()) == loggedTotal));
        // The samples see starts and switches 2 ms apart at best, and none while the thread is
        // held: a start can be taken for the wrong switch. They say where to look; the witness
        // above is the count.
        std::printf("    switches seen in the running order: %d\n", switches);
        std::printf("    player starts with no switch since the previous start: %d\n",
                    watch->startsWithoutSwitch);
        for (const QString& l : watch->startsWithoutSwitchLines) std::printf("%s\n", qPrintable(l));
        std::printf(
            "    switches with no start seen since the one before: %d heard whole between two "
            "samples (counted above), %d with no start\n",
            watch->heardBetweenSamples, watch->switchesWithoutStart);
        for (const QString& l : watch->unseenStartLines) std::printf("%s\n", qPrintable(l));
        for (auto it = watch->switchesByKind.cbegin(); it != watch->switchesByKind.cend(); ++it)
            std::printf("    switched  %-20s %6d\n", qPrintable(kindWord(it.key())), it.value());
        for (auto it = logLines.cbegin(); it != logLines.cend(); ++it)
            std::printf("    logged    %-20s %6d\n", qPrintable(it.key()), it.value());
        for (auto it = watch->heardByKind.cbegin(); it != watch->heardByKind.cend(); ++it)
            std::printf("    started   %-20s %6d\n", qPrintable(kindWord(it.key())), it.value());
        // Each item heard, once in every log of its kind: heard as the output took it.
        std::printf("every item heard once in every log, by kind:\n");
        auto compare = [&](qint32 kind, const char* log, qint64 logged) {
            const int heard = witnessed.value(kind);
            std::printf("    %-5s heard %6d, %-28s %6lld  [%s]\n", qPrintable(kindWord(kind)),
                        heard, log, (long long)logged, goal(logged == heard));
        };
        const qint32 kinds[] = {kSong, kJingle, kCommercial, kEvent, kSweeper, kVoiceTrack};
        for (const qint32 kind : kinds)
            compare(kind, "Main log lines", logLines.value(kindWord(kind)));
        compare(kSong, "Music log lines", folderLines.value(QStringLiteral("Music")));
        compare(kJingle, "Jingles log lines", folderLines.value(QStringLiteral("Jingles")));
        compare(kCommercial, "Spots log lines", folderLines.value(QStringLiteral("Spots")));
        compare(kEvent, "Events log lines", folderLines.value(QStringLiteral("Events")));
        std::printf(
            "    TRSW+TRVT heard %6d, Sweepers & VoiceTracks lines %6d  [%s]\n",
            witnessed.value(kSweeper) + witnessed.value(kVoiceTrack),
            folderLines.value(QStringLiteral("Sweepers & VoiceTracks")),
            goal(folderLines.value(QStringLiteral("Sweepers & VoiceTracks")) ==
                 witnessed.value(kSweeper) + witnessed.value(kVoiceTrack)));
        if (customLines >= 0)
            compare(kSong, "custom song log lines", customLines);
        else
            std::printf("    the custom song log is off\n");
        compare(kSong, "snMusicBroadcasts rows", songRows);
        std::printf("    SONG  snMusicBroadcasts rows doubled %lld  [%s]\n", (long long)songDoubles,
                    goal(songDoubles == 0));
        compare(kCommercial, "Com_SpotLog rows", spotRows);
        std::printf("    SPOT  Com_SpotLog rows doubled %lld  [%s]\n", (long long)spotDoubles,
                    goal(spotDoubles == 0));
        std::printf("    SPOT  heard at least one commercial  [%s]\n",
                    goal(programmeH < 1 || witnessed.value(kCommercial) > 0));
        if (faults)
            std::printf(
                "faults: %d database holds (%d could not be taken), %d logs-disk fills "
                "(the last of %lld bytes), %d UDP floods (%lld datagrams)\n",
                faults->locks, faults->lockFailures, faults->fills, (long long)faults->filledBytes,
                faults->floods, (long long)faults->floodedDatagrams);
        if (watch->stallAt != StudioWatch::kStallNone)
            std::printf("stalls of the studio's thread: %d of %d ms wall (%s, %d moments seen)\n",
                        watch->stalls, watch->stallMs,
                        watch->stallAt == StudioWatch::kStallMix ? "before a mix point"
                                                                 : "at a fired start",
                        watch->stallMoments);
        std::printf("underruns: %lld  [%s]\n", (long long)underruns, goal(underruns == 0));
        std::printf("load average at the start %s, at the end %s (%d cores)\n",
                    qPrintable(loadAtStart), qPrintable(loadAtEnd), QThread::idealThreadCount());
        reportUnderruns(journal, *watch, machineLoad, output, runStartUs, speed);
        std::printf("\"No sound\" clock: worst wake-up lateness %.2f ms (wall)\n",
                    worstLatenessUs / 1000.0);
        std::printf(
            "studio thread: longest wait between two 2 ms samples %lld ms wall (%.2f s "
            "programme), ending %s\n",
            (long long)watch->longestWallGapMs, watch->longestWallGapMs * speed / 1000.0,
            qPrintable(watch->longestGapAt.toString(QStringLiteral("dd/MM hh:mm:ss"))));
        int problemRows = 0;
        for (int v : problems) problemRows += v;
        std::printf("problem rows: %d\n", problemRows);
        for (auto it = problems.cbegin(); it != problems.cend(); ++it)
            std::printf("    %5d  %s\n", it.value(), qPrintable(it.key()));
        std::printf("windows closed unanswered: %d\n", int(dialogs.size()));
        for (int i = 0; i < std::min<int>(10, int(dialogs.size())); ++i)
            std::printf("    %s\n", qPrintable(dialogs[i]));
        std::printf("message boxes: %d\n", int(boxes.size()));
        for (int i = 0; i < std::min<int>(10, int(boxes.size())); ++i)
            std::printf("    %s\n", qPrintable(boxes[i]));
        if (modeAtStart != kAutomation) {
            std::printf("the studio did not start in automation (mode %d)  [MISSED]\n",
                        int(modeAtStart));
            status = 1;
        }
    }
    std::fflush(stdout);

    // 5. Clean up: the program's globals, then the folders.
    if (!tmpfsAt.isEmpty() && !terminated) {
        QString umountError;
        runAsRoot({QStringLiteral("umount"), tmpfsAt}, &umountError);
    }
    StopListeningForLaterInstances();
    closeAllConnections();
    setMessageBoxPresenter({});
    setProgramEndHandler({});
    setScreenProbe({});
    Clock::clearTimeScale();
    if (parser.isSet("keep")) {
        std::printf("program folder kept\n");
        // A kept folder outlives the run: hand it over before the temporary folder goes.
        const QString kept = QDir::tempPath() + QStringLiteral("/brivon-soak-kept");
        QDir(kept).removeRecursively();
        QDir().rename(folder->path(), kept);
        std::printf("  %s\n", qPrintable(kept));
    }
    App::setPath(QString());
    folder.reset();
    return status;
}
