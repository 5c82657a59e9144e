#include "platform/DiskInfo.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include "platform/StoredPath.h"

namespace brivon {

namespace {

struct MountEntry {
    QString mountPoint;
    QString fileSystem;
    QString source;
    unsigned major = 0;
    unsigned minor = 0;
};

// Mount points in the mount table write blanks, tabs and "\" as three-digit octal escapes.
QString unescapeOctal(const QString& text) {
    QByteArray out;
    const QByteArray in = text.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size()) {
            bool ok = false;
            const int c = in.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(c));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

// Links in /dev/disk/by-label write unsafe characters as "\xNN".
QString unescapeHex(const QString& text) {
    QByteArray out;
    const QByteArray in = text.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int c = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(c));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

QList<MountEntry> mountTable() {
    QList<MountEntry> entries;
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly)) return entries;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(' ', Qt::SkipEmptyParts);
        const qsizetype dash = fields.indexOf(QStringLiteral("-"));
        if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size()) continue;
        const QStringList dev = fields[2].split(':');
        if (dev.size() != 2) continue;
        MountEntry e;
        e.major = dev[0].toUInt();
        e.minor = dev[1].toUInt();
        e.mountPoint = unescapeOctal(fields[4]);
        e.fileSystem = fields[dash + 1];
        e.source = unescapeOctal(fields[dash + 2]);
        entries.append(e);
    }
    return entries;
}

bool underMount(const QString& path, const QString& mountPoint) {
    return mountPoint == QLatin1String("/") || path == mountPoint ||
           path.startsWith(mountPoint + QLatin1Char('/'));
}

// The mount that holds an existing folder: the one of its device whose mount point is the
// longest that contains it (bind mounts share a device), else the longest that contains it.
std::optional<MountEntry> mountOf(const QString& path, const struct stat& st) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const unsigned maj = major(st.st_dev);
    const unsigned min = minor(st.st_dev);
    std::optional<MountEntry> best;
    std::optional<MountEntry> bestOnDevice;
    for (const MountEntry& e : mountTable()) {
        if (!underMount(canonical, e.mountPoint)) continue;
        if (!best || e.mountPoint.size() >= best->mountPoint.size()) best = e;
        if (e.major == maj && e.minor == min &&
            (!bestOnDevice || e.mountPoint.size() >= bestOnDevice->mountPoint.size()))
            bestOnDevice = e;
    }
    return bestOnDevice ? bestOnDevice : best;
}

// The name of the /dev/disk/<folder> link that points at the block device `dev`.
QString diskLinkOf(const char* folder, dev_t dev) {
    QDir dir(QStringLiteral("/dev/disk/") + QLatin1String(folder));
    for (const QString& name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &st) == 0 &&
            S_ISBLK(st.st_mode) && st.st_rdev == dev)
            return name;
    }
    return QString();
}

bool removableDevice(dev_t dev) {
    const QString base = QStringLiteral("/sys/dev/block/%1:%2").arg(major(dev)).arg(minor(dev));
    const QString canonical = QFileInfo(base).canonicalFilePath();
    // A partition has no flag of its own: its disk, the folder above, has it.
    for (const QString& folder : {base, QFileInfo(canonical).path()}) {
        QFile f(folder + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly)) return f.readAll().trimmed() == "1";
    }
    return false;
}

bool statPath(const QString& root, struct stat* st) {
    return !root.isEmpty() && ::stat(QFile::encodeName(root).constData(), st) == 0;
}

}  // namespace

QString DiskInfo::rootPath(const QString& drive) {
    if (drive.isEmpty()) return QString();
    if (drive.startsWith(QLatin1Char('/'))) return drive;
    const QChar letter = drive.at(0).toUpper();
    const QString prefix = QString(letter) + QLatin1Char(':');
    for (const StoredPath::Mapping& m : StoredPath::mappings())
        if (m.first.compare(prefix, Qt::CaseInsensitive) == 0) return m.second;
    return letter == QLatin1Char('C') ? QStringLiteral("/") : QString();
}

std::optional<DiskSpace> DiskInfo::freeSpace(const QString& drive) {
    const QString root = rootPath(drive);
    struct statvfs vfs {};
    if (root.isEmpty() || ::statvfs(QFile::encodeName(root).constData(), &vfs) != 0)
        return std::nullopt;
    DiskSpace space;
    space.totalBytes = qint64(vfs.f_blocks) * qint64(vfs.f_frsize);
    space.totalFreeBytes = qint64(vfs.f_bfree) * qint64(vfs.f_frsize);
    return space;
}

qint64 DiskInfo::totalFreeBytes(const QString& drive) {
    const auto space = freeSpace(drive);
    return space ? space->totalFreeBytes : -1;
}

qint64 DiskInfo::availableBytes(const QString& folder) {
    if (folder.isEmpty() || QDir::isRelativePath(folder)) return -1;
    QFileInfo existing(QDir::cleanPath(folder));
    while (!existing.exists()) {
        const QString parent = existing.absolutePath();
        if (parent == existing.absoluteFilePath()) return -1;
        existing = QFileInfo(parent);
    }
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(existing.absoluteFilePath()).constData(), &vfs) != 0) return -1;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
}

