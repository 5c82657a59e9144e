/*
 * Counts how often each song of a list was broadcast, in a chosen period or over the whole log,
 * then ranks the songs, exports them and opens the details of one. LoadRecordsetToCalculate fills
 * m_rows first; cmdCalculate_Click then counts the plays in snMusicBroadcasts, writes them into
 * those rows and sorts them. The grid takes its values from m_rows by position, so a change of
 * m_rows has to be followed by showRows. The period lives in two read-only boxes, each with a
 * visible date and a Tag holding date and time. OK and the close box bring back the songs index.
 */
#include "songs/frmSongs_Statistics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QPointer>
#include <QSaveFile>
#include <algorithm>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/DataGrid.h"
#include "shell/DialogRoutines.h"
#include "shell/frmGen_PleaseWait.h"
#include "songs/frmSongs_AnalyticalBroadcasts.h"
#include "songs/frmSongs_Index.h"

namespace brivon {

namespace {

QPointer<frmSongs_Statistics> g_instance;
// This picker and the next replace the real dialogs while they are set. They are shared by all
// instances of the window and stay until set again; an empty one means that the real dialog is
// shown.
frmSongs_Statistics::DayPicker g_dayPicker;
frmSongs_Statistics::SavePicker g_savePicker;

constexpr const char* kSkip = "frmSongs_Statistics";
// The key of the remembered export folder. Reading and saving must use the same spelling, and a
// changed one would no longer find the folder stored before.
constexpr const char* kDialogKey = "CACLCTEXTOUTPUT";

// Left, top, width and height in twips for a window of 9000 by 7860, then the horizontal and the
// vertical anchor. The grid grows both ways, while the controls below it keep their distance from
// the bottom edge.
constexpr ControlPlace kPlaces[] = {
    {"lblBrivonStatisticsCalculator", {240, 120, 8520, 420}, kAnchorSize, kAnchorNone},
    {"lblFilterString", {240, 600, 8520, 300}, kAnchorSize, kAnchorNone},
    {"optCalculateBetweenDates", {240, 1020, 4200, 300}},
    {"txtStarts", {480, 1380, 1500, 345}},
    {"cmdSelectStart", {2010, 1380, 360, 345}},
    {"txtExpires", {2520, 1380, 1500, 345}},
    {"cmdSelectExpire", {4050, 1380, 360, 345}},
    {"cmdToday", {4680, 1380, 1200, 345}},
    {"cmdLast7Days", {5940, 1380, 1200, 345}},
    {"cmdLast30Days", {7200, 1380, 1560, 345}},
    {"optCalculateSinceStart", {240, 1860, 4200, 300}},
    {"cmdCalculate", {7200, 1800, 1560, 420}, kAnchorFar, kAnchorNone},
    {"grdCalc", {240, 2340, 8520, 4380}, kAnchorSize, kAnchorSize},
    {"lblCalculationDates", {240, 6840, 8520, 300}, kAnchorSize, kAnchorFar},
    {"cmdTextExport", {5160, 7260, 2160, 420}, kAnchorFar, kAnchorFar},
    {"cmdOK", {7440, 7260, 1320, 420}, kAnchorFar, kAnchorFar},
};

// Lets the wait windows paint during long work on the UI thread. User input is held back, so no
// click can start a second command in the middle of the first.
void yield() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The text and the Tag of the date boxes are built from this and parsed again later, so the format
// must stay one that DateFormat::parse reads back as the same day.
QString shortDate(const QDate& day) {
    return DateFormat::format(OleDate::fromDate(day), QLatin1String(DateFormat::kShortDate));
}
QString generalDate(OleDate value) {
    return DateFormat::format(value, QStringLiteral("General Date"));
}

}  // namespace

frmSongs_Statistics* frmSongs_Statistics::instance() { return windowInstance(g_instance); }
bool frmSongs_Statistics::loaded() { return isLoaded(g_instance); }
void frmSongs_Statistics::setDayPicker(DayPicker picker) { g_dayPicker = std::move(picker); }
void frmSongs_Statistics::setSavePicker(SavePicker picker) { g_savePicker = std::move(picker); }

frmSongs_Statistics::frmSongs_Statistics() : QWidget(nullptr) {
    setObjectName(QStringLiteral("frmSongs_Statistics"));
    setWindowTitle(QStringLiteral("Broadcast Statistics"));
    auto make = [this](auto* w, const char* name) {
        w->setParent(this);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    lblBrivonStatisticsCalculator =
        make(new QLabel(QStringLiteral("Brivon Song Broadcast Statistics Calculator")),
             "lblBrivonStatisticsCalculator");
    QFont big = lblBrivonStatisticsCalculator->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblBrivonStatisticsCalculator->setFont(big);
    lblFilterString = make(new QLabel, "lblFilterString");
    optCalculateBetweenDates =
        make(new QRadioButton(QStringLiteral("Calculate Between The Following Dates")),
             "optCalculateBetweenDates");
    optCalculateSinceStart =
        make(new QRadioButton(QStringLiteral("Calculate Since Brivon Started Logging")),
             "optCalculateSinceStart");
    optCalculateBetweenDates->setChecked(true);
    txtStarts = make(new QLineEdit, "txtStarts");
    txtExpires = make(new QLineEdit, "txtExpires");
    // Nobody can type here, so text and Tag change together, through setStart and setEnd.
    for (QLineEdit* box : {txtStarts, txtExpires}) box->setReadOnly(true);
    cmdSelectStart = make(new QPushButton(QStringLiteral("...")), "cmdSelectStart");
    cmdSelectExpire = make(new QPushButton(QStringLiteral("...")), "cmdSelectExpire");
    cmdToday = make(new QPushButton(QStringLiteral("Today")), "cmdToday");
    cmdLast7Days = make(new QPushButton(QStringLiteral("Last 7 Days")), "cmdLast7Days");
    cmdLast30Days = make(new QPushButton(QStringLiteral("Last 30 Days")), "cmdLast30Days");
    cmdCalculate = make(new QPushButton(QStringLiteral("Calculate")), "cmdCalculate");
    grdCalc = make(new ui::DataGrid, "grdCalc");
    grdCalc->setToolTip(QStringLiteral("Double-Click on a song to se the analytical statistics"));
    lblCalculationDates = make(new QLabel, "lblCalculationDates");
    cmdTextExport = make(new QPushButton(QStringLiteral("Export To Text File")), "cmdTextExport");
    cmdTextExport->hide();
    cmdOK = make(new QPushButton(QStringLiteral("OK")), "cmdOK");
    resizeToTwips(this, 9000, 7860);
    placeControls(this, kPlaces, &m_anchors);

    // The order gives the column numbers used from here on: 1 ID (hidden), 2 artist, 3 title, 4
    // broadcasts.
    grdCalc->clearColumns();
    grdCalc->addColumn(QStringLiteral("ID"), QStringLiteral("ID"));
    grdCalc->addColumn(QStringLiteral("Artist"), QStringLiteral("Artist"));
    grdCalc->addColumn(QStringLiteral("Title"), QStringLiteral("Title"));
    grdCalc->addColumn(QStringLiteral("Broadcasts"), QStringLiteral("Broadcasts"));
    grdCalc->setColumnVisible(1, false);
    grdCalc->setEditable(false);
    ui::GridStyle counts;
    counts.bold = true;
    grdCalc->addStyle(QStringLiteral("Broadcasts"), counts);
    grdCalc->setRowFormat(
        [](ui::GridRowFormat& row) { row.setCellStyle(4, QStringLiteral("Broadcasts")); });
    // Positions count from 1 and m_rows from 0, so position 1 shows m_rows[0]. A position outside
    // the list gets no values, and a negative count marks a song not yet counted and shows as
    // "n/a".
    grdCalc->setRowValues([this](int position, ui::GridRowValues& values) {
        if (position < 1 || position > m_rows.size()) return;
        const Row& r = m_rows[position - 1];
        values.set(1, r.id);
        values.set(2, r.artist);
        values.set(3, r.title);
        values.set(4, r.broadcasts < 0 ? QVariant(QStringLiteral("n/a")) : QVariant(r.broadcasts));
    });

    struct Command {
        QPushButton* button;
        void (frmSongs_Statistics::*run)();
    };
    const Command commands[] = {
        {cmdToday, &frmSongs_Statistics::cmdToday_Click},
        {cmdLast7Days, &frmSongs_Statistics::cmdLast7Days_Click},
        {cmdLast30Days, &frmSongs_Statistics::cmdLast30Days_Click},
        {cmdSelectStart, &frmSongs_Statistics::cmdSelectStart_Click},
        {cmdSelectExpire, &frmSongs_Statistics::cmdSelectExpire_Click},
        {cmdCalculate, &frmSongs_Statistics::cmdCalculate_Click},
        {cmdTextExport, &frmSongs_Statistics::cmdTextExport_Click},
        {cmdOK, &frmSongs_Statistics::cmdOK_Click},
    };
    // The member pointer is copied into the lambda because `commands` is gone once the constructor
    // returns.
    for (const Command& c : commands)
        connect(c.button, &QPushButton::clicked, this, [this, run = c.run] { (this->*run)(); });
    connect(grdCalc, &ui::DataGrid::doubleClicked, this,
            [this](int position, int) { grdCalc_DblClick(position); });

    // Opening: the month up to today.
    skipOnError(kSkip, [&] {
        const QDate today = Clock::today().date();
        // On 15 May this gives 16 April to 15 May. addMonths stops at the end of a shorter month:
        // 31 March goes to 28 February, or 29 in a leap year, and the added day makes it 1 March,
        // or 1 March again from the 29th.
        setStart(today.addMonths(-1).addDays(1));
        setEnd(today);
        optCalculateBetweenDates->setChecked(true);
    });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, true); });
    skipOnError(kSkip, [&] { FillCombos(); });
}

