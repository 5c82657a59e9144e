#pragma once
// Certificates for the TLS tests, made with the openssl tool in a temporary folder: a test
// certificate authority, a server certificate it signed for the address 127.0.0.1 (and no host
// name), and a second authority that signed nothing, for a server the client must not trust.

#include <QString>
#include <QTemporaryDir>

namespace brivon::test {

class TestCertificates {
public:
    TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString authority() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString otherAuthority() const { return m_dir.filePath(QStringLiteral("other-ca.pem")); }
    QString serverCertificate() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString serverKey() const { return m_dir.filePath(QStringLiteral("server.key")); }

private:
    bool openssl(const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_error;
};

}  // namespace brivon::test
