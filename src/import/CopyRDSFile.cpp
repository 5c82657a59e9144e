// The RDS files of an older installation put where the current program reads them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/Stations.h"
#include "import/ImportDatabases.h"
#include "onair/engine/OnAirServices.h"
#include "platform/StoredPath.h"

namespace brivon::ImportDatabases {

namespace {

// Writes the copy beside the destination and renames it over it, so a failed copy never
// leaves a cut file where the RDS service reads. A read-only destination stays as it is.
void copyOver(const QString& from, const QString& to) {
    const QString location = QStringLiteral(" @ CopyRDSFile @ ImportDatabases");
    QFile source(StoredPath::matchCase(from));
    if (!source.exists()) {
        SaveDEBUG(QStringLiteral("CopyRDSFile: no %1%2").arg(from, location));
        return;
    }
    const QFileInfo target(to);
    // A file marked read-only stays, even for a user whom the system would let write it.
    const auto writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (target.exists() && (!target.isWritable() || !(target.permissions() & writeBits))) {
        SaveDEBUG(QStringLiteral("CopyRDSFile: %1 is read-only; kept%2").arg(to, location));
        return;
    }
    if (!source.open(QIODevice::ReadOnly)) {
        SaveDEBUG(
            QStringLiteral("CopyRDSFile: %1: %2%3").arg(from, source.errorString(), location));
        return;
    }
    const QByteArray bytes = source.readAll();
    QSaveFile out(to);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        SaveDEBUG(QStringLiteral("CopyRDSFile: %1: %2%3").arg(to, out.errorString(), location));
}

}  // namespace

void CopyRDSFile(const QString& folder) {
    // The local station's data folder is the program folder.
    const QString station = CurrentStationPath().isEmpty() ? App::path() : CurrentStationPath();
    copyOver(folder + QStringLiteral("/RDSPROGRAM.BVN"),
             station + QStringLiteral("/Databases/RDSPROGRAM.BVN"));
    copyOver(folder + QStringLiteral("/RDS_SET2.bnr"),
             App::path() + QStringLiteral("/Databases/RDS_SET2.bnr"));
    // The RDS service shows whatever programme is in place now, imported or not.
    onair::RdsServices& rds = onair::onAirServices().rds;
    skipOnError(" @ CopyRDSFile @ ImportDatabases", [&] {
        if (rds.UpdateList) rds.UpdateList();
    });
    skipOnError(" @ CopyRDSFile @ ImportDatabases", [&] {
        if (rds.FindProperHour) rds.FindProperHour();
    });
}

}  // namespace brivon::ImportDatabases
