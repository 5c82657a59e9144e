/*
 * Runs the updater's main window, which watches the export folder for a marker file and sends the
 * export files to one or two FTP servers. Timer1 looks for the marker and, within the online
 * times, stops itself and starts a run: local copies, then server 0, then server 1, after which
 * the timer starts again. Timer2 moves the progress bar and looks for a request to close. The
 * flags m_uploading, m_updateQueued and m_closing keep these apart, because a retry wait lets
 * other events in. Settings are read into the boxes at load and written back on a page change and
 * at unload.
 */
#include "companions/updater/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cmath>

#include "companions/updater/IUModule.h"
#include "companions/updater/MExceptionHandler.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/EnvironmentChecks.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPicture.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/settings/UserSecret.h"
#include "shell/Startup.h"
#include "shell/frmError.h"

namespace brivon {

namespace {

QPointer<frmMain> g_instance;
// This hook and the next are read by Form_Load, at steps 2 and 15, so they have to be set before
// it runs. An empty one selects the built-in behaviour.
std::function<void()> g_exceptionFilterInstaller;
std::function<std::unique_ptr<TrayShell>()> g_trayShellFactory;

constexpr const char* kTrayToolTip = "Brivon Internet File Updater";
constexpr int kSeparatorLength = 94;
const char* const kExportFiles[] = {"NowOnAir.txt", "NowOnAir.xml", "AirPlayHistory.xml",
                                    "AirPlayNext.xml"};

// The failure box of the load, switch and unload handlers: the description, the procedure's
// location and the failing line; the handler then goes on with its next line.
template <class F>
void boxOnError(const char* procedure, int line, F&& body) noexcept {
    // boxOnError is noexcept, so an exception leaving this lambda would terminate the program;
    // that is why it catches everything itself.
    auto show = [&](const QString& description) {
        try {
            ShowMessageBox(description + QStringLiteral("\r\nin brivonupdater.frmMain.") +
                               QLatin1String(procedure) + QStringLiteral(" at line ") +
                               QString::number(line),
                           frmMain::programTitle(), MsgIcon::None);
        } catch (...) {
            // A box that cannot be shown stops nothing.
        }
    };
    try {
        std::forward<F>(body)();
    } catch (const VbError& e) {
        show(e.description);
    } catch (const std::exception& e) {
        show(QString::fromUtf8(e.what()));
    } catch (...) {
        show(QStringLiteral("Unknown error"));
    }
}

// --- Settings ---------------------------------------------------------------------------------

enum class Kind { Text, Password, ListPosition, CheckState };

// Ties one value of the settings store to one box by object name, so that load and save walk the
// same table. A default passes through the same conversion as a stored text and must therefore be
// written the way a stored value could be.
struct SettingRow {
    const char* valueName;
    const char* control;  // objectName of the box
    const char* byDefault;
    Kind kind;
    const char* olderName;  // read when valueName is missing (the shared upload options)
};

// In load order; every row is saved.
constexpr SettingRow kSettings[] = {
    {"FTPHost", "txtFtpHost(0)", "", Kind::Text, nullptr},
    {"RemoteDirectory", "txtRemoteDirectory(0)", "", Kind::Text, nullptr},
    {"UserName", "txtUserName(0)", "", Kind::Text, nullptr},
    {"Password", "txtPassword(0)", "", Kind::Password, nullptr},
    {"FileToUpload", "cboFileUpload(0)", "0", Kind::ListPosition, nullptr},
    {"ServerFilename", "txtFilename(0)", "NowOnAir.xml", Kind::Text, nullptr},
    {"UploadHistoryXML", "chkUploadHistory(0)", "1", Kind::CheckState, nullptr},
    {"UploadNextXML", "chkUploadNextXML(0)", "1", Kind::CheckState, nullptr},
    {"FTPHost2", "txtFtpHost(1)", "", Kind::Text, nullptr},
    {"RemoteDirectory2", "txtRemoteDirectory(1)", "", Kind::Text, nullptr},
    {"UserName2", "txtUserName(1)", "", Kind::Text, nullptr},
    {"Password2", "txtPassword(1)", "", Kind::Password, nullptr},
    {"FileToUpload2", "cboFileUpload(1)", "0", Kind::ListPosition, nullptr},
    {"ServerFilename2", "txtFilename(1)", "NowOnAir.xml", Kind::Text, nullptr},
    {"UploadHistoryXML2", "chkUploadHistory(1)", "1", Kind::CheckState, "UploadHistoryXML"},
    {"UploadNextXML2", "chkUploadNextXML(1)", "1", Kind::CheckState, "UploadNextXML"},
    {"AutoUpdate", "chkStartIFUAuto", "1", Kind::CheckState, nullptr},
    {"StartTime", "txtStartTime", "00:00", Kind::Text, nullptr},
    {"EndTime", "txtEndTime", "23:59", Kind::Text, nullptr},
    {"LocalCopyFolder1", "txtLocalCopy(0)", "", Kind::Text, nullptr},
    {"LocalCopyFolder2", "txtLocalCopy(1)", "", Kind::Text, nullptr},
};

// A stored number as the leading number of its text, rounded half to even; letters read 0.
int storedNumber(const QString& text) { return static_cast<int>(std::nearbyint(vb::Val(text))); }

// " 0", " 1": the stored form of a list position or check state.
QString numberText(int n) { return n >= 0 ? ' ' + QString::number(n) : QString::number(n); }

template <class W>
W* control(QWidget* window, const char* name) {
    // findChild searches the whole tree below the window, so boxes inside the two frames are found
    // as well. A name without a widget of type W raises error 91, which the load and the save
    // confine to that one row.
    auto* w = window->findChild<W*>(QLatin1String(name));
    if (!w) throw VbError(91, QStringLiteral("brivonupdater.frmMain"), QLatin1String(name));
    return w;
}

// --- Geometry ---------------------------------------------------------------------------------

constexpr int kFrameLeft = 780;
// The list and both page frames share this corner and one size, so a visible frame covers the list
// completely. showPage depends on it, as it does not hide List1.
constexpr int kFrameTop = 990;

// Each entry gives left, top, width and height; the boxes on the two pages count from their
// frame's corner. The list, for instance, ends at 990 + 5970 = 6960, which leaves 180 before the
// status row at 7140.
constexpr ControlPlace kPlaces[] = {
    {"lblIFUTitle", {120, 120, 7350, 390}},
    {"lblIFUMessages", {780, 600, 1500, 300}},
    {"lblIFUServerDetails", {2400, 600, 1800, 300}},
    {"lblIFUOptions", {4320, 600, 1500, 300}},
    {"List1", {kFrameLeft, kFrameTop, 6690, 5970}},
    {"frConProperties", {kFrameLeft, kFrameTop, 6690, 5970}},
    {"frIFUOptions", {kFrameLeft, kFrameTop, 6690, 5970}},
    // Server Details, first server.
    {"lblFtpHost(0)", {120, 330, 1650, 300}},
    {"txtFtpHost(0)", {1800, 300, 2100, 330}},
    {"lblUserName(0)", {120, 720, 1650, 300}},
    {"txtUserName(0)", {1800, 690, 2100, 330}},
    {"lblPassword(0)", {120, 1110, 1650, 300}},
    {"txtPassword(0)", {1800, 1080, 2100, 330}},
    {"lblRemoteDirectory(0)", {120, 1500, 1650, 300}},
    {"txtRemoteDirectory(0)", {1800, 1470, 2100, 330}},
    {"lblFileUpload(0)", {120, 1890, 1650, 300}},
    {"cboFileUpload(0)", {1800, 1860, 2100, 330}},
    {"lblFilename(0)", {120, 2280, 1650, 300}},
    {"txtFilename(0)", {1800, 2250, 2100, 330}},
    {"chkUploadHistory(0)", {4020, 310, 2580, 300}},
    {"chkUploadNextXML(0)", {4020, 700, 2580, 300}},
    {"TestConnection(0)", {4800, 1830, 1800, 420}},
    {"lblSecondaryServer", {120, 2700, 6400, 300}},
    // Second server.
    {"lblFtpHost(1)", {120, 3090, 1650, 300}},
    {"txtFtpHost(1)", {1800, 3060, 2100, 330}},
    {"lblUserName(1)", {120, 3480, 1650, 300}},
    {"txtUserName(1)", {1800, 3450, 2100, 330}},
    {"lblPassword(1)", {120, 3870, 1650, 300}},
    {"txtPassword(1)", {1800, 3840, 2100, 330}},
    {"lblRemoteDirectory(1)", {120, 4260, 1650, 300}},
    {"txtRemoteDirectory(1)", {1800, 4230, 2100, 330}},
    {"lblFileUpload(1)", {120, 4650, 1650, 300}},
    {"cboFileUpload(1)", {1800, 4620, 2100, 330}},
    {"lblFilename(1)", {120, 5040, 1650, 300}},
    {"txtFilename(1)", {1800, 5010, 2100, 330}},
    {"chkUploadHistory(1)", {4020, 3070, 2580, 300}},
    {"chkUploadNextXML(1)", {4020, 3460, 2580, 300}},
    {"TestConnection(1)", {4800, 4590, 1800, 420}},
    // Options.
    {"lblOnlineTimes", {120, 360, 1800, 300}},
    {"txtStartTime", {2000, 330, 900, 330}},
    {"txtEndTime", {3000, 330, 900, 330}},
    {"chkStartIFUAuto", {120, 900, 6400, 300}},
    {"chkCopyLocalFiles", {120, 1380, 6400, 300}},
    {"txtLocalCopy(0)", {120, 1800, 5900, 330}},
    {"cmdBrowseLocal(0)", {6090, 1800, 450, 330}},
    {"txtLocalCopy(1)", {120, 2220, 5900, 330}},
    {"cmdBrowseLocal(1)", {6090, 2220, 450, 330}},
    // Status and actions.
    {"lblFTPStatus", {780, 7140, 1260, 300}},
    {"lblOnline", {2100, 7140, 1500, 300}},
    {"ProgressBar1", {3660, 7140, 3810, 300}},
    {"lblActions", {780, 7620, 1260, 300}},
    {"cmdUpdateServer", {780, 7980, 2400, 450}},
    {"cmdStartAutoUpdate", {3300, 7980, 2400, 450}},
};

// The two page frames, placed by the load (both stay hidden until a page label shows one).
constexpr ControlPlace kFramePlaces[] = {
    {"frConProperties", {kFrameLeft, kFrameTop, 6690, 5970}},
    {"frIFUOptions", {kFrameLeft, kFrameTop, 6690, 5970}},
};

// In twips, like the tables above. The list ends at 780 + 6690 = 7470, so 120 remain at the right,
// as much as the title has at the left.
constexpr int kWindowWidth = 7590;
constexpr int kWindowHeight = 8985;

// The parent goes in as the last constructor argument, so Qt deletes the widget together with it.
// The object name is not decoration: the geometry and settings tables refer to widgets by it.
template <class W, class... Args>
W* make(QWidget* parent, const QString& name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    return w;
}

// indexed("txtUserName", 1) gives "txtUserName(1)", the spelling used in the tables.
QString indexed(const char* name, int i) {
    return QString::fromLatin1(name) + '(' + QString::number(i) + ')';
}

}  // namespace

// The event is passed on but not examined, so releasing any mouse button counts as a click.
void UpdaterPageLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    emit clicked();
}

