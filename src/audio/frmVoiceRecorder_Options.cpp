/*
 * Lets the user pick a capture device and one of its inputs and saves both choices in the
 * registry. The constructor lists the devices, restores the saved one, lists that device's inputs
 * and restores the saved input; picking another device refills the input list. OK writes both
 * positions and cancel writes nothing, so callers read the settings again after exec() returns.
 */
#include "audio/frmVoiceRecorder_Options.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "audio/BASS_BrivonEngine.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "platform/VbRuntime.h"
#include "platform/sound/SoundEngine.h"

namespace brivon {

namespace {

QString section() { return RegistryRootKey() + "\\General Properties"; }

int storedPosition(const char* name) {
    return int(vb::Val(SettingsRegistry().GetValue(section(), name, "0").toString()));
}

// Numbers are stored as their text with the sign position: " 2".
QString stored(int value) {
    // 2 becomes " 2", and -1, the position of a list with no selection, becomes "-1".
    return value >= 0 ? " " + QString::number(value) : QString::number(value);
}

// A position outside the list, such as a saved 3 when two devices remain, is ignored and the
// current entry stays.
void selectPosition(QComboBox* list, int position) {
    if (position >= 0 && position < list->count()) list->setCurrentIndex(position);
}

}  // namespace

frmVoiceRecorder_Options::frmVoiceRecorder_Options(QWidget* parent) : QDialog(parent) {
    setObjectName("frmVoiceRecorder_Options");
    setWindowTitle("Options");
    setModal(true);
    resize(420, 200);
    frRecordingSettings = new QGroupBox("Recording settings", this);
    frRecordingSettings->setObjectName("frRecordingSettings");
    lblInputDevices = new QLabel("Input devices", frRecordingSettings);
    lblInputDevices->setObjectName("lblInputDevices");
    ComboInputDevices = new QComboBox(frRecordingSettings);
    ComboInputDevices->setObjectName("ComboInputDevices");
    lblInputChannels = new QLabel("Input channels for selected input device", frRecordingSettings);
    lblInputChannels->setObjectName("lblInputChannels");
    ComboInputChannels = new QComboBox(frRecordingSettings);
    ComboInputChannels->setObjectName("ComboInputChannels");
    CommandOK = new QPushButton("OK", this);
    CommandOK->setObjectName("CommandOK");
    CommandCancel = new QPushButton("Cancel", this);
    CommandCancel->setObjectName("CommandCancel");

    auto* inner = new QVBoxLayout(frRecordingSettings);
    inner->addWidget(lblInputDevices);
    inner->addWidget(ComboInputDevices);
    inner->addWidget(lblInputChannels);
    inner->addWidget(ComboInputChannels);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frRecordingSettings);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);
    layout->addLayout(buttons);

    connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });

    guarded("in frmVoiceRecorder_Options.Form_Load ", [&] {
        ShowLocal(this);
        ListCaptureDevices(ComboInputDevices);
        // The device has to be restored before its inputs are listed, as the input list is filled
        // for the current device.
        selectPosition(ComboInputDevices, storedPosition("RecorderInputCard"));
        BASS_BrivonEngine::ListRecordInputs(ComboInputChannels,
                                            ComboInputDevices->currentData().toInt());
        selectPosition(ComboInputChannels, storedPosition("RecorderInputChannel"));
    });
    // Connected after the first fill; earlier, restoring the saved device would list the inputs
    // once more through the handler.
    connect(ComboInputDevices, &QComboBox::currentIndexChanged, this,
            [this] { ComboInputDevices_Click(); });
}

// Device numbers are tried from 0 until the engine knows no more, and devices not enabled are left
// out. The list is disabled meanwhile because adding the first entry changes the current index,
// and ComboInputDevices_Click takes a disabled list as a sign of filling and does nothing.
void frmVoiceRecorder_Options::ListCaptureDevices(QComboBox* list) {
    list->setEnabled(false);
    list->clear();
    sound::DeviceInfo info;
    for (int i = 0; sound::Engine::recordDeviceInfo(i, &info); ++i)
        if (info.enabled) list->addItem(info.name, i);
    list->setEnabled(true);
}

void frmVoiceRecorder_Options::ComboInputDevices_Click() {
    if (!ComboInputDevices->isEnabled()) return;
    BASS_BrivonEngine::ListRecordInputs(ComboInputChannels,
                                        ComboInputDevices->currentData().toInt());
}

void frmVoiceRecorder_Options::CommandOK_Click() {
    // Both positions are written before accept() closes the dialog, so a caller that reads them
    // after exec() finds the new pair.
    guarded("in frmVoiceRecorder_Options.CommandOK_Click ", [&] {
        SettingsRegistry().SetValue(section(), "RecorderInputCard",
                                    stored(ComboInputDevices->currentIndex()));
        SettingsRegistry().SetValue(section(), "RecorderInputChannel",
                                    stored(ComboInputChannels->currentIndex()));
        accept();
    });
}

void frmVoiceRecorder_Options::CommandCancel_Click() {
    guarded("in frmVoiceRecorder_Options.CommandCancel_Click ", [&] { reject(); });
}

}  // namespace brivon
