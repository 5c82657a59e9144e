// The FTP client against Debian's pyftpdlib on 127.0.0.1: addresses, log-in, folders, binary
// uploads compared byte for byte, the failures' texts, and a throttled transfer during which the
// caller's timers tick and which an abort ends at once; a server lost mid-upload, one that
// refuses the rename and one that stores less than it was sent.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/ftp/FtpClient.h"
#include "support/FtpServer.h"

namespace {

using brivon::FtpClient;
using brivon::test::FtpServer;

TEST(FtpAddress, HostPortAndTlsForms) {
    struct Case {
        const char* text;
        bool valid;
        const char* host;
        int port;
        bool tls;
    };
    const Case cases[] = {
        {"ftp.example.com", true, "ftp.example.com", 21, false},
        {"ftp.example.com:2121", true, "ftp.example.com", 2121, false},
        {"ftp://127.0.0.1:990/", true, "127.0.0.1", 990, false},
        {"ftps://secure.example.net", true, "secure.example.net", 21, true},
        {"FTPS://secure.example.net:2990", true, "secure.example.net", 2990, true},
        {"[::1]:2121", true, "::1", 2121, false},
        {"", false, "", 0, false},
        {"host:0", false, "", 0, false},
        {"host:70000", false, "", 0, false},
        {"host:abc", false, "", 0, false},
        {"user:pass@host", false, "", 0, false},
        {"host/folder", false, "", 0, false},
        {"two words", false, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto a = FtpClient::parseAddress(QString::fromLatin1(c.text));
        ASSERT_EQ(a.has_value(), c.valid);
        if (!a) continue;
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
        EXPECT_EQ(a->tls, c.tls);
    }
}

class FtpClientOnLocalServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        ASSERT_TRUE(client.OpenInternetConnection(FtpClient::FTP_CONNECTION_DIRECT, QString()));
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = scratch.path() + '/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QByteArray binaryBytes(int size) {
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
        return b;
    }

    FtpServer server;
    FtpClient client;
    QTemporaryDir scratch;
};

TEST_F(FtpClientOnLocalServer, UploadsBinaryFilesIntoTheLogInFolderAndIntoAFolder) {
    ASSERT_TRUE(client.OpenFTPConnection(server.address(), FtpServer::kUser, FtpServer::kPassword))
        << client.GetlastErrorDescription().toStdString();
    const QByteArray bytes = binaryBytes(70000) + "\r\n\n\r";
    const QString local = writeFile(QStringLiteral("NowOnAir.txt.upl"), bytes);
    ASSERT_TRUE(client.UploadFTPFileWithControl(local, QStringLiteral("NowOnAir.xml"), true))
        << client.GetlastErrorDescription().toStdString();
    ASSERT_TRUE(client.SetCurrentDirectory(QStringLiteral("live")));
    ASSERT_TRUE(client.UploadFTPFileWithControl(local, QStringLiteral("Air Play #1.xml"), true))
        << client.GetlastErrorDescription().toStdString();
    client.CloseInternetConnection();
    const QString home = server.home(FtpServer::kUser);
    EXPECT_EQ(readFile(home + QStringLiteral("/NowOnAir.xml")), bytes);
    EXPECT_EQ(readFile(home + QStringLiteral("/live/Air Play #1.xml")), bytes);
}

TEST_F(FtpClientOnLocalServer, FailuresAnswerFalseWithTheirText) {
    // Wrong password.
    EXPECT_FALSE(client.OpenFTPConnection(server.address(), FtpServer::kUser, "wrong"));
    EXPECT_TRUE(client.GetlastErrorDescription().contains(QLatin1String("530")))
        << client.GetlastErrorDescription().toStdString();
    // Nothing listens on the port.
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(client.OpenFTPConnection(QStringLiteral("127.0.0.1:1"), FtpServer::kUser,
                                          FtpServer::kPassword));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(client.GetlastErrorDescription().contains(QLatin1String("connect")))
        << client.GetlastErrorDescription().toStdString();
    // A folder that is not there, then a missing local file, on a good log-in.
    ASSERT_TRUE(client.OpenFTPConnection(server.address(), FtpServer::kUser, FtpServer::kPassword));
    EXPECT_FALSE(client.SetCurrentDirectory(QStringLiteral("nowhere")));
    EXPECT_TRUE(client.GetlastErrorDescription().contains(QLatin1String("550")))
        << client.GetlastErrorDescription().toStdString();
    EXPECT_FALSE(client.UploadFTPFileWithControl(scratch.path() + QStringLiteral("/missing.upl"),
                                                 QStringLiteral("x.xml"), true));
    EXPECT_TRUE(client.GetlastErrorDescription().startsWith(QLatin1String("File not found")));
    // The folder change that failed left the working folder as it was.
    const QString local = writeFile(QStringLiteral("a.upl"), "abc");
    EXPECT_TRUE(client.UploadFTPFileWithControl(local, QStringLiteral("a.xml"), true));
    client.CloseInternetConnection();
    EXPECT_EQ(readFile(server.home(FtpServer::kUser) + QStringLiteral("/a.xml")), "abc");
}

