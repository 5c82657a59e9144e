#include "elements/frmElements_CategoryChanger.h"

#include <QCloseEvent>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/DatabaseRetrieval.h"

namespace brivon {

namespace {
QPointer<frmElements_CategoryChanger> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"lblChangeToCategory", {240, 180, 4800, 300}},
    {"cboCategory", {240, 540, 4800, 345}},
    {"optEnable", {240, 1080, 4800, 300}},
    {"optDisable", {240, 1440, 4800, 300}},
    {"optLeaveIntact", {240, 1800, 4800, 300}},
    {"cmdOK", {2160, 2340, 1380, 420}},
    {"cmdCancel", {3660, 2340, 1380, 420}},
};
constexpr const char* kLocation = "frmElements_CategoryChanger ";
}  // namespace

frmElements_CategoryChanger* frmElements_CategoryChanger::instance() {
    return windowInstance(g_instance);
}

frmElements_CategoryChanger::frmElements_CategoryChanger() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmElements_CategoryChanger"));
    setWindowTitle(QStringLiteral("Category Changer"));
    lblChangeToCategory =
        new QLabel(QStringLiteral("Please select the category you want to change to"), this);
    lblChangeToCategory->setObjectName(QStringLiteral("lblChangeToCategory"));
    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    optEnable = new QRadioButton(QStringLiteral("Enable"), this);
    optEnable->setObjectName(QStringLiteral("optEnable"));
    optDisable = new QRadioButton(QStringLiteral("Disable"), this);
    optDisable->setObjectName(QStringLiteral("optDisable"));
    optLeaveIntact = new QRadioButton(QStringLiteral("Leave enabling as is"), this);
    optLeaveIntact->setObjectName(QStringLiteral("optLeaveIntact"));
    optLeaveIntact->setChecked(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    resizeToTwips(this, 5280, 2940);
    placeControls(this, kPlaces, &m_anchors);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    skipOnError(kLocation, [&] {
        SetColors(this, true);
        ShowLocal(this);
    });
}

void frmElements_CategoryChanger::LoadCategory(qint32 lookupKind) {
    skipOnError(kLocation, [&] { FillCombo(cboCategory, lookupKind, 2, false); });
    skipOnError(kLocation, [&] {
        cboCategory->setCurrentIndex(cboCategory->count() > 0 ? 0 : -1);
        optLeaveIntact->setChecked(true);
    });
}

void frmElements_CategoryChanger::cmdOK_Click() {
    ChosenCategory = -1;
    skipOnError(kLocation, [&] {
        const int at = cboCategory->currentIndex();
        if (at > 0) ChosenCategory = ItemData(cboCategory, at);
    });
    EnableChoice = optLeaveIntact->isChecked() ? -1 : optEnable->isChecked() ? 1 : 0;
    if (!optLeaveIntact->isChecked() && !optEnable->isChecked() && !optDisable->isChecked())
        EnableChoice = -1;
    resultTag = QStringLiteral("1");
    hide();
    accept();
}

void frmElements_CategoryChanger::cmdCancel_Click() {
    ChosenCategory = -1;
    EnableChoice = -1;
    resultTag = QStringLiteral("2");
    reject();
}

void frmElements_CategoryChanger::closeEvent(QCloseEvent* event) {
    // The frame's close box is Cancel; the window stays for the next use.
    event->ignore();
    cmdCancel_Click();
}

}  // namespace brivon
