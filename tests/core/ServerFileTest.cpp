#include <gtest/gtest.h>

#include "core/ServerFile.h"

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
