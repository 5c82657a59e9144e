#include "shell/Studio_Exclusive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/StepLine.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

bool syncPath(const QString& path, bool directory) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// SQLite reuses the pages rows leave: a file whose free pages are under a tenth of it is as
// compact as a compaction would leave it. Copying it whole at every start would only hold the
// start-up (and the air after it) for a copy and its flushes, on a slow or shared disk for seconds.
bool worthCompacting(db::Connection& c) {
    const qint64 pages = db::count(c, QStringLiteral("PRAGMA page_count"));
    const qint64 free = db::count(c, QStringLiteral("PRAGMA freelist_count"));
    // A file the pragmas cannot read is compacted, as before: the compaction reports its fault.
    if (pages < 0 || free < 0) return true;
    return free > 0 && free * 10 >= pages;
}

// A file is a usable database when SQLite opens it and its quick check passes.
bool isSoundDatabase(const QString& path) {
    if (db::fileKind(path) != db::FileKind::SQLite) return false;
    db::Connection c(QStringLiteral("CompactionCheck"));
    db::Connection::Options options;
    options.readOnly = true;
    if (!c.open(path, options)) return false;
    const auto answer = db::scalar(c, QStringLiteral("PRAGMA quick_check"));
    c.close();
    return answer && answer->toString() == QLatin1String("ok");
}

// The compacted copy takes the original's owner, group and mode, so that workstations writing
// through the group keep their access. Empty when done, else why not.
QString takeAccessOf(const QString& original, const QString& copy) {
    struct stat st {};
    const QByteArray from = QFile::encodeName(original);
    const QByteArray to = QFile::encodeName(copy);
    if (::stat(from.constData(), &st) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    // A user who does not own the original can still hand on its group when a member of it.
    if (::chown(to.constData(), st.st_uid, st.st_gid) != 0 &&
        ::chown(to.constData(), static_cast<uid_t>(-1), st.st_gid) != 0)
        return QStringLiteral("The compacted copy cannot take the group of the database: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (::chmod(to.constData(), st.st_mode & 07777) != 0)
        return QStringLiteral("The compacted copy cannot take the mode of the database: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

void forceRemove(const QString& path) {
    QFile f(path);
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    f.remove();
}

}  // namespace

// An unclean end found at start-up: besides the step line, the staff find it in the problems
// list and the debug file after the start. The station's own main database takes the row; a
// busy one keeps it for later (AddProblem).
void NoteUnexpectedClosing(const QString& description) {
    ReportStepResult(QStringLiteral("Unexpected Closing Detected.."));
    SaveDEBUG(QStringLiteral("Unexpected Closing Detected.. ") + description);
    guarded("in Studio_Exclusive.UnexpectedClosing ", [&] {
        db::Connection main(QStringLiteral("UnexpectedClosing"));
        if (!main.open(MainDatabaseFile(), uiConnectionOptions()))
            throw std::runtime_error(main.lastError().toStdString());
        AddProblem(main, QStringLiteral("Unexpected Closing Detected.."), description, 1);
    });
}

QString MainDatabaseFile() { return mainDatabasePath(App::path()); }
QString CompactionCopyFile() { return MainDatabaseFile() + QStringLiteral(".BAK"); }

void DoCheckup() {
    guarded("in Studio_Exclusive.DoCheckup ", [] {
        ReportStep(QStringLiteral("Checking Main Database Validity"));
        const QString main = MainDatabaseFile();
        const QString copy = CompactionCopyFile();
        if (!QFileInfo::exists(main) && QFileInfo::exists(copy) && isSoundDatabase(copy)) {
            if (QFile::rename(copy, main)) {
                syncPath(QFileInfo(main).absolutePath(), true);
                NoteUnexpectedClosing(
                    QStringLiteral("The previous run ended while it compacted the main database, "
                                   "which was missing; its compacted copy became the main "
                                   "database again."));
            }
        }
        if (!QFileInfo::exists(main)) {
            ShowMessageBox(
                QStringLiteral("ATTENTION: Brivon was unable to connect to the database file ") +
                    QLatin1String(kMainDatabaseFile) +
                    QStringLiteral(" located in the Databases folder") +
                    QStringLiteral("\r\n\r\n") +
                    QStringLiteral("This could happen because you might have tried to copy the "
                                   "databases folder of an earlier version of Brivon. Please "
                                   "follow the next steps:") +
                    QStringLiteral("\r\n") + QStringLiteral("1) Uninstall Brivon Tessaron") +
                    QStringLiteral("\r\n") + QStringLiteral("2) Install again") +
                    QStringLiteral("\r\n") +
                    QStringLiteral("3) Run Brivon and go to the Utilities section and import the "
                                   "database you want") +
                    QStringLiteral("\r\n\r\n") + QStringLiteral("Brivon will now terminate."),
                App::title(), MsgIcon::Critical, MsgButtons::Ok, true);
            EndProgramNow();
            return;
        }
        ReportStepResult(QLatin1String(kMainDatabaseFile) + QStringLiteral(" is valid"));
    });
}

void RepairAndCompactDatabase() {
    guarded("in Studio_Exclusive.RepairAndCompactDatabase ", [] {
        ReportStep(QStringLiteral("Compacting Database"));
        const QString main = MainDatabaseFile();
        const QString copy = CompactionCopyFile();
        if (QFileInfo::exists(copy)) {
            forceRemove(copy);
            NoteUnexpectedClosing(
                QStringLiteral("The previous run ended while it compacted the main database; "
                               "the unfinished compacted copy was removed."));
        }
        QString failure;
        {
            db::Connection source(QStringLiteral("Compaction"));
            if (!source.open(main))
                failure = source.lastError();
            else if (!worthCompacting(source)) {
                source.close();
                ReportStepResult(QStringLiteral("Done"));
                return;
            } else if (!source.vacuumInto(copy))
                failure = source.lastError();
            source.close();
        }
        if (failure.isEmpty()) failure = takeAccessOf(main, copy);
        if (failure.isEmpty() && !syncPath(copy, false))
            failure = QStringLiteral("The compacted copy could not be written to disk");
        // One rename replaces the original: at no moment is there no main database.
        if (failure.isEmpty() && std::rename(QFile::encodeName(copy).constData(),
                                             QFile::encodeName(main).constData()) != 0)
            failure = QString::fromLocal8Bit(std::strerror(errno));
        if (!failure.isEmpty()) {
            // A half-written copy would only be reported at the next start.
            if (QFileInfo::exists(copy) && QFileInfo::exists(main)) forceRemove(copy);
            ReportStepResult(failure);
            return;
        }
        syncPath(QFileInfo(main).absolutePath(), true);
        ReportStepResult(QStringLiteral("Done"));
    });
}

void PurgeBroadcastHistory() {
    static constexpr char kHere[] = "in PurgeBroadcastHistory ";
    skipOnError(kHere, [&] {
        const QDateTime limit = Clock::now().addMonths(-GenProperties.MonthsLog);
        db::Query q(MainConnection());
        if (q.prepare(QStringLiteral("DELETE FROM snMusicBroadcasts WHERE fldDateTime < :limit")))
            q.bind(QStringLiteral(":limit"), OleDate::fromDateTime(limit)).exec();
    });
}

}  // namespace brivon
