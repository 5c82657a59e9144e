/*
 * Opens a pseudo-terminal pair and lets a test act as the far end of a serial line through its
 * master side. The constructor sets both descriptors, or leaves both at -1 on failure; the master
 * is non-blocking, so write() and read() wait with poll() in short slices. read() also runs the Qt
 * event loop, so code under test in the same thread can answer, and readUntil() is built on it.
 * lineSettings() asks the slave side.
 */
#include "support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace brivon::test {

PtyPair::PtyPair() {
    char name[256] = {};
    termios tio{};
    // Without raw mode the terminal would echo what the test writes back to it and translate line
    // ends.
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

namespace {
// The kernel's termios2 (asm/termbits.h clashes with termios.h): the speed of a line set to a
// rate outside the B-constants (14400) is only readable through it.
struct KernelTermios2 {
    tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed, c_ospeed;
};
}  // namespace

QString PtyPair::lineSettings() const {
    termios tio{};
    // Settings belong to the terminal, not to one descriptor, so this one shows what another
    // opener of the slave has set.
    if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0) return QString();
    int baud = 0;
    switch (cfgetospeed(&tio)) {
    case B1200: baud = 1200; break;
    case B2400: baud = 2400; break;
    case B4800: baud = 4800; break;
    case B9600: baud = 9600; break;
    case B19200: baud = 19200; break;
    case B38400: baud = 38400; break;
    case B57600: baud = 57600; break;
    case B115200: baud = 115200; break;
    default: {
        KernelTermios2 t2{};
        baud = ::ioctl(m_slave, _IOR('T', 0x2A, KernelTermios2), &t2) == 0 ? int(t2.c_ospeed) : -1;
        break;
    }
    }
    // PARODD has a meaning only with PARENB, so PARENB is tested first: both set, with CS7 and
    // CSTOPB at 9600, give "9600,o,7,2".
    const char parity = !(tio.c_cflag & PARENB) ? 'n' : (tio.c_cflag & PARODD) ? 'o' : 'e';
    int bits = 8;
    switch (tio.c_cflag & CSIZE) {
    case CS5: bits = 5; break;
    case CS6: bits = 6; break;
    case CS7: bits = 7; break;
    default: bits = 8; break;
    }
    const int stop = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return QStringLiteral("%1,%2,%3,%4").arg(baud).arg(QLatin1Char(parity)).arg(bits).arg(stop);
}

void PtyPair::hangUp() {
    if (m_master >= 0) ::close(m_master);
    // With -1 the destructor does not close a number that may by then belong to another file.
    m_master = -1;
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
        // A write may take only a part: 6 of 10 bytes leave 4, sent from offset 6.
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
    // The whole of what came is returned, bytes after the terminator included; on a timeout it
    // lacks the terminator.
    return out;
}

}  // namespace brivon::test
