// The studio and the RDS service together: the studio window's SEND TEXT puts the presenter's
// message on the encoder of a pty and, released, gives the air back to the programme; its RDS
// button opens the programme window; the link label follows the encoder link.
#include <QLineEdit>

#include "onair/OnAirFixture.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/panels/StudioCommandServices.h"
#include "onair/window/frmStudio.h"
#include "platform/ui/EnhancedButton.h"
#include "rds/RdsEngine.h"
#include "rds/RdsInstall.h"
#include "rds/frmRDS.h"
#include "support/PtyPair.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

class RdsStudioTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        StudioProperties.ExpandedStudio() = 0;
        ASSERT_TRUE(pty.isOpen());
        SettingsRegistry().SetValue(RegistryRootKey() + "\\Serial Ports", "COM1", pty.slaveName());
        onair::studioCommandServices() = {};
        rds::InstallRds();
        window = std::make_unique<onair::frmStudio>(*engine);
        window->resize(1024, 768);
        window->show();
        QCoreApplication::processEvents();
        rds::rdsEngine().showStudioLabel = [this](const QString& t) { window->showOnAirRDS(t); };
    }
    void TearDown() override {
        rds::rdsEngine().cmdOnLine_Click();
        rds::rdsEngine().showStudioLabel = {};
        if (rds::frmRDS::loaded()) delete rds::frmRDS::instance();
        window.reset();
        onair::studioCommandServices() = {};
        OnAirFixture::TearDown();
    }
    QString studioLabel() { return window->findChild<QLabel*>("lblOnAirRDS")->text(); }
    QByteArray sendOne() {
        rds::RdsEngine& e = rds::rdsEngine();
        e.PSPending = false;
        e.tmrWord_Timer();
        for (int tick = 0; tick < 20 && e.PSPending; ++tick) e.Timer3_Timer();
        return pty.read(60, 1 << 20);
    }
    PtyPair pty;
    std::unique_ptr<onair::frmStudio> window;
};

TEST_F(RdsStudioTest, SendTextGoesOnAirAndTheProgrammeComesBack) {
    GenProperties.RDSModel = 14;
    GenProperties.RDSComPort = 1;
    rds::RdsEngine& e = rds::rdsEngine();
    e.InitializeRDS();
    e.tmrWord.stop();
    ASSERT_TRUE(e.online());
    EXPECT_EQ(studioLabel(), "ON  LINE");
    e.ProgramTexts = {};
    e.ProgramTexts[0] = "PROG";

    static_cast<QLineEdit*>(window->txtRDSImmediate)->setText("HELLO");
    window->cmdSendRDSMessage->click();
    EXPECT_EQ(e.TextSource, "List");
    EXPECT_EQ(sendOne(), "");  // the message's position 0 is empty: the next tick sends it
    EXPECT_EQ(sendOne(), "PS=  HELLO \r");  // centred
    EXPECT_EQ(studioLabel(), "  HELLO ");
    window->cmdSendRDSMessage->click();
    EXPECT_EQ(e.TextSource, "RDS");
    EXPECT_EQ(sendOne(), "PS=  PROG  \r");

    // Disconnect from the programme window: the studio shows the link off line.
    window->runCommand("cmdRDS");
    ASSERT_TRUE(rds::frmRDS::loaded());
    rds::frmRDS* programme = rds::frmRDS::instance();
    EXPECT_TRUE(programme->isVisible());
    programme->showStudio = [this] { window->show(); };
    EXPECT_FALSE(window->isVisible());
    programme->cmdOnLine->click();
    EXPECT_EQ(studioLabel(), "--------");
    EXPECT_TRUE(programme->cmdOffLine->isVisible());
    programme->cmdOK1->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(
        debugLines().join("\n").contains(QString("RDS text service: ") + kSubsystemAbsent));
}

}  // namespace
}  // namespace brivon::test
