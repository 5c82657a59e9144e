/*
 * Lists the rows of tblForceClocks_Names that are not presets in a read-only grid, and lets the
 * user search, add, delete and open them for editing. RunSQL fills the grid: the constructor, the
 * search, the switch and each completed add or delete go through it. Delete, edit and double click
 * take their row from currentId, where 0 means that no row is current. openEditor loads a row into
 * the editor window, shows that window and then hides this one. Leaving shows the control panel
 * before this window is unloaded.
 */
#include "scheduling/frmBlocks_ForceClocks_Index.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmMinimized.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "scheduling/frmBlocks_ForceClocks_Analysis.h"
#include "shell/BrivonTaskBar.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

// QPointer turns null by itself when the widget is destroyed, so no dangling pointer stays here
// after the window is unloaded.
QPointer<frmBlocks_ForceClocks_Index> g_instance;

constexpr const char* kSkip = "frmBlocks_ForceClocks_Index";
constexpr const char* kLoadLocation = "in BrivonTessaron.frmBlocks_ForceClocks_Index.Form_Load ";
constexpr const char* kAddLocation = "in BrivonTessaron.frmBlocks_ForceClocks_Index.cmdAdd_Click ";
constexpr const char* kSearchLocation =
    "in BrivonTessaron.frmBlocks_ForceClocks_Index.cmdSearch_Click ";
constexpr const char* kCloseLocation =
    "in BrivonTessaron.frmBlocks_ForceClocks_Index.Form_QueryUnload ";
constexpr const char* kDeleteLocation = "in frmBlocks_ForceClocks_Index.cmdDelete_Click ";
constexpr const char* kEditLocation = "in frmBlocks_ForceClocks_Index.cmdEdit_Click ";
constexpr const char* kDoubleClickLocation = "in frmBlocks_ForceClocks_Index.grdForceClocks_DblClick ";
constexpr const char* kJumpLocation = "in frmBlocks_ForceClocks_Index.BrivonTaskBar1_JumpToClicked ";
constexpr const char* kExpiredStyle = "EXPIRED";
const double kNeverFrom = OleDate::fromParts(2100, 1, 1).value();
// The old colour value holds blue, green and red from high to low byte, so 80 80 FF becomes red
// 255, green 128, blue 128.
const QColor kFailedBox(255, 128, 128);  // &H8080FF

// Each name is an object name set in the constructor; renaming a control means changing both. The
// four numbers are left, top, width and height in twips on the 11400 by 8100 window: the grid ends
// at 240 + 10920 = 11160, the same right edge as cmdOK1 at 9960 + 1200.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 11400, 1035}, kAnchorSize, kAnchorNone},
    {"txtBaseText", {240, 1200, 3600, 345}},
    {"cmdSearch", {3900, 1185, 1200, 375}},
    {"chkDisabledForceClocks", {5400, 1200, 4200, 345}},
    {"grdForceClocks", {240, 1680, 10920, 5520}, kAnchorSize, kAnchorSize},
    {"cmdAdd", {240, 7380, 1200, 420}, kAnchorNone, kAnchorFar},
    {"cmdDelete", {1560, 7380, 1200, 420}, kAnchorNone, kAnchorFar},
    {"cmdEdit", {2880, 7380, 1200, 420}, kAnchorNone, kAnchorFar},
    {"cmdOK1", {9960, 7380, 1200, 420}, kAnchorFar, kAnchorFar},
};

// The start and expiry cells show dates; the list keeps the stored values.
class DateCellDelegate final : public QStyledItemDelegate {
public:
    DateCellDelegate(bool never, QObject* parent) : QStyledItemDelegate(parent), m_never(never) {}
    // An empty cell stays empty rather than showing the date for 0, and a value that is not a
    // number is shown as its own text.
    QString displayText(const QVariant& value, const QLocale&) const override {
        if (!value.isValid() || value.isNull()) return {};
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? ForceClockDateText(d, m_never) : value.toString();
    }

private:
    bool m_never;
};

// Works on a copy of the box's palette and changes the background role only, so the other colours
// set on the box are kept.
void paintBox(QLineEdit* box, const QColor& color) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

}  // namespace

