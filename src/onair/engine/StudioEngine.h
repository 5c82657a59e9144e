#pragma once
// The on-air playout engine: the running order (Decks), the sweeper list (SweeperDecks), the
// studio's shared state, the three studio players and the monitor player (behind
// StudioPlayerPort), and the procedures that load, move, time and log the decks. It is no widget
// and shows nothing itself: the studio window shows its state through StudioView (and answers
// its questions there) and its lists through the models below. Subsystems built apart are
// reached through OnAirServices. An engine may preview instead of airing.
//
// What it reaches: only what its owner handed it when it made it (EngineContext): its
// services, its view, its policy and its station's logs folder. It never calls the program's
// accessors (studioEngine(), onAirServices() ...), which name the air's objects for the rest of
// the program. The coming events, the modes and the net-sync run over one engine; the engine
// reaches them only through its seams below and its services' event members, which their owner
// wires to its own (EngineSet.h; the air's in OnAirInstall.cpp).
//
// Thread rules
// - Everything here runs on the UI thread (timers and handlers); the deck tables have no lock.
//   Each engine owns its tables, timers and players: two engines run side by side, and what
//   one does (a log line, an export, an RDS text, a refill) reaches only its own services and
//   logs.
// - Deck moves are atomic: no procedure that moves or clears decks lets events run in the
//   middle; callers redraw when they have finished.
// - The switch (Broadcast, and SWBroadcast for the sweepers) still yields: while the view
//   redraws the decks, while it waits up to LoadTimeOut for the player to report that it plays,
//   between the moves of the sweepers behind a song into the sweeper list, in the wait for the
//   clock's next second, for the end-of-break warning and once in the as-played logs. It lets
//   timers, sockets and the players' notifications run there, never the presenter's input
//   (QEventLoop::ExcludeUserInputEvents). The guards that make it safe: switching() is true
//   throughout; a second Broadcast is refused; the sequencer, sweeper and schedule ticks and
//   the skip return at once; and every edit of the running order (moveUp ... insertAt below)
//   waits in order until the switch has ended, then runs on the item the window showed.
//
// Names. The deck engine's fields are named once; other names for the same things:
//   Decks                  = Playlist
//   StudioMode             = ProgramStatus
//   ActivePlayer           = CurrentPlayerIndex
//   StopNext               = StopNextPending, StopNextArmed
//   LoopMode               = LoopArmed
//   OnAirSince             = OnAirStartTime
//   OnAirPaused            = PauseState, PlayerPaused
//   StitcherActive         = StitcherIsPlayingNow
//   DuckingSources         = LowerVolumeRequests, PlayStates
//   SelectedDeckBox        = SelectedDeckRow
//   DeckScrollTop          = DeckScroll
//   LastDeckBox            = DeckRowCount
//   PanelMode              = SidePanelMode
//   SplashPending          = NotifyEvents
//   NetSyncLengthMs        = NetSyncBreakLength
//   AutoRebroadcastPending = AutoRebroadcastStarting
//   EndedRebroadcastID     = EndRebroadcastTime
//   SweeperDecks           = SwPlaylist
// The layout state keeps its own names: WideScreen, ExtraPanelShown, LayoutDone, HotInstantCount.

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStandardItemModel>
#include <QStringListModel>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "onair/engine/AsPlayed.h"
#include "onair/engine/DeckTable.h"
#include "onair/engine/EngineContext.h"
#include "onair/engine/EnginePolicy.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioPlayerPort.h"
#include "onair/engine/StudioTimers.h"
#include "onair/engine/StudioView.h"
#include "platform/OleDate.h"

namespace brivon::AirWriter {
class Mark;
}

namespace brivon::db {
struct CapturedWrite;
class Transaction;
}

