#include "platform/serial/SerialLine.h"

#include <QFileInfo>
#include <QStringList>

namespace brivon {
namespace {

SerialLine::PortResolver& resolver() {
    static SerialLine::PortResolver r;
    return r;
}

constexpr int kDrainMs = 2000;

}  // namespace

SerialLine::SerialLine() = default;

SerialLine::~SerialLine() { close(); }

void SerialLine::setPortResolver(PortResolver r) { resolver() = std::move(r); }

QString SerialLine::deviceOf(int port) {
    QString device;
    if (resolver()) device = resolver()(port);
    if (device.isEmpty()) device = QStringLiteral("/dev/ttyS%1").arg(port - 1);
    return device;
}

bool SerialLine::fail(ErrorKind kind, const QString& text) {
    m_errorKind = kind;
    m_error = text;
    return false;
}

bool SerialLine::setCommPort(int port) {
    if (port < 1) return fail(ErrorKind::NoSuchPort, QStringLiteral("Invalid port number"));
    if (PortOpen())
        return fail(ErrorKind::Other,
                    QStringLiteral("Operation valid only when the port is closed"));
    m_port = port;
    return true;
}

bool SerialLine::setSettings(const QString& settings) {
    const QStringList parts = settings.trimmed().split(u',');
    if (parts.size() != 4)
        return fail(ErrorKind::BadSettings, QStringLiteral("Invalid property value"));
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return fail(ErrorKind::BadSettings, QStringLiteral("Invalid property value"));
    QSerialPort::Parity parity;
    const QByteArray parityText = parts[1].trimmed().toLower().toLatin1();
    switch (parityText.size() == 1 ? parityText.at(0) : '?') {
        case 'n':
            parity = QSerialPort::NoParity;
            break;
        case 'e':
            parity = QSerialPort::EvenParity;
            break;
        case 'o':
            parity = QSerialPort::OddParity;
            break;
        case 'm':
            parity = QSerialPort::MarkParity;
            break;
        case 's':
            parity = QSerialPort::SpaceParity;
            break;
        default:
            return fail(ErrorKind::BadSettings, QStringLiteral("Invalid property value"));
    }
    const int data = parts[2].trimmed().toInt(&ok);
    if (!ok || data < 5 || data > 8)
        return fail(ErrorKind::BadSettings, QStringLiteral("Invalid property value"));
    const QString stop = parts[3].trimmed();
    QSerialPort::StopBits stopBits;
    if (stop == u"1")
        stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        stopBits = QSerialPort::TwoStop;
    else
        return fail(ErrorKind::BadSettings, QStringLiteral("Invalid property value"));
    m_baud = baud;
    m_parity = parity;
    m_dataBits = static_cast<QSerialPort::DataBits>(data);
    m_stopBits = stopBits;
    m_settings = settings;
    return PortOpen() ? applySettings() : true;
}

bool SerialLine::applySettings() {
    // A pseudo-terminal (the stand-in for a cable) always carries 8 data bits without parity;
    // there those two settings stay in Settings() without reaching the line.
    const bool pseudoTerminal = m_serial.portName().startsWith(QStringLiteral("pts/")) ||
                                m_device.startsWith(QStringLiteral("/dev/pts/"));
    auto frame = [&](bool ok) {
        if (ok || !pseudoTerminal) return ok;
        m_serial.clearError();
        return true;
    };
    if (!m_serial.setBaudRate(m_baud) || !frame(m_serial.setDataBits(m_dataBits)) ||
        !frame(m_serial.setParity(m_parity)) || !m_serial.setStopBits(m_stopBits) ||
        !m_serial.setFlowControl(QSerialPort::NoFlowControl))
        return fail(ErrorKind::BadSettings, m_serial.errorString());
    return true;
}

bool SerialLine::open() {
    if (PortOpen()) return fail(ErrorKind::Busy, QStringLiteral("Port already open"));
    const QString device = deviceOf(m_port);
    if (!QFileInfo::exists(device))
        return fail(ErrorKind::NoSuchPort, QStringLiteral("Invalid port number"));
    m_device = device;
    m_serial.setPortName(device);
    if (!m_serial.open(QIODevice::ReadWrite)) {
        const auto e = m_serial.error();
        const QString text = m_serial.errorString();
        m_serial.clearError();
        if (e == QSerialPort::DeviceNotFoundError)
            return fail(ErrorKind::NoSuchPort, QStringLiteral("Invalid port number"));
        if (e == QSerialPort::PermissionError || e == QSerialPort::OpenError)
            return fail(ErrorKind::Busy, QStringLiteral("Port already open: ") + text);
        return fail(ErrorKind::Other, text);
    }
    if (!applySettings()) {
        m_serial.close();
        return false;
    }
    m_errorKind = ErrorKind::None;
    m_error.clear();
    return true;
}

void SerialLine::close() {
    if (!PortOpen()) return;
    if (m_serial.bytesToWrite() > 0) m_serial.waitForBytesWritten(kDrainMs);
    m_serial.close();
}

bool SerialLine::Output(const QByteArray& bytes) {
    if (!PortOpen())
        return fail(ErrorKind::Other, QStringLiteral("Operation valid only when the port is open"));
    m_serial.clearError();
    if (m_serial.write(bytes) != bytes.size())
        return fail(ErrorKind::Other, m_serial.errorString());
    while (m_serial.bytesToWrite() > 0) {
        if (!m_serial.flush() && !m_serial.waitForBytesWritten(kDrainMs)) break;
    }
    if (m_serial.error() != QSerialPort::NoError) {
        const QString text = m_serial.errorString();
        m_serial.clearError();
        return fail(ErrorKind::Other, text);
    }
    if (m_serial.bytesToWrite() > 0)
        return fail(ErrorKind::Other, QStringLiteral("Write timed out"));
    return true;
}

// Takes in what the device has sent so far; a wait that found nothing is no error of the line.
void SerialLine::poll() {
    if (!m_serial.waitForReadyRead(0) && m_serial.error() == QSerialPort::TimeoutError)
        m_serial.clearError();
}

QByteArray SerialLine::Input() {
    if (!PortOpen()) return {};
    poll();
    return InputLen > 0 ? m_serial.read(InputLen) : m_serial.readAll();
}

int SerialLine::InBufferCount() {
    if (!PortOpen()) return 0;
    poll();
    return int(m_serial.bytesAvailable());
}

bool SerialLine::setDTR(bool on) { return PortOpen() && m_serial.setDataTerminalReady(on); }
bool SerialLine::setRTS(bool on) { return PortOpen() && m_serial.setRequestToSend(on); }

}  // namespace brivon
