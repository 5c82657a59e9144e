#pragma once
// "Change to category": the values to give many songs at once. Each list left on its first
// entry, and the no-repeat rule left unticked, keeps its column as it is. It writes nothing to
// the database: OK rewrites songs::MassChangeValues() (31 entries, -1 unchanged; 5 to 13 the
// lists, 30 the rule as hours + 24 x days) and sets Tag "1"; Cancel and the close box set "2"
// and keep the previous values. One window for the run, hidden when it closes, keeping its
// choices. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "core/CAnchors.h"

namespace brivon {

class frmSongs_MassChange : public QDialog {
    Q_OBJECT
public:
    frmSongs_MassChange();
    static frmSongs_MassChange* instance();
    static bool loaded();

    void FillCombos();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdReset_Click();

    QLabel* lblChangeToCategory;
    QLabel* SelectMassChange;
    QLabel* lblCat1;
    QLabel* lblCat1b;
    QLabel* lblCat1c;
    QLabel* lblCat2;
    QLabel* lblCat3;
    QLabel* lblDating;
    QLabel* lblVotes;
    QLabel* lblBPM;
    QLabel* lblVocalPresence;
    QComboBox* cboCat1;
    QComboBox* cboCat1b;
    QComboBox* cboCat1c;
    QComboBox* cboCat2;
    QComboBox* cboCat3;
    QComboBox* cboDating;
    QComboBox* cboVotes;
    QComboBox* cboBPM;
    QComboBox* cboVocalPresence;
    QCheckBox* chkMe;
    QLabel* lblLeastRepetition;
    QLabel* lblSongBlockingInstructions;
    QLineEdit* txtNoRepeatHours;
    QScrollBar* updNRepeatHours;
    QLabel* lblHours;
    QLineEdit* txtNoRepeatDays;
    QScrollBar* updNoRepeatDays;
    QLabel* lblDays;
    QLabel* lblZeroDisablesFunction;
    QPushButton* cmdReset;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
