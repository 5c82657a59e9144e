#pragma once
// The music scheduler: what fills each position of a station's clocks.
//
//  - Day plans and clocks: the zone and clock that cover a moment, and the dispatch of one clock
//    position to the selector of its entry kind.
//  - Song selection by the rotation state of the songs (next-available time, vote count,
//    priority), narrowed by the entry's rule; blocking of a placed song with its artist, linked
//    artists and linked songs, and the release of a dropped placement.
//  - Jingle, sweeper / voice-track, commercial-file and event selection, and the elements'
//    selected flags.
//  - The song broadcast log and the filing of new voice tracks.
//
// Thread rules: user-interface thread only; everything runs on MainConnection. No operation
// raises to its caller: failures are reported (ReportError) and the operation goes on with its
// next step. No operation lets user-interface events run, so no selection can start inside
// another one.
//
// Two sets of rotation columns: the live decks use fldNextAvailable / fldVoteCount, a stored
// playlist being built ahead of time (forPlaylist true) fldPLNextAvailable / fldPLVoteCount.

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/RecordIds.h"
#include "platform/OleDate.h"

namespace brivon::Scheduler {

// ---- Item kinds handed back by the selectors, and clock entry kinds.
enum ItemKind : qint32 {
    kItemNone = 0,
    kItemSong = 1,
    kItemJingle = 2,
    kItemSpot = 4,
    kItemSweeper = 6,
    kItemVoiceTrack = 8,
    kItemEvent = 10,
};
enum EntryKind : qint32 {
    kEntryJingle = 1,
    kEntrySpot = 2,
    kEntrySweeper = 3,
    kEntrySong = 4,
    kEntryEvent = 5,
};
// Found codes: nothing, selected, a song selected with a warning.
enum FoundCode : qint16 { kFoundNothing = 0, kFoundOK = 1, kFoundWarning = 2 };

// ---- Day plans and clocks.
// The covering zone's AUID and its title; -1 and the RandomSelection text when no zone covers
// the moment. A zone of a plan made for that date wins over the weekly plan; both ends of a zone
// belong to it; seconds are ignored.
double scGetBlockIDFor(OleDate when, QString& zoneTitle);
// The clock the covering zone plays; 0 when no zone covers the moment.
double scGetClockIDFor(OleDate when);
// Fills one position of a clock (1-based; positions past the last entry wrap around). The
// selector's description is followed by "," + lblPosition + ":" + position + " ". sweeperValue:
// in, the longest duration a sweeper may have (seconds); out, the sweeper entry's placement.
qint16 scSelectClockTrack(double clock, qint16 position, OleDate playTime, qint32& itemKind,
                          double& selectedId, QString& description, double& sweeperValue,
                          bool forPlaylist);
// Rewrites every clock entry's readable caption from its rule.
void scRefreshClockDescriptions();

// ---- Songs.
double scSelectAutoSong(OleDate playTime, const QString& rule, qint32& itemKind,
                        QString& description, qint16& foundCode, bool forPlaylist);
void scUpdateNextAvailable(SongId song, OleDate playTime, bool forPlaylist);
// A play time of 0 means now.
void ReleaseSong(SongId song, OleDate playTime, bool forPlaylist);
void ReleaseOneSong(qint32 song, OleDate playTime, bool forPlaylist);

// ---- Elements.
double scSelectAutoJingle(OleDate playTime, const QString& rule, qint32& itemKind,
                          QString& description, qint16& foundCode);
// foundCode: in, the longest duration allowed (seconds); placement: out, the rule's placement.
double scSelectAutoSweeper(OleDate playTime, const QString& rule, qint32& itemKind,
                           QString& description, qint16& foundCode, double& placement);
double scSelectAutoSpot(OleDate playTime, const QString& rule, qint32& itemKind,
                        QString& description, qint16& foundCode);
double scSelectAutoEVENT(OleDate playTime, const QString& rule, qint32& itemKind,
                         QString& description, qint16& foundCode);
// The element went on air: broadcast stamp now, selected flag off.
void UpdateElementBroadcast(ElementId element);
// A deck holding the element was dropped: selected flag off.
void scReleaseElement(ElementId element);
// Automation starts: every sweeper's selected flag off.
void scRemoveSweeperWaits();
// The program starts: every selected flag off.
void RemoveWaits();

// ---- Song broadcast log.
// One broadcast row, the song's last-broadcast stamp, the now-on-air export (when the marker is
// 0 or empty), the custom song logs and the browser's re-read of the song. At the moment the song
// sounded (empty: now), from the song's row as the studio loaded it (empty: read now); a row
// already there for that song and moment is not written again.
void LogSong(SongId song, const QVariant& noRds, OleDate at = OleDate(),
             const QSqlRecord& loaded = QSqlRecord());

// ---- Voice tracks.
// Runs the voice recorder and files the recording as <voice folder>/<title>-NNNN.wav.
bool RecordNewVT(QString& fileName, double& voice, QString& title, double& duration);
// Makes the folder of every voice under the voice-track folder.
void CheckVoiceTrackFolders();

// ---- What the scheduler reaches in subsystems that may be absent; an empty member is an
// absent subsystem and its step does nothing.
struct Services {
    // The now-on-air export of the song on air (the wirer reads the on-air deck's texts).
    std::function<void(qint32 song, const QVariant& artistCode, const QString& diduzudovoCode)>
        updateCurrentPlay;
    // The studio's database browser re-reads the song's row.
    std::function<void(qint32 song)> resyncMusicData;
};
Services& services();

// ---- Module state.
// The source of uniform numbers in [0, 1) behind every random pick; empty restores the default
// generator. Tests put a seeded generator here.
void setRandomSource(std::function<double()> source);
// Back to the state of a freshly started program (the alternation flag off).
void resetState();

}  // namespace brivon::Scheduler
