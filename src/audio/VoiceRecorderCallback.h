#pragma once
// The voice recorder's take: one growing memory image of a WAV file (a 44-byte header, then
// 44100 Hz 16-bit stereo samples) and the capture that fills it.
//
// Thread rules: Callback() runs on the engine's recording thread (which may be an audio thread)
// and only copies the block into a ring allocated beforehand, never allocating, locking or
// logging. Everything else runs on the UI thread: Drain() moves the ring into the image, growing
// it by BufferStep, so that the image itself is never shared with the recording thread.

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/sound/SoundEngine.h"

namespace brivon::VoiceRecorderCallback {

constexpr qint32 kBufferStep = 200000;
constexpr qint32 kHeaderBytes = 44;

// The 44-byte header with both sizes 0.
QByteArray WaveHeader();

class Take {
public:
    static Take& instance();

    // A fresh image of BufferStep bytes holding the header; RecordedLength 44.
    void Begin();
    // Releases the image (RecordBuffer 0).
    void Free();
    bool HasBuffer() const { return m_hasBuffer; }

    // Recording thread: keeps the block for Drain(). False ends the recording: the take could
    // not grow, or the ring is full because the UI has not drained it for many seconds.
    bool Callback(sound::Handle handle, const void* data, std::uint32_t bytes);
    // UI thread: appends what the recording delivered; false once the take cannot grow (the
    // recording must then end, keeping what was captured).
    bool Drain();
    // UI thread: appends one block by the growth rule; false when the image cannot grow.
    bool Append(const char* data, qint32 bytes);
    // Writes RecordedLength - 8 at offset 4 and RecordedLength - 44 at offset 40.
    void FinishHeader();

    qint32 RecordedLength() const { return m_recordedLength; }
    qint32 BufferSize() const { return qint32(m_buffer.size()); }
    // The image as far as it is used.
    QByteArray Image() const { return m_buffer.left(m_recordedLength); }
    bool GrowthFailed() const { return m_failed.load(); }

    std::atomic<sound::Handle> RecordChannel{0};
    sound::Handle PlaybackStream = 0;

    // The largest image a take may reach (the 32-bit length); smaller in tests.
    void setLengthLimit(qint64 bytes) { m_limit = bytes; }

private:
    Take();
    QByteArray m_buffer;
    qint32 m_recordedLength = 0;
    bool m_hasBuffer = false;
    qint64 m_limit = 0x7FFFFFFF;

    // Single-producer single-consumer ring between the recording thread and the UI.
    std::vector<char> m_ring;
    std::atomic<std::size_t> m_head{0};  // written by the recording thread
    std::atomic<std::size_t> m_tail{0};  // written by the UI thread
    std::atomic<bool> m_failed{false};
};

}  // namespace brivon::VoiceRecorderCallback