QString frmMain::programTitle() { return QStringLiteral("Brivon Internet Updater"); }

QString frmMain::captionText() {
    return QStringLiteral("Brivon Internet File Updater %1.%2.%3")
        .arg(App::major())
        .arg(App::minor())
        .arg(App::revision());
}

void frmMain::setExceptionFilterInstaller(std::function<void()> installer) {
    g_exceptionFilterInstaller = std::move(installer);
}

void frmMain::setTrayShellFactory(std::function<std::unique_ptr<TrayShell>()> factory) {
    g_trayShellFactory = std::move(factory);
}

QString frmMain::exportsFolder() { return App::path() + QStringLiteral("/Exports/"); }

frmMain* frmMain::instance() { return windowInstance(g_instance); }
bool frmMain::loaded() { return isLoaded(g_instance); }

// Builds and connects the widgets but reads no settings, and leaves Timer1 stopped; both are left
// to Form_Load, which finds the boxes by the names given here.
frmMain::frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    // Stays until step 10 of Form_Load puts in the caption with the version.
    setWindowTitle(QStringLiteral("Brivon Internet File Updater"));
    setWindowIcon(QIcon(programPicture(32)));

    lblIFUTitle = make<QLabel>(this, QStringLiteral("lblIFUTitle"));
    QFont titleFont = lblIFUTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    lblIFUTitle->setFont(titleFont);
    lblIFUMessages =
        make<UpdaterPageLabel>(this, QStringLiteral("lblIFUMessages"), QStringLiteral("Messages"));
    lblIFUServerDetails = make<UpdaterPageLabel>(this, QStringLiteral("lblIFUServerDetails"),
                                                 QStringLiteral("Server Details"));
    lblIFUOptions =
        make<UpdaterPageLabel>(this, QStringLiteral("lblIFUOptions"), QStringLiteral("Options"));
    for (QLabel* tab :
         {static_cast<QLabel*>(lblIFUMessages), static_cast<QLabel*>(lblIFUServerDetails),
          static_cast<QLabel*>(lblIFUOptions)})
        tab->setCursor(Qt::PointingHandCursor);
    List1 = make<QListWidget>(this, QStringLiteral("List1"));

    frConProperties = make<QGroupBox>(this, QStringLiteral("frConProperties"),
                                      QStringLiteral("Connection Properties"));
    // Index 0 is the main server and 1 the secondary one. StartUpload and TestConnection_Click use
    // the same index for all these arrays.
    for (int i = 0; i < 2; ++i) {
        QWidget* f = frConProperties;
        make<QLabel>(f, indexed("lblFtpHost", i), QStringLiteral("Server Address:"));
        make<QLabel>(f, indexed("lblUserName", i), QStringLiteral("User name:"));
        make<QLabel>(f, indexed("lblPassword", i), QStringLiteral("Password:"));
        make<QLabel>(f, indexed("lblRemoteDirectory", i), QStringLiteral("Remote Directory:"));
        make<QLabel>(f, indexed("lblFileUpload", i), QStringLiteral("File to upload:"));
        make<QLabel>(f, indexed("lblFilename", i), QStringLiteral("Server Filename:"));
        txtFtpHost[i] = make<QLineEdit>(f, indexed("txtFtpHost", i));
        txtUserName[i] = make<QLineEdit>(f, indexed("txtUserName", i));
        txtPassword[i] = make<QLineEdit>(f, indexed("txtPassword", i));
        txtPassword[i]->setEchoMode(QLineEdit::Password);
        // 42 is the character code of "*", which is shown in place of the style's own mask
        // character.
        txtPassword[i]->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        txtRemoteDirectory[i] = make<QLineEdit>(f, indexed("txtRemoteDirectory", i));
        cboFileUpload[i] = make<QComboBox>(f, indexed("cboFileUpload", i));
        txtFilename[i] = make<QLineEdit>(f, indexed("txtFilename", i));
        chkUploadHistory[i] = make<QCheckBox>(f, indexed("chkUploadHistory", i),
                                              QStringLiteral("Upload History XML File"));
        chkUploadNextXML[i] = make<QCheckBox>(f, indexed("chkUploadNextXML", i),
                                              QStringLiteral("Upload Next XML File"));
        TestConnection[i] =
            make<QPushButton>(f, indexed("TestConnection", i), QStringLiteral("Test Connection"));
    }
    auto* secondary = make<QLabel>(frConProperties, QStringLiteral("lblSecondaryServer"),
                                   QStringLiteral("Secondary Server"));
    QFont headingFont = secondary->font();
    headingFont.setBold(true);
    secondary->setFont(headingFont);

    frIFUOptions = make<QGroupBox>(this, QStringLiteral("frIFUOptions"), QStringLiteral("Options"));
    lblOnlineTimes = make<QLabel>(frIFUOptions, QStringLiteral("lblOnlineTimes"),
                                  QStringLiteral("Online Times"));
    txtStartTime = make<QLineEdit>(frIFUOptions, QStringLiteral("txtStartTime"));
    // Together with the end time below this covers the whole day, the same as the defaults in
    // kSettings.
    txtStartTime->setText(QStringLiteral("00:00"));
    txtEndTime = make<QLineEdit>(frIFUOptions, QStringLiteral("txtEndTime"));
    txtEndTime->setText(QStringLiteral("23:59"));
    chkStartIFUAuto = make<QCheckBox>(frIFUOptions, QStringLiteral("chkStartIFUAuto"),
                                      QStringLiteral("Enable auto update on startup."));
    chkCopyLocalFiles = make<QCheckBox>(frIFUOptions, QStringLiteral("chkCopyLocalFiles"),
                                        QStringLiteral("Copy Files Locally"));
    // Not a stored setting: checked each time the window opens.
    chkCopyLocalFiles->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        txtLocalCopy[i] = make<QLineEdit>(frIFUOptions, indexed("txtLocalCopy", i));
        // The folders are typed; the buttons carry no action.
        cmdBrowseLocal[i] =
            make<QPushButton>(frIFUOptions, indexed("cmdBrowseLocal", i), QStringLiteral("..."));
    }

    lblFTPStatus =
        make<QLabel>(this, QStringLiteral("lblFTPStatus"), QStringLiteral("FTP Status:"));
    lblOnline = make<QLabel>(this, QStringLiteral("lblOnline"), QStringLiteral("Off Line"));
    ProgressBar1 = make<QProgressBar>(this, QStringLiteral("ProgressBar1"));
    // Timer2_Timer adds one step a second, so the bar fills in ten seconds.
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    lblActions = make<QLabel>(this, QStringLiteral("lblActions"), QStringLiteral("Actions"));
    cmdUpdateServer =
        make<QPushButton>(this, QStringLiteral("cmdUpdateServer"), QStringLiteral("Update Now"));
    cmdStartAutoUpdate = make<QPushButton>(this, QStringLiteral("cmdStartAutoUpdate"),
                                           QStringLiteral("Start auto update"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Not started here. Once automatic updating is on, the marker file is looked for every 2.5
    // seconds.
    Timer1->setInterval(2500);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);
    // Runs for the window's whole life: the progress bar and the studio's close request.
    Timer2->start();

    // Has to follow the creation of the widgets, since the table knows them by object name only.
    placeControls(this, kPlaces);
    frConProperties->hide();
    frIFUOptions->hide();
    // Log lines written before this call without naming a list are lost.
    IUModule::setLogList(List1);

    connect(lblIFUMessages, &UpdaterPageLabel::clicked, this, &frmMain::lblIFUMessages_Click);
    connect(lblIFUServerDetails, &UpdaterPageLabel::clicked, this,
            &frmMain::lblIFUServerDetails_Click);
    connect(lblIFUOptions, &UpdaterPageLabel::clicked, this, &frmMain::lblIFUOptions_Click);
    connect(cmdStartAutoUpdate, &QPushButton::clicked, this, &frmMain::cmdStartAutoUpdate_Click);
    connect(cmdUpdateServer, &QPushButton::clicked, this, &frmMain::cmdUpdateServer_Click);
    // List1_DblClick asks the list for its current item, so the item that the signal carries is
    // dropped.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    for (int i = 0; i < 2; ++i)
        connect(TestConnection[i], &QPushButton::clicked, this,
                [this, i] { TestConnection_Click(i); });
}

