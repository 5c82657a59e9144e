#include "playlists/PlaylistsInstall.h"

#include "playlists/frmPlaylistIndex.h"
#include "playlists/frmPlaylists_Editor.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon {

void InstallPlaylists() {
    using playlists::frmPlaylists_Editor;
    ShellJumps::setOpener(QStringLiteral("frmPlaylists_Editor"), [](const QVariant& key) {
        frmPlaylists_Editor* editor = frmPlaylists_Editor::instance();
        if (!editor->GetPlaylist(key.toDouble(), true)) return;
        editor->LoadPlaylistNames();
        editor->show();
        editor->raise();
    });
    // The index: the jumps list every playlist; the editor's return names the playlist it saved.
    ShellJumps::setOpener(QStringLiteral("frmPlaylistIndex"), [](const QVariant& playlist) {
        playlists::frmPlaylistIndex* index = playlists::frmPlaylistIndex::instance();
        index->show();
        index->raise();
        if (playlist.isValid()) {
            index->FindPlaylist(playlist.toDouble());
            index->PreviewedPlaylistAUID = 0;
            index->MSH_Click();
        } else {
            index->GetConnected(QString());
        }
    });
    startupServices().unloadPlaylistEditor = [] { frmPlaylists_Editor::unload(); };
}

}  // namespace brivon
