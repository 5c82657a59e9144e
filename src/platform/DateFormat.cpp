/*
 * Turns date-times into text from Visual Basic style pictures, and text or variants back into
 * date-times. For output, format resolves a named picture, tokenize splits it into codes, and
 * render writes each code; general dates and the composite codes call format again with a fixed
 * picture. For input, parse removes a weekday and a time from the text and leaves the rest to
 * readDate, while toDate adds the other variant types. Dates without a year take the current one
 * from Clock, so a fixed clock also decides how they are read.
 */
#include "platform/DateFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <vector>

#include "platform/Clock.h"
#include "platform/VbRuntime.h"

namespace brivon::DateFormat {

namespace {

// Fixed English names, used for both writing and reading, so neither depends on the computer's
// locale.
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
// Starts with Sunday to match render, which numbers the weekdays from Sunday as 1 and indexes with
// weekday - 1.
const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

enum class Code {
    Literal,
    Day,
    Day2,
    DayName3,
    DayName,
    ShortDate,
    LongDate,
    WeekDay,
    Week,
    Month,
    Month2,
    MonthName3,
    MonthName,
    Quarter,
    DayOfYear,
    Year2,
    Year4,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    LongTime,
    General,
    Marker,  // text: the morning form, text2: the afternoon form
};

// Literal keeps its characters in text. Codes other than Literal and Marker leave both strings
// empty, because render works out their output from the date.
struct Token {
    Code code;
    QString text;
    QString text2;
};

// Replaces a picture name by its picture, ignoring case and outer spaces. Any other picture comes
// back unchanged, spaces included; isDatePicture relies on this and takes a changed result as
// proof of a name. "General Date" has no single picture, so it is reported through the flag.
QString namedPicture(const QString& picture, bool& general) {
    general = false;
    const QString n = picture.trimmed().toLower();
    if (n == u"general date") {
        general = true;
        return QString();
    }
    if (n == u"long date") return QString::fromLatin1(kLongDate);
    if (n == u"medium date") return QString::fromLatin1(kMediumDate);
    if (n == u"short date") return QString::fromLatin1(kShortDate);
    if (n == u"long time") return QString::fromLatin1(kLongTime);
    if (n == u"medium time") return QString::fromLatin1(kMediumTime);
    if (n == u"short time") return QString::fromLatin1(kShortTime);
    return picture;
}

// Needs no bounds check: near the end mid() returns a shorter piece, which then compares unequal.
bool startsWithCi(const QString& s, qsizetype i, const char* what) {
    const QString w = QString::fromLatin1(what);
    return s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

// Scans from left to right, trying quotes, escapes and morning/afternoon markers before runs of
// letters. A second pass then decides which m codes mean minutes, as that depends on codes further
// along.
std::vector<Token> tokenize(const QString& p) {
    std::vector<Token> tokens;
    // Neighbouring literal pieces are merged into one token.
    auto literal = [&](const QString& t) {
        if (!tokens.empty() && tokens.back().code == Code::Literal)
            tokens.back().text += t;
        else
            tokens.push_back({Code::Literal, t, {}});
    };
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p[i];
        if (c == u'"') {
            qsizetype end = p.indexOf(u'"', i + 1);
            // A quote that is never closed takes the rest of the picture as literal text.
            if (end < 0) end = p.size();
            literal(p.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == u'\\') {
            // The character after a backslash is literal, even a code letter or a quote. A
            // backslash at the very end adds nothing.
            if (i + 1 < p.size()) literal(QString(p[i + 1]));
            i += 2;
            continue;
        }
        // Markers must be recognised before the letter runs, or the m in them would become a month
        // code. The two halves are copied from the picture, so "am/pm" writes small letters and
        // "AM/PM" capitals.
        if (startsWithCi(p, i, "am/pm")) {
            tokens.push_back({Code::Marker, p.mid(i, 2), p.mid(i + 3, 2)});
            i += 5;
            continue;
        }
        if (startsWithCi(p, i, "ampm")) {
            tokens.push_back({Code::Marker, QStringLiteral("AM"), QStringLiteral("PM")});
            i += 4;
            continue;
        }
        if (startsWithCi(p, i, "a/p")) {
            tokens.push_back({Code::Marker, p.mid(i, 1), p.mid(i + 2, 1)});
            i += 3;
            continue;
        }
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < p.size() && p[i + run].toLower() == lc) ++run;
        // Emits one code and moves i and run together, so the loops below can split a long run
        // into several codes.
        auto take = [&](Code code, qsizetype length) {
            tokens.push_back({code, {}, {}});
            i += length;
            run -= length;
        };
        switch (lc.unicode()) {
            case u'd':
                while (run > 0) {
                    static const Code kD[] = {Code::Day,     Code::Day2,      Code::DayName3,
                                              Code::DayName, Code::ShortDate, Code::LongDate};
                    // At most six letters form one code: "ddddddd" gives LongDate for six and Day
                    // for the seventh.
                    qsizetype n = std::min<qsizetype>(run, 6);
                    take(kD[n - 1], n);
                }
                break;
            case u'm':
                while (run > 0) {
                    static const Code kM[] = {Code::Month, Code::Month2, Code::MonthName3,
                                              Code::MonthName};
                    qsizetype n = std::min<qsizetype>(run, 4);
                    take(kM[n - 1], n);
                }
                break;
            case u'y':
                while (run > 0) {
                    // The longest code goes first, so "yyy" becomes Year2 followed by DayOfYear.
                    if (run >= 4)
                        take(Code::Year4, 4);
                    else if (run >= 2)
                        take(Code::Year2, 2);
                    else
                        take(Code::DayOfYear, 1);
                }
                break;
            case u'h':
                while (run > 0) take(run >= 2 ? Code::Hour2 : Code::Hour, run >= 2 ? 2 : 1);
                break;
            case u'n':
                while (run > 0) take(run >= 2 ? Code::Minute2 : Code::Minute, run >= 2 ? 2 : 1);
                break;
            case u's':
                while (run > 0) take(run >= 2 ? Code::Second2 : Code::Second, run >= 2 ? 2 : 1);
                break;
            case u'w':
                while (run > 0) take(run >= 2 ? Code::Week : Code::WeekDay, run >= 2 ? 2 : 1);
                break;
            case u'q':
                while (run > 0) take(Code::Quarter, 1);
                break;
            case u'c':
                while (run > 0) take(Code::General, 1);
                break;
            case u't':
                while (run >= 5) take(Code::LongTime, 5);
                // Fewer than five t's have no meaning as a code and stay in the output as typed.
                if (run > 0) {
                    literal(p.mid(i, run));
                    i += run;
                }
                break;
            default:
                literal(QString(c));
                ++i;
                break;
        }
    }
    // m and mm next to an hour or a seconds code are minutes.
    auto isCode = [](const Token& t) { return t.code != Code::Literal; };
    // Only the nearest code on each side counts, and literals between are skipped. In "hh:mm" the
    // code before mm is an hour, so mm means minutes; in "mm:ss" the code after it decides. In
    // "dd/mm hh" neither holds and mm stays the month, because an hour that follows does not
    // count.
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].code != Code::Month && tokens[k].code != Code::Month2) continue;
        bool minutes = false;
        for (size_t b = k; b-- > 0;) {
            if (!isCode(tokens[b])) continue;
            minutes = tokens[b].code == Code::Hour || tokens[b].code == Code::Hour2;
            break;
        }
        for (size_t a = k + 1; !minutes && a < tokens.size(); ++a) {
            if (!isCode(tokens[a])) continue;
            minutes = tokens[a].code == Code::Second || tokens[a].code == Code::Second2;
            break;
        }
        // The width is kept: m becomes n, and mm becomes nn with its leading zero.
        if (minutes) tokens[k].code = tokens[k].code == Code::Month ? Code::Minute : Code::Minute2;
    }
    return tokens;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The moment rounded to the nearest second, as a calendar date and a time of day.
