#include "shell/frmGen_SelectTime.h"

#include <QPointer>

#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "shell/frmGen_SelectDate.h"

namespace brivon {

namespace {
QPointer<frmGen_SelectTime> g_instance;
}

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"lblPleaseSelectTime", {180, 150, 3540, 330}},
    {"mskTimeBox", {180, 600, 1200, 390}},
    {"cmdOK", {1140, 1200, 1200, 420}},
    {"cmdCancel", {2490, 1200, 1200, 420}},
};

}  // namespace

frmGen_SelectTime::frmGen_SelectTime() {
    setObjectName(QStringLiteral("frmGen_SelectTime"));
    setModal(true);
    setFixedSize(260, 120);
    lblPleaseSelectTime = new QLabel(QStringLiteral("Please select time"), this);
    lblPleaseSelectTime->setObjectName(QStringLiteral("lblPleaseSelectTime"));
    mskTimeBox = new QLineEdit(this);
    mskTimeBox->setObjectName(QStringLiteral("mskTimeBox"));
    setupTimeBox(mskTimeBox);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeControls(this, kPlaces);
    cmdCancel->setAutoDefault(false);

    connect(mskTimeBox, &QLineEdit::textChanged, this, [this] { CheckData(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("2"));
        hide();
    });

    ShowLocal(this);
    SetColors(this, true);
}

void frmGen_SelectTime::CheckData() { cmdOK->setVisible(timeBoxValid(mskTimeBox)); }

void frmGen_SelectTime::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CheckData();
}

void frmGen_SelectTime::reject() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

frmGen_SelectTime* frmGen_SelectTime::instance() { return windowInstance(g_instance); }
bool frmGen_SelectTime::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
