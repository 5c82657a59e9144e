// The editor's break view (the day's commercial breaks shown as kind-14 rows between the tracks),
// the start-time choice that drives it, and the start of a preview.

#include <QApplication>
#include <QComboBox>
#include <optional>

#include "commercials/SPOTS_DataModule.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/PlaylistServices.h"
#include "playlists/frmPlaylists_Editor.h"

namespace brivon::playlists {

namespace {

constexpr const char* kViewBreaksClick = "frmPlaylists_Editor.cmdViewBreaks_Click ";
constexpr const char* kStartClick = "frmPlaylists_Editor.cboStartPlaylistSelection_Click ";
constexpr const char* kRemove = "frmPlaylists_Editor.RemoveVirtualEvents ";
constexpr const char* kPreviewError = "Preview Playlist Error in Playlists Editor: ";

// A break with spots, waiting for the row it falls in.
struct PendingBreak {
    OleDate scheduled;  // the break's own time on the day
    OleDate start;      // when its first spot starts
    double length = 0;  // seconds of the whole packet
    int spots = 0;
};

OleDate plannedAt(const DeckTable& rows, int row) { return rows.date(PlannedTime, row); }

// The first break from `search` on that holds spots; the search moves past each empty one.
// nullopt ends the view: no break at all, or none before the playlist is over seen from `row`.
std::optional<PendingBreak> nextBreakWithSpots(const DeckTable& rows, OleDate& search, int row,
                                               double totalSeconds) {
    for (;;) {
        OleDate scheduled;
        const qint32 id = SPOTS_DataModule::GetNextBreakTime(search, scheduled);
        if (id == 0) return std::nullopt;
        OleDate start;
        bool immediately = false;
        double tail = 0;
        double commercials = 0;
        OleDate breakTime = scheduled;
        // The break's own day (a search late in the evening finds the next morning's first break).
        const SPOTS_DataModule::BreakList spots = SPOTS_DataModule::GetSpotBreakRecordset(
            id, scheduled, start, immediately, tail, breakTime, commercials, true, false);
        if (spots.recordCount() > 0) {
            // The packet's whole length: the spots before its time base as well as the tail.
            const double mix = GenProperties.MixAccuracy / 1000.0;
            double length = 0;
            for (const SPOTS_DataModule::BreakRow& r : spots) length += double(r.fldFileDuration) - mix;
            return PendingBreak{scheduled, start, std::max(length, tail), spots.recordCount()};
        }
        search = scheduled.addSeconds(60);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const double ahead = (search.value() - plannedAt(rows, row).value()) * 86400.0;
        if (ahead > totalSeconds) return std::nullopt;
    }
}

void writeBreakRow(DeckTable& rows, int row, const PendingBreak& b) {
    rows.clear(row);
    rows.set(ItemKind, row, kBreakRow);
    rows.set(Title, row,
             QStringLiteral("COMMERCIAL BREAK OF ") +
                 StringManipulation::TimeText(QVariant::fromValue(b.scheduled)) + QLatin1Char('@') +
                 StringManipulation::TimeText(QVariant::fromValue(b.start)) + QStringLiteral(" - ") +
                 QString::number(b.spots) + QStringLiteral(" SPOTS"));
    rows.set(MixPos, row, b.length);
    rows.set(Duration, row, b.length);
    rows.set(StartPos, row, 0.0);
}

}  // namespace

void frmPlaylists_Editor::CalculateVirtualEvents() {
    const OleDate first = plannedAt(PlaylistDecks, 1);
    if (first.value() == kNoTime) {  // no play time: nothing to place the breaks against
        cmdViewBreaks->setChecked(false);
        return;
    }
    OleDate search = first;
    std::optional<PendingBreak> pending;
    int r = 1;
    while (hasItem(PlaylistDecks, r)) {
        if (!pending) {
            pending = nextBreakWithSpots(PlaylistDecks, search, r, TotalTime);
            if (!pending) break;
        }
        // A break before the first track moves the playlist's start to it.
        if (r == 1 && plannedAt(PlaylistDecks, 1) > pending->start) {
            PlaylistDecks.set(PlannedTime, 0, QVariant::fromValue(pending->start));
            UpdateDecks();
        }
        if (PlaylistDecks.whole(ItemKind, r + 1) != kBreakRow) {
            const OleDate at = plannedAt(PlaylistDecks, r);
            const OleDate next = plannedAt(PlaylistDecks, r + 1);
            if (pending->start >= at && pending->start < next) {
                const int place = r == 1 ? 1 : r + 1;
                if (!MoveBoxesDown(place, 1)) break;  // the list is full: no more rows
                writeBreakRow(PlaylistDecks, place, *pending);
                search = pending->scheduled.addSeconds(60);
                pending.reset();
                ++r;
                UpdateDecks();
            } else if (pending->start < at) {
                // Pushed behind the tracks by an earlier break: it cannot be shown, but the
                // breaks after it still can. The next one is looked for from this row.
                search = pending->scheduled.addSeconds(60);
                pending.reset();
                continue;
            }
        }
        ++r;
    }
    UpdateDecks();
}

void frmPlaylists_Editor::RemoveVirtualEvents() {
    skipOnError(kRemove, [&] { PlaylistDecks.set(PlannedTime, 0, QVariant::fromValue(OleDate(kNoTime))); });
    skipOnError(kRemove, [&] {
        int r = 1;
        while (r <= kMaxTracks && hasItem(PlaylistDecks, r)) {
            if (PlaylistDecks.whole(ItemKind, r) == kBreakRow)
                DeleteTrack(r);  // the rows below move up: the same row again
            else
                ++r;
        }
    });
    skipOnError(kRemove, [&] { UpdateDecks(); });
}

void frmPlaylists_Editor::cmdViewBreaks_Click() {
    if (cmdViewBreaks->isChecked()) {
        skipOnError(kViewBreaksClick, [&] { CalculateVirtualEvents(); });
        // A playlist without a play time releases the toggle again: the mode did not start.
        if (!cmdViewBreaks->isChecked()) return;
        skipOnError(kViewBreaksClick, [&] {
            cmdPreviewPlaylist->setEnabled(false);
            mnAddVoiceTrack->setEnabled(false);
            mnEditPoints->setEnabled(false);
        });
        return;
    }
    skipOnError(kViewBreaksClick, [&] { RemoveVirtualEvents(); });
    skipOnError(kViewBreaksClick, [&] { cmdPreviewPlaylist->setEnabled(true); });
    grdPlaylist_RowColChange();
}

void frmPlaylists_Editor::cboStartPlaylistSelection_Click() {
    const auto noTime = [this] { PlaylistDecks.set(PlannedTime, 0, QVariant::fromValue(OleDate(kNoTime))); };
    if (cboStartPlaylistSelection->currentIndex() <= 0) {
        const bool wasOn = breakViewOn();
        skipOnError(kStartClick, [&] {
            cmdViewBreaks->setChecked(false);
            cmdViewBreaks->setEnabled(false);
        });
        skipOnError(kStartClick, [&] { RemoveVirtualEvents(); });
        // The mode ended: the buttons it disabled follow the grid again.
        if (wasOn) {
            skipOnError(kStartClick, [&] { cmdPreviewPlaylist->setEnabled(true); });
            grdPlaylist_RowColChange();
        }
        return;
    }
    skipOnError(kStartClick, [&] { cmdViewBreaks->setEnabled(true); });
    if (breakViewOn()) {
        skipOnError(kStartClick, [&] { RemoveVirtualEvents(); });
        skipOnError(kStartClick, noTime);
        skipOnError(kStartClick, [&] { UpdateDecks(); });
        cmdViewBreaks_Click();  // the breaks again, for the new start
        return;
    }
    skipOnError(kStartClick, noTime);
    skipOnError(kStartClick, [&] { UpdateDecks(); });
}

int frmPlaylists_Editor::PreviewStartRow(int row) const {
    const auto overlay = [this](int r) {
        const qint32 kind = PlaylistDecks.whole(ItemKind, r);
        return kind == onair::kSweeper || kind == onair::kVoiceTrack;
    };
    if (row < 0 || !PlaylistDecks.valid(row) || !overlay(row)) return row;
    for (int r = row - 1; r >= 0; --r)
        if (!overlay(r)) return r;
    return 0;
}

void frmPlaylists_Editor::cmdPreviewPlaylist_Click() {
    if (!playlistServices().previewPlaylist) {  // said whatever the playlist holds
        ShowMessageBox(kPreviewAbsent, QString(), MsgIcon::Information);
        return;
    }
    const int start = PreviewStartRow(std::max(1, currentRow()));
    if (itemCount() < 1) return;
    const auto step = [](const std::function<void()>& what) {
        runStep(kPreviewError, what, [](const QString& error, QAnyStringView where) {
            ReportError(where.toString() + error);
        });
    };
    // The browser's own player falls silent; the preview studio (behind the wait window) takes
    // the playlist from the start row, shows itself in the editor's place and plays.
    step([&] {
        if (playlistServices().browserStopAudioPlayback)
            playlistServices().browserStopAudioPlayback(bnPlaylistEditor1);
    });
    step([&] { playlistServices().previewPlaylist(start); });
}

}  // namespace brivon::playlists
