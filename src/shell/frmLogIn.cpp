/*
 * Fills the station and user lists of the log-in window and takes the user from there to the
 * control panel or out of the program. Choosing a station runs cboServers_Click, which connects to
 * it and falls back to this computer on failure. Choosing a user decides whether the password box
 * is open, and cmdLogin_Click checks the password before it shows the panel. In both lists the key
 * 0 marks the built-in first entry, this computer or the guest, and other entries carry the AUID
 * of their row. Most steps run in their own skipOnError or guarded call, so that one failure does
 * not keep the later steps from running.
 */
#include "shell/frmLogIn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/CFormSizeConstraint.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmGen_Exit.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"
#include "shell/PasswordStore.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/Startup.h"
#include "shell/StationConnection.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is destroyed, so instance() and loaded() do not
// meet a dangling address.
QPointer<frmLogIn> g_instance;

// The design at 850 by 650 pixels: the logo and its line at the top left, the log-in frame at the
// right, the close frame at the bottom left; they keep those edges as the window grows.
constexpr ControlPlace kPlaces[] = {
    {"frMainLogo", {600, 600, 7500, 1800}, kAnchorNone, kAnchorNone},
    {"imgLogo", {0, 0, 7500, 1800}, kAnchorNone, kAnchorNone},
    {"Line1", {600, 2550, 11550, 30}, kAnchorSize, kAnchorNone},
    {"frLogin", {6750, 3450, 5100, 3750}, kAnchorFar, kAnchorNone},
    {"lblConnectTo", {300, 300, 4500, 330}, kAnchorNone, kAnchorNone},
    {"cboServers", {300, 690, 4500, 390}, kAnchorNone, kAnchorNone},
    {"lblPleaseLogIn", {300, 1350, 4500, 330}, kAnchorNone, kAnchorNone},
    {"cboUsername", {300, 1740, 4500, 390}, kAnchorNone, kAnchorNone},
    {"txtPassword", {300, 2280, 4500, 390}, kAnchorNone, kAnchorNone},
    {"cmdLogin", {3000, 2910, 1800, 510}, kAnchorNone, kAnchorNone},
    {"frCloseBrivon", {600, 8490, 3150, 810}, kAnchorNone, kAnchorFar},
    {"cmdCloseBrivon", {150, 150, 510, 510}, kAnchorNone, kAnchorNone},
    {"lblCloseBrivon", {780, 150, 2250, 510}, kAnchorNone, kAnchorNone},
};

// The parent given here owns the widget and deletes it, which is why the class keeps plain
// pointers and its destructor frees no control.
QFrame* frame(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

// Builds the controls first, since the placing, the translation and the colours below work on
// finished, named children. The station list is filled last. GetUsers is not called here, because
// it needs the main connection to be open.
frmLogIn::frmLogIn() {
    static constexpr char kHere[] = "in frmLogIn.frmLogIn ";
    setObjectName(QStringLiteral("frmLogIn"));
    setProperty("Tag", QStringLiteral("DNU"));
    setWindowTitle(App::caption());
    // Closing must only hide the window: the same object is shown again later.
    setAttribute(Qt::WA_DeleteOnClose, false);

    frMainLogo = frame(this, "frMainLogo");
    imgLogo = label(frMainLogo, "imgLogo", QStringLiteral("Brivon Tessaron"));
    imgLogo->setProperty("Tag", 1000);  // the product name is not translated
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFont(ui::mappedFont(QStringLiteral("Verdana"), 28, true));

    frLogin = frame(this, "frLogin");
    lblConnectTo = label(frLogin, "lblConnectTo", QStringLiteral("Connect To:"));
    cboServers = new QComboBox(frLogin);
    cboServers->setObjectName(QStringLiteral("cboServers"));
    lblPleaseLogIn = label(frLogin, "lblPleaseLogIn", QStringLiteral("Please Log In:"));
    cboUsername = new QComboBox(frLogin);
    cboUsername->setObjectName(QStringLiteral("cboUsername"));
    txtPassword = new QLineEdit(frLogin);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // This is a plain QWidget without the default button of a dialog, so Enter in the password box
    // has to be caught in eventFilter.
    txtPassword->installEventFilter(this);
    cmdLogin = new ui::EnhancedButton(QStringLiteral("Log In"), frLogin);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));

    frCloseBrivon = frame(this, "frCloseBrivon");
    cmdCloseBrivon = new ui::EnhancedButton(QStringLiteral("X"), frCloseBrivon);
    cmdCloseBrivon->setObjectName(QStringLiteral("cmdCloseBrivon"));
    lblCloseBrivon = label(frCloseBrivon, "lblCloseBrivon", QStringLiteral("Close Brivon"));
    lblCloseBrivon->setCursor(Qt::PointingHandCursor);
    lblCloseBrivon->installEventFilter(this);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);

    // QComboBox sends activated only when the user chooses an entry, not on setCurrentIndex. Code
    // that selects an entry itself must therefore call the handler when it wants the effect, as
    // GetUsers does.
    connect(cboServers, &QComboBox::activated, this, [this] { cboServers_Click(); });
    connect(cboUsername, &QComboBox::activated, this, [this] { cboUsername_Click(); });
    connect(cmdLogin, &QAbstractButton::clicked, this, [this] { cmdLogin_Click(); });
    connect(cmdCloseBrivon, &QAbstractButton::clicked, this, [this] { cmdCloseBrivon_Click(); });

    // Load.
    resizeToTwips(this, 12750, 9750);
    // The names in kPlaces are the object names set above; a control that is renamed must be
    // renamed in both places.
    placeControls(this, kPlaces, &m_anchors);
    skipOnError(kHere, [&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        // The minimum is the design size, at 15 twips to the pixel: 12750 / 15 = 850 and 9750 / 15
        // = 650. Below it the anchored frames would run into the others.
        m_constraint->setMinWidth(850);
        m_constraint->setMinHeight(650);
    });
    skipOnError(kHere, [&] { ShowLocal(this); });
    skipOnError(kHere, [&] { SetColors(this, false); });
    GetStations();
}

