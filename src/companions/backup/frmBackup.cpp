/*
 * Runs the backup program's window, its notification-area icon and its schedule. Form_Load reads
 * the settings, clears leftovers and starts three timers: one refreshes the times and starts a run
 * when it is due, one watches for the close request file, one blinks a failure text. A run, due or
 * clicked, goes through MakeBackupSequence, which serves the enabled targets in turn on the UI
 * thread. Because events are processed during a run, m_inSequence keeps a second run out and
 * m_ending stops the remaining targets. Ways out after the load meet in endProgram, which saves
 * the settings first.
 */
#include "companions/backup/frmBackup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "companions/backup/BackupFiles.h"
#include "companions/backup/BackupPropertiesModule.h"
#include "companions/backup/frmBackupSettings.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPicture.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/WindowGeometry.h"
#include "platform/Clock.h"
#include "platform/DateDiff.h"
#include "platform/DateFormat.h"
#include "platform/OleDate.h"
#include "shell/Startup.h"

namespace brivon {

namespace {

// Becomes null by itself when the window is destroyed, so loaded() then answers false and
// instance() builds a new one.
QPointer<frmBackup> g_instance;
std::function<std::unique_ptr<TrayShell>()> g_trayShellFactory;
std::function<void(QWidget*)> g_settingsOpener;

constexpr const char* kHere = "in brivonbackup.frmBackup ";
constexpr int kIdleCheckMs = 1000;  // how soon a stop asked during a backup run is taken
constexpr const char* kIntroKey = "lblBackupMainIntro";
constexpr const char* kIntroText =
    "This utility helps you backup the Brivon database(s) so you will be able to retrieve them in "
    "the case of loss due to hard disk problems, power failure etc. ";

// Left, top, width and height in twips, 1440 to the inch: the window's 7680 by 4200 are 512 by 280
// pixels at 96 dpi. The names are the object names that make sets in the constructor, so a control
// renamed there must be renamed here.
constexpr ControlPlace kPlaces[] = {
    {"lblBackupTitle", {240, 120, 7200, 375}},
    {"lblStationName", {240, 555, 7200, 300}},
    {"lblBackupMainIntro", {240, 960, 7200, 900}},
    {"lblActiveBackups", {240, 1980, 1900, 285}},
    {"lblInfoActiveBackups", {2200, 1980, 5240, 285}},
    {"lblLastBackup", {240, 2340, 1900, 285}},
    {"lblInfoLastBackup", {2200, 2340, 5240, 285}},
    {"lblNextBackup", {240, 2700, 1900, 285}},
    {"lblInfoNextBackup", {2200, 2700, 5240, 285}},
    {"lblBackupInProgress", {240, 3120, 4000, 285}},
    {"cmdBackupNow", {240, 3540, 2400, 420}},
    {"lblBackupSettings", {2900, 3610, 2200, 285}},
    {"lblTerminateService", {5200, 3610, 2240, 285}},
};
constexpr int kWindowWidth = 7680;
constexpr int kWindowHeight = 4200;

// The parent owns the control. The text is applied to labels and buttons only, classes derived
// from them included.
template <class W>
W* make(QWidget* parent, const char* name, const char* text = nullptr) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QPushButton, W>)
        if (text) w->setText(QString::fromUtf8(text));
    return w;
}

// "General Date" of the program's own forms.
// A backup time, or nothing where there is none (no backup made yet: not 31/12/1899).
QString backupTime(double lastBackup, double value) {
    // The first argument decides whether anything is shown, the second is what is shown. The next
    // backup needs both: without a last backup its computed time would be a day around 1900.
    return lastBackup <= 0 ? QString()
                           : DateFormat::format(OleDate(value), QStringLiteral("General Date"));
}

QString stationName() { return LocalProperties.LocalStationName; }

// A lone "/" stays, as it names the root; "/mnt/copies//" becomes "/mnt/copies".
QString withoutTrailingSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

}  // namespace

// Emitted for the release of any mouse button. The signal comes last because a receiver may end
// the program.
void BackupClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    emit clicked();
}

