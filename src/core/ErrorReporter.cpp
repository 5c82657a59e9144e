#include "core/ErrorReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QtGlobal>

#include "core/AppInfo.h"
#include "core/LogAppend.h"
#include "core/Properties.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DateFormat.h"
#include "platform/StoredPath.h"

namespace brivon {

Q_LOGGING_CATEGORY(lcSkipped, "brivon.skipped")

namespace {

QMutex g_fileMutex;
QMutex g_handlerMutex;
ErrorWindowHandler g_errorWindow;
thread_local int t_reportDepth = 0;

void showInErrorWindow(const QString& text) {
    ErrorWindowHandler handler;
    {
        QMutexLocker lock(&g_handlerMutex);
        handler = g_errorWindow;
    }
    if (!handler) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The window belongs to the UI thread; a report from elsewhere is shown from there.
        QMetaObject::invokeMethod(
            app, [handler, text] { handler(text); }, Qt::QueuedConnection);
        return;
    }
    handler(text);
}

}  // namespace

QString LogsFolder() {
    // A relative path lies inside the station's own folder.
    QString folder = StoredPath::resolve(GenProperties.LogsPath);
    if (folder.isEmpty()) folder = App::path() + "/Logs";
    if (QDir::isRelativePath(folder)) folder = App::path() + '/' + folder;
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

QString ErrorsFile(const QDate& day) {
    return LogsFolder() + "Users & Security/" +
           DateFormat::format(OleDate::fromDate(day), "DD-MM-YY") + " ERRORS.txt";
}

QString DebugFile(const QDate& day) {
    return App::path() + "/Errors & Debug/DEBUG " +
           DateFormat::format(OleDate::fromDate(day), "DD-MM-YY") + ".txt";
}

QDateTime LogMoment() {
    QDateTime now = Clock::now();
    const QTime t = now.time();
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return now;
}

QString LogTimeText(const QDateTime& moment, const char* picture) {
    return DateFormat::format(OleDate::fromDateTime(moment), picture);
}

bool AppendLogEntry(const QString& path, const QString& entry, QString* error) {
    return AppendWholeLogEntry(path, entry, error, nullptr);
}

bool AppendWholeLogEntry(const QString& path, const QString& entry, QString* error, bool* opened) {
    QMutexLocker lock(&g_fileMutex);
    QFile file(path);
    if (opened) *opened = false;
    // Unbuffered: what write() answers is what reached the file, so a short write can be cut
    // back here and nothing is left in a buffer for close() to append later.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (opened) *opened = true;
    const qint64 lineStart = file.size();
    const QByteArray bytes = CodePage::toSystem(entry + "\r\n");
    const qint64 wrote = file.write(bytes);
    const bool written = wrote == bytes.size();
    if (!written) {
        if (error)
            *error = wrote > 0
                         ? QStringLiteral("only %1 of %2 bytes fitted").arg(wrote).arg(bytes.size())
                         : file.errorString();
        // A line cut at the page would have the next one appended to it: none of it stays.
        if (file.size() != lineStart) file.resize(lineStart);
    }
    file.close();
    return written;
}

namespace LoggingModule {

void SaveLogERROR(const QString& text) noexcept {
    try {
        const QDateTime now = LogMoment();
        const QString entry = LogTimeText(now, "hh:nn:ss") + " > " + text;
        QString path = ErrorsFile(now.date());
        // The errors file is the last record of trouble: its folder is made when it is missing,
        // but only inside a log folder that exists. A log folder on a disk or mount that is not
        // there is never made: its entries go to the program folder's "Logs" meanwhile.
        if (!QFileInfo(LogsFolder()).isDir())
            path = App::path() + "/Logs/Users & Security/" + QFileInfo(path).fileName();
        QDir().mkpath(QFileInfo(path).path());
        QString error;
        if (!AppendLogEntry(path, entry, &error))
            qWarning().noquote() << "Cannot write the errors file" << path << ":" << error << "\n"
                                 << entry;
    } catch (...) {
        qWarning("The errors file could not be written");
    }
}

}  // namespace LoggingModule

void SaveDEBUG(const QString& text) noexcept {
    try {
        const QDateTime now = LogMoment();
        const QString line = LogTimeText(now, "HH:nn:ss") + ":" + text;
        if (GenProperties.LogDebugInfo == 0 || GenProperties.KeepBroadcastLog == 0) return;
        const QString path = DebugFile(now.date());
        QDir().mkdir(QFileInfo(path).path());
        QString error;
        // A debug-file failure is never reported through ReportError: that would write the
        // debug file again.
        if (!AppendLogEntry(path, line, &error))
            qWarning().noquote() << "Cannot write the debug file" << path << ":" << error;
    } catch (...) {
        qWarning("The debug file could not be written");
    }
}

void ReportError(const QString& text) noexcept {
    ++t_reportDepth;
    LoggingModule::SaveLogERROR(text);
    // A report raised while a report runs (by the error window, say) goes to the errors file
    // only, so that it cannot loop.
    if (t_reportDepth == 1) {
        SaveDEBUG(QStringLiteral(">>>> ERROR >>>> ") + text);
        try {
            if (GenProperties.SuppressErrors == 0) showInErrorWindow(text);
        } catch (...) {
            LoggingModule::SaveLogERROR(QStringLiteral("The error window failed"));
        }
    }
    --t_reportDepth;
}

void setErrorWindowHandler(ErrorWindowHandler handler) {
    QMutexLocker lock(&g_handlerMutex);
    g_errorWindow = std::move(handler);
}

namespace detail {
void noteSkipped(const QString& description, QAnyStringView location) noexcept {
    try {
        qCDebug(lcSkipped).noquote() << "skipped in" << location.toString() << ":" << description;
    } catch (...) {
        // Out of memory while writing a debug line: the skip itself still holds.
    }
}

void reportFailure(const QString& description, QAnyStringView location) noexcept {
    try {
        ReportError(description + "\r\n" + location.toString());
    } catch (...) {
        qWarning("A failure could not be reported");
    }
}
}  // namespace detail

}  // namespace brivon
