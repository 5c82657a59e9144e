#pragma once
// When the stored playlists are scheduled to play: one list line per scheduled start and a
// read-only day view of appointments (start for the playlist's total length) with a month picker.
// A double click on an appointment opens its playlist in the playlist editor; OK and the close
// box go back to the playlist index. Nothing is written. UI thread only.

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <vector>

#include "core/CAnchors.h"
#include "platform/OleDate.h"

namespace brivon::ui {
class EnhancedButton;
}

namespace brivon::onair {

struct PlaylistAppointment {
    QString subject;  // the playlist title
    QString body;     // "Start: <date> <time> (Duration: <total time>)"
    OleDate start;
    OleDate end;
    qint32 playlist = 0;
};

class frmPlaylists_ScheduleViewer : public QDialog {
    Q_OBJECT
public:
    explicit frmPlaylists_ScheduleViewer(QWidget* parent = nullptr);
    static frmPlaylists_ScheduleViewer* instance();

    // The length in seconds of a playlist's total-time text: "mm:ss\"", "h:mm:ss\"",
    // "hh:mm:ss\"", "NNsec"; "n/a" and any other form 0.
    static qint32 totalTimeSeconds(const QString& totalTime);

    void ShowSelectedList();
    void AddCalendar(const QString& title, OleDate start, const QString& totalTime, qint32 key);
    const std::vector<PlaylistAppointment>& appointments() const { return m_appointments; }
    // The day view shows this day's appointments.
    void showDay(const QDate& day);
    // A double click on a row of the day view (-1: no appointment there).
    void CC1_DblClick(int row);
    void cmdOK_Click();

    QLabel* lblPlayListsByDay;
    QLabel* Image1;
    QListWidget* lstSchedule;
    QTableWidget* CC1;
    QCalendarWidget* MonthView1;
    ui::EnhancedButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<PlaylistAppointment> m_appointments;
    std::vector<int> m_dayRows;  // day-view row -> appointment
    CAnchors m_anchors;
};

}  // namespace brivon::onair
