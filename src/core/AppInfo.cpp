/*
 * Works out the program folder when asked and converts folders between absolute and
 * program-relative form through it, so setPath redirects both conversions at once.
 */
#include "core/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace brivon::App {

namespace {
QString g_path;

// A part absent from the version text counts as 0, as does one that is not a number.
int versionPart(int index) {
    const QStringList parts = QString(BRIVON_VERSION).split('.');
    return index < parts.size() ? parts.at(index).toInt() : 0;
}
}  // namespace

QString path() {
    // The result is not stored: a call before the application object exists returns an empty path,
    // a later one the real folder.
    if (g_path.isEmpty() && QCoreApplication::instance())
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    return g_path;
}

void setPath(const QString& folder) {
    g_path = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString storedInside(const QString& local) {
    if (local.isEmpty() || QDir::isRelativePath(local)) return local;
    // With path() at /opt/app, /opt/app/data/x becomes data/x; /opt/other becomes ../other and is
    // refused below.
    const QString inside = QDir(path()).relativeFilePath(QDir::cleanPath(local));
    if (inside.isEmpty() || inside == u'.' || inside.startsWith(QLatin1String("..")) ||
        QDir::isAbsolutePath(inside))
        return local;
    return inside;
}

QString resolvedInside(const QString& stored) {
    if (stored.isEmpty() || !QDir::isRelativePath(stored)) return stored;
    return path() + u'/' + stored;
}

int major() { return versionPart(0); }
int minor() { return versionPart(1); }
int revision() { return versionPart(2); }

QString caption() {
    return QStringLiteral("Brivon Tessaron %1.%2.%3").arg(major()).arg(minor()).arg(revision());
}

QString title() { return QStringLiteral("Brivon Tessaron"); }

}  // namespace brivon::App
