// The spot card's window and its record: building and placing the controls, loading a campaign,
// the completeness check, saving, and every way of leaving the card.
#include "commercials/frmSpots_SpotCard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>

#include "audio/bnMixMarker.h"
#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmMinimized.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Transaction.h"
#include "shell/BrivonTaskBar.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon {

using StringManipulation::NoQuotesText;

namespace {

// The pointer becomes null by itself when the window is destroyed, so a card that was unloaded is
// not mistaken for a live one.
QPointer<frmSpots_SpotCard> g_instance;
// Held outside the window, so the hook outlives a card that is unloaded and serves the next one.
// leave() falls back to the control panel while it is empty.
frmSpots_SpotCard::IndexReturn g_indexReturn;

// Sizes are in twips, and the layout table depends on them. The bottom bar starts at 11087 and is
// 600 high, which ends at 11687, the window's height; a new kHeight needs a new top for frDownBar.
constexpr int kWidth = 15002;
constexpr int kHeight = 11687;
constexpr int kPageWidth = 14400;
constexpr int kPageHeight = 9300;
constexpr int kTaskBarHeight = 900;

// Every control of the card: pages and bars first, then the controls inside them (relative to
// their page).
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, kWidth, kTaskBarHeight}, kAnchorSize, kAnchorNone},
    {"frMainWindow", {300, 1000, kPageWidth, kPageHeight}},
    {"frSpotProgramming", {90, 1050, 14820, 9900}, kAnchorSize, kAnchorSize},
    {"frPresets", {60, 2520, 4200, 6000}},
    {"frDownBar", {0, 11087, kWidth, 600}, kAnchorSize, kAnchorFar},
    // main page, top: the general data in two columns
    {"lblSpotTitle", {120, 120, 1800, 330}},
    {"txtSpotTitle", {1980, 120, 4410, 330}},
    {"lblClient", {120, 540, 1800, 330}},
    {"txtClient", {1980, 540, 3000, 330}},
    {"cmdFindClient", {5040, 540, 660, 330}},
    {"cmdNewClient", {5730, 540, 660, 330}},
    {"lblAdCompany", {120, 960, 1800, 330}},
    {"txtAdCompany", {1980, 960, 3000, 330}},
    {"cmdFindCompany", {5040, 960, 660, 330}},
    {"cmdNewCompany", {5730, 960, 660, 330}},
    {"lblMediaShop", {120, 1380, 1800, 330}},
    {"txtMediaShop", {1980, 1380, 3000, 330}},
    {"cmdFindMediaShop", {5040, 1380, 660, 330}},
    {"cmdNewMediaShop", {5730, 1380, 660, 330}},
    {"lblAgreementCost", {120, 1800, 1800, 330}},
    {"txtAgreementCost", {1980, 1800, 2000, 330}},
    {"lblSystemCurrency", {4040, 1800, 600, 330}},
    {"lblActivity", {120, 2220, 1800, 330}},
    {"cboActivity", {1980, 2220, 4410, 330}},
    {"lblCategory", {120, 2640, 1800, 330}},
    {"cboCategory", {1980, 2640, 4410, 330}},
    {"lblStatus", {6600, 120, 1700, 330}},
    {"cboStatus", {8340, 120, 3000, 330}},
    {"lblStartDate", {6600, 540, 1700, 330}},
    {"txtStarts", {8340, 540, 3000, 330}},
    {"cmdSelectStart", {11400, 540, 1200, 330}},
    {"lblExpireDate", {6600, 960, 1700, 330}},
    {"txtExpires", {8340, 960, 3000, 330}},
    {"cmdSelectExpire", {11400, 960, 1200, 330}},
    {"lblRefCode", {6600, 1380, 1700, 330}},
    {"txtRefCode", {8340, 1380, 3000, 330}},
    {"lblProgrammingBasis", {6600, 1800, 1700, 330}},
    {"cboProgrammingBasis", {8340, 1800, 3000, 330}},
    {"lblSpecificRandom", {6600, 2220, 1700, 330}},
    {"cboSpecificRandom", {8340, 2220, 3000, 330}},
    {"lblComments", {6600, 2640, 1700, 330}},
    {"txtComments", {8340, 2640, 5940, 750}},
    // main page, the files list, then the message board beside the file panel
    {"lblAudioFiles", {120, 3120, 1800, 330}},
    {"lblFilename", {120, 3540, 1800, 330}},
    {"cboFilename", {1980, 3540, 5400, 330}},
    {"cmdAddFile", {7440, 3540, 900, 330}},
    {"cmdReplace", {8400, 3540, 900, 330}},
    {"cmdDeleteFile", {9360, 3540, 900, 330}},
    {"lblDaysHoursBroadcasted", {10800, 3510, 3480, 390}},
    {"lblMessageBoardTitle", {120, 4020, 3900, 330}},
    {"lblMessageBoard", {120, 4380, 3900, 4800}},
    {"frDecks", {4140, 4020, 10140, 5160}},
    {"lblFileAlias", {120, 60, 1500, 330}},
    {"txtFileAlias", {1680, 60, 2700, 330}},
    {"lblDiduzudovoCode", {4500, 60, 1700, 330}},
    {"txtDiduzudovoCode", {6240, 60, 1980, 330}},
    {"chkMetavalomeno", {8280, 60, 1800, 330}},
    {"lblRDS", {120, 450, 1500, 330}},
    {"txtRDS0", {1680, 450, 800, 330}},
    {"txtRDS1", {2520, 450, 800, 330}},
    {"txtRDS2", {3360, 450, 800, 330}},
    {"txtRDS3", {4200, 450, 800, 330}},
    {"txtRDS4", {5040, 450, 800, 330}},
    {"txtRDS5", {5880, 450, 800, 330}},
    {"txtRDS6", {6720, 450, 800, 330}},
    {"txtRDS7", {7560, 450, 800, 330}},
    {"txtRDS8", {8400, 450, 800, 330}},
    {"txtRDS9", {9240, 450, 800, 330}},
    {"bnBigMonitor", {120, 840, 9600, 4260}},
    // programming page: the grid, the preview of the current cell's break on its right
    {"grdProgram", {120, 540, 10380, 8700}, kAnchorSize, kAnchorSize},
    {"cboFileAlias", {120, 120, 3000, 330}},
    {"cboPriority", {3240, 120, 3600, 330}},
    {"cmdSet", {6960, 120, 1500, 330}},
    {"chkAutoPreviewBreaks", {10620, 120, 4080, 330}, kAnchorFar, kAnchorNone},
    {"lblSpotsPacket", {10620, 540, 4080, 1200}, kAnchorFar, kAnchorNone},
    {"grdBreaks", {10620, 1800, 4080, 7440}, kAnchorFar, kAnchorSize},
    {"lblSpotsCount", {120, 9390, 4200, 330}, kAnchorNone, kAnchorFar},
    {"cmdLoadPreset", {4440, 9330, 1500, 420}, kAnchorNone, kAnchorFar},
    {"cmdSavePreset", {6000, 9330, 1500, 420}, kAnchorNone, kAnchorFar},
    {"cmdClearAll", {7560, 9330, 1500, 420}, kAnchorNone, kAnchorFar},
    {"cmdMassChangePriority", {9120, 9330, 2400, 420}, kAnchorNone, kAnchorFar},
    {"cmdBack", {13200, 9330, 1500, 420}, kAnchorFar, kAnchorFar},
    // presets panel, over the programming page
    {"lblPresets", {120, 120, 3960, 330}},
    {"grdPresets", {120, 480, 3960, 4200}},
    {"cmdPresetToDay", {120, 4800, 1920, 420}},
    {"cmdSetToAllDays", {2160, 4800, 1920, 420}},
    {"cmdDelete", {120, 5340, 1920, 420}},
    {"cmdCancelPresets", {2160, 5340, 1920, 420}},
    // bottom bar
    {"cmdOK", {11880, 90, 1500, 420}, kAnchorFar, kAnchorNone},
    {"cmdCancel", {13440, 90, 1500, 420}, kAnchorFar, kAnchorNone},
};

