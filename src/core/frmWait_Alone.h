#pragma once
// "Please Wait" window shown around long operations; program end puts its shutting-down text on it.

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

namespace brivon {

class frmWait_Alone : public QWidget {
    Q_OBJECT
public:
    frmWait_Alone();
    static frmWait_Alone* instance();
    static bool loaded();

    QProgressBar* ProgressBar1;
    QLabel* lblPleaseWait;
    QFrame* Shape1;
};

}  // namespace brivon