namespace brivon::onair {

inline constexpr int kDeckRows = 1001;     // decks 0 to 1000
inline constexpr int kSweeperRows = 11;    // sweeper decks 0 to 10
inline constexpr int kLastWalkDeck = 999;  // walks over the running order stop here

// Studio modes.
enum StudioModeCode : qint16 {
    kAutomation = 1,
    kLiveAssist = 2,
    kRebroadcastMode = 3,
    kAutoRebroadcastMode = 4
};

class StudioEngine : public QObject {
    Q_OBJECT
public:
    // The players are of the program's kind (setStudioPlayers), or of the kind given.
    explicit StudioEngine(EngineContext context, QObject* parent = nullptr);
    StudioEngine(EngineContext context, StudioPlayerKind players, QObject* parent = nullptr);
    ~StudioEngine() override;

    // ---- Tables and shared state -----------------------------------------------------------
    // The running order (deck 0 on air) and the sweeper list. They belong to this engine: its
    // owner's window, events, modes and net-sync reach them through it, never another engine's.
    DeckTable& Decks() { return m_decks; }
    const DeckTable& Decks() const { return m_decks; }
    DeckTable& SweeperDecks() { return m_sweeperDecks; }
    const DeckTable& SweeperDecks() const { return m_sweeperDecks; }

    qint16 StudioMode = kLiveAssist;
    qint16 ActivePlayer = 0;  // 1..3 plays deck 0; 0 before the first switch
    bool AutoSequence = false;
    bool StopNext = false;
    bool LoopMode = false;
    bool FadeStarted = false;
    double PrevFadePos = 0;
    QVariant PrevFadeDur;
    OleDate OnAirSince;  // empty (0) until the first timing
    bool OnAirPaused = false;
    bool StitcherActive = false;
    std::array<bool, 6> DuckingSources{};  // 1 sweepers, 2 the palette, 3 the extra instants
    qint16 SelectedDeck = 0;
    qint16 SelectedDeckBox = -1;
    qint16 DeckScrollTop = 0;
    qint16 LastDeckBox = 0;
    qint16 PanelMode = 0;
    bool SplashPending = false;
    qint32 NetSyncLengthMs = 0;
    bool AutoRebroadcastPending = false;
    double EndedRebroadcastID = 0;
    // Layout state of the studio window.
    bool WideScreen = false;
    bool ExtraPanelShown = false;
    bool LayoutDone = false;
    qint16 HotInstantCount = 0;

    // ---- Players --------------------------------------------------------------------------
    // StudioPlayer(1..3); nullptr outside that range.
    StudioPlayerPort* StudioPlayer(int index) const;
    StudioPlayerPort* MM1() const { return m_monitor.get(); }
    // Binds the studio players to an output group of the main sound card (3, the air; 2, the
    // preview); a refusal is reported and the next player is bound.
    void InitPlayers(qint16 outputGroup = 3);
    // A previewing engine tells the station nothing (EngineContext::preview).
    bool preview() const { return m_preview; }
    // The subsystems this engine was given.
    OnAirServices& services() const { return *m_services; }
    // The day's file of one of its as-played log folders ("Main", "Music" ...).
    QString logFile(const QString& folder, const QDate& day) const;

    // ---- Lists as models --------------------------------------------------------------------
    QStringListModel lstHistory;
    QStandardItemModel lstComWait;  // one column; Qt::UserRole holds the packet id
    QStringListModel lstDebug;
    int historySelection() const { return m_historySelection; }

    // The window registers itself once it exists, and leaves (nullptr) before it goes.
    void setView(StudioView* view);
    StudioView& view() { return m_view ? *m_view : m_noView; }

    // ---- Loading and preloading -------------------------------------------------------------
    // Loads one item into a deck (0 taken as 1). True when the deck holds the item afterwards;
    // a deck left empty is closed up and the item named in a problem row.
    bool PutToPlaylist(const QVariant& Deck, qint32 Kind, const QVariant& RecordId,
                       double SweeperTimePos, const QString& FileName, bool AskAutoCue);
    void PrepaireNextDeck();

    // ---- Deck moves -----------------------------------------------------------------------
    void DecksUP();
    // False (nothing moved, a problem row) when the move would push items past deck 1000.
    bool MoveBoxesDown(qint16 Position, qint16 Count);
    qint16 GetFirstEmptyDeck() const;
    qint16 GetFirstNONPlaylistDeck() const;
    bool CanBeOverWritten(int deck) const;
    void ClearPendingEvents() {}
    // Removes a deck from the running order: the decks below move up, the last used one empties.
    void DeleteDeck(int deck);

