// The song broadcast log: one row per song that goes on air, and the song's broadcast stamp.

#include <memory>

#include "core/ErrorReporter.h"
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

void LogSong(SongId song, const QVariant& noRds) {
    const OleDate now = Clock::nowOle();
    // The broadcast row and the song's stamp in one write; kept while another process holds the
    // database, and written when it is free.
    KeptWrites::writeOrKeep(
        QStringLiteral("song %1 at %2").arg(song).arg(now.value(), 0, 'f', 6),
        kLogReport.suffix.mid(2), [song, now](QString& error) {
            db::Transaction writes(MainConnection());
            if (!writes.isActive()) {
                error = writes.error();
                return false;
            }
            if (!db::insertRow(
                    MainConnection(), QStringLiteral("snMusicBroadcasts"),
                    {{QStringLiteral("SongID"), song}, {QStringLiteral("fldDateTime"), now}},
                    nullptr, &error))
                return false;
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

    Recordset row = GetSongRecord(song);
    if (!row.isOpen()) report(row.error(), kLogReport);
    if (row.eof()) return;
    QSqlRecord record = row.record();
    record.setValue(QStringLiteral("fldLastBroadcast"), now.value());

    const Services& s = services();
    if (exportWanted(noRds) && s.updateCurrentPlay) {
        guarded(kLogReport.suffix.mid(2), [&] {
            s.updateCurrentPlay(song, row.value(QStringLiteral("fldArtistCode")),
                                row.text(QStringLiteral("fldDiduzudovoCode")));
        });
    }
    LoggingModuleStudio::UpdateCustomSongLog(record);
    if (s.resyncMusicData) guarded(kLogReport.suffix.mid(2), [&] { s.resyncMusicData(song); });
}

}  // namespace brivon::Scheduler
