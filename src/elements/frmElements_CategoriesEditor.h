#pragma once
// The category editor of one element kind: lists the kind's categories (voices for voice tracks)
// but "Not Entered", adds categories, edits their comments in the grid and deletes those no
// element of the kind carries. Edits are written as they happen; OK makes the voice folders
// follow the voices and the clock captions follow the categories. One window for the run,
// hidden when it closes. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "core/CAnchors.h"
#include "platform/ui/DataGrid.h"

namespace brivon {

class frmElements_CategoriesEditor : public QDialog {
    Q_OBJECT
public:
    frmElements_CategoriesEditor();
    static frmElements_CategoriesEditor* instance();

    // 2 jingles, 6 sweepers, 8 voice tracks, 10 events; any other kind changes nothing.
    void LoadAndEditCategory(qint32 kind);
    void cmdNewStyle_Click();
    void cmdDelete_Click();
    void cmdOK_Click();

    qint32 kind() const { return m_kind; }
    // The category of a grid row, and the row showing a category (0 when none).
    qint64 categoryId(int position) const;
    QString categoryName(int position) const;
    int rowOfCategory(qint64 id) const;

    QLabel* lblCategoriesEditorTitle;
    ui::DataGrid* MSH;
    QPushButton* cmdNewStyle;
    QPushButton* cmdDelete;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MSH_BeforeDelete(ui::GridDeleteRequest& request);
    qint32 m_kind = 0;
    CAnchors m_anchors;
};

}  // namespace brivon
