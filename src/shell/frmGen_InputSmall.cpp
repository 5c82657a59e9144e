#include "shell/frmGen_InputSmall.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmGen_InputSmall> g_instance;
}

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"lblInputText", {180, 120, 5040, 540}},
    {"txtInput", {180, 690, 5040, 360}},
    {"cmdOK1", {2640, 1200, 1200, 420}},
    {"cmdCancel1", {3990, 1200, 1200, 420}},
};

}  // namespace

frmGen_InputSmall::frmGen_InputSmall() {
    setObjectName(QStringLiteral("frmGen_InputSmall"));
    setModal(true);
    setFixedSize(360, 118);
    lblInputText = new QLabel(QStringLiteral("Please Give Old Password"), this);
    lblInputText->setObjectName(QStringLiteral("lblInputText"));
    lblInputText->setWordWrap(true);
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    cmdOK1 = new QPushButton(QStringLiteral("OK"), this);
    cmdOK1->setObjectName(QStringLiteral("cmdOK1"));
    cmdOK1->setAutoDefault(false);
    cmdCancel1 = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel1->setObjectName(QStringLiteral("cmdCancel1"));
    placeControls(this, kPlaces);
    cmdCancel1->setAutoDefault(false);

    auto ok = [this] {
        setProperty("Tag", QStringLiteral("1"));
        hide();
    };
    connect(cmdOK1, &QPushButton::clicked, this, ok);
    // Enter in the box is OK, and the keystroke goes no further.
    connect(txtInput, &QLineEdit::returnPressed, this, ok);
    connect(cmdCancel1, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("2"));
        hide();
    });

    SetColors(this, false);
    ShowLocal(this);
}

void frmGen_InputSmall::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(0, txtInput, [box = txtInput] { box->setFocus(); });
}

void frmGen_InputSmall::reject() {
    // Escape cancels.
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

void frmGen_InputSmall::closeEvent(QCloseEvent* event) {
    // The title bar's close: no answer, and the next use builds a fresh window.
    setProperty("Tag", QStringLiteral("2"));
    event->accept();
    UnloadWindow(this);
}

frmGen_InputSmall* frmGen_InputSmall::instance() { return windowInstance(g_instance); }
bool frmGen_InputSmall::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
