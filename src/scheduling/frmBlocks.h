#pragma once
// The day-plan editor: the plans of zones of minutes bound to clocks that automation plays from,
// one per weekday and one per special date, written to Blocks_Schedule (and the dates to
// Blocks_SpecialDates) in the form the scheduler's zone lookup reads. One window for the whole
// run: leaving it saves the plan shown and hides it, so the plan, the day clipboard and the clock
// search survive. The clock editor is reached through services(). UI thread only.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTabBar>
#include <QVariant>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "core/CAnchors.h"
#include "platform/OleDate.h"

namespace brivon {

class BrivonTaskBar;
class CFormSizeConstraint;
namespace ui {
class DataGrid;
struct GridDeleteRequest;
}  // namespace ui

// What the day-plan editor needs of the clock editor; an empty member is an editor this build
// lacks.
struct BlocksServices {
    std::function<void(qint32 clockId)> openClockEditor;  // shows it (not modal) on the clock
    std::function<void()> loadClockEditor;                // loads it hidden with this window
};

class frmBlocks : public QWidget {
    Q_OBJECT
public:
    // Columns of a zone row: 1 position, 2 "HH:MM > HH:MM", 3 title, 4 entry type, 5 filter.
    using ZoneRow = std::array<QVariant, 6>;
    enum ZoneColumn { kPosition = 1, kTimeText = 2, kTitle = 3, kEntryType = 4, kFilter = 5 };

    frmBlocks();
    ~frmBlocks() override;
    static frmBlocks* instance();
    static bool loaded();
    static BlocksServices& services();

    // --- Plan state: ZoneTable rows 1..n are the grid's rows; row 0 holds no zone. ----------
    QList<ZoneRow> ZoneTable;
    QList<ZoneRow> DayClipboard;
    qint16 CurrentDay = 0;
    double CurrentDate = 0;  // a whole day number
    bool PlanChanged = false;

    void DeleteBlock(int row);
    void FillCombos();
    void FillSpecialDates();
    void GetClocks();
    QString GetCurrentFilterString() const;
    void GetStartEndTime(int row, OleDate& start, OleDate& end) const;
    void LoadSchedule(bool SaveFirst);
    void MoveDown(int pos, int count);
    void PutEntryToGrid(int row);
    void ReconfigurePositions();
    // False when a save was due and failed (reported; the plan stays changed).
    bool SaveSchedule();
    void SetLang();

    int zoneRowCount() const { return static_cast<int>(ZoneTable.size()) - 1; }
    QString zoneText(int row, int column) const;

    // --- Commands ----------------------------------------------------------------------------
    void cmdAdd_Click();
    void cmdSplit_Click();
    void cmdChange_Click();
    void cmdDelete_Click();
    void cmdCopyDay_Click();
    void cmdPasteDay_Click();
    void cmdAddTimePeriod_Click();
    void cmdDeleteTimePeriod_Click();
    void cmdNewClock_Click();
    void cmdEditClock_Click();
    void cmdDeleteClock_Click();
    void grdSchedule_DblClick();
    void cmdOK_Click();
    void JumpTo(const QString& key);
    // The clock editor hands back: this window again with the clock list and the plan re-read,
    // on the zone row it was on.
    void returnFromClockEditor();

    BrivonTaskBar* BrivonTaskBar1;
    QFrame* shLeft;
    QTabBar* DayTab;
    QComboBox* cboDays;
    QComboBox* cboTimePeriod;
    QPushButton* cmdAddTimePeriod;
    QPushButton* cmdDeleteTimePeriod;
    QPushButton* cmdAdd;
    QPushButton* cmdSplit;
    QPushButton* cmdChange;
    QPushButton* cmdDelete;
    QPushButton* cmdCopyDay;
    QPushButton* cmdPasteDay;
    ui::DataGrid* grdSchedule;
    QLabel* lblClocks;
    QLineEdit* txtFindClock;
    QPushButton* cmdFindClock;
    ui::DataGrid* gr_Clocks;
    QPushButton* cmdNewClock;
    QPushButton* cmdEditClock;
    QPushButton* cmdDeleteClock;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void dispatch(const QString& button);
    void showSelectedPlan(QWidget* source);
    void showTabControls();
    void gr_Clocks_BeforeDelete(ui::GridDeleteRequest& request);
    // Opens a modal dialog at the pressed button; the dialog's Tag afterwards.
    QString openAtButton(QWidget* dialog, QWidget* button);
    void appendRow(const QString& timeText);
    void setTimeText(int row, OleDate start, OleDate end);
    qint32 currentClockId() const;
    void openClock(qint32 clockId, bool hideFirst);
    void leaveToControlPanel();
    void refreshZones();

    CAnchors m_anchors;
    std::unique_ptr<CFormSizeConstraint> m_constraint;
};

// "HH:MM" of a time of day (seconds dropped, the date part ignored).
QString ZoneTimeText(OleDate time);
// The time of day of "HH:MM" (characters 1-5 of a zone's time text); 0 when unreadable.
OleDate ZoneTimeOf(const QString& hhmm);

}  // namespace brivon
