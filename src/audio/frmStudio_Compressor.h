#pragma once
// "Brivon Compressor": the compressor switch and its six stored values, and the chain of DSP
// plug-ins (LADSPA files named "dsp_*.so" in the program folder's Plugins folder) that process
// the one mixer's output. The running chain is saved in the setting AutoLoadDSPs and started
// again whenever the window is loaded; unloading the window stops and frees it. UI thread only;
// the plug-ins run on the engine's audio thread.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <vector>

#include "platform/sound/SoundEngine.h"

namespace brivon {

class frmStudio_Compressor : public QDialog {
    Q_OBJECT
public:
    frmStudio_Compressor();
    ~frmStudio_Compressor() override;
    static frmStudio_Compressor* instance();
    static bool isLoaded();

    // The studio window's switch of the compressor at its players, wired in by the studio.
    using CompressorSwitch = std::function<void(bool on)>;
    static void setCompressorSwitch(CompressorSwitch handler);

    void GetCurrentCompressorSettings();
    void SendNewCompValues() {}
    void UpdateCompressorLabels();
    void GetDsps();
    // 0 when the plug-in runs, else the engine's error code.
    qint32 LoadDsp(const QString& fileName);
    void InitializeSavedDSPs();
    void SaveDSPList();
    void UnloadDSPs();

    // The plug-in folder's files as listed: the name a plug-in reports (empty for a file that did
    // not load), the file name and whether it loaded.
    struct AvailableDsp {
        QString name;
        QString file;
        bool valid = false;
    };
    const std::vector<AvailableDsp>& AvailableDSPs() const { return m_available; }
    // Handle and file name of a running entry.
    static sound::Handle runningHandle(const QListWidgetItem* item);
    static QString runningFile(const QListWidgetItem* item);

    // The user's commands.
    void lstAvailableDSPs_DblClick();
    void cmdRemoveDSP_Click();
    void cmdConfigureDSP_Click();
    void cmdOK_Click();
    void cmdRestoreDefault_Click();

    QLabel* lblBrivonDSP;
    QCheckBox* chkCompOnline;
    QSlider* slCompGain;
    QSlider* slCompAttack;
    QSlider* slCompRelease;
    QSlider* slCompThreshold;
    QSlider* slCompRatio;
    QSlider* slCompPreDelay;
    QLabel* lblCompGainDet;
    QLabel* lblCompAttackDet;
    QLabel* lblCompReleaseDet;
    QLabel* lblCompThresholdDet;
    QLabel* lblCompRatioDet;
    QLabel* lblCompPreDelayDet;
    QPushButton* cmdRestoreDefault;
    QLabel* lblAvailableDSPs;
    QListWidget* lstAvailableDSPs;
    QPushButton* cmdInsertDSP;
    QLabel* lblRunningDSPs;
    QListWidget* lstRunningDSPs;
    QPushButton* cmdRemoveDSP;
    QPushButton* cmdConfigureDSP;
    QLabel* lblDSPHelp;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void chkCompOnline_Click();
    void sliderChanged();

    std::vector<AvailableDsp> m_available;
};

}  // namespace brivon
