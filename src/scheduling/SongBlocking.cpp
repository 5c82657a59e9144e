// Blocking of a placed song together with its artist, linked artists and linked songs, and the
// release of a placement that is dropped before it plays.

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "data/Connections.h"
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

const Report kBlockReport{QStringLiteral("scUpdateNextAvailable Error: "), QString()};
const Report kReleaseReport{QStringLiteral("Studio: ReleaseSong Error: "), QString()};

// A free date for a song that never went on air: it may be chosen at once.
const OleDate kFreeAtOnce = OleDate::fromParts(1900, 1, 1);

// The song's own rest: its fldLeastBroadcast hours, or the station's song rest when that is 0
// (an empty value counts as 0).
OleDate songRestEnd(OleDate from, const QVariant& leastBroadcastHours) {
    const double hours = dbaccess::leadingNumber(leastBroadcastHours);
    if (hours != 0) return from.addSeconds(hours * 3600.0);
    return addMinutes(from, LocalProperties.SongBlockingMinutes());
}

// A list written "12,345," split at its separator: VB's Split, so an empty text has no element.
QStringList splitList(const QString& text, QChar separator) {
    if (text.isEmpty()) return {};
    return text.split(separator);
}

}  // namespace

void scUpdateNextAvailable(SongId song, OleDate playTime, bool forPlaylist) {
    SaveDEBUG(QStringLiteral("Update Next Available Called for song ") + numberText(song) +
              QStringLiteral(" that will play at ") + generalDate(playTime));
    const RotationColumns cols = rotationColumns(forPlaylist);
    Recordset row = GetSongRecord(static_cast<qint32>(song));
    if (!row.isOpen()) report(row.error(), kBlockReport);
    if (row.eof()) {
        SaveDEBUG(QStringLiteral("Update Next Available: no song to block: ID was ") +
                  numberText(song));
        return;
    }
    const qint32 artist =
        static_cast<qint32>(dbaccess::leadingNumber(row.value(QStringLiteral("fldArtistCode"))));
    const QStringList linkedArtists = GetArtistLinksString(artist, false);
    const QStringList linkedSongs =
        splitList(row.text(QStringLiteral("fldLinkedSongs")), QLatin1Char(','));
    SaveDEBUG(QStringLiteral("Attempting to block artist %1 and %2 wth also %3 songs linked")
                  .arg(QString::number(artist), QString::number(linkedArtists.size() - 1),
                       QString::number(linkedSongs.size() - 1)));

    // One write for the whole block: the station's file is written once, and a second studio
    // never sees the song blocked without its artist.
    db::Transaction writes(MainConnection());
    const OleDate songFree = songRestEnd(playTime, row.value(QStringLiteral("fldLeastBroadcast")));
    change(QStringLiteral("UPDATE snDatabase SET %1 = :free, %2 = 1 WHERE AUID = :id")
               .arg(cols.available, cols.votes),
           {{QStringLiteral("free"), songFree}, {QStringLiteral("id"), song}}, kBlockReport);

    // Only earlier times move: a song blocked for longer keeps its time.
    const OleDate artistFree =
        toSecond(addMinutes(playTime, LocalProperties.ArtistBlockingMinutes()));
    const QString blockArtist =
        QStringLiteral(
            "UPDATE snDatabase SET %1 = :free WHERE fldArtistCode = :artist AND %1 < :free")
            .arg(cols.available);
    change(blockArtist + QStringLiteral(" AND AUID <> :id"),
           {{QStringLiteral("free"), artistFree},
            {QStringLiteral("artist"), artist},
            {QStringLiteral("id"), song}},
           kBlockReport);
    for (const QString& linked : linkedArtists) {
        if (linked.isEmpty()) continue;
        const double other = std::trunc(vb::Val(linked));
        const int n = change(
            blockArtist, {{QStringLiteral("free"), artistFree}, {QStringLiteral("artist"), other}},
            kBlockReport);
        SaveDEBUG(QStringLiteral("Attempted to block linked artist %1 with %2 songs blocked")
                      .arg(numberText(other), QString::number(std::max(n, 0))));
    }
    for (const QString& linked : linkedSongs) {
        if (linked.isEmpty()) continue;
        const double other = std::trunc(vb::Val(linked));
        const int n = change(
            QStringLiteral("UPDATE snDatabase SET %1 = :free WHERE AUID = :id AND %1 < :free")
                .arg(cols.available),
            {{QStringLiteral("free"), songFree}, {QStringLiteral("id"), other}}, kBlockReport);
        SaveDEBUG(QStringLiteral("Attempted to block linked song %1 with %2 songs blocked")
                      .arg(numberText(other), QString::number(std::max(n, 0))));
    }
    // The steps that worked stay, also when another one failed (it was reported).
    if (writes.isActive() && !writes.commit()) report(writes.error(), kBlockReport);
}