frmLogIn::~frmLogIn() {
    static constexpr char kHere[] = "in frmLogIn.~frmLogIn ";
    // The pointer is empty when creating the constraint failed in the constructor. The destructor
    // stands in this file because the header only declares CFormSizeConstraint, and unique_ptr
    // needs the full type to delete it.
    if (m_constraint) skipOnError(kHere, [&] { m_constraint->Release(); });
}

frmLogIn* frmLogIn::instance() { return windowInstance(g_instance); }
bool frmLogIn::loaded() { return isLoaded(g_instance); }

// Puts this computer first with key 0, then the stations by name. With two rows in STATIONSLIST
// the list has three entries; with a closed database or a failed query it has just the first, so
// there is still something to choose.
void frmLogIn::GetStations() {
    static constexpr char kHere[] = "in frmLogIn.instance ";
    cboServers->setEnabled(false);
    skipOnError(kHere, [&] { cboServers->clear(); });
    skipOnError(kHere, [&] { cboServers->addItem(LangText(QStringLiteral("ThisComputer")), qint64(0)); });
    skipOnError(kHere, [&] {
        db::Connection& stations = StationsConnection();
        // Leaves only this step: the selection and the enabling below still run.
        if (!stations.isOpen()) return;
        db::Query q(stations);
        if (!q.prepare(QStringLiteral(
                "SELECT AUID, StationName FROM STATIONSLIST ORDER BY StationName")) ||
            !q.exec())
            return;
        while (q.next())
            cboServers->addItem(q.text(QStringLiteral("StationName")),
                                q.integer(QStringLiteral("AUID")));
    });
    skipOnError(kHere, [&] { cboServers->setCurrentIndex(0); });
    cboServers->setEnabled(true);
}

// Fills the list in separate steps, so that a closed database or a failed query is reported but
// still leaves the guest entry in place and selected. The password box is emptied too, as its text
// belonged to a user of the old list.
void frmLogIn::GetUsers() {
    guarded("in Brivon01_Studio.frmLogIn.GetUsers ", [&] {
        cboUsername->clear();
        txtPassword->clear();
    });
    guarded("in Brivon01_Studio.frmLogIn.GetUsers ",
            [&] { cboUsername->addItem(LangText(QStringLiteral("lblGuest")), qint64(0)); });
    guarded("in Brivon01_Studio.frmLogIn.GetUsers ", [&] {
        db::Connection& main = MainConnection();
        if (!main.isOpen()) throw std::runtime_error("The station's database is not open");
        db::Query q(main);
        if (!q.prepare(QStringLiteral(
                "SELECT AUID, fldUserName FROM tblSecurityUsers ORDER BY fldUserName")) ||
            !q.exec())
            throw std::runtime_error(q.error().toStdString());
        while (q.next()) {
            const QString name = q.text(QStringLiteral("fldUserName"));
            // A user without a name gets a dash, so that the row can be seen and picked; the key
            // still identifies the account.
            cboUsername->addItem(name.isEmpty() ? QStringLiteral("-") : name,
                                 q.integer(QStringLiteral("AUID")));
        }
    });
    guarded("in Brivon01_Studio.frmLogIn.GetUsers ", [&] {
        cboUsername->setCurrentIndex(0);
        // setCurrentIndex does not send activated, so the handler is called by hand to close the
        // password box for the guest.
        cboUsername_Click();
    });
}