// Only builds and connects. The timers stay stopped until the end of Form_Load, so no tick works
// with settings that have not been read.
frmBackup::frmBackup() {
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Brivon Tessaron Backup"));
    // Set here and not only in instance(), so a window constructed directly is found as well.
    g_instance = this;
    tmrAutoClose = new QTimer(this);
    tmrAutoClose->setInterval(5000);
    tmrBackups = new QTimer(this);
    tmrBackups->setInterval(1000);
    tmrErrorBlinker = new QTimer(this);
    tmrErrorBlinker->setInterval(500);
    lblBackupTitle = make<QLabel>(this, "lblBackupTitle", "Brivon Tessaron Backup");
    QFont title = lblBackupTitle->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 3);
    lblBackupTitle->setFont(title);
    lblStationName = make<QLabel>(this, "lblStationName");
    lblBackupMainIntro = make<QLabel>(this, "lblBackupMainIntro", kIntroText);
    lblBackupMainIntro->setWordWrap(true);
    lblActiveBackups = make<QLabel>(this, "lblActiveBackups", "Backups:");
    lblInfoActiveBackups = make<QLabel>(this, "lblInfoActiveBackups");
    lblLastBackup = make<QLabel>(this, "lblLastBackup", "Last Backup:");
    lblInfoLastBackup = make<QLabel>(this, "lblInfoLastBackup");
    lblNextBackup = make<QLabel>(this, "lblNextBackup", "Next Backup:");
    lblInfoNextBackup = make<QLabel>(this, "lblInfoNextBackup");
    lblBackupInProgress = make<QLabel>(this, "lblBackupInProgress", "Back Up In Progress...");
    lblBackupInProgress->hide();
    cmdBackupNow = make<QPushButton>(this, "cmdBackupNow", "Backup Now");
    lblBackupSettings = make<BackupClickLabel>(this, "lblBackupSettings", "Backup Settings");
    lblTerminateService = make<BackupClickLabel>(this, "lblTerminateService", "Terminate Service");
    for (QLabel* link : {static_cast<QLabel*>(lblBackupSettings), static_cast<QLabel*>(lblTerminateService)}) {
        link->setCursor(Qt::PointingHandCursor);
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
    }
    connect(tmrAutoClose, &QTimer::timeout, this, &frmBackup::tmrAutoClose_Timer);
    connect(tmrBackups, &QTimer::timeout, this, &frmBackup::tmrBackups_Timer);
    connect(tmrErrorBlinker, &QTimer::timeout, this, &frmBackup::tmrErrorBlinker_Timer);
    connect(cmdBackupNow, &QPushButton::clicked, this, &frmBackup::cmdBackupNow_Click);
    connect(lblBackupSettings, &BackupClickLabel::clicked, this, &frmBackup::lblBackupSettings_Click);
    connect(lblTerminateService, &BackupClickLabel::clicked, this,
            &frmBackup::lblTerminateService_Click);
}

frmBackup::~frmBackup() = default;

frmBackup* frmBackup::instance() {
    if (!g_instance) g_instance = new frmBackup;
    return g_instance;
}

// Unlike instance(), asks without creating the window.
bool frmBackup::loaded() { return !g_instance.isNull(); }

// Read once, while Form_Load builds the icon, so it has to be set before the load.
void frmBackup::setTrayShellFactory(std::function<std::unique_ptr<TrayShell>()> factory) {
    g_trayShellFactory = std::move(factory);
}

// Read at each click on the settings link, so it can be set at any time. With none set, the
// program's own dialog opens.
void frmBackup::setSettingsOpener(std::function<void(QWidget*)> opener) {
    g_settingsOpener = std::move(opener);
}

// --- Load ------------------------------------------------------------------------------------

