#pragma once
// The run marker: a file beside the main database, made at the start of a run and removed at its
// clean end. A marker found at a start tells that the previous run ended uncleanly (a crash, a
// kill, a power cut). While the studio runs it also keeps the timed playlists that went on air,
// so that the start after a crash can tell the ones marked inserted but never heard.
//
// The restart catch-up: after an unclean end, a timed playlist of the last
// `Studio\RestartCatchUpMinutes` minutes (default 5) that did not air is made insertable again,
// and the first rebuild of the coming events looks back as far (breaks and timed playlists), but
// never to before the moment the crashed run covered from (its clean start left out what was due
// before it), so that what was due while the studio was down, or was inserted and never heard,
// plays once. The songs the crashed run picked and never aired are released; the items of a
// timed playlist that had begun to air and that never sounded go back into the running order.
// Breaks that aired keep their insertion rows (kept at every start) and are never listed again;
// the spots of such a break that were in the running order and never sounded go back on air.
//
// The as-played record: each item that starts to sound is written to the marker at once (the
// engine's record of it, an opaque text here) and counted off when all its logs are written, so
// that the start after a crash writes the logs of an item that sounded and was never logged.
// An item is noted before it sounds too, and the sound engine's audio side writes its number
// into the start witness (a shared mapping of a file beside the marker, which a crash of the
// process leaves whole) as its first frames are mixed: so an item that sounded a moment before a
// crash, before this thread could note it, is logged as well, and one that never sounded is not.
// What went on air is carried from run to run, so that a second crash does not forget it.
// UI thread only.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>
#include <utility>

#include "platform/OleDate.h"

namespace brivon {

QString RunMarkerFile();

// An item of a timed playlist put into the running order: its Playlists_DateTimes row, its
// Playlists_Data row, and its kind and record.
struct PlaylistPick {
    qint64 dateTime = 0;
    qint64 dataRow = 0;
    qint32 kind = 0;
    qint64 record = 0;
};

struct PreviousRun {
    bool unclean = false;         // its marker was still there
    QDateTime coversFrom;         // what was due from here on was its to air (invalid: unknown)
    QSet<qint64> airedPlaylists;  // Playlists_DateTimes rows whose items it put on air
    // Songs it picked into the running order and never put on air, with their planned times.
    QList<std::pair<qint64, double>> unairedPicks;
    // Items that sounded and whose logs were not all written: the engine's records of them.
    QList<QByteArray> unloggedItems;
    // Spots put into the running order for a break and never heard: file row and break link.
    QList<std::pair<qint64, QString>> unairedSpots;
    // The breaks (their Com_BreakInsertionInfo rows) of which a spot sounded.
    QSet<qint64> soundedBreaks;
    // Items of timed playlists put into the running order and never heard, in running order.
    QList<PlaylistPick> unairedPlaylistItems;
};

// Reads what the previous run left and begins this run's marker.
PreviousRun BeginRunMarker();
// Writes the marker anew, with only what is still to air or to log, once it has grown past a
// megabyte of lines; the studio's schedule tick calls it, between switches. A marker never
// compacted so is written anew as it reaches eight.
void CompactRunMarkerIfDue();
// A timed playlist's first item went on air.
void NoteTimedPlaylistAired(qint64 dateTimeId);
// A song was picked into the running order for `airTime`, and a song went on air.
void NoteSongPicked(qint64 song, OleDate airTime);
void NoteSongAired(qint64 song);
// A spot was put into the running order for the break `link` ("insertion id|break|date"), and
// a spot of a break started to sound.
void NoteSpotPicked(qint64 file, const QString& link);
void NoteSpotAired(qint64 file, const QString& link);
// An item of the timed playlist `pick.dateTime` was put into the running order, and an item of
// that playlist (its kind and record) started to sound.
void NotePlaylistItemPicked(const PlaylistPick& pick);
void NotePlaylistItemAired(qint64 dateTime, qint32 kind, qint64 record);
// What an item's airing settles for the restart catch-up: its song aired, its spot of a break
// sounded, its timed playlist heard, its item of a timed playlist aired (0 or empty: none).
struct ItemAiring {
    qint64 song = 0;
    qint64 spotFile = 0;
    QString spotLink;
    qint64 timedPlaylist = 0;
    PlaylistPick playlistItem;  // its data row unused
};
// An item is about to sound (it is played now, or armed to start at its mix point): its record
// and what its airing settles are in the marker when this returns, with a number (0 when no run
// marker is kept) that the sound engine's start witness writes when the item first sounds. A
// start after a crash takes the item as sounded when the witness holds its number, and forgets
// it otherwise.
qint64 NoteItemStarting(const QByteArray& record, const ItemAiring& airing);
// It will not sound after all (its play failed, its arm was taken back).
void NoteItemNotStarted(qint64 item);
// An item started to sound: its record is in the marker when this returns; the number counts it
// off once its logs are written (0 when no run marker is kept: a test, a preview). `starting`
// is the number NoteItemStarting gave it, if any: the record replaces the one noted then.
qint64 NoteItemSounded(const QByteArray& record, qint64 starting = 0);
void NoteItemLogged(qint64 item);
// While one lives, the notes above reach the marker together, in one write as it ends: a kill
// leaves all of them or none (an item's sounding without what its airing settles would bring a
// timed playlist's item back after a restart although it aired). UI thread only; not nested.
class RunMarkerNotes {
public:
    RunMarkerNotes();
    ~RunMarkerNotes();
    RunMarkerNotes(const RunMarkerNotes&) = delete;
    RunMarkerNotes& operator=(const RunMarkerNotes&) = delete;
};
// The start witness's file beside the marker (its numbers are those of NoteItemStarting), and
// this run's mapping of it for the sound engine (null when none is kept).
QString StartWitnessFile();
std::uint64_t* StartWitnessRing();
// The clean end: the marker goes.
void EndRunMarker();

qint32 RestartCatchUpMinutes();
// After an unclean end: the "Unexpected Closing Detected.." problem row, the timed playlists of
// the catch-up window that did not air made insertable again, and the look-back of the first
// rebuild set.
void PrepareRestartCatchUp(const PreviousRun& previous);
// The moment the next rebuild looks back to, once (empty when there is none).
OleDate TakeRestartCatchUp();
// After an unclean end: the songs the previous run picked and never aired, once; their rest is
// given back to them.
QList<std::pair<qint64, double>> TakeUnairedPicks();
// After an unclean end: the records of the items that sounded and were not all logged, and the
// spots of breaks that never sounded, once each.
// Each record comes with its number, which NoteItemLogged counts off once it is written.
QList<std::pair<qint64, QByteArray>> TakeUnloggedItems();
QList<std::pair<qint64, QString>> TakeUnairedSpots();
// After an unclean end: the items of timed playlists that had begun to air and that never
// sounded, in running order, once.
QList<PlaylistPick> TakeUnairedPlaylistItems();
// The breaks of which a spot sounded are marked broadcast, so that no start lists them again
// (their other spots come back through TakeUnairedSpots).
void MarkSoundedBreaks(const PreviousRun& previous);
void SetRestartCatchUp(OleDate from);

}  // namespace brivon
