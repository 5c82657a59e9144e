/*
 * Builds the window and drives one import run from it. The constructor creates the controls,
 * places them from a table and fills the two mixing choices from the registry. Start writes those
 * choices back and then calls ImportSelectedFiles, which runs on this same thread and reports
 * through the ImportProgressView methods implemented here. Cancelling goes through a flag on the
 * wait window, because this window is disabled while the import runs. OK and Cancel both end in
 * closeWizard, which shows the caller again and unloads the wizard's windows.
 */
#include "import/frmAudioFileImport_4_FinalStage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "import/frmAudioFileImport_1_Finder.h"
#include "import/frmAudioFileImport_2_FileSelector.h"
#include "import/frmAudioFileImport_3_Settings.h"
#include "import/frmAudioFileImport_CueThresholds.h"
#include "import/frmWait_Import.h"
#include "platform/CodePage.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Conversions.h"
#include "songs/frmSongs_Index.h"

namespace brivon {

using namespace frmAudioFileImport_4_Importer;

namespace {

// A QPointer turns null by itself when the window object is destroyed, so no stale address is left
// behind for instance() and loaded().
QPointer<frmAudioFileImport_4_FinalStage> g_instance;
constexpr char kSkip[] = "frmAudioFileImport_4_FinalStage ";

// The names must match the object names given in the constructor. A control in a group box is
// placed relative to that box: optStandardMix at 120, 300 lies inside frMixingOptions. cmdCancel
// and cmdOK share one rectangle, since one of them is hidden whenever the other is shown.
constexpr ControlPlace kPlaces[] = {
    {"lblImportFinalStage", {240, 120, 7440, 360}},
    {"frMixingOptions", {240, 540, 7440, 1260}},
    {"optStandardMix", {120, 300, 3000, 300}},
    {"txtMixtime", {3240, 270, 720, 330}},
    {"updMixtime", {3960, 270, 300, 330}},
    {"lblSec", {4380, 300, 720, 300}},
    {"optAutoCue", {120, 780, 3000, 300}},
    {"cmdAutoCueOptions", {3240, 720, 1320, 390}},
    {"frImportProgress", {240, 1920, 7440, 960}},
    {"pbLoadProgress", {120, 300, 7200, 270}},
    {"lblImportTrackCount", {120, 600, 7200, 285}},
    {"frFilesAdding", {240, 3000, 7440, 3360}},
    {"lblImportFilesAdded", {120, 300, 3540, 285}},
    {"lstFilesOK", {120, 600, 3540, 2160}},
    {"lblImportFilesNotAdded", {3780, 300, 3540, 285}},
    {"lstFilesCorrupt", {3780, 600, 3540, 2160}},
    {"cmdSaveTextFile", {120, 2880, 2400, 375}},
    {"CMDQABACK1", {2880, 6480, 1500, 420}},
    {"cmdStartImport", {4500, 6480, 1680, 420}},
    {"cmdCancel", {6300, 6480, 1380, 420}},
    {"cmdOK", {6300, 6480, 1380, 420}},
};

QString general() { return RegistryRootKey() + QStringLiteral("\\General Properties"); }

// The parent owns the new widget, so nothing here deletes it. The text is used for buttons, labels
// and group boxes; for other types, such as QLineEdit, it is dropped without notice.
template <class W>
W* make(QWidget* parent, const char* name, const QString& text = QString()) {
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    // The test has to be a compile-time one: QProgressBar or QListWidget has no setText, and a
    // plain if would not compile for them.
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_same_v<W, QLabel>)
        w->setText(text);
    if constexpr (std::is_same_v<W, QGroupBox>) w->setTitle(text);
    return w;
}

}  // namespace

frmAudioFileImport_4_FinalStage* frmAudioFileImport_4_FinalStage::instance() {
    return windowInstance(g_instance);
}
bool frmAudioFileImport_4_FinalStage::loaded() { return isLoaded(g_instance); }

