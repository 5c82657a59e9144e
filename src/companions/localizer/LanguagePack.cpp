/*
 * Opens language packs, brings their table into the expected form and compacts them on disk.
 * Normalising works on a connection the caller has open, while compacting takes a path and opens
 * its own read-only connection. A caller must therefore close its connection before CompactPack,
 * as the search for open files counts this process too. Compaction checks the pack, writes a
 * compacted copy beside it, flushes that copy and renames it over the pack, in this order.
 */
#include "companions/localizer/LanguagePack.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/MessageBoxes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon::localizer {

namespace {

// Also false when the query fails; NormalisePack then tries to add the column, and a failure of
// that is counted. Case is ignored, as SQLite does for column names.
bool hasColumn(db::Connection& connection, const QString& column) {
    db::Query q(connection,
                QStringLiteral("SELECT name FROM pragma_table_info('tblLanguageTable')"));
    if (!q.exec()) return false;
    while (q.next()) {
        if (q.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool tableExists(db::Connection& connection) {
    return db::count(connection,
                     QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                    "name = 'tblLanguageTable' COLLATE NOCASE")) > 0;
}

// False when either the preparation or the execution fails, so callers count one failure per
// statement.
bool run(db::Connection& connection, const QString& sql, const db::Fields& values = {}) {
    db::Query q(connection, sql);
    return q.ok() && q.exec(values);
}

}  // namespace

bool OpenPack(db::Connection& connection, const QString& path, QString* reason) {
    if (connection.open(path)) return true;
    // Written on failure alone; the caller may pass null.
    if (reason) *reason = connection.lastError();
    return false;
}

// Steps do not depend on each other, so one failure does not stop the rest. A file without the
// table fails at every statement: 3 columns, 1 comment update for the editor and 4 deletions give
// 8, or 7 for a comparison.
int NormalisePack(db::Connection& connection, NormaliseFor purpose) {
    int failures = 0;
    const bool table = tableExists(connection);
    // 1-3: the mark columns, added only where the table lacks them.
    for (const char* column : {"CheckOne", "CheckTwo", "NewCaption"}) {
        const QString name = QString::fromLatin1(column);
        // Without the table the ALTER still runs, so that its failure enters the count.
        if (table && hasColumn(connection, name)) continue;
        if (!connection.exec(QStringLiteral("ALTER TABLE tblLanguageTable ADD COLUMN ") + name +
                             QStringLiteral(" INTEGER DEFAULT 0")))
            ++failures;
    }
    // 4: an empty help comment, as older editors left it.
    if (purpose == NormaliseFor::Editor &&
        !run(connection,
             QStringLiteral("UPDATE tblLanguageTable SET fldAdditionalDescription = NULL "
                            "WHERE fldAdditionalDescription = :blank COLLATE BINARY"),
             {{QStringLiteral(":blank"), QStringLiteral(" <>")}}))
        ++failures;
    // 5-8: void rows.
    for (const char* column : {"fldLocalLanguage", "fldEnglishDescription"}) {
        // Two columns times two markers make four deletions. The whole value must equal the
        // marker: "+" goes, "+5" stays.
        for (const char* marker : {"+", "-"}) {
            if (!run(connection,
                     QStringLiteral("DELETE FROM tblLanguageTable WHERE ") +
                         QString::fromLatin1(column) + QStringLiteral(" = :marker"),
                     {{QStringLiteral(":marker"), QString::fromLatin1(marker)}}))
                ++failures;
        }
    }
    return failures;
}

// "/packs/a.db" gives "/packs/TempData.tmp". The work file shares the pack's folder because
// rename() cannot move a file across file systems. All packs of one folder share this name.
QString WorkFileOf(const QString& path) {
    return QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(kWorkFileName);
}

// Compares device and inode instead of names, so a file opened through another link is found as
// well. A path that cannot be examined counts as not open.
bool FileIsOpenAnywhere(const QString& path) {
    struct stat wanted {};
    if (::stat(QFile::encodeName(path).constData(), &wanted) != 0) return false;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString process = processes.next();
        bool numeric = false;
        // Process folders have numeric names; others, such as /proc/sys, are passed over.
        QFileInfo(process).fileName().toInt(&numeric);
        if (!numeric) continue;
        // System adds the entries that are not regular files, such as pipes and devices.
        QDirIterator fds(process + QStringLiteral("/fd"), QDir::Files | QDir::System);
        while (fds.hasNext()) {
            struct stat open {};
            // stat() follows the descriptor's link to the file itself. A descriptor closed since
            // the listing fails here and is skipped.
            if (::stat(QFile::encodeName(fds.next()).constData(), &open) == 0 &&
                open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino)
                return true;
        }
    }
    return false;
}

DefragResult CompactPack(const QString& path) {
    if (path.isEmpty()) return {kDefragNothingToDo, QStringLiteral("No file to compact")};
    const QString work = WorkFileOf(path);
    QFile::remove(work);  // a work file left by an earlier failed run
    // Every failure after this point leaves through here, so no work file stays behind. The number
    // is an SQLite code up to the copying and an errno value in the flush and rename steps; the
    // two overlap (5 is both SQLITE_BUSY and EIO), so the description tells them apart.
    const auto fail = [&work](int number, const QString& description) {
        QFile::remove(work);
        return DefragResult{number, description};
    };
    if (!QFileInfo::exists(path))
        return fail(SQLITE_CANTOPEN, QStringLiteral("The file %1 was not found").arg(path));
    if (db::fileKind(path) != db::FileKind::SQLite)
        return fail(SQLITE_NOTADB, QStringLiteral("%1 is not a language pack database").arg(path));
    // Replacing a file that another program holds would leave that program writing into the
    // old, unlinked copy: its edits would be lost.
    if (FileIsOpenAnywhere(path))
        return fail(SQLITE_BUSY, QStringLiteral("The file is in use by another program"));
    // VACUUM INTO refuses a target that already has content, so a leftover that could not be
    // removed ends the run here.
    if (QFileInfo::exists(work))
        return fail(SQLITE_CANTOPEN,
                    QStringLiteral("The work file %1 cannot be removed").arg(work));
    {
        db::Connection source(QStringLiteral("localizer-compact"));
        db::Connection::Options options;
        options.readOnly = true;
        options.busyTimeoutMs = 2000;
        if (!source.open(path, options)) return fail(SQLITE_CANTOPEN, source.lastError());
        // A damaged pack is not compacted: its copy could leave out what cannot be read.
        {
            // A sound database answers with the single row "ok". Other rows, no row at all or a
            // failed query make the list differ and count as damage.
            db::Query check(source, QStringLiteral("PRAGMA quick_check"));
            QStringList problems;
            if (check.exec())
                while (check.next()) problems.append(check.value(0).toString());
            if (!check.ok()) problems.append(check.error());
            if (problems != QStringList{QStringLiteral("ok")}) {
                source.close();
                return fail(SQLITE_CORRUPT, QStringLiteral("The file %1 is damaged: %2")
                                                .arg(path, problems.join(QLatin1Char(' '))));
            }
        }
        if (!source.vacuumInto(work)) {
            // Code and text are read before close(), while the handle still exists. The mask
            // reduces an extended code to its primary one: 778 becomes 10, SQLITE_IOERR.
            const int code = sqlite3_extended_errcode(source.handle()) & 0xFF;
            const QString reason = source.lastError();
            source.close();
            // A failure that left no error code must not return 0, which would read as success.
            return fail(code == SQLITE_OK ? SQLITE_ERROR : code, reason);
        }
        source.close();
    }
    if (!QFileInfo::exists(work))
        return fail(SQLITE_CANTOPEN, QStringLiteral("The compacted copy was not written"));
    // The copy keeps who may read and write the pack (a station's shared folder), less a
    // read-only mark.
    QFile::setPermissions(work, QFile::permissions(path) | QFileDevice::WriteOwner);
    // The copy is on the disk before it takes the pack's name, so a power cut leaves one whole.
    {
        QFile copy(work);
        // Opening for writing relies on the owner's write permission set just above.
        if (!copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0) {
            // Taken at once, because removing the work file in fail() can change errno.
            const int err = errno;
            return fail(err == 0 ? EIO : err, QStringLiteral("The compacted copy %1 cannot be "
                                                             "written to the disk")
                                                  .arg(work));
        }
    }
    // rename() replaces the pack in one step: readers see either the old pack or the new one.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) !=
        0) {
        const int err = errno;
        return fail(err, QString::fromLocal8Bit(std::strerror(err)));
    }
    return {};
}

}  // namespace brivon::localizer
