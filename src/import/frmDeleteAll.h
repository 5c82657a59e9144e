#pragma once
// The reset window: the user ticks database areas, chooses whether their default categories are
// written again, confirms, and the ticked areas are reset in a fixed order. Hidden (not closed)
// after a run, so the next opening shows the same ticks; Cancel closes it. UI thread only.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace brivon {

class frmDeleteAll : public QWidget {
    Q_OBJECT
public:
    frmDeleteAll();
    static frmDeleteAll* instance();
    static bool loaded();
    // Shows the window (made on first use) over the control panel.
    static void open();

    void SetLang();
    void checkAll();
    // The Delete command: asks, then resets every ticked area. The captions of the areas that
    // failed (empty when every reset succeeded or nothing ran).
    QStringList deleteTicked();
    void cancel();

    QLabel* lblSelectCategories;
    QCheckBox* chkSongs;
    QCheckBox* chkJingles;
    QCheckBox* chkAdds;
    QCheckBox* chkEvents;
    QCheckBox* chkSweepers;
    QCheckBox* chkVoiceTracks;
    QCheckBox* chkInstantJinglesPresets;
    QCheckBox* chkForceClocks;
    QCheckBox* chkAudioFilePresets;
    QCheckBox* chkSpotsPresets;
    QCheckBox* chkAutoProgramScheduler;
    QCheckBox* chkRebroadcastScheduler;
    QCheckBox* chkPlaylists;
    QCheckBox* chkRestoreDefaultDatabase;
    QPushButton* cmdCheckAll;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    QList<QCheckBox*> areaBoxes() const;
};

}  // namespace brivon
