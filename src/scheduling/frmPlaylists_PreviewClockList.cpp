/*
 * Shows the entries of one clock in a read-only grid. LoadClock() binds the grid to a query for
 * the given clock and then titles and sizes its two columns; the name label is left to the caller.
 * Closing runs done(), which clears the grid, so LoadClock() has to run again before the next show
 * of the shared instance.
 */
#include "scheduling/frmPlaylists_PreviewClockList.h"

#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"

namespace brivon {

namespace {

QPointer<frmPlaylists_PreviewClockList> g_instance;

constexpr const char* kLoadLocation = "in BrivonTessaron.frmPlaylists_PreviewClockList.Form_Load ";
constexpr const char* kClockLocation = "in BrivonTessaron.frmPlaylists_PreviewClockList.LoadClock ";

constexpr ControlPlace kPlaces[] = {
    {"lblPreviewClockContents", {120, 120, 6000, 360}},
    {"lblClockName", {120, 540, 1500, 300}},
    {"lblClockNameCapt", {1680, 540, 4440, 300}},
    {"grdClockAnalysis", {120, 960, 6000, 5400}},
};

}  // namespace

frmPlaylists_PreviewClockList* frmPlaylists_PreviewClockList::instance() {
    return windowInstance(g_instance);
}
bool frmPlaylists_PreviewClockList::loaded() { return isLoaded(g_instance); }

frmPlaylists_PreviewClockList::frmPlaylists_PreviewClockList() {
    setObjectName(QStringLiteral("frmPlaylists_PreviewClockList"));
    setWindowTitle(QStringLiteral("Clock Preview"));
    setModal(true);
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblPreviewClockContents = label("lblPreviewClockContents", "Preview Clock Contents");
    QFont bold = lblPreviewClockContents->font();
    bold.setBold(true);
    lblPreviewClockContents->setFont(bold);
    lblClockName = label("lblClockName", "Clock Name:");
    lblClockNameCapt = label("lblClockNameCapt", "--");
    grdClockAnalysis = new ui::DataGrid(this);
    grdClockAnalysis->setObjectName(QStringLiteral("grdClockAnalysis"));
    grdClockAnalysis->setEditable(false);
    // The grid spans 6000 by 5400 twips from (120, 960); a margin of 120 on the far sides makes
    // 6240 by 6480.
    resizeToTwips(this, 6240, 6480);
    placeControls(this, kPlaces);
    setFixedSize(size());
    guarded(kLoadLocation, [&] { ShowLocal(this); });
    guarded(kLoadLocation, [&] { SetColors(this, false); });
}

void frmPlaylists_PreviewClockList::LoadClock(double clockId) {
    guarded(kClockLocation, [&] {
        // An entry without caption shows "-"; the list reads its rows page by page and keeps no
        // statement open between reads.
        ui::GridQuery query;
        // Both tests on the caption are needed, since in SQL a NULL never equals ''. A clock
        // without entries is no error and simply yields no rows.
        query.sql = QStringLiteral(
            "SELECT fldPosition, CASE WHEN fldCaption IS NULL OR fldCaption = '' THEN '-' ELSE "
            "fldCaption END AS fldCaption FROM Clocks_Schedule WHERE fldClockRefNumber = :clock "
            "ORDER BY fldPosition");
        query.binds.insert(QStringLiteral(":clock"), clockId);
        QString error;
        // The throw skips the column set-up below, which needs a bound grid.
        if (!grdClockAnalysis->bind(MainConnection().database(), query, &error))
            throw VbError(3001, error);
        // Columns count from 1 in the order of the SELECT: 1 is fldPosition, 2 is fldCaption.
        // Changing the SELECT means changing these calls too.
        grdClockAnalysis->setColumnCaption(1, LangText(QStringLiteral("lblPosition")));
        grdClockAnalysis->setColumnCaption(2, LangText(QStringLiteral("msgDescription")));
        grdClockAnalysis->setColumnWidth(1, ui::twipsToPixels(1000));
        // The second column takes what the first leaves of the grid, less 24 pixels. The width is
        // final by now, as the constructor has placed the grid.
        grdClockAnalysis->setColumnWidth(2, grdClockAnalysis->width() - ui::twipsToPixels(1000) - 24);
    });
}

void frmPlaylists_PreviewClockList::done(int result) {
    // Closing lets go of the clock's rows.
    skipOnError("frmPlaylists_PreviewClockList.Form_Unload ", [&] { grdClockAnalysis->clearColumns(); });
    // Outside the guarded step, so that the dialog closes even when clearing the grid fails.
    QDialog::done(result);
}

}  // namespace brivon
