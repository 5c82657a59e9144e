#pragma once
// The palette's options: General (user restrictions), Playback (sound card, simultaneous
// players, crossfade time) and Banks (the general palettes: add, delete, rename). OK stores the
// fields of the general properties and saves them; Banks changes are written at once. One window
// for the run: the fields are read into the controls when it is built. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "core/CAnchors.h"
#include "instants/PaletteListGrid.h"
#include "platform/ui/CommonControls.h"

namespace brivon {

class frmInstants_Options : public QDialog {
    Q_OBJECT
public:
    frmInstants_Options();
    static frmInstants_Options* instance();

    void GetProperties();
    void ApplyProperties();
    void GetPalletteTitles();
    void SearchForSoundCards();
    void BB_ItemClick(int item);  // 1 General, 2 Playback, 3 Banks
    void chkDontPlayIfPlaying_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdGenAdd_Click();
    void cmdGenDel_Click();
    void cmdChange_Click();

    PaletteListGrid& list() { return m_list; }

    QString resultTag;
    QLabel* lblInstantJinglesOptions;
    QListWidget* BB;
    QFrame* frGeneral;
    QLabel* lblTitleGeneral;
    QFrame* frRestrictions;
    QCheckBox* chkDisableRightClick;
    QCheckBox* chkDontPlayIfPlaying;
    QCheckBox* chkEnableNoPlayTwice;
    QFrame* frPlayback;
    QLabel* lblTitlePlayback;
    QFrame* frBufferingPlayback;
    QLabel* lblSoundCards;
    QComboBox* cboSoundCards;
    QLabel* lblCrossfade;
    QLineEdit* txtCrossfade;
    ui::UpDown* updCrossfade;
    QLabel* lblPlayers;
    QLineEdit* txtPlayers;
    ui::UpDown* updPlayers;
    QFrame* frBanks;
    QLabel* lblBanks;
    ui::DataGrid* grGeneral;
    QPushButton* cmdGenAdd;
    QPushButton* cmdGenDel;
    QPushButton* cmdChange;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    PaletteListGrid m_list;
    CAnchors m_anchors;
};

}  // namespace brivon
