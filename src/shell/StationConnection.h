#pragma once
// Connecting the program to a station: the station list at start-up (ConnectLocal), the main
// database of the local station or of a listed one (ConnectRemote), and closing the main database
// at program end. Each connection unloads every window not tagged "DNU", reloads the properties
// (the local record from the connected station's folder) and reloads the studio window.

#include <QString>
#include <QVariant>

namespace brivon {

// Loads the properties, offers the language choice, loads the language pack, saves the
// properties and opens the station list. A station list that cannot be opened (damaged or
// missing) is replaced (ReplaceStationsList) and the start goes on with the local station.
void ConnectLocal();
// Keeps a damaged station list aside ("STATIONSLIST.damaged-<time>.mdb"), opens a new empty one
// in its place and reports both with `reason`. Raises when the damaged file cannot be moved.
void ReplaceStationsList(const QString& reason);
// 0 (or an empty key) is this computer's own station; otherwise the AUID of a STATIONSLIST row.
// False when the station cannot be reached (the local station is then the current one).
bool ConnectRemote(const QVariant& stationKey);
void CloseDatabases(bool unloadStudio);

}  // namespace brivon
