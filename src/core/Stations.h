#pragma once
// The connected station and the parts of the station connection that need no open database:
// the test of a station folder and the choice of the rebroadcast source. CurrentStationComputer
// is empty while the program works on its own station folder; CurrentStationPath is the data
// folder (the program folder for the local station). UI thread only.

#include <QString>

namespace brivon {

QString& CurrentStationName();
QString& CurrentStationPath();
QString& CurrentStationComputer();
QString& CurrentStationComments();

// The local station: LocalStationName of the local properties, the program folder, no computer.
void SetLocalStation();

// Whether a station folder can be used: it holds "Databases/BNTN2DB-V1.MDB" and a test folder can
// be made and removed in its "Databases" folder (a read-only folder gets the user's message once).
bool ConnectionOK(bool useCurrent, const QString& stationName, const QString& stationPath);

// Keeps the rebroadcast source of the general properties on an enabled input.
void SelectActiveRebroadcastSource();

}  // namespace brivon
