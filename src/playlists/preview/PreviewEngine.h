#pragma once
// The preview studio's engine: plays a playlist of the editor, from a chosen row, through the
// preview output as the air would play it, and tells the station nothing. It is a second
// instance of the air's engine (onair::StudioEngine: its deck table, switch, sequencer and
// sweeper code), bound to the preview output group, with PreviewPolicy stating where the
// preview plays by other rules. It is made with events, modes and services of its own and this
// object as its view: nothing of the air's reaches it, nor it the air. No widget: the preview
// window draws the state kept here.
//
// Waits. The switch lets timers run while it waits for a player or the clock (see the thread
// rules of StudioEngine.h). A sequencer, countdown or sweeper tick arriving while a switch, a
// skip or a tick is running returns at once (the next tick does the work); a skip or a close
// asked meanwhile runs once the running one has ended. UI thread only.

#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

#include "onair/engine/EnginePolicy.h"
#include "onair/engine/EngineSet.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioView.h"
#include "platform/OleDate.h"

namespace brivon::playlists {

using PlaylistRow = std::array<QVariant, onair::kDeckColumns>;

// Where the preview reads the editor: its rows, its title and its start-time selector.
struct PreviewSource {
    const onair::DeckTable* rows = nullptr;
    QString title;
    int startIndex = 0;  // 0: the prompt, no start time chosen
    QString startText;
};

// The preview's rules where they differ from the air's: no logs, no export, no RDS (the
// engine's preview mode), and these.
class PreviewPolicy final : public onair::EnginePolicy {
public:
    // The load wait counts "Load Time Out" passes of about 1 ms.
    bool loadWaitCountsPasses() const override { return true; }
    // One debug line; the library is not changed; a plain file (no record) stands on deck 0.
    bool failedToPlay(const onair::DeckTable& decks) override;
    // Fades at the change of item by MixSpeed (0 taken as 1).
    double switchFade() const override;
    // Preloads between one and two seconds after a start.
    int secondsBeforePreload() const override { return 2; }
    // An item's own fade starts 0.2 s before its fade point, less the mix accuracy.
    double ownFadeLead() const override { return 0.2; }
    // Each sweeper or voice track started gets the library's broadcast stamp.
    void sweeperStarted(const onair::DeckTable& sweepers) override;
    bool releaseStoppedSweepers() const override { return false; }
    bool dropUnplacedSweepers() const override { return true; }

    // Set when the last failure left the preview standing on deck 0.
    bool standingStill = false;
};

class PreviewEngine : public QObject, private onair::StudioView {
    Q_OBJECT
public:
    // Players of the program's kind, or of the kind given, bound to the preview output.
    explicit PreviewEngine(QObject* parent = nullptr);
    explicit PreviewEngine(onair::StudioPlayerKind players, QObject* parent = nullptr);
    ~PreviewEngine() override;

    onair::StudioEngine& engine() { return m_set->engine; }
    onair::DeckTable& Decks() { return m_engine->Decks(); }
    onair::DeckTable& SweeperDecks() { return m_engine->SweeperDecks(); }
    onair::StudioPlayerPort* StudioPlayer(int index) const { return m_engine->StudioPlayer(index); }
    onair::StudioPlayerPort* SweeperPlayer(int index) const {
        return m_engine->SweeperPlayer(index);
    }

    // ---- Loading (the editor's rows, or the track editor's two rows) ---------------------------
    void setSource(const PreviewSource& source) { m_source = source; }
    const PreviewSource& source() const { return m_source; }
    // Decks 1 and on: the editor's rows from StartRow up to the first row without a file, all 26
    // cells; deck 0 empty. A start row past the list's end gives an empty table.
    void LoadPlaylist(int StartRow);
    // Deck 1 the track, then its sweepers and voice tracks from the editor (the edited one as the
    // track editor holds it), then the item after them.
    void LoadPlaylistFromTrackEditor(const PlaylistRow& TrackData, const PlaylistRow& SweeperData,
                                     int TrackRow, int SweeperRow);

    // ---- Playing ------------------------------------------------------------------------------
    void Play();
    // Deck 1 goes on air, what plays fading out (cmdSkipTrack).
    void SkipTrack();
    // Five seconds before the mix point; the sweepers stop.
    void cmdLast5Sec();
    // The song jumps to three seconds before the next sweeper.
    void cmdNextSWPreview();
    // Empties the playlist and fades out what plays.
    void ClearPlaylistAndStopPlaying();
    // The window closes: the playlist empties, what plays stops, the five players let their
    // files go and the timers stop.
    void close();

    // ---- State --------------------------------------------------------------------------------
    qint16 OnAirPlayer() const { return m_engine->ActivePlayer; }
    OleDate OnAirStartTime() const { return m_engine->OnAirSince; }
    bool AutoContinue() const { return m_engine->AutoSequence; }
    bool busy() const { return m_busy || m_engine->switching() || m_inTick; }
    bool standingStill() const { return m_policy.standingStill; }
    static qint16 MixAccuracy();
    static qint16 MixSpeed();

    // The labels of the on-air item and the playlist as the window shows them.
    struct Labels {
        QString previewTitle;  // lblPreviewTitle
        QString onAirName, onAirTitle, onAirTip, thisType, thisDuration;
        bool variedVisible = false;  // blmetaval
        QString allTime;             // lblAllTime
        QString startAndMix;         // Label3
        bool nextSweeperEnabled = false;
        bool skipEnabled = true;  // cmdSkipTrack and cmdLast5Sec
        bool windowEnabled = true;
    } labels;
    // The decks waiting after deck 0 (grdPlaylist's rows).
    int gridRows() const { return m_gridRows; }
    // The playlist length in whole seconds.
    double totalTime() const { return m_total; }
    const onair::StudioEngine::CountdownDisplay& countdown() const { return m_engine->Countdown; }
    const onair::StudioEngine::SweeperPanelState& sweeperPanel() const {
        return m_engine->SweeperPanel;
    }
    const onair::StudioEngine::ProgressBarState& progressBar() const {
        return m_engine->ProgressBar1;
    }

    // The tick bodies, as the timers run them.
    void tmrSequenceMusic_Timer();
    void Timer1_Timer();
    void tmrSweepers_Timer();

Q_SIGNALS:
    void decksShown();  // labels and grid rows
    void countdownShown();
    void sweepersShown();
    void progressShown();
    void enabledShown();

private:
    // StudioView: the engine's redraws become the preview's planned times and labels.
    void UpdateDecks(bool refreshAll) override;
    void progressBarChanged() override { Q_EMIT progressShown(); }
    void sweeperPanelChanged() override;
    void countdownChanged() override { Q_EMIT countdownShown(); }
    void setStudioEnabled(bool enabled) override;
    void setSkipButtonsEnabled(bool enabled) override;

    void setUp();
    void setPreviewTitle();
    OleDate startOfDeck0() const;
    void skipNow();
    // Runs `action` now, or once nothing runs any more.
    void whenIdle(std::function<void()> action);
    void runDeferred();

    // The policy outlives the engine that holds it.
    PreviewPolicy m_policy;
    std::unique_ptr<onair::EngineSet> m_set;
    onair::StudioEngine* m_engine = nullptr;
    PreviewSource m_source;
    int m_gridRows = 0;
    double m_total = 0;
    bool m_busy = false;
    bool m_inTick = false;
    bool m_deferScheduled = false;
    std::vector<std::function<void()>> m_deferred;
};

}  // namespace brivon::playlists
