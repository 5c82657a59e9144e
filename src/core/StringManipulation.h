#pragma once
// The small text, date and time routines every window uses: texts of values that may be Null,
// SQL date literals and LIKE patterns, durations and cue positions as display text, pieces of
// file paths, the song filter string of clock entries, locale values and the day arithmetic of
// the weekly rebroadcast schedule. Variants are QVariants (see platform/VbRuntime.h); dates are
// OleDate. Routines that let a failure reach the caller throw VbError.
//
// Paths may use "\" (as stored) or "/" (this machine's); both separate folders here.

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/OleDate.h"

namespace brivon::StringManipulation {

QVariant NoNullNumber(const QVariant& value);
QString NoQuotesText(const QVariant& value);
QVariant NoNullText(const QVariant& value);
QString CleanDisplayText(const QVariant& text);

QString SQLDate(OleDate value);
QString SQLDateTime(OleDate value);
QString SQLLikeText(const QVariant& text);  // throws VbError for a value without a text

QString TimeText(const QVariant& value);
QString HourMinuteText(OleDate value);

QString SecondsToText(double seconds);
QString SecondsToTime(double seconds);
QString SecondsToTime2(double seconds);
QString SecondsToCueText(double position);
qint16 SecondsToMinutes(const QVariant& value);
double Round2(double value);

QString ExtractNameFromFile(const QString& path);
QString FileNameOnly(const QString& path);
QString ExtractPathFromFile(const QString& path);
QString RemoveTrailingBackslash(const QString& path);
QString ValidFileName(const QString& text);
QString TrimAtNull(const QString& buffer);

// Empty arguments count as 0 and are left out. Throws VbError when a value cannot be compared
// with 0.
QString MakeSongFilter(const QVariant& category1 = {}, const QVariant& category2 = {},
                       const QVariant& category3 = {}, const QVariant& yearFrom = {},
                       const QVariant& yearTo = {}, const QVariant& priorityFrom = {},
                       const QVariant& priorityTo = {}, const QVariant& bpmFrom = {},
                       const QVariant& bpmTo = {}, const QVariant& vocalKind = {},
                       const QVariant& songProperty = {});
bool GetFilterValue(const QString& token, QString& key, QVariant& value);

// Windows locale item numbers the program asks for.
enum LocaleItem : int {
    kLocaleLanguage = 0x02,
    kLocaleCountry = 0x06,
    kLocaleList = 0x0C,
    kLocaleDecimal = 0x0E,
    kLocaleThousand = 0x0F,
    kLocaleCurrency = 0x14,
    kLocaleIntlSymbol = 0x15,
    kLocaleDate = 0x1D,
    kLocaleTime = 0x1E,
    kLocaleShortDate = 0x1F,
    kLocaleLongDate = 0x20,
    kLocaleAm = 0x28,
    kLocalePm = 0x29,
    kLocalePositiveSign = 0x50,
    kLocaleNegativeSign = 0x51,
    kLocaleTimeFormat = 0x1003,
};
constexpr qint32 kLocaleSystemDefault = 0x800;
constexpr qint32 kLocaleUserDefault = 0x400;

// Every locale identifier reads this machine's locale. Numbers and the currency come from it;
// the date and time items give the program's own fixed forms (platform/DateFormat.h), so that
// whoever asks sees the forms the program writes. Unknown items give the empty text.
QString GetCurrentLocaleInfo(qint32 locale, qint32 item);
QString GetCurrencySymbol();

// The weekday-column prefix by language pack name; the one-argument form asks the provider
// (the general properties' language pack; "English" until one is set).
QString ConvertPlural(const QString& word);
QString ConvertPlural(const QString& word, const QString& languagePack);
void setLanguagePackNameProvider(std::function<QString()> provider);

// The moment with the same weekday and time of day (to the second) in the reference week of
// Sunday 7 to Saturday 13 January 1900. Throws VbError for a moment that is no date.
OleDate CalculateDays(OleDate moment);

// The support address named in CalculateDays' message: a setting of the installation, empty
// until the program sets it.
void setSupportAddress(const QString& address);
QString supportAddress();
// Shows CalculateDays' message (critical, title "Brivon"); an empty hook restores the box.
void setCriticalMessageHook(std::function<void(const QString& text)> hook);

}  // namespace brivon::StringManipulation
