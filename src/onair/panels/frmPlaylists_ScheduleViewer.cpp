/*
 * Reads the scheduled starts of playlists from the database and shows them as one flat list and as
 * a table for the day picked in the calendar. ShowSelectedList does the loading: each record
 * becomes a list line and, through AddCalendar, an entry in m_appointments. showDay then picks the
 * entries of one day and notes in m_dayRows which entry each table row came from. CC1_DblClick
 * follows that index back to the playlist key and opens the editor. The constructor loads nothing,
 * so the window stays empty until ShowSelectedList is called.
 */
#include "onair/panels/frmPlaylists_ScheduleViewer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <algorithm>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon::onair {

namespace {

constexpr ControlPlace kPlaces[] = {
    {"Image1", {120, 120, 480, 480}},
    {"lblPlayListsByDay", {720, 180, 6000, 360}},
    {"lstSchedule", {120, 720, 4920, 9060}, kAnchorNone, kAnchorSize},
    {"MonthView1", {5160, 720, 3600, 3000}, kAnchorNone, kAnchorNone},
    {"CC1", {8880, 720, 6240, 9060}, kAnchorSize, kAnchorSize},
    {"cmdOK", {13080, 9960, 2040, 540}, kAnchorFar, kAnchorFar},
};

QString T(const char* key) { return LangText(QString::fromLatin1(key)); }

// A number read from part of the text; an unreadable part counts 0.
int part(const QString& text, int from, int count) {
    bool ok = false;
    const int v = text.mid(from, count).trimmed().toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

qint32 frmPlaylists_ScheduleViewer::totalTimeSeconds(const QString& t) {
    // A length below a minute is written as its seconds and "sec"; read for what it says.
    if (t.endsWith(QLatin1String("sec"))) return part(t, 0, int(t.size()) - 3);
    // The lengths count the closing quote mark: 03:25" has 6 characters and gives 3 * 60 + 25 =
    // 205, and 1:02:03" has 8 and gives 3600 + 120 + 3 = 3723. "n/a" falls into the first case,
    // where "n/" is no number and counts 0. The "sec" test has to come first: "120sec" also has 6
    // characters and would be read here as 12 minutes.
    switch (t.size()) {
        case 3:
            return part(t, 0, 2);
        case 6:
            return part(t, 0, 2) * 60 + part(t, 3, 2);
        case 8:
            return part(t, 0, 1) * 3600 + part(t, 2, 2) * 60 + part(t, 5, 2);
        case 9:
            return part(t, 0, 2) * 3600 + part(t, 3, 2) * 60 + part(t, 6, 2);
        default:
            return 0;
    }
}

frmPlaylists_ScheduleViewer::frmPlaylists_ScheduleViewer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPlaylists_ScheduleViewer"));
    setWindowTitle(QStringLiteral("Playlists Scheduled By Day"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    lblPlayListsByDay = new QLabel(QStringLiteral("Playlists Scheduled By Day"), this);
    lblPlayListsByDay->setObjectName(QStringLiteral("lblPlayListsByDay"));
    lstSchedule = new QListWidget(this);
    lstSchedule->setObjectName(QStringLiteral("lstSchedule"));
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setGridVisible(true);
    // The week numbers took the room the day names need ("M..." for "Mon").
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    CC1 = new QTableWidget(this);
    CC1->setObjectName(QStringLiteral("CC1"));
    CC1->setColumnCount(3);
    CC1->setHorizontalHeaderLabels({T("Start"), QStringLiteral("-"), T("PlayListTitle")});
    CC1->horizontalHeader()->setStretchLastSection(true);
    CC1->verticalHeader()->hide();
    // Read-only: the day view refuses every edit.
    CC1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CC1->setSelectionBehavior(QAbstractItemView::SelectRows);
    CC1->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdOK = new ui::EnhancedButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    resizeToTwips(this, 15240, 10620);
    // The anchors are kept in a member, so they live as long as the window does.
    placeControls(this, kPlaces, &m_anchors);
    // Picking a day filters the entries already loaded; the database is not asked again.
    connect(MonthView1, &QCalendarWidget::selectionChanged, this,
            [this] { showDay(MonthView1->selectedDate()); });
    connect(CC1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { CC1_DblClick(row); });
    connect(cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    guarded("in frmPlaylists_ScheduleViewer.Form_Load ", [&] { ShowLocal(this); });
}

frmPlaylists_ScheduleViewer* frmPlaylists_ScheduleViewer::instance() {
    // A QPointer turns null by itself when the window is destroyed, so the slot never holds a
    // dangling pointer.
    static QPointer<frmPlaylists_ScheduleViewer> slot;
    return windowInstance(slot);
}

void frmPlaylists_ScheduleViewer::ShowSelectedList() {
    guarded("in frmPlaylists_ScheduleViewer.ShowSelectedList ", [&] {
        m_appointments.clear();
        lstSchedule->clear();
        // "Playlists_Titles.AUID" is quoted as a whole: it is one column name with a dot in it,
        // not a column of a joined table. The alias gives it a name that can be read back simply.
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT fldDateTime, fldTitle, fldTotalTime, "
                                   "\"Playlists_Titles.AUID\" AS PlaylistKey "
                                   "FROM Playlists_Programming ORDER BY fldDateTime"));
        if (!q.exec()) throw std::runtime_error(q.error().toStdString());
        while (q.next()) {
            const OleDate start = q.date(QStringLiteral("fldDateTime"));
            const QString title = q.text(QStringLiteral("fldTitle"));
            const QString total = q.text(QStringLiteral("fldTotalTime"));
            lstSchedule->addItem(
                start.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
                QStringLiteral(" - ") + title + QStringLiteral(" (") + total + QLatin1Char(')'));
            AddCalendar(title, start, total, qint32(q.integer(QStringLiteral("PlaylistKey"))));
            // Lets the window paint while a long schedule loads. A day picked meanwhile shows the
            // entries read so far.
            QCoreApplication::processEvents();
        }
    });
    // Stands outside the error scope, so the day view is rebuilt after a failed query too, and it
    // completes a day that was shown during the loading.
    showDay(MonthView1->selectedDate());
}

void frmPlaylists_ScheduleViewer::AddCalendar(const QString& title, OleDate start,
                                              const QString& totalTime, qint32 key) {
    guarded("in frmPlaylists_ScheduleViewer.AddCalendar ", [&] {
        PlaylistAppointment a;
        a.subject = title;
        a.body = T("Start") + QStringLiteral(": ") +
                 DateFormat::format(start, QStringLiteral("Short Date")) +
                 QLatin1Char(' ') +
                 DateFormat::format(start, QStringLiteral("Short Time")) +
                 QStringLiteral(" (") + T("Duration") + QStringLiteral(": ") + totalTime +
                 QLatin1Char(')');
        a.start = start;
        // A length that cannot be read counts 0 seconds, so such an entry ends at its start. A
        // start at 22:50 with 1:30:00" adds 5400 seconds and ends at 00:20 on the next day.
        a.end = start.addSeconds(totalTimeSeconds(totalTime));
        a.playlist = key;
        // Added only when complete, so an error above leaves no half-filled appointment behind.
        m_appointments.push_back(a);
    });
}

void frmPlaylists_ScheduleViewer::showDay(const QDate& day) {
    CC1->setRowCount(0);
    // Cleared and refilled together with the table rows: entry n must belong to row n, because the
    // double click relies on it.
    m_dayRows.clear();
    for (int i = 0; i < int(m_appointments.size()); ++i) {
        const PlaylistAppointment& a = m_appointments[size_t(i)];
        // Only the start decides the day. An entry from 22:50 to 00:20 shows on its first day and
        // not on the second.
        if (a.start.date() != day) continue;
        const int row = CC1->rowCount();
        CC1->insertRow(row);
        CC1->setItem(row, 0, new QTableWidgetItem(a.start.toDateTime().toString(QStringLiteral("HH:mm"))));
        CC1->setItem(row, 1, new QTableWidgetItem(a.end.toDateTime().toString(QStringLiteral("HH:mm"))));
        auto* subject = new QTableWidgetItem(a.subject);
        subject->setToolTip(a.body);
        CC1->setItem(row, 2, subject);
        m_dayRows.push_back(i);
    }
}

void frmPlaylists_ScheduleViewer::CC1_DblClick(int row) {
    guarded("in frmPlaylists_ScheduleViewer.CC1_DblClick ", [&] {
        if (row < 0 || row >= int(m_dayRows.size())) return;
        // The key is copied out before any events run, so the steps below do not depend on the
        // appointment list staying as it is.
        const qint32 key = m_appointments[size_t(m_dayRows[size_t(row)])].playlist;
        frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
        wait->ShowModeless(this);
        // Gives the wait window the chance to appear before the editor is opened, which keeps this
        // thread busy.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const bool opened = ShellJumps::open(QStringLiteral("frmPlaylists_Editor"), key);
        wait->hide();
        // When the editor did not open, this window stays, so the user can choose again.
        if (opened) hide();
    });
}

void frmPlaylists_ScheduleViewer::cmdOK_Click() {
    guarded("in frmPlaylists_ScheduleViewer.cmdOK_Click ", [&] {
        // The index is opened before this window hides, so the user is not left without a window
        // in between.
        ShellJumps::open(QStringLiteral("frmPlaylistIndex"));
        QCoreApplication::processEvents();
        hide();
    });
}

void frmPlaylists_ScheduleViewer::closeEvent(QCloseEvent* event) {
    // The close box goes back to the index like OK; the window stays loaded.
    event->ignore();
    // cmdOK_Click does the hiding. The base closeEvent is not called, as it would reject the
    // dialog.
    skipOnError("frmPlaylists_ScheduleViewer.Form_QueryUnload ", [&] { cmdOK_Click(); });
}

}  // namespace brivon::onair
