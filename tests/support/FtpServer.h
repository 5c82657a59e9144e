#pragma once
// A real FTP server on 127.0.0.1 for the tests: Debian's interpreter (/usr/bin/python3, which has
// pyftpdlib) runs ftp_server.py on a free port, with a temporary home per user: "station" (with a
// "live" folder), "slow" (uploads throttled to about 20 KB/s), "norename" (may not rename),
// "short" (keeps only the first 64 KiB of an upload yet answers that it is complete) and "late"
// (TLS: sends its session ticket on a data connection only once the whole file is sent), all
// "s3cret". The server is killed when the object goes, or on demand. Made with a certificate and
// its key, it speaks explicit TLS only (the control connection and every transfer protected).

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brivon::test {

class FtpServer {
public:
    static constexpr const char* kUser = "station";
    static constexpr const char* kSlowUser = "slow";
    static constexpr const char* kNoRenameUser = "norename";
    static constexpr const char* kShortUser = "short";
    static constexpr qint64 kShortKeeps = 64 * 1024;
    static constexpr const char* kLateUser = "late";
    static constexpr const char* kPassword = "s3cret";

    FtpServer() : FtpServer(QString(), QString()) {}
    FtpServer(const QString& certificate, const QString& key);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool isRunning() const { return m_port > 0 && m_process.state() == QProcess::Running; }
    // Kills the server at once, mid-transfer or not (a server lost); start() brings it back on
    // the same folders and a new port.
    void kill();
    void start();
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // "127.0.0.1:<port>", as the updater's address box takes it.
    QString address() const;
    // The folder a user logs in to.
    QString home(const QString& user) const;

private:
    QString m_certificate;
    QString m_key;
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

}  // namespace brivon::test
