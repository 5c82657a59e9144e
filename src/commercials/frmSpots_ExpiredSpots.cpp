/*
 * Builds a modal dialog with a read-only grid and fills it on request with the active campaigns
 * whose expiry has passed. The constructor creates and places the controls but runs no query, so
 * the grid has no rows until ShowExpiredSpots binds it. The caller is expected to use that
 * method's result to decide whether the dialog is worth showing. OK hides and unloads the window.
 */
#include "commercials/frmSpots_ExpiredSpots.h"

#include <QPointer>

#include "commercials/frmSpots_Index.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/Clock.h"

namespace brivon {

namespace {

// QPointer turns null by itself when the dialog is destroyed, so instance() and loaded() never see
// a dangling pointer after OK.
QPointer<frmSpots_ExpiredSpots> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"lblExpiredSpots", {240, 120, 8400, 420}, kAnchorSize, kAnchorNone},
    {"lblCommercialDestiny", {240, 600, 8400, 600}, kAnchorSize, kAnchorNone},
    {"grdIndex", {240, 1320, 8400, 3600}, kAnchorSize, kAnchorSize},
    {"cmdOK", {7260, 5100, 1380, 420}, kAnchorFar, kAnchorFar},
};

}  // namespace

frmSpots_ExpiredSpots* frmSpots_ExpiredSpots::instance() { return windowInstance(g_instance); }
bool frmSpots_ExpiredSpots::loaded() { return isLoaded(g_instance); }

frmSpots_ExpiredSpots::frmSpots_ExpiredSpots() {
    setObjectName(QStringLiteral("frmSpots_ExpiredSpots"));
    setWindowTitle(QStringLiteral("Expired Spots"));
    setModal(true);
    lblExpiredSpots = new QLabel(QStringLiteral("Expired Spots Found"), this);
    lblExpiredSpots->setObjectName(QStringLiteral("lblExpiredSpots"));
    QFont heading = lblExpiredSpots->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    lblExpiredSpots->setFont(heading);
    lblCommercialDestiny = new QLabel(
        QStringLiteral("The following list contains spots that have expired or are ready to "
                       "expire. Please select the appropriate action for each spot."),
        this);
    lblCommercialDestiny->setObjectName(QStringLiteral("lblCommercialDestiny"));
    lblCommercialDestiny->setWordWrap(true);
    grdIndex = new ui::DataGrid(this);
    grdIndex->setObjectName(QStringLiteral("grdIndex"));
    grdIndex->setEditable(false);
    // These are grid positions counted from 1 in the SELECT of ShowExpiredSpots: fldStarts is 3
    // and fldExpires is 4. Reordering that SELECT means changing them too.
    showSpotDates(grdIndex, {3, 4});
    cmdOK = new ui::EnhancedButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QAbstractButton::clicked, this, [this] {
        hide();
        UnloadWindow(this);
    });
    resizeToTwips(this, 8880, 5700);
    placeControls(this, kPlaces, &m_anchors);
    skipOnError("frmSpots_ExpiredSpots.Form_Load ", [&] { ShowLocal(this); });
    skipOnError("frmSpots_ExpiredSpots.Form_Load ", [&] { SetColors(this, false); });
}

// Each call runs the query afresh. A failure is reported and gives false, the same answer as an
// empty list.
bool frmSpots_ExpiredSpots::ShowExpiredSpots() {
    bool found = false;
    try {
        ui::GridQuery query;
        // "Now" is the program's clock, passed as a value.
        query.sql = QStringLiteral(
            "SELECT AUID, fldTitle, fldStarts, fldExpires FROM CommercialIndex "
            "WHERE fldStatus = 1 AND fldExpires <= :now ORDER BY fldExpires");
        // The comparison includes equality, so a campaign expiring at exactly this moment is
        // listed.
        query.binds.insert(QStringLiteral(":now"), Clock::nowOle().value());
        query.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdIndex->bind(MainConnection().database(), query, &error))
            throw std::runtime_error(error.toStdString());
        // The key stays bound as column 1 but is not shown.
        grdIndex->setColumnVisible(1, false);
        grdIndex->setColumnCaption(2, LangText(QStringLiteral("Title")));
        // The title takes two thirds of the grid, for example 600 of 900, which leaves 300 for the
        // two dates.
        grdIndex->setColumnWidth(2, qRound(grdIndex->width() * 2.0 / 3.0));
        grdIndex->setColumnCaption(3, LangText(QStringLiteral("lblStartDate")));
        grdIndex->setColumnCaption(4, LangText(QStringLiteral("lblExpireDate")));
        found = grdIndex->rowCount() > 0;
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()) + QStringLiteral(" at ShowExpiredSpots"));
    }
    return found;
}

}  // namespace brivon
