#include "support/DemoStation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace brivon::test {

bool LayOutDemoStation(const QString& mainDatabase, const QString& demoFolder,
                       const QString& makeDemo, const QString& rowsTool, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QTemporaryDir dist;
    if (!dist.isValid()) return fail(QStringLiteral("no temporary folder"));
    if (!QDir().mkpath(dist.path() + QStringLiteral("/Databases")))
        return fail(QStringLiteral("cannot make ") + dist.path() + QStringLiteral("/Databases"));
    if (!QFile::copy(mainDatabase, dist.path() + QStringLiteral("/Databases/BNTN2DB-V1.MDB")))
        return fail(QStringLiteral("cannot copy ") + mainDatabase);
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(makeDemo, {QStringLiteral("--dist"), dist.path(), QStringLiteral("--demo"),
                            demoFolder, QStringLiteral("--rows-tool"), rowsTool});
    if (!script.waitForFinished(120000)) return fail(makeDemo + QStringLiteral(" did not finish"));
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return fail(QString::fromLocal8Bit(script.readAll()));
    return true;
}

}  // namespace brivon::test
