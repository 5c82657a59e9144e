#pragma once
// The palette choice: the general palettes by title; OK or a double click takes the current row.
// One window for the whole run, hidden when it closes; its list is refilled at every showing.
// UI thread only.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <optional>

#include "core/CAnchors.h"
#include "instants/PaletteListGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class frmInstants_ChangeBanks : public QDialog {
    Q_OBJECT
public:
    frmInstants_ChangeBanks();
    static frmInstants_ChangeBanks* instance();
    static bool isLoaded();

    // Refills the list from the database, keeping the current palette when it is still there.
    void GetPalletteTitles();
    void Form_Activate();
    void cmdGenUp_Click();
    void cmdGenDown_Click();
    void cmdOK_Click();

    // The palette taken by the last OK; empty when the window was closed without it.
    std::optional<GeneralPalette> chosenPalette() const { return m_chosen; }
    PaletteListGrid& list() { return m_list; }

    QString resultTag;  // the chosen AUID as text
    QLabel* ttlSelectPalette;
    ui::DataGrid* grGeneral;
    ui::EnhancedButton* cmdGenUp;
    ui::EnhancedButton* cmdGenDown;
    ui::EnhancedButton* cmdOK;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PaletteListGrid m_list;
    std::optional<GeneralPalette> m_chosen;
    CAnchors m_anchors;
};

}  // namespace brivon
