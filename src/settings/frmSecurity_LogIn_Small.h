#pragma once
// The small log-in prompt of the rights check: when the current user lacks a right, another user
// who holds it picks an account, types its password and confirms. The prompt checks nothing
// itself; it hands the choice, the password and the outcome ("1" OK, "2" Cancel) back to Login.
// It also shows which keyboard layout is active, read every 500 ms while it is open.
//
// The typed password leaves the box only through the outcome: the box is emptied as soon as the
// prompt is hidden. One instance serves every log-in; its close box destroys it, which counts as a
// cancelled log-in. UI thread only.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "shell/SecurityModule.h"

namespace brivon {

class frmSecurity_LogIn_Small : public QDialog {
    Q_OBJECT
public:
    frmSecurity_LogIn_Small();
    static frmSecurity_LogIn_Small* instance();
    static bool loaded();

    // The rights check's prompt: shows the window modally and fills the outcome. False, showing
    // nothing, while a prompt is already open.
    static bool Prompt(LoginPromptOutcome& outcome);

    // Refills the account list (by name, none chosen), empties the password box and starts the
    // layout indicator.
    void GetUsers();
    void Timer1_Timer();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The indicator's caption of a layout name (KeyboardLayoutName); "" for "".
    static QString LayoutCaption(const QString& layoutName);

    QComboBox* cboUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* lblEN;
    QLabel* lblUserName;
    QLabel* lblPassword;
    QPushButton* cmdLogin;
    QTimer* Timer1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
};

}  // namespace brivon
