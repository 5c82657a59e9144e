#include "rds/RdsText.h"

#include <cmath>

namespace brivon::rds {
namespace {

constexpr int kWordSlots = 151;

// Piece lengths of a long word by the song text's count rule, mended where that rule gives a
// piece over 8 characters with its hyphen or an empty last piece.
QList<int> songPieceLengths(int length) {
    int count = length / 6;
    if (double(length) / 6.0 - count > 0.49) ++count;
    count = qMax(count, 1);
    int size = length / count + 1;
    auto fits = [&](int n, int s) {
        const int last = length - s * (n - 1);
        return s >= 1 && s <= kPsLength - 1 && last >= 1 && last <= kPsLength;
    };
    if (!fits(count, size)) {
        // Fewest pieces of at most 7 characters (and a last of at most 8), as even as they go.
        count = qMax(count, 2);
        for (;; ++count) {
            size = qMin(kPsLength - 1, (length + count - 1) / count);
            while (size > 1 && length - size * (count - 1) < 1) --size;
            if (fits(count, size)) break;
        }
    }
    QList<int> lengths;
    for (int k = 0; k < count - 1; ++k) lengths << size;
    lengths << length - size * (count - 1);
    return lengths;
}

QList<int> messagePieceLengths(int length) {
    const int count = (length + 5) / 6;
    QList<int> lengths;
    for (int k = 0; k < count - 1; ++k) lengths << 6;
    lengths << length - 6 * (count - 1);
    return lengths;
}

}  // namespace

QStringList hyphenate(const QString& word, LongWords rule) {
    const QList<int> lengths = rule == LongWords::Song ? songPieceLengths(int(word.size()))
                                                       : messagePieceLengths(int(word.size()));
    QStringList pieces;
    int at = 0;
    for (int k = 0; k < lengths.size(); ++k) {
        QString piece = word.mid(at, lengths[k]);
        at += lengths[k];
        if (k + 1 < lengths.size()) piece += u'-';
        pieces << piece;
    }
    return pieces;
}

SegmentTable segmentText(const QString& text, LongWords rule, bool* dropped) {
    bool lost = false;
    std::array<QString, kWordSlots> words;
    {
        const QString walked = text + u' ';
        int position = 1;
        int start = 0;
        for (int c = 0; c < walked.size(); ++c) {
            if (walked[c] != u' ') continue;
            const QString word = walked.mid(start, c - start);
            if (position < kWordSlots)
                words[position] = word;
            else if (!word.isEmpty())
                lost = true;
            ++position;
            start = c + 1;
        }
    }
    SegmentTable segments;
    int k = 1;
    auto store = [&](const QString& segment) {
        if (k < kSegmentSlots)
            segments[k] = segment;
        else if (!segment.isEmpty())
            lost = true;
        ++k;
    };
    for (int i = 1; i <= kWordSlots - 2;) {
        const QString& word = words[i];
        const QString& next = words[i + 1];
        if (word.size() + next.size() < kPsLength) {
            store((word + u' ' + next).trimmed());
            i += 2;
        } else if (word.size() > kPsLength) {
            for (const QString& piece : hyphenate(word, rule)) store(piece);
            ++i;
        } else {
            store(word);
            ++i;
        }
    }
    if (dropped) *dropped = lost;
    return segments;
}

QString cleanDashes(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral(" - "), QStringLiteral(" "));
    t.replace(QStringLiteral("- "), QStringLiteral(" "));
    t.replace(QStringLiteral(" -"), QStringLiteral(" "));
    return t.trimmed();
}

QString centred(const QString& text) {
    const double half = (kPsLength - double(text.size())) / 2.0;
    const int blanks = qMax(0, int(std::nearbyint(half)));  // the default rounding: halves to even
    return (QString(blanks, u' ') + text).leftJustified(kPsLength, u' ');
}

QByteArray CRC16(const QByteArray& bytes) {
    quint32 crc = 0xFFFF;
    auto lo = [](quint32 v) { return v & 0xFF; };
    auto swp = [](quint32 v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); };
    auto x16 = [](quint32 v) { return (v << 4) & 0xFFFF; };
    auto x32 = [&](quint32 v) { return (x16(v) << 1) & 0xFFFF; };
    for (char ch : bytes) {
        crc = swp(crc) ^ quint8(ch);
        crc ^= lo(crc) >> 4;
        crc ^= x16(swp(lo(crc))) ^ x32(lo(crc));
        crc &= 0xFFFF;
    }
    crc ^= 0xFFFF;
    QByteArray out;
    out.append(char((crc >> 8) & 0xFF));
    out.append(char(crc & 0xFF));
    return out;
}

QByteArray uecpFrame(const QByteArray& message) {
    const QByteArray content = message + CRC16(message);
    QByteArray frame(1, char(0xFE));
    for (char ch : content) {
        const quint8 b = quint8(ch);
        if (b >= 0xFD) {
            frame.append(char(0xFD));
            frame.append(char(b - 0xFD));
        } else {
            frame.append(ch);
        }
    }
    frame.append(char(0xFF));
    return frame;
}

quint8 GiveXorString(const QByteArray& bytes) {
    quint8 x = 0;
    for (char ch : bytes) x ^= quint8(ch);
    return x;
}

QByteArray xorFrame(const QByteArray& frame) { return frame + char(GiveXorString(frame)); }

QByteArray aevStartFrame() { return xorFrame(QByteArray("\x02\x08\x00?????\x03", 9)); }

}  // namespace brivon::rds
