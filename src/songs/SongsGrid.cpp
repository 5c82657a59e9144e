/*
 * Translates between song keys and grid rows, so that callers can read, write and refresh by song.
 * Writes and refreshes turn the row position into the grid's bookmark at the moment of the call,
 * and the selection functions pass each row through the same key check.
 */
#include "songs/SongsGrid.h"

#include "platform/ui/DataGrid.h"

namespace brivon {

// Zero serves as "no song", so a position out of range and a key cell that does not read as a
// number give the same answer.
SongId SongsGrid::songId(int row) const {
    if (row < 1 || row > m_grid->rowCount()) return 0;
    bool ok = false;
    const SongId id = m_grid->value(row, kKeyColumn).toInt(&ok);
    return ok ? id : 0;
}

int SongsGrid::rowOfSong(SongId song) const { return m_grid->findRow(kKeyColumn, song); }

void SongsGrid::refreshSong(SongId song) {
    const QVariant bookmark = m_grid->bookmark(rowOfSong(song));
    if (bookmark.isValid()) m_grid->refreshBookmark(bookmark);
}

bool SongsGrid::writeSongField(SongId song, const QString& field, const QVariant& value, QString* error) {
    // Looked up anew on each call, because a position held from earlier may belong to another song
    // after a sort or search.
    const int row = rowOfSong(song);
    if (row < 1) {
        if (error) *error = QStringLiteral("The song %1 is not in the list.").arg(song);
        return false;
    }
    return m_grid->writeField(m_grid->bookmark(row), field, value, error);
}

bool SongsGrid::writeRowField(int row, const QString& field, const QVariant& value, QString* error) {
    // Checked before the bookmark is taken, so a row without a key is never written.
    if (songId(row) == 0) {
        if (error) *error = QStringLiteral("The row %1 holds no song.").arg(row);
        return false;
    }
    return m_grid->writeField(m_grid->bookmark(row), field, value, error);
}

QList<int> SongsGrid::selectedSongRows() const {
    QList<int> rows;
    for (const ui::GridSelectedRow& row : m_grid->selectedRows())
        if (!row.isGroupRow && songId(row.position) != 0) rows << row.position;
    return rows;
}

QList<SongId> SongsGrid::selectedSongs() const {
    QList<SongId> songs;
    for (const ui::GridSelectedRow& row : m_grid->selectedRows()) {
        // Group rows are skipped before their position is used as a song row.
        if (row.isGroupRow) continue;
        if (const SongId id = songId(row.position)) songs << id;
    }
    return songs;
}

SongId SongsGrid::currentSong() const { return songId(m_grid->currentPosition()); }

}  // namespace brivon
