/*
 * Lists the audio files of one campaign in a read-only grid and turns the chosen row into a key
 * for the caller. GetSpotsList binds the grid and shapes its columns, and must run before the
 * dialog is shown. The two buttons leave their answer in the "Tag" property and hide the dialog;
 * hiding ends a modal loop, so the answer is read from the tag and not from the dialog's result
 * code.
 */
#include "commercials/frmSpots_SelectSpotFile.h"

#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

QPointer<frmSpots_SelectSpotFile> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"lblMultipleSpots", {120, 120, 6960, 600}, kAnchorSize, kAnchorNone},
    {"grdSpots", {120, 780, 6960, 3000}, kAnchorSize, kAnchorSize},
    {"cmdOK", {4380, 3900, 1300, 420}, kAnchorFar, kAnchorFar},
    {"cmdCancel", {5780, 3900, 1300, 420}, kAnchorFar, kAnchorFar},
};

constexpr char kLocation[] = "frmSpots_SelectSpotFile.GetSpotsList ";

}  // namespace

frmSpots_SelectSpotFile::frmSpots_SelectSpotFile() {
    setObjectName(QStringLiteral("frmSpots_SelectSpotFile"));
    setWindowTitle(QStringLiteral("Select Spot"));
    setModal(true);
    lblMultipleSpots = new QLabel(
        QStringLiteral("Brivon found multiple spots associated to this record. Please select the "
                       "spot you want to enter"),
        this);
    lblMultipleSpots->setObjectName(QStringLiteral("lblMultipleSpots"));
    lblMultipleSpots->setWordWrap(true);
    grdSpots = new ui::DataGrid(this);
    grdSpots->setObjectName(QStringLiteral("grdSpots"));
    grdSpots->setEditable(false);
    grdSpots->setSortable(false);
    cmdOK = new ui::EnhancedButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new ui::EnhancedButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    resizeToTwips(this, 7200, 4440);
    placeControls(this, kPlaces, &m_anchors);

    connect(cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { cmdCancel_Click(); });

    SetColors(this, false);
    ShowLocal(this);
}

frmSpots_SelectSpotFile* frmSpots_SelectSpotFile::instance() { return windowInstance(g_instance); }
bool frmSpots_SelectSpotFile::loaded() { return isLoaded(g_instance); }

void frmSpots_SelectSpotFile::GetSpotsList(double CampaignAUID) {
    // Each step of the load goes on without the one before it.
    skipOnError(kLocation, [&] {
        ui::GridQuery query;
        // Grid columns count from 1 in the order of this SELECT: 1 is the key, 2 the alias, 3 the
        // duration and 4 the filename. The captions, widths, hidden columns and the key read in
        // cmdOK_Click all depend on that order.
        query.sql = QStringLiteral(
            "SELECT AUID, fldAlias, fldDuration, fldFilename FROM Com_Files "
            "WHERE fldReferencedCom = :c");
        query.binds.insert(QStringLiteral(":c"), CampaignAUID);
        query.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdSpots->bind(MainConnection().database(), query, &error))
            throw VbError(vb::kErrInvalidCall, QStringLiteral("GetSpotsList"), error);
    });
    skipOnError(kLocation, [&] {
        grdSpots->setColumnCaption(2, LangText(QStringLiteral("Title")));
        grdSpots->setColumnCaption(3, LangText(QStringLiteral("Duration")));
    });
    skipOnError(kLocation, [&] { grdSpots->setColumnVisible(1, false); });
    // The two visible columns share the grid's width five to one. A grid 464 pixels wide gives
    // 386.67 and 77.33, rounded to 387 and 77, which fill it exactly.
    skipOnError(kLocation, [&] {
        const double width = grdSpots->width();
        grdSpots->setColumnWidth(2, static_cast<int>(vb::roundHalfEven(width / 6 * 5)));
        grdSpots->setColumnWidth(3, static_cast<int>(vb::roundHalfEven(width / 6)));
    });
    skipOnError(kLocation, [&] { grdSpots->setColumnVisible(4, false); });
    // Positions count from 1 as well. Selecting the first row lets OK work without a click in the
    // grid.
    skipOnError(kLocation, [&] {
        if (grdSpots->rowCount() > 0) grdSpots->setCurrentPosition(1);
    });
}

void frmSpots_SelectSpotFile::cmdOK_Click() {
    skipOnError("frmSpots_SelectSpotFile.cmdOK_Click ", [&] {
        // Column 1 is hidden but still holds the row's AUID.
        const QVariant key = grdSpots->currentValue(1);
        if (key.isValid()) SelectedFileAUID = key.toDouble();
    });
    setProperty("Tag", QStringLiteral("1"));
    hide();
}

void frmSpots_SelectSpotFile::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

// The tag is written before the base class finishes the dialog, so the caller's modal call returns
// with "2" already in place.
void frmSpots_SelectSpotFile::reject() {
    cmdCancel_Click();
    QDialog::reject();
}

}  // namespace brivon
