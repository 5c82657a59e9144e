/*
 * Brings the stored logs path into a usable form and builds the folder tree below it, then offers
 * a default HTML page as text. CheckLogFolders works in a fixed chain of steps over
 * GenProperties.LogsPath: each step reads the path as the step before left it, and saves the
 * properties when it changes it. Stored paths go through localFolder before the disk is touched,
 * so the settings may hold relative or Windows names. The steps must keep their order, since the
 * last one simply joins folder names to the finished path.
 */
#include "core/LoggingModule.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StepLine.h"
#include "platform/StoredPath.h"

namespace brivon {

namespace {

constexpr const char* kCheckLocation = "in Brivon01_Studio.General.CheckProperLogDir ";

// Stored paths may be Windows names; a separator added to one keeps its form.
QChar separatorFor(const QString& path) {
    // "D:\Logs" gives a backslash; "D:/Logs", a mixed path and an empty one give "/".
    return path.contains('\\') && !path.contains('/') ? QChar('\\') : QChar('/');
}

bool endsWithSeparator(const QString& path) { return path.endsWith('/') || path.endsWith('\\'); }

// True for "/", "C:\" and "d:/", but not for "C:" or "C:\Logs": the separator is required and
// nothing may follow it.
bool isDriveRoot(const QString& path) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]$"));
    return path == "/" || drive.match(path).hasMatch();
}

// A relative logs path is the station folder's own: a copy of the folder logs into the copy.
QString localFolder(const QString& stored) {
    return App::resolvedInside(StoredPath::resolve(stored));
}

// The stored form of a logs folder: relative when it lies inside the station's folder.
QString storedLogsPath(const QString& stored) {
    // When storedInside hands back the same path there is no relative form, and the stored text is
    // returned untouched, its own separators included.
    const QString local = localFolder(stored);
    if (local.isEmpty()) return stored;
    const QString inside = App::storedInside(local);
    if (inside == local) return stored;
    return inside + u'/';
}

// A path still relative after resolving counts as missing, because QFileInfo would look for it in
// the process's current directory.
bool folderExists(const QString& stored) {
    const QString local = localFolder(stored);
    return !local.isEmpty() && !QDir::isRelativePath(local) && QFileInfo(local).isDir();
}

// Makes only the last level; a missing parent or an existing folder leaves things as they are.
void makeFolder(const QString& stored) {
    const QString local = localFolder(stored);
    if (local.isEmpty() || QDir::isRelativePath(local)) return;
    QDir().mkdir(local);
}

}  // namespace

// SaveMainLog and SaveLogERROR use "Main" and "Users & Security" as literal texts, so a rename
// here has to be made there too.
QStringList LogFolderNames() {
    return {QStringLiteral("Music"),
            QStringLiteral("Jingles"),
            QStringLiteral("Spots"),
            QStringLiteral("Events"),
            QStringLiteral("Sweepers & VoiceTracks"),
            QStringLiteral("Errors & Debug"),
            QStringLiteral("Users & Security"),
            QStringLiteral("Main"),
            QStringLiteral("Custom"),
            QStringLiteral("Custom2")};
}

namespace LoggingModule {

void CheckProperLogDir() {
    guarded(kCheckLocation, [] { ReportStep(QStringLiteral("Checking Log Directories")); });
    CheckLogFolders();
    guarded(kCheckLocation, [] { ReportStepResult(QStringLiteral("Done")); });
}

void CheckLogFolders() {
    // Made before any test, so a path that lacks only its last level is kept: with "D:/Radio"
    // present, "D:/Radio/Logs" is created here and the fallback below is not taken.
    guarded(kCheckLocation, [] {
        makeFolder(ServerFile(LocalProperties.VoiceTracksFolder));
        makeFolder(GenProperties.LogsPath);
    });
    guarded(kCheckLocation, [] {
        if (!folderExists(ServerFile(LocalProperties.VoiceTracksFolder))) {
            makeFolder(ServerFile(LocalProperties.VoiceTracksFolder));
            SaveProperties();
        }
    });
    // A drive root exists and would pass the folder test below, putting the tree straight into the
    // root. "C:\" becomes "C:\Brivon Tessaron Logs\", as separatorFor still reads the old path.
    guarded(kCheckLocation, [] {
        QString& logs = GenProperties.LogsPath;
        if (isDriveRoot(logs)) {
            makeFolder(logs + QStringLiteral("Brivon Tessaron Logs"));
            logs += QStringLiteral("Brivon Tessaron Logs") + separatorFor(logs);
            SaveProperties();
        }
    });
    guarded(kCheckLocation, [] {
        QString& logs = GenProperties.LogsPath;
        if (!folderExists(logs)) {
            logs = QStringLiteral("Logs/");
            makeFolder(logs);
            SaveProperties();
        }
    });
    guarded(kCheckLocation, [] {
        QString& logs = GenProperties.LogsPath;
        const QString stored = storedLogsPath(logs);
        if (stored != logs) {
            logs = stored;
            SaveProperties();
        }
    });
    guarded(kCheckLocation, [] {
        QString& logs = GenProperties.LogsPath;
        // The tree is made by plain joining: without this separator "D:/Logs" and "Music" would
        // give "D:/LogsMusic".
        if (!endsWithSeparator(logs)) {
            logs += separatorFor(logs);
            SaveProperties();
        }
    });
    guarded(kCheckLocation, [] {
        for (const QString& folder : LogFolderNames()) makeFolder(GenProperties.LogsPath + folder);
    });
}

void SetDefaultCustomExportCode() {
    static const char* const kLines[] = {
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">",
        "",
        "<head>",
        "<meta content=\"en-us\" http-equiv=\"Content-Language\" />",
        "<meta content=\"text/html; charset=utf-8\" http-equiv=\"Content-Type\" />",
        "<title>Now Playing!</title>",
        "</head>",
        "",
        "<body>",
        "",
        "<h2>Now Playing!</h2>",
        "<p>Artist: <strong>CURARTIST</strong><br />",
        "Title: <strong>CURTITLE</strong><br />",
        "Duration: <strong>CURDURATION</strong></p>",
        "",
        "</body>",
        "",
        "</html>",
    };
    // Emptied first, so that a second call does not double the page.
    DefaultCustomExportCode.clear();
    for (const char* line : kLines) DefaultCustomExportCode += QString::fromLatin1(line) + "\r\n";
}

}  // namespace LoggingModule

}  // namespace brivon