std::optional<DiskVolume> DiskInfo::volumeInformation(const QString& drive) {
    const QString root = rootPath(drive);
    struct stat st {};
    struct statvfs vfs {};
    if (!statPath(root, &st) || ::statvfs(QFile::encodeName(root).constData(), &vfs) != 0)
        return std::nullopt;
    const auto mount = mountOf(root, st);
    if (!mount) return std::nullopt;
    DiskVolume volume;
    volume.fileSystem = mount->fileSystem;
    volume.systemFlags = systemFlagsOf(mount->fileSystem);
    volume.maxFileLength = qint32(qMin<unsigned long>(vfs.f_namemax, 0x7FFFFFFF));
    volume.volumeName = unescapeHex(diskLinkOf("by-label", st.st_dev));
    const QString uuid = diskLinkOf("by-uuid", st.st_dev);
    QString hex = uuid;
    hex.remove(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]")));
    if (hex.size() >= 8) volume.serialNumber = serialText(hex.left(8).toUInt(nullptr, 16));
    return volume;
}

int DiskInfo::driveType(const QString& drive) {
    const QString root = rootPath(drive);
    struct stat st {};
    if (!statPath(root, &st) || !S_ISDIR(st.st_mode)) return kDriveNoRootDir;
    const auto mount = mountOf(root, st);
    if (!mount) return kDriveUnknown;
    const int type = driveTypeOf(mount->fileSystem);
    if (type == kDriveFixed && major(st.st_dev) != 0 && removableDevice(st.st_dev))
        return kDriveRemovable;
    return type;
}

QString DiskInfo::serialText(quint32 serial) {
    const QString hex = QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

qint32 DiskInfo::systemFlagsOf(const QString& fileSystem) {
    constexpr qint32 kPosix = kFlagCaseSensitiveSearch | kFlagCasePreservedNames |
                              kFlagUnicodeOnDisk | kFlagPersistentAcls | kFlagSparseFiles;
    static const QHash<QString, qint32> table{
        {QStringLiteral("ext2"), kPosix},
        {QStringLiteral("ext3"), kPosix | kFlagVolumeQuotas},
        {QStringLiteral("ext4"), kPosix | kFlagVolumeQuotas | kFlagEncryption},
        {QStringLiteral("xfs"), kPosix | kFlagVolumeQuotas},
        {QStringLiteral("btrfs"), kPosix | kFlagVolumeQuotas | kFlagFileCompression},
        {QStringLiteral("f2fs"), kPosix | kFlagFileCompression | kFlagEncryption},
        {QStringLiteral("zfs"), kPosix | kFlagVolumeQuotas | kFlagFileCompression},
        {QStringLiteral("tmpfs"), kPosix},
        {QStringLiteral("overlay"), kPosix},
        {QStringLiteral("vfat"), kFlagCasePreservedNames | kFlagUnicodeOnDisk},
        {QStringLiteral("exfat"), kFlagCasePreservedNames | kFlagUnicodeOnDisk},
        {QStringLiteral("msdos"), 0},
        {QStringLiteral("ntfs"),
         kFlagCasePreservedNames | kFlagUnicodeOnDisk | kFlagPersistentAcls | kFlagFileCompression |
             kFlagVolumeQuotas | kFlagSparseFiles | kFlagReparsePoints | kFlagObjectIds},
        {QStringLiteral("ntfs3"), kFlagCasePreservedNames | kFlagUnicodeOnDisk |
                                      kFlagPersistentAcls | kFlagFileCompression |
                                      kFlagSparseFiles | kFlagReparsePoints | kFlagObjectIds},
        {QStringLiteral("iso9660"), kFlagUnicodeOnDisk},
        {QStringLiteral("udf"), kFlagCasePreservedNames | kFlagUnicodeOnDisk},
        {QStringLiteral("nfs"), kFlagCaseSensitiveSearch | kFlagCasePreservedNames},
        {QStringLiteral("nfs4"),
         kFlagCaseSensitiveSearch | kFlagCasePreservedNames | kFlagPersistentAcls},
        {QStringLiteral("cifs"),
         kFlagCasePreservedNames | kFlagUnicodeOnDisk | kFlagPersistentAcls},
        {QStringLiteral("smb3"),
         kFlagCasePreservedNames | kFlagUnicodeOnDisk | kFlagPersistentAcls},
    };
    // Any other file system on Linux keeps names as they are written, letter case included.
    return table.value(fileSystem, kFlagCaseSensitiveSearch | kFlagCasePreservedNames);
}

int DiskInfo::driveTypeOf(const QString& fileSystem) {
    static const QHash<QString, int> table{
        {QStringLiteral("nfs"), kDriveRemote},    {QStringLiteral("nfs4"), kDriveRemote},
        {QStringLiteral("cifs"), kDriveRemote},   {QStringLiteral("smb3"), kDriveRemote},
        {QStringLiteral("smbfs"), kDriveRemote},  {QStringLiteral("fuse.sshfs"), kDriveRemote},
        {QStringLiteral("sshfs"), kDriveRemote},  {QStringLiteral("iso9660"), kDriveCdRom},
        {QStringLiteral("udf"), kDriveCdRom},     {QStringLiteral("tmpfs"), kDriveRamDisk},
        {QStringLiteral("ramfs"), kDriveRamDisk},
    };
    return table.value(fileSystem, kDriveFixed);
}

}  // namespace brivon