frmMain::~frmMain() = default;

// --- Load ------------------------------------------------------------------------------------

void frmMain::Form_Load() {
    static constexpr char kProc[] = "Form_Load";
    static constexpr int kTrayIconLine = 15;
    // The numbers are the line numbers shown in an error box, and a failure stays within its own
    // step. The order matters: the properties (7) name the language pack (8), whose texts the
    // auto-update button is compared with (14); the file lists must be filled (11) before the
    // settings select in them (13); and the settings must be in place before step 14 reads its
    // check box.
    const std::pair<int, std::function<void()>> steps[] = {
        {1,
         [] {
             // A second copy ends at once and silently; the first is not brought forward.
             if (PreviousInstanceRunning()) {
                 EndProgramNow(0);
                 return;
             }
             ListenForLaterInstances();
         }},
        {2,
         [] {
             if (g_exceptionFilterInstaller)
                 g_exceptionFilterInstaller();
             else
                 MExceptionHandler::InstallExceptionFilter();
         }},
        {3, [] { SetRegistryRoots(); }},
        {4, [] { CurrentStationPath() = App::path(); }},
        {5,
         [this] {
             placeControls(this, kFramePlaces);
             frConProperties->hide();
             frIFUOptions->hide();
             resizeToTwips(this, kWindowWidth, kWindowHeight);
         }},
        {6, [] { SettingsRegistry().Init(CRegistry::HKEY_CURRENT_USER); }},
        {7, [] { LoadProperties(); }},
        {8, [] { LoadLanguage(GenProperties.LanguagePack); }},
        {9,
         [this] {
             SetColors(this, false);
             ShowLocal(this);
             // This is showPage and not switchPage because switchPage also saves. The boxes are
             // filled only at step 13, so saving now would write their initial contents over the
             // stored settings.
             showPage(Page::Messages);
         }},
        {10, [this] { setWindowTitle(captionText()); }},
        {11,
         [this] {
             for (QComboBox* list : cboFileUpload) {
                 list->clear();
                 // The stored setting is the position in this list, 0 for the XML file and 1 for
                 // the text file. Another order would change the meaning of settings already
                 // saved.
                 list->addItem(QStringLiteral("NowOnAir.xml"));
                 list->addItem(QStringLiteral("NowOnAir.txt"));
                 list->setCurrentIndex(0);
             }
         }},
        {12, [this] { lblIFUTitle->setText(captionText()); }},
        {13, [this] { LoadLocProperties(); }},
        {14,
         [this] {
             // The click handler is a toggle; it starts updating here because the button still
             // carries its start caption.
             if (chkStartIFUAuto->isChecked()) cmdStartAutoUpdate_Click();
         }},
        {kTrayIconLine,
         [this] {
             oSysTrayIcon = std::make_unique<CSysTrayIcon>(g_trayShellFactory ? g_trayShellFactory()
                                                                              : nullptr);
             connect(oSysTrayIcon.get(), &CSysTrayIcon::IconEvent, this,
                     &frmMain::oSysTrayIcon_IconEvent);
             oSysTrayIcon->Init(this, nullptr, 2, nullptr, kTrayRightButtonDown);
             oSysTrayIcon->setIcon(windowIcon());
             oSysTrayIcon->setToolTip(QLatin1String(kTrayToolTip));
             // If this fails, the object stays in place without a shown icon, which is why
             // changeEvent asks shown() as well as testing the pointer.
             oSysTrayIcon->ShowIcon();
         }},
    };
    for (const auto& [line, body] : steps) {
        if (line == kTrayIconLine) {
            // A desktop without a notification area is no fault of the updater: the start goes
            // on without a box, and the reason is kept once in the errors file and the window's
            // own log.
            runStep(kProc, body, [](const QString& description, QAnyStringView) {
                const QString text = description + QStringLiteral("\r\nin brivonupdater.frmMain.") +
                                     QLatin1String(kProc) + QStringLiteral(" at line ") +
                                     QString::number(kTrayIconLine);
                LoggingModule::SaveLogERROR(text);
                skipOnError(kProc, [&] {
                    AddLogLine(QStringLiteral("-No notification area: ") + description);
                });
            });
        } else {
            boxOnError(kProc, line, body);
        }
        // Step 1 ends the program when another copy is running; without this check the remaining
        // steps would still be carried out.
        if (ProgramEnded()) return;
    }
}

