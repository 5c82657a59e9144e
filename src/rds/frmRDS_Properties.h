#pragma once
// The RDS settings windows: the settings window (encoder model, port, page, the broadcasting and
// announcement options, the English-names switch) and the song-text window (the texts and the
// title marks a song text is composed from). Both edit GenProperties and keep it with
// SaveProperties; the settings window also keeps "Always English DateNames" under "\RDS".

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

namespace brivon::ui {
class UpDown;
}

namespace brivon::rds {

class frmRDS_Properties : public QWidget {
    Q_OBJECT
public:
    frmRDS_Properties();
    static frmRDS_Properties *instance();
    static bool loaded();

    void GetProperties();
    void ApplyChanges();
    void cmdOK1_Click();
    void cmdConfigureSongText_Click();
    void cmdRDSLocalization_Click();
    void GeneralOptions_Click();
    void cboRDSModel_Click();  // the model rule

    QLabel *lblRDSDriver, *lblRDSmodel, *lblCommPort, *lblRDSPage, *lblRDSRestartInst,
        *lblRDSAutoStart;
    QLabel *lblRDSCenterText, *lblRDSAnnounceTrack, *lblRDSTrAnnounceRepeat,
        *lblRDSTrackAnouncement;
    QGroupBox *frRDSModel, *frRDSOptions, *frRDSTrackAnouncment;
    QComboBox *cboRDSModel, *cboRDSPage;
    QLineEdit *txtComPort, *txtRDSTrAnnounceRepeat;
    ui::UpDown *updComPort, *updRDSTrAnnounceRepeat;
    QPushButton *GeneralOptions, *cmdConfigureSongText, *cmdRDSLocalization, *cmdOK1;
    QCheckBox *chkDayKeywordsEnglish, *chkForceUPPERCASE, *chkRdsRestart, *chkRDSAutoStart,
        *chkRDSAutoCenter;
    QCheckBox *chkRDSAnnounceSong, *chkRDSAnnounceComm;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void problems(const QString &description);
    void backToProgramme();
};

class frmRDS_SongsText : public QWidget {
    Q_OBJECT
public:
    frmRDS_SongsText();
    void GetConnected();
    void SaveRDS();
    void cmdOK_Click();

    std::array<QLineEdit *, 4> txtRDSartist{};
    std::array<QLabel *, 4> lblText{};
    QLabel *lblRDSDriver;
    QPushButton *cmdOK;

protected:
    void closeEvent(QCloseEvent *event) override;
};

}  // namespace brivon::rds
