/*
 * Registers callbacks and opens no window of its own accord: the song tools receive functions for
 * report, export and statistics, and the shell receives openers by window name. The callbacks
 * fetch their windows through instance() when they run, so registration does not create them.
 */
#include "songs/SongsInstall.h"

#include "shell/ShellJumps.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_CategoriesEditor.h"
#include "songs/frmGen_Properties_CustomizeMusicLog.h"
#include "songs/frmSongs_ExportDiduzudovo.h"
#include "songs/frmSongs_Index.h"
#include "songs/frmSongs_Statistics.h"
#include "songs/rpt_SongsIndex.h"

namespace brivon {

void InstallSongsScreens() {
    InstallCustomizeMusicLogEditor();
    songs::songTools().loadReport = [](QWidget* index, const QString& filter) {
        // The hooks pass a plain QWidget; the cast gives null for any other kind of window, and
        // the report then counts as not loaded.
        auto* songsIndex = qobject_cast<frmSongs_Index*>(index);
        return songsIndex && rpt_SongsIndex::instance()->LoadReport(songsIndex->CurrentSongList(), filter);
    };
    // Previews the same report instance that loadReport fills, so loadReport has to run first.
    songs::songTools().previewReport = [](QWidget* index) { rpt_SongsIndex::instance()->preview(index); };
    songs::songTools().exportSongs = [](QWidget*) -> QWidget* { return frmSongs_ExportDiduzudovo::instance(); };
    songs::songTools().statistics = [](QWidget* index, const QString& filter) -> QWidget* {
        auto* songsIndex = qobject_cast<frmSongs_Index*>(index);
        if (!songsIndex) return nullptr;
        frmSongs_Statistics* window = frmSongs_Statistics::instance();
        // The figures are loaded before the window is handed back, so the caller only has to show
        // it.
        window->LoadRecordsetToCalculate(songsIndex->CurrentSongList(), filter);
        return window;
    };
    ShellJumps::setOpener(QStringLiteral("frmSongs_Index"), [](const QVariant&) {
        frmSongs_Index* index = frmSongs_Index::instance();
        index->show();
        index->raise();
    });
    ShellJumps::setOpener(QStringLiteral("frmSongs_CategoriesEditor"), [](const QVariant& opener) {
        // Set before the editor is fetched and shown, so the way back is known by then. A jump
        // without a text value leaves it empty, replacing any earlier opener.
        songs::CategoriesEditorOpener() = opener.toString();
        frmSongs_CategoriesEditor* editor = frmSongs_CategoriesEditor::instance();
        editor->show();
        editor->raise();
    });
}

}  // namespace brivon