// The box shows the day alone, while Tag adds the time. period() reads the text and hiddenValue()
// reads the Tag, so both have to be written together.
void frmSongs_Statistics::setStart(const QDate& day) {
    txtStarts->setText(shortDate(day));
    txtStarts->setProperty("Tag", shortDate(day) + QStringLiteral(" 00:00"));
}

void frmSongs_Statistics::setEnd(const QDate& day) {
    txtExpires->setText(shortDate(day));
    txtExpires->setProperty("Tag", shortDate(day) + QStringLiteral(" 23:59"));
}

// The row count goes first, so that the refresh asks for the rows m_rows has now.
void frmSongs_Statistics::showRows() {
    grdCalc->setRowCount(int(m_rows.size()));
    grdCalc->refreshAll();
}

// Replaces the list with the songs of the caller's recordset. The fields are read partly by
// position: 0 must be the artist and 1 the title, while AUID is found by name. `filter` is just
// the text shown above the grid.
void frmSongs_Statistics::LoadRecordsetToCalculate(Recordset songs, const QString& filter) {
    guarded("in frmSongs_Statistics.LoadRecordsetToCalculate ", [&] {
        const int total = songs.recordCount();
        lblFilterString->setText(LangText(QStringLiteral("lblFilterOfView")) +
                                 QStringLiteral(": ") + filter);
        songs.moveFirst();
        m_rows = CreateMusicDataRS();
        m_rows.reserve(total);
        for (int i = 0; i < total && !songs.eof(); ++i, songs.moveNext()) {
            // Guarded record by record, so one that cannot be read is left out and the rest still
            // load. The append comes last, which keeps half-read rows out of the list.
            skipOnError(kSkip, [&] {
                Row row;
                row.id = songs.value(QStringLiteral("AUID")).toLongLong();
                row.artist = songs.value(0).toString();
                row.title = StringManipulation::TrimAtNull(songs.value(1).toString());
                m_rows.append(row);
            });
        }
        showRows();
        grdCalc->setColumnWidth(4, grdCalc->width() / 6);
        // Sorted as numbers, since as text "10" would come before "9".
        grdCalc->setColumnNumericSort(4, true);
        // The new rows have no counts yet, so the export and the dates of an earlier calculation
        // must not stay on view.
        cmdTextExport->hide();
        lblCalculationDates->clear();
    });
}

