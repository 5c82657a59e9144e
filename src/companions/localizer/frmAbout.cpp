/*
 * Builds a fixed-size dialog from labels, a line and one button, gives each an object name and
 * lets placeControls put it in place by that name. The version text is filled in when the window
 * is shown.
 */
#include "companions/localizer/frmAbout.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/AppInfo.h"
#include "core/WindowGeometry.h"
#include "platform/ui/Conversions.h"

namespace brivon::localizer {

namespace {

// Left, top, width and height in twips, keyed by object name. The button ends at 5160 + 1200 =
// 6360, the same right edge as the labels (120 + 6240), which leaves 120 of the 6480 wide window.
constexpr ControlPlace kPlaces[] = {
    {"shpDecoration", {120, 120, 6240, 60}},    {"Label1", {120, 300, 6240, 420}},
    {"lblInstructions", {120, 840, 6240, 540}}, {"lblMaker", {120, 1500, 6240, 285}},
    {"lblLegal", {120, 1860, 6240, 540}},       {"cmdOK", {5160, 2580, 1200, 405}},
};

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("shpDecoration"));
    shape->setFrameShape(QFrame::HLine);
    shape->setStyleSheet(QStringLiteral("color: #1f4e9c; background: #1f4e9c;"));
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Brivon Localizer"));
    Label1->setFont(ui::mappedFont(QStringLiteral("Tahoma"), 14, true));
    lblInstructions = label(
        "lblInstructions",
        QStringLiteral("Special Localization Utility For Brivon Tessaron One versions and higher"));
    lblMaker = label("lblMaker", QStringLiteral("Made for the stations of Brivon Tessaron."));
    lblLegal =
        label("lblLegal", QStringLiteral("The language packs you translate may be shared freely "
                                         "between stations."));
    cmdOK = new QPushButton(QStringLiteral("Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    resizeToTwips(this, 6480, 3120);
    // Runs last because it needs the controls and their object names to exist.
    placeControls(this, kPlaces);
}

// The heading is set before the base class handles the event, so the name without a version from
// the constructor is replaced by then.
void frmAbout::showEvent(QShowEvent* event) {
    Label1->setText(
        QStringLiteral("Brivon Localizer %1.%2").arg(App::major()).arg(App::revision()));
    QDialog::showEvent(event);
}

}  // namespace brivon::localizer