// Typing *"news" gives %news%, which finds the word anywhere in a title, while news gives news%
// and finds it only at the start. Empty text gives a lone %, which matches any title that is not
// NULL. The result is bound as a parameter, so it never becomes part of the SQL text.
QString ForceClockSearchPattern(const QString& text) {
    QString pattern = text;
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    pattern.remove(QLatin1Char('\''));
    pattern.remove(QLatin1Char('"'));
    return pattern + QLatin1Char('%');
}

QString ForceClockDateText(double value, bool neverFrom2100) {
    // The limit itself counts as never: 2100-01-01 00:00 gives the "Never" text, 2099-12-31 23:59
    // still gives a date. The 9999-12-31 that cmdAdd_Click stores therefore shows as "Never".
    if (neverFrom2100 && value >= kNeverFrom) return LangText(QStringLiteral("Never"));
    return DateFormat::format(OleDate(value), QStringLiteral("Short Date")) + QLatin1Char(' ') +
           DateFormat::format(OleDate(value), QStringLiteral("Short Time"));
}

frmBlocks_ForceClocks_Index* frmBlocks_ForceClocks_Index::instance() {
    return windowInstance(g_instance);
}
bool frmBlocks_ForceClocks_Index::loaded() { return isLoaded(g_instance); }

frmBlocks_ForceClocks_Index::frmBlocks_ForceClocks_Index() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmBlocks_ForceClocks_Index"));
    setWindowTitle(QStringLiteral("Force Clocks"));
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    using W = frmBlocks_ForceClocks_Index;
    // The lambda copies the member pointer and this, because it runs on later clicks, long after
    // the parameter run is gone.
    auto button = [&](const char* name, const char* caption, void (W::*run)()) {
        QPushButton* b = make(new QPushButton(QLatin1String(caption), this), name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    BrivonTaskBar1 = make(new BrivonTaskBar(this), "BrivonTaskBar1");
    txtBaseText = make(new QLineEdit(this), "txtBaseText");
    cmdSearch = button("cmdSearch", "Search", &W::cmdSearch_Click);
    chkDisabledForceClocks =
        make(new QCheckBox(QStringLiteral("View Disabled Force Clocks"), this), "chkDisabledForceClocks");
    grdForceClocks = make(new ui::DataGrid(this), "grdForceClocks");
    cmdAdd = button("cmdAdd", "Add", &W::cmdAdd_Click);
    cmdDelete = button("cmdDelete", "Delete", &W::cmdDelete_Click);
    cmdEdit = button("cmdEdit", "Edit", &W::cmdEdit_Click);
    cmdOK1 = button("cmdOK1", "OK", &W::cmdOK1_Click);

    grdForceClocks->setEditable(false);
    grdForceClocks->setAllowDelete(true);
    ui::GridStyle expired;
    expired.strikeOut = true;
    grdForceClocks->addStyle(QLatin1String(kExpiredStyle), expired);
    // Strikes out the title alone, and only when an expiry is stored and has been reached; an
    // expiry equal to the current time already counts. It needs the stored number, which is why
    // the date text is made in a delegate and not written into the cells.
    grdForceClocks->setRowFormat([](ui::GridRowFormat& row) {
        const QVariant expires = row.value(colExpire);
        if (expires.isNull() || !expires.isValid()) return;
        if (expires.toDouble() <= Clock::nowOle().value())
            row.setCellStyle(colTitle, QLatin1String(kExpiredStyle));
    });
    // A deletion started in the list goes the window's way: timetable and force clock together.
    grdForceClocks->setBeforeDelete([this](ui::GridDeleteRequest& request) {
        // The grid's own deletion is cancelled because cmdDelete_Click removes the rows itself and
        // then refills the list.
        request.cancel = true;
        cmdDelete_Click();
    });
    connect(grdForceClocks, &ui::DataGrid::doubleClicked, this, [this] {
        guarded(kDoubleClickLocation, [&] { openEditor(currentId()); });
    });
    connect(txtBaseText, &QLineEdit::returnPressed, this, [this] { cmdSearch_Click(); });
    connect(chkDisabledForceClocks, &QCheckBox::toggled, this,
            [this] { skipOnError(kSkip, [&] { RunSQL(); }); });
    connect(BrivonTaskBar1, &BrivonTaskBar::JumpToClicked, this,
            [this](QString& key) { JumpTo(key); });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this,
            [this] { skipOnError(kSkip, [&] { Minimize(this); }); });

    resizeToTwips(this, 11400, 8100);
    placeControls(this, kPlaces);
    guarded(kLoadLocation, [&] {
        ShowLocal(this);
        SetColors(this, false);
    });
    // Must come after the search box and the switch exist, since the query reads both. They start
    // empty and unchecked, so the first list holds the enabled force clocks with any title.
    RunSQL();
    guarded(kLoadLocation,
            [&] { BrivonTaskBar1->setTitleText(LangText(QStringLiteral("lblEditForceClocks"))); });
}

