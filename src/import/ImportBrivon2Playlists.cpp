// The second generation's stored playlists ("PLAYLISTS.mdb"): titles, then tracks, then broadcast
// times. A track names its item by the item's old number, which the song, jingle and commercials
// imports left as a tag in the new row's fldCodeString; tracks and times find their playlist
// through this run's titles only, so the titles of an earlier import never take them.

#include <QHash>
#include <cmath>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "data/Connections.h"
#include "import/ImportBrivon2Areas.h"
#include "import/ImportBrivon2Support.h"
#include "import/ImportDatabases.h"
#include "onair/engine/OnAirServices.h"
#include "platform/Clock.h"
#include "platform/db/Jet.h"

namespace brivon::ImportDatabases {

namespace {

using namespace brivon2;

const QString kTitles = QStringLiteral("PlaylistNames");
const QString kTracks = QStringLiteral("Playlists");
const QString kTimes = QStringLiteral("PlaylistTimes");
const QString kLocation = QStringLiteral("in ImportDatabases.ImportBrivon2Playlists ");

QString phase(const char* suffix) {
    return LangText(QStringLiteral("lblPlaylistsTitle")) + u' ' +
           LangText(QStringLiteral("Phase")) + QLatin1String(suffix);
}

// A whole old number; nullopt for Null and for what is not a whole number.
std::optional<qint64> wholeNumber(const QVariant& value) {
    const auto n = number(value);
    if (!n || !std::isfinite(*n) || std::floor(*n) != *n || std::fabs(*n) > 9e15)
        return std::nullopt;
    return qint64(*n);
}

// The old playlist numbers of this run and their new titles.
class Titles {
public:
    void add(const QVariant& old, qint64 title) {
        if (const auto n = wholeNumber(old)) m_titles.insert(*n, title);
    }
    std::optional<qint64> of(const QVariant& old) {
        const auto n = wholeNumber(old);
        if (n) {
            const auto it = m_titles.constFind(*n);
            if (it != m_titles.constEnd()) return *it;
        }
        ++m_orphans;
        return std::nullopt;
    }
    int orphans() const { return m_orphans; }

private:
    QHash<qint64, qint64> m_titles;
    int m_orphans = 0;
};

// Each phase: its caption and bar, then a row at a time, until the area fails; false when it
// found no rows.
template <class Row>
bool runPhase(db::SourceRows& rows, AreaWrite& write, Progress& progress, const char* suffix,
              const Row& row) {
    const qint64 total = rows.size();
    if (total == 0) return false;
    progress.status(phase(suffix));
    progress.range(int(qMin<qint64>(total, INT_MAX)));
    progress.value(0);
    qint32 n = 0;
    while (write.ok() && rows.next()) {
        if (!row(rows, n)) return true;
        progress.value(++n);
        letEventsRun();
    }
    return true;
}

}  // namespace

bool GetRecordTimingsForCV2Import(qint16 OldKind, double OldNumber, qint32& NewKind, double& Start,
                                  double& Intro, double& Mix, double& FadePos, double& FadeDur,
                                  double& NewAUID) {
    const QString location = QStringLiteral("in ImportDatabases.GetRecordTimingsForCV2Import ");
    QString table, tag, intro = QStringLiteral("fldIntroPos");
    switch (OldKind) {
        case 1:
        case 3:
            NewKind = 1;
            table = QStringLiteral("snDatabase");
            tag = QStringLiteral("BN2DBid=");
            break;
        case 2:
            NewKind = 2;
            table = QStringLiteral("Elements_List");
            tag = QStringLiteral("CV2DBid=");
            break;
        case 4:
            NewKind = 4;
            table = QStringLiteral("Com_Files");
            tag = QStringLiteral("CV2DBid=");
            intro = QStringLiteral("0");  // a spot file has no intro
            break;
        default:
            return false;
    }
    const auto old = wholeNumber(OldNumber);
    if (!old) return false;
    // The whole tag, the number and the bar, matched literally: 5 never finds "=15|".
    db::Query q(MainConnection());
    if (!q.prepare(QStringLiteral("SELECT AUID, fldStartPOS, %1 AS fldIntroPos, fldMixPos, "
                                  "fldFadePOS, fldFadeDUR FROM %2 WHERE fldCodeString LIKE :p%3 "
                                  "ORDER BY AUID DESC")
                       .arg(intro, table, QLatin1String(db::kLikeEscape))) ||
        !q.exec({{QStringLiteral("p"), db::likeContains(tag + QString::number(*old) + u'|')}})) {
        report(q.error(), location);
        return false;
    }
    if (!q.next()) return false;
    Start = q.number(QStringLiteral("fldStartPOS"));
    Intro = q.number(QStringLiteral("fldIntroPos"));
    Mix = q.number(QStringLiteral("fldMixPos"));
    FadePos = q.number(QStringLiteral("fldFadePOS"));
    FadeDur = q.number(QStringLiteral("fldFadeDUR"));
    NewAUID = double(q.integer(QStringLiteral("AUID")));
    q.finish();
    return true;
}

bool ImportBrivon2PlaylistsFrom(const QString& file) {
    Progress progress;
    progress.show();
    progress.status(LangText(QStringLiteral("PleaseWait")));

    // The three old tables are read whole before the stored playlists are emptied: a damaged
    // file changes nothing.
    OldFile old(kLocation);
    std::unique_ptr<db::SourceRows> titleRows, trackRows, timeRows;
    if (old.open(file, {kTitles, kTracks, kTimes})) titleRows = old.rows(kTitles);
    if (titleRows) trackRows = old.rows(kTracks);
    if (trackRows) timeRows = old.rows(kTimes);
    if (!timeRows) {
        progress.unload();
        return false;
    }
    const QString area = QStringLiteral("The stored playlists");
    auto recheckEvents = [] {
        // The broadcast times are coming events of the studio.
        auto& events = onair::onAirServices().events;
        if (events.CheckPendingEvent) events.CheckPendingEvent();
    };
    AreaWrite batch(kLocation);
    if (batch.ok() && ReplaceDatabases == 1 && !ClearPlaylistsDatabase())
        batch.fail(QStringLiteral("the stored playlists could not be emptied"));
    if (!batch.ok()) {
        batch.takeBack(area);
        recheckEvents();
        progress.unload();
        return false;
    }

    Titles titles;
    bool cancelled = false;
    {
        const auto title = [&](const db::SourceRows& r, qint32) {
            const qint64 id = batch.add(
                QStringLiteral("Playlists_Titles"),
                {{QStringLiteral("ANAGNORISI"), r.value(QStringLiteral("AUID"))},
                 {QStringLiteral("fldTitle"), text(r.value(QStringLiteral("PlayListName")))},
                 {QStringLiteral("fldAdminName"), text(r.value(QStringLiteral("PlaylistMaker")))},
                 {QStringLiteral("fldComments"), text(r.value(QStringLiteral("Comments"))) +
                                                     QStringLiteral(" Imported by Brivon 2.x")},
                 {QStringLiteral("fldCreated"), Clock::nowOle()},
                 {QStringLiteral("fldTotalTime"), r.value(QStringLiteral("Duration"))},
                 {QStringLiteral("fldDescription"), QString()},
                 {QStringLiteral("fldAutomated"),
                  yes(r.value(QStringLiteral("FromAutomation"))) ? 1 : 0}});
            if (id != 0) titles.add(r.value(QStringLiteral("AUID")), id);
            return true;
        };
        const auto track = [&](const db::SourceRows& r, qint32) {
            // Cancel is honoured here only, before each track.
            if (progress.cancelled()) {
                cancelled = true;
                return false;
            }
            const auto playlist = titles.of(r.value(QStringLiteral("PlayListAUID")));
            if (!playlist) return true;
            const auto kind = wholeNumber(r.value(QStringLiteral("TrackIndex")));
            const auto item = number(r.value(QStringLiteral("TrackAUID")));
            qint32 newKind = 0;
            double start = 0, intro = 0, mix = 0, fadePos = 0, fadeDur = 0, auid = 0;
            if (!kind || !item || *kind < 1 || *kind > 4 ||
                !GetRecordTimingsForCV2Import(qint16(*kind), *item, newKind, start, intro, mix,
                                              fadePos, fadeDur, auid))
                return true;
            batch.add(
                QStringLiteral("Playlists_Data"),
                {{QStringLiteral("fldPlaylistOrder"), r.value(QStringLiteral("PlaylistOrder"))},
                 {QStringLiteral("fldPlaylistAUID"), *playlist},
                 {QStringLiteral("fldTrackAUID"), qint64(auid)},
                 {QStringLiteral("fldTrackIndex"), newKind},
                 {QStringLiteral("fldRandomOrder"), 0},
                 {QStringLiteral("fldStartPOS"), start},
                 {QStringLiteral("fldIntroPos"), intro},
                 {QStringLiteral("fldMixPos"), mix},
                 {QStringLiteral("fldSweeperTimePos"), 0},
                 {QStringLiteral("fldFadePOS"), fadePos},
                 {QStringLiteral("fldFadeDUR"), fadeDur},
                 {QStringLiteral("fldDuration"), mix - start},
                 {QStringLiteral("fldCodeString"), QString()}});
            return true;
        };
        const auto time = [&](const db::SourceRows& r, qint32 n) {
            const auto playlist = titles.of(r.value(QStringLiteral("OriginalAUID")));
            if (!playlist) return true;
            batch.add(
                QStringLiteral("Playlists_DateTimes"),
                {{QStringLiteral("OrigAUID"), *playlist},
                 {QStringLiteral("fldDateTime"),
                  storedNumber(number(r.value(QStringLiteral("BroadcastTime"))),
                               QStringLiteral("Broadcast time %1").arg(n + 1), kLocation)},
                 {QStringLiteral("fldDateTimeEnd"), QVariant()},
                 {QStringLiteral("fldImmediate"), 0},
                 {QStringLiteral("fldLeaveOldPlay"), 0},
                 {QStringLiteral("fldRandom"), yes(r.value(QStringLiteral("RandomOrder"))) ? 1 : 0},
                 {QStringLiteral("fldInfo"), QString()},
                 {QStringLiteral("fldIfInserted"), 0}});
            return true;
        };
        // An empty titles or tracks table ends the import there.
        if (runPhase(*titleRows, batch, progress, " 1/3", title) &&
            runPhase(*trackRows, batch, progress, " 2/3", track) && !cancelled)
            runPhase(*timeRows, batch, progress, " 3/3", time);
    }
    // A Cancel keeps the playlists written so far.
    const bool kept = batch.keep(area);
    if (titles.orphans() > 0)
        SaveDEBUG(QStringLiteral("Playlists import: %1 tracks and broadcast times name no imported "
                                 "playlist: left out")
                      .arg(titles.orphans()));
    recheckEvents();
    if (cancelled) return false;
    progress.unload();
    return kept;
}

}  // namespace brivon::ImportDatabases
