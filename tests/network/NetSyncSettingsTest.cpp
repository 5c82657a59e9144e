// The network-sync settings window offscreen on a copy of the shipped main database: the
// defaults, a high port kept as its 16-bit pattern and bound by the listener, the mother stations
// reaching the listener, the leading-number reading, the refusals and Cancel.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUdpSocket>
#include <QtTest/QTest>

#include "core/CRegistry.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "data/RetrievalFixture.h"
#include "network/frmGen_Communication.h"
#include "network/frmRebroadcast_NetSyncProperties.h"
#include "shell/ShellJumps.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

class NetSyncSettingsTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\NETSYNC");
        setGeneralDefaults(GenProperties);
        GenProperties.LogsPath = m_folder.path() + "/Logs/";
        GenProperties.SuppressErrors = 0;
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return 1;
        });
        jingles = insert("Elements_Jingles_Categories", {{"fldCategoryName", "Station IDs"}});
        songs = insert("snCat1", {{"fldMusicType", "Ballads"}});
    }
    void TearDown() override {
        deleteTopLevelWindows();
        ShellJumps::clear();
        setMessageBoxPresenter({});
        RetrievalFixture::TearDown();
    }
    // A free UDP port above 32767, from 40000 up.
    static quint16 freeHighPort() {
        for (quint16 p = 40000; p < 60000; ++p) {
            QUdpSocket probe;
            if (probe.bind(QHostAddress::Any, p)) return p;
        }
        return 0;
    }
    QStringList boxes;
    qint64 jingles = 0, songs = 0;
};

