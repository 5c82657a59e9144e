#pragma once
// The stored playlists: a searchable list (MSH) with the selected playlist's tracks previewed
// below it; the door to the editor, the schedule viewer and the import. One instance for the
// run: leaving hides it, the close box returns to the control panel. UI thread only.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/CAnchors.h"

class QFrame;
class QLabel;
class QLineEdit;
class QTableView;

namespace brivon {
class BrivonTaskBar;
class CFormSizeConstraint;
namespace ui {
class DataGrid;
class EnhancedButton;
}  // namespace ui
}  // namespace brivon

namespace brivon::playlists {

// The preview grid's named cell styles: by track kind for the kind and line cells (columns 1 and
// 2), "TIME" for the number cell (column 0); no name for events and plain files.
struct PreviewCellStyle {
    QString name;
    QColor fore;  // invalid: the grid's own
    QColor back;
    bool bold = false;
};
PreviewCellStyle previewCellStyle(qint64 kind, int column);

class frmPlaylistIndex : public QWidget {
    Q_OBJECT
public:
    explicit frmPlaylistIndex(QWidget* parent = nullptr);
    ~frmPlaylistIndex() override;
    static frmPlaylistIndex* instance();
    static bool isLoaded();

    // Lists the playlists whose title contains `search` ("*" as "%"); false when the query failed
    // (txtFind turns light red, the list stays).
    bool GetConnected(const QString& search);
    void FindPlaylist(double auid);
    void MSH_Click();
    void cmdFind_Click();
    void lblResetMyView_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    // Deletes the playlists (their rows, play times and title rows) in one transaction; false,
    // with nothing deleted, when any statement fails (reported).
    bool DeletePlaylists(const QList<double>& playlists);
    void cmdOK_Click();
    void lblImportAPlaylist_Click();
    void lblSeePlaylistSchedules_Click();

    double PreviewedPlaylistAUID = 0;

    BrivonTaskBar* BrivonTaskBar1;
    QLabel* lblServers;
    ui::EnhancedButton* lblImportAPlaylist;
    ui::EnhancedButton* lblSeePlaylistSchedules;
    ui::EnhancedButton* lblResetMyView;
    ui::EnhancedButton* cmdAdd;
    ui::EnhancedButton* cmdEdit;
    ui::EnhancedButton* cmdDelete;
    QLineEdit* txtFind;
    ui::EnhancedButton* cmdFind;
    ui::DataGrid* MSH;
    QLabel* lblQAPreview;
    QTableView* grdPlaylist;
    QFrame* frWait;
    QLabel* lblPleaseWait;
    ui::EnhancedButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MSH_BeforeDelete(bool& cancel);
    double currentAUID() const;
    std::unique_ptr<CFormSizeConstraint> m_constraint;
    CAnchors m_anchors;
};

}  // namespace brivon::playlists
