#pragma once
// The users window: the accounts of the connected station (tblSecurityUsers) and this computer's
// user-security switch (LocalProperties.SecurityEnabled). Accounts are added through the new-user
// window, deleted after a question, and opened in the privileges editor; OK applies and saves the
// switch, which cannot be turned on while no administrator exists. However it closes, the control
// panel shows again. Non-modal; unloaded when it closes. UI thread only.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "core/CAnchors.h"
#include "platform/ui/DataGrid.h"

namespace brivon {

class frmAccRights : public QWidget {
    Q_OBJECT
public:
    frmAccRights();
    static frmAccRights* instance();
    static bool loaded();

    // Whether any account is an administrator; nullopt when the accounts could not be read (the
    // database's text in `error`).
    std::optional<bool> AdministratorExists(QString* error = nullptr);
    void ApplySecurityProperties();
    void GetSecurityProperties();
    void GetUsers();

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdEditPrivileges_Click();
    void cmdOK_Click();

    // The grid's rows (positions from 1): the account's AUID and name, the row of an account
    // (0 when it is not listed).
    qint64 userId(int position) const;
    QString userName(int position) const;
    int rowOfUser(qint64 id) const;

    ui::DataGrid* grdUsers;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdEditPrivileges;
    QCheckBox* chkSecurityON;
    QPushButton* cmdOK;
    QLabel* lblSecurity;
    QLabel* lblSecurityHelp;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void grdUsers_BeforeDelete(ui::GridDeleteRequest& request);
    // Why the account of a row may not go while user security is on.
    enum class Refusal { None, CurrentUser, LastAdministrator };
    Refusal deletionRefusal(int position);
    CAnchors m_anchors;
};

}  // namespace brivon