void frmSongs_Statistics::cmdToday_Click() {
    skipOnError(kSkip, [&] {
        setStart(Clock::today().date());
        setEnd(Clock::today().date());
        // The date buttons also switch the option back; with "since start" still checked the
        // calculation would ignore the new dates.
        optCalculateBetweenDates->setChecked(true);
    });
}

void frmSongs_Statistics::cmdLast7Days_Click() {
    skipOnError(kSkip, [&] {
        // Both end days count, hence 6 and not 7: on 10 May the period is 4 May to 10 May, seven
        // days.
        setStart(Clock::today().date().addDays(-6));
        setEnd(Clock::today().date());
        optCalculateBetweenDates->setChecked(true);
    });
}

void frmSongs_Statistics::cmdLast30Days_Click() {
    skipOnError(kSkip, [&] {
        // 29 days back plus today makes 30: on 30 May the period starts on 1 May.
        setStart(Clock::today().date().addDays(-29));
        setEnd(Clock::today().date());
        optCalculateBetweenDates->setChecked(true);
    });
}

namespace {
QVariant pickDay(OleDate initial, OleDate earliest) {
    return g_dayPicker ? g_dayPicker(initial, earliest) : PickDay(initial, earliest, false);
}
// The date and time in Tag, or nothing when it cannot be parsed; the callers choose what to do
// then.
std::optional<OleDate> hiddenValue(const QLineEdit* box) {
    return DateFormat::parse(box->property("Tag").toString());
}
}  // namespace

