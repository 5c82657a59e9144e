/*
 * Measures the exact length of audio files by decoding them to the end, and keeps the results by
 * path and file version. A caller either asks for a length now through exactFrames, or names files
 * early through ahead, which feeds a queue that one thread, started on first need, works through
 * in run. Both ways share one mutex and one condition variable, and the disk and the decoder are
 * used with that mutex released. The version of a file is read before and after a measurement, and
 * a length is kept when the two agree.
 */
#include "platform/sound/LengthScan.h"

#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/sound/Decoder.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/UnderrunJournal.h"

namespace brivon::sound {

namespace {
// Lengths kept; a station's library can be larger, and a length missing is only measured again.
constexpr std::size_t kKeptLimit = 4096;
// Files waiting for the scan thread; older requests are dropped first.
constexpr std::size_t kQueueLimit = 8;
}  // namespace

LengthScan& LengthScan::instance() {
    static LengthScan scan;
    return scan;
}

LengthScan::~LengthScan() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        // run sets and clears m_current under this mutex, and the decoder is a local of its loop,
        // so the pointer cannot go stale while the lock is held here.
        if (m_current) m_current->interrupt();
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

std::int64_t LengthScan::decodeToEnd(Decoder& decoder) {
    std::vector<float> buffer(16384 * 2);
    std::int64_t total = 0;
    for (;;) {
        // A frame takes two floats. A short read, zero included, ends the loop: 40000 frames
        // arrive as 16384, 16384 and 7232, and the last one stops it.
        const std::int64_t n = decoder.read(buffer.data(), 16384);
        total += n;
        if (n < 16384) break;
    }
    return decoder.undecodable() ? kUndecodable : total;
}

LengthScan::Version LengthScan::versionOf(const QString& path) {
    // A file written again, or replaced by another under its name, is another version.
    struct stat st {};
    // stat follows links, so a link counts as the file it leads to. The default Version has size
    // -1, which the callers test for "no regular file".
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            std::int64_t(st.st_ino), std::int64_t(st.st_dev)};
}

bool LengthScan::knownLocked(const QString& path, const Version& v, std::int64_t* frames) {
    const auto it = m_kept.find(path);
    if (it == m_kept.end() || !(it->second.version == v)) return false;
    // A hit renews the entry, so keepLocked evicts the length that has gone unused the longest.
    it->second.used = ++m_useCounter;
    if (frames) *frames = it->second.frames;
    return true;
}

void LengthScan::keepLocked(const QString& path, const Version& v, std::int64_t frames) {
    // A failed opening (-1) is not kept, so the next request tries again; kUndecodable (-2) is
    // kept.
    if ((frames < 0 && frames != kUndecodable) || v.size < 0) return;
    if (m_kept.size() >= kKeptLimit && !m_kept.count(path)) {
        auto oldest = m_kept.begin();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        m_kept.erase(oldest);
    }
    m_kept[path] = Kept{v, frames, ++m_useCounter};
}

std::int64_t LengthScan::exactFrames(const QString& path,
                                     const std::function<std::int64_t()>& measure) {
    const Version v = versionOf(path);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Measuring the same file twice at once would only take twice as long.
        m_changed.wait(lock, [&] { return m_scanning != path || m_quit; });
        std::int64_t frames = -1;
        // After a wait for the scan thread, its result is normally found here and nothing is
        // decoded twice.
        if (knownLocked(path, v, &frames)) return frames;
        m_callerMeasuring.insert(path);
    }
    const std::int64_t frames = measure();
    // The file may have changed while it was read: kept only under the version read before.
    const bool unchanged = versionOf(path) == v;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Erased by iterator, not by key: two openings may measure the same path at once, and each
    // must remove just its own entry.
    m_callerMeasuring.erase(m_callerMeasuring.find(path));
    ++m_measured;
    if (unchanged) keepLocked(path, v, frames);
    return frames;
}

void LengthScan::ahead(const QStringList& paths) {
    // The disk is asked before the lock is taken: a slow share must not hold up an opening.
    std::vector<std::pair<QString, Version>> files;
    for (const QString& path : paths)
        if (!path.isEmpty()) files.emplace_back(path, versionOf(path));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_quit) return;
        for (const auto& [path, v] : files) {
            if (v.size < 0 || path == m_scanning) continue;
            if (std::find(m_queue.begin(), m_queue.end(), path) != m_queue.end()) continue;
            const auto it = m_kept.find(path);
            if (it != m_kept.end() && it->second.version == v) continue;
            m_queue.push_back(path);
            // A ninth waiting path pushes out the one at the front.
            if (m_queue.size() > kQueueLimit) m_queue.pop_front();
        }
        if (m_queue.empty()) return;
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

void LengthScan::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_quit || !m_queue.empty(); });
        if (m_quit) return;
        const QString path = m_queue.front();
        m_queue.pop_front();
        // Set in the same hold of the lock as the pop, so exactFrames cannot slip in between and
        // miss that this path is taken.
        m_scanning = path;
        Decoder decoder;
        m_current = &decoder;
        lock.unlock();
        const Version v = versionOf(path);
        std::int64_t frames = -1;
        bool measured = false;
        {
            std::lock_guard<std::mutex> check(m_mutex);
            // A file an opening is measuring right now is left to it.
            measured =
                v.size >= 0 && !knownLocked(path, v, nullptr) && !m_callerMeasuring.count(path);
        }
        if (measured) {
            BusyScope busy(BusyLane::Scan, "measuring a length ahead");
            if (decoder.openFile(path) == kOk) frames = decodeToEnd(decoder);
        }
        const bool unchanged = versionOf(path) == v;
        lock.lock();
        m_current = nullptr;
        m_scanning.clear();
        // On quitting the decoder was interrupted and its count may be partial, so the result is
        // thrown away.
        if (measured && !m_quit) {
            ++m_measured;
            if (unchanged) keepLocked(path, v, frames);
        }
        // Wakes the openings that wait in exactFrames for this path.
        m_changed.notify_all();
    }
}

std::size_t LengthScan::keptCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kept.size();
}

std::int64_t LengthScan::measuredCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_measured;
}

void LengthScan::forget() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_kept.clear();
}

}  // namespace brivon::sound
