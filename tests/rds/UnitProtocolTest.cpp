// The PRAIS 735 unit protocol on a pty: the packets byte for byte, and a responder in the test
// that answers with a good reply, a garbled one, a bad check or silence.
#include <QTimer>

#include "rds/RdsFixture.h"
#include "rds/frmRDS_UnitProtocol.h"

namespace brivon::test {
namespace {

using rds::frmRDS_UnitProtocol;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A 16-byte reply with the three data bytes and their check characters.
QByteArray reply(quint8 a, quint8 b, quint8 status, bool goodCheck = true) {
    QByteArray r = hex("1616010001301002");
    r.append(char(a)).append(char(b)).append(char(status));
    r.append(hex("1003"));
    const QByteArray check =
        frmRDS_UnitProtocol::checkCharacters(a + b + status + (goodCheck ? 0 : 1));
    r.append(check).append(char(0x16));
    return r;
}

// Answers each packet, and each NAK, with the next scripted reply (empty: stays silent).
class Responder {
public:
    Responder(PtyPair& pty, QList<QByteArray> script) : m_pty(pty), m_script(std::move(script)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QByteArray received;
    int answered = 0;

private:
    void poll() {
        if (m_busy) return;
        m_busy = true;
        const QByteArray in = m_pty.read(1, 1);
        received += in;
        m_pending += in;
        while (true) {
            const qsizetype packetEnd = m_pending.indexOf(hex("1003"));
            const qsizetype nak = m_pending.indexOf(hex("1616151600"));
            if (nak >= 0 && (packetEnd < 0 || nak < packetEnd)) {
                m_pending.remove(0, nak + 5);
                answer();
            } else if (packetEnd >= 0 && m_pending.size() >= packetEnd + 5) {
                m_pending.remove(0, packetEnd + 5);
                answer();
            } else {
                break;
            }
        }
        m_busy = false;
    }
    void answer() {
        if (m_script.isEmpty()) return;
        const QByteArray next = m_script.takeFirst();
        ++answered;
        if (!next.isEmpty()) m_pty.write(next);
    }
    PtyPair& m_pty;
    QList<QByteArray> m_script;
    QByteArray m_pending;
    QTimer m_timer;
    bool m_busy = false;
};

class UnitProtocolTest : public RdsFixture {
protected:
    void SetUp() override {
        RdsFixture::SetUp();
        unit = std::make_unique<frmRDS_UnitProtocol>();
        unit->replyTicks = 3;  // 300 ms a try keeps the silent unit's three tries short
    }
    void TearDown() override {
        unit.reset();
        RdsFixture::TearDown();
    }
    std::unique_ptr<frmRDS_UnitProtocol> unit;
};

TEST_F(UnitProtocolTest, PacketsAreFramedDoubledAndChecked) {
    ASSERT_TRUE(unit->OpenProtocol(1));
    EXPECT_EQ(pty.lineSettings(), "9600,n,8,1");
    struct Row {
        QString text;
        QByteArray bytes;
    };
    const std::vector<Row> rows{
        {"ABCDEFGH", hex("1616010001301002040841424344454647481003333016")},
        {"", hex("161601000130100204FF1003303316")},
        {QString(QChar(0x10)) + "A",
         hex("161601000130100204081010410000000000001003") + "6D" + hex("16")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_TRUE(unit->SetUnitMsg(1, row.text));
        EXPECT_EQ(drain().toHex(' '), row.bytes.toHex(' '));
    }
    EXPECT_EQ(frmRDS_UnitProtocol::checkCharacters(0x0A), "0A");
    EXPECT_EQ(frmRDS_UnitProtocol::checkCharacters(0x230), "30");
    // Nine characters are refused, a closed port answers false: nothing is written.
    EXPECT_FALSE(unit->SetUnitMsg(1, "ABCDEFGHI"));
    EXPECT_TRUE(unit->CloseProtocol());
    EXPECT_EQ(drain().toHex(' '), hex("16160100013010020"
                                      "4FF1003303316")
                                      .toHex(' '));
    EXPECT_FALSE(unit->SetUnitMsg(1, "ABCDEFGH"));
    EXPECT_TRUE(drain(30).isEmpty());
}

TEST_F(UnitProtocolTest, RepliesAreAcknowledgedRefusedAndTriedThreeTimes) {
    ASSERT_TRUE(unit->OpenProtocol(1));
    const QByteArray ack = hex("1616061600"), nak = hex("1616151600");
    struct Row {
        const char* name;
        QList<QByteArray> script;
        bool ok;
        int naks;
    };
    const QByteArray noDle = hex("16160100013010020102030405060708");
    const std::vector<Row> rows{
        {"good", {reply(0x90, 0x90, 0x07)}, true, 0},  // a sum over 255: its low byte checks
        {"bad check, then good", {reply(1, 2, 7, false), reply(1, 2, 7)}, true, 1},
        {"no DLE, then garbled, then good",
         {noDle, QByteArray("garbage!garbage!"), reply(1, 2, 7)},
         true,
         2},
        {"silent", {QByteArray(), QByteArray(), QByteArray()}, false, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Responder responder(pty, row.script);
        qint16 status = -1;
        EXPECT_EQ(unit->ReadUnitMsg(1, status), row.ok);
        if (row.ok) {
            EXPECT_EQ(status, 7);
        }
        // What the unit wrote after its last poll (the acknowledgement among it) is kept too.
        responder.received += drain(20);
        responder.received += drain(20);
        EXPECT_TRUE(
            responder.received.startsWith(hex("161601000130100204001003") + "04" + hex("16")));
        EXPECT_EQ(responder.received.count(nak), row.naks);
        EXPECT_EQ(responder.received.count(ack), row.ok ? 1 : 0);
    }
}

TEST_F(UnitProtocolTest, TheEngineSendsThroughTheUnitAndASilentLineGoesOffLine) {
    auto& driver = rds::rdsDriverServices().unitProtocol;
    driver.open = [this](int port) { return unit->OpenProtocol(port); };
    driver.sendPS = [this](const QString& ps) { return unit->SetUnitMsg(1, ps); };
    driver.close = [this] { unit->CloseProtocol(); };
    connect(7);
    ASSERT_TRUE(engine->online());
    engine->PSText = "ABCDEFGH";
    engine->PSPending = true;
    engine->Timer3_Timer();  // at once, on the first tick
    EXPECT_FALSE(engine->PSPending);
    EXPECT_EQ(drain().toHex(' '), hex("1616010001301002040841424344454647481003333016").toHex(' '));
    // Disconnect blanks the unit's message and closes its port.
    engine->cmdOnLine_Click();
    EXPECT_EQ(drain().toHex(' '), hex("16160100013010020"
                                      "4FF1003303316")
                                      .toHex(' '));
    EXPECT_FALSE(unit->port().PortOpen());
    // A port that cannot be opened: the open says so and the link shows ComError (mend).
    GenProperties.RDSComPort = 2;
    GenProperties.RDSModel = 7;
    engine->InitializeRDS();
    EXPECT_FALSE(engine->online());
    EXPECT_EQ(engine->lblRDSlabel, "ComError");
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Error Opening COM Port for PRAIS 735 RDS."));
    // A line that went away: the packet's write fails and the link goes off line (mend).
    connect(7);
    ASSERT_TRUE(engine->online());
    pty.hangUp();
    engine->PSPending = true;
    engine->Timer3_Timer();
    EXPECT_FALSE(engine->online());
    EXPECT_TRUE(takeErrors().join("").contains("PRAIS 735 RDS CODER Stopped responding"));
}

}  // namespace
}  // namespace brivon::test
