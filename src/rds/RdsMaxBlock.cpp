/*
 * Turns the panel's texts into the encoder's bytes in one guarded step. Numbers and list positions
 * are worked out first, each passing a range check before it becomes a byte, and the four groups
 * are put together last. A bad field throws out of the step, and its handler turns that into an
 * empty block with a description.
 */
#include "rds/RdsMaxBlock.h"

#include <QLocale>
#include <cmath>

#include "core/StepGuard.h"
#include "platform/CodePage.h"

namespace brivon::rds {
namespace {

constexpr int kAfUnset = 205;

// The leading hexadecimal digits of a text as a number (0 when it starts with none).
qint64 leadingHex(const QString& text) {
    qint64 value = 0;
    for (QChar c : text) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (digit < 0) break;
        value = value * 16 + digit;
        // Stopping here keeps a long digit text from overflowing; the value is still above 255, so
        // byteOf rejects it.
        if (value > 0xFFFF) break;  // far beyond a byte already
    }
    return value;
}

// Tries the decimal point of the C locale first, then the system's own number format. Infinity and
// NaN parse as numbers but are refused, because the callers round the result to an integer.
bool readNumber(const QString& text, double* value) {
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) *value = QLocale::system().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(*value);
}

[[noreturn]] void fail(const QString& text) {
    throw VbError(380, QStringLiteral("frmRDS_RdsMaxInterface"), text);
}

quint8 byteOf(qint64 value, const char* what) {
    if (value < 0 || value > 255)
        fail(QStringLiteral("%1 out of range (%2)").arg(QLatin1String(what)).arg(value));
    return quint8(value);
}

}  // namespace

const QStringList& areaCoverageList() {
    static const QStringList list = [] {
        QStringList l{QStringLiteral("Local"), QStringLiteral("International"),
                      QStringLiteral("National"), QStringLiteral("Supra-Regional")};
        for (int n = 1; n <= 12; ++n) l << QStringLiteral("Regional %1").arg(n);
        return l;
    }();
    return list;
}

// The position in this list is the PTY code, 0 to 31, so reordering it changes what is sent.
const QStringList& programmeTypeList() {
    static const QStringList list{
        "Undefined", "News",     "Affairs",    "Info",       "Sport",   "Education", "Drama",
        "Culture",   "Science",  "Varied",     "Pop M",      "Rock M",  "Easy M",    "Light M",
        "Classic",   "Other M",  "Weather",    "Finance",    "Children", "Social",   "Religion",
        "Phone In",  "Travel",   "Leisure",    "Jazz",       "Country", "National M", "Oldies",
        "Folk M",    "Documentary", "Alarm Test", "Alarm!"};
    return list;
}

QByteArray buildRdsMaxBlock(const RdsMaxFields& f, int codePage, QString* error) {
    QByteArray block;
    runStep("RdsMaxBlock", [&] {
        // PI high byte: the country text and the area digit read as one hexadecimal text.
        const qsizetype area = areaCoverageList().indexOf(f.area);
        // The area's list position is the second hexadecimal digit: country "1" with "National"
        // (position 2) gives "12", the byte 18.
        const QString piText = f.country + (area >= 0 ? QString::number(area, 16).toUpper() : QString());
        const quint8 piHigh = byteOf(leadingHex(piText), "PI country and area");

        double ref = 0;
        if (!readNumber(f.progRef, &ref))
            fail(QStringLiteral("Program reference is not a number: ") + f.progRef);
        const quint8 piLow = byteOf(std::llround(ref), "Program reference");

        const qsizetype pty = programmeTypeList().indexOf(f.pty);
        // An unknown type fails only with TP on; otherwise it is sent as code 0 with TA off.
        if (pty < 0 && f.tp)
            fail(QStringLiteral("Unknown program type: ") + f.pty);
        const int ptyCode = pty < 0 ? 0 : int(pty);
        const int ta = pty < 0 ? 0 : int(f.ta);
        // The five-bit PTY code is split over two bytes: "Rock M" is 11, so with TP on this byte
        // is 4 + 1 = 5, and the remaining 3 goes above the TA bit in bLowHigh.
        const quint8 bHigh = byteOf(4 * int(f.tp) + ptyCode / 8, "Block B");
        const int bLowHigh = 2 * (ptyCode % 8) + ta;

        const int d = f.dynPty ? 4 : 0;
        const std::array<int, 4> segment{d, d + (f.compression ? 5 : 1), d + (f.artHead ? 6 : 2),
                                         d + (f.stereo ? 7 : 3)};

        std::array<int, 7> afCode{};
        int set = 0;
        for (int n = 0; n < 7; ++n) {
            const QString& text = f.af[std::size_t(n)];
            // The placeholder counts as unset only in its own place, "Freq 3" in the third. An
            // empty text is not accepted as unset and fails as a number, even with sendAF off.
            if (text == u"None" || text == QStringLiteral("Freq %1").arg(n + 1)) {
                afCode[std::size_t(n)] = kAfUnset;
                continue;
            }
            double mhz = 0;
            if (!readNumber(text, &mhz))
                fail(QStringLiteral("Alternative frequency is not a number: ") + text);
            // Steps of 0.1 MHz above 87.5: 98.5 gives 985 - 875 = 110.
            afCode[std::size_t(n)] = byteOf(std::llround(mhz * 10 - 875), "Alternative frequency");
            ++set;
        }
        const int count = 224 + (f.sendAF ? set : 0);
        const std::array<std::array<int, 2>, 4> blockC{
            {{count, afCode[0]}, {afCode[1], afCode[2]}, {afCode[3], afCode[4]}, {afCode[5], afCode[6]}}};

        const QString ps = f.ps.left(8).leftJustified(8, u' ');
        QByteArray psBytes;
        for (QChar c : ps) {
            // Encoded one character at a time so that psBytes has exactly eight bytes, two for
            // each group.
            const QByteArray one = CodePage::fromUnicode(QString(c), codePage);
            if (one.size() != 1)
                fail(QStringLiteral("A character of the PS name takes more than one byte"));
            psBytes += one;
        }

        block = QByteArray::fromHex("2B461601");
        for (int k = 0; k < 4; ++k) {
            block.append(char(piHigh)).append(char(piLow)).append(char(bHigh));
            block.append(char(byteOf(bLowHigh * 16 + segment[std::size_t(k)], "Block B")));
            block.append(char(blockC[std::size_t(k)][0])).append(char(blockC[std::size_t(k)][1]));
            block.append(psBytes.mid(2 * k, 2));
        }
    }, [&](const QString& description, QAnyStringView) {
        // A failure inside the loop can leave a partial block; clearing it keeps the result either
        // complete or empty.
        block.clear();
        if (error) *error = description;
    });
    return block;
}

}  // namespace brivon::rds
