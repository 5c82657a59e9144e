/*
 * Shows the general palettes in a one-column grid and translates between grid positions, which
 * count from 1, and indexes into m_rows, which count from 0.
 */
#include "instants/PaletteListGrid.h"

namespace brivon {

PaletteListGrid::PaletteListGrid(ui::DataGrid* grid) : m_grid(grid) {}

void PaletteListGrid::fill(const QList<GeneralPalette>& palettes) {
    // Copied before m_rows is replaced, because the grid's position refers to the old rows. The
    // palette is found again by AUID, even if it has moved.
    const std::optional<GeneralPalette> keep = currentPalette();
    m_rows = palettes;
    m_grid->clearColumns();
    // One column, the title, across the list.
    m_grid->addColumn(QStringLiteral("Title"), QStringLiteral("palTitle"),
                      std::max(120, m_grid->width() - 24));
    // The callback reads m_rows through this, so the object must outlive the grid's use of it.
    m_grid->setRowValues([this](int position, ui::GridRowValues& values) {
        if (position >= 1 && position <= m_rows.size())
            values.set(1, m_rows.at(position - 1).palTitle);
    });
    m_grid->setRowCount(int(m_rows.size()));
    m_grid->refreshAll();
    if (keep && rowOfPalette(keep->AUID) > 0)
        selectPalette(keep->AUID);
    else if (!m_rows.isEmpty())
        m_grid->setCurrentPosition(1);
}

std::optional<GeneralPalette> PaletteListGrid::paletteAt(int position) const {
    if (position < 1 || position > m_rows.size()) return std::nullopt;
    return m_rows.at(position - 1);
}

std::optional<GeneralPalette> PaletteListGrid::currentPalette() const {
    return paletteAt(m_grid->currentPosition());
}

// 0 means not found, which no valid position can be.
int PaletteListGrid::rowOfPalette(qint32 id) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).AUID == id) return i + 1;
    return 0;
}

void PaletteListGrid::selectPalette(qint32 id) {
    if (const int row = rowOfPalette(id)) m_grid->setCurrentPosition(row);
}

void PaletteListGrid::moveCurrent(int delta) {
    if (m_rows.isEmpty()) return;
    // Stops at the ends: from row 3 of 3, a delta of 1 stays at 3.
    const int target = std::clamp(m_grid->currentPosition() + delta, 1, int(m_rows.size()));
    m_grid->setCurrentPosition(target);
}

}  // namespace brivon
