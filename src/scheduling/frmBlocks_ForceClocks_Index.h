#pragma once
// The list of the station's force clocks (not their presets), enabled or disabled ones, found by
// title, and the way into their editor. Opened from the control panel and the FORCECLOCKS jumps;
// leaving it shows the control panel. UI thread only.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace brivon {

class BrivonTaskBar;
namespace ui {
class DataGrid;
}

class frmBlocks_ForceClocks_Index : public QWidget {
    Q_OBJECT
public:
    frmBlocks_ForceClocks_Index();
    static frmBlocks_ForceClocks_Index* instance();
    static bool loaded();

    // Rebuilds the list from the search text and the switch, keeping the current row. False (and
    // a light-red search box) when the list could not be read.
    bool RunSQL();

    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdEdit_Click();
    void cmdOK1_Click();
    void JumpTo(const QString& key);

    // The ID of the current row; 0 when the list has none.
    double currentId() const;

    // The columns of the list (table order, from 1).
    enum Column { colID = 1, colTitle = 2, colStart = 5, colExpire = 6, colDescription = 9 };

    BrivonTaskBar* BrivonTaskBar1;
    QLineEdit* txtBaseText;
    QPushButton* cmdSearch;
    QCheckBox* chkDisabledForceClocks;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdEdit;
    QPushButton* cmdOK1;
    ui::DataGrid* grdForceClocks;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openEditor(double id);
    void leave();
    void setColumns();
};

// The search pattern of a title search text: "*" matches anything, quotes are dropped, and the
// rest is a prefix.
QString ForceClockSearchPattern(const QString& text);
// How the list and the editor show a date: short date and short time, or the text of "Never"
// from 2100-01-01 on when `neverFrom2100`.
QString ForceClockDateText(double value, bool neverFrom2100);

}  // namespace brivon
