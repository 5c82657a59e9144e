#include "elements/ElementsGrid.h"

#include "platform/ui/DataGrid.h"

namespace brivon {

qint64 ElementsGrid::elementId(int row) const {
    if (row < 1 || row > m_grid->rowCount()) return 0;
    bool ok = false;
    const qint64 id = m_grid->value(row, kKeyColumn).toLongLong(&ok);
    return ok ? id : 0;
}

int ElementsGrid::rowOfElement(qint64 element) const {
    return element == 0 ? 0 : m_grid->findRow(kKeyColumn, element);
}

void ElementsGrid::refreshElement(qint64 element) {
    const int row = rowOfElement(element);
    if (row > 0) m_grid->refreshRow(row);
}

QString ElementsGrid::storedFile(int row) const {
    return elementId(row) == 0 ? QString() : m_grid->value(row, kFileColumn).toString();
}

QList<qint64> ElementsGrid::selectedElements() const {
    QList<qint64> ids;
    for (int row : selectedElementRows()) ids << elementId(row);
    return ids;
}

QList<int> ElementsGrid::selectedElementRows() const {
    QList<int> rows;
    for (const ui::GridSelectedRow& r : m_grid->selectedRows())
        if (!r.isGroupRow && elementId(r.position) != 0) rows << r.position;
    return rows;
}

qint64 ElementsGrid::currentElement() const { return elementId(m_grid->currentPosition()); }

}  // namespace brivon
