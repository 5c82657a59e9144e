/*
 * Edits the day plans of the automatic scheduler: a list of time zones for one weekday or one
 * special date, where a filled zone names its clock by a filter text such as "CL=12". The plan on
 * screen lives in ZoneTable, which the zone commands change before they set PlanChanged and
 * refresh the grid. SaveSchedule writes it back under CurrentDay or CurrentDate, the keys of the
 * plan last loaded and not of the entry now selected. A change of tab, day or date must therefore
 * save first and load after, which LoadSchedule(true) does. Stretches without a clock are not
 * stored; LoadSchedule works them out again from the zone times.
 */
#include "scheduling/frmBlocks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include "core/AppInfo.h"
#include "core/CFormSizeConstraint.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmMinimized.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/Clock.h"
#include "platform/DateDiff.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "scheduling/frmBlocks_DeleteZoneChoice.h"
#include "scheduling/frmBlocks_StartEndTimes.h"
#include "shell/BrivonTaskBar.h"
#include "shell/DialogRoutines.h"
#include "shell/LibraryServices.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmGen_SelectDate.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is destroyed, so no stale address stays behind.
QPointer<frmBlocks> g_instance;

constexpr const char* kSkip = "frmBlocks";
constexpr const char* kSaveLocation = "in frmBlocks.SaveSchedule ";
constexpr const char* kClocksSuffix = "@frmBlocks.GetClocks";
constexpr const char* kJumpLocation = "in frmBlocks.BrivonTaskBar1_JumpToClicked ";
constexpr const char* kAddDateLocation = "in frmBlocks.cmdAddTimePeriod_Click ";
constexpr const char* kDeleteDateLocation = "in frmBlocks.cmdDeleteTimePeriod_Click ";
constexpr const char* kClockDeleteLocation = "in frmBlocks.gr_Clocks_BeforeDelete ";
constexpr const char* kClockEditor = "Clock editor";
// Minute 1439. Zone ends are inclusive minutes, so a zone that ends at 23:59 leaves no free minute
// and cmdAdd_Click refuses to add after it.
constexpr int kLastMinute = 23 * 60 + 59;

// Places in twips for the 12750 x 9750 window set in the constructor. The names are the object
// names given in buildControls, so a renamed control needs its row here changed too. cboDays and
// cboTimePeriod may overlap because showTabControls shows one of them at a time.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 12750, 1035}, kAnchorSize, kAnchorNone},
    {"shLeft", {0, 1035, 90, 8715}, kAnchorNone, kAnchorSize},
    {"DayTab", {240, 1140, 4200, 360}},
    {"cboDays", {240, 1560, 4200, 345}},
    {"cboTimePeriod", {240, 1560, 3180, 345}},
    {"cmdAddTimePeriod", {3480, 1560, 450, 345}},
    {"cmdDeleteTimePeriod", {3990, 1560, 450, 345}},
    {"cmdAdd", {240, 2040, 1005, 375}},
    {"cmdSplit", {1305, 2040, 1005, 375}},
    {"cmdChange", {2370, 2040, 1005, 375}},
    {"cmdDelete", {3435, 2040, 1005, 375}},
    {"cmdCopyDay", {240, 2490, 2070, 375}},
    {"cmdPasteDay", {2370, 2490, 2070, 375}},
    {"lblClocks", {240, 3000, 4200, 300}},
    {"txtFindClock", {240, 3360, 3060, 345}},
    {"cmdFindClock", {3360, 3360, 1080, 345}},
    {"gr_Clocks", {240, 3780, 4200, 4740}, kAnchorNone, kAnchorSize},
    {"cmdNewClock", {240, 8640, 1340, 375}, kAnchorNone, kAnchorFar},
    {"cmdEditClock", {1670, 8640, 1340, 375}, kAnchorNone, kAnchorFar},
    {"cmdDeleteClock", {3100, 8640, 1340, 375}, kAnchorNone, kAnchorFar},
    {"grdSchedule", {4680, 1140, 7830, 7380}, kAnchorSize, kAnchorSize},
    {"cmdOK", {11280, 8640, 1230, 420}, kAnchorFar, kAnchorFar},
};

// Whole minutes of the day of a time; a time past midnight (a picker's end) counts on.
qint64 minuteOf(OleDate time) { return qRound64(time.value() * 1440.0); }
// The inverse of minuteOf: 510 becomes 510 / 1440, which is 08:30.
OleDate atMinute(qint64 minute) { return OleDate(double(minute) / 1440.0); }

// The fixed form "hh:mm > hh:mm": five characters, three for the separator, five more.
// GetStartEndTime and SaveSchedule cut the start at 0 and the end at 8, so a change of separator
// or width must be made there as well.
QString joinTimes(OleDate start, OleDate end) {
    return ZoneTimeText(start) + QStringLiteral(" > ") + ZoneTimeText(end);
}

// The stored value of a time text; Null for a time the row does not hold.
QVariant storedTime(const QString& hhmm) {
    // The pattern is tested first because ZoneTimeOf answers a default time for text it cannot
    // read. Without the test the missing end of "08:00 > " would be stored as a real time and not
    // as Null.
    static const QRegularExpression kTime(QStringLiteral("^\\d{1,2}:\\d{2}$"));
    if (!kTime.match(hhmm.trimmed()).hasMatch()) return QVariant();
    return ZoneTimeOf(hhmm).value();
}

// Both forms of empty occur: gap rows leave their cells unset, cleared zones hold an empty string.
// An entry type of 0 is not empty, since its text is "0".
bool isEmptyCell(const QVariant& v) { return !v.isValid() || v.toString().isEmpty(); }

// A modal dialog stands where the pressed button stands, kept on the screen.
void placeAt(QWidget* dialog, QWidget* button) {
    // Without a button the dialog keeps its own place.
    if (!button) return;
    QPoint at = button->mapToGlobal(QPoint(0, 0));
    if (const QScreen* screen = button->screen()) {
        const QRect area = screen->availableGeometry();
        // On a screen from 0 to 1919 a dialog 400 wide gets x at most 1519, so a button at 1800
        // opens it at 1519. The inner qMax keeps the bounds in order for a dialog wider than the
        // screen, whose left edge then wins.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - dialog->width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - dialog->height())));
    }
    dialog->move(at);
}

// The boundary of the two day commands, whose reports carry their tail right after the
// description.
template <class F>
void reportedAs(const char* tail, F&& body) {
    try {
        body();
    } catch (const VbError& e) {
        ReportError(e.description + QLatin1String(tail));
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()) + QLatin1String(tail));
    }
}

}  // namespace

