/*
 * Builds the notice in code and stores the presenter's choice when OK is pushed. The constructor
 * names each control and then lays them out from one table of places, so the object names and the
 * table's names have to agree. The choice goes into the shared GenProperties and is saved from
 * there.
 */
#include "instants/frmStudio_InstantWarningButton.h"

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"

namespace brivon {

namespace {
// Each name here is also set as an object name in the constructor; rename both together. Sizes are
// in twips, like the 6000 by 3120 window.
constexpr ControlPlace kPlaces[] = {
    {"Shape1", {120, 120, 5760, 2280}},
    {"lblButtonEmpty", {300, 240, 5400, 360}},
    {"lblButtonInstructions", {300, 720, 5400, 900}},
    {"chkDoNotWarnAgain", {300, 1800, 4200, 300}},
    {"cmdOK", {4560, 2580, 1320, 420}},
};
constexpr const char* kOK = "in Brivon01_Studio.frmStudio_InstantWarningButton.cmdOK_Click ";
constexpr const char* kLoad = "in Brivon01_Studio.frmStudio_InstantWarningButton.Form_Load ";
}  // namespace

frmStudio_InstantWarningButton::frmStudio_InstantWarningButton(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStudio_InstantWarningButton"));
    setWindowTitle(QStringLiteral("Brivon"));
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setProperty("TypeName", QStringLiteral("Shape"));
    Shape1->setFrameShape(QFrame::Box);
    lblButtonEmpty = new QLabel(QStringLiteral("This button is empty"), this);
    lblButtonEmpty->setObjectName(QStringLiteral("lblButtonEmpty"));
    QFont bold = lblButtonEmpty->font();
    bold.setBold(true);
    lblButtonEmpty->setFont(bold);
    lblButtonInstructions = new QLabel(
        QStringLiteral("To enable this button, you must right-click on it and find the audio file "
                       "you want it to represent"),
        this);
    lblButtonInstructions->setObjectName(QStringLiteral("lblButtonInstructions"));
    lblButtonInstructions->setWordWrap(true);
    chkDoNotWarnAgain = new QCheckBox(QStringLiteral("Do not show this warning again"), this);
    chkDoNotWarnAgain->setObjectName(QStringLiteral("chkDoNotWarnAgain"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    resizeToTwips(this, 6000, 3120);
    placeControls(this, kPlaces, &m_anchors);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    guarded(kLoad, [&] {
        ShowLocal(this);
        SetColors(this, false);
    });
}

void frmStudio_InstantWarningButton::cmdOK_Click() {
    guarded(kOK, [&] {
        // Only a ticked box writes the flag; an empty box leaves the stored value as it was.
        if (chkDoNotWarnAgain->isChecked()) GenProperties.InstNoEmptyWarning() = -1;
    });
    // Saving is a guarded step of its own, apart from setting the flag, and accept() stands
    // outside both.
    guarded(kOK, [&] { SaveProperties(); });
    accept();
}

}  // namespace brivon
