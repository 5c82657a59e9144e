#pragma once
// "Tessaron Voice Recorder": records a voice track from the chosen capture input into memory,
// plays it back, and on approval writes it byte for byte as a WAV file to RecordingFile. The
// window only hides after approve or cancel; its tag then reads "1" or "2". UI thread only.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/VoiceTrackHelpers.h"

namespace brivon {

class frmVoiceRecorder : public QDialog, public VoiceRecorderWindow {
    Q_OBJECT
public:
    frmVoiceRecorder();
    ~frmVoiceRecorder() override;
    static frmVoiceRecorder* instance();
    // Makes this window the one RunVTRecorder shows.
    static void Register();
    // Opens the auto-cue threshold window for a mode (2: voice tracks), wired in by its area.
    static void setCueThresholdsOpener(std::function<void(int mode)> opener);

    // Returns false when the file could not be written (reported through Error_).
    bool WriteToDisk();
    void StartRecording();
    void StopRecording();
    void InitializeRecorder();
    void Error_(const QString& text);
    QString RecordingFile() const { return m_recordingFile; }
    void setRecordingFileName(const QString& file) { m_recordingFile = file; }
    double RecordingSeconds() const { return m_recordingSeconds; }
    QString Tag() const { return m_tag; }

    // VoiceRecorderWindow
    QComboBox* voiceList() override { return cboVoice; }
    void setRecordingFile(const QString& file) override { m_recordingFile = file; }
    float recordingSeconds() const override { return float(m_recordingSeconds); }
    QString outcomeTag() const override { return m_tag; }
    void showModal() override;

    // The buttons' and the timer's handlers.
    void CommandStartRecording_Click();
    void CommandPauseRecording_Click();
    void CommandPlay_Click();
    void cmdApprove_Click();
    void cmdCancel_Click();
    void cmdShowOptions_Click();
    void tmrRecTest_Timer();

    QPushButton* CommandStartRecording;
    QPushButton* CommandPauseRecording;
    QPushButton* CommandPlay;
    QLabel* lblVoiceName;
    QComboBox* cboVoice;
    QLabel* lblCurrentPositionTime;
    QProgressBar* pbLevel[2];
    QPushButton* cmdApprove;
    QPushButton* cmdCancel;
    QPushButton* cmdShowOptions;
    QPushButton* lblAutoCueAdjustments;
    QTimer* tmrRecTest;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void fillVoices();
    void setVoiceListColor(const QColor& color);

    QString m_recordingFile;
    double m_recordingSeconds = 0;
    QString m_tag;
};

}  // namespace brivon