void splitToSecond(OleDate value, QDate& date, QTime& time) {
    // Read as UTC so that no daylight-saving change can shift the stored time or make it invalid.
    QDateTime dt = value.toDateTime(Qt::UTC);
    const int ms = dt.time().msec();
    // Works on the full date-time so that rounding can carry: 23:59:59.600 gets 400 ms added and
    // becomes midnight of the next day.
    dt = dt.addMSecs(ms >= 500 ? 1000 - ms : -ms);
    date = dt.date();
    time = dt.time();
}

// Declared ahead because the calls form a circle: render writes the c code through formatGeneral,
// which goes through format back to render.
QString formatGeneral(OleDate value);

QString render(OleDate value, const std::vector<Token>& tokens) {
    QDate date;
    QTime time;
    splitToSecond(value, date, time);
    // A marker anywhere in the picture, even after the hour, switches its hour codes to the
    // twelve-hour clock, so this must be known before the first token is written.
    bool twelveHour = false;
    for (const auto& t : tokens)
        if (t.code == Code::Marker) twelveHour = true;
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, so Sunday becomes 1 and
    // Saturday 7.
    const int weekday = date.dayOfWeek() % 7 + 1;  // Sunday 1
    QString out;
    for (const auto& t : tokens) {
        // Hours 0 and 12 are both written as 12; the marker tells them apart.
        int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        int hour = twelveHour ? hour12 : time.hour();
        switch (t.code) {
            case Code::Literal:
                out += t.text;
                break;
            case Code::Day:
                out += QString::number(date.day());
                break;
            case Code::Day2:
                out += two(date.day());
                break;
            case Code::DayName3:
                out += QString::fromLatin1(kDays[weekday - 1]).left(3);
                break;
            case Code::DayName:
                out += QString::fromLatin1(kDays[weekday - 1]);
                break;
            case Code::ShortDate:
                // The nested picture is split and rendered on its own, so a marker in the outer
                // picture does not change its hours.
                out += format(value, QString::fromLatin1(kShortDate));
                break;
            case Code::LongDate:
                out += format(value, QString::fromLatin1(kLongDate));
                break;
            case Code::WeekDay:
                out += QString::number(weekday);
                break;
            case Code::Week: {
                const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7;  // Sunday 0
                // Week 1 holds 1 January and a new week starts on each Sunday. In 2024, 1 January
                // is a Monday, so jan1 is 1: Saturday the 6th gives (5 + 1) / 7 + 1 = 1, and
                // Sunday the 7th gives (6 + 1) / 7 + 1 = 2.
                out += QString::number((date.dayOfYear() - 1 + jan1) / 7 + 1);
                break;
            }
            case Code::Month:
                out += QString::number(date.month());
                break;
            case Code::Month2:
                out += two(date.month());
                break;
            case Code::MonthName3:
                out += QString::fromLatin1(kMonths[date.month() - 1]).left(3);
                break;
            case Code::MonthName:
                out += QString::fromLatin1(kMonths[date.month() - 1]);
                break;
            case Code::Quarter:
                out += QString::number((date.month() - 1) / 3 + 1);
                break;
            case Code::DayOfYear:
                out += QString::number(date.dayOfYear());
                break;
            case Code::Year2:
                out += two(std::abs(date.year()) % 100);
                break;
            case Code::Year4:
                out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
                break;
            case Code::Hour:
                out += QString::number(hour);
                break;
            case Code::Hour2:
                out += two(hour);
                break;
            case Code::Minute:
                out += QString::number(time.minute());
                break;
            case Code::Minute2:
                out += two(time.minute());
                break;
            case Code::Second:
                out += QString::number(time.second());
                break;
            case Code::Second2:
                out += two(time.second());
                break;
            case Code::LongTime:
                out += format(value, QString::fromLatin1(kLongTime));
                break;
            case Code::General:
                out += formatGeneral(value);
                break;
            case Code::Marker:
                out += time.hour() < 12 ? t.text : t.text2;
                break;
        }
    }
    return out;
}

