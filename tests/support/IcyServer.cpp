/*
 * Serves an endless MP3 stream over HTTP from a thread of its own, with optional title blocks,
 * pacing and forced drops. IcyServer is the face for the test's thread; IcyServerWorker lives on
 * the server thread and owns the sockets. A connection is accepted, its request gathered and
 * answered, and from then on a 5 ms timer pumps audio to it until it closes. Settings cross the
 * threads under a mutex or as atomics, while listening, dropping streams and tearing down run as
 * blocking calls on the server thread.
 */
#include "support/IcyServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <limits>
#include <list>

namespace brivon::test {

namespace {

// The player's side of the pipe is kept at most this full, so that pacing and drops act on
// what the player has read rather than on the kernel's buffers.
constexpr qint64 kMaxQueued = 32 * 1024;
// Largest single write. The queue is tested before each write, so it can pass kMaxQueued by nearly
// one chunk plus a metadata block.
constexpr qint64 kChunk = 4096;

// Tags would otherwise turn up in the middle of the audio each time a loop repeats. The ID3v2 size
// has 7 bits per byte: size bytes 0, 0, 2, 1 give 2*128 + 1 = 257, plus 10 for the header and 10
// more if the footer flag is set. An ID3v1 tag is the last 128 bytes, starting with "TAG".
QByteArray withoutTags(QByteArray data) {
    if (data.size() >= 10 && data.startsWith("ID3")) {
        const auto b = [&](int i) { return qint64(quint8(data[i]) & 0x7f); };
        qint64 size = (b(6) << 21) | (b(7) << 14) | (b(8) << 7) | b(9);
        size += 10 + ((quint8(data[5]) & 0x10) ? 10 : 0);
        data.remove(0, qMin<qint64>(size, data.size()));
    }
    if (data.size() >= 128 && data.mid(data.size() - 128, 3) == "TAG") data.chop(128);
    return data;
}

}  // namespace

// The client list, the sockets and the timer belong to the server thread and have no lock. What
// other threads set is guarded by m_mutex or atomic, and the public counters are atomics so that
// any thread can read them.
class IcyServerWorker : public QObject {
public:
    IcyServerWorker(double pace, double burst) : m_pace(pace), m_burst(burst) {}

    // On the server's thread.
    int listen(QString* error) {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0)) {
            *error = m_server->errorString();
            return 0;
        }
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server->nextPendingConnection()) accept(s);
        });
        m_pump = new QTimer(this);
        // At 128 kbit/s and real-time pace, 5 ms is 80 bytes, so a paced stream goes out in small,
        // even pieces.
        m_pump->setInterval(5);
        connect(m_pump, &QTimer::timeout, this, [this] { pumpAll(); });
        m_pump->start();
        return m_server->serverPort();
    }
    // m_pump is still null when listen() failed. Aborting a socket may emit disconnected(), which
    // only marks the client, so the list is not changed during the walk. The sockets are children
    // of the server and are deleted with it.
    void stop() {
        if (m_pump) m_pump->stop();
        for (Client& c : m_clients) c.socket->abort();
        m_clients.clear();
        delete m_server;
        m_server = nullptr;
    }

    // Settings, from any thread.
    void setProgram(const QByteArray& intro, const QByteArray& loop, int kbps) {
        QMutexLocker lock(&m_mutex);
        m_intro = intro;
        m_loop = loop;
        m_kbps = kbps;
    }
    void setTitle(const QString& title) {
        QMutexLocker lock(&m_mutex);
        m_title = title;
    }
    void dropNextAfter(double seconds) {
        QMutexLocker lock(&m_mutex);
        m_dropNext = seconds;
    }
    void setRefusing(bool on) { m_refusing.store(on); }
    // On the server's thread.
    void dropAll() {
        // The entries stay in the list until the next pump removes them, so the count of open
        // streams falls shortly after the drop, not with it.
        for (Client& c : m_clients)
            if (c.streaming && !c.closed) {
                c.socket->abort();
                c.closed = true;
            }
    }

    std::atomic<int> started{0};
    std::atomic<int> open{0};
    std::atomic<qint64> audioBytes{0};
    std::atomic<bool> askedForMetadata{false};

