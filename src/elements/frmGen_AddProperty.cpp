/*
 * Builds a fixed-size modal dialog with a list, OK and Cancel, and records the answer in its
 * dynamic property Tag while only hiding the window. OK writes "1"; Cancel, Escape and the close
 * box all end in reject(), which writes "2". chosenName() combines Tag with the current row, so it
 * has to be read after the dialog hides and before it is unloaded.
 */
#include "elements/frmGen_AddProperty.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {

QPointer<frmGen_AddProperty> g_instance;

// Left, top, width and height in twips, matched to the controls by object name. The list ends at
// 120 + 3960 = 4080, inside the form's width of 4200.
constexpr ControlPlace kPlaces[] = {
    {"Shape1", {60, 60, 4080, 420}},
    {"lblAddProperty", {180, 120, 3840, 300}},
    {"lstProperties", {120, 600, 3960, 3720}},
    {"cmdOK", {1560, 4440, 1200, 420}},
    {"cmdCancel", {2880, 4440, 1200, 420}},
};

}  // namespace

frmGen_AddProperty::frmGen_AddProperty() {
    setObjectName(QStringLiteral("frmGen_AddProperty"));
    setWindowTitle(QStringLiteral("Add Property"));
    setModal(true);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setProperty("TypeName", QStringLiteral("Shape"));
    Shape1->setFrameShape(QFrame::Box);
    lblAddProperty = new QLabel(QStringLiteral("Add Property"), this);
    lblAddProperty->setObjectName(QStringLiteral("lblAddProperty"));
    QFont bold = lblAddProperty->font();
    bold.setBold(true);
    lblAddProperty->setFont(bold);
    lstProperties = new QListWidget(this);
    lstProperties->setObjectName(QStringLiteral("lstProperties"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Without this, Enter pressed in the list could click the button, as a QDialog does with
    // auto-default buttons.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    resizeToTwips(this, 4200, 5040);
    setFixedSize(size());
    placeControls(this, kPlaces);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Goes through the OK button, so a double click sets Tag exactly as OK does.
    connect(lstProperties, &QListWidget::itemDoubleClicked, cmdOK, &QPushButton::click);

    skipOnError("frmGen_AddProperty.Form_Load ", [&] { SetColors(this, true); });
}

QString frmGen_AddProperty::chosenName() const {
    if (property("Tag").toString() != QLatin1String("1")) return {};
    const int row = lstProperties->currentRow();
    // Row -1 means nothing is selected and row 0 is the no-choice entry, so both give an empty
    // name.
    if (row <= 0) return {};
    return lstProperties->item(row)->text();
}

void frmGen_AddProperty::reject() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

void frmGen_AddProperty::closeEvent(QCloseEvent* event) {
    // The close box is Cancel; the caller still reads the answer and unloads the dialog.
    event->ignore();
    reject();
}

frmGen_AddProperty* frmGen_AddProperty::instance() { return windowInstance(g_instance); }
bool frmGen_AddProperty::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