void ReleaseSong(SongId song, OleDate playTime, bool forPlaylist) {
    SaveDEBUG(QStringLiteral("Releasing song proccess started for song: ") + QString::number(song));
    if (playTime.isEmpty()) playTime = Clock::nowOle();
    Recordset row = GetSongRecord(song);
    if (!row.isOpen()) report(row.error(), kReleaseReport);
    if (row.eof()) {
        SaveDEBUG(QStringLiteral("Release Song Error: No song found to release: ID was ") +
                  QString::number(song));
        return;
    }
    const qint32 artist =
        static_cast<qint32>(dbaccess::leadingNumber(row.value(QStringLiteral("fldArtistCode"))));
    const QStringList artists = GetArtistLinksString(artist, true);
    const QStringList songs = splitList(
        QString::number(song) + QLatin1Char(',') + row.text(QStringLiteral("fldLinkedSongs")),
        QLatin1Char(','));
    const RotationColumns cols = rotationColumns(forPlaylist);
    db::Transaction writes(MainConnection());
    for (const QString& a : artists) {
        if (a.isEmpty()) continue;
        // Every song of the artist recomputed as ReleaseOneSong does it, in one statement: an
        // artist such as "No Artist" can hold most of the library.
        change(QStringLiteral(
                   "UPDATE snDatabase SET %1 = CASE WHEN fldLastBroadcast IS NULL THEN :free "
                   "ELSE MAX(fldLastBroadcast + :artistRest, fldLastBroadcast + "
                   "CASE WHEN COALESCE(fldLeastBroadcast, 0) <> 0 THEN fldLeastBroadcast / 24.0 "
                   "ELSE :songRest END) END, %2 = COALESCE(fldPriority, 0) "
                   "WHERE fldArtistCode = :artist")
                   .arg(cols.available, cols.votes),
               {{QStringLiteral("free"), kFreeAtOnce},
                {QStringLiteral("artistRest"), LocalProperties.ArtistBlockingMinutes() / 1440.0},
                {QStringLiteral("songRest"), LocalProperties.SongBlockingMinutes() / 1440.0},
                {QStringLiteral("artist"), std::trunc(vb::Val(a))}},
               kReleaseReport);
    }
    for (const QString& s : songs) {
        if (s.isEmpty()) continue;
        ReleaseOneSong(static_cast<qint32>(vb::Val(s)), playTime, forPlaylist);
    }
    if (writes.isActive() && !writes.commit()) report(writes.error(), kReleaseReport);
}

void ReleaseOneSong(qint32 song, OleDate playTime, bool forPlaylist) {
    const RotationColumns cols = rotationColumns(forPlaylist);
    if (playTime.isEmpty()) playTime = Clock::nowOle();  // not used further, as the callers expect
    auto q = run(QStringLiteral("SELECT fldLastBroadcast, fldLeastBroadcast, fldPriority FROM "
                                "snDatabase WHERE AUID = :id"),
                 {{QStringLiteral("id"), song}}, kReleaseReport);
    if (!q->ok() || !q->next()) {
        if (q->ok())
            SaveDEBUG(QStringLiteral("Release Song Error: No song found to release: ID was ") +
                      QString::number(song));
        return;
    }
    OleDate free = kFreeAtOnce;
    if (!q->isNull(QStringLiteral("fldLastBroadcast"))) {
        const OleDate last = q->date(QStringLiteral("fldLastBroadcast"));
        const OleDate artistEnd = addMinutes(last, LocalProperties.ArtistBlockingMinutes());
        const OleDate songEnd = songRestEnd(last, q->value(QStringLiteral("fldLeastBroadcast")));
        free = std::max(artistEnd, songEnd);
    }
    const double priority = dbaccess::leadingNumber(q->value(QStringLiteral("fldPriority")));
    q->finish();
    change(QStringLiteral("UPDATE snDatabase SET %1 = :free, %2 = :votes WHERE AUID = :id")
               .arg(cols.available, cols.votes),
           {{QStringLiteral("free"), free},
            {QStringLiteral("votes"), priority},
            {QStringLiteral("id"), song}},
           kReleaseReport);
}

}  // namespace brivon::Scheduler
