#pragma once
// The force-clock editor: one force clock's title, applied clock, validity, comments and weekly
// timetable (day 0 Monday ... 6 Sunday, entries "HH:MM" + "<"/">" + priority), and the named
// presets whose timetables can be applied. Opened by the force-clock list, which it shows again
// on OK or Cancel; fixed size, no close box. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>

#include "platform/OleDate.h"

namespace brivon {

class frmBlocks_ForceClocks_Analysis : public QWidget {
    Q_OBJECT
public:
    frmBlocks_ForceClocks_Analysis();
    static frmBlocks_ForceClocks_Analysis* instance();
    static bool loaded();

    void GetForceClock(double id);
    // Writes the row (a new preset row when asPreset, whose ID comes back in id) and its
    // timetable in one transaction; false when nothing was written (reported).
    bool SaveForceClock(double& id, bool asPreset, const QString& title);
    bool CheckIfAllOk();
    void FillDays();
    void GetForcePresets();
    // Writes the seven lists as the timetable of id (inside the caller's transaction).
    bool SaveTimeTable(double id, QString* error);
    void GetTimeTable(double id);

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdClearAll_Click();
    void cmdCopySelDayToAllDays_Click();
    void dayListClicked(int day);
    void cmdStartDate_Click();
    void cmdExpireDate_Click();
    void cmdSave_Click();
    void cmdApply_Click();
    void cmdDeletePreset_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    double currentId() const { return m_id; }
    int selectedDay() const { return m_day; }
    void selectDay(int day);
    QStringList dayEntries(int day) const;
    int beepsSounded() const { return m_beeps; }  // invalid times and duplicates
    OleDate startValue() const;
    OleDate expireValue() const;
    void setDateBox(QLineEdit* box, OleDate value, bool neverText);

    QLabel *lblForceClock, *lblTitle, *lblAppliedClock, *lblStartDate, *lblExpireDate, *lblComments,
        *lblBroadcastSchedule, *lblTime;
    QLineEdit* txtTitle;
    QComboBox* cboClocks;
    QCheckBox* chkEnabled;
    QLineEdit* txtStartDate;
    QPushButton* cmdStartDate;
    QLineEdit* txtExpireDate;
    QPushButton* cmdExpireDate;
    QLineEdit* txtComments;
    std::array<QListWidget*, 7> lstDayTimes;
    std::array<QRadioButton*, 7> optDayTime;
    QGroupBox* frScope;
    QRadioButton* optSelectedDay;
    QRadioButton* optAllDays;
    QLineEdit* mskTimeBox;
    QComboBox* cboPriorities;
    QComboBox* cboBreakPosition;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdClearAll;
    QPushButton* cmdCopySelDayToAllDays;
    QGroupBox* frPresets;
    QListWidget* lstForcePresets;
    QPushButton* cmdApply;
    QPushButton* cmdSave;
    QPushButton* cmdDeletePreset;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void beep();
    void showIndex();
    bool allDays() const { return optAllDays->isChecked(); }

    double m_id = 0;
    int m_day = 0;
    int m_beeps = 0;
    bool m_quietLists = false;
};

// The timetable text of an entry: "07:30<5".
QString ForceClockEntryText(const QString& hhmm, bool beforeBreak, int priority);

}  // namespace brivon
