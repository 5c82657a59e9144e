/*
 * Builds and runs the playlist editor window around one in-memory table, PlaylistDecks; the grid
 * model keeps just a row count and asks the editor for each cell's text when the view needs it.
 * GetPlaylist fills the table from the database, the editing methods change it in place, and
 * SaveThePlaylist writes it back if PlaylistChanged is set. After a change to the rows UpdateDecks
 * has to run, because it recomputes the planned times, the total and the grid's row count. Table
 * row 0 holds the chosen start time, so tracks count from 1 and a grid index is one less than its
 * table row. The browser and the track editor are reached through optional callbacks in
 * playlistServices(), tested before they are called.
 */
#include "playlists/frmPlaylists_Editor.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>

#include "core/CFormSizeConstraint.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/Stations.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "onair/engine/OnAirServices.h"
#include "onair/panels/frmPlaylistPrint.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/PlaylistExport.h"
#include "playlists/PlaylistServices.h"
#include "playlists/PlaylistStore.h"
#include "scheduling/Scheduler.h"
#include "shell/BrivonTaskBar.h"
#include "shell/ShellJumps.h"
#include "shell/frmWait_Prog2.h"

namespace brivon::playlists {

namespace {

using StringManipulation::SecondsToText;

// Location texts handed to guarded(). Several steps of one method share a text (kLoad serves build
// as well as every step of Form_Load), so the text alone does not tell which step failed.
constexpr const char* kLoad = "in Brivon01_Studio.frmPlaylist.Form_Load ";
constexpr const char* kUpdateDecks = "in Brivon01_Studio.frmPlaylist.UpdateDecks ";
constexpr const char* kGetPlaylist = "in Brivon01_Studio.frmPlaylist.GetPlaylist ";
constexpr const char* kSave = "in Brivon01_Studio.frmPlaylist.SaveThePlaylist ";
constexpr const char* kClear = "in BrivonTessaron.frmPlaylists_Editor.ClearPlaylist ";
constexpr const char* kReset = "in BrivonTessaron.frmPlaylists_Editor.ResetAutoScheduler ";
constexpr const char* kDelete = "in BrivonTessaron.frmPlaylists_Editor.DeleteTrack ";
constexpr const char* kMoveDown = "in Brivon01_Studio.frmPlaylist.MoveBoxesDown ";
constexpr const char* kTrackEditor = "in BrivonTessaron.frmPlaylists_Editor.GetValuesFromTrackEditor ";
constexpr const char* kMoveUpClick = "in frmPlaylists_Editor.cmdMoveUp_Click ";
constexpr const char* kMoveDownClick = "in frmPlaylists_Editor.cmdMoveDown_Click ";

// Keys are read as Latin-1, so they have to be plain ASCII names and not translated text.
QString T(const char* key) { return LangText(QString::fromLatin1(key)); }

// The window at its design size (twips); the grid, the browser and the pages grow with it, the
// buttons under the grid stay at its foot.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 15000, 900}, kAnchorSize, kAnchorNone},
    {"cboStartPlaylistSelection", {120, 960, 4800, 330}},
    {"grdPlaylist", {120, 1380, 4800, 7980}, kAnchorNone, kAnchorSize},
    {"cmdViewBreaks", {120, 9420, 1560, 420}, kAnchorNone, kAnchorFar},
    {"cmdPreviewPlaylist", {1740, 9420, 1560, 420}, kAnchorNone, kAnchorFar},
    {"mnEditPoints", {3360, 9420, 1560, 420}, kAnchorNone, kAnchorFar},
    {"cmdMoveUp", {120, 9900, 1200, 420}, kAnchorNone, kAnchorFar},
    {"cmdMoveDown", {1380, 9900, 1200, 420}, kAnchorNone, kAnchorFar},
    {"mnAddVoiceTrack", {2640, 9900, 2280, 420}, kAnchorNone, kAnchorFar},
    {"lblAllTime", {120, 10380, 4800, 330}, kAnchorNone, kAnchorFar},
    {"frEdits", {5040, 960, 9840, 600}, kAnchorSize, kAnchorNone},
    {"cmdEditPlaylist", {60, 90, 2340, 420}},
    {"cmdCreator", {2460, 90, 2340, 420}},
    {"cmdPlayTimes", {4860, 90, 2340, 420}},
    {"cmdMisc", {7260, 90, 2340, 420}},
    {"bnPlaylistEditor1", {5040, 1710, 9840, 8970}, kAnchorSize, kAnchorSize},
    {"frCreator", {5190, 1830, 9690, 8850}, kAnchorSize, kAnchorSize},
    {"lblAutomaticPlaylistCreator", {120, 120, 9400, 300}},
    {"lblPLPleaseSelectClock", {120, 480, 9400, 300}},
    {"cboClocks", {120, 810, 4800, 330}},
    {"lblStartDateTimeOfPlaylist", {120, 1260, 9400, 300}},
    {"txtAutoPlaylistStart", {120, 1590, 3600, 330}},
    {"cmdPLSelectDateTime", {3840, 1590, 1080, 330}},
    {"lblPLDefineDuration", {120, 2040, 9400, 300}},
    {"txtAutoPlaylistDuration", {120, 2370, 1200, 330}},
    {"updAutoPlaylistDuration", {1320, 2370, 300, 330}},
    {"lblhours", {1740, 2400, 1800, 300}},
    {"cmdPreviewClockList", {120, 2820, 2340, 420}},
    {"cmdMakePlaylist", {2580, 2820, 2340, 420}},
    {"lblPlaylistSelectionResults", {120, 3360, 9400, 300}},
    {"lstPlaylistSelectionResults", {120, 3690, 9400, 4500}},
    {"lblDoubleClickToSeeFull", {120, 8280, 9400, 300}},
    {"frPlayTimes", {5190, 1830, 9690, 8850}, kAnchorSize, kAnchorSize},
    {"lblStartDateTims", {120, 120, 4800, 300}},
    {"lstDatesTimes", {120, 450, 4800, 3000}},
    {"chkRandomOrder", {120, 3600, 4800, 330}},
    {"lblAuthorOfPlaylist", {120, 4080, 4800, 300}},
    {"txtAuthor", {120, 4410, 4800, 330}},
    {"lblCommentsOfPlaylist", {120, 4890, 4800, 300}},
    {"txtComments", {120, 5220, 4800, 1500}},
    {"frMisc", {5190, 1830, 9690, 8850}, kAnchorSize, kAnchorSize},
    {"lblPrintPlaylistTit", {120, 120, 9400, 300}},
    {"cmdPrint", {120, 480, 2340, 420}},
    {"lblExportPlaylistText", {120, 1080, 9400, 300}},
    {"cboPlaylistFormat", {120, 1440, 3600, 330}},
    {"chkContainLanPath", {120, 1860, 9400, 330}},
    {"cmdTextExport", {120, 2280, 2340, 420}},
    {"lblExportPlaylistFiles", {120, 2880, 9400, 300}},
    {"chkAddIncNumber", {120, 3240, 9400, 330}},
    {"cmdFilesExport", {120, 3660, 2340, 420}},
    {"lblCopyExistingPlaylist", {120, 4260, 9400, 300}},
    {"lstPlayListNames", {120, 4620, 4800, 3600}},
    {"cmdCopyGen", {120, 8280, 2340, 420}},
};

// Style of a row kind in grid columns 2 and 3 (colours 0x00BBGGRR as elsewhere).
QVariant kindBackground(qint32 kind) {
    // A kind not listed here gives an invalid QVariant, and the view then paints its normal
    // background. Sweepers and voice tracks share a colour because both lie over a song.
    switch (kind) {
        case onair::kSong: return QColor(0xFF, 0xFF, 0xFF);       // SONG
        case onair::kJingle: return QColor(0xFF, 0xF0, 0xC8);     // JINGLE
        case onair::kCommercial: return QColor(0xD2, 0xF0, 0xFF); // SPOT
        case onair::kSweeper:
        case onair::kVoiceTrack: return QColor(0xE6, 0xFF, 0xE6); // SWEEPVOICE
        case kBreakRow: return QColor(0xFF, 0xD7, 0xD7);          // VIRTUALEVENT
        default: return {};
    }
}

void showAbsent(const QString& text) { ShowMessageBox(text, QString(), MsgIcon::Information); }

// Pending window events during a long load or save: every 16th row keeps the window painted
// while costing the loop little (the window takes no input meanwhile).
std::function<void()> pumpEvents() {
    // The counter lives in the returned closure, so each load or save starts again from zero:
    // calls 1 to 15 do nothing, calls 16, 32 and so on let the window repaint.
    return [n = 0]() mutable {
        if (++n % 16 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

}  // namespace

// ---- grid -----------------------------------------------------------------------------------

PlaylistGridModel::PlaylistGridModel(frmPlaylists_Editor* editor)
    : QAbstractTableModel(editor), m_editor(editor) {}

// The list is flat, so a valid parent has no children and gets 0. The top level answers with the
// cached m_rows, not with the state of the table; rows added to the table stay unseen until
// setRows runs.
int PlaylistGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}
int PlaylistGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

// Called by the view for each cell and role it paints, so the text methods behind it should stay
// cheap and must not change the table. Grid row 0 reads table row 1.
QVariant PlaylistGridModel::data(const QModelIndex& index, int role) const {
    const int row = index.row() + 1;
    // Declared outside the guarded block so that there is always something to return; a role that
    // no branch handles leaves it invalid, which Qt takes as no data.
    QVariant out;
    skipOnError("frmPlaylists_Editor.grdPlaylist_UnboundReadData ", [&] {
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
                case 0: out = m_editor->timeText(row); break;
                case 1: out = m_editor->itemText(row); break;
                default: out = m_editor->lengthText(row); break;
            }
        } else if (role == Qt::ToolTipRole && index.column() == 1) {
            out = m_editor->itemText(row);  // a long title (a break row's) cut by the column
        } else if (role == Qt::BackgroundRole && index.column() > 0) {
            // The kind colours the title and duration cells. The branch below is reached for
            // column 0 alone, because this one has already taken the other columns.
            out = kindBackground(m_editor->PlaylistDecks.whole(ItemKind, row));
        } else if (role == Qt::BackgroundRole) {
            out = QColor(0xE0, 0xE0, 0xE0);  // TIME
        }
    });
    return out;
}

