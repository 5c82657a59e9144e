#pragma once
// The week grid of hour slots (24 hour rows, Monday to Sunday) in which a song's blocked hours
// are marked, with named presets of marks in TimeSlots_Presets. Marks travel as the time-table
// text: one "dhh," entry per marked cell (day 1 Monday .. 7 Sunday, hour 00..23), day by day
// and hour by hour. The host loads a song's text with SetInitialTimetable and reads it back with
// GetTimeTable. UI thread only.

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <array>

namespace brivon {

namespace ui {
class DataGrid;
}

class UC_TimeSlotSelector : public QWidget {
    Q_OBJECT
public:
    explicit UC_TimeSlotSelector(QWidget* parent = nullptr);

    // The marks as time-table text.
    QString GetTimeTable() const;
    // A song's marks: a fresh grid, the preset list refilled, the text kept as the song's own.
    void SetInitialTimetable(const QString& marks);
    void ReshowGrid();

    void BuildTimeGrid();
    void ShowTimetable(const QString& marks);
    void FillPresetList();
    void LoadPreset(qint64 presetId);

    // A click on a grid cell: the left button toggles the cell, another button the whole hour
    // across the week. Rows 1-24 and columns 1 (time) to 8 (Sunday), as the grid numbers them.
    void CellClicked(Qt::MouseButton button, int row, int column);
    void cmdSaveTimeSlot_Click();
    // Stores the marks as a preset named `name` (trimmed; nothing for an empty name) and
    // selects it; false when nothing was stored.
    bool SavePreset(const QString& name);
    void cmdDeleteTimeSlot_Click();

    bool isMarked(int day, int hour) const;  // day 1-7, hour 0-23
    QString ownTimeTable() const { return m_ownTable; }

    QComboBox* cboPresets;
    QPushButton* cmdSaveTimeSlot;
    QPushButton* cmdDeleteTimeSlot;
    ui::DataGrid* grdProgram;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void presetPicked(int index);
    void redraw();

    // Columns 0 (labels) .. 8, rows 0 .. 24; column 1 and row 0 are never shown or written.
    std::array<std::array<bool, 25>, 9> m_cells{};
    QString m_ownTable;
    bool m_guard = true;  // off while the preset list is changed by the control itself
};

}  // namespace brivon
