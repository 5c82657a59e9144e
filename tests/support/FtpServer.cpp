/*
 * Runs the Python FTP script as a child process and learns its port from the first line it prints.
 * The constructor makes the user folders and then calls start(), which can be called again after
 * kill() because the folders belong to the object, not the process.
 */
#include "support/FtpServer.h"

#include <QDir>
#include <QElapsedTimer>

namespace brivon::test {

FtpServer::FtpServer(const QString& certificate, const QString& key)
    : m_certificate(certificate), m_key(key) {
    for (const char* user : {kUser, kSlowUser, kNoRenameUser, kShortUser, kLateUser})
        QDir().mkpath(home(QLatin1String(user)));
    QDir().mkpath(home(QLatin1String(kUser)) + QStringLiteral("/live"));
    start();
}

void FtpServer::start() {
    // Keeps isRunning() false until a new port has been read.
    m_port = 0;
    m_error.clear();
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    QStringList arguments{QStringLiteral(BRIVON_TEST_SUPPORT_DIR "/ftp_server.py"), m_root.path()};
    if (!m_certificate.isEmpty()) arguments << m_certificate << m_key;
    m_process.setArguments(arguments);
    // Standard output must carry the port alone; standard error is kept apart for the failure
    // message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("/usr/bin/python3 did not start: ") + m_process.errorString();
        return;
    }
    QElapsedTimer t;
    t.start();
    // Ends on a full line, on the script's exit or after about ten seconds.
    while (t.elapsed() < 10000 && !m_process.canReadLine() &&
           m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    const QByteArray line = m_process.readLine().trimmed();
    // An empty or non-numeric line gives 0, which counts as a failed start.
    m_port = line.toInt();
    if (m_port <= 0)
        m_error = QStringLiteral("the FTP server did not start: ") +
                  QString::fromUtf8(m_process.readAllStandardError());
}

FtpServer::~FtpServer() { kill(); }

void FtpServer::kill() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString FtpServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

QString FtpServer::home(const QString& user) const { return m_root.path() + '/' + user; }

}  // namespace brivon::test
