/*
 * Loads one account from tblSecurityUsers into check boxes and a time-out field, and writes it
 * back on OK. The table kBoxes ties each box to its privilege code: the constructor makes the
 * boxes in its order, and loading and saving pair box and code by index. EditUser must come before
 * OK, as it stores the key that SaveUser uses in its statements. SaveUser does its checks and the
 * update inside one transaction, and its result tells cmdOK_Click whether the window may close.
 */
#include "shell/frmSecurity_UserPrivileges.h"

#include <QPointer>
#include <cmath>
#include <stdexcept>

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/CommonControls.h"
#include "shell/SecurityModule.h"

namespace brivon {

namespace {

QPointer<frmSecurity_UserPrivileges> g_instance;

// The code is a reference to the privilege constant, not a copy, so its value is read when the
// table is used and the constant must live as long as the table.
struct PrivBox {
    const char* name;
    const char* caption;
    const QString& code;
};
// The row number is also the index into privilegeBoxes, so a row added here gets its box, loading
// and saving without further code. The order decides the order of the codes in the stored string.
// The group box has room for these eighteen rows; one more needs a greater height in the
// constructor.
const PrivBox kBoxes[] = {
    {"chkPrivInstants", "STUDIO - Instant Jingles Editing", Privilege::STD_INSTANTJINPROP},
    {"chkPrivRDS", "STUDIO - RDS Programming", Privilege::STD_RDS},
    {"chkPrivMinimizeStudio", "STUDIO - Can Minimize Screen", Privilege::STD_MINIMIZESTUDIO},
    {"chkPrivExitToControlPanel", "STUDIO - Can Exit To Control Panel", Privilege::STD_EXITSTUDIO},
    {"chkPrivStudioChangeTracks", "STUDIO - Can Change Tracks", Privilege::STD_CANCHANGETRACKS},
    {"chkPrivDeleteProblems", "STUDIO - Can Delete Problems", Privilege::STD_DELETEPROBLEMS},
    {"chkPrivAccessDirectFiles", "STUDIO - Can Access Direct Files",
     Privilege::STD_ACCESSDIRECTFILES},
    {"chkPrivSongsDatabase", "Control Panel - Songs Database", Privilege::WS_SONGSDATABASE},
    {"chkPrivSpotsDatabase", "Control Panel - Spots Database", Privilege::WS_SPOTSDATABASE},
    {"chkPrivJinglesDatabase", "Control Panel - Jingles Database", Privilege::WS_JINGLESDATABASE},
    {"chkPrivSweepersDatabase", "Control Panel - Sweepers Database",
     Privilege::WS_SWEEPERSDATABASE},
    {"chkPrivVoiceTracksDatabase", "Control Panel - Voice Tracks Database",
     Privilege::WS_VOICETRACKSDATABASE},
    {"chkPrivEventsDatabase", "Control Panel - Events Database", Privilege::WS_EVENTSDATABASE},
    {"chkPrivBlocks", "Control Panel - Auto Music Scheduler (Blocks)", Privilege::WS_BLOCKS},
    {"chkPrivClocks", "Edit Clocks", Privilege::WS_CLOCKS},
    {"chkPrivMusicRules", "Control Panel - General Music Rules", Privilege::WS_GENERALMUSICRULES},
    {"chkPrivRebroadcastScheduler", "Control Panel - Rebroadcast Scheduler",
     Privilege::WS_REBROADCASTSCHEDULE},
    {"chkPrivPlaylists", "Control Panel - Edit Playlists", Privilege::WS_PLAYLISTS},
};

constexpr const char* kLoadError =
    "Error loading user information @ EditUser in frmSecurity_UserPrivileges";
constexpr const char* kSaveError =
    "Error loading user information @ SaveUser in frmSecurity_UserPrivileges";

// The step's failure as this window reports it: its own text first, then the description.
template <class F>
void reported(const char* text, F&& step) {
    runStep(text, std::forward<F>(step), [](const QString& description, QAnyStringView own) {
        ReportError(own.toString() + QStringLiteral("\r\n") + description);
    });
}

}  // namespace

// Follows the table, so that a caller can match a code to its box in privilegeBoxes by index.
QStringList frmSecurity_UserPrivileges::PrivilegeOrder() {
    QStringList codes;
    for (const PrivBox& b : kBoxes) codes << b.code;
    return codes;
}

frmSecurity_UserPrivileges::frmSecurity_UserPrivileges() {
    static constexpr char kHere[] = "in frmSecurity_UserPrivileges.frmSecurity_UserPrivileges ";
    setObjectName(QStringLiteral("frmSecurity_UserPrivileges"));
    setWindowTitle(QStringLiteral("User Privileges"));
    setModal(true);
    resize(560, 640);

    lblSecurity = new QLabel(QStringLiteral("Security of Brivon"), this);
    lblSecurity->setObjectName(QStringLiteral("lblSecurity"));
    QFont big = lblSecurity->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 4);
    lblSecurity->setFont(big);
    lblSecurity->setGeometry(16, 10, 520, 30);
    // Stays without text until EditUser puts the user's name in.
    lblSecurityUsersHelp = new QLabel(this);
    lblSecurityUsersHelp->setObjectName(QStringLiteral("lblSecurityUsersHelp"));
    lblSecurityUsersHelp->setGeometry(16, 42, 520, 22);