void frmBackup::Form_Load() {
    // Every step is skipped on an error and the next one runs.
    const std::function<void()> steps[] = {
        [] {
            SettingsRegistry().Init(CRegistry::HKEY_CURRENT_USER);
            SetRegistryRoots();
        },
        [] {
            // The program folder's own records, whatever station the studio is connected to.
            CurrentStationPath().clear();
            LoadProperties();
        },
        [] { LoadBackupProperties(); },
        [] {
            // What a run killed half-way left behind.
            const BackupPropertiesRecord& p = BackupProperties();
            // Needs the folders read in the step before. The mirror is left out because its files
            // are copied straight into it, with no dated folders to clean up.
            for (const QString& folder : {p.PrimaryFolder, p.SecondaryFolder})
                BackupFiles::removeUnfinishedBackups(withoutTrailingSlash(folder), stationName());
        },
        [this] {
            placeControls(this, kPlaces);
            resizeToTwips(this, kWindowWidth, kWindowHeight);
            LoadLanguage(GenProperties.LanguagePack);
            ShowLocal(this);
            // Set again after the language steps, so the title ends as this fixed text whatever
            // they did.
            setWindowTitle(QStringLiteral("Brivon Tessaron Backup"));
        },
        [this] { lblStationName->setText(stationName()); },
        [this] { GetBackupCountAndFreeSpace(); },
        [this] {
            BackupTray = std::make_unique<CSysTrayIcon>(g_trayShellFactory ? g_trayShellFactory()
                                                                           : nullptr);
            // Connected before the icon is set up and shown, so that none of its events is missed.
            connect(BackupTray.get(), &CSysTrayIcon::IconEvent, this,
                    &frmBackup::BackupTray_IconEvent);
            BackupTray->Init(this, nullptr, 2, nullptr, kTrayRightButtonDown);
            // The program's picture when the application has no icon of its own.
            BackupTray->setIcon(windowIcon().isNull() ? QIcon(programPicture(64)) : windowIcon());
            BackupTray->setToolTip(QStringLiteral("TN Backup Service \r\n") + stationName());
            BackupTray->ShowIcon();
        },
    };
    for (const auto& step : steps) skipOnError("in brivonbackup.frmBackup.Form_Load ", step);
    // Set even when steps failed. From here on endWhenIdle takes the way that saves the settings.
    m_loaded = true;
    tmrBackups->start();
    tmrErrorBlinker->start();
    tmrAutoClose->start();
}

// --- Schedule ----------------------------------------------------------------------------------

void frmBackup::tmrBackups_Timer() {
    // A sequence started by a click may give the timers a turn: never start a second one inside it.
    if (m_inSequence || m_ending) return;
    const BackupPropertiesRecord& p = BackupProperties();
    // Refreshed at each tick, so a finished run or a changed interval shows within about a second
    // without further calls.
    skipOnError(kHere, [&] { lblInfoLastBackup->setText(backupTime(p.LastBackup, p.LastBackup)); });
    // An interval below one hour counts as one (the stored value stays).
    const double next = p.LastBackup + std::max<int>(1, p.HoursInterval) / 24.0;
    skipOnError(kHere, [&] { lblInfoNextBackup->setText(backupTime(p.LastBackup, next)); });
    // Stays false if the calculation fails; the next tick tries again.
    bool due = false;
    skipOnError(kHere, [&] {
        // Seconds left until the next backup: 0 or a negative number means due. A time that passed
        // while the program was not running is therefore caught up at the first tick, and so is
        // the very first backup, as a LastBackup of 0 lies far in the past.
        due = DateDiff(u"s", OleDate::fromDateTime(Clock::now()), OleDate(next)) < 1;
    });
    if (!due) return;
    // MakeBackupSequence starts both timers again when it is done.
    tmrBackups->stop();
    tmrAutoClose->stop();
    MakeBackupSequence();
}

void frmBackup::MakeBackupSequence() {
    if (m_inSequence) return;
    m_inSequence = true;
    skipOnError(kHere, [&] {
        // An earlier failure may have replaced this text, and the blinker may have left the label
        // hidden. Both are undone before the new run. The built-in text serves when the language
        // has none.
        const QString intro = LangText(QLatin1String(kIntroKey));
        lblBackupMainIntro->setText(intro.isEmpty() ? QString::fromUtf8(kIntroText) : intro);
        lblBackupMainIntro->show();
        m_error = false;
    });
    skipOnError(kHere, [&] {
        if (!isVisible()) return;
        lblBackupInProgress->show();
        // Lets the label be painted before the copying blocks the UI thread. Clicks are delivered
        // here too, which is why m_inSequence is set beforehand.
        QCoreApplication::processEvents();
    });
    // An unexpected error skips the rest of the run; the timers always run again.
    skipOnError(kHere, [&] {
        const QString source = App::path() + QStringLiteral("/Databases");
        const BackupPropertiesRecord& p = BackupProperties();
        // Only the value 1 switches a target on. A target that fails does not keep the next one
        // from being tried.
        if (p.EnablePrimary == 1) MakeBackup(source, p.PrimaryFolder);
        // The calls above process events, so the user may have ended the service meanwhile. The
        // return leaves only this lambda; the lines after it still run.
        if (m_ending) return;
        if (p.EnableSecondary == 1) MakeBackup(source, p.SecondaryFolder);
        if (m_ending) return;
        if (p.EnableMirror == 1) MakeMirror(p.MirrorFolder);
        GetBackupCountAndFreeSpace();
    });
    skipOnError(kHere, [&] { lblBackupInProgress->hide(); });
    // Outside skipOnError, so reached after a failed run too. Were the flag left set, no backup
    // would start again and close requests would be passed over.
    m_inSequence = false;
    tmrBackups->start();
    tmrAutoClose->start();
}

