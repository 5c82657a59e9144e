#pragma once
// The songs index's typed view of its grid: rows by song key, so that cards and commands never
// handle the grid's bookmarks. Column 12 of the songs query holds the key. UI thread only.

#include <QList>
#include <QString>
#include <QVariant>

#include "core/RecordIds.h"

namespace brivon {

namespace ui {
class DataGrid;
}

class SongsGrid {
public:
    static constexpr int kKeyColumn = 12;
    explicit SongsGrid(ui::DataGrid* grid) : m_grid(grid) {}

    // The song of a row (from 1); 0 when the row holds none (a group row, no row).
    SongId songId(int row) const;
    // The row of a song, compared as a number; 0 when the list does not hold it.
    int rowOfSong(SongId song) const;
    // Re-reads the song's row from the database and redraws it.
    void refreshSong(SongId song);
    // Writes one column of the song's row in snDatabase and re-reads the row.
    bool writeSongField(SongId song, const QString& field, const QVariant& value, QString* error = nullptr);
    // Writes one column of the song at a row (from 1) and re-reads the row.
    bool writeRowField(int row, const QString& field, const QVariant& value, QString* error = nullptr);
    // The rows of the selected songs, group rows left out, in selection order.
    QList<int> selectedSongRows() const;
    // The songs of the selected rows, group rows left out, in selection order.
    QList<SongId> selectedSongs() const;
    SongId currentSong() const;

private:
    ui::DataGrid* m_grid;
};

}  // namespace brivon
