#pragma once
// The editor of the five song classification tables (three category levels, vocal kinds,
// properties), one section at a time on one bound grid: add with the editor's own key rule,
// rename (a property that songs carry keeps its name), comments, first-level colours, delete of
// rows no song uses. A normal window; OK (there is no cancel) rebuilds the clock captions and
// brings back the songs index or the control panel. UI thread only.

#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/CAnchors.h"

namespace brivon {

class BrivonTaskBar;
namespace ui {
class DataGrid;
}

class frmSongs_CategoriesEditor : public QWidget {
    Q_OBJECT
public:
    frmSongs_CategoriesEditor();
    ~frmSongs_CategoriesEditor() override;
    static frmSongs_CategoriesEditor* instance();
    static bool loaded();

    // Shows section 1..5 in the grid.
    void RunSQL(int section);
    int section() const { return m_section; }

    void cmdNewStyle_Click();
    void cmdDelete_Click();
    void cmdSelectColor_Click();
    void cmdOK_Click();
    void RefreshColorPanel();

    // A name typed into the grid's name cell of the row at `position`: checked, then written.
    // False when the name was refused (the old name stays).
    bool EditName(int position, const QString& typed);

    // The colour dialog (tests answer it); an invalid colour is a cancel.
    using ColorPicker = std::function<QColor(const QColor& initial, QWidget* parent)>;
    static void setColorPicker(ColorPicker picker);

    BrivonTaskBar* BrivonTaskBar1;
    QGroupBox* ButtonBar1;
    QPushButton* cmdSection[5];
    ui::DataGrid* MSH;
    QFrame* frCat1Colors;
    QLabel* lblColorLabel;
    QLabel* lblCategory;
    QLabel* lblSampleLabel;
    QPushButton* cmdSelectColor;
    QPushButton* cmdNewStyle;
    QPushButton* cmdDelete;
    QPushButton* cmdOK;

    static constexpr int kMaxNewTries = 101;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setTexts();
    void commitPendingEdit();
    void dispatch(const QString& button);
    QString nameField() const;
    QString table() const;

    CAnchors m_anchors;
    int m_section = 0;
};

}  // namespace brivon
