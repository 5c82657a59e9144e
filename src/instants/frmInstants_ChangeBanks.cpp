/*
 * Lets the user pick a palette from a grid and hands the pick back through m_chosen and resultTag.
 * A showing runs Form_Activate, which drops the previous pick and refills the grid. The arrow
 * buttons move the current row, and cmdOK_Click copies that row out before it accepts the dialog.
 * A caller reads chosenPalette after the window closes and before it is shown again, because the
 * next showing clears it.
 */
#include "instants/frmInstants_ChangeBanks.h"

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmInstants_ChangeBanks> g_instance;

// Each row holds left, top, width and height in the same units as the 4920 by 5520 window: cmdOK
// starts at 3360 and is 1440 wide, so it ends at 4800, 120 short of the right edge.
constexpr ControlPlace kPlaces[] = {
    {"ttlSelectPalette", {120, 120, 4680, 420}, kAnchorSize, kAnchorNone},
    {"grGeneral", {120, 600, 3960, 4200}, kAnchorSize, kAnchorSize},
    {"cmdGenUp", {4200, 600, 600, 600}, kAnchorFar, kAnchorNone},
    {"cmdGenDown", {4200, 1260, 600, 600}, kAnchorFar, kAnchorNone},
    {"cmdOK", {3360, 4920, 1440, 450}, kAnchorFar, kAnchorFar},
};

QString location(const char* procedure) {
    return QStringLiteral("in Brivon01_Studio.frmInstants_ChangeBanks.%1 ").arg(procedure);
}
}  // namespace

frmInstants_ChangeBanks* frmInstants_ChangeBanks::instance() { return windowInstance(g_instance); }
bool frmInstants_ChangeBanks::isLoaded() { return brivon::isLoaded(g_instance); }

frmInstants_ChangeBanks::frmInstants_ChangeBanks()
    : QDialog(nullptr), m_list(new ui::DataGrid(this)) {
    setObjectName(QStringLiteral("frmInstants_ChangeBanks"));
    setWindowTitle(QStringLiteral("Select Palette"));
    ttlSelectPalette = new QLabel(QStringLiteral("Select Palette"), this);
    ttlSelectPalette->setObjectName(QStringLiteral("ttlSelectPalette"));
    QFont big = ttlSelectPalette->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    ttlSelectPalette->setFont(big);
    grGeneral = m_list.grid();
    grGeneral->setObjectName(QStringLiteral("grGeneral"));
    cmdGenUp = new ui::EnhancedButton(QStringLiteral("\u25B2"), this);
    cmdGenUp->setObjectName(QStringLiteral("cmdGenUp"));
    cmdGenDown = new ui::EnhancedButton(QStringLiteral("\u25BC"), this);
    cmdGenDown->setObjectName(QStringLiteral("cmdGenDown"));
    cmdOK = new ui::EnhancedButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    resizeToTwips(this, 4920, 5520);
    placeControls(this, kPlaces, &m_anchors);

    connect(cmdGenUp, &QAbstractButton::clicked, this, [this] { cmdGenUp_Click(); });
    connect(cmdGenDown, &QAbstractButton::clicked, this, [this] { cmdGenDown_Click(); });
    connect(cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    connect(grGeneral, &ui::DataGrid::doubleClicked, this, [this](int, int) { cmdOK_Click(); });
}

void frmInstants_ChangeBanks::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// Only m_chosen is cleared; resultTag keeps the text of an earlier pick, so chosenPalette is what
// tells whether this showing took a palette.
void frmInstants_ChangeBanks::Form_Activate() {
    m_chosen.reset();
    guarded(location("Form_Activate"), [&] { GetPalletteTitles(); });
    guarded(location("Form_Activate"), [&] {
        ShowLocal(this);
        ttlSelectPalette->setText(LangText(QStringLiteral("ttlSelectPalette")));
    });
}

void frmInstants_ChangeBanks::GetPalletteTitles() {
    const auto palettes = PalettesModule::OpenGeneralPalettes();
    m_list.fill(palettes ? *palettes : QList<GeneralPalette>{});
}

void frmInstants_ChangeBanks::cmdGenUp_Click() {
    guarded(location("cmdGenUp_Click"), [&] { m_list.moveCurrent(-1); });
}
void frmInstants_ChangeBanks::cmdGenDown_Click() {
    guarded(location("cmdGenDown_Click"), [&] { m_list.moveCurrent(1); });
}

// With no current row m_chosen stays empty and resultTag is not written, yet the dialog is still
// accepted. A caller must therefore test chosenPalette as well as the dialog result.
void frmInstants_ChangeBanks::cmdOK_Click() {
    guarded(location("cmdOK_Click"), [&] {
        m_chosen = m_list.currentPalette();
        if (m_chosen) resultTag = QString::number(m_chosen->AUID);
    });
    accept();
}

}  // namespace brivon