// The constructor reads the preview switch under this key and the destructor writes it back there,
// so both must use the same path.
const QString kGeneralProperties = QStringLiteral("\\General Properties");

// Creates a child widget and names it in one step. The name is more than a label: placeControls
// finds the widget by it in kPlaces and command() finds a button's action by it. Text is applied
// to labels, check boxes and enhanced buttons; for other widget types the argument has no effect.
template <class W>
W* make(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if constexpr (std::is_same_v<W, QLabel> || std::is_same_v<W, QCheckBox>)
        w->setText(text);
    else if constexpr (std::is_same_v<W, ui::EnhancedButton>)
        w->setCaption(text);
    return w;
}

}  // namespace

// --- Shared helpers -------------------------------------------------------------------------

QString spotDateText(OleDate value) {
    // The value that stands for no expiry is tested first, since formatting it would show it as an
    // ordinary date.
    if (Commercials::isNeverExpiry(value.value())) return LangText(QStringLiteral("Never"));
    return DateFormat::format(value, QStringLiteral("Short Date")) + QStringLiteral("  ") +
           DateFormat::format(value, QStringLiteral("Short Time"));
}

// A box whose property was never set gives an empty string, which the readers of this value treat
// as no reference or no date.
QString frmSpots_SpotCard::hiddenValue(const QWidget* box) {
    return box->property("HiddenValue").toString();
}

void frmSpots_SpotCard::setHiddenValue(QWidget* box, const QString& value) {
    box->setProperty("HiddenValue", value);
}

// The date comes from the hidden number and not from the shown text, which depends on the language
// and the regional format.
OleDate frmSpots_SpotCard::start() const {
    const QString v = hiddenValue(txtStarts);
    return v.isEmpty() ? OleDate() : OleDate(v.toDouble());
}

OleDate frmSpots_SpotCard::expiry() const {
    const QString v = hiddenValue(txtExpires);
    return v.isEmpty() ? OleDate() : OleDate(v.toDouble());
}

// The hidden value is stored before the text, because setText fires textChanged and its handler
// should find the new date already in place. An empty date clears both. Seventeen digits keep the
// double exact, so saving an untouched date writes the same value again.
void frmSpots_SpotCard::setStart(OleDate value) {
    setHiddenValue(txtStarts,
                   value.isEmpty() ? QString() : QString::number(value.value(), 'g', 17));
    txtStarts->setText(value.isEmpty() ? QString() : spotDateText(value));
}

void frmSpots_SpotCard::setExpiry(OleDate value) {
    setHiddenValue(txtExpires,
                   value.isEmpty() ? QString() : QString::number(value.value(), 'g', 17));
    txtExpires->setText(value.isEmpty() ? QString() : spotDateText(value));
}

void frmSpots_SpotCard::setIndexReturn(IndexReturn hook) { g_indexReturn = std::move(hook); }

// --- The window -----------------------------------------------------------------------------

frmSpots_SpotCard::frmSpots_SpotCard() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmSpots_SpotCard"));
    setWindowTitle(QStringLiteral("Spot Card"));
    // The controls must exist with their names before placeControls can look them up, and before
    // the language and colour passes walk over the window. buildControls also connects the
    // signals, so filling the lists further down already runs their handlers.
    buildControls();
    resizeToTwips(this, kWidth, kHeight);
    placeControls(this, kPlaces, &m_anchors);
    const QString load = QStringLiteral("frmSpots_SpotCard.Form_Load ");
    // Each step has its own guard, so a failure in one, such as the colours, still leaves a usable
    // card.
    skipOnError(load, [&] {
        m_sizeLimit.Init(this);
        m_sizeLimit.setMinWidth(1000);
        m_sizeLimit.setMinHeight(760);
    });
    skipOnError(load, [&] { ShowLocal(this); });
    SetLang();
    skipOnError(load, [&] { SetColors(this, true); });
    FillCombos();
    skipOnError(load,
                [&] { BrivonTaskBar1->setTitleText(LangText(QStringLiteral("lbAddAnalysis"))); });
    skipOnError(
        load, [&] { txtComments->setToolTip(LangText(QStringLiteral("lblCommentsNotPrinted"))); });
    skipOnError(load, [&] { bnBigMonitor->InitializeControl(); });
    txtAgreementCost->setText(QStringLiteral("0"));
    lblSystemCurrency->setText(StringManipulation::GetCurrencySymbol());
    // The stored text may be " 1" with a leading blank, as the destructor writes it. Val skips the
    // blank and gives 1, so anything other than zero checks the box.
    skipOnError(load, [&] {
        const QVariant v =
            SettingsRegistry().GetValue(RegistryRootKey() + kGeneralProperties,
                                        QStringLiteral("AutoPerviewSpotList"), QStringLiteral("0"));
        chkAutoPreviewBreaks->setChecked(vb::Val(v.toString()) != 0);
    });
    // Called directly so the page matches the loaded state even when setChecked changed nothing
    // and sent no signal.
    chkAutoPreviewBreaks_Click();
    // One row with one cell, so that WeekBuffer has a first row before a campaign is loaded.
    WeekBuffer = {QVector<WeekCell>(1)};
    frSpotProgramming->hide();
    frPresets->hide();
    frDecks->hide();
}

