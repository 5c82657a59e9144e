/*
 * Takes the program from its first checks to the main view, and back down to its end or a restart.
 * Main runs the numbered steps of runMain, which reach the other subsystems through the hooks in
 * g_services and note the missing ones in g_absent. Most steps stand in their own guarded block,
 * so a failure costs one step, while ProgramEnded is tested after steps that may end the program.
 * TerminateProgram undoes the start-up in a fixed order and, for a restart, queues Main again in
 * the same process.
 */
#include "shell/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/EnvironmentChecks.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModule.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/StepLine.h"
#include "core/Windows.h"
#include "core/frmGen_IntroScreen.h"
#include "core/frmWait_Alone.h"
#include "data/AirWriter.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DateFormat.h"
#include "platform/StoredPath.h"
#include "platform/db/Query.h"
#include "platform/settings/SettingsStore.h"
#include "shell/RunMarker.h"
#include "shell/StartupServices.h"
#include "shell/StationConnection.h"
#include "shell/Studio_Exclusive.h"

namespace brivon {

namespace {

constexpr const char* kMain = "in Brivon01_Studio.General.Main ";
// Subsystems found missing in the current start, each once however many of its hooks are asked
// for; runMain empties it.
QStringList g_absent;

// Filled from outside through startupServices. Main does not reset it, so the hooks also serve a
// restart.
StartupServices g_services;

void noteAbsent(const QString& subsystem) {
    if (!g_absent.contains(subsystem)) g_absent << subsystem;
}

// A step whose subsystem may be missing from this program: runs it, or says on the step line
// (or in the debug file, for steps without a line of their own) that it is absent.
template <class F>
bool ifPresent(const F& service, const QString& subsystem, bool onStepLine) {
    // Only tests the hook; the caller makes the call itself when this returns true. With
    // onStepLine the caller must have written a step first, for the result to belong to.
    if (service) return true;
    noteAbsent(subsystem);
    if (onStepLine)
        ReportStepResult(kSubsystemAbsent);
    else
        SaveDEBUG(subsystem + QStringLiteral(": ") + kSubsystemAbsent);
    return false;
}

// Each statement has its own guard, so when one delete fails the next is still tried.
void deleteRows(const QString& statement) {
    guarded(kMain, [&statement] {
        db::Query q(MainConnection());
        if (!q.prepare(statement) || !q.exec()) throw std::runtime_error(q.error().toStdString());
    });
}

// The coming breaks and forced clocks found by the previous run go; those that aired stay, so
// that a start within their minute does not list them again (each instance airs once), until
// the pruning of old rows takes them.
void forgetComingEvents() {
    // COALESCE makes an empty flag count as not aired. Aired rows go once they are dated before
    // yesterday: with today at 45000 the condition ends in "< 44999.0", so a row of 44999.5 stays.
    // The number is written with a decimal point in any locale, as SQL needs.
    deleteRows(QStringLiteral("DELETE FROM Com_BreakInsertionInfo WHERE "
                              "COALESCE(fldComBroadcasted, 0) = 0 OR fldRealBreakDate < %1")
                   .arg(Clock::today().addDays(-1).value(), 0, 'f', 1));
    deleteRows(QStringLiteral("DELETE FROM tblForceClocks_InsertionInfo WHERE "
                              "COALESCE(fldFCBroadcasted, 0) = 0 OR fldFCDate < %1")
                   .arg(Clock::today().addDays(-1).value(), 0, 'f', 1));
}

}  // namespace

StartupServices& startupServices() { return g_services; }
QStringList StartupReport() { return StepLineHistory(); }
QStringList AbsentSubsystems() { return g_absent; }

// --- Registry roots and close requests -------------------------------------------------------

QString GetInstanceName(const QString& programFolder) {
    // Reduces the folder to its last part, in capitals and with underscores for spaces:
    // "D:/Radio/My Studio" gives "MY_STUDIO". A path without a separator is used whole. One that
    // ends in a separator gives an empty name, so pass the folder without it.
    static constexpr char kHere[] = "in GetInstanceName ";
    QString name;
    skipOnError(kHere, [&] {
        QString path = QDir::toNativeSeparators(programFolder);
        // toNativeSeparators turns slashes into backslashes on Windows only; this makes the search
        // below work on other platforms too.
        path.replace('/', '\\');
        const qsizetype last = path.lastIndexOf('\\');
        name = last < 0 ? path : path.mid(last + 1);
        name.replace(' ', '_');
        name = name.toUpper();
    });
    return name;
}

QString GetInstanceName() { return GetInstanceName(App::path()); }

// The three keys hang on the folder's name, so a renamed program folder reads and writes under
// different keys. runMain calls this ahead of the first use of the settings.
void SetRegistryRoots() {
    const QString root =
        QStringLiteral("Software\\Brivon Tessaron\\InstanceFolders\\") + GetInstanceName();
    setRegistryRootKey(root);
    setInternetUpdaterKey(root + QStringLiteral("\\Internet Updater"));
    setBackupModuleKey(root + QStringLiteral("\\Backup Module"));
}

QString BackupCloseRequestFile() { return App::path() + QStringLiteral("/BNTNBACKUP.JCL"); }
QString UpdaterCloseRequestFile() { return App::path() + QStringLiteral("/BNTNFTP.JCL"); }

void ClearCloseRequests() {
    static constexpr char kHere[] = "in ClearCloseRequests ";
    skipOnError(kHere, [&] {
        ReportStep(QStringLiteral("Clearing Temporary Files"));
        // Removing a file that does not exist merely returns false, so the usual case with no
        // leftovers needs no test.
        QFile::remove(BackupCloseRequestFile());
        QFile::remove(UpdaterCloseRequestFile());
    });
}

void WriteCloseRequests() {
    static constexpr char kHere[] = "in WriteCloseRequests ";
    skipOnError(kHere, [&] {
        const QString line = QStringLiteral("Brivon Tessaron closed at ") +
                             DateFormat::format(Clock::nowOle(), QStringLiteral("c")) +
                             QStringLiteral("\r\n");
        const QByteArray bytes = CodePage::toSystem(line);
        for (const QString& path : {BackupCloseRequestFile(), UpdaterCloseRequestFile()}) {
            QFile f(path);
            // Append creates a missing file and keeps earlier lines of an existing one. A file
            // that cannot be opened is passed over, and the other one is still written.
            if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                f.write(bytes);
                f.close();
            }
        }
    });
}

