#pragma once
// The commercials index: the station's campaigns of one status, narrowed by category, ad
// company and a search text, coloured by how near their expiry is, with a preview player for
// their audio files. From here the spot card, the advertiser lists, the commercials settings,
// the break editor and the reports open. One long-lived window: leaving hides it and shows the
// control panel. UI thread only.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <array>
#include <functional>

#include "core/CAnchors.h"
#include "core/CFormSizeConstraint.h"
#include "platform/OleDate.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class BrivonTaskBar;
class bnStudioPlayer;

// The grid's columns (from 1) that hold date-times show them as the commercials windows do.
void showSpotDates(ui::DataGrid* grid, std::initializer_list<int> columns);

class frmSpots_Index : public QWidget {
    Q_OBJECT
public:
    frmSpots_Index();
    ~frmSpots_Index() override;
    static frmSpots_Index* instance();
    static bool loaded();

    // The windows the index opens that live elsewhere or come later (the settings window, the
    // break editor, the reports). An empty hook tells the user the window is not in this build.
    struct Services {
        std::function<void(int tab)> openProperties;  // modal; the index resets after it
        std::function<void()> openEditBreaks;         // modeless, then its list refreshed
        std::function<void()> openReportsIntro;
        std::function<void(double spot)> printCampaign;
        // The broadcast report of the days chosen in the actual-plays window.
        std::function<void(double spot, OleDate first, OleDate last)> printBroadcasted;
    };
    static Services& services();

    void FillCombos();
    void RunSQL(int unused = 0);
    void SetLang();

    // The list's status (Com_List.fldStatus): 0 disabled, 1 active, 2 draft, 3 outdated.
    qint16 StatusFilter = 1;
    bool ReadyToExpireFound = false;
    bool ExpireCautionShown = false;
    double PreviewSpot = 0;
    double PreviewFile = 0;
    qint64 ShownCount = 0;
    qint64 TotalCount = 0;

    // The grid's columns (from 1), in the list query's order.
    enum Column : int {
        kAUID = 1,
        kTitle,
        kClient,
        kAdCompany,
        kStarts,
        kExpires,
        kComments,
        kComType,
        kCategory,
        kStatus,
        kDisplayTimes,
    };
    // The title cell's style of a row for an expiry, at `now`: "Expired", "ReadyExpire",
    // "ComTitle".
    static QString expiryStyle(double expires, double now);

    // Commands (public for the commercials' own tests).
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdEditBreaks_Click();
    void cmdReset_Click();
    void cmdOK_Click();
    void mnExpireNow_Click();
    void mnPrintCampaign_Click();
    void cmdPrintBroadcastedHours_Click();
    void lblEditClients_Click();
    void lblEditAdCompanies_Click();
    void lblEditSpotsProperties_Click();
    void openProperties(int tab);
    void lblPrintReport_Click();
    void selectStatus(int item);  // 1 Drafts, 2 Active, 3 Out-dated, 4 Disabled
    void PreparePreviewInSpot(double spot);
    void JumpTo(const QString& screenKey);
    // The spot card's way back: refresh (when asked), select the campaign, show the index.
    void returnFromCard(qint32 spot, bool refresh);
    // The campaign of a grid row (from 1); 0 outside the list.
    double spotOfRow(int position) const;
    int rowOfSpot(double spot) const;

    BrivonTaskBar* BrivonTaskBar1;
    QFrame* shLeft;
    QFrame* BB1;
    QLabel* lblViewList;
    std::array<ui::EnhancedButton*, 4> BB1Items{};
    QLabel* lblServers;
    ui::EnhancedButton* lblEditClients;
    ui::EnhancedButton* lblEditAdCompanies;
    ui::EnhancedButton* lblEditSpotsProperties;
    ui::EnhancedButton* lblPrintReport;
    QComboBox* cboCategory;
    QComboBox* cboAdCompany;
    QLineEdit* txtSearch;
    ui::EnhancedButton* cmdSearch;
    ui::EnhancedButton* cmdReset;
    ui::EnhancedButton* cmdAdd;
    ui::EnhancedButton* cmdEdit;
    ui::EnhancedButton* cmdDelete;
    ui::EnhancedButton* cmdEditBreaks;
    ui::DataGrid* grdIndex;
    QComboBox* cboPreviewFile;
    QLabel* lblSpotToPreview;
    bnStudioPlayer* bnIndexPreviewer1;
    ui::EnhancedButton* cmdOK;
    QMenu* mnMain;
    QAction* mnAdd;
    QAction* mnDelete;
    QAction* mnEdit;
    QAction* mnExpireNow;
    QAction* mnPrintCampaign;
    QAction* cmdPrintBroadcastedHours;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void command(const QString& name);
    void cboPreviewFile_Click();
    void showMenu();
    void stopPreview();
    void leave();
    void openCard(double spot);
    void noWindow();

    CAnchors m_anchors;
    CFormSizeConstraint m_sizeLimit;
};

}  // namespace brivon
