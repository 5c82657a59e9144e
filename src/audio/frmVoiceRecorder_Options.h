#pragma once
// "Options" of the voice recorder: the capture device and its input, kept as the positions of
// the chosen entries in "RecorderInputCard" and "RecorderInputChannel". UI thread only.

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace brivon {

class frmVoiceRecorder_Options : public QDialog {
    Q_OBJECT
public:
    explicit frmVoiceRecorder_Options(QWidget* parent = nullptr);

    // The capture devices, each with its device number as item data.
    static void ListCaptureDevices(QComboBox* list);

    void CommandOK_Click();
    void CommandCancel_Click();

    QGroupBox* frRecordingSettings;
    QLabel* lblInputDevices;
    QComboBox* ComboInputDevices;
    QLabel* lblInputChannels;
    QComboBox* ComboInputChannels;
    QPushButton* CommandOK;
    QPushButton* CommandCancel;

private:
    void ComboInputDevices_Click();
};

}  // namespace brivon
