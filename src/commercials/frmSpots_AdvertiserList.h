#pragma once
// The two advertiser lists, ad companies (frmSpots_AdCompanies, also the media shops) and
// clients (frmSpots_Clients): one grid of the table with Add, Edit, Delete, Set Default, OK and
// Cancel. Opened as an editor (EditMode True: a double click edits the row) or as a picker
// (EditMode False: a double click chooses it). The caller reads the window's tag ("1" OK, "2"
// Cancel or closed) and SelectedAUID. The two differ only by their AdvertiserKind.

#include <QDialog>

#include "core/BrivonSmallTaskBar.h"
#include "core/CAnchors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class frmSpots_AdvertiserCard;

struct AdvertiserKind {
    const char* window;        // objectName of the list window
    const char* grid;          // objectName of its grid
    const char* table;         // Com_AddCompanies / Com_Clients
    const char* nameField;     // the required name
    const char* refNameField;  // the first reference name
    const char* titleKey;      // language key of the list's title
    // Com_List columns whose campaigns keep a row from being deleted.
    const char* usedBy[2];
    frmSpots_AdvertiserCard* (*card)();
};

class frmSpots_AdvertiserList : public QDialog {
    Q_OBJECT
public:
    explicit frmSpots_AdvertiserList(const AdvertiserKind& kind);

    bool EditMode = true;
    qint64 SelectedAUID = 0;

    void RunSQL();
    // Makes the row of that AUID current; 0 or Null leave the current row.
    void FindRecord(const QVariant& ID);
    // Campaigns that name the row (the delete check); -1 when the count failed.
    qint64 UsageCount(qint64 auid) const;

    BrivonSmallTaskBar* BrivonSmallTaskBar1;
    ui::DataGrid* grid;
    ui::EnhancedButton* cmdAdd;
    ui::EnhancedButton* cmdEdit;
    ui::EnhancedButton* cmdDelete;
    ui::EnhancedButton* cmdSetDefCateg;
    ui::EnhancedButton* cmdOK;
    ui::EnhancedButton* cmdCancel;

protected:
    void reject() override;  // Escape and the title bar's close count as Cancel

private:
    void command(const QString& name);
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdSetDefCateg_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void beforeDelete(ui::GridDeleteRequest& request);

    const AdvertiserKind& m_kind;
    CAnchors m_anchors;
};

class frmSpots_AdCompanies : public frmSpots_AdvertiserList {
    Q_OBJECT
public:
    frmSpots_AdCompanies();
    static frmSpots_AdCompanies* instance();
    static bool loaded();
};

class frmSpots_Clients : public frmSpots_AdvertiserList {
    Q_OBJECT
public:
    frmSpots_Clients();
    static frmSpots_Clients* instance();
    static bool loaded();
};

}  // namespace brivon
