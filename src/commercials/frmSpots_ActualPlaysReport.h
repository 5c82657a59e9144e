#pragma once
// The choice of which logged plays of one campaign the actual-plays report prints: everything
// logged, or the plays between two days. It only collects the choice: its tag is "1" after
// Preview/Print and "2" after Cancel; the opener reads the boxes and makes the report. Hidden,
// not unloaded, so the options keep the user's last choice.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/CAnchors.h"
#include "platform/OleDate.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class frmSpots_ActualPlaysReport : public QDialog {
    Q_OBJECT
public:
    frmSpots_ActualPlaysReport();
    static frmSpots_ActualPlaysReport* instance();
    static bool loaded();

    // A box shows the day as a short date; its tag keeps the day as text.
    static void setDay(QLineEdit* box, OleDate day);
    // The period chosen: everything logged, or the days typed (false when a text is no date).
    bool period(OleDate& first, OleDate& last) const;

    void cmdSelectStart_Click();
    void cmdSelectExpire_Click();

    QLabel* cmdSpotPrints;
    QRadioButton* optWhateverLogged;
    QRadioButton* optBetweenDates;
    QLabel* StartDate;
    QLineEdit* txtStarts;
    ui::EnhancedButton* cmdSelectStart;
    QLabel* EndDate;
    QLineEdit* txtExpires;
    ui::EnhancedButton* cmdSelectExpire;
    ui::EnhancedButton* cmdShowPrint;
    ui::EnhancedButton* cmdCancel;

protected:
    void reject() override;  // Escape and the close box count as Cancel

private:
    CAnchors m_anchors;
};

}  // namespace brivon
