#pragma once
// The record encoding of the program's settings files: fields in order without padding,
// little-endian integers and floats, a text as a u16 length and that many bytes in the system
// code page. A visitor over a record's field list calls a writer or a reader once per field as
// v(name, field). A reader stops at the first field the bytes no longer hold, so every later field
// keeps the value it had (a cleared record: zeros and empty texts).

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>
#include <type_traits>

#include "platform/CodePage.h"

namespace brivon {

struct RecordReadResult {
    int fieldsRead = 0;
    int fieldCount = 0;
    bool complete() const { return fieldsRead == fieldCount; }
};

class RecordWriter {
public:
    template <class T>
    requires std::is_integral_v<T>
    void operator()(const char*, const T& value) {
        char buf[sizeof(T)];
        qToLittleEndian(value, buf);
        m_bytes.append(buf, sizeof(T));
    }
    void operator()(const char*, const double& value) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        (*this)("", bits);
    }
    void operator()(const char*, const QString& value) {
        QByteArray text = CodePage::toSystem(value);
        if (text.size() > 0xFFFF) text.truncate(0xFFFF);
        (*this)("", static_cast<quint16>(text.size()));
        m_bytes.append(text);
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class RecordReader {
public:
    explicit RecordReader(const QByteArray& bytes) : m_bytes(bytes) {}

    template <class T>
    requires std::is_integral_v<T>
    void operator()(const char*, T& value) {
        ++m_count;
        if (!take(sizeof(T))) return;
        value = qFromLittleEndian<T>(m_bytes.constData() + m_pos - sizeof(T));
        ++m_read;
    }
    void operator()(const char*, double& value) {
        ++m_count;
        if (!take(sizeof(quint64))) return;
        const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + m_pos - 8);
        std::memcpy(&value, &bits, sizeof value);
        ++m_read;
    }
    void operator()(const char*, QString& value) {
        ++m_count;
        if (m_stopped || m_pos + 2 > m_bytes.size()) {
            m_stopped = true;
            return;
        }
        const quint16 length = qFromLittleEndian<quint16>(m_bytes.constData() + m_pos);
        if (m_pos + 2 + length > m_bytes.size()) {
            m_stopped = true;
            return;
        }
        value = CodePage::fromSystem(m_bytes.mid(m_pos + 2, length));
        m_pos += 2 + length;
        ++m_read;
    }
    RecordReadResult result() const { return {m_read, m_count}; }

private:
    // Once a field runs past the end, no later field is read: their bytes would be misaligned.
    bool take(qsizetype n) {
        if (m_stopped || m_pos + n > m_bytes.size()) {
            m_stopped = true;
            return false;
        }
        m_pos += n;
        return true;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    int m_read = 0;
    int m_count = 0;
    bool m_stopped = false;
};

}  // namespace brivon
