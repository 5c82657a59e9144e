#include "rds/frmRDS_UnitProtocol.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "core/ErrorReporter.h"
#include "platform/CodePage.h"
#include "rds/RdsEngine.h"

namespace brivon::rds {
namespace {

constexpr quint8 SYN = 0x16, SOH = 0x01, DLE = 0x10, STX = 0x02, ETX = 0x03;
constexpr int kTries = 3;
constexpr int kPollMs = 5;

}  // namespace

frmRDS_UnitProtocol::frmRDS_UnitProtocol(QObject* parent) : QObject(parent) {
    Tm.setInterval(100);
    connect(&Tm, &QTimer::timeout, this, [this] { ++TickCount; });
    Tm.start();
}

frmRDS_UnitProtocol& frmRDS_UnitProtocol::instance() {
    static auto* unit = new frmRDS_UnitProtocol(QCoreApplication::instance());
    return *unit;
}

QByteArray frmRDS_UnitProtocol::checkCharacters(int sum) {
    return QByteArray::number(sum & 0xFF, 16).toUpper().rightJustified(2, '0');
}

QByteArray frmRDS_UnitProtocol::unitPacket(int unit, int sequence, const Table& payload, int n) {
    QByteArray packet;
    packet.append(char(SYN)).append(char(SYN)).append(char(SOH));
    packet.append(char((unit >> 8) & 0xFF)).append(char(unit & 0xFF));
    packet.append(char('0' + sequence));
    packet.append(char(DLE)).append(char(STX));
    int sum = 0;
    for (int i = 1; i <= n; ++i) {
        const quint8 b = payload[i];
        packet.append(char(b));
        sum += b;
        if (b == DLE) {  // doubled, and both copies count
            packet.append(char(b));
            sum += b;
        }
    }
    packet.append(char(DLE)).append(char(ETX));
    packet.append(checkCharacters(sum));
    packet.append(char(SYN));
    return packet;
}

bool frmRDS_UnitProtocol::CheckUnitReply(const Table& t) {
    if (t[1] != SYN || t[2] != SYN) return false;
    int dle = 0;
    for (int i = 9; i <= 50; ++i) {
        if (t[i] == DLE) {
            dle = i;
            break;
        }
    }
    if (dle == 0 || dle + 3 > 50) return false;
    int sum = 0;
    for (int i = 9; i < dle; ++i) sum += t[i];
    const QByteArray check = checkCharacters(sum);
    return t[dle + 2] == quint8(check[0]) && t[dle + 3] == quint8(check[1]);
}

bool frmRDS_UnitProtocol::OpenUnitPort(int comPort) {
    const bool ok =
        CP.setCommPort(comPort) && CP.setSettings(QStringLiteral("9600,N,8,1")) && CP.open();
    if (!ok) {
        ReportError(QStringLiteral(
                        "Error Opening COM Port for PRAIS 735 RDS. Please be sure this port is not "
                        "used by any other device, like a modem or the original RDS software is "
                        "not active. [") +
                    CP.lastError() + u']');
        if (rdsEngineLoaded()) rdsEngine().cmdOnLine_Click();
        return false;
    }
    CP.setDTR(true);
    CP.setRTS(true);
    CP.InputLen = 1;
    SequenceNumber = 0;
    return true;
}

void frmRDS_UnitProtocol::CloseUnitPort() {
    skipOnError("frmRDS_UnitProtocol.CloseUnitPort ", [&] { CP.close(); });
}

bool frmRDS_UnitProtocol::OpenProtocol(int comPort) {
    if (CP.PortOpen()) CloseUnitPort();
    return OpenUnitPort(comPort);
}

bool frmRDS_UnitProtocol::CloseProtocol() {
    if (!CP.PortOpen()) return true;
    const bool blanked = SetUnitMsg(1, QString());
    CloseUnitPort();
    return blanked;
}

bool frmRDS_UnitProtocol::SendUnitPacket(int unit, int n, const Table& table) {
    const int saved = CP.InputLen;
    CP.InputLen = 0;
    CP.Input();  // what waited belongs to no reply of this packet
    CP.InputLen = saved;
    return CP.Output(unitPacket(unit, SequenceNumber, table, n));
}

bool frmRDS_UnitProtocol::SendUnitAck() { return CP.Output(QByteArray("\x16\x16\x06\x16\x00", 5)); }
bool frmRDS_UnitProtocol::SendUnitNak() { return CP.Output(QByteArray("\x16\x16\x15\x16\x00", 5)); }

bool frmRDS_UnitProtocol::SetUnitMsg(int unit, const QString& text) {
    if (!CP.PortOpen()) return false;
    if (text.size() > 8) return false;
    Table t{};
    t[1] = 0x04;
    if (text.isEmpty()) {
        t[2] = 0xFF;
        return SendUnitPacket(unit, 2, t);
    }
    t[2] = 0x08;
    const QByteArray bytes = CodePage::fromUnicode(text, RdsEngine::rdsCodePage());
    for (int i = 0; i < 8; ++i) t[3 + i] = i < bytes.size() ? quint8(bytes[i]) : 0;
    return SendUnitPacket(unit, 10, t);
}

bool frmRDS_UnitProtocol::ReceivePacket(int count, Table& table) {
    count = qBound(1, count, 50);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const qint32 start = TickCount;
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(kPollMs);
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (CP.InBufferCount() >= count || TickCount - start > replyTicks || !CP.PortOpen())
                loop.quit();
        });
        poll.start();
        loop.exec();
        if (CP.PortOpen() && CP.InBufferCount() >= count) {
            for (int i = 1; i <= count; ++i) {
                const QByteArray one = CP.Input();
                table[i] = one.isEmpty() ? 0 : quint8(one[0]);
            }
            if (CheckUnitReply(table)) {
                SendUnitAck();
                return true;
            }
        }
        if (!CP.PortOpen()) return false;
        SendUnitNak();
    }
    return false;
}

