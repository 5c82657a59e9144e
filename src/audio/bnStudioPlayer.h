#pragma once
// The one audio player: a file at a time as a decoding source plugged into an output group's
// mixer, with fades, bed ducking and a small transport of its own (time, position slider, play,
// stop, Autoplay). Its 100 ms timer notices the end of the item, completes fades and ducks the
// player while the host marks it as a bed; it rests while no item is loaded. UI thread only; the engine slides the volume on its
// own thread.

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <utility>

#include "audio/ControlProperties.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

// Tells the level meters that a player started to sound: meters resting at silence look again.
class PlayerActivity : public QObject {
    Q_OBJECT
public:
    static PlayerActivity* instance();
signals:
    void started();
};

class bnStudioPlayer : public QWidget, public ControlProperties<bool> {
    Q_OBJECT
public:
    explicit bnStudioPlayer(QWidget* parent = nullptr);
    ~bnStudioPlayer() override;

    // True from PleaseFadeOut until the next Play, load or unload.
    bool FadingOut = false;

    // Output numbers 1 and 2 play into MixerStream2, 3 into MixerStream1, 4 into MixerStream3.
    void initSound(qint32 OutDevice = -1, qint16 PlayerVersion = 1,
                   const QString& PlayerInitializer = QStringLiteral("UNKNOWN"));
    QVariant Pause();
    // "OK" when the item plays (also when it played already), an error text when it cannot start,
    // the empty text when there is nothing to play.
    QString Play();
    void PleaseFadeOut(double OriginalSpeed, bool ForceThread = false);
    void Refresh() {}
    QVariant StopPlay();
    void UnloadFile();


    bool BedVolume() const { return m_bed; }
    void setBedVolume(bool value);
    // Seconds, two decimals; -1 without a channel.
    float CurrentPosition() const;
    void setCurrentPosition(float seconds);
    // Seconds, two decimals; 0 without a channel. Writing only stores the value.
    float Duration() const;
    void setDuration(float seconds);
    // The loaded file, "" without a channel. Writing loads the file at once.
    QString filename() const;
    void setFilename(const QString& path);
    // 0 stopped or nothing loaded, 1 paused, 2 playing. Writing raises run-time error 382.
    qint32 PlayState();
    void setPlayState(qint32 value);
    qint32 volume() const { return m_setVolume; }
    void setVolume(qint32 value);

    // Prepares a file that the next Play opens; "" clears the player.
    void PreLoadFile(const QString& NewFileName);
    // Files the studio's players will open soon: they are opened now on the engine's opener
    // thread (their exact lengths measured when the settings ask for them), so that a player
    // loading one later only takes the ready source.
    static void OpenAhead(const QStringList& fileNames);
    void SetCompressorOff() {}
    void SetCompressorOn() {}
    void CreateNormalizerDSP() {}
    void ResetPlayerNonStop();
    void ReallyLoadFile();
    QList<QWidget*> Controls() const;
    void SetMonitorDefaultAutoplay();

    // The supervision tick (Timer1), callable directly.
    void Timer1_Timer();

    // Pre-armed start, for sample-accurate mixes while the bookkeeping stays on a timer.
    // Arms this player to start at the very sample at which `reference`'s item reaches
    // `bytePos` (bytes of its playback, 176400 a second, as Engine::position counts them). The
    // engine decides the start inside its render pass, however late the UI thread is.
    // - This player's item must be loaded (a pending PreLoadFile item is loaded now) and not
    //   playing. Set its start position first; the volume is set here as Play sets it, and
    //   FadingOut is cleared.
    // - When it fires, armedStartFired() follows on the UI thread; a later Play() finds the
    //   player playing and leaves it where it is (no seek back).
    // - A position the reference has passed already starts this player at once. While the
    //   reference is paused the arm waits.
    // - Arming again replaces the arm; disarm(), Play(), Pause(), StopPlay(), a load or unload
    //   of either player's item cancel it.
    // Returns false, leaving nothing armed, when either player has no item, this one plays
    // already, or the engine refuses (Engine::lastError() tells why).
    bool armStartAt(const bnStudioPlayer* reference, qint64 bytePos);
    // Cancels an arm that has not fired; true when one was cancelled.
    bool disarm();
    bool isArmed() const;
    // The file the last arm started by itself: while it sounds, and also once it has ended and
    // the supervision let it go, until a caller plays, pauses, stops, loads, unloads or arms
    // this player again. Empty while the arm waits, after it was cancelled, and without one.
    // A caller that was held up past the whole item learns from it that the item was heard.
    QString armStartedFile() const;

