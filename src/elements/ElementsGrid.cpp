/*
 * Turns grid rows into element keys and back through the key column. The lookups all go through
 * elementId or rowOfElement, so a row out of range or a key that is no number comes out as 0 or as
 * an empty result.
 */
#include "elements/ElementsGrid.h"

#include "platform/ui/DataGrid.h"

namespace brivon {

ElementId ElementsGrid::elementId(int row) const {
    if (row < 1 || row > m_grid->rowCount()) return 0;
    bool ok = false;
    const ElementId id = m_grid->value(row, kKeyColumn).toInt(&ok);
    return ok ? id : 0;
}

int ElementsGrid::rowOfElement(ElementId element) const {
    return element == 0 ? 0 : m_grid->findRow(kKeyColumn, element);
}

void ElementsGrid::refreshElement(ElementId element) {
    const int row = rowOfElement(element);
    if (row > 0) m_grid->refreshRow(row);
}

QString ElementsGrid::storedFile(int row) const {
    return elementId(row) == 0 ? QString() : m_grid->value(row, kFileColumn).toString();
}

QList<ElementId> ElementsGrid::selectedElements() const {
    QList<ElementId> ids;
    for (int row : selectedElementRows()) ids << elementId(row);
    return ids;
}

QList<int> ElementsGrid::selectedElementRows() const {
    QList<int> rows;
    // A group row is passed over before its position is read as an element, and a row without a
    // key is dropped.
    for (const ui::GridSelectedRow& r : m_grid->selectedRows())
        if (!r.isGroupRow && elementId(r.position) != 0) rows << r.position;
    return rows;
}

ElementId ElementsGrid::currentElement() const { return elementId(m_grid->currentPosition()); }

}  // namespace brivon
