#pragma once
// The elements index: one window for the whole run that lists one element kind at a time
// (jingles, sweepers, voice tracks, events) with a category list, a search box and the disabled
// view, a group strip over the grid, the grid's mass commands, a pre-listen player and the jump
// menu of the title bar. Callers switch it to a kind with InitDatabase and show it; leaving it
// hides it, so its filters survive. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "core/CAnchors.h"
#include "elements/ElementsGrid.h"

namespace brivon {

class BrivonTaskBar;
class CFormSizeConstraint;
class GridGroupStrip;
class bnStudioPlayer;
namespace ui {
class DataGrid;
struct GridDeleteRequest;
}  // namespace ui

class frmElements_Index : public QWidget {
    Q_OBJECT
public:
    frmElements_Index();
    ~frmElements_Index() override;
    static frmElements_Index* instance();
    static bool loaded();

    // Switches to a kind (2, 6, 8, 10): its title and category list, then the query. Another
    // value keeps the title and the list.
    void InitDatabase(qint32 kind);
    // The query again with the filters as they stand. False when the database refused it (the
    // search box turns light red and the grid keeps its rows).
    bool RunSQL();
    // The property picker's list: the shown kind's categories under "PleaseSelect".
    void FillPropertyWindow();

    qint32 ShownElementType = 0;
    qint16 StatusView = 1;
    QString IndexTitle;

    // --- Window and buttons ------------------------------------------------------------------
    void cmdOK_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void lblEditCategories_Click();
    void lblResetView_Click();
    void JumpTo(const QString& key);
    // The clicked row's file into the preview player, without playing.
    void grdIndex_Click(int row);
    // The card stored an element: the list again, with the element as the current row.
    void elementSaved(qint64 element);

    // --- Grid commands on the selection ----------------------------------------------------
    void mnAddProperty_Click();
    void mnRemoveProperty_Click();
    void mnClearProperties_Click();
    // Enable (fldStatus 1), Disable (0), Send To Events (fldElementType 10), Send To Jingles (2).
    void setSelectionColumn(const QString& column, qint32 value);
    void AddPropertyToSelection(const QString& name);
    void RemovePropertyFromSelection(const QString& name);
    QAction* menuItem(const QString& name) const;
    void showGridMenu(const QPoint& globalPos);

    BrivonTaskBar* BrivonTaskBar1;
    QFrame* shLeft;
    QLabel* lblTasks;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QLabel* lblEditCategories;
    QFrame* Line1;
    QLabel* lblCategory;
    QComboBox* cboCategory;
    QCheckBox* chkDisabledTracks;
    QLabel* lblResetView;
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    GridGroupStrip* grpStrip;
    ui::DataGrid* grdIndex;
    bnStudioPlayer* bnIndexPreviewer1;
    QPushButton* cmdOK;
    QMenu* popGrid;
    ElementsGrid elements;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void grdIndex_BeforeDelete(ui::GridDeleteRequest& request);
    void rowsDeleted(const QList<QVariant>& bookmarks);
    void emptyPreview();
    void leaveToControlPanel();
    void showMenuFor(qint32 kind, qint16 status);

    CAnchors m_anchors;
    std::unique_ptr<CFormSizeConstraint> m_constraint;
    // Files of the rows being deleted, by bookmark, when both answers were Yes.
    QHash<QString, QString> m_filesToDelete;
    bool m_minimizing = false;
};

}  // namespace brivon