// The check box can still be read here: Qt deletes child widgets in the base class destructor,
// which runs after this body.
frmSpots_SpotCard::~frmSpots_SpotCard() {
    // What the preview switch was left at, as " 1" or " 0".
    skipOnError("frmSpots_SpotCard.Form_Unload ", [&] {
        SettingsRegistry().SetValue(
            RegistryRootKey() + kGeneralProperties, QStringLiteral("AutoPerviewSpotList"),
            chkAutoPreviewBreaks->isChecked() ? QStringLiteral(" 1") : QStringLiteral(" 0"),
            REG_SZ);
    });
}

frmSpots_SpotCard* frmSpots_SpotCard::instance() { return windowInstance(g_instance); }
bool frmSpots_SpotCard::loaded() { return isLoaded(g_instance); }

// Creates the controls, then connects them. frPresets is a sibling created after
// frSpotProgramming, so it lies above that page when both are visible.
void frmSpots_SpotCard::buildControls() {
    BrivonTaskBar1 = new BrivonTaskBar(this);
    BrivonTaskBar1->setObjectName(QStringLiteral("BrivonTaskBar1"));
    frMainWindow = make<QFrame>(this, "frMainWindow");
    frSpotProgramming = make<QFrame>(this, "frSpotProgramming");
    frPresets = make<QFrame>(this, "frPresets");
    frPresets->setFrameShape(QFrame::Panel);
    frDownBar = make<QFrame>(this, "frDownBar");
    QWidget* m = frMainWindow;

    lblSpotTitle = make<QLabel>(m, "lblSpotTitle", QStringLiteral("Spot General Title:"));
    txtSpotTitle = make<QLineEdit>(m, "txtSpotTitle");
    txtSpotTitle->setMaxLength(49);
    lblStatus = make<QLabel>(m, "lblStatus", QStringLiteral("Current Status:"));
    cboStatus = make<QComboBox>(m, "cboStatus");
    // For boxes filled by the program. What they show is a name or a formatted date, while the
    // value to be saved sits in the hidden property, so typing in them would have no meaning.
    auto readOnly = [](QLineEdit* box) {
        box->setReadOnly(true);
        return box;
    };
    lblClient = make<QLabel>(m, "lblClient", QStringLiteral("Client"));
    txtClient = readOnly(make<QLineEdit>(m, "txtClient"));
    cmdFindClient = make<ui::EnhancedButton>(m, "cmdFindClient", QStringLiteral("Select"));
    cmdNewClient = make<ui::EnhancedButton>(m, "cmdNewClient", QStringLiteral("New"));
    lblAdCompany = make<QLabel>(m, "lblAdCompany", QStringLiteral("Ad Company"));
    txtAdCompany = readOnly(make<QLineEdit>(m, "txtAdCompany"));
    cmdFindCompany = make<ui::EnhancedButton>(m, "cmdFindCompany", QStringLiteral("Select"));
    cmdNewCompany = make<ui::EnhancedButton>(m, "cmdNewCompany", QStringLiteral("New"));
    lblMediaShop = make<QLabel>(m, "lblMediaShop", QStringLiteral("Media Shop"));
    txtMediaShop = readOnly(make<QLineEdit>(m, "txtMediaShop"));
    cmdFindMediaShop = make<ui::EnhancedButton>(m, "cmdFindMediaShop", QStringLiteral("Select"));
    cmdNewMediaShop = make<ui::EnhancedButton>(m, "cmdNewMediaShop", QStringLiteral("New"));
    lblAgreementCost = make<QLabel>(m, "lblAgreementCost", QStringLiteral("Agreement Cost"));
    txtAgreementCost = make<QLineEdit>(m, "txtAgreementCost");
    txtAgreementCost->setMaxLength(20);
    lblSystemCurrency = make<QLabel>(m, "lblSystemCurrency", QStringLiteral("$"));
    lblActivity = make<QLabel>(m, "lblActivity", QStringLiteral("Activity"));
    cboActivity = make<QComboBox>(m, "cboActivity");
    lblCategory = make<QLabel>(m, "lblCategory", QStringLiteral("Category"));
    cboCategory = make<QComboBox>(m, "cboCategory");
    lblStartDate = make<QLabel>(m, "lblStartDate", QStringLiteral("Starts"));
    txtStarts = readOnly(make<QLineEdit>(m, "txtStarts"));
    cmdSelectStart = make<ui::EnhancedButton>(m, "cmdSelectStart", QStringLiteral("Select"));
    lblExpireDate = make<QLabel>(m, "lblExpireDate", QStringLiteral("Expires"));
    txtExpires = readOnly(make<QLineEdit>(m, "txtExpires"));
    cmdSelectExpire = make<ui::EnhancedButton>(m, "cmdSelectExpire", QStringLiteral("Select"));
    lblRefCode = make<QLabel>(m, "lblRefCode", QStringLiteral("Reference Code"));
    txtRefCode = make<QLineEdit>(m, "txtRefCode");
    txtRefCode->setMaxLength(20);
    lblComments = make<QLabel>(m, "lblComments", QStringLiteral("Comments"));
    txtComments = make<QPlainTextEdit>(m, "txtComments");
    lblProgrammingBasis =
        make<QLabel>(m, "lblProgrammingBasis", QStringLiteral("Programming Basis"));
    cboProgrammingBasis = make<QComboBox>(m, "cboProgrammingBasis");
    lblSpecificRandom = make<QLabel>(m, "lblSpecificRandom", QStringLiteral("Files Order"));
    cboSpecificRandom = make<QComboBox>(m, "cboSpecificRandom");
    lblMessageBoardTitle = make<QLabel>(m, "lblMessageBoardTitle", QStringLiteral("Message Board"));
    lblMessageBoard = make<QLabel>(m, "lblMessageBoard", QStringLiteral("Fields Not Adjusted:"));
    lblMessageBoard->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessageBoard->setWordWrap(true);
    lblMessageBoard->setFrameShape(QFrame::Panel);

    lblAudioFiles = make<QLabel>(m, "lblAudioFiles", QStringLiteral("Audio Files"));
    lblFilename = make<QLabel>(m, "lblFilename", QStringLiteral("Filename:"));
    cboFilename = make<QComboBox>(m, "cboFilename");
    cmdAddFile = make<ui::EnhancedButton>(m, "cmdAddFile", QStringLiteral("New"));
    cmdReplace = make<ui::EnhancedButton>(m, "cmdReplace", QStringLiteral("Replace"));
    cmdDeleteFile = make<ui::EnhancedButton>(m, "cmdDeleteFile", QStringLiteral("Delete"));
    frDecks = make<QFrame>(m, "frDecks");
    frDecks->setFrameShape(QFrame::StyledPanel);
    lblFileAlias = make<QLabel>(frDecks, "lblFileAlias", QStringLiteral("File Alias:"));
    txtFileAlias = make<QLineEdit>(frDecks, "txtFileAlias");
    lblDiduzudovoCode =
        make<QLabel>(frDecks, "lblDiduzudovoCode", QStringLiteral("DiduZudovoCode:"));
    txtDiduzudovoCode = make<QLineEdit>(frDecks, "txtDiduzudovoCode");
    chkMetavalomeno =
        make<QCheckBox>(frDecks, "chkMetavalomeno", QStringLiteral("Varied Duration"));
    lblRDS = make<QLabel>(frDecks, "lblRDS", QStringLiteral("RDS TEXT"));
    // The names txtRDS0 to txtRDS9 are built here and must match the rows of kPlaces. The "Index"
    // property tells the ten boxes apart.
    for (int k = 0; k < 10; ++k) {
        txtRDS[k] = new QLineEdit(frDecks);
        txtRDS[k]->setObjectName(QStringLiteral("txtRDS%1").arg(k));
        txtRDS[k]->setProperty("Index", k);
    }
    bnBigMonitor = new bnMixMarker(frDecks);
    bnBigMonitor->setObjectName(QStringLiteral("bnBigMonitor"));
    // A button in spite of its prefix; command() opens the programming page through it.
    lblDaysHoursBroadcasted = make<ui::EnhancedButton>(
        m, "lblDaysHoursBroadcasted", QStringLiteral("Days / Hours Broadcasted >>"));

    QWidget* p = frSpotProgramming;
    grdProgram = new ui::DataGrid(p);
    grdProgram->setObjectName(QStringLiteral("grdProgram"));
    grdProgram->setEditable(false);
    grdProgram->setSortable(false);
    grdProgram->setSelectCells(true);
    grdProgram->addStyle(QStringLiteral("Time"), {Qt::white, QColor(64, 64, 64), true, {}});
    grdProgram->addStyle(QStringLiteral("NotValid"),
                         {QColor(128, 128, 128), QColor(220, 220, 220), {}, {}});
    // Styles are looked up by name, so code that colours the grid's cells must use exactly these
    // words.
    grdProgram->addStyle(QStringLiteral("Default"), {Qt::black, Qt::white, {}, {}});
    grdProgram->addStyle(QStringLiteral("Selected"), {Qt::white, QColor(0, 128, 0), true, {}});
    grdProgram->addStyle(QStringLiteral("OtherSelection"),
                         {Qt::black, QColor(255, 200, 120), {}, {}});
    cboFileAlias = make<QComboBox>(p, "cboFileAlias");
    cboPriority = make<QComboBox>(p, "cboPriority");
    cmdSet = make<ui::EnhancedButton>(p, "cmdSet", QStringLiteral("SET TIMES"));
    cmdSet->setKind(ui::EnhancedButton::Kind::Toggle);
    lblSpotsCount = make<QLabel>(p, "lblSpotsCount");
    chkAutoPreviewBreaks =
        make<QCheckBox>(p, "chkAutoPreviewBreaks", QStringLiteral("Preview Selected Break"));
    cmdBack = make<ui::EnhancedButton>(p, "cmdBack", QStringLiteral("<< Back"));
    // Has to come before the loop that connects the buttons, which reaches just the buttons that
    // exist at that moment. The preset buttons, for one, are not created in this method.
    buildProgrammingTools();
    cmdOK = make<ui::EnhancedButton>(frDownBar, "cmdOK", QStringLiteral("OK"));
    cmdCancel = make<ui::EnhancedButton>(frDownBar, "cmdCancel", QStringLiteral("Cancel"));

    // Buttons: one dispatcher by name.
    for (ui::EnhancedButton* b : findChildren<ui::EnhancedButton*>())
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
    connect(BrivonTaskBar1, &BrivonTaskBar::ExitClicked, this, [this] { TaskBarClose(); });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this, [this] { Minimize(this); });

    // Lists and boxes.
    connect(cboActivity, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cboActivity_Click(); });
    connect(cboCategory, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { CheckData(); });
    connect(cboStatus, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cboStatus_Click(); });
    connect(cboSpecificRandom, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cboSpecificRandom_Click(); });
    // currentIndexChanged is sent for changes made by the program as well as by the user, so
    // loading a campaign runs these handlers too. It is not sent when the index stays the same.
    connect(cboProgrammingBasis, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { cboProgrammingBasis_Change(i); });
    connect(grdProgram, &ui::DataGrid::mousePressed, this,
            [this](Qt::MouseButton b, int row, int column) { CellAction(b, row, column); });
    // A double click counts as one more left press on the same cell, so quick clicking in the grid
    // does not lose a step.
    connect(grdProgram, &ui::DataGrid::doubleClicked, this,
            [this](int row, int column) { CellAction(Qt::LeftButton, row, column); });
    connect(txtSpotTitle, &QLineEdit::textChanged, this, [this](const QString& title) {
        BrivonTaskBar1->setTitleText(LangText(QStringLiteral("lbAddAnalysis")) + u' ' + title);
        CheckData();
    });
    for (QLineEdit* box : {txtClient, txtAdCompany, txtRefCode})
        connect(box, &QLineEdit::textChanged, this, [this] { CheckData(); });
    connect(txtComments, &QPlainTextEdit::textChanged, this, [this] { CheckData(); });
    connect(txtStarts, &QLineEdit::textChanged, this,
            [this] { dateBoxChanged(txtStarts, "in frmSpots_SpotCard.txtStarts_Change "); });
    connect(txtExpires, &QLineEdit::textChanged, this,
            [this] { dateBoxChanged(txtExpires, "in frmSpots_SpotCard.txtExpires_Change "); });
    // While m_loadingFiles is set, the changes made by filling the list are ignored. Clearing the
    // list outside that time gives index -1: no file is opened, but CheckData still runs, since
    // the message board reports a campaign without files.
    connect(cboFilename, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!m_loadingFiles && i >= 0) EditFile(cboFilename->itemData(i).toDouble());
        if (!m_loadingFiles) CheckData();
    });
    connect(cboFileAlias, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { RefreshTheGrid(); });
    // textChanged also follows setText, so code that fills the alias box raises this flag too and
    // has to lower it afterwards if the text came from the database.
    connect(txtFileAlias, &QLineEdit::textChanged, this, [this] { AliasChanged = true; });
    connect(bnBigMonitor, &bnMixMarker::UserChangedSomething, this, [this] { CuesChanged = true; });
}

