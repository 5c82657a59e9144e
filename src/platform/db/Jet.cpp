#include "platform/db/Jet.h"

#include <QStringList>
#include <algorithm>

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

namespace {

// The ranges of a prefix condition: one for each form of the prefix's first character.
constexpr int kPrefixRanges = 4;

}  // namespace

QString prefixCondition(const QString& column, const QString& stem) {
    const QString c = quoteIdentifier(column);
    QStringList ranges;
    for (int i = 0; i < kPrefixRanges; ++i)
        ranges << QStringLiteral("(%1 >= :%2_lo%3 AND %1 < :%2_hi%3)").arg(c, stem).arg(i);
    return QStringLiteral("((%1) AND %2 LIKE :%3_like%4)")
        .arg(ranges.join(QStringLiteral(" OR ")), c, stem, QLatin1String(kLikeEscape));
}

Fields prefixValues(const QString& stem, const QString& prefix) {
    // NOCASE (SQLite's own) folds ASCII letters alone and compares the other bytes as they are,
    // so the values LIKE finds for the prefix (any case, any alphabet) begin with one of the
    // forms of its first character, and those of each form sort from that character on and
    // before it followed by the highest code point. The LIKE keeps the exact matches.
    QString highest;
    highest += QChar(QChar::highSurrogate(0x10FFFF));
    highest += QChar(QChar::lowSurrogate(0x10FFFF));
    QStringList starts;
    if (prefix.isEmpty()) {
        starts << QString();
    } else {
        const QList<uint> first = prefix.left(2).toUcs4();
        for (const char32_t f : foldedTogether(first.value(0))) {
            QString form = QString::fromUcs4(&f, 1).toLower();
            if (f >= 0x80) form = QString::fromUcs4(&f, 1);  // NOCASE folds ASCII alone
            if (!starts.contains(form)) starts << form;
        }
        std::sort(starts.begin(), starts.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    }
    Fields out;
    for (int i = 0; i < kPrefixRanges; ++i) {
        QVariant lo, hi;  // Null: an unused range holds nothing
        if (i < starts.size()) {
            lo = starts[i];
            // More forms than ranges (none in Unicode's simple folding): the last range covers
            // the rest, wider than needed.
            hi = (i == kPrefixRanges - 1 ? starts.last() : starts[i]) + highest;
        }
        out.append({stem + QStringLiteral("_lo%1").arg(i), lo});
        out.append({stem + QStringLiteral("_hi%1").arg(i), hi});
    }
    out.append({stem + QStringLiteral("_like"), likeStartsWith(prefix)});
    return out;
}

}  // namespace brivon::db
