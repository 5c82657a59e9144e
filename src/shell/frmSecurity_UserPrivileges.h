#pragma once
// One user's rights: the administrator flag, the eighteen privilege codes as check boxes and the
// log-in time-out in minutes. EditUser loads the account; OK writes it back and unloads the
// window, except when it would take the flag from the last administrator while passwords are
// asked for; the close box discards the edit. Shown modally by the users window.

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

namespace brivon::ui {
class UpDown;
}

namespace brivon {

class frmSecurity_UserPrivileges : public QDialog {
    Q_OBJECT
public:
    frmSecurity_UserPrivileges();
    static frmSecurity_UserPrivileges* instance();
    static bool loaded();

    void EditUser(double auid);
    // Saves, then unloads the window.
    void cmdOK_Click();

    // The code string of the ticked boxes, in the editor's fixed order.
    QString CodeStringOfBoxes() const;
    static QStringList PrivilegeOrder();

    QCheckBox* chkPrivAdministrator;
    QGroupBox* frUserPrivs;
    QList<QCheckBox*> privilegeBoxes;  // in the order of PrivilegeOrder()
    QLineEdit* txtLoginTimeOut;
    ui::UpDown* updLoginTimeOut;
    QLabel* lblLoginTimeOut;
    QLabel* lblSecurityUsersHelp;
    QLabel* lblSecurity;
    QPushButton* cmdOK;

private:
    // False when the edit was refused (the last administrator's flag while passwords are asked
    // for): nothing is written. A failure is reported and counts as done.
    bool SaveUser();
    double m_userKey = 0;
};

}  // namespace brivon
