#pragma once
// The print preview of a playlist's running order: the playlist editor fills the program-wide
// print table, sets the number of rows and opens the preview; the grid reads the artist (column
// 2) and the title (column 3) of each row from the table. UI thread only.

#include <QDialog>
#include <array>

namespace brivon::ui {
class DataGrid;
class EnhancedButton;
}  // namespace brivon::ui

namespace brivon::onair {

class frmPlaylistPrint : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 1001;  // rows 0 to 1000
    static constexpr int kColumns = 26;
    using PrintTable = std::array<std::array<QString, kColumns>, kRows>;
    // The program-wide print table.
    static PrintTable& printTable();
    static void clearPrintTable();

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
