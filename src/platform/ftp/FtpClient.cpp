#include "platform/ftp/FtpClient.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>

namespace brivon {

namespace {

std::set<FtpClient*>& liveClients() {
    static std::set<FtpClient*> clients;
    return clients;
}

QString& extraAuthorities() {
    static QString file;
    return file;
}

bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// One folder or file name of a path, escaped for the address; "/" separates the names.
QByteArray escapedPath(CURL* h, const QString& path) {
    QByteArray out;
    const QStringList parts = path.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray raw = parts[i].toUtf8();
        char* escaped = curl_easy_escape(h, raw.constData(), static_cast<int>(raw.size()));
        if (escaped) {
            out += escaped;
            curl_free(escaped);
        }
        if (i + 1 < parts.size()) out += '/';
    }
    return out;
}

}  // namespace

struct FtpClient::Session {
    CURL* handle = nullptr;
    Address address;
    QByteArray user;
    QByteArray password;
    QByteArray authorities;  // extra certificate authorities (PEM file), empty for none
    QString directory;  // the working folder below the log-in folder ("" for the log-in folder)
    char errors[CURL_ERROR_SIZE] = {};
    QByteArray lastReply;
    bool renameReady = false;  // the server answered a rename's first half (350)
    std::atomic<bool>* abort = nullptr;
    int closeWaitMs = 30000;  // how long a closing socket waits for the server's side to close
    std::mutex socketsLock;
    std::set<curl_socket_t> sockets;  // the session's open sockets

    ~Session() {
        if (handle) curl_easy_cleanup(handle);
    }

    static size_t onReply(char* data, size_t size, size_t count, void* self) {
        auto* s = static_cast<Session*>(self);
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
        if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])))
            s->lastReply = line;
        if (line.startsWith("350")) s->renameReady = true;
        return size * count;
    }
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Session*>(self)->abort->load() ? 1 : 0;
    }
    static curl_socket_t onOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
        auto* s = static_cast<Session*>(self);
        const curl_socket_t fd =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd != CURL_SOCKET_BAD) {
            const std::lock_guard<std::mutex> hold(s->socketsLock);
            s->sockets.insert(fd);
        }
        return fd;
    }
    // An abort: every open socket is shut, so that a step waiting on the server (libcurl looks
    // at the abort only once a second while it waits for an answer) ends at once. Any thread.
    void shutSockets() {
        const std::lock_guard<std::mutex> hold(socketsLock);
        for (const curl_socket_t fd : sockets) ::shutdown(fd, SHUT_RDWR);
    }
    // Every socket of the session ends here. A socket closed while bytes from the server wait
    // unread in it, or arrive after it, is reset rather than closed, and a reset throws away
    // what the system still holds to send: the tail of an upload. A TLS 1.3 server may send such
    // bytes at any time (a busy one sends its session ticket on a data connection once the whole
    // file is out), and a server that takes the reset for the end of the upload stores a cut file
    // and answers 226. So the sending side is shut first, the end of the stream after its last
    // byte, and whatever the server still sends is read and dropped until it closes its side.
    static int onCloseSocket(void* self, curl_socket_t fd) {
        auto* s = static_cast<Session*>(self);
        if (::shutdown(fd, SHUT_WR) == 0 && !s->abort->load()) {
            using clock = std::chrono::steady_clock;
            const auto deadline = clock::now() + std::chrono::milliseconds(s->closeWaitMs);
            char sink[4096];
            for (;;) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now())
                        .count();
                if (left <= 0 || s->abort->load()) break;
                pollfd p{fd, POLLIN, 0};
                // In short slices, so that an abort ends the wait at once.
                const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
                if (ready < 0 && errno != EINTR) break;
                if (ready <= 0) continue;
                const ssize_t got = ::recv(fd, sink, sizeof sink, 0);
                if (got > 0) continue;
                if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                    continue;
                break;  // the server closed its side, or the connection is gone
            }
        }
        // Out of the list before the number is free again.
        const std::lock_guard<std::mutex> hold(s->socketsLock);
        s->sockets.erase(fd);
        return ::close(fd);
    }

    QByteArray baseUrl() const {
        QByteArray host = QUrl::toAce(address.host);
        if (host.isEmpty()) host = address.host.toUtf8();
        if (address.host.contains(':')) host = '[' + address.host.toUtf8() + ']';
        return "ftp://" + host + ':' + QByteArray::number(address.port) + '/';
    }
    // The address of a folder ("" the log-in folder) or of a file in the working folder.
    QByteArray url(const QString& folder, const QString& file = QString()) const {
        QByteArray u = baseUrl();
        if (!folder.isEmpty()) {
            QString relative = folder;
            // An absolute folder starts from the server's root, not the log-in folder.
            if (relative.startsWith('/')) {
                u += "%2F";
                relative = relative.mid(1);
            }
            while (relative.endsWith('/')) relative.chop(1);
            if (!relative.isEmpty()) u += escapedPath(handle, relative) + '/';
        }
        if (!file.isEmpty()) u += escapedPath(handle, file);
        return u;
    }

    // Sets the options every step shares; the connection itself stays in the handle's cache.
    void prepare(const QByteArray& address, const Timeouts& t) {
        curl_easy_reset(handle);
        errors[0] = '\0';
        closeWaitMs = t.responseSeconds * 1000;
        curl_easy_setopt(handle, CURLOPT_URL, address.constData());
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errors);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t.connectSeconds));
        curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                         static_cast<long>(t.responseSeconds));
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(t.stalledSeconds));
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Session::onReply);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &Session::onOpenSocket);
        curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &Session::onCloseSocket);
        curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, this);
        if (this->address.tls) {
            curl_easy_setopt(handle, CURLOPT_USE_SSL, CURLUSESSL_ALL);
            curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!authorities.isEmpty())
                curl_easy_setopt(handle, CURLOPT_CAINFO, authorities.constData());
        }
    }

    bool perform(QString& error, CURLcode* result = nullptr) {
        lastReply.clear();
        renameReady = false;
        const CURLcode code = curl_easy_perform(handle);
        if (result) *result = code;
        if (code == CURLE_OK) return true;
        error = QString::fromUtf8(curl_easy_strerror(code));
        const QString detail = QString::fromUtf8(errors).trimmed();
        if (!detail.isEmpty() && detail != error) error += QStringLiteral(": ") + detail;
        if (!lastReply.isEmpty())
            error += QStringLiteral(" (server: ") + QString::fromUtf8(lastReply) + ')';
        return false;
    }
};