void frmSongs_Statistics::cmdSelectStart_Click() {
    guarded("in frmSongs_Statistics.cmdSelectStart_Click ", [&] {
        const OleDate current = hiddenValue(txtStarts).value_or(Clock::today());
        const QVariant picked = pickDay(current, OleDate());
        const std::optional<OleDate> day = DateFormat::toDate(picked);
        // An invalid answer, or one that is no date, leaves the box and the chosen option as they
        // were.
        if (!picked.isValid() || !day) return;
        setStart(day->date());
        optCalculateBetweenDates->setChecked(true);
    });
}

void frmSongs_Statistics::cmdSelectExpire_Click() {
    guarded("in frmSongs_Statistics.cmdSelectExpire_Click ", [&] {
        const OleDate current = hiddenValue(txtExpires).value_or(Clock::today());
        const OleDate start = hiddenValue(txtStarts).value_or(Clock::today());
        // The start is handed over as the earliest day, yet the answer is checked again below,
        // because a replaced picker may return any day. The comparison is by date alone, so an end
        // on the start day itself is accepted.
        const QVariant picked = pickDay(current, start);
        const std::optional<OleDate> day = DateFormat::toDate(picked);
        if (!picked.isValid() || !day) return;
        if (day->date() < start.date()) {
            ShowMessageBox(LangText(QStringLiteral("msgExpireSmallerThanStart")), App::title(),
                           MsgIcon::Exclamation);
            return;
        }
        setEnd(day->date());
        optCalculateBetweenDates->setChecked(true);
    });
}

// Turns the two boxes into a half-open range: `first` is midnight of the start day and `after` is
// midnight following the end day. 1 March to 7 March becomes 1 March 00:00 up to but not including
// 8 March 00:00, so a play at 23:59:30 on the 7th still counts. When either box cannot be read it
// returns false and leaves both outputs untouched.
bool frmSongs_Statistics::period(OleDate* first, OleDate* after) const {
    const std::optional<OleDate> start = DateFormat::parse(txtStarts->text());
    const std::optional<OleDate> end = DateFormat::parse(txtExpires->text());
    if (!start || !end) return false;
    *first = OleDate::fromDate(start->date());
    *after = OleDate::fromDate(end->date().addDays(1));
    return true;
}

