/*
 * Turns values that may be Null, durations, dates and file paths into texts for display, file
 * names and SQL, and writes and reads the song filter string. The conversions yield an optional,
 * and the routines answer a failed one differently: some give a fixed text, an empty text or 0,
 * while SQLLikeText and MakeSongFilter throw VbError. MakeSongFilter joins "key=value" pieces with
 * "!", and GetFilterValue takes one such piece apart. The language pack provider, the message hook
 * and the support address are shared settings read at the moment of use, so a setter affects the
 * calls that come after it.
 */
#include "core/StringManipulation.h"

#include <QLocale>
#include <QMessageBox>
#include <cmath>

#include "core/ErrorReporter.h"
#include "core/VbError.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"

namespace brivon::StringManipulation {

namespace {

// A static inside a function is built on first use, so a setter called while other files' globals
// are still being initialised finds it ready. The two accessors below work the same way.
std::function<QString()>& languagePackProvider() {
    static std::function<QString()> provider;
    return provider;
}

std::function<void(const QString&)>& criticalHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

QString& supportAddressSetting() {
    static QString address;
    return address;
}

// Gives -1 when there is no separator, so that callers taking the text from the result plus 1 get
// the whole name.
qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// Blanks only, as the program trims.
QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ') ++start;
    while (end > start && text[end - 1] == u' ') --end;
    return text.mid(start, end - start);
}

// Pads but does not cut: 7 gives "07" and 123 stays "123", so callers reduce the value first.
QString twoDigits(qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

// Replaces Null alone; any other value, an Empty one or a text included, passes through with its
// type unchanged.
QVariant NoNullNumber(const QVariant& value) {
    if (vb::isNull(value)) return QVariant::fromValue<qint16>(0);
    return value;
}

QString NoQuotesText(const QVariant& value) {
    if (vb::isNull(value)) return QString();
    QString text = vb::toText(value).value_or(QString());
    text.replace(u'"', u'\'');
    // The line break is removed without a blank in its place, so the words on either side join up.
    // A lone "\n" stays.
    text.remove(QStringLiteral("\r\n"));
    return text;
}

QVariant NoNullText(const QVariant& value) {
    if (vb::isNull(value) || vb::isEmpty(value)) return QStringLiteral("-");
    auto text = vb::toText(value);
    if (!text) {
        ReportError(vb::errorDescription(vb::kErrTypeMismatch) +
                    QStringLiteral("\r\nin Brivon01_Studio.General.NoNullText "));
        // After the report the caller gets an invalid variant, not the "-" placeholder.
        return QVariant();
    }
    if (text->isEmpty()) return QStringLiteral("-");
    // The value itself is returned, not its text, so a number stays a number.
    return value;
}

QString CleanDisplayText(const QVariant& text) {
    QString t = vb::toText(text).value_or(QString());
    // Compared before the replacements, on the exact stored word. The blanks are trimmed last
    // because "-" has become a blank by then: the "-" that NoNullText puts in comes out empty, and
    // "Rock-Pop & Soul" becomes "Rock Pop + Soul".
    if (t == u"NotEntered") t.clear();
    t.replace(u'-', u' ');
    t.replace(u'&', u'+');
    return trimBlanks(t);
}

QString SQLDate(OleDate value) { return DateFormat::format(value, QStringLiteral("MM/DD/YYYY")); }

QString SQLDateTime(OleDate value) {
    return u'#' + DateFormat::format(value, QStringLiteral("MM/DD/YYYY hh:mm:ss")) + u'#';
}

QString SQLLikeText(const QVariant& text) {
    // Null is answered before the conversion, so it gives an empty pattern; a value that has no
    // text throws instead.
    if (vb::isNull(text)) return QString();
    auto t = vb::toText(text);
    if (!t) throw VbError(vb::kErrTypeMismatch, QStringLiteral("StringManipulation.SQLLikeText"));
    QString out = *t;
    out.replace(u'*', u'%');
    out.replace(u'"', u'\'');
    return out;
}

QString TimeText(const QVariant& value) {
    if (!DateFormat::IsDate(value)) return QStringLiteral("n/a");
    auto d = DateFormat::toDate(value);
    return d ? DateFormat::format(*d, QStringLiteral("hh:nn:ss")) : QStringLiteral("n/a");
}

QString HourMinuteText(OleDate value) { return DateFormat::format(value, QStringLiteral("Hh:Nn")); }

QString SecondsToText(double seconds) {
    const double whole = std::floor(seconds);
    // Written as a negated comparison so that NaN ends here too, along with zero, negative values
    // and fractions of a second.
    if (!(whole > 0)) return QStringLiteral("n/a");
    // Keeps the cast below within the range of a 64-bit integer, outside which its result would be
    // undefined.
    if (whole >= 9.2e18) return QString();
    const qint64 s = static_cast<qint64>(whole);
    const QString minSec = twoDigits(s / 60 % 60) + u':' + twoDigits(s % 60);
    // Hours are not padded, minutes and seconds are: 3725.9 gives 1:02:05", 75 gives 01:15" and 45
    // gives 45sec.
    if (s >= 3600) return QString::number(s / 3600) + u':' + minSec + u'"';
    if (s >= 60) return minSec + u'"';
    return QString::number(s) + QStringLiteral("sec");
}

QString SecondsToTime(double seconds) {
    // 32-bit whole seconds, so that durations beyond nine hours still come out.
    const auto n = vb::CLng(seconds);
    if (!n) return QString();
    // A day counts as 1.0, so seconds divided by 86400 become a time of day: 5400 gives 0.0625,
    // which is 01:30:00.
    const OleDate clock(static_cast<double>(*n) / 86400.0);
    // The unrounded value chooses the form: 3599.6 is rounded to 3600 but still gets the hour
    // form, where minutes and seconds alone would read 00:00.
    return DateFormat::format(
        clock, seconds > 3599 ? QStringLiteral("hh:nn:ss") : QStringLiteral("nn:ss"));
}

QString SecondsToTime2(double seconds) { return SecondsToTime(seconds); }

QString SecondsToCueText(double position) {
    // The upper bound leaves room for the multiplication by 100 in a 64-bit integer; NaN and
    // infinities give an empty text as well.
    if (!std::isfinite(position) || position >= 9.2e15) return QString();
    if (position < 0) position = 0;  // a cue before the start is the start
    // Rounded once to whole hundredths and then split, so a carry reaches the seconds and minutes:
    // 75.256 becomes 7526, shown as 01:15:26. Minutes wrap at 60 and no hours are shown.
    const qint64 hundredths = std::llround(vb::roundDecimal(position, 2) * 100.0);
    return twoDigits(hundredths / 6000 % 60) + u':' + twoDigits(hundredths / 100 % 60) + u':' +
           twoDigits(hundredths % 100);
}

qint16 SecondsToMinutes(const QVariant& value) {
    const auto n = vb::toNumber(value);
    if (!n || vb::isEmpty(value)) return 0;
    // Adding 30 before the division rounds to the nearest minute, with halves going up: 89 seconds
    // give 1 and 90 give 2. A result that CInt cannot hold falls back to 0.
    const auto minutes = vb::CInt(std::floor((std::floor(*n) + 30.0) / 60.0));
    return minutes.value_or(0);
}

double Round2(double value) { return vb::roundDecimal(value, 2); }

QString ExtractNameFromFile(const QString& path) {
    if (path.size() < 4) return path;
    QString name = path.mid(lastSeparator(path) + 1);
    // Searched after the folders are cut off, so a dot in a folder name is not taken for the
    // extension. The last dot counts: "D:\v1.2\My_Song.live.mp3" gives "My Song.live".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    name.replace(u'_', u' ');
    return NoQuotesText(name);
}

QString FileNameOnly(const QString& path) {
    return NoQuotesText(path.mid(lastSeparator(path) + 1));
}

QString ExtractPathFromFile(const QString& path) {
    const qsizetype at = lastSeparator(path);
    // The closing separator is kept, so a file name can be appended directly.
    return at < 0 ? QString() : path.left(at + 1);
}

QString RemoveTrailingBackslash(const QString& path) {
    // Leaves "D:\" whole, since "D:" alone means the current folder of that drive. From longer
    // paths one separator is taken, even if several follow each other.
    if (path.size() < 4) return path;
    return isSeparator(path.back()) ? path.chopped(1) : path;
}

QString ValidFileName(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (QStringLiteral("\\/?*:<>|").contains(c)) c = u' ';
    }
    // Trimmed after the replacement, so forbidden characters at either end leave no blanks behind.
    // Those inside do: "AC/DC: Live?" becomes "AC DC  Live" with two blanks before "Live".
    return trimBlanks(out);
}

QString TrimAtNull(const QString& buffer) {
    const qsizetype at = buffer.indexOf(QChar(u'\0'));
    return at < 0 ? buffer : buffer.left(at);
}

QString MakeSongFilter(const QVariant& category1, const QVariant& category2,
                       const QVariant& category3, const QVariant& yearFrom, const QVariant& yearTo,
                       const QVariant& priorityFrom, const QVariant& priorityTo,
                       const QVariant& bpmFrom, const QVariant& bpmTo, const QVariant& vocalKind,
                       const QVariant& songProperty) {
    // Paired by position with the values below: both lists and the loop's count of 10 must change
    // together, or a value is written under another key.
    static const char* const kKeys[] = {
        "C1=", "C2=", "C3=", "DF=", "DT=", "VF=", "VT=", "BF=", "BT=", "VP="};
    const QVariant* values[] = {&category1,    &category2,  &category3, &yearFrom, &yearTo,
                                &priorityFrom, &priorityTo, &bpmFrom,   &bpmTo,    &vocalKind};
    const QString source = QStringLiteral("StringManipulation.MakeSongFilter");
    QString filter;
    for (int k = 0; k < 10; ++k) {
        const QVariant& v = *values[k];
        if (vb::isNull(v)) continue;
        const auto n = vb::toNumber(v);
        if (!n) throw VbError(vb::kErrTypeMismatch, source);
        // Zero means "no restriction", so the key is left out altogether: category1 5 and yearFrom
        // 1980 with the rest 0 give "C1=5!DF=1980".
        if (*n == 0.0) continue;
        const auto text = vb::toText(v);
        if (!text) throw VbError(vb::kErrTypeMismatch, source);
        filter += QString::fromLatin1(kKeys[k]) + *text + u'!';
    }
    // The song property is handled as text and is not compared with 0, so "0" is kept here as
    // "SP=0".
    if (!vb::isNull(songProperty)) {
        const auto text = vb::toText(songProperty);
        if (!text) throw VbError(vb::kErrTypeMismatch, source);
        if (!text->isEmpty()) filter += QStringLiteral("SP=") + *text + u'!';
    }
    // Every piece was added with a closing "!"; the last one goes, so that the mark stands between
    // pieces only.
    if (!filter.isEmpty()) filter.chop(1);
    return filter;
}

bool GetFilterValue(const QString& token, QString& key, QVariant& value) {
    // Only the text before the first "!" is read, so the caller must pass the pieces of a filter
    // one by one. The value comes back as text: "C1=5" gives the key "C1" and "5".
    const QString part = token.section(u'!', 0, 0);
    if (part.isEmpty()) return false;
    const QStringList pieces = part.split(u'=');
    key = pieces[0];
    // Without a "=" the answer is False and value is untouched, but key has already been
    // overwritten.
    if (pieces.size() < 2) return false;
    value = pieces[1];
    return true;
}

QString GetCurrentLocaleInfo(qint32 locale, qint32 item) {
    Q_UNUSED(locale);
    const QLocale system = QLocale::system();
    switch (item) {
        case kLocaleLanguage:
            return QLocale::languageToString(system.language());
        case kLocaleCountry:
            return QLocale::territoryToString(system.territory());
        case kLocaleList:
            // The list separator gives way to a decimal comma, so that "1,5;2,5" can still be
            // split into its numbers.
            return vb::decimalSeparator() == u',' ? QStringLiteral(";") : QStringLiteral(",");
        case kLocaleDecimal:
            return QString(vb::decimalSeparator());
        case kLocaleThousand:
            return QString(vb::groupSeparator());
        case kLocaleCurrency:
            return system.currencySymbol(QLocale::CurrencySymbol);
        case kLocaleIntlSymbol:
            return system.currencySymbol(QLocale::CurrencyIsoCode);
        case kLocaleDate:
            return QStringLiteral("/");
        case kLocaleTime:
            return QStringLiteral(":");
        case kLocaleShortDate:
            return QStringLiteral("dd/MM/yyyy");
        case kLocaleLongDate:
            return QStringLiteral("dddd, d MMMM yyyy");
        case kLocaleAm:
            return QStringLiteral("AM");
        case kLocalePm:
            return QStringLiteral("PM");
        case kLocalePositiveSign:
            return system.positiveSign();
        case kLocaleNegativeSign:
            return system.negativeSign();
        case kLocaleTimeFormat:
            return QStringLiteral("HH:mm:ss");
        default:
            return QString();
    }
}

QString GetCurrencySymbol() { return GetCurrentLocaleInfo(kLocaleSystemDefault, kLocaleCurrency); }

QString ConvertPlural(const QString& word, const QString& languagePack) {
    if (languagePack == u"English") return QStringLiteral("Every ") + word;
    if (languagePack == u"Greek") return QStringLiteral("Κάθε ") + word;
    return word;
}

QString ConvertPlural(const QString& word) {
    const auto& provider = languagePackProvider();
    // The provider is asked on each call, so a change of language pack shows from the next call
    // on.
    return ConvertPlural(word, provider ? provider() : QStringLiteral("English"));
}

void setLanguagePackNameProvider(std::function<QString()> provider) {
    languagePackProvider() = std::move(provider);
}

OleDate CalculateDays(OleDate moment) {
    const QDate date = moment.date();
    if (!std::isfinite(moment.value()) || !date.isValid())
        throw VbError(vb::kErrInvalidCall, QStringLiteral("StringManipulation.CalculateDays"));
    const int weekday = moment.weekday();
    const QTime t = moment.time();
    // Day 8 is Sunday 7 January 1900 and weekday 1 is Sunday: a Wednesday at 06:00 gives 8 + 3 +
    // 0.25 = 11.25, which is Wednesday 10 January at 06:00.
    const OleDate result(8.0 + (weekday - 1) +
                         (t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0);
    // Checks the result by reading its weekday back. A mismatch is shown to the user but does not
    // stop the routine: the computed moment is still returned.
    if (result.weekday() != weekday) {
        const QString text =
            QStringLiteral(
                "There was an unexpected error calculating the days. Please report "
                "this to Brivon Support (") +
            supportAddress() + QStringLiteral(") reporting your regional settings");
        if (const auto& hook = criticalHook())
            hook(text);
        else
            QMessageBox::critical(nullptr, QStringLiteral("Brivon"), text);
    }
    return result;
}

void setSupportAddress(const QString& address) { supportAddressSetting() = address; }

QString supportAddress() { return supportAddressSetting(); }

void setCriticalMessageHook(std::function<void(const QString&)> hook) {
    criticalHook() = std::move(hook);
}

}  // namespace brivon::StringManipulation
