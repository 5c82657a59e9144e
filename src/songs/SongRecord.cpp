/*
 * Edits delimited list texts without touching any state: key lists are parsed into numbers,
 * changed and written back, while property lists are changed as text. The key functions all read
 * through one parser, so they agree on what counts as an entry.
 */
#include "songs/SongRecord.h"

#include <QStringList>

namespace brivon::songs {

QString CleanPropertyName(const QString& name) {
    QString cleaned = name;
    // The delimiter goes first: "a |" becomes "a " and then "a", while trimming first would leave
    // the blank.
    cleaned.remove(QLatin1Char('|'));
    return cleaned.trimmed();
}

QList<qint32> ListKeys(const QString& text, QChar separator) {
    QList<qint32> keys;
    const QStringList pieces = text.split(separator);
    // The last piece follows no separator: it is the empty tail or an unfinished entry.
    for (int i = 0; i + 1 < pieces.size(); ++i) {
        bool ok = false;
        // With "12|x|7|9" the result is 12 and 7: x is no number and 9 has no separator after it.
        const qint32 key = pieces[i].trimmed().toInt(&ok);
        if (ok) keys << key;
    }
    return keys;
}

bool ListHasKey(const QString& text, qint32 key, QChar separator) {
    return ListKeys(text, separator).contains(key);
}

QString ListWithKey(const QString& text, qint32 key, QChar separator) {
    if (ListHasKey(text, key, separator)) return text;
    return text + QString::number(key) + separator;
}

QString ListWithoutKey(const QString& text, qint32 key, QChar separator) {
    QList<qint32> keys = ListKeys(text, separator);
    // Without the key the text comes back untouched. Otherwise it is rebuilt from the parsed keys,
    // which also drops pieces that are not numbers: "12|x|7|" without 7 gives "12|".
    if (!keys.contains(key)) return text;
    keys.removeAll(key);
    return ListText(keys, separator);
}

QString ListText(const QList<qint32>& keys, QChar separator) {
    QString text;
    for (qint32 key : keys) text += QString::number(key) + separator;
    return text;
}

QString PropertyListWith(const QString& list, const QString& name) {
    QString text = list + name + QLatin1Char('|');
    if (!text.startsWith(QLatin1Char('|'))) text.prepend(QLatin1Char('|'));
    return text;
}

QString PropertyListWithout(const QString& list, const QString& name) {
    // Searching with both delimiters keeps "rock" from matching inside "|hardrock|". Neighbours
    // share a delimiter, so one pass turns "|a|a|b|" into "|a|b|" and a second is needed to reach
    // "|b|"; each pass shortens the text, so the loop ends.
    const QString entry = QLatin1Char('|') + name + QLatin1Char('|');
    QString text = list;
    while (text.contains(entry, Qt::CaseSensitive)) text.replace(entry, QStringLiteral("|"), Qt::CaseSensitive);
    if (!text.isEmpty() && !text.startsWith(QLatin1Char('|'))) text.prepend(QLatin1Char('|'));
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('|'))) text.append(QLatin1Char('|'));
    if (text == QLatin1String("|")) text.clear();
    return text;
}

QString ArtistDisplayName(const QString& name, const QString& surname) {
    return (name + QLatin1Char(' ') + surname).trimmed();
}

}  // namespace brivon::songs
