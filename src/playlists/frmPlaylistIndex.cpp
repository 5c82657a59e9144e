/*
 * Lists the rows of Playlists_Titles in a grid, previews the current one in a second grid below,
 * and leads to adding, editing, importing, scheduling and deleting playlists. GetConnected is the
 * centre: Find, Reset, FindPlaylist, and the add and delete handlers all refill the list through
 * it. Rows are identified by the AUID in grid column 6, never by position, because a refill can
 * move them. PreviewedPlaylistAUID remembers whose tracks the preview holds, and handlers that may
 * make it stale overwrite it so that the next click loads again. The window is mostly hidden
 * rather than destroyed when another one takes over.
 */
#include "playlists/frmPlaylistIndex.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

#include "core/CFormSizeConstraint.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "core/frmWait_Alone.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/PlaylistPreview.h"
#include "onair/panels/frmPlaylists_ScheduleViewer.h"
#include "platform/DateFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/PlaylistServices.h"
#include "playlists/frmPlaylists_Editor.h"
#include "shell/BrivonTaskBar.h"
#include "shell/DialogRoutines.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon::playlists {

namespace {

constexpr const char* kLoad = "in Brivon01_Studio.frmPlaylistIndex.Form_Load ";
// Shared by MSH_BeforeDelete and DeletePlaylists, so errors from both carry the same location.
constexpr const char* kDelete = "in Brivon01_Studio.frmPlaylistIndex.MSH_BeforeDelete ";

QString T(const char* key) { return LangText(QString::fromLatin1(key)); }

// Each row gives an object name, a left, top, width and height in twips, then the horizontal and
// vertical anchors. The figures fit the 12750 x 9750 design size: MSH ends at 2700 + 9930 = 12630,
// as cmdOK does at 11430 + 1200, leaving 120 at the right. frWait has the same corner as
// grdPlaylist because it stands in for it during a load, and lblPleaseWait is placed relative to
// frWait, its parent.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 12750, 900}, kAnchorSize, kAnchorNone},
    {"lblServers", {120, 1020, 2460, 300}},
    {"lblImportAPlaylist", {120, 1380, 2460, 420}},
    {"lblSeePlaylistSchedules", {120, 1860, 2460, 420}},
    {"lblResetMyView", {120, 2340, 2460, 420}},
    {"cmdAdd", {120, 3000, 1200, 420}},
    {"cmdEdit", {1380, 3000, 1200, 420}},
    {"cmdDelete", {120, 3480, 1200, 420}},
    {"txtFind", {2700, 1020, 6000, 330}, kAnchorSize, kAnchorNone},
    {"cmdFind", {8820, 990, 1200, 390}, kAnchorFar, kAnchorNone},
    {"MSH", {2700, 1500, 9930, 4200}, kAnchorSize, kAnchorSize},
    {"lblQAPreview", {2700, 5820, 9930, 300}, kAnchorSize, kAnchorFar},
    {"grdPlaylist", {2700, 6180, 9930, 2880}, kAnchorSize, kAnchorFar},
    {"frWait", {2700, 6180, 4000, 900}, kAnchorNone, kAnchorFar},
    {"lblPleaseWait", {120, 120, 3600, 300}},
    {"cmdOK", {11430, 9210, 1200, 420}, kAnchorFar, kAnchorFar},
};

// A QPointer turns null by itself when the window is destroyed, so this never dangles.
QPointer<frmPlaylistIndex> g_index;

// Colours of the designed cell styles (0x00BBGGRR values of the design).
QColor bgr(quint32 value) { return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF)); }

// The preview's cells by track kind (column 1 of the preview rows): the number cell in the time
// colour, the kind and line cells in the kind's colours; events and plain files keep the grid's.
class PreviewStyleDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model first; the overrides must follow it or they
    // would be lost. The kind is read from column 1 of the same row, whichever cell is painted.
    // Setting HighlightedText as well keeps the kind's text colour on a selected row, and an
    // invalid colour leaves the grid's own in place.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const PreviewCellStyle style = previewCellStyle(index.siblingAtColumn(1).data().toLongLong(), index.column());
        if (style.fore.isValid()) option->palette.setColor(QPalette::Text, style.fore);
        if (style.fore.isValid()) option->palette.setColor(QPalette::HighlightedText, style.fore);
        if (style.back.isValid()) option->backgroundBrush = style.back;
        if (style.bold) option->font.setBold(true);
    }
};


}  // namespace

