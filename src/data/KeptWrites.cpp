#include "data/KeptWrites.h"

#include <QList>

#include "core/DatabaseBusy.h"
#include "core/ErrorReporter.h"
#include "data/AirWriter.h"
#include "data/Connections.h"

namespace brivon::KeptWrites {

namespace {

struct Kept {
    QString what;
    QString location;
    Write write;
};
QList<Kept> g_kept;
bool g_busyToldThisEpisode = false;

// A change of this program's own is open on the station's connection (an import writing an area
// while events run): a row written now would join it and go with it if it is taken back, so the
// row waits as it would for another process.
bool insideOurOwnChange() {
    const db::Connection& main = MainConnection();
    return main.isOpen() && main.inTransaction();
}

// False when the database is still busy (the row stays first in line).
bool tryOne(Kept& kept) {
    if (insideOurOwnChange()) return false;
    QString error;
    if (kept.write(error)) return true;
    if (IsDatabaseBusy(error)) return false;
    // Not a busy database any more but a real failure: reported, and the queue goes on.
    ReportError(error + QStringLiteral("\r\n") + kept.location);
    return true;
}

}  // namespace

int writeKept() {
    if (AirWriter::running()) {
        AirWriter::retry();
        return 0;
    }
    int written = 0;
    while (!g_kept.isEmpty() && tryOne(g_kept.first())) {
        g_kept.removeFirst();
        ++written;
    }
    if (written > 0)
        SaveDEBUG(QStringLiteral("%1 kept as-played row(s) written to the database").arg(written));
    if (g_kept.isEmpty()) g_busyToldThisEpisode = false;
    return written;
}

bool writeOrKeep(const QString& what, const QString& location, Write write) {
    // With the air's writer running, it keeps and retries the rows itself, off this thread.
    if (AirWriter::running()) return AirWriter::post(what, location, std::move(write));
    Kept row{what, location, std::move(write)};
    writeKept();
    if (g_kept.isEmpty() && !insideOurOwnChange()) {
        QString error;
        if (row.write(error)) return true;
        if (!IsDatabaseBusy(error)) {
            ReportError(error + QStringLiteral("\r\n") + location);
            return false;
        }
    }
    g_kept.append(std::move(row));
    if (!g_busyToldThisEpisode) {
        g_busyToldThisEpisode = true;
        LoggingModule::SaveLogERROR(
            QStringLiteral("The database is held (by another process, or by an import under way); "
                           "as-played rows are kept and written when it is free, the first: ") +
            what);
    }
    return false;
}

int keptCount() { return static_cast<int>(g_kept.size()); }

void forget() {
    g_kept.clear();
    g_busyToldThisEpisode = false;
}

}  // namespace brivon::KeptWrites
