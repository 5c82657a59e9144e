/*
 * Exchanges datagrams over one loopback socket, queueing arrivals so that each receive hands out
 * the oldest.
 */
#include "support/UdpLoopback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>

namespace brivon::test {

UdpLoopback::UdpLoopback() { m_socket.bind(QHostAddress::LocalHost, 0); }

bool UdpLoopback::send(const QByteArray& datagram, quint16 toPort) {
    // An error gives -1, which matches no size, even an empty datagram's.
    return m_socket.writeDatagram(datagram, QHostAddress::LocalHost, toPort) == datagram.size();
}

QByteArray UdpLoopback::receive(int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        while (m_socket.hasPendingDatagrams()) m_pending.append(m_socket.receiveDatagram().data());
        if (!m_pending.isEmpty()) return m_pending.takeFirst();
        // Short waits let this thread's Qt events run in between.
        m_socket.waitForReadyRead(10);
        QCoreApplication::processEvents();
    }
    return {};
}

quint16 UdpLoopback::freePort() {
    QUdpSocket probe;
    // Port 0 lets the system choose; the probe's destructor releases it on return.
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

}  // namespace brivon::test
