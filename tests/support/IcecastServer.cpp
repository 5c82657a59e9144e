/*
 * Runs an icecast2 process for as long as the object lives, and lets a test put an ffmpeg feeder
 * on its mount and take it off again. The constructor writes the configuration, starts the server
 * and polls its status page; a port above 0 is the sign of success that startSource() checks.
 * Starting and stopping the feeder does not end with the ffmpeg process: both wait until the
 * status page shows the mount come or go. waitFor() polls listeners(), which parses what status()
 * fetches, and all of them block the calling thread.
 */
#include "support/IcecastServer.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace brivon::test {

namespace {

// Shared limit for the server's first answer and for the mount to appear or vanish.
constexpr int kStartMs = 15000;

QByteArray randomPassword() {
    QByteArray out;
    for (int i = 0; i < 16; ++i) out += char('a' + QRandomGenerator::global()->bounded(26));
    return out;
}

// Port 0 lets the system pick a free port. The probe closes when it goes out of scope, so the
// number is free again on return but not reserved.
quint16 freeTcpPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Asks the process to end, then kills it if it is still there after 5 s. A process that was never
// started returns at once, so callers need not check.
void end(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

}  // namespace

IcecastServer::IcecastServer() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("icecast2"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("icecast2 is not installed (scripts/install-deps installs it)");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for icecast2");
        return;
    }
    // One source password serves all attempts, because startSource() needs it later. The admin
    // password below is made anew for each configuration and not kept.
    m_sourcePassword = randomPassword();
    // A port found free may be taken before icecast binds it: a few tries.
    for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt) {
        const quint16 port = freeTcpPort();
        // icecast refuses to run as root unless told whom to become; the folder must then be
        // readable by that user, and the logs go to standard error, never into a file.
        const QByteArray security =
            geteuid() == 0 ? "<security><chroot>0</chroot><changeowner><user>nobody</user>"
                             "<group>nogroup</group></changeowner></security>"
                           : "";
        const QByteArray config =
            "<icecast>\n"
            "<location>test</location><admin>test@127.0.0.1</admin>\n"
            "<limits><clients>20</clients><sources>2</sources><queue-size>524288</queue-size>"
            "<client-timeout>30</client-timeout><header-timeout>15</header-timeout>"
            "<source-timeout>10</source-timeout><burst-size>65535</burst-size></limits>\n"
            "<authentication><source-password>" +
            m_sourcePassword + "</source-password><admin-user>admin</admin-user><admin-password>" +
            randomPassword() +
            "</admin-password></authentication>\n"
            "<hostname>127.0.0.1</hostname>\n"
            "<listen-socket><port>" +
            QByteArray::number(port) +
            "</port><bind-address>127.0.0.1</bind-address></listen-socket>\n"
            "<fileserve>1</fileserve>\n"
            "<paths><basedir>" +
            m_dir.path().toUtf8() + "</basedir><logdir>" + m_dir.path().toUtf8() +
            "</logdir><webroot>/usr/share/icecast2/web</webroot>"
            "<adminroot>/usr/share/icecast2/admin</adminroot></paths>\n"
            "<logging><accesslog>-</accesslog><errorlog>-</errorlog><loglevel>2</loglevel>"
            "</logging>\n" +
            security + "\n</icecast>\n";
        const QString configPath = m_dir.path() + QStringLiteral("/icecast.xml");
        QFile file(configPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) < 0) {
            m_error = QStringLiteral("cannot write ") + configPath;
            return;
        }
        file.close();
        // QTemporaryDir makes a folder that only its owner can enter. After the change of user the
        // server needs read permission on the file and execute permission on the folder to reach
        // it.
        file.setPermissions(file.permissions() | QFileDevice::ReadOther);
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther);

        m_server.setProgram(program);
        m_server.setArguments({QStringLiteral("-c"), configPath});
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start();
        if (!m_server.waitForStarted(5000)) {
            m_error = QStringLiteral("icecast2 did not start: ") + m_server.errorString();
            return;
        }
        // Set before the first poll, because status() connects to m_port. A failed attempt puts it
        // back to 0, which lets the outer loop try again and keeps isRunning() false.
        m_port = port;
        QElapsedTimer waited;
        waited.start();
        while (status().isEmpty()) {
            if (m_server.state() != QProcess::Running || waited.elapsed() > kStartMs) {
                // A short wait lets the last output of a dying process arrive before it is read
                // into the error text.
                m_server.waitForFinished(100);
                m_error = QStringLiteral("icecast2 did not answer on port %1: ").arg(port) +
                          QString::fromUtf8(m_server.readAll()).trimmed();
                end(m_server);
                m_port = 0;
                break;
            }
            QThread::msleep(50);
        }
    }
    // An earlier attempt may have left its message although a later one succeeded.
    if (m_port) m_error.clear();
}

