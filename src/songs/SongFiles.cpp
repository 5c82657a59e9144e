/*
 * Carries out copies, renames and deletions of files as a chain of checks, each failure leaving
 * through a local fail helper that fills the optional error text, logs it and returns false.
 * Copies are built under a temporary name and renamed into place last, so an interrupted copy
 * never bears the target's name. The lookup of remaining references resolves stored names to local
 * paths and compares them with the same test that the rename uses.
 */
#include "songs/SongFiles.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "core/ErrorReporter.h"
#include "core/ServerFile.h"
#include "data/Connections.h"
#include "platform/StoredPath.h"
#include "platform/db/Query.h"

namespace brivon::songs {

namespace {

// Picks the message for a path that isPlainFile refused. exists() follows links, so a link to a
// missing file reports false there; the extra isSymLink test has it reported as not regular
// instead of not found.
QString notPlain(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink()) return QStringLiteral("File not found: ") + file;
    return QStringLiteral("Not a regular file: ") + file;
}

// A LIKE pattern that matches names ending in `name`; "!" escapes the pattern's own characters.
QString endsWithPattern(const QString& name) {
    // For example a_b.mp3 becomes %a!_b.mp3; unescaped, the underscore would match any character.
    // The caller's SQL has to name the same escape character.
    QString escaped;
    for (const QChar c : name) {
        if (c == u'!' || c == u'%' || c == u'_') escaped += u'!';
        escaped += c;
    }
    return QStringLiteral("%") + escaped;
}

}  // namespace

// An empty stored name stays empty and is not resolved, so sameFile can turn it down.
QString localFile(const QString& stored) {
    if (stored.isEmpty()) return QString();
    return StoredPath::resolve(ServerFile(stored));
}

bool isPlainFile(const QString& local) {
    const QFileInfo info(local);
    return !local.isEmpty() && info.isFile() && !info.isSymLink();
}

// Empty paths match nothing, not even each other. The comparison in capitals comes first because
// it also works for files that do not exist; canonicalFilePath gives an empty text for those, and
// two empty results must not count as a match.
bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    if (a.toUpper() == b.toUpper()) return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool copyFileChecked(const QString& from, const QString& to, QString* error) {
    SaveDEBUG(QStringLiteral("COPY:") + from + QStringLiteral(" -> ") + to);
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        SaveDEBUG(QStringLiteral("COPY FAILED:") + text);
        return false;
    };
    if (!isPlainFile(from)) return fail(notPlain(from));
    const QFileInfo target(to);
    // The link test catches a link whose own target is missing, which exists() alone would take
    // for a free name.
    if (target.exists() || target.isSymLink())
        return fail(QStringLiteral("The file exists already: ") + to);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("Folder not found: ") + target.absolutePath());

    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(source.errorString() + QStringLiteral(": ") + from);
    // The temporary file lies in the target folder so that the final rename stays within one file
    // system. Until setAutoRemove(false), each early return deletes it through its destructor.
    QTemporaryFile copy(target.absolutePath() + QStringLiteral("/.brivon-copy-XXXXXX"));
    if (!copy.open())
        return fail(copy.errorString() + QStringLiteral(": ") + target.absolutePath());
    QByteArray block;
    // Blocks of 1 MiB keep memory use flat for long audio. An empty block means either the end or
    // a read error, so the source's error state has to be checked after the loop.
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (copy.write(block) != block.size())
            return fail(copy.errorString() + QStringLiteral(": ") + to);
    }
    if (source.error() != QFileDevice::NoError)
        return fail(source.errorString() + QStringLiteral(": ") + from);
    // flush hands Qt's buffer to the system and fsync waits until the system has written it out.
    // Both come before the rename, so the target name does not appear ahead of its data.
    if (!copy.flush() || ::fsync(copy.handle()) != 0)
        return fail(copy.errorString() + QStringLiteral(": ") + to);
    if (copy.size() != source.size())
        return fail(QStringLiteral("The copy is not whole (%1 of %2 bytes): ")
                        .arg(copy.size())
                        .arg(source.size()) +
                    to);
    // A temporary file is created for its owner only; without this step other users could lose
    // access to the copied audio.
    copy.setPermissions(source.permissions());
    // The rename never replaces a file that appeared meanwhile.
    if (!copy.rename(to)) return fail(copy.errorString() + QStringLiteral(": ") + to);
    // After the rename this object stands for the target itself, so leaving auto-removal on would
    // delete the finished copy on return.
    copy.setAutoRemove(false);
    return true;
}

bool renameFileChecked(const QString& from, const QString& to, QString* error) {
    SaveDEBUG(QStringLiteral("RENAME:") + from + QStringLiteral(" -> ") + to);
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        SaveDEBUG(QStringLiteral("RENAME FAILED:") + text);
        return false;
    };
    if (!isPlainFile(from)) return fail(notPlain(from));
    // Tested after the plain-file check, so a missing file is reported even when the name does not
    // change.
    if (from == to) return true;
    const QFileInfo target(to);
    const bool caseOnly = from.compare(to, Qt::CaseInsensitive) == 0;
    if ((target.exists() || target.isSymLink()) && !(caseOnly && sameFile(from, to)))
        return fail(QStringLiteral("The file exists already: ") + to);
    QFile file(from);
    if (!file.rename(to)) return fail(file.errorString() + QStringLiteral(": ") + to);
    return true;
}

bool deleteFileChecked(const QString& file, QString* error) {
    SaveDEBUG(QStringLiteral("DELETE:") + file);
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        SaveDEBUG(QStringLiteral("DELETE FAILED:") + text);
        return false;
    };
    if (!isPlainFile(file)) return fail(notPlain(file));
    QFile f(file);
    if (!f.remove()) return fail(f.errorString() + QStringLiteral(": ") + file);
    return true;
}

// Works in two stages: the database narrows the rows by the ending of the stored name, then each
// candidate is resolved and compared as a path. Looking for b.mp3 also fetches ab.mp3, which
// sameFile then rejects. A path without a file name counts as named.
bool fileStillNamed(const QString& local, QString* error) {
    const QString name = QFileInfo(local).fileName();
    if (name.isEmpty()) return true;
    for (const char* table : {"snDatabase", "Elements_List", "Com_Files"}) {
        // A table name cannot be a bound parameter, so it goes into the text from the fixed list
        // above; the file name is bound.
        db::Query q(
            MainConnection(),
            QStringLiteral("SELECT fldFilename FROM %1 WHERE fldFilename LIKE :name ESCAPE '!'")
                .arg(QLatin1String(table)));
        if (!q.exec({{QStringLiteral(":name"), endsWithPattern(name)}})) {
            if (error) *error = q.error();
            return true;
        }
        while (q.next())
            if (sameFile(localFile(q.text(QStringLiteral("fldFilename"))), local)) return true;
    }
    return false;
}

}  // namespace brivon::songs
