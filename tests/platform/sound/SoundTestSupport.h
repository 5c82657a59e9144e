#pragma once
// Shared pieces of the sound engine tests: a manual "No sound" device and sample helpers.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sound/SoundEngine.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {

using sound::Engine;

// Reads `value` every `stepMs` until two readings agree (a worker that has filled its read-ahead
// and stopped), at most `timeoutMs`; the last reading.
template <class Read>
inline std::int64_t steadyValue(Read value, int stepMs, int timeoutMs) {
    std::int64_t now = -1, last = -2;
    QElapsedTimer t;
    t.start();
    while (now != last && t.elapsed() < timeoutMs) {
        last = now;
        QThread::msleep(stepMs);
        now = value();
    }
    return now;
}

// Opens the "No sound" device pumped by hand, so a test renders seconds in milliseconds.
class ManualDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(Engine::openOutput(0)) << Engine::lastError();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { Engine::shutdownAll(); }

    QString tone(const QString& name, AudioFormat format, double seconds, double dbfs = -6.0,
                 double freq = 1000.0, int rate = 44100, int channels = 2) {
        AudioSpec spec;
        spec.seconds = seconds;
        spec.dbfs = dbfs;
        spec.frequency = freq;
        spec.sampleRate = rate;
        spec.channels = channels;
        return GeneratedAudio::make(dir.path(), name, format, spec);
    }

    // Decodes a whole decoding source as float frames.
    static std::vector<float> decodeAll(sound::Handle h) {
        std::vector<float> all;
        std::vector<float> buf(4096 * 2);
        for (;;) {
            const auto got = Engine::getData(h, buf.data(), 4096 * 8 | sound::kDataFloat);
            if (got <= 0) break;
            all.insert(all.end(), buf.begin(), buf.begin() + got / 4);
        }
        return all;
    }

    static float peak(const std::vector<float>& v, std::size_t from = 0, std::size_t to = ~0ull) {
        float p = 0;
        for (std::size_t i = from; i < std::min(to, v.size()); ++i)
            p = std::max(p, std::fabs(v[i]));
        return p;
    }

    static void processEvents(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QTemporaryDir dir;
};

// A WAV over HTTP on 127.0.0.1 for one listener: the first part is sent at once; a held second
// part only once released (the decoding worker waits on the line in between, as on a slow disk);
// then the line is hung up.
class LoopbackWavServer {
public:
    explicit LoopbackWavServer(QByteArray first, std::optional<QByteArray> heldSecond = {})
        : m_first(std::move(first)), m_second(std::move(heldSecond)) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        listen(m_fd, 4);
        m_thread = std::thread([this] {
            const int c = accept(m_fd, nullptr, nullptr);
            if (c < 0) return;
            char req[4096];
            (void)!read(c, req, sizeof req);
            const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: audio/wav\r\n\r\n";
            (void)!write(c, head.constData(), std::size_t(head.size()));
            (void)!write(c, m_first.constData(), std::size_t(m_first.size()));
            if (m_second) {
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_changed.wait(lock, [this] { return m_released; });
                }
                (void)!write(c, m_second->constData(), std::size_t(m_second->size()));
            }
            close(c);
        });
    }
    ~LoopbackWavServer() {
        release();
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        if (m_thread.joinable()) m_thread.join();
    }
    LoopbackWavServer(const LoopbackWavServer&) = delete;
    LoopbackWavServer& operator=(const LoopbackWavServer&) = delete;

    void release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    int port() const { return m_port; }
    QString url() const { return QString("icecast://127.0.0.1:%1/live").arg(m_port); }

private:
    QByteArray m_first;
    std::optional<QByteArray> m_second;
    int m_fd = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::thread m_thread;
};

}  // namespace brivon::test
