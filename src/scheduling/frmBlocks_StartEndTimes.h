#pragma once
// The modal picker of a day-plan zone's start and end. The caller sets the limits, shows it and,
// unless its Tag reads 2 (Cancel), takes PickedStart and PickedEnd. The pickers hold date-times:
// with LimitToLatest off the end may pass midnight. The one instance keeps its variables between
// uses and starts again at the limits each time it shows. UI thread only.

#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "platform/OleDate.h"

namespace brivon {

class frmBlocks_StartEndTimes : public QDialog {
    Q_OBJECT
public:
    frmBlocks_StartEndTimes();
    static frmBlocks_StartEndTimes* instance();
    static bool loaded();

    bool LimitToEarliest = false;
    bool LimitToLatest = false;
    OleDate EarliestTime;
    OleDate LatestTime;
    OleDate PickedStart;
    OleDate PickedEnd;

    void ShowMe();
    void MakeCalculations();

    // The pickers' values (the start picker is TimePicker1).
    OleDate startValue() const;
    OleDate endValue() const;
    // As the user setting a picker: the change rule (at least one minute apart) runs.
    void setStartByUser(OleDate value);
    void setEndByUser(OleDate value);
    void addToStart(int minutes);  // a quick button
    void cmdFillGap_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblEarliestTimePossible;
    QLabel* lblEarliestTimeRep;
    QLabel* lblLatestTimePossible;
    QLabel* lblLatestTimeRep;
    QLabel* lblStartTime;
    QDateTimeEdit* TimePicker1;
    QLabel* lblEndTime;
    QDateTimeEdit* TimePicker2;
    QLabel* lblDuration;
    QLabel* lblDurationRep;
    QPushButton* cmdAdd119;
    QPushButton* cmdAdd59;
    QPushButton* cmdAdd29;
    QPushButton* cmdAdd14;
    QPushButton* cmdAdd9;
    QPushButton* cmdAdd4;
    QPushButton* cmdFillGap;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void setPicker(QDateTimeEdit* picker, OleDate value);
    void startChanged();
    void endChanged();
    void finish(const char* tag);
};

}  // namespace brivon
