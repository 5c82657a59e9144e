/*
 * Edits one force clock: its name row, seven day lists of timed entries, and the named presets
 * kept in the same two tables. GetForceClock loads the row and then its times; after that the user
 * changes only the controls until OK, when SaveForceClock writes row and times in one transaction.
 * The text of a list entry is itself the data: ForceClockEntryText builds it and SaveTimeTable
 * cuts it up again by character position. The checked day option (m_day) and the scope options
 * decide which lists a timetable command touches. OK and Cancel both hide the window and bring the
 * index window back.
 */
#include "scheduling/frmBlocks_ForceClocks_Analysis.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "scheduling/frmBlocks_ForceClocks_Index.h"
#include "shell/DialogRoutines.h"
#include "shell/frmGen_SelectDate.h"

namespace brivon {

namespace {

QPointer<frmBlocks_ForceClocks_Analysis> g_instance;

constexpr const char* kSkip = "frmBlocks_ForceClocks_Analysis";
constexpr const char* kGetLocation = "in BrivonTessaron.frmBlocks_ForceClocks_Analysis.GetForceClock ";
constexpr const char* kSaveLocation = "in frmBlocks_ForceClocks_Analysis.SaveForceClock ";
constexpr const char* kTimeTableLocation = "in frmBlocks_ForceClocks_Analysis.SaveTimeTable ";
constexpr const char* kOKLocation = "in frmBlocks_ForceClocks_Analysis.cmdOK_Click ";
constexpr const char* kApplyLocation = "in frmBlocks_ForceClocks_Analysis.cmdApply_Click ";
constexpr const char* kDeletePresetLocation =
    "in frmBlocks_ForceClocks_Analysis.cmdDeletePreset_Click ";
constexpr const char* kStartLocation =
    "in BrivonTessaron.frmBlocks_ForceClocks_Analysis.cmdStartDate_Click ";
constexpr const char* kPresetLocation = "in frmBlocks_ForceClocks_Analysis.cmdSave_Click ";
// Expire dates from this day on are displayed as the "Never" text; the real date stays in the
// box's Tag.
const double kNeverFrom = OleDate::fromParts(2100, 1, 1).value();

// The names are the object names given in the constructor. Controls inside frPresets and frScope,
// such as lstForcePresets at 120, 300, are placed relative to their group box, not to the window.
constexpr ControlPlace kPlaces[] = {
    {"lblForceClock", {120, 120, 9360, 360}},
    {"lblTitle", {120, 600, 1800, 300}},
    {"txtTitle", {2040, 570, 4200, 345}},
    {"chkEnabled", {6480, 570, 3000, 345}},
    {"lblAppliedClock", {120, 1020, 1800, 300}},
    {"cboClocks", {2040, 990, 4200, 345}},
    {"lblStartDate", {120, 1440, 1800, 300}},
    {"txtStartDate", {2040, 1410, 3660, 345}},
    {"cmdStartDate", {5760, 1410, 480, 345}},
    {"lblExpireDate", {120, 1860, 1800, 300}},
    {"txtExpireDate", {2040, 1830, 3660, 345}},
    {"cmdExpireDate", {5760, 1830, 480, 345}},
    {"lblComments", {120, 2280, 1800, 300}},
    {"txtComments", {2040, 2250, 4200, 345}},
    {"frPresets", {6480, 990, 3000, 1680}},
    {"lstForcePresets", {120, 300, 2760, 900}},
    {"cmdApply", {120, 1260, 840, 345}},
    {"cmdSave", {1020, 1260, 840, 345}},
    {"cmdDeletePreset", {1920, 1260, 960, 345}},
    {"lblBroadcastSchedule", {120, 2760, 6000, 300}},
    {"optDayTime_0", {120, 3120, 1260, 300}},
    {"optDayTime_1", {1440, 3120, 1260, 300}},
    {"optDayTime_2", {2760, 3120, 1260, 300}},
    {"optDayTime_3", {4080, 3120, 1260, 300}},
    {"optDayTime_4", {5400, 3120, 1260, 300}},
    {"optDayTime_5", {6720, 3120, 1260, 300}},
    {"optDayTime_6", {8040, 3120, 1260, 300}},
    {"lstDayTimes_0", {120, 3480, 1260, 2640}},
    {"lstDayTimes_1", {1440, 3480, 1260, 2640}},
    {"lstDayTimes_2", {2760, 3480, 1260, 2640}},
    {"lstDayTimes_3", {4080, 3480, 1260, 2640}},
    {"lstDayTimes_4", {5400, 3480, 1260, 2640}},
    {"lstDayTimes_5", {6720, 3480, 1260, 2640}},
    {"lstDayTimes_6", {8040, 3480, 1260, 2640}},
    {"lblTime", {120, 6270, 700, 300}},
    {"mskTimeBox", {840, 6240, 900, 345}},
    {"cboPriorities", {1860, 6240, 1500, 345}},
    {"cboBreakPosition", {3480, 6240, 1800, 345}},
    {"cmdAdd", {5400, 6240, 1000, 345}},
    {"cmdDelete", {6480, 6240, 1000, 345}},
    {"cmdClearAll", {7560, 6240, 1740, 345}},
    {"cmdCopySelDayToAllDays", {120, 6720, 3600, 375}},
    {"frScope", {3840, 6660, 3000, 1200}},
    {"optSelectedDay", {120, 300, 2760, 300}},
    {"optAllDays", {120, 660, 2760, 300}},
    {"cmdOK", {6960, 7920, 1200, 420}},
    {"cmdCancel", {8280, 7920, 1200, 420}},
};

QString dateText(OleDate value) {
    return DateFormat::format(value, QStringLiteral("Short Date")) + QLatin1Char(' ') +
           DateFormat::format(value, QStringLiteral("Short Time"));
}

}  // namespace

// Fixed layout: five characters of time, one sign, one priority digit. 07:30 before the break with
// priority 5 gives "07:30<5". SaveTimeTable reads by position, so hhmm must be zero-padded and the
// priority a single digit. The padding also makes the sorted lists run in time order.
QString ForceClockEntryText(const QString& hhmm, bool beforeBreak, int priority) {
    return hhmm + (beforeBreak ? QStringLiteral("<") : QStringLiteral(">")) +
           QString::number(priority);
}

frmBlocks_ForceClocks_Analysis* frmBlocks_ForceClocks_Analysis::instance() {
    return windowInstance(g_instance);
}
bool frmBlocks_ForceClocks_Analysis::loaded() { return isLoaded(g_instance); }

// CustomizeWindowHint drops the default title bar buttons and only the title is put back, so the
// title bar offers no close button and leaving goes through OK or Cancel.
frmBlocks_ForceClocks_Analysis::frmBlocks_ForceClocks_Analysis()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmBlocks_ForceClocks_Analysis"));
    setWindowTitle(QStringLiteral("Brivon ForceClock Anaylisis"));
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](const char* name, const char* text) {
        return make(new QLabel(QLatin1String(text), this), name);
    };
    // run is a pointer to a member function, called on this window at each click.
    auto button = [&](QWidget* parent, const char* name, const char* caption, auto run) {
        QPushButton* b = make(new QPushButton(QLatin1String(caption), parent), name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    using W = frmBlocks_ForceClocks_Analysis;
    lblForceClock = label("lblForceClock", "Brivon Force Clock Analysis");
    QFont bold = lblForceClock->font();
    bold.setBold(true);
    lblForceClock->setFont(bold);
    lblTitle = label("lblTitle", "Title:");
    lblAppliedClock = label("lblAppliedClock", "Applied Clock:");
    lblStartDate = label("lblStartDate", "Start Date:");
    lblExpireDate = label("lblExpireDate", "Expire Date:");
    lblComments = label("lblComments", "Comments:");
    lblBroadcastSchedule = label("lblBroadcastSchedule", "Broadcast Schedule");
    lblTime = label("lblTime", "Time:");
    txtTitle = make(new QLineEdit(this), "txtTitle");
    cboClocks = make(new QComboBox(this), "cboClocks");
    chkEnabled = make(new QCheckBox(QStringLiteral("Enabled"), this), "chkEnabled");
    txtStartDate = make(new QLineEdit(this), "txtStartDate");
    txtExpireDate = make(new QLineEdit(this), "txtExpireDate");
    // Read-only because the value lives in the Tag property; typed text would never reach
    // startValue() or expireValue().
    for (QLineEdit* box : {txtStartDate, txtExpireDate}) box->setReadOnly(true);
    cmdStartDate = button(this, "cmdStartDate", "...", &W::cmdStartDate_Click);
    cmdExpireDate = button(this, "cmdExpireDate", "...", &W::cmdExpireDate_Click);
    txtComments = make(new QLineEdit(this), "txtComments");
    for (int day = 0; day < 7; ++day) {
        const QByteArray list = "lstDayTimes_" + QByteArray::number(day);
        const QByteArray option = "optDayTime_" + QByteArray::number(day);
        lstDayTimes[day] = make(new QListWidget(this), list.constData());
        // With sorting on, a new entry lands at its sorted place, so a row number is not a lasting
        // handle to an entry; other days are matched by text instead.
        lstDayTimes[day]->setSortingEnabled(true);
        optDayTime[day] = make(new QRadioButton(this), option.constData());
        connect(lstDayTimes[day], &QListWidget::itemClicked, this,
                [this, day] { dayListClicked(day); });
        // toggled fires for the option going off as well as for the one coming on; only the latter
        // may set m_day.
        connect(optDayTime[day], &QRadioButton::toggled, this, [this, day](bool on) {
            if (on) m_day = day;
        });
    }
    // Checked after the connections are made, so m_day is set by the same route as a user's click.
    optDayTime[0]->setChecked(true);
    frScope = make(new QGroupBox(QStringLiteral("Scope of changes"), this), "frScope");
    // Radio buttons with the same parent exclude each other. Placing this pair in frScope keeps it
    // a group of its own, apart from the seven day options on the window.
    optSelectedDay = make(new QRadioButton(QStringLiteral("Selected Day"), frScope), "optSelectedDay");
    optAllDays = make(new QRadioButton(QStringLiteral("All Days"), frScope), "optAllDays");
    optAllDays->setChecked(true);
    mskTimeBox = make(new QLineEdit(this), "mskTimeBox");
    setupTimeBox(mskTimeBox);
    mskTimeBox->installEventFilter(this);
    // cmdAdd_Click empties the box and returns the focus to it, so several times can be typed one
    // after another with Enter.
    connect(mskTimeBox, &QLineEdit::returnPressed, this, [this] { cmdAdd_Click(); });
    cboPriorities = make(new QComboBox(this), "cboPriorities");
    cboBreakPosition = make(new QComboBox(this), "cboBreakPosition");
    cmdAdd = button(this, "cmdAdd", "Add", &W::cmdAdd_Click);
    cmdDelete = button(this, "cmdDelete", "Delete", &W::cmdDelete_Click);
    cmdClearAll = button(this, "cmdClearAll", "Clear All", &W::cmdClearAll_Click);
    cmdCopySelDayToAllDays = button(this, "cmdCopySelDayToAllDays", "Copy Selected Day To All Days",
                                    &W::cmdCopySelDayToAllDays_Click);
    frPresets = make(new QGroupBox(QStringLiteral("Presets"), this), "frPresets");
    lstForcePresets = make(new QListWidget(frPresets), "lstForcePresets");
    lstForcePresets->setSortingEnabled(true);
    cmdApply = button(frPresets, "cmdApply", "Apply", &W::cmdApply_Click);
    cmdSave = button(frPresets, "cmdSave", "Save", &W::cmdSave_Click);
    cmdDeletePreset = button(frPresets, "cmdDeletePreset", "Delete", &W::cmdDeletePreset_Click);
    cmdOK = button(this, "cmdOK", "OK", &W::cmdOK_Click);
    cmdCancel = button(this, "cmdCancel", "Cancel", &W::cmdCancel_Click);

    resizeToTwips(this, 9600, 8520);
    placeControls(this, kPlaces);
    setFixedSize(size());
    guarded("in BrivonTessaron.frmBlocks_ForceClocks_Analysis.Form_Load ", [&] {
        ShowLocal(this);
        SetColors(this, false);
    });
    // Both calls guard themselves, so trouble in the day captions does not keep the presets from
    // being listed.
    FillDays();
    GetForcePresets();
}

void frmBlocks_ForceClocks_Analysis::beep() {
    ++m_beeps;
    QApplication::beep();
}

void frmBlocks_ForceClocks_Analysis::FillDays() {
    guarded("in BrivonTessaron.frmBlocks_ForceClocks_Analysis.FillDays ", [&] {
        // Monday first: 1900-01-01 was a Monday, 1899-12-31 a Sunday.
        for (int day = 0; day < 7; ++day) {
            // Days 0 to 5 give 1 to 6 January 1900, Monday to Saturday. Day 6 takes OLE date 1,
            // the Sunday before them. The same index, 0 for Monday to 6 for Sunday, is stored in
            // fldDayOfWeek.
            const OleDate date = day < 6 ? OleDate::fromParts(1900, 1, 1 + day) : OleDate(1.0);
            optDayTime[day]->setText(DateFormat::format(date, QStringLiteral("ddd")));
        }
        FillCombo(cboPriorities, 11, 3, false);
        // cmdAdd_Click adds one to the index, so row 4 means priority 5.
        cboPriorities->setCurrentIndex(4);
        cboBreakPosition->clear();
        // The order of these two rows matters: cmdAdd_Click takes index 0 as before the break and
        // anything else as after it.
        cboBreakPosition->addItem(LangText(QStringLiteral("BeforeBreak")));
        cboBreakPosition->addItem(LangText(QStringLiteral("AfterBreak")));
        cboBreakPosition->setCurrentIndex(1);
    });
}

void frmBlocks_ForceClocks_Analysis::GetForcePresets() {
    guarded("in frmBlocks_ForceClocks_Analysis.GetForcePresets ", [&] {
        lstForcePresets->clear();
        // Presets share the table with the ordinary force clocks and differ by this flag. Jet
        // stores True as -1, hence the test against 0 and not against 1.
        db::Query q(MainConnection(), QStringLiteral("SELECT ID, fldForceClockTitle FROM "
                                                     "tblForceClocks_Names WHERE fldPreset <> 0"));
        if (!q.exec()) throw VbError(3001, q.error());
        while (q.next()) {
            auto* item = new QListWidgetItem(q.text(QStringLiteral("fldForceClockTitle")));
            // Apply and Delete find the preset by this ID, since the title is only display text
            // and the sorted row says nothing about the record.
            item->setData(Qt::UserRole, q.number(QStringLiteral("ID")));
            lstForcePresets->addItem(item);
        }
    });
}

// Checking the option is what moves m_day, through the toggled handler. A day outside 0 to 6 is
// ignored.
void frmBlocks_ForceClocks_Analysis::selectDay(int day) {
    if (day >= 0 && day < 7) optDayTime[day]->setChecked(true);
}

QStringList frmBlocks_ForceClocks_Analysis::dayEntries(int day) const {
    QStringList entries;
    for (int i = 0; i < lstDayTimes[day]->count(); ++i) entries << lstDayTimes[day]->item(i)->text();
    return entries;
}

// Reads the exact value that setDateBox left in the Tag, never the displayed text, which may be a
// localized date or "Never". A box not yet set yields OLE date 0.
OleDate frmBlocks_ForceClocks_Analysis::startValue() const {
    return OleDate(txtStartDate->property("Tag").toDouble());
}
OleDate frmBlocks_ForceClocks_Analysis::expireValue() const {
    return OleDate(txtExpireDate->property("Tag").toDouble());
}

// Seventeen significant digits bring a double back unchanged, so the time of day survives the trip
// through text. neverText is passed as true only for the expire date: 1 January 2100 reads "Never"
// there but is shown as a date in the start box.
void frmBlocks_ForceClocks_Analysis::setDateBox(QLineEdit* box, OleDate value, bool neverText) {
    box->setProperty("Tag", QString::number(value.value(), 'g', 17));
    box->setText(neverText && value.value() >= kNeverFrom ? LangText(QStringLiteral("Never"))
                                                          : dateText(value));
}

// m_id is set first because OK saves under it. The clock list and the record are guarded
// separately, so a failed list does not stop the record from loading, and the timetable is fetched
// after both.
void frmBlocks_ForceClocks_Analysis::GetForceClock(double id) {
    m_id = id;
    guarded(kGetLocation, [&] {
        // Refilled on every load, so the list follows clocks added or removed since the window was
        // created.
        FillCombo(cboClocks, 22, 2, false);
        cboClocks->setCurrentIndex(0);
    });
    guarded(kGetLocation, [&] {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT * FROM tblForceClocks_Names WHERE ID = :id"));
        if (!q.exec({{QStringLiteral(":id"), id}})) throw VbError(3001, q.error());
        // Without a row, every field falls back to empty, unchecked or OLE date 0, so nothing of
        // the force clock shown before stays behind.
        const bool found = q.next();
        txtTitle->setText(found ? q.text(QStringLiteral("fldForceClockTitle")) : QString());
        // A clock deleted meanwhile leaves "PleaseSelect", which OK refuses.
        const int clock = found ? int(q.integer(QStringLiteral("fldForceClockReference"))) : 0;
        // Starts at 1 because row 0 is the prompt. A stored reference of 0 matches nothing and
        // leaves the prompt selected.
        for (int i = 1; i < cboClocks->count(); ++i)
            if (ItemData(cboClocks, i) == clock && clock != 0) cboClocks->setCurrentIndex(i);
        chkEnabled->setChecked(found && q.boolean(QStringLiteral("fldEnabled")));
        setDateBox(txtStartDate, found ? q.date(QStringLiteral("fldStartDate")) : OleDate(), false);
        setDateBox(txtExpireDate, found ? q.date(QStringLiteral("fldExpireDate")) : OleDate(), true);
        txtComments->setText(found ? q.text(QStringLiteral("fldComments")) : QString());
    });
    GetTimeTable(id);
}

// Replaces the contents of all seven lists with the times stored under id. cmdApply_Click also
// calls it with a preset's ID, so it must not touch the title, the dates or m_id.
void frmBlocks_ForceClocks_Analysis::GetTimeTable(double id) {
    guarded("in frmBlocks_ForceClocks_Analysis.GetTimeTable ", [&] {
        for (QListWidget* list : lstDayTimes) list->clear();
        db::Query q(MainConnection(), QStringLiteral("SELECT * FROM tblForceClocks_Times WHERE "
                                                     "fldRefForceClock = :id"));
        if (!q.exec({{QStringLiteral(":id"), id}})) throw VbError(3001, q.error());
        while (q.next()) {
            const qint64 day = q.integer(QStringLiteral("fldDayOfWeek"));
            // The day is used as an array index just below, so a value outside 0 to 6 would reach
            // past the seven lists.
            if (day < 0 || day > 6) continue;
            lstDayTimes[day]->addItem(ForceClockEntryText(
                DateFormat::format(q.date(QStringLiteral("fldTimeOfDay")), QStringLiteral("hh:nn")),
                q.boolean(QStringLiteral("fldBeforeAdBreak")),
                int(q.integer(QStringLiteral("fldPriority")))));
        }
    });
}

// Deletes every stored time of id and inserts the list entries anew. It opens no transaction
// itself, so it must run inside the caller's; otherwise a failed insert would leave the timetable
// half written. Deleting no rows is fine, as for a new preset; only a negative count is a failure.
bool frmBlocks_ForceClocks_Analysis::SaveTimeTable(double id, QString* error) {
    if (db::deleteRows(MainConnection(), QStringLiteral("tblForceClocks_Times"),
                       QStringLiteral("fldRefForceClock = :id"), {{QStringLiteral(":id"), id}},
                       error) < 0)
        return false;
    for (int day = 0; day < 7; ++day) {
        for (const QString& entry : dayEntries(day)) {
            // For "07:30<5", left(5) is "07:30", stored as the day fraction 0.3125; the character
            // at 5 is "<", so before the break; the one at 6 is priority 5. A time that does not
            // parse is stored as 0.0, midnight.
            const auto time = DateFormat::parse(entry.left(5));
            if (!db::insertRow(MainConnection(), QStringLiteral("tblForceClocks_Times"),
                               {{QStringLiteral("fldRefForceClock"), id},
                                {QStringLiteral("fldDayOfWeek"), day},
                                {QStringLiteral("fldTimeOfDay"), time ? time->timePart() : 0.0},
                                {QStringLiteral("fldPriority"), entry.mid(6, 1).toInt()},
                                {QStringLiteral("fldBeforeAdBreak"),
                                 db::toJetBool(entry.mid(5, 1) == QLatin1String("<"))}},
                               nullptr, error))
                return false;
        }
    }
    return true;
}

// With asPreset a new row is inserted and the incoming id is ignored; otherwise the row with that
// id is updated. The title is a parameter so that a preset can carry its own name while the other
// fields come from the controls. Returns false after reporting the error.
bool frmBlocks_ForceClocks_Analysis::SaveForceClock(double& id, bool asPreset, const QString& title) {
    // The row and its timetable are written together: a failure leaves the stored force clock
    // and its times as they were.
    QString error;
    // id may be a reference to m_id, so the new number is kept here and handed back only after the
    // commit.
    double newId = id;
    bool saved = false;
    {
        // The inner block ends the transaction before ReportError runs, so it is not held open
        // while a message waits for the user. The lambda lets every failing step return early with
        // its text in error.
        db::Transaction t(MainConnection());
        saved = [&] {
            if (!t.isActive()) {
                error = t.error();
                return false;
            }
            // The chosen clock is stored twice, as its number from ItemData and as the name
            // displayed in the box.
            const db::Fields row{
                {QStringLiteral("fldForceClockTitle"), title},
                {QStringLiteral("fldForceClockReference"), ItemData(cboClocks, cboClocks->currentIndex())},
                {QStringLiteral("fldEnabled"), db::toJetBool(chkEnabled->isChecked())},
                {QStringLiteral("fldStartDate"), startValue()},
                {QStringLiteral("fldExpireDate"), expireValue()},
                {QStringLiteral("fldComments"), txtComments->text()},
                {QStringLiteral("fldBrivonDescription"), cboClocks->currentText()},
                {QStringLiteral("fldPreset"), db::toJetBool(asPreset)}};
            if (asPreset) {
                qint64 added = 0;
                if (!db::insertRow(MainConnection(), QStringLiteral("tblForceClocks_Names"), row,
                                   &added, &error))
                    return false;
                newId = double(added);
            } else {
                const int changed =
                    db::updateRows(MainConnection(), QStringLiteral("tblForceClocks_Names"), row,
                                   QStringLiteral("ID = :id"), {{QStringLiteral(":id"), id}}, &error);
                if (changed < 0) return false;
                // No match means the row was deleted meanwhile. Going on would write times that
                // belong to no force clock, so this counts as a failure.
                if (changed == 0) {
                    error = QStringLiteral("The force clock is no longer in the database");
                    return false;
                }
            }
            // The times come second because a new preset's ID exists only once its name row is
            // inserted.
            if (!SaveTimeTable(newId, &error)) {
                // The inner location is appended here and the outer one below, so the report reads
                // from the failing step outwards.
                error += QStringLiteral("\r\n") + QLatin1String(kTimeTableLocation);
                return false;
            }
            if (!t.commit()) {
                error = t.error();
                return false;
            }
            return true;
        }();
    }
    if (!saved) {
        ReportError(error + QStringLiteral("\r\n") + QLatin1String(kSaveLocation));
        return false;
    }
    id = newId;
    return true;
}

bool frmBlocks_ForceClocks_Analysis::CheckIfAllOk() {
    // Covers both row 0, the prompt, and -1, the index of an empty box.
    if (cboClocks->currentIndex() <= 0) {
        ShowMessageBox(LangText(QStringLiteral("msgNoClockSelected")), App::title(),
                       MsgIcon::Exclamation);
        cboClocks->setFocus();
        return false;
    }
    return true;
}

// --- Timetable commands -----------------------------------------------------------------------

void frmBlocks_ForceClocks_Analysis::cmdAdd_Click() {
    int hours = 0, minutes = 0;
    if (!timeBoxValid(mskTimeBox, &hours, &minutes)) {
        // Nothing has changed yet: the text stays in the box for correction.
        beep();
        mskTimeBox->setFocus();
        return;
    }
    // Hours 7 and minutes 5 with the break and priority boxes at their defaults give "07:05>5".
    const QString entry =
        ForceClockEntryText(QStringLiteral("%1:%2")
                                .arg(hours, 2, 10, QLatin1Char('0'))
                                .arg(minutes, 2, 10, QLatin1Char('0')),
                            cboBreakPosition->currentIndex() == 0, cboPriorities->currentIndex() + 1);
    // While this is set, dayListClicked returns at once and cannot disturb the selections made
    // here.
    m_quietLists = true;
    // Old selections go first, so that afterwards only the new entries are selected and Delete
    // would remove just those.
    for (QListWidget* list : lstDayTimes) list->clearSelection();
    for (int day = 0; day < 7; ++day) {
        if (!allDays() && day != m_day) continue;
        if (!lstDayTimes[day]->findItems(entry, Qt::MatchExactly).isEmpty()) {
            beep();
            continue;
        }
        auto* item = new QListWidgetItem(entry);
        lstDayTimes[day]->addItem(item);
        lstDayTimes[day]->setCurrentItem(item);
    }
    m_quietLists = false;
    mskTimeBox->clear();
    mskTimeBox->setFocus();
}

void frmBlocks_ForceClocks_Analysis::cmdDelete_Click() {
    if (allDays()) {
        // Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a
        // separate list of pointers, so the loop is not upset by the removals.
        for (QListWidget* list : lstDayTimes)
            for (QListWidgetItem* item : list->selectedItems()) delete item;
        return;
    }
    QListWidget* list = lstDayTimes[m_day];
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (list->count() == 0 || selected.isEmpty()) return;
    // The row must be read before the item is deleted. Removing row 2 then selects row 1; removing
    // row 0 leaves nothing selected.
    const int row = list->row(selected.first());
    delete selected.first();
    list->clearSelection();
    if (row > 0) list->setCurrentRow(row - 1);
}

// Empties only the lists; the stored times stay until OK. One day is cleared without asking, all
// seven only after a Yes.
void frmBlocks_ForceClocks_Analysis::cmdClearAll_Click() {
    if (!allDays()) {
        lstDayTimes[m_day]->clear();
        return;
    }
    if (ShowMessageBox(LangText(QStringLiteral("DeleteAll?")), App::title(), MsgIcon::Question,
                       MsgButtons::YesNo) != kMsgYes)
        return;
    for (QListWidget* list : lstDayTimes) list->clear();
}

// Replaces the other six days with the selected day's entries instead of merging them, whatever
// the scope options say.
void frmBlocks_ForceClocks_Analysis::cmdCopySelDayToAllDays_Click() {
    const QStringList entries = dayEntries(m_day);
    for (int day = 0; day < 7; ++day) {
        if (day == m_day) continue;
        lstDayTimes[day]->clear();
        lstDayTimes[day]->addItems(entries);
    }
}

// Makes the clicked list's day the selected one. Under the all-days scope it also selects the same
// text in the other lists, so Delete removes that entry from the whole week; a day without it ends
// up with no selection.
void frmBlocks_ForceClocks_Analysis::dayListClicked(int day) {
    if (m_quietLists) return;
    selectDay(day);
    const QList<QListWidgetItem*> clicked = lstDayTimes[day]->selectedItems();
    const QString text = clicked.isEmpty() ? QString() : clicked.first()->text();
    m_quietLists = true;
    for (int other = 0; other < 7; ++other) {
        if (other == day) continue;
        QListWidget* list = lstDayTimes[other];
        // Cleared in both scopes, so under the single-day scope only the clicked list keeps a
        // selection.
        list->clearSelection();
        if (!allDays() || text.isEmpty()) continue;
        const QList<QListWidgetItem*> same = list->findItems(text, Qt::MatchExactly);
        if (!same.isEmpty()) list->setCurrentItem(same.first());
    }
    m_quietLists = false;
}

// --- Dates, presets, leaving ------------------------------------------------------------------

void frmBlocks_ForceClocks_Analysis::cmdStartDate_Click() {
    guarded(kStartLocation, [&] {
        const OleDate picked = PickDate(startValue(), 0, true, OleDate());
        // A result of 0 means no date was picked; the box and its Tag keep their values.
        if (picked.value() == 0) return;
        setDateBox(txtStartDate, picked, false);
    });
}

void frmBlocks_ForceClocks_Analysis::cmdExpireDate_Click() {
    guarded("in frmBlocks_ForceClocks_Analysis.cmdExpireDate_Click ", [&] {
        const OleDate picked = PickDate(expireValue(), 2, true, OleDate());
        if (picked.value() == 0) return;
        setDateBox(txtExpireDate, picked, true);
    });
}

void frmBlocks_ForceClocks_Analysis::cmdSave_Click() {
    guarded(kPresetLocation, [&] {
        QString name;
        // Both the Cancel answer, 2, and an empty name end here without storing anything.
        if (AskInputWithCancel(QString(), LangText(QStringLiteral("msgNewPreset")), name,
                               LangText(QStringLiteral("msgNewPresetTit"))) == 2 ||
            name.isEmpty())
            return;
        // Only a receiver for the new ID. m_id is left alone, so the window goes on editing the
        // same force clock after a preset is saved.
        double presetId = 0;
        if (SaveForceClock(presetId, true, name)) GetForcePresets();
    });
}

// Takes only the times from the preset; title, clock and dates stay. The times are written under
// m_id when OK is pressed, and Cancel drops them.
void frmBlocks_ForceClocks_Analysis::cmdApply_Click() {
    guarded(kApplyLocation, [&] {
        const QList<QListWidgetItem*> selected = lstForcePresets->selectedItems();
        if (selected.isEmpty()) return;
        GetTimeTable(selected.first()->data(Qt::UserRole).toDouble());
    });
}

void frmBlocks_ForceClocks_Analysis::cmdDeletePreset_Click() {
    guarded(kDeletePresetLocation, [&] {
        const QList<QListWidgetItem*> selected = lstForcePresets->selectedItems();
        if (selected.isEmpty()) return;
        // The ID is copied out of the item here, and both deletes bind it as :id.
        const db::Fields preset{{QStringLiteral(":id"), selected.first()->data(Qt::UserRole)}};
        db::Transaction t(MainConnection());
        QString error;
        if (!t.isActive()) throw VbError(3001, t.error());
        // Times and name row go in one transaction, so a preset cannot lose its times yet stay
        // listed. If the first delete fails the second is not tried, and the throw leaves before
        // the commit.
        if (db::deleteRows(MainConnection(), QStringLiteral("tblForceClocks_Times"),
                           QStringLiteral("fldRefForceClock = :id"), preset, &error) < 0 ||
            db::deleteRows(MainConnection(), QStringLiteral("tblForceClocks_Names"),
                           QStringLiteral("ID = :id"), preset, &error) < 0)
            throw VbError(3001, error);
        if (!t.commit()) throw VbError(3001, t.error());
        // The list is reread only after the commit, so it shows what is really stored.
        GetForcePresets();
    });
}

void frmBlocks_ForceClocks_Analysis::showIndex() {
    skipOnError(kSkip, [&] {
        frmBlocks_ForceClocks_Index* index = frmBlocks_ForceClocks_Index::instance();
        index->show();
        index->raise();
    });
    // Outside skipOnError, so the editor goes away even if the index window could not be shown.
    hide();
}

void frmBlocks_ForceClocks_Analysis::cmdOK_Click() {
    if (!CheckIfAllOk()) return;
    // A force clock that could not be stored keeps the editor open with its entries.
    bool saved = false;
    guarded(kOKLocation, [&] { saved = SaveForceClock(m_id, false, txtTitle->text()); });
    if (!saved) return;
    // Guarded apart from the save: the record is already stored, so a failed refresh of the index
    // must not keep the editor open.
    guarded(kOKLocation, [&] { frmBlocks_ForceClocks_Index::instance()->RunSQL(); });
    showIndex();
}

// There is nothing to undo, as edits live only in the controls and the next GetForceClock
// overwrites them. Presets saved or deleted meanwhile stay so, since those were committed at once.
void frmBlocks_ForceClocks_Analysis::cmdCancel_Click() { showIndex(); }

}  // namespace brivon
