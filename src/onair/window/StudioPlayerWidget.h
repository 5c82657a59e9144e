#pragma once
// The studio's players: a bnStudioPlayer widget behind the engine's player port. The window
// layer registers them as the program's kind of player (InstallStudioPlayers); a window that
// shows or drives a player's widget reaches it through widgetOf. UI thread only.

#include <memory>

#include "audio/bnStudioPlayer.h"
#include "onair/engine/StudioPlayerPort.h"

namespace brivon::onair {

class StudioPlayerWidget final : public StudioPlayerPort {
public:
    StudioPlayerWidget() = default;

    bnStudioPlayer& widget() { return m_player; }
    const bnStudioPlayer& widget() const { return m_player; }
    // The widget behind a port, nullptr for another kind of player.
    static bnStudioPlayer* widgetOf(StudioPlayerPort* port);

    void initSound(qint32 soundCard = -1, qint16 outputGroup = 1,
                   const QString& name = QStringLiteral("UNKNOWN")) override {
        m_player.initSound(soundCard, outputGroup, name);
    }
    QString filename() const override { return m_player.filename(); }
    void setFilename(const QString& path) override { m_player.setFilename(path); }
    void PreLoadFile(const QString& file) override { m_player.PreLoadFile(file); }
    QString pendingFile() const override { return m_player.pendingFile(); }
    QString loadedFileField() const override { return m_player.loadedFileField(); }
    void UnloadFile() override { m_player.UnloadFile(); }
    QString Play() override { return m_player.Play(); }
    QVariant Pause() override { return m_player.Pause(); }
    QVariant StopPlay() override { return m_player.StopPlay(); }
    qint32 PlayState() override { return m_player.PlayState(); }
    qint32 volume() const override { return m_player.volume(); }
    void setVolume(qint32 value) override { m_player.setVolume(value); }
    bool BedVolume() const override { return m_player.BedVolume(); }
    void setBedVolume(bool value) override { m_player.setBedVolume(value); }
    void SetCompressorOn() override { m_player.SetCompressorOn(); }
    void SetCompressorOff() override { m_player.SetCompressorOff(); }
    void SetMonitorDefaultAutoplay() override { m_player.SetMonitorDefaultAutoplay(); }
    void PleaseFadeOut(double speed, bool forceThread = false) override {
        m_player.PleaseFadeOut(speed, forceThread);
    }
    bool fadingOut() const override { return m_player.FadingOut; }
    float endedAt() const override { return m_player.endedAt(); }
    float CurrentPosition() const override { return m_player.CurrentPosition(); }
    void setCurrentPosition(float seconds) override { m_player.setCurrentPosition(seconds); }
    float Duration() const override { return m_player.Duration(); }
    bool armStartAt(const StudioPlayerPort* reference, qint64 bytePos) override;
    bool disarm() override { return m_player.disarm(); }
    bool isArmed() const override { return m_player.isArmed(); }
    QString armStartedFile() const override { return m_player.armStartedFile(); }
    sound::Handle channel() const override { return m_player.channel(); }
    sound::Handle outputGroup() const override { return m_player.outputGroup(); }
    qint16 outputNumber() const override { return m_player.outputNumber(); }
    QString playerName() const override { return m_player.playerName(); }

private:
    bnStudioPlayer m_player;
};

// The studio's players become the program's kind of player: call before the program's engine
// is made.
void InstallStudioPlayers();

}  // namespace brivon::onair