// Picks a style from the track kind and the zero-based preview column. Column 0 is answered before
// the kind is looked at, so every number cell looks alike. For kind 14 in column 1 the result is
// bold white on bgr(0x00000080), which unpacks to red 128, green 0, blue 0, a dark red.
PreviewCellStyle previewCellStyle(qint64 kind, int column) {
    // The designed yellow numbers need the list's dark ground.
    if (column == 0) return {QStringLiteral("TIME"), bgr(0x0000FFFF), bgr(0x00313131), false};
    // An empty style has invalid colours and no bold, which the delegate takes as "change
    // nothing".
    if (column != 1 && column != 2) return {};
    switch (kind) {
        case 1:
            // Read from the application palette on each call, so song rows follow a palette change
            // while the other kinds keep fixed colours.
            return {QStringLiteral("SONG"), {}, QApplication::palette().color(QPalette::Base), false};
        case 2:
            return {QStringLiteral("JINGLE"), {}, bgr(0x00FFE6E8), false};
        case 4:
            return {QStringLiteral("SPOT"), {}, bgr(0x00E8E8FF), false};
        case 6:
        case 8:
            return {QStringLiteral("SWEEPVOICE"), {}, bgr(0x00DFFFFF), false};
        case 14:
            return {QStringLiteral("VIRTUALEVENT"), QColor(Qt::white), bgr(0x00000080), true};
        default:
            return {};
    }
}

frmPlaylistIndex* frmPlaylistIndex::instance() { return windowInstance(g_index); }
bool frmPlaylistIndex::isLoaded() { return brivon::isLoaded(g_index); }