// Only the horizontal captions are supplied; the vertical header is hidden in build, so it needs
// no text.
QVariant PlaylistGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0: return T("Start");
        case 1: return T("Title");
        default: return T("Duration");
    }
}

// Resets the whole model instead of inserting or removing rows, since after an edit any planned
// time may differ. A reset drops the view's current index and selection, so a caller that wants
// them kept must note the row first and select it again, as UpdateDecks does. A negative count
// becomes 0.
void PlaylistGridModel::setRows(int rows) {
    beginResetModel();
    m_rows = std::max(0, rows);
    endResetModel();
}

// Makes the view read the three cells of one table row again without touching the selection or the
// row count. Rows outside 1 to m_rows are ignored, so a caller may pass a row that the grid does
// not show yet.
void PlaylistGridModel::rereadRow(int deckRow) {
    if (deckRow < 1 || deckRow > m_rows) return;
    emit dataChanged(index(deckRow - 1, 0), index(deckRow - 1, 2));
}

// ---- window ---------------------------------------------------------------------------------

namespace {
// A QPointer turns null by itself when the window is destroyed, by unload or otherwise, so no
// stale pointer is left behind for instance() or isLoaded().
QPointer<frmPlaylists_Editor> g_editor;
}

frmPlaylists_Editor* frmPlaylists_Editor::instance() { return windowInstance(g_editor); }
bool frmPlaylists_Editor::isLoaded() { return brivon::isLoaded(g_editor); }
// With no window loaded data() is null, and deleting null does nothing.
void frmPlaylists_Editor::unload() { delete g_editor.data(); }

