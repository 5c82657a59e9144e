#pragma once
// The modal date (and time) picker. OK refuses a date before LeastDate; OK sets the Tag "1",
// Cancel "2"; both hide the window, which keeps its settings for the next use.

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/OleDate.h"

namespace brivon {

class frmGen_SelectDate : public QDialog {
    Q_OBJECT
public:
    frmGen_SelectDate();
    static frmGen_SelectDate* instance();
    static bool loaded();

    OleDate SelectedDate;
    OleDate LeastDate;
    bool PutEndHour = false;

    void DisplayTheDate();
    // The calendar's date as the program's date-time (midnight).
    OleDate calendarDate() const;
    void setCalendarDate(OleDate date);

    QCalendarWidget* MV;
    QLineEdit* mskTimeBox;
    QLabel* cmdPLSelectDateTime;
    QLabel* lblSelectedDateTitle;
    QLabel* lblFullDate;
    QLabel* lblLeastDate;
    QLabel* lblLeastDateDisplay;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdToday;
    QPushButton* cmdInOneMonth;
    QPushButton* cmdNever;
    QPushButton* cmdReset;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

// The masked time box of the pickers: "##:##" with "_" as the prompt; valid when it reads as a
// time of day to the minute.
void setupTimeBox(QLineEdit* box);
bool timeBoxValid(const QLineEdit* box, int* hours = nullptr, int* minutes = nullptr);

}  // namespace brivon