// Looks the button's name up in a table of member functions and stops at the first match. To add a
// button, give it a name, a row here and a row in kPlaces.
void frmSpots_SpotCard::command(const QString& name) {
    struct Command {
        const char* button;
        void (frmSpots_SpotCard::*run)();
    };
    static const Command kCommands[] = {
        {"cmdOK", &frmSpots_SpotCard::cmdOK_Click},
        {"cmdCancel", &frmSpots_SpotCard::cmdCancel_Click},
        {"cmdBack", &frmSpots_SpotCard::cmdBack_Click},
        {"cmdFindClient", &frmSpots_SpotCard::cmdFindClient_Click},
        {"cmdFindCompany", &frmSpots_SpotCard::cmdFindCompany_Click},
        {"cmdFindMediaShop", &frmSpots_SpotCard::cmdFindMediaShop_Click},
        {"cmdNewClient", &frmSpots_SpotCard::cmdNewClient_Click},
        {"cmdNewCompany", &frmSpots_SpotCard::cmdNewCompany_Click},
        {"cmdNewMediaShop", &frmSpots_SpotCard::cmdNewMediaShop_Click},
        {"cmdSelectStart", &frmSpots_SpotCard::cmdSelectStart_Click},
        {"cmdSelectExpire", &frmSpots_SpotCard::cmdSelectExpire_Click},
        {"cmdAddFile", &frmSpots_SpotCard::AddFile},
        {"cmdReplace", &frmSpots_SpotCard::ReplaceFile},
        {"cmdDeleteFile", &frmSpots_SpotCard::DeleteCurrentFile},
        {"lblDaysHoursBroadcasted", &frmSpots_SpotCard::lblDaysHoursBroadcasted_Click},
        {"cmdLoadPreset", &frmSpots_SpotCard::cmdLoadPreset_Click},
        {"cmdSavePreset", &frmSpots_SpotCard::cmdSavePreset_Click},
        {"cmdPresetToDay", &frmSpots_SpotCard::cmdPresetToDay_Click},
        {"cmdSetToAllDays", &frmSpots_SpotCard::cmdSetToAllDays_Click},
        {"cmdDelete", &frmSpots_SpotCard::cmdDeletePreset_Click},
        {"cmdCancelPresets", &frmSpots_SpotCard::cmdCancelPresets_Click},
        {"cmdClearAll", &frmSpots_SpotCard::cmdClearAll_Click},
        {"cmdMassChangePriority", &frmSpots_SpotCard::cmdMassChangePriority_Click},
    };
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.button)) {
            (this->*c.run)();
            // A new or deleted file can change the "no file" line of the message board, so the
            // check runs again after the action.
            if (name == QLatin1String("cmdAddFile")) CheckData();
            if (name == QLatin1String("cmdDeleteFile")) {
                CheckData();
                // Cancel goes off after a delete command and comes back when GetSpotAnalysis loads
                // a campaign. OK, the task bar and the window's close remain as ways out.
                cmdCancel->setEnabled(false);
            }
            return;
        }
}

