#pragma once
// The print preview of a playlist's running order: the playlist editor fills the program-wide
// print table PlaylistPrintData, sets the number of rows and opens the preview; the grid reads
// the artist (column 2) and the title (column 3) of each row from the table. UI thread only.

#include <QDialog>
#include <QString>
#include <array>

namespace brivon::ui {
class DataGrid;
class EnhancedButton;
}  // namespace brivon::ui

namespace brivon::onair {

// The rows a print shows: 26 columns (0 to 25) by 1001 rows (0 to 1000), indexed column first
// as the deck tables are. The print rebuilds it, empty, every time.
class PlaylistPrintTable {
public:
    static constexpr int kColumns = 26;
    static constexpr int kRows = 1001;

    // A cell; empty outside the table.
    QString value(int column, int row) const;
    // False (nothing stored) outside the table.
    bool set(int column, int row, const QString& value);
    void clear();

private:
    std::array<std::array<QString, kRows>, kColumns> m_cells;
};

inline PlaylistPrintTable PlaylistPrintData;

class frmPlaylistPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmPlaylistPrint(QWidget* parent = nullptr);

    // The grid shows table rows 1..rows (grid position r reads table row r).
    void setRows(int rows);
    // Opens the grid's print preview; closing it closes this window.
    void ShowPreview(const QString& title = QString());
    // The grid's row reader: the two values of a grid position; empty outside the table.
    static QString rowValue(int position, int value);

    ui::DataGrid* grdPlaylist;
    ui::EnhancedButton* cmdPreview;
    ui::EnhancedButton* cmdOK;
};

}  // namespace brivon::onair
