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

QPointer<frmLogIn> g_instance;

// Every statement of these handlers is skipped on a failure and the next one runs.
template <class F>
void quietly(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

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

frmLogIn::frmLogIn() {
    setObjectName(QStringLiteral("frmLogIn"));
    setProperty("Tag", QStringLiteral("DNU"));
    setWindowTitle(App::caption());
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

    // Fixed places inside the frames, in pixels.
    lblConnectTo->setGeometry(20, 20, 300, 22);
    cboServers->setGeometry(20, 46, 300, 26);
    lblPleaseLogIn->setGeometry(20, 90, 300, 22);
    cboUsername->setGeometry(20, 116, 300, 26);
    txtPassword->setGeometry(20, 152, 300, 26);
    cmdLogin->setGeometry(200, 194, 120, 34);
    cmdCloseBrivon->setGeometry(10, 10, 34, 34);
    lblCloseBrivon->setGeometry(52, 10, 150, 34);
    imgLogo->setGeometry(0, 0, 500, 120);

    connect(cboServers, &QComboBox::activated, this, [this] { cboServers_Click(); });
    connect(cboUsername, &QComboBox::activated, this, [this] { cboUsername_Click(); });
    connect(cmdLogin, &QAbstractButton::clicked, this, [this] { cmdLogin_Click(); });
    connect(cmdCloseBrivon, &QAbstractButton::clicked, this, [this] { cmdCloseBrivon_Click(); });

    // Load.
    resize(ui::twipsToPixels(12750), ui::twipsToPixels(9750));
    quietly([&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        m_constraint->setMinWidth(850);
        m_constraint->setMinHeight(650);
    });
    quietly([&] { ShowLocal(this); });
    quietly([&] { SetColors(this, false); });
    GetStations();
    layoutFrames();
}

frmLogIn::~frmLogIn() {
    if (m_constraint) quietly([&] { m_constraint->Release(); });
}

frmLogIn* frmLogIn::instance() { return windowInstance(g_instance); }
bool frmLogIn::loaded() { return isLoaded(g_instance); }

void frmLogIn::GetStations() {
    cboServers->setEnabled(false);
    quietly([&] { cboServers->clear(); });
    quietly([&] { cboServers->addItem(LangText(QStringLiteral("ThisComputer")), qint64(0)); });
    quietly([&] {
        db::Connection& stations = StationsConnection();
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
    quietly([&] { cboServers->setCurrentIndex(0); });
    cboServers->setEnabled(true);
}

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
            cboUsername->addItem(name.isEmpty() ? QStringLiteral("-") : name,
                                 q.integer(QStringLiteral("AUID")));
        }
    });
    guarded("in Brivon01_Studio.frmLogIn.GetUsers ", [&] {
        cboUsername->setCurrentIndex(0);
        cboUsername_Click();
    });
}

void frmLogIn::EnsureUsersActive() {
    quietly([&] {
        if (LocalProperties.SecurityEnabled == 0) {
            cboUsername->setEnabled(false);
            txtPassword->setEnabled(false);
        } else {
            cboUsername->setEnabled(true);
        }
    });
}

void frmLogIn::cboUsername_Click() {
    quietly([&] {
        const bool guest =
            cboUsername->currentIndex() < 0 || cboUsername->currentData().toLongLong() == 0;
        txtPassword->setEnabled(!guest);
        if (!guest && isVisible()) txtPassword->setFocus();
    });
}

void frmLogIn::selectStationEntry(int index) {
    cboServers->setEnabled(false);
    quietly([&] { cboServers->setCurrentIndex(index); });
    cboServers->setEnabled(true);
}

void frmLogIn::cboServers_Click() {
    if (!cboServers->isEnabled()) return;
    const QVariant key = cboServers->currentData();
    quietly([&] {
        setEnabled(false);
        frmWait_Alone::instance()->show();
        QApplication::processEvents();
    });
    NavigationHooks& hooks = navigationHooks();
    quietly([&] {
        if (hooks.disableAllTimers) hooks.disableAllTimers();
    });
    bool connected = false;
    quietly([&] { connected = ConnectRemote(key); });
    if (!connected) {
        quietly([&] { selectStationEntry(0); });
        quietly([&] { ConnectRemote(QVariant(qint64(0))); });
    }
    quietly([&] {
        if (hooks.enableAllTimers) hooks.enableAllTimers();
    });
    if (connected) {
        quietly([&] {
            if (hooks.initializeInstantJingles) hooks.initializeInstantJingles();
        });
        quietly([&] {
            if (hooks.initializeBrowser) hooks.initializeBrowser();
        });
    }
    quietly([&] {
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
        setEnabled(true);
        raise();
        activateWindow();
        EnsureUsersActive();
        cboUsername->setFocus();
    });
}

void frmLogIn::cmdLogin_Click() {
    if (LocalProperties.SecurityEnabled != 0) {
        if (cboUsername->currentIndex() < 0) return;
        const QVariant key = cboUsername->currentData();
        if (key.toLongLong() == 0) {
            txtPassword->clear();
            Message(LangText(QStringLiteral("MustEnterUserPass")));
            return;
        }
        QString typed = txtPassword->text();
        txtPassword->clear();
        UserCheck check = UserCheck::WrongPassword;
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
    quietly([&] { frmGen_ControlPanel::instance()->show(); });
    quietly([&] { hide(); });
}

void frmLogIn::cmdCloseBrivon_Click() {
    quietly([] {
        LoggingModuleStudio::SaveLogERROR(QStringLiteral("User Pushed The EXIT PROGRAM button"));
    });
    bool playing = false;
    quietly([&] {
        if (navigationHooks().anyStudioPlayerPlaying)
            playing = navigationHooks().anyStudioPlayerPlaying();
    });
    if (playing) {
        QString answer;
        quietly([&] { answer = frmGen_Exit::ask(); });
        if (answer == QLatin1String("2")) return;
    }
    quietly([] { TerminateProgram(true, false); });
}

void frmLogIn::closeEvent(QCloseEvent* event) {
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
    QWidget::resizeEvent(event);
    quietly([&] { SetColors(this, false); });
    layoutFrames();
}

void frmLogIn::layoutFrames() {
    // The frames keep their share of the window as it grows.
    const int w = width();
    const int h = height();
    frMainLogo->setGeometry(w * 40 / 850, h * 40 / 650, w * 500 / 850, 120);
    imgLogo->setGeometry(0, 0, frMainLogo->width(), frMainLogo->height());
    Line1->setGeometry(w * 40 / 850, h * 40 / 650 + 130, w - 2 * (w * 40 / 850), 2);
    frLogin->setGeometry(w - 340 - w * 60 / 850, h * 230 / 650, 340, 250);
    frCloseBrivon->setGeometry(w * 40 / 850, h - 54 - h * 30 / 650, 210, 54);
}

bool frmLogIn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdLogin_Click();
            return true;
        }
    }
    if (watched == lblCloseBrivon && event->type() == QEvent::MouseButtonRelease) {
        cmdCloseBrivon_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brivon