void frmSpots_SpotCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The main page stays centred, a little above the middle, below the task bar.
    const QRect page = twipsRectToPixels({0, 0, kPageWidth, kPageHeight});
    const int taskBar = twipsRectToPixels({0, 0, 0, kTaskBarHeight}).height();
    // At 15 twips to the pixel the page is 620 pixels high and the task bar 60. A window 1000 high
    // gives 380 / 2 - 13 = 177; one 760 high gives 70 - 13 = 57, which max raises to 60 so the
    // page does not slide under the bar.
    const int top = std::max(taskBar, (height() - page.height()) / 2 - 200 / 15);
    frMainWindow->move((width() - page.width()) / 2, top);
}

// The symbol is read again when the window becomes active, so a currency changed in another window
// meanwhile shows up without reopening the card.
void frmSpots_SpotCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        lblSystemCurrency->setText(StringManipulation::GetCurrencySymbol());
}

// --- Creating and loading a campaign ---------------------------------------------------------

double frmSpots_SpotCard::AddNewSpot() {
    // Builds a draft row with default references and returns its key, or 0 when a needed table is
    // empty or the insert fails. The row is in the database from then on, before the user has
    // confirmed anything; deleteNewCampaign is what removes it.
    const QString location = QStringLiteral("in frmSpots_SpotCard.AddNewSpot ");
    // The default row of a table, else its first row; 0 after the message when it is empty.
    auto defaultOf = [&](const char* table, const char* message, bool* ok) -> double {
        *ok = false;
        double id = 0;
        guarded(location, [&] {
            // With several rows marked as default, the one with the lowest AUID wins, which keeps
            // the choice the same from call to call.
            auto q = dbaccess::run(
                QStringLiteral("SELECT AUID FROM %1 WHERE fldDefault <> 0 ORDER BY AUID")
                    .arg(QLatin1String(table)));
            if (!q->ok()) throw std::runtime_error(q->error().toStdString());
            if (q->next()) {
                id = q->value(0).toDouble();
                *ok = true;
                return;
            }
            // No row is marked, so the oldest key serves as the default. Rows 4 and 9 without a
            // mark give 4.
            auto all = dbaccess::run(
                QStringLiteral("SELECT AUID FROM %1 ORDER BY AUID").arg(QLatin1String(table)));
            if (!all->ok()) throw std::runtime_error(all->error().toStdString());
            if (all->next()) {
                id = all->value(0).toDouble();
                *ok = true;
                return;
            }
            ShowMessageBox(QLatin1String(message), QStringLiteral("Brivon"), MsgIcon::None);
        });
        // The caller goes by ok and not by this number; after an error or an empty table, ok stays
        // false and id stays 0.
        return id;
    };
    bool ok = false;
    const double activity = defaultOf(
        "Com_Occupations",
        "No occupation defined in spots properties. Brivon cannot set a default occupation. Please "
        "add an occupation and try again",
        &ok);
    // The early exits come before the insert, so an incomplete setup leaves no half-filled
    // campaign behind.
    if (!ok) return 0;
    // The category comes from SPOTS_DataModule and not from defaultOf, so it has no early exit
    // here.
    SPOTS_DataModule::GetDefaultCategory();
    const double category = SPOTS_DataModule::DefaultCategoryID();
    const double client = defaultOf(
        "Com_Clients",
        "No clients defined in spots properties. Brivon cannot set a default client. Please add a "
        "client and try again",
        &ok);
    if (!ok) return 0;
    const double company = defaultOf(
        "Com_AddCompanies",
        "No occupation Ad Company in spots properties. Brivon cannot set a default Ad Company. "
        "Please add an Ad Company and try again",
        &ok);
    if (!ok) return 0;
    // The draft starts today and runs to 23:59 of the thirtieth day after: 1439 / 1440 is a day
    // less one minute. Created on 1 March, it expires on 31 March at 23:59.
    const OleDate today = Clock::today();
    qint64 id = 0;
    guarded(location, [&] {
        QString error;
        if (!db::insertRow(MainConnection(), QStringLiteral("Com_List"),
                           {{QStringLiteral("fldStatus"), Commercials::kStatusDraft},
                            {QStringLiteral("fldTitle"), QStringLiteral("NEW SPOT")},
                            {QStringLiteral("fldClientRef"), client},
                            {QStringLiteral("fldAddCompanyRef"), company},
                            {QStringLiteral("fldCategory"), category},
                            {QStringLiteral("fldOccupation"), activity},
                            {QStringLiteral("fldStarts"), today},
                            {QStringLiteral("fldExpires"), today.addDays(30 + 1439.0 / 1440)},
                            {QStringLiteral("fldBroadcastBasis"), Commercials::kBasisWeekly}},
                           &id, &error))
            throw std::runtime_error(error.toStdString());
    });
    // Still 0 if the insert failed, which GetSpotAnalysis takes as no new campaign.
    return static_cast<double>(id);
}