    chkPrivAdministrator = new QCheckBox(QStringLiteral("Administrator (Full Privileges)"), this);
    chkPrivAdministrator->setObjectName(QStringLiteral("chkPrivAdministrator"));
    chkPrivAdministrator->setGeometry(16, 70, 520, 24);

    frUserPrivs = new QGroupBox(QStringLiteral("Privileges if not an administrator:"), this);
    frUserPrivs->setObjectName(QStringLiteral("frUserPrivs"));
    frUserPrivs->setGeometry(16, 100, 528, 440);
    // Rows are 23 pixels apart: the first box is at 22, the eighteenth at 22 + 17 * 23 = 413, and
    // that one ends at 435, just inside the height of 440.
    int y = 22;
    for (const PrivBox& b : kBoxes) {
        auto* box = new QCheckBox(QLatin1String(b.caption), frUserPrivs);
        box->setObjectName(QLatin1String(b.name));
        box->setGeometry(12, y, 500, 22);
        y += 23;
        // Appended in table order; the loops in EditUser and CodeStringOfBoxes depend on equal
        // indexes.
        privilegeBoxes << box;
    }

    lblLoginTimeOut = new QLabel(QStringLiteral("Login Timeout in minutes (0 is infinite)"), this);
    lblLoginTimeOut->setObjectName(QStringLiteral("lblLoginTimeOut"));
    lblLoginTimeOut->setGeometry(16, 556, 300, 24);
    txtLoginTimeOut = new QLineEdit(this);
    txtLoginTimeOut->setObjectName(QStringLiteral("txtLoginTimeOut"));
    txtLoginTimeOut->setGeometry(320, 556, 70, 24);
    updLoginTimeOut = new ui::UpDown(this);
    updLoginTimeOut->setObjectName(QStringLiteral("updLoginTimeOut"));
    updLoginTimeOut->setGeometry(392, 556, 20, 24);
    updLoginTimeOut->setBuddy(txtLoginTimeOut);
    // From 0 to 1440 minutes, which is 24 hours, in steps of five. SaveUser reads the text of the
    // field and not this control.
    updLoginTimeOut->setRange(0, 1440);
    updLoginTimeOut->setIncrement(5);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(444, 596, 100, 30);