bool frmRDS_UnitProtocol::command(int unit, quint8 a, quint8 b, qint16& status) {
    Table t{};
    t[1] = a;
    t[2] = b;
    if (!SendUnitPacket(unit, 2, t)) return false;
    Table reply{};
    if (!ReceivePacket(16, reply)) return false;
    status = reply[11];
    return true;
}

bool frmRDS_UnitProtocol::ReadUnitMsg(int unit, qint16& status) {
    return command(unit, 0x04, 0x00, status);
}

bool frmRDS_UnitProtocol::GetUnitRadioTextStatus(int unit, qint16& status) {
    return command(unit, 0x0F, 0x00, status);
}

bool frmRDS_UnitProtocol::SendUnitRadioText(int unit, int option1, int option2,
                                            const QString& text) {
    if (text.isEmpty() || text.size() > 64) return false;
    const QByteArray bytes = CodePage::fromUnicode(text, RdsEngine::rdsCodePage());
    Table t{};
    t[1] = 0x0F;
    t[2] = 0x04;
    for (int block = 1; block <= 16; ++block) {
        const int first = 4 * (block - 1);
        for (int i = 0; i < 4; ++i) {
            const int at = first + i;
            if (at < bytes.size()) {
                t[3 + i] = quint8(bytes[at]);
            } else {
                if (at == bytes.size()) t[3 + i] = 0x0D;
                break;
            }
        }
        Table reply{};
        if (!SendUnitPacket(unit, 6, t) || !ReceivePacket(16, reply)) return false;
        QCoreApplication::processEvents();
    }
    Table end{};
    end[1] = 0x0F;
    end[2] = 0x02;
    end[3] = quint8(option1);
    end[4] = option2 > 0 ? 0x40 : 0x00;
    Table reply{};
    return SendUnitPacket(unit, 4, end) && ReceivePacket(16, reply);
}

}  // namespace brivon::rds
