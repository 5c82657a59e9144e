#include "playlists/preview/PreviewInstall.h"

#include <QComboBox>

#include "core/frmWait_Alone.h"
#include "playlists/PlaylistServices.h"
#include "playlists/frmPlaylists_Editor.h"
#include "playlists/preview/frmPlaylists_PreviewStudio.h"

namespace brivon {

namespace {

// The row the preview starts from: a sweeper or voice track plays over the item above it, so the
// preview starts at the nearest row above that is neither (row 0, nothing, when there is none).
int previewStartRow(const onair::DeckTable& rows, int row) {
    while (row > 0) {
        const qint32 kind = rows.whole(playlists::ItemKind, row);
        if (kind != onair::kSweeper && kind != onair::kVoiceTrack) break;
        --row;
    }
    return row;
}

}  // namespace

void InstallPlaylistPreview() {
    using playlists::frmPlaylists_Editor;
    using playlists::frmPlaylists_PreviewStudio;
    playlists::playlistServices().previewPlaylist = [](int startRow) {
        if (!frmPlaylists_Editor::isLoaded()) return;
        frmPlaylists_Editor* editor = frmPlaylists_Editor::instance();
        if (editor->itemCount() < 1) return;
        const int start = previewStartRow(editor->PlaylistDecks, startRow);
        frmWait_Alone::instance()->show();
        frmPlaylists_PreviewStudio* preview = frmPlaylists_PreviewStudio::instance();
        preview->preview().setSource({&editor->PlaylistDecks, editor->PlaylistTitle,
                                      editor->cboStartPlaylistSelection->currentIndex(),
                                      editor->cboStartPlaylistSelection->currentText()});
        // Row 0 holds no item: the preview then has nothing to play.
        preview->LoadPlaylist(start);
        frmWait_Alone::instance()->hide();
        preview->show();
        preview->raise();
        editor->hide();
        preview->Play();
    };
}

}  // namespace brivon