double frmBlocks_ForceClocks_Index::currentId() const {
    const int row = grdForceClocks->currentPosition();
    // Grid positions count from 1, so 0 or less means no current row. Callers test the returned 0
    // before they delete or open anything.
    if (row <= 0) return 0;
    return grdForceClocks->value(row, colID).toDouble();
}

// Runs after every successful bind. The column numbers follow the table order that SELECT *
// returns, so a column inserted in the table before colDescription would shift captions, dates and
// the expiry test onto wrong cells.
void frmBlocks_ForceClocks_Index::setColumns() {
    for (int c = 1; c <= grdForceClocks->columnCount(); ++c)
        grdForceClocks->setColumnVisible(
            c, c == colTitle || c == colStart || c == colExpire || c == colDescription);
    grdForceClocks->setColumnCaption(colTitle, LangText(QStringLiteral("Title")));
    grdForceClocks->setColumnWidth(colTitle, ui::twipsToPixels(3000));
    grdForceClocks->setColumnCaption(colStart, LangText(QStringLiteral("lblStartDate")));
    grdForceClocks->setColumnCaption(colExpire, LangText(QStringLiteral("lblExpireDate")));
    grdForceClocks->setColumnCaption(colDescription, LangText(QStringLiteral("msgClockApplied")));
    // Room for a date with its time, and for the clock's title.
    grdForceClocks->setColumnWidth(colStart, ui::twipsToPixels(2100));
    grdForceClocks->setColumnWidth(colExpire, ui::twipsToPixels(2100));
    grdForceClocks->setColumnWidth(colDescription, ui::twipsToPixels(3000));
    QAbstractItemView* view = grdForceClocks->view();
    // The grid counts columns from 1, the Qt view from 0, so colStart 5 is view column 4. The
    // delegates are created once and found again on later calls; the view does not own them, so
    // the grid is made their parent.
    if (!view->itemDelegateForColumn(colStart - 1)) {
        view->setItemDelegateForColumn(colStart - 1, new DateCellDelegate(false, grdForceClocks));
        view->setItemDelegateForColumn(colExpire - 1, new DateCellDelegate(true, grdForceClocks));
    }
}

bool frmBlocks_ForceClocks_Index::RunSQL() {
    // Read before bind replaces the rows, because afterwards the old current row can no longer be
    // asked for.
    const double keep = currentId();
    ui::GridQuery query;
    // Title, flag and presets are bound; presets never show, and one switch position shows one
    // kind only.
    query.sql = QStringLiteral(
        "SELECT * FROM tblForceClocks_Names WHERE fldForceClockTitle LIKE :pattern "
        "AND COALESCE(fldPreset, 0) = 0 AND (COALESCE(fldEnabled, 0) <> 0) = :enabled "
        "ORDER BY fldForceClockTitle");
    // An unchecked switch binds 1 and lists enabled clocks, a checked one binds 0 and lists
    // disabled ones. Through COALESCE, a NULL fldEnabled counts as disabled and a NULL fldPreset
    // as not a preset.
    query.binds = {{QStringLiteral(":pattern"), ForceClockSearchPattern(txtBaseText->text())},
                   {QStringLiteral(":enabled"), chkDisabledForceClocks->isChecked() ? 0 : 1}};
    query.updateTable = QStringLiteral("tblForceClocks_Names");
    query.keyField = QStringLiteral("ID");
    QString error;
    bool ok = grdForceClocks->bind(MainConnection().database(), query, &error);
    if (ok) {
        ok = skipOnError(kSkip, [&] { setColumns(); });
        // The row current before stays current; else the first one is.
        if ((keep == 0 || !grdForceClocks->moveToValue(colID, keep)) &&
            grdForceClocks->rowCount() > 0)
            grdForceClocks->setCurrentPosition(1, colTitle);
    }
    paintBox(txtBaseText, ok ? QColor(Qt::white) : kFailedBox);
    return ok;
}