    // ---- The presenter's edits of the running order -----------------------------------------
    // The window's buttons reach the running order only through these. Each edit runs at once
    // when no switch is in progress. During a switch it waits and runs when the switch has ended,
    // in the order asked: the deck it names is the deck as the window last showed it, followed to
    // wherever the switch moved its item, and the edit is checked again against the decks as they
    // are then (an item that left the running order drops the edit with a debug line). Each edit
    // times the decks itself and emits decksChanged; a hot play emits played.
    enum class Edit { Done, Refused, Queued };
    // Swaps the deck with the one above (deck 2 and below) or below; the selection follows it.
    Edit moveUp(int deck);
    Edit moveDown(int deck);
    // Takes a waiting deck out of the running order, released to the scheduler; in automation
    // the refill follows.
    Edit remove(int deck);
    // Puts a waiting deck on air now; its waiting copy leaves the running order first.
    Edit hotPlay(int deck);
    // Arms stop-next, or disarms it: with the air stopped by it outside automation, the next
    // deck goes on air.
    Edit stopNext();
    // Empties the waiting decks once the presenter confirmed; deck 0 and its player go on.
    // Refused in automation.
    Edit clearAll();
    // An item for insertAt: what PutToPlaylist loads, and the note the deck carries.
    struct DeckItem {
        qint32 kind = 0;
        QVariant recordId;
        double sweeperTimePos = 0;
        QString fileName;
        bool askAutoCue = true;
        QString infoLine;
        bool replace = false;  // load over the deck's item instead of making room for it
    };
    // Loads an item into a deck, the decks from there moving down one (or over the deck's item
    // with `replace`); a deck past the end of the running order appends the item. Refused when
    // the load failed (the deck is closed up again, a problem row names the item).
    Edit insertAt(int deck, const DeckItem& item);
    int pendingEdits() const { return int(m_pendingEdits.size()); }

    // ---- Timing ---------------------------------------------------------------------------
    void CalculateBroadTimes();
    void SetProperTime(const QVariant& BreakStart, const QVariant& unused, bool StartImmediately);
    // The presenter's fade-to-next: deck 0 fades out 4 seconds from now.
    void cmdFadeNext();
    // The presenter's skip: the sweepers stop and the next deck goes on air.
    void cmdSkipTrack();

    // ---- Lists ------------------------------------------------------------------------------
    void AddHistory(const QString& HistoryText);
    void AddCommWait(const QVariant& PacketID, const QString& PlayDetails, double BreakReferenceID,
                     qint32 TypeOfPacket);
    void lblType_Click(int index);
    void lstDebug_Click();
    void lstHistory_Click();
    void lstHistory_DblClick();
    void selectHistoryLine(int row) { m_historySelection = row; }
    // A time-stamped line at the end of the debug list (at most 200 lines).
    void PrintDebug(const QString& text);
    int debugSelection() const { return m_debugSelection; }

    // ---- The air: timers, sequencer, switch, logs, skip --------------------------------------
    StudioTimers timers;
    // The on-air position bar, shown by the window.
    struct ProgressBarState {
        double max = 100;
        double value = 0;
        double IntroValue = 0;
        bool visible = false;
    } ProgressBar1;
    bool lstDebugEnabled = true;