    // An administrator needs no single rights, so the group is greyed out. Its ticks stay as they
    // are and are still saved, so they are there again if the flag is taken away later.
    connect(chkPrivAdministrator, &QCheckBox::toggled, this,
            [this](bool on) { frUserPrivs->setEnabled(!on); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    skipOnError(kHere, [&] {
        ShowLocal(this);
        SetColors(this, false);
    });
}

frmSecurity_UserPrivileges* frmSecurity_UserPrivileges::instance() {
    return windowInstance(g_instance);
}
bool frmSecurity_UserPrivileges::loaded() { return isLoaded(g_instance); }

void frmSecurity_UserPrivileges::EditUser(double auid) {
    // Kept for SaveUser, which counts, checks and updates by this key.
    m_userKey = auid;
    // Cleared before the query, so that no ticks of an earlier user remain if the loading fails.
    for (QCheckBox* b : privilegeBoxes) b->setChecked(false);
    chkPrivAdministrator->setChecked(false);
    reported(kLoadError, [&] {
        db::Query q(MainConnection());
        if (!q.prepare(QStringLiteral(
                "SELECT fldUserName, fldAdministrator, fldCodeString, fldMaxSessionTime "
                "FROM tblSecurityUsers WHERE AUID = :key")) ||
            !q.exec({{QStringLiteral(":key"), auid}}))
            throw std::runtime_error(q.error().toStdString());
        // The account may have been deleted since the caller listed it; this is reported like a
        // failed query.
        if (!q.next()) throw std::runtime_error("The user does not exist anymore");
        lblSecurityUsersHelp->setText(LangText(QStringLiteral("lblSecurityUsersHelp")) +
                                      QLatin1Char(' ') + q.text(QStringLiteral("fldUserName")));
        chkPrivAdministrator->setChecked(q.boolean(QStringLiteral("fldAdministrator")));
        // Set directly because toggled is sent only on a change: for a user without the flag the
        // box was already clear, and the handler would not run.
        frUserPrivs->setEnabled(!chkPrivAdministrator->isChecked());
        const QString codes = q.text(QStringLiteral("fldCodeString"));
        // Each code is searched for as plain text, with case and without the bars around it. A new
        // code must therefore not be contained in another one, or the longer code would tick both
        // boxes.
        for (int i = 0; i < privilegeBoxes.size(); ++i)
            privilegeBoxes[i]->setChecked(codes.contains(kBoxes[i].code, Qt::CaseSensitive));
        const qint64 minutes = q.integer(QStringLiteral("fldMaxSessionTime"));
        // A number that is not negative gets a leading space, as Visual Basic's Str gives it: 30
        // shows as " 30" and -5 as "-5".
        txtLoginTimeOut->setText(minutes >= 0 ? QLatin1Char(' ') + QString::number(minutes)
                                              : QString::number(minutes));
    });
}

// Each ticked code is followed by a bar, after one bar at the start. With the first and third
// boxes ticked the result is a bar, the first code, a bar, the third code and a bar; with no box
// ticked it is a single bar.
QString frmSecurity_UserPrivileges::CodeStringOfBoxes() const {
    QString codes = QStringLiteral("|");
    for (int i = 0; i < privilegeBoxes.size(); ++i)
        if (privilegeBoxes[i]->isChecked()) codes += kBoxes[i].code + QLatin1Char('|');
    return codes;
}

// Refusal and failure take different ways out: a refusal sets the flag and returns from the step,
// while an error is thrown and reported by reported().
bool frmSecurity_UserPrivileges::SaveUser() {
    bool refused = false;
    reported(kSaveError, [&] {
        const double minutes = vb::Val(txtLoginTimeOut->text());
        // The value is held within the signed 32-bit range before the cast, as casting a double
        // that does not fit is undefined in C++. So 5000000000 becomes 2147483647, 12.9 is cut to
        // 12, and an infinite value or NaN becomes 0.
        const qint64 stored =
            std::isfinite(minutes)
                ? static_cast<qint64>(std::clamp(minutes, -2147483648.0, 2147483647.0))
                : 0;
        const bool administrator = chkPrivAdministrator->isChecked();
        QString error;
        // Opened before the administrators are counted, so that the count and the update belong to
        // one unit of work.
        db::Transaction transaction(MainConnection());
        if (!transaction.isActive()) throw std::runtime_error(transaction.error().toStdString());
        // While passwords are asked for, the last administrator's flag stays: without it no one
        // could open the users window again.
        if (!administrator && LocalProperties.SecurityEnabled != 0) {
            // Counts the administrators apart from this user. Jet stores True as -1, hence the
            // test against 0. A negative result means that the query failed.
            const qint64 others = db::count(
                MainConnection(),
                QStringLiteral("SELECT COUNT(*) FROM tblSecurityUsers WHERE fldAdministrator <> 0 "
                               "AND AUID <> :key"),
                {{QStringLiteral(":key"), m_userKey}}, &error);
            if (others < 0) throw std::runtime_error(error.toStdString());
            // The stored flag is read too, because the rule concerns only a user who has it now.
            // With no other administrator, a user stored with the flag is refused and one stored
            // without it is saved; with one other administrator both are saved.
            const std::optional<QVariant> was = db::scalar(
                MainConnection(),
                QStringLiteral("SELECT fldAdministrator FROM tblSecurityUsers WHERE AUID = :key"),
                {{QStringLiteral(":key"), m_userKey}}, &error);
            if (!was) throw std::runtime_error(error.toStdString());
            if (others == 0 && db::fromJetBool(*was)) {
                // Ended before the message appears, so that the transaction does not stay open
                // while the user reads it.
                transaction.rollback();
                // The return below leaves only the step, so this variable carries the refusal out
                // to the caller.
                refused = true;
                Message(LangText(QStringLiteral("msgLastAdministratorFlag")));
                return;
            }
        }
        const int changed = db::updateRows(MainConnection(), QStringLiteral("tblSecurityUsers"),
                                           {{QStringLiteral("fldAdministrator"), administrator},
                                            {QStringLiteral("fldCodeString"), CodeStringOfBoxes()},
                                            {QStringLiteral("fldMaxSessionTime"), stored}},
                                           QStringLiteral("AUID = :key"),
                                           {{QStringLiteral(":key"), m_userKey}}, &error);
        if (changed < 0) throw std::runtime_error(error.toStdString());
        // No row matched the key: the account was deleted while the editor was open. Without this
        // test the edit would be lost silently.
        if (changed == 0) throw std::runtime_error("The user does not exist anymore");
        // The commit can fail as well, and only after it has succeeded is the edit stored.
        if (!transaction.commit()) throw std::runtime_error(transaction.error().toStdString());
    });
    return !refused;
}

void frmSecurity_UserPrivileges::cmdOK_Click() {
    // A refused administrator flag keeps the editor open, as the user left it.
    if (!SaveUser()) return;
    // Ends the modal loop with the accepted result before the window is unloaded.
    accept();
    UnloadWindow(this);
}

}  // namespace brivon
