#include "companions/backup/BackupPropertiesModule.h"

#include <QFile>

#include "core/AppInfo.h"
#include "core/MessageBoxes.h"
#include "core/RecordCodec.h"

namespace brivon {

BackupPropertiesRecord& BackupProperties() {
    static BackupPropertiesRecord record;
    return record;
}

namespace BackupPropertiesModule {

namespace {

void showFailure(const QString& reason) {
    ShowMessageBox(QStringLiteral("Brivon Error In Loading Backup Properties\r\n") + reason,
                   App::title(), MsgIcon::Critical);
}

// Opened for reading and writing without truncation: a missing file is created empty.
bool openFile(QFile& file) {
    if (file.open(QIODevice::ReadWrite)) return true;
    showFailure(file.errorString());
    return false;
}

}  // namespace

QString backupPropertiesFile() { return App::path() + QStringLiteral("/Databases/BackupProperties.dat"); }

QString defaultPrimaryFolder() { return App::path() + QStringLiteral("/Brivon Database Backups"); }

QByteArray recordBytes(const BackupPropertiesRecord& r) {
    RecordWriter w;
    visit(r, w);
    return w.bytes();
}

BackupPropertiesRecord readRecord(const QByteArray& bytes) {
    BackupPropertiesRecord r;
    RecordReader reader(bytes);
    visit(r, reader);
    return r;
}

void LoadBackupProperties() {
    QFile file(backupPropertiesFile());
    if (!openFile(file)) return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        showFailure(file.errorString());
        return;
    }
    file.close();
    BackupProperties() = readRecord(bytes);
    if (BackupProperties().HoursInterval == 0) {
        SetDefaultBackupProperties();
        SaveBackupProperties();
    }
}

void SetDefaultBackupProperties() {
    BackupPropertiesRecord& r = BackupProperties();
    r.HoursInterval = 24;
    r.MaxBackups = 15;
    r.EnablePrimary = 1;
    r.PrimaryFolder = defaultPrimaryFolder();
    r.EnableSecondary = 0;
    r.SecondaryFolder.clear();
    r.EnableMirror = 0;
    r.MirrorFolder.clear();
    r.LastBackup = 0.0;
}

bool SaveBackupProperties() {
    QFile file(backupPropertiesFile());
    if (!openFile(file)) return false;
    const QByteArray bytes = recordBytes(BackupProperties());
    if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush()) {
        showFailure(file.errorString());
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        showFailure(file.errorString());
        return false;
    }
    return true;
}

}  // namespace BackupPropertiesModule

}  // namespace brivon
