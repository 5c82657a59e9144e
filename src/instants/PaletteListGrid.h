#pragma once
// The list of general palettes on a data grid, by title only: the palette choice and the options
// window's Banks page reach their rows through it. Positions count from 1. UI thread only.

#include <QList>
#include <optional>

#include "instants/PalettesModule.h"
#include "platform/ui/DataGrid.h"

namespace brivon {

class PaletteListGrid {
public:
    explicit PaletteListGrid(ui::DataGrid* grid);

    // Shows the palettes; the current row stays on the same palette when it is still there.
    void fill(const QList<GeneralPalette>& palettes);
    int rowCount() const { return int(m_rows.size()); }
    std::optional<GeneralPalette> paletteAt(int position) const;
    std::optional<GeneralPalette> currentPalette() const;
    int rowOfPalette(qint32 id) const;  // 0 when not listed
    void selectPalette(qint32 id);
    // Moves the current row by `delta`, kept inside the list.
    void moveCurrent(int delta);

    ui::DataGrid* grid() const { return m_grid; }

private:
    ui::DataGrid* m_grid;
    QList<GeneralPalette> m_rows;
};

}  // namespace brivon