// --- Companions ------------------------------------------------------------------------------

bool StartCompanion(const QString& fileName, QString* error, bool normalWindow) {
    const QString program = StoredPath::matchCase(App::path() + '/' + fileName);
    if (!QFileInfo(program).isFile() || !QFileInfo(program).isExecutable()) {
        if (error) *error = QStringLiteral("File not found: ") + program;
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({});
    process.setWorkingDirectory(App::path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets a copy of this program's environment, which may already hold the variable. A
    // normal window therefore needs it removed, not just left unset.
    if (normalWindow)
        env.remove(QStringLiteral("BRIVON_START_MINIMIZED"));
    else
        env.insert(QStringLiteral("BRIVON_START_MINIMIZED"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        if (error) *error = QStringLiteral("The program %1 could not be started").arg(program);
        return false;
    }
    return true;
}

// The presence of the broadcaster's file alone decides. Without it the answer is false; with it
// the program must also start, or the function throws and gives no answer.
bool CheckMotherStation() {
    ReportStep(QStringLiteral("Checking if this is a motherstation"));
    const QString file = StoredPath::matchCase(App::path() + QStringLiteral("/BNTN2-BS.EXE"));
    if (!QFileInfo(file).isFile()) return false;
    ReportStep(QStringLiteral("Loading Commercial Synchro Broadcaster"));
    QString error;
    // Only the bare name is passed on, since StartCompanion puts the application folder in front
    // itself.
    if (!StartCompanion(QFileInfo(file).fileName(), &error))
        throw std::runtime_error(error.toStdString());
    return true;
}

// --- Main ------------------------------------------------------------------------------------

namespace {
// True while runMain works. The start-up turns the event loop several times, so a stop request can
// arrive in the middle of it.
bool g_inMain = false;
// Remembers such a stop until Main can carry it out.
bool g_terminationAsked = false;

void runMain();
}  // namespace

void Main() {
    g_inMain = true;
    runMain();
    g_inMain = false;
    // A stop asked for while the start-up turned the event loop waits for the start-up to end.
    if (g_terminationAsked && !ProgramEnded()) RequestTermination();
}

void RequestTermination() {
    g_terminationAsked = true;
    if (g_inMain) return;
    // Cleared before the shutdown, so that a later Main does not find an old request and stop
    // again.
    g_terminationAsked = false;
    TerminateProgram(true, false);
}

namespace {

// Runs the steps in order. A return inside a guarded lambda leaves only that lambda, so each step
// that may end the program is followed by a ProgramEnded test out here; without it the remaining
// steps would run in a program that is ending.
void runMain() {
    // A restart enters here again in the same process, so the marks of the previous round have to
    // go first.
    ResetProgramEnded();
    ClearStepLineHistory();
    g_absent.clear();
    StartupServices& s = g_services;

    // 1. Network path.
    if (IsNetworkPath(App::path())) {
        ShowMessageBox(QStringLiteral("Brivon is not allowed to run through the network. You must "
                                      "install Brivon on your computer and connect to this "
                                      "computers databases through Brivon Control Panel > Options "
                                      "> General Properties > LAN"),
                       App::title(), MsgIcon::Exclamation);
        EndProgramNow();
        return;
    }
    // 2, 3. The good copies of the properties leave this thread from the first save on.
    KeepGoodCopiesInBackground();
    SetRegistryRoots();
    // What the start-up changes in the settings store (a first start's defaults, the language
    // pack's font, the log folders' fixes) goes to disk in one write as it ends, after the first
    // sound: each write is two flushes of this thread.
    SettingsBatch startUpSettings;
    ConnectLocal();
    if (ProgramEnded()) return;

    // 4. From here every failure is reported and the next step follows.
    guarded(kMain, [] { SettingsRegistry().Init(CRegistry::HKEY_CURRENT_USER); });

    guarded(kMain, [] {
        const QString screen = CheckScreenResolution();
        if (ProgramEnded() || screen == QLatin1String("OK")) return;
        ShowMessageBox(QStringLiteral("Your screen resolution (") + screen +
                           QStringLiteral(") is too low for Brivon to run. Your resolution must be "
                                          "1024x768 or higher.") +
                           QStringLiteral("\r\nBrivon will not start-up"),
                       App::title(), MsgIcon::Critical);
        // Ends the program from within the lambda; the test after the block is what stops the
        // start-up.
        EndProgramNow();
    });
    if (ProgramEnded()) return;

    guarded(kMain, [] {
        if (PreviousInstanceRunning()) ActivatePreviousInstance();
    });
    if (ProgramEnded()) return;
    guarded(kMain, [] { CheckRunningInstance(); });
    if (ProgramEnded()) return;
    guarded(kMain, [] { ListenForLaterInstances(); });

    // 9.
    guarded(kMain, [] {
        frmGen_IntroScreen::instance()->show();
        // Lets the intro screen paint before the longer steps that follow.
        QCoreApplication::processEvents();
    });
    guarded(kMain, [] { CheckDateTimeFormat(); });
    if (ProgramEnded()) return;
    guarded(kMain, [] { ClearCloseRequests(); });
    guarded(kMain, [] { DoCheckup(); });
    if (ProgramEnded()) return;
    guarded(kMain, [] { RepairAndCompactDatabase(); });
    // What the previous run left: its marker, when it did not end cleanly.
    PreviousRun previousRun;
    guarded(kMain, [&previousRun] { previousRun = BeginRunMarker(); });
    // The air's writes leave this thread from the first item on.
    guarded(kMain, [] { AirWriter::start(); });
    guarded(kMain, [] { SetDefaultCustomExportCode(); });

    // 15. Backup module.
    guarded(kMain, [] {
        ReportStep(QStringLiteral("Loading Backup Module"));
        QString error;
        // The throw is caught by the guard, so a missing backup module is reported and the
        // start-up goes on.
        if (!StartCompanion(QStringLiteral("brivonbackup"), &error))
            throw std::runtime_error(error.toStdString());
    });
    // 16. Network share.
    guarded(kMain, [&s] {
        if (s.establishNetworkShares) {
            s.establishNetworkShares();
        } else {
            // The step line is written here only when the hook is missing; ifPresent is then
            // called just to record that, and its result is not needed.
            ReportStep(QStringLiteral("Establishing Network Shares"));
            ifPresent(s.establishNetworkShares, QStringLiteral("Network share"), true);
        }
    });
    // 17. Audio engine.
    guarded(kMain, [&s] {
        ReportStep(QStringLiteral("Initializing Audio Outputs"));
        if (!ifPresent(s.initSoundEngine, QStringLiteral("Audio engine"), true)) return;
        // Zero is the hook's success value; any other number leads to the message below. The
        // start-up still continues after it, so the program can be opened to change the card.
        if (s.initSoundEngine() == 0) {
            ReportStepResult(QStringLiteral("Done"));
            return;
        }
        ShowMessageBox(QStringLiteral("There was serious trouble initializing the main audio "
                                      "playback card. The studio will not be able to playback "
                                      "unless you change card or playback system"),
                       QStringLiteral("No compatible soundcard"), MsgIcon::Critical);
        ReportStepResult(QStringLiteral("SERIOUS PROBLEM"));
    });
    if (ProgramEnded()) return;
    // 18. The run's first log line: the log folders are checked first, so a fresh installation
    // keeps it and a log folder on a missing disk falls back instead of being made there.
    guarded(kMain, [] {
        ProgramStartTime = Clock::nowOle();
        CheckLogFolders();
        SaveMainLog(QStringLiteral("**** APPLICATION STARTED"));
    });

    // 19. Station connection.
    guarded(kMain, [&s, &previousRun] {
        // Without automatic connection station 0 is opened. Otherwise the chosen station is tried
        // first, and only when that fails does the program fall back to station 0 and pass 0 to
        // selectStation. The coming events are forgotten in the first case only.
        if (GenProperties.AutoConnect == 0) {
            ConnectRemote(0);
            if (ProgramEnded()) return;
            // A break that had begun to sound keeps its row: its other spots come back alone.
            MarkSoundedBreaks(previousRun);
            // Has to follow the marking above, because it deletes each row whose flag is still 0.
            forgetComingEvents();
            return;
        }
        const bool connected = ConnectRemote(GenProperties.StationAutoConnect);
        if (ProgramEnded() || connected) return;
        ConnectRemote(0);
        if (ProgramEnded()) return;
        // Optional without a note: a missing hook is skipped and does not appear among the absent
        // subsystems.
        if (s.selectStation) s.selectStation(0);
    });
    if (ProgramEnded()) return;
    guarded(kMain, [&previousRun] { PrepareRestartCatchUp(previousRun); });

    // 20-22.
    guarded(kMain, [&s] {
        if (ifPresent(s.loadControlPanel, QStringLiteral("Control panel"), false))
            s.loadControlPanel();
    });
    guarded(kMain, [] { CheckProperLogDir(); });
    guarded(kMain, [&s] {
        ReportStep(QStringLiteral("Establishing Communication Port"));
        // The step was announced just before, so a missing listener is shown as this step's
        // result.
        if (!ifPresent(s.initListening, QStringLiteral("Network command listener"), true)) return;
        ReportStepResult(s.initListening() ? QStringLiteral("Success") : QStringLiteral("Failure"));
    });
    // 23.
    guarded(kMain, [] { MotherStationState = CheckMotherStation(); });
    // 24.
    guarded(kMain, [&s] {
        if (ifPresent(s.removeWaits, QStringLiteral("Music scheduling"), false)) s.removeWaits();
    });
    // 25.
    guarded(kMain, [] {
        // Stays on screen through the start mode and the first showing of the studio; the end of
        // the start-up makes sure that it goes.
        frmWait_Alone::instance()->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });

    // 26. Start mode.
    guarded(kMain, [&s] {
        // The fallback for two cases, a rebroadcast without a source and any start mode other than
        // 0 or 1. Events are cleared before manual mode is enabled. Both hooks are tested
        // separately, so one of them works without the other.
        auto manual = [&s] {
            if (ifPresent(s.clearAllEvents, QStringLiteral("Event scheduler"), false))
                s.clearAllEvents();
            if (ifPresent(s.enableManualMode, QStringLiteral("Playout engine"), false))
                s.enableManualMode();
        };
        const GeneralPropertiesRecord& g = GenProperties;
        if (g.StartMode == 0) {
            if (ifPresent(s.startAutoNow, QStringLiteral("Event scheduler"), false))
                s.startAutoNow();
        } else if (g.StartMode == 1) {
            // A card counts only when its value is exactly 1, the stream with any value but 0.
            // With StartMode 1, all three cards at 0 and StreamEnabled at 0, the user gets the
            // message and manual mode; with Card2Enabled at 1 the rebroadcast starts.
            const bool anySource = g.Card1Enabled == 1 || g.Card2Enabled == 1 ||
                                   g.Card3Enabled == 1 || g.StreamEnabled != 0;
            if (anySource) {
                if (ifPresent(s.enterRebroadcastMode, QStringLiteral("Studio window"), false))
                    s.enterRebroadcastMode();
                if (ifPresent(s.startRebroadcast, QStringLiteral("Event scheduler"), false))
                    s.startRebroadcast(0, g.RebroadcastSource);
            } else {
                ShowMessageBox(LangText(QStringLiteral("msgNoRebrActive")), App::title(),
                               MsgIcon::Exclamation);
                manual();
            }
        } else {
            manual();
        }
    });
    // 27.
    guarded(kMain, [&s] {
        if (ifPresent(s.initializeTimers, QStringLiteral("Studio window"), false))
            s.initializeTimers();
    });
    // 28-30.
    guarded(kMain, [] {
        ReportStep(QStringLiteral("System is up. Initializing main view"));
        QCoreApplication::processEvents();
    });
    guarded(kMain, [&s] {
        // The events are turned even when there is no studio window, so what the earlier steps
        // queued is handled before the intro screen goes.
        if (ifPresent(s.studioShow, QStringLiteral("Studio window"), false)) s.studioShow();
        QCoreApplication::processEvents();
    });
    guarded(kMain, [&s] {
        frmGen_IntroScreen::instance()->hide();
        // The studio window hides the wait window when it is activated; without one, nobody would.
        if (!s.studioWindowLoaded || !s.studioWindowLoaded()) {
            if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
        }
    });
    guarded(kMain, [&startUpSettings] {
        // Written explicitly so that a failure can be reported with the file's path. The early
        // returns above do not come through here.
        if (!startUpSettings.write())
            throw std::runtime_error(
                QStringLiteral("Cannot write the settings store %1")
                    .arg(QDir::toNativeSeparators(SettingsStore::filePath()))
                    .toStdString());
    });
}

}  // namespace

// --- End and restart -------------------------------------------------------------------------

void TerminateProgram(bool StopStudio, bool Restart) {
    static constexpr char kHere[] = "in TerminateProgram ";
    StartupServices& s = g_services;
    try {
        SaveDEBUG(QStringLiteral("TERMINATE BRIVON ORDERED"));
        QCoreApplication::processEvents();
        frmWait_Alone* wait = frmWait_Alone::instance();
        wait->lblPleaseWait->setText(LangText(QStringLiteral("msgShutingDown")));
        wait->show();
        // Comes before anything is closed or unloaded; a failed save therefore takes the short way
        // out through the catch.
        if (!SaveProperties()) throw std::runtime_error("The properties could not be saved");
        QCoreApplication::processEvents();
        if (s.hideLogIn) s.hideLogIn();
        QCoreApplication::processEvents();
        // The studio is stopped only on request and only when its window is loaded. An unset hook
        // counts as not loaded, and each of the two calls inside is optional too.
        if (StopStudio && s.studioWindowLoaded && s.studioWindowLoaded()) {
            if (s.stopEverything) s.stopEverything();
            if (s.studioResetLayout) s.studioResetLayout();
        }
    } catch (const std::exception& e) {
        ShowMessageBox(QString::fromUtf8(e.what()), App::title(), MsgIcon::Information);
        // Returns to this function, so the return below is needed to keep the steps after the
        // catch from running.
        EndProgramNow();
        return;
    }

    skipOnError(kHere, [] { SaveMainLog(QStringLiteral("**** BRIVON TERMINATED BY USER")); });
    skipOnError(kHere, [] { WriteCloseRequests(); });
    skipOnError(kHere, [] {
        LanguageDictionary::instance().clear();
        QCoreApplication::processEvents();
    });
    skipOnError(kHere, [StopStudio] { CloseDatabases(StopStudio); });
    skipOnError(kHere, [] { AirWriter::stop(); });
    skipOnError(kHere, [] {
        // The good copies are written on another thread since the start-up, so the program waits
        // for them here before it goes on to end. A failure is raised only to be noted by
        // skipOnError.
        if (!DrainGoodCopies())
            throw std::runtime_error("The good copies of the properties were not all written");
    });
    skipOnError(kHere, [] { UnloadAllWindows(); });
    skipOnError(kHere, [&s] {
        if (s.shutdownSoundEngine) s.shutdownSoundEngine();
    });
    skipOnError(kHere, [&s] {
        if (s.unloadControlPanel) s.unloadControlPanel();
        // Lets the control panel's pending events run before the log-in window is unloaded, and
        // again after it.
        QCoreApplication::processEvents();
        if (s.unloadLogIn) s.unloadLogIn();
        QCoreApplication::processEvents();
    });
    skipOnError(kHere, [] { StationsConnection().close(); });
    skipOnError(kHere, [] { QCoreApplication::processEvents(); });

    if (Restart) {
        // Main runs again from the event loop, once the handler that asked for the restart has
        // returned: it must not rebuild windows while that handler is still on the stack.
        StopListeningForLaterInstances();
        // Main begins a new marker; one left standing would make this round look like a run that
        // did not end cleanly. The normal end below removes it for the same reason.
        EndRunMarker();
        QTimer::singleShot(0, qApp, [] { Main(); });
        return;
    }
    SaveDEBUG(QStringLiteral("TERMINATE BRIVON FINISHED. CLOSING LAST PROCESS"));
    EndRunMarker();
    // Last, after the run marker is closed, because nothing after it can be relied on to run.
    EndProgramNow(0);
}

}  // namespace brivon