std::optional<FtpClient::Address> FtpClient::parseAddress(const QString& text) {
    QString rest = text.trimmed();
    Address a;
    if (rest.startsWith(QLatin1String("ftps://"), Qt::CaseInsensitive)) {
        a.tls = true;
        rest = rest.mid(7);
    } else if (rest.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) {
        rest = rest.mid(6);
    }
    while (rest.endsWith('/')) rest.chop(1);
    if (rest.isEmpty() || rest.contains('/') || rest.contains('@') ||
        rest.contains(QRegularExpression(QStringLiteral("[\\s\\\\]"))))
        return std::nullopt;
    QString host = rest;
    if (rest.startsWith('[')) {  // [v6 address]:port
        const qsizetype close = rest.indexOf(']');
        if (close < 0) return std::nullopt;
        host = rest.mid(1, close - 1);
        rest = rest.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(':')) return std::nullopt;
        if (!rest.isEmpty()) {
            bool ok = false;
            a.port = rest.mid(1).toInt(&ok);
            if (!ok) return std::nullopt;
        }
    } else if (rest.count(':') == 1) {
        const qsizetype colon = rest.indexOf(':');
        host = rest.left(colon);
        bool ok = false;
        a.port = rest.mid(colon + 1).toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (host.isEmpty() || a.port < 1 || a.port > 65535) return std::nullopt;
    a.host = host;
    return a;
}

FtpClient::FtpClient() { liveClients().insert(this); }

FtpClient::~FtpClient() {
    abort();
    // Closed while the abort still holds: its sockets close at once, without waiting on the server.
    m_session.reset();
    liveClients().erase(this);
}

void FtpClient::fail(const QString& text) { m_lastError = text; }

void FtpClient::abort() {
    m_abort = true;
    if (m_busy && m_session) m_session->shutSockets();
    if (m_worker.joinable()) m_worker.join();
}

void FtpClient::abortAll() {
    for (FtpClient* c : liveClients()) c->abort();
}