// --- Settings --------------------------------------------------------------------------------

void frmMain::LoadLocProperties() {
    const QString key = InternetUpdaterKey();
    CRegistry& registry = SettingsRegistry();
    for (const SettingRow& row : kSettings) {
        // Each row has its own guard, so a value that cannot be used leaves its box unchanged and
        // the rows after it still load.
        skipOnError("in brivonupdater.frmMain.LoadLocProperties ", [&] {
            // The invalid QVariant given as default marks a missing value, so a stored empty text
            // is not mistaken for one. With UploadNextXML2 missing, UploadNextXML is read instead,
            // and "1" applies if that is missing too.
            QVariant stored = registry.GetValue(key, QLatin1String(row.valueName), QVariant());
            if (!stored.isValid() && row.olderName)
                stored = registry.GetValue(key, QLatin1String(row.olderName), QVariant());
            const QString text =
                stored.isValid() ? stored.toString() : QString::fromLatin1(row.byDefault);
            switch (row.kind) {
                case Kind::Text:
                    control<QLineEdit>(this, row.control)->setText(text);
                    break;
                case Kind::Password:
                    control<QLineEdit>(this, row.control)->setText(UserSecret::open(text));
                    break;
                case Kind::ListPosition: {
                    auto* list = control<QComboBox>(this, row.control);
                    const int position = storedNumber(text);
                    // Positions count from 0: with the two entries of step 11, 0 and 1 are
                    // accepted, while -1 or 2 raises error 380 and the list keeps its current
                    // entry.
                    if (position < 0 || position >= list->count())
                        throw VbError(380, QStringLiteral("brivonupdater.frmMain"));
                    list->setCurrentIndex(position);
                    break;
                }
                case Kind::CheckState: {
                    // The saved form " 1" reads as 1 and checks the box. Any number other than 0
                    // and 1 raises error 380, and the box keeps the state it had.
                    const int state = storedNumber(text);
                    if (state != 0 && state != 1)
                        throw VbError(380, QStringLiteral("brivonupdater.frmMain"));
                    control<QCheckBox>(this, row.control)->setChecked(state == 1);
                    break;
                }
            }
        });
    }
    // Set even when single rows failed. endOnSignal uses it to tell whether the boxes have been
    // through a load and may be saved.
    m_settingsLoaded = true;
}

