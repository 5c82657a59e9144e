#pragma once
// The new-user window: a name and the password typed twice. It checks nothing itself; OK (shown
// only while all three boxes hold something) leaves the tag "1", Cancel "2", the close box no
// tag, and the window is hidden, not destroyed, for the users window to take the entry. One
// instance serves every use. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brivon {

class frmSecurity_NewUser : public QDialog {
    Q_OBJECT
public:
    frmSecurity_NewUser();
    static frmSecurity_NewUser* instance();
    static bool loaded();

    // OK is shown while the name holds more than blanks and both passwords hold a character.
    void CheckIfOK();
    void cmdOK_Click();
    void cmdCancel_Click();

    // What was typed, taken out of the boxes, which are emptied at once. The caller wipes the
    // passwords (PasswordStore::Wipe) once it is done with them.
    struct Entry {
        QString userName;
        QString password;
        QString password2;
    };
    Entry takeEntry();

    QLabel* lblNewUser;
    QLabel* lblUserName;
    QLabel* lblPassword;
    QLabel* lblReEnterPassword;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QLineEdit* txtPassword2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace brivon
