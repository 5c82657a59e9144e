#pragma once
// The studio modes (automation, live assist, rebroadcast, automatic rebroadcast), the stop at
// program end, the rebroadcast line state and the small playout helpers the engine calls at fixed
// moments: the start of the air when automation finds nothing playing, the position bar, the
// jingle behind a break, the sweepers before a break, the studio timers around a change of
// station, the logo and the compressor.
//
// Thread rules: user-interface thread only, like the engine it drives.

#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>

namespace brivon::onair {

class StudioEngine;
class StudioEvents;

class StudioModes {
public:
    StudioModes(StudioEngine& engine, StudioEvents& events);
    StudioEngine& engine() const { return m_engine; }

    // ---- Modes ------------------------------------------------------------------------------
    // Automation: the due events are acted on and the decks refilled; the sequencer then starts
    // the air by itself while deck 0 is empty.
    void StartAutoNow();
    // Opens the rebroadcast source (1..3 the line cards, 4 the stream); ScheduleEntry 0 for none.
    void StartRebroadcast(double ScheduleEntry, qint16 SourceIndex);
    void StartAutoRebroadcast();
    // The rebroadcast button, key and start mode: mode 3, then the saved source. Without a
    // rebroadcaster the mode stays as it is and false is answered.
    bool EnterRebroadcastMode();
    // Program end: live assist, all decks empty and released, the timers stopped.
    void StopEverything();
    // 0 no relay on air, 1 on air with audio, -1 on air and silent.
    qint32 REB_RebroadcastActive() const;

    // ---- Playout helpers ----------------------------------------------------------------------
    void StartPlayingIfNothingIsPlaying(const QString& caller);
    void UpdateProgressBarValues();
    void RemoveJingleAfterCommercials();
    void SWDetectSweepersBeforeSpots();
    void DisableAllTimers();
    void EnableAllTimers();
    // The station logo (StudioLogoFile); a file that cannot be loaded leaves the picture as it was.
    void LoadLogo();
    QImage imgLogo;
    std::function<void(const QImage&)> logoChanged;
    // Closes the compressor's window at the shutdown (the window layer fills it in).
    std::function<void()> closeCompressor;
    // Applies the compressor switch; the chain runs on the mixer, so the players have nothing to do.
    void SetCompressorOn(bool on);
    bool compressorOn() const { return m_compressorOn; }

private:
    StudioEngine& m_engine;
    StudioEvents& m_events;
    bool m_compressorOn = false;
};

class NetworkSync;
struct OnAirServices;

// Wires the modes, the helpers, the relay's state and the net-sync break procedures into the
// seams of the modes' engine and the event members of its services.
void wireStudioModes(StudioModes& modes, NetworkSync& sync, OnAirServices& services);

}  // namespace brivon::onair
