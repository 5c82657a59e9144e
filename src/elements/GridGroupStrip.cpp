/*
 * Lets the user group a grid by dragging a column header onto a strip. An event filter on the
 * header's viewport notes the pressed column and starts a drag once the mouse leaves the header
 * row; the drop brings the column number to groupBy, which sets it on the grid and calls refresh.
 * The grid itself holds the grouping and the strip only reads it back, so refresh has to follow a
 * change made elsewhere.
 */
#include "elements/GridGroupStrip.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

#include "platform/ui/DataGrid.h"

namespace brivon {

GridGroupStrip::GridGroupStrip(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("GridGroupStrip"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 238, 242));
    setPalette(p);
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setStyleSheet(QStringLiteral("color: #606060;"));
    cmdUngroup = new QPushButton(QStringLiteral("x"), this);
    cmdUngroup->setObjectName(QStringLiteral("cmdUngroup"));
    cmdUngroup->setFlat(true);
    cmdUngroup->hide();
    connect(cmdUngroup, &QPushButton::clicked, this, [this] { groupBy(0); });
}

void GridGroupStrip::attach(ui::DataGrid* grid) {
    m_grid = grid;
    // A header receives its mouse events through its viewport, so the filter sits there and not on
    // the header itself.
    grid->view()->header()->viewport()->installEventFilter(this);
    refresh();
}

void GridGroupStrip::setPrompt(const QString& prompt) {
    m_prompt = prompt;
    refresh();
}

void GridGroupStrip::groupBy(int column) {
    if (!m_grid) return;
    if (column < 0 || column > m_grid->columnCount()) return;
    m_grid->setGroupColumn(column);
    refresh();
}

void GridGroupStrip::refresh() {
    // With no grid attached, or after the grid was destroyed, the strip falls back to the prompt.
    const int column = m_grid ? m_grid->groupColumn() : 0;
    if (column > 0) {
        lblPrompt->setText(QStringLiteral("[ %1 ]").arg(m_grid->columnCaption(column)));
        cmdUngroup->show();
    } else {
        lblPrompt->setText(m_prompt);
        cmdUngroup->hide();
    }
}

void GridGroupStrip::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const int h = height();
    // The button is a square at the right end: in a strip of 400 by 28 it starts at 372, and the
    // label runs from 6 to 366.
    lblPrompt->setGeometry(6, 0, qMax(0, width() - h - 12), h);
    cmdUngroup->setGeometry(width() - h, 0, h, h);
}

void GridGroupStrip::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QLatin1String(kMimeType))) event->acceptProposedAction();
}

void GridGroupStrip::dropEvent(QDropEvent* event) {
    bool ok = false;
    // A drop without the strip's format yields empty data, so toInt fails and the drop is not
    // accepted.
    const int column = event->mimeData()->data(QLatin1String(kMimeType)).toInt(&ok);
    if (!ok) return;
    groupBy(column);
    event->acceptProposedAction();
}

bool GridGroupStrip::eventFilter(QObject* watched, QEvent* event) {
    if (!m_grid || watched != m_grid->view()->header()->viewport()) return QFrame::eventFilter(watched, event);
    QHeaderView* header = m_grid->view()->header();
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        m_pressedSection = e->button() == Qt::LeftButton ? header->logicalIndexAt(e->position().toPoint()) : -1;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressedSection = -1;
    } else if (event->type() == QEvent::MouseMove && m_pressedSection >= 0) {
        auto* e = static_cast<QMouseEvent*>(event);
        // A header dragged out of the header row (up to the strip) is a grouping drag; moves
        // along the row stay the header's own column moves.
        if (!header->viewport()->rect().contains(e->position().toPoint()) &&
            (e->buttons() & Qt::LeftButton)) {
            auto* mime = new QMimeData;
            // Header sections count from 0 but groupBy counts from 1, with 0 ending the grouping,
            // so the first column travels as 1.
            mime->setData(QLatin1String(kMimeType), QByteArray::number(m_pressedSection + 1));
            auto* drag = new QDrag(header);
            drag->setMimeData(mime);
            // Cleared before exec, which blocks until the drag ends: the release goes to the drag
            // and may not reach this filter.
            m_pressedSection = -1;
            drag->exec(Qt::CopyAction);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace brivon