void frmBlocks_ForceClocks_Index::cmdSearch_Click() {
    guarded(kSearchLocation, [&] { RunSQL(); });
}

void frmBlocks_ForceClocks_Index::cmdAdd_Click() {
    guarded(kAddLocation, [&] {
        // A new force clock starts today and never expires: a missing expiry would never play.
        qint64 added = 0;
        QString error;
        if (!db::insertRow(MainConnection(), QStringLiteral("tblForceClocks_Names"),
                           {{QStringLiteral("fldForceClockTitle"), QStringLiteral("New Clock")},
                            {QStringLiteral("fldStartDate"), Clock::today()},
                            {QStringLiteral("fldExpireDate"), OleDate::fromParts(9999, 12, 31)}},
                           &added, &error))
            throw VbError(3001, error);
        RunSQL();
        grdForceClocks->moveToValue(colID, double(added));
        // Uses the ID from the insert, not currentId: with "Jazz" in the search box the row "New
        // Clock" is not in the list, and moveToValue cannot make it current.
        openEditor(double(added));
    });
}

void frmBlocks_ForceClocks_Index::cmdDelete_Click() {
    guarded(kDeleteLocation, [&] {
        if (grdForceClocks->rowCount() == 0) return;
        const double id = currentId();
        if (id == 0) return;
        // The timetable and its force clock go together, or neither.
        const db::Fields clock{{QStringLiteral(":id"), id}};
        QString error;
        {
            // The inner block ends the transaction before RunSQL reads the table again. Timetable
            // rows go first, as they refer to the clock. Only a negative result is a failure, so a
            // clock without timetable rows is deleted too; any failure throws before commit is
            // reached.
            db::Transaction t(MainConnection());
            if (!t.isActive()) throw VbError(3001, t.error());
            if (db::deleteRows(MainConnection(), QStringLiteral("tblForceClocks_Times"),
                               QStringLiteral("fldRefForceClock = :id"), clock, &error) < 0 ||
                db::deleteRows(MainConnection(), QStringLiteral("tblForceClocks_Names"),
                               QStringLiteral("ID = :id"), clock, &error) < 0)
                throw VbError(3001, error);
            if (!t.commit()) throw VbError(3001, t.error());
        }
        RunSQL();
    });
}

void frmBlocks_ForceClocks_Index::openEditor(double id) {
    if (id == 0) return;
    frmBlocks_ForceClocks_Analysis* editor = frmBlocks_ForceClocks_Analysis::instance();
    // Loading comes before showing, and hiding comes last: if loading throws, this list is still
    // on the screen.
    editor->GetForceClock(id);
    editor->show();
    editor->raise();
    hide();
}

void frmBlocks_ForceClocks_Index::cmdEdit_Click() {
    guarded(kEditLocation, [&] { openEditor(currentId()); });
}

void frmBlocks_ForceClocks_Index::leave() {
    skipOnError(kSkip, [&] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    // Lets the panel paint before this window goes. User input is held back meanwhile, so a second
    // click on OK cannot start leave again from inside itself.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    UnloadWindow(this);
}

void frmBlocks_ForceClocks_Index::cmdOK1_Click() { skipOnError(kSkip, [&] { leave(); }); }

void frmBlocks_ForceClocks_Index::closeEvent(QCloseEvent* event) {
    // Spontaneous closes come from the window system, such as the title bar's close button. Those
    // are ignored and sent through leave, so the control panel appears just as after OK; a close
    // made by the program is passed on to QWidget.
    if (!event->spontaneous()) {  // the program unloading its windows
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    guarded(kCloseLocation, [&] { leave(); });
}

void frmBlocks_ForceClocks_Index::JumpTo(const QString& key) {
    HandleJumpToClicked(this, key, QStringLiteral("FORCECLOCKS"), QLatin1String(kJumpLocation));
}

}  // namespace brivon
