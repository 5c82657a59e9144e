#pragma once
// The notice shown when a presenter pushes an empty palette button: how to fill it, and a box to
// stop showing the notice for good (InstNoEmptyWarning). A fresh notice each time. UI thread only.

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/CAnchors.h"

namespace brivon {

class frmStudio_InstantWarningButton : public QDialog {
    Q_OBJECT
public:
    explicit frmStudio_InstantWarningButton(QWidget* parent = nullptr);
    void cmdOK_Click();

    QFrame* Shape1;
    QLabel* lblButtonEmpty;
    QLabel* lblButtonInstructions;
    QCheckBox* chkDoNotWarnAgain;
    QPushButton* cmdOK;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
