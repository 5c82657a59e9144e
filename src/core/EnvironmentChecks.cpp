#include "core/EnvironmentChecks.h"

#include <sys/statfs.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/StepLine.h"
#include "core/Windows.h"
#include "core/frmGen_DateTimeFormatWarning.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"

namespace brivon {

// --- Network file system ---------------------------------------------------------------------

bool IsNetworkFileSystemType(long fsType) {
    switch (static_cast<unsigned long>(fsType) & 0xFFFFFFFFul) {
        case 0x6969ul:      // NFS
        case 0x517Bul:      // SMB
        case 0xFF534D42ul:  // CIFS
        case 0xFE534D42ul:  // SMB2
        case 0x5346414Ful:  // AFS
        case 0x6B414653ul:  // kAFS
        case 0x73757245ul:  // Coda
        case 0x564Cul:      // NCP
        case 0x01021997ul:  // 9P
        case 0x47504653ul:  // GPFS
        case 0x0BD00BD0ul:  // Lustre
        case 0x00C36400ul:  // Ceph
            return true;
        default:
            return false;
    }
}

bool IsNetworkPath(const QString& folder) {
    if (folder.startsWith(QLatin1String("\\\\")) || folder.startsWith(QLatin1String("//")))
        return true;
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) return false;
    return IsNetworkFileSystemType(static_cast<long>(info.f_type));
}

// --- Screen ----------------------------------------------------------------------------------

namespace {
std::function<ScreenInfo()> g_screenProbe;

ScreenInfo realScreen() {
    ScreenInfo info;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        info.pixels = s->size();
        info.logicalDpi = s->logicalDotsPerInchX();
    }
    return info;
}
}  // namespace

void setScreenProbe(std::function<ScreenInfo()> probe) { g_screenProbe = std::move(probe); }

QString CheckScreenResolution() {
    return CheckScreenResolution(g_screenProbe ? g_screenProbe() : realScreen());
}

QString CheckScreenResolution(const ScreenInfo& screen) {
    const int width = screen.pixels.width();
    const int height = screen.pixels.height();
    const QString resolution = QStringLiteral("%1x%2").arg(width).arg(height);
    SaveDEBUG(QStringLiteral("Screen resolution is reported by windows as ") + resolution);
    if (width < 1024 || height < 768) return resolution;
    const double twipsPerPixel =
        screen.logicalDpi > 0 ? vb::roundHalfEven(1440.0 / screen.logicalDpi) : 15;
    if ((width < 1280 || height < 1024) && twipsPerPixel <= 12) {
        ShowMessageBox(QStringLiteral("You are using the resolution ") + resolution +
                           QStringLiteral(" with large fonts. To be able to operate Brivon on "
                                          "this resolution you must either reduce the fonts "
                                          "size to normal fonts, or increase the resolution to "
                                          "the minimum of 1280x1024") +
                           QStringLiteral("\r\nBrivon will not start-up"),
                       App::title(), MsgIcon::Critical);
        EndProgramNow();
    }
    return QStringLiteral("OK");
}

// --- Previous copy ---------------------------------------------------------------------------

namespace {
QPointer<QLocalServer> g_server;
constexpr int kAnswerWaitMs = 3000;

// The window a user would expect to come forward: the active one, else the newest visible one.
bool bringOwnWindowToFront() {
    QWidget* target = QApplication::activeWindow();
    if (!target) {
        const QList<QWidget*> windows = LoadedWindows();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            if ((*it)->isVisible() || (*it)->isMinimized()) {
                target = *it;
                break;
            }
        }
    }
    if (!target) return false;
    if (target->isMinimized()) target->showNormal();
    target->raise();
    target->activateWindow();
    return true;
}
}  // namespace

