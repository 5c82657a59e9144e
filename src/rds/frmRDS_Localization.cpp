#include "rds/frmRDS_Localization.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "platform/ui/DataGrid.h"
#include "rds/RdsEngine.h"
#include "rds/frmRDS_Properties.h"

namespace brivon::rds {
namespace {

constexpr ControlPlace kPlaces[] = {
    {"lblTitle", {120, 60, 6960, 300}},     {"lblFromHelp", {120, 420, 3420, 660}},
    {"lblToHelp", {3660, 420, 3420, 660}},  {"grdRDS", {120, 1140, 6960, 3600}},
    {"lblExample", {120, 4860, 4800, 480}}, {"cmdOK", {5280, 4860, 1800, 420}},
};

QLabel* labelOf(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

}  // namespace

frmRDS_Localization::frmRDS_Localization() {
    setObjectName(QStringLiteral("frmRDS_Localization"));
    setWindowTitle(QStringLiteral("RDS Localization"));
    setAttribute(Qt::WA_DeleteOnClose);
    lblTitle = labelOf(this, "lblTitle", QStringLiteral("RDS Localization"));
    lblFromHelp = labelOf(
        this, "lblFromHelp",
        QStringLiteral(
            "Type on this side of the grid the local language letter you want to be replaced."));
    lblToHelp = labelOf(
        this, "lblToHelp",
        QStringLiteral(
            "Type on this side of the grid the the LATIN letter you want it to be replaced."));
    lblExample =
        labelOf(this, "lblExample",
                QStringLiteral("You can also replace double or tripple characters. ex. ph > f"));
    grdRDS = new ui::DataGrid(this);
    grdRDS->setObjectName(QStringLiteral("grdRDS"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    resizeToTwips(this, 7200, 5400);
    placeControls(this, kPlaces);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    guarded("in Brivon01_Studio.frmRDS_Localization.Form_Load ", [&] {
        SetColors(this, false);
        ShowLocal(this);
    });
    ConnectToDatabase();
}

void frmRDS_Localization::ConnectToDatabase() {
    guarded("in Brivon01_Studio.frmRDS_Localization.ConnectToDatabase ", [&] {
        ui::GridQuery query;
        query.sql = QStringLiteral(
            "SELECT AUID, FLDFROMLETTER, FLDTOLETTER FROM tblRDSReplacements ORDER BY "
            "FLDFROMLETTER");
        query.updateTable = QStringLiteral("tblRDSReplacements");
        query.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdRDS->bind(MainConnection().database(), query, &error))
            throw VbError(3078, QStringLiteral("frmRDS_Localization"), error);
        grdRDS->setEditable(true);
        grdRDS->setAllowAdd(true);
        grdRDS->setAllowDelete(true);
        // No header sorting: the shared grid sorts again on every reset of a sorted bound grid
        // (an endless recursion after an added row); the rows come ordered by the from-letters.
        grdRDS->setColumnVisible(grdRDS->columnOfField(QStringLiteral("AUID")), false);
        grdRDS->setColumnCaption(grdRDS->columnOfField(QStringLiteral("FLDFROMLETTER")),
                                 LangText(QStringLiteral("FROMLETTER")));
        grdRDS->setColumnCaption(grdRDS->columnOfField(QStringLiteral("FLDTOLETTER")),
                                 LangText(QStringLiteral("TOLETTER")));
    });
}

void frmRDS_Localization::cmdOK_Click() {
    guarded("in Brivon01_Studio.frmRDS_Localization.cmdOK1_Click ", [&] {
        frmRDS_Properties::instance()->show();
        QCoreApplication::processEvents();
    });
    skipOnError("frmRDS_Localization.cmdOK1_Click ", [&] {
        if (rdsEngineLoaded()) rdsEngine().LoadReplacementLetters();
        close();
    });
}

// The close box saves nothing, but the settings window it was opened from comes back.
void frmRDS_Localization::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        skipOnError("frmRDS_Localization.closeEvent ",
                    [] { frmRDS_Properties::instance()->show(); });
    QWidget::closeEvent(event);
}

}  // namespace brivon::rds
