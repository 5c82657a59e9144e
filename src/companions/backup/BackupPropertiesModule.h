#pragma once
// The backup module's own settings: one record, BackupProperties, held for the whole run and kept
// in the program folder's "Databases/BackupProperties.dat" (so every backup carries a copy).
// The file is the record encoding of core/RecordCodec.h from its first byte; a save never
// shortens the file, and the reader ignores whatever an earlier, longer record left behind.
// A folder inside the program folder is stored relative to it and held in the record as a full
// path, so a copy of the station folder backs up into its own folder; one elsewhere is stored as
// chosen.
// UI thread only.

#include <QString>

namespace brivon {

struct BackupPropertiesRecord {
    qint16 HoursInterval{};
    qint16 MaxBackups{};
    qint16 EnablePrimary{};
    QString PrimaryFolder{};
    qint16 EnableSecondary{};
    QString SecondaryFolder{};
    qint16 EnableMirror{};
    QString MirrorFolder{};
    double LastBackup{};  // program date-time (OleDate), local time
};

template <class R, class V>
void visit(R& r, V&& v) {
    v("HoursInterval", r.HoursInterval);
    v("MaxBackups", r.MaxBackups);
    v("EnablePrimary", r.EnablePrimary);
    v("PrimaryFolder", r.PrimaryFolder);
    v("EnableSecondary", r.EnableSecondary);
    v("SecondaryFolder", r.SecondaryFolder);
    v("EnableMirror", r.EnableMirror);
    v("MirrorFolder", r.MirrorFolder);
    v("LastBackup", r.LastBackup);
}

BackupPropertiesRecord& BackupProperties();

namespace BackupPropertiesModule {

// App::path() + "/Databases/BackupProperties.dat".
QString backupPropertiesFile();
// The program folder + "/Brivon Database Backups": same disk as the databases, and a folder the
// station's user can write (the root of the file system is not).
QString defaultPrimaryFolder();

// Reads the file (created empty when missing) into the cleared record; an HoursInterval of 0
// afterwards means no settings yet: the defaults are set and saved. A failure shows
// "Brivon Error In Loading Backup Properties" and the reason; the record keeps what it held.
void LoadBackupProperties();
// The defaults, in memory only.
void SetDefaultBackupProperties();
// Writes the whole record from the first byte; a failure shows the same message and leaves the
// record unchanged. True when the record reached the disk.
bool SaveBackupProperties();

// The record's bytes, and a read of bytes into a cleared record (a short file: the rest zeros).
QByteArray recordBytes(const BackupPropertiesRecord& r);
BackupPropertiesRecord readRecord(const QByteArray& bytes);

}  // namespace BackupPropertiesModule

using BackupPropertiesModule::LoadBackupProperties;
using BackupPropertiesModule::SaveBackupProperties;
using BackupPropertiesModule::SetDefaultBackupProperties;

}  // namespace brivon