TEST_F(NetSyncSettingsTest, DefaultsAHighPortAndTheMotherStationsReachTheListener) {
    {
        frmRebroadcast_NetSyncProperties w;
        EXPECT_EQ(w.txtListeningPort->text(), "2020");
        EXPECT_EQ(w.txtStartDelay->text(), "2");
        EXPECT_EQ(w.txtFillTimeThreshold->text(), "90");
        EXPECT_EQ(w.cboJingleProperties->currentIndex(), 0);
        EXPECT_EQ(w.cboJingleProperties->currentText(), T("All"));
        EXPECT_EQ(w.cboSongCategories->currentText(), T("All"));
        EXPECT_EQ(w.txtMotherStations->text(), "");
        EXPECT_GE(w.cboJingleProperties->findText("Station IDs"), 1);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(GenProperties.ListeningPort, 2020);
    EXPECT_EQ(GenProperties.StartDelay, 2);
    EXPECT_EQ(GenProperties.FillTimeThreshold, 90);
    EXPECT_EQ(GenProperties.FillJingleProperty, 0);
    EXPECT_EQ(GenProperties.FillSongCategory, 0);

    const quint16 port = freeHighPort();
    ASSERT_GT(port, 32767);
    {
        frmRebroadcast_NetSyncProperties w;
        w.txtListeningPort->setText(QString::number(port));
        w.txtMotherStations->setText(" 127.0.0.1 ; 192.168.1.11;;");
        w.txtStartDelay->setText("2.5s");
        w.txtFillTimeThreshold->setText("120");
        w.cboJingleProperties->setCurrentIndex(w.cboJingleProperties->findText("Station IDs"));
        w.cboSongCategories->setCurrentIndex(w.cboSongCategories->findText("Ballads"));
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(quint16(GenProperties.ListeningPort), port);
    EXPECT_LT(GenProperties.ListeningPort, 0);  // the 16-bit pattern of a port above 32767
    EXPECT_EQ(GenProperties.StartDelay, 2.5);
    EXPECT_EQ(GenProperties.FillTimeThreshold, 120);
    EXPECT_EQ(GenProperties.FillJingleProperty, double(jingles));
    EXPECT_EQ(GenProperties.FillSongCategory, double(songs));
    EXPECT_EQ(frmGen_Communication::motherStations(),
              QList<QHostAddress>({QHostAddress("127.0.0.1"), QHostAddress("192.168.1.11")}));

    // The stored record reads back the same, and the window shows it again.
    GenProperties.ListeningPort = 1;
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(quint16(GenProperties.ListeningPort), port);
    {
        frmRebroadcast_NetSyncProperties w;
        EXPECT_EQ(w.txtListeningPort->text(), QString::number(port));
        EXPECT_EQ(w.txtMotherStations->text(), "127.0.0.1;192.168.1.11");
        EXPECT_EQ(w.cboSongCategories->currentText(), "Ballads");
        EXPECT_EQ(w.txtStartDelay->text(), "2.5");
    }
    // The listener binds the port, and a mother's break arrives through it.
    QList<QStringList> arrived;
    frmGen_Communication::setBreakStartedHandler([&](const onair::BreakBurst& burst) {
        for (const auto& a : burst) arrived << QStringList{a.time, a.date, a.length};
    });
    {
        frmGen_Communication listener;
        ASSERT_EQ(listener.InitListening(), 0);
        EXPECT_EQ(listener.WS1.localPort(), port);
        QUdpSocket mother;
        ASSERT_TRUE(mother.bind(QHostAddress("127.0.0.1"), 0));
        mother.writeDatagram("BreakStarted|14:30|15/12/2026|95", QHostAddress("127.0.0.1"), port);
        for (int i = 0; i < 100 && arrived.isEmpty(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::qWait(5);
        }
    }
    frmGen_Communication::setBreakStartedHandler({});
    EXPECT_EQ(arrived, QList<QStringList>({{"14:30", "15/12/2026", "95"}}));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(NetSyncSettingsTest, RefusalsOverflowsAndCancel) {
    GenProperties.FillJingleProperty = 987654;  // a category no longer there
    GenProperties.FillTimeThreshold = 45;
    SaveProperties();
    // A port nothing could listen on, or an address that is none: a message, nothing stored,
    // the window stays.
    struct Refused {
        const char* port;
        const char* mothers;
    };
    for (const Refused& c : {Refused{"", ""}, Refused{"0", ""}, Refused{"abc", ""},
                             Refused{"65536", ""}, Refused{"-5", ""},
                             Refused{"2021", "10.0.0.1;mother.example"}}) {
        frmRebroadcast_NetSyncProperties w;
        EXPECT_EQ(w.cboJingleProperties->currentIndex(), 0);  // the lost category shows "All"
        w.txtListeningPort->setText(c.port);
        w.txtMotherStations->setText(c.mothers);
        w.txtStartDelay->setText("9");
        boxes.clear();
        w.show();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_EQ(boxes.size(), 1) << c.port << " " << c.mothers;
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(GenProperties.ListeningPort, 2020);
        EXPECT_EQ(GenProperties.StartDelay, 2);
    }
    // Digits then letters: the number they form. A threshold beyond 16 bits is reported and
    // kept; the other fields are still saved. The lost category is stored as 0.
    {
        frmRebroadcast_NetSyncProperties w;
        w.txtListeningPort->setText("2030udp");
        w.txtFillTimeThreshold->setText("40000");
        w.txtStartDelay->setText("abc");
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(GenProperties.ListeningPort, 2030);
    EXPECT_EQ(GenProperties.FillTimeThreshold, 45);
    EXPECT_EQ(GenProperties.StartDelay, 0);
    EXPECT_EQ(GenProperties.FillJingleProperty, 0);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("in frmRebroadcast_NetSyncProperties.SaveControls"));

    // Cancel after editing: neither the record nor the mother stations change.
    InstallNetSyncProperties();
    whenShown<frmRebroadcast_NetSyncProperties>([](frmRebroadcast_NetSyncProperties* w) {
        w->txtListeningPort->setText("3000");
        w->txtMotherStations->setText("10.1.1.1");
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(ShellJumps::open("frmRebroadcast_NetSyncProperties"));
    EXPECT_EQ(GenProperties.ListeningPort, 2030);
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(GenProperties.ListeningPort, 2030);
    EXPECT_EQ(frmRebroadcast_NetSyncProperties::storedMothers(), "");
}

}  // namespace
}  // namespace brivon::test
