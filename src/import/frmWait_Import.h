#pragma once
// "Please Wait" while the import's file search or the import runs; its Cancel asks either to
// stop, which they notice between two files.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace brivon {

class frmWait_Import : public QWidget {
    Q_OBJECT
public:
    frmWait_Import();
    static frmWait_Import* instance();
    static bool loaded();

    bool ImportCancelled = false;

    QLabel* ShortcutCaption1;
    QLabel* lblPleaseWait;
    QProgressBar* ProgressBar1;
    QPushButton* cmdCancel;
};

}  // namespace brivon
