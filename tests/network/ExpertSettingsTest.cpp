// The rebroadcaster's expert settings window against the test folder's real settings file.
#include <QComboBox>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/CRegistry.h"
#include "data/RetrievalFixture.h"
#include "network/frmGen_Properties_ExpertSettings.h"
#include "support/TestEnvironment.h"

namespace brivon::test {
namespace {

class ExpertSettingsTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\EXPERT");
    }
    QString key() const { return RegistryRootKey() + "\\General Properties"; }
    QVariant stored(const char* name) { return SettingsRegistry().GetValue(key(), name, "<none>"); }
};

TEST_F(ExpertSettingsTest, FreshDefaultsAndOkStoresStrings) {
    frmGen_Properties_ExpertSettings w;
    EXPECT_EQ(w.cboRebroadcastSilenceTrigger->count(), 26);
    EXPECT_EQ(w.cboRebroadcastSilenceTrigger->itemText(0), "5 sec");
    EXPECT_EQ(w.cboRebroadcastSilenceTrigger->itemText(25), "30 sec");
    EXPECT_EQ(w.cboLineBufferLength->count(), 5);
    EXPECT_EQ(w.cboLineBufferLength->itemText(4), " 81920 bytes");
    EXPECT_EQ(w.cboRebroadcastSilenceTrigger->currentText(), "10 sec");
    EXPECT_EQ(w.cboLineBufferLength->currentText(), " 16384 bytes");
    w.show();
    w.cboRebroadcastSilenceTrigger->setCurrentIndex(w.cboRebroadcastSilenceTrigger->findData(7));
    QTest::mouseClick(w.cmd_OK, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored("RebroadcastSilenceTriggerSec"), QVariant(QString("7")));
    EXPECT_EQ(stored("RebroadcastLineBufferLength"), QVariant(QString("16384")));
    EXPECT_EQ(SettingsRegistry().ValueType(key(), "RebroadcastSilenceTriggerSec"), REG_SZ);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ExpertSettingsTest, ValuesOutsideTheListsAreReportedAndKept) {
    SettingsRegistry().SetValue(key(), "RebroadcastLineBufferLength", "20000");
    SettingsRegistry().SetValue(key(), "RebroadcastSilenceTriggerSec", "soon");
    frmGen_Properties_ExpertSettings w;
    EXPECT_EQ(w.cboLineBufferLength->currentIndex(), -1);
    EXPECT_EQ(w.cboRebroadcastSilenceTrigger->currentIndex(), -1);
    const QStringList loading = takeErrors();
    ASSERT_EQ(loading.size(), 1);
    EXPECT_TRUE(loading[0].endsWith("in frmGen_Properties_ExpertSettings.GetSettings"));
    w.cboRebroadcastSilenceTrigger->setCurrentIndex(0);
    w.cmd_OK_Click();
    const QStringList saving = takeErrors();
    ASSERT_EQ(saving.size(), 1);
    EXPECT_TRUE(saving[0].endsWith("in frmGen_Properties_ExpertSettings.ApplySettings"));
    EXPECT_EQ(stored("RebroadcastLineBufferLength"), QVariant(QString("20000")));
    EXPECT_EQ(stored("RebroadcastSilenceTriggerSec"), QVariant(QString("5")));
}

}  // namespace
}  // namespace brivon::test
