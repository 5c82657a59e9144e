#pragma once
// The run marker: a file beside the main database, made at the start of a run and removed at its
// clean end. A marker found at a start tells that the previous run ended uncleanly (a crash, a
// kill, a power cut). While the studio runs it also keeps the timed playlists that went on air,
// so that the start after a crash can tell the ones marked inserted but never heard.
//
// The restart catch-up: after an unclean end, a timed playlist of the last
// `Studio\RestartCatchUpMinutes` minutes (default 5) that did not air is made insertable again,
// and the first rebuild of the coming events looks back as far (breaks and timed playlists), so
// that what was due while the studio was down, or was inserted and never heard, plays once. The
// songs the crashed run picked and never aired are released.
// Breaks that aired keep their insertion rows (kept at every start) and are never listed again.
// UI thread only.

#include <QList>
#include <QSet>
#include <QString>
#include <utility>

#include "platform/OleDate.h"

namespace brivon {

QString RunMarkerFile();

struct PreviousRun {
    bool unclean = false;         // its marker was still there
    QSet<qint64> airedPlaylists;  // Playlists_DateTimes rows whose items it put on air
    // Songs it picked into the running order and never put on air, with their planned times.
    QList<std::pair<qint64, double>> unairedPicks;
};

// Reads what the previous run left and begins this run's marker.
PreviousRun BeginRunMarker();
// A timed playlist's first item went on air.
void NoteTimedPlaylistAired(qint64 dateTimeId);
// A song was picked into the running order for `airTime`, and a song went on air.
void NoteSongPicked(qint64 song, OleDate airTime);
void NoteSongAired(qint64 song);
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
void SetRestartCatchUp(OleDate from);

}  // namespace brivon