// Loads a campaign into the card and returns 0, or 1 when its row cannot be read. A SpotID of 0
// creates a draft first and then loads it like an existing one, so both cases share the code
// below.
qint16 frmSpots_SpotCard::GetSpotAnalysis(qint32 SpotID) {
    double key = SpotID;
    if (SpotID == 0) {
        key = guardedOr("in frmSpots_SpotCard.GetSpotAnalysis", 0.0, [&] { return AddNewSpot(); });
        // Marks a row that exists just because the card was opened. Cancel, the task bar and the
        // window's close delete such a campaign instead of keeping it.
        IsNewSpot = key != 0;
    } else {
        IsNewSpot = false;
    }
    constexpr char kStep[] = "frmSpots_SpotCard.GetSpotAnalysis ";
    frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
    skipOnError(kStep, [&] {
        wait->ProgressBar->setValue(0);
        wait->MainLabel->setText(LangText(QStringLiteral("PleaseWait")));
        wait->ShowModeless(this);
        QApplication::processEvents();
    });
    cmdCancel->setEnabled(true);
    ProgrammingChanged = false;
    closePresets();

    auto q = dbaccess::run(QStringLiteral("SELECT * FROM Com_List WHERE AUID = :id"),
                           {{QStringLiteral("id"), key}});
    // A draft that could not be created arrives here with key 0 and ends with the same message as
    // a campaign deleted meanwhile. CurrentSpotID still has its former value at this point.
    if (!q->ok() || !q->next()) {
        Message(LangText(QStringLiteral("msgCannotCreateNewRecord")));
        wait->hide();
        QApplication::processEvents();
        return 1;
    }
    // Set once the row is known to exist, and needed by the loading steps below as well as by
    // saving and deleting.
    CurrentSpotID = key;
    // Each field is set from the row; the change handlers rewrite the message board.
    auto refBox = [&](QLineEdit* box, const char* column, bool client) {
        // The box shows the name and the hidden property keeps the key. A Null reference empties
        // both, and SaveSpotAnalysis turns the empty hidden value back into Null, so a missing
        // reference survives a load and a save.
        const QVariant ref = q->value(QLatin1String(column));
        const bool empty = !ref.isValid() || ref.isNull();
        box->setText(empty ? QString()
                           : (client ? SPOTS_DataModule::GetClientName(ref)
                                     : SPOTS_DataModule::GetAdCompanyName(ref)));
        setHiddenValue(box, empty ? QString() : QString::number(ref.toLongLong()));
    };
    // A guard around each field lets the rest of the card load when one column holds something
    // unexpected.
    skipOnError(kStep,
                [&] { txtSpotTitle->setText(NoQuotesText(q->value(QStringLiteral("fldTitle")))); });
    skipOnError(kStep, [&] { refBox(txtClient, "fldClientRef", true); });
    skipOnError(kStep, [&] { refBox(txtAdCompany, "fldAddCompanyRef", false); });
    // Media shops get their names from the same lookup as the ad companies.
    skipOnError(kStep, [&] { refBox(txtMediaShop, "fldMediaShopRef", false); });
    skipOnError(kStep, [&] {
        const QVariant cost = q->value(QStringLiteral("fldAgreementCost"));
        txtAgreementCost->setText(
            cost.isValid() && !cost.isNull() ? vb::toText(cost).value_or(QString()) : QString());
    });
    skipOnError(kStep,
                [&] { txtRefCode->setText(NoQuotesText(q->value(QStringLiteral("fldRefCode")))); });
    // The stored number is used directly as the list index, so the entries of cboSpecificRandom
    // must keep their order. FileOrder is set here as well, because an unchanged index sends no
    // signal.
    skipOnError(kStep, [&] {
        const int order = static_cast<int>(q->integer(QStringLiteral("fldOrder")));
        cboSpecificRandom->setCurrentIndex(order);
        FileOrder = static_cast<qint16>(order);
    });
    skipOnError(kStep, [&] { wait->MainLabel->setText(LangText(QStringLiteral("Category"))); });
    skipOnError(kStep, [&] {
        cboProgrammingBasis->setEnabled(false);
        const int basis = static_cast<int>(q->integer(QStringLiteral("fldBroadcastBasis")));
        cboProgrammingBasis->setCurrentIndex(basis);
        // Disabling the list does not stop its signal, so the change handler has already run.
        // Assigning the row's value afterwards makes it the one that stands, also when the index
        // did not change.
        ProgrammingBasis = static_cast<quint8>(basis);
        cboProgrammingBasis->setEnabled(true);
    });
    skipOnError(kStep, [&] {
        const QVariant s = q->value(QStringLiteral("fldStarts"));
        const QVariant e = q->value(QStringLiteral("fldExpires"));
        setStart(s.isValid() && !s.isNull() ? OleDate(s.toDouble()) : OleDate());
        setExpiry(e.isValid() && !e.isNull() ? OleDate(e.toDouble()) : OleDate());
    });
    skipOnError(kStep, [&] {
        // The search starts at 1 because entry 0 means no choice, as CheckData also assumes.
        auto select = [](QComboBox* list, qint64 value) {
            for (int i = 1; i < list->count(); ++i)
                if (list->itemData(i).toLongLong() == value) {
                    list->setCurrentIndex(i);
                    return;
                }
        };
        select(cboCategory, q->integer(QStringLiteral("fldCategory")));
        select(cboActivity, q->integer(QStringLiteral("fldOccupation")));
    });
    skipOnError(kStep, [&] {
        // FillStatus takes no argument, so the status has to be in CurrentStatus before the list
        // is built.
        CurrentStatus = static_cast<int>(q->integer(QStringLiteral("fldStatus")));
        FillStatus();
    });
    skipOnError(kStep, [&] {
        txtComments->setPlainText(NoQuotesText(q->value(QStringLiteral("fldComments"))));
    });
    // The row has been read completely; ending the statement here frees it before the loaders
    // below run queries of their own.
    q->finish();
    LoadFilenames();
    LoadProgram(false);
    FillAliases();
    skipOnError(kStep, [&] {
        // The copied day is emptied and given the length of the week buffer's first row. Pasting
        // stays off until a day of this campaign is copied, so the programming of the former
        // campaign cannot slip into this one.
        DayCopy = QVector<WeekCell>(WeekBuffer.isEmpty() ? 1 : WeekBuffer.first().size());
        mnPasteToDay->setEnabled(false);
        mnPasteAllDays->setEnabled(false);
        if (cboPriority->count() > 0) cboPriority->setCurrentIndex(0);
    });
    wait->hide();
    // Depends on ProgrammingBasis, so it has to follow the loading of the row.
    ShowAppropriateControls();
    CheckData();
    // A new campaign goes straight to the choice of its expiry date, with the card behind it
    // already filled from the draft row.
    if (IsNewSpot) cmdSelectExpire_Click();
    return 0;
}

