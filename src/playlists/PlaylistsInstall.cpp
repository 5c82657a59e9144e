#include "playlists/PlaylistsInstall.h"

#include "playlists/PlaylistServices.h"
#include "playlists/browser/bnPlaylistEditor.h"
#include "playlists/frmPlaylistIndex.h"
#include "playlists/frmPlaylists_Editor.h"
#include "playlists/import/frmPlaylistImport.h"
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
    // The import: shown again as it was left (hidden by OK), or loaded afresh after its close box.
    ShellJumps::setOpener(QStringLiteral("frmPlaylistImport"), [](const QVariant&) {
        playlists::frmPlaylistImport* import = playlists::frmPlaylistImport::instance();
        import->show();
        import->raise();
    });
    // The editor's browser: no rest-time refusal, no "PLAYED" rows.
    auto& services = playlists::playlistServices();
    services.makeBrowser = [](QWidget* parent) -> QWidget* {
        auto* browser = new playlists::bnPlaylistEditor(parent);
        browser->IgnoreSelectionRestrict = true;
        browser->InitializeControl(true);
        return browser;
    };
    services.browserLoadAndPlay = [](QWidget* browser, const QString& file) {
        if (auto* b = qobject_cast<playlists::bnPlaylistEditor*>(browser)) b->LoadAndPlay(file);
    };
    services.browserStopAudioPlayback = [](QWidget* browser) {
        if (auto* b = qobject_cast<playlists::bnPlaylistEditor*>(browser)) b->StopAudioPlayback();
    };
    startupServices().unloadPlaylistEditor = [] { frmPlaylists_Editor::unload(); };
}

}  // namespace brivon
