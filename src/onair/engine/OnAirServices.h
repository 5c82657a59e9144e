#pragma once
// What the on-air engine calls in subsystems that are built apart from it (or not yet): music
// scheduling, commercials, the cue scanner of the audio import, the RDS text service, the
// rebroadcaster and the now-on-air export, and the event scheduler. Each engine is handed its
// set when it is made (EngineContext); for the air's, the program's entry point fills in the
// subsystems it links, like StartupServices. An empty member is a subsystem this
// build does not have: the caller writes "<subsystem>: Not Available In This Build" once per run to
// the debug file (noteAbsent) and takes the road of "nothing found", never a success.
//
// Signatures follow the services as the scheduling and commercials modules define them, so that
// either side can fill them in.

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

#include "core/RecordIds.h"
#include "platform/OleDate.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

// Music scheduling (src/scheduling).
struct SchedulingServices {
    // Undoes the selection of a song (blocking and next-available marks); the last argument is 0.
    std::function<void(SongId song, OleDate playTime, qint32 zero)> ReleaseSong;
    // Clears an element's already-selected flag.
    std::function<void(ElementId element)> scReleaseElement;
    // Clears the selected flags of all sweepers.
    std::function<void()> scRemoveSweeperWaits;
    // Blocks the song's artist and linked songs from the planned air time on (diduzudovo False:
    // the normal availability columns).
    std::function<void(SongId song, OleDate airTime, bool diduzudovo)> scUpdateNextAvailable;
    // The song's broadcast records: history, last broadcast, custom song logs, export; at the
    // moment it sounded, from its row as the studio loaded it (empty: read now).
    std::function<void(SongId song, const QVariant& noRds, OleDate at, const QSqlRecord& loaded)>
        LogSong;
    // Stamps the element's broadcast time and clears its selected flag.
    std::function<void(ElementId element)> UpdateElementBroadcast;
    // The day-plan block at a moment (its name through blockName).
    std::function<double(OleDate moment, QString& blockName)> scGetBlockIDFor;
    // The hourly clock at a moment.
    std::function<double(OleDate moment)> scGetClockIDFor;
    // Chooses the item of a clock position; positive when it found one.
    std::function<qint32(double clockReference, qint16 position, OleDate atTime, qint32& itemKind,
                         double& itemId, QString& caption, double& intro, bool last)>
        scSelectClockTrack;
    // One jingle or song for a moment by a selection rule: its id, or 0 when none fits.
    std::function<double(OleDate moment, const QString& rule, qint32& itemKind,
                         QString& description, qint16& foundCode)>
        scSelectAutoJingle;
    std::function<double(OleDate moment, const QString& rule, qint32& itemKind,
                         QString& description, qint16& foundCode, bool forPlaylist)>
        scSelectAutoSong;
};

// The cue scanner of the audio file import (frmAudioFileImport_Cue).
struct CueScannerServices {
    // 0 with the points in seconds; 1 missing file; 2 the library cannot open it; another code
    // from the library.
    std::function<qint16(const QString& path, float& startPoint, float& mixPoint, float& length,
                         qint16& bpm, qint16 thresholdSet)>
        GetFileCues;
    // 0 with start 0, the mix point the standard mix offset before the end and the length.
    std::function<qint16(const QString& path, float& startPoint, float& mixPoint, float& length)>
        GetFileTime;
};

// RDS text service (frmRDS).
struct RdsServices {
    std::function<void(const QString& rdsText, qint32 kind, double recordId, const QString& artist,
                       const QString& title)>
        InitilizePlRDS;
    // Loads the RDS text service for the connected station (frmRDS.LoadRDS).
    std::function<void()> LoadRDS;
    // Takes the encoder link off line (Disconnect).
    std::function<void()> cmdOnLine_Click;
    // The station's letter replacements applied to a text (the variable holds the result too).
    std::function<QString(QString& text)> Localize;
    // After the programme file was replaced: the hour list and the hour's texts read again.
    std::function<void()> UpdateList;
    std::function<void()> FindProperHour;
};

// The studio's database browser panel (the playlist editor's bnPlaylistEditor).
struct BrowserServices {
    std::function<void()> InitializeControl;
};

// Rebroadcast, network sync and the now-on-air export.
struct RebroadcastServices {
    // The now-on-air export of what just went on air (or of nothing on air, kind 0): the
    // artist's and the outside scheduler's codes and the album come last.
    std::function<void(const QString& artist, const QString& title, double playLength, qint32 kind,
                       qint32 exportState, double recordId, const QVariant& artistId,
                       const QVariant& diduzudovoId, const QVariant& album)>
        UpdateCurrentPlay;
    // >0 while a rebroadcast line is open and playing.
    std::function<qint32()> REB_RebroadcastActive;
    // The rebroadcaster control's relay: stop with a fade (milliseconds).
    std::function<void(qint32 fadeMs)> StopPlayback;
    // Opens the scheduled or chosen rebroadcast source.
    std::function<void(double scheduleEntry, qint16 sourceIndex)> StartRebroadcast;
    // The relayed signal: 1 while audio is heard, 0 after silence; True while connecting.
    std::function<qint16()> AudioPresent;
    std::function<bool()> Initializing;
    std::function<void()> DiscoennectAndCloseDown;
    // The relayed source as the sound engine plays it (0 while there is none) and the control's
    // silence-trigger time in seconds: the rebroadcast watch measures the source's own level.
    std::function<std::uint32_t()> SourceChannel;
    std::function<double()> SilenceTriggerSeconds;
};

// The on-air event scheduler (coming events, break insertion, playout helpers).
struct EventSchedulerServices {
    std::function<void()> RemoveJingleAfterCommercials;
    std::function<void()> UpdateProgressBarValues;
    // The mother station's network-synchronised breaks.
    std::function<void()> CheckForSpotNetSync;
    // Puts the first due event into the decks or carries it out: 0 nothing was due, 1 inserted,
    // 2 a rebroadcast started or ended.
    std::function<qint32(OleDate now, qint32 zero)> InsertEventIfNeeded;
    // The notice of waiting breaks (plfrmSplash): shown until the presenter answers.
    std::function<void()> NotifyEventsComing;
    std::function<bool()> SplashVisible;
    // Rebuilds the coming-events list and its window.
    std::function<void()> CheckPendingEvent;
    std::function<void()> RefreshEventWindow;
};

struct OnAirServices {
    SchedulingServices scheduling;
    CueScannerServices cueScanner;
    RdsServices rds;
    RebroadcastServices rebroadcast;
    EventSchedulerServices events;
    BrowserServices browser;
};

// The air's services: the program's entry point fills them in and hands them to the program's
// engine (studioEngine()). Another engine is handed a set of its own by its owner; no engine
// calls this.
OnAirServices& onAirServices();

// The subsystems' names as the debug line gives them.
inline constexpr const char* kMusicScheduling = "Music scheduling";
inline constexpr const char* kCueScanner = "Audio file import and analysis";
inline constexpr const char* kRdsService = "RDS text service";
inline constexpr const char* kRebroadcast = "Rebroadcast, network sync and on-air export";
inline constexpr const char* kEventScheduler = "On-air event scheduler";

// Writes "<subsystem>: Not Available In This Build" to the debug file, once per run and name.
void noteAbsent(const char* subsystem);
// Forgets which absences were written (a new run; tests).
void resetAbsentNotes();

}  // namespace brivon::onair
