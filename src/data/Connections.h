#pragma once
// The program's named database connections (user-interface thread only):
//  - MainConnection: the connected station's main database;
//  - StationsConnection: the station list in the program folder;
//  - LanguageConnection: the language pack being read.
// They are opened and closed by the start-up, the station connection and the program end;
// every screen runs its queries on them. Code on another thread opens a db::Connection of its
// own instead.
//
// The user-interface thread also runs the studio's timers, so its connections wait only a short
// while for another computer's lock (kUiBusyWaitMs): a statement that finds the database busy
// for longer fails with SQLite's "database is locked" (IsDatabaseBusy), which its caller reports,
// and the caller's next tick tries again.

#include <QString>

#include "platform/db/Connection.h"

namespace brivon {

inline constexpr char kMainDatabaseFile[] = "BNTN2DB-V1.MDB";
inline constexpr char kStationsListFile[] = "STATIONSLIST.mdb";

inline constexpr int kUiBusyWaitMs = 250;
// How the named connections are opened: the defaults with the short busy wait.
db::Connection::Options uiConnectionOptions();

db::Connection& MainConnection();
db::Connection& StationsConnection();
db::Connection& LanguageConnection();

// <folder>/Databases/BNTN2DB-V1.MDB and <program folder>/Databases/STATIONSLIST.mdb.
QString mainDatabasePath(const QString& stationFolder);
QString stationsListPath(const QString& programFolder);

// Closes the three; true when all of them are closed afterwards.
bool closeAllConnections();

}  // namespace brivon