frmAudioFileImport_4_FinalStage::frmAudioFileImport_4_FinalStage() {
    setObjectName(QStringLiteral("frmAudioFileImport_4_FinalStage"));
    setWindowTitle(QStringLiteral("Final Stage"));
    lblImportFinalStage = make<QLabel>(this, "lblImportFinalStage", QStringLiteral("Final Stage"));
    QFont heading = lblImportFinalStage->font();
    heading.setBold(true);
    lblImportFinalStage->setFont(heading);
    frMixingOptions = make<QGroupBox>(this, "frMixingOptions", QStringLiteral("Mixing Options"));
    optStandardMix = make<QRadioButton>(frMixingOptions, "optStandardMix",
                                        QStringLiteral("Set standard mixtime"));
    txtMixtime = make<QLineEdit>(frMixingOptions, "txtMixtime");
    updMixtime = make<QSpinBox>(frMixingOptions, "updMixtime");
    // Values beyond the range are clamped by the spin box. A stored mix time of 75 therefore stays
    // "75" in txtMixtime while the box itself stands at 60, and one step down writes "59".
    updMixtime->setRange(0, 60);
    updMixtime->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The spin box serves as a pair of arrows only; its own number is made invisible because
    // txtMixtime beside it shows the value.
    updMixtime->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    lblSec = make<QLabel>(frMixingOptions, "lblSec", QStringLiteral("sec"));
    optAutoCue =
        make<QRadioButton>(frMixingOptions, "optAutoCue", QStringLiteral("Auto-cue tracks"));
    cmdAutoCueOptions =
        make<QPushButton>(frMixingOptions, "cmdAutoCueOptions", QStringLiteral("Options"));
    frImportProgress = make<QGroupBox>(this, "frImportProgress", QStringLiteral("Import Progress"));
    pbLoadProgress = make<QProgressBar>(frImportProgress, "pbLoadProgress");
    pbLoadProgress->setRange(0, 0);
    pbLoadProgress->setValue(0);
    lblImportTrackCount = make<QLabel>(frImportProgress, "lblImportTrackCount");
    frFilesAdding = make<QGroupBox>(this, "frFilesAdding", QStringLiteral("Files Adding"));
    lblImportFilesAdded = make<QLabel>(frFilesAdding, "lblImportFilesAdded",
                                       QStringLiteral("Files Succesfuly Added"));
    lstFilesOK = make<QListWidget>(frFilesAdding, "lstFilesOK");
    lblImportFilesNotAdded = make<QLabel>(frFilesAdding, "lblImportFilesNotAdded",
                                          QStringLiteral("Files not added due to problems"));
    lstFilesCorrupt = make<QListWidget>(frFilesAdding, "lstFilesCorrupt");
    cmdSaveTextFile =
        make<QPushButton>(frFilesAdding, "cmdSaveTextFile", QStringLiteral("Save to text file"));
    CMDQABACK1 = make<QPushButton>(this, "CMDQABACK1", QStringLiteral("<< Back"));
    cmdStartImport = make<QPushButton>(this, "cmdStartImport", QStringLiteral("Start Import"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdOK = make<QPushButton>(this, "cmdOK", QStringLiteral("OK"));
    resizeToTwips(this, 7920, 7080);
    // This has to follow resizeToTwips, as size() fixes whatever size the window has at that
    // moment.
    setFixedSize(size());
    placeControls(this, kPlaces);
    cmdOK->hide();

    // The up-down steps the whole seconds of the box; a typed text stays as typed.
    connect(updMixtime, &QSpinBox::valueChanged, this,
            [this](int value) { txtMixtime->setText(QString::number(value)); });
    // Set 1 is also the set ImportSelectedFiles passes to GetFileCues; the two numbers must stay
    // equal, or the options edited here would not be the ones the scan reads.
    connect(cmdAutoCueOptions, &QPushButton::clicked, this,
            [] { frmAudioFileImport_CueThresholds::openForSet(1); });
    // The window is hidden and not destroyed, so a mix time that was typed but not yet saved is
    // kept.
    connect(CMDQABACK1, &QPushButton::clicked, this, [this] {
        skipOnError(kSkip, [&] { frmAudioFileImport_3_Settings::instance()->show(); });
        hide();
    });
    connect(cmdStartImport, &QPushButton::clicked, this, [this] { cmdStartImport_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { closeWizard(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeWizard(); });
    connect(cmdSaveTextFile, &QPushButton::clicked, this, [this] { cmdSaveTextFile_Click(); });

    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    LoadValues();
}

void frmAudioFileImport_4_FinalStage::LoadValues() {
    skipOnError(kSkip, [&] {
        txtMixtime->setText(
            SettingsRegistry()
                .GetValue(general(), QStringLiteral("AutoCue StandardMix"), QStringLiteral("2"))
                .toString());
        // Without the block, valueChanged would overwrite the loaded text: a stored "2.5" sets the
        // box to 2, and the handler would then turn the text into "2". A text that is no number
        // sets the box to 0.
        updMixtime->blockSignals(true);
        updMixtime->setValue(int(txtMixtime->text().trimmed().toDouble()));
        updMixtime->blockSignals(false);
    });
    skipOnError(kSkip, [&] {
        // "0" selects auto-cue and any other text the standard mix. The two radio buttons share a
        // parent, so checking one clears the other.
        const QString mode =
            SettingsRegistry()
                .GetValue(general(), QStringLiteral("AutoCue OrStandard"), QStringLiteral("0"))
                .toString();
        (mode == QLatin1String("0") ? optAutoCue : optStandardMix)->setChecked(true);
    });
}

// The text is stored as typed, without a check. It must be written before the import starts,
// because GetFileTime takes the standard mix from this registry value and not from the window.
void frmAudioFileImport_4_FinalStage::SaveValues() {
    skipOnError(kSkip, [&] {
        SettingsRegistry().SetValue(general(), QStringLiteral("AutoCue StandardMix"),
                                    txtMixtime->text(), REG_SZ);
        SettingsRegistry().SetValue(
            general(), QStringLiteral("AutoCue OrStandard"),
            optAutoCue->isChecked() ? QStringLiteral("0") : QStringLiteral("1"), REG_SZ);
    });
}

bool frmAudioFileImport_4_FinalStage::autoCue() const { return optAutoCue->isChecked(); }
// QProgressBar counts in int, so larger counts are capped at INT_MAX instead of wrapping in the
// cast. With a maximum of 0 Qt draws the bar as a busy indicator.
void frmAudioFileImport_4_FinalStage::setProgressRange(qint64 maximum) {
    pbLoadProgress->setRange(0, int(std::min<qint64>(maximum, INT_MAX)));
}
void frmAudioFileImport_4_FinalStage::setProgress(qint64 value) {
    pbLoadProgress->setValue(int(std::min<qint64>(value, INT_MAX)));
}
void frmAudioFileImport_4_FinalStage::setTrackCount(const QString& caption) {
    lblImportTrackCount->setText(caption);
}
void frmAudioFileImport_4_FinalStage::clearFilesOK() { lstFilesOK->clear(); }
// Making the new last row current also scrolls the list to it, so the latest file stays in view
// during a long import.
void frmAudioFileImport_4_FinalStage::addFileOK(const QString& line) {
    lstFilesOK->addItem(line);
    lstFilesOK->setCurrentRow(lstFilesOK->count() - 1);
}
void frmAudioFileImport_4_FinalStage::addFileCorrupt(const QString& line) {
    lstFilesCorrupt->addItem(line);
    lstFilesCorrupt->setCurrentRow(lstFilesCorrupt->count() - 1);
}
// With no wait window loaded there is no flag to read, and the import counts as not cancelled.
bool frmAudioFileImport_4_FinalStage::cancelled() const {
    return frmWait_Import::loaded() && frmWait_Import::instance()->ImportCancelled;
}

// Saving comes first because the scanner reads its settings from the registry. The flag is cleared
// before the import so that a cancel from an earlier run cannot stop this one at its first file.
void frmAudioFileImport_4_FinalStage::cmdStartImport_Click() {
    SaveValues();
    cmdStartImport->setEnabled(false);
    CMDQABACK1->setEnabled(false);
    // The import pumps events between files, so a click on this window could otherwise start a
    // second import or close the wizard in the middle of the first.
    setEnabled(false);
    frmWait_Import* wait = frmWait_Import::instance();
    wait->ImportCancelled = false;
    wait->show();
    QApplication::processEvents();
    ImportSelectedFiles(*this);
    // The window is looked up again instead of using wait: events have run since, and it may have
    // been unloaded meanwhile.
    if (frmWait_Import::loaded()) frmWait_Import::instance()->hide();
    QApplication::processEvents();
    // A finished or cancelled run cannot be repeated from this window; OK takes the place of
    // Cancel, and the result lists stay readable until it is pressed.
    cmdStartImport->hide();
    CMDQABACK1->hide();
    cmdCancel->hide();
    cmdOK->show();
    setEnabled(true);
}

// ImportCaller is null when the caller has been destroyed, and then no window is shown again.
// ExecSQL runs only for a caller that is a frmSongs_Index.
void frmAudioFileImport_4_FinalStage::closeWizard() {
    skipOnError(kSkip, [&] {
        if (!ImportCaller) return;
        ImportCaller->show();
        if (auto* index = qobject_cast<frmSongs_Index*>(ImportCaller.data())) index->ExecSQL();
    });
    QApplication::processEvents();
    if (frmAudioFileImport_1_Finder::loaded())
        UnloadWindow(frmAudioFileImport_1_Finder::instance());
    if (frmAudioFileImport_2_FileSelector::loaded())
        UnloadWindow(frmAudioFileImport_2_FileSelector::instance());
    if (frmAudioFileImport_3_Settings::loaded())
        UnloadWindow(frmAudioFileImport_3_Settings::instance());
    if (frmWait_Import::loaded()) UnloadWindow(frmWait_Import::instance());
    // This stands last so that no member is touched once the window has been unloaded.
    UnloadWindow(this);
}

// Writes the first heading and its lines, a blank line, then the second heading and its lines. The
// file is not opened in text mode, because on Windows that would turn the explicit "\r\n" into
// "\r\r\n".
bool frmAudioFileImport_4_FinalStage::saveResults(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QString text = lblImportFilesAdded->text() + QStringLiteral("\r\n");
    for (int i = 0; i < lstFilesOK->count(); ++i)
        text += lstFilesOK->item(i)->text() + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n") + lblImportFilesNotAdded->text() + QStringLiteral("\r\n");
    for (int i = 0; i < lstFilesCorrupt->count(); ++i)
        text += lstFilesCorrupt->item(i)->text() + QStringLiteral("\r\n");
    // A write may get no further than QFile's buffer, so the flush must succeed too before the
    // result counts as saved.
    return file.write(CodePage::toSystem(text)) >= 0 && file.flush();
}

void frmAudioFileImport_4_FinalStage::cmdSaveTextFile_Click() {
    ui::FileDialogOptions options;
    options.title = cmdSaveTextFile->text();
    options.filter = QStringLiteral("Text (*.txt)|*.txt");
    options.defaultExtension = QStringLiteral("txt");
    options.initialFolder = RetrieveLastDir(QStringLiteral("IMPORTRESULTS"));
    const QString path = ui::askSaveFileName(this, options);
    // An empty path means no file was chosen, and the remembered folder is left alone. A chosen
    // folder is remembered before the write, so it is kept even if the write fails.
    if (path.isEmpty()) return;
    SaveLastDir(QStringLiteral("IMPORTRESULTS"), QFileInfo(path).absolutePath());
    if (!saveResults(path))
        ReportError(
            QStringLiteral("The import results could not be written to ") + path +
            QStringLiteral("\r\nin frmAudioFileImport_4_FinalStage.cmdSaveTextFile_Click "));
}

}  // namespace brivon
