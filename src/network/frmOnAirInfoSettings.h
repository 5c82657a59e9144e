#pragma once
// The settings window of the now-on-air export and of the internet file updater's start: the
// fourteen text values under InternetUpdaterKey(), loaded at every opening and stored by OK
// only; the custom export's template in a panel over the other groups. Opened by the control
// panel, which it shows again on OK. UI thread only.

#include <QWidget>

#include "core/CAnchors.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brivon {

namespace ui {
class UpDown;
}

class frmOnAirInfoSettings : public QWidget {
    Q_OBJECT
public:
    frmOnAirInfoSettings();
    // Makes the window, loads it and shows it (not modally).
    static frmOnAirInfoSettings* Open();

    void LoadXMLinfo();
    void SaveXMLInfo();

    // The buttons, as their clicks run them.
    void cmdOK_Click();
    void cmdLaunchService_Click();
    void cmdEditCustomTextFile_Click();
    void CMDQABACK1_Click();
    void cmdRestoreDefaultSettings_Click();

    // The updater's program file in the program folder.
    static QString updaterProgram();

    QLabel *lblInternetUpdate, *lblJIFHelp, *lblSongDisplay, *lblIdleDisplay,
        *lblRebroadcastDisplay, *lblSpotJingleDisplay, *lblAnnounceSpotDisplay, *lblTracksHistory,
        *lblNextTracksDisplay, *lblOnAirFTPNote, *lblCustomTextFileTitle, *lblFilename, *lblCode;
    QLineEdit *txtSongDisplay, *txtIdleDisplay, *txtRebroadcastDisplay, *txtSpotJingleDisplay,
        *txtAnnounceSpotDisplay, *txtTracksBefore, *txtTracksAfter, *txtFilename;
    QPlainTextEdit *txtCustomTextCode, *txtKeywords;
    QCheckBox *chkIncludeAnnouncement, *chkOneLineTextFile, *chkAnnounceDirectAudioFiles,
        *chkTranslateXML, *chkWhatsOn;
    ui::UpDown *UpDown1, *UpDown2;
    QGroupBox *frOnAirTextDisplayed, *frOnAirFTPProperties;
    QFrame* frCustomTextFile;
    QPushButton *cmdLaunchService, *cmdEditCustomTextFile, *cmdRestoreDefaultSettings,
        *CMDQABACK1, *cmdOK;

private:
    void Form_Load();
    CAnchors m_anchors;
};

// Registers the control panel's opener "frmOnAirInfoSettings".
void InstallOnAirInfoSettings();

}  // namespace brivon
