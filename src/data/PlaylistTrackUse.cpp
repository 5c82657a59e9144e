// The stored playlists that hold a track, and bringing their copies of its cue points up to date.

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

void errorBox(const QString& description, const char* location) {
    ShowMessageBox(description + QStringLiteral("\r\n") + QLatin1String(location), App::title(),
                   MsgIcon::None, MsgButtons::Ok);
}

db::Fields trackKey(qint32 kind, qint32 track) {
    return {{QStringLiteral("kind"), kind}, {QStringLiteral("track"), track}};
}

const QString kTrackRows = QStringLiteral("fldTrackIndex = :kind AND fldTrackAUID = :track");

}  // namespace

qint32 CheckIfIsThisTrackIsInPlaylists(qint32 kind, qint32 track) {
    // Sweepers and voice tracks are placed over songs; their copies are not kept up to date.
    if (kind == 6 || kind == 8) return 0;
    const char* location = "in DatabaseRetrieval.CheckIfIsThisTrackIsInPlaylists";
    QString error;
    const qint64 n = db::count(
        MainConnection(), QStringLiteral("SELECT COUNT(*) FROM Playlists_Data WHERE ") + kTrackRows,
        trackKey(kind, track), &error);
    if (n < 0) {
        errorBox(error, location);
        return 0;
    }
    if (n > 0) {
        QString text = LangText(QStringLiteral("msgFoundTracksInPlaylist"));
        text.replace(QStringLiteral("%t"), QString::number(n));
        if (ShowMessageBox(text, App::title(), MsgIcon::Question, MsgButtons::YesNo) == kMsgYes)
            UpdatePlaylistsTrack(kind, track);
    }
    return static_cast<qint32>(n);
}

void UpdatePlaylistsTrack(qint32 kind, qint32 track) {
    const char* location = "in DatabaseRetrieval.UpdatePlaylistsTrack";
    Recordset rs;
    bool hasIntro = true;
    switch (kind) {
        case 1:
            rs = GetSongRecord(track);
            break;
        case 2:
        case 10:
            rs = GetElementRecord(track);
            break;
        case 4:
            rs = GetSpotRecord(track);
            hasIntro = false;  // commercial files have no intro
            break;
        default:
            ReportError(QStringLiteral("Wrong attributes in brivon UpdatePlaylistsTrack"));
            return;
    }
    if (!rs.isOpen()) {
        errorBox(rs.error(), location);
        return;
    }
    if (rs.eof()) {
        errorBox(
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted"),
            location);
        return;
    }
    // Each value is kept to two decimals, as the stored playlists hold them.
    double values[4] = {0, 0, 0, 0};
    const char* columns[4] = {"fldStartPOS", "fldIntroPos", "fldMixPos", "fldDuration"};
    for (int i = 0; i < 4; ++i) {
        if (i == 1 && !hasIntro) continue;
        const QVariant v = rs.value(QLatin1String(columns[i]));
        const auto n = dbaccess::isNull(v) ? std::nullopt : vb::toNumber(v);
        if (!n) {
            errorBox(vb::errorDescription(vb::kErrInvalidUseOfNull), location);
            return;
        }
        values[i] = vb::roundDecimal(*n, 2);
    }
    QString error;
    const int changed = db::updateRows(MainConnection(), QStringLiteral("Playlists_Data"),
                                       {{QStringLiteral("fldStartPos"), values[0]},
                                        {QStringLiteral("fldIntroPos"), values[1]},
                                        {QStringLiteral("fldMixPos"), values[2]},
                                        {QStringLiteral("fldDuration"), values[3]}},
                                       kTrackRows, trackKey(kind, track), &error);
    if (changed < 0) {
        errorBox(error, location);
        return;
    }
    SaveDEBUG(QString::number(changed) +
              QStringLiteral(" Tracks were updated by UpdatePlaylistsTrack"));
}

}  // namespace brivon