void frmSongs_Statistics::cmdCalculate_Click() {
    const bool sinceStart = optCalculateSinceStart->isChecked();
    OleDate first;
    OleDate after;
    if (!sinceStart && !period(&first, &after)) return;  // an unreadable box changes nothing
    // The same condition goes into the counts and the date line, so the two always describe the
    // same plays. Its placeholders and `binds` must change together: the "since start" form has
    // none and gets an empty set.
    const QString inPeriod = sinceStart
                                 ? QStringLiteral("fldDateTime IS NOT NULL")
                                 : QStringLiteral("fldDateTime >= :first AND fldDateTime < :after");
    const db::Fields binds = sinceStart ? db::Fields{}
                                        : db::Fields{{QStringLiteral(":first"), first},
                                                     {QStringLiteral(":after"), after}};
    // The window stays disabled until the work is over, since yield() runs the event loop while
    // m_rows is being filled.
    setEnabled(false);
    frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
    wait->ProgressBar->setMinimum(0);
    // At least 1, so that an empty list does not give a range of 0 to 0.
    wait->ProgressBar->setMaximum(qMax(1, int(m_rows.size())));
    wait->ProgressBar->setValue(1);
    wait->ShowModeless(this);
    yield();
    guarded("in frmSongs_Statistics.cmdCalculate_Click ", [&] {
        // The period's marks, for whoever reads them, all or none; the count itself does not
        // rely on them, so that two workstations counting at once cannot spoil each other's.
        db::Transaction transaction(MainConnection());
        // Throws on a failed statement, which leaves the block before commit() is reached.
        auto run = [&](const QString& sql, const db::Fields& values) {
            db::Query q(MainConnection(), sql);
            if (!q.exec(values))
                throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
        };
        if (sinceStart) {
            run(QStringLiteral("UPDATE snMusicBroadcasts SET fldInternalUse = -1"), {});
        } else {
            // Clears the marks of the previous period first; the next statement adds marks but
            // removes none.
            run(QStringLiteral("UPDATE snMusicBroadcasts SET fldInternalUse = 0"), {});
            run(QStringLiteral("UPDATE snMusicBroadcasts SET fldInternalUse = -1 WHERE ") +
                    inPeriod,
                binds);
        }
        if (!transaction.commit())
            throw VbError(static_cast<int>(0x80004005u), objectName(), transaction.error());
    });
    // A block of its own, apart from the marks, because the count reads fldDateTime and not
    // fldInternalUse.
    guarded("in frmSongs_Statistics.cmdCalculate_Click ", [&] {
        // One grouped query and a lookup per row, in place of one query per song. Songs without a
        // play in the period have no group, and the default in counts.value() gives them 0 rather
        // than "n/a".
        QHash<qint64, qint64> counts;
        {
            db::Query q(MainConnection(),
                        QStringLiteral("SELECT SongID, COUNT(fldDateTime) AS Totals FROM "
                                       "snMusicBroadcasts WHERE ") +
                            inPeriod + QStringLiteral(" GROUP BY SongID"));
            if (!q.exec(binds))
                throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
            while (q.next())
                counts.insert(q.integer(QStringLiteral("SongID")),
                              q.integer(QStringLiteral("Totals")));
        }
        for (int i = 0; i < m_rows.size(); ++i) {
            m_rows[i].broadcasts = counts.value(m_rows[i].id, 0);
            // Repainting for every row would slow the loop down. With 120 rows the display moves
            // at 50 and 100.
            if ((i + 1) % 50 == 0) {
                wait->MainLabel->setText(QString::number(i + 1) + QStringLiteral("/") +
                                         QString::number(m_rows.size()));
                wait->ProgressBar->setValue(i + 1);
                yield();
            }
        }
        lblCalculationDates->clear();
        // There is no condition on SongID, so the dates are the first and last play of any song in
        // the period, whether or not it is in the list.
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT MIN(fldDateTime) AS First, MAX(fldDateTime) AS Last, "
                                   "COUNT(*) AS Plays FROM snMusicBroadcasts WHERE ") +
                        inPeriod);
        // An aggregate without GROUP BY returns one row even when nothing matches, with NULL
        // dates. Testing Plays keeps those from being shown as dates, and the label then stays
        // empty, as it does when this query fails.
        if (q.exec(binds) && q.next() && q.integer(QStringLiteral("Plays")) > 0) {
            QString text = LangText(QStringLiteral("lblBRCalculationDates"));
            // The translated sentence holds the markers &S for the first play and &F for the last,
            // so a translation may put them in either order.
            text.replace(QStringLiteral("&S"),
                         generalDate(OleDate(q.number(QStringLiteral("First")))));
            text.replace(QStringLiteral("&F"),
                         generalDate(OleDate(q.number(QStringLiteral("Last")))));
            lblCalculationDates->setText(text);
        }
        // Reached once the counts are in the rows; an error thrown above skips it.
        cmdTextExport->show();
    });
    // Hiding the wait window and enabling this one stand outside the guarded blocks, so an error
    // thrown inside those does not leave the window locked.
    wait->hide();
    yield();
    setEnabled(true);
    // Ranked by count, the list's order kept among equal counts.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const Row& a, const Row& b) { return a.broadcasts > b.broadcasts; });
    // The sort moved the rows under the grid, and a double-click finds its song by position, so
    // the display has to follow at once.
    showRows();
    // Column 2, because column 1 is hidden; an empty list has no row 1 to go to.
    if (!m_rows.isEmpty()) grdCalc->setCurrentPosition(1, 2);
}

// Builds the whole text in memory: heading, period, filter, one line per song such as "12 Artist -
// Title", then the dates of the plays and the time of the export. Lines end in CR LF.
QString frmSongs_Statistics::exportText() const {
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Brivon Tessaron Automation Suite") + crlf;
    text += LangText(QStringLiteral("lblBrivonStatisticsCalculator")) + crlf;
    if (optCalculateBetweenDates->isChecked())
        text += txtStarts->text() + QStringLiteral(" > ") + txtExpires->text() + crlf;
    text += lblFilterString->text() + crlf + crlf;
    // A copy is ranked because the method is const; m_rows and the grid keep their order.
    QVector<Row> ranked = m_rows;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Row& a, const Row& b) { return a.broadcasts > b.broadcasts; });
    for (const Row& r : ranked)
        text += QString::number(r.broadcasts) + QStringLiteral(" ") + r.artist +
                QStringLiteral(" - ") + r.title + crlf;
    text += crlf + crlf + lblCalculationDates->text() + crlf;
    text += QStringLiteral("Brivon Tessaron Export @ ") + generalDate(Clock::nowOle()) + crlf;
    return text;
}

