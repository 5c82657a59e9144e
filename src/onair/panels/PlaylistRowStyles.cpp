/*
 * Turns the kind number of a playlist row into a style name, the name into colours and weight, and
 * draws the cells of a preview grid with them. applyPlaylistRowStyles installs the delegate; when
 * a cell is measured or drawn, initStyleOption reads the row's kind and passes it through
 * playlistRowStyle and lookOf. The style names are the only link between those two functions, so a
 * name changed in one must be changed in the other.
 */
#include "onair/panels/PlaylistRowStyles.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>

#include "data/PlaylistPreview.h"

namespace brivon::onair {

namespace {

// An invalid, default-built colour means that the cell keeps what the base delegate gave it;
// NOTFOUND, for instance, sets red bold text and leaves the background alone.
struct Look {
    QColor fore;
    QColor back;
    bool bold = false;
};

Look lookOf(const QString& style) {
    if (style == QLatin1String("SONG")) return {{}, QApplication::palette().color(QPalette::Base)};
    if (style == QLatin1String("JINGLE")) return {{}, QColor(0xE8, 0xE6, 0xFF)};
    if (style == QLatin1String("SPOT")) return {{}, QColor(0xFF, 0xE8, 0xE8)};
    if (style == QLatin1String("SWEEPVOICE")) return {{}, QColor(0xFF, 0xFF, 0xDF)};
    if (style == QLatin1String("VIRTUALEVENT")) return {Qt::white, QColor(0x80, 0, 0), true};
    if (style == QLatin1String("NOTFOUND")) return {QColor(0xFF, 0, 0), {}, true};
    // The yellow number stands on a dark cell: on the list's white it could not be read.
    if (style == QLatin1String("TIME")) return {QColor(0xFF, 0xFF, 0), QColor(0x40, 0x40, 0x40)};
    return {};
}

// The integer division drops the remainder and gives 33.
constexpr int kRowHeightPx = 500 / 15;

}  // namespace

QString playlistRowStyle(qint64 kind) {
    switch (kind) {
        case 1:
            return QStringLiteral("SONG");
        case 2:
            return QStringLiteral("JINGLE");
        case 4:
            return QStringLiteral("SPOT");
        case 6:
        case 8:
            return QStringLiteral("SWEEPVOICE");
        case 14:
            return QStringLiteral("VIRTUALEVENT");
        case -1:
            return QStringLiteral("NOTFOUND");
        default:
            return QString();
    }
}

void PlaylistRowStyleDelegate::initStyleOption(QStyleOptionViewItem* option,
                                               const QModelIndex& index) const {
    // The base class fills the option from the model first; called later, it could overwrite the
    // look with the model's own font and colours.
    QStyledItemDelegate::initStyleOption(option, index);
    // The kind comes from the row's ColTrackType cell whatever column is drawn, so the cells
    // outside ColPriority share one look; an empty or non-numeric cell reads as 0, which has no
    // style.
    const qint64 kind =
        index.sibling(index.row(), PlaylistPreviewModel::ColTrackType).data().toLongLong();
    const Look look = lookOf(index.column() == PlaylistPreviewModel::ColPriority
                                 ? QStringLiteral("TIME")
                                 : playlistRowStyle(kind));
    if (look.fore.isValid()) option->palette.setColor(QPalette::Text, look.fore);
    if (look.back.isValid()) option->backgroundBrush = look.back;
    if (look.bold) option->font.setBold(true);
}

QSize PlaylistRowStyleDelegate::sizeHint(const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(s.height(), kRowHeightPx));
    return s;
}

void applyPlaylistRowStyles(QTableView* grid) {
    grid->setItemDelegate(new PlaylistRowStyleDelegate(grid));
    grid->verticalHeader()->setDefaultSectionSize(kRowHeightPx);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace brivon::onair
