#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/ServerFile.h"
#include "platform/StoredPath.h"

using namespace brivon;

TEST(ServerFile, MapsStoredNamesBothWays) {
    const QString p = "/opt/brivon";
    struct Case {
        QVariant input;
        const char* computer;
        QString expected;
    };
    const Case cases[] = {
        {"a.mp3", "", "/opt/brivon/Demo Audio/a.mp3"},
        {"/opt/brivon/Demo Audio/a.mp3", "", "a.mp3"},
        {"BrivonPath\\Jingles\\b.mp3", "", "/opt/brivon/Jingles/b.mp3"},
        {"D:\\Music\\c.mp3", "", "D:\\Music\\c.mp3"},
        {"\\\\OTHER\\D\\c.mp3", "", "\\\\OTHER\\D\\c.mp3"},
        {"D:\\Music\\c.mp3", "STUDIO", "\\\\STUDIO\\D\\Music\\c.mp3"},
        {"\\\\studio\\D\\Music\\c.mp3", "STUDIO", "D:\\Music\\c.mp3"},
        {"\\\\STUDIO\\D$\\Music\\c.mp3", "STUDIO", "D:\\Music\\c.mp3"},
        {"\\\\OTHER\\D\\c.mp3", "STUDIO", "\\\\OTHER\\D\\c.mp3"},
        // A share longer than one letter names no drive: the name stays as it is.
        {"\\\\STUDIO\\Music\\c.mp3", "STUDIO", "\\\\STUDIO\\Music\\c.mp3"},
        // A path of this computer's own file system has no drive of the station computer.
        {"/srv/audio/a.mp3", "STUDIO", "/srv/audio/a.mp3"},
        {"/srv/audio/a.mp3", "", "/srv/audio/a.mp3"},
        {QString(""), "", "/opt/brivon/Demo Audio/"},
        {QVariant::fromValue(nullptr), "STUDIO", ""},
        {QVariant(), "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerFile(c.input, p, c.computer), c.expected)
            << c.input.toString().toStdString() << " / " << c.computer;
}

TEST(ServerFile, IsItsOwnInverseForWorkstationNames) {
    const QString stored = "E:\\Spots\\x.wav";
    const QString network = ServerFile(stored, "/p", "STUDIO");
    EXPECT_EQ(network, "\\\\STUDIO\\E\\Spots\\x.wav");
    EXPECT_EQ(ServerFile(network, "/p", "STUDIO"), stored);
}

TEST(ServerFile, MappedNamesAreOneFormThatThisComputerOpens) {
    // A program folder in the stored (Windows) form, as a workstation names the studio's.
    const QString p = "C:\\P";
    struct Case {
        const char* input;
        const char* computer;
        const char* expected;
    };
    const Case cases[] = {
        {"a.mp3", "", "C:\\P\\Demo Audio\\a.mp3"},
        {"C:\\P\\Demo Audio\\a.mp3", "", "a.mp3"},
        {"BrivonPath\\Jingles\\b.mp3", "", "C:\\P\\Jingles\\b.mp3"},
        {"BrivonPath/Jingles/b.mp3", "", "C:\\P\\Jingles\\b.mp3"},
        {"a.mp3", "STUDIO", "\\\\STUDIO\\C\\P\\Demo Audio\\a.mp3"},
        {"D:\\Music/Rock/c.mp3", "STUDIO", "\\\\STUDIO\\D\\Music\\Rock\\c.mp3"},
        {"\\\\STUDIO\\D\\Music/Rock/c.mp3", "STUDIO", "D:\\Music\\Rock\\c.mp3"},
        {"\\\\STUDIO/D/Music/c.mp3", "STUDIO", "D:\\Music\\c.mp3"},
        {"D:\\Music/c.mp3", "", "D:\\Music\\c.mp3"},
    };
    for (const Case& c : cases) {
        const QString mapped = ServerFile(QString(c.input), p, c.computer);
        EXPECT_EQ(mapped, c.expected) << c.input << " / " << c.computer;
        EXPECT_FALSE(mapped.contains('/')) << mapped.toStdString();
    }

    // Through the path mappings the network name of a demo file is a file this computer opens.
    QTemporaryDir share;
    ASSERT_TRUE(QDir().mkpath(share.path() + "/P/Demo Audio"));
    QFile file(share.path() + "/P/Demo Audio/a.mp3");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    StoredPath::setMappings({{"\\\\STUDIO\\C", share.path()}});
    const QString local = StoredPath::resolve(ServerFile(QString("a.mp3"), p, "STUDIO"));
    StoredPath::setMappings({});
    EXPECT_EQ(local, share.path() + "/P/Demo Audio/a.mp3");
    EXPECT_TRUE(QFileInfo(local).isFile());
}
