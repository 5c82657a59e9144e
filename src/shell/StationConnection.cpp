#include "shell/StationConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "core/Windows.h"
#include "data/AirWriter.h"
#include "data/Connections.h"
#include "data/RotationIndexes.h"
#include "data/SongsSearchIndex.h"
#include "platform/Clock.h"
#include "platform/StoredPath.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/SqlScript.h"
#include "platform/db/TextOrder.h"
#include "platform/settings/SettingsStore.h"
#include "shell/SecurityModule.h"
#include "shell/StartupServices.h"

namespace brivon {

namespace {

constexpr const char* kConnectLocal = "in Brivon01_Studio.General.ConnectLocal ";
constexpr const char* kConnectRemote = "in Brivon01_Studio.General.ConnectRemote ";

// Calls a subsystem's service, or notes in the debug file that this program has none.
void callService(const std::function<void()>& service, const char* what) {
    if (service)
        service();
    else
        SaveDEBUG(QStringLiteral("%1: %2").arg(QLatin1String(what), kSubsystemAbsent));
}

bool readsTrue(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return false;
    const auto n = vb::textToNumber(t);
    return n && *n != 0;
}

void networkError(const QString& computer, const QString& description) {
    ShowMessageBox(QStringLiteral("Error Connecting to ") + computer + QStringLiteral("\r\n") +
                       QStringLiteral("Network Connection Error") + QStringLiteral("\r\n") +
                       QStringLiteral("The Brivon databases path is not accessible or has wrong "
                                      "access permissions. Please check them again and retry "
                                      "connecting.") +
                       QStringLiteral("\r\n") +
                       QStringLiteral("You might also be trying to connect to an older Tessaron "
                                      "installation.") +
                       QStringLiteral("\r\n") + description,
                   App::title(), MsgIcon::Critical, MsgButtons::Ok, true);
}

QString columnText(const db::Query& q, const char* column) { return q.text(QLatin1String(column)); }

}  // namespace

void ConnectLocal() {
    StartupServices& services = startupServices();
    guarded(kConnectLocal, [&] {
        ReportStep(QStringLiteral("Loading Local Properties"));
        LoadProperties();
    });
    guarded(kConnectLocal, [&] {
        const QString offer = ProgramSettings::getSetting(
            QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
            QStringLiteral("Show Select Language"), QStringLiteral("TRUE"));
        if (readsTrue(offer)) callService(services.showSelectLanguage, "Language choice");
    });
    guarded(kConnectLocal, [&] {
        ReportStepResult(QStringLiteral("Done"));
        const LanguagePackInfo pack = LoadLanguage(GenProperties.LanguagePack);
        if (pack.charset) GenProperties.Charset = *pack.charset;
        if (pack.studioFont) GenProperties.StudioFont = *pack.studioFont;
    });
    guarded(kConnectLocal, [&] { SaveProperties(); });

    ReportStep(QStringLiteral("Connecting to StationsList"));
    db::Connection& stations = StationsConnection();
    if (!stations.isOpen() &&
        !stations.open(stationsListPath(App::path()), uiConnectionOptions())) {
        // A damaged or missing list of remote stations does not keep this computer's own station
        // from the air: the damaged file is kept aside, a new empty list takes its place, and
        // the start goes on with the local station.
        const QString reason = stations.lastError();
        ReportStepResult(QStringLiteral("Damaged"));
        guarded(kConnectLocal, [&] { ReplaceStationsList(reason); });
        ReportStep(QStringLiteral("Connecting to StationsList"));
        if (!stations.isOpen()) {
            ReportStepResult(QStringLiteral("Not Available"));
            return;
        }
    }
    ReportStepResult(QStringLiteral("Connection Established"));
    // A list an earlier build wrote: its index of names rebuilt once in SQLite's own order.
    guarded(kConnectLocal, [&] {
        QString why;
        if (!db::ensureTextOrder(stations, nullptr, &why))
            throw std::runtime_error(
                ("The station list's index could not be rebuilt: " + why).toStdString());
    });
}

void ReplaceStationsList(const QString& reason) {
    const QString path = stationsListPath(App::path());
    QString kept;
    if (QFileInfo::exists(path)) {
        const QFileInfo info(path);
        kept = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
               QStringLiteral(".damaged-") +
               Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".") +
               info.suffix();
        if (!QFile::rename(path, kept))
            throw std::runtime_error(
                QStringLiteral("The station list %1 cannot be opened (%2) and cannot be moved "
                               "aside; the studio starts with this computer's station only.")
                    .arg(QDir::toNativeSeparators(path), reason)
                    .toStdString());
    }
    db::Connection::Options options = uiConnectionOptions();
    options.createIfMissing = true;
    db::Connection& stations = StationsConnection();
    QString error;
    // The shipped list's one table: an empty list, to which the properties window adds stations.
    const bool made =
        stations.open(path, options) &&
        db::runScript(
            stations,
            QStringLiteral("CREATE TABLE STATIONSLIST (AUID INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "StationName TEXT COLLATE NOCASE, StationPath TEXT COLLATE NOCASE, "
                           "StationComputer TEXT COLLATE NOCASE, StationComments TEXT COLLATE "
                           "NOCASE);\nCREATE INDEX idx_STATIONSLIST_StationName ON STATIONSLIST "
                           "(StationName);"),
            QStringLiteral("station list"), &error);
    if (!made && error.isEmpty()) error = stations.lastError();
    if (!made) stations.close();
    const QString message =
        (kept.isEmpty()
             ? QStringLiteral("The station list %1 is missing (%2).")
                   .arg(QDir::toNativeSeparators(path), reason)
             : QStringLiteral("The station list %1 is damaged (%2); it is kept as %3.")
                   .arg(QDir::toNativeSeparators(path), reason, QDir::toNativeSeparators(kept))) +
        (made ? QStringLiteral(" A new empty list takes its place; the studio starts with this "
                               "computer's station, and remote stations are to be added again.")
              : QStringLiteral(" No new list could be made (%1); the studio starts with this "
                               "computer's station only.")
                    .arg(error));
    ReportError(message + QStringLiteral("\r\n") + QString::fromUtf8(kConnectLocal));
    // Told where the operator looks too: the row waits for the station's database.
    skipOnError(kConnectLocal, [&] {
        LoggingModuleStudio::AddProblemWhenConnected(kept.isEmpty()
                                                         ? QStringLiteral("Station List Missing")
                                                         : QStringLiteral("Station List Damaged"),
                                                     message, 2);
    });
}

