#pragma once
// The station's song rotation settings: the song selection order, the song and artist blocking
// minutes, whether presenters may repeat a blocked song, the clock-track reset and the jingle
// removal after a forced clock; and the pass that makes every song look never played, in a
// random order. Opened from the control panel, which it shows again on leaving. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace brivon {

namespace ui {
class UpDown;
}

class frmSongs_RotationRules : public QWidget {
    Q_OBJECT
public:
    frmSongs_RotationRules();
    static frmSongs_RotationRules* instance();
    static bool loaded();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdForgetBroadcasts_Click();

    // The randomize pass without its questions: false when a failure ended it (the rows written
    // before it keep their new values).
    bool RandomizeSongs();

    QLabel *lblRulesOfAutomation, *lblSongSelectionAlgorithm, *lblDeleteJingleAfterFC,
        *lblResetClockTracks, *frArtistBlocking, *lblBlockArtistInstr1, *lblMinutes,
        *lblMinutesHighlight, *lblBeCareful, *lblArtistBlockingBeCareful, *lblLastPlayedInstructions,
        *lblRandomizeSongs, *lblRandomizeHelp;
    QComboBox* cboSongSelectionAlgorithm;
    QCheckBox* chkDeleteJingleAfterFC;
    QComboBox* cboResetClockTracks;
    QLineEdit* txtArtistBlockingMin;
    ui::UpDown* updArtistBlocking;
    QLineEdit* txtTracksHighLight;
    ui::UpDown* updTracksHighLight;
    QCheckBox* chkDoNotLetUsersRepeat;
    QPushButton* cmdForgetBroadcasts;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fill();
    void leave();
    bool m_leaving = false;
};

}  // namespace brivon
