#include "platform/db/Jet.h"

#include "platform/db/TextCompare.h"

namespace brivon::db {

QString likeLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString likeContains(const QString& text) {
    return QStringLiteral("%") + likeLiteral(text) + QStringLiteral("%");
}

QString likeStartsWith(const QString& text) { return likeLiteral(text) + QStringLiteral("%"); }

QString likePattern(const QString& jetPattern) {
    QString out;
    out.reserve(jetPattern.size() + 4);
    for (const QChar c : jetPattern) {
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else
            out += c;
    }
    return out;
}

QString prefixCondition(const QString& column, const QString& stem) {
    const QString c = quoteIdentifier(column);
    return QStringLiteral("(%1 >= :%2_lo AND %1 < :%2_hi AND %1 LIKE :%2_like%3)")
        .arg(c, stem, QLatin1String(kLikeEscape));
}

Fields prefixValues(const QString& stem, const QString& prefix) {
    // Every value that begins with the prefix sorts at or after the prefix itself and before the
    // prefix's base letters followed by the highest code point (NOCASE orders by base letters
    // first); the LIKE keeps the exact matches of that range.
    const QString base = baseLetters(prefix);
    QString hi = base;
    hi += QChar(QChar::highSurrogate(0x10FFFF));
    hi += QChar(QChar::lowSurrogate(0x10FFFF));
    return {{stem + QStringLiteral("_lo"), prefix},
            {stem + QStringLiteral("_hi"), hi},
            {stem + QStringLiteral("_like"), likeStartsWith(prefix)}};
}

}  // namespace brivon::db
