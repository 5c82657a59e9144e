/*
 * Keeps a read-only grid bound to tblSecurityUsers and puts a chain of checks in front of each
 * change to it. Adding runs from the modal entry window through the name and password checks to an
 * insert, then binds the grid again to show the new row. Deleting starts on the grid, which calls
 * back into this window for the refusals and the question before a row goes. The security switch
 * lives in the check box alone until OK copies it to LocalProperties and saves. Steps are wrapped
 * one by one, so a failed step does not keep the next from running.
 */
#include "settings/frmAccRights.h"

#include <QCloseEvent>
#include <QPointer>
#include <stdexcept>

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "settings/frmSecurity_NewUser.h"
#include "shell/PasswordStore.h"
#include "shell/SecurityModule.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmSecurity_UserPrivileges.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is destroyed, so no stale address is left here
// after an unload.
QPointer<frmAccRights> g_instance;

constexpr const char* kApply = "in Brivon01_Studio.frmAccRights.ApplyProperties ";
constexpr const char* kGetProperties = "in Brivon01_Studio.frmAccRights.GetProperties ";
constexpr const char* kDelete = "in Brivon01_Studio.frmAccRights.cmdDelete_Click ";
constexpr const char* kBeforeDelete = "in Brivon01_Studio.frmAccRights.grdUsers_BeforeDelete ";
constexpr const char* kLoad = "in Brivon01_Studio.frmAccRights.Form_Load ";
// The steps whose failures the window skips, and the two it reports: an account that could not
// be added, and an administrator check that could not be made.
constexpr const char* kGetUsers = "in Brivon01_Studio.frmAccRights.GetUsers ";
constexpr const char* kAdd = "in Brivon01_Studio.frmAccRights.cmdAdd_Click ";
constexpr const char* kEdit = "in Brivon01_Studio.frmAccRights.cmdEditPrivileges_Click ";
constexpr const char* kOK = "in Brivon01_Studio.frmAccRights.cmdOK_Click ";
constexpr const char* kAdministratorExists = "in Brivon01_Studio.frmAccRights.AdministratorExists ";
constexpr const char* kClose = "in Brivon01_Studio.frmAccRights.Form_Unload ";

// Grid columns count from 1 in the order of the SELECT in GetUsers: AUID, then fldUserName. A
// change to that list must be repeated here.
constexpr int kIdColumn = 1;
constexpr int kNameColumn = 2;

// Twips, like the places below. cmdAdd ends at 4740 + 1920 = 6660, which leaves 240 to the right
// edge, the same as the left margin.
constexpr int kW = 6900;
constexpr int kH = 6120;
// Each row holds an object name, left, top, width and height, then the horizontal and the vertical
// anchor. The grid stretches both ways while the buttons beside it keep to the right edge.
constexpr ControlPlace kPlaces[] = {
    {"lblSecurity", {240, 120, 6420, 450}, kAnchorSize, kAnchorNone},
    {"lblSecurityHelp", {240, 600, 6420, 300}, kAnchorSize, kAnchorNone},
    {"grdUsers", {240, 1020, 4320, 4260}, kAnchorSize, kAnchorSize},
    {"cmdAdd", {4740, 1020, 1920, 450}, kAnchorFar, kAnchorNone},
    {"cmdDelete", {4740, 1590, 1920, 450}, kAnchorFar, kAnchorNone},
    {"cmdEditPrivileges", {4740, 2160, 1920, 450}, kAnchorFar, kAnchorNone},
    {"chkSecurityON", {240, 5460, 4320, 360}, kAnchorNone, kAnchorFar},
    {"cmdOK", {4740, 5400, 1920, 480}, kAnchorFar, kAnchorFar},
};

QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Wipes the typed passwords however the addition ends.
struct WipedEntry {
    frmSecurity_NewUser::Entry entry;
    ~WipedEntry() {
        PasswordStore::Wipe(entry.password);
        PasswordStore::Wipe(entry.password2);
    }
};

}  // namespace

frmAccRights* frmAccRights::instance() { return windowInstance(g_instance); }
bool frmAccRights::loaded() { return isLoaded(g_instance); }