void frmSongs_Statistics::cmdTextExport_Click() {
    // Year, month and day with hyphens, as in "Top Broadcasts 2031-05-09.txt": a short date could
    // bring in slashes, which a file name cannot hold.
    const QString proposed = QStringLiteral("Top Broadcasts ") +
                             Clock::today().date().toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(".txt");
    const QString folder = RetrieveLastDir(QLatin1String(kDialogKey));
    QString file;
    if (g_savePicker) {
        file = g_savePicker(this, folder, proposed);
    } else {
        ui::FileDialogOptions o;
        o.title = QStringLiteral("Save Text File");
        o.filter = QStringLiteral("Text File|*.txt");
        o.initialFolder = folder;
        o.fileName = proposed;
        o.defaultExtension = QStringLiteral("txt");
        file = ui::askSaveFileName(this, o);
    }
    // An empty name means cancelled, and the remembered folder stays as it was.
    if (file.isEmpty()) return;
    // Stored before the write, so the folder is remembered even when the file cannot be written.
    SaveLastDir(QLatin1String(kDialogKey), StringManipulation::ExtractPathFromFile(file));
    setEnabled(false);
    frmWait_Alone::instance()->show();
    // Gives the wait window a chance to paint before the write blocks the thread.
    yield();
    guarded("in frmSongs_Statistics.cmdTextExport_Click ", [&] {
        // Written whole: the old file is replaced only by a complete new one.
        QSaveFile out(file);
        // The order matters: commit() runs after a successful open and write, and a QSaveFile
        // destroyed without it drops its temporary file.
        if (!out.open(QIODevice::WriteOnly) || out.write(CodePage::toSystem(exportText())) < 0 ||
            !out.commit())
            throw VbError(static_cast<int>(0x80004005u), objectName(),
                          out.errorString() + QStringLiteral(": ") + file);
    });
    setEnabled(true);
    frmWait_Alone::instance()->hide();
    yield();
    showRows();
}

// Opens the broadcasts of one song for the same choice of period. The position is checked against
// m_rows because the grid's positions start at 1 and a double-click may fall outside the rows.
void frmSongs_Statistics::grdCalc_DblClick(int position) {
    skipOnError(kSkip, [&] {
        if (position < 1 || position > m_rows.size()) return;
        const Row& r = m_rows[position - 1];
        SaveDEBUG(QStringLiteral("Statistics of song ") + QString::number(r.id) +
                  QStringLiteral(": ") + r.artist + QStringLiteral(" - ") + r.title);
        frmSongs_AnalyticalBroadcasts* details = frmSongs_AnalyticalBroadcasts::instance();
        if (optCalculateSinceStart->isChecked()) {
            details->GetStatistics(qint32(r.id), r.artist + QStringLiteral(" - ") + r.title,
                                   OleDate(2.0), Clock::nowOle());
        } else {
            // The Tags are used here because the details take moments and not days: 00:00 of the
            // start day to 23:59 of the end day.
            const std::optional<OleDate> from = hiddenValue(txtStarts);
            const std::optional<OleDate> to = hiddenValue(txtExpires);
            if (from && to)
                details->GetStatistics(qint32(r.id), r.artist + QStringLiteral(" - ") + r.title,
                                       *from, *to);
        }
        details->exec();
    });
}

// The index comes up before this window goes, so there is no moment with neither on screen.
void frmSongs_Statistics::cmdOK_Click() {
    skipOnError(kSkip, [&] {
        frmSongs_Index* index = frmSongs_Index::instance();
        index->show();
        index->raise();
    });
    yield();
    // Stays last, so that nothing uses the members once the window has been unloaded.
    UnloadWindow(this);
}

void frmSongs_Statistics::closeEvent(QCloseEvent* event) {
    // The close box does the same as OK. A close() from code is not spontaneous and goes straight
    // to QWidget, without bringing up the index.
    if (event->spontaneous()) {
        skipOnError(kSkip, [&] {
            frmSongs_Index* index = frmSongs_Index::instance();
            index->show();
            index->raise();
        });
        yield();
        UnloadWindow(this);
    }
    QWidget::closeEvent(event);
}

}  // namespace brivon
