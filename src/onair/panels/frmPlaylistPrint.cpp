/*
 * Shows two columns of a shared table in memory as a grid and hands that grid to a print preview.
 * The table PlaylistPrintData holds the texts; the dialog keeps none and supplies them through
 * rowValue when the grid asks. A caller therefore fills the table first, then calls setRows, then
 * ShowPreview.
 */
#include "onair/panels/frmPlaylistPrint.h"

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::onair {

namespace {

constexpr ControlPlace kPlaces[] = {
    {"grdPlaylist", {120, 120, 9360, 6600}, kAnchorSize, kAnchorSize},
    {"cmdPreview", {5280, 6840, 2040, 480}, kAnchorFar, kAnchorFar},
    {"cmdOK", {7440, 6840, 2040, 480}, kAnchorFar, kAnchorFar},
};

}  // namespace

namespace {
// The [] of std::array does not check its index, so both value and set ask here first.
bool inTable(int column, int row) {
    return column >= 0 && column < PlaylistPrintTable::kColumns && row >= 0 &&
           row < PlaylistPrintTable::kRows;
}
}  // namespace

QString PlaylistPrintTable::value(int column, int row) const {
    return inTable(column, row) ? m_cells[size_t(column)][size_t(row)] : QString();
}

bool PlaylistPrintTable::set(int column, int row, const QString& value) {
    if (!inTable(column, row)) return false;
    m_cells[size_t(column)][size_t(row)] = value;
    return true;
}

void PlaylistPrintTable::clear() {
    for (auto& column : m_cells) column.fill(QString());
}

QString frmPlaylistPrint::rowValue(int position, int value) {
    // Grid values 1 and 2 are table columns 2 and 3, hence the + 1 below. The position needs no
    // check here, since the table answers an outside row with an empty text.
    if (value != 1 && value != 2) return QString();
    return PlaylistPrintData.value(value + 1, position);
}

frmPlaylistPrint::frmPlaylistPrint(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPlaylistPrint"));
    setWindowTitle(QStringLiteral("Playlist"));
    grdPlaylist = new ui::DataGrid(this);
    grdPlaylist->setObjectName(QStringLiteral("grdPlaylist"));
    cmdPreview = new ui::EnhancedButton(QStringLiteral("Print Preview"), this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdOK = new ui::EnhancedButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    resizeToTwips(this, 9600, 7440);
    placeControls(this, kPlaces);
    grdPlaylist->clearColumns();
    grdPlaylist->addColumn(LangText(QStringLiteral("Artist")), QStringLiteral("ARTIST"), 260);
    grdPlaylist->addColumn(LangText(QStringLiteral("Title")), QStringLiteral("TITLE"), 320);
    // Captures nothing: rowValue is static and reads the program-wide table, so two of these
    // windows would show the same rows.
    grdPlaylist->setRowValues([](int position, ui::GridRowValues& values) {
        values.set(1, rowValue(position, 1));
        values.set(2, rowValue(position, 2));
    });
    connect(cmdPreview, &QAbstractButton::clicked, this, [this] { ShowPreview(windowTitle()); });
    connect(cmdOK, &QAbstractButton::clicked, this, [this] {
        guarded("in Brivon01_Studio.frmPlaylistPrint.cmdOK1_Click ", [&] { close(); });
    });
    guarded("in Brivon01_Studio.frmPlaylistPrint.Form_Load ", [&] { ShowLocal(this); });
}

void frmPlaylistPrint::setRows(int rows) {
    // The highest row index is 1000, so 1500 rows become 1000 and a negative number gives an empty
    // grid. Positions start at 1, which leaves table row 0 out of the print.
    grdPlaylist->setRowCount(std::clamp(rows, 0, PlaylistPrintTable::kRows - 1));
}

void frmPlaylistPrint::ShowPreview(const QString& title) {
    grdPlaylist->printPreview(title, this);
    // Reached once printPreview returns, so the window goes away with its preview.
    guarded("in Brivon01_Studio.frmPlaylistPrint.GEXPreview1_OnCloseClick ", [&] { close(); });
}

}  // namespace brivon::onair
