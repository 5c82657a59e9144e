#pragma once
// The choice of a printed commercial report: the daily breaks programme of one date, or the
// spots running between two dates with their status and lookup filters. Hidden, never unloaded:
// it keeps the user's choices; after cancel or the report it shows the commercials index.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "core/CAnchors.h"
#include "platform/OleDate.h"
#include "platform/ui/EnhancedButton.h"
#include "platform/ui/Report.h"

namespace brivon {

// The status filter's one code for active and outdated spots together.
inline constexpr double kStatusActiveAndOutdated = 13;

class frmSpots_ReportsIntro : public QWidget {
    Q_OBJECT
public:
    frmSpots_ReportsIntro();
    static frmSpots_ReportsIntro* instance();
    static bool loaded();

    // Fills the spots-running report (dates, category, ad company, media shop, status codes)
    // and answers it for its preview.
    using SpotsProgramReport =
        std::function<ui::Report*(OleDate from, OleDate to, double category, double adCompany,
                                  double mediaShop, double status)>;
    static void setSpotsProgramReport(SpotsProgramReport report);

    void FillCombos();
    void cmdShowPrint_Click();
    void cmdCancel_Click();
    void optionChanged();
    static OleDate dayOfTag(const QLineEdit* box);
    static void setDay(QLineEdit* box, OleDate value);

    QLabel* cmdSpotPrints;
    QLabel* lblWhatToPrint;
    QRadioButton* optPrintDailyProgram;
    QRadioButton* optPrintSpotsRunning;
    QLabel* lblPleaseSelectDayPrint;
    QLineEdit* txtDailyProgramDate;
    ui::EnhancedButton* cmdDailyProgramDateSelect;
    QFrame* frSpotsList;
    QLabel* lblFilters;
    QLabel* lblStatus;
    QComboBox* cboStatus;
    QLabel* lblCategory;
    QComboBox* cboCategory;
    QLabel* MediaShop;
    QComboBox* cboMediaShop;
    QLabel* lblAdCompany;
    QComboBox* cboAdCompany;
    QLabel* StartDate;
    QLineEdit* txtStarts;
    ui::EnhancedButton* cmdSelectStart;
    QLabel* EndDate;
    QLineEdit* txtExpires;
    ui::EnhancedButton* cmdSelectExpire;
    ui::EnhancedButton* cmdShowPrint;
    ui::EnhancedButton* cmdCancel;

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void pick(QLineEdit* box, int mode, OleDate least);
    CAnchors m_anchors;
};

}  // namespace brivon
