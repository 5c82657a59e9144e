/*
 * Translates file names between their stored Windows form and paths on this machine, using one
 * process-wide list of prefix and folder pairs. The list is replaced as a whole under a mutex and
 * handed out as a copy, so lookups and disk searches run without the lock. resolve() swaps the
 * prefix for the folder and then lets matchCase() correct the letter case against the disk;
 * toStored() goes the other way without touching the disk.
 */
#include "platform/StoredPath.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

namespace brivon {

namespace {
QMutex g_mutex;
QList<StoredPath::Mapping> g_mappings;

QString normalisePrefix(QString prefix) {
    // Prefixes are kept with backslashes and no trailing one, so "D:/" and "D:\" both become "D:".
    // Text of two characters or fewer is not shortened.
    prefix.replace('/', '\\');
    while (prefix.size() > 2 && prefix.endsWith('\\')) prefix.chop(1);
    return prefix;
}

bool isDrivePath(const QString& s) {
    return s.size() >= 2 && s.at(1) == ':' && s.at(0).isLetter();
}
}  // namespace

void StoredPath::setMappings(const QList<Mapping>& mappings) {
    QMutexLocker lock(&g_mutex);
    g_mappings.clear();
    for (const auto& m : mappings) {
        // toStored() compares cleaned paths with this folder as plain text, so it has to be
        // cleaned in the same way.
        QString local = QDir::cleanPath(m.second);
        g_mappings.append({normalisePrefix(m.first), local});
    }
}

QList<StoredPath::Mapping> StoredPath::mappings() {
    QMutexLocker lock(&g_mutex);
    return g_mappings;
}

QList<StoredPath::Mapping> StoredPath::parseMappings(const QString& text) {
    QList<Mapping> result;
    for (const QString& entry : text.split(';', Qt::SkipEmptyParts)) {
        // The first "=" divides the entry, so a folder may contain "=" but a prefix may not.
        // Entries without a prefix or a folder are dropped silently.
        qsizetype eq = entry.indexOf('=');
        if (eq <= 0) continue;
        QString prefix = entry.left(eq).trimmed();
        QString local = entry.mid(eq + 1).trimmed();
        if (!prefix.isEmpty() && !local.isEmpty()) result.append({prefix, local});
    }
    return result;
}

QString StoredPath::formatMappings(const QList<Mapping>& mappings) {
    QStringList parts;
    for (const auto& m : mappings) parts << m.first + '=' + m.second;
    return parts.join(';');
}

// Walks down from the root or the current folder one element at a time. An exact name is preferred
// at each level; otherwise the first directory entry equal but for case is taken.
QString StoredPath::matchCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const bool absolute = path.startsWith('/');
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    // Kept apart from the folder being searched so that a relative path comes back without a
    // leading "./".
    QString built = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        QString candidate = current == "/" ? "/" + part : current + "/" + part;
        QString found;
        if (QFileInfo::exists(candidate)) {
            found = part;
        } else {
            const QStringList entries =
                QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
        }
        if (found.isEmpty()) {
            // Nothing further can match: keep the rest as it was written.
            QStringList rest = parts.mid(i);
            QString tail = rest.join('/');
            // The part already matched keeps the disk's spelling: if only /music/abba exists,
            // "/Music/ABBA/new.mp3" gives "/music/abba/new.mp3".
            return built.isEmpty() ? tail : (built.endsWith('/') ? built + tail : built + "/" + tail);
        }
        current = current == "/" ? "/" + found : current + "/" + found;
        built = built.isEmpty() ? found : (built.endsWith('/') ? built + found : built + "/" + found);
    }
    return built;
}

QString StoredPath::resolve(const QString& stored) {
    if (stored.isEmpty()) return stored;
    QString s = stored;
    const QList<Mapping> maps = mappings();
    QString local;
    bool mapped = false;
    QString backslashed = QString(s).replace('/', '\\');
    // The first matching entry wins, so a longer prefix must be listed before a shorter one that
    // also covers it. The character after the prefix is checked so that "\\STUDIO\Music" does not
    // claim "\\STUDIO\Music2".
    for (const auto& m : maps) {
        const QString& prefix = m.first;
        if (backslashed.startsWith(prefix, Qt::CaseInsensitive) &&
            (backslashed.size() == prefix.size() || backslashed.at(prefix.size()) == '\\' ||
             prefix.endsWith('\\') || prefix.endsWith(':'))) {
            QString rest = backslashed.mid(prefix.size());
            rest.replace('\\', '/');
            while (rest.startsWith('/')) rest.remove(0, 1);
            local = rest.isEmpty() ? m.second : m.second + "/" + rest;
            mapped = true;
            break;
        }
    }
    if (!mapped) {
        local = s;
        local.replace('\\', '/');
        if (isDrivePath(s) || s.startsWith("\\\\")) return local;  // no folder stands for it here
    }
    return matchCase(QDir::cleanPath(local));
}

QString StoredPath::toStored(const QString& local) {
    if (local.isEmpty()) return local;
    QString clean = QDir::cleanPath(local);
    for (const auto& m : mappings()) {
        // The "/" in the test keeps a folder /srv/audio from claiming /srv/audio2.
        if (clean == m.second || clean.startsWith(m.second + "/")) {
            QString rest = clean.mid(m.second.size());
            rest.replace('/', '\\');
            QString prefix = m.first;
            // A prefix that still ends in a backslash would otherwise be joined to the rest with
            // two of them.
            if (prefix.endsWith('\\') && rest.startsWith('\\')) rest.remove(0, 1);
            return prefix + rest;
        }
    }
    return local;
}

}  // namespace brivon