void frmSpots_SpotCard::ShowAppropriateControls() {
    // With that one basis the dates and the way to the programming page are switched off. They are
    // disabled and not cleared, so the stored dates remain and are saved again.
    const bool dates = ProgrammingBasis != Commercials::kBasisDiduzudovo;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblStartDate, txtStarts, cmdSelectStart, lblExpireDate,
                                         txtExpires, cmdSelectExpire, lblDaysHoursBroadcasted})
        w->setEnabled(dates);
}

// Writes what is missing to the message board and answers whether the required entries are there.
// A campaign lacking a category and a file gets two lines and false; one lacking just the file
// gets one line and true.
bool frmSpots_SpotCard::CheckData() {
    bool result = true;
    QString board;
    guarded("in frmSpots_SpotCard.CheckData", [&] {
        struct Check {
            bool failed;
            const char* key;
            bool required;
        };
        // Both lists fail at index 0 as well as at -1: the first entry stands for no choice, and
        // -1 for an empty list.
        const Check checks[] = {
            {txtClient->text().isEmpty(), "msgMissingTitle", true},
            {txtAdCompany->text().isEmpty(), "DidntEnterCompany", true},
            {txtSpotTitle->text().isEmpty(), "msgMissingTitle", true},
            {txtStarts->text().isEmpty(), "DidNotEnterStartDate", true},
            {txtExpires->text().isEmpty(), "DidntEnterEndDate", true},
            {cboCategory->currentIndex() <= 0, "DidntEnterCategory", true},
            {cboActivity->currentIndex() <= 0, "DidntEnterActivity", true},
            {cboFilename->count() == 0, "msgDidNotEnterAnyFile", false},
        };
        for (const Check& c : checks) {
            if (!c.failed) continue;
            board += LangText(QLatin1String(c.key)) + QStringLiteral("\r\n");
            if (c.required) result = false;
        }
        // An empty board is replaced by the "all filled" text, so the label also shows that the
        // check has run.
        lblMessageBoard->setText(board.isEmpty() ? LangText(QStringLiteral("msgAllFilled"))
                                                 : board);
    });
    return result;
}

// --- Saving ---------------------------------------------------------------------------------

bool frmSpots_SpotCard::SaveSpotAnalysis() {
    // The agreement cost must be an amount before anything is written; empty stores Null.
    QVariant cost;
    // Checked first because a refusal must leave the database, the status and the window
    // untouched.
    const QString costText = txtAgreementCost->text().trimmed();
    if (!costText.isEmpty()) {
        const std::optional<double> amount = vb::textToNumber(costText);
        if (!amount) {
            Message(LangText(QStringLiteral("msgAgreementCostNotAmount")));
            return false;
        }
        // Four decimals are kept: 12.34567 is stored as 12.3457.
        cost = vb::roundDecimal(*amount, 4);
    }
    // The question is put for a draft alone. Yes makes the campaign active with this save; another
    // answer saves it and leaves it a draft.
    if (CurrentStatus == Commercials::kStatusDraft &&
        YesNo(LangText(QStringLiteral("msgCurAdDisEn"))).toInt() == kMsgYes)
        CurrentStatus = Commercials::kStatusActive;

    frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
    skipOnError("frmSpots_SpotCard.SaveSpotAnalysis ", [&] {
        wait->ProgressBar->setValue(0);
        wait->MainLabel->setText(LangText(QStringLiteral("PleaseWait")));
        wait->ShowModeless(this);
        QApplication::processEvents();
    });
    // The card is disabled because processEvents and the long write would otherwise let a second
    // OK in while the first is under way. It is enabled again below on success and on failure
    // alike.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const QString title = NoQuotesText(txtSpotTitle->text());
    // An empty hidden value becomes an invalid QVariant, which is stored as Null. References go
    // back as whole numbers and dates as doubles, the forms in which they were loaded.
    auto refValue = [](const QWidget* box) -> QVariant {
        const QString v = hiddenValue(box);
        return v.isEmpty() ? QVariant() : QVariant(v.toLongLong());
    };
    auto dateValue = [](const QWidget* box) -> QVariant {
        const QString v = hiddenValue(box);
        return v.isEmpty() ? QVariant() : QVariant(v.toDouble());
    };
    // One list for both the update and the insert below, so a column added here reaches existing
    // and recreated campaigns alike.
    const db::Fields columns = {
        {QStringLiteral("fldTitle"), title},
        {QStringLiteral("fldStarts"), dateValue(txtStarts)},
        {QStringLiteral("fldExpires"), dateValue(txtExpires)},
        {QStringLiteral("fldClientRef"), refValue(txtClient)},
        {QStringLiteral("fldAddCompanyRef"), refValue(txtAdCompany)},
        {QStringLiteral("fldMediaShopRef"), refValue(txtMediaShop)},
        {QStringLiteral("fldRefCode"), NoQuotesText(txtRefCode->text())},
        {QStringLiteral("fldOrder"), FileOrder},
        {QStringLiteral("fldBroadcastBasis"), ProgrammingBasis},
        {QStringLiteral("fldCategory"), cboCategory->currentData().toLongLong()},
        {QStringLiteral("fldOccupation"), cboActivity->currentData().toLongLong()},
        {QStringLiteral("fldAgreementCost"), cost},
        {QStringLiteral("fldNumberOfSpots"), TotalSpots},
        {QStringLiteral("fldStatus"), CurrentStatus},
        // Typed on several lines, stored on one.
        {QStringLiteral("fldComments"),
         NoQuotesText(txtComments->toPlainText().replace(u'\n', QStringLiteral("\r\n")))},
    };

    // The row, the shown file, the programming and the title copy land together or not at all.
    QString error;
    bool saved = false;
    {
        db::Connection& c = MainConnection();
        // The inner block ends the transaction before the wait window closes and an error is
        // reported, so no message box waits for the user while it is open.
        db::Transaction transaction(c);
        // A failed step leaves this lambda early with error filled and without reaching commit.
        // The comma form stores the text and returns false in one statement.
        auto write = [&]() -> bool {
            if (!transaction.isActive()) return (error = transaction.error()), false;
            UpdateFile();
            auto q = dbaccess::run(QStringLiteral("SELECT fldTitle FROM Com_List WHERE AUID = :id"),
                                   {{QStringLiteral("id"), CurrentSpotID}});
            if (!q->ok()) return (error = q->error()), false;
            const bool exists = q->next();
            // The stored title is read before the update overwrites it; afterwards a change could
            // no longer be seen. A missing row counts as changed, since its files still need the
            // title.
            const bool titleChanged = !exists || dbaccess::text(q->value(0)) != title;
            q->finish();
            if (exists) {
                // A negative count means failure, while zero changed rows is accepted.
                if (db::updateRows(c, QStringLiteral("Com_List"), columns,
                                   QStringLiteral("AUID = :id"),
                                   {{QStringLiteral("id"), CurrentSpotID}}, &error) < 0)
                    return false;
            } else {
                // The row was deleted meanwhile: the card's values become a new campaign.
                qint64 id = 0;
                if (!db::insertRow(c, QStringLiteral("Com_List"), columns, &id, &error))
                    return false;
                // The new key has to be in place before the next two steps, as the title copy
                // selects the files by CurrentSpotID.
                CurrentSpotID = static_cast<double>(id);
            }
            if (!SaveProgram())
                return (error = QStringLiteral("The programming could not be saved")), false;
            // Every file row of the campaign carries a copy of the title, cut to 100 characters.
            // The copy is rewritten just when the title differs; a campaign without files changes
            // zero rows, which is no error.
            if (titleChanged &&
                db::updateRows(c, QStringLiteral("Com_Files"),
                               {{QStringLiteral("fldComTitle"), title.left(100)}},
                               QStringLiteral("fldReferencedCom = :id"),
                               {{QStringLiteral("id"), CurrentSpotID}}, &error) < 0) {
                SaveDEBUG(QStringLiteral("COMMAND ADD ERROR:") + error);
                return false;
            }
            return transaction.commit() || ((error = transaction.error()), false);
        };
        saved = write();
    }
    wait->hide();
    QApplication::processEvents();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Reported after the window and the cursor are back to normal, so the message does not appear
    // over a disabled card.
    if (!saved) ReportError(error + QStringLiteral("\r\nin frmSpots_SpotCard.SaveSpotAnalysis "));
    return saved;
}

