#pragma once
// The three questions the program asks about a disk: its free space, its volume information
// (label, serial number, file system, flags, longest name) and its type. A disk is named by a
// drive letter, which stands for a mounted folder through StoredPath's "X:" mappings ("C" is "/"
// when unmapped), or by a path beginning with "/". An unmapped letter names no disk: every
// question fails for it as for a drive that is not there. Any thread.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace brivon {

// Drive types, numbered as the drive-type query answers them.
enum DiskDriveType : int {
    kDriveUnknown = 0,
    kDriveNoRootDir = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

// File-system flags, with the values the volume-information query reports.
enum DiskSystemFlag : qint32 {
    kFlagCaseSensitiveSearch = 0x1,
    kFlagCasePreservedNames = 0x2,
    kFlagUnicodeOnDisk = 0x4,
    kFlagPersistentAcls = 0x8,
    kFlagFileCompression = 0x10,
    kFlagVolumeQuotas = 0x20,
    kFlagSparseFiles = 0x40,
    kFlagReparsePoints = 0x80,
    kFlagRemoteStorage = 0x100,
    kFlagVolumeIsCompressed = 0x8000,
    kFlagObjectIds = 0x10000,
    kFlagEncryption = 0x20000,
};

struct DiskSpace {
    qint64 totalBytes = 0;
    qint64 totalFreeBytes = 0;  // all free bytes, also those kept back for the administrator
};

struct DiskVolume {
    QString volumeName;    // the label; empty without one
    QString serialNumber;  // "XXXX-XXXX" from the volume's UUID; empty without one
    QString fileSystem;    // as the mount table names it ("ext4", "vfat")
    qint32 systemFlags = 0;
    qint32 maxFileLength = 0;
};

class DiskInfo {
public:
    // The folder a letter or path stands for; empty for an unmapped letter or an empty text.
    static QString rootPath(const QString& drive);

    // nullopt when the disk cannot be asked (no such folder, unmapped letter).
    static std::optional<DiskSpace> freeSpace(const QString& drive);
    static std::optional<DiskVolume> volumeInformation(const QString& drive);
    // kDriveNoRootDir for a folder that is not there (or an unmapped letter).
    static int driveType(const QString& drive);

    // The total free bytes, -1 when the disk cannot be asked.
    static qint64 totalFreeBytes(const QString& drive);
    // The free bytes this program may write (those kept back for the administrator left out,
    // as df counts them) on the disk that holds the folder, or would hold it once made (its
    // nearest folder that is there); -1 for a relative or empty path or a disk that cannot be
    // asked. What the windows show as the free disk space.
    static qint64 availableBytes(const QString& folder);

    // A 32-bit serial number as eight upper-case hexadecimal digits split by "-".
    static QString serialText(quint32 serial);
    // The flags a file system of the given type reports.
    static qint32 systemFlagsOf(const QString& fileSystem);
    // The type of a mounted file system, before the removable-device test.
    static int driveTypeOf(const QString& fileSystem);
};

}  // namespace brivon
