#pragma once
// The data block of the RDS MAX encoder (model 10): a fixed four-byte head and four RDS type 0A
// groups (segment addresses 0..3) carrying PI, PTY with TP/TA, the decoder information, the
// alternative frequencies and the static PS name. Built from the panel's texts as they stand; a
// value the encoder cannot take fails the build with a description.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace brivon::rds {

struct RdsMaxFields {
    QString country = QStringLiteral("1");   // one hexadecimal digit
    QString area = QStringLiteral("Local");  // an item of areaCoverageList()
    QString progRef = QStringLiteral("0");   // 0..255
    QString pty = QStringLiteral("Undefined");
    bool tp = false, ta = false, sendAF = false;
    bool artHead = false, stereo = false, compression = false, dynPty = false;
    std::array<QString, 7> af;  // "None", a frequency in MHz, or the placeholder "Freq n"
    QString ps;                 // eight characters, already in capitals
};

inline constexpr int kRdsMaxBlockSize = 36;

const QStringList& areaCoverageList();
const QStringList& programmeTypeList();

// The 36 bytes; empty with *error set when a field cannot be sent.
QByteArray buildRdsMaxBlock(const RdsMaxFields& fields, int codePage, QString* error);

}  // namespace brivon::rds