void FtpClient::setCertificateAuthorities(const QString& pemFile) { extraAuthorities() = pemFile; }

template <class F>
bool FtpClient::runOnWorker(F&& step) {
    if (m_busy) {
        fail(QStringLiteral("Another FTP step is still running"));
        return false;
    }
    m_busy = true;
    m_abort = false;
    bool ok = false;
    QString error;
    {
        QEventLoop loop;
        std::atomic<bool> done{false};
        m_worker = std::thread([&] {
            ok = step(error);
            done = true;
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        // The caller's timers and clicks go on while the step runs.
        if (!done) loop.exec();
        if (m_worker.joinable()) m_worker.join();
    }
    m_busy = false;
    if (!ok) fail(m_abort ? QStringLiteral("The transfer was stopped") : error);
    return ok;
}

bool FtpClient::OpenInternetConnection(int iConnMethod, const QString& sProxy) {
    if (iConnMethod != FTP_CONNECTION_DIRECT || !sProxy.isEmpty()) {
        fail(QStringLiteral("Only direct connections are supported"));
        return false;
    }
    if (!curlReady()) {
        fail(QStringLiteral("The network library could not be initialised"));
        return false;
    }
    m_internetOpen = true;
    return true;
}

bool FtpClient::OpenFTPConnection(const QString& sServerName, const QString& sUserName,
                                  const QString& sPassword) {
    if (!m_internetOpen) {
        fail(QStringLiteral("The internet connection is not open"));
        return false;
    }
    const std::optional<Address> address = parseAddress(sServerName);
    if (!address) {
        fail(QStringLiteral("Invalid server address: ") + sServerName);
        return false;
    }
    if (m_busy) {
        fail(QStringLiteral("Another FTP step is still running"));
        return false;
    }
    m_session = std::make_unique<Session>();
    m_session->handle = curl_easy_init();
    if (!m_session->handle) {
        fail(QStringLiteral("The network library could not be initialised"));
        m_session.reset();
        return false;
    }
    m_session->address = *address;
    m_session->user = sUserName.toUtf8();
    m_session->password = sPassword.toUtf8();
    m_session->authorities = QFile::encodeName(extraAuthorities());
    m_session->abort = &m_abort;
    Session* s = m_session.get();
    const Timeouts t = m_timeouts;
    const bool ok = runOnWorker([s, t](QString& error) {
        s->prepare(s->url(QString()), t);
        curl_easy_setopt(s->handle, CURLOPT_NOBODY, 1L);
        return s->perform(error);
    });
    if (!ok) m_session.reset();
    return ok;
}

bool FtpClient::SetCurrentDirectory(const QString& sDirName) {
    if (!m_session) {
        fail(QStringLiteral("Not connected to an FTP server"));
        return false;
    }
    if (sDirName.contains('\r') || sDirName.contains('\n')) {
        fail(QStringLiteral("Invalid folder name"));
        return false;
    }
    Session* s = m_session.get();
    const Timeouts t = m_timeouts;
    // A relative name goes on from the working folder, as a change of folder does.
    QString target = sDirName;
    if (!target.startsWith('/') && !s->directory.isEmpty()) target = s->directory + '/' + target;
    const bool ok = runOnWorker([s, t, target](QString& error) {
        s->prepare(s->url(target), t);
        curl_easy_setopt(s->handle, CURLOPT_NOBODY, 1L);
        return s->perform(error);
    });
    if (ok) s->directory = target;
    return ok;
}

bool FtpClient::UploadFTPFileWithControl(const QString& sLocalFilename,
                                         const QString& sRemoteFileName, bool bBinary) {
    if (!m_session) {
        fail(QStringLiteral("Not connected to an FTP server"));
        return false;
    }
    if (sRemoteFileName.isEmpty() || sRemoteFileName.contains('\r') ||
        sRemoteFileName.contains('\n')) {
        fail(QStringLiteral("Invalid server file name: ") + sRemoteFileName);
        return false;
    }
    const QFileInfo local(sLocalFilename);
    if (!local.isFile()) {
        fail(QStringLiteral("File not found: ") + sLocalFilename);
        return false;
    }
    std::FILE* file = std::fopen(QFile::encodeName(sLocalFilename).constData(), "rb");
    if (!file) {
        fail(QStringLiteral("The file cannot be read: ") + sLocalFilename);
        return false;
    }
    Session* s = m_session.get();
    const Timeouts t = m_timeouts;
    const curl_off_t size = local.size();
    // The file goes to the server under a name of its own and takes its real name only once it
    // is whole: a web site never serves half a file when the line drops mid-transfer.
    const QString folderPart = sRemoteFileName.contains('/')
                                   ? sRemoteFileName.section('/', 0, -2) + QLatin1Char('/')
                                   : QString();
    const QString finalName = sRemoteFileName.section('/', -1);
    const QString partName = finalName + QLatin1String(kPartialSuffix);
    const bool ok =
        runOnWorker([s, t, file, size, folderPart, finalName, partName, bBinary](QString& error) {
            const QByteArray partUrl = s->url(s->directory, folderPart + partName);
            s->prepare(partUrl, t);
            curl_easy_setopt(s->handle, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(s->handle, CURLOPT_READDATA, file);
            curl_easy_setopt(s->handle, CURLOPT_INFILESIZE_LARGE, size);
            curl_easy_setopt(s->handle, CURLOPT_TRANSFERTEXT, bBinary ? 0L : 1L);
            bool done = s->perform(error);
            if (done && bBinary) {
                // A server may answer that a transfer is complete when it lost its end (it took
                // a broken connection for the end of the file): the copy it holds must be as long
                // as the file before it takes the real name. A server that tells no size (no
                // SIZE command) is taken at its word.
                s->prepare(partUrl, t);
                curl_easy_setopt(s->handle, CURLOPT_NOBODY, 1L);
                curl_easy_setopt(s->handle, CURLOPT_TRANSFERTEXT, 0L);
                done = s->perform(error);
                curl_off_t stored = -1;
                if (done) curl_easy_getinfo(s->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &stored);
                if (done && stored >= 0 && stored != size) {
                    error = QStringLiteral("The server holds %1 of the %2 bytes sent")
                                .arg(stored)
                                .arg(size);
                    done = false;
                }
            }
            // Commands in the upload's folder, without a transfer; a "*" command may fail.
            const QString folder = folderPart.isEmpty() ? s->directory
                                   : s->directory.isEmpty()
                                       ? folderPart
                                       : s->directory + QLatin1Char('/') + folderPart;
            auto commands = [&](const QList<QByteArray>& lines, QString& why,
                                CURLcode* code = nullptr) {
                curl_slist* list = nullptr;
                for (const QByteArray& line : lines)
                    list = curl_slist_append(list, line.constData());
                s->prepare(s->url(folder), t);
                curl_easy_setopt(s->handle, CURLOPT_NOBODY, 1L);
                curl_easy_setopt(s->handle, CURLOPT_QUOTE, list);
                const bool ran = s->perform(why, code);
                curl_slist_free_all(list);
                return ran;
            };
            const QByteArray rnfr = "RNFR " + partName.toUtf8();
            const QByteArray rnto = "RNTO " + finalName.toUtf8();
            if (done) {
                CURLcode code = CURLE_OK;
                done = commands({rnfr, rnto}, error, &code);
                if (!done && code == CURLE_QUOTE_ERROR && s->renameReady) {
                    // The whole file is there and the server renames, but some only onto a name
                    // that is free. (A server that renames nothing keeps the file of the real
                    // name.)
                    QString second;
                    done = commands({"*DELE " + finalName.toUtf8(), rnfr, rnto}, second);
                }
            }
            if (!done) {
                QString ignored;
                commands({"*DELE " + partName.toUtf8()}, ignored);
            }
            return done;
        });
    std::fclose(file);
    return ok;
}

QString FtpClient::GetlastErrorDescription() const { return m_lastError; }

void FtpClient::CloseInternetConnection() {
    if (m_busy) return;  // the running step's caller closes when it returns
    if (m_session) {
        // The log-out may wait on the server: it runs on the worker like every other step.
        Session* s = m_session.get();
        runOnWorker([s](QString&) {
            curl_easy_cleanup(s->handle);
            s->handle = nullptr;
            return true;
        });
        m_session.reset();
    }
    m_internetOpen = false;
}

}  // namespace brivon
