/*
 * Runs a modal window with two independent halves: the compressor settings, and a chain of DSP
 * plug-ins on MixerStream1. A moved slider goes into GenProperties and out to the compressor at
 * once. The rows of the running list are the record of the chain, since each one carries the
 * handle and file of its plug-in. Constructing the window already lists the plug-ins and starts
 * the saved chain; OK and closing merely hide it, and the chain is stopped in the destructor.
 */
#include "audio/frmStudio_Compressor.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "audio/BASS_BrivonEngine.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/VbError.h"
#include "core/Windows.h"
#include "platform/VbRuntime.h"

namespace brivon {

using sound::Engine;

namespace {

QPointer<frmStudio_Compressor> g_instance;
// Kept outside the window, so it can be set before a window exists. It may be empty, which is why
// it is tested before each call.
frmStudio_Compressor::CompressorSwitch g_switch;

// Data kept on the rows of the running list. Rows of the available list carry none; they are
// matched to m_available by row number.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kFileRole = Qt::UserRole + 1;

// Ends with a slash, so a file name can be appended directly, as LoadDsp does.
QString pluginFolder() { return App::path() + "/Plugins/"; }

// The boundary of the window's list and chain operations: the failure in a box, then on.
template <class F>
void withMessage(const char* operation, F&& body) {
    // Callers pass just the method name: "GetDsps" is reported as "in
    // frmStudio_Compressor.GetDsps".
    const QString where = QStringLiteral("in frmStudio_Compressor.") + operation;
    runStep(where, std::forward<F>(body), [](const QString& description, QAnyStringView at) {
        ShowMessageBox(description + "\r\n" + at.toString(), QString(), MsgIcon::None);
    });
}

QString num(double value) { return vb::numberText(value); }

// The small step is for the arrow keys and the large one for the page keys. A tick interval of 0
// leaves the slider without marks.
QSlider* makeSlider(QWidget* parent, const char* name, int min, int max, int small, int large,
                    int ticks) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setSingleStep(small);
    s->setPageStep(large);
    if (ticks > 0) {
        s->setTickInterval(ticks);
        s->setTickPosition(QSlider::TicksBelow);
    }
    return s;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The plug-in's own settings: one row per control input, applied as they change.
void configureDsp(sound::Handle dsp, QWidget* owner) {
    // A position in this list is also the parameter number given to dspSetParameter, so the loop
    // must not skip or reorder entries.
    const std::vector<sound::DspParameter> parameters = Engine::dspParameters(dsp);
    QDialog dialog(owner);
    dialog.setObjectName("frmDspParameters");
    dialog.setWindowTitle(Engine::dspName(dsp));
    auto* form = new QFormLayout(&dialog);
    for (int i = 0; i < int(parameters.size()); ++i) {
        const sound::DspParameter& p = parameters[std::size_t(i)];
        auto* box = new QDoubleSpinBox(&dialog);
        box->setObjectName(QStringLiteral("parameter%1").arg(i));
        // Range and decimals come before the value, because the box fits a value to the limits it
        // has at that moment: with its initial maximum of 99.99 a value of 440 would be cut down.
        box->setRange(p.lower, p.upper);
        box->setDecimals(p.integer || p.toggled ? 0 : 3);
        // A continuous parameter crosses its range in a hundred steps, so 0 to 1 moves by 0.01;
        // whole and on/off ones move by 1.
        box->setSingleStep(p.integer || p.toggled ? 1.0 : (p.upper - p.lower) / 100.0);
        box->setValue(p.value);
        // Connected after setValue, so that filling the box sends nothing to the plug-in. The
        // handle and number are captured by value because the loop variable is gone when the user
        // edits.
        QObject::connect(box, &QDoubleSpinBox::valueChanged, &dialog,
                         [dsp, i](double v) { Engine::dspSetParameter(dsp, i, float(v)); });
        form->addRow(p.name, box);
    }
    if (parameters.empty())
        form->addRow(new QLabel(QStringLiteral("This plug-in has no settings."), &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button has the reject role and so arrives as rejected. It undoes nothing: the
    // changes have already been applied.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    dialog.exec();
}

}  // namespace

frmStudio_Compressor* frmStudio_Compressor::instance() { return windowInstance(g_instance); }
bool frmStudio_Compressor::isLoaded() { return brivon::isLoaded(g_instance); }
// Replaces any earlier handler. The handler is not called here with the present state; it hears of
// the next change of the check box.
void frmStudio_Compressor::setCompressorSwitch(CompressorSwitch handler) {
    g_switch = std::move(handler);
}

frmStudio_Compressor::frmStudio_Compressor() {
    setObjectName("frmStudio_Compressor");
    setWindowTitle("Brivon Compressor");
    setModal(true);
    resize(640, 620);

    lblBrivonDSP = makeLabel(this, "lblBrivonDSP", "Brivon Digital Sound Proccessor Bus");
    QFont heading = lblBrivonDSP->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblBrivonDSP->setFont(heading);
    chkCompOnline = new QCheckBox("Enable Brivon digital proccessing bus", this);
    chkCompOnline->setObjectName("chkCompOnline");

    // The sliders hold whole numbers that differ from what is shown. Gain 0 to 120 stands for -60
    // to 60 db, threshold 0 to 60 for -60 to 0 db, and attack 0 to 500 for 0 to 5 ms;
    // UpdateCompressorLabels does the conversion.
    slCompGain = makeSlider(this, "slCompGain", 0, 120, 1, 10, 0);
    slCompAttack = makeSlider(this, "slCompAttack", 0, 500, 1, 10, 100);
    slCompRelease = makeSlider(this, "slCompRelease", 50, 3000, 1, 10, 100);
    slCompThreshold = makeSlider(this, "slCompThreshold", 0, 60, 1, 10, 0);
    // The ratio's upper end is the slider's own default; 100:1 is as hard as a limiter gets.
    slCompRatio = makeSlider(this, "slCompRatio", 1, 100, 1, 10, 0);
    slCompPreDelay = makeSlider(this, "slCompPreDelay", 0, 4, 1, 1, 1);
    lblCompGainDet = makeLabel(this, "lblCompGainDet", QString());
    lblCompAttackDet = makeLabel(this, "lblCompAttackDet", QString());
    lblCompReleaseDet = makeLabel(this, "lblCompReleaseDet", QString());
    lblCompThresholdDet = makeLabel(this, "lblCompThresholdDet", QString());
    lblCompRatioDet = makeLabel(this, "lblCompRatioDet", QString());
    lblCompPreDelayDet = makeLabel(this, "lblCompPreDelayDet", QString());
    cmdRestoreDefault = makeButton(this, "cmdRestoreDefault", "Restore default settings");

    lblAvailableDSPs = makeLabel(this, "lblAvailableDSPs", "Available DSP Modules");
    lstAvailableDSPs = new QListWidget(this);
    lstAvailableDSPs->setObjectName("lstAvailableDSPs");
    cmdInsertDSP = makeButton(this, "cmdInsertDSP", ">>");
    lblRunningDSPs = makeLabel(this, "lblRunningDSPs", "ACTIVE DSP chain running on Brivon");
    lstRunningDSPs = new QListWidget(this);
    lstRunningDSPs->setObjectName("lstRunningDSPs");
    cmdRemoveDSP = makeButton(this, "cmdRemoveDSP", "Remove Selected DSP");
    cmdConfigureDSP = makeButton(this, "cmdConfigureDSP", "Configure Selected DSP");
    lblDSPHelp = makeLabel(
        this, "lblDSPHelp",
        "To be able to 'see' your dsp plugin, please copy its DLL file to the DSP's folder "
        "in the Brivon installation folder.");
    lblDSPHelp->setWordWrap(true);
    cmdOK = makeButton(this, "cmdOK", "OK");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblBrivonDSP);
    layout->addWidget(chkCompOnline);
    auto* grid = new QGridLayout;
    // The order of this table is the order of the rows in the grid.
    const struct {
        const char* name;
        const char* caption;
        QSlider* slider;
        QLabel* value;
    } rows[] = {{"lblCompGain", "Gain", slCompGain, lblCompGainDet},
                {"lblCompAttack", "Attack", slCompAttack, lblCompAttackDet},
                {"lblCompRelease", "Release", slCompRelease, lblCompReleaseDet},
                {"lblCompThreshold", "Threshold", slCompThreshold, lblCompThresholdDet},
                {"lblCompRatio", "Ratio", slCompRatio, lblCompRatioDet},
                {"lblCompPreDelay", "Pre-Delay", slCompPreDelay, lblCompPreDelayDet}};
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(makeLabel(this, row.name, row.caption), r, 0);
        grid->addWidget(row.slider, r, 1);
        // Keeps the value column from changing width with short texts, which would make the
        // sliders change length while they are dragged.
        row.value->setMinimumWidth(80);
        grid->addWidget(row.value, r, 2);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addStretch();
    restoreRow->addWidget(cmdRestoreDefault);
    layout->addLayout(restoreRow);
    layout->addSpacing(8);

    auto* chain = new QGridLayout;
    chain->addWidget(lblAvailableDSPs, 0, 0);
    chain->addWidget(lblRunningDSPs, 0, 2);
    chain->addWidget(lstAvailableDSPs, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdInsertDSP);
    middle->addStretch();
    chain->addLayout(middle, 1, 1);
    chain->addWidget(lstRunningDSPs, 1, 2);
    auto* chainButtons = new QHBoxLayout;
    chainButtons->addWidget(cmdRemoveDSP);
    chainButtons->addWidget(cmdConfigureDSP);
    chain->addLayout(chainButtons, 2, 2);
    // The stretch factor gives the spare height to the two lists rather than to the sliders.
    layout->addLayout(chain, 1);
    layout->addWidget(lblDSPHelp);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(cmdOK);
    layout->addLayout(okRow);

    connect(chkCompOnline, &QCheckBox::toggled, this, [this] { chkCompOnline_Click(); });
    for (QSlider* s :
         {slCompGain, slCompAttack, slCompRelease, slCompThreshold, slCompRatio, slCompPreDelay})
        connect(s, &QSlider::valueChanged, this, [this] { sliderChanged(); });
    connect(cmdRestoreDefault, &QPushButton::clicked, this, [this] { cmdRestoreDefault_Click(); });
    // The item clicked is not passed on: the handler works from the current row, which lets the >>
    // button share it.
    connect(lstAvailableDSPs, &QListWidget::itemDoubleClicked, this,
            [this] { lstAvailableDSPs_DblClick(); });
    connect(cmdInsertDSP, &QPushButton::clicked, this, [this] { lstAvailableDSPs_DblClick(); });
    connect(cmdRemoveDSP, &QPushButton::clicked, this, [this] { cmdRemoveDSP_Click(); });
    connect(cmdConfigureDSP, &QPushButton::clicked, this, [this] { cmdConfigureDSP_Click(); });
    connect(lstRunningDSPs, &QListWidget::itemDoubleClicked, this,
            [this] { cmdConfigureDSP_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Loading starts the saved chain, whether or not the window is ever shown.
    guarded("in frmStudio_Compressor.Form_Load", [&] { ShowLocal(this); });
    // The scan loads and frees each plug-in it finds, and this is over before the saved chain
    // starts. The chain does not need the list, since LoadDsp works from file names.
    GetDsps();
    InitializeSavedDSPs();
    GetCurrentCompressorSettings();
}

// The running list still exists here, because child widgets are deleted only after this body, by
// the base class.
frmStudio_Compressor::~frmStudio_Compressor() { UnloadDSPs(); }

// ---------------------------------------------------------------- compressor settings

void frmStudio_Compressor::GetCurrentCompressorSettings() {
    static constexpr char kHere[] = "in frmStudio_Compressor.GetCurrentCompressorSettings ";
    skipOnError(kHere, [&] {
        // The disabled box doubles as a flag: setChecked also fires toggled, and
        // chkCompOnline_Click returns at once while the box is disabled, so loading does not
        // switch the compressor.
        chkCompOnline->setEnabled(false);
        chkCompOnline->setChecked(GenProperties.CompressorOn == 1);
        // Without the blockers the first setValue would run sliderChanged, which copies all six
        // sliders into GenProperties and would overwrite the settings not yet read. They hold
        // until the end of the step.
        const QSignalBlocker b1(slCompGain), b2(slCompAttack), b3(slCompRelease),
            b4(slCompThreshold), b5(slCompRatio), b6(slCompPreDelay);
        // Rounds to the nearest whole position: a stored 64.6 puts the slider at 65, where a plain
        // cast would give 64. The stored value itself is left as it is, and the caption is worked
        // out from it.
        slCompGain->setValue(int(std::lround(GenProperties.CompressorGain())));
        slCompAttack->setValue(int(std::lround(GenProperties.CompressorAttack())));
        slCompRelease->setValue(int(std::lround(GenProperties.CompressorRelease())));
        slCompThreshold->setValue(int(std::lround(GenProperties.CompressorThreshold())));
        slCompRatio->setValue(int(std::lround(GenProperties.CompressorRatio())));
        slCompPreDelay->setValue(int(std::lround(GenProperties.CompressorPreDelay())));
        UpdateCompressorLabels();
    });
    // Stands outside the step so that a failure in there does not leave the box disabled.
    chkCompOnline->setEnabled(true);
}

// Works from the stored values, not the sliders, so GenProperties must be up to date first. With
// the defaults, a gain of 65 shows 5 db, a threshold of 45 shows -15 db, and an attack of 10 is a
// tenth of a ms.
void frmStudio_Compressor::UpdateCompressorLabels() {
    lblCompGainDet->setText(num(GenProperties.CompressorGain() - 60) + " db");
    lblCompAttackDet->setText(num(GenProperties.CompressorAttack() / 100) + " ms");
    lblCompReleaseDet->setText(num(GenProperties.CompressorRelease()) + " ms");
    lblCompThresholdDet->setText(num(GenProperties.CompressorThreshold() - 60) + " db");
    lblCompRatioDet->setText(num(GenProperties.CompressorRatio()) + ":1");
    lblCompPreDelayDet->setText(num(GenProperties.CompressorPreDelay()) + " ms");
}

void frmStudio_Compressor::chkCompOnline_Click() {
    if (!chkCompOnline->isEnabled()) return;
    if (chkCompOnline->isChecked()) {
        GenProperties.CompressorOn = 1;
        // The values go out before the handler is told to switch on, so that the compressor starts
        // with the current settings.
        SendNewCompValues();
        if (g_switch) g_switch(true);
    } else {
        GenProperties.CompressorOn = 0;
        if (g_switch) g_switch(false);
    }
}

// The positions are kept as the stored values, so that the captions follow the sliders.
void frmStudio_Compressor::sliderChanged() {
    // All six are copied, whichever slider moved. A stored fraction therefore becomes whole at the
    // first move of any slider: 64.6 turns into 65.
    GenProperties.CompressorGain() = slCompGain->value();
    GenProperties.CompressorAttack() = slCompAttack->value();
    GenProperties.CompressorRelease() = slCompRelease->value();
    GenProperties.CompressorThreshold() = slCompThreshold->value();
    GenProperties.CompressorRatio() = slCompRatio->value();
    GenProperties.CompressorPreDelay() = slCompPreDelay->value();
    UpdateCompressorLabels();
    SendNewCompValues();
}

void frmStudio_Compressor::cmdRestoreDefault_Click() {
    // The stored values are set first and the sliders then follow with their signals blocked, so
    // the compressor gets one update at the end instead of one per slider. Whether the compressor
    // is on does not change.
    GenProperties.CompressorGain() = 65;
    GenProperties.CompressorAttack() = 10;
    GenProperties.CompressorRelease() = 508;
    GenProperties.CompressorThreshold() = 45;
    GenProperties.CompressorRatio() = 10;
    GenProperties.CompressorPreDelay() = 4;
    GetCurrentCompressorSettings();
    SendNewCompValues();
}

// ---------------------------------------------------------------- the chain

sound::Handle frmStudio_Compressor::runningHandle(const QListWidgetItem* item) {
    // Gives 0 for no item, the same value dspLoad returns on failure, so 0 stands for no plug-in.
    return item ? item->data(kHandleRole).value<sound::Handle>() : 0;
}

QString frmStudio_Compressor::runningFile(const QListWidgetItem* item) {
    return item ? item->data(kFileRole).toString() : QString();
}

// Fills the visible list and m_available side by side: entry n of one describes row n of the
// other. They must be cleared and extended together, and the list must not be sorted on its own.
void frmStudio_Compressor::GetDsps() {
    withMessage("GetDsps", [&] {
        m_available.clear();
        lstAvailableDSPs->clear();
        const QDir folder(pluginFolder());
        for (const QString& name : folder.entryList({"dsp_*.so"}, QDir::Files, QDir::Name)) {
            if (name == "." || name == "..") continue;
            // Each plug-in is loaded just long enough to ask its name, then freed; starting it is
            // left to LoadDsp.
            const sound::Handle dsp = Engine::dspLoad(folder.filePath(name));
            if (dsp == 0) {
                lstAvailableDSPs->addItem(LangText("msgInvalid") + ":" + name);
                // A file that does not load still gets an entry in both lists, which keeps the row
                // numbers matching. The false mark makes a double click on it end in a message.
                m_available.push_back({QString(), name, false});
            } else {
                const QString reported = Engine::dspName(dsp);
                lstAvailableDSPs->addItem(reported);
                m_available.push_back({reported, name, true});
                Engine::dspFree(dsp);
            }
        }
    });
}

void frmStudio_Compressor::lstAvailableDSPs_DblClick() {
    withMessage("lstAvailableDSPs_DblClick", [&] {
        const int selected = lstAvailableDSPs->currentRow();
        // The current row is -1 when there is none, and a row can be current without being
        // selected, so both are tested.
        if (selected < 0 || !lstAvailableDSPs->currentItem()->isSelected()) return;
        const QString text = lstAvailableDSPs->item(selected)->text();
        for (int i = 0; i < lstRunningDSPs->count(); ++i) {
            // Compares the displayed names, so two files that report the same name count as the
            // same plug-in. The saved chain is started through LoadDsp directly and does not pass
            // this test.
            if (lstRunningDSPs->item(i)->text() == text) {
                ShowMessageBox(LangText("msgDSPAlreadyRunning"), App::title(),
                               MsgIcon::Exclamation);
                return;
            }
        }
        const AvailableDsp& entry = m_available.at(std::size_t(selected));
        if (!entry.valid) {
            ShowMessageBox(LangText("msgNotRecognizedDSP"), App::title(), MsgIcon::Exclamation);
            return;
        }
        // The file name is needed here, since the row's text is the name the plug-in reports.
        const qint32 code = LoadDsp(entry.file);
        if (code != 0)
            ShowMessageBox("The DSP could not be loaded. Playback engine reported error " +
                               QString::number(code) +
                               "\r\nPlease checkout the Brivon knowledge base (Brivon Forum) for "
                               "more details on "
                               "this error",
                           App::title(), MsgIcon::Exclamation);
    });
}

// Takes a plug-in through load, start and attach, and returns 0 or the engine's error code. A
// failure after the load frees the handle before returning, and the row is added only when all
// three are done, so a row stands for an attached plug-in.
qint32 frmStudio_Compressor::LoadDsp(const QString& fileName) {
    qint32 result = 0;
    withMessage("LoadDsp", [&] {
        // The position in the chain, counted from 1: with two rows running, the next plug-in is
        // attached with priority 3.
        const int priority = lstRunningDSPs->count() + 1;
        SaveDEBUG("Attempting to load and activate dsp " + fileName);
        const sound::Handle dsp = Engine::dspLoad(pluginFolder() + fileName);
        if (dsp == 0) {
            result = Engine::lastError();
            return;
        }
        if (!Engine::dspStart(dsp, MixerStream1)) {
            // Read straight after the failed call, before another engine call can replace the
            // code.
            const int code = Engine::lastError();
            SaveDEBUG("Error of plugin after start command " + QString::number(code));
            // These two codes do not end the attempt: the plug-in goes on to dspAttach, and that
            // call decides.
            if (code != sound::kErrIllegalParam && code != -1) {
                result = code;
                Engine::dspFree(dsp);
                return;
            }
        }
        if (!Engine::dspAttach(dsp, MixerStream1, priority)) {
            const int code = Engine::lastError();
            SaveDEBUG("Error of plugin after setchannel command" + QString::number(code));
            result = code;
            Engine::dspFree(dsp);
            return;
        }
        auto* item = new QListWidgetItem(Engine::dspName(dsp));
        // From here the row is what keeps the handle. cmdRemoveDSP_Click or UnloadDSPs frees it,
        // and both find it through this data.
        item->setData(kHandleRole, QVariant::fromValue(dsp));
        item->setData(kFileRole, fileName);
        lstRunningDSPs->addItem(item);
        result = 0;
    });
    return result;
}

void frmStudio_Compressor::InitializeSavedDSPs() {
    withMessage("InitializeSavedDSPs", [&] {
        const QString saved =
            SettingsRegistry()
                .GetValue(RegistryRootKey() + "\\General Properties", "AutoLoadDSPs", QString())
                .toString();
        const QStringList pieces = saved.split(';');
        // SaveDSPList puts a semicolon after each name, so the last piece of the split is empty
        // and is left out: "a.so;b.so;" splits into three pieces and loads two. The result of
        // LoadDsp is ignored, so one plug-in that fails does not hold up the rest.
        for (int i = 0; i + 1 < pieces.size(); ++i) LoadDsp(pieces[i]);
    });
}

void frmStudio_Compressor::SaveDSPList() {
    withMessage("SaveDSPList", [&] {
        // One file per running entry, the file it was started from.
        QString text;
        // The rows are written in list order, which gives the plug-ins their priorities at the
        // next start. A saved plug-in that failed to load has no row and so drops out of the list
        // here.
        for (int i = 0; i < lstRunningDSPs->count(); ++i)
            text += runningFile(lstRunningDSPs->item(i)) + ";";
        SaveDEBUG("SavingDSPLIST:" + text);
        // The root key is made first if it is absent, because the value goes into a key below it.
        if (!SettingsRegistry().KeyExists(RegistryRootKey()))
            SettingsRegistry().CreateKey(RegistryRootKey());
        SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties", "AutoLoadDSPs",
                                    text);
    });
}

void frmStudio_Compressor::cmdRemoveDSP_Click() {
    withMessage("cmdRemoveDSP_Click", [&] {
        QListWidgetItem* item = lstRunningDSPs->currentItem();
        if (!item || !item->isSelected()) return;
        // The handle is taken out before the row goes, since the row is where it is kept. Deleting
        // the item also removes it from the list. The saved list keeps the plug-in until OK is
        // pressed.
        const sound::Handle dsp = runningHandle(item);
        Engine::dspStop(dsp);
        Engine::dspFree(dsp);
        delete item;
    });
}

void frmStudio_Compressor::cmdConfigureDSP_Click() {
    withMessage("cmdConfigureDSP_Click", [&] {
        QListWidgetItem* item = lstRunningDSPs->currentItem();
        if (!item || !item->isSelected()) return;
        // Values set there go to the running plug-in only; the saved list holds file names and no
        // settings.
        configureDsp(runningHandle(item), this);
    });
}

// The rows stay in the list with handles that have been freed, so this fits only the end of the
// window's life, where the destructor calls it.
void frmStudio_Compressor::UnloadDSPs() {
    withMessage("UnloadDSPs", [&] {
        if (lstRunningDSPs->count() == 0) return;
        for (int i = 0; i < lstRunningDSPs->count(); ++i) {
            const sound::Handle dsp = runningHandle(lstRunningDSPs->item(i));
            Engine::dspStop(dsp);
            Engine::dspFree(dsp);
        }
        Engine::dspFreeAll();
    });
}

// Hides rather than destroys the window, because destroying it would stop the chain.
void frmStudio_Compressor::cmdOK_Click() {
    SaveDSPList();
    hide();
}

void frmStudio_Compressor::closeEvent(QCloseEvent* event) {
    // The chain runs on with the window hidden; only OK saves it.
    event->ignore();
    // An ignored close leaves the window on screen, so it has to be hidden explicitly.
    hide();
}

}  // namespace brivon
