/*
 * Finds, writes and removes the backup folders of one station, and copies the files of a folder
 * into another. What counts as a backup rests on names alone: backupStamp accepts a folder name or
 * rejects it, and the listing, the clean-up and the age limit all go through it. Work in progress
 * carries a marker that keeps it out of the listing: a suffix on a file, or a prefix on a folder
 * about to be removed. Nothing is kept between calls, so the state on disk decides what the next
 * call sees.
 */
#include "companions/backup/BackupFiles.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cstdio>

#include "core/StringManipulation.h"
#include "platform/DiskInfo.h"
#include "platform/db/Connection.h"
#include "shell/RunMarker.h"

namespace brivon::BackupFiles {

namespace {

constexpr const char* kStampFormat = "yyyy-MM-dd HH_mm_ss";
constexpr const char* kPartialSuffix = ".partial";
constexpr const char* kUnfinishedPrefix = ".unfinished ";
constexpr const char* kRemovingPrefix = ".removing ";

// Looks only at the files directly in the folder; a folder that cannot be listed counts as holding
// none.
bool holdsPartialFile(const QString& folder) {
    return !QDir(folder)
                .entryList({QLatin1String("*") + QLatin1String(kPartialSuffix)},
                           QDir::Files | QDir::Hidden)
                .isEmpty();
}

// The dated subfolder names of `station` in `folder`, whole or not.
QStringList datedFolders(const QDir& dir, const QString& station) {
    QStringList result;
    // The stamp runs from year to second in fixed width, so for one station the order by name is
    // also the order by age, oldest first.
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
        if (backupStamp(name, station).isValid()) result << name;
    return result;
}

// SQLite's online backup of `source` into the new file `target`, in one step.
bool backupDatabase(const QString& source, const QString& target, QString* error) {
    // Both handles start null because every path ends in the two closes below, and sqlite3_close
    // accepts null.
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    bool ok = false;
    const QByteArray fromName = QFile::encodeName(source);
    const QByteArray toName = QFile::encodeName(target);
    if (sqlite3_open_v2(fromName.constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_open_v2(toName.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) == SQLITE_OK) {
        // A writer holds its lock only for a moment: wait for it rather than fail.
        sqlite3_busy_timeout(from, 10000);
        sqlite3_busy_timeout(to, 10000);
        if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main")) {
            // -1 copies all pages in one call, so no other write can slip in between two parts of
            // the copy.
            int rc = sqlite3_backup_step(backup, -1);
            // Up to 100 further tries with 100 ms between them, about 10 seconds of pauses on top
            // of the busy timeout. Any other result ends the loop at once.
            for (int attempt = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && attempt < 100;
                 ++attempt) {
                sqlite3_sleep(100);
                rc = sqlite3_backup_step(backup, -1);
            }
            // Needed after a failed step too: it frees the backup object and leaves a copy error
            // on the target connection, which the next line reads.
            sqlite3_backup_finish(backup);
            ok = rc == SQLITE_DONE && sqlite3_errcode(to) == SQLITE_OK;
        }
    }
    // The message belongs to the connection, so it is copied out before the handles are closed.
    // When the source did not open, `to` is still null and the source's own message is used.
    if (!ok && error) {
        const char* message =
            to ? sqlite3_errmsg(to) : (from ? sqlite3_errmsg(from) : "out of memory");
        *error = source + QStringLiteral(": ") + QString::fromUtf8(message);
    }
    sqlite3_close(from);
    sqlite3_close(to);
    return ok;
}

bool copyBytes(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = source + QStringLiteral(": ") + in.errorString();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = target + QStringLiteral(": ") + out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // A failed read returns an empty chunk, and writing that would pass for success, so the
        // error is tested before the write.
        if (in.error() != QFileDevice::NoError) {
            if (error) *error = source + QStringLiteral(": ") + in.errorString();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            if (error) *error = target + QStringLiteral(": ") + out.errorString();
            return false;
        }
    }
    // Small writes can wait in the buffer of QFile. Flushing here brings a full disk to light
    // while it can still be reported; the result of close is not looked at.
    if (!out.flush()) {
        if (error) *error = target + QStringLiteral(": ") + out.errorString();
        return false;
    }
    out.close();
    return true;
}

}  // namespace

QString stamp(const QDateTime& moment) { return moment.toString(QLatin1String(kStampFormat)); }

QString backupFolderName(const QString& station, const QDateTime& moment) {
    return StringManipulation::ValidFileName(station) + QLatin1Char(' ') + stamp(moment);
}