// Leaves out the part that carries nothing: the time at midnight, or the date when it is
// 1899-12-30, day zero. Day zero at midnight is written as a time. The choice uses the rounded
// moment, so it agrees with what render prints: 23:59:59.700 counts as the next day without a
// time.
QString formatGeneral(OleDate value) {
    QDate date;
    QTime time;
    splitToSecond(value, date, time);
    const bool hasDate = date != QDate(1899, 12, 30);
    const bool hasTime = time != QTime(0, 0);
    if (hasDate && !hasTime) return format(value, QString::fromLatin1(kShortDate));
    if (!hasDate) return format(value, QString::fromLatin1(kLongTime));
    return format(value, QString::fromLatin1(kShortDate) + u' ' + QString::fromLatin1(kLongTime));
}

// Accepts the full name, its first three letters, or those with a full stop: "March", "Mar" and
// "Mar." give 3, while "Marc" gives 0. Zero means no month.
int monthFromName(const QString& word) {
    if (word.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromLatin1(kMonths[m]);
        if (name.startsWith(word, Qt::CaseInsensitive) &&
            (word.size() == 3 || word.size() == name.size()))
            return m + 1;
        if (word.size() == 4 && word.endsWith(u'.') &&
            name.startsWith(word.left(3), Qt::CaseInsensitive))
            return m + 1;
    }
    return 0;
}

