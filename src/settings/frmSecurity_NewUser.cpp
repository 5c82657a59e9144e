/*
 * Collects a name and a twice-typed password in one modal form and records how the form was left.
 * Edits in the boxes run CheckIfOK, which shows or hides OK; Enter in the last box obeys that same
 * visibility. The outcome travels in the dynamic property "Tag", which the button handlers set and
 * showEvent blanks together with the boxes. A caller therefore has to read the tag and call
 * takeEntry after the window hides and before it is shown again.
 */
#include "settings/frmSecurity_NewUser.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "shell/PasswordStore.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is destroyed, so no dangling pointer can stay
// behind here.
QPointer<frmSecurity_NewUser> g_instance;

constexpr const char* kCheckIfOK = "in Brivon01_Studio.frmSecurity_NewUser.CheckIfOK ";
constexpr const char* kOK = "in Brivon01_Studio.frmSecurity_NewUser.cmdOK_Click ";
constexpr const char* kCancel = "in Brivon01_Studio.frmSecurity_NewUser.cmdCancel_Click ";
constexpr const char* kLoad = "in Brivon01_Studio.frmSecurity_NewUser.Form_Load ";
constexpr const char* kActivate = "in Brivon01_Studio.frmSecurity_NewUser.Form_Activate ";
constexpr const char* kUserNameChange =
    "in Brivon01_Studio.frmSecurity_NewUser.txtUserName_Change ";
constexpr const char* kPasswordChange =
    "in Brivon01_Studio.frmSecurity_NewUser.txtPassword_Change ";
constexpr const char* kPassword2Change =
    "in Brivon01_Studio.frmSecurity_NewUser.txtPassword2_Change ";
constexpr const char* kUserNameKey = "in Brivon01_Studio.frmSecurity_NewUser.txtUserName_KeyDown ";
constexpr const char* kPasswordKey = "in Brivon01_Studio.frmSecurity_NewUser.txtPassword_KeyDown ";
constexpr const char* kPassword2Key =
    "in Brivon01_Studio.frmSecurity_NewUser.txtPassword2_KeyDown ";

// Left, top, width and height on the form's own grid. OK ends at 2520 + 1260 = 3780, 120 before
// Cancel; Cancel ends at 5160, which leaves the same 240 margin on the right as on the left. The
// names repeat the object names set in the constructor and must change with them.
constexpr int kW = 5400;
constexpr int kH = 2970;
constexpr ControlPlace kPlaces[] = {
    {"lblNewUser", {240, 120, 4920, 420}},     {"lblUserName", {240, 720, 1860, 300}},
    {"txtUserName", {2160, 690, 3000, 330}},   {"lblPassword", {240, 1170, 1860, 300}},
    {"txtPassword", {2160, 1140, 3000, 330}},  {"lblReEnterPassword", {240, 1620, 1860, 300}},
    {"txtPassword2", {2160, 1590, 3000, 330}}, {"cmdOK", {2520, 2280, 1260, 450}},
    {"cmdCancel", {3900, 2280, 1260, 450}},
};

QLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QLatin1String(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* box(QWidget* parent, const char* name, bool password) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    if (password) {
        b->setEchoMode(QLineEdit::Password);
        // A "*" for every character typed, whatever the style's own mask.
        b->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    return b;
}

// The type is tested before the cast, because only a key event may be read as QKeyEvent. Return is
// the main key, Enter the one on the keypad.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

frmSecurity_NewUser* frmSecurity_NewUser::instance() { return windowInstance(g_instance); }
bool frmSecurity_NewUser::loaded() { return isLoaded(g_instance); }

frmSecurity_NewUser::frmSecurity_NewUser() {
    setObjectName(QStringLiteral("frmSecurity_NewUser"));
    setModal(true);
    lblNewUser = label(this, "lblNewUser", "New User");
    QFont big = lblNewUser->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 3);
    lblNewUser->setFont(big);
    lblUserName = label(this, "lblUserName", "User Name");
    lblPassword = label(this, "lblPassword", "Password");
    lblReEnterPassword = label(this, "lblReEnterPassword", "Re-Enter Password");
    txtUserName = box(this, "txtUserName", false);
    txtPassword = box(this, "txtPassword", true);
    txtPassword2 = box(this, "txtPassword2", true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter is the boxes' own key (below), never a default button's.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    // Each call puts its second widget right after its first, so the pairs have to run in this
    // order to form one chain.
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, txtPassword2);
    setTabOrder(txtPassword2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    resizeToTwips(this, kW, kH);
    // Must follow resizeToTwips: it freezes whatever size the window has at this moment.
    setFixedSize(size());
    placeControls(this, kPlaces);

    connect(txtUserName, &QLineEdit::textChanged, this,
            [this] { guarded(kUserNameChange, [&] { CheckIfOK(); }); });
    connect(txtPassword, &QLineEdit::textChanged, this,
            [this] { guarded(kPasswordChange, [&] { CheckIfOK(); }); });
    connect(txtPassword2, &QLineEdit::textChanged, this,
            [this] { guarded(kPassword2Change, [&] { CheckIfOK(); }); });
    for (QLineEdit* b : {txtUserName, txtPassword, txtPassword2}) b->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    guarded(kLoad, [&] {
        ShowLocal(this);
        SetColors(this, false);
    });
    // The boxes are empty and no textChanged has fired yet, so this call is what keeps OK hidden
    // at the start.
    CheckIfOK();
}

void frmSecurity_NewUser::CheckIfOK() {
    guarded(kCheckIfOK, [&] {
        // A name of blanks only is no name.
        cmdOK->setVisible(!txtUserName->text().trimmed().isEmpty() &&
                          !txtPassword->text().isEmpty() && !txtPassword2->text().isEmpty());
    });
}

void frmSecurity_NewUser::cmdOK_Click() {
    guarded(kOK, [&] {
        // Set before hiding, so code that reacts to the hiding already finds the outcome.
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
}

void frmSecurity_NewUser::cmdCancel_Click() {
    guarded(kCancel, [&] {
        setProperty("Tag", QStringLiteral("2"));
        hide();
    });
}

frmSecurity_NewUser::Entry frmSecurity_NewUser::takeEntry() {
    Entry entry{txtUserName->text(), txtPassword->text(), txtPassword2->text()};
    // The boxes drop their share of the texts, so the entry's copies are the last ones.
    txtUserName->clear();
    // Clearing a filled box fires textChanged, so CheckIfOK runs and OK is hidden again before the
    // entry is returned.
    txtPassword->clear();
    txtPassword2->clear();
    return entry;
}

void frmSecurity_NewUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(kActivate, [&] {
        setProperty("Tag", QString());
        txtUserName->clear();
        txtPassword->clear();
        txtPassword2->clear();
    });
    skipOnError(kActivate, [&] { txtUserName->setFocus(); });
}

// QDialog calls this for Escape. The base version is not called, so no rejected signal and no
// result code arise; the tag alone carries the outcome.
void frmSecurity_NewUser::reject() {
    // Escape is Cancel.
    cmdCancel_Click();
}

void frmSecurity_NewUser::closeEvent(QCloseEvent* event) {
    // The close box leaves no outcome; the window stays loaded for the next use. What was typed
    // goes with it.
    setProperty("Tag", QString());
    txtPassword->clear();
    txtPassword2->clear();
    // The base handler is left out because QDialog::closeEvent would go through reject and leave
    // the tag "2". Ignoring the event stops Qt from closing the window, so it is hidden by hand.
    event->ignore();
    hide();
}

bool frmSecurity_NewUser::eventFilter(QObject* watched, QEvent* event) {
    if (!isEnter(event)) return QDialog::eventFilter(watched, event);
    if (watched == txtUserName) {
        skipOnError(kUserNameKey, [&] { txtPassword->setFocus(); });
    } else if (watched == txtPassword) {
        skipOnError(kPasswordKey, [&] { txtPassword2->setFocus(); });
    } else if (watched == txtPassword2) {
        guarded(kPassword2Key, [&] {
            // isVisibleTo asks whether OK is hidden itself, whatever the state of the form. While
            // a box is still empty, Enter does nothing here.
            if (cmdOK->isVisibleTo(this)) cmdOK_Click();
        });
    } else {
        return QDialog::eventFilter(watched, event);
    }
    // The key is used up even when OK is hidden, so neither the box nor the dialog handles Enter a
    // second time.
    return true;
}

}  // namespace brivon
