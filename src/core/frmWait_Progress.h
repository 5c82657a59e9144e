#pragma once
// "Please Wait" window with a picture and a progress bar, shown while a screen switches to another.

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace brivon {

class frmWait_Progress : public QWidget {
    Q_OBJECT
public:
    frmWait_Progress();
    static frmWait_Progress* instance();
    static bool loaded();

    QGroupBox* Frame1;
    QProgressBar* ProgressBar1;
    QLabel* lblPleaseWait;
    QLabel* Image2;
};

}  // namespace brivon
