#include "songs/SongsInstall.h"

#include "shell/ShellJumps.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_CategoriesEditor.h"
#include "songs/frmSongs_Index.h"

namespace brivon {

void InstallSongsScreens() {
    ShellJumps::setOpener(QStringLiteral("frmSongs_Index"), [](const QVariant&) {
        frmSongs_Index* index = frmSongs_Index::instance();
        index->show();
        index->raise();
    });
    ShellJumps::setOpener(QStringLiteral("frmSongs_CategoriesEditor"), [](const QVariant& opener) {
        songs::CategoriesEditorOpener() = opener.toString();
        frmSongs_CategoriesEditor* editor = frmSongs_CategoriesEditor::instance();
        editor->show();
        editor->raise();
    });
}

}  // namespace brivon
