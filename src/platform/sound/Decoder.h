#pragma once
// FFmpeg decoding to interleaved float stereo at 44100 Hz.
//
// Thread rules: one Decoder is used by one thread at a time (the source's worker thread, or the
// creating thread before the worker starts). It blocks on disk and network reads, so it never
// runs on an audio thread.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

namespace brivon::sound {

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Open a file, a memory image or a network address (http, https, icecast). Returns an
    // engine error code (0 on success).
    int openFile(const QString& path);
    int openMemory(const QByteArray& data);
    int openUrl(const QString& url, int timeoutMs);

    // Reads up to frames frames; 0 at the end (or after a decoding error, taken as the end).
    std::int64_t read(float* out, std::int64_t frames);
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
