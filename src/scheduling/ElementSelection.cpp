// Jingle, sweeper / voice-track, commercial-file and event positions, and the selected flag that
// keeps a chosen jingle, sweeper or voice track from being chosen again before it plays.

#include <QStringList>
#include <vector>

#include "core/LanguageAndColors.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/KeptWrites.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/db/Jet.h"
#include "platform/db/Query.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulerCommon.h"

namespace brivon::Scheduler {

using namespace detail;

namespace {

const Report kJingleReport{QStringLiteral("@scSelectAutoJingle")};
const Report kSweeperReport{QStringLiteral("@scSelectAutoSweeper Module")};
const Report kSpotReport{QStringLiteral("@scSelectAutoSpot")};
const Report kEventReport{QStringLiteral("@scSelectAutoEVENT")};

constexpr int kElementPack = 5;
constexpr double kEndPlacementLimit = 30;

// A rule value that must be a number: nullopt, reported, for anything else.
std::optional<double> numberOrReport(const QString& value, const Report& form) {
    auto n = ruleNumber(value);
    if (!n)
        report(vb::errorDescription(vb::kErrTypeMismatch) + QStringLiteral(" (") + value +
                   QLatin1Char(')'),
               form);
    return n;
}

// A rule value taken as a number as it stands (a length limit).
std::optional<double> exactOrReport(const QString& value, const Report& form) {
    auto n = vb::textToNumber(value.trimmed());
    if (!n)
        report(vb::errorDescription(vb::kErrTypeMismatch) + QStringLiteral(" (") + value +
                   QLatin1Char(')'),
               form);
    return n;
}

// "|name|" anywhere in fldProperties; the name is matched literally.
void addCategory(QString& where, db::Fields& values, const QString& name) {
    where += QStringLiteral(" AND ('|' || fldProperties) LIKE :category") +
             QLatin1String(db::kLikeEscape);
    values.append(
        {QStringLiteral("category"), db::likeContains(QLatin1Char('|') + name + QLatin1Char('|'))});
}

// The AUIDs of the first `top` rows (and the rows that tie with the last of them on `ties`);
// top 0 reads every row.
std::vector<qint64> readIds(const QString& sql, const db::Fields& values, int top,
                            const QStringList& ties, const Report& form) {
    std::vector<qint64> ids;
    db::Query q(MainConnection());
    if (top > 0) q.setTop(top, ties);
    if (!q.prepare(sql) || !q.exec(values)) {
        report(q.error(), form);
        return ids;
    }
    while (q.next()) ids.push_back(q.integer(QStringLiteral("AUID")));
    return ids;
}

void markSelected(qint64 id, const db::Fields& more, const Report& form) {
    QString set = QStringLiteral("fldAlreadySelected = -1");
    db::Fields values{{QStringLiteral("id"), id}};
    for (const db::Field& f : more) {
        set += QStringLiteral(", ") + f.name + QStringLiteral(" = :") + f.name;
        values.append(f);
    }
    change(QStringLiteral("UPDATE Elements_List SET ") + set + QStringLiteral(" WHERE AUID = :id"),
           values, form);
}

const QString kNotSelected = QStringLiteral(" AND COALESCE(fldAlreadySelected, 0) = 0");

}  // namespace

double scSelectAutoJingle(OleDate playTime, const QString& rule, qint32& itemKind,
                          QString& description, qint16& foundCode) {
    QString key, value;
    firstToken(rule, key, value);
    QString where =
        QStringLiteral("fldElementType = 2 AND fldFilename IS NOT NULL AND fldStatus = 1");
    db::Fields values;
    if (key == QLatin1String("JC") || key == QLatin1String("JI") || key == QLatin1String("MT")) {
        const auto n = key == QLatin1String("MT") ? exactOrReport(value, kJingleReport)
                                                  : numberOrReport(value, kJingleReport);
        if (!n) return 0;
        if (key == QLatin1String("JC")) {
            if (*n != 0) addCategory(where, values, GetJingleCategoryName(*n));
        } else if (key == QLatin1String("JI")) {
            where += QStringLiteral(" AND AUID = :jingle");
            values.append({QStringLiteral("jingle"), *n});
        } else {
            where += QStringLiteral(" AND fldDuration < :longest");
            values.append({QStringLiteral("longest"), *n});
        }
    }
    // Jingles not yet selected first, then the longest unplayed (empty dates first).
    const std::vector<qint64> ids = readIds(
        QStringLiteral("SELECT AUID, (COALESCE(fldAlreadySelected, 0) <> 0) AS selectedFirst, "
                       "fldLastBroadcast "
                       "FROM Elements_List WHERE ") +
            where + QStringLiteral(" ORDER BY selectedFirst, fldLastBroadcast, AUID"),
        values, kElementPack, {QStringLiteral("selectedFirst"), QStringLiteral("fldLastBroadcast")},
        kJingleReport);
    const int n = std::min(static_cast<int>(ids.size()), kElementPack);
    if (n == 0) return 0;
    const qint64 id = ids[static_cast<size_t>(randomRow(n))];
    itemKind = kItemJingle;
    description = DescribeTrackRule(rule);
    foundCode = kFoundOK;
    markSelected(id, {{QStringLiteral("fldLastBroadcast"), playTime}}, kJingleReport);
    return static_cast<double>(id);
}

double scSelectAutoSweeper(OleDate playTime, const QString& rule, qint32& itemKind,
                           QString& description, qint16& foundCode, double& placement) {
    Q_UNUSED(playTime);
    const QStringList tokens = rule.split(QLatin1Char('!'));
    QString key, value;
    firstToken(rule, key, value);
    placement = 0;
    if (tokens.size() > 1) {
        const QString second = tokens.at(1).section(QLatin1Char('='), 1);
        if (const auto p = numberOrReport(second, kSweeperReport)) placement = *p;
    } else {
        report(QStringLiteral("Subscript out of range"), kSweeperReport);
    }
    double limit = foundCode;
    if (placement == -1 || placement == -3 || placement == -4) limit = kEndPlacementLimit;

    std::vector<qint64> ids;
    const bool category = key == QLatin1String("SC") || key == QLatin1String("VC");
    const bool single = key == QLatin1String("SW") || key == QLatin1String("VV");
    if (category || single) {
        itemKind = key.at(0) == QLatin1Char('S') ? kItemSweeper : kItemVoiceTrack;
        const auto n = numberOrReport(value, kSweeperReport);
        if (n && single) {
            ids = readIds(QStringLiteral("SELECT AUID FROM Elements_List WHERE AUID = :id"),
                          {{QStringLiteral("id"), *n}}, 0, {}, kSweeperReport);
        } else if (n) {
            // Voice tracks too take only enabled items: a disabled one must not air.
            QString where = QStringLiteral(
                                "fldElementType = :type AND fldStatus = 1 AND fldDuration <= :limit"
                                " AND fldFilename IS NOT NULL") +
                            kNotSelected;
            db::Fields values{{QStringLiteral("type"), itemKind}, {QStringLiteral("limit"), limit}};
            if (*n != 0 && key == QLatin1String("SC")) {
                addCategory(where, values, GetSweeperCategoryName(*n));
            } else if (*n != 0) {
                where += QStringLiteral(" AND fldGenCategory = :voice");
                values.append({QStringLiteral("voice"), *n});
            }
            ids =
                readIds(QStringLiteral("SELECT AUID, fldLastBroadcast FROM Elements_List WHERE ") +
                            where + QStringLiteral(" ORDER BY fldLastBroadcast, AUID"),
                        values, kElementPack, {QStringLiteral("fldLastBroadcast")}, kSweeperReport);
        }
    }
    const int n = static_cast<int>(ids.size());
    if (n == 0) {
        description = LangText(QStringLiteral("msgNoSweeperFoundDesc")) + QStringLiteral(" - ") +
                      DescribeTrackRule(rule);
        foundCode = kFoundNothing;
        return 0;
    }
    const qint64 id = ids[static_cast<size_t>(n > 1 ? randomRow(n) : 0)];
    foundCode = kFoundOK;
    markSelected(id, {}, kSweeperReport);
    description = DescribeTrackRule(rule);
    return static_cast<double>(id);
}

double scSelectAutoSpot(OleDate playTime, const QString& rule, qint32& itemKind,
                        QString& description, qint16& foundCode) {
    Q_UNUSED(playTime);
    foundCode = kFoundNothing;
    QString key, value;
    firstToken(rule, key, value);
    const auto n = numberOrReport(value, kSpotReport);
    if (!n) return 0;
    const std::vector<qint64> ids =
        readIds(QStringLiteral("SELECT AUID FROM Com_Files WHERE AUID = :id"),
                {{QStringLiteral("id"), *n}}, 0, {}, kSpotReport);
    if (ids.empty()) return 0;
    itemKind = kItemSpot;
    description = QStringLiteral("Auto Mode Selected Spot");
    foundCode = kFoundOK;
    return static_cast<double>(ids.front());
}

double scSelectAutoEVENT(OleDate playTime, const QString& rule, qint32& itemKind,
                         QString& description, qint16& foundCode) {
    Q_UNUSED(playTime);
    QString key, value;
    firstToken(rule, key, value);
    const auto n = numberOrReport(value, kEventReport);
    if (!n) return 0;
    const std::vector<qint64> ids = readIds(
        QStringLiteral("SELECT AUID FROM Elements_List WHERE fldElementType = 10 AND fldStatus = 1"
                       " AND fldFilename IS NOT NULL AND AUID = :id"),
        {{QStringLiteral("id"), *n}}, 0, {}, kEventReport);
    if (ids.empty()) return 0;
    itemKind = kItemEvent;
    description = DescribeTrackRule(rule);
    foundCode = kFoundOK;
    return static_cast<double>(ids.front());
}

void UpdateElementBroadcast(ElementId element) {
    // An as-played stamp: kept while the database is held, and written off the air's thread.
    const OleDate now = Clock::nowOle();
    KeptWrites::writeOrKeep(
        QStringLiteral("element %1 at %2").arg(element).arg(now.value(), 0, 'f', 6),
        QStringLiteral("in LoggingModule.UpdateElementBroadcast "), [element, now](QString& error) {
            db::Query q(MainConnection());
            if (q.prepare(QStringLiteral("UPDATE Elements_List SET fldLastBroadcast = :now, "
                                         "fldAlreadySelected = 0 WHERE AUID = :id")) &&
                q.exec({{QStringLiteral(":now"), now.value()}, {QStringLiteral(":id"), element}}))
                return true;
            error = q.error();
            return false;
        });
}

void scReleaseElement(ElementId element) {
    change(QStringLiteral("UPDATE Elements_List SET fldAlreadySelected = 0 WHERE AUID = :id"),
           {{QStringLiteral("id"), element}},
           Report{QStringLiteral("\r\nin Scheduler.scReleaseElement ")});
}

void scRemoveSweeperWaits() {
    change(
        QStringLiteral("UPDATE Elements_List SET fldAlreadySelected = 0 WHERE fldElementType = 6"),
        {}, Report{QStringLiteral("@scRemoveSweeperWaits")});
}

void RemoveWaits() {
    change(QStringLiteral(
               "UPDATE Elements_List SET fldAlreadySelected = 0 WHERE fldAlreadySelected <> 0"),
           {}, Report{QStringLiteral("\r\nin Brivon01_Studio.frmStudio.RemoveWaits ")});
}

}  // namespace brivon::Scheduler
