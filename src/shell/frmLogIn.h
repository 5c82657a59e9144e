#pragma once
// The window in which the user picks the station, logs in and leaves the program. Created hidden
// by the first station connection and kept for the whole run (tag "DNU"); shown by the control
// panel's log-out, hidden after a log-in. Its close box is the program's normal end.
//
// The station list's enabled state is the guard of its handler: code that fills or re-selects
// the list disables it first, and a disabled list does not connect.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "core/CAnchors.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class CFormSizeConstraint;

class frmLogIn : public QWidget {
    Q_OBJECT
public:
    frmLogIn();
    ~frmLogIn() override;
    static frmLogIn* instance();
    static bool loaded();

    void GetStations();
    void GetUsers();
    void EnsureUsersActive();
    void cmdCloseBrivon_Click();
    void cmdLogin_Click();
    void cboServers_Click();
    void cboUsername_Click();
    // Shows the station of `key` (0 this computer) as chosen, with the list disabled around the
    // change so that nothing connects; false when the list has no such entry.
    bool selectStation(qint64 key);
    // The guest entry chosen and the password box empty, as after a log-out.
    void resetToGuest();

    QFrame* frLogin;
    QFrame* frCloseBrivon;
    QFrame* frMainLogo;
    QLabel* lblConnectTo;
    QLabel* lblPleaseLogIn;
    QComboBox* cboServers;
    QComboBox* cboUsername;
    QLineEdit* txtPassword;
    ui::EnhancedButton* cmdLogin;
    ui::EnhancedButton* cmdCloseBrivon;
    QLabel* lblCloseBrivon;
    QLabel* imgLogo;
    QFrame* Line1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<CFormSizeConstraint> m_constraint;
    CAnchors m_anchors;
};

}  // namespace brivon
