/*
 * Edits the shared backup record through a modal dialog. The constructor makes, names and connects
 * the controls, then Form_Load places them by name, reads the stored properties and lets
 * LoadScreenUpdate fill the screen. From then on edits live in the controls alone: a browse button
 * changes its folder label, and that label is the only holder of the new path. OK runs
 * SaveScreenUpdate, which checks the numbers before it copies anything into the record, and then
 * has the record stored.
 */
#include "companions/backup/frmBackupSettings.h"

#include <QRegularExpression>
#include <cmath>

#include "companions/backup/BackupPropertiesModule.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "platform/ui/CommonControls.h"

namespace brivon {

namespace {

// Place text that goes with every skipOnError call of this window.
constexpr const char* kHere = "in brivonbackup.frmBackupSettings ";

// Left, top, width and height in twips, looked up by object name, so each name must match the one
// given to make(). Controls inside a group box are placed relative to that box, which is why the
// three groups repeat the same inner offsets.
constexpr ControlPlace kPlaces[] = {
    {"frBackupPrimary", {120, 120, 7200, 1080}},
    {"chkBackupEnablePrimary", {120, 270, 6900, 300}},
    {"lblPrimaryFolderInfo", {120, 630, 6300, 300}},
    {"cmdPrimaryBrowse", {6480, 600, 600, 345}},
    {"frBackupSecondary", {120, 1320, 7200, 1080}},
    {"chkBackupEnableSecondary", {120, 270, 6900, 300}},
    {"lblSecondaryFolderInfo", {120, 630, 6300, 300}},
    {"cmdSecondaryBrowse", {6480, 600, 600, 345}},
    {"frBackupMirror", {120, 2520, 7200, 1080}},
    {"chkBackupEnableMirror", {120, 270, 6900, 300}},
    {"lblMirrorFolderInfo", {120, 630, 6300, 300}},
    {"cmdMirrorBrowse", {6480, 600, 600, 345}},
    {"lblBackupHoursInterval", {120, 3780, 5700, 300}},
    {"txtHoursInterval", {5880, 3735, 900, 345}},
    {"UpdHoursInterval", {6780, 3735, 255, 345}},
    {"lblBackupMaxNumber", {120, 4260, 5700, 600}},
    {"txtMaxBackups", {5880, 4260, 900, 345}},
    {"UpdMaxBackups", {6780, 4260, 255, 345}},
    {"cmdOK", {4320, 5040, 1410, 420}},
    {"cmdCancel", {5910, 5040, 1410, 420}},
};
// Twips as well: 120 + 7200 + 120 = 7440 leaves the same margin on both sides of the group boxes.
// The buttons end at 5040 + 420 = 5460, so 140 remain below them.
constexpr int kWindowWidth = 7440;
constexpr int kWindowHeight = 5600;

// Creates a child control that its parent owns and names it for the kPlaces lookup. The caption is
// optional, and how it is set depends on the type.
template <class W>
W* make(QWidget* parent, const char* name, const char* text = nullptr) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    // Tested at compile time, so that a type without setText(), such as a group box, can still go
    // through this template.
    if constexpr (requires(W* x) { x->setText(QString()); })
        if (text) w->setText(QString::fromUtf8(text));
    // A group box shows its caption as a title.
    if constexpr (std::is_base_of_v<QGroupBox, W>)
        if (text) w->setTitle(QString::fromUtf8(text));
    return w;
}

}  // namespace