int fullYear(const QString& text) {
    int y = text.toInt();
    // One or two digits get a century: 29 becomes 2029 and 30 becomes 1930. Longer years are taken
    // as written.
    if (text.size() <= 2) y += y < 30 ? 2000 : 1900;
    return y;
}

std::optional<QDate> readDate(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // The \2 makes the second separator repeat the first, so "3/4-2020" does not match.
    static const QRegularExpression numeric(
        QStringLiteral(R"(^(\d{1,4})\s*([/.\-])\s*(\d{1,2})(?:\s*\2\s*(\d{1,4}))?$)"));
    static const QRegularExpression dayMonthName(
        QStringLiteral(R"(^(\d{1,2})[\s\-/.]*([A-Za-z]+\.?)(?:[\s\-/.,]+(\d{2,4}))?$)"));
    static const QRegularExpression monthNameDay(
        QStringLiteral(R"(^([A-Za-z]+\.?)[\s\-/.]*(\d{1,2})(?:[\s,]+(\d{2,4}))?$)"));
    const int thisYear = Clock::today().year();
    if (auto m = numeric.match(text); m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
        // Three or four leading digits can only be a year, so the order is year, month, day, and
        // all three parts are required.
        if (a.size() >= 3) {
            if (c.isEmpty()) return std::nullopt;
            QDate d(a.toInt(), b.toInt(), c.toInt());
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        }
        if (c.size() == 3) return std::nullopt;
        const int year = c.isEmpty() ? thisYear : fullYear(c);
        // Day first, and month first only if that is no real date: "3/4/2020" is 3 April, while
        // "4/25/2020" has no month 25 and becomes 25 April.
        QDate d(year, b.toInt(), a.toInt());
        if (!d.isValid()) d = QDate(year, a.toInt(), b.toInt());
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    auto byName = [&](const QString& day, const QString& month,
                      const QString& year) -> std::optional<QDate> {
        const int mo = monthFromName(month);
        if (mo == 0) return std::nullopt;
        QDate d(year.isEmpty() ? thisYear : fullYear(year), mo, day.toInt());
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    };
    if (auto m = dayMonthName.match(text); m.hasMatch())
        return byName(m.captured(1), m.captured(2), m.captured(3));
    if (auto m = monthNameDay.match(text); m.hasMatch())
        return byName(m.captured(2), m.captured(1), m.captured(3));
    return std::nullopt;
}

}  // namespace

QString format(OleDate value, const QString& picture) {
    bool general = false;
    const QString p = namedPicture(picture, general);
    // An empty picture is treated like "General Date".
    if (general || p.isEmpty()) return formatGeneral(value);
    return render(value, tokenize(p));
}

bool isDatePicture(const QString& picture) {
    bool general = false;
    if (namedPicture(picture, general) != picture || general) return true;
    static const QStringList kNumberNames = {
        QStringLiteral("general number"), QStringLiteral("currency"),
        QStringLiteral("fixed"),          QStringLiteral("standard"),
        QStringLiteral("percent"),        QStringLiteral("scientific"),
        QStringLiteral("yes/no"),         QStringLiteral("true/false"),
        QStringLiteral("on/off")};
    // These names must be ruled out before the letter scan, which would take the d in "standard"
    // or the c in "currency" for a date code.
    if (kNumberNames.contains(picture.trimmed().toLower())) return false;
    bool quoted = false;
    bool dateCode = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u'\\') {
            ++i;
            continue;
        }
        // A digit placeholder outside quotes settles it as a number picture, even after date
        // letters.
        if (c == u'0' || c == u'#') return false;
        // A single t is no date code, so t counts only in a run of five.
        if (QStringLiteral("dmyhnswqc").contains(c.toLower()) ||
            startsWithCi(picture, i, "ttttt") || startsWithCi(picture, i, "a/p") ||
            startsWithCi(picture, i, "ampm"))
            dateCode = true;
    }
    return dateCode;
}

