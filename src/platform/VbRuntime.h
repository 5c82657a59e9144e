#pragma once
// The number and variant rules that stored values and texts follow throughout the program: Val's
// reading of a leading number, whole-number conversions that round halves to even and refuse what
// does not fit, numeric pictures ("0.00", "#,##0", "000") and the coercion of a variant to a
// number or a text.
//
// A variant is a QVariant: an invalid QVariant is Empty, a valid one that is null (a database
// field without a value, QVariant::fromValue(nullptr)) is Null. Dates are QVariants holding an
// OleDate, QDateTime, QDate or QTime; a plain double is a number, never a date.
//
// The separators are set once at start-up (from the system locale by default); reading them is
// safe from any thread.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace brivon::vb {

// Run-time error numbers with their standard descriptions.
enum ErrorNumber : int {
    kErrInvalidCall = 5,  // "Invalid procedure call or argument"
    kErrOverflow = 6,
    kErrTypeMismatch = 13,
    kErrInvalidUseOfNull = 94,
};
QString errorDescription(int number);

// Number separators of the "system": used by numeric pictures and by text <-> number coercion
// (not by Val, which always reads ".").
QChar decimalSeparator();
QChar groupSeparator();
void setNumberSeparators(QChar decimal, QChar group);

// The number at the start of a text: blanks, tabs and line feeds are ignored anywhere; an
// optional sign, digits, one ".", an exponent (E or D, optional sign); "&H" hexadecimal and "&O"
// (or "&") octal, where values of up to 16 bits (32 bits) are read as signed 16-bit (32-bit).
// Reading stops at the first other character; 0 when nothing is read. A number too large for a
// double gives +/-infinity.
double Val(const QString& text);

// Rounds to the nearest whole number, halves to the even one.
double roundHalfEven(double value);

// Whole-number conversions, halves to even; nullopt when the result does not fit (Overflow).
std::optional<std::uint8_t> CByte(double value);
std::optional<std::int16_t> CInt(double value);
std::optional<std::int32_t> CLng(double value);

// The same for variants (through toNumber): nullopt also for Null and what cannot be read.
std::optional<double> CDbl(const QVariant& value);
std::optional<std::uint8_t> CByte(const QVariant& value);
std::optional<std::int16_t> CInt(const QVariant& value);
std::optional<std::int32_t> CLng(const QVariant& value);

// Rounds to a number of decimals, halves away from zero, on the value's 15-significant-digit
// decimal form (so 2.675 rounds to 2.68 as its written form suggests).
double roundDecimal(double value, int decimals);

// The shortest text of a number as the program writes it: up to 15 significant digits, the
// system decimal separator, "1E+15" / "1E-05" exponents.
QString numberText(double value);

// A numeric picture: "0" digit always written, "#" digit written when significant, "." the
// decimal separator, "," between digit places groups thousands, "%" multiplies by 100, text in
// double quotes and a character after "\" are copied, other characters are copied. Up to three
// sections joined by ";" (positive;negative;zero). Named formats: "General Number", "Fixed",
// "Standard", "Percent" (case-insensitive). Halves round away from zero; a negative value keeps
// its "-" even when it rounds to zero ("-0.00").
QString formatNumber(double value, const QString& picture);

// Variant tests and coercions.
bool isEmpty(const QVariant& v);
bool isNull(const QVariant& v);
bool isDateVariant(const QVariant& v);  // a date-time held as such (not a text)
bool isNumberVariant(const QVariant& v);
QVariant null();

// A text that reads as a number in full: blanks at both ends, a sign, grouping separators, the
// decimal separator, an exponent, "&H"/"&O" forms. nullopt otherwise.
std::optional<double> textToNumber(const QString& text);

// The number of a variant: numbers, booleans (True is -1), dates (their day count), numeric
// texts, Empty (0). nullopt for Null and what cannot be read (Type mismatch / Invalid use of Null).
std::optional<double> toNumber(const QVariant& v);
// Whether toNumber would succeed (Null is not numeric, Empty is).
bool IsNumeric(const QVariant& v);

namespace detail {
// The shortest text of a number with `precision` significant digits, as numberText writes it.
QString floatText(double value, int precision);
}  // namespace detail

// The text of a variant: texts unchanged, numbers by numberText, booleans "True"/"False", dates
// in the general date form, Empty the empty text. nullopt for Null and for values without a text
// (lists, maps, objects).
std::optional<QString> toText(const QVariant& v);

// Format(value, picture): dates (held as dates) through the date pictures, numbers and numeric
// texts through formatNumber (numbers with a date picture as day counts: date columns come back
// from the database as REAL), other texts unchanged; Null gives the empty text, Empty counts as 0.
QString Format(const QVariant& value, const QString& picture);

}  // namespace brivon::vb