// Drops the day and gives two-digit hours and minutes. Rounding to whole seconds comes first, so a
// 12:34 held as a slightly smaller fraction does not show as 12:33; the seconds are then cut off,
// so 00:00:01 shows as 00:00. The hour is taken modulo 24 because a time within half a second of
// midnight rounds to 86400 seconds, which shows as 00:00.
QString ZoneTimeText(OleDate time) {
    const qint64 seconds = qRound64(time.timePart() * 86400.0);
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

// Reads "08:30" as 8 * 60 + 30 = minute 510. Text without exactly one colon, or with a part that
// is no number, gives the default time, so a caller that must tell that from a real time checks
// the text beforehand, as storedTime does.
OleDate ZoneTimeOf(const QString& hhmm) {
    const QStringList parts = hhmm.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2) return OleDate();
    bool okH = false, okM = false;
    const int h = parts[0].toInt(&okH);
    const int m = parts[1].toInt(&okM);
    if (!okH || !okM) return OleDate();
    return atMinute(h * 60 + m);
}

frmBlocks* frmBlocks::instance() { return windowInstance(g_instance); }
bool frmBlocks::loaded() { return isLoaded(g_instance); }

// One set of hooks shared by the whole program. A hook may be empty, so the constructor and the
// clock commands test it before they call it.
BlocksServices& frmBlocks::services() {
    static BlocksServices s;
    return s;
}

// Builds the controls before anything places, translates, colours or fills them. Each load step
// has its own skipOnError, so one that throws does not keep the later ones from running.
frmBlocks::frmBlocks() {
    setObjectName(QStringLiteral("frmBlocks"));
    setWindowTitle(QStringLiteral("Auto Program Scheduler"));
    // Row 0 is a filler: table index, position cell and grid position are then the same number.
    // The table must keep this row even when the plan is empty, and it must exist before the
    // grid's callbacks can ask for rows.
    ZoneTable.resize(1);
    buildControls();
    resizeToTwips(this, 12750, 9750);
    placeControls(this, kPlaces, &m_anchors);

    // Load, step by step; a failing step is passed over.
    skipOnError(kSkip, [&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        m_constraint->setMinWidth(850);
        m_constraint->setMinHeight(650);
    });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetLang(); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    skipOnError(kSkip, [&] { FillCombos(); });
    skipOnError(kSkip, [&] { FillSpecialDates(); });
    skipOnError(kSkip, [&] { GetClocks(); });
    // Comes after the lists are filled, because the plan to read is chosen by their current
    // entries.
    skipOnError(kSkip, [&] { LoadSchedule(true); });
    skipOnError(kSkip, [&] {
        if (services().loadClockEditor) services().loadClockEditor();
    });
}

frmBlocks::~frmBlocks() {
    // The constraint may be missing when its load step failed. Its release is wrapped because an
    // exception must not leave a destructor.
    if (m_constraint) skipOnError(kSkip, [&] { m_constraint->Release(); });
}

// Creates the controls and connects them. The object names are working keys and not mere labels:
// dispatch finds a button's command by its name, and kPlaces uses the same names for the layout.
void frmBlocks::buildControls() {
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto button = [&](const char* name, const char* caption) {
        QPushButton* b = make(new QPushButton(QLatin1String(caption), this), name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b] { dispatch(b->objectName()); });
        return b;
    };
    BrivonTaskBar1 = make(new BrivonTaskBar(this), "BrivonTaskBar1");
    shLeft = make(new QFrame(this), "shLeft");
    shLeft->setProperty("TypeName", QStringLiteral("Shape"));
    shLeft->setStyleSheet(QStringLiteral("background-color: #28609f;"));
    DayTab = make(new QTabBar(this), "DayTab");
    DayTab->addTab(QStringLiteral("Weekly"));
    DayTab->addTab(QStringLiteral("Specific Day"));
    DayTab->setExpanding(true);
    cboDays = make(new QComboBox(this), "cboDays");
    cboTimePeriod = make(new QComboBox(this), "cboTimePeriod");
    cmdAddTimePeriod = button("cmdAddTimePeriod", "+");
    cmdDeleteTimePeriod = button("cmdDeleteTimePeriod", "-");
    cmdAdd = button("cmdAdd", "Add");
    cmdSplit = button("cmdSplit", "Split");
    cmdChange = button("cmdChange", "Change");
    cmdDelete = button("cmdDelete", "Delete");
    cmdCopyDay = button("cmdCopyDay", "Copy Day");
    cmdPasteDay = button("cmdPasteDay", "Paste Day");
    // Stays off until cmdCopyDay_Click has put a plan into DayClipboard.
    cmdPasteDay->setEnabled(false);
    lblClocks = make(new QLabel(QStringLiteral("Virtual Playlists Available"), this), "lblClocks");
    QFont bold = lblClocks->font();
    bold.setBold(true);
    lblClocks->setFont(bold);
    txtFindClock = make(new QLineEdit(this), "txtFindClock");
    cmdFindClock = button("cmdFindClock", "Search");
    gr_Clocks = make(new ui::DataGrid(this), "gr_Clocks");
    cmdNewClock = button("cmdNewClock", "Add");
    cmdEditClock = button("cmdEditClock", "Edit");
    cmdDeleteClock = button("cmdDeleteClock", "Delete");
    grdSchedule = make(new ui::DataGrid(this), "grdSchedule");
    cmdOK = button("cmdOK", "OK");

    // The zone grid reads the zone table; its Delete key only asks the choice window.
    grdSchedule->clearColumns();
    // The four columns follow cells 1 to 4 of a zone row, as the row callback copies them by
    // number. The fifth cell, the filter text, has no column. The row format reads the type as
    // column 4 and eventFilter widens column 3, so the order matters in those places too.
    grdSchedule->addColumn(QString(), QStringLiteral("position"), 40);
    grdSchedule->addColumn(QStringLiteral("TimeSlot"), QStringLiteral("time"), 150);
    grdSchedule->addColumn(QString(), QStringLiteral("title"), 300);
    grdSchedule->addColumn(QString(), QStringLiteral("type"), 40);
    grdSchedule->setEditable(false);
    grdSchedule->installEventFilter(this);
    grdSchedule->setRowHeight(ui::twipsToPixels(600));
    grdSchedule->setRowValues([this](int position, ui::GridRowValues& v) {
        // The grid keeps its old row count until refreshZones, while LoadSchedule and DeleteBlock
        // shorten the table before that. A position beyond the table simply gets no values.
        if (position < 1 || position > zoneRowCount()) return;
        for (int k = 1; k <= 4; ++k) v.set(k, ZoneTable[position][k]);
    });
    grdSchedule->addStyle(
        QStringLiteral("EmptyRow"),
        ui::GridStyle{QColor(0x70, 0x70, 0x70), QColor(0xf0, 0xf0, 0xf0), {}, true});
    grdSchedule->addStyle(QStringLiteral("Clock"),
                          ui::GridStyle{QColor(0x80, 0x30, 0x00), QColor(), true, {}});
    grdSchedule->addStyle(QStringLiteral("Block"),
                          ui::GridStyle{QColor(0x00, 0x30, 0x80), QColor(), true, {}});
    grdSchedule->setRowFormat([](ui::GridRowFormat& row) {
        const QVariant type = row.value(4);
        // No type means a gap or a cleared zone, and all three leading cells are greyed. Otherwise
        // only the title is styled: PutEntryToGrid writes type 1, while type 0 comes from a stored
        // plan.
        if (isEmptyCell(type)) {
            for (int c = 1; c <= 3; ++c) row.setCellStyle(c, QStringLiteral("EmptyRow"));
        } else if (type.toString() == QLatin1String("0")) {
            row.setCellStyle(3, QStringLiteral("Clock"));
        } else if (type.toString() == QLatin1String("1")) {
            row.setCellStyle(3, QStringLiteral("Block"));
        }
    });
    // The Delete key never removes a zone by itself: the choice window decides.
    connect(grdSchedule, &ui::DataGrid::keyPressed, this,
            [this](int key, Qt::KeyboardModifiers, const QString&) {
                if (key == Qt::Key_Delete) cmdDelete_Click();
            });
    connect(grdSchedule, &ui::DataGrid::doubleClicked, this,
            [this](int, int) { grdSchedule_DblClick(); });

    gr_Clocks->setEditable(false);
    gr_Clocks->setAllowDelete(true);
    gr_Clocks->setBeforeDelete(
        [this](ui::GridDeleteRequest& request) { gr_Clocks_BeforeDelete(request); });
    connect(gr_Clocks, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        // A position below 1 is no clock row, so a double click there opens nothing.
        if (position > 0) cmdEditClock_Click();
    });

    // The lists load a plan only while enabled, so a refill loads nothing.
    connect(cboDays, &QComboBox::currentIndexChanged, this, [this] { showSelectedPlan(cboDays); });
    connect(cboTimePeriod, &QComboBox::currentIndexChanged, this,
            [this] { showSelectedPlan(cboTimePeriod); });
    connect(DayTab, &QTabBar::currentChanged, this, [this] {
        showTabControls();
        showSelectedPlan(DayTab);
    });
    connect(txtFindClock, &QLineEdit::returnPressed, this, [this] { GetClocks(); });
    connect(BrivonTaskBar1, &BrivonTaskBar::JumpToClicked, this,
            [this](QString& key) { JumpTo(key); });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this,
            [this] { skipOnError(kSkip, [&] { Minimize(this); }); });
    // The tab bar took its first tab as current before currentChanged was connected, so the first
    // visibility has to be set by hand.
    showTabControls();
}

