/*
 * Checks how DiskInfo turns a drive letter or a folder into a root path, space figures, volume
 * details and a drive type. The expected figures come from statvfs and QStorageInfo on the machine
 * that runs the test. Letters are looked up in the mappings of StoredPath, which outlive a test,
 * so the fixture clears them afterwards.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include "platform/DiskInfo.h"
#include "platform/StoredPath.h"

using brivon::DiskInfo;
using brivon::StoredPath;

namespace {

class DiskInfoTest : public ::testing::Test {
protected:
    void TearDown() override { StoredPath::setMappings({}); }
    QTemporaryDir m_dir;
};

struct VfsFigures {
    qint64 total = 0;
    qint64 free = 0;
    qint64 available = 0;  // to this user
    long nameMax = 0;
    // Compares all four fields, so a change in any figure counts as a disk that moved.
    bool operator==(const VfsFigures&) const = default;
};

VfsFigures vfsOf(const QString& path) {
    struct statvfs v {};
    EXPECT_EQ(::statvfs(QFile::encodeName(path).constData(), &v), 0);
    // The block counts are in units of f_frsize. Both factors are widened to 64 bits before the
    // multiplication, so a large disk does not overflow. f_bfree includes blocks reserved for
    // privileged users, which f_bavail leaves out.
    return {qint64(v.f_blocks) * qint64(v.f_frsize), qint64(v.f_bfree) * qint64(v.f_frsize),
            qint64(v.f_bavail) * qint64(v.f_frsize), long(v.f_namemax)};
}

}  // namespace

TEST_F(DiskInfoTest, LettersAndPathsNameTheirFolders) {
    StoredPath::setMappings({{"D:", m_dir.path()}});
    struct Case {
        const char* drive;
        QString root;
    };
    // Without a mapping, C stands for the root folder, while another unmapped letter such as E
    // gives an empty path. Letters match in either case, and a full path is returned as it is.
    const Case cases[] = {
        {"C", "/"},
        {"c", "/"},
        {"D", m_dir.path()},
        {"d", m_dir.path()},
        {"E", ""},  // unmapped
        {"", ""},
        {"/var/tmp", "/var/tmp"},
    };
    for (const Case& c : cases) EXPECT_EQ(DiskInfo::rootPath(c.drive), c.root) << c.drive;

    // A mapped "C:" wins over the root folder.
    StoredPath::setMappings({{"C:", m_dir.path()}});
    EXPECT_EQ(DiskInfo::rootPath("C"), m_dir.path());
}

TEST_F(DiskInfoTest, SpaceOfTheTempFolderIsWhatStatvfsSays) {
    // Other programs write to the same disk: compare when the disk held still around the query.
    bool compared = false;
    // At most 399 pauses of 5 ms, so about two seconds of sleep before the test gives up.
    for (int attempt = 0; attempt < 400 && !compared; ++attempt) {
        if (attempt > 0) QThread::msleep(5);
        const VfsFigures before = vfsOf(m_dir.path());
        const auto space = DiskInfo::freeSpace(m_dir.path());
        const auto totalFree = DiskInfo::totalFreeBytes(m_dir.path());
        // A folder not made yet counts on the disk of the nearest one that is there.
        const auto available = DiskInfo::availableBytes(m_dir.path() + "/not/yet/made");
        const VfsFigures after = vfsOf(m_dir.path());
        // Comes before the comparison of the two readings, so a missing answer fails at once even
        // on a busy disk, and the dereferences below have a value.
        ASSERT_TRUE(space.has_value());
        // Different readings mean that something wrote to the disk around the queries, so this
        // attempt has no fixed figure to compare with.
        if (!(before == after)) continue;
        EXPECT_EQ(space->totalBytes, before.total);
        EXPECT_EQ(space->totalFreeBytes, before.free);
        EXPECT_EQ(totalFree, before.free);
        EXPECT_EQ(available, before.available);
        compared = true;
    }
    // Without this check, a run in which no attempt reached the comparisons would pass.
    EXPECT_TRUE(compared) << "the disk never held still";

    const auto volume = DiskInfo::volumeInformation(m_dir.path());
    ASSERT_TRUE(volume.has_value());
    EXPECT_EQ(volume->maxFileLength, vfsOf(m_dir.path()).nameMax);
    EXPECT_EQ(volume->fileSystem, QString::fromUtf8(QStorageInfo(m_dir.path()).fileSystemType()));
    EXPECT_EQ(volume->systemFlags, DiskInfo::systemFlagsOf(volume->fileSystem));
    // A serial number, when the volume has a UUID, is "XXXX-XXXX".
    if (!volume->serialNumber.isEmpty()) {
        EXPECT_TRUE(
            QRegularExpression("^[0-9A-F]{4}-[0-9A-F]{4}$").match(volume->serialNumber).hasMatch())
            << volume->serialNumber.toStdString();
    }
    const int type = DiskInfo::driveType(m_dir.path());
    // The kind of disk under the temporary folder depends on the machine, so three kinds are
    // accepted. An existing folder must not be reported as one without a root.
    EXPECT_TRUE(type == brivon::kDriveFixed || type == brivon::kDriveRemovable ||
                type == brivon::kDriveRamDisk)
        << type;
}

TEST_F(DiskInfoTest, MissingFoldersAndUnmappedLettersAnswerNothing) {
    const QString missing = m_dir.path() + "/not there";
    for (const QString& drive : {missing, QString("Q"), QString()}) {
        EXPECT_FALSE(DiskInfo::freeSpace(drive).has_value()) << drive.toStdString();
        EXPECT_FALSE(DiskInfo::volumeInformation(drive).has_value()) << drive.toStdString();
        EXPECT_EQ(DiskInfo::driveType(drive), brivon::kDriveNoRootDir) << drive.toStdString();
        // An unknown figure is -1, which keeps it apart from 0 bytes on a full disk.
        EXPECT_EQ(DiskInfo::totalFreeBytes(drive), -1) << drive.toStdString();
    }
    // A missing absolute folder would be answered from its nearest existing parent, so only a
    // relative and an empty path are expected to give -1 here.
    for (const QString& folder : {QString("relative/folder"), QString()})
        EXPECT_EQ(DiskInfo::availableBytes(folder), -1) << folder.toStdString();
}

TEST_F(DiskInfoTest, RamDisksAndSerialNumbers) {
    // Some machines have no tmpfs at this path; there the check is passed over.
    if (QStorageInfo("/dev/shm").fileSystemType() == "tmpfs") {
        EXPECT_EQ(DiskInfo::driveType("/dev/shm"), brivon::kDriveRamDisk);
    }

    struct Case {
        quint32 serial;
        const char* text;
    };
    // The high 16 bits come first and both halves are padded with zeros: 0x1F has a high half of 0
    // and a low half of 1F, which gives "0000-001F".
    const Case cases[] = {
        {0x1F, "0000-001F"},
        {0xABCD00EF, "ABCD-00EF"},
        {0, "0000-0000"},
        {0xFFFFFFFF, "FFFF-FFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(DiskInfo::serialText(c.serial), c.text);
    // A FAT volume says it keeps letter case and Unicode names, as its own system reports.
    EXPECT_EQ(DiskInfo::systemFlagsOf("vfat"), 6);
}
