#pragma once
// A UDP peer on 127.0.0.1 for tests: it listens on a free port and sends to the program's port.

#include <QByteArray>
#include <QList>
#include <QUdpSocket>

namespace brivon::test {

class UdpLoopback {
public:
    UdpLoopback();  // bound to 127.0.0.1 on a free port
    quint16 port() const { return m_socket.localPort(); }
    bool send(const QByteArray& datagram, quint16 toPort);
    // Waits for the next datagram; an empty array when none came within timeoutMs.
    QByteArray receive(int timeoutMs);
    // A free port on 127.0.0.1 for the program under test to bind.
    static quint16 freePort();

private:
    QUdpSocket m_socket;
    QList<QByteArray> m_pending;
};

}  // namespace brivon::test
