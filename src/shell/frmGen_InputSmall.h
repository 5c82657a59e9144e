#pragma once
// The small modal text input (also used for passwords). OK sets the Tag "1", Cancel "2"; both
// hide the window. Closing it by its title bar destroys it.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brivon {

class frmGen_InputSmall : public QDialog {
    Q_OBJECT
public:
    frmGen_InputSmall();
    static frmGen_InputSmall* instance();
    static bool loaded();

    QLabel* lblInputText;
    QLineEdit* txtInput;
    QPushButton* cmdOK1;
    QPushButton* cmdCancel1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

}  // namespace brivon
