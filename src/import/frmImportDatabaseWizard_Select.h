#pragma once
// The choice of the areas of an older data set to import, and whether the existing data is
// replaced first. The wizard creates a fresh window for each import, shows it modally and reads
// its tag: "1" after OK, "2" after Cancel (the close box is Cancel too). The choice lives only in
// the area flags of ImportDatabases.

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>

namespace brivon {

class frmImportDatabaseWizard_Select : public QDialog {
    Q_OBJECT
public:
    frmImportDatabaseWizard_Select();

    QString tag() const;
    // Greys and clears the boxes of the areas that the data set lacks (their flags were 0 when
    // the window was made); the others keep what the user set.
    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblImportAnotherDatabaseTitle;
    QLabel* lblSelectElements;
    QCheckBox* chkSongs;
    QCheckBox* chkJingles;
    QCheckBox* chkSpots;
    QCheckBox* chkPlaylists;
    QCheckBox* chkSweepers;
    QCheckBox* chkForceClocks;
    QCheckBox* chkVoiceTracks;
    QCheckBox* chkInstantJingles;
    QCheckBox* chkRDSText;
    QCheckBox* chkEvents;
    QCheckBox* chkAutoProgramScheduler;
    QCheckBox* chkRebroadcastScheduler;
    QCheckBox* chkMiscData;
    QGroupBox* Frame1;
    QCheckBox* chkReplaceDatabases;
    QLabel* lblReplaceDatabaseHelp;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    struct Area {
        QCheckBox* box;
        qint16* flag;
        bool absent;
    };
    QList<Area> m_areas;
};

}  // namespace brivon
