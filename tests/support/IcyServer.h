#pragma once
// A small internet radio server on 127.0.0.1 for the tests and benches: it answers HTTP GETs of
// its mount ("/live") like an icecast server (status line, icy-name, icy-br, and icy-metaint with
// "StreamTitle='…';" blocks every 8192 bytes when the player asks with "Icy-MetaData: 1") and
// sends MP3 written by GeneratedAudio: an intro once, then a loop for as long as the player stays.
// The pace is the audio's own (real time, after a burst on connect) or as fast as the player
// reads; a connection can be dropped after some seconds of audio, and new ones refused. It runs
// on its own thread, so a caller blocked in a decoder's open or in a render is still served.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

#include "support/GeneratedAudio.h"

class QThread;

namespace brivon::test {

class IcyServerWorker;

class IcyServer {
public:
    static constexpr int kMetaInterval = 8192;
    static constexpr const char* kMount = "/live";

    // pace 1.0: real time (after burstSeconds of audio at once); 0: as fast as the player reads.
    explicit IcyServer(double pace = 0.0, double burstSeconds = 2.0);
    ~IcyServer();
    IcyServer(const IcyServer&) = delete;
    IcyServer& operator=(const IcyServer&) = delete;

    bool isRunning() const { return m_port > 0; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/live".
    QString url() const;

    // MP3 of that generated audio at its bitrate (ID3 tag dropped), or empty (with error()) on
    // failure.
    QByteArray mp3(const AudioSpec& spec);
    // What each new connection receives: intro once, then loop repeated. Takes effect for
    // connections made afterwards. Both must be CBR MP3 of `bitrateKbps`.
    void setProgram(const QByteArray& intro, const QByteArray& loop, int bitrateKbps);
    // The stream title sent in the metadata blocks from now on.
    void setTitle(const QString& title);
    // The next connection is closed after this many seconds of audio (<= 0: none).
    void dropNextAfter(double seconds);
    // While refusing, requests are answered "503 Service Unavailable" and closed.
    void setRefusing(bool refusing);
    // Cuts every stream now (the source going off the air).
    void dropAll();

    // Connections whose stream started (refused ones not counted), and audio bytes sent in all.
    int streamsStarted() const;
    qint64 audioBytesSent() const;
    // Clients streaming now.
    int openStreams() const;
    // Whether the last stream request asked for metadata.
    bool lastAskedForMetadata() const;

private:
    std::unique_ptr<QThread> m_thread;
    IcyServerWorker* m_worker = nullptr;
    int m_port = 0;
    QString m_error;
};

}  // namespace brivon::test