// The order matters: controls are created and named, then placed by those names, then connected.
// The load steps come last, in separate guarded blocks, so that each stands by itself. No list
// query is run here; the grid gets its rows from the first GetConnected.
frmPlaylistIndex::frmPlaylistIndex(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmPlaylistIndex"));
    setWindowTitle(QStringLiteral("Brivon"));
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); };
    auto button = [this](const char* name, const QString& caption, QWidget* parent = nullptr) {
        auto* b = new ui::EnhancedButton(caption, parent ? parent : this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    BrivonTaskBar1 = new BrivonTaskBar(this);
    named(BrivonTaskBar1, "BrivonTaskBar1");
    lblServers = new QLabel(QStringLiteral("Tasks"), this);
    named(lblServers, "lblServers");
    lblImportAPlaylist = button("lblImportAPlaylist", QStringLiteral("Import A Playlist"));
    lblSeePlaylistSchedules = button("lblSeePlaylistSchedules", QStringLiteral("See Playlists Scheduled"));
    lblResetMyView = button("lblResetMyView", QStringLiteral("Reset my view"));
    cmdAdd = button("cmdAdd", QStringLiteral("Add"));
    cmdEdit = button("cmdEdit", QStringLiteral("Edit"));
    cmdDelete = button("cmdDelete", QStringLiteral("Delete"));
    txtFind = new QLineEdit(this);
    named(txtFind, "txtFind");
    cmdFind = button("cmdFind", QStringLiteral("Find"));
    MSH = new ui::DataGrid(this);
    named(MSH, "MSH");
    // With several rows selected, one delete command removes them all in a single transaction.
    MSH->setMultiSelect(true);
    MSH->setAllowDelete(true);
    MSH->setSortable(true);
    // Imported playlists' titles stand out; the designed yellow needs the list's dark ground.
    MSH->addStyle(QStringLiteral("Araio"), {bgr(0x0000FFFF), bgr(0x00313131), true, {}});
    MSH->addStyle(QStringLiteral("TITLE"), {{}, bgr(0x00F7F7F7), {}, {}});
    MSH->addStyle(QStringLiteral("TIME"), {{}, bgr(0x00C4FFFC), {}, {}});
    // Grid columns count from 1 in the order of the SELECT, so column 5 is fldAutomated. It is
    // hidden but still readable here. A playlist made by cmdAdd_Click stores 0 there and gets the
    // TITLE style.
    MSH->setRowFormat([](ui::GridRowFormat& row) {
        guarded("in Brivon01_Studio.frmPlaylistIndex.MSH_RowFormat ", [&] {
            row.setCellStyle(1, row.value(5).toLongLong() != 0 ? QStringLiteral("Araio") : QStringLiteral("TITLE"));
            row.setCellStyle(2, QStringLiteral("TIME"));
        });
    });
    lblQAPreview = new QLabel(QStringLiteral("Preview"), this);
    named(lblQAPreview, "lblQAPreview");
    grdPlaylist = new QTableView(this);
    named(grdPlaylist, "grdPlaylist");
    grdPlaylist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPlaylist->verticalHeader()->hide();
    grdPlaylist->horizontalHeader()->setStretchLastSection(true);
    // A Qt view does not own its delegate; making the view its parent is what deletes it.
    grdPlaylist->setItemDelegate(new PreviewStyleDelegate(grdPlaylist));
    frWait = new QFrame(this);
    named(frWait, "frWait");
    frWait->setFrameShape(QFrame::StyledPanel);
    lblPleaseWait = new QLabel(QStringLiteral("Please Wait"), frWait);
    named(lblPleaseWait, "lblPleaseWait");
    frWait->hide();
    cmdOK = button("cmdOK", QStringLiteral("OK"));
    resizeToTwips(this, 12750, 9750);
    placeControls(this, kPlaces, &m_anchors);

    struct Command {
        ui::EnhancedButton* button;
        void (frmPlaylistIndex::*handler)();
    };
    const Command commands[] = {
        {cmdFind, &frmPlaylistIndex::cmdFind_Click},
        {lblResetMyView, &frmPlaylistIndex::lblResetMyView_Click},
        {cmdAdd, &frmPlaylistIndex::cmdAdd_Click},
        {cmdEdit, &frmPlaylistIndex::cmdEdit_Click},
        {cmdDelete, &frmPlaylistIndex::cmdDelete_Click},
        {cmdOK, &frmPlaylistIndex::cmdOK_Click},
        {lblImportAPlaylist, &frmPlaylistIndex::lblImportAPlaylist_Click},
        {lblSeePlaylistSchedules, &frmPlaylistIndex::lblSeePlaylistSchedules_Click},
    };
    // The handler pointer is copied into the lambda because the commands array is gone by the time
    // a button is clicked.
    for (const Command& c : commands)
        connect(c.button, &QAbstractButton::clicked, this, [this, h = c.handler] { (this->*h)(); });
    connect(txtFind, &QLineEdit::returnPressed, this, [this] { cmdFind_Click(); });
    connect(MSH, &ui::DataGrid::clicked, this, [this](int, int) { MSH_Click(); });
    // A mouse click on another row can arrive through both signals; the id check in MSH_Click
    // turns the second into a no-op. This one also covers moves made with the keyboard.
    connect(MSH, &ui::DataGrid::currentRowChanged, this, [this](int) { MSH_Click(); });
    connect(MSH, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        // Positions of data rows start at 1, so a double click reported at 0 or below opens
        // nothing.
        if (position > 0) cmdEdit_Click();
    });
    MSH->setBeforeDelete([this](ui::GridDeleteRequest& request) { MSH_BeforeDelete(request.cancel); });
    connect(BrivonTaskBar1, &BrivonTaskBar::JumpToClicked, this, [this](QString& key) {
        HandleJumpToClicked(this, key, QStringLiteral("PLAYLISTS"),
                            QStringLiteral("in frmPlaylists_Index.BrivonTaskBar1_JumpToClicked "));
    });

    guarded(kLoad, [&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        // The minimum equals the design size at 15 twips per pixel: 12750 / 15 = 850 and 9750 / 15
        // = 650. Change these together with the size given to resizeToTwips.
        m_constraint->setMinWidth(850);
        m_constraint->setMinHeight(650);
    });
    guarded(kLoad, [&] {
        SetColors(this, false);
        ShowLocal(this);
    });
    guarded(kLoad, [&] { BrivonTaskBar1->setTitleText(T("cmdPlaylistsDatabase")); });
    // The editor is loaded (hidden) with the index, so that its first opening is quick.
    guarded(kLoad, [&] {
        frmWait_Alone::instance()->show();
        // Lets the wait window paint before the slow load, while clicks and keys stay queued.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        frmPlaylists_Editor::instance();
        frmWait_Alone::instance()->hide();
    });
}

