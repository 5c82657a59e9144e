#pragma once
// FFmpeg decoding to interleaved float stereo at 44100 Hz.
//
// Thread rules: one Decoder is used by one thread at a time (the source's worker thread, or the
// creating thread before the worker starts). It blocks on disk and network reads, so it never
// runs on an audio thread.
//
// Opening is bounded: only regular files are opened (a FIFO or a device would block the opening
// thread), the open has a deadline, and a stream whose sample rate or channel count lies outside
// the sane bounds below is refused before any resampler exists (a damaged header could otherwise
// ask for a resampler of a billion Hz, or hours of output from a second of data).

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

namespace brivon::sound {

constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 384000;
constexpr int kMaxChannels = 8;
constexpr int kOpenDeadlineMs = 5000;  // files and memory images; addresses have their own

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Open a file, a memory image or a network address (http, https, icecast). Returns an
    // engine error code (0 on success): kErrFileOpen for a missing or non-regular file,
    // kErrFormat for a rate or channel count out of bounds, kErrTimeout past the deadline.
    int openFile(const QString& path);
    int openMemory(const QByteArray& data);
    // An address's open also gives up, with kErrTimeout, once *cancel turns true.
    int openUrl(const QString& url, int timeoutMs, const std::atomic<bool>* cancel = nullptr);

    // Reads up to frames frames; 0 at the end (or after a decoding error, taken as the end).
    std::int64_t read(float* out, std::int64_t frames);
    // Read to its end, the data did not decode: the demuxer or the codec reported damage and
    // less than half of the length the container declares came out. A file cut short decodes
    // what it holds without complaint and is not undecodable; one that plays a fraction of its
    // length as garbage or silence, between the libraries' errors, is.
    bool undecodable() const;
    // Positions the next read exactly at frame. False when the source cannot seek.
    bool seek(std::int64_t frame);
    // The container's idea of the length in frames, -1 when unknown.
    std::int64_t estimatedFrames() const;
    // Frames handed out by read() since the last open or seek, plus the seek target.
    std::int64_t position() const { return m_position; }
    bool isNetwork() const { return m_network; }
    bool connected() const { return m_connected.load(std::memory_order_relaxed); }
    // Makes a blocking network read give up (from any thread).
    void interrupt() { m_interrupt.store(true); }

private:
    struct Impl;
    int openCommon();
    int openUrlWithin(const QString& url, int timeoutMs);
    bool decodeMore();  // appends to the pending buffer; false at the end
    std::unique_ptr<Impl> d;
    std::int64_t m_position = 0;
    bool m_network = false;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_interrupt{false};
};

// Silences FFmpeg and ALSA below errors; safe to call more than once.
void quietLibraries();

}  // namespace brivon::sound
