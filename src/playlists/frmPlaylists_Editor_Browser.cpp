// What the editor does with its database browser's events: putting the highlighted item in
// (appended, replacing the current row or inserted at it) with its sweeper placement, deleting
// the current row, clearing the playlist and leaving it for the playlist index.

#include <QApplication>
#include <QComboBox>
#include "platform/Clock.h"

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "playlists/browser/bnPlaylistEditor.h"
#include "playlists/frmPlaylists_Editor.h"
#include "scheduling/Scheduler.h"
#include "shell/BrivonTaskBar.h"
#include "shell/ShellJumps.h"

namespace brivon::playlists {

namespace {

constexpr const char* kEnter = "in BrivonTessaron.frmPlaylists_Editor.bnPlaylistEditor1_EnterClicked ";
constexpr const char* kDelete = "in BrivonTessaron.frmPlaylists_Editor.bnPlaylistEditor1_DeleteClicked ";
constexpr const char* kEnterSkip = "frmPlaylists_Editor.bnPlaylistEditor1_EnterClicked ";
constexpr const char* kClearSkip = "frmPlaylists_Editor.bnPlaylistEditor1_ClearClicked ";
constexpr const char* kExitSkip = "frmPlaylists_Editor.bnPlaylistEditor1_ExitPlaylistClicked ";

const QString kListFull =
    QStringLiteral("You cannot add more tracks, the playlist can handle up to 999 tracks");

void refuseInBreakView() {
    ShowMessageBox(LangText(QStringLiteral("msgCannotEditInViewBreaksMode")), QString(),
                   MsgIcon::Exclamation);
}

// A song leaving the playlist: free again for playlist building, and its planned broadcasts in
// this playlist gone.
void releaseSongOfRow(const std::array<QVariant, onair::kDeckColumns>& row, double playlist) {
    if (row[ItemKind].toInt() != onair::kSong) return;
    const qint32 song = row[ItemAUID].toInt();
    Scheduler::ReleaseSong(song, OleDate(), true);
    QString error;
    if (db::deleteRows(MainConnection(), QStringLiteral("snMusicBroadcasts"),
                       QStringLiteral("fldPlaylistID = :p AND SongID = :s"),
                       {{QStringLiteral(":p"), playlist}, {QStringLiteral(":s"), song}}, &error) < 0)
        throw VbError(3146, QString(), error);
}

}  // namespace

void frmPlaylists_Editor::bnPlaylistEditor1_EnterClicked(qint32 mode, qint32 view, const QVariant& itemID) {
    if (breakViewOn()) {
        refuseInBreakView();
        return;
    }
    const auto* browser = qobject_cast<const bnPlaylistEditor*>(bnPlaylistEditor1);
    const QString file = browser ? browser->SelectedFile : QString();
    const double place = browser ? double(browser->SweeperPosition) : 0.0;
    const int position = std::max(1, currentRow());
    int received = 0;  // the row that took the item
    int select = 0;
    guarded(kEnter, [&] {
        // A refused item leaves no hole: the rows after a hole would end the list.
        switch (mode) {
            case 1: {  // replace the current row
                const auto before = PlaylistDecks.row(position);
                if (!PutToPlaylist(position, view, itemID, file)) {
                    PlaylistDecks.setRow(position, before);
                    return;
                }
                // The song it replaced leaves the playlist as a deleted one does.
                releaseSongOfRow(before, PlaylistAUID);
                received = select = position;
                break;
            }
            case 2:  // insert at the current row
                if (!MoveBoxesDown(position, 1)) {
                    ShowMessageBox(kListFull, QString(), MsgIcon::Critical);
                    return;
                }
                if (!PutToPlaylist(position, view, itemID, file)) {
                    DeleteTrack(position);
                    return;
                }
                received = position;
                select = position + 1;
                break;
            case 0: {  // add after the last track
                const int end = listEnd(PlaylistDecks);
                if (end > kMaxTracks) {
                    ShowMessageBox(kListFull, QString(), MsgIcon::Critical);
                    return;
                }
                if (!PutToPlaylist(end, view, itemID, file)) {
                    PlaylistDecks.clear(end);
                    return;
                }
                received = select = end;
                break;
            }
            default:
                return;
        }
        PlaylistDecks.set(SweeperPlace, received, place);
    });
    if (received == 0) return;
    skipOnError(kEnterSkip, [&] {
        if (cboStartPlaylistSelection->currentIndex() > 0 &&
            PlaylistDecks.whole(ItemKind, received) == onair::kSong)
            Scheduler::scUpdateNextAvailable(PlaylistDecks.whole(ItemAUID, received),
                                             Clock::nowOle(), true);
    });
    skipOnError(kEnterSkip, [&] { UpdateDecks(); });
    skipOnError(kEnterSkip, [&] { selectRow(select); });
    PlaylistChanged = true;
}

void frmPlaylists_Editor::bnPlaylistEditor1_DeleteClicked() {
    if (breakViewOn()) {
        refuseInBreakView();
        return;
    }
    const int row = currentRow();
    if (row < 1) return;
    guarded(kDelete, [&] { releaseSongOfRow(PlaylistDecks.row(row), PlaylistAUID); });
    guarded(kDelete, [&] { DeleteTrack(row); });
    guarded(kDelete, [&] { UpdateDecks(); });
    PlaylistChanged = true;
}

void frmPlaylists_Editor::bnPlaylistEditor1_ClearClicked() {
    if (breakViewOn()) {
        refuseInBreakView();
        return;
    }
    if (ShowMessageBox(LangText(QStringLiteral("msgClearPlaylist")), QString(), MsgIcon::Question,
                       MsgButtons::YesNo) != kMsgYes)
        return;
    skipOnError(kClearSkip, [&] { ClearPlaylist(true); });
    skipOnError(kClearSkip, [&] { UpdateDecks(); });
    PlaylistChanged = true;
}

void frmPlaylists_Editor::bnPlaylistEditor1_ExitPlaylistClicked() {
    skipOnError(kExitSkip, [&] { SaveThePlaylist(); });
    skipOnError(kExitSkip, [&] {
        hide();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The index shows, finds the playlist just edited and previews its tracks.
    skipOnError(kExitSkip, [&] {
        if (ShellJumps::hasOpener(QStringLiteral("frmPlaylistIndex")))
            ShellJumps::open(QStringLiteral("frmPlaylistIndex"), PlaylistAUID);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

int frmPlaylists_Editor::SWSongCloserToSweeper(int position) const {
    for (int r = std::min(position, kLastRow); r >= 0; --r)
        if (PlaylistDecks.whole(ItemKind, r) == onair::kSong) return r;
    return 0;
}

}  // namespace brivon::playlists
