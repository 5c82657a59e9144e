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

// One line per entry, each written whole: "RUN <start>" first, then "AIRED <timed playlist>",
// "PICK <song> <planned time>" and "SONGAIRED <song>" lines.
void appendLine(const QString& line) {
    QString error;
    if (!AppendLogEntry(RunMarkerFile(), line, &error))
        throw std::runtime_error(error.toStdString());
}

OleDate g_catchUpFrom;
QList<std::pair<qint64, double>> g_unairedPicks;

// This run's state, so that the marker can be written anew when it grows: the picks not aired
// yet and the latest timed playlists heard.
struct RunState {
    QList<std::pair<qint64, double>> picks;
    QList<qint64> airedPlaylists;
    int appended = 0;
};
RunState g_run;
constexpr int kRewriteAfterLines = 2000;
constexpr int kKeptAiredPlaylists = 200;

void writeAnew() {
    QSaveFile fresh(RunMarkerFile());
    if (!fresh.open(QIODevice::WriteOnly))
        throw std::runtime_error(fresh.errorString().toStdString());
    QByteArray text = "RUN " + Clock::now().toString(Qt::ISODate).toUtf8() + "\r\n";
    for (const qint64 id : g_run.airedPlaylists) text += "AIRED " + QByteArray::number(id) + "\r\n";
    for (const auto& [song, at] : g_run.picks)
        text += "PICK " + QByteArray::number(song) + ' ' + QByteArray::number(at, 'f', 8) + "\r\n";
    fresh.write(text);
    if (!fresh.commit()) throw std::runtime_error(fresh.errorString().toStdString());
    g_run.appended = 0;
}

void appendOrRewrite(const QString& line) {
    if (++g_run.appended > kRewriteAfterLines)
        writeAnew();
    else
        appendLine(line);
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
                    const QList<QByteArray> f = line.trimmed().split(' ');
                    bool ok = false;
                    const qint64 id = f.size() >= 2 ? f[1].toLongLong(&ok) : 0;
                    if (!ok) continue;
                    if (f[0] == "AIRED") {
                        previous.airedPlaylists.insert(id);
                    } else if (f[0] == "PICK" && f.size() >= 3) {
                        previous.unairedPicks.append({id, f[2].toDouble()});
                    } else if (f[0] == "SONGAIRED") {
                        for (qsizetype i = 0; i < previous.unairedPicks.size(); ++i)
                            if (previous.unairedPicks[i].first == id) {
                                previous.unairedPicks.removeAt(i);
                                break;
                            }
                    }
                }
            }
        }
    });
    g_run = RunState();
    guarded(kHere, [] { writeAnew(); });
    return previous;
}

void NoteTimedPlaylistAired(qint64 dateTimeId) {
    skipOnError(kHere, [&] {
        if (!QFile::exists(RunMarkerFile())) return;  // no run began here (a test, a preview)
        g_run.airedPlaylists.append(dateTimeId);
        while (g_run.airedPlaylists.size() > kKeptAiredPlaylists)
            g_run.airedPlaylists.removeFirst();
        appendOrRewrite(QStringLiteral("AIRED %1").arg(dateTimeId));
    });
}

void NoteSongPicked(qint64 song, OleDate airTime) {
    skipOnError(kHere, [&] {
        if (!QFile::exists(RunMarkerFile())) return;
        g_run.picks.append({song, airTime.value()});
        appendOrRewrite(QStringLiteral("PICK %1 %2").arg(song).arg(airTime.value(), 0, 'f', 8));
    });
}

void NoteSongAired(qint64 song) {
    skipOnError(kHere, [&] {
        if (!QFile::exists(RunMarkerFile())) return;
        for (qsizetype i = 0; i < g_run.picks.size(); ++i)
            if (g_run.picks[i].first == song) {
                g_run.picks.removeAt(i);
                // Only a picked song is counted off; one played by hand needs no line.
                appendOrRewrite(QStringLiteral("SONGAIRED %1").arg(song));
                return;
            }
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
    g_unairedPicks.clear();
    if (!previous.unclean) return;
    g_unairedPicks = previous.unairedPicks;
    const qint32 minutes = RestartCatchUpMinutes();
    const OleDate now = Clock::nowOle();
    const OleDate from = now.addSeconds(-60.0 * minutes);
    NoteUnexpectedClosing(
        QStringLiteral("The previous run did not end cleanly (its run marker was still there). "
                       "What was due or inserted in the last %1 minutes and did not air is "
                       "inserted once more; %2 song(s) picked and never aired are released.")
            .arg(minutes)
            .arg(previous.unairedPicks.size()));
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

QList<std::pair<qint64, double>> TakeUnairedPicks() { return std::exchange(g_unairedPicks, {}); }

}  // namespace brivon
