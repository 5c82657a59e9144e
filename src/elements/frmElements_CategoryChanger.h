#pragma once
// "Category Changer": asks for one category of a lookup list and whether the items concerned are
// to be enabled, disabled or left as they are. It writes nothing; the caller reads Tag ("1" OK,
// "2" Cancel), ChosenCategory (-1: none) and EnableChoice (1, 0, -1: unchanged). One window for
// the run, hidden when it closes. UI thread only.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "core/CAnchors.h"

namespace brivon {

class frmElements_CategoryChanger : public QDialog {
    Q_OBJECT
public:
    frmElements_CategoryChanger();
    static frmElements_CategoryChanger* instance();

    // Fills the list with a FillCombo kind (0 jingle, 16 sweeper, 15 voice, 20 event categories)
    // headed by "PleaseSelect", and selects "Leave enabling as is".
    void LoadCategory(qint32 lookupKind);
    void cmdOK_Click();
    void cmdCancel_Click();

    qint32 ChosenCategory = -1;
    qint32 EnableChoice = -1;
    QString resultTag;

    QLabel* lblChangeToCategory;
    QComboBox* cboCategory;
    QRadioButton* optEnable;
    QRadioButton* optDisable;
    QRadioButton* optLeaveIntact;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