// The control pointers have no initial value in the class, so every one of them must be set here
// before Form_Load uses them.
frmBackupSettings::frmBackupSettings(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmBackupSettings"));
    setWindowTitle(QStringLiteral("Backup Settings"));
    setModal(true);
    frBackupPrimary = make<QGroupBox>(this, "frBackupPrimary", "Primary Backup Folder");
    chkBackupEnablePrimary = make<QCheckBox>(frBackupPrimary, "chkBackupEnablePrimary", "Enable Primary Backup");
    lblPrimaryFolderInfo = make<QLabel>(frBackupPrimary, "lblPrimaryFolderInfo");
    cmdPrimaryBrowse = make<QPushButton>(frBackupPrimary, "cmdPrimaryBrowse", "...");
    frBackupSecondary = make<QGroupBox>(this, "frBackupSecondary", "Secondary Backup Folder");
    chkBackupEnableSecondary = make<QCheckBox>(frBackupSecondary, "chkBackupEnableSecondary", "Enable Secondary Backup");
    lblSecondaryFolderInfo = make<QLabel>(frBackupSecondary, "lblSecondaryFolderInfo");
    cmdSecondaryBrowse = make<QPushButton>(frBackupSecondary, "cmdSecondaryBrowse", "...");
    frBackupMirror = make<QGroupBox>(this, "frBackupMirror", "Database Mirror Folder");
    chkBackupEnableMirror = make<QCheckBox>(frBackupMirror, "chkBackupEnableMirror", "Enable Mirroring");
    lblMirrorFolderInfo = make<QLabel>(frBackupMirror, "lblMirrorFolderInfo");
    cmdMirrorBrowse = make<QPushButton>(frBackupMirror, "cmdMirrorBrowse", "...");
    lblBackupHoursInterval = make<QLabel>(this, "lblBackupHoursInterval", "Hours interval between backups");
    txtHoursInterval = make<QLineEdit>(this, "txtHoursInterval");
    UpdHoursInterval = make<ui::UpDown>(this, "UpdHoursInterval");
    UpdHoursInterval->setBuddy(txtHoursInterval);
    // SaveScreenUpdate reads the text box and not this control, so it checks the typed number for
    // itself.
    UpdHoursInterval->setRange(1, 480);
    lblBackupMaxNumber = make<QLabel>(this, "lblBackupMaxNumber",
                                      "Maximum number of  DAYS to keep backups. Older ones will be deleted.");
    lblBackupMaxNumber->setWordWrap(true);
    txtMaxBackups = make<QLineEdit>(this, "txtMaxBackups");
    UpdMaxBackups = make<ui::UpDown>(this, "UpdMaxBackups");
    UpdMaxBackups->setBuddy(txtMaxBackups);
    UpdMaxBackups->setRange(2, 30);
    cmdOK = make<QPushButton>(this, "cmdOK", "OK");
    cmdCancel = make<QPushButton>(this, "cmdCancel", "Cancel");
    connect(cmdPrimaryBrowse, &QPushButton::clicked, this, &frmBackupSettings::cmdPrimaryBrowse_Click);
    connect(cmdSecondaryBrowse, &QPushButton::clicked, this, &frmBackupSettings::cmdSecondaryBrowse_Click);
    connect(cmdMirrorBrowse, &QPushButton::clicked, this, &frmBackupSettings::cmdMirrorBrowse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmBackupSettings::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBackupSettings::cmdCancel_Click);
    // Comes last, because loading writes into controls made above.
    Form_Load();
}

frmBackupSettings::~frmBackupSettings() = default;

// Each step stands in its own skipOnError: the record must be loaded before LoadScreenUpdate shows
// it, while a trouble in placing or translating is kept apart from both.
void frmBackupSettings::Form_Load() {
    skipOnError(kHere, [&] {
        placeControls(this, kPlaces);
        resizeToTwips(this, kWindowWidth, kWindowHeight);
    });
    skipOnError(kHere, [] { LoadProperties(); });
    skipOnError(kHere, [&] {
        ShowLocal(this);
        // Set again after ShowLocal, so this title is the one that stays.
        setWindowTitle(QStringLiteral("Backup Settings"));
    });
    skipOnError(kHere, [&] { LoadScreenUpdate(); });
}

void frmBackupSettings::LoadScreenUpdate() {
    const BackupPropertiesRecord& p = BackupProperties();
    txtHoursInterval->setText(QString::number(p.HoursInterval));
    txtMaxBackups->setText(QString::number(p.MaxBackups));
    // Just the value 1 counts as on. Any other number shows an empty box, and OK then stores it as
    // 0.
    chkBackupEnablePrimary->setChecked(p.EnablePrimary == 1);
    chkBackupEnableSecondary->setChecked(p.EnableSecondary == 1);
    chkBackupEnableMirror->setChecked(p.EnableMirror == 1);
    lblPrimaryFolderInfo->setText(p.PrimaryFolder);
    lblSecondaryFolderInfo->setText(p.SecondaryFolder);
    lblMirrorFolderInfo->setText(p.MirrorFolder);
    // A long folder does not fit its label: the whole text stays at hand.
    for (QLabel* label : {lblPrimaryFolderInfo, lblSecondaryFolderInfo, lblMirrorFolderInfo})
        label->setToolTip(label->text());
}