    // Starts the main loop: the sequencer, the schedule tick and the countdown timers.
    void InitializeTimers();
    // The schedule tick (every 500 ms).
    void tmrSchedule_Timer();
    // The sequencer tick (every 10 ms). It first wakes the timers that rest while their work
    // can change nothing (StudioTimers.h) once they have work again.
    void tmrSequenceMusic_Timer();
    void wakeRestingTimers();
    // Puts deck 0 on air on the next studio player. Refused while a switch runs.
    void Broadcast(bool QuickFade, const QString& Source);
    // The automation start's writes, open in `writes`: committed once the next switch has put
    // its item on air, so that the first sound waits for no flush; at the latest a few seconds
    // later when no switch comes, or as the engine or the connection ends. Until then the
    // studio's writes join them. A commit that fails is reported at `location`.
    void holdStartWrites(std::unique_ptr<db::Transaction> writes, const char* location);
    void commitStartWrites();
    bool holdsStartWrites() const { return m_startWrites != nullptr; }
    bool switching() const { return m_switching; }
    bool sweeperSwitching() const { return m_sweeperSwitching; }  // SWBroadcast runs
    void UpdateLogs();
    // `starting`: the sweeper's note from before it sounded (noteStarting), if any.
    void UpdateLogs_SWEEPERVT(qint64 starting = 0);
    // After an unclean end: the logs of the items that sounded before it and were not all
    // written, each from its record, nothing doubled. Once; the logs of this run come after.
    void completeLogsOfPreviousRun();
    void SkipTrack();
    void REB_CloseLine(const QVariant& unused = QVariant());
    void cmdPreviewIntro();
    void cmdExpandStudio();
    void PleaseFadePlayer(int player, const QVariant& fadeTime);
    bool anyStudioPlayerPlaying() const;
    QString CurrentStitcherSongList();

    // ---- Finders, live assist, levels -------------------------------------------------------
    qint16 GetFirstNonSpotDeck() const;
    qint16 GetFirstDeckToInsertEvents() const;
    // Empties the running order from the first deck events may go to (or, after a playlist,
    // from the first refill deck) to its end; answers that first deck.
    qint16 ClearDecksForManual(const QVariant& AfterPlaylist);
    void EnableManualMode();
    // The mode buttons and the status icons, as the window shows them.
    struct ModeButtonState {
        bool enabled = true;
        bool statusIconsVisible = true;  // imgSatOff, imgSpotsOff
        qint32 cmdAutoPilot = 0x669966;
        qint32 cmdLiveAssist = 0x669966;
        qint32 cmdRebroadcast = 0x669966;
    } ModeButtons;
    bool LargeMeters = false;
    std::array<float, 2> HeldLevels{};  // left, right
    // The held output levels in per cent, falling back slowly.
    void GetSoundSystem1Levels(float& left, float& right);
    // The output levels in per cent as they are now, rounded as the meters show them.
    std::array<int, 2> levelPercents() const;
    void SetMonitorBuffers();
    void DetectForInternetStartup();

