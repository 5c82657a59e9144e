/*
 * Reimplements Basic-style conversions between variants, numbers and text. Text becomes a number
 * through Val(), which takes what it can from the start, or textToNumber(), which accepts the
 * whole text or nothing; both end in readRadix() or parseDecimal(). Variants pass through
 * toNumber(), on which the integer conversions and IsNumeric() rest. Fixed-place output comes from
 * fixedDigits(), which formatSection() lays out along a picture. The only shared state is the pair
 * of separators, held in atomics.
 */
#include "platform/VbRuntime.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/OleDate.h"

namespace brivon::vb {

namespace {

// Zero means that no separator was set and the system locale is asked on each call. The two values
// are stored independently, so a reader running during a change may see one new and one old.
std::atomic<char16_t> g_decimal{0};
std::atomic<char16_t> g_group{0};

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

int digitValue(QChar c, int base) {
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - u'A' + 10;
    // A digit too high for the base ends the number just as a letter does: "8" gives -1 in octal.
    return d < base ? d : -1;
}

// "&H..." / "&O..." / "&..." at s[i] (i at the "&"). Returns false when no digit follows.
bool readRadix(const QString& s, qsizetype& i, double& out) {
    qsizetype j = i + 1;
    int base = 8;
    if (j < s.size() && (s[j] == u'H' || s[j] == u'h')) {
        base = 16;
        ++j;
    } else if (j < s.size() && (s[j] == u'O' || s[j] == u'o')) {
        ++j;
    }
    quint64 v = 0;
    int digits = 0;
    bool tooLarge = false;
    for (; j < s.size(); ++j) {
        int d = digitValue(s[j], base);
        if (d < 0) break;
        if (!tooLarge) {
            v = v * static_cast<quint64>(base) + static_cast<quint64>(d);
            // Accumulation stops past 32 bits so that v cannot wrap round, but the remaining
            // digits are still consumed to leave i behind the whole number.
            if (v > 0xFFFFFFFFull) tooLarge = true;
        }
        ++digits;
    }
    if (digits == 0) return false;
    // The caller's position moves only on success.
    i = j;
    if (tooLarge)
        out = std::numeric_limits<double>::infinity();
    else if (v <= 0xFFFF)
        out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    else
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
}

// Parses a plain decimal number text ("-12.5e3") that is already known to be well formed.
double parseDecimal(const std::string& text, bool negativeExponent) {
    double value = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a leading minus but no plus.
    if (*first == '+') ++first;
    auto res = std::from_chars(first, last, value);
    // The same error stands for too large and too small, and value is left unset, so the
    // exponent's sign decides: 1e400 becomes infinity and 1e-400 becomes zero.
    if (res.ec == std::errc::result_out_of_range) {
        bool negative = text.front() == '-';
        if (negativeExponent) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

// Digits of |value| rounded half away from zero to `decimals` places, taken from its
// 15-significant-digit form. The integer part has no leading zeros ("" for zero).
void fixedDigits(double absValue, int decimals, std::string& intPart, std::string& fracPart) {
    intPart.clear();
    // decimals must not be negative, as it sizes the string. Zero and non-finite values leave with
    // these zeros and an empty integer part.
    fracPart.assign(static_cast<size_t>(decimals), '0');
    if (absValue == 0.0 || !std::isfinite(absValue)) return;
    char buf[64];
    // Rounding from 15 digits hides the binary error: 1.005 is stored slightly below itself, but
    // its text is 1.00500000000000, so two places give 1.01.
    auto res = std::to_chars(buf, buf + sizeof buf, absValue, std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);  // d.dddddddddddddde[+-]xx
    auto ePos = sci.find('e');
    std::string digits;
    for (size_t k = 0; k < ePos; ++k)
        if (sci[k] != '.') digits += sci[k];
    int exponent = std::stoi(sci.substr(ePos + 1));
    int pointPos = exponent + 1;  // digits before the decimal point
    if (pointPos < 0) {
        // Values below 0.1 get their zeros after the point back: 0.00123 has exponent -3, so two
        // zeros go in front and the point stands before them.
        digits.insert(0, static_cast<size_t>(-pointPos), '0');
        pointPos = 0;
    }
    int keep = pointPos + decimals;
    // One digit beyond those kept must exist, because it decides the rounding.
    if (static_cast<int>(digits.size()) < keep + 1)
        digits.append(static_cast<size_t>(keep + 1 - static_cast<int>(digits.size())), '0');
    bool carry = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    for (int k = keep - 1; carry && k >= 0; --k) {
        auto& d = digits[static_cast<size_t>(k)];
        if (d == '9') {
            d = '0';
        } else {
            ++d;
            carry = false;
        }
    }
    if (carry) {
        // All kept digits were nines, or none were kept. 9.995 at two places goes from 999 to 000
        // and then 1000, read as 10.00; 0.5 at no places becomes 1.
        digits.insert(digits.begin(), '1');
        ++pointPos;
    }
    intPart = digits.substr(0, static_cast<size_t>(pointPos));
    fracPart = digits.substr(static_cast<size_t>(pointPos));
    auto nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

// Cuts the picture at semicolons that are neither quoted nor escaped. Quotes and backslashes stay
// in the pieces because formatSection() interprets them again. There is always at least one piece,
// even for an empty picture, so callers may read the first unchecked.
QStringList splitSections(const QString& picture) {
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        QChar c = picture[i];
        if (c == u'"') quoted = !quoted;
        if (!quoted && c == u'\\' && i + 1 < picture.size()) {
            current += c;
            current += picture[++i];
            continue;
        }
        if (!quoted && c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

QString groupDigits(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counting from the right end puts the marks before the last three and the last six
        // digits: 1234567 becomes 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += groupSeparator();
        out += digits[i];
    }
    return out;
}

// Works in two passes: the first counts the places, which fixes the rounding and padding, and the
// second writes digits and literal characters in picture order. Both passes must skip quoted and
// escaped characters alike, or digits would land in the wrong places. absValue is without sign;
// the minus comes from the negative flag.
QString formatSection(double absValue, const QString& section, bool negative) {
    // First pass: where the digit places are.
    qsizetype decimalAt = -1;
    int intPlaces = 0;
    int fracPlaces = 0;
    int intZeroRun = 0;  // places from the first integer "0" to the decimal point
    bool firstZeroSeen = false;
    bool grouping = false;
    bool percent = false;
    bool quoted = false;
    QString fracKinds;
    for (qsizetype i = 0; i < section.size(); ++i) {
        QChar c = section[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'.' && decimalAt < 0) {
            decimalAt = i;
        } else if (c == u'0' || c == u'#') {
            if (decimalAt < 0) {
                ++intPlaces;
                if (c == u'0') firstZeroSeen = true;
                // Once a "0" has appeared, a later "#" before the point also forces a digit, so
                // "0#" pads like "00".
                if (firstZeroSeen) ++intZeroRun;
            } else {
                ++fracPlaces;
                fracKinds += c;
            }
        } else if (c == u',' && decimalAt < 0 && intPlaces > 0) {
            grouping = true;
        } else if (c == u'%') {
            percent = true;
        }
    }
    // Scaling comes before rounding: 0.256 with "0%" gives 26%, not 0% or 30%.
    if (percent) absValue *= 100.0;
    std::string ip, fp;
    fixedDigits(absValue, fracPlaces, ip, fp);
    QString intDigits = QString::fromStdString(ip);
    QString fracDigits = QString::fromStdString(fp);
    while (intDigits.size() < intZeroRun) intDigits.prepend(u'0');
    // Trailing zeros in "#" places are not written.
    qsizetype fracLen = fracDigits.size();
    // Only the unbroken run of "#" at the end may lose zeros. With "0.0#", 1.50 becomes 1.5 and
    // 1.00 becomes 1.0.
    for (qsizetype k = fracKinds.size() - 1; k >= 0 && fracKinds[k] == u'#'; --k) {
        if (fracLen == k + 1 && fracDigits[k] == u'0')
            --fracLen;
        else
            break;
    }
    fracDigits.truncate(fracLen);
    if (grouping) intDigits = groupDigits(intDigits);

    QString out;
    if (negative) out += u'-';
    int intSeen = 0;
    int fracSeen = 0;
    quoted = false;
    // Integer digits fill the places from the right; the leftmost place takes what is left.
    auto takeForPlace = [&](int placeIndexFromLeft) -> QString {
        // Grouped digits already contain separators and cannot be dealt out one by one, so the
        // first place takes them all.
        if (grouping) return placeIndexFromLeft == 0 ? intDigits : QString();
        // With "000-0000", 5551234 is written 555-1234. For 15551234 the first place ends at 8 - 6
        // = 2 and takes "15", giving 1555-1234. An end of zero or less means that the number has
        // no digit for this place.
        const qsizetype end = intDigits.size() - (intPlaces - placeIndexFromLeft - 1);
        if (end <= 0) return QString();
        return placeIndexFromLeft == 0 ? intDigits.left(end) : QString(intDigits[end - 1]);
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        QChar c = section[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < section.size()) out += section[++i];
            continue;
        }
        if (i == decimalAt) {
            // A picture such as ".00" has no place for the integer digits, so they are written
            // just before the point: 12.5 gives 12.50.
            if (intPlaces == 0) out += intDigits;
            // The separator is written even when no fraction digits remain: 5 with "#.##" gives
            // "5" followed by the separator.
            out += decimalSeparator();
        } else if (c == u'0' || c == u'#') {
            if (decimalAt < 0 || i < decimalAt) {
                out += takeForPlace(intSeen++);
            } else {
                if (fracSeen < fracDigits.size()) out += fracDigits[fracSeen];
                ++fracSeen;
            }
        } else if (c == u',' && (decimalAt < 0 || i < decimalAt) && intPlaces > 0) {
            // a grouping mark: the separators come with the digits
        } else {
            out += c;
        }
    }
    return out;
}


}  // namespace

namespace detail {
QString floatText(double value, int precision) {
    // Also keeps negative zero from being written as "-0".
    if (value == 0.0) return QStringLiteral("0");
    char buf[64];
    // The general form drops trailing zeros and turns to an exponent when the number needs more
    // integer digits than the precision: at 15 digits, 1e15 becomes 1E+15.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    s.replace(u'e', u'E');
    s.replace(u'.', decimalSeparator());
    return s;
}
}  // namespace detail
using detail::floatText;

QString errorDescription(int number) {
    switch (number) {
        case kErrInvalidCall:
            return QStringLiteral("Invalid procedure call or argument");
        case kErrOverflow:
            return QStringLiteral("Overflow");
        case kErrTypeMismatch:
            return QStringLiteral("Type mismatch");
        case kErrInvalidUseOfNull:
            return QStringLiteral("Invalid use of Null");
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

QChar decimalSeparator() {
    char16_t c = g_decimal.load(std::memory_order_relaxed);
    if (c == 0) {
        QString d = QLocale::system().decimalPoint();
        // A separator is a single QChar throughout, so only the first unit of the locale's text is
        // used.
        return d.isEmpty() ? QChar(u'.') : d[0];
    }
    return QChar(c);
}

QChar groupSeparator() {
    char16_t c = g_group.load(std::memory_order_relaxed);
    if (c == 0) {
        QString g = QLocale::system().groupSeparator();
        return g.isEmpty() ? QChar(u',') : g[0];
    }
    return QChar(c);
}

// Overrides the system locale for the whole process. A null character brings back the locale's
// separator.
void setNumberSeparators(QChar decimal, QChar group) {
    g_decimal.store(decimal.unicode(), std::memory_order_relaxed);
    g_group.store(group.unicode(), std::memory_order_relaxed);
}

// Reads as much of a number as the text starts with and gives 0 when there is none. The point is
// "." whatever separators are set, and blanks are dropped even between digits: "1 2.5kg" gives
// 12.5, while "1,234" gives 1.
double Val(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c)) s += c;
    qsizetype i = 0;
    if (i < s.size() && s[i] == u'&') {
        double v = 0.0;
        return readRadix(s, i, v) ? v : 0.0;
    }
    std::string number;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        number += static_cast<char>(s[i++].unicode());
    int mantissaDigits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            number += static_cast<char>(c.unicode());
            ++mantissaDigits;
        } else if (c == u'.' && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return 0.0;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) {
            negativeExponent = s[j] == u'-';
            exponent += static_cast<char>(s[j++].unicode());
        }
        int expDigits = 0;
        for (; j < s.size() && s[j] >= u'0' && s[j] <= u'9'; ++j) {
            exponent += static_cast<char>(s[j].unicode());
            ++expDigits;
        }
        // An exponent letter without digits is ignored here, so "12e" is 12; textToNumber()
        // refuses the same text.
        if (expDigits > 0) number += exponent;
    }
    return parseDecimal(number, negativeExponent);
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    double r = std::round(value);
    // An exact half goes to the even neighbour. Halving first leaves no tie to break: 2.5 becomes
    // 1.25, rounds to 1 and gives 2, while 3.5 becomes 1.75, rounds to 2 and gives 4.
    if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);
    return r;
}

std::optional<std::uint8_t> CByte(double value) {
    double r = roundHalfEven(value);
    // The range is tested after rounding, so 255.4 fits but 255.5 becomes 256 and does not.
    // Written as a negated test, it also turns away NaN, for which both comparisons are false.
    // CInt() and CLng() follow the same pattern.
    if (!(r >= 0.0 && r <= 255.0)) return std::nullopt;
    return static_cast<std::uint8_t>(r);
}

std::optional<std::int16_t> CInt(double value) {
    double r = roundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> CLng(double value) {
    double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::optional<double> CDbl(const QVariant& value) { return toNumber(value); }

// The variant forms give no value both for input that is not a number and for one out of range; a
// caller cannot tell which it was. Empty converts to 0.
std::optional<std::uint8_t> CByte(const QVariant& value) {
    auto n = toNumber(value);
    return n ? CByte(*n) : std::nullopt;
}

std::optional<std::int16_t> CInt(const QVariant& value) {
    auto n = toNumber(value);
    return n ? CInt(*n) : std::nullopt;
}

std::optional<std::int32_t> CLng(const QVariant& value) {
    auto n = toNumber(value);
    return n ? CLng(*n) : std::nullopt;
}

// Rounds halves away from zero, unlike the integer conversions above, which go to the even
// neighbour.
double roundDecimal(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // Away from a half, rounding the value's 15-digit text (below) and rounding the value itself
    // agree, and k / 10^d is the same double as the text "k / 10^d" read back: the timers ask
    // this a few hundred times a second, so that case skips the text.
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimals >= 0 && decimals <= 6) {
        const double y = std::fabs(value) * kScale[decimals];
        // The margin around a half covers the error of the multiplication, since doubles just
        // below 1e9 lie about 1e-7 apart. 1.005 scales to just under 100.5 and goes on to the text
        // path, while 2.344 scales to 234.4 and takes the short one.
        if (y < 1e9 && std::fabs(y - std::floor(y) - 0.5) > 1e-6) {
            const double r = std::round(y) / kScale[decimals];
            return value < 0 ? -r : r;
        }
    }
    std::string ip, fp;
    fixedDigits(std::fabs(value), decimals, ip, fp);
    std::string text = (ip.empty() ? std::string("0") : ip) + (fp.empty() ? "" : "." + fp);
    double r = parseDecimal(text, false);
    return value < 0 ? -r : r;
}

QString numberText(double value) { return floatText(value, 15); }

// The named pictures are matched without regard to case or outer blanks and call this function
// again with a written-out picture. Other pictures are used exactly as given, blanks included.
QString formatNumber(double value, const QString& picture) {
    const QString named = picture.trimmed().toLower();
    if (named.isEmpty() || named == u"general number") return numberText(value);
    if (named == u"fixed") return formatNumber(value, QStringLiteral("0.00"));
    if (named == u"standard") return formatNumber(value, QStringLiteral("#,##0.00"));
    if (named == u"percent") return formatNumber(value, QStringLiteral("0.00%"));
    if (!std::isfinite(value)) return numberText(value);
    const QStringList sections = splitSections(picture);
    // The second section gets the value without its sign and must show that itself: -5 with
    // "0.00;(0.00)" gives (5.00). When that section is missing or empty, the first one is used
    // with a minus in front.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(-value, sections[1], false);
    if (value == 0.0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(0.0, sections[2], false);
    return formatSection(std::fabs(value), sections[0], value < 0);
}

bool isEmpty(const QVariant& v) { return !v.isValid(); }

// Qt reports an invalid variant as null too, so validity is tested first to keep Empty and Null
// apart.
bool isNull(const QVariant& v) { return v.isValid() && v.isNull(); }

QVariant null() { return QVariant::fromValue(nullptr); }

bool isDateVariant(const QVariant& v) {
    const QMetaType t = v.metaType();
    return t == QMetaType::fromType<OleDate>() || t == QMetaType::fromType<QDateTime>() ||
           t == QMetaType::fromType<QDate>() || t == QMetaType::fromType<QTime>();
}

// The day count of a date held as such (isDateVariant).
OleDate dateVariantValue(const QVariant& v) {
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<QDateTime>()) return OleDate::fromDateTime(v.toDateTime());
    if (t == QMetaType::fromType<QDate>()) return OleDate::fromDate(v.toDate());
    if (t == QMetaType::fromType<QTime>()) return OleDate::fromTime(v.toTime());
    // Reached for an OleDate; callers check isDateVariant() beforehand.
    return v.value<OleDate>();
}

// Bool is left out on purpose of the callers' own handling, since True must count as -1 and Qt
// would convert it to 1.
bool isNumberVariant(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// Accepts a text only if all of it is a number, apart from outer blanks. Unlike Val(), it follows
// the current separators and allows a sign before "&", so "-&H10" is -16.
std::optional<double> textToNumber(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    std::string number;
    if (s[i] == u'-' || s[i] == u'+') number += static_cast<char>(s[i++].unicode());
    if (i < s.size() && s[i] == u'&') {
        double v = 0.0;
        if (!readRadix(s, i, v) || i != s.size()) return std::nullopt;
        return number == "-" ? -v : v;
    }
    const QChar dec = decimalSeparator();
    const QChar grp = groupSeparator();
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            number += static_cast<char>(c.unicode());
            ++digits;
        } else if (c == dec && !point) {
            number += '.';
            // Group separators are skipped wherever they stand between the first digit and the
            // decimal point, without checking for threes: with a comma, "1,2,3" reads as 123.
            point = true;
        } else if (c == grp && !point && digits > 0) {
            // grouping separators are passed over
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        std::string exponent = "e";
        ++i;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
            negativeExponent = s[i] == u'-';
            exponent += static_cast<char>(s[i++].unicode());
        }
        int expDigits = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            exponent += static_cast<char>(s[i].unicode());
            ++expDigits;
        }
        if (expDigits == 0) return std::nullopt;
        number += exponent;
    }
    // Whatever is left over, such as a unit after the digits, makes the whole text not a number.
    if (i != s.size()) return std::nullopt;
    return parseDecimal(number, negativeExponent);
}

// The common route from a variant to a number. Empty counts as 0, True as -1 and a date as its day
// count. Null, unreadable text and other types give no value.
std::optional<double> toNumber(const QVariant& v) {
    if (isEmpty(v)) return 0.0;
    if (isNull(v)) return std::nullopt;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
    if (isNumberVariant(v)) return v.toDouble();
    if (isDateVariant(v)) return dateVariantValue(v).value();
    if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QChar)
        return textToNumber(v.toString());
    return std::nullopt;
}

// Follows toNumber(), so Empty, Bool and date variants count as numeric too, while Null does not.
bool IsNumeric(const QVariant& v) { return toNumber(v).has_value(); }

}  // namespace brivon::vb
