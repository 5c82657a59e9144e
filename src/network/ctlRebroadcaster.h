#pragma once
// The rebroadcaster control: relays an internet stream or a sound card's line input into a mixer
// of the sound engine beside the studio players, fades it in and out, watches its level, decoding
// progress and connection every 500 ms, reports whether audio is present and reopens a stream
// that stays silent. The studio's rebroadcast modes drive one; the sources window tests with
// another on the preview mixer.
//
// The state fields of onair::Rebroadcaster keep their names: CurrentPipe is the source type
// ("LINE", "STREAM" or empty), CurrentDeviceOrURL the source device (the card index as text, or
// the stream address) and FullyPlaying whether the relay stands at full volume (on air).
//
// Only network addresses reach the decoder (http, https, icecast); a line waits at most 3 s for
// its first buffer without blocking the event loop. A source that does not join the mixer is
// freed and reported as not ready.
//
// A stream connects and decodes its first frame on a connecting thread of its own, since a live
// server takes seconds to give the first frames: PrepaireForRebroadcast answers at once, the
// stream joins the mixer at volume 0 when connected, and a fade asked for meanwhile is applied
// then. A newer start or a disconnection cancels the attempt in flight; its source, if any, is
// freed unheard.
//
// Thread rules: user-interface thread only, except the connecting threads, which only call the
// sound engine and hand their result back as a queued call; the destructor cancels and joins
// them. The sound engine decodes and records on its own.

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "onair/engine/Rebroadcaster.h"

class QLabel;
class QProgressBar;

namespace brivon {

class ctlRebroadcaster : public QWidget, public onair::Rebroadcaster {
    Q_OBJECT
public:
    explicit ctlRebroadcaster(QWidget* parent = nullptr);
    ~ctlRebroadcaster() override;

    quint32 MixerHandle = 0;

    void InitControl(quint32 mixerStream) override;
    void StopAndUnloadStreaming();
    void CloseDownControl() override;
    qint16 GetInputDevicesCount() const { return 0; }
    QString GetInputDeviceDesc(int) const { return QString(); }
    qint16 PrepaireForRebroadcast(const QString& sourceType, const QString& device) override;
    void StartPlayback(int fadeMs) override;
    void StopPlayback(int fadeMs) override;
    void DisconnectFromSource() override;
    void DiscoennectAndCloseDown() override;
    void setVisible(bool visible) override;

signals:
    // A stream's connection has been made (true) or has failed (false).
    void streamOpened(bool opened);

public:
    // The timers' ticks (tests call them directly).
    void tmrSilenceDetection_Timer();
    void tmrReconnector_Timer();

    // Read-outs of the panel and the private state, for the hosting windows and tests.
    quint32 channel() const { return m_channel; }
    QString status() const;
    bool streamMode() const { return !m_streamMode.isEmpty(); }
    int silenceTrigger() const { return m_silenceTrigger; }
    // The lamps' colours: "red", "green", "yellow", "white".
    QString streamingLamp() const { return m_streamingLamp; }
    QString audioLamp() const { return m_audioLamp; }
    bool initializingLampShown() const;
    int meter() const;
    // A stream's connection is being made on its connecting thread.
    bool connecting() const { return m_attempt != nullptr; }

    // The longest wait for a line's first buffer (milliseconds).
    static constexpr int kLineBufferWaitMs = 3000;

    QTimer tmrReconnector;
    QTimer tmrSilenceDetection;

private:
    // One connection to a stream address, made on its own thread.
    struct Attempt {
        quint64 id = 0;
        QString url;
        std::atomic<bool> cancel{false};
        std::atomic<bool> finished{false};
        quint32 handle = 0;  // written by the thread before `finished`
        int error = 0;
        std::thread thread;
    };
    qint16 StartBuffering(const QString& url);
    void connected(quint64 id);
    void cancelConnecting();
    void reapAttempts(bool all);
    qint16 StartLine(int card);
    void showStatus(const QString& text);
    void setLamp(QLabel* lamp, QString& colourName, const char* colour);

    QLabel *lblPlayerStatus, *lblStreaming, *lblAudioPresent, *shStreaming, *chAudioPresent,
        *chInitializing;
    QWidget* picVumeter;
    QProgressBar* PB;

    quint32 m_channel = 0;
    Attempt* m_attempt = nullptr;  // the attempt whose result is awaited
    quint64 m_attemptsMade = 0;
    std::vector<std::unique_ptr<Attempt>> m_attempts;  // every thread not yet joined
    bool m_wantOnAir = false;                          // the host's last fade asked for full level
    int m_wantFadeMs = 0;
    QString m_streamMode;
    QString m_streamUrl;
    bool m_connected = false;
    bool m_stalled = false;
    QDateTime m_preparedAt;
    bool m_disconnectPending = false;
    int m_silenceTrigger = 20;
    int m_reconnectCount = 0;
    // A stream that does not open is told as a problem once while it keeps failing (the
    // reconnection tries again every few seconds), and again once it opened and failed anew.
    bool m_openFailureTold = false;
    std::int64_t m_lastPosition = 0;
    int m_silentTicks = 0;
    QString m_streamingLamp = QStringLiteral("white");
    QString m_audioLamp = QStringLiteral("red");
};

// Registers the studio's rebroadcaster (made on first use) with the on-air engine.
void InstallRebroadcaster();

}  // namespace brivon
