#pragma once
// A serial line as the RDS encoder link and its drivers use it: a port number (CommPort), a
// settings text ("9600,n,8,2", either case), open and close (PortOpen), output of a byte string,
// the bytes received (Input, InBufferCount; InputLen 0 takes them all), and the DTR and RTS lines.
// Port n is the device a resolver names (the program maps "COM<n>" to a device); without one, or
// when it answers nothing, /dev/ttyS<n-1>. Close drains what waits to be written. Failures are
// answered false with a kind and a text, never thrown.

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <functional>

namespace brivon {

class SerialLine {
public:
    enum class ErrorKind { None, NoSuchPort, Busy, BadSettings, Other };
    static constexpr int kNoSuchPortNumber = 8002;  // "Invalid port number"

    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // The device of port n (1 = COM1); empty answers mean the default device.
    using PortResolver = std::function<QString(int port)>;
    static void setPortResolver(PortResolver resolver);
    static QString deviceOf(int port);

    int CommPort() const { return m_port; }
    bool setCommPort(int port);  // refused (false) while open or for a number below 1
    QString Settings() const { return m_settings; }
    // Parses "baud,parity,data,stop"; applied at once when open. False on a text it cannot read.
    bool setSettings(const QString& settings);
    int InputLen = 0;  // bytes one Input() takes; 0 takes all

    bool PortOpen() const { return m_serial.isOpen(); }
    bool open();
    void close();  // drains pending output first; nothing when closed

    // Writes the bytes and hands them to the device; false when the line is closed or the write
    // failed (a device that went away).
    bool Output(const QByteArray& bytes);
    QByteArray Input();
    int InBufferCount();

    bool setDTR(bool on);
    bool setRTS(bool on);

    ErrorKind lastErrorKind() const { return m_errorKind; }
    QString lastError() const { return m_error; }

private:
    bool fail(ErrorKind kind, const QString& text);
    bool applySettings();
    void poll();

    QSerialPort m_serial;
    QString m_device;
    int m_port = 1;
    QString m_settings = QStringLiteral("9600,n,8,1");
    qint32 m_baud = 9600;
    QSerialPort::Parity m_parity = QSerialPort::NoParity;
    QSerialPort::DataBits m_dataBits = QSerialPort::Data8;
    QSerialPort::StopBits m_stopBits = QSerialPort::OneStop;
    ErrorKind m_errorKind = ErrorKind::None;
    QString m_error;
};

}  // namespace brivon