void frmMain::SaveLocProperties() {
    const QString key = InternetUpdaterKey();
    CRegistry& registry = SettingsRegistry();
    // Guarded apart from the rows, so the values are still tried when the key cannot be created.
    skipOnError("in brivonupdater.frmMain.SaveLocProperties ", [&] { registry.CreateKey(key); });
    for (const SettingRow& row : kSettings) {
        skipOnError("in brivonupdater.frmMain.SaveLocProperties ", [&] {
            const QString name = QLatin1String(row.valueName);
            switch (row.kind) {
                case Kind::Text:
                    // A "%...%" reference is kept expandable; other texts are stored plain.
                    registry.SetValue(key, name, control<QLineEdit>(this, row.control)->text(),
                                      REG_EXPAND_SZ);
                    break;
                case Kind::Password: {
                    const QString typed = control<QLineEdit>(this, row.control)->text();
                    // The store receives only the sealed form, which LoadLocProperties opens
                    // again. An empty box is stored as it comes out of the sealing and clears the
                    // saved password; it is not treated as a failure.
                    const QString sealed = UserSecret::seal(typed);
                    // A password that could not be sealed keeps what the store holds.
                    if (!typed.isEmpty() && sealed.isEmpty())
                        throw VbError(5, QStringLiteral("brivonupdater.frmMain"),
                                      QStringLiteral("The password could not be sealed"));
                    registry.SetValue(key, name, sealed, REG_SZ);
                    break;
                }
                // Written as " 0" or " 1". A list without a selection would give "-1", which the
                // next load refuses, leaving the list at its first entry.
                case Kind::ListPosition:
                    registry.SetValue(
                        key, name,
                        numberText(control<QComboBox>(this, row.control)->currentIndex()), REG_SZ);
                    break;
                case Kind::CheckState:
                    registry.SetValue(
                        key, name,
                        numberText(control<QCheckBox>(this, row.control)->isChecked() ? 1 : 0),
                        REG_SZ);
                    break;
            }
        });
    }
}

// --- Automatic update, Update Now, local copy ------------------------------------------------

bool frmMain::autoUpdateOn() const {
    // The button's caption is the state itself: it shows the stop text while automatic updating is
    // on. Timer1 cannot answer this, because it is stopped during a run. Whoever changes the
    // caption or the language text must keep the two equal.
    return cmdStartAutoUpdate->text() == LangText(QStringLiteral("cmdStopAutoUpdate"));
}

void frmMain::cmdStartAutoUpdate_Click() {
    static constexpr char kProc[] = "cmdStartAutoUpdate_Click";
    // Compares with the start text, so every other caption takes the stop branch. The steps are
    // guarded one by one, and a failure in one does not prevent the next.
    if (cmdStartAutoUpdate->text() == LangText(QStringLiteral("cmdStartAutoUpdate"))) {
        boxOnError(kProc, 1, [&] { Timer1->start(); });
        boxOnError(kProc, 2, [&] {
            cmdStartAutoUpdate->setText(LangText(QStringLiteral("cmdStopAutoUpdate")));
        });
        boxOnError(kProc, 3, [&] {
            // A test uses the same FTPWizard1 as the uploads, so both test buttons are off while
            // an automatic upload could begin.
            for (QPushButton* b : TestConnection) b->setEnabled(false);
        });
    } else {
        boxOnError(kProc, 4, [&] { Timer1->stop(); });
        boxOnError(kProc, 5, [&] {
            cmdStartAutoUpdate->setText(LangText(QStringLiteral("cmdStartAutoUpdate")));
        });
        boxOnError(kProc, 6, [&] {
            for (QPushButton* b : TestConnection) b->setEnabled(true);
        });
    }
}

void frmMain::cmdUpdateServer_Click() {
    static constexpr char kHere[] = "in brivonupdater.frmMain.cmdUpdateServer_Click ";
    if (m_closing) return;
    // A request made while the uploads run (a new item found meanwhile) is taken up after them.
    if (m_uploading) {
        // A flag and not a count: three requests during one run lead to a single further run,
        // which sends the files as they are then.
        m_updateQueued = true;
        return;
    }
    m_uploading = true;
    do {
        // Cleared before the work and not after it, so a request that arrives during this pass is
        // still there when the loop condition is tested.
        m_updateQueued = false;
        skipOnError(kHere, [&] { CopyFilesLocally(); });
        // Server 0 is finished, retries included, before server 1 begins. A server without an
        // address returns at once, and a failure with the first does not hold back the second.
        skipOnError(kHere, [&] { StartUpload(0); });
        skipOnError(kHere, [&] { StartUpload(1); });
        skipOnError(kHere, [&] { AddLogLine(QString(kSeparatorLength, QChar('-'))); });
    } while (m_updateQueued && !m_closing && !ProgramEnded());
    m_uploading = false;
    skipOnError(kHere, [&] {
        // Timer1_Timer stops the timer before it starts a run, so it has to be started again here.
        // The caption is asked because the user may have switched automatic updating off
        // meanwhile.
        if (autoUpdateOn()) Timer1->start();
    });
}

void frmMain::CopyFilesLocally() {
    static constexpr char kHere[] = "in brivonupdater.frmMain.CopyFilesLocally ";
    if (!chkCopyLocalFiles->isChecked()) return;
    for (QLineEdit* box : txtLocalCopy) {
        skipOnError(kHere, [&] {
            const QString folder = box->text();
            // A return inside these lambdas ends only the current folder or file, like a continue;
            // the loops go on. An empty box or a folder that is not there is passed over without a
            // log line.
            if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
            AddLogLine(QStringLiteral("Uploading local files to ") + folder);
            for (const char* name : kExportFiles) {
                skipOnError(kHere, [&] {
                    const QString source = exportsFolder() + QLatin1String(name);
                    if (!QFileInfo::exists(source)) return;
                    const QString target = QDir(folder).filePath(QLatin1String(name));
                    // Replace through a temporary copy, so a failed copy keeps the old file.
                    const QString part = target + QStringLiteral(".part");
                    // QFile::copy and QFile::rename do not overwrite, so a part file left from
                    // earlier has to go before the copy, and the old target before the rename.
                    QFile::remove(part);
                    if (!QFile::copy(source, part))
                        throw VbError(75, QStringLiteral("brivonupdater.frmMain"));
                    QFile::remove(target);
                    if (!QFile::rename(part, target)) {
                        QFile::remove(part);
                        throw VbError(75, QStringLiteral("brivonupdater.frmMain"));
                    }
                });
            }
        });
    }
}

// --- Upload engine ---------------------------------------------------------------------------

QString frmMain::CustomFilename() {
    // Only the last part of the stored text is used: "../other/page.htm" becomes "page.htm". A
    // text that ends in a slash gives an empty name, which StartUpload takes as no custom file.
    const QString stored = SettingsRegistry()
                               .GetValue(InternetUpdaterKey(), QStringLiteral("CustomFilename"),
                                         QStringLiteral("customexportfile.htm"))
                               .toString();
    // A name in the export folder, never a path elsewhere.
    return QFileInfo(stored).fileName();
}

namespace {

// The ".upl" copy of an export file, renewed before each upload (the studio may rewrite the
// export file meanwhile). A copy that cannot be made ends the upload.
void renewUploadCopy(const QString& file) {
    const QString copy = file + QStringLiteral(".upl");
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        throw VbError(75, QStringLiteral("brivonupdater.frmMain"),
                      QStringLiteral("Path/File access error: ") + copy);
    // Without an export file there is no error and no copy either, since the old copy is already
    // gone. For the two XML lists StartUpload checks that the export file exists before it queues
    // the copy.
    if (QFileInfo::exists(file) && !QFile::copy(file, copy))
        throw VbError(75, QStringLiteral("brivonupdater.frmMain"),
                      QStringLiteral("Path/File access error: ") + copy);
}

}  // namespace

