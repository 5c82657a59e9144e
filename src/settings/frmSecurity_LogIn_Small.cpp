#include "settings/frmSecurity_LogIn_Small.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <stdexcept>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/ui/KeyboardLayout.h"
#include "shell/PasswordStore.h"

namespace brivon {

namespace {

QPointer<frmSecurity_LogIn_Small> g_instance;
bool g_prompting = false;

constexpr const char* kGetUsers = "in Brivon01_Studio.frmSecurity_LogIn_Small.GetUsers ";
constexpr const char* kActivate = "in Brivon01_Studio.frmSecurity_LogIn_Small.Form_Activate ";
constexpr const char* kLoad = "in Brivon01_Studio.frmSecurity_LogIn_Small.Form_Load ";
constexpr const char* kOK = "in Brivon01_Studio.frmSecurity_LogIn_Small.cmdOK_Click ";
constexpr const char* kCancel = "in Brivon01_Studio.frmSecurity_LogIn_Small.cmdCancel_Click ";
constexpr const char* kPasswordKey =
    "in Brivon01_Studio.frmSecurity_LogIn_Small.txtPassword_KeyDown ";
constexpr const char* kQuiet = "in Brivon01_Studio.frmSecurity_LogIn_Small.Timer1_Timer ";

constexpr int kW = 5100;
constexpr int kH = 2940;
constexpr ControlPlace kPlaces[] = {
    {"cmdLogin", {120, 120, 4860, 480}},      {"lblUserName", {240, 780, 1500, 300}},
    {"cboUserName", {1800, 735, 3060, 360}},  {"lblPassword", {240, 1245, 1500, 300}},
    {"txtPassword", {1800, 1200, 3060, 360}}, {"lblEN", {1800, 1620, 3060, 300}},
    {"cmdOK", {2280, 2280, 1230, 450}},       {"cmdCancel", {3630, 2280, 1230, 450}},
};

// The layouts the indicator names; the captions are fixed, not language texts.
struct LayoutCaptionRow {
    const char* layout;
    const char* caption;
};
constexpr LayoutCaptionRow kLayoutCaptions[] = {
    {"00000409", "EN"}, {"00000408", "EL"}, {"00000413", "NL"},
    {"00000407", "DU"}, {"0000040C", "FR"},
};

QLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QLatin1String(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

frmSecurity_LogIn_Small* frmSecurity_LogIn_Small::instance() { return windowInstance(g_instance); }
bool frmSecurity_LogIn_Small::loaded() { return isLoaded(g_instance); }

frmSecurity_LogIn_Small::frmSecurity_LogIn_Small() {
    setObjectName(QStringLiteral("frmSecurity_LogIn_Small"));
    setModal(true);
    // The heading is drawn as a button, as the prompt always looked; it does nothing.
    cmdLogin = new QPushButton(QStringLiteral("Log In"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin->setFocusPolicy(Qt::NoFocus);
    cmdLogin->setAutoDefault(false);
    QFont big = cmdLogin->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 2);
    cmdLogin->setFont(big);
    lblUserName = label(this, "lblUserName", "User Name");
    lblPassword = label(this, "lblPassword", "Password");
    lblEN = label(this, "lblEN", "");
    cboUserName = new QComboBox(this);
    cboUserName->setObjectName(QStringLiteral("cboUserName"));
    cboUserName->setEditable(false);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // A "*" for every character typed, whatever the style's own mask.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtPassword->installEventFilter(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the password box (below), never to a default button.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);

    guarded(kLoad, [&] {
        resizeToTwips(this, kW, kH);
        setFixedSize(size());
        placeControls(this, kPlaces);
    });

    connect(cboUserName, &QComboBox::activated, this,
            [this](int) { skipOnError(kQuiet, [&] { txtPassword->setFocus(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

bool frmSecurity_LogIn_Small::Prompt(LoginPromptOutcome& outcome) {
    // A rights check asked for while the prompt is filling or open gets no second prompt.
    if (g_prompting) return false;
    g_prompting = true;
    struct Done {
        ~Done() { g_prompting = false; }
    } done;

    outcome = LoginPromptOutcome{};
    QPointer<frmSecurity_LogIn_Small> w = instance();
    w->Form_Activate();
    if (w && !IsUnloaded(w)) w->exec();
    if (!w || IsUnloaded(w)) return true;  // closed from its title bar: nobody was chosen

    outcome.tag = WindowTag(w);
    outcome.listIndex = w->cboUserName->currentIndex();
    outcome.userKey = w->cboUserName->currentData();
    QString typed = w->txtPassword->text();
    // The box lets go of its share at once, so the outcome holds the only copy, which Login
    // wipes.
    w->txtPassword->clear();
    if (outcome.tag == QLatin1String("1"))
        outcome.password = std::move(typed);
    else
        PasswordStore::Wipe(typed);
    return true;
}

void frmSecurity_LogIn_Small::Form_Activate() {
    guarded(kActivate, [&] {
        setProperty("Tag", QString());
        ShowLocal(this);
        lblEN->clear();
        GetUsers();
    });
}

void frmSecurity_LogIn_Small::GetUsers() {
    guarded(kGetUsers, [&] {
        cboUserName->clear();
        txtPassword->clear();
        db::Connection& main = MainConnection();
        if (!main.isOpen()) throw std::runtime_error("The station's database is not open");
        // Read first and fill after, so that no read stays open while events run.
        QList<std::pair<QString, qint64>> users;
        db::Query q(main);
        if (!q.prepare(QStringLiteral(
                "SELECT AUID, fldUserName FROM tblSecurityUsers ORDER BY fldUserName")) ||
            !q.exec())
            throw std::runtime_error(q.error().toStdString());
        while (q.next())
            users.append(
                {q.text(QStringLiteral("fldUserName")), q.integer(QStringLiteral("AUID"))});
        const QString error = q.error();
        for (const auto& [name, key] : users) {
            cboUserName->addItem(name, key);
            cboUserName->setCurrentIndex(-1);
            // A long list does not freeze the screen; clicks wait for the prompt to show.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    });
    skipOnError(kGetUsers, [&] { cboUserName->setCurrentIndex(-1); });
    skipOnError(kGetUsers, [&] { Timer1->start(); });
}

QString frmSecurity_LogIn_Small::LayoutCaption(const QString& layoutName) {
    if (layoutName.isEmpty()) return {};
    for (const LayoutCaptionRow& row : kLayoutCaptions)
        if (layoutName == QLatin1String(row.layout)) return QLatin1String(row.caption);
    return QStringLiteral("Other Language");
}

void frmSecurity_LogIn_Small::Timer1_Timer() {
    skipOnError(kQuiet, [&] { lblEN->setText(LayoutCaption(KeyboardLayoutName())); });
}

void frmSecurity_LogIn_Small::cmdOK_Click() {
    guarded(kOK, [&] {
        Timer1->stop();
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
}

void frmSecurity_LogIn_Small::cmdCancel_Click() {
    guarded(kCancel, [&] {
        Timer1->stop();
        setProperty("Tag", QStringLiteral("2"));
        hide();
    });
}

void frmSecurity_LogIn_Small::reject() {
    // Escape is Cancel.
    cmdCancel_Click();
}

void frmSecurity_LogIn_Small::closeEvent(QCloseEvent* event) {
    // The close box destroys the prompt: no name is chosen, so the log-in is cancelled.
    skipOnError(kQuiet, [&] {
        Timer1->stop();
        txtPassword->clear();
        setProperty("Tag", QString());
    });
    event->accept();
    UnloadWindow(this);
}

bool frmSecurity_LogIn_Small::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is swallowed: the box neither beeps nor takes it.
            guarded(kPasswordKey, [&] { cmdOK_Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace brivon