// Each early return leaves ok false and so counts as a failure, which leaves LastBackup as it was.
// A success on any one target moves the schedule on for all of them.
void frmBackup::MakeBackup(const QString& source, const QString& destination) {
    const QString folder = withoutTrailingSlash(destination);
    bool ok = false;
    QString error;
    skipOnError(kHere, [&] {
        if (folder.isEmpty()) return;
        const QString name = BackupFiles::backupFolderName(stationName(), Clock::now());
        QDir root(folder);
        QDir().mkdir(folder);  // it may exist already, or its parent be missing
        // Names differ by the second, so this is met when the same folder is used twice within one
        // second, for example as both primary and secondary.
        if (root.exists(name)) return;  // never mix two backups
        // Written under a name no backup has and renamed when whole: a run killed half-way
        // never leaves a folder that looks like a backup.
        const QString unfinished = BackupFiles::unfinishedName(name);
        // mkdir fails on an existing folder, so a leftover of the same name is cleared first.
        QDir(root.filePath(unfinished)).removeRecursively();
        if (!root.mkdir(unfinished)) return;
        // Both names lie in the same folder, so the rename moves no data and the backup appears
        // under its final name all at once.
        ok = BackupFiles::copyFolderFiles(source, root.filePath(unfinished), &error) &&
             root.rename(unfinished, name);
        // A copy that failed (a full disk) is no backup: its folder goes, or every failed run
        // would leave one more.
        if (!ok) QDir(root.filePath(unfinished)).removeRecursively();
    });
    if (!ok) {
        showFailure(destination);
        return;
    }
    skipOnError(kHere, [&] {
        // Comes after the copy, so the settings file inside a backup still holds the time of the
        // previous one.
        BackupProperties().LastBackup = OleDate::fromDateTime(Clock::now()).value();
        SaveBackupProperties();
    });
    // Reached only after a new backup is whole: a series of failed runs never deletes the older
    // ones.
    skipOnError(kHere, [&] { CheckMaxBackups(destination); });
}

// Copies straight into the folder, replacing files of the same name. Files that have since gone
// from "Databases" stay in the mirror, as copyFolderFiles deletes none of them.
void frmBackup::MakeMirror(const QString& folder) {
    bool ok = false;
    QString error;
    skipOnError(kHere, [&] {
        const QString target = withoutTrailingSlash(folder);
        if (target.isEmpty()) return;
        // Creates the last level only. With its parent missing the folder does not come into
        // being, and the copy then fails.
        QDir().mkdir(target);
        ok = BackupFiles::copyFolderFiles(App::path() + QStringLiteral("/Databases"), target, &error);
    });
    if (!ok) {
        showFailure(folder);
        return;
    }
    skipOnError(kHere, [&] {
        BackupProperties().LastBackup = OleDate::fromDateTime(Clock::now()).value();
        SaveBackupProperties();
    });
}

void frmBackup::showFailure(const QString& folder) {
    skipOnError(kHere, [&] {
        QString text = LangText(QStringLiteral("msgDiskFull"));
        // "/d" in the language text is the place for the folder.
        text.replace(QStringLiteral("/d"), folder, Qt::CaseSensitive);
        lblBackupMainIntro->setText(text);
        // Makes the blinker flash the text until the next run clears the flag.
        m_error = true;
        QCoreApplication::processEvents();
    });
}

void frmBackup::CheckMaxBackups(const QString& folder) {
    skipOnError(kHere, [&] {
        QCoreApplication::processEvents();
        // MaxBackups goes in as an age in days, not as a number of backups: with 15, several
        // backups a day are all kept until they are more than 15 days old.
        BackupFiles::removeOldBackups(folder, stationName(), BackupProperties().MaxBackups,
                                      Clock::now());
    });
}