frmPlaylistIndex::~frmPlaylistIndex() {
    // The pointer is null if the guarded block that creates the constraint failed before assigning
    // it.
    if (m_constraint) m_constraint->Release();
}

// Runs the title search and refills the list. An error inside the block leaves ok false, which
// turns the search box red and makes the result false; the next successful search clears the
// colour. Finding no rows is a success.
bool frmPlaylistIndex::GetConnected(const QString& search) {
    bool ok = false;
    skipOnError("frmPlaylistIndex.GetConnected ", [&] {
        ui::GridQuery query;
        // The captions are set on the grid: language texts never become part of the statement.
        query.sql = QStringLiteral(
            "SELECT fldTitle, fldTotalTime, fldAdminName, fldComments, fldAutomated, AUID, "
            "fldDescription FROM Playlists_Titles WHERE fldTitle LIKE :pattern ORDER BY fldTitle");
        // The text is matched anywhere in the title: "rock" becomes "%rock%". An empty search
        // leaves only the wildcards and so lists everything. The pattern is bound, not pasted into
        // the statement.
        query.binds.insert(QStringLiteral(":pattern"),
                           QStringLiteral("%") + StringManipulation::SQLLikeText(search) + QStringLiteral("%"));
        query.keyField = QStringLiteral("AUID");
        QString error;
        // Throwing leaves the block at once, so captions, title and preview stay untouched after a
        // failed query.
        if (!MSH->bind(MainConnection().database(), query, &error)) throw VbError(3146, QString(), error);
        const char* const captions[] = {"PlayListTitle", "Duration", "Epimeleia", "Comments"};
        for (int c = 1; c <= 4; ++c) MSH->setColumnCaption(c, T(captions[c - 1]));
        // Columns 5 and 7 are hidden, not dropped from the SELECT, because the row format reads 5
        // and removing either would shift the column numbers used throughout.
        MSH->setColumnVisible(5, false);
        MSH->setColumnVisible(7, false);
        MSH->setColumnWidth(6, 60);
        const int w = MSH->width();
        // Percentages of the grid's present width: at 1000 pixels the columns get 300, 100, 100
        // and 300, and the rest is left for the AUID column. They are worked out per query, not
        // when the window is resized.
        const int shares[] = {30, 10, 10, 30};
        for (int c = 1; c <= 4; ++c) MSH->setColumnWidth(c, w * shares[c - 1] / 100);
        const int rows = MSH->rowCount();
        BrivonTaskBar1->setTitleText(rows > 0 ? QString::number(rows) + QLatin1Char(' ') + T("lblPlAvailable")
                                              : T("cmdPlaylistsDatabase"));
        txtFind->setStyleSheet(QString());
        // The old preview belonged to a row of the previous result, so it is taken off the view.
        grdPlaylist->setModel(nullptr);
        ok = true;
    });
    if (!ok) txtFind->setStyleSheet(QStringLiteral("background-color: #FF8080;"));
    return ok;
}

// Refills the list with the text now in the search box before looking for the id. A playlist which
// that text filters out is not found, and this method then moves no row.
void frmPlaylistIndex::FindPlaylist(double auid) {
    skipOnError("frmPlaylistIndex.FindPlaylist ", [&] {
        GetConnected(txtFind->text());
        const int position = MSH->findRow(6, auid);
        if (position > 0) MSH->setCurrentPosition(position, 1);
    });
}

double frmPlaylistIndex::currentAUID() const { return MSH->currentValue(6).toDouble(); }

void frmPlaylistIndex::MSH_Click() {
    skipOnError("frmPlaylistIndex.MSH_Click ", [&] {
        const double auid = currentAUID();
        // Skips the load when the preview already holds this playlist; anything that changes a
        // playlist's tracks must reset PreviewedPlaylistAUID or the old rows stay.
        if (auid == PreviewedPlaylistAUID) return;
        grdPlaylist->hide();
        frWait->show();
        // Without this the "Please Wait" frame would not be painted before the load blocks the
        // thread.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        PreviewPlaylistToGrid(qint32(auid), grdPlaylist);
        // Stored only after the load has returned, so a load that throws is tried again at the
        // next click.
        PreviewedPlaylistAUID = auid;
        frWait->hide();
        grdPlaylist->show();
    });
}

