#pragma once
// The wait window of long screen operations: a progress bar and a Cancel button that only asks
// the owning operation to stop (CancelRequested); the operation decides when.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace brivon {

class frmWait_Prog2 : public QWidget {
    Q_OBJECT
public:
    frmWait_Prog2();
    static frmWait_Prog2* instance();
    static bool loaded();

    bool CancelRequested = false;

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QLabel* ShortcutCaption1;
    QPushButton* cmdCancel;
};

}  // namespace brivon
