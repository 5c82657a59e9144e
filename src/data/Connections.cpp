#include "data/Connections.h"

namespace brivon {

namespace {
// Never destroyed: Qt SQL's own registry is gone by the time static objects die, so the
// program end closes them explicitly (closeAllConnections) instead.
db::Connection& named(db::Connection*& slot, const char* name) {
    if (slot == nullptr) slot = new db::Connection(QString::fromLatin1(name));
    return *slot;
}
db::Connection* g_main = nullptr;
db::Connection* g_stations = nullptr;
db::Connection* g_language = nullptr;
}  // namespace

db::Connection::Options uiConnectionOptions() {
    db::Connection::Options options;
    options.busyTimeoutMs = kUiBusyWaitMs;
    options.failFastWhileHeld = true;
    // The air's writer holds the database for one commit at a time: waited for, never failed.
    options.waitsForOwnWriter = true;
    // ... and the writer waits for this thread's transactions in the same way.
    options.saysItHolds = true;
    return options;
}

namespace detail {
// Set by the air's writer on its own thread while it writes (AirWriter.cpp).
thread_local db::Connection* t_mainOverride = nullptr;
}  // namespace detail

db::Connection& MainConnection() {
    if (detail::t_mainOverride) return *detail::t_mainOverride;
    return named(g_main, "MainConnection");
}
db::Connection& StationsConnection() { return named(g_stations, "StationsConnection"); }
db::Connection& LanguageConnection() { return named(g_language, "LanguageConnection"); }

QString mainDatabasePath(const QString& stationFolder) {
    return stationFolder + QStringLiteral("/Databases/") + QLatin1String(kMainDatabaseFile);
}

QString stationsListPath(const QString& programFolder) {
    return programFolder + QStringLiteral("/Databases/") + QLatin1String(kStationsListFile);
}

bool closeAllConnections() {
    bool closed = true;
    for (db::Connection* c : {g_main, g_stations, g_language}) {
        if (c != nullptr && !c->close()) closed = false;
    }
    return closed;
}

}  // namespace brivon