namespace {
// The waits before the three retries of an upload.
constexpr int kRetryWaitMs[] = {3000, 6000, 12000};
}  // namespace

// Sends the chosen export file, then the two XML lists and the custom file where they apply, to
// one server. Opening the connection, logging in, changing the folder and sending form one
// attempt. After a failure the whole attempt is repeated up to three times, so files that had
// already arrived are sent again. Exceptions end the upload with a log line and do not reach the
// caller.
void frmMain::StartUpload(qint16 ServerIndex) {
    static constexpr char kProc[] = "StartUpload";
    const int i = ServerIndex;
    if (i < 0 || i > 1) return;
    // Starts as true, so only a box that was read and found empty skips the server.
    bool serverSet = true;
    boxOnError(kProc, 1, [&] { serverSet = !txtFtpHost[i]->text().isEmpty(); });
    if (!serverSet) return;
    boxOnError(kProc, 2, [&] {
        AddLogLine(LangText(QStringLiteral("msgUploadingFile")) + ' ' + txtFilename[i]->text());
    });
    boxOnError(kProc, 3, [&] { cmdUpdateServer->setEnabled(false); });

    try {
        // Read once, so typing during a retry wait does not switch servers half-way. The remote
        // name, the two check boxes and the custom file name, by contrast, are read anew for each
        // attempt.
        const QString address = txtFtpHost[i]->text();
        const QString user = txtUserName[i]->text();
        const QString password = txtPassword[i]->text();
        const QString folder = txtRemoteDirectory[i]->text();
        const QString exports = exportsFolder();
        const QString local = exports + cboFileUpload[i]->currentText();
        const QString history = exports + QStringLiteral("AirPlayHistory.xml");
        const QString next = exports + QStringLiteral("AirPlayNext.xml");
        // The three copies are made before the first attempt, so a retry sends the same content
        // even when the export files have changed since. The custom file has no copy and is sent
        // as it stands.
        renewUploadCopy(local);
        renewUploadCopy(history);
        renewUploadCopy(next);

        FtpClient& ftp = FTPWizard1;
        int attempt = 0;
        for (;;) {
            const QString remoteName = txtFilename[i]->text();
            bool failed = false;
            AddLogLine(QStringLiteral("-Opening Internet Connection"));
            if (!ftp.OpenInternetConnection(FtpClient::FTP_CONNECTION_DIRECT, QString())) {
                AddLogLine(QStringLiteral("-Internet open error: ") +
                           ftp.GetlastErrorDescription());
                failed = true;
            } else {
                AddLogLine(QStringLiteral("--Opening FTP Site ") + address);
                if (!ftp.OpenFTPConnection(address, user, password)) {
                    AddLogLine(QStringLiteral("--") + LangText(QStringLiteral("lsMsgConError")) +
                               QStringLiteral(": ") + ftp.GetlastErrorDescription());
                    failed = true;
                } else {
                    AddLogLine(QStringLiteral("---Connection made"));
                    // Kept apart from failed: it skips the transfers but leaves failed false, so
                    // the loop ends after this attempt.
                    bool folderFailed = false;
                    if (!folder.isEmpty()) {
                        if (ftp.SetCurrentDirectory(folder)) {
                            AddLogLine(QStringLiteral("---Changed directory to ") + folder);
                        } else {
                            // A folder that is not there is not retried.
                            AddLogLine(QStringLiteral("---Change Directory Error: ") +
                                       ftp.GetlastErrorDescription());
                            folderFailed = true;
                        }
                    }
                    if (!folderFailed) {
                        // One transfer: the line for the log, the local path and the name on the
                        // server. Collecting them first lets one loop handle the sending and its
                        // errors for all files.
                        struct Send {
                            QString line;
                            QString path;
                            QString remote;
                        };
                        // The chosen file comes first and is queued without a test for its
                        // existence; if it is missing, the log shows an upload error.
                        QList<Send> sends{{QStringLiteral("---Uploading file ") + remoteName,
                                           local + QStringLiteral(".upl"), remoteName}};
                        // The per-server boxes choose whether the two XML lists go.
                        if (chkUploadHistory[i]->isChecked() && QFileInfo::exists(history))
                            sends.append({QStringLiteral("---Uploading file AirPlayHistory.xml"),
                                          history + QStringLiteral(".upl"),
                                          QStringLiteral("AirPlayHistory.xml")});
                        if (chkUploadNextXML[i]->isChecked() && QFileInfo::exists(next))
                            sends.append({QStringLiteral("---Uploading file AirPlayNext.xml"),
                                          next + QStringLiteral(".upl"),
                                          QStringLiteral("AirPlayNext.xml")});
                        const QString custom = CustomFilename();
                        // No check box controls the custom file: it goes along whenever it exists
                        // in the export folder.
                        if (!custom.isEmpty() && QFileInfo::exists(exports + custom))
                            sends.append({QStringLiteral("---Uploading ") + custom,
                                          exports + custom, custom});
                        for (const Send& send : sends) {
                            AddLogLine(send.line);
                            if (ftp.UploadFTPFileWithControl(send.path, send.remote, true)) {
                                AddLogLine(QStringLiteral("---File uploaded successfully!"));
                            } else {
                                AddLogLine(QStringLiteral("---Upload error: ") +
                                           ftp.GetlastErrorDescription());
                                // The first failed transfer ends the attempt. The files after it
                                // are not tried now, and the next attempt starts again with the
                                // first file.
                                failed = true;
                                break;
                            }
                        }
                    }
                }
            }
            // Left after a complete upload, after a folder that could not be entered, and when the
            // window is closing.
            if (!failed || m_closing || ProgramEnded()) break;
            ++attempt;
            // Counts the failures. The first three lead to waits of 3, 6 and 12 seconds through
            // indexes 0 to 2; the fourth gives up here, which also keeps the index below within
            // the array.
            if (attempt > 3) {
                AddLogLine(QStringLiteral("**ABORTING UPLOAD**. Could not upload to server ") +
                           address);
                break;
            }
            AddLogLine(QStringLiteral("Retry ") + QString::number(attempt));
            // Closed before the wait, because the next attempt opens the connection from the
            // beginning.
            ftp.CloseInternetConnection();
            // A server that went away gets time to come back; the window answers meanwhile.
            QEventLoop wait;
            QTimer::singleShot(Clock::scaledInterval(kRetryWaitMs[attempt - 1]), &wait,
                               &QEventLoop::quit);
            // Timers and buttons work during this nested loop. A marker found by Timer1 reaches
            // cmdUpdateServer_Click, where m_uploading turns it into a queued request, and a close
            // request found by Timer2 sets m_closing, so the flags are tested right after the
            // wait.
            wait.exec();
            if (m_closing || ProgramEnded()) break;
        }
        ftp.CloseInternetConnection();
        AddLogLine(QStringLiteral("Closed Internet Connection"));
        // Only the chosen file's copy is deleted here; those of the two XML lists stay until
        // renewUploadCopy replaces them.
        const QString chosenCopy = local + QStringLiteral(".upl");
        if (QFileInfo::exists(chosenCopy)) QFile::remove(chosenCopy);
        cmdUpdateServer->setEnabled(true);
    } catch (...) {
        // An exception skips the normal end of the upload, so the button is enabled here too;
        // otherwise Update Now would stay grey.
        skipOnError("in brivonupdater.frmMain.StartUpload ", [&] {
            AddLogLine(QStringLiteral("Cancelled Upload"));
            cmdUpdateServer->setEnabled(true);
        });
    }
}

