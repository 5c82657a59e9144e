#include "onair/engine/AsPlayed.h"

#include <QDataStream>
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
    out << kLayout << sounded << kind << recordId << file << artist << title << category
        << playLength << rdsText << origin << eventLink << song;
    return bytes;
}

std::optional<AsPlayedRecord> AsPlayedRecord::fromBytes(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 layout = 0;
    in >> layout;
    if (layout != kLayout) return std::nullopt;
    AsPlayedRecord r;
    in >> r.sounded >> r.kind >> r.recordId >> r.file >> r.artist >> r.title >> r.category >>
        r.playLength >> r.rdsText >> r.origin >> r.eventLink >> r.song;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return r;
}

QVariant loadedRowCell(const QSqlRecord& row) {
    QVariantMap map;
    for (int i = 0; i < row.count(); ++i)
        map.insert(row.fieldName(i), row.isNull(i) ? QVariant() : row.value(i));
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