// Runs the command whose table entry carries the button's object name. A name that is not in the
// table does nothing, so a new button needs an entry here as well as in buildControls.
void frmBlocks::dispatch(const QString& button) {
    struct Command {
        const char* button;
        void (frmBlocks::*run)();
    };
    static constexpr Command kCommands[] = {
        {"cmdAdd", &frmBlocks::cmdAdd_Click},
        {"cmdSplit", &frmBlocks::cmdSplit_Click},
        {"cmdChange", &frmBlocks::cmdChange_Click},
        {"cmdDelete", &frmBlocks::cmdDelete_Click},
        {"cmdCopyDay", &frmBlocks::cmdCopyDay_Click},
        {"cmdPasteDay", &frmBlocks::cmdPasteDay_Click},
        {"cmdAddTimePeriod", &frmBlocks::cmdAddTimePeriod_Click},
        {"cmdDeleteTimePeriod", &frmBlocks::cmdDeleteTimePeriod_Click},
        {"cmdFindClock", &frmBlocks::GetClocks},
        {"cmdNewClock", &frmBlocks::cmdNewClock_Click},
        {"cmdEditClock", &frmBlocks::cmdEditClock_Click},
        {"cmdDeleteClock", &frmBlocks::cmdDeleteClock_Click},
        {"cmdOK", &frmBlocks::cmdOK_Click},
    };
    for (const Command& c : kCommands)
        if (button == QLatin1String(c.button)) (this->*c.run)();
}

void frmBlocks::showTabControls() {
    // Anything but tab 1 counts as weekly, also the -1 of a bar without a current tab.
    // LoadSchedule makes the same test, so the visible list and the plan read agree.
    const bool weekly = DayTab->currentIndex() != 1;
    cboDays->setVisible(weekly);
    for (QWidget* w :
         {static_cast<QWidget*>(cboTimePeriod), static_cast<QWidget*>(cmdAddTimePeriod),
          static_cast<QWidget*>(cmdDeleteTimePeriod)})
        w->setVisible(!weekly);
}

// Each caption is set in a step of its own. A text that fails to load leaves that control with the
// English caption from buildControls and does not stop the others.
void frmBlocks::SetLang() {
    skipOnError(kSkip, [&] {
        BrivonTaskBar1->setTitleText(LangText(QStringLiteral("chkAutoProgramScheduler")));
    });
    skipOnError(kSkip,
                [&] { grdSchedule->setColumnCaption(2, LangText(QStringLiteral("TimeSlot"))); });
    skipOnError(kSkip, [&] { DayTab->setTabText(0, LangText(QStringLiteral("Weekly"))); });
    skipOnError(kSkip, [&] { DayTab->setTabText(1, LangText(QStringLiteral("SpecificDay"))); });
}

// A row or column outside the table gives an empty text and no failed index, so callers may pass a
// grid position without testing it first.
QString frmBlocks::zoneText(int row, int column) const {
    if (row < 0 || row > zoneRowCount() || column < 0 || column > 5) return QString();
    return ZoneTable[row][column].toString();
}

// The grid does not watch ZoneTable. After a change the row count is set first, then the rows are
// drawn again.
void frmBlocks::refreshZones() {
    grdSchedule->setRowCount(zoneRowCount());
    grdSchedule->refreshAll();
}

// --- Lists ------------------------------------------------------------------------------------

void frmBlocks::FillCombos() {
    DayTab->setEnabled(false);
    cboDays->clear();
    // Day 1 of the OLE calendar, 31 December 1899, was a Sunday, so the entries run from Sunday to
    // Saturday and index + 1 is the stored DayRef. Wednesday is entry 3 with DayRef 4.
    for (int day = 1; day <= 7; ++day)
        cboDays->addItem(DateFormat::format(OleDate(double(day)), QStringLiteral("dddd")));
    cboDays->setCurrentIndex(Clock::today().weekday() - 1);
    DayTab->setEnabled(true);
}

