#pragma once
// A real icecast2 server on 127.0.0.1 for the tests: Debian's icecast2 runs as a process of the
// test with a configuration written into a temporary folder (a free port, random passwords, logs
// on its standard error; as root it changes to "nobody", which icecast asks for). ffmpeg feeds
// its mount "/live" in real time with a -6 dBFS tone as 128 kbit/s MP3; stopping the feeder takes
// the mount away and cuts its listeners, as a station's encoder that goes off the air does. Both
// processes are killed when the object goes.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brivon::test {

class IcecastServer {
public:
    static constexpr const char* kMount = "/live";

    IcecastServer();
    ~IcecastServer();
    IcecastServer(const IcecastServer&) = delete;
    IcecastServer& operator=(const IcecastServer&) = delete;

    bool isRunning() const { return m_port > 0; }
    // Why the server did not start (for the test's skip).
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/live".
    QString url() const;

    // Starts ffmpeg on the mount and waits until icecast lists it; false (with error()) when the
    // feeder did not get on.
    bool startSource(double frequency = 1000.0);
    // Ends the feeder and waits until icecast has dropped the mount.
    bool stopSource();
    // Listeners icecast counts on the mount now; -1 when the mount is not up.
    int listeners();

private:
    // icecast's status page ("/status-json.xsl"), empty when it does not answer.
    QByteArray status();
    bool waitFor(bool mountUp, int timeoutMs);

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_source;
    QByteArray m_sourcePassword;
    int m_port = 0;
    QString m_error;
};

}  // namespace brivon::test