    // ---- Sweepers and voice tracks over the music --------------------------------------------
    StudioPlayerPort* SweeperPlayer(int index) const;  // 0 or 1
    qint16 ActiveSweeperPlayer = 0;
    // The sweeper panel (frSweeper) as the window shows it.
    struct SweeperPanelState {
        bool visible = false;
        QString title, producer, position, nextTitle;
        int nextIndex = 0;  // lblNextSweeperTitle's Tag
        QStringList rows;   // grdSweepers: title, and a tab and the start time when above 0
    } SweeperPanel;
    qint16 SWNextSweeperDeck() const;
    void SWPrepaireSweepers();
    void SWStopAllSweepers(bool fade);
    void SWBroadcast(int deck);
    void SWDeleteSweeper(const QVariant& deck);
    qint16 SWSongCloserToSweeper(int deck) const;
    void SWUpdateDecks();
    // Moves a deck into the sweeper list and closes the gap; a failure leaves the deck where it
    // was and is reported.
    void MoveToSweeper(int deck, int sweeperDeck);
    // The sweeper tick (every 10 ms while sweepers wait).
    void tmrSweepers_Timer();
    // The studio players go down to their bed level while any source speaks over the music.
    void CheckToLowerVolume();
    // The refill from the music schedule (without a music scheduler: one debug line and one
    // problem row per run, nothing filled).
    void AUTO_FillDecks(const QString& caller);
    // The seams of the event scheduler's playout helpers.
    std::function<void(const QString& caller)> startPlayingIfNothingIsPlayingSeam;
    // SWDetectSweepersBeforeSpots, after a break went into the decks.
    std::function<void()> detectSweepersBeforeSpotsSeam;
    // StartAutoRebroadcast, when a scheduled rebroadcast falls due.
    std::function<void()> startAutoRebroadcastSeam;
    // The window's load switches the compressor on and its activation shows the station logo;
    // both belong to the modes, which the window does not know.
    std::function<void(bool on)> setCompressorOnSeam;
    std::function<void()> loadLogoSeam;
    // Pre-armed starts: the next deck's player starts at the very sample at which the on-air
    // player reaches the mix point, so that the mix is sample-accurate while the bookkeeping
    // stays on the sequencer. Empty: the sequencer's timer alone starts the next deck.
    struct PreArm {
        // Arms `next` to start when `onAir`'s playback reaches `bytePos` (bytes of playback,
        // 176400 a second); false when the engine refused.
        std::function<bool(StudioPlayerPort* next, const StudioPlayerPort* onAir, qint64 bytePos)>
            arm;
        std::function<void(StudioPlayerPort* player)> disarm;
    } preArm;
    // Arms the player after the on-air one with deck 1 at deck 0's mix point, when the air
    // will move on by itself; otherwise cancels an arm.
    void armNextDeck();
    int armedPlayer() const { return m_armedPlayer; }
    // An item shorter than a held thread ends before anyone could arm its successor: deck 2 is
    // armed too, on the third player once it is free, at deck 1's mix point; and behind an item
    // on air shorter than this the switch arms at once instead of waiting for the next second.
    static constexpr double kShortItemSeconds = 10;
    int secondArmedPlayer() const { return m_arm2.player; }
    // Before the air stops for good (the program's end): an armed start that fired has sounded
    // and is switched in, so that it is logged; one not fired yet is taken back, so that nothing
    // starts to sound while the studio shuts down.
    void settleArmBeforeStop();
    // An arm follows the running order: when deck 1 or deck 0's mix point changed since the last
    // arm was tried (a refill, an inserted event, a shortened item), the next deck is preloaded
    // and armed again, as is an arm a load or unload of its player cancelled. An arm that has
    // fired is left to the switch.
    void followArmedStart();
    // The same for the second arm behind deck 1: made once the third player is free,
    // taken back when deck 1, its mix point or deck 2 changed.
    void followSecondArm();
    // The files of the next decks, once per change, to the players' opening ahead.
    void measureUpcoming();
    // The song stitcher plays instead of the decks; its player is reached through this port
    // (empty: no stitcher, a stitcher item cannot play).
    struct StitcherFigures {
        QString title, current;
        double position = 0, total = 0;
    };
    struct StitcherPort {
        // Loads the vocals of the song list; false when they could not fit.
        std::function<bool(const QString& songList)> start;
        std::function<void()> play;
        std::function<bool()> finished;
        std::function<StitcherFigures()> figures;
    } stitcher;
    // The longest wait of a switch for the clock's next second (milliseconds).
    int secondWaitLimitMs = 1000;

    // The mix accuracy in seconds.
    static double acc();

    // ---- Displays: countdown, monitor times, clock, meters, debug panel ------------------------
    // Texts and states the display timers compute; the window shows them when told.
    struct CountdownDisplay {
        QString timeLeft, milli, introRemain, position;  // lblTimeLeft, lblMilli, ...
        QString thisType, onAirTitle;                    // written while the stitcher plays
        qint32 timeLeftColor = 0x00FF00;                 // lblTimeLeft and lblMilli (OLE)
        bool micVisible = false;                         // imgMic
        bool timeRemainVisible = false;                  // imgTimeRemain
        double barValue = 0;                             // ProgressBar1's value
    } Countdown;
    std::array<QString, 3> MonitorTimes;  // lblMonitorTime(0..2)
    struct ClockDisplay {
        QString time, date, day;                              // Timet, lblDate, lblDayDisplay
        bool satOffVisible = false, spotsOffVisible = false;  // imgSatOff, imgSpotsOff
    } ClockPanel;
    std::array<int, 2> VuLevels{};  // SmallVULeft, SmallVURight
    struct DebugDisplay {
        QString time, autoSequence, programStatus, activePlayer, sequencerSwitch, quickMode;
    } DebugPanel;
    // The test aid of the debug panel: each item is cut to its last seconds and the program's
    // clock moves on by the time skipped.
    bool QuickMode = false;
    void Timer1_Timer();
    void Timer4_Timer();
    void tmrTimeDisplay_Timer();
    void tmrVuMeters_Timer();
    void tmrDebug_Timer();
    // A click on the position bar at a fraction of its width (0 left, 1 right).
    void ProgressBar1_UserClickedPosition(float fraction);
    // The debug panel's quick-mode button (Command5): administrators only; true when toggled.
    bool Command5_Click();
    // The intro-marking buttons: the selected deck's intro end moves by a twentieth of a second
    // and the monitor plays from it. cmdIntro shows the mark.
    void smdMarkIntroBack_Click();
    void smdMarkIntroFront_Click();
    QString IntroCaption;

Q_SIGNALS:
    // Decks first..last changed through an edit (their timing included).
    void decksChanged(int first, int last);
    // A hot play put the item of waiting deck `deck` on air.
    void played(int deck);

public:
    // ---- The rebroadcast watch (every 10 ms) ---------------------------------------------------
    void tmrRebroadcastFader_Timer();
    bool emergencyFillActive() const { return m_emergencyFill; }
    // The relay's level below which it counts as silent, in per cent of full scale.
    double silenceThresholdPercent = 2.0;

