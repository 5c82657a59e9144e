#pragma once
// The text work of the RDS engine that needs no state: PS segments of a text, the song text of
// an item, centring, the frames of the encoders and their checks. Texts are QStrings of byte
// characters where a frame is built (one character, one byte, 0..255).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace brivon::rds {

inline constexpr int kPsLength = 8;
inline constexpr int kSegmentSlots = 151;  // positions 0..150; segments from 1
using SegmentTable = std::array<QString, kSegmentSlots>;

// How a word longer than 8 characters is cut: the song text's rule or the presenter message's.
enum class LongWords { Song, Message };

// The pieces of a long word, a "-" behind each but the last; never more than 8 characters a
// piece (hyphen included) and never an empty piece.
QStringList hyphenate(const QString& word, LongWords rule);

// The segment rule: words at blanks, two short neighbours joined, long words cut. `dropped` is
// true when a word or segment beyond position 150 was not stored.
SegmentTable segmentText(const QString& text, LongWords rule, bool* dropped = nullptr);

// " - ", "- " and " -" become one blank each (in that order), then the ends are trimmed.
QString cleanDashes(const QString& text);

// Centres a text of at most 8 characters in 8: (8 - length) / 2 blanks in front, halves to the
// even number, blanks behind.
QString centred(const QString& text);

// Left-aligned in 8 characters: cut or padded with blanks.
inline QString ps8(const QString& text) {
    return text.left(kPsLength).leftJustified(kPsLength, u' ');
}

// The UECP CRC (polynomial 0x1021, start 0xFFFF, inverted), high byte first.
QByteArray CRC16(const QByteArray& bytes);
// The whole UECP frame of a message: CRC appended, 0xFD/0xFE/0xFF stuffed, 0xFE ... 0xFF.
QByteArray uecpFrame(const QByteArray& message);
// The XOR of all bytes (0 for none).
quint8 GiveXorString(const QByteArray& bytes);
// STX/ETX frame of the AEV family with its XOR byte behind.
QByteArray xorFrame(const QByteArray& frame);
// The AEV start frame.
QByteArray aevStartFrame();

}  // namespace brivon::rds
