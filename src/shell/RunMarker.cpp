#include "shell/RunMarker.h"

#include <QFile>
#include <QSaveFile>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "shell/Studio_Exclusive.h"

namespace brivon {

namespace {

constexpr const char* kHere = "in Brivon01_Studio.General.RunMarker ";
constexpr qint32 kDefaultCatchUpMinutes = 5;
constexpr qint32 kMostCatchUpMinutes = 60;

OleDate g_catchUpFrom;

// One line per entry, each written whole: "RUN <start>" first, then "AIRED <id>" lines.
void appendLine(const QString& line) {
    QString error;
    if (!AppendLogEntry(RunMarkerFile(), line, &error))
        throw std::runtime_error(error.toStdString());
}

}  // namespace

QString RunMarkerFile() { return MainDatabaseFile() + QStringLiteral(".RUN"); }

PreviousRun BeginRunMarker() {
    PreviousRun previous;
    guarded(kHere, [&] {
        QFile old(RunMarkerFile());
        if (old.exists()) {
            previous.unclean = true;
            if (old.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : old.readAll().split('\n')) {
                    const QByteArray l = line.trimmed();
                    if (!l.startsWith("AIRED ")) continue;
                    bool ok = false;
                    const qint64 id = l.mid(6).toLongLong(&ok);
                    if (ok) previous.airedPlaylists.insert(id);
                }
            }
        }
    });
    guarded(kHere, [] {
        QSaveFile fresh(RunMarkerFile());
        if (!fresh.open(QIODevice::WriteOnly))
            throw std::runtime_error(fresh.errorString().toStdString());
        fresh.write("RUN " + Clock::now().toString(Qt::ISODate).toUtf8() + "\r\n");
        if (!fresh.commit()) throw std::runtime_error(fresh.errorString().toStdString());
    });
    return previous;
}

void NoteTimedPlaylistAired(qint64 dateTimeId) {
    skipOnError(kHere, [&] {
        if (!QFile::exists(RunMarkerFile())) return;  // no run began here (a test, a preview)
        appendLine(QStringLiteral("AIRED %1").arg(dateTimeId));
    });
}

void EndRunMarker() {
    skipOnError(kHere, [] {
        QFile marker(RunMarkerFile());
        if (marker.exists() && !marker.remove())
            throw std::runtime_error(marker.errorString().toStdString());
    });
}

qint32 RestartCatchUpMinutes() {
    bool ok = false;
    const qint32 minutes =
        SettingsRegistry()
            .GetValue(RegistryRootKey() + QStringLiteral("\\Studio"),
                      QStringLiteral("RestartCatchUpMinutes"), kDefaultCatchUpMinutes)
            .toInt(&ok);
    if (!ok || minutes < 0) return kDefaultCatchUpMinutes;
    return std::min(minutes, kMostCatchUpMinutes);
}

void PrepareRestartCatchUp(const PreviousRun& previous) {
    if (!previous.unclean) return;
    const qint32 minutes = RestartCatchUpMinutes();
    const OleDate now = Clock::nowOle();
    const OleDate from = now.addSeconds(-60.0 * minutes);
    NoteUnexpectedClosing(
        QStringLiteral("The previous run did not end cleanly (its run marker was still there). "
                       "What was due or inserted in the last %1 minutes and did not air is "
                       "inserted once more.")
            .arg(minutes));
    if (minutes == 0) return;
    guarded(kHere, [&] {
        // Marked inserted a moment before the end and never heard: insertable again.
        db::Query rows(MainConnection());
        if (!rows.prepare(QStringLiteral("SELECT AUID FROM Playlists_DateTimes WHERE "
                                         "fldDateTime >= :a AND fldDateTime <= :b AND "
                                         "COALESCE(fldIfInserted, 0) <> 0")) ||
            !rows.exec({{QStringLiteral(":a"), from.value()}, {QStringLiteral(":b"), now.value()}}))
            throw std::runtime_error(rows.error().toStdString());
        QList<qint64> unheard;
        while (rows.next()) {
            const qint64 id = rows.integer(QStringLiteral("AUID"));
            if (!previous.airedPlaylists.contains(id)) unheard << id;
        }
        for (const qint64 id : unheard) {
            db::Query q(MainConnection());
            if (!q.prepare(QStringLiteral("UPDATE Playlists_DateTimes SET fldIfInserted = 0 "
                                          "WHERE AUID = :id")) ||
                !q.exec({{QStringLiteral(":id"), id}}))
                throw std::runtime_error(q.error().toStdString());
            SaveDEBUG(QStringLiteral("Restart catch-up: timed playlist %1 was inserted and did "
                                     "not air")
                          .arg(id));
        }
    });
    SetRestartCatchUp(from);
}

OleDate TakeRestartCatchUp() {
    const OleDate from = g_catchUpFrom;
    g_catchUpFrom = OleDate();
    return from;
}

void SetRestartCatchUp(OleDate from) { g_catchUpFrom = from; }

}  // namespace brivon