// The feeder goes first, while the server it is connected to still runs.
IcecastServer::~IcecastServer() {
    end(m_source);
    end(m_server);
}

QString IcecastServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(kMount));
}

bool IcecastServer::startSource(double frequency) {
    if (!isRunning()) return false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("ffmpeg is not installed");
        return false;
    }
    // A QProcess runs one program at a time, so a feeder from an earlier call has to end before
    // this one starts. Calling again with another frequency therefore replaces the tone.
    end(m_source);
    // An amplitude of 0.5 is 20*log10(0.5), about -6 dBFS. The expression is used twice below,
    // once for each stereo channel.
    const QString wave = QStringLiteral("0.5*sin(2*PI*%1*t)").arg(frequency);
    m_source.setProgram(program);
    m_source.setArguments({"-hide_banner", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi",
                           "-i", QStringLiteral("aevalsrc=%1|%1:s=44100").arg(wave), "-c:a",
                           "libmp3lame", "-b:a", "128k", "-content_type", "audio/mpeg", "-f", "mp3",
                           QStringLiteral("icecast://source:%1@127.0.0.1:%2%3")
                               .arg(QString::fromLatin1(m_sourcePassword))
                               .arg(m_port)
                               .arg(QLatin1String(kMount))});
    m_source.setProcessChannelMode(QProcess::MergedChannels);
    m_source.start();
    if (!m_source.waitForStarted(5000) || !waitFor(true, kStartMs)) {
        m_error = QStringLiteral("ffmpeg did not get on the mount: ") +
                  QString::fromUtf8(m_source.readAll()).trimmed();
        end(m_source);
        return false;
    }
    return true;
}

bool IcecastServer::stopSource() {
    end(m_source);
    return waitFor(false, kStartMs);
}

int IcecastServer::listeners() {
    const QJsonObject stats =
        QJsonDocument::fromJson(status()).object().value(QStringLiteral("icestats")).toObject();
    // One source is an object, several an array.
    const QJsonValue sources = stats.value(QStringLiteral("source"));
    // Without any source the value is undefined; it becomes a one-element list whose toObject() is
    // empty, so nothing matches and the result is -1.
    const QJsonArray list = sources.isArray() ? sources.toArray() : QJsonArray{sources};
    for (const QJsonValue& s : list) {
        const QJsonObject o = s.toObject();
        if (o.value(QStringLiteral("listenurl")).toString() == url())
            return o.value(QStringLiteral("listeners")).toInt();
    }
    return -1;
}

// The request is HTTP/1.0, so the end of the reply is the server closing the connection. The read
// loop ends then, or after 3 s without new data.
QByteArray IcecastServer::status() {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
    if (!socket.waitForConnected(2000)) return {};
    socket.write("GET /status-json.xsl HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(3000)) reply += socket.readAll();
    reply += socket.readAll();
    const qsizetype body = reply.indexOf("\r\n\r\n");
    // In "HTTP/1.0 200 OK" the five characters from index 8 are " 200 ", whichever minor version
    // the server reports.
    if (!reply.startsWith("HTTP/") || reply.mid(8, 5) != " 200 " || body < 0) return {};
    return reply.mid(body + 4);
}

// The time limit is tested between polls, so a slow status request can stretch the wait beyond
// timeoutMs.
bool IcecastServer::waitFor(bool mountUp, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        if ((listeners() >= 0) == mountUp) return true;
        // A feeder that has exited can no longer bring the mount up, so the wait ends early and
        // the caller can report ffmpeg's output.
        if (mountUp && m_source.state() != QProcess::Running) return false;
        QThread::msleep(50);
    }
    return false;
}

}  // namespace brivon::test
