/*
 * Builds the record of a sounding item from its deck, and packs it to bytes and back. A song's row
 * takes a longer path: loadedRowCell turns it into a map, makeAsPlayedRecord picks that map up
 * from the LoadedRow cell if it still fits the deck's record, and songRecord gives it back as a
 * database record. toBytes and fromBytes must keep the same fields in the same order, since the
 * stream carries no names.
 */
#include "onair/engine/AsPlayed.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QSqlField>

namespace brivon::onair {

namespace {
// Bumped when the layout changes: a marker of another build is not misread.
constexpr qint32 kLayout = 1;
}  // namespace

QString AsPlayedRecord::logLine() const {
    return artist + QStringLiteral(" - ") + title + QStringLiteral(" ( ") + category +
           QStringLiteral(" )");
}

// The map is sorted by key, so the fields come in name order and not in the table's column order;
// read them by name.
QSqlRecord AsPlayedRecord::songRecord() const {
    QSqlRecord row;
    for (auto it = song.cbegin(); it != song.cend(); ++it) {
        QSqlField field(it.key(), it.value().metaType());
        field.setValue(it.value());
        row.append(field);
    }
    return row;
}

QByteArray AsPlayedRecord::toBytes() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The item number is not written, so a record read back has item 0.
    out << kLayout << sounded << kind << recordId << file << artist << title << category
        << playLength << rdsText << origin << eventLink << song;
    return bytes;
}

std::optional<AsPlayedRecord> AsPlayedRecord::fromBytes(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 layout = 0;
    in >> layout;
    // An empty array leaves 0 here and is refused like a foreign layout.
    if (layout != kLayout) return std::nullopt;
    AsPlayedRecord r;
    in >> r.sounded >> r.kind >> r.recordId >> r.file >> r.artist >> r.title >> r.category >>
        r.playLength >> r.rdsText >> r.origin >> r.eventLink >> r.song;
    // Bytes that end early leave default values in the missing fields, so the whole record is
    // dropped.
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return r;
}

QVariant loadedRowCell(const QSqlRecord& row, QStringList* cuts) {
    // What a cut names the texts the logs write; the deck's own (artist and title) it names
    // itself. The file's path is kept whole: cut, it would name another file.
    static const QHash<QString, QString> names = {
        {QStringLiteral("fldalbum"), QStringLiteral("album")},
        {QStringLiteral("fldlabel"), QStringLiteral("label")},
        {QStringLiteral("fldsongwriter"), QStringLiteral("songwriter")},
        {QStringLiteral("fldcomposer"), QStringLiteral("composer")},
        {QStringLiteral("fldcdkey"), QStringLiteral("CD key")},
        {QStringLiteral("fldbarcode"), QStringLiteral("bar code")},
        {QStringLiteral("fldcomments"), QStringLiteral("comments")},
    };
    QVariantMap map;
    for (int i = 0; i < row.count(); ++i) {
        const QString name = row.fieldName(i);
        QVariant value = row.isNull(i) ? QVariant() : row.value(i);
        const QString key = name.toLower();
        if (value.metaType().id() == QMetaType::QString && key != QLatin1String("fldfilename")) {
            const qsizetype size = value.toString().size();
            // Exactly 1000 characters pass whole; a comments text of 1500 keeps its first 1000 and
            // adds "comments of 1500 characters: cut to 1000".
            if (size > kMaxShownText) {
                value = value.toString().left(kMaxShownText);
                if (cuts && key != QLatin1String("fldartistname") &&
                    key != QLatin1String("fldtitle"))
                    *cuts << QStringLiteral("%1 of %2 characters: cut to %3")
                                 .arg(names.value(key, name))
                                 .arg(size)
                                 .arg(kMaxShownText);
            }
        }
        map.insert(name, value);
    }
    return map;
}

AsPlayedRecord makeAsPlayedRecord(const DeckTable& decks, int deck, OleDate sounded) {
    AsPlayedRecord r;
    r.sounded = sounded.value();
    r.kind = decks.whole(Kind, deck);
    r.recordId = decks.number(RecordId, deck);
    r.file = decks.text(File, deck);
    r.artist = decks.text(Artist, deck);
    r.title = decks.text(Title, deck);
    r.category = decks.text(Category, deck);
    r.playLength = decks.number(PlayLength, deck);
    r.rdsText = decks.cell(RDSText, deck);
    r.origin = decks.whole(Origin, deck);
    r.eventLink = decks.cell(EventLink, deck);
    if (r.kind == kSong) {
        const QVariantMap row = decks.cell(LoadedRow, deck).toMap();
        const QVariant id = row.value(QStringLiteral("AUID"));
        if (!row.isEmpty() && id.isValid() && id.toDouble() == r.recordId) r.song = row;
    }
    return r;
}

}  // namespace brivon::onair
