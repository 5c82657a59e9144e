/*
 * Builds the SQL text and bound values of the elements index, and derives the menu flags, title
 * keys and duration texts that go with it. buildIndexQuery starts from the status condition and
 * appends one condition for each filter in use, adding the bound value beside it, so that sql and
 * binds stay in step. The functions keep no state between calls.
 */
#include "elements/ElementsIndexQuery.h"

#include <cmath>

#include "core/StringManipulation.h"
#include "elements/ElementsModule.h"
#include "platform/db/Jet.h"

namespace brivon {

ElementsIndexQuery buildIndexQuery(const ElementsIndexFilter& f) {
    ElementsIndexQuery q;
    // The duration as Jet's time of day of the seconds, "hh:mm:ss" from its fourth character.
    QString sql = QStringLiteral(
        "SELECT AUID, fldAuthor, fldTitle, CASE WHEN fldDuration IS NULL THEN '' ELSE "
        "printf('%02d:%02d', (CAST(ROUND(fldDuration) AS INTEGER) / 60) % 60, "
        "CAST(ROUND(fldDuration) AS INTEGER) % 60) END AS fldDurationText, fldProperties, "
        "fldFilename, fldStatus, fldElementType FROM Elements_List WHERE fldStatus = :status");
    // Any view other than 0 counts as the enabled one, so only 0 lists the disabled rows.
    q.binds.insert(QStringLiteral(":status"), f.statusView == 0 ? 0 : 1);
    const QString search = StringManipulation::SQLLikeText(f.search);
    // The converted text is tested, so a search that converts to nothing adds neither a condition
    // nor a bind.
    if (!search.isEmpty()) {
        // Jet's ANSI wildcards: "%" and "_" typed in the search act as wildcards, as "*" does.
        sql += QStringLiteral(" AND (fldTitle LIKE :search OR fldAuthor LIKE :search)");
        q.binds.insert(QStringLiteral(":search"), "%" + search + "%");
    }
    if (!f.category.isEmpty()) {
        if (f.kind == ElementsModule::kVoiceTrack) {
            sql += QStringLiteral(" AND fldGenCategory = :voice");
            q.binds.insert(QStringLiteral(":voice"), f.categoryId);
        } else {
            // The bar put before the column lets a list stored without its first bar match too:
            // "Rock|" is compared as "|Rock|".
            sql += QStringLiteral(" AND ('|' || fldProperties) LIKE :category") +
                   QLatin1String(db::kLikeEscape);
            q.binds.insert(QStringLiteral(":category"), db::likeContains("|" + f.category + "|"));
        }
    }
    sql += QStringLiteral(" AND fldElementType = :kind");
    q.binds.insert(QStringLiteral(":kind"), f.kind);
    q.sql = sql;
    return q;
}

QString elementDurationText(double seconds) {
    if (!std::isfinite(seconds)) return QString();
    // Rounding comes before the split, so that it carries into the minutes: 59.6 becomes 60 and
    // gives "01:00", not "00:60".
    const qint64 s = qint64(std::llround(seconds)) % 86400;
    return QStringLiteral("%1:%2")
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

ElementsIndexMenu indexMenu(qint32 kind, qint16 statusView) {
    ElementsIndexMenu m{};
    const bool properties = kind != ElementsModule::kVoiceTrack;
    m.addProperty = m.removeProperty = m.clearProperties = m.blank = properties;
    m.sendToEvents = kind == ElementsModule::kJingle;
    m.sendToJingles = kind == ElementsModule::kEvent;
    // blank3 follows the two send commands, so sweepers and voice tracks show none of the three.
    m.blank3 = m.sendToEvents || m.sendToJingles;
    m.enableEnabled = statusView == 0;
    m.disableEnabled = statusView != 0;
    return m;
}

QString indexTitleKey(qint32 kind) {
    switch (kind) {
        case ElementsModule::kJingle:
            return QStringLiteral("lblEditJinDatabase");
        case ElementsModule::kSweeper:
            return QStringLiteral("lblEditSweeperDatabase");
        case ElementsModule::kVoiceTrack:
            return QStringLiteral("lblEditVTs");
        case ElementsModule::kEvent:
            return QStringLiteral("lblGoToEvents");
        default:
            return QString();
    }
}

}  // namespace brivon