// --- Leaving --------------------------------------------------------------------------------

void frmSpots_SpotCard::closePresets() { frPresets->hide(); }

// The player is stopped before its filename is taken away, so it does not lose the file while
// playing.
void frmSpots_SpotCard::stopPlayer() {
    skipOnError("frmSpots_SpotCard.StopPlayer ", [&] {
        bnBigMonitor->StopPlayer();
        bnBigMonitor->setFilename(QString());
    });
}

bool frmSpots_SpotCard::deleteNewCampaign() {
    // A cancelled new campaign takes its file and programming rows with it (not the audio).
    db::Connection& c = MainConnection();
    db::Transaction transaction(c);
    QString error;
    const db::Fields id = {{QStringLiteral("id"), CurrentSpotID}};
    // The chain stops at the first failure, and commit is reached after all three deletes succeed.
    // The rows that refer to the campaign go before the campaign itself. A draft without files or
    // times deletes zero rows there, which passes the test for negative counts.
    const bool ok = transaction.isActive() &&
                    db::deleteRows(c, QStringLiteral("Com_ComTimes"), QStringLiteral("ComID = :id"),
                                   id, &error) >= 0 &&
                    db::deleteRows(c, QStringLiteral("Com_Files"),
                                   QStringLiteral("fldReferencedCom = :id"), id, &error) >= 0 &&
                    db::deleteRows(c, QStringLiteral("Com_List"), QStringLiteral("AUID = :id"), id,
                                   &error) >= 0 &&
                    transaction.commit();
    if (!ok)
        ReportError((error.isEmpty() ? transaction.error() : error) +
                    QStringLiteral("\r\nin frmSpots_SpotCard.DeleteNewSpot "));
    return ok;
}

// Shows the window that comes after the card. The hook gets the campaign's key and whether its
// list is out of date; without a hook the control panel comes up, so the user is never left
// without a window.
void frmSpots_SpotCard::leave(bool refresh) {
    skipOnError("frmSpots_SpotCard.ShowIndex ", [&] {
        if (g_indexReturn) {
            g_indexReturn(static_cast<qint32>(CurrentSpotID), refresh);
        } else {
            frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
            panel->show();
            panel->raise();
        }
    });
}

void frmSpots_SpotCard::cmdOK_Click() {
    closePresets();
    // A refused or failed save keeps the card open with its contents. CurrentFileKey and the
    // player are let go after it, because the save also writes the file being shown.
    if (!SaveSpotAnalysis()) return;
    CurrentFileKey = 0;
    stopPlayer();
    leave(true);
    hide();
}

void frmSpots_SpotCard::cmdCancel_Click() {
    closePresets();
    // An existing campaign is left without saving the fields on the card. A new one is deleted,
    // since its row was inserted when the card opened.
    if (IsNewSpot) deleteNewCampaign();
    CurrentFileKey = 0;
    stopPlayer();
    leave(true);
    hide();
}

void frmSpots_SpotCard::TaskBarClose() {
    // The key is tested as well, so nothing is deleted when no campaign was loaded. The result
    // feeds the refresh below: an existing campaign, or a failed delete, leaves the index's list
    // as it is.
    const bool deleted = IsNewSpot && CurrentSpotID != 0 && deleteNewCampaign();
    closePresets();
    CurrentFileKey = 0;
    // The index lists the deleted draft until it is refreshed.
    leave(deleted);
    hide();
}

void frmSpots_SpotCard::cmdBack_Click() {
    // Changes pages and writes nothing; the programming is stored together with the card by
    // SaveSpotAnalysis. The events processed in between paint the hidden page away before the main
    // one appears.
    frSpotProgramming->hide();
    QApplication::processEvents();
    frMainWindow->show();
}

// Closing the window is not the same as Cancel: an existing campaign is saved, and a new one is
// deleted.
void frmSpots_SpotCard::closeEvent(QCloseEvent* event) {
    closePresets();
    stopPlayer();
    if (IsNewSpot) {
        deleteNewCampaign();
    } else if (!SaveSpotAnalysis()) {
        event->ignore();  // reported; the campaign stays on the card
        return;
    }
    leave(true);
    CurrentFileKey = 0;
    event->accept();
    // Comes last, since leave() still reads CurrentSpotID from this window.
    UnloadWindow(this);
}

}  // namespace brivon
