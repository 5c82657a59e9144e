#pragma once
// A stored playlist: its Playlists_Titles row and its Playlists_Data rows in playing order,
// moved between the database and a playlist table (PlaylistRows.h). Values reach SQL only as
// bound parameters.

#include <QString>
#include <functional>
#include <optional>

#include "playlists/PlaylistRows.h"

namespace brivon::db {
class Connection;
}

namespace brivon::playlists {

struct PlaylistTitleRow {
    double auid = 0;
    QString title;
    QString author;    // fldAdminName
    QString comments;  // fldComments
};

// The title row; nullopt when there is none (a failed query raises VbError).
std::optional<PlaylistTitleRow> ReadPlaylistTitle(db::Connection& connection, double playlist);

// Fills `rows` from row 1 with the stored items in order: each through the row builder (plain
// files without measuring), then the stored cue points over it. An item whose record is gone is
// dropped and counted in `rejected`; the next item takes its row. `eachRow` runs after every item
// (pending window events). A failed query raises VbError.
void LoadPlaylistRows(db::Connection& connection, double playlist, DeckTable& rows, int& rejected,
                      const std::function<void()>& eachRow = {});

// Writes the title row's total, comments and author and replaces the playlist's items with the
// rows up to the first empty item kind (break rows left out), orders 1..n, in one transaction:
// false with the reason in `error` and the old rows kept when any statement fails.
bool SavePlaylistRows(db::Connection& connection, double playlist, const DeckTable& rows,
                      double totalSeconds, const QString& comments, const QString& author,
                      QString* error, const std::function<void()>& eachRow = {});

}  // namespace brivon::playlists
