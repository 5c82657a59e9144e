#pragma once
// The rebroadcast sources: the line inputs of up to three sound cards and the internet stream the
// studio can relay, the relay's fade time and fade point, the break synchronisation and the
// no-audio fallback, all in the general properties; each source can be tried through an embedded
// rebroadcaster on the preview mixer. Only network addresses are accepted for the stream.
// UI thread only.

#include <QWidget>
#include <array>

#include "core/CAnchors.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brivon {

class ctlRebroadcaster;
namespace ui {
class UpDown;
}

class frmRebroadcast_SelectCards : public QWidget {
    Q_OBJECT
public:
    frmRebroadcast_SelectCards();
    static frmRebroadcast_SelectCards* Open();

    void LoadAdjustments();
    void SaveAdjustments();
    void SetInputControlsEnabling(bool enabled);

    void cmdTestRebroadcast_Click(int card);
    void cmdTestStream_Click();
    void cmdOK_Click();
    void cmdExpertSettings_Click();
    void cmdComSyncProperties_Click();
    void lblRebroadcastScheduler_Click();

    // A stream address the decoder may open: http, https or icecast.
    static bool IsNetworkAddress(const QString& address);

    std::array<QGroupBox*, 3> frCard{};
    std::array<QComboBox*, 3> cboCard{}, cboInputs{};
    std::array<QLineEdit*, 3> txtCardTitle{};
    std::array<QCheckBox*, 3> chkEnableCard{};
    std::array<QPushButton*, 3> cmdTestRebroadcast{};
    QGroupBox* frInternetStreaming;
    QCheckBox *chkEnableInternetStreaming, *chkWarnInterrupt, *chkNoAudioTurnPilot,
        *chkEnableComSync;
    QLineEdit *txtInternetStream, *txtInternet1Title, *txtFadeSpeed;
    QPushButton *cmdTestStream, *cmdOK, *cmdComSyncProperties, *cmdExpertSettings;
    QRadioButton *optRebStartOfFade, *optRebEndOfFade;
    ui::UpDown* UpDown1;
    QLabel* lblRebroadcastScheduler;
    ctlRebroadcaster* Rebroadcaster;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboCard_Click(int card);
    void paintTest(QPushButton* button, const char* colour, const QString& text);
    int fadeTime() const;
    CAnchors m_anchors;
    // A stream test waits for the first answer of its address, which comes off this thread.
    bool m_streamAnswerAwaited = false;
};

// Registers the control panel's opener "frmRebroadcast_SelectCards".
void InstallRebroadcastSources();

}  // namespace brivon
