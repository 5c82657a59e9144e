#pragma once
// The row looks of a playlist preview grid (the favourites page and the playlist selector): the
// running number in the "TIME" look and the item's text in the look of its kind. UI thread only.

#include <QString>
#include <QStyledItemDelegate>

class QTableView;

namespace brivon::onair {

// The style name of an item kind: 1 "SONG", 2 "JINGLE", 4 "SPOT", 6 and 8 "SWEEPVOICE",
// 14 "VIRTUALEVENT", -1 "NOTFOUND"; any other kind none (empty).
QString playlistRowStyle(qint64 kind);

class PlaylistRowStyleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives a preview grid its row looks (a delegate owned by the grid) and its rows 500 twips high.
void applyPlaylistRowStyles(QTableView* grid);

}  // namespace brivon::onair
