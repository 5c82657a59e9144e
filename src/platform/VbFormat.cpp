/*
 * Turns a variant into text, either in its plain form or through a number or date picture. Both
 * functions settle Empty and Null first and then choose by the type held. Format() falls back on
 * toText() for types that it has no rule of its own for.
 */
#include <QVariant>

#include "platform/DateFormat.h"
#include "platform/OleDate.h"
#include "platform/VbRuntime.h"

// The conversions of a variant to text that write dates: they sit above both the variant rules
// and the date pictures, which each need only the lower of the two.
namespace brivon::vb {

using detail::floatText;

// Empty gives an empty text, while Null and types without a text form give no value, so a caller
// can tell them apart.
std::optional<QString> toText(const QVariant& v) {
    if (isEmpty(v)) return QString();
    if (isNull(v)) return std::nullopt;
    switch (v.metaType().id()) {
        case QMetaType::QString:
        case QMetaType::QChar:
            return v.toString();
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
            return numberText(v.toDouble());
        case QMetaType::Float:
            // A float carries about 7 significant digits; written with 15, 0.1f would show as
            // 0.100000001490116.
            return floatText(static_cast<double>(v.toFloat()), 7);
        default:
            break;
    }
    switch (v.metaType().id()) {
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
            // Unsigned types are written separately because a large 64-bit value would not fit the
            // signed conversion used further down.
            return QString::number(v.toULongLong());
        default:
            break;
    }
    if (isNumberVariant(v)) return QString::number(v.toLongLong());
    if (isDateVariant(v)) {
        auto d = DateFormat::toDate(v);
        if (d) return DateFormat::format(*d, QStringLiteral("General Date"));
    }
    return std::nullopt;
}

QString Format(const QVariant& value, const QString& picture) {
    if (isNull(value)) return QString();
    if (isEmpty(value)) return picture.isEmpty() ? QString() : formatNumber(0.0, picture);
    const bool datePicture = DateFormat::isDatePicture(picture);
    if (isDateVariant(value)) {
        auto d = DateFormat::toDate(value);
        if (!d) return QString();
        return picture.isEmpty() ? DateFormat::format(*d, QStringLiteral("General Date"))
                                 : DateFormat::format(*d, picture);
    }
    if (isNumberVariant(value) || value.metaType().id() == QMetaType::Bool) {
        // The dereference holds because toNumber() gives a value for each number type and for a
        // Bool, where True is -1.
        double n = *toNumber(value);
        return datePicture ? DateFormat::format(OleDate(n), picture) : formatNumber(n, picture);
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        // Number is tried before date, so a text such as "2" under a date picture is taken as a
        // day count, 1900-01-01, and is not parsed as a date.
        if (auto n = textToNumber(text)) {
            return datePicture ? DateFormat::format(OleDate(*n), picture)
                               : formatNumber(*n, picture);
        }
        if (datePicture) {
            if (auto d = DateFormat::parse(text)) return DateFormat::format(*d, picture);
        }
        return text;
    }
    return toText(value).value_or(QString());
}

}  // namespace brivon::vb
