#pragma once
// The commercials settings: the spot options (the "\Spots" registry values and the two break
// warning limits), the day's break times and the priorities inside a break, and the activities
// and categories. The lists write each edit to their table at once; OK stores the options.
// Opened modally by the commercials index, which unloads it afterwards.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>

#include "core/CAnchors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class frmSpots_Properties : public QDialog {
    Q_OBJECT
public:
    frmSpots_Properties();
    static frmSpots_Properties* instance();
    static bool loaded();

    void LoadActivities();
    void LoadCategories();
    void LoadBreakReference();
    void LoadPriorities();
    void LoadData();
    void SaveData();
    void SetLang();

    // Commands (public for the commercials' own tests).
    void cmdOK_Click();
    void cmdAddNewBreak_Click();
    void cmdDeleteBreak_Click();
    void cmdAddPriority_Click();
    void cmdInsertPriority_Click();
    void cmdDeletePriority_Click();
    void cmdSetTimeAnnouncement_Click();
    void cmdSetDiduzudovoPriority_Click();
    void cmdSetAsOptionalPlay_Click();
    void cmdClearOptionalPlay_Click();
    void cmdAddActivity_Click();
    void cmdDeleteActivity_Click();
    void cmdSetDefActivity_Click();
    void cmdAddCategory_Click();
    void cmdDeleteCategory_Click();
    void cmdSetDefCateg_Click();

    QLabel* CommercialProperties;
    QTabWidget* tabGeneral;
    // tab 0
    QCheckBox* chkRemoveJingle;
    QLabel* lblRemoveJingleHelp;
    QCheckBox* chkRandomizeSpots;
    QLabel* lblRandPriorSpotHelp;
    QCheckBox* chkDifferentRandom;
    QLabel* lblDifferentRandom;
    QCheckBox* chkShowSpotExpireCaution;
    QLabel* lblSpotsExpireDays;
    QLineEdit* txtSpotsExpireDays;
    QWidget* UpDown1;
    QLabel* lblSpotsBreakWarning;
    QLineEdit* txtSpotsBreakWarning;
    QWidget* UpDown2;
    QLabel* lblMinutes1;
    QLabel* lblSpotsBreakDefCatWarning;
    QLineEdit* txtSpotsBreakDefCatWarning;
    QWidget* UpDown3;
    QLabel* lblMinutes2;
    // tab 1
    QLabel* lblCommercialBreaks;
    ui::DataGrid* grdBreaks;
    ui::EnhancedButton* cmdAddNewBreak;
    ui::EnhancedButton* cmdDeleteBreak;
    QLabel* lblPriorities;
    ui::DataGrid* grdPriorities;
    ui::EnhancedButton* cmdAddPriority;
    ui::EnhancedButton* cmdInsertPriority;
    ui::EnhancedButton* cmdDeletePriority;
    ui::EnhancedButton* cmdSetTimeAnnouncement;
    ui::EnhancedButton* cmdSetDiduzudovoPriority;
    ui::EnhancedButton* cmdSetAsOptionalPlay;
    ui::EnhancedButton* cmdClearOptionalPlay;
    // tab 2
    QLabel* lblActivity;
    ui::DataGrid* grdActivities;
    ui::EnhancedButton* cmdAddActivity;
    ui::EnhancedButton* cmdDeleteActivity;
    ui::EnhancedButton* cmdSetDefActivity;
    QLabel* lblCategories;
    ui::DataGrid* grdCategories;
    ui::EnhancedButton* cmdAddCategory;
    ui::EnhancedButton* cmdDeleteCategory;
    ui::EnhancedButton* cmdSetDefCateg;
    ui::EnhancedButton* cmdOK;

private:
    void buildControls();
    void command(const QString& name);
    void setKind(int kind, bool onlyOne);
    void addLookup(bool activities);
    void setDefault(bool activities);
    void beforeLookupDelete(bool activities, ui::GridDeleteRequest& request);
    void beforeBreakDelete(ui::GridDeleteRequest& request);
    int priorityOfRow(int position) const;

    CAnchors m_anchors;
};

}  // namespace brivon
