#pragma once
// A pseudo-terminal pair standing in for a serial cable: the program opens slaveName() as its
// serial port (QSerialPort accepts it), the test reads and writes the master side.

#include <QByteArray>
#include <QString>

namespace brivon::test {

class PtyPair {
public:
    PtyPair();  // raw mode, no echo
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isOpen() const { return m_master >= 0; }
    QString slaveName() const { return m_slaveName; }

    // The slave's line settings as a settings text ("19200,n,8,2").
    QString lineSettings() const;
    // Closes the master side: the program's end of the line fails from then on, as when a
    // cable or a USB adapter goes away.
    void hangUp();

    bool write(const QByteArray& bytes);
    // Reads what has arrived within timeoutMs (returns early once `atLeast` bytes are there).
    QByteArray read(int timeoutMs, int atLeast = 1);
    // Reads until `terminator` has arrived or the time is up.
    QByteArray readUntil(const QByteArray& terminator, int timeoutMs);

private:
    int m_master = -1;
    int m_slave = -1;  // held open so the line stays up while the program reopens its end
    QString m_slaveName;
};

}  // namespace brivon::test
