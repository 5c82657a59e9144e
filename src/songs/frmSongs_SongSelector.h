#pragma once
// The modal picker of one song, searched by artist or title. The caller writes the heading,
// may fill txtSearch and call cmdSearch_Click, shows the window modally and reads Tag ("1" OK,
// "2" Cancel or the close box) and SelectedSongID (-1 until a row is clicked). OK and Cancel only
// hide the window, so the search and the pick survive until the caller unloads it. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brivon {

namespace ui {
class DataGrid;
}

class frmSongs_SongSelector : public QDialog {
    Q_OBJECT
public:
    frmSongs_SongSelector();
    static frmSongs_SongSelector* instance();
    static bool loaded();

    qint32 SelectedSongID = -1;

    void cmdSearch_Click();
    void RunSQL(const QString& searchText);
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblSelectSongToLink;
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    ui::DataGrid* gridPreviewSongs;
    QLabel* Image1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void pickRow(int position);
};

}  // namespace brivon
