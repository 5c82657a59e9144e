/*
 * Makes short-lived certificates by running the openssl tool several times in a temporary folder.
 * The constructor does all the work in order: the extensions file, the two authorities, the
 * server's key and request, then the signing, which needs the files of the earlier steps. The
 * first failure ends it and leaves its text in m_error, which ok() and error() report.
 */
#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace brivon::test {

namespace {

QStringList authorityArguments(const QString& key, const QString& certificate,
                               const QString& name) {
    // -nodes leaves the key without a passphrase, so no run stops to ask for one.
    return {"req",
            "-x509",
            "-newkey",
            "ec",
            "-pkeyopt",
            "ec_paramgen_curve:prime256v1",
            "-nodes",
            "-keyout",
            key,
            "-out",
            certificate,
            "-days",
            "2",
            "-subj",
            "/CN=" + name,
            "-addext",
            "basicConstraints=critical,CA:TRUE",
            "-addext",
            "keyUsage=critical,keyCertSign,cRLSign"};
}

}  // namespace

TestCertificates::TestCertificates() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the certificates");
        return;
    }
    // The extensions come from a file at signing time, since `openssl x509 -req` does not by
    // default take them over from the request.
    const QString extensions = m_dir.filePath(QStringLiteral("server.ext"));
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly) ||
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n") < 0) {
        m_error = QStringLiteral("cannot write ") + extensions;
        return;
    }
    ext.close();
    const QString caKey = m_dir.filePath(QStringLiteral("ca.key"));
    const QString request = m_dir.filePath(QStringLiteral("server.csr"));
    if (!openssl(authorityArguments(caKey, authority(), QStringLiteral("Brivon Test Authority"))) ||
        !openssl(authorityArguments(m_dir.filePath(QStringLiteral("other-ca.key")),
                                    otherAuthority(), QStringLiteral("Someone Else")))) {
        return;
    }
    if (!openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                  "-keyout", serverKey(), "-out", request, "-subj", "/CN=Brivon Test Server"}))
        return;
    // The result needs no check here: a failure has already set m_error. -CAcreateserial makes the
    // serial number file that signing needs.
    openssl({"x509", "-req", "-in", request, "-CA", authority(), "-CAkey", caKey, "-CAcreateserial",
             "-out", serverCertificate(), "-days", "2", "-extfile", extensions});
}

bool TestCertificates::openssl(const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForStarted(5000)) {
        m_error = QStringLiteral("openssl did not start: ") + p.errorString();
        return false;
    }
    // Both channels are merged, so the error text holds what openssl wrote on standard error.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl ") + arguments.first() + QStringLiteral(" failed: ") +
                  QString::fromUtf8(p.readAll());
        return false;
    }
    return true;
}

}  // namespace brivon::test
