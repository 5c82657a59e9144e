#pragma once
// The rebroadcaster's two tuning values that live in the registry: the silence trigger (5 to 30
// seconds) and the line buffer length (1 to 5 times 16384 bytes). Shown modally by the
// rebroadcast sources window; OK stores both as strings and hides the window. UI thread only.

#include <QDialog>

#include "core/CAnchors.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace brivon {

class frmGen_Properties_ExpertSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmGen_Properties_ExpertSettings(QWidget* parent = nullptr);

    void FillCombos();
    void GetSettings();
    void ApplySettings();
    void cmd_OK_Click();

    QLabel *lblExpertSettings, *lblExpertSettingsHelp, *lblSilenceDetectionTriggerHelp,
        *lblLineBufferLengthHelp;
    QComboBox *cboRebroadcastSilenceTrigger, *cboLineBufferLength;
    QPushButton* cmd_OK;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
