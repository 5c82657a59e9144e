#pragma once
// Stores one playlist an import assembled: its title row (made by a program), its broadcast time
// when the text is a date, and its rows up to the first empty item kind, all in one transaction.

#include <QDateTime>
#include <QString>
#include <optional>

#include "playlists/PlaylistRows.h"

namespace brivon::db {
class Connection;
}

namespace brivon::playlists {

inline const QString kImportNoTracks =
    QStringLiteral("Could not find tracks on this playlist. New playlist ABORTED");
inline const QString kImportNotMade = QStringLiteral("Could Not Make Playlist");

struct ImportedPlaylistResult {
    std::optional<qint64> playlist;  // the new title row; none when nothing was written
    int tracks = 0;
    QString error;                   // the database's reason when the write failed
};

// Nothing is written for a list without tracks (tracks 0, no error) or when any statement fails
// (error set, the transaction rolled back).
ImportedPlaylistResult SaveImportedPlaylist(db::Connection& connection, const DeckTable& rows,
                                            const QString& title, const QString& dateTimeText,
                                            double totalSeconds, const QDateTime& now);

}  // namespace brivon::playlists
