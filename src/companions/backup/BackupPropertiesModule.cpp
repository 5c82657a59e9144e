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

// The three folders of the record, for the forms on disk and in memory.
template <class F>
BackupPropertiesRecord withFolders(BackupPropertiesRecord r, F&& convert) {
    for (QString* folder : {&r.PrimaryFolder, &r.SecondaryFolder, &r.MirrorFolder})
        *folder = convert(*folder);
    return r;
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
    // A folder inside the program folder is stored relative to it (a copied station backs up
    // into its own folder); an older file's absolute path reads as it is.
    BackupProperties() = withFolders(readRecord(bytes), App::resolvedInside);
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
    const QByteArray bytes = recordBytes(withFolders(BackupProperties(), App::storedInside));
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