private:
    struct Client {
        QTcpSocket* socket = nullptr;
        QByteArray request;
        bool streaming = false;
        bool metadata = false;
        QByteArray intro, loop;
        qint64 bytesPerSecond = 16000;
        qint64 sent = 0;  // audio bytes
        // Counts audio bytes alone, without headers and title blocks, since the last title block.
        qint64 sinceMeta = 0;
        qint64 dropAt = -1;  // audio bytes, -1 none
        QElapsedTimer since;
        bool closed = false;  // forgotten at the next pump
    };

    void accept(QTcpSocket* socket) {
        // A std::list keeps references to its clients valid while others are added or erased.
        m_clients.push_back(Client{});
        m_clients.back().socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            for (Client& c : m_clients)
                if (c.socket == socket && !c.streaming && !c.closed) {
                    // A request may arrive in several parts; it is answered once the blank line
                    // that ends the headers is there.
                    c.request += socket->readAll();
                    if (c.request.contains("\r\n\r\n")) answer(c);
                    return;
                }
            socket->readAll();  // a streaming player sends nothing more that matters
        });
        // Marked only: the signal may come from inside a pump that walks the clients.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            for (Client& c : m_clients)
                if (c.socket == socket) c.closed = true;
        });
    }

    void answer(Client& c) {
        const QList<QByteArray> lines = c.request.split('\n');
        // "GET /live HTTP/1.0" gives "GET", "/live" and "HTTP/1.0". value() returns an empty array
        // for a missing part, so a malformed line ends in the 404 below.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        const QByteArray path = first.value(1);
        bool metadata = false;
        for (const QByteArray& l : lines)
            if (l.trimmed().toLower() == "icy-metadata: 1") metadata = true;
        if (m_refusing.load()) {
            c.socket->write("HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
            c.socket->disconnectFromHost();
            return;
        }
        if (first.value(0) != "GET" || path != IcyServer::kMount) {
            c.socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            c.socket->disconnectFromHost();
            return;
        }
        int kbps = 128;
        {
            // The client takes its own copy, so a later setProgram() leaves running streams alone.
            QMutexLocker lock(&m_mutex);
            c.intro = m_intro;
            c.loop = m_loop;
            kbps = m_kbps;
            // Kilobits per second times 125 is bytes per second: 2 s at 128 kbit/s drop after
            // 32000 audio bytes. The setting is cleared below, so it applies to one stream only.
            if (m_dropNext > 0) c.dropAt = qint64(m_dropNext * kbps * 125);
            m_dropNext = 0;
        }
        c.bytesPerSecond = qint64(kbps) * 125;
        c.metadata = metadata;
        askedForMetadata.store(metadata);
        QByteArray head =
            "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n"
            "icy-name: Brivon test stream\r\nicy-pub: 0\r\n"
            "Cache-Control: no-cache\r\nicy-br: " +
            QByteArray::number(kbps) + "\r\n";
        if (metadata)
            head += "icy-metaint: " + QByteArray::number(IcyServer::kMetaInterval) + "\r\n";
        head += "\r\n";
        c.socket->write(head);
        c.streaming = true;
        c.since.start();
        started.fetch_add(1);
        open.fetch_add(1);
        pump(c);
    }

    QByteArray metadataBlock() {
        QString title;
        {
            QMutexLocker lock(&m_mutex);
            title = m_title;
        }
        // The block is a length byte in units of 16, then the text padded with zeros. "Test Tone"
        // makes 24 characters: (24 + 15) / 16 = 2 blocks, 8 zeros of padding and 33 bytes in all.
        QByteArray text = "StreamTitle='" + title.toUtf8() + "';";
        const int blocks = int((text.size() + 15) / 16);
        text.append(QByteArray(blocks * 16 - text.size(), '\0'));
        return char(blocks) + text;
    }

    // The next piece of the program from audio byte `at`, at most `most` bytes.
    QByteArray piece(const Client& c, qint64 at, qint64 most) const {
        // A piece stops at the end of the intro or of the loop, and the next call goes on from
        // there. With an intro of 1000 and a loop of 300 bytes, byte 1650 is loop byte 650 % 300 =
        // 50, and at most 250 bytes follow.
        if (at < c.intro.size()) return c.intro.mid(at, qMin(most, c.intro.size() - at));
        if (c.loop.isEmpty()) return QByteArray();
        const qint64 in = (at - c.intro.size()) % c.loop.size();
        return c.loop.mid(in, qMin(most, c.loop.size() - in));
    }

    void pump(Client& c) {
        if (!c.streaming || c.closed || c.socket->state() != QAbstractSocket::ConnectedState)
            return;
        qint64 allowed = std::numeric_limits<qint64>::max();
        // A budget for the whole stream so far, not for one tick, so late timers are made up for.
        // With burst 2 and pace 1 at 16000 bytes/s, 500 ms after the start it is 16000 * 2.5 =
        // 40000 bytes.
        if (m_pace > 0)
            allowed = qint64(c.bytesPerSecond * (m_burst + m_pace * c.since.elapsed() / 1000.0));
        if (c.dropAt >= 0) allowed = qMin(allowed, c.dropAt);
        while (c.sent < allowed && c.socket->bytesToWrite() < kMaxQueued) {
            qint64 most = qMin(kChunk, allowed - c.sent);
            // No piece crosses the metadata interval, so the equality test below is sure to hit it
            // exactly.
            if (c.metadata) most = qMin(most, IcyServer::kMetaInterval - c.sinceMeta);
            const QByteArray data = piece(c, c.sent, most);
            if (data.isEmpty()) break;
            c.socket->write(data);
            c.sent += data.size();
            audioBytes.fetch_add(data.size());
            c.sinceMeta += data.size();
            if (c.metadata && c.sinceMeta == IcyServer::kMetaInterval) {
                c.socket->write(metadataBlock());
                c.sinceMeta = 0;
            }
        }
        // Closing waits until the queue is empty, so the player gets the audio up to the drop
        // point.
        if (c.dropAt >= 0 && c.sent >= c.dropAt && c.socket->bytesToWrite() == 0)
            c.socket->disconnectFromHost();
    }

    void pumpAll() {
        for (Client& c : m_clients) pump(c);
        // Erasing happens after the pumping walk, because a client can be marked closed while it
        // is pumped.
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            if (!it->closed) {
                ++it;
                continue;
            }
            // Refused clients never raised the counter and must not lower it.
            if (it->streaming) open.fetch_sub(1);
            it->socket->deleteLater();
            it = m_clients.erase(it);
        }
    }

    const double m_pace;
    const double m_burst;
    QTcpServer* m_server = nullptr;
    QTimer* m_pump = nullptr;
    std::list<Client> m_clients;
    // Guards the program, its bitrate, the title and the pending drop.
    QMutex m_mutex;
    QByteArray m_intro, m_loop;
    int m_kbps = 128;
    QString m_title = QStringLiteral("Test Tone");
    double m_dropNext = 0;
    std::atomic<bool> m_refusing{false};
};

