/*
 * Plays one file through a sound engine source that is created on demand and freed when another
 * file is selected. Without a source, a requested position is only remembered, and open hands it
 * to the engine once the source exists. Positions cross the interface in milliseconds and are
 * converted to the engine's bytes here. m_playing decides whether a stop or an end notice leads to
 * Stopped, so each start is matched with at most one. Engine failures leave as VbError through
 * fail.
 */
#include "controls/monitor/MonitorPlayer.h"

#include <cmath>

#include "core/VbError.h"
#include "platform/StoredPath.h"

namespace brivon::controls {

using sound::Engine;

namespace {

constexpr int kPlayerErrorBase = kObjectErrorBase + 0x300;

QString engineErrorText(int code) {
    switch (code) {
        case sound::kErrFileOpen:
        case sound::kErrNotFile:
            return QStringLiteral("The file cannot be opened");
        case sound::kErrFormat:
        case sound::kErrFileForm:
        case sound::kErrNotAudio:
        case sound::kErrCodec:
        case sound::kErrDecode:
            return QStringLiteral("The file is not a sound the player can play");
        case sound::kErrDevice:
        case sound::kErrInit:
        case sound::kErrDriver:
            return QStringLiteral("The output device is not available");
        case sound::kErrPosition:
            return QStringLiteral("The position lies outside the file");
        default:
            return QStringLiteral("Sound engine error %1").arg(code);
    }
}

[[noreturn]] void fail(int code, const QString& text = QString()) {
    // The mask keeps the error number within 256 values above the base, also for a negative engine
    // code: -1 becomes 255.
    throw VbError(kPlayerErrorBase + (code & 0xFF), QStringLiteral("MonitorPlayer"),
                  text.isEmpty() ? engineErrorText(code) : text);
}

}  // namespace

MonitorPlayer::MonitorPlayer(QObject* parent) : QObject(parent) {
    // The queued connection runs the slot from this object's event loop, so a notice can arrive
    // after its source was freed or replaced; sourceEnded checks the handle for that reason.
    connect(Engine::notifier(), &sound::Notifier::sourceEnded, this, &MonitorPlayer::sourceEnded,
            Qt::QueuedConnection);
}

MonitorPlayer::~MonitorPlayer() { close(); }

qint32 MonitorPlayer::Position() const {
    if (!m_source) return m_pendingPosition;
    const std::int64_t bytes = Engine::position(m_source);
    if (bytes < 0) fail(Engine::lastError());
    // Bytes become milliseconds by way of the byte rate: half of kBytesPerSecond gives 500.
    return qint32(std::llround(double(bytes) * 1000.0 / double(sound::kBytesPerSecond)));
}

void MonitorPlayer::setPosition(qint32 ms) {
    if (ms < 0) fail(sound::kErrPosition);
    if (!m_source) {
        m_pendingPosition = ms;
        return;
    }
    // Rounding is done in whole frames before multiplying by the frame size, so the offset never
    // falls inside a frame.
    const std::int64_t frames = std::llround(double(ms) * sound::kRate / 1000.0);
    if (!Engine::setPosition(m_source, frames * sound::kBytesPerFrame)) fail(Engine::lastError());
}

qint32 MonitorPlayer::Length() const {
    if (!m_source) return 0;
    const std::int64_t bytes = Engine::length(m_source);
    if (bytes < 0) fail(Engine::lastError());
    return qint32(std::llround(double(bytes) * 1000.0 / double(sound::kBytesPerSecond)));
}

void MonitorPlayer::setFileName(const QString& name) {
    // Closing clears m_playing without emitting Stopped. A caller that needs the signal must call
    // Stop first.
    close();
    m_fileName = name;
    // A position remembered for the previous file must not carry over to the new one.
    m_pendingPosition = 0;
}

void MonitorPlayer::setNumBuffers(qint32 count) {
    if (count <= 0) fail(sound::kErrIllegalParam, QStringLiteral("Invalid number of buffers"));
    m_numBuffers = count;
}

void MonitorPlayer::setDeviceID(qint32 device) {
    if (device < -1) fail(sound::kErrDevice);
    m_deviceId = device;
}

void MonitorPlayer::setBufferSize(qint32 bytes) {
    if (bytes <= 0) fail(sound::kErrIllegalParam, QStringLiteral("Invalid buffer size"));
    m_bufferSize = bytes;
}

void MonitorPlayer::open() {
    if (m_source) return;
    if (m_fileName.isEmpty()) fail(sound::kErrFileOpen, QStringLiteral("No file to play"));
    // The source plays on the device it is made on: make it there, then give the calling
    // thread its own device back.
    const int previous = Engine::currentDevice();
    // A device that is already open is no failure here; another source may be using it.
    if (!Engine::openOutput(m_deviceId) && Engine::lastError() != sound::kErrAlready)
        fail(Engine::lastError());
    if (!Engine::setCurrentDevice(m_deviceId)) fail(Engine::lastError());
    const sound::Handle h =
        Engine::createFileSource(StoredPath::resolve(m_fileName), sound::kStreamPrescan);
    // The error is read before the device is switched back, since that engine call can replace the
    // last error.
    const int error = Engine::lastError();
    if (previous >= 0) Engine::setCurrentDevice(previous);
    if (!h) fail(error);
    m_source = h;
    if (m_pendingPosition > 0) {
        // m_source is set by now, so setPosition reaches the engine instead of storing the value
        // again. A position the engine refuses raises the error but leaves the file open.
        const qint32 at = m_pendingPosition;
        m_pendingPosition = 0;
        setPosition(at);
    }
}

void MonitorPlayer::close() {
    if (!m_source) return;
    Engine::freeSource(m_source);
    m_source = 0;
    m_playing = false;
}

void MonitorPlayer::AfterNewFile() {
    if (!m_fileName.isEmpty()) open();
}

void MonitorPlayer::Play() {
    // Does nothing when a source exists, so playing resumes at the current position.
    open();
    if (!Engine::play(m_source)) fail(Engine::lastError());
    // Set before the signal, so that slots already see Playing() as true.
    m_playing = true;
    emit Started();
}

void MonitorPlayer::Stop() {
    if (!m_playing) return;
    m_playing = false;
    if (m_source && !Engine::stop(m_source)) fail(Engine::lastError());
    emit Stopped();
}

void MonitorPlayer::sourceEnded(sound::Handle handle) {
    // Drops notices from an earlier source and those that arrive after Stop has already announced
    // the end.
    if (handle != m_source || !m_playing) return;
    m_playing = false;
    Engine::stop(m_source);
    Engine::setPosition(m_source, 0);  // a press of Play plays the file again
    emit Stopped();
}

}  // namespace brivon::controls
