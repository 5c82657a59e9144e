// The choice of the song for one song position: a pack of the 20 songs first in the rotation
// order (with the songs that tie with the 20th), a random start in it and a walk back towards
// the first song until one whose vote count has reached its priority.

#include <QStringList>
#include <optional>
#include <vector>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/db/Transaction.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulerCommon.h"

namespace brivon::Scheduler {

using namespace detail;

namespace {

const QString kSuffix = QStringLiteral("@scSelectAutoSong");
constexpr int kPackSize = 20;
constexpr int kMaxRetries = 5;
constexpr double kPassOverMinutes = 5;

bool g_selecting = false;

// "Song Selection Algorithm": 0 by next-available time, 1 by last broadcast, 2 alternating. A
// value outside 0-2 counts as 0.
int selectionAlgorithm() {
    QVariant value;
    try {
        value = SettingsRegistry().GetValue(
            RegistryRootKey() + QStringLiteral("\\General Properties"),
            QStringLiteral("Song Selection Algorithm"), QStringLiteral("0"));
    } catch (const VbError& e) {
        report(e.description, kSuffix);
    }
    const double n = dbaccess::leadingNumber(value);
    return n == 1 || n == 2 ? static_cast<int>(n) : 0;
}

struct Candidate {
    qint64 id = 0;
    double votes = 0;
    double priority = 0;
};

}  // namespace

double scSelectAutoSong(OleDate playTime, const QString& rule, qint32& itemKind,
                        QString& description, qint16& foundCode, bool forPlaylist) {
    const int algorithm = selectionAlgorithm();
    bool& alternation = alternationFlag();
    alternation = !alternation;
    int pack = kPackSize;
    int retries = 0;

    const RotationColumns cols = rotationColumns(forPlaylist);
    QString order = cols.available;
    if (!forPlaylist && (algorithm == 1 || (algorithm == 2 && !alternation)))
        order = QStringLiteral("fldLastBroadcast");

    const QString ruleText = DescribeTrackRule(rule);
    const SongConditions narrowing = songRuleConditions(rule);
    const OleDate restLimit = toSecond(playTime);
    const OleDate heldBack = addMinutes(playTime, kPassOverMinutes);
    bool restRule = true;

    QStringList columns{QStringLiteral("AUID"), QStringLiteral("fldPriority"), cols.votes, order};
    for (;;) {
        QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(
                          " FROM snDatabase WHERE fldEnabled <> 0 AND fldEnabledAuto <> 0"
                          " AND fldFilename IS NOT NULL");
        db::Fields values = narrowing.values;
        if (restRule) {
            sql += QStringLiteral(" AND ") + cols.available + QStringLiteral(" < :rest");
            values.append({QStringLiteral("rest"), restLimit});
        }
        // Ascending, empty dates first; songs that tie keep the table's order.
        sql += narrowing.where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", AUID");

        std::vector<Candidate> rows;
        {
            db::Query q(MainConnection());
            q.setTop(pack, {order});
            if (!q.prepare(sql) || !q.exec(values)) report(q.error(), kSuffix);
            while (q.next())
                rows.push_back({q.integer(QStringLiteral("AUID")), q.number(cols.votes),
                                q.number(QStringLiteral("fldPriority"))});
        }

        if (rows.empty()) {
            if (!restRule) break;
            restRule = false;
            SaveDEBUG(generalDate(playTime) + QStringLiteral(" NO SONG FOUND: ") + ruleText);
            continue;
        }

        // Selections never let user-interface events run, so none can start inside another;
        // the flag stays as the guard of that rule.
        if (g_selecting)
            ReportError(
                QStringLiteral("Tried to select a song while another selection was in progress."));
        g_selecting = true;
        const Candidate* choice = nullptr;
        // The passes of one walk are one write; a walk that stops at once writes nothing.
        std::optional<db::Transaction> passes;
        for (int i = randomRow(static_cast<int>(rows.size())); i >= 0; --i) {
            Candidate& row = rows[static_cast<size_t>(i)];
            if (row.votes >= row.priority) {
                choice = &row;
                break;
            }
            // Passed over: one vote nearer its priority and held back a little. A failed write
            // only costs this song its turn, so it is not reported.
            if (!passes) passes.emplace(MainConnection());
            db::Query pass(MainConnection(), QStringLiteral("UPDATE snDatabase SET ") + cols.votes +
                                                 QStringLiteral(" = :votes, ") + cols.available +
                                                 QStringLiteral(" = :held WHERE AUID = :id"));
            pass.exec({{QStringLiteral("votes"), row.votes + 1},
                       {QStringLiteral("held"), heldBack},
                       {QStringLiteral("id"), row.id}});
        }
        if (passes && passes->isActive()) passes->commit();
        g_selecting = false;

        if (!choice) {
            ++retries;
            if (retries > kMaxRetries) {
                description =
                    QStringLiteral("Could Not Find Priorities %1 retries @ %2 songs in each pack")
                        .arg(retries)
                        .arg(pack);
                SaveDEBUG(QStringLiteral("COULD NOT FIND PRIORITIES"));
                break;
            }
            continue;
        }

        if (pack > static_cast<int>(rows.size())) {
            pack = static_cast<int>(rows.size());
            foundCode = kFoundWarning;
            description =
                LangText(QStringLiteral("msgNeedMoreSongs")) + QStringLiteral(": ") + ruleText;
            SaveDEBUG(QStringLiteral("NEED MORE SONGS: ") + ruleText);
        } else if (!restRule) {
            foundCode = kFoundWarning;
            description = LangText(QStringLiteral("msgNoSongsAvailableDueToRestrictions")) +
                          QStringLiteral(": ") + ruleText;
            SaveDEBUG(QStringLiteral("NO SONGS AVAILABLE: ") + ruleText);
        } else {
            foundCode = kFoundOK;
            description = LangText(QStringLiteral("msgSongsOK")) + QStringLiteral(": ") + ruleText;
        }
        if (pack == 0) {
            description = QStringLiteral("NO AVAILABLE SONG IN DATABASE @ ") + ruleText;
            break;
        }
        itemKind = kItemSong;
        return static_cast<double>(choice->id);
    }
    foundCode = kFoundNothing;
    return 0;
}

}  // namespace brivon::Scheduler