// Reads a date, a time or a date followed by a time; a missing time means midnight. Empty text, a
// weekday alone and anything left over that is not a date give no value.
std::optional<OleDate> parse(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // A leading weekday name carries nothing the date does not.
    for (const char* day : kDays) {
        const QString name = QString::fromLatin1(day);
        for (const QString& form : {name, name.left(3)}) {
            // The name must end there, so "Mon" is not cut out of "Monday" and a longer word is
            // left whole.
            if (text.startsWith(form, Qt::CaseInsensitive) &&
                (text.size() == form.size() || !text[form.size()].isLetter())) {
                text = text.mid(form.size());
                while (!text.isEmpty() && (text[0] == u',' || text[0].isSpace())) text.remove(0, 1);
                break;
            }
        }
    }
    static const QRegularExpression timeRe(
        QStringLiteral(R"((?:^|\s)(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?\s*(am|pm|a|p)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    std::optional<QTime> time;
    if (auto m = timeRe.match(text); m.hasMatch()) {
        int h = m.captured(1).toInt();
        const int n = m.captured(2).toInt();
        const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        const QString marker = m.captured(4).toLower();
        if (!marker.isEmpty()) {
            // With a marker the hour must be 1 to 12. Then 12 am becomes 0, 12 pm stays 12 and 5
            // pm becomes 17.
            if (h < 1 || h > 12) return std::nullopt;
            if (marker.startsWith(u'p') && h != 12) h += 12;
            if (marker.startsWith(u'a') && h == 12) h = 0;
        }
        QTime t(h, n, s);
        if (!t.isValid()) return std::nullopt;
        time = t;
        // The time stands at the end of the text, so what precedes it must be the date.
        text = text.left(m.capturedStart()).trimmed();
    }
    if (text.isEmpty()) {
        if (!time) return std::nullopt;
        return OleDate::fromTime(*time);
    }
    auto date = readDate(text);
    if (!date) return std::nullopt;
    const QTime t = time.value_or(QTime(0, 0));
    return OleDate::fromParts(date->year(), date->month(), date->day(), t.hour(), t.minute(),
                              t.second());
}

// Compares exact variant types first, then tries text and numbers. An Empty value gives the
// default OleDate, but Null gives no value.
std::optional<OleDate> toDate(const QVariant& value) {
    if (vb::isEmpty(value)) return OleDate();
    if (vb::isNull(value)) return std::nullopt;
    const QMetaType t = value.metaType();
    if (t == QMetaType::fromType<OleDate>()) return value.value<OleDate>();
    if (t == QMetaType::fromType<QDateTime>()) return OleDate::fromDateTime(value.toDateTime());
    if (t == QMetaType::fromType<QDate>()) return OleDate::fromDate(value.toDate());
    if (t == QMetaType::fromType<QTime>()) return OleDate::fromTime(value.toTime());
    if (t.id() == QMetaType::QString) {
        // Dates come before numbers, so "3.4" is read as 3 April of the current year and not as a
        // day count.
        if (auto d = parse(value.toString())) return d;
        if (auto n = vb::textToNumber(value.toString())) return OleDate(*n);
        return std::nullopt;
    }
    if (vb::isNumberVariant(value) || t.id() == QMetaType::Bool) {
        if (auto n = vb::toNumber(value)) return OleDate(*n);
    }
    return std::nullopt;
}

// Stricter than toDate: text must pass parse, so a plain number such as "45000" is not a date
// here.
bool IsDate(const QVariant& value) {
    if (vb::isDateVariant(value)) return true;
    if (value.metaType().id() == QMetaType::QString) return parse(value.toString()).has_value();
    return false;
}

QString listCellText(const QVariant& stored) {
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // Values up to 2.0, which is 1900-01-01 when counted from 1899-12-30, leave the cell blank, as
    // do nulls and text that is not a number.
    if (!ok || stored.isNull() || value <= 2.0) return QString();
    return format(OleDate(value), QStringLiteral("dd/mm/yyyy hh:nn"));
}

}  // namespace brivon::DateFormat