// Brings the boxes in line with the security setting, which can change while another window is in
// front or when another station is connected. With security on it opens only the user list:
// whether the password box is open depends on the chosen user and is left to cboUsername_Click.
void frmLogIn::EnsureUsersActive() {
    static constexpr char kHere[] = "in frmLogIn.EnsureUsersActive ";
    skipOnError(kHere, [&] {
        if (LocalProperties.SecurityEnabled == 0) {
            cboUsername->setEnabled(false);
            txtPassword->setEnabled(false);
        } else {
            cboUsername->setEnabled(true);
        }
    });
}

void frmLogIn::cboUsername_Click() {
    static constexpr char kHere[] = "in frmLogIn.cboUsername_Click ";
    skipOnError(kHere, [&] {
        // An empty list or no selection (index -1) counts as the guest.
        const bool guest =
            cboUsername->currentIndex() < 0 || cboUsername->currentData().toLongLong() == 0;
        txtPassword->setEnabled(!guest);
        // GetUsers can come here while the window is still hidden, when there is no focus to give.
        if (!guest && isVisible()) txtPassword->setFocus();
    });
}

bool frmLogIn::selectStation(qint64 key) {
    static constexpr char kHere[] = "in frmLogIn.selectStation ";
    // The entries hold their keys as qint64 and the search uses the same type. An unknown key
    // returns before the list is touched.
    const int index = cboServers->findData(key);
    if (index < 0) return false;
    cboServers->setEnabled(false);
    skipOnError(kHere, [&] { cboServers->setCurrentIndex(index); });
    cboServers->setEnabled(true);
    return true;
}

void frmLogIn::resetToGuest() {
    static constexpr char kHere[] = "in frmLogIn.resetToGuest ";
    skipOnError(kHere, [&] {
        if (cboUsername->count() > 0) cboUsername->setCurrentIndex(0);
    });
    // Runs after the index has changed, because it reads the current entry to decide on the
    // password box. With an empty list the index stays -1, which closes the box as well.
    skipOnError(kHere, [&] { cboUsername_Click(); });
    skipOnError(kHere, [&] { txtPassword->clear(); });
}

// Connects to the chosen station with the window disabled, the wait window up and the timers
// stopped. A failed attempt selects this computer again and connects to it. Timers, window and
// focus are restored on both paths, but the jingles and the browser are initialized only when the
// chosen station itself was connected.
void frmLogIn::cboServers_Click() {
    static constexpr char kHere[] = "in frmLogIn.cboServers_Click ";
    if (!cboServers->isEnabled()) return;
    const QVariant key = cboServers->currentData();
    skipOnError(kHere, [&] {
        // processEvents below lets the wait window paint before the connection blocks the thread.
        // It also delivers waiting clicks, and the disabled window keeps those from starting a
        // second connection.
        setEnabled(false);
        frmWait_Alone::instance()->show();
        QApplication::processEvents();
    });
    NavigationHooks& hooks = navigationHooks();
    skipOnError(kHere, [&] {
        // A hook may be unset, so each is tested before it is called.
        if (hooks.disableAllTimers) hooks.disableAllTimers();
    });
    // Starts as false, so that an exception in ConnectRemote counts as a failed connection.
    bool connected = false;
    skipOnError(kHere, [&] { connected = ConnectRemote(key); });
    if (!connected) {
        // The list goes back to key 0 before the local connection is made, so that it shows the
        // station in use. The result of this second attempt does not change connected.
        skipOnError(kHere, [&] { selectStation(0); });
        skipOnError(kHere, [&] { ConnectRemote(QVariant(qint64(0))); });
    }
    skipOnError(kHere, [&] {
        if (hooks.enableAllTimers) hooks.enableAllTimers();
    });
    if (connected) {
        skipOnError(kHere, [&] {
            if (hooks.initializeInstantJingles) hooks.initializeInstantJingles();
        });
        skipOnError(kHere, [&] {
            if (hooks.initializeBrowser) hooks.initializeBrowser();
        });
    }
    skipOnError(kHere, [&] {
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
        // The order matters: a disabled widget cannot take the focus, so the window and then the
        // user list are enabled before setFocus.
        setEnabled(true);
        raise();
        activateWindow();
        EnsureUsersActive();
        cboUsername->setFocus();
    });
}