// Takes the same path as StartUpload through opening, login and folder change, but sends no file
// and does not retry. The outcome is shown in a box as well as in the log.
void frmMain::TestConnection_Click(int Index) {
    static constexpr char kHere[] = "in frmMain.TestConnection_Click ";
    const int i = Index;
    if (i < 0 || i > 1 || m_uploading) return;  // one FTP connection at a time
    // Becomes true after the login when no folder is given, otherwise only after the folder
    // change. Without an address it stays false, so the failure box appears although no connection
    // was tried.
    bool success = false;
    bool addressSet = false;
    guarded(kHere, [&] { List1->clear(); });
    guarded(kHere, [&] { addressSet = !txtFtpHost[i]->text().isEmpty(); });
    if (addressSet) {
        guarded(kHere, [&] {
            AddLogLine(LangText(QStringLiteral("msgUploadingFile")) + ' ' + txtFilename[i]->text());
        });
        guarded(kHere, [&] { cmdUpdateServer->setEnabled(false); });
        try {
            FtpClient& ftp = FTPWizard1;
            const QString address = txtFtpHost[i]->text();
            const QString user = txtUserName[i]->text();
            const QString password = txtPassword[i]->text();
            const QString folder = txtRemoteDirectory[i]->text();
            AddLogLine(QStringLiteral("-Opening Internet Connection"));
            if (!ftp.OpenInternetConnection(FtpClient::FTP_CONNECTION_DIRECT, QString())) {
                AddLogLine(QStringLiteral("-Internet open error: ") +
                           ftp.GetlastErrorDescription());
            } else {
                AddLogLine(QStringLiteral("--Opening FTP Site ") + address);
                if (!ftp.OpenFTPConnection(address, user, password)) {
                    AddLogLine(QStringLiteral("--FTP Site connect error: ") +
                               ftp.GetlastErrorDescription());
                } else {
                    AddLogLine(QStringLiteral("---Connection made"));
                    if (folder.isEmpty()) {
                        success = true;
                    } else if (ftp.SetCurrentDirectory(folder)) {
                        AddLogLine(QStringLiteral("---Changed directory to ") + folder);
                        success = true;
                    } else {
                        AddLogLine(QStringLiteral("---Change Directory Error: ") +
                                   ftp.GetlastErrorDescription());
                    }
                }
            }
            ftp.CloseInternetConnection();
            AddLogLine(QStringLiteral("Closed Internet Connection"));
            cmdUpdateServer->setEnabled(true);
        } catch (...) {
            skipOnError("in brivonupdater.frmMain.TestConnection_Click ", [&] {
                AddLogLine(QStringLiteral("Cancelled Upload"));
                cmdUpdateServer->setEnabled(true);
            });
            // After an exception the log line is the only answer; neither result box is shown.
            return;
        }
    }
    if (success) {
        ShowMessageBox(LangText(QStringLiteral("ConnectionOK")), programTitle(), MsgIcon::None);
    } else {
        // Brings the log with the reason into view behind the box. It goes through switchPage, so
        // the settings are saved as well.
        lblIFUMessages_Click();
        ShowMessageBox(LangText(QStringLiteral("lsMsgConError")), programTitle(), MsgIcon::None);
    }
}

// --- Timers ----------------------------------------------------------------------------------

bool frmMain::UpdaterOnline(const QString& startText, const QString& endText, const QTime& now) {
    const std::optional<OleDate> start = DateFormat::parse(startText);
    const std::optional<OleDate> end = DateFormat::parse(endText);
    // One unreadable time is enough to lift the limit, so an empty start or end box means always
    // online.
    if (!start || !end) return true;  // no window
    // A full date lies after every time of day.
    if (start->datePart() != 0 || end->datePart() != 0) return false;
    auto minuteOf = [](const OleDate& t) {
        const QTime time = t.time();
        // Counts whole minutes since midnight and ignores the seconds, so the end minute belongs
        // to the window until it is over.
        return time.hour() * 60 + time.minute();
    };
    const int from = minuteOf(*start);
    const int to = minuteOf(*end);
    const int at = now.hour() * 60 + now.minute();
    // Both ends count. 08:00 to 17:00 is 480 to 1020, and 17:00:59 is still inside. 22:00 to 06:00
    // is 1320 to 360 and runs past midnight: 23:30 (1410) and 05:00 (300) are inside, 12:00 (720)
    // is not. Equal times leave a window of one minute.
    return from <= to ? (from <= at && at <= to) : (at >= from || at <= to);
}

void frmMain::Timer1_Timer() {
    static constexpr char kHere[] = "in brivonupdater.frmMain.Timer1_Timer ";
    if (m_closing) return;
    // Stays true when the check itself fails, so an error there does not hold back the updates.
    bool online = true;
    skipOnError(kHere, [&] {
        online = UpdaterOnline(txtStartTime->text(), txtEndTime->text(), Clock::now().time());
    });
    // The marker file is left alone here, so an item reported outside the online times is uploaded
    // at the first tick inside them.
    if (!online) {
        skipOnError(kHere, [&] { lblOnline->setText(QStringLiteral("Inactive")); });
        return;
    }
    skipOnError(kHere, [&] { lblOnline->setText(QStringLiteral("Active")); });
    const QString marker = exportsFolder() + QStringLiteral("NowOnAir.xml.new");
    if (!QFileInfo::exists(marker)) return;
    // Stopped for the length of the run; cmdUpdateServer_Click starts it again at its end. If that
    // call only queues the request, the run already in progress starts the timer when it finishes.
    skipOnError(kHere, [&] { Timer1->stop(); });
    // Removed before the upload, so a marker written while the upload runs stands for a new item
    // and is found afterwards.
    skipOnError(kHere, [&] { QFile::remove(marker); });
    skipOnError(kHere, [&] { AddLogLine(LangText(QStringLiteral("msgDetectedNewTrack"))); });
    skipOnError(kHere, [&] { cmdUpdateServer_Click(); });
}

