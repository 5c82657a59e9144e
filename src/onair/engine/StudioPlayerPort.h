#pragma once
// What the on-air engine asks of a player: load, play, fade, position and the pre-armed start.
// The engine owns its players through this port and never sees a widget: the studio's players
// (bnStudioPlayer widgets) implement it in the window layer. An engine made without players of
// its own takes the program's kind (setStudioPlayers); without one, silent players that refuse
// to play, so that the air reports its failures instead of crashing. UI thread only.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/sound/SoundEngine.h"

namespace brivon::onair {

class StudioPlayerPort {
public:
    virtual ~StudioPlayerPort() = default;

    // ---- Load: the output group (1, 2 the preview; 3 the air; 4) and the player's name; the
    // file loaded at once, or preloaded for the next Play.
    virtual void initSound(qint32 soundCard = -1, qint16 outputGroup = 1,
                           const QString& name = QStringLiteral("UNKNOWN")) = 0;
    virtual QString filename() const = 0;
    virtual void setFilename(const QString& path) = 0;
    virtual void PreLoadFile(const QString& file) = 0;
    virtual QString pendingFile() const = 0;
    // The loaded-file field, with its diagnostic text after a failed load.
    virtual QString loadedFileField() const = 0;
    virtual void UnloadFile() = 0;

    // ---- Play: "OK" when the item plays; 0 stopped, 1 paused, 2 playing.
    virtual QString Play() = 0;
    virtual QVariant Pause() = 0;
    virtual QVariant StopPlay() = 0;
    virtual qint32 PlayState() = 0;
    // Where the item ended by itself (ran dry or reached its length), -1 while it did not.
    virtual float endedAt() const { return -1; }
    virtual qint32 volume() const = 0;
    virtual void setVolume(qint32 value) = 0;
    virtual bool BedVolume() const = 0;
    virtual void setBedVolume(bool value) = 0;
    virtual void SetCompressorOn() = 0;
    virtual void SetCompressorOff() = 0;
    virtual void SetMonitorDefaultAutoplay() = 0;

    // ---- Fade: true from PleaseFadeOut until the next Play, load or unload.
    virtual void PleaseFadeOut(double speed, bool forceThread = false) = 0;
    virtual bool fadingOut() const = 0;

    // ---- Position, in seconds.
    virtual float CurrentPosition() const = 0;
    virtual void setCurrentPosition(float seconds) = 0;
    virtual float Duration() const = 0;

    // ---- Arm: start at the very sample at which `reference` reaches `bytePos` of its playback.
    // A reference of another kind of player cannot be armed against (false).
    virtual bool armStartAt(const StudioPlayerPort* reference, qint64 bytePos) = 0;
    virtual bool disarm() = 0;
    virtual bool isArmed() const = 0;
    // The file the last arm started by itself, also after the item ended and the player let it
    // go, until the engine plays, pauses, loads, unloads or arms the player again; empty while
    // the arm waits or after it was cancelled. A switch held up past the whole item finds the
    // item heard here, and logs it rather than playing it again.
    virtual QString armStartedFile() const { return {}; }

    // ---- Where it sounds.
    virtual sound::Handle channel() const = 0;
    virtual sound::Handle outputGroup() const = 0;
    virtual qint16 outputNumber() const = 0;
    virtual QString playerName() const = 0;
};

// A kind of player: how one is made, and how the files the players will open soon are opened
// ahead, off the UI thread, so that a switch only takes a ready item (empty: they are not).
struct StudioPlayerKind {
    std::function<std::unique_ptr<StudioPlayerPort>()> make;
    std::function<void(const QStringList& files)> openAhead;
};

// The program's kind of player, for engines made without a kind of their own.
void setStudioPlayers(StudioPlayerKind kind);
const StudioPlayerKind& studioPlayers();
// A player that loads nothing and refuses to play.
std::unique_ptr<StudioPlayerPort> makeSilentStudioPlayer();

}  // namespace brivon::onair
