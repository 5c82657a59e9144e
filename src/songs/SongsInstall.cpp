#include "songs/SongsInstall.h"

#include "shell/ShellJumps.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_CategoriesEditor.h"

namespace brivon {

void InstallSongsScreens() {
    ShellJumps::setOpener(QStringLiteral("frmSongs_CategoriesEditor"), [](const QVariant& opener) {
        songs::CategoriesEditorOpener() = opener.toString();
        frmSongs_CategoriesEditor* editor = frmSongs_CategoriesEditor::instance();
        editor->show();
        editor->raise();
    });
}

}  // namespace brivon
