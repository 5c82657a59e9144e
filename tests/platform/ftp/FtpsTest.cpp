// The FTP client's explicit TLS ("ftps://") against Debian's pyftpdlib speaking TLS only on
// 127.0.0.1, with certificates the test makes with openssl: an upload checked against the test's
// authority arrives whole, also from a server that sends its session ticket only once the whole
// file is sent; a certificate of an authority the client does not trust, a certificate for
// another name, and a plain server where TLS is asked are refused, each with its reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ftp/FtpClient.h"
#include "support/FtpServer.h"
#include "support/TestCertificates.h"

namespace {

using brivon::FtpClient;
using brivon::test::FtpServer;
using brivon::test::TestCertificates;

class FtpsOnLocalServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificates.ok()) << certificates.error().toStdString();
        server =
            std::make_unique<FtpServer>(certificates.serverCertificate(), certificates.serverKey());
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        ASSERT_TRUE(client.OpenInternetConnection(FtpClient::FTP_CONNECTION_DIRECT, QString()));
    }
    void TearDown() override { FtpClient::setCertificateAuthorities(QString()); }
    QString secure(const QString& host, int port) const {
        return QStringLiteral("ftps://%1:%2").arg(host).arg(port);
    }
    static QByteArray patternBytes(int size) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + i / 7) & 0xFF);
        return bytes;
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    TestCertificates certificates;
    std::unique_ptr<FtpServer> server;
    FtpClient client;
    QTemporaryDir scratch;
};

TEST_F(FtpsOnLocalServer, AnUploadCheckedAgainstTheTestsAuthorityArrivesWhole) {
    FtpClient::setCertificateAuthorities(certificates.authority());
    ASSERT_TRUE(client.OpenFTPConnection(secure("127.0.0.1", server->port()), FtpServer::kUser,
                                         FtpServer::kPassword))
        << client.GetlastErrorDescription().toStdString();
    QByteArray bytes(200000, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + i / 7) & 0xFF);
    const QString local = scratch.path() + QStringLiteral("/NowOnAir.xml.upl");
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_TRUE(client.SetCurrentDirectory(QStringLiteral("live")))
        << client.GetlastErrorDescription().toStdString();
    ASSERT_TRUE(client.UploadFTPFileWithControl(local, QStringLiteral("NowOnAir.xml"), true))
        << client.GetlastErrorDescription().toStdString();
    client.CloseInternetConnection();
    // The server's process writes the file in its own time.
    const QString arrived = server->home(FtpServer::kUser) + QStringLiteral("/live/NowOnAir.xml");
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(arrived) == bytes; }, 10000))
        << readFile(arrived).size() << " of " << bytes.size() << " bytes arrived";
}

// TLS 1.3 lets a server send its session ticket after the handshake; a busy one sends it on the
// data connection once the client has sent the whole file, to a client about to close it. Such
// a client must not throw away what is still on its way to the server: the file arrives whole,
// every time, and only under its real name.
TEST_F(FtpsOnLocalServer, AnUploadArrivesWholeWhenTheSessionTicketComesAfterTheFile) {
    FtpClient::setCertificateAuthorities(certificates.authority());
    ASSERT_TRUE(client.OpenFTPConnection(secure("127.0.0.1", server->port()), FtpServer::kLateUser,
                                         FtpServer::kPassword))
        << client.GetlastErrorDescription().toStdString();
    const QString home = server->home(FtpServer::kLateUser);
    for (int size : {200000, 600000}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = patternBytes(size);
        const QString local = scratch.path() + QStringLiteral("/NowOnAir.xml.upl");
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(client.UploadFTPFileWithControl(local, QStringLiteral("NowOnAir.xml"), true))
            << client.GetlastErrorDescription().toStdString();
        const QByteArray arrived = readFile(home + QStringLiteral("/NowOnAir.xml"));
        EXPECT_EQ(arrived.size(), bytes.size());
        EXPECT_TRUE(arrived == bytes);
        EXPECT_EQ(QDir(home).entryList(QDir::Files), QStringList{QStringLiteral("NowOnAir.xml")});
    }
    client.CloseInternetConnection();
}

TEST_F(FtpsOnLocalServer, UntrustedMisnamedAndPlainServersAreRefusedWithTheirReason) {
    FtpServer plain;
    ASSERT_TRUE(plain.isRunning()) << plain.error().toStdString();
    struct Case {
        const char* name;
        QString authorities;
        QString address;
        QStringList reason;  // what the error text must say
    };
    const Case cases[] = {
        {"a certificate of an authority the client does not trust",
         certificates.otherAuthority(),
         secure("127.0.0.1", server->port()),
         {"certificate", "unable to get local issuer certificate"}},
        {"a certificate for another name",
         certificates.authority(),
         secure("localhost", server->port()),
         {"certificate", "localhost"}},
        {"a server that does not speak TLS",
         certificates.authority(),
         secure("127.0.0.1", plain.port()),
         {"SSL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpClient::setCertificateAuthorities(c.authorities);
        EXPECT_FALSE(client.OpenFTPConnection(c.address, FtpServer::kUser, FtpServer::kPassword));
        const QString error = client.GetlastErrorDescription();
        for (const QString& words : c.reason)
            EXPECT_TRUE(error.contains(words, Qt::CaseInsensitive)) << error.toStdString();
        // Refused before a file could move: the folder change has no connection to use.
        EXPECT_FALSE(client.SetCurrentDirectory(QStringLiteral("live")));
    }
}

}  // namespace