frmPlaylists_Editor::frmPlaylists_Editor(QWidget* parent)
    : QWidget(parent, Qt::Window), PlaylistDecks(makePlaylistTable()) {
    // Closing must not destroy the window, because closeEvent just hides it and the single
    // instance is used again. build has to come before Form_Load, which works on the controls and
    // the model that build creates.
    setObjectName(QStringLiteral("frmPlaylists_Editor"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    Form_Load();
}

frmPlaylists_Editor::~frmPlaylists_Editor() {
    // Hidden while every member still lives: hiding from the base destructor hides the children
    // (closing the browser's lists' popups) after this class's own parts are gone.
    hide();
    // The constraint is null if Form_Load failed before creating it, hence the test.
    if (m_constraint) m_constraint->Release();
}

void frmPlaylists_Editor::build() {
    // Creates the controls, then places them, then connects them. Each control listed in kPlaces
    // needs its object name before placeControls runs, because the table knows controls by name
    // alone.
    setWindowTitle(T("lblPlaylistsTitle"));
    auto button = [this](QWidget* parent, const char* name, const QString& caption) {
        auto* b = new ui::EnhancedButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); };
    BrivonTaskBar1 = new BrivonTaskBar(this);
    named(BrivonTaskBar1, "BrivonTaskBar1");
    cboStartPlaylistSelection = new QComboBox(this);
    named(cboStartPlaylistSelection, "cboStartPlaylistSelection");
    grdPlaylist = new QTableView(this);
    named(grdPlaylist, "grdPlaylist");
    // The model reads PlaylistDecks through the editor, which is also its parent, so Qt deletes
    // the two together.
    m_model = new PlaylistGridModel(this);
    grdPlaylist->setModel(m_model);
    grdPlaylist->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time: currentRow and the commands built on it work on the current index and
    // know nothing of multiple selections.
    grdPlaylist->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPlaylist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPlaylist->verticalHeader()->hide();
    // A twip is 1/1440 inch, so 500 twips are about a third of an inch, room for the two lines of
    // text that lengthText returns.
    grdPlaylist->verticalHeader()->setDefaultSectionSize(ui::twipsToPixels(500));
    grdPlaylist->horizontalHeader()->setStretchLastSection(false);
    // The title column takes all spare width; start and duration keep the widths set below when
    // the window grows.
    grdPlaylist->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdPlaylist->setColumnWidth(0, ui::twipsToPixels(1260));
    grdPlaylist->setColumnWidth(2, ui::twipsToPixels(1260));
    grdPlaylist->setWordWrap(true);
    lblAllTime = new QLabel(QStringLiteral("00:00:00"), this);
    named(lblAllTime, "lblAllTime");
    cmdViewBreaks = button(this, "cmdViewBreaks", QStringLiteral("View Breaks"));
    // The checked state of this button is itself the flag for the break view; breakViewOn reads it
    // and no separate variable exists.
    cmdViewBreaks->setCheckable(true);
    cmdMoveUp = button(this, "cmdMoveUp", QStringLiteral("Move Up"));
    cmdMoveDown = button(this, "cmdMoveDown", QStringLiteral("Move Down"));
    cmdPreviewPlaylist = button(this, "cmdPreviewPlaylist", QStringLiteral("Preview Playlist"));
    mnAddVoiceTrack = button(this, "mnAddVoiceTrack", QStringLiteral("Add Voice Track"));
    mnEditPoints = button(this, "mnEditPoints", QStringLiteral("Edit Mix Points"));
    frEdits = new QFrame(this);
    named(frEdits, "frEdits");
    cmdEditPlaylist = button(frEdits, "cmdEditPlaylist", QStringLiteral("Edit Playlist"));
    cmdCreator = button(frEdits, "cmdCreator", QStringLiteral("Create Auto Playlist"));
    cmdPlayTimes = button(frEdits, "cmdPlayTimes", QStringLiteral("Play Dates & Times"));
    cmdMisc = button(frEdits, "cmdMisc", QStringLiteral("Misc"));
    // Checkable so that SwitchTo can show the open page as pressed.
    for (auto* b : {cmdEditPlaylist, cmdCreator, cmdPlayTimes, cmdMisc}) b->setCheckable(true);

    // The database browser comes from its own area; until it is in the build an empty panel
    // holds its place.
    bnPlaylistEditor1 = nullptr;
    // If the factory throws, the pointer stays null and the empty panel below takes over. SwitchTo
    // hides and shows this widget without testing it, so it must not be null after build.
    if (playlistServices().makeBrowser)
        guarded(kLoad, [&] { bnPlaylistEditor1 = playlistServices().makeBrowser(this); });
    if (!bnPlaylistEditor1) {
        auto* placeholder = new QFrame(this);
        placeholder->setFrameShape(QFrame::StyledPanel);
        bnPlaylistEditor1 = placeholder;
    }
    named(bnPlaylistEditor1, "bnPlaylistEditor1");

    frCreator = new QFrame(this);
    named(frCreator, "frCreator");
    cboClocks = new QComboBox(frCreator);
    named(cboClocks, "cboClocks");
    txtAutoPlaylistStart = new QLineEdit(frCreator);
    named(txtAutoPlaylistStart, "txtAutoPlaylistStart");
    cmdPLSelectDateTime = button(frCreator, "cmdPLSelectDateTime", QStringLiteral("Select"));
    txtAutoPlaylistDuration = new QLineEdit(frCreator);
    named(txtAutoPlaylistDuration, "txtAutoPlaylistDuration");
    cmdPreviewClockList = button(frCreator, "cmdPreviewClockList", QStringLiteral("Preview Clock List"));
    cmdMakePlaylist = button(frCreator, "cmdMakePlaylist", QStringLiteral("Make Playlist"));

    frPlayTimes = new QFrame(this);
    named(frPlayTimes, "frPlayTimes");
    lblStartDateTims = new QLabel(QStringLiteral("Start dates and times"), frPlayTimes);
    named(lblStartDateTims, "lblStartDateTims");
    lstDatesTimes = new QListWidget(frPlayTimes);
    named(lstDatesTimes, "lstDatesTimes");
    chkRandomOrder = new QCheckBox(QStringLiteral("Random Sequence"), frPlayTimes);
    named(chkRandomOrder, "chkRandomOrder");
    lblAuthorOfPlaylist = new QLabel(QStringLiteral("Author of this playlist"), frPlayTimes);
    named(lblAuthorOfPlaylist, "lblAuthorOfPlaylist");
    txtAuthor = new QLineEdit(frPlayTimes);
    named(txtAuthor, "txtAuthor");
    lblCommentsOfPlaylist = new QLabel(QStringLiteral("Comments on this playlist"), frPlayTimes);
    named(lblCommentsOfPlaylist, "lblCommentsOfPlaylist");
    txtComments = new QPlainTextEdit(frPlayTimes);
    named(txtComments, "txtComments");

    frMisc = new QFrame(this);
    named(frMisc, "frMisc");
    lblPrintPlaylistTit = new QLabel(QStringLiteral("Print Playlist"), frMisc);
    named(lblPrintPlaylistTit, "lblPrintPlaylistTit");
    cmdPrint = button(frMisc, "cmdPrint", QStringLiteral("Print"));
    lblExportPlaylistText = new QLabel(QStringLiteral("Export Playlist Text File"), frMisc);
    named(lblExportPlaylistText, "lblExportPlaylistText");
    cboPlaylistFormat = new QComboBox(frMisc);
    named(cboPlaylistFormat, "cboPlaylistFormat");
    // The order matters: cmdTextExport_Click casts the chosen index to ExportFormat and uses it to
    // pick the file filter, so a new entry has to be added in all three places at the same
    // position.
    cboPlaylistFormat->addItems({QStringLiteral("Filenames"), QStringLiteral("Artist - Title"),
                                 QStringLiteral("Brivon Playlist Format!")});
    chkContainLanPath = new QCheckBox(QStringLiteral("File paths must contain the LAN path."), frMisc);
    named(chkContainLanPath, "chkContainLanPath");
    cmdTextExport = button(frMisc, "cmdTextExport", QStringLiteral("Export Text File"));
    lblExportPlaylistFiles = new QLabel(QStringLiteral("Export Playlist Audio Files"), frMisc);
    named(lblExportPlaylistFiles, "lblExportPlaylistFiles");
    chkAddIncNumber =
        new QCheckBox(QStringLiteral("Add incremental number on filename to preserve order"), frMisc);
    named(chkAddIncNumber, "chkAddIncNumber");
    cmdFilesExport = button(frMisc, "cmdFilesExport", QStringLiteral("Export Audio Files"));
    lblCopyExistingPlaylist = new QLabel(QStringLiteral("Copy An Existing Playlist"), frMisc);
    named(lblCopyExistingPlaylist, "lblCopyExistingPlaylist");
    lstPlayListNames = new QListWidget(frMisc);
    named(lstPlayListNames, "lstPlayListNames");
    cmdCopyGen = button(frMisc, "cmdCopyGen", QStringLiteral("Copy"));

    // Needs the frames created above and has to finish before the placement below, which covers
    // the controls inside them too.
    buildPages();

    // The positions in kPlaces are written for this size. The browser, for example, ends at 5040 +
    // 9840 = 14880 across and 1710 + 8970 = 10680 down, which leaves a margin of 120 twips on each
    // side.
    resizeToTwips(this, 15000, 10800);
    placeControls(this, kPlaces, &m_anchors);
    connectPages();

    // Buttons and their handlers, one table.
    struct Command {
        ui::EnhancedButton* button;
        void (frmPlaylists_Editor::*handler)();
    };
    const Command commands[] = {
        {cmdMoveUp, &frmPlaylists_Editor::cmdMoveUp_Click},
        {cmdMoveDown, &frmPlaylists_Editor::cmdMoveDown_Click},
        {cmdPreviewPlaylist, &frmPlaylists_Editor::cmdPreviewPlaylist_Click},
        {mnEditPoints, &frmPlaylists_Editor::mnEditPoints_Click},
        {mnAddVoiceTrack, &frmPlaylists_Editor::mnAddVoiceTrack_Click},
        {cmdPrint, &frmPlaylists_Editor::cmdPrint_Click},
        {cmdTextExport, &frmPlaylists_Editor::cmdTextExport_Click},
        {cmdFilesExport, &frmPlaylists_Editor::cmdFilesExport_Click},
        {cmdCopyGen, &frmPlaylists_Editor::cmdCopyGen_Click},
    };
    // The handler is captured by value because the commands array is local and gone by the time a
    // button is clicked.
    for (const Command& c : commands)
        connect(c.button, &QAbstractButton::clicked, this, [this, h = c.handler] { (this->*h)(); });
    const std::pair<ui::EnhancedButton*, const char*> pages[] = {
        {cmdEditPlaylist, "EDITOR"}, {cmdCreator, "CREATOR"}, {cmdPlayTimes, "PLAYTIMES"}, {cmdMisc, "MISC"}};
    // The page key is copied into the lambda as a QString for the same reason; the keys have to
    // match those that SwitchTo compares.
    for (const auto& [b, key] : pages)
        connect(b, &QAbstractButton::clicked, this, [this, k = QString::fromLatin1(key)] { SwitchTo(k); });
    connect(grdPlaylist, &QAbstractItemView::doubleClicked, this, [this] { grdPlaylist_DblClick(); });
    // Connected after setModel on purpose: setModel gives the view a new selection model, and a
    // connection made to an earlier one would no longer fire.
    connect(grdPlaylist->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { grdPlaylist_RowColChange(); });
    // Typing the author or comments is a change of the playlist.
    connect(txtAuthor, &QLineEdit::textEdited, this, [this] { PlaylistChanged = true; });
    // Unlike textEdited, textChanged also fires when the program sets the text. The focus test
    // keeps text filled in by code while the user is elsewhere from marking the playlist as
    // changed.
    connect(txtComments, &QPlainTextEdit::textChanged, this, [this] {
        if (txtComments->hasFocus()) PlaylistChanged = true;
    });
}

// Each step has a guarded block of its own, so a step that throws ends just itself and the window
// still opens with the rest done.
void frmPlaylists_Editor::Form_Load() {
    guarded(kLoad, [&] { BrivonTaskBar1->RepaintCtrl(); });
    guarded(kLoad, [&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        // In pixels this equals the design size at 15 twips to the pixel: 15000 / 15 = 1000 and
        // 10800 / 15 = 720.
        m_constraint->setMinWidth(1000);
        m_constraint->setMinHeight(720);
    });
    // Memory only: passing false keeps the scheduler and the database out of it while no playlist
    // is loaded.
    guarded(kLoad, [&] { ClearPlaylist(false); });
    guarded(kLoad, [&] { cboPlaylistFormat->setCurrentIndex(0); });
    guarded(kLoad, [&] {
        SetColors(this, true);
        ShowLocal(this);
    });
    guarded(kLoad, [&] {
        if (playlistServices().loadTrackEditor) playlistServices().loadTrackEditor();
    });
    // With the table still empty this sets the grid to no rows and writes the translated total
    // time label.
    guarded(kLoad, [&] { UpdateDecks(); });
    guarded(kLoad, [&] { SwitchTo(QStringLiteral("EDITOR")); });
}

bool frmPlaylists_Editor::breakViewOn() const { return cmdViewBreaks->isChecked(); }

// Shows one of the four pages, which overlap in the same area of the window. All are hidden first,
// then the wanted one is moved to its place and shown. Callers pass EDITOR, CREATOR, PLAYTIMES or
// MISC.
void frmPlaylists_Editor::SwitchTo(const QString& page) {
    skipOnError("frmPlaylists_Editor.SwitchTo ", [&] {
        for (QWidget* w : {bnPlaylistEditor1, static_cast<QWidget*>(frCreator),
                           static_cast<QWidget*>(frPlayTimes), static_cast<QWidget*>(frMisc)})
            w->hide();
        const std::pair<const char*, ui::EnhancedButton*> buttons[] = {
            {"EDITOR", cmdEditPlaylist}, {"CREATOR", cmdCreator}, {"PLAYTIMES", cmdPlayTimes}, {"MISC", cmdMisc}};
        QWidget* shown = nullptr;
        QPoint at;
        if (page == QLatin1String("EDITOR")) {
            shown = bnPlaylistEditor1;
            // The same corner as bnPlaylistEditor1 has in kPlaces; change the two together, or the
            // page will jump when it is shown.
            at = QPoint(ui::twipsToPixels(5040), ui::twipsToPixels(1710));
        } else if (page == QLatin1String("CREATOR") || page == QLatin1String("PLAYTIMES") ||
                   page == QLatin1String("MISC")) {
            shown = page == QLatin1String("CREATOR")     ? static_cast<QWidget*>(frCreator)
                    : page == QLatin1String("PLAYTIMES") ? static_cast<QWidget*>(frPlayTimes)
                                                         : static_cast<QWidget*>(frMisc);
            // The three frames sit 150 twips further right and 120 further down than the browser,
            // again as in kPlaces.
            at = QPoint(ui::twipsToPixels(5190), ui::twipsToPixels(1830));
        } else {
            ShowMessageBox(QStringLiteral("Internal Error in Playlist screen switcher"), QString(),
                           MsgIcon::Critical);
            return;
        }
        shown->move(at);
        shown->show();
        // A click has already toggled the checkable button by now. Setting all four from the page
        // key puts this right: clicking the button of the open page leaves it pressed instead of
        // releasing it.
        for (const auto& [key, b] : buttons) b->setChecked(page == QLatin1String(key));
    });
}

// ---- planned times and the grid ------------------------------------------------------------

void frmPlaylists_Editor::UpdateDecks() {
    // Recalculates everything that depends on the rows, in order: find the start time, plan the
    // times, show the total, then resize the grid and restore the selection.
    guarded(kUpdateDecks, [&] {
        // Stays kNoTime when no start is chosen or the chosen text cannot be parsed; PlanTimes
        // then gets a list without a start.
        OleDate start(kNoTime);
        skipOnError("frmPlaylists_Editor.UpdateDecks ", [&] {
            // Index 0 is the prompt that GetPlaylist adds and -1 is an empty box, so both mean
            // that no start is chosen. The return leaves just this inner block; planning goes on
            // below.
            if (cboStartPlaylistSelection->currentIndex() <= 0) return;
            // A time in row 0 takes precedence over the box. When that cell is empty or kNoTime,
            // the text of the chosen entry is parsed, which GetPlaylist wrote as a short date, a
            // space and a short time.
            const QVariant override = PlaylistDecks.cell(PlannedTime, 0);
            const OleDate cell = PlaylistDecks.date(PlannedTime, 0);
            if (!override.isValid() || cell.value() == kNoTime) {
                if (auto d = DateFormat::parse(cboStartPlaylistSelection->currentText())) start = *d;
            } else {
                start = cell;
            }
        });
        // SaveThePlaylist stores this TotalTime as it stands, so rows changed without a following
        // UpdateDecks would be saved with an outdated total.
        TotalTime = PlanTimes(PlaylistDecks, start, GenProperties.MixAccuracy);
        lblAllTime->setText(T("lblTotalTime") + QLatin1Char(' ') + SecondsToText(TotalTime));
        // Has to be read before setRows, since the model reset forgets the current row.
        const int current = currentRow();
        // listEnd is one past the last track: with three tracks it is 4, and the grid gets 3 rows.
        m_model->setRows(listEnd(PlaylistDecks) - 1);
        // The selection stays on the same row number, or moves to the last row if the list got
        // shorter: row 5 of a list cut to 4 becomes row 4. For an emptied list this asks for row
        // 0, which selectRow ignores.
        if (current > 0) selectRow(std::min(current, itemCount()));
        // Repaints at once; user input is held back, so no click can start another edit from
        // inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

// The number of rows the grid shows, as of the last UpdateDecks. Between a change to the table and
// that call the two can differ.
int frmPlaylists_Editor::itemCount() const { return m_model->rowCount(); }

// Returns the table row, or 0 when nothing is selected. Row 0 is no track, so callers have to test
// for less than 1 before using the result.
int frmPlaylists_Editor::currentRow() const {
    const QModelIndex i = grdPlaylist->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

// Takes a table row and ignores one that the grid does not have, so rows just added can be
// selected only after UpdateDecks. If the current row changes, grdPlaylist_RowColChange runs from
// here.
void frmPlaylists_Editor::selectRow(int deckRow) {
    if (deckRow < 1 || deckRow > itemCount()) return;
    grdPlaylist->setCurrentIndex(m_model->index(deckRow - 1, 1));
    grdPlaylist->selectRow(deckRow - 1);
}

QString frmPlaylists_Editor::timeText(int row) const {
    return StringManipulation::TimeText(PlaylistDecks.cell(PlannedTime, row));
}

QString frmPlaylists_Editor::itemText(int row) const {
    // Stays empty except for sweepers and voice tracks, which get a suffix telling where over the
    // song they play.
    QString place;
    const qint32 kind = PlaylistDecks.whole(ItemKind, row);
    if (kind == onair::kSweeper || kind == onair::kVoiceTrack) {
        place = QStringLiteral(" @");
        // One number with two meanings: zero or more is a time in seconds, while -1 to -4 are
        // codes for named places in the song.
        const double at = PlaylistDecks.number(SweeperPlace, row);
        if (at >= 0) {
            place += SecondsToText(at);
        } else {
            static const char* const kPlaces[] = {"StartOfSong", "IntroOfSong", "EndOfSong", "BridgeAtEnd"};
            // For -2, code is 2 and the second name, IntroOfSong, is used. The comparison with
            // -code rejects fractions: -2.5 also truncates to 2 but is not equal to -2, so it adds
            // no name after the @ sign.
            const int code = int(-at);
            if (at == -code && code >= 1 && code <= 4) place += T(kPlaces[code - 1]);
        }
    }
    // A jingle's artist cell is "JINGLE" and its author run together (as the rows and files
    // keep it); the list shows them apart.
    QString artist = PlaylistDecks.text(Artist, row);
    // Turns "JINGLEStudio" into "JINGLE Studio". The length test guards at(6) and leaves a bare
    // "JINGLE" alone, and the space test avoids a second space. Only this local copy changes, not
    // the table.
    if (kind == onair::kJingle && artist.startsWith(QLatin1String("JINGLE")) && artist.size() > 6 &&
        !artist.at(6).isSpace())
        artist.insert(6, QLatin1Char(' '));
    return QString::number(row) + QStringLiteral(" - ") + artist + QStringLiteral(" - ") +
           PlaylistDecks.text(Title, row) + place;
}

// Gives two lines: the duration, then the length of the intro measured from the start position.
// With a start of 1.5 and an intro point of 14 the second line is "Int:12.5".
QString frmPlaylists_Editor::lengthText(int row) const {
    const double start = PlaylistDecks.number(StartPos, row);
    const double intro = PlaylistDecks.number(IntroPos, row);
    QString intros;
    // An intro point at or before the start position means there is nothing to count down.
    if (start >= intro) {
        intros = QStringLiteral("No Intro");
    } else {
        // QString::number always writes a point, so it is exchanged for the decimal separator the
        // rest of the program shows.
        intros = QStringLiteral("Int:") +
                 QString::number(intro - start, 'f', 1).replace(QLatin1Char('.'), vb::decimalSeparator());
    }
    return SecondsToText(PlaylistDecks.number(Duration, row)) + QLatin1Char('\n') + intros;
}

// ---- storage -------------------------------------------------------------------------------

bool frmPlaylists_Editor::GetPlaylist(double playlistID, bool loadPlayTimes) {
    // Loads a playlist into the window. An ID of 0 is refused before anything is touched; after
    // that the previous rows are gone, even if the title is then not found. Unsaved changes are
    // not asked about here, so the caller has to deal with them first.
    if (playlistID == 0) return false;
    PlaylistAUID = playlistID;
    int rejected = 0;
    PlaylistChanged = false;
    // Keeps the user out while the rows load and pumpEvents lets the window repaint. Each way out
    // below this line has to enable the window again.
    setEnabled(false);
    chkRandomOrder->setEnabled(false);
    chkRandomOrder->setChecked(false);
    ClearPlaylist(false);
    // Kept outside the guarded block so that a failed query and an unknown ID both end as an empty
    // title and take the same exit.
    std::optional<PlaylistTitleRow> title;
    guarded(kGetPlaylist, [&] { title = ReadPlaylistTitle(MainConnection(), playlistID); });
    if (!title) {
        ShowMessageBox(QStringLiteral("Brivon internal error"), QString(), MsgIcon::Critical);
        ShowMessageBox(QStringLiteral("Brivon encountered an internal error due to a database "
                                      "malfunction. No playlist with this name found."),
                       QString(), MsgIcon::Critical);
        setEnabled(true);
        hide();
        return false;
    }
    guarded(kGetPlaylist, [&] {
        PlaylistTitle = title->title;
        BrivonTaskBar1->setTitleText(T("lblPlaylistsTitle") + QStringLiteral(" - ") + PlaylistTitle);
    });
    guarded(kGetPlaylist, [&] {
        // With false the dates list and the start box keep their contents; cmdCopyGen_Click relies
        // on this to keep the play times of the playlist being edited. The return leaves just this
        // step.
        if (!loadPlayTimes) return;
        lstDatesTimes->clear();
        cboStartPlaylistSelection->setEnabled(false);
        cboStartPlaylistSelection->clear();
        // The prompt must be entry 0, because UpdateDecks reads index 0 as no start time chosen.
        cboStartPlaylistSelection->addItem(T("msgSelectHourPlaylist"));
        db::Query q(MainConnection(), QStringLiteral("SELECT AUID, fldDateTime, fldInfo FROM "
                                                     "Playlists_DateTimes WHERE OrigAUID = :id"));
        if (!q.exec({{QStringLiteral(":id"), title->auid}})) throw VbError(3146, QString(), q.error());
        while (q.next()) {
            const OleDate at = q.date(QStringLiteral("fldDateTime"));
            const QString when = DateFormat::format(at, QStringLiteral("Short Date")) + QLatin1Char(' ') +
                                 DateFormat::format(at, QStringLiteral("Short Time"));
            auto* item = new QListWidgetItem(when + QLatin1Char(' ') + q.text(QStringLiteral("fldInfo")));
            // The row's AUID travels with the item, since its text is formatted for reading and
            // two rows may look the same.
            item->setData(Qt::UserRole, q.integer(QStringLiteral("AUID")));
            lstDatesTimes->addItem(item);
            cboStartPlaylistSelection->addItem(when, q.integer(QStringLiteral("AUID")));
        }
        cboStartPlaylistSelection->setCurrentIndex(0);
        cboStartPlaylistSelection->setEnabled(true);
    });
    guarded(kGetPlaylist, [&] {
        txtAuthor->setText(title->author);
        // Stops textChanged from setting PlaylistChanged if the box happens to have the focus
        // during the load. The author box needs no such guard, because setText does not emit
        // textEdited.
        const QSignalBlocker quiet(txtComments);
        txtComments->setPlainText(title->comments);
    });
    guarded(kGetPlaylist, [&] {
        // rejected is passed by reference and comes back as the number of tracks that could not be
        // found, which the message below reports.
        LoadPlaylistRows(MainConnection(), title->auid, PlaylistDecks, rejected, pumpEvents());
    });
    if (rejected != 0)
        ShowMessageBox(QStringLiteral("Brivon did not find some tracks referenced in this playlist\r"
                                      "These tracks were possibly deleted from the database after "
                                      "this playlist was made.\rTracks Rejected: ") +
                           QString::number(rejected),
                       QString(), MsgIcon::Exclamation);
    guarded(kGetPlaylist, [&] {
        // Two entries are the prompt and a single start time, so that one is chosen for the user.
        // With more the choice stays open.
        if (cboStartPlaylistSelection->count() == 2) {
            cboStartPlaylistSelection->setCurrentIndex(1);
            // Clears any start time left in row 0, so that UpdateDecks reads the entry just
            // selected.
            PlaylistDecks.set(PlannedTime, 0, QVariant::fromValue(OleDate(kNoTime)));
        }
    });
    // Has to follow both the rows and the start time, since it plans the one from the other.
    UpdateDecks();
    setEnabled(true);
    ResetAutoScheduler();
    return true;
}

bool frmPlaylists_Editor::SaveThePlaylist() {
    // Nothing to save counts as success, so false always means that a needed save failed.
    if (!PlaylistChanged) return true;
    // Break rows are never stored; the toggle stays pressed.
    if (breakViewOn()) {
        // Taken out before the rows are written, and from the table itself, so the planned breaks
        // are gone from PlaylistDecks afterwards.
        RemoveVirtualEvents();
        // grdPlaylist_RowColChange takes this button being disabled as the sign that break rows
        // are in the list, so it is enabled again once they are removed.
        cmdPreviewPlaylist->setEnabled(true);
    }
    bool saved = false;
    guarded(kSave, [&] {
        // An empty comment is stored as "-", and the box shows it too. The blocker keeps this from
        // counting as an edit by the user.
        if (txtComments->toPlainText().isEmpty()) {
            const QSignalBlocker quiet(txtComments);
            txtComments->setPlainText(QStringLiteral("-"));
        }
        setEnabled(false);
        QString error;
        saved = SavePlaylistRows(MainConnection(), PlaylistAUID, PlaylistDecks, TotalTime,
                                 txtComments->toPlainText(), txtAuthor->text(), &error, pumpEvents());
        // Enabled before the throw, so that the window is usable again when the error is reported.
        // The same call after the guarded block covers the case where SavePlaylistRows itself
        // throws.
        setEnabled(true);
        if (!saved) throw VbError(3146, QString(), error);
    });
    setEnabled(true);
    return saved;
}

void frmPlaylists_Editor::ClearPlaylist(bool releaseAndDelete) {
    // Two ways of clearing. With false the table is replaced by a new one, row 0 included, and
    // nothing outside memory changes. With true the songs are released in the scheduler and the
    // playlist's rows in snMusicBroadcasts are deleted, while row 0 stays.
    guarded(kClear, [&] {
        if (!releaseAndDelete) {
            PlaylistDecks = makePlaylistTable();
            return;
        }
        // Stops at the first row without an item, so it depends on the tracks lying without gaps
        // from row 1.
        for (int i = 1; i <= kMaxTracks && hasItem(PlaylistDecks, i); ++i) {
            // Only songs are released. Their ID and planned time are read from the row, so the
            // release has to come before the row is cleared.
            if (PlaylistDecks.whole(ItemKind, i) == onair::kSong)
                Scheduler::ReleaseSong(PlaylistDecks.whole(ItemAUID, i),
                                       PlaylistDecks.date(PlannedTime, i), true);
            PlaylistDecks.clear(i);
        }
        QString error;
        // A negative result means failure. Zero rows deleted is normal for a playlist that has
        // none there.
        if (db::deleteRows(MainConnection(), QStringLiteral("snMusicBroadcasts"),
                           QStringLiteral("fldPlaylistID = :id"),
                           {{QStringLiteral(":id"), PlaylistAUID}}, &error) < 0)
            throw VbError(3146, QString(), error);
    });
}

void frmPlaylists_Editor::ResetAutoScheduler() {
    // Puts the automatic creator page back to its starting state; GetPlaylist calls it so that
    // settings from one playlist do not carry over to the next.
    guarded(kReset, [&] {
        txtAutoPlaylistStart->clear();
        FillCombo(cboClocks, 22, 2, false);  // "PleaseSelect" first: no clock chosen
        txtAutoPlaylistDuration->setText(QStringLiteral("1"));
        // Off, because no clock and no start are set at this point.
        cmdMakePlaylist->setEnabled(false);
    });
}

void frmPlaylists_Editor::LoadPlaylistNames() {
    guarded("in BrivonTessaron.frmPlaylists_Editor.LoadPlaylistNames ", [&] {
        lstPlayListNames->clear();
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT fldTitle, fldTotalTime, AUID FROM Playlists_Titles "
                                   "ORDER BY fldTitle"));
        if (!q.exec()) throw VbError(3146, QString(), q.error());
        while (q.next()) {
            auto* item = new QListWidgetItem(q.text(QStringLiteral("fldTitle")) + QStringLiteral(" (") +
                                             q.text(QStringLiteral("fldTotalTime")) + QStringLiteral(") "));
            // Titles need not be unique, so cmdCopyGen_Click finds the chosen playlist by this
            // AUID and not by the text.
            item->setData(Qt::UserRole, q.integer(QStringLiteral("AUID")));
            lstPlayListNames->addItem(item);
        }
    });
}

// ---- row editing ---------------------------------------------------------------------------

void frmPlaylists_Editor::DeleteTrack(int row) {
    // Changes the table alone. The caller has to run UpdateDecks and set PlaylistChanged, or the
    // grid shows the old list and the deletion is not saved.
    guarded(kDelete, [&] { DeleteRow(PlaylistDecks, row); });
}

bool frmPlaylists_Editor::MoveBoxesDown(int position, int count) {
    // False covers both a move that MoveRowsDown refused and one that threw, so the caller must
    // not fill the gap without testing the result. The grid is not refreshed here.
    return guardedOr(kMoveDown, false, [&] { return MoveRowsDown(PlaylistDecks, position, count); });
}

void frmPlaylists_Editor::GetValuesFromTrackEditor() {
    // Copies the edited values back into the rows they came from. No value means that nothing is
    // to be taken over, and a second row of -1 means the track was edited without a sweeper or
    // voice track.
    guarded(kTrackEditor, [&] {
        if (!playlistServices().trackEditorValues) return;
        const std::optional<TrackEditorValues> v = playlistServices().trackEditorValues();
        if (!v) return;
        PlaylistDecks.setRow(v->firstRow, v->first);
        if (v->secondRow != -1) PlaylistDecks.setRow(v->secondRow, v->second);
    });
}

void frmPlaylists_Editor::moveBy(int step, const char* location) {
    // Shared by both move buttons; step is -1 for up and 1 for down.
    guarded(location, [&] {
        // The break rows lie in the same table as the tracks, so a swap in this view could trade
        // places with one of them.
        if (breakViewOn()) {
            ShowMessageBox(T("msgCannotEditInViewBreaksMode"), QString(), MsgIcon::Exclamation);
            return;
        }
        const int r = currentRow();
        const int to = r + step;
        // Refuses to move with no selection or past either end. Moving row 1 up would give 0,
        // which is the row of the start time and must not be swapped with a track.
        if (r < 1 || to < 1 || to > itemCount()) return;
        SwapRows(PlaylistDecks, r, to);
        PlaylistChanged = true;
        // The planned times follow the new order at once.
        UpdateDecks();
        // UpdateDecks has restored the selection to the old position, so the moved track is
        // selected afterwards: for row 3 moved up, first row 3 again, then row 2. Repeated clicks
        // thus keep moving the same track.
        selectRow(to);
    });
}

void frmPlaylists_Editor::cmdMoveUp_Click() { moveBy(-1, kMoveUpClick); }
void frmPlaylists_Editor::cmdMoveDown_Click() { moveBy(1, kMoveDownClick); }

void frmPlaylists_Editor::mnEditPoints_Click() {
    // Opens the track editor on the selected row, together with the sweeper or voice track that
    // belongs to it. The steps are to find the pair, open the editor, fetch its values and refresh
    // the grid.
    if (!playlistServices().openTrackEditor) {
        showAbsent(kTrackEditorAbsent);
        return;
    }
    const int r = currentRow();
    if (r < 1) return;
    constexpr const char* kEditPoints = "Edit Points Error in Playlist module: ";
    auto overlay = [&](int row) {
        const qint32 k = PlaylistDecks.whole(ItemKind, row);
        return k == onair::kSweeper || k == onair::kVoiceTrack;
    };
    // The song, and the sweeper or voice track over it (-1: none).
    int song = r, sweeper = -1;
    bool byHand = false;
    guarded(kEditPoints, [&] {
        if (playlistServices().browserStopAudioPlayback)
            playlistServices().browserStopAudioPlayback(bnPlaylistEditor1);
        // An overlay row was selected, so the song under it is looked for further up. Other
        // overlays on the way are skipped, since several can follow one song.
        if (overlay(r)) {
            // With a song in row 4 and sweepers in 5 and 6, selecting 6 skips 5 and finds 4: song
            // is 4, sweeper 6 and byHand true. If the first row that is not an overlay is not a
            // song, the search ends and the selected row is edited on its own.
            for (int up = r - 1; up >= 0; --up) {
                if (overlay(up)) continue;
                if (PlaylistDecks.whole(ItemKind, up) == onair::kSong) {
                    song = up;
                    sweeper = r;
                    byHand = true;
                }
                break;
            }
        } else if (PlaylistDecks.whole(ItemKind, r) == onair::kSong && overlay(r + 1)) {
            // With a song selected, an overlay in the very next row is taken along. byHand stays
            // false, because the user picked the song and not the overlay.
            sweeper = r + 1;
        }
    });
    guarded(kEditPoints, [&] {
        playlistServices().openTrackEditor(song, sweeper, sweeper != -1 ? 2 : 0, byHand);
    });
    // Has to run before the refresh below, which plans the times from the values this puts into
    // the table.
    GetValuesFromTrackEditor();
    skipOnError("frmPlaylists_Editor.mnEditPoints_Click ", [&] {
        m_model->rereadRow(r);
        if (sweeper != -1) m_model->rereadRow(sweeper);
        UpdateDecks();
        PlaylistChanged = true;
    });
}

void frmPlaylists_Editor::mnAddVoiceTrack_Click() {
    // Adds a voice track at the selected row and goes straight on to editing its mix points.
    if (!playlistServices().addVoiceTrack) {
        showAbsent(kTrackEditorAbsent);
        return;
    }
    guarded("in frmPlaylists_Editor.mnAddVoiceTrack_Click ", [&] {
        if (playlistServices().browserStopAudioPlayback)
            playlistServices().browserStopAudioPlayback(bnPlaylistEditor1);
        const int row = playlistServices().addVoiceTrack(currentRow());
        // Less than 1 means that no row was added, so the playlist is not marked as changed.
        if (row < 1) return;
        // Must precede selectRow, which ignores rows that the grid does not count yet. The
        // selection matters in turn, because mnEditPoints_Click works on the current row.
        UpdateDecks();
        selectRow(row);
        PlaylistChanged = true;
        mnEditPoints_Click();
    });
}

void frmPlaylists_Editor::grdPlaylist_DblClick() {
    skipOnError("frmPlaylists_Editor.grdPlaylist_DblClick ", [&] {
        const int r = currentRow();
        if (r < 1) return;
        const QString file = ServerFile(PlaylistDecks.cell(FileName, r));
        if (!playlistServices().browserLoadAndPlay) {
            onair::noteAbsent(kBrowserAbsent);
            return;
        }
        playlistServices().browserLoadAndPlay(bnPlaylistEditor1, file);
    });
}

void frmPlaylists_Editor::grdPlaylist_RowColChange() {
    skipOnError("frmPlaylists_Editor.grdPlaylist_RowColChange ", [&] {
        // Sets which of the two edit commands suit the selected row.
        if (itemCount() < 1) return;
        // After a model reset there may be no current row; row 1 then stands in, which exists
        // because the list is not empty.
        const bool song = PlaylistDecks.whole(ItemKind, std::max(1, currentRow())) == onair::kSong;
        // Read from the preview button, which SaveThePlaylist enables again when the break rows
        // go, and not from the toggle, which stays pressed after a save.
        const bool breaks = !cmdPreviewPlaylist->isEnabled();
        if (!breaks) {
            // A voice track is laid over a song, so other kinds of row do not offer it.
            mnAddVoiceTrack->setEnabled(song);
            mnEditPoints->setEnabled(true);
        } else {
            mnAddVoiceTrack->setEnabled(false);
            if (!song) mnEditPoints->setEnabled(false);
        }
    });
}

// ---- putting an item in --------------------------------------------------------------------

bool frmPlaylists_Editor::measurePlainFile(const QString& path, PlainFileMeasure& m) {
    // Finds the start, the mix point and the length of a file that has no database record. On
    // false the contents of m are not to be used.
    const auto& scanner = onair::onAirServices().cueScanner;
    const QString key = RegistryRootKey() + QStringLiteral("\\General Properties");
    // The setting decides how: 2, also the default, detects the cues without asking, 1 asks the
    // user each time, and any other value reads just the file's times. Text that is not a number
    // counts as 0.
    const int mode = int(vb::Val(SettingsRegistry().GetValue(key, QStringLiteral("AutoCueNewTracks"),
                                                             QStringLiteral("2")).toString()));
    bool detect = mode == 2;
    if (mode == 1) {
        setEnabled(false);
        detect = ShowMessageBox(T("msgQuesWannaAutoCue"), QString(), MsgIcon::Question,
                                MsgButtons::YesNo) == kMsgYes;
        setEnabled(true);
    }
    if (detect) {
        if (!scanner.GetFileCues) {
            onair::noteAbsent(onair::kCueScanner);
            return false;
        }
        qint16 bpm = 0;
        // 0 is success. On 2 the user is asked whether to go on with the values as they are, and
        // any other result gives up. The bpm is required by the call but not used here.
        const qint16 result = scanner.GetFileCues(path, m.start, m.mix, m.length, bpm, 1);
        if (result == 0) return true;
        if (result == 2)
            return ShowMessageBox(T("msgCueFailed"), QString(), MsgIcon::Exclamation,
                                  MsgButtons::YesNo) == kMsgYes;
        return false;
    }
    if (!scanner.GetFileTime) {
        onair::noteAbsent(onair::kCueScanner);
        return false;
    }
    return scanner.GetFileTime(path, m.start, m.mix, m.length) == 0;
}

bool frmPlaylists_Editor::PutToPlaylist(int position, qint32 kind, const QVariant& itemID,
                                        const QString& filePath) {
    // Row 0 belongs to the start time, so a request for it goes to row 1. The grid is not
    // refreshed here; that is left to the caller.
    if (position == 0) position = 1;
    if (kind != onair::kPlainFile) return PutRecordRow(PlaylistDecks, position, kind, itemID);
    PlainFileMeasure m;
    // An item ID of -1 asks for the file to be measured first. Any other ID skips the measuring
    // and the row gets the default values of PlainFileMeasure. If measuring fails or the user
    // declines, no row is written.
    if (vb::Val(itemID.toString()) == -1 && !measurePlainFile(filePath, m)) return false;
    PutPlainFileRow(PlaylistDecks, position, filePath, m);
    return true;
}

// ---- print, export and copy ---------------------------------------------------------------

void frmPlaylists_Editor::cmdPrint_Click() {
    guarded("in Brivon01_Studio.frmPlaylist.cmdPrint_Click ", [&] {
        onair::PlaylistPrintData.clear();
        // Rows 1 to 999 at most, up to and with the first row without a file.
        int n = 0;
        for (int r = 1; r <= 999; ++r) {
            for (int c = 0; c <= ItemAUID; ++c)
                onair::PlaylistPrintData.set(c, r, PlaylistDecks.text(c, r));
            // Tested after the copy, so the row that ends the list is in the print data too.
            if (PlaylistDecks.text(FileName, r).isEmpty()) break;
            n = r;
        }
        auto* print = new onair::frmPlaylistPrint(this);
        // Each print makes a new window, so it has to delete itself when closed; otherwise they
        // would pile up as children of the editor until it is destroyed.
        print->setAttribute(Qt::WA_DeleteOnClose);
        print->setRows(n);
        print->ShowPreview(CurrentStationName() + QStringLiteral(" - ") + PlaylistTitle +
                           QStringLiteral(" - ") + cboStartPlaylistSelection->currentText() +
                           QStringLiteral(" - ") + lblAllTime->text());
    });
}

void frmPlaylists_Editor::cmdTextExport_Click() {
    // The clamp turns -1, no selection, into the first format and keeps the index inside kFilters.
    const auto format = ExportFormat(std::clamp(cboPlaylistFormat->currentIndex(), 0, 2));
    QString file;
    skipOnError("frmPlaylists_Editor.cmdTextExport_Click ", [&] {
        static const char* const kFilters[] = {"Text File (.txt) (*.txt);;Winamp Playlist (.m3u) (*.m3u)",
                                               "Text File (.txt) (*.txt)",
                                               "Brivon Playlist File (.bpl) (*.bpl)"};
        QFileDialog dialog(this, QString(),
                           ProposedExportFile(RetrieveLastDir(QStringLiteral("PlaylistTextExport")),
                                              PlaylistTitle, format),
                           QString::fromLatin1(kFilters[int(format)]));
        dialog.setObjectName(QStringLiteral("CD1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = dialog.selectedFiles().constFirst();
    });
    // Reached when the dialog is cancelled and also when it fails, as file is set only after an
    // accepted choice.
    if (file.isEmpty()) {
        SaveDEBUG(QStringLiteral("PLAYLIST EXPORT TEXT FILE OUTPUT: "));
        return;
    }
    QString error;
    const QString text = PlaylistExportText(PlaylistDecks, format, PlaylistTitle,
                                            chkContainLanPath->isChecked(), QDateTime::currentDateTime());
    if (!WriteExportFile(file, text, &error)) {
        ReportError(error + QStringLiteral("\r\nat the Brivon Playlist Text Export Module"));
        return;
    }
    // Remembered only after the file has been written, so a folder that could not be written to is
    // not proposed next time.
    SaveLastDir(QStringLiteral("PlaylistTextExport"), QFileInfo(file).absolutePath());
}

void frmPlaylists_Editor::cmdFilesExport_Click() {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString folder = RetrieveLastDir(QStringLiteral("PlaylistFiles"));
    // Three characters is a bare drive root such as C:\, which is replaced by the home folder as
    // the place to start browsing.
    if (folder.isEmpty() || folder.size() == 3) folder = QDir::homePath();
    folder = BrowseForFolder(0, T("msgSelectFolder"), folder);
    if (folder.isEmpty()) return;
    // Stored as soon as the folder is chosen, before any copying, so it is kept even if the copy
    // fails.
    SaveLastDir(QStringLiteral("PlaylistFiles"), folder);
    QString error;
    // The progress window counts the rows; its maximum is one past the last track.
    frmWait_Prog2* progress = frmWait_Prog2::instance();
    progress->ProgressBar1->setRange(0, listEnd(PlaylistDecks));
    progress->ProgressBar1->setValue(0);
    progress->show();
    // The callback runs for the rows as they are copied. It pumps events so that the name and the
    // bar are painted, but holds back input, so the table cannot be edited during the copy.
    const FileCopyResult result = CopyPlaylistFiles(
        PlaylistDecks, folder, PlaylistTitle, chkAddIncNumber->isChecked(), &error,
        [progress](int row, const QString& name) {
            progress->Label1->setText(name);
            progress->ProgressBar1->setValue(row);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    progress->hide();
    // An error text replaces the summary, so the user does not get the count of copied files in
    // that case.
    if (!error.isEmpty()) {
        ShowMessageBox(error, QString(), MsgIcon::Exclamation);
        return;
    }
    ShowMessageBox(FilesCopiedMessage(result), QString(), MsgIcon::Information);
}

void frmPlaylists_Editor::cmdCopyGen_Click() {
    skipOnError("frmPlaylists_Editor.cmdCopyGen_Click ", [&] {
        if (breakViewOn()) {
            ShowMessageBox(T("msgCannotEditInViewBreaksMode"), QString(), MsgIcon::Exclamation);
            return;
        }
        // Asked only when there are tracks to lose; an empty list is filled without a question.
        if (itemCount() > 0 && ShowMessageBox(T("MustClearExistingPlaylist"), QString(), MsgIcon::Question,
                                              MsgButtons::YesNo) != kMsgYes)
            return;
        QListWidgetItem* chosen = lstPlayListNames->currentItem();
        if (!chosen) return;
        // The tracks come in; the playlist being edited keeps its name, author and comments.
        const double keep = PlaylistAUID;
        const QString title = PlaylistTitle;
        const QString author = txtAuthor->text();
        const QString comments = txtComments->toPlainText();
        const QString bar = BrivonTaskBar1->TitleText();
        const double source = chosen->data(Qt::UserRole).toDouble();
        // Checked here because GetPlaylist, given an ID it cannot find, has already emptied the
        // rows and then hides the window. The names list is read again so that the vanished entry
        // goes.
        if (!ReadPlaylistTitle(MainConnection(), source)) {  // deleted meanwhile: nothing to copy
            LoadPlaylistNames();
            return;
        }
        GetPlaylist(source, false);
        // GetPlaylist has made the source the current playlist. Without this line the next save
        // would write to the source instead of the playlist being edited.
        PlaylistAUID = keep;
        PlaylistTitle = title;
        txtAuthor->setText(author);
        {
            const QSignalBlocker quiet(txtComments);
            txtComments->setPlainText(comments);
        }
        BrivonTaskBar1->setTitleText(bar);
        // Has to come after GetPlaylist, which sets it to false; otherwise SaveThePlaylist would
        // skip the copied tracks.
        PlaylistChanged = true;
    });
}

void frmPlaylists_Editor::closeEvent(QCloseEvent* event) {
    // Playback stops on every kind of close, because the window is hidden and not destroyed and
    // the browser would go on playing.
    skipOnError("frmPlaylists_Editor.Form_QueryUnload ", [&] {
        if (playlistServices().browserStopAudioPlayback)
            playlistServices().browserStopAudioPlayback(bnPlaylistEditor1);
    });
    // A close that does not come from the window system was made by close() in the program. It is
    // accepted at once without saving, so such a caller has to call SaveThePlaylist itself.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    // The user's close box is refused as a close; the window is hidden below once the playlist is
    // saved.
    event->ignore();
    skipOnError("frmPlaylists_Editor.Form_QueryUnload ", [&] {
        SaveThePlaylist();
        // The playlist list is opened with this AUID, so it knows which playlist the user comes
        // from.
        if (ShellJumps::hasOpener(QStringLiteral("frmPlaylistIndex")))
            ShellJumps::open(QStringLiteral("frmPlaylistIndex"), PlaylistAUID);
        hide();
    });
}

}  // namespace brivon::playlists