TEST_F(FtpClientOnLocalServer, ATransferKeepsTheCallersTimersTickingAndAnAbortEndsIt) {
    ASSERT_TRUE(
        client.OpenFTPConnection(server.address(), FtpServer::kSlowUser, FtpServer::kPassword));
    const QString local = writeFile(QStringLiteral("big.upl"), binaryBytes(300 * 1024));
    int ticks = 0;
    QElapsedTimer abortedAt;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 10) {
            abortedAt.start();
            FtpClient::abortAll();
        }
    });
    timer.start();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(client.UploadFTPFileWithControl(local, QStringLiteral("big.xml"), true));
    // The whole upload at the slow user's 20 KB/s takes 15 s: an abort that works ends it long
    // before, on a busy machine too.
    EXPECT_LT(abortedAt.elapsed(), 5000) << "the abort did not end the transfer at once";
    EXPECT_GE(ticks, 10);
    EXPECT_LT(t.elapsed(), 11000);
    EXPECT_EQ(client.GetlastErrorDescription(), "The transfer was stopped");
    EXPECT_FALSE(client.busy());
}

// A server lost mid-upload leaves the file of the real name as the last good upload wrote it;
// the next upload, to the server back again, replaces it whole and leaves no partial copy.
TEST_F(FtpClientOnLocalServer, AServerLostMidUploadKeepsTheLiveFileWhole) {
    const QString live = server.home(FtpServer::kSlowUser) + QStringLiteral("/NowOnAir.xml");
    {
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<last good/>");
    }
    ASSERT_TRUE(
        client.OpenFTPConnection(server.address(), FtpServer::kSlowUser, FtpServer::kPassword));
    const QByteArray big = binaryBytes(300 * 1024);
    const QString local = writeFile(QStringLiteral("NowOnAir.xml.upl"), big);
    // Killed once part of the file is on the server (the slow account takes about 20 KB/s).
    const QString partial = live + QLatin1String(FtpClient::kPartialSuffix);
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QFileInfo(partial).size() > 20 * 1024) {
            watch.stop();
            server.kill();
        }
    });
    watch.start();
    EXPECT_FALSE(client.UploadFTPFileWithControl(local, QStringLiteral("NowOnAir.xml"), true));
    EXPECT_FALSE(server.isRunning()) << "the upload ended before the server was killed";
    EXPECT_EQ(readFile(live), "<last good/>");
    client.CloseInternetConnection();

    server.start();
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    ASSERT_TRUE(client.OpenInternetConnection(FtpClient::FTP_CONNECTION_DIRECT, QString()));
    ASSERT_TRUE(
        client.OpenFTPConnection(server.address(), FtpServer::kSlowUser, FtpServer::kPassword));
    const QString small = writeFile(QStringLiteral("small.upl"), "<new/>");
    ASSERT_TRUE(client.UploadFTPFileWithControl(small, QStringLiteral("NowOnAir.xml"), true))
        << client.GetlastErrorDescription().toStdString();
    client.CloseInternetConnection();
    EXPECT_EQ(readFile(live), "<new/>");
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_EQ(QDir(server.home(FtpServer::kSlowUser)).entryList(QDir::Files),
              QStringList{QStringLiteral("NowOnAir.xml")});
}

// A server that takes the file but refuses to rename it: the upload is a failure, the file of
// the real name stays as it was, and the partial copy is deleted.
TEST_F(FtpClientOnLocalServer, ARenameRefusedFailsAndDeletesThePartialCopy) {
    const QString home = server.home(FtpServer::kNoRenameUser);
    {
        QFile f(home + QStringLiteral("/NowOnAir.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<last good/>");
    }
    ASSERT_TRUE(
        client.OpenFTPConnection(server.address(), FtpServer::kNoRenameUser, FtpServer::kPassword));
    const QString local = writeFile(QStringLiteral("NowOnAir.xml.upl"), "<new/>");
    EXPECT_FALSE(client.UploadFTPFileWithControl(local, QStringLiteral("NowOnAir.xml"), true));
    EXPECT_TRUE(client.GetlastErrorDescription().contains(QLatin1String("550")))
        << client.GetlastErrorDescription().toStdString();
    client.CloseInternetConnection();
    EXPECT_EQ(readFile(home + QStringLiteral("/NowOnAir.xml")), "<last good/>");
    EXPECT_EQ(QDir(home).entryList(QDir::Files), QStringList{QStringLiteral("NowOnAir.xml")});
}

// A server that loses the tail of a file and still answers that the transfer is complete: the
// size it holds is short, so the upload is a failure that says so, the partial copy is deleted
// and the file of the real name stays as it was. A file within what it keeps goes as usual.
TEST_F(FtpClientOnLocalServer, AServerThatStoresLessThanWasSentFailsTheUpload) {
    const QString home = server.home(FtpServer::kShortUser);
    const QString live = home + QStringLiteral("/NowOnAir.xml");
    {
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<last good/>");
    }
    ASSERT_TRUE(
        client.OpenFTPConnection(server.address(), FtpServer::kShortUser, FtpServer::kPassword));
    const QString big = writeFile(QStringLiteral("big.upl"), binaryBytes(200000));
    EXPECT_FALSE(client.UploadFTPFileWithControl(big, QStringLiteral("NowOnAir.xml"), true));
    const QString error = client.GetlastErrorDescription();
    EXPECT_TRUE(error.contains(QString::number(FtpServer::kShortKeeps)) &&
                error.contains(QLatin1String("200000")))
        << error.toStdString();
    EXPECT_EQ(readFile(live), "<last good/>");
    EXPECT_EQ(QDir(home).entryList(QDir::Files), QStringList{QStringLiteral("NowOnAir.xml")});

    const QByteArray within = binaryBytes(1000);
    const QString small = writeFile(QStringLiteral("small.upl"), within);
    EXPECT_TRUE(client.UploadFTPFileWithControl(small, QStringLiteral("NowOnAir.xml"), true))
        << client.GetlastErrorDescription().toStdString();
    client.CloseInternetConnection();
    EXPECT_EQ(readFile(live), within);
}

}  // namespace