void frmBlocks::FillSpecialDates() {
    cboTimePeriod->clear();
    // While the list is disabled, showSelectedPlan ignores its index changes, so adding entries
    // loads no plan.
    cboTimePeriod->setEnabled(false);
    // Entry 0 is blank and stands for no date chosen. LoadSchedule and cmdDeleteTimePeriod_Click
    // treat an index below 1 as no date, so the real dates must start at entry 1.
    cboTimePeriod->addItem(QString(), 0.0);
    skipOnError(kSkip, [&] {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT fldDateApplied, fldDisplayedDate FROM "
                                   "Blocks_SpecialDates ORDER BY fldDateApplied"));
        if (!q.exec()) throw VbError(3001, q.error());
        while (q.next()) {
            cboTimePeriod->addItem(q.text(QStringLiteral("fldDisplayedDate")),
                                   q.date(QStringLiteral("fldDateApplied")).datePart());
            // Keeps the program painting during a long list. User input is held back, so nobody
            // can work with the half-filled list.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    // Placed after the guarded step, so a failed query still leaves a usable list with its blank
    // entry.
    cboTimePeriod->setCurrentIndex(0);
    cboTimePeriod->setEnabled(true);
}

// Fills the clock list with the titles that match the search text. The closing % makes it a search
// by beginning: "jazz" becomes "jazz%", "*jazz" becomes "%jazz%", and an empty box becomes "%",
// which finds all titled clocks.
void frmBlocks::GetClocks() {
    QString pattern = txtFindClock->text();
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    pattern.remove(QLatin1Char('\''));
    pattern.remove(QLatin1Char('"'));
    pattern += QLatin1Char('%');
    ui::GridQuery query;
    query.sql = QStringLiteral("SELECT * FROM Clocks_Names WHERE ClockTitle LIKE :pattern");
    query.binds.insert(QStringLiteral(":pattern"), pattern);
    query.updateTable = QStringLiteral("Clocks_Names");
    query.keyField = QStringLiteral("ClockID");
    QString error;
    if (!gr_Clocks->bind(MainConnection().database(), query, &error)) {
        ReportError(error + QLatin1String(kClocksSuffix));
        return;
    }
    // The id column is hidden but has to stay column 1, because currentClockId reads the clock
    // from it.
    gr_Clocks->setColumnVisible(1, false);
    for (int c = 4; c <= gr_Clocks->columnCount(); ++c) gr_Clocks->setColumnVisible(c, false);
    gr_Clocks->setColumnCaption(2, QStringLiteral("Title"));
    gr_Clocks->setColumnWidth(2, gr_Clocks->width() / 3);
    // One clock is made current when the grid has none. Without a current clock PutEntryToGrid
    // would clear a zone where the user meant to fill it.
    if (gr_Clocks->rowCount() > 0 && gr_Clocks->currentPosition() < 1)
        gr_Clocks->setCurrentPosition(1, 2);
}

// The id of the clock marked in the list, or 0 when no row is current.
qint32 frmBlocks::currentClockId() const {
    const int position = gr_Clocks->currentPosition();
    return position > 0 ? gr_Clocks->value(position, 1).toInt() : 0;
}

// The link between a zone and its clock, "CL=12" for clock 12, or empty without a current clock.
// gr_Clocks_BeforeDelete builds the same text to look for zones that use a clock, so both must
// change together.
QString frmBlocks::GetCurrentFilterString() const {
    if (gr_Clocks->currentPosition() < 1) return QString();
    return QStringLiteral("CL=") + QString::number(currentClockId());
}

// --- Zone table -------------------------------------------------------------------------------

void frmBlocks::GetStartEndTime(int row, OleDate& start, OleDate& end) const {
    // From "08:00 > 09:59" the cuts are "08:00" and "09:59". A row outside the table, or a zone
    // without an end, gives the default time for what is missing.
    const QString text = zoneText(row, kTimeText);
    start = ZoneTimeOf(text.mid(0, 5));
    end = ZoneTimeOf(text.mid(8, 5));
}

void frmBlocks::setTimeText(int row, OleDate start, OleDate end) {
    ZoneTable[row][kTimeText] = joinTimes(start, end);
}

// Reads the plan of the selected day or date into ZoneTable and puts rows for the unfilled
// stretches between the zones. SaveFirst stores the plan on screen while CurrentDay and
// CurrentDate still name it. returnFromClockEditor passes false because the commands that open the
// editor have saved already.
void frmBlocks::LoadSchedule(bool SaveFirst) {
    if (SaveFirst) SaveSchedule();
    QString sql = QStringLiteral("SELECT * FROM Blocks_Schedule WHERE ");
    db::Fields values;
    const bool weekly = DayTab->currentIndex() != 1;
    const int dateEntry = cboTimePeriod->currentIndex();
    const double date = dateEntry > 0 ? cboTimePeriod->itemData(dateEntry).toDouble() : 0.0;
    if (weekly) {
        sql += QStringLiteral("DayRef = :day");
        values.append({QStringLiteral(":day"), cboDays->currentIndex() + 1});
    } else if (dateEntry <= 0) {
        // No date is chosen. SaveSchedule writes no rows with both references 0, so the window
        // itself adds nothing to this selection.
        sql += QStringLiteral("DayRef = 0 AND DateRef = 0");
    } else {
        // The range from d up to but not including d + 1 finds the date even when a stored value
        // carries a time of day.
        sql += QStringLiteral("DayRef = 0 AND DateRef >= :d AND DateRef < :d1");
        values.append({QStringLiteral(":d"), date});
        values.append({QStringLiteral(":d1"), date + 1});
    }
    // Stored order is no order in SQLite: the zones come by start, then as they were added.
    sql += QStringLiteral(" ORDER BY TimeStart, AUID");

    ZoneTable.clear();
    ZoneTable.resize(1);
    skipOnError(kSkip, [&] {
        db::Query q(MainConnection(), sql);
        if (!q.exec(values)) throw VbError(3001, q.error());
        const OleDate dayMark(1.0 / 86400.0);  // 00:00:01, the start of the day
        // Holds the end of the zone before, and is empty after a zone without an end. No gap can
        // be measured from there, so none is shown.
        std::optional<OleDate> previousEnd = dayMark;
        int i = 1;
        while (q.next()) {
            const OleDate start(q.date(QStringLiteral("TimeStart")).timePart());
            if (previousEnd) {
                const qint64 n = DateDiff(u"n", *previousEnd, start);
                // Ends are inclusive, so a difference of 1 minute means the zones touch, and 0 or
                // less that they overlap; neither gives a gap row. After an end of 09:59 and
                // before a start of 12:00 the difference is 121: the gap starts 60 seconds after
                // 09:59, at 10:00, and ends 120 minutes after it, at 11:59.
                if (n > 1) {
                    // The day's first minute belongs to the gap, so from the mark the gap starts
                    // at 00:00 and not a minute later. With a first zone at 08:00 the difference
                    // is 480, and 479 minutes after the mark gives 07:59.
                    const bool fromMark = previousEnd->value() == dayMark.value();
                    ZoneRow gap;
                    gap[kPosition] = i;
                    gap[kTimeText] = joinTimes(fromMark ? OleDate() : previousEnd->addSeconds(60),
                                               previousEnd->addSeconds(double(n - 1) * 60));
                    ZoneTable.append(gap);
                    ++i;
                }
            }
            ZoneRow row;
            row[kPosition] = i;
            const QVariant end = q.value(QStringLiteral("TimeEnd"));
            // A zone without an end (older plans) shows and saves without one.
            row[kTimeText] = end.isValid() ? joinTimes(start, OleDate(end.toDouble()))
                                           : ZoneTimeText(start) + QStringLiteral(" > ");
            row[kTitle] = q.value(QStringLiteral("title"));
            row[kEntryType] = q.value(QStringLiteral("EntryType"));
            row[kFilter] = q.value(QStringLiteral("FilterString"));
            ZoneTable.append(row);
            // Only the time of day is kept, so that the next difference is taken within one day
            // even when the stored end carries a day part.
            if (end.isValid())
                previousEnd = OleDate(OleDate(end.toDouble()).timePart());
            else
                previousEnd.reset();
            ++i;
        }
    });
    refreshZones();
    if (zoneRowCount() > 0) grdSchedule->setCurrentPosition(1, 2);
    // These keys decide where SaveSchedule writes, so they change only now, after the old plan was
    // saved and the new one read. At most one of them is set: Monday gives CurrentDay 2 and
    // CurrentDate 0, and without a chosen date both are 0.
    if (weekly) {
        CurrentDay = static_cast<qint16>(cboDays->currentIndex() + 1);
        CurrentDate = 0;
    } else {
        CurrentDay = 0;
        CurrentDate = dateEntry > 0 ? date : 0.0;
    }
}

// Opens count empty rows at pos by moving the rows from there on down. With three zones, pos 2 and
// count 1, row 3 goes to 4, row 2 goes to 3 and row 2 is left empty. A pos just behind the last
// row moves nothing and only adds rows, which cmdSplit_Click needs when it splits the last zone.
void frmBlocks::MoveDown(int pos, int count) {
    const int last = zoneRowCount() + count;
    while (zoneRowCount() < last) ZoneTable.append(ZoneRow{});
    // Runs from the bottom up; from the top down, a row would be overwritten before it had been
    // moved itself.
    for (int r = last; r >= pos + count; --r) {
        for (int c = 1; c <= 5; ++c) {
            ZoneTable[r][c] = ZoneTable[r - count][c];
            ZoneTable[r - count][c] = QVariant();
        }
    }
    // The position cells moved along with their rows, so they are numbered again.
    ReconfigurePositions();
    refreshZones();
}

// Takes the row out and closes the table, but leaves the times of its neighbours alone. A caller
// that wants no hole in the day has to stretch a neighbour, as cmdDelete_Click does.
void frmBlocks::DeleteBlock(int row) {
    if (row < 1 || row > zoneRowCount()) return;
    for (int i = row; i < zoneRowCount(); ++i)
        for (int c = 1; c <= 5; ++c) ZoneTable[i][c] = ZoneTable[i + 1][c];
    ZoneTable.removeLast();
    ReconfigurePositions();
    refreshZones();
}

// Gives the row the clock marked in the clock list and leaves its times as they are. Callers set
// the times on their own, before or after.
void frmBlocks::PutEntryToGrid(int row) {
    if (row < 1 || row > zoneRowCount()) return;
    const QString filter = GetCurrentFilterString();
    if (filter.isEmpty()) {
        // No clock in the list to give: the zone stays without one.
        for (int c : {kTitle, kEntryType, kFilter}) ZoneTable[row][c] = QString();
    } else {
        ZoneTable[row][kFilter] = filter;
        ZoneTable[row][kTitle] = DescribeTrackRule(filter);
        // Type 1 is what the row format shows in the "Block" style.
        ZoneTable[row][kEntryType] = 1;
    }
    refreshZones();
    grdSchedule->setCurrentPosition(row, 2);
}

void frmBlocks::ReconfigurePositions() {
    for (int r = 0; r < ZoneTable.size(); ++r) ZoneTable[r][kPosition] = r;
}

// Writes the table under CurrentDay or CurrentDate, whatever the lists show by now. The answer is
// true also when there was nothing to write, and false only when the database refused.
bool frmBlocks::SaveSchedule() {
    if (!PlanChanged) return true;
    // No plan is loaded under a key, as after a special date was deleted or with the blank date
    // entry chosen. Rows written now would belong to no day.
    if (CurrentDay == 0 && CurrentDate == 0) return true;
    QList<db::Fields> rows;
    for (int r = 1; r <= zoneRowCount(); ++r) {
        const ZoneRow& z = ZoneTable[r];
        // Their numbers are left out as well: zones in rows 1 and 3 with a gap between them are
        // stored with positions 1 and 3. LoadSchedule numbers the rows afresh and does not read
        // the stored position.
        if (isEmptyCell(z[kFilter])) continue;  // gap rows and cleared zones
        const QString times = z[kTimeText].toString();
        rows.append({{QStringLiteral("position"), z[kPosition].toInt()},
                     {QStringLiteral("title"), z[kTitle].toString()},
                     {QStringLiteral("TimeStart"), storedTime(times.mid(0, 5))},
                     {QStringLiteral("TimeEnd"), storedTime(times.mid(8, 5))},
                     {QStringLiteral("DayRef"), CurrentDay},
                     {QStringLiteral("DateRef"), CurrentDate},
                     {QStringLiteral("EntryType"), z[kEntryType]},
                     {QStringLiteral("FilterString"), z[kFilter].toString()}});
    }
    // The plan is deleted and written again in one transaction: a failure leaves the old plan,
    // and no other workstation ever reads it half-written.
    QString where;
    db::Fields whereValues;
    // The same selection as in LoadSchedule. The two must match, or rows that were loaded would
    // survive the delete and appear twice after the save.
    if (CurrentDay != 0) {
        where = QStringLiteral("DayRef = :day");
        whereValues.append({QStringLiteral(":day"), CurrentDay});
    } else {
        where = QStringLiteral("DayRef = 0 AND DateRef >= :d AND DateRef < :d1");
        whereValues.append({QStringLiteral(":d"), CurrentDate});
        whereValues.append({QStringLiteral(":d1"), CurrentDate + 1});
    }
    QString error;
    if (!db::replaceRows(MainConnection(), QStringLiteral("Blocks_Schedule"), where, whereValues,
                         rows, &error)) {
        ReportError(error + QStringLiteral("\r\n") + QLatin1String(kSaveLocation));
        // PlanChanged stays set here, so the next command that saves tries again.
        return false;
    }
    PlanChanged = false;
    return true;
}

// --- Zone commands ----------------------------------------------------------------------------

QString frmBlocks::openAtButton(QWidget* dialog, QWidget* button) {
    // Shows the dialog modally and returns its answer, which the dialog leaves in its Tag
    // property. The meaning differs by dialog: cmdAdd_Click and cmdSplit_Click stop on 2,
    // cmdDelete_Click stops on 0, which is also what an unset Tag gives.
    placeAt(dialog, button);
    if (auto* modal = qobject_cast<QDialog*>(dialog)) modal->exec();
    return dialog->property("Tag").toString();
}

void frmBlocks::appendRow(const QString& timeText) {
    ZoneRow row;
    row[kTimeText] = timeText;
    ZoneTable.append(row);
    ReconfigurePositions();
    refreshZones();
}

// Adds a zone behind the last row. If that row ends at 09:59 and the user picks 12:00 to 13:59, a
// gap row "10:00 > 11:59" is added first and then "12:00 > 13:59" with the current clock.
void frmBlocks::cmdAdd_Click() {
    const int n = zoneRowCount();
    OleDate earliest;
    if (n > 0) {
        OleDate start, end;
        GetStartEndTime(n, start, end);
        if (minuteOf(end) == kLastMinute) {
            Message(QStringLiteral("No more space to add for this day. Go to next day"));
            return;
        }
        // One minute further, because the last zone still owns its end minute.
        earliest = atMinute(minuteOf(end) + 1);
    }
    frmBlocks_StartEndTimes* picker = frmBlocks_StartEndTimes::instance();
    // The limits must be set before the dialog opens, and the picked times may be read only after
    // it has closed without a cancel.
    picker->EarliestTime = earliest;
    picker->LatestTime = atMinute(kLastMinute);
    picker->LimitToEarliest = true;
    picker->LimitToLatest = true;
    if (openAtButton(picker, cmdAdd).toInt() == 2) return;
    const qint64 s = minuteOf(picker->PickedStart);
    const qint64 e = minuteOf(picker->PickedEnd);
    // A start right at the first free minute leaves nothing between, so no gap row is needed.
    if (s > minuteOf(earliest)) appendRow(joinTimes(earliest, atMinute(s - 1)));
    appendRow(joinTimes(atMinute(s), atMinute(e)));
    PutEntryToGrid(zoneRowCount());
    ReconfigurePositions();
    refreshZones();
    PlanChanged = true;
}

// Puts the current clock into part of the selected zone and leaves the rest to the old clock. S
// and E are the zone's own limits, s and e the picked ones, compared as whole minutes because the
// fractions of a day may differ in their last digits. The examples below split a zone from 08:00
// to 11:59.
void frmBlocks::cmdSplit_Click() {
    if (zoneRowCount() == 0) {
        Message(QStringLiteral("There is no zone to split"));
        return;
    }
    const int r = grdSchedule->currentPosition();
    if (r < 1) return;
    OleDate startTime, endTime;
    GetStartEndTime(r, startTime, endTime);
    frmBlocks_StartEndTimes* picker = frmBlocks_StartEndTimes::instance();
    picker->EarliestTime = startTime;
    picker->LatestTime = endTime;
    picker->LimitToEarliest = true;
    picker->LimitToLatest = true;
    if (openAtButton(picker, cmdSplit).toInt() == 2) return;
    const qint64 S = minuteOf(startTime), E = minuteOf(endTime);
    const qint64 s = minuteOf(picker->PickedStart), e = minuteOf(picker->PickedEnd);
    // The whole zone was picked, so nothing is split and only its clock changes.
    if (s == S && e == E) {
        cmdChange_Click();
        return;
    }
    // The first part was picked, say 08:00 to 08:59. The old zone moves to r + 1 and keeps 09:00
    // to 11:59. MoveDown must come before the times are set, because it moves the time texts too.
    if (s == S) {
        MoveDown(r, 1);
        PutEntryToGrid(r);
        setTimeText(r, atMinute(s), atMinute(e));
        setTimeText(r + 1, atMinute(e + 1), atMinute(E));
    } else if (e == E) {
        MoveDown(r + 1, 1);
        PutEntryToGrid(r + 1);
        setTimeText(r + 1, atMinute(s), atMinute(e));
        setTimeText(r, atMinute(S), atMinute(s - 1));
    } else {
        MoveDown(r, 2);
        // A middle part was picked, say 09:00 to 09:59. MoveDown took the old zone to r + 2, so
        // its clock is copied back to r: the old clock then has 08:00 to 08:59 and 10:00 to 11:59,
        // with the new zone in r + 1.
        for (int c : {kTitle, kEntryType, kFilter}) ZoneTable[r][c] = ZoneTable[r + 2][c];
        setTimeText(r, atMinute(S), atMinute(s - 1));
        setTimeText(r + 2, atMinute(e + 1), atMinute(E));
        PutEntryToGrid(r + 1);
        setTimeText(r + 1, atMinute(s), atMinute(e));
    }
    refreshZones();
    PlanChanged = true;
}

// Replaces the clock of the selected zone and keeps its times. Also the last step of a split that
// covers the whole zone.
void frmBlocks::cmdChange_Click() {
    if (zoneRowCount() == 0) {
        Message(QStringLiteral("There is no zone to change"));
        return;
    }
    const int r = grdSchedule->currentPosition();
    if (r < 1) return;
    PutEntryToGrid(r);
    PlanChanged = true;
}

// Choice 1 removes the zone with its time; any other choice but 0 only empties it.
void frmBlocks::cmdDelete_Click() {
    if (zoneRowCount() == 0) {
        Message(QStringLiteral("There is no zone to delete"));
        return;
    }
    const int choice = openAtButton(frmBlocks_DeleteZoneChoice::instance(), cmdDelete).toInt();
    if (choice == 0) return;
    const int r = grdSchedule->currentPosition();
    if (r < 1) return;
    if (choice == 1) {
        OleDate start, end;
        GetStartEndTime(r, start, end);
        if (r < zoneRowCount()) {
            OleDate nextStart, nextEnd;
            GetStartEndTime(r + 1, nextStart, nextEnd);
            // The zone below moves up into row r and takes over the freed time. With 08:00 to
            // 09:59 deleted before 10:00 to 11:59, the remaining zone runs from 08:00 to 11:59
            // with its own clock. Both pairs of times must be read before the delete, which
            // overwrites the row.
            DeleteBlock(r);
            setTimeText(r, start, nextEnd);
        } else {
            // Nothing follows to stretch, so the end of the day becomes free for cmdAdd_Click.
            DeleteBlock(r);
        }
    } else {
        // The time stays in the table as an empty row. SaveSchedule skips it, and a later load
        // shows it as a gap when a zone follows.
        for (int c : {kTitle, kEntryType, kFilter}) ZoneTable[r][c] = QString();
    }
    refreshZones();
    PlanChanged = true;
}

void frmBlocks::cmdCopyDay_Click() {
    reportedAs(" in CopyDay at frmBlocks", [&] {
        if (zoneRowCount() == 0) return;
        // A copy of its own, so later edits of the plan do not reach the clipboard. An empty plan
        // returned above and leaves an earlier copy in place.
        DayClipboard = ZoneTable;
        cmdPasteDay->setEnabled(true);
        // SaveSchedule returns at once while this is false, so setting it makes the shown plan be
        // written even when nothing was edited.
        PlanChanged = true;
        SaveSchedule();
    });
}

// Replaces the whole plan on screen with the copied one, gap rows included, and stores it at once
// under the day or date now loaded.
void frmBlocks::cmdPasteDay_Click() {
    reportedAs(" in PasteDay at frmBlocks", [&] {
        ZoneTable = DayClipboard;
        // An empty clipboard must still give the filler row 0 that the rest of the window counts
        // on.
        if (ZoneTable.isEmpty()) ZoneTable.resize(1);
        refreshZones();
        PlanChanged = true;
        SaveSchedule();
    });
}

// --- Days and special dates -------------------------------------------------------------------

void frmBlocks::showSelectedPlan(QWidget* source) {
    // A disabled source is being refilled by code, and its index changes must not load a plan.
    // Otherwise the old plan is saved before the new one is read.
    if (source->isEnabled()) LoadSchedule(true);
}

void frmBlocks::cmdAddTimePeriod_Click() {
    OleDate date;
    guarded(kAddDateLocation, [&] {
        placeAt(frmGen_SelectDate::instance(), cmdAddTimePeriod);
        const OleDate today = Clock::today();
        date = OleDate(PickDate(today, 2, false, today, QString()).datePart());
    });
    // The date is still zero when the guarded step threw, and no special date is made from it.
    if (date.value() == 0) return;
    const db::Fields day{{QStringLiteral(":d"), date.value()},
                         {QStringLiteral(":d1"), date.value() + 1}};
    qint64 existing = 0;
    guarded(kAddDateLocation, [&] {
        existing = db::count(MainConnection(),
                             QStringLiteral("SELECT COUNT(*) FROM Blocks_SpecialDates WHERE "
                                            "fldDateApplied >= :d AND fldDateApplied < :d1"),
                             day);
        if (existing < 0) throw VbError(3001, MainConnection().lastError());
    });
    // A failed count is negative: guarded has dealt with the error by then, and the date is not
    // added on an unknown state.
    if (existing != 0) {
        if (existing > 0) {
            ShowMessageBox(LangText(QStringLiteral("msgAlreadyThisDate")), App::title(),
                           MsgIcon::Information);
            // The date is in the list already, so it is selected. That index change loads its plan
            // through showSelectedPlan.
            for (int i = 0; i < cboTimePeriod->count(); ++i)
                if (cboTimePeriod->itemData(i).toDouble() == date.value())
                    cboTimePeriod->setCurrentIndex(i);
        }
        return;
    }
    const QString shown = DateFormat::format(date, QStringLiteral("Short Date"));
    QString error;
    if (!db::insertRow(MainConnection(), QStringLiteral("Blocks_SpecialDates"),
                       {{QStringLiteral("fldDateApplied"), date.value()},
                        {QStringLiteral("fldDisplayedDate"), shown}},
                       nullptr, &error)) {
        ReportError(error + QStringLiteral("\r\n") + QLatin1String(kAddDateLocation));
        return;
    }
    cboTimePeriod->addItem(shown, date.value());
    // Selecting the new entry saves the plan shown before and loads the still empty one of the
    // date. The entry stands last until FillSpecialDates reads the list again in date order.
    cboTimePeriod->setCurrentIndex(cboTimePeriod->count() - 1);
}

void frmBlocks::cmdDeleteTimePeriod_Click() {
    const int entry = cboTimePeriod->currentIndex();
    if (entry < 1) return;
    const double d = cboTimePeriod->itemData(entry).toDouble();
    const db::Fields day{{QStringLiteral(":d"), d}, {QStringLiteral(":d1"), d + 1}};
    bool deleted = false;
    guarded(kDeleteDateLocation, [&] {
        // The date and its zones go in one transaction, so neither a date without its plan nor
        // zones without their date can be left.
        db::Transaction t(MainConnection());
        QString error;
        if (!t.isActive()) throw VbError(3001, t.error());
        if (db::deleteRows(MainConnection(), QStringLiteral("Blocks_SpecialDates"),
                           QStringLiteral("fldDateApplied >= :d AND fldDateApplied < :d1"), day,
                           &error) < 0 ||
            db::deleteRows(MainConnection(), QStringLiteral("Blocks_Schedule"),
                           QStringLiteral("DayRef = 0 AND DateRef >= :d AND DateRef < :d1"), day,
                           &error) < 0)
            throw VbError(3001, error);
        if (!t.commit()) throw VbError(3001, t.error());
        deleted = true;
    });
    if (!deleted) return;
    // The plan shown was the date's: nothing of it may be written back.
    CurrentDay = 0;
    CurrentDate = 0;
    PlanChanged = false;
    // Disabled so that removing the entry and going back to the blank one load nothing by
    // themselves. The single load at the end then shows the state without a date.
    cboTimePeriod->setEnabled(false);
    cboTimePeriod->removeItem(entry);
    cboTimePeriod->setCurrentIndex(0);
    cboTimePeriod->setEnabled(true);
    LoadSchedule(true);
}

// --- Clocks -----------------------------------------------------------------------------------

void frmBlocks::openClock(qint32 clockId, bool hideFirst) {
    // The caller must have checked that the openClockEditor hook is set. A window hidden here
    // comes back through returnFromClockEditor.
    if (hideFirst) hide();
    services().openClockEditor(clockId);
}

void frmBlocks::cmdNewClock_Click() {
    SaveSchedule();
    if (!services().openClockEditor) {
        tellAbsentCommand(QLatin1String(kClockEditor));
        return;
    }
    QString name;
    skipOnError(
        kSkip, [&] { name = AskInput(LangText(QStringLiteral("GiveNameOfNewClock")), QString()); });
    // An empty name, whether left blank or not obtained because the step failed, creates no clock.
    if (name.isEmpty()) return;
    qint64 id = 0;
    QString error;
    if (!db::insertRow(MainConnection(), QStringLiteral("Clocks_Names"),
                       {{QStringLiteral("ClockTitle"), name},
                        {QStringLiteral("Comments"), QStringLiteral("-")}},
                       &id, &error)) {
        ReportError(error + QStringLiteral("\r\nin frmBlocks.cmdNewClock_Click "));
        return;
    }
    skipOnError(kSkip, [&] { openClock(static_cast<qint32>(id), false); });
    // A step of its own, because the clock is stored by now and belongs in the list even if its
    // editor failed to open.
    skipOnError(kSkip, [&] { GetClocks(); });
}

void frmBlocks::cmdEditClock_Click() {
    // Saved before the editor opens, since returnFromClockEditor reads the plan from the database
    // without saving it first.
    SaveSchedule();
    if (!services().openClockEditor) {
        tellAbsentCommand(QLatin1String(kClockEditor));
        return;
    }
    if (gr_Clocks->currentPosition() < 1) return;
    const qint32 id = currentClockId();
    skipOnError(kSkip, [&] { openClock(id, true); });
}

void frmBlocks::grdSchedule_DblClick() {
    SaveSchedule();
    const int r = grdSchedule->currentPosition();
    QString key;
    QVariant value;
    // Takes the filter text apart; for "CL=12" the value 12 is the clock to open. A row whose
    // filter cannot be taken apart has no clock, and the user is told.
    if (r < 1 || !StringManipulation::GetFilterValue(zoneText(r, kFilter), key, value)) {
        ShowMessageBox(QStringLiteral("Brivon could not identify the clock you clicked. This may "
                                      "be an internal error. Please re-apply the clock to this "
                                      "block"),
                       App::title(), MsgIcon::Information);
        return;
    }
    if (!services().openClockEditor) {
        tellAbsentCommand(QLatin1String(kClockEditor));
        return;
    }
    const qint32 id = static_cast<qint32>(value.toString().toLongLong());
    skipOnError(kSkip, [&] { openClock(id, true); });
}

void frmBlocks::cmdDeleteClock_Click() {
    skipOnError(kSkip, [&] {
        const int position = gr_Clocks->currentPosition();
        if (position < 1) return;
        // Only the current row is to be deleted, so other marked rows are dropped first. The
        // request then goes through the grid, so the button and the grid's own delete share the
        // checks in gr_Clocks_BeforeDelete.
        gr_Clocks->clearSelection();
        gr_Clocks->selectPosition(position);
        gr_Clocks->deleteSelectedRows();
    });
}

void frmBlocks::gr_Clocks_BeforeDelete(ui::GridDeleteRequest& request) {
    // The clock is deleted here, with its entries, in one transaction; the grid's own row delete
    // is always cancelled and the list read again.
    request.cancel = true;
    // The check below counts zones in the database. A zone that uses this clock but was not yet
    // saved would be missed.
    SaveSchedule();
    qint32 id = 0;
    // Takes the first real row; group rows stand for no clock. One request deletes one clock.
    for (const ui::GridSelectedRow& row : request.rows)
        if (!row.isGroupRow) {
            id = row.bookmark.toInt();
            break;
        }
    if (id == 0) return;
    const db::Fields clock{{QStringLiteral(":id"), id}};
    bool deleted = false;
    guarded(kClockDeleteLocation, [&] {
        // A check that cannot be made refuses the delete.
        const qint64 forced = db::count(
            MainConnection(),
            QStringLiteral(
                "SELECT COUNT(*) FROM tblForceClocks_Names WHERE fldForceClockReference = :id"),
            clock);
        if (forced < 0) throw VbError(3001, MainConnection().lastError());
        // This return leaves only the guarded step. Since deleted stays false, the list is not
        // read again.
        if (forced > 0) {
            ShowMessageBox(LangText(QStringLiteral("msgCannotDeleteBecauseFC")), App::title(),
                           MsgIcon::Exclamation);
            return;
        }
        const qint64 zones = db::count(
            MainConnection(),
            QStringLiteral("SELECT COUNT(*) FROM Blocks_Schedule WHERE FilterString = :filter"),
            {{QStringLiteral(":filter"), QStringLiteral("CL=") + QString::number(id)}});
        if (zones < 0) throw VbError(3001, MainConnection().lastError());
        if (zones > 0) {
            ShowMessageBox(LangText(QStringLiteral("msgCannotDeleteBecauseBC")), App::title(),
                           MsgIcon::Exclamation);
            return;
        }
        db::Transaction t(MainConnection());
        if (!t.isActive()) throw VbError(3001, t.error());
        QString error;
        if (db::deleteRows(MainConnection(), QStringLiteral("Clocks_Schedule"),
                           QStringLiteral("fldClockRefNumber = :id"), clock, &error) < 0 ||
            db::deleteRows(MainConnection(), QStringLiteral("Clocks_Names"),
                           QStringLiteral("ClockID = :id"), clock, &error) < 0)
            throw VbError(3001, error);
        if (!t.commit()) throw VbError(3001, t.error());
        deleted = true;
    });
    // Delayed until control is back in the event loop, because the grid is still inside its own
    // delete request and should not be bound anew under it.
    if (deleted) QTimer::singleShot(0, this, [this] { GetClocks(); });
}

void frmBlocks::returnFromClockEditor() {
    show();
    raise();
    GetClocks();
    // Taken before the load, which puts the cursor on row 1, and restored afterwards if the plan
    // still has that row.
    const int row = grdSchedule->currentPosition();
    LoadSchedule(false);
    if (row > 0 && row <= zoneRowCount()) grdSchedule->setCurrentPosition(row, 2);
}

// --- Window -----------------------------------------------------------------------------------

void frmBlocks::leaveToControlPanel() {
    skipOnError(kSkip, [&] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    // Lets the control panel paint before this window disappears, without taking user input in
    // between.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    hide();
}

void frmBlocks::cmdOK_Click() {
    SaveSchedule();
    leaveToControlPanel();
}

void frmBlocks::closeEvent(QCloseEvent* event) {
    SaveSchedule();
    // A close asked for by code is not spontaneous and really closes the window. Only a close from
    // the window system is turned into hiding.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    // The close box leaves as OK does; the window stays loaded with its plan and clipboard.
    event->ignore();
    leaveToControlPanel();
}

void frmBlocks::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    skipOnError(kSkip, [&] {
        grdSchedule->update();
        gr_Clocks->update();
        cboDays->update();
    });
}

bool frmBlocks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdSchedule && event->type() == QEvent::Resize) {
        // The title column takes the width the grid gains.
        const int others = grdSchedule->columnWidth(1) + grdSchedule->columnWidth(2) +
                           grdSchedule->columnWidth(4) + 24;
        grdSchedule->setColumnWidth(3, qMax(200, grdSchedule->width() - others));
    }
    return QWidget::eventFilter(watched, event);
}

void frmBlocks::JumpTo(const QString& key) {
    // Every way out saves first, also a jump the rights check then refuses.
    SaveSchedule();
    HandleJumpToClicked(this, key, QStringLiteral("AUTO"), QLatin1String(kJumpLocation));
}

}  // namespace brivon
