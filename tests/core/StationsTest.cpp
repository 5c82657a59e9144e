#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/General.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "support/TestEnvironment.h"

using namespace brivon;

TEST(Stations, RebroadcastSourceStaysOnAnEnabledInput) {
    struct Case {
        int source, card1, card2, card3, stream, expected;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 0, 3}, {1, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 1, 4},
        {2, 1, 1, 0, 0, 2}, {0, 0, 1, 0, 1, 2}, {4, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        GenProperties.RebroadcastSource = static_cast<qint16>(c.source);
        GenProperties.Card1Enabled = static_cast<quint8>(c.card1);
        GenProperties.Card2Enabled = static_cast<quint8>(c.card2);
        GenProperties.Card3Enabled = static_cast<quint8>(c.card3);
        GenProperties.StreamEnabled = static_cast<quint8>(c.stream);
        SelectActiveRebroadcastSource();
        EXPECT_EQ(GenProperties.RebroadcastSource, c.expected) << c.source;
    }
    GenProperties = GeneralPropertiesRecord{};
}

TEST(Stations, ConnectionTestNeedsTheMainDatabaseAndRemovesALeftoverTestFolder) {
    test::TempProgramFolder station(false);
    QStringList boxes;
    setMessageBoxPresenter([&boxes](const MessageBoxRequest& r) {
        boxes << r.text;
        return kMsgOk;
    });
    EXPECT_FALSE(ConnectionOK(false, "STUDIO", station.path()));
    {
        QFile db(station.file("Databases/BNTN2DB-V1.MDB"));
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(station.file("Databases/TESTFOLDER/inner")));
    EXPECT_TRUE(ConnectionOK(false, "STUDIO", station.path()));
    EXPECT_FALSE(QFileInfo::exists(station.file("Databases/TESTFOLDER")));
    EXPECT_TRUE(boxes.isEmpty());

    CurrentStationPath() = station.path();
    EXPECT_TRUE(ConnectionOK(true, "ignored", "/nowhere"));
    CurrentStationPath().clear();
    setMessageBoxPresenter({});
}

// A failure raised inside the check answers False, never True.
TEST(Stations, ConnectionTestThatFailsOnTheWayAnswersFalse) {
    test::TempProgramFolder station(false);
    {
        QFile db(station.file("Databases/BNTN2DB-V1.MDB"));
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
        // A file where the test folder goes: the folder cannot be made.
        QFile blocker(station.file("Databases/TESTFOLDER"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    int shown = 0;
    setMessageBoxPresenter([&shown](const MessageBoxRequest&) -> int {
        ++shown;
        throw std::runtime_error("the message could not be shown");
    });
    EXPECT_FALSE(ConnectionOK(false, "STUDIO", station.path()));
    EXPECT_EQ(shown, 1);
    setMessageBoxPresenter({});
}

TEST(Stations, LastFoldersArePerDialogAndPerStation) {
    test::TestEnvironment::clearSettings();
    setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
    CurrentStationComputer().clear();
    EXPECT_EQ(RetrieveLastDir("Import"), "C:\\");
    SaveLastDir("Import", "D:\\Audio\\");
    EXPECT_EQ(RetrieveLastDir("Import"), "D:\\Audio");
    SaveLastDir("Export", "C:\\");
    EXPECT_EQ(RetrieveLastDir("Export"), "C:\\");

    CurrentStationComputer() = "STUDIO";
    EXPECT_EQ(RetrieveLastDir("Import"), "\\\\STUDIO") << "another station's folders are apart";
    SaveLastDir("Import", "\\\\STUDIO\\D\\Jingles");
    EXPECT_EQ(RetrieveLastDir("Import"), "\\\\STUDIO\\D\\Jingles");
    CurrentStationComputer().clear();
    EXPECT_EQ(RetrieveLastDir("Import"), "D:\\Audio");
}

TEST(Stations, MessageHelpersAnswerTheButtonCodes) {
    QList<MessageBoxRequest> seen;
    setMessageBoxPresenter([&seen](const MessageBoxRequest& r) {
        seen << r;
        return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
    });
    Message("Saved");
    const QVariant answer = YesNo("Delete?");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].title, "Brivon");
    EXPECT_EQ(seen[0].icon, MsgIcon::Information);
    EXPECT_EQ(seen[1].icon, MsgIcon::Question);
    EXPECT_EQ(answer.toInt(), 7);
    setMessageBoxPresenter({});
}
