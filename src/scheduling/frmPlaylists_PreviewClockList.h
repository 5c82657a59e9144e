#pragma once
// The read-only preview of one clock: its positions and captions in position order. The playlist
// creator loads a clock, sets the clock's title label and shows it modally; closing it lets go of
// the list's rows. UI thread only.

#include <QDialog>
#include <QLabel>

namespace brivon {

namespace ui {
class DataGrid;
}

class frmPlaylists_PreviewClockList : public QDialog {
    Q_OBJECT
public:
    frmPlaylists_PreviewClockList();
    static frmPlaylists_PreviewClockList* instance();
    static bool loaded();

    void LoadClock(double clockId);

    QLabel* lblPreviewClockContents;
    QLabel* lblClockName;
    QLabel* lblClockNameCapt;
    ui::DataGrid* grdClockAnalysis;

protected:
    void done(int result) override;
};

}  // namespace brivon
