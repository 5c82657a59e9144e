#pragma once
// The replacement editor: a grid bound to tblRDSReplacements (from-letters left, to-letters
// right, the key hidden, ordered by the from-letters) where rows are added, corrected and deleted.
// Its OK has the RDS engine reload the replacements, so edits reach the texts only then.

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace brivon::ui {
class DataGrid;
}

namespace brivon::rds {

class frmRDS_Localization : public QWidget {
    Q_OBJECT
public:
    frmRDS_Localization();
    void ConnectToDatabase();
    void cmdOK_Click();

    ui::DataGrid* grdRDS;
    QPushButton* cmdOK;
    QLabel *lblTitle, *lblFromHelp, *lblToHelp, *lblExample;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace brivon::rds
