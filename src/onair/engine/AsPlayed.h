#pragma once
// The as-played record of one item: what the engine knew of it when it loaded it (kind, record,
// titles, the spot's break, the song's own row), fixed at the moment it started to sound. Every
// log of the item is written from it and from nothing read later, so that the logs agree with
// each other whatever changes in the decks or the database meanwhile. It is kept in the run
// marker from its first sound until its logs are written, so that a crash loses none of them.
// UI thread only.

#include <QByteArray>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "onair/engine/DeckTable.h"
#include "platform/OleDate.h"

namespace brivon::onair {

struct AsPlayedRecord {
    qint64 item = 0;     // its number in the run marker; 0 when none is kept
    double sounded = 0;  // the moment it started to sound
    qint32 kind = 0;
    double recordId = 0;
    QString file, artist, title, category;
    double playLength = 0;
    QVariant rdsText;  // a song's no-RDS flag, else its RDS text
    qint32 origin = 0;
    QVariant eventLink;
    QVariantMap song;  // a song's snDatabase row as it was loaded (empty: not known)

    // "artist - title ( category )"
    QString logLine() const;
    QSqlRecord songRecord() const;
    QByteArray toBytes() const;
    static std::optional<AsPlayedRecord> fromBytes(const QByteArray& bytes);
};

// The record of a deck sounding from `sounded` on: its cells, and the song row its load kept in
// the LoadedRow cell when that row is of the same song.
AsPlayedRecord makeAsPlayedRecord(const DeckTable& decks, int deck, OleDate sounded);
// The cell value a load keeps of a song's row, which every log of the item is written from: a
// text longer than kMaxShownText (the file's path apart) is cut as the deck cuts its own, and
// each cut other than the artist's and the title's (which the deck names) added to *cuts.
QVariant loadedRowCell(const QSqlRecord& row, QStringList* cuts = nullptr);

}  // namespace brivon::onair
