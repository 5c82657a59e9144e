#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "core/CRegistry.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/UserSecret.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

class UserSecretTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TestEnvironment::clearSettings();
        QFile::remove(UserSecret::keyFilePath());
    }
};

TEST_F(UserSecretTest, SealedValuesOpenAndTheStoreNeverHoldsTheClearText) {
    const QString typed = QStringLiteral("s3cr\u00e9t ;=\"pass\"");
    const QString sealed = UserSecret::seal(typed);
    ASSERT_TRUE(sealed.startsWith("{BTS1}"));
    EXPECT_TRUE(UserSecret::isSealed(sealed));
    EXPECT_EQ(UserSecret::open(sealed), typed);
    EXPECT_NE(UserSecret::seal(typed), sealed);  // a fresh nonce each time

    CRegistry reg;
    reg.Init(CRegistry::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.SetValue("Software\\Brivon Tessaron\\Test", "Password", sealed));
    QFile store(SettingsStore::filePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QByteArray onDisk = store.readAll();
    EXPECT_FALSE(onDisk.contains("s3cr"));
    EXPECT_TRUE(onDisk.contains("BTS1"));

    EXPECT_EQ(QFileInfo(UserSecret::keyFilePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(UserSecretTest, PlainOlderValuesDamagedOnesAndAnotherKey) {
    EXPECT_EQ(UserSecret::open("plain old"), "plain old");
    EXPECT_FALSE(UserSecret::isSealed("plain old"));
    EXPECT_EQ(UserSecret::seal(""), "");
    EXPECT_EQ(UserSecret::open("{BTS1}"), "");
    EXPECT_EQ(UserSecret::open("{BTS1}not base64 at all!"), "");

    const QString sealed = UserSecret::seal("pw");
    QString damaged = sealed;
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UserSecret::open(damaged), "");

    // Another user's key (the key file replaced) opens nothing.
    ASSERT_TRUE(QFile::remove(UserSecret::keyFilePath()));
    UserSecret::seal("other");
    EXPECT_EQ(UserSecret::open(sealed), "");
}

}  // namespace
