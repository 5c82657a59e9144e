#pragma once
// The active campaigns whose expiry has passed, shown when the user goes to the commercials
// index so that the traffic staff notice them. Only lists; OK unloads it.

#include <QDialog>
#include <QLabel>

#include "core/CAnchors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class frmSpots_ExpiredSpots : public QDialog {
    Q_OBJECT
public:
    frmSpots_ExpiredSpots();
    static frmSpots_ExpiredSpots* instance();
    static bool loaded();

    // Fills the list; true when at least one active campaign has expired.
    bool ShowExpiredSpots();

    QLabel* lblExpiredSpots;
    QLabel* lblCommercialDestiny;
    ui::DataGrid* grdIndex;
    ui::EnhancedButton* cmdOK;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
