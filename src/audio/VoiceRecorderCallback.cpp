#include "audio/VoiceRecorderCallback.h"

#include <QtEndian>
#include <cstring>
#include <new>

namespace brivon::VoiceRecorderCallback {

namespace {
// About 23 seconds of audio between two drains.
constexpr std::size_t kRingBytes = 4u << 20;

void putU32(char* at, quint32 v) { qToLittleEndian<quint32>(v, at); }
void putU16(char* at, quint16 v) { qToLittleEndian<quint16>(v, at); }
}  // namespace

QByteArray WaveHeader() {
    QByteArray h(kHeaderBytes, '\0');
    char* p = h.data();
    std::memcpy(p, "RIFF", 4);
    putU32(p + 4, 0);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    putU32(p + 16, 16);
    putU16(p + 20, 1);
    putU16(p + 22, 2);
    putU32(p + 24, 44100);
    putU32(p + 28, 4 * 44100);
    putU16(p + 32, 32 / 8);
    putU16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    putU32(p + 40, 0);
    return h;
}

Take& Take::instance() {
    static Take take;
    return take;
}

Take::Take() : m_ring(kRingBytes) {}

void Take::Begin() {
    m_buffer = QByteArray(kBufferStep, '\0');
    std::memcpy(m_buffer.data(), WaveHeader().constData(), kHeaderBytes);
    m_recordedLength = kHeaderBytes;
    m_hasBuffer = true;
    m_head.store(0);
    m_tail.store(0);
    m_failed.store(false);
}

void Take::Free() {
    m_buffer = QByteArray();
    m_recordedLength = 0;
    m_hasBuffer = false;
}

bool Take::Callback(sound::Handle, const void* data, std::uint32_t bytes) {
    if (m_failed.load(std::memory_order_relaxed)) {
        RecordChannel.store(0);
        return false;
    }
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    const std::size_t tail = m_tail.load(std::memory_order_acquire);
    const std::size_t used = head - tail;
    if (used + bytes > m_ring.size()) {
        m_failed.store(true);
        RecordChannel.store(0);
        return false;
    }
    const char* in = static_cast<const char*>(data);
    const std::size_t at = head % m_ring.size();
    const std::size_t first = std::min<std::size_t>(bytes, m_ring.size() - at);
    std::memcpy(m_ring.data() + at, in, first);
    std::memcpy(m_ring.data(), in + first, bytes - first);
    m_head.store(head + bytes, std::memory_order_release);
    return true;
}

bool Take::Drain() {
    for (;;) {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        const std::size_t head = m_head.load(std::memory_order_acquire);
        if (head == tail) break;
        const std::size_t at = tail % m_ring.size();
        const std::size_t n = std::min<std::size_t>(head - tail, m_ring.size() - at);
        if (!Append(m_ring.data() + at, qint32(n))) {
            m_failed.store(true);
            return false;
        }
        m_tail.store(tail + n, std::memory_order_release);
    }
    return !m_failed.load();
}

bool Take::Append(const char* data, qint32 bytes) {
    if (!m_hasBuffer || bytes < 0) return false;
    if (qint64(m_recordedLength) + bytes > m_limit) return false;
    if (m_recordedLength % kBufferStep + bytes >= kBufferStep) {
        const qint64 grown =
            (qint64(m_recordedLength + qint64(bytes)) / kBufferStep + 1) * kBufferStep;
        try {
            m_buffer.resize(qsizetype(std::min<qint64>(grown, m_limit + kBufferStep)));
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (m_buffer.size() < qsizetype(m_recordedLength) + bytes) return false;
    }
    std::memcpy(m_buffer.data() + m_recordedLength, data, std::size_t(bytes));
    m_recordedLength += bytes;
    return true;
}

void Take::FinishHeader() {
    if (!m_hasBuffer || m_buffer.size() < kHeaderBytes) return;
    putU32(m_buffer.data() + 4, quint32(m_recordedLength - 8));
    putU32(m_buffer.data() + 40, quint32(m_recordedLength - kHeaderBytes));
}

}  // namespace brivon::VoiceRecorderCallback
