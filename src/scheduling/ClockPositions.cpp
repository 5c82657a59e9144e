// The zone and clock of a moment, the dispatch of one clock position to its selector, and the
// clock entries' readable captions.

#include <QStringList>
#include <cmath>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulerCommon.h"

namespace brivon::Scheduler {

using namespace detail;
using namespace StringManipulation;

namespace {

const QString kBlockSuffix = QStringLiteral("@scGetBlockIDFor");
const QString kClockSuffix = QStringLiteral("@scGetClockIDFor");
const QString kTrackSuffix = QStringLiteral("@scSelectClockTrack");
constexpr const char* kRefreshLocation = "in Scheduler.scRefreshClockDescriptions ";
const QString kNotFound =
    QStringLiteral("scSelectClockTrack module failed to return a valid track. Not found");

struct Zone {
    double id = 0;
    QString title;
    QString rule;
};

// The zone covering a moment: a plan made for the date first, then the weekly plan. Times are
// compared in whole minutes (both ends inclusive), so seconds and the stored fractions of a
// minute do not matter.
std::optional<Zone> coveringZone(OleDate when, const QString& suffix) {
    const double day = when.datePart();
    const qint64 minute = when.hour() * 60 + when.minute();
    const QString inZone = QStringLiteral(
        " AND ROUND((TimeStart - CAST(TimeStart AS INTEGER)) * 1440) <= :m"
        " AND ROUND((TimeEnd - CAST(TimeEnd AS INTEGER)) * 1440) >= :m");
    const QString columns =
        QStringLiteral("SELECT AUID, title, FilterString FROM Blocks_Schedule ");
    const QList<std::pair<QString, db::Fields>> plans = {
        {columns + QStringLiteral("WHERE DateRef >= :d AND DateRef < :d1") + inZone,
         {{QStringLiteral("d"), day},
          {QStringLiteral("d1"), day + 1},
          {QStringLiteral("m"), minute}}},
        {columns + QStringLiteral("WHERE DayRef = :w") + inZone,
         {{QStringLiteral("w"), when.weekday()}, {QStringLiteral("m"), minute}}},
    };
    for (const auto& [sql, values] : plans) {
        auto q = run(sql + QStringLiteral(" ORDER BY AUID"), values, suffix);
        if (q->ok() && q->next())
            return Zone{q->number(QStringLiteral("AUID")), NoQuotesText(q->value(1)),
                        NoQuotesText(q->value(2))};
    }
    return std::nullopt;
}

}  // namespace

double scGetBlockIDFor(OleDate when, QString& zoneTitle) {
    const auto zone = coveringZone(when, kBlockSuffix);
    if (!zone) {
        zoneTitle = LangText(QStringLiteral("RandomSelection"));
        return -1;
    }
    zoneTitle = zone->title;
    return zone->id;
}

double scGetClockIDFor(OleDate when) {
    const auto zone = coveringZone(when, kClockSuffix);
    if (!zone) return 0;
    // "CL=12!..." names clock 12: the leading number after the code, up to the first "!".
    return vb::Val(zone->rule.mid(3).section(QLatin1Char('!'), 0, 0));
}

qint16 scSelectClockTrack(double clock, qint16 position, OleDate playTime, qint32& itemKind,
                          double& selectedId, QString& description, double& sweeperValue,
                          bool forPlaylist) {
    const db::Fields clockValue{{QStringLiteral("clock"), clock}};
    bool clockRead = true;
    const qint64 entries = [&] {
        auto q = run(
            QStringLiteral("SELECT COUNT(*) FROM Clocks_Schedule WHERE fldClockRefNumber = :clock"),
            clockValue, kTrackSuffix);
        if (q->ok() && q->next()) return q->value(0).toLongLong();
        clockRead = false;
        return qint64(0);
    }();
    if (!clockRead) {
        // A clock that could not be read (reported; a busy database, say) is not a clock without
        // entries: nothing is selected, and the caller tries again later.
        itemKind = kItemNone;
        selectedId = 0;
        return kFoundNothing;
    }

    qint32 kind = kEntrySong;
    QString rule;
    qint64 wrapped = position;
    if (entries > 0) {
        if (wrapped > entries) wrapped = ((wrapped - 1) % entries) + 1;
        auto q = run(QStringLiteral("SELECT fldFilterString, fldEntryType FROM Clocks_Schedule "
                                    "WHERE fldClockRefNumber = :clock AND fldPosition = :position"),
                     {{QStringLiteral("clock"), clock}, {QStringLiteral("position"), wrapped}},
                     kTrackSuffix);
        if (!q->ok()) {
            // Reported by run(); the position is there, only unreadable for now.
            itemKind = kItemNone;
            selectedId = 0;
            return kFoundNothing;
        }
        if (!q->next()) {
            // Unattended automation must not wait on a box: the problem is reported and listed,
            // and the caller sees nothing found.
            const QString detail = QStringLiteral("%1 (clock %2, position %3)")
                                       .arg(kNotFound, numberText(clock), QString::number(wrapped));
            ReportError(detail);
            guarded("in Scheduler.scSelectClockTrack ", [&] {
                LoggingModuleStudio::AddProblem(MainConnection(), kNotFound, detail, 1);
            });
            itemKind = kItemNone;
            selectedId = 0;
            return kFoundNothing;
        }
        rule = NoQuotesText(q->value(0));
        kind = static_cast<qint32>(dbaccess::leadingNumber(q->value(1)));
    }

    qint16 found = kFoundNothing;
    switch (kind) {
        case kEntryJingle:
            selectedId = scSelectAutoJingle(playTime, rule, itemKind, description, found);
            break;
        case kEntrySpot:
            selectedId = scSelectAutoSpot(playTime, rule, itemKind, description, found);
            break;
        case kEntrySweeper: {
            found = static_cast<qint16>(qBound(-32768.0, std::round(sweeperValue), 32767.0));
            selectedId =
                scSelectAutoSweeper(playTime, rule, itemKind, description, found, sweeperValue);
            break;
        }
        case kEntrySong:
            selectedId =
                scSelectAutoSong(playTime, rule, itemKind, description, found, forPlaylist);
            break;
        case kEntryEvent:
            selectedId = scSelectAutoEVENT(playTime, rule, itemKind, description, found);
            break;
        default:
            // An entry kind outside the table: reported, nothing selected, the caller's values
            // stay.
            report(QStringLiteral("Unknown clock entry kind %1 (clock %2, position %3)")
                       .arg(QString::number(kind), numberText(clock), QString::number(wrapped)),
                   kTrackSuffix);
            break;
    }
    description += QLatin1Char(',') + LangText(QStringLiteral("lblPosition")) + QLatin1Char(':') +
                   QString::number(wrapped) + QLatin1Char(' ');
    return found;
}

void scRefreshClockDescriptions() {
    const QString suffix = QStringLiteral("\r\n") + QLatin1String(kRefreshLocation);
    auto q =
        run(QStringLiteral("SELECT rowid, fldFilterString FROM Clocks_Schedule ORDER BY rowid"), {},
            suffix);
    if (!q->ok()) return;
    QList<std::pair<qint64, QString>> rows;
    while (q->next())
        rows.append(
            {q->integer(QStringLiteral("rowid")), q->text(QStringLiteral("fldFilterString"))});
    for (const auto& [rowid, rule] : rows) {
        change(
            QStringLiteral("UPDATE Clocks_Schedule SET fldCaption = :caption WHERE rowid = :id"),
            {{QStringLiteral("caption"), DescribeTrackRule(rule)}, {QStringLiteral("id"), rowid}},
            suffix);
    }
}

}  // namespace brivon::Scheduler
