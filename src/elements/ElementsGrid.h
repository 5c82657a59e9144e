#pragma once
// The elements index's typed view of its grid: rows by element key, so that the card and the
// grid commands never handle the grid's bookmarks. Column 1 of the index query holds the key,
// column 6 the stored file name. UI thread only.

#include <QList>
#include <QString>

#include "core/RecordIds.h"

namespace brivon {

namespace ui {
class DataGrid;
}

class ElementsGrid {
public:
    static constexpr int kKeyColumn = 1;
    static constexpr int kFileColumn = 6;
    explicit ElementsGrid(ui::DataGrid* grid) : m_grid(grid) {}

    // The element of a row (from 1); 0 when the row holds none (a group row, no row).
    ElementId elementId(int row) const;
    // The row of an element; 0 when the list does not hold it.
    int rowOfElement(ElementId element) const;
    // Re-reads the element's row from the database and redraws it.
    void refreshElement(ElementId element);
    // The file of a row as stored (before ServerFile).
    QString storedFile(int row) const;
    // The selected elements, group rows left out, in selection order.
    QList<ElementId> selectedElements() const;
    // The rows of the selected elements, in selection order.
    QList<int> selectedElementRows() const;
    ElementId currentElement() const;

private:
    ui::DataGrid* m_grid;
};

}  // namespace brivon
