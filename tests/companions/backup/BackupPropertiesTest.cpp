// The backup settings file byte for byte: the first start's defaults, a shorter record over a
// longer one, a short or zeroed file, a stored negative interval, and a failing save.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "companions/backup/BackupPropertiesModule.h"
#include "core/AppInfo.h"
#include "core/MessageBoxes.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

namespace {

using brivon::BackupProperties;
using brivon::BackupPropertiesRecord;
namespace bpm = brivon::BackupPropertiesModule;

// Each test gets a program folder of its own with the application path set to it, and message
// boxes land in a list. The settings record is shared by the whole process, so it is emptied
// before and after each test and nothing carries over from one to the next.
class BackupPropertiesFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        brivon::App::setPath(folder.path());
        BackupProperties() = {};
        // The presenter answers 1 at once, where a real box would wait for a click, and keeps the
        // text for the test to check.
        brivon::setMessageBoxPresenter([this](const brivon::MessageBoxRequest& r) {
            messages << r.text;
            return 1;
        });
    }
    void TearDown() override { BackupProperties() = {}; }
    // A missing file and an empty one both give an empty array here, so a test that needs the
    // difference has to ask for the file itself.
    QByteArray fileBytes() const {
        QFile f(bpm::backupPropertiesFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) const {
        QFile f(bpm::backupPropertiesFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    brivon::test::CoreGlobals globals;
    brivon::test::TempProgramFolder folder;
    QStringList messages;
};

TEST_F(BackupPropertiesFile, FirstStartWritesTheDefaultsAtOnce) {
    // The load must find no file. No save is called in this test, so the bytes compared below come
    // from the load alone.
    QFile::remove(bpm::backupPropertiesFile());
    bpm::LoadBackupProperties();
    EXPECT_TRUE(messages.isEmpty());
    // Inside the program folder: stored relative to it, held as the full path.
    const QByteArray primary = QByteArray("Brivon Database Backups");
    // Three 16-bit numbers, low byte first: 0x18 is 24 for the hours, 0x0f is 15 for MaxBackups,
    // then a 1.
    QByteArray expected = QByteArray::fromHex("18000f000100");
    char length[2];
    qToLittleEndian<quint16>(static_cast<quint16>(primary.size()), length);
    // The folder text follows its two-byte length. The first 8 zero bytes are a number and an
    // empty folder's length, twice over, for the secondary folder and the mirror; the last 8 are
    // LastBackup as a double of 0.
    expected.append(length, 2).append(primary).append(QByteArray(8 + 8, '\0'));
    EXPECT_EQ(fileBytes().toHex(), expected.toHex());
    // The fixed part is 6 bytes of numbers, 2 of length, 8 for the two other folders and 8 for the
    // date.
    EXPECT_EQ(fileBytes().size(), 24 + primary.size());
    EXPECT_EQ(BackupProperties().PrimaryFolder, folder.path() + "/Brivon Database Backups");
}

TEST_F(BackupPropertiesFile, AShorterSaveKeepsTheLengthAndReadsBackTheNewRecord) {
    BackupPropertiesRecord& r = BackupProperties();
    r.HoursInterval = 6;
    r.MaxBackups = 3;
    r.EnablePrimary = 1;
    r.PrimaryFolder = "/a/rather/long/primary/folder/";
    r.EnableMirror = 1;
    r.MirrorFolder = "/mirror/";
    // A date as days since 30/12/1899: 40474 is 23 October 2010, and 0.9091666667 of a day is
    // 21:49:12.
    r.LastBackup = 40474.9091666667;
    ASSERT_TRUE(bpm::SaveBackupProperties());
    const qsizetype longLength = fileBytes().size();
    // 24 fixed bytes plus 30 and 8 characters make 62. The second record needs 24 + 3 = 27, so 35
    // bytes of the first stay behind it in the file.
    EXPECT_EQ(longLength, 24 + r.PrimaryFolder.size() + r.MirrorFolder.size());
    r.PrimaryFolder = "/p/";
    r.MirrorFolder.clear();
    ASSERT_TRUE(bpm::SaveBackupProperties());
    EXPECT_EQ(fileBytes().size(), longLength);
    // The record is emptied so that the values checked next can come from the file alone. The
    // reader goes by the stored lengths and must not take up the old tail.
    BackupProperties() = {};
    bpm::LoadBackupProperties();
    EXPECT_EQ(BackupProperties().PrimaryFolder, "/p/");
    EXPECT_EQ(BackupProperties().MirrorFolder, "");
    EXPECT_EQ(BackupProperties().EnableMirror, 1);
    EXPECT_EQ(BackupProperties().HoursInterval, 6);
    EXPECT_DOUBLE_EQ(BackupProperties().LastBackup, 40474.9091666667);
}

// A damaged or short file reads what it holds; a zero interval resets everything; any other
// value, negative ones included, stays as stored.
TEST_F(BackupPropertiesFile, ShortZeroedAndNegativeFilesTable) {
    BackupPropertiesRecord stored;
    stored.HoursInterval = -5;
    stored.MaxBackups = -3;
    stored.PrimaryFolder = "/somewhere";
    stored.SecondaryFolder = "/second";
    stored.LastBackup = 12.5;
    // The bytes are made without a save, so no folder is turned into a relative one and the
    // negative numbers go in as they are.
    const QByteArray full = bpm::recordBytes(stored);
    QByteArray zeroed = full;
    // The first two bytes are the hours interval. With them at zero the folders and the date
    // behind them are still readable, yet the load has to drop them for the defaults.
    zeroed[0] = 0;
    zeroed[1] = 0;
    struct Case {
        const char* name;
        QByteArray bytes;
        qint16 hours;
        qint16 maxBackups;
        QString primary;
        QString secondary;
        double last;
    };
    const QString defaultPrimary = folder.path() + "/Brivon Database Backups";
    // The first cut keeps 23 bytes: 6 of numbers, 2 + 10 for "/somewhere", 2 for the next number,
    // 2 of length and one character of "/second". A text that is cut reads as empty, not as "/".
    // The second cut leaves 5 of the date's 8 bytes, which read as 0.
    const Case cases[] = {
        {"negative stays", full, -5, -3, "/somewhere", "/second", 12.5},
        {"zeroed resets", zeroed, 24, 15, defaultPrimary, "", 0.0},
        {"empty file", QByteArray(), 24, 15, defaultPrimary, "", 0.0},
        {"cut in the second folder", full.left(6 + 2 + 10 + 2 + 3), -5, -3, "/somewhere", "", 0.0},
        {"cut in the date", full.left(full.size() - 3), -5, -3, "/somewhere", "/second", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.bytes);
        BackupProperties() = {};
        bpm::LoadBackupProperties();
        EXPECT_EQ(BackupProperties().HoursInterval, c.hours);
        EXPECT_EQ(BackupProperties().MaxBackups, c.maxBackups);
        EXPECT_EQ(BackupProperties().PrimaryFolder, c.primary);
        EXPECT_EQ(BackupProperties().SecondaryFolder, c.secondary);
        EXPECT_DOUBLE_EQ(BackupProperties().LastBackup, c.last);
    }
    EXPECT_TRUE(messages.isEmpty());
}

// A folder inside the program folder is stored relative to it, one elsewhere as chosen; an older
// file's absolute path of its own folder reads as it is and is stored relative at the next save.
TEST_F(BackupPropertiesFile, FoldersInsideTheProgramFolderAreStoredRelativeTable) {
    struct Case {
        const char* name;
        QString held;    // in the record before the save
        QString stored;  // in the file
    };
    // The neighbour shares the program folder's text but not its last folder name, so comparing
    // plain prefixes would store it wrongly as relative. The program folder itself stays absolute,
    // since an empty text already stands for no folder.
    const Case cases[] = {
        {"default", folder.path() + "/Brivon Database Backups", "Brivon Database Backups"},
        {"deeper, with the slash", folder.path() + "/a/b/", "a/b"},
        {"the program folder itself", folder.path(), folder.path()},
        {"a neighbour of the same prefix", folder.path() + "-other/x", folder.path() + "-other/x"},
        {"elsewhere", "/mnt/backups/", "/mnt/backups/"},
        {"none", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupPropertiesRecord& r = BackupProperties();
        r = {};
        // An interval of zero would make the load below replace the folders with the defaults.
        r.HoursInterval = 24;
        r.PrimaryFolder = c.held;
        r.SecondaryFolder = c.held;
        r.MirrorFolder = c.held;
        ASSERT_TRUE(bpm::SaveBackupProperties());
        // readRecord gives the texts as they lie in the file, before a load turns them into full
        // paths.
        const BackupPropertiesRecord onDisk = bpm::readRecord(fileBytes());
        EXPECT_EQ(onDisk.PrimaryFolder, c.stored);
        EXPECT_EQ(onDisk.SecondaryFolder, c.stored);
        EXPECT_EQ(onDisk.MirrorFolder, c.stored);
        // The record itself keeps the full path.
        EXPECT_EQ(r.PrimaryFolder, c.held);
        BackupProperties() = {};
        bpm::LoadBackupProperties();
        // A relative text comes back under the program folder and without its last slash: "a/b/"
        // held there is stored as "a/b" and read as the full path ending in "/a/b".
        const QString read = c.stored.isEmpty() || QDir::isAbsolutePath(c.stored)
                                 ? c.stored
                                 : folder.path() + "/" + c.stored;
        EXPECT_EQ(BackupProperties().PrimaryFolder, read);
        EXPECT_EQ(BackupProperties().MirrorFolder, read);
    }
    // An older file: the absolute path of its own folder.
    BackupPropertiesRecord old;
    old.HoursInterval = 24;
    old.PrimaryFolder = folder.path() + "/Brivon Database Backups";
    // A save would store the folder as relative, so the bytes are written directly to get an
    // absolute path into the file.
    writeFile(bpm::recordBytes(old));
    BackupProperties() = {};
    bpm::LoadBackupProperties();
    EXPECT_EQ(BackupProperties().PrimaryFolder, old.PrimaryFolder);
    ASSERT_TRUE(bpm::SaveBackupProperties());
    EXPECT_EQ(bpm::readRecord(fileBytes()).PrimaryFolder, "Brivon Database Backups");
    EXPECT_TRUE(messages.isEmpty());
}

// The load and the save each fail and show one box, both under the same heading. The length check
// makes sure that a reason follows it. The 7 must survive, as a failed load may not put the
// default 24 in its place.
TEST_F(BackupPropertiesFile, AMissingDatabasesFolderShowsTheReasonAndKeepsTheRecord) {
    ASSERT_TRUE(QDir(folder.file("Databases")).removeRecursively());
    BackupProperties().HoursInterval = 7;
    bpm::LoadBackupProperties();
    EXPECT_FALSE(bpm::SaveBackupProperties());
    ASSERT_EQ(messages.size(), 2);
    for (const QString& text : messages) {
        EXPECT_TRUE(text.startsWith("Brivon Error In Loading Backup Properties\r\n")) << text.toStdString();
        EXPECT_GT(text.size(), QString("Brivon Error In Loading Backup Properties\r\n").size());
    }
    EXPECT_EQ(BackupProperties().HoursInterval, 7);
}

}  // namespace
