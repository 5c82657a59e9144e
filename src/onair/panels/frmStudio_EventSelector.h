#pragma once
// The break selector: every commercial break of the station, the next one preselected, the
// commercials the chosen break would play today, and OK to put that break into the decks at once
// from the deck the studio gave it (Tag). A failed insertion is reported and the window stays
// open, so the presenter may pick another break. UI thread only.

#include <QDialog>
#include <optional>

#include "onair/engine/StudioEvents.h"

class QLabel;
class QFrame;

namespace brivon::ui {
class DataGrid;
class EnhancedButton;
}  // namespace brivon::ui

namespace brivon::onair {

class frmStudio_EventSelector : public QDialog {
    Q_OBJECT
public:
    explicit frmStudio_EventSelector(QWidget* parent = nullptr);
    ~frmStudio_EventSelector() override;

    // The window's load: colours and texts, the list, the next break, its preview.
    void Form_Load();
    void LoadBreakReference();
    void PreviewSelectedSpots();
    void SelectNextBreak();
    void cmdUp_Click();
    void cmdDown_Click();
    // True when the break went into the decks and the window closed.
    bool cmdOK_Click();
    void cmdCancel_Click();

    // The deck the break goes to, as text (set by the opener; 0 is deck 1).
    QString Tag;
    // The preview's break length in seconds and its start, as last computed.
    double previewLength() const { return m_length; }
    const BreakSpots& preview() const { return m_spots; }

    QFrame* frSpots;
    ui::DataGrid* grdBreaks;
    ui::DataGrid* grdSpotPrev;
    QLabel* lblSpotsPacket;
    ui::EnhancedButton* cmdUp;
    ui::EnhancedButton* cmdDown;
    ui::EnhancedButton* cmdOK;
    ui::EnhancedButton* cmdCancel;

private:
    BreakSpots m_spots;
    double m_length = 0;
};

}  // namespace brivon::onair
