/*
 * Moves a playlist between its two database tables and a DeckTable. Loading first reads every
 * stored item into memory, then builds the rows one by one and lays the stored cue points over
 * them. Saving goes the other way inside one transaction: title row, removal of the old items,
 * then one insert for each row kept. Loading reports a failed query by throwing, while saving
 * returns false with a reason, so callers have to handle the two differently.
 */
#include "playlists/PlaylistStore.h"

#include <vector>

#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon::playlists {

namespace {

[[noreturn]] void raise(const QString& source, const QString& error) {
    throw VbError(3146, source, error);
}

}  // namespace

std::optional<PlaylistTitleRow> ReadPlaylistTitle(db::Connection& connection, double playlist) {
    db::Query q(connection, QStringLiteral("SELECT AUID, fldTitle, fldAdminName, fldComments "
                                           "FROM Playlists_Titles WHERE AUID = :id"));
    if (!q.exec({{QStringLiteral(":id"), playlist}}))
        raise(QStringLiteral("ReadPlaylistTitle"), q.error());
    if (!q.next()) return std::nullopt;
    PlaylistTitleRow t;
    t.auid = q.number(QStringLiteral("AUID"));
    t.title = q.text(QStringLiteral("fldTitle"));
    t.author = q.text(QStringLiteral("fldAdminName"));
    t.comments = q.text(QStringLiteral("fldComments"));
    return t;
}

void LoadPlaylistRows(db::Connection& connection, double playlist, DeckTable& rows, int& rejected,
                      const std::function<void()>& eachRow) {
    struct Stored {
        qint32 kind;
        QVariant track, start, intro, mix, fade, fadeDur, sweeper;
        QString file;
    };
    // The items are gathered first and the query object ends with the inner block, so it is no
    // longer alive while the row builders run and while eachRow lets window events in.
    std::vector<Stored> items;
    {
        db::Query q(connection,
                    QStringLiteral("SELECT fldTrackIndex, fldTrackAUID, fldExternalFilename, "
                                   "fldStartPOS, fldIntroPos, fldMixPos, fldFadePOS, fldFadeDUR, "
                                   "fldSweeperTimePos FROM Playlists_Data "
                                   "WHERE fldPlaylistAUID = :id ORDER BY fldPlaylistOrder"));
        if (!q.exec({{QStringLiteral(":id"), playlist}}))
            raise(QStringLiteral("LoadPlaylistRows"), q.error());
        // The values follow the member order of Stored, not the order of the SELECT: the file name
        // is third in the statement but last here. Most members are QVariant, so two swapped lines
        // would still compile and put cue points in the wrong columns.
        while (q.next())
            items.push_back({qint32(q.integer(QStringLiteral("fldTrackIndex"))),
                             q.value(QStringLiteral("fldTrackAUID")),
                             q.value(QStringLiteral("fldStartPOS")),
                             q.value(QStringLiteral("fldIntroPos")),
                             q.value(QStringLiteral("fldMixPos")),
                             q.value(QStringLiteral("fldFadePOS")),
                             q.value(QStringLiteral("fldFadeDUR")),
                             q.value(QStringLiteral("fldSweeperTimePos")),
                             q.text(QStringLiteral("fldExternalFilename"))});
    }
    // The next free row, counted from 1. It moves on only when an item was taken: of three stored
    // items whose second has lost its record, the first and third land in rows 1 and 2 and
    // rejected grows by 1.
    int n = 1;
    for (const Stored& s : items) {
        if (n > kMaxTracks) {  // more stored rows than a list holds: the rest are not loaded
            ++rejected;
            continue;
        }
        bool taken = false;
        if (s.kind == onair::kPlainFile) {
            PutPlainFileRow(rows, n, s.file, {});
            taken = true;
        } else {
            taken = PutRecordRow(rows, n, s.kind, s.track);
        }
        if (taken) {
            // These have to come after the row builder, so that the playlist's own cue points
            // stand in the row and not whatever the builder put there.
            rows.set(StartPos, n, s.start);
            rows.set(IntroPos, n, s.intro);
            rows.set(MixPos, n, s.mix);
            rows.set(FadePos, n, s.fade);
            rows.set(FadeDuration, n, s.fadeDur);
            rows.set(SweeperPlace, n, s.sweeper);
            ++n;
        } else {
            ++rejected;
        }
        if (eachRow) eachRow();
    }
}

bool SavePlaylistRows(db::Connection& connection, double playlist, const DeckTable& rows,
                      double totalSeconds, const QString& comments, const QString& author,
                      QString* error, const std::function<void()>& eachRow) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    db::Transaction t(connection);
    if (!t.isActive()) return fail(t.error());
    QString why;
    const db::Fields title = {
        {QStringLiteral("fldTotalTime"), StringManipulation::SecondsToText(totalSeconds)},
        {QStringLiteral("fldComments"), comments},
        {QStringLiteral("fldAdminName"), author},
    };
    // Only a negative result counts as failure; a count of 0 changed rows passes.
    if (db::updateRows(connection, QStringLiteral("Playlists_Titles"), title,
                       QStringLiteral("AUID = :id"), {{QStringLiteral(":id"), playlist}}, &why) < 0)
        return fail(why);
    // The old items go before the new ones are written, because the orders start again at 1 and
    // both sets would otherwise stand under the same playlist.
    if (db::deleteRows(connection, QStringLiteral("Playlists_Data"),
                       QStringLiteral("fldPlaylistAUID = :id"), {{QStringLiteral(":id"), playlist}},
                       &why) < 0)
        return fail(why);
    db::Query add(connection,
                  QStringLiteral("INSERT INTO Playlists_Data (fldPlaylistAUID, fldPlaylistOrder, "
                                 "fldTrackAUID, fldTrackIndex, fldStartPOS, fldIntroPos, "
                                 "fldMixPos, fldSweeperTimePos, fldFadePOS, fldFadeDUR, "
                                 "fldDuration, fldCodeString, fldExternalFilename) VALUES (:p, :o, "
                                 ":t, :k, :s, :i, :m, :w, :f, :fd, :d, '', :file)"));
    if (!add.ok()) return fail(add.error());
    int order = 0;
    for (int i = 1; i <= kMaxTracks && hasItem(rows, i); ++i) {
        const qint32 kind = rows.whole(ItemKind, i);
        // A break row is skipped before the order is raised, so the stored orders have no gap:
        // song, break, song is saved with orders 1 and 2.
        if (kind == kBreakRow) continue;
        add.bind({{QStringLiteral(":p"), playlist},
                  {QStringLiteral(":o"), ++order},
                  {QStringLiteral(":t"), rows.cell(ItemAUID, i)},
                  {QStringLiteral(":k"), kind},
                  {QStringLiteral(":s"), rows.cell(StartPos, i)},
                  {QStringLiteral(":i"), rows.cell(IntroPos, i)},
                  {QStringLiteral(":m"), rows.cell(MixPos, i)},
                  {QStringLiteral(":w"), rows.cell(SweeperPlace, i)},
                  {QStringLiteral(":f"), rows.cell(FadePos, i)},
                  {QStringLiteral(":fd"), rows.cell(FadeDuration, i)},
                  {QStringLiteral(":d"), rows.cell(Duration, i)},
                  {QStringLiteral(":file"), rows.text(FileName, i)}});
        if (!add.exec()) return fail(add.error());
        if (eachRow) eachRow();
    }
    // Every failure above returns before this point, so the new rows count only once the commit
    // succeeds.
    if (!t.commit()) return fail(t.error());
    return true;
}

}  // namespace brivon::playlists
