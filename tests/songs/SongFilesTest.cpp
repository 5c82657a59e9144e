// The file steps of the songs index's file commands on real files in a temporary folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "songs/SongFiles.h"
#include "songs/SongsFixture.h"

using namespace brivon;

namespace {

// Checks copying, renaming and deleting against real files, then the lookup that tells whether a
// database row still names a file. The file tests build their inputs under one temporary folder,
// act through the songs functions and read the bytes back, so a refused step must leave both
// contents and names as they were. The lookup test works on the fixture's tables instead and
// changes which of them holds the name between calls.
class SongFilesTest : public test::SongsFixture {
protected:
    // Creates the missing parent folders first, because opening a file for writing does not create
    // them. The local QFile closes on return, so the bytes are on disk before the caller uses the
    // path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.path() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The marker text keeps a missing or unreadable file apart from an empty one, which would give
    // an empty array.
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QTemporaryDir m_dir;
};

TEST_F(SongFilesTest, CopyNeverReplacesAndTouchesRegularFilesOnly) {
    const QString a = file("a/song.mp3", QByteArray(3 << 20, 'a'));  // more than one block
    const QString b = file("b/song.mp3", "other");
    QString error;
    EXPECT_FALSE(songs::copyFileChecked(a, b, &error));
    EXPECT_TRUE(error.contains("exists")) << error.toStdString();
    EXPECT_EQ(bytesOf(b), "other");
    EXPECT_TRUE(songs::copyFileChecked(a, m_dir.path() + "/b/copy.mp3", &error))
        << error.toStdString();
    EXPECT_EQ(bytesOf(m_dir.path() + "/b/copy.mp3"), bytesOf(a));
    // Hidden files are counted too, so a temporary file with a dot name would show up. The two
    // expected are song.mp3 and copy.mp3.
    EXPECT_EQ(QDir(m_dir.path() + "/b").entryList(QDir::Files | QDir::Hidden).size(),
              2);  // no leftovers

    // A link or a folder is never copied, renamed or deleted.
    ASSERT_TRUE(QFile::link(a, m_dir.path() + "/link.mp3"));
    EXPECT_FALSE(
        songs::copyFileChecked(m_dir.path() + "/link.mp3", m_dir.path() + "/x.mp3", &error));
    EXPECT_FALSE(
        songs::renameFileChecked(m_dir.path() + "/link.mp3", m_dir.path() + "/y.mp3", &error));
    EXPECT_FALSE(songs::deleteFileChecked(m_dir.path() + "/link.mp3", &error));
    EXPECT_FALSE(songs::deleteFileChecked(m_dir.path() + "/a", &error));
    EXPECT_TRUE(QFileInfo(m_dir.path() + "/a").isDir());
    EXPECT_FALSE(
        songs::copyFileChecked(m_dir.path() + "/none.mp3", m_dir.path() + "/z.mp3", &error));
    // The same error string is reused from call to call, so this start of the text proves that the
    // missing source set its own message.
    EXPECT_TRUE(error.startsWith("File not found: "));
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/z.mp3"));
    // A copy into a folder that is not there.
    EXPECT_FALSE(songs::copyFileChecked(a, m_dir.path() + "/nowhere/x.mp3", &error));
}

TEST_F(SongFilesTest, RenameRefusesAnotherFileButChangesLetterCase) {
    const QString a = file("track.mp3", "a");
    const QString b = file("Other.MP3", "b");
    QString error;
    EXPECT_FALSE(songs::renameFileChecked(a, b, &error));
    EXPECT_EQ(bytesOf(b), "b");
    EXPECT_EQ(bytesOf(a), "a");
    // Where the file system ignores letter case, TRACK.MP3 already "exists" as track.mp3 itself.
    // The check for a taken name has to tell that apart from a different file.
    EXPECT_TRUE(songs::renameFileChecked(a, m_dir.path() + "/TRACK.MP3", &error))
        << error.toStdString();
    EXPECT_EQ(bytesOf(m_dir.path() + "/TRACK.MP3"), "a");
    EXPECT_TRUE(songs::renameFileChecked(b, b, &error));  // the same name: nothing to do
    // A double quote is a valid file-name character here.
    EXPECT_TRUE(songs::renameFileChecked(b, m_dir.path() + "/Say \"Hi\".MP3", &error));
    EXPECT_TRUE(songs::deleteFileChecked(m_dir.path() + "/Say \"Hi\".MP3", &error));
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/Say \"Hi\".MP3"));
}

TEST_F(SongFilesTest, AFileIsStillNamedByAnyTableInAnyStoredForm) {
    const QString f = file("Music/shared.mp3", "s");
    EXPECT_FALSE(songs::fileStillNamed(f));
    insert("Com_Files", {{"fldFilename", f}});
    EXPECT_TRUE(songs::fileStillNamed(f));
    exec("DELETE FROM Com_Files");
    insert("Elements_List", {{"fldFilename", f.toUpper()}});  // the same name in capitals
    EXPECT_TRUE(songs::fileStillNamed(f));
    exec("DELETE FROM Elements_List");
    // Used as a LIKE pattern, shared_mp3 would match shared.mp3. This row stays in the table, so
    // the last check turns true through the exact name added after it.
    addSong({{"fldFilename", m_dir.path() + "/Music/shared_mp3"}});  // "_" is no wildcard
    EXPECT_FALSE(songs::fileStillNamed(f));
    addSong({{"fldFilename", f}});
    EXPECT_TRUE(songs::fileStillNamed(f));
}

}  // namespace