void frmPlaylistIndex::cmdFind_Click() {
    guarded("in Brivon01_Studio.frmPlaylistIndex.cmdFind_Click ", [&] { GetConnected(txtFind->text()); });
}

void frmPlaylistIndex::lblResetMyView_Click() {
    txtFind->clear();
    // Clearing the box does not emit returnPressed, so the search has to be run explicitly.
    GetConnected(QString());
}

void frmPlaylistIndex::cmdAdd_Click() {
    QString title;
    // An empty name asks again with the same proposal; only an answer code of 2 leaves without
    // creating anything.
    for (;;) {
        QString answer;
        const QString proposal = QStringLiteral("Playlist ") +
                                 DateFormat::format(OleDate::fromDate(QDate::currentDate()), QStringLiteral("Short Date"));
        if (AskInputWithCancel(proposal, T("msgEnterNewPlaylistName"), answer) == 2) return;
        if (!answer.isEmpty()) {
            title = answer;
            break;
        }
    }
    qint64 id = 0;
    QString error;
    if (!db::insertRow(MainConnection(), QStringLiteral("Playlists_Titles"),
                       {{QStringLiteral("fldTitle"), title},
                        {QStringLiteral("fldAdminName"), QStringLiteral("-")},
                        {QStringLiteral("fldComments"), QStringLiteral("-")},
                        {QStringLiteral("fldCreated"), OleDate::fromDateTime(QDateTime::currentDateTime())},
                        {QStringLiteral("fldTotalTime"), QStringLiteral("0")},
                        {QStringLiteral("fldDescription"), QStringLiteral("-")},
                        {QStringLiteral("fldAutomated"), 0}},
                       &id, &error)) {
        ReportError(error + QStringLiteral("\r\nin Brivon01_Studio.frmPlaylistIndex.cmdAdd_Click "));
        return;
    }
    skipOnError("frmPlaylistIndex.cmdAdd_Click ", [&] {
        frmPlaylists_Editor* editor = frmPlaylists_Editor::instance();
        // This window hides only if the editor took the playlist; otherwise it stays in view with
        // the new row already stored.
        if (editor->GetPlaylist(double(id), true)) {
            editor->LoadPlaylistNames();
            editor->show();
            hide();
        }
    });
    // A block of its own, so the list is refreshed even when opening the editor failed. It
    // searches with an empty text rather than the box's, since a filter there could keep the new
    // playlist out of the list.
    skipOnError("frmPlaylistIndex.cmdAdd_Click ", [&] {
        GetConnected(QString());
        const int position = MSH->findRow(6, double(id));
        if (position > 0) MSH->setCurrentPosition(position, 1);
    });
}

void frmPlaylistIndex::cmdEdit_Click() {
    guarded("in frmPlaylists_Index.cmdEdit_Click ", [&] {
        const double auid = currentAUID();
        if (auid == 0) return;
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        frmPlaylists_Editor* editor = frmPlaylists_Editor::instance();
        if (editor->GetPlaylist(auid, true)) {
            editor->LoadPlaylistNames();
            editor->show();
            hide();
        }
        frmWait_Alone::instance()->hide();
        // The editor may change the tracks, so the remembered id is dropped and the next click on
        // this playlist reads them again.
        PreviewedPlaylistAUID = 0;
    });
}

void frmPlaylistIndex::cmdDelete_Click() {
    // Goes through the grid so that the button and the grid's own delete both end in
    // MSH_BeforeDelete.
    guarded("in Brivon01_Studio.frmPlaylistIndex.cmdDelete_Click ", [&] { MSH->deleteSelectedRows(); });
}

