#pragma once
// Title and comment of a new palette; the options window creates the row. Result "1" OK, "2"
// Cancel; one window for the run, so it shows what was typed last time. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/CAnchors.h"

namespace brivon {

class frmInstants_NewBank : public QDialog {
    Q_OBJECT
public:
    frmInstants_NewBank();
    static frmInstants_NewBank* instance();

    void txtInput_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

    QString resultTag;
    QLabel* txtPaletteInstructions;
    QLineEdit* txtInput;
    QLabel* lblPaletteComments;
    QLineEdit* txtComments;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
