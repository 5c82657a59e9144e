#include "playlists/PlaylistsInstall.h"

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
    startupServices().unloadPlaylistEditor = [] { frmPlaylists_Editor::unload(); };
}

}  // namespace brivon
