#pragma once
// An FTP client with the six operations the updater calls: open the internet connection, log in,
// change and check the working folder, upload a file binary, the last failure's text, and close.
// Each answer is true or false; a failure's text (libcurl's and the server's last reply) is kept
// for GetlastErrorDescription.
//
// Threads: every network step runs on a worker thread of its own while the calling (UI) thread
// waits in a local event loop, so its timers tick and its clicks are handled meanwhile. A call
// made while another waits answers false ("busy"). abortAll() (the program's end) stops every
// running step through libcurl's progress callback and by shutting its sockets, and joins its
// thread before it returns.
//
// Addresses: "host", "host:port", "ftp://host[:port]" (plain FTP, the servers' protocol) or
// "ftps://host[:port]" (explicit TLS, certificate and host name checked). User name and password
// go through libcurl's options, never into an address. A connection that cannot be made within
// 15 s, a server that stops answering and a transfer that stalls all end as failures.

#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace brivon {

class FtpClient {
public:
    static constexpr int FTP_CONNECTION_DIRECT = 2;

    struct Address {
        QString host;
        int port = 21;
        bool tls = false;
    };
    // nullopt for an address that names no host or a port outside 1..65535.
    static std::optional<Address> parseAddress(const QString& text);

    struct Timeouts {
        int connectSeconds = 15;
        int responseSeconds = 30;  // the server's answer to one command
        int stalledSeconds = 30;   // a transfer that moves no byte for this long
    };

    FtpClient();
    ~FtpClient();  // aborts and joins a running step
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    bool OpenInternetConnection(int iConnMethod, const QString& sProxy);
    bool OpenFTPConnection(const QString& sServerName, const QString& sUserName,
                           const QString& sPassword);
    bool SetCurrentDirectory(const QString& sDirName);
    // The file is stored as sRemoteFileName + kPartialSuffix and renamed when complete: a binary
    // upload only once the server's SIZE of that copy (where it answers SIZE) is the file's. A
    // failed upload deletes the partial copy when the server still answers, and leaves the file
    // of the real name as it was.
    bool UploadFTPFileWithControl(const QString& sLocalFilename, const QString& sRemoteFileName,
                                  bool bBinary);
    static constexpr const char* kPartialSuffix = ".part";
    QString GetlastErrorDescription() const;
    void CloseInternetConnection();

    void setTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }
    // True while a step runs on the worker thread.
    bool busy() const { return m_busy; }
    // Ends a running step of this client and waits for its thread.
    void abort();
    // The same for every client of the process (the program's end).
    static void abortAll();
    // A PEM file of the certificate authorities an "ftps://" server's certificate is checked
    // against, in place of the system's list (empty: the system's). Read when a connection
    // opens. UI thread.
    static void setCertificateAuthorities(const QString& pemFile);

private:
    struct Session;
    template <class F>
    bool runOnWorker(F&& step);
    void fail(const QString& text);

    std::unique_ptr<Session> m_session;
    Timeouts m_timeouts;
    QString m_lastError;
    bool m_internetOpen = false;
    bool m_busy = false;
    std::atomic<bool> m_abort{false};
    std::thread m_worker;
};

}  // namespace brivon