    sound::Handle channel() const { return m_channel; }
    sound::Handle outputGroup() const { return m_outputGroup; }
    qint16 outputNumber() const { return m_outputNumber; }
    QString playerName() const { return m_playerName; }
    // The loaded-file field itself, with its diagnostic text after a failed load.
    QString loadedFileField() const { return m_loadedFile; }
    // Where the item ended by itself (its source ran dry or reached its length), -1 while it
    // did not; until the next Play or load.
    float endedAt() const { return m_endedAt; }
    QString pendingFile() const { return m_pendingFile; }

    QTimer* Timer1;
    QFrame* shpBackground;
    QSlider* Slider1;
    QLabel* lblTime;
    QLabel* lblFileDisplay;
    QLabel* lblCurrentState;
    QLabel* lblFilename;
    QLabel* lblCurrentPos;
    ui::EnhancedButton* cmdPlay;
    ui::EnhancedButton* cmdStop;
    ui::EnhancedButton* cmdPause;
    QCheckBox* chkAutoplay;

signals:
    // A property was written (its saved name: "Filename", "Volume", "CurrentPosition"...).
    void PropertyChanged(const QString& name);
    // The armed start fired: the item plays from the sample its arm named.
    void armedStartFired();

protected:
    void announceProperty(const char* name) override { emit PropertyChanged(name); }
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Slider positions are thousandths of the seconds (the slider's own unit); the widget works
    // in whole steps of a millionth of that.
    double sliderValue() const;
    void setSliderValue(double value);
    void setSliderMax(double value);
    void endItem();
    // The source played to its end and is still plugged in, unpaused: a seek would sound it again.
    bool ranOutUnpaused() const;
    void layoutControls();
    void lblTime_Click();
    // The file's name in lblFileDisplay: whole when it fits the label, else elided with its whole
    // text in the tool tip (made again whenever the label's width changes).
    void showFileName(const QString& name);
    void fitFileName();
    void Slider1_MouseDown();
    void Slider1_Scroll();
    void Slider1_MouseUp();
    void cmdStop_Click();

    sound::Handle m_channel = 0;
    sound::Handle m_outputGroup = 0;
    qint16 m_outputNumber = 0;
    QString m_playerName;
    QString m_loadedFile = QStringLiteral("0");
    QString m_pendingFile;
    qint32 m_setVolume = 0;
    bool m_bed = false;
    float m_storedPosition = 0;
    float m_endedAt = -1;
    // What the last arm did (see armStartedFile); `m_armFile` is its item.
    enum class ArmState { None, Waiting, Fired };
    mutable ArmState m_armState = ArmState::None;
    QString m_armFile;
    // Waiting becomes Fired once the engine has started the source, None once the arm is gone
    // with the source still paused (a disarm, or the reference let go of its item).
    void settleArm() const;
    // The supervision's time text and the whole seconds it shows (made again when they move).
    QString m_timeText;
    std::pair<qint64, qint64> m_timeTextKey{-1, -1};
    float m_storedDuration = 0;
    bool m_supervising = false;  // Timer1 runs from initSound, while an item is loaded
    int m_timeWidth = 0;
    QString m_fileName;  // what lblFileDisplay stands for
};

}  // namespace brivon
