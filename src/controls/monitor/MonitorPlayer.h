#pragma once
// The small monitor's player: one file on one output device of the sound engine, its position
// and length in milliseconds, play and stop, and the started and stopped signals (stopped also
// when the file plays to its end, which puts the position back to the start). The file is opened
// with its exact length by the step after a new file name (or by the first play). Buffer count
// and size are kept for the host; the engine buffers by itself. Failures raise VbError with the
// source "MonitorPlayer". Device numbers are the engine's: 0 the "No sound" device, 1... the
// sound cards, -1 the default card. UI thread only (engine notices arrive queued).

#include <QObject>
#include <QString>

#include "platform/sound/SoundEngine.h"

namespace brivon::controls {

class MonitorPlayer : public QObject {
    Q_OBJECT
public:
    explicit MonitorPlayer(QObject* parent = nullptr);
    ~MonitorPlayer() override;

    qint32 Position() const;  // 0 without an open file
    void setPosition(qint32 ms);
    qint32 Length() const;  // 0 without an open file
    QString FileName() const { return m_fileName; }
    // Selects a file (closing the one open); an empty name selects none.
    void setFileName(const QString& name);
    qint32 NumBuffers() const { return m_numBuffers; }
    void setNumBuffers(qint32 count);
    qint32 DeviceID() const { return m_deviceId; }
    void setDeviceID(qint32 device);  // used from the next opened file on
    qint32 BufferSize() const { return m_bufferSize; }
    void setBufferSize(qint32 bytes);

    // Starts at the current position, then emits Started.
    void Play();
    // Stops where it is; emits Stopped when something played.
    void Stop();
    // The step after a new file name: opens the file, so that its length is known.
    void AfterNewFile();
    bool Playing() const { return m_playing; }

signals:
    void Started();
    void Stopped();

private:
    void open();
    void close();
    void sourceEnded(sound::Handle handle);

    QString m_fileName;
    qint32 m_numBuffers = 50;
    qint32 m_deviceId = 0;
    qint32 m_bufferSize = 4096;
    qint32 m_pendingPosition = 0;  // set before the file was open
    sound::Handle m_source = 0;
    bool m_playing = false;
};

}  // namespace brivon::controls
