#pragma once
// Exact lengths of files by decoding them whole (sources opened with kStreamPrescan). A length
// is measured once per version of a file (its size, modification time and inode) and kept, and
// files named ahead of their opening are measured on a thread of their own, so that an on-air
// switch opens its next item without decoding minutes of audio on the calling thread.
//
// Thread rules: any thread may call; the scan thread takes no engine lock and touches no engine
// state. An opening of a file the scan thread is measuring waits for that measurement.

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace brivon::sound {

class Decoder;

class LengthScan {
public:
    static LengthScan& instance();
    ~LengthScan();

    // A length of a file whose data does not decode (Decoder::undecodable): kept like a length,
    // so that every opening of that version refuses it without decoding it again.
    static constexpr std::int64_t kUndecodable = -2;
    // Frames of a decoder read to its end from where it stands, or kUndecodable.
    static std::int64_t decodeToEnd(Decoder& decoder);

    // The exact length of a file in frames: kept, being measured ahead (waited for) or measured
    // now with `measure`. -1 when it cannot be opened (not kept), kUndecodable.
    std::int64_t exactFrames(const QString& path, const std::function<std::int64_t()>& measure);
    // Queues files for the scan thread; files already known or queued are passed over, and the
    // queue keeps the newest few.
    void ahead(const QStringList& paths);

    // For tests: lengths kept, and measurements made by decoding since the start.
    std::size_t keptCount() const;
    std::int64_t measuredCount() const;
    void forget();

    // A version of a file: its size, modification time and inode (size -1: no regular file).
    struct Version {
        std::int64_t size = -1, modifiedNs = -1, inode = -1, device = -1;
        bool operator==(const Version&) const = default;
    };
    static Version versionOf(const QString& path);

private:
    struct Kept {
        Version version;
        std::int64_t frames = -1;
        std::uint64_t used = 0;
    };
    bool knownLocked(const QString& path, const Version& v, std::int64_t* frames);
    void keepLocked(const QString& path, const Version& v, std::int64_t frames);
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unordered_map<QString, Kept> m_kept;
    std::deque<QString> m_queue;
    QString m_scanning;
    std::unordered_multiset<QString> m_callerMeasuring;  // files openings are measuring
    std::uint64_t m_useCounter = 0;
    std::int64_t m_measured = 0;
    bool m_quit = false;
    Decoder* m_current = nullptr;  // the scan thread's decoder, for an interrupt at exit
    std::thread m_thread;
};

}  // namespace brivon::sound
