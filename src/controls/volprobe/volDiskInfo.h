#pragma once
// The disk-information control: given a drive letter it reports the drive's type, label, serial
// number, file system, flags, longest file name and its total, free and used bytes, all read
// (through DiskInfo) when the letter is written and kept until the next write. A letter names a
// folder through StoredPath's "X:" mappings; "C" is the root folder unless mapped. It shows only
// its picture, at a fixed 31 x 31 pixels. UI thread only.

#include <QPixmap>

#include "controls/Control.h"

namespace brivon::controls {

enum volDISKINFO_DRIVE_TYPE : int {
    volDI_DRIVE_UNKNOWN = 0,
    volDI_DRIVE_NO_ROOT_DIR = 1,
    volDI_DRIVE_REMOVABLE = 2,
    volDI_DRIVE_FIXED = 3,
    volDI_DRIVE_REMOTE = 4,
    volDI_DRIVE_CDROM = 5,
    volDI_DRIVE_RAMDISK = 6,
};

enum volDISKINFO_DRIVE_FLAGS : qint32 {
    volDI_SENSETIVE_SEARCH = 0x1,
    volDI_CASE_PRESERVED = 0x2,
    volDI_UNICODE_ON_DISK = 0x4,
    volDI_PERSISTENT_ACLS = 0x8,
    volDI_FILE_COMPRESS = 0x10,
    volDI_VOL_QUOTAS = 0x20,
    volDI_VOL_COMPRESS = 0x8000,
    volDI_SPARSE_FILES = 0x40,
    volDI_REPARSE_POINTS = 0x80,
    volDI_REMOTE_STORAGE = 0x100,
    volDI_OBJECT_IDS = 0x10000,
    volDI_ENCRYPTION = 0x20000,
};

class volDiskInfo : public Control {
    Q_OBJECT
public:
    static constexpr char kProgId[] = "volDInfo.volDiskInfo";
    // The error a letter outside A-Z raises.
    static constexpr int kErrInvalidDrive = static_cast<int>(0x80040001u);

    explicit volDiskInfo(QWidget* parent = nullptr);
    ~volDiskInfo() override;

    // Shows the about box modally.
    void About();
    // Whether every bit of Flag is set in SystemFlags; False while SystemFlags is -1 (no volume
    // information), True for Flag 0.
    bool SystemFlagEx(qint32 Flag) const;
    QString DriveLetter() const { return m_driveLetter; }
    // Upper case, cut or padded to one character, then A-Z or VbError kErrInvalidDrive
    // ("Invalid drive", source "volDiskInfo") with nothing changed; refreshes.
    void setDriveLetter(const QString& letter);

    int DriveType() const { return m_driveType; }
    QString FileSystem() const { return m_fileSystem; }
    // Byte counts; -1 each when the drive did not answer.
    qint64 FreeSpace() const { return m_freeSpace; }
    qint64 UsedSpace() const { return m_usedSpace; }
    qint64 TotalSpace() const { return m_totalSpace; }
    bool DriveAvailable() const { return m_driveAvailable; }
    qint32 MaxFileLength() const { return m_maxFileLength; }
    QString SerialNumber() const { return m_serialNumber; }
    qint32 SystemFlags() const { return m_systemFlags; }
    QString VolumeName() const { return m_volumeName; }

    // A new instance describes drive C.
    void InitProperties() override;
    // A loaded instance takes its letter and does not refresh.
    void ReadProperties(const PropertyBag& bag) override;
    // Writes the letter (left out when "C"), then refreshes.
    void WriteProperties(PropertyBag& bag) override;

    // The library's picture (the control's face, the about box's image).
    static QPixmap picture();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh();

    QString m_driveLetter;
    int m_driveType = 0;
    QString m_volumeName;
    QString m_serialNumber;
    QString m_fileSystem;
    qint32 m_systemFlags = 0;
    qint32 m_maxFileLength = 0;
    qint64 m_totalSpace = 0;
    qint64 m_freeSpace = 0;
    qint64 m_usedSpace = 0;
    bool m_driveAvailable = false;
};

// The library's registration entry points.
namespace volDInfo {
bool DllRegisterServer();
bool DllUnregisterServer();
ControlFactory DllGetClassObject(const QString& progId);
bool DllCanUnloadNow();
}  // namespace volDInfo

}  // namespace brivon::controls