bool ConnectRemote(const QVariant& stationKey) {
    StartupServices& services = startupServices();
    guarded(kConnectRemote, [] { UnloadAllWindows(QStringLiteral("DNU")); });
    guarded(kConnectRemote, [] {
        db::Connection& main = MainConnection();
        if (main.isOpen() && !main.close())
            ShowMessageBox(QStringLiteral("Could not close database..."), App::title(),
                           MsgIcon::None);
    });

    const qint64 key = vb::toNumber(stationKey).value_or(0);
    QString failedComputer;
    QString failure;
    bool reached = false;
    try {
        ReportStep(QStringLiteral("Loading Remote Stations List"));
        if (services.pleaseWait) services.pleaseWait(LangText(QStringLiteral("PleaseWait")), 10);
        QCoreApplication::processEvents();

        if (key == 0) {
            SetLocalStation();
        } else {
            db::Query q(StationsConnection());
            if (!q.prepare(QStringLiteral("SELECT * FROM STATIONSLIST WHERE AUID = :key")) ||
                !q.exec({{QStringLiteral(":key"), key}}))
                throw std::runtime_error(q.error().toStdString());
            if (!q.next()) {
                Message(LangText(QStringLiteral("ConnectionFalse")));
                SetLocalStation();
                callService(services.getStations, "Login window station list");
                return false;
            }
            if (services.selectStation) services.selectStation(key);
            const QString computer = columnText(q, "StationComputer");
            const QString path = columnText(q, "StationPath");
            if (!ConnectionOK(false, computer, path)) {
                Message(LangText(QStringLiteral("ConnectionFalse")));
                SetLocalStation();
                failedComputer = computer;
                throw std::runtime_error(std::string());
            }
            CurrentStationComments() = columnText(q, "StationComments");
            CurrentStationComputer() = computer;
            CurrentStationName() = columnText(q, "StationName");
            CurrentStationPath() = path;
        }

        ReportStepResult(QStringLiteral("Loaded"));
        ReportStep(QStringLiteral("Connecting to main database"));
        // The station actually connected gives the folder, whatever its name says.
        const QString folder = CurrentStationPath().isEmpty()
                                   ? App::path()
                                   : StoredPath::resolve(CurrentStationPath());
        const QString file = StoredPath::matchCase(mainDatabasePath(folder));
        // SQLite would make an empty file of a missing one.
        if (!QFileInfo(file).isFile())
            throw std::runtime_error(
                QStringLiteral("Could not find file '%1'.").arg(file).toStdString());
        if (!MainConnection().open(file, uiConnectionOptions()))
            throw std::runtime_error(MainConnection().lastError().toStdString());
        ReportStepResult(QStringLiteral("Connected"));
        reached = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!reached) {
        if (failedComputer.isEmpty() && key != 0) {
            // The row was found: name its computer.
            db::Query q(StationsConnection());
            if (q.prepare(
                    QStringLiteral("SELECT StationComputer FROM STATIONSLIST WHERE AUID = :key")) &&
                q.exec({{QStringLiteral(":key"), key}}) && q.next())
                failedComputer = q.text(QStringLiteral("StationComputer"));
        }
        networkError(failedComputer, failure);
        return false;
    }

    // Schema check: a database without this table belongs to an older generation.
    {
        db::Query check(MainConnection());
        if (!check.prepare(QStringLiteral("SELECT * FROM Rebroadcast_ScheduleV2")) ||
            !check.exec()) {
            ShowMessageBox(QStringLiteral("The database you are trying to open is an older version "
                                          "than the version required. Please uninstall Brivon, "
                                          "delete its folder, re-install Brivon and IMPORT the "
                                          "older database."),
                           QStringLiteral("Catastrophic Failure"), MsgIcon::Critical,
                           MsgButtons::Ok, true);
            EndProgramNow();
            return false;
        }
        check.finish();
    }

    // A station an earlier build wrote has its NOCASE indexes in that build's order: rebuilt once,
    // before anything here writes through them.
    guarded(kConnectRemote, [&] {
        QString why;
        if (!db::ensureTextOrder(MainConnection(), nullptr, &why))
            throw std::runtime_error(
                ("The database's text indexes could not be rebuilt: " + why).toStdString());
    });
    guarded(kConnectRemote, [&] { HashPlainTextPasswords(MainConnection()); });
    // A database made before the songs lists' order indexes, or before the rotation indexes held
    // the categories, gets them once, here.
    guarded(kConnectRemote, [&] {
        if (!ensureSongsListIndexes(MainConnection()) || !ensureRotationIndexes(MainConnection()))
            throw std::runtime_error(MainConnection().lastError().toStdString());
    });
    // Songs another tool wrote since the last start are folded for the search now, not at the
    // first search.
    guarded(kConnectRemote, [&] {
        QString why;
        if (hasSongsSearchIndex(MainConnection()) &&
            !mendSongsSearch(MainConnection(), nullptr, &why))
            throw std::runtime_error(
                ("The songs search index could not be brought up to date: " + why).toStdString());
    });
    guarded(kConnectRemote,
            [&] { callService(services.clearUser, "Log-out of the current user"); });
    guarded(kConnectRemote, [&] {
        ReportStep(QStringLiteral("Loading General Properties"));
        LoadProperties();
        // What the start-up found before the database was open reaches the problems list now.
        skipOnError(kConnectRemote, [] { WriteKeptProblems(MainConnection()); });
        callService(services.getDefaultCategory, "Default commercial category");
        ReportStepResult(QStringLiteral("Done"));
    });
    guarded(kConnectRemote, [&] {
        ReportStep(QStringLiteral("Checking for voicetracks folder"));
        callService(services.checkVoiceTrackFolders, "Voice-track folders");
        ReportStepResult(QStringLiteral("OK"));
    });
    guarded(kConnectRemote, [&] {
        ReportStep(QStringLiteral("Loading Studio Module"));
        if (services.studioLoadFile)
            services.studioLoadFile();
        else
            ReportStepResult(kSubsystemAbsent);
    });
    guarded(kConnectRemote, [&] {
        if (services.pleaseWait) services.pleaseWait(LangText(QStringLiteral("PleaseWait")), 10);
        QCoreApplication::processEvents();
    });
    guarded(kConnectRemote, [&] {
        ReportStep(QStringLiteral("Loading Diduzudovo"));
        callService(services.unloadPlaylistEditor, "Playlist editor");
        ReportStepResult(QStringLiteral("Half way..."));
    });
    guarded(kConnectRemote, [&] {
        ReportStep(QStringLiteral("Loading User Security"));
        if (services.getUsers) {
            services.getUsers();
            ReportStepResult(QStringLiteral("Done"));
        } else {
            ReportStepResult(kSubsystemAbsent);
        }
    });
    guarded(kConnectRemote, [&] {
        const bool ownFolder =
            CurrentStationPath().isEmpty() || QFileInfo(CurrentStationPath()).canonicalFilePath() ==
                                                  QFileInfo(App::path()).canonicalFilePath();
        if (ownFolder && LocalProperties.OpenedByStudio == 0) {
            LocalProperties.OpenedByStudio = -1;
            SaveProperties();
        }
    });
    return true;
}

void CloseDatabases(bool unloadStudio) {
    static constexpr char kHere[] = "in CloseDatabases ";
    StartupServices& services = startupServices();
    skipOnError(kHere, [&] {
        if (unloadStudio && services.studioWindowLoaded && services.studioWindowLoaded() &&
            services.studioStopTimersAndUnload)
            services.studioStopTimersAndUnload();
    });
    // What the air handed its writer lands before the station's database closes.
    skipOnError(kHere, [] { AirWriter::drain(5000); });
    skipOnError(kHere, [&] {
        MainConnection().close();
    });
}

}  // namespace brivon