QString InstanceSocketName() {
    // The program file is the program folder and the executable's name in it.
    const QString program =
        (App::path() + '/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName())
            .toUpper();
    const QByteArray hash =
        QCryptographicHash::hash(program.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("brivon-%1-%2")
        .arg(QString::number(::getuid()), QString::fromLatin1(hash));
}

bool PreviousInstanceRunning() {
    // This copy's own socket (a restart in the same process) is no previous copy.
    if (g_server && g_server->isListening()) return false;
    QLocalSocket probe;
    probe.connectToServer(InstanceSocketName());
    const bool running = probe.waitForConnected(500);
    probe.abort();
    return running;
}

void ActivatePreviousInstance() {
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketName());
    if (!socket.waitForConnected(500)) return;
    socket.write("ACTIVATE\n");
    socket.flush();
    QByteArray answer;
    if (socket.waitForReadyRead(kAnswerWaitMs)) answer = socket.readLine().trimmed();
    socket.abort();
    if (answer == "FOUND") EndProgramNow();
}

void ListenForLaterInstances() {
    if (g_server) return;
    auto* server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = InstanceSocketName();
    if (!server->listen(name)) {
        // A socket file left by a copy that ended without closing it.
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            delete server;
            return;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* client = server->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [client] {
                if (!client->canReadLine()) return;
                const QByteArray request = client->readLine().trimmed();
                if (request != "ACTIVATE") {
                    client->abort();
                    return;
                }
                client->write(bringOwnWindowToFront() ? "FOUND\n" : "NONE\n");
                client->flush();
            });
        }
    });
    g_server = server;
}

void StopListeningForLaterInstances() {
    if (!g_server) return;
    g_server->close();
    delete g_server;
}

// --- Workstation program ---------------------------------------------------------------------

bool ProcessRunsFrom(const QString& path) {
    const QString target = QDir::cleanPath(path).toUpper();
    const QStringList pids =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric) continue;
        // Processes of other users cannot be read and are passed over.
        const QString exe =
            QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
        if (!exe.isEmpty() && QDir::cleanPath(exe).toUpper() == target) return true;
    }
    return false;
}

void CheckRunningInstance() {
    if (!ProcessRunsFrom(App::path() + QStringLiteral("/BNTN1-WS.EXE"))) return;
    ShowMessageBox(
        QStringLiteral("Brivon detected another instance of it already open. Cannot continue"),
        App::title(), MsgIcon::Information);
    EndProgramNow();
}

// --- Date and time format ---------------------------------------------------------------------

namespace {
OleDate referenceMoment() { return OleDate::fromParts(2006, 11, 25, 17, 0, 0); }

QString shortTimeOf(OleDate moment, const QString& separator) {
    return DateFormat::format(moment, QStringLiteral("hh")) + separator +
           DateFormat::format(moment, QStringLiteral("nn"));
}
}  // namespace

DateFormatVerdict JudgeDateTimeFormat(const QString& shortDatePicture,
                                      const QString& timeSeparator) {
    const OleDate ref = referenceMoment();
    const QString shortDate = DateFormat::format(ref, shortDatePicture);
    if (!shortDate.contains('/')) return DateFormatVerdict::Refused;
    if (!shortTimeOf(ref, timeSeparator).contains(':')) return DateFormatVerdict::Refused;
    if (shortDate == QLatin1String("25/11/2006")) return DateFormatVerdict::European;
    if (shortDate == QLatin1String("11/25/2006")) return DateFormatVerdict::American;
    return DateFormatVerdict::Refused;
}

void CheckDateTimeFormat() {
    CheckDateTimeFormat(QString::fromLatin1(DateFormat::kShortDate), QStringLiteral(":"));
}

void CheckDateTimeFormat(const QString& shortDatePicture, const QString& timeSeparator) {
    ReportStep(QStringLiteral("Checking Date & Time Format"));
    switch (JudgeDateTimeFormat(shortDatePicture, timeSeparator)) {
        case DateFormatVerdict::European:
            ReportStepResult(QStringLiteral("European Date Format Detected"));
            return;
        case DateFormatVerdict::American:
            ReportStepResult(QStringLiteral("American Date Format Detected"));
            return;
        case DateFormatVerdict::Refused:
            frmGen_DateTimeFormatWarning::showWarning(shortDatePicture, timeSeparator);
            return;
    }
}

}  // namespace brivon
