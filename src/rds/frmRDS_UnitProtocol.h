#pragma once
// The unit protocol of the PRAIS 735 encoder (model 7): framed, check-summed command packets to
// a unit address on a serial line of its own (SYN SYN SOH, address, sequence, DLE STX, payload
// with DLE doubled, DLE ETX, two hex check characters, SYN), and the 16-byte replies with their
// ACK/NAK and three tries. No window: a QObject with its reply clock Tm (100 ms). A reply is
// awaited in a local event loop with a deadline, so timers and the line keep running meanwhile.
//
// Unlike the encoder of old, a port that cannot be opened answers false (the engine then takes
// its link-failure road), and a packet that could not be written, or a message for a closed port,
// answers false (the send loop's model-7 rule then takes the link off line).

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <array>

#include "platform/serial/SerialLine.h"

namespace brivon::rds {

class frmRDS_UnitProtocol : public QObject {
    Q_OBJECT
public:
    explicit frmRDS_UnitProtocol(QObject* parent = nullptr);
    static frmRDS_UnitProtocol& instance();

    // A byte table 0..50; position 0 unused, a payload or reply from position 1.
    using Table = std::array<quint8, 51>;

    bool OpenProtocol(int comPort);
    bool CloseProtocol();
    bool SetUnitMsg(int unit, const QString& text);
    bool ReadUnitMsg(int unit, qint16& status);
    bool GetUnitRadioTextStatus(int unit, qint16& status);
    bool SendUnitRadioText(int unit, int option1, int option2, const QString& text);
    bool ReceivePacket(int count, Table& table);

    // The bytes of one packet as written (for the payload at positions 1..n).
    static QByteArray unitPacket(int unit, int sequence, const Table& payload, int n);
    static bool CheckUnitReply(const Table& table);
    static QByteArray checkCharacters(int sum);

    SerialLine& port() { return CP; }
    int SequenceNumber = 0;
    qint32 TickCount = 0;
    // Ticks of Tm (100 ms) a reply may take before it is answered with a NAK.
    int replyTicks = 20;
    QTimer Tm;

private:
    bool OpenUnitPort(int comPort);
    void CloseUnitPort();
    bool SendUnitPacket(int unit, int n, const Table& table);
    bool SendUnitAck();
    bool SendUnitNak();
    bool command(int unit, quint8 a, quint8 b, qint16& status);

    SerialLine CP;
};

}  // namespace brivon::rds
