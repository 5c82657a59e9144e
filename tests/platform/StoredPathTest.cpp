/*
 * Checks the translation between Windows paths as stored and paths on the local disk. The fixture
 * creates real files with mixed letter case, maps a drive and a share to their folders, and
 * empties the shared mappings afterwards; resolve goes from stored to local, toStored the other
 * way. The last test covers the text form of the mappings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/StoredPath.h"

using brivon::StoredPath;

namespace {
// Makes the parent folders first, since opening a file for writing does not create them. It
// returns void because ASSERT_TRUE needs that.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class StoredPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        touch(m_dir.path() + "/Audio/Music/My Song.mp3");
        touch(m_dir.path() + "/share/Jingles/ID.wav");
        StoredPath::setMappings({{"D:", m_dir.path() + "/Audio"},
                                 {"\\\\STUDIO\\Brivon", m_dir.path() + "/share"}});
    }
    void TearDown() override { StoredPath::setMappings({}); }
    QTemporaryDir m_dir;
};
}  // namespace

TEST_F(StoredPathTest, ResolvesDrivesSharesAndLetterCase) {
    const QString root = m_dir.path();
    struct Case {
        QString stored;
        QString local;
    };
    // Letter case follows what is on the disk, for local paths too. Names that are not there keep
    // the case they were given, so NoSuch\Deeper\x.mp3 only gets its drive replaced and its
    // slashes turned.
    const Case cases[] = {
        {"D:\\Music\\My Song.mp3", root + "/Audio/Music/My Song.mp3"},
        {"d:\\MUSIC\\my song.MP3", root + "/Audio/Music/My Song.mp3"},
        {"\\\\studio\\brivon\\jingles\\id.wav", root + "/share/Jingles/ID.wav"},
        {"D:\\Music\\Missing.mp3", root + "/Audio/Music/Missing.mp3"},
        {"D:\\NoSuch\\Deeper\\x.mp3", root + "/Audio/NoSuch/Deeper/x.mp3"},
        {root + "/audio/music/MY SONG.mp3", root + "/Audio/Music/My Song.mp3"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StoredPath::resolve(c.stored), c.local) << c.stored.toStdString();
}

TEST_F(StoredPathTest, UnmappedWindowsNamesKeepTheirShape) {
    EXPECT_EQ(StoredPath::resolve("E:\\Other\\a.mp3"), "E:/Other/a.mp3");
    EXPECT_EQ(StoredPath::resolve("\\\\OTHER\\x\\a.mp3"), "//OTHER/x/a.mp3");
}

TEST_F(StoredPathTest, StoresMappedPathsInTheirStoredForm) {
    const QString root = m_dir.path();
    EXPECT_EQ(StoredPath::toStored(root + "/Audio/Music/My Song.mp3"), "D:\\Music\\My Song.mp3");
    EXPECT_EQ(StoredPath::toStored(root + "/share/Jingles/ID.wav"),
              "\\\\STUDIO\\Brivon\\Jingles\\ID.wav");
    EXPECT_EQ(StoredPath::toStored("/elsewhere/a.mp3"), "/elsewhere/a.mp3");
    // A mapping matches whole folder names: Audiobooks begins with the letters of the mapped Audio
    // folder but does not lie in it.
    EXPECT_EQ(StoredPath::toStored(root + "/Audiobooks/a.mp3"), root + "/Audiobooks/a.mp3");
}

TEST(StoredPathMappings, ParseAndFormatRoundTrip) {
    // Four entries go in and two remain: "bad" has no equals sign and "=x" has nothing before it.
    // The space after the first semicolon is dropped.
    auto maps = StoredPath::parseMappings("D:=/srv/audio; \\\\STUDIO\\Music=/mnt/music;bad;=x");
    ASSERT_EQ(maps.size(), 2);
    EXPECT_EQ(maps[0].first, "D:");
    EXPECT_EQ(maps[1].second, "/mnt/music");
    EXPECT_EQ(StoredPath::formatMappings(maps), "D:=/srv/audio;\\\\STUDIO\\Music=/mnt/music");
}