// With security off, nothing is asked and the control panel opens at once. With it on, the guest
// (key 0) is turned away with a message, and another user gets in only after VerifyUser has run
// and refused neither the user nor the password.
void frmLogIn::cmdLogin_Click() {
    static constexpr char kHere[] = "in frmLogIn.cmdLogin_Click ";
    if (LocalProperties.SecurityEnabled != 0) {
        if (cboUsername->currentIndex() < 0) return;
        const QVariant key = cboUsername->currentData();
        if (key.toLongLong() == 0) {
            txtPassword->clear();
            Message(LangText(QStringLiteral("MustEnterUserPass")));
            return;
        }
        QString typed = txtPassword->text();
        // Emptied before the check, so that after a refusal the user starts with a blank box.
        txtPassword->clear();
        // The starting value is a refusal; only a completed check can replace it.
        UserCheck check = UserCheck::WrongPassword;
        // False means that the check itself failed, for example on a database error. That ends the
        // log-in without opening the panel.
        if (!guarded("in Brivon01_Studio.frmLogIn.cmdLogin_Click ",
                     [&] { check = VerifyUser(MainConnection(), key, typed); })) {
            PasswordStore::Wipe(typed);
            return;
        }
        if (check == UserCheck::NoSuchUser) {
            Message(QStringLiteral("This user does not exist anymore. Please reload this screen"));
            return;
        }
        if (check == UserCheck::WrongPassword) {
            Message(LangText(QStringLiteral("WrongPassword")));
            return;
        }
    }
    // The panel comes up before this window hides, so that the screen is not left without a window
    // in between.
    skipOnError(kHere, [&] { frmGen_ControlPanel::instance()->show(); });
    skipOnError(kHere, [&] { hide(); });
}

void frmLogIn::cmdCloseBrivon_Click() {
    static constexpr char kHere[] = "in frmLogIn.cmdCloseBrivon_Click ";
    skipOnError(kHere, [] {
        LoggingModuleStudio::SaveLogERROR(QStringLiteral("User Pushed The EXIT PROGRAM button"));
    });
    bool playing = false;
    skipOnError(kHere, [&] {
        if (navigationHooks().anyStudioPlayerPlaying)
            playing = navigationHooks().anyStudioPlayerPlaying();
    });
    // The question is asked only while a player runs; without the hook, playing stays false. The
    // answer "2" keeps the program open, and another answer goes on to TerminateProgram.
    if (playing) {
        QString answer;
        skipOnError(kHere, [&] { answer = frmGen_Exit::ask(); });
        if (answer == QLatin1String("2")) return;
    }
    skipOnError(kHere, [] { TerminateProgram(true, false); });
}

void frmLogIn::closeEvent(QCloseEvent* event) {
    // A spontaneous event comes from the window system, such as a click on the close box. It is
    // ignored first, so that the window is still there if the user decides to stay. A close()
    // called by the program is not spontaneous and is accepted.
    if (event->spontaneous()) {
        event->ignore();
        cmdCloseBrivon_Click();
        return;
    }
    event->accept();
}

void frmLogIn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    EnsureUsersActive();
}

void frmLogIn::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) EnsureUsersActive();
}

void frmLogIn::resizeEvent(QResizeEvent* event) {
    static constexpr char kHere[] = "in frmLogIn.resizeEvent ";
    QWidget::resizeEvent(event);
    skipOnError(kHere, [&] { SetColors(this, false); });
}

bool frmLogIn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true keeps
        // the key from reaching the line edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdLogin_Click();
            return true;
        }
    }
    // A QLabel has no clicked signal, so the release of the mouse button stands in for it and the
    // text works like the button beside it.
    if (watched == lblCloseBrivon && event->type() == QEvent::MouseButtonRelease) {
        cmdCloseBrivon_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brivon
