// The song broadcast log: one row per song that goes on air, and the song's broadcast stamp.

#include <memory>

#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "data/AirWriter.h"
#include "data/Connections.h"
#include "data/CustomSongLog.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "data/KeptWrites.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulerCommon.h"

namespace brivon::Scheduler {

using namespace detail;

namespace {

const Report kLogReport{QStringLiteral("\r\nin LoggingModule.LogSong ")};

// The studio leaves the export marker empty in several of its branches for ordinary songs:
// empty counts as 0, so those songs reach the now-on-air export too.
bool exportWanted(const QVariant& marker) {
    if (dbaccess::isNull(marker)) return true;
    if (marker.typeId() == QMetaType::QString && marker.toString().trimmed().isEmpty()) return true;
    const auto n = vb::toNumber(marker);
    return n && *n == 0;
}

}  // namespace

void LogSong(SongId song, const QVariant& noRds, OleDate at, const QSqlRecord& loaded) {
    const OleDate now = at.isEmpty() ? Clock::nowOle() : at;
    // The broadcast row and the song's stamp in one write; kept while another process holds the
    // database, and written when it is free. When the logs of an item are completed after a
    // crash, a row for this song and moment may be there already.
    const bool once = LoggingModuleStudio::CompletingLogs::active();
    KeptWrites::writeOrKeep(
        QStringLiteral("song %1 at %2").arg(song).arg(now.value(), 0, 'f', 6),
        kLogReport.suffix.mid(2), [song, now, once](QString& error) {
            db::Transaction writes(MainConnection());
            if (!writes.isActive()) {
                error = writes.error();
                return false;
            }
            db::Query row(MainConnection());
            if (!row.prepare(QStringLiteral(
                    "INSERT INTO snMusicBroadcasts (SongID, fldDateTime) SELECT :song, :at WHERE "
                    "NOT :once OR NOT EXISTS (SELECT 1 FROM snMusicBroadcasts WHERE SongID = "
                    ":song2 AND fldDateTime = :at2)")) ||
                !row.exec({{QStringLiteral(":song"), song},
                           {QStringLiteral(":at"), now.value()},
                           {QStringLiteral(":once"), once ? 1 : 0},
                           {QStringLiteral(":song2"), song},
                           {QStringLiteral(":at2"), now.value()}})) {
                error = row.error();
                return false;
            }
            if (db::updateRows(MainConnection(), QStringLiteral("snDatabase"),
                               {{QStringLiteral("fldLastBroadcast"), now}},
                               QStringLiteral("AUID = :id"), {{QStringLiteral("id"), song}},
                               &error) < 0)
                return false;
            if (!writes.commit()) {
                error = writes.error();
                return false;
            }
            return true;
        });

    // The row the studio loaded: a database held by another process refuses no line.
    QSqlRecord record = loaded;
    Recordset row;
    if (record.isEmpty()) {
        row = GetSongRecord(song);
        if (!row.isOpen()) report(row.error(), kLogReport);
        if (row.eof()) return;
        record = row.record();
    }
    record.setValue(QStringLiteral("fldLastBroadcast"), now.value());
    auto value = [&record](const char* name) {
        const int i = record.indexOf(QLatin1String(name));
        return i < 0 || record.isNull(i) ? QVariant() : record.value(i);
    };

    const Services& s = services();
    // The export tells what is on air now: an airing completed after a crash is not.
    if (exportWanted(noRds) && s.updateCurrentPlay && !once) {
        guarded(kLogReport.suffix.mid(2), [&] {
            s.updateCurrentPlay(song, value("fldArtistCode"),
                                value("fldDiduzudovoCode").toString());
        });
    }
    LoggingModuleStudio::UpdateCustomSongLog(record);
    // The browser shows the song's row once the air's writer has written it: read before, it
    // would show the last airing before this one, and its read would meet the writer's commit.
    AirWriter::afterWrites([song] {
        const Services& now = services();
        if (now.resyncMusicData)
            guarded(kLogReport.suffix.mid(2), [&] { now.resyncMusicData(song); });
    });
}

}  // namespace brivon::Scheduler