void frmBackup::GetBackupCountAndFreeSpace() {
    skipOnError(kHere, [&] {
        // Count and free space are those of the primary folder only, even when just the other
        // targets are enabled.
        const QString primary = BackupProperties().PrimaryFolder;
        const qsizetype count = BackupFiles::backupFolders(primary, stationName()).size();
        lblInfoActiveBackups->setText(QString::number(count) + QStringLiteral(" (") +
                                      BackupFiles::freeSpaceText(primary) + QLatin1Char(' ') +
                                      LangText(QStringLiteral("lblSysFreeSpace")) +
                                      QLatin1Char(')'));
    });
}

void frmBackup::tmrErrorBlinker_Timer() {
    skipOnError(kHere, [&] {
        // isHidden reads the label's own state, whereas isVisible would also be false while the
        // whole window is hidden. Once the error is cleared, the other branch brings back a label
        // caught in its hidden phase.
        if (m_error)
            lblBackupMainIntro->setVisible(lblBackupMainIntro->isHidden());
        else if (lblBackupMainIntro->isHidden())
            lblBackupMainIntro->show();
    });
}

// --- Close request and end -------------------------------------------------------------------

void frmBackup::tmrAutoClose_Timer() {
    // During a run the request file stays where it is, and a later tick takes it up.
    if (m_inSequence || m_ending) return;
    const QString request = BackupCloseRequestFile();
    if (!QFileInfo::exists(request)) return;
    skipOnError(kHere, [&] {
        // A read-only request is made writable so that it can be removed; one left behind would
        // end the next start of the program within seconds. The program ends even if the removal
        // fails.
        QFile::setPermissions(request, QFile::permissions(request) | QFileDevice::WriteOwner);
        QFile::remove(request);
    });
    endProgram();
}

void frmBackup::lblTerminateService_Click() { endProgram(); }

void frmBackup::endWhenIdle() {
    // Before the load there is nothing to save, and saving would write over the settings.
    if (!m_loaded) {
        EndProgramNow(0);
        return;
    }
    // A backup run in progress finishes first, as it does for the close request.
    if (m_inSequence) {
        // Asks again at each interval until the run is over. Bound to this window, the call lapses
        // if the window is destroyed.
        QTimer::singleShot(Clock::scaledInterval(kIdleCheckMs), this, &frmBackup::endWhenIdle);
        return;
    }
    endProgram();
}

void frmBackup::endProgram() {
    if (m_ending) return;
    // Set first: it turns away a second call and makes the timer handlers and a run in progress
    // stop at their next check.
    m_ending = true;
    tmrBackups->stop();
    tmrAutoClose->stop();
    tmrErrorBlinker->stop();
    skipOnError(kHere, [] { SaveBackupProperties(); });
    // The icon goes while the program still runs. changeEvent tests for the null this leaves.
    skipOnError(kHere, [&] { BackupTray.reset(); });
    EndProgramNow(0);
}

// --- Window ----------------------------------------------------------------------------------

void frmBackup::cmdBackupNow_Click() { MakeBackupSequence(); }

void frmBackup::lblBackupSettings_Click() {
    skipOnError(kHere, [&] {
        if (g_settingsOpener) {
            g_settingsOpener(this);
        } else {
            // The dialog runs its own event loop while the timers go on, so a backup that falls
            // due can run while it is open.
            frmBackupSettings settings(this);
            settings.exec();
        }
    });
    // The primary folder may have been changed in the dialog.
    GetBackupCountAndFreeSpace();
}

void frmBackup::BackupTray_IconEvent(qint32 event) {
    if (event != kTrayLeftButtonDown) return;
    skipOnError(kHere, [&] {
        // show() alone would bring a minimised window back still minimised.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
    });
}

void frmBackup::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    skipOnError(kHere, [&] {
        // Without a notification-area icon the minimised window stays in the task bar.
        if (isMinimized() && BackupTray && BackupTray->shown())
            QTimer::singleShot(0, this, [this] {
                // Put off until the state change has been handled, then tested again, as the
                // window may have been restored meanwhile.
                if (isMinimized()) hide();
            });
    });
}

void frmBackup::closeEvent(QCloseEvent* event) {
    // The close box hides the window; the program runs on.
    if (!m_ending && event->spontaneous()) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

}  // namespace brivon