void frmMain::Timer2_Timer() {
    static constexpr char kHere[] = "in brivonupdater.frmMain.Timer2_Timer ";
    skipOnError(kHere, [&] {
        if (Timer1->isActive()) {
            // The bar goes from 1 to 10 and then back to 1, so its movement shows that Timer1 is
            // waiting for a new item. It stands at 0 while that timer is stopped.
            if (ProgressBar1->value() > 9) ProgressBar1->setValue(0);
            ProgressBar1->setValue(ProgressBar1->value() + 1);
        } else {
            ProgressBar1->setValue(0);
        }
    });
    // The flag keeps endOnCloseRequest from being entered twice: the event processing inside it
    // could let this timer fire again.
    if (m_closing || !QFileInfo::exists(UpdaterCloseRequestFile())) return;
    endOnCloseRequest();
}

void frmMain::endOnSignal() {
    // The user's own exit without its question: the settings are kept, a transfer stops.
    m_closing = true;
    // Follows the setting of m_closing, so an upload whose transfer is broken off finds the flag
    // set and leaves its loop instead of retrying.
    FtpClient::abortAll();
    // Boxes not filled from the settings yet would be saved over them.
    if (m_settingsLoaded)
        skipOnError("in brivonupdater.frmMain.Form_Unload ", [&] { Form_Unload(); });
    else
        skipOnError("in brivonupdater.frmMain.Form_Unload ", [&] { oSysTrayIcon.reset(); });
    EndProgramNow(0);
}

// Ends the program at the request of another process, without a question. Unlike endOnSignal it
// does not go through Form_Unload, so text typed since the last page change is not saved.
void frmMain::endOnCloseRequest() {
    m_closing = true;
    // The request file has to go, or the next start would find it with its first Timer2 tick and
    // end again.
    skipOnError("in brivonupdater.frmMain.Timer2_Timer ",
                [] { QFile::remove(UpdaterCloseRequestFile()); });
    skipOnError("in brivonupdater.frmMain.Timer2_Timer ",
                [] { QCoreApplication::processEvents(); });
    // A running transfer stops and its thread is joined before the end.
    FtpClient::abortAll();
    // Destroying the object takes a shown icon out of the notification area while the program can
    // still do so.
    skipOnError("in brivonupdater.frmMain.Timer2_Timer ", [&] { oSysTrayIcon.reset(); });
    EndProgramNow(0);
}

// --- Pages ------------------------------------------------------------------------------------

void frmMain::showPage(Page page) {
    // For the messages page both frames are hidden, which uncovers List1 at the same place.
    // Otherwise the chosen frame is also raised, so that it lies above the list.
    frConProperties->setVisible(page == Page::ServerDetails);
    frIFUOptions->setVisible(page == Page::Options);
    if (page != Page::Messages)
        (page == Page::ServerDetails ? frConProperties : frIFUOptions)->raise();
    auto bold = [](QLabel* label, bool on) {
        QFont f = label->font();
        f.setBold(on);
        label->setFont(f);
    };
    bold(lblIFUMessages, page == Page::Messages);
    bold(lblIFUServerDetails, page == Page::ServerDetails);
    bold(lblIFUOptions, page == Page::Options);
}

void frmMain::switchPage(Page page) {
    skipOnError("in brivonupdater.frmMain.switchPage ", [&] { showPage(page); });
    // What was typed on the page being left is stored here, as there is no save button. The
    // separate guard lets the saving go ahead even when showing the page failed.
    skipOnError("in brivonupdater.frmMain.switchPage ", [&] { SaveLocProperties(); });
}

void frmMain::lblIFUMessages_Click() { switchPage(Page::Messages); }
void frmMain::lblIFUServerDetails_Click() { switchPage(Page::ServerDetails); }
void frmMain::lblIFUOptions_Click() { switchPage(Page::Options); }

void frmMain::List1_DblClick() {
    skipOnError("in brivonupdater.frmMain.List1_DblClick ", [&] {
        // There may be no current item, for instance in an empty list; the box then appears
        // without text.
        const QListWidgetItem* item = List1->currentItem();
        ShowMessageBox(item ? item->text() : QString(), programTitle(), MsgIcon::None);
    });
}

// --- Notification area -----------------------------------------------------------------------

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    skipOnError("in brivonupdater.frmMain.Form_Resize ", [&] {
        // Without a notification-area icon the minimised window stays in the task bar.
        if (isMinimized() && oSysTrayIcon && oSysTrayIcon->shown())
            QTimer::singleShot(0, this, [this] {
                // Runs from the event loop once the state change has been dealt with. The window
                // may have been restored by then, so its state is tested again before it is
                // hidden.
                if (isMinimized()) hide();
            });
    });
}

void frmMain::oSysTrayIcon_IconEvent(qint32 SysTrayIconEvent) {
    // The other mouse messages, the double click and the right press among them, have no effect in
    // this window.
    if (SysTrayIconEvent != kTrayLeftButtonDown) return;
    skipOnError("in brivonupdater.frmMain.oSysTrayIcon_IconEvent ", [&] {
        // Clears only the minimised flag, so a maximised window comes back maximised. Without
        // this, show() would bring the hidden window back still minimised.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    });
}

// --- Closing ---------------------------------------------------------------------------------

bool frmMain::Form_QueryUnload() {
    // Starts as false, so a question that cannot be shown does not keep the window open.
    bool cancel = false;
    skipOnError("in brivonupdater.frmMain.Form_QueryUnload ", [&] {
        cancel = ShowMessageBox(LangText(QStringLiteral("msgCloseUpdater")), programTitle(),
                                MsgIcon::Question, MsgButtons::YesNo) == kMsgNo;
    });
    return cancel;
}

// Reached from closeEvent after the user has agreed, and from endOnSignal without a question. The
// parts are guarded one by one, so the tray icon goes even when the settings cannot be saved.
void frmMain::Form_Unload() {
    static constexpr char kProc[] = "Form_Unload";
    boxOnError(kProc, 1, [&] { SaveLocProperties(); });
    boxOnError(kProc, 2, [&] {
        if (frmError::loaded()) UnloadWindow(frmError::instance());
    });
    // The icon leaves the notification area with its object.
    boxOnError(kProc, 3, [&] { oSysTrayIcon.reset(); });
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A close that arrives once the unloading has begun is accepted at once; otherwise the user
    // would be asked again and the settings saved a second time.
    if (m_unloading) {
        event->accept();
        return;
    }
    // Every close that reaches the window is the user's (close box or window menu).
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    // Set before Form_Unload, because an error box shown there can let a further close event in.
    m_unloading = true;
    Form_Unload();
    event->accept();
    UnloadWindow(this);
    emit unloaded();
}

}  // namespace brivon
