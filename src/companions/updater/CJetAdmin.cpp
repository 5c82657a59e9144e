#include "companions/updater/CJetAdmin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

#include "core/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

std::atomic<int> g_connectionNumber{0};

[[noreturn]] void raise(int number, const char* description) {
    throw VbError(number, CJetAdmin::errorSource(), QString::fromLatin1(description));
}

// A fresh connection of its own, with no busy wait: a file held elsewhere answers at once.
bool openFresh(db::Connection& c, const QString& path) {
    db::Connection::Options options;
    options.busyTimeoutMs = 0;
    options.cacheKiB = 2048;
    return c.open(path, options);
}

// Replaces `file` by `replacement`; false (both left as they are) when the file cannot go.
bool replaceFile(const QString& file, const QString& replacement) {
    if (QFileInfo::exists(file) && !QFile::remove(file)) return false;
    return QFile::rename(replacement, file);
}

void restoreBackup(const QString& file, const QString& backup) {
    // Failures while restoring are left as they are: the backup copy stays beside the file.
    QFile::remove(file);
    QFile::rename(backup, file);
}

// "ok" from the file's integrity check.
bool intact(db::Connection& c) {
    db::Query q(c);
    const bool ok = q.prepare(QStringLiteral("PRAGMA integrity_check")) && q.exec() && q.next() &&
                    q.value(0).toString() == QLatin1String("ok");
    q.finish();
    return ok;
}

// The copy's indexes are built again from their tables, and the copy must then be intact.
bool rebuildCopy(const QString& copy) {
    db::Connection c(QStringLiteral("CJetAdmin%1").arg(++g_connectionNumber));
    if (!openFresh(c, copy)) return false;
    const bool ok = c.exec(QStringLiteral("REINDEX")) && intact(c);
    c.close();
    return ok;
}

bool copyOver(const QString& from, const QString& to) {
    if (QFileInfo::exists(to) && !QFile::remove(to)) return false;
    return QFile::copy(from, to);
}

}  // namespace

QString CJetAdmin::errorSource() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".CJetAdmin");
}

bool CJetAdmin::fileExists(const QString& Filename) {
    try {
        // As a search for the name: a pattern matches any file it names.
        const QFileInfo info(Filename);
        if (Filename.contains('*') || Filename.contains('?'))
            return !QDir(info.absolutePath())
                        .entryList({info.fileName()}, QDir::Files | QDir::Hidden)
                        .isEmpty();
        return info.isFile();
    } catch (...) {
        raise(kErrComponentFailure, "CJetAdmin component failure");
    }
}

bool CJetAdmin::CanOpenDbExclusively(const QString& Filename) {
    if (!fileExists(Filename)) raise(kErrFileNotFound, "File not found");
    try {
        if (db::fileKind(Filename) != db::FileKind::SQLite) return false;
        db::Connection c(QStringLiteral("CJetAdmin%1").arg(++g_connectionNumber));
        if (!openFresh(c, Filename)) return false;
        // An exclusive lock is refused while another connection reads or writes the file.
        const bool exclusive = c.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        if (exclusive) c.exec(QStringLiteral("ROLLBACK"));
        c.close();
        return exclusive;
    } catch (const VbError&) {
        throw;
    } catch (...) {
        raise(kErrComponentFailure, "CJetAdmin component failure");
    }
}

bool CJetAdmin::CompactDatabase(const QString& Filename, const QString& Password,
                                bool CreateBackup) {
    Q_UNUSED(Password);
    if (!fileExists(Filename)) raise(kErrFileNotFound, "File not found");
    if (!CanOpenDbExclusively(Filename))
        raise(kErrNoExclusiveAccess, "Cannot obtain exclusive access to the database");
    const QString backup = Filename + QStringLiteral(".bak");
    const QString compacted = Filename + QStringLiteral("compacted");
    try {
        bool haveBackup = false;
        if (CreateBackup) {
            if (!copyOver(Filename, backup)) return false;
            haveBackup = true;
        }
        // A copy left by an interrupted run would make the compaction fail.
        if (QFileInfo::exists(compacted)) QFile::remove(compacted);
        bool done = false;
        {
            db::Connection c(QStringLiteral("CJetAdmin%1").arg(++g_connectionNumber));
            done = openFresh(c, Filename) && c.vacuumInto(compacted);
            c.close();
        }
        if (!done) {
            QFile::remove(compacted);
            if (haveBackup) restoreBackup(Filename, backup);
            return false;
        }
        if (!replaceFile(Filename, compacted)) return false;
        if (CreateBackup) QFile::remove(backup);
        return true;
    } catch (...) {
        return false;
    }
}

bool CJetAdmin::RepairDatabase(const QString& Filename, bool CreateBackup) {
    if (!fileExists(Filename)) raise(kErrFileNotFound, "File not found");
    const QString backup = Filename + QStringLiteral(".bak");
    const QString repaired = Filename + QStringLiteral("compacted");
    try {
        bool haveBackup = false;
        if (CreateBackup) {
            if (!copyOver(Filename, backup))
                raise(kErrComponentFailure, "CJetAdmin component failure");
            haveBackup = true;
        }
        bool repairedOk = false;
        if (db::fileKind(Filename) == db::FileKind::SQLite) {
            bool healthy = false;
            {
                db::Connection c(QStringLiteral("CJetAdmin%1").arg(++g_connectionNumber));
                if (openFresh(c, Filename)) {
                    healthy = intact(c);
                    // A damaged file: what can be read goes into a fresh copy.
                    if (!healthy) {
                        QFile::remove(repaired);
                        repairedOk = c.vacuumInto(repaired);
                    }
                }
                c.close();
            }
            if (!healthy && repairedOk) repairedOk = rebuildCopy(repaired);
            if (healthy) {
                repairedOk = true;
            } else if (repairedOk) {
                repairedOk = replaceFile(Filename, repaired);
            }
            if (!repairedOk) QFile::remove(repaired);
        }
        if (!repairedOk) {
            if (haveBackup) restoreBackup(Filename, backup);
            return false;
        }
        if (CreateBackup) QFile::remove(backup);
        return true;
    } catch (const VbError&) {
        throw;
    } catch (...) {
        raise(kErrComponentFailure, "CJetAdmin component failure");
    }
}

}  // namespace brivon
