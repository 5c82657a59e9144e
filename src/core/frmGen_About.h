#pragma once
// The about window, shown modally; closed (unloaded) by its OK button.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace brivon {

class frmGen_About : public QDialog {
    Q_OBJECT
public:
    frmGen_About();
    static frmGen_About* instance();
    static bool loaded();
    // Shows the window modally.
    static void showAbout();

    QPushButton* cmdOK;
    QLabel* Image1;
    QLabel* lblVersion;
    QLabel* lblText;
};

}  // namespace brivon