void frmPlaylistIndex::MSH_BeforeDelete(bool& cancel) {
    // The grid never deletes by itself: the playlists go here, whole, in one transaction.
    cancel = true;
    guarded(kDelete, [&] {
        if (ShowMessageBox(T("ReallyDelete?"), QString(), MsgIcon::Question, MsgButtons::YesNo) != kMsgYes)
            return;
        // The ids are collected before events are processed and the list is refilled, after which
        // the selected positions would no longer be reliable. Group rows stand for no playlist and
        // are left out.
        QList<double> chosen;
        for (const ui::GridSelectedRow& row : MSH->selectedRows())
            if (!row.isGroupRow) chosen << MSH->value(row.position, 6).toDouble();
        if (chosen.isEmpty()) return;
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const bool deleted = DeletePlaylists(chosen);
        frmWait_Alone::instance()->hide();
        if (deleted) {
            GetConnected(txtFind->text());
            // -1 differs both from the id of a stored playlist and from the 0 of an empty
            // selection, so whatever row is clicked next is loaded.
            PreviewedPlaylistAUID = -1;
            skipOnError("frmPlaylistIndex.MSH_BeforeDelete ", [&] { PreviewPlaylistToGrid(0, grdPlaylist); });
        }
    });
}

// Deletes all the given playlists or reports failure as a whole. With three ids and an error on
// the second, the loop stops before the third, the commit is skipped and the result is false. An
// empty list only opens and commits a transaction.
bool frmPlaylistIndex::DeletePlaylists(const QList<double>& playlists) {
    db::Connection& c = MainConnection();
    QString error;
    bool done = false;
    {
        db::Transaction t(c);
        done = t.isActive();
        if (!done) error = t.error();
        for (const double id : playlists) {
            if (!done) break;
            const db::Fields key = {{QStringLiteral(":id"), id}};
            // The tracks and schedule entries go before the title they refer to, and && stops at
            // the first failure. Only a negative result is an error: 0 rows is normal for a
            // playlist that is empty or was never scheduled.
            done = db::deleteRows(c, QStringLiteral("Playlists_Data"), QStringLiteral("fldPlaylistAUID = :id"),
                                  key, &error) >= 0 &&
                   db::deleteRows(c, QStringLiteral("Playlists_DateTimes"), QStringLiteral("OrigAUID = :id"), key,
                                  &error) >= 0 &&
                   db::deleteRows(c, QStringLiteral("Playlists_Titles"), QStringLiteral("AUID = :id"), key,
                                  &error) >= 0;
            // Keeps windows painting during a long delete. The transaction is still open here, so
            // user input stays excluded; timers and other events do run.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (done && !t.commit()) {
            done = false;
            error = t.error();
        }
    }
    // Reported after the inner block has ended, so the transaction object is already gone when the
    // message appears.
    if (!done) ReportError(error + QStringLiteral("\r\n") + QString::fromLatin1(kDelete));
    return done;
}

void frmPlaylistIndex::cmdOK_Click() {
    skipOnError("frmPlaylistIndex.cmdOK_Click ", [&] {
        // Shown before this window hides, so that one of the two stays on screen.
        frmGen_ControlPanel::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        hide();
    });
}

void frmPlaylistIndex::lblImportAPlaylist_Click() {
    skipOnError("frmPlaylistIndex.lblImportAPlaylist_Click ", [&] {
        if (ShellJumps::open(QStringLiteral("frmPlaylistImport"))) hide();
    });
}

void frmPlaylistIndex::lblSeePlaylistSchedules_Click() {
    skipOnError("frmPlaylistIndex.lblSeePlaylistSchedules_Click ", [&] {
        onair::frmPlaylists_ScheduleViewer* viewer = onair::frmPlaylists_ScheduleViewer::instance();
        viewer->show();
        viewer->ShowSelectedList();
        hide();
    });
}

// Tells a close by the user from one made in code. A close() call is accepted as it is. A close
// coming from the window system is refused and handled as OK instead: the control panel returns,
// this window only hides, and the editors are unloaded.
void frmPlaylistIndex::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    skipOnError("frmPlaylistIndex.Form_QueryUnload ", [&] {
        cmdOK_Click();
        // The service is an optional callback, so it is tested before it is called.
        if (playlistServices().unloadTrackEditor) playlistServices().unloadTrackEditor();
        frmPlaylists_Editor::unload();
    });
}

}  // namespace brivon::playlists
