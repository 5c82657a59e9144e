#include "core/ServerFile.h"

#include <QRegularExpression>

#include "core/AppInfo.h"
#include "core/Stations.h"

namespace brivon {

namespace {

bool hasSeparator(const QString& s) { return s.contains('\\') || s.contains('/'); }

bool isDrivePath(const QString& s) {
    return s.size() >= 2 && s.at(1) == ':' && s.at(0).isLetter() &&
           (s.size() == 2 || s.at(2) == '\\' || s.at(2) == '/');
}

// A drive or network name, as the databases store them.
bool isWindowsForm(const QString& s) {
    return isDrivePath(s) || s.startsWith(QLatin1String("\\\\"));
}

// A mapped name is one form throughout: "\" in a drive or network name, which StoredPath then
// resolves through the path mappings; a name of this computer's own file system keeps "/".
QString oneForm(QString s) {
    if (isWindowsForm(s)) s.replace('/', '\\');
    return s;
}

QString mapName(QString name, const QString& programFolder, const QString& stationComputer) {
    name = oneForm(name);
    const QChar separator =
        isWindowsForm(programFolder) || programFolder.contains('\\') ? QChar('\\') : QChar('/');
    const QString demo = programFolder + separator + QStringLiteral("Demo Audio");

    // Demo files: a bare name lies in the demo folder; a name in the demo folder is stored bare.
    if (!hasSeparator(name)) {
        name = demo + separator + name;
    } else if (name.contains(demo)) {
        name.replace(demo + '/', QString());
        name.replace(demo + '\\', QString());
    }

    // Network names.
    if (name.startsWith(QLatin1String("\\\\"))) {
        if (stationComputer.isEmpty()) return name;
        const QString rest = name.mid(2);
        if (!rest.startsWith(stationComputer, Qt::CaseInsensitive)) return name;
        const qsizetype slash = rest.indexOf('\\');
        if (slash < 0) return name;
        // Only a one-letter share (or its administrative "D$" form) stands for a drive.
        const qsizetype shareEnd = rest.indexOf('\\', slash + 1);
        const QString share =
            rest.mid(slash + 1, shareEnd < 0 ? rest.size() - slash - 1 : shareEnd - slash - 1);
        static const QRegularExpression driveShare(QStringLiteral("^[A-Za-z]\\$?$"));
        if (!driveShare.match(share).hasMatch()) return name;
        return share.left(1) + ':' + (shareEnd < 0 ? QString() : rest.mid(shareEnd));
    }

    // All other names.
    if (stationComputer.isEmpty()) {
        if (name.contains(QLatin1String("BrivonPath"))) {
            QString rest = name;
            rest.replace(QStringLiteral("BrivonPath\\"), QString());
            rest.replace(QStringLiteral("BrivonPath/"), QString());
            rest.replace('\\', separator);
            rest.replace('/', separator);
            return programFolder + separator + rest;
        }
        return name;
    }
    // A drive path of the station computer becomes its network name; a path of this computer's
    // own file system has no drive to share and stays as it is.
    if (!isDrivePath(name)) return name;
    return QStringLiteral("\\\\") + stationComputer + '\\' + name.left(1) + name.mid(2);
}

}  // namespace

QString ServerFile(const QVariant& fileName) {
    return ServerFile(fileName, App::path(), CurrentStationComputer());
}

QString ServerFile(const QVariant& fileName, const QString& programFolder,
                   const QString& stationComputer) {
    if (!fileName.isValid() || fileName.isNull()) return QString();
    return oneForm(mapName(fileName.toString(), programFolder, stationComputer));
}

}  // namespace brivon