// Reads a number from the start of the text and ignores what follows: "12 hours" gives 12, "2.5"
// gives 2, "3.5" gives 4, "1e2" gives 100 and "40000" gives none.
std::optional<qint16> frmBackupSettings::leadingInteger(const QString& text) {
    // Compiled once and kept. Digits may stand on either side of the point alone, so "5." and ".5"
    // both match.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return qint16{0};
    const double value = std::nearbyint(m.captured(1).toDouble());  // halves to even
    // The range must be tested before the cast, since converting a double that does not fit is
    // undefined. An overflowing text such as "1e999" becomes infinity and fails here too.
    if (!(value >= -32768.0 && value <= 32767.0)) return std::nullopt;
    return static_cast<qint16>(value);
}

// "/srv/backup" becomes "/srv/backup/". The root "/", an empty text and a path that already ends
// with a slash come back unchanged.
QString frmBackupSettings::chosenFolderText(const QString& chosen) {
    if (chosen.size() > 1 && !chosen.endsWith(QLatin1Char('/'))) return chosen + QLatin1Char('/');
    return chosen;
}

// Both numbers are read and checked before the first assignment, so a refusal leaves the record
// whole. A number outside 16 bits arrives as none: it raises no message, and the stored value
// stays.
bool frmBackupSettings::SaveScreenUpdate() {
    BackupPropertiesRecord& p = BackupProperties();
    const std::optional<qint16> hours = leadingInteger(txtHoursInterval->text());
    const std::optional<qint16> days = leadingInteger(txtMaxBackups->text());
    // Zero hours would back up at every tick, and negative days delete the new backup itself.
    if (hours && *hours < 1) {
        ShowMessageBox(lblBackupHoursInterval->text() + QStringLiteral(": 1 - 480"), App::title(),
                       MsgIcon::Exclamation);
        return false;
    }
    // Zero passes, so an empty days box stores 0, whereas an empty hours box is refused above.
    if (days && *days < 0) {
        ShowMessageBox(lblBackupMaxNumber->text() + QStringLiteral(": 0 - 30"), App::title(),
                       MsgIcon::Exclamation);
        return false;
    }
    // From here on nothing can be refused, and the record is filled field by field.
    if (hours) p.HoursInterval = *hours;
    if (days) p.MaxBackups = *days;
    p.EnablePrimary = chkBackupEnablePrimary->isChecked() ? 1 : 0;
    p.EnableSecondary = chkBackupEnableSecondary->isChecked() ? 1 : 0;
    p.EnableMirror = chkBackupEnableMirror->isChecked() ? 1 : 0;
    p.PrimaryFolder = lblPrimaryFolderInfo->text();
    p.SecondaryFolder = lblSecondaryFolderInfo->text();
    p.MirrorFolder = lblMirrorFolderInfo->text();
    return true;
}

// Shared by the three browse buttons. The label gives the dialog its present folder and takes the
// new one; the record is not touched until OK.
void frmBackupSettings::browse(QLabel* label) {
    skipOnError(kHere, [&] {
        const QString chosen = BrowseForFolder(static_cast<qint32>(winId()),
                                               LangText(QStringLiteral("msgPleaseSelectFolder")),
                                               label->text());
        // No choice was made: label and tooltip keep the old folder.
        if (chosen.isEmpty()) return;
        label->setText(chosenFolderText(chosen));
        label->setToolTip(label->text());
    });
}

void frmBackupSettings::cmdPrimaryBrowse_Click() { browse(lblPrimaryFolderInfo); }
void frmBackupSettings::cmdSecondaryBrowse_Click() { browse(lblSecondaryFolderInfo); }
void frmBackupSettings::cmdMirrorBrowse_Click() { browse(lblMirrorFolderInfo); }

void frmBackupSettings::cmdOK_Click() {
    // Starts as false, so an error inside SaveScreenUpdate keeps the window open just as a refused
    // number does.
    bool saved = false;
    skipOnError(kHere, [&] { saved = SaveScreenUpdate(); });
    if (!saved) return;
    // Takes no argument, so it has to follow SaveScreenUpdate, which puts the new values into the
    // shared record.
    skipOnError(kHere, [] { SaveBackupProperties(); });
    accept();
}

// Nothing needs undoing, because the edits never left the controls.
void frmBackupSettings::cmdCancel_Click() { reject(); }

}  // namespace brivon