    // Timed playlists (their Playlists_DateTimes row) inserted into the decks whose first item
    // has not gone on air yet; the as-played logs note the airing in the run marker.
    QSet<qint64> timedPlaylistsAwaitingAir;

private:
    DeckTable m_decks{kDeckRows};
    DeckTable m_sweeperDecks{kSweeperRows};
    // `reasons`: why the record gave no playable item ("no file name"), named in its problem row.
    void closeUpEmptied(int deck, qint32 kind, const QVariant& recordId, const QString& fileName,
                        const QStringList& reasons = {});
    void mendRecordValues(int deck, qint32 kind, const QVariant& recordId, const QStringList& cuts);
    void mendCuesToLength(double duration);
    // Audio shorter than this is no item: its problem row is written as its file opens.
    static constexpr double kLeastAudioSeconds = 0.1;
    void noteAlmostNoAudio();
    // The on-air item's row of almost no audio was written: its early end is not told again.
    bool almostNoAudioNoted() const;
    sound::Handle m_almostNoAudioChannel = 0;
    void noteMendedRecord(int deck, qint32 kind, const QVariant& recordId,
                          const QStringList& mended);
    // Records whose mended values were reported this run, with what was said of each.
    QHash<QString, QStringList> m_mendedRecords;
    bool loadPlainFile(int deck, const QString& fileName, bool askAutoCue);
    void updateProgressBarValues();
    enum class SwitchResult { Done, Failed };
    SwitchResult broadcastOnce(bool QuickFade, const QString& Source);
    void failedToPlay(const QString& mapped, const QString& playResult, bool endedAtOnce = false,
                      bool timedOut = false);
    void noteEndedEarly();
    // The record of the item that started to sound on a row of `table`, kept in the run marker
    // at once with what its airing tells the restart catch-up.
    // `starting`: the number noteStarting gave the item, whose note this record replaces.
    AsPlayedRecord soundedRecord(const DeckTable& table, int row, qint64 starting = 0);
    // An item about to sound (played now, or armed), noted in the run marker with what its
    // airing settles, at the moment it is expected to sound; its player's source carries the
    // number that the sound engine's start witness writes when the item's first frames are
    // mixed, so that a crash before its switch noted it loses none of its logs. 0 when none is
    // kept (a preview, no run marker).
    qint64 noteStarting(const DeckTable& table, int row, OleDate at, StudioPlayerPort* player);
    void witnessOn(StudioPlayerPort* player, qint64 item);
    // The item will not sound after all: its note is taken back.
    void dropStarting(qint64& item, StudioPlayerPort* player);
    // Every log of one item from its record; true when the now-on-air export wants it too.
    bool writeAsPlayedLogs(const AsPlayedRecord& record, const char* errorText);
    // The record of the item that went on air in the switch under way, for its logs.
    std::optional<AsPlayedRecord> m_onAirRecord;
    void emptyOnAirDeckForStopNext();
    void stopNextBranch(double mixPoint);
    void setSkipButtons(bool enabled);
    void progressBarChanged() { view().progressBarChanged(); }
    bool m_switching = false;
    std::unique_ptr<db::Transaction> m_startWrites;
    const char* m_startWritesLocation = "";
    void endStartWrites();
    // A hot play's switch: manual sequencing is held only against the sequencer, and the next
    // item is armed as after any switch (the hot play ends in automatic sequencing).
    bool m_hotPlaying = false;
    bool m_settlingForStop = false;  // settleArmBeforeStop ran; until the timers start again
    // What its owner handed it.
    OnAirServices* m_services = nullptr;
    std::unique_ptr<OnAirServices> m_ownServices;  // when it was handed none
    EnginePolicy* m_policy = nullptr;
    bool m_preview = false;
    QString m_logsFolder;
    void saveAsPlayedLog(const QString& folder, const QString& text, const QDateTime& at);
    bool m_skipButtonsEnabled = true;
    bool m_refillAbsentNoted = false;
    // A refill that stopped because another process held the database: the schedule tick
    // tries it again at once, not at the next minute.
    bool m_refillWaitsForDatabase = false;
    // The place behind the last refill's writes handed to the air's writer: the next refill
    // reads after them (and after them only, not after the as-played rows handed over since).
    std::shared_ptr<AirWriter::Mark> m_refillWritten;
    bool refillWritesPending() const;
    // A clock that yielded nothing in a whole refill: until it yields again the library's songs
    // fill its positions (-1: none). The problem row about it is written once an hour.
    double m_libraryFillClock = -1;
    double m_libraryFillNotedClock = -1;
    QDateTime m_libraryFillNotedAt;
    qint32 librarySong(OleDate airTime, qint32& kind, double& id, QString& notes);
    // Hands a refill's captured writes to the air's writer, in order with what it writes.
    void handFillToWriter(QList<db::CapturedWrite> writes);
    void noteLibraryFill(double clock);
    bool m_sweeperSwitching = false;
    // The next item's arm had fired (its item sounded) before this sweeper's start began.
    bool m_sweeperAfterFiredArm = false;
    int m_armedPlayer = 0;
    QString m_armedFile;       // deck 1's file when an arm was last tried
    double m_armedMixPos = 0;  // deck 0's mix point then
    // The early end of the item on air was reported: one problem row per airing.
    bool m_endedEarlyNoted = false;
    qint64 m_armedBytes = 0;  // the on-air player's playback position that fires it
    std::array<QVariant, kDeckColumns> m_armedRow;  // deck 1 as it was armed
    qint64 m_armedItem = 0;          // the armed item's note in the run marker (noteStarting)
    QStringList m_measuredFiles;     // what measureUpcoming() last asked for
    QString m_upcomingKey;           // decks 1 to 3 as measureUpcoming saw them
    quint64 m_upcomingRevision = 0;  // the decks' revision it saw them at
    // The arm of deck 2 behind deck 1. It fires only once deck 1's
    // arm has fired and played to its mix point; at deck 1's switch it becomes the arm of the
    // new deck 1.
    struct SecondArm {
        int player = 0;
        qint64 item = 0;  // its note in the run marker
        QString file;     // deck 2's file, and deck 1's file and mix point, when it was armed
        QString firstFile;
        double firstMixPos = 0;
        qint64 bytes = 0;
        std::array<QVariant, kDeckColumns> row;
    } m_arm2;
    // The air moves on by itself and may be armed (automation, preloading, no stop-next, loop
    // or stitcher); a deck whose item never takes a studio player.
    bool armsAllowed() const;
    bool takesNoPlayer(int deck) const;
    void armSecondDeck();
    void disarmSecondDeck();
    bool secondArmFired();
    bool secondArmFiredOn(int player);
    // At the switch that put a fired arm's item on air: the second arm is the next one's.
    void promoteSecondArm();
    // Cancels an arm that has not fired. A fired arm stays: its item has sounded and waits for
    // its switch (switchToFiredArm), whatever the presenter chose since.
    void disarmNextDeck();
    // The arm has fired: its item sounds, or was heard whole while this thread was held up.
    bool armedStartFired();
    // Puts the item a fired arm started on air and into the logs; stop-next, loop and manual
    // sequencing chosen after it started apply to it from then on. Runs from the sequencer's
    // tick only, never inside a switch or an edit.
    void switchToFiredArm();
    // Starts the armed player when the item on air ended before the arm could fire.
    bool startArmedAtOnce(StudioPlayerPort* next);
    // True while an armed start is set, has not fired, and the on-air player has not yet played
    // to its point: the switch waits for it, so that the mix stays on its sample.
    bool armedStartPending();
    int m_lastScheduleMinute = 100;  // the first tick runs the minute's duties
    // A new minute's duties that wait for the air's writer, and the moment they were due.
    bool m_minuteDutiesWaiting = false;
    QTime m_minuteDutiesDue;
    // The schedule's reads and writes of the database wait while the air's writer holds it, from
    // the first tick that found it holding (wall time; invalid while it does not).
    QElapsedTimer m_scheduleWaitsForWriter;
    bool scheduleWaitsForWriter();
    void wireDisplayTimers();
    void markIntro(double delta, const char* where);
    bool m_intelifaderDone = false;
    std::array<double, 3> m_monitorFigures{};  // the figures MonitorTimes show
    qint64 m_clockSecond = -1;                 // the second the clock texts show
    qint64 m_clockUtcSecond = -1;              // the UTC second tmrTimeDisplay last looked in
    qint64 m_debugUtcSecond = -1;              // and the debug panel's time
    // A countdown text as last made and the figure it shows: made again when the figure moves
    // (the countdown ticks 100 times a second; most ticks show the same tenth).
    struct MadeText {
        double figure = -1;  // no figure shown yet
        QString text;
    };
    MadeText m_introLeft, m_introMilli, m_remainLeft, m_remainMilli, m_positionText;
    bool m_clockShown = false;
    int m_quickJumpPlayer = 0;
    bool m_emergencyFill = false;
    qint64 m_silentSinceMs = -1;
    qint64 m_lastEmergencyRefillMs = -1;
    std::array<std::unique_ptr<StudioPlayerPort>, 2> m_sweeperPlayers;

