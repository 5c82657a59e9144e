/*
 * Writes an imported list as one title row, at most one date row and one data row per track, all
 * tied together by the title row's new id. The rows go in through a single transaction, so the
 * order is fixed: title first, because the others need its id, and commit last. Every early return
 * leaves the result without a playlist id, and the caller tells an empty list from a database
 * failure by whether the error text is set.
 */
#include "playlists/import/ImportedPlaylistStore.h"

#include <algorithm>

#include "core/StringManipulation.h"
#include "platform/DateFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon::playlists {

ImportedPlaylistResult SaveImportedPlaylist(db::Connection& connection, const DeckTable& rows,
                                            const QString& title, const QString& dateTimeText,
                                            double totalSeconds, const QDateTime& now) {
    ImportedPlaylistResult result;
    // Track rows start at 1 and the list end is the first row after them, so an end of 4 means 3
    // tracks. The cap keeps the loop below inside the table.
    const int tracks = std::min(listEnd(rows) - 1, kMaxTracks);
    // Tested before the transaction opens, so an empty list touches nothing and returns with no
    // error text.
    if (tracks < 1) return result;
    db::Transaction t(connection);
    if (!t.isActive()) {
        result.error = t.error();
        return result;
    }
    qint64 id = 0;
    if (!db::insertRow(connection, QStringLiteral("Playlists_Titles"),
                       {{QStringLiteral("fldTitle"), title},
                        {QStringLiteral("fldTotalTime"), StringManipulation::SecondsToText(totalSeconds)},
                        {QStringLiteral("fldDescription"),
                         QStringLiteral("Imported at ") +
                             DateFormat::format(OleDate::fromDateTime(now), QStringLiteral("General Date"))},
                        {QStringLiteral("fldAdminName"), QStringLiteral("External Diduzudovo")},
                        {QStringLiteral("fldAutomated"), 1}},
                       &id, &result.error))
        return result;
    // Text that is empty or not a date is no failure: the playlist is then stored without a
    // broadcast time.
    if (const auto when = DateFormat::parse(dateTimeText.trimmed()); when && !dateTimeText.trimmed().isEmpty()) {
        if (!db::insertRow(connection, QStringLiteral("Playlists_DateTimes"),
                           {{QStringLiteral("OrigAUID"), id}, {QStringLiteral("fldDateTime"), *when}},
                           nullptr, &result.error))
            return result;
    }
    // The table row number doubles as the stored order, so the first track gets order 1 and row 0
    // is never written.
    for (int j = 1; j <= tracks; ++j) {
        if (!db::insertRow(connection, QStringLiteral("Playlists_Data"),
                           {{QStringLiteral("fldPlaylistOrder"), j},
                            {QStringLiteral("fldPlaylistAUID"), id},
                            {QStringLiteral("fldExternalFilename"), rows.cell(FileName, j)},
                            {QStringLiteral("fldTrackAUID"), rows.cell(ItemAUID, j)},
                            {QStringLiteral("fldTrackIndex"), rows.cell(ItemKind, j)},
                            {QStringLiteral("fldRandomOrder"), 0},
                            {QStringLiteral("fldStartPOS"), rows.cell(StartPos, j)},
                            {QStringLiteral("fldIntroPos"), rows.cell(IntroPos, j)},
                            {QStringLiteral("fldMixPos"), rows.cell(MixPos, j)},
                            {QStringLiteral("fldSweeperTimePos"), rows.cell(SweeperPlace, j)},
                            {QStringLiteral("fldFadePOS"), rows.cell(FadePos, j)},
                            {QStringLiteral("fldFadeDUR"), rows.cell(FadeDuration, j)},
                            {QStringLiteral("fldDuration"), rows.cell(Duration, j)},
                            {QStringLiteral("fldCodeString"), QString()}},
                           nullptr, &result.error))
            return result;
    }
    if (!t.commit()) {
        result.error = t.error();
        return result;
    }
    // Filled in only after the commit, so an id in the result means that all the rows are stored.
    result.playlist = id;
    result.tracks = tracks;
    return result;
}

}  // namespace brivon::playlists
