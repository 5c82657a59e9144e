#pragma once
// The spot-file picker: the files of one campaign, one to choose. The caller fills it with
// GetSpotsList, shows it modally and reads the window's tag ("1" OK, "2" Cancel or closed) and
// SelectedFileAUID. OK and Cancel only hide it; it stays loaded with its last list.

#include <QDialog>
#include <QLabel>

#include "core/CAnchors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class frmSpots_SelectSpotFile : public QDialog {
    Q_OBJECT
public:
    frmSpots_SelectSpotFile();
    static frmSpots_SelectSpotFile* instance();
    static bool loaded();

    void GetSpotsList(double CampaignAUID);

    // After OK, the chosen Com_Files.AUID; Cancel leaves it as it was.
    double SelectedFileAUID = 0;

    QLabel* lblMultipleSpots;
    ui::DataGrid* grdSpots;
    ui::EnhancedButton* cmdOK;
    ui::EnhancedButton* cmdCancel;

protected:
    void reject() override;  // Escape and the title bar's close count as Cancel

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    CAnchors m_anchors;
};

}  // namespace brivon
