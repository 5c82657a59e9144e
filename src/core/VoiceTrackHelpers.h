#pragma once
// The voice-track services of the studio's general module: recording one voice track through the
// audio area's voice recorder window, and the folder of the sweepers and voice tracks as this
// computer reaches it. UI thread only.

#include <QString>
#include <functional>

class QComboBox;

namespace brivon {

// What RunVTRecorder needs of the voice recorder window (frmVoiceRecorder, one program-wide
// instance in the audio area), wired in by the program's entry point.
class VoiceRecorderWindow {
public:
    virtual ~VoiceRecorderWindow() = default;
    // cboVoice: its entries carry the voice identifiers as item data.
    virtual QComboBox* voiceList() = 0;
    // The file the approve button writes the recording to.
    virtual void setRecordingFile(const QString& file) = 0;
    // Length of the approved recording in whole seconds.
    virtual float recordingSeconds() const = 0;
    // "1" approved, "2" cancelled.
    virtual QString outcomeTag() const = 0;
    virtual void showModal() = 0;
};
using VoiceRecorderAccessor = std::function<VoiceRecorderWindow*()>;
void setVoiceRecorderWindow(VoiceRecorderAccessor accessor);

// Program folder + "/Temporary Files/TempRecording.wav".
QString TempRecordingFile();

// Records one voice track into TempRecordingFile(). True when the user approved it: `voice` is
// then the voice chosen in the window and `length` the recording's whole seconds; otherwise both
// stay as they were.
bool RunVTRecorder(double& voice, double& length);

// The configured VoiceTracksFolder as stored, when this computer reaches it; otherwise the
// default folder (program folder's "Sweepers/" for this computer's station, the station folder's
// "Sweepers/" for another's, after telling the user), made when missing.
QString ResolveSweepersPath();

}  // namespace brivon
