#include "support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace brivon::test {

PtyPair::PtyPair() {
    char name[256] = {};
    termios tio{};
    cfmakeraw(&tio);
    if (openpty(&m_master, &m_slave, name, &tio, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slaveName = QString::fromLocal8Bit(name);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
}

bool PtyPair::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EAGAIN) {
                pollfd p{m_master, POLLOUT, 0};
                ::poll(&p, 1, 50);
                continue;
            }
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray PtyPair::read(int timeoutMs, int atLeast) {
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (out.size() < atLeast && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buf[4096];
            ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0) out.append(buf, n);
        }
    }
    return out;
}

QByteArray PtyPair::readUntil(const QByteArray& terminator, int timeoutMs) {
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains(terminator) && t.elapsed() < timeoutMs) {
        out.append(read(static_cast<int>(qMax<qint64>(1, timeoutMs - t.elapsed())), 1));
    }
    return out;
}

}  // namespace brivon::test