IcyServer::IcyServer(double pace, double burstSeconds) : m_thread(std::make_unique<QThread>()) {
    m_thread->setObjectName(QStringLiteral("IcyServer"));
    m_thread->start();
    m_worker = new IcyServerWorker(pace, burstSeconds);
    m_worker->moveToThread(m_thread.get());
    // The worker must listen on its own thread, since the server and timer belong to the thread
    // that creates them. The blocking call means m_port and m_error are settled when the
    // constructor returns.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(&m_error); }, Qt::BlockingQueuedConnection);
}

// Sockets and timer have to be destroyed on their own thread, so the worker is deleted there
// before the thread is told to quit. Destroying the object from the server thread itself would
// deadlock on the blocking call.
IcyServer::~IcyServer() {
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_worker->stop();
            delete m_worker;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QString IcyServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(kMount));
}

QByteArray IcyServer::mp3(const AudioSpec& spec) {
    // The folder and its file vanish on return, after the bytes have been read.
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QStringLiteral("stream.mp3"));
    if (!GeneratedAudio::write(path, AudioFormat::Mp3, spec, &error)) {
        m_error = error;
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return QByteArray();
    }
    return withoutTags(file.readAll());
}

void IcyServer::setProgram(const QByteArray& intro, const QByteArray& loop, int bitrateKbps) {
    m_worker->setProgram(intro, loop, bitrateKbps);
}
void IcyServer::setTitle(const QString& title) { m_worker->setTitle(title); }
void IcyServer::dropNextAfter(double seconds) { m_worker->dropNextAfter(seconds); }
void IcyServer::setRefusing(bool refusing) { m_worker->setRefusing(refusing); }
void IcyServer::dropAll() {
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->dropAll(); }, Qt::BlockingQueuedConnection);
}
int IcyServer::streamsStarted() const { return m_worker->started.load(); }
qint64 IcyServer::audioBytesSent() const { return m_worker->audioBytes.load(); }
int IcyServer::openStreams() const { return m_worker->open.load(); }
bool IcyServer::lastAskedForMetadata() const { return m_worker->askedForMetadata.load(); }

}  // namespace brivon::test