// The rest after the station must be exactly a stamp. For station "Radio", the folder "Radio One
// 2024-03-05 14_07_09" leaves "One 2024-03-05 14_07_09", which fails the pattern, so the backups
// of "Radio One" stay apart. Digits that form no real date, such as month 13, pass the pattern but
// give an invalid moment.
QDateTime backupStamp(const QString& name, const QString& station) {
    const QString prefix = StringManipulation::ValidFileName(station) + QLatin1Char(' ');
    static const QRegularExpression stampPattern(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d_\\d\\d_\\d\\d$"));
    if (!name.startsWith(prefix)) return {};
    const QString rest = name.mid(prefix.size());
    if (!stampPattern.match(rest).hasMatch()) return {};
    return QDateTime::fromString(rest, QLatin1String(kStampFormat));
}

QStringList backupFolders(const QString& folder, const QString& station) {
    QStringList result;
    // An empty path would make QDir mean the current directory.
    if (folder.isEmpty()) return result;
    const QDir dir(folder);
    if (!dir.exists()) return result;
    for (const QString& name : datedFolders(dir, station))
        if (!holdsPartialFile(dir.filePath(name))) result << name;
    return result;
}

QString unfinishedName(const QString& backupName) {
    return QLatin1String(kUnfinishedPrefix) + backupName;
}

int removeUnfinishedBackups(const QString& folder, const QString& station) {
    if (folder.isEmpty()) return 0;
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    QStringList doomed;
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        for (const char* prefix : {kUnfinishedPrefix, kRemovingPrefix}) {
            // The remainder must still be a backup name of this station, so leftovers of other
            // stations in a shared folder stay.
            if (name.startsWith(QLatin1String(prefix)) &&
                backupStamp(name.mid(int(qstrlen(prefix))), station).isValid())
                doomed << name;
        }
    }
    // backupFolders leaves out exactly these folders, hence the unfiltered list.
    for (const QString& name : datedFolders(dir, station))
        if (holdsPartialFile(dir.filePath(name))) doomed << name;
    int removed = 0;
    for (const QString& name : doomed)
        if (QDir(dir.filePath(name)).removeRecursively()) ++removed;
    return removed;
}

bool copyFolderFiles(const QString& source, const QString& destination, QString* error) {
    const QDir from(source);
    if (!from.exists()) {
        if (error) *error = source + QStringLiteral(": the folder does not exist");
        return false;
    }
    const QFileInfoList files = from.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    const QString runMarker = QFileInfo(RunMarkerFile()).fileName();
    const QString startWitness = QFileInfo(StartWitnessFile()).fileName();
    for (const QFileInfo& file : files) {
        // A rollback journal belongs to a write in progress; the online backup already holds
        // a consistent state without it.
        if (file.fileName().endsWith(QLatin1String("-journal"))) continue;
        // The studio's run marker tells of the run on this machine only: a station restored
        // from the copy would take its restart for a crash.
        if (file.fileName().compare(runMarker, Qt::CaseInsensitive) == 0 ||
            file.fileName().compare(startWitness, Qt::CaseInsensitive) == 0)
            continue;
        const QString target = QDir(destination).filePath(file.fileName());
        const QString partial = target + QLatin1String(kPartialSuffix);
        // backupDatabase opens its target without truncating it, so a leftover from an earlier run
        // has to go first.
        QFile::remove(partial);
        const bool copied = db::fileKind(file.filePath()) == db::FileKind::SQLite
                                ? backupDatabase(file.filePath(), partial, error)
                                : copyBytes(file.filePath(), partial, error);
        // QFile::rename refuses an existing target, which a folder copied into repeatedly has. On
        // POSIX systems std::rename replaces it in one step.
        if (!copied || std::rename(QFile::encodeName(partial).constData(),
                                   QFile::encodeName(target).constData()) != 0) {
            if (copied && error) *error = target + QStringLiteral(": the file cannot be replaced");
            QFile::remove(partial);
            return false;
        }
    }
    return true;
}

int removeOldBackups(const QString& folder, const QString& station, int maxDays,
                     const QDateTime& now) {
    const int limit = qMax(0, maxDays);
    int removed = 0;
    for (const QString& name : backupFolders(folder, station)) {
        const QDateTime made = backupStamp(name, station);
        // Calendar days count, not hours. With a limit of 15 and now on 20 March, a backup of 5
        // March stays (15 days) and one of 4 March goes (16). With 0, those of today stay.
        if (made.date().daysTo(now.date()) <= limit) continue;
        // Renamed out of the backups' names first: a removal that stops half-way never leaves
        // a partial folder that looks like a whole backup.
        const QString doomed = QDir(folder).filePath(QLatin1String(kRemovingPrefix) + name);
        // A folder that cannot be renamed stays a whole backup and is tried again at the next
        // call. One only partly removed keeps the new prefix, for removeUnfinishedBackups to find.
        if (!QDir(folder).rename(name, QFileInfo(doomed).fileName())) continue;
        if (QDir(doomed).removeRecursively()) ++removed;
    }
    return removed;
}

QString freeSpaceText(const QString& folder) {
    const qint64 bytes = DiskInfo::availableBytes(folder);
    if (bytes < 0) return QStringLiteral("INVALID DRIVE");
    // Counted in units of 1024: 5905580032 bytes give 5.5.
    const double gb = static_cast<double>(bytes) / 1024.0 / 1024.0 / 1024.0;
    return QLocale().toString(gb, 'f', 1) + QStringLiteral(" GB");
}

}  // namespace brivon::BackupFiles
