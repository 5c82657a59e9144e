/*
 * Shows the artists and titles of the songs that a filter selects, in a modal window of fixed
 * size. The constructor builds the empty grid, and each showSongs call fills it anew or throws a
 * VbError. showSongs does not make the window visible; that is left to its caller.
 */
#include "scheduling/frmBlocks_PreviewSongs.h"

#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/ui/DataGrid.h"

namespace brivon {

namespace {

QPointer<frmBlocks_PreviewSongs> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"gridPreviewSongs", {120, 120, 6960, 6240}},
    {"cmdOK", {5880, 6480, 1200, 420}},
};

}  // namespace

frmBlocks_PreviewSongs* frmBlocks_PreviewSongs::instance() { return windowInstance(g_instance); }
bool frmBlocks_PreviewSongs::loaded() { return isLoaded(g_instance); }

frmBlocks_PreviewSongs::frmBlocks_PreviewSongs() {
    setObjectName(QStringLiteral("frmBlocks_PreviewSongs"));
    setWindowTitle(QStringLiteral("Preview Songs"));
    setModal(true);
    gridPreviewSongs = new ui::DataGrid(this);
    gridPreviewSongs->setObjectName(QStringLiteral("gridPreviewSongs"));
    gridPreviewSongs->setEditable(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    // Hiding keeps the window and its grid alive, so showSongs can fill them again.
    connect(cmdOK, &QPushButton::clicked, this, [this] { hide(); });
    resizeToTwips(this, 7200, 7020);
    placeControls(this, kPlaces);
    // Has to follow resizeToTwips, because it freezes whatever size the window has at that moment.
    setFixedSize(size());
    skipOnError("frmBlocks_PreviewSongs.Form_Load ", [&] { ShowLocal(this); });
    skipOnError("frmBlocks_PreviewSongs.Form_Load ", [&] { SetColors(this, true); });
}

void frmBlocks_PreviewSongs::showSongs(const SongFilter& filter) {
    QString error;
    const auto statement = SongSearchQuery(SongQueryKind::ArtistAndTitle, filter, &error);
    // Thrown before the grid is touched, so a filter that gives no query leaves the earlier songs
    // in place.
    if (!statement) throw VbError(5, error);
    ui::GridQuery query;
    query.sql = statement->sql;
    query.binds = statement->binds;
    if (!gridPreviewSongs->bind(MainConnection().database(), query, &error))
        throw VbError(3001, error);
    gridPreviewSongs->setColumnCaption(1, LangText(QStringLiteral("Artist")));
    gridPreviewSongs->setColumnCaption(2, LangText(QStringLiteral("Title")));
    // Each column gets half the grid less 12 pixels: a width of 464 gives 220 and 220, leaving 24
    // free.
    gridPreviewSongs->setColumnWidth(1, gridPreviewSongs->width() / 2 - 12);
    gridPreviewSongs->setColumnWidth(2, gridPreviewSongs->width() / 2 - 12);
}

}  // namespace brivon
