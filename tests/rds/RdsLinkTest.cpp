// The encoder link: every model's bytes and line settings on a pty, the UECP frame, the busy port
// and the line that goes away while on line, and comes back.
#include <QFile>
#include <QScopeGuard>
#include <QSerialPort>

#include "core/LoggingModuleStudio.h"
#include "platform/db/Query.h"
#include "rds/RdsFixture.h"

namespace brivon::test {
namespace {

using Bytes = QByteArray;
const Bytes kPs("ABCDEFGH");

Bytes hex(const char* text) { return QByteArray::fromHex(text); }

struct ModelRow {
    int model;
    QString lineSettings;  // empty: not checked
    Bytes init;
    Bytes sent;
    bool bytePerTick;
};

class RdsLinkTest : public RdsFixture {};

TEST_F(RdsLinkTest, EachModelSendsItsFrameWithItsLineSettings) {
    const Bytes aev = hex("0208003F3F3F3F3F0336");
    const Bytes model5 = hex("020300") + "01" + kPs + hex("030B");
    const Bytes aevFamily = hex("021C00") + "001" + kPs + hex("0324");
    const std::vector<ModelRow> rows{
        // Model 3 has no settings of its own: first, it finds the line's design-time settings.
        {3, "9600,n,8,1", {}, "*G!10" + kPs + "\r", true},
        {1, "9600,n,8,1", {}, "*G!10" + kPs + "\r", true},
        // A pty always carries 8 data bits: the 7 of this model do not reach it.
        {2, "4800,n,8,2", "HME0101/\r", "HMW010001" + kPs + "/\r", false},
        {4, "19200,n,8,2", {}, hex("FE0000000B020500") + kPs + hex("DD19FF"), false},
        {5, "9600,n,8,2", aev, model5, false},
        {6, "9600,n,8,2", aev, aevFamily, false},
        {8, "9600,n,8,2", aev, aevFamily, false},
        {9, "9600,n,8,2", aev, aevFamily, false},
        {12, "9600,n,8,2", aev, model5, true},
        {13, "9600,n,8,1", {}, "DPS=" + kPs + "\r", false},
        {14, "2400,n,8,1", {}, "PS=" + kPs + "\r", false},
        {15, "9600,n,8,2", aev, aevFamily, false},
        {16,
         "14400,n,8,1",
         {},
         Bytes(1, '\0') + "PS00" + Bytes(1, '\1') + kPs + Bytes(1, '\2'),
         false},
        {17, "9600,n,8,1", {}, "PS_TEXT= " + kPs + "\r\n", false},
        {18, "9600,n,8,1", {}, "PS= " + kPs + "\r\n", false},
        {19,
         "14400,n,8,1",
         {},
         Bytes(1, '\0') + "PS00" + Bytes(1, '\1') + kPs + Bytes(1, '\2'),
         false},
    };
    for (const ModelRow& row : rows) {
        SCOPED_TRACE(row.model);
        GenProperties.RDSPage = 1;
        connect(row.model);
        ASSERT_TRUE(engine->online()) << engine->port().lastError().toStdString();
        EXPECT_EQ(engine->lblRDSlabel, "ON  LINE");
        EXPECT_EQ(studioLabel, "ON  LINE");
        EXPECT_EQ(pty.lineSettings(), row.lineSettings);
        EXPECT_EQ(drain().toHex(' '), row.init.toHex(' '));
        engine->PSText = QString::fromLatin1(kPs);
        engine->PSPending = true;
        engine->PSStep = 0;
        Bytes got;
        for (int tick = 0; tick < 40 && engine->PSPending; ++tick) {
            engine->Timer3_Timer();
            const Bytes now = pty.read(row.bytePerTick ? 40 : 5, row.bytePerTick ? 1 : 1 << 20);
            if (row.bytePerTick && engine->PSPending) {
                EXPECT_LE(now.size(), 1) << "tick " << tick;
            }
            got += now;
        }
        got += drain(30);
        EXPECT_FALSE(engine->PSPending);
        EXPECT_EQ(got.toHex(' '), row.sent.toHex(' '));
        EXPECT_EQ(engine->lblRDSlabel, "ABCDEFGH");
        EXPECT_EQ(studioLabel, "ABCDEFGH");
        engine->cmdOnLine_Click();
        EXPECT_EQ(engine->lblRDSlabel, "Off Line");
        EXPECT_EQ(studioLabel, "--------");
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsLinkTest, UecpChecksAndStuffing) {
    EXPECT_EQ(rds::CRC16("123456789").toHex(), "d64e");
    EXPECT_EQ(rds::aevStartFrame().toHex(' '), hex("0208003F3F3F3F3F0336").toHex(' '));
    // ý þ ÿ are FD FE FF in 1252: each goes out escaped, one bare FE opens and one bare FF ends.
    connect(4);
    engine->PSText = QStringLiteral("\u00FD\u00FE\u00FFABCDE");
    engine->PSPending = true;
    for (int tick = 0; tick < 20 && engine->PSPending; ++tick) engine->Timer3_Timer();
    const Bytes frame = drain();
    const Bytes body = hex("0000000B020500FDFEFF") + "ABCDE";
    Bytes expected = hex("FE0000000B020500FD00FD01FD02") + "ABCDE";
    for (char c : rds::CRC16(body)) {
        if (quint8(c) >= 0xFD) {
            expected += char(0xFD);
            expected += char(quint8(c) - 0xFD);
        } else {
            expected += c;
        }
    }
    expected += char(0xFF);
    EXPECT_EQ(frame.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(frame.count(char(0xFE)), 1);
    EXPECT_EQ(frame.count(char(0xFF)), 1);
}

TEST_F(RdsLinkTest, ModelsWithoutAnEncoderAndMissingOrBusyPortsStayOffTheAir) {
    // Models 0, 3 and above 19 take the "No RDS" road, then the port opens with its settings.
    for (int model : {0, 20}) {
        SCOPED_TRACE(model);
        connect(model);
        EXPECT_TRUE(engine->online());
        engine->PSText = "ABCDEFGH";
        engine->PSPending = true;
        for (int tick = 0; tick < 20; ++tick) engine->Timer3_Timer();
        EXPECT_TRUE(drain(30).isEmpty());
        engine->cmdOnLine_Click();
    }
    // A port mapped to nothing, and one another program holds.
    GenProperties.RDSModel = 14;
    GenProperties.RDSComPort = 2;
    engine->InitializeRDS();
    EXPECT_FALSE(engine->online());
    EXPECT_EQ(engine->lblRDSlabel, "ComError");
    EXPECT_EQ(studioLabel, "ComError");

    QSerialPort other(pty.slaveName());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
    connect(14);
    EXPECT_FALSE(engine->online());  // Connect stays available
    EXPECT_EQ(engine->lblRDSlabel, "ComError");
    EXPECT_EQ(studioLabel, "ComError");
    other.close();
    connect(14);
    EXPECT_TRUE(engine->online());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsLinkTest, ALineThatGoesAwayTakesTheLinkOffTheAir) {
    connect(14);
    ASSERT_TRUE(engine->online());
    pty.hangUp();
    engine->PSText = "ABCDEFGH";
    engine->PSPending = true;
    for (int tick = 0; tick < 20 && engine->online(); ++tick) engine->Timer3_Timer();
    EXPECT_FALSE(engine->online());
    EXPECT_EQ(engine->lblRDSlabel, "ComError");
    EXPECT_EQ(studioLabel, "ComError");
    EXPECT_TRUE(engine->PSPending);  // the text waits for the next Connect
}

// The encoder's line goes away (its adapter unplugged) and comes back under the same device
// link: the engine tries it again every few seconds, less often the longer it stays away, and is
// on line with its text flowing once it answers; the operator finds the loss and the return in
// the problems list.
TEST_F(RdsLinkTest, ALineThatComesBackIsUsedAgain) {
    setProblemsDatabase([] { return &MainConnection(); });
    const auto unset = qScopeGuard([] { setProblemsDatabase({}); });
    const QString link = m_folder.path() + "/ttyRDS";
    ASSERT_TRUE(QFile::link(pty.slaveName(), link));
    SettingsRegistry().SetValue(RegistryRootKey() + "\\Serial Ports", "COM1", link);
    auto problems = [&] {
        QStringList out;
        db::Query q(db(), "SELECT fldErrorTitle FROM tblErrors ORDER BY ID");
        if (q.exec())
            while (q.next()) out << q.value(0).toString();
        return out;
    };
    connect(14);
    ASSERT_TRUE(engine->online());
    EXPECT_EQ(engine->reconnectIntervalMs(), 0);

    pty.hangUp();
    engine->PSText = "ABCDEFGH";
    engine->PSPending = true;
    for (int tick = 0; tick < 20 && engine->online(); ++tick) engine->Timer3_Timer();
    ASSERT_FALSE(engine->online());
    EXPECT_EQ(engine->lblRDSlabel, "ComError");
    EXPECT_EQ(engine->reconnectIntervalMs(), rds::RdsEngine::kFirstRetryMs);
    EXPECT_EQ(problems(), QStringList{"RDS Encoder Off Line"});
    // Still away: tried again, each time later, up to the bound; the loss is told once.
    int interval = engine->reconnectIntervalMs();
    for (int tries = 0; tries < 6; ++tries) {
        engine->tmrReconnect_Timer();
        EXPECT_FALSE(engine->online());
        EXPECT_GE(engine->reconnectIntervalMs(), interval);
        EXPECT_LE(engine->reconnectIntervalMs(), rds::RdsEngine::kLastRetryMs);
        interval = engine->reconnectIntervalMs();
    }
    EXPECT_EQ(interval, rds::RdsEngine::kLastRetryMs);
    EXPECT_EQ(problems(), QStringList{"RDS Encoder Off Line"});

    // The adapter is back.
    PtyPair back;
    ASSERT_TRUE(back.isOpen());
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(back.slaveName(), link));
    engine->tmrReconnect_Timer();
    engine->tmrWord.stop();
    ASSERT_TRUE(engine->online());
    EXPECT_EQ(engine->lblRDSlabel, "ON  LINE");
    EXPECT_EQ(engine->reconnectIntervalMs(), 0);
    EXPECT_EQ(problems(), QStringList({"RDS Encoder Off Line", "RDS Encoder On Line"}));
    EXPECT_TRUE(engine->PSPending);  // the text that waited goes now
    for (int tick = 0; tick < 20 && engine->PSPending; ++tick) engine->Timer3_Timer();
    EXPECT_EQ(back.readUntil("\r", 2000), QByteArray("PS=ABCDEFGH\r"));

    // The operator's Disconnect after a loss stops the tries.
    back.hangUp();
    engine->PSText = "IJKLMNOP";
    engine->PSPending = true;
    for (int tick = 0; tick < 20 && engine->online(); ++tick) engine->Timer3_Timer();
    ASSERT_FALSE(engine->online());
    EXPECT_GT(engine->reconnectIntervalMs(), 0);
    engine->cmdOnLine_Click();
    EXPECT_EQ(engine->reconnectIntervalMs(), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsLinkTest, DriverModelsWithoutTheirDriverTakeTheLinkFailureRoad) {
    for (int model : {7, 10, 11}) {
        SCOPED_TRACE(model);
        connect(model);
        EXPECT_FALSE(engine->online());
        EXPECT_EQ(engine->lblRDSlabel, "ComError");
    }
    // With a driver the link goes on line and the driver gets the PS text.
    QStringList sent;
    rds::rdsDriverServices().onRds.open = [](int port) { return port == 1; };
    rds::rdsDriverServices().onRds.sendPS = [&](const QString& ps) {
        sent << ps;
        return true;
    };
    connect(11);
    EXPECT_TRUE(engine->online());
    engine->PSText = "ABCDEFGH";
    engine->PSPending = true;
    for (int tick = 0; tick < 20 && engine->PSPending; ++tick) engine->Timer3_Timer();
    EXPECT_EQ(sent, QStringList{"ABCDEFGH"});
    // The unit protocol's failed send goes off line with its message.
    rds::rdsDriverServices().unitProtocol.open = [](int) { return true; };
    rds::rdsDriverServices().unitProtocol.sendPS = [](const QString&) { return false; };
    connect(7);
    ASSERT_TRUE(engine->online());
    engine->PSPending = true;
    engine->Timer3_Timer();
    EXPECT_FALSE(engine->online());
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("PRAIS 735 RDS CODER Stopped responding"));
}

}  // namespace
}  // namespace brivon::test
