#pragma once
// The rules every writer of the song and artist tables keeps: property lists ("|a|b|" or empty),
// key lists ("12|7|" for linked artists, "12,7," for linked songs, whole keys compared), and the
// artist display name copied onto songs. Pure functions; no database access.

#include <QList>
#include <QString>

namespace brivon::songs {

// A property name as stored: without "|" (the list delimiter) and trimmed; empty when nothing
// else is left.
QString CleanPropertyName(const QString& name);

// Keys of a list text, in order: each piece before a separator that reads as a whole number.
// The empty piece after the last separator and pieces without a separator after them are left
// out ("12" holds no key).
QList<qint32> ListKeys(const QString& text, QChar separator);
bool ListHasKey(const QString& text, qint32 key, QChar separator);
// The key appended with its separator unless the list holds it already.
QString ListWithKey(const QString& text, qint32 key, QChar separator);
// Every entry equal to the key removed with its separator; the others keep their order.
QString ListWithoutKey(const QString& text, qint32 key, QChar separator);
// The text of keys, each followed by the separator; empty for none.
QString ListText(const QList<qint32>& keys, QChar separator);

// A property list with the name appended (also when it is listed already), led by "|".
QString PropertyListWith(const QString& list, const QString& name);
// Every occurrence of the name removed (letter case counts), the others kept with their
// delimiters; a lone "|" becomes empty.
QString PropertyListWithout(const QString& list, const QString& name);

// Name, one blank and surname, trimmed.
QString ArtistDisplayName(const QString& name, const QString& surname);

}  // namespace brivon::songs
