/*
 * Asks for a title and a comment and leaves the answer in the two edit boxes and resultTag. Typing
 * in the title box runs txtInput_Change, which enables OK only while there is text. Both ways out,
 * cmdOK_Click and cmdCancel_Click, set resultTag before they close the dialog, so the caller can
 * tell them apart afterwards and then read the boxes.
 */
#include "instants/frmInstants_NewBank.h"

#include <QKeyEvent>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmInstants_NewBank> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"txtPaletteInstructions", {240, 180, 5400, 300}},
    {"txtInput", {240, 510, 5400, 345}},
    {"lblPaletteComments", {240, 1020, 5400, 300}},
    {"txtComments", {240, 1350, 5400, 345}},
    {"cmdOK", {2760, 1920, 1380, 420}},
    {"cmdCancel", {4260, 1920, 1380, 420}},
};

QString location(const char* procedure) {
    return QStringLiteral("in Brivon01_Studio.frmInstants_NewBank.%1 ").arg(procedure);
}
}  // namespace

frmInstants_NewBank* frmInstants_NewBank::instance() { return windowInstance(g_instance); }

frmInstants_NewBank::frmInstants_NewBank() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmInstants_NewBank"));
    setWindowTitle(QStringLiteral("Brivon"));
    txtPaletteInstructions = new QLabel(QStringLiteral("Please type the name of the bank"), this);
    txtPaletteInstructions->setObjectName(QStringLiteral("txtPaletteInstructions"));
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    lblPaletteComments = new QLabel(QStringLiteral("Please type comments of the bank"), this);
    lblPaletteComments->setObjectName(QStringLiteral("lblPaletteComments"));
    txtComments = new QLineEdit(this);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Push buttons in a QDialog are auto-default, so Enter in an edit box would press one of them.
    // With this off on both buttons, Enter in the title box acts once, through returnPressed.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    resizeToTwips(this, 5880, 2520);
    placeControls(this, kPlaces, &m_anchors);
    connect(txtInput, &QLineEdit::textChanged, this, [this] { txtInput_Change(); });
    // This path does not look at cmdOK's enabled state, so result "1" can come with an empty
    // title; frmInstants_Options::cmdGenAdd_Click tests the text itself.
    connect(txtInput, &QLineEdit::returnPressed, this, [this] { cmdOK_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    guarded(location("Form_Load"), [&] {
        ShowLocal(this);
        SetColors(this, false);
    });
    // No textChanged has fired for the new, empty box, so this call gives OK its disabled start.
    txtInput_Change();
}

void frmInstants_NewBank::keyPressEvent(QKeyEvent* event) {
    // Escape closes as Cancel would; Enter belongs to the title box.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling would reject without touching resultTag, leaving a "1"
        // from an earlier OK.
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmInstants_NewBank::txtInput_Change() {
    guarded(location("txtInput_Change"), [&] { cmdOK->setEnabled(!txtInput->text().isEmpty()); });
}

void frmInstants_NewBank::cmdOK_Click() {
    resultTag = QStringLiteral("1");
    accept();
}

void frmInstants_NewBank::cmdCancel_Click() {
    resultTag = QStringLiteral("2");
    reject();
}

}  // namespace brivon
