// The fixtures themselves: a pty pair carries bytes both ways through a real serial port, and the
// loopback peer exchanges datagrams with a socket of the program's kind.
#include <gtest/gtest.h>

#include <QSerialPort>
#include <QUdpSocket>

#include "support/PtyPair.h"
#include "support/TestEnvironment.h"
#include "support/UdpLoopback.h"

using namespace brivon::test;

TEST(TestFixtures, PtyPairCarriesBytesThroughQSerialPort) {
    // The test keeps one end of the pair, and QSerialPort opens the other by its name, as it would
    // open a device.
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    QSerialPort port(pty.slaveName());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    port.setBaudRate(9600);
    port.write("TEXT=HELLO\r\n");
    // QSerialPort buffers what is written, and no event loop runs here, so this wait is what sends
    // the bytes.
    ASSERT_TRUE(port.waitForBytesWritten(1000));
    EXPECT_EQ(pty.readUntil("\r\n", 2000), QByteArray("TEXT=HELLO\r\n"));
    ASSERT_TRUE(pty.write("OK\r\n"));
    // One read may bring only part of the answer, so the loop collects until the four bytes of
    // "OK\r\n" are there or a wait fails.
    QByteArray back;
    while (back.size() < 4 && port.waitForReadyRead(2000)) back += port.readAll();
    EXPECT_EQ(back, QByteArray("OK\r\n"));
}

TEST(TestFixtures, UdpLoopbackExchangesDatagrams) {
    UdpLoopback peer;
    QUdpSocket program;
    // The socket must be bound before the peer sends, as its port is the address of the first
    // datagram.
    ASSERT_TRUE(program.bind(QHostAddress::LocalHost, UdpLoopback::freePort()));
    ASSERT_TRUE(peer.send("BreakStarted", program.localPort()));
    ASSERT_TRUE(program.waitForReadyRead(2000));
    // The buffer takes the size of the waiting datagram, because readDatagram discards whatever
    // does not fit.
    QByteArray got(static_cast<int>(program.pendingDatagramSize()), 0);
    program.readDatagram(got.data(), got.size());
    EXPECT_EQ(got, QByteArray("BreakStarted"));
    program.writeDatagram("ACK", QHostAddress::LocalHost, peer.port());
    EXPECT_EQ(peer.receive(2000), QByteArray("ACK"));
}

TEST(TestFixtures, TempProgramFolderHasTheProgramTree) {
    TempProgramFolder folder;
    for (const char* f : {"Databases", "Language Packs", "Logs", "Errors & Debug", "Exports", "Plugins"})
        EXPECT_TRUE(QFileInfo(folder.file(f)).isDir()) << f;
}