// Controls are created and named first, because placeControls works from the names in kPlaces.
// Data is loaded last and in separate guarded steps, so an unreadable users table still leaves a
// window whose buttons are connected.
frmAccRights::frmAccRights() {
    setObjectName(QStringLiteral("frmAccRights"));
    setWindowFlag(Qt::Window);
    lblSecurity = new QLabel(QStringLiteral("Security of Brivon"), this);
    lblSecurity->setObjectName(QStringLiteral("lblSecurity"));
    QFont big = lblSecurity->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 4);
    lblSecurity->setFont(big);
    lblSecurityHelp = new QLabel(
        QStringLiteral("Add, remove and edit privileges of users operating Brivon."), this);
    lblSecurityHelp->setObjectName(QStringLiteral("lblSecurityHelp"));
    grdUsers = new ui::DataGrid(this);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    cmdAdd = button(this, "cmdAdd", "Add");
    cmdDelete = button(this, "cmdDelete", "Delete");
    cmdEditPrivileges = button(this, "cmdEditPrivileges", "Edit Privileges");
    chkSecurityON = new QCheckBox(QStringLiteral("Ask for passwords"), this);
    chkSecurityON->setObjectName(QStringLiteral("chkSecurityON"));
    // The switch is on or off, never greyed.
    chkSecurityON->setTristate(false);
    cmdOK = button(this, "cmdOK", "OK");

    resizeToTwips(this, kW, kH);
    // Taken after the resize, so the design size becomes the smallest one the user can reach.
    setMinimumSize(size());
    placeControls(this, kPlaces, &m_anchors);

    // The grid asks this handler before it deletes, which is why cmdDelete_Click holds no checks
    // of its own.
    grdUsers->setBeforeDelete([this](ui::GridDeleteRequest& r) { grdUsers_BeforeDelete(r); });
    // A failed write arrives as a signal and not as an exception, so the guard in cmdDelete_Click
    // would not see it.
    connect(grdUsers, &ui::DataGrid::writeFailed, this, [](const QString& message) {
        ReportError(message + QStringLiteral("\r\n") + QLatin1String(kDelete));
    });
    connect(grdUsers, &ui::DataGrid::doubleClicked, this,
            [this](int, int) { cmdEditPrivileges_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdEditPrivileges, &QPushButton::clicked, this, [this] { cmdEditPrivileges_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    guarded(kLoad, [&] { SetColors(this, false); });
    guarded(kLoad, [&] { ShowLocal(this); });
    guarded(kLoad, [&] { GetUsers(); });
    guarded(kLoad, [&] { GetSecurityProperties(); });
}

// db::count answers below zero on failure, which is kept apart from a count of zero: -1 gives
// nullopt, 0 gives false, 2 gives true.
std::optional<bool> frmAccRights::AdministratorExists(QString* error) {
    const qint64 n = db::count(
        MainConnection(),
        QStringLiteral("SELECT COUNT(*) FROM tblSecurityUsers WHERE fldAdministrator <> 0"), {},
        error);
    if (n < 0) return std::nullopt;
    return n > 0;
}

// Changes the value in memory only; cmdOK_Click saves it afterwards.
void frmAccRights::ApplySecurityProperties() {
    guarded(kApply, [&] { LocalProperties.SecurityEnabled = chkSecurityON->isChecked() ? 1 : 0; });
}

// Anything but 0 counts as on, although ApplySecurityProperties itself writes just 1 or 0.
void frmAccRights::GetSecurityProperties() {
    guarded(kGetProperties,
            [&] { chkSecurityON->setChecked(LocalProperties.SecurityEnabled != 0); });
}

// Binds the list from scratch, at load and again after an account was added. Clearing the columns
// is its own step, so a failure there does not prevent the bind.
void frmAccRights::GetUsers() {
    skipOnError(kGetUsers, [&] { grdUsers->clearColumns(); });
    skipOnError(kGetUsers, [&] {
        ui::GridQuery q;
        q.sql =
            QStringLiteral("SELECT AUID, fldUserName FROM tblSecurityUsers ORDER BY fldUserName");
        // Table and key identify the row behind a grid position, so AUID has to stay in the SELECT
        // although its column is hidden; userId reads it as well.
        q.updateTable = QStringLiteral("tblSecurityUsers");
        q.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdUsers->bind(MainConnection().database(), q, &error))
            throw std::runtime_error(error.toStdString());
        grdUsers->setEditable(false);
        grdUsers->setColumnVisible(kIdColumn, false);
        grdUsers->setColumnCaption(kNameColumn, LangText(QStringLiteral("Users")));
        grdUsers->setColumnWidth(kNameColumn, 240);
    });
}

// A value that is no number gives 0, which cmdEditPrivileges_Click takes as no account.
qint64 frmAccRights::userId(int position) const {
    return vb::CLng(grdUsers->value(position, kIdColumn)).value_or(0);
}
QString frmAccRights::userName(int position) const {
    return grdUsers->value(position, kNameColumn).toString();
}
int frmAccRights::rowOfUser(qint64 id) const { return grdUsers->findRow(kIdColumn, id); }

// The checks run in order: entry confirmed, name not empty, name free, passwords equal. The first
// that fails ends the addition and drops what was typed.
void frmAccRights::cmdAdd_Click() {
    frmSecurity_NewUser* window = frmSecurity_NewUser::instance();
    skipOnError(kAdd, [&] { window->exec(); });
    // Taken before the tag is looked at, so the passwords of a cancelled entry are wiped too.
    WipedEntry typed{window->takeEntry()};
    if (WindowTag(window) != QLatin1String("1")) return;

    const QString name = typed.entry.userName.trimmed();
    if (name.isEmpty()) {
        Message(LangText(QStringLiteral("msgUserNameEmpty")));
        return;
    }
    // Letter case never tells two accounts apart, in any alphabet: the names are compared here
    // rather than by the database's collation, which folds only ASCII.
    bool taken = true;
    // The answer stays "taken" until the whole list has been read, so a failed read adds no
    // account. A stored "GUEST " and a typed "guest" count as the same name.
    skipOnError(kAdd, [&] {
        db::Query q(MainConnection());
        if (!q.prepare(QStringLiteral("SELECT fldUserName FROM tblSecurityUsers")) || !q.exec())
            throw std::runtime_error(q.error().toStdString());
        bool found = false;
        while (q.next())
            if (q.text(QStringLiteral("fldUserName"))
                    .trimmed()
                    .compare(name, Qt::CaseInsensitive) == 0)
                found = true;
        // next() also returns false when reading breaks off, so only this check tells the end of
        // the list from an error.
        if (!q.ok()) throw std::runtime_error(q.error().toStdString());
        taken = found;
    });
    if (taken) {
        Message(LangText(QStringLiteral("UserExists")));
        return;
    }
    if (typed.entry.password != typed.entry.password2) {
        Message(LangText(QStringLiteral("WrongSecondPassword")));
        return;
    }
    qint64 id = 0;
    const bool added = guarded(kAdd, [&] {
        QString stored = PasswordStore::MakeStoredPassword(typed.entry.password);
        QString error;
        // No administrator, no rights, no session limit: the privileges editor grants them.
        if (!db::insertRow(MainConnection(), QStringLiteral("tblSecurityUsers"),
                           {{QStringLiteral("fldUserName"), name},
                            {QStringLiteral("fldPassword"), stored},
                            {QStringLiteral("fldAdministrator"), false},
                            {QStringLiteral("fldCodeString"), QStringLiteral("|")},
                            {QStringLiteral("fldMaxSessionTime"), 0}},
                           &id, &error))
            throw std::runtime_error(QStringLiteral("The user %1 could not be added: %2")
                                         .arg(name, error)
                                         .toStdString());
    });
    // guarded returned false because the insert threw; there is no new row to show.
    if (!added) return;
    GetUsers();
    // The list is sorted by name, so the new row can be anywhere and is found by the id the insert
    // returned. Position 0 means it is not listed, and the current row stays as it is.
    skipOnError(kAdd, [&] {
        if (const int at = rowOfUser(id)) grdUsers->setCurrentPosition(at);
    });
}

// With security off no account is protected. Otherwise the current user is refused first, and only
// an administrator's row leads to the count. A failed check throws, so it can never pass for
// Refusal::None.
frmAccRights::Refusal frmAccRights::deletionRefusal(int position) {
    if (LocalProperties.SecurityEnabled == 0) return Refusal::None;
    const QString name = userName(position);
    // Without the test for an empty name, an account with a blank name would match when no user
    // name is set.
    const QString current = CurrentUser().UserName;
    if (!current.isEmpty() && name.trimmed().compare(current.trimmed(), Qt::CaseInsensitive) == 0)
        return Refusal::CurrentUser;
    QString error;
    const std::optional<QVariant> administrator = db::scalar(
        MainConnection(),
        QStringLiteral("SELECT fldAdministrator FROM tblSecurityUsers WHERE AUID = :key"),
        {{QStringLiteral(":key"), userId(position)}}, &error);
    if (!administrator)
        throw std::runtime_error(
            QStringLiteral("The account could not be checked before its deletion: %1")
                .arg(error)
                .toStdString());
    if (!db::fromJetBool(*administrator)) return Refusal::None;
    // The account is still in the table and counts itself: 1 means it is the last administrator, 2
    // means another one remains.
    const qint64 administrators = db::count(
        MainConnection(),
        QStringLiteral("SELECT COUNT(*) FROM tblSecurityUsers WHERE fldAdministrator <> 0"), {},
        &error);
    if (administrators < 0)
        throw std::runtime_error(
            QStringLiteral("The administrators could not be counted before the deletion: %1")
                .arg(error)
                .toStdString());
    return administrators <= 1 ? Refusal::LastAdministrator : Refusal::None;
}

void frmAccRights::grdUsers_BeforeDelete(ui::GridDeleteRequest& request) {
    // Nothing goes unless every check passed and the user said Yes.
    request.cancel = true;
    // Both an early return and an exception leave request.cancel at true; only the last statement
    // of this block lets the deletion go ahead.
    guarded(kBeforeDelete, [&] {
        for (const ui::GridSelectedRow& row : request.rows) {
            if (row.isGroupRow) continue;
            const Refusal refusal = deletionRefusal(row.position);
            if (refusal == Refusal::None) continue;
            const char* refusalKey =
                refusal == Refusal::CurrentUser ? "msgDeleteCurrentUser" : "msgLastAdministrator";
            Message(LangText(refusalKey));
            return;
        }
        // Asked after the refusals, so nobody confirms a deletion that would then be turned down.
        if (YesNo(LangText(QStringLiteral("ReallyDelete?"))).toInt() != kMsgYes) return;
        request.cancel = false;
    });
}

void frmAccRights::cmdDelete_Click() {
    guarded(kDelete, [&] {
        const int at = grdUsers->currentPosition();
        if (at < 1) return;
        // Only the current row, whatever was selected before.
        grdUsers->clearSelection();
        grdUsers->selectPosition(at);
        // Calls grdUsers_BeforeDelete before any row goes; if that leaves cancel set, the account
        // stays.
        grdUsers->deleteSelectedRows();
    });
}

void frmAccRights::cmdEditPrivileges_Click() {
    skipOnError(kEdit, [&] {
        const qint64 id = userId(grdUsers->currentPosition());
        if (id <= 0) return;
        frmSecurity_UserPrivileges* editor = frmSecurity_UserPrivileges::instance();
        // Must come before exec, which does not return until the editor closes. The double holds
        // whole numbers exactly up to 2 to the power of 53.
        editor->EditUser(static_cast<double>(id));
        editor->exec();
    });
}

// The administrator check runs only when the box is ticked, so turning security off needs no
// query. Applying comes before saving, and a failed save does not keep the window open.
void frmAccRights::cmdOK_Click() {
    if (chkSecurityON->isChecked()) {
        QString error;
        const std::optional<bool> exists = AdministratorExists(&error);
        if (!exists) {
            // Unknown is not yes: security stays as it is and the window stays open.
            ReportError(QStringLiteral("Whether an administrator exists could not be checked: ") +
                        error + QStringLiteral("\r\n") + QLatin1String(kAdministratorExists));
            return;
        }
        if (!*exists) {
            Message(LangText(QStringLiteral("NoAdministrator")));
            return;
        }
    }
    ApplySecurityProperties();
    skipOnError(kOK, [] { SaveProperties(); });
    skipOnError(kOK, [&] { close(); });
}

void frmAccRights::closeEvent(QCloseEvent* event) {
    // From OK or the title bar: the title bar applies nothing.
    skipOnError(kClose, [] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    skipOnError(kClose, [&] { grdUsers->clearColumns(); });
    event->accept();
    // Stays the last statement, since no member may be used once the window is unloaded.
    UnloadWindow(this);
}

}  // namespace brivon
