#pragma once
// The modal list of the songs a clock entry's song rule selects: artist and title of every
// enabled song, by artist. One instance, hidden by OK; each preview binds it anew. UI thread only.

#include <QDialog>
#include <QPushButton>

#include "data/DatabaseRetrieval.h"

namespace brivon {

namespace ui {
class DataGrid;
}

class frmBlocks_PreviewSongs : public QDialog {
    Q_OBJECT
public:
    frmBlocks_PreviewSongs();
    static frmBlocks_PreviewSongs* instance();
    static bool loaded();

    // Binds the list to the songs of the filter (not shown yet).
    void showSongs(const SongFilter& filter);

    ui::DataGrid* gridPreviewSongs;
    QPushButton* cmdOK;
};

}  // namespace brivon
