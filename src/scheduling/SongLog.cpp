// The song broadcast log: one row per song that goes on air, and the song's broadcast stamp.

#include <memory>

#include "core/ErrorReporter.h"
#include "data/Connections.h"
#include "data/CustomSongLog.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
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
    QString error;
    // The broadcast row and the song's stamp in one write.
    auto writes = std::make_unique<db::Transaction>(MainConnection());
    if (!db::insertRow(MainConnection(), QStringLiteral("snMusicBroadcasts"),
                       {{QStringLiteral("SongID"), song}, {QStringLiteral("fldDateTime"), now}},
                       nullptr, &error))
        report(error, kLogReport);

    Recordset row = GetSongRecord(song);
    if (!row.isOpen()) report(row.error(), kLogReport);
    if (!row.eof())
        change(QStringLiteral("UPDATE snDatabase SET fldLastBroadcast = :now WHERE AUID = :id"),
               {{QStringLiteral("now"), now}, {QStringLiteral("id"), song}}, kLogReport);
    if (writes->isActive() && !writes->commit()) report(writes->error(), kLogReport);
    writes.reset();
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