    // The edits of the running order waiting for the switch to end, and the running order as
    // the window last saw it during the switch (the identity of each deck).
    struct DeckKey {
        std::array<QVariant, 6> cells;
        bool empty = true;
        bool operator==(const DeckKey& o) const { return empty == o.empty && cells == o.cells; }
    };
    struct PendingEdit {
        QString name;
        std::function<void()> run;
    };
    DeckKey keyOf(int deck) const;
    void noteShownDecks();
    void showDecks(bool full);
    // The deck now holding what `key` named at `shownDeck`; -1 when it is no longer waiting.
    int followDeck(const DeckKey& key, int shownDeck) const;
    // Runs `body` now, or queues it with the key of `deck` (as shown) while a switch runs; the
    // queued body gets the deck followed to the item's place then, or is dropped.
    Edit editDeck(const char* name, int deck, std::function<Edit(int deck)> body);
    Edit editNow(const char* name, std::function<Edit()> body);
    void scheduleEdits();
    void runPendingEdits();
    void decksEdited(int first);
    // Gives a waiting item back to the music scheduler's rotation.
    void releaseDeck(int deck);
    Edit moveUpNow(int deck);
    Edit moveDownNow(int deck);
    Edit removeNow(int deck);
    Edit hotPlayNow(int deck);
    Edit stopNextNow();
    Edit clearAllNow();
    Edit insertNow(int deck, const DeckItem& item);
    std::deque<PendingEdit> m_pendingEdits;
    std::vector<DeckKey> m_shownDecks;
    bool m_editsScheduled = false;
    bool m_runningEdits = false;

    StudioPlayerKind m_playerKind;
    std::array<std::unique_ptr<StudioPlayerPort>, 3> m_players;
    std::unique_ptr<StudioPlayerPort> m_monitor;
    StudioView* m_view = nullptr;
    StudioView m_noView;
    int m_historySelection = -1;
    int m_debugSelection = -1;
};

}  // namespace brivon::onair
