#pragma once
// The playlist selector: the presenter picks a stored playlist and puts it into the running order
// after the planned playlist decks (Insert) or in their place (Replace), optionally shuffled.
// Hidden, not closed, by its buttons, so the chosen row and the toggle survive; the list is read
// afresh at each showing. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QTableView>

namespace brivon::ui {
class DataGrid;
class EnhancedButton;
}  // namespace brivon::ui

namespace brivon::onair {

class StudioEngine;
class StudioEvents;

class frmStudio_PlaylistSelector : public QDialog {
    Q_OBJECT
public:
    frmStudio_PlaylistSelector(StudioEngine& engine, StudioEvents& events,
                               QWidget* parent = nullptr);

    // Lists the playlists whose titles begin with the text (all for an empty text).
    void GetConnected(const QString& titleStart = QString());
    // Previews the current row of the list.
    void MSH_Click();
    void cmdAdd_Click() { insertPlaylist(true); }
    void cmdReplace_Click() { insertPlaylist(false); }
    void cmdCancel_Click() { hide(); }

    QLabel* lblPlaylistSelector;
    QLabel* ShortcutCaption1;
    ui::DataGrid* MSH;
    QTableView* grdPlaylist;
    QLabel* lblQAPreview;
    QLabel* lblPreviewData;
    ui::EnhancedButton* chkRandomOrder;
    ui::EnhancedButton* cmdAdd;
    ui::EnhancedButton* cmdReplace;
    ui::EnhancedButton* cmdCancel;
    QWidget* frWait;
    QLabel* lblPleaseWait;
    QWidget* ProgressBar1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void insertPlaylist(bool afterPlaylist);

    StudioEngine& m_engine;
    StudioEvents& m_events;
};

}  // namespace brivon::onair
