/*
 * Lets the user search the library in one of several lists, preview an item and hand it to the
 * host window. The constructor builds the controls and reads stored settings; InitializeControl
 * then fills the filter lists and shows the songs. A tab, search or filter change ends in
 * runQuery, which lets one query run at a time, and runView turns the controls into a
 * BrowserFilter, binds the result to the view's grid and lays out its columns. CurrentView selects
 * the slot where each view keeps its search and count. A control disabled in code marks a change
 * that must start no query.
 */
#include "playlists/browser/bnPlaylistEditor.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

#include "audio/bnStudioPlayer.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StepGuard.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "elements/GridGroupStrip.h"
#include "onair/panels/ctlFileBrowser.h"
#include "onair/panels/frmStudio_FolderPresets.h"
#include "platform/Clock.h"
#include "platform/DateDiff.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"

namespace brivon::playlists {

namespace {

constexpr const char* kQuiet = "bnPlaylistEditor";
constexpr const char* kFillCombos = "Error in Playlist Editor at the Fill Combos section";
const QString kInvalidSearch = QStringLiteral("Invalid Search");
const QColor kWhite(255, 255, 255);
const QColor kInvalid(255, 128, 128);
const QColor kTabOff(150, 150, 150);
const QColor kModeOff(0, 128, 0);
const QColor kModeOn(0, 192, 0);

// The control at its design size (twips). The lists take the width less 1100 and the height less
// 3690 from (1050, 690); the search block keeps 8520 wide, 100 from the right and 170 over the
// player; the player and the exit button keep their distances to the bottom.
constexpr int kDesignWidth = 9900;
constexpr int kDesignHeight = 9540;
constexpr int kListsLeft = 1050;
constexpr int kListsTop = 690;
constexpr int kListsWidth = kDesignWidth - 1100;
constexpr int kListsHeight = kDesignHeight - 3690;
constexpr int kGroupBoxHeight = 390;
constexpr int kExitWidth = 1200;
constexpr int kExitHeight = 900;
constexpr int kPlayerHeight = 990;
constexpr int kPlayerTop = kDesignHeight - 90 - kPlayerHeight;
constexpr int kSearchWidth = 8520;
constexpr int kSearchHeight = 1680;
// From the bottom up: the player starts at 9540 - 90 - 990 = 8460 and the search block at 8460 -
// 170 - 1680 = 6610. The lists end at 690 + 5850 = 6540, which leaves 70 twips between them and
// the search block.
constexpr int kSearchTop = kPlayerTop - 170 - kSearchHeight;
// Each view's filter panel, inside the search block.
constexpr TwipsRect kFilterPanel{4455, 225, 3990, kSearchHeight - 225};

// Each name has to equal an object name given in build(). Positions count from the control's own
// parent, so cmdSongs at 20, 0 lies inside frTabs. The lists share one rectangle because ShowView
// shows one at a time.
constexpr ControlPlace kPlaces[] = {
    {"cmdEnter", {kListsLeft, 90, 1200, 510}},
    {"cmdAdd", {kListsLeft + 1260, 90, 1200, 510}},
    {"cmdInsert", {kListsLeft + 2520, 90, 1200, 510}},
    {"cmdReplace", {kListsLeft + 3780, 90, 1200, 510}},
    {"cmdDelete", {kListsLeft + 5040, 90, 1200, 510}},
    {"cmdClearAll", {kListsLeft + 6300, 90, 1200, 510}},
    {"frTabs", {0, kListsTop, 1000, 4140}},
    {"cmdSongs", {20, 0, 960, 630}},
    {"cmdJingles", {20, 690, 960, 630}},
    {"cmdSpots", {20, 1380, 960, 630}},
    {"cmdSweepers", {20, 2070, 960, 630}},
    {"cmdEvents", {20, 2760, 960, 630}},
    {"cmdFiles", {20, 3450, 960, 630}},
    {"grpSongs", {kListsLeft, kListsTop, kListsWidth, kGroupBoxHeight}, kAnchorSize, kAnchorNone},
    {"grdSongs", {kListsLeft, kListsTop, kListsWidth, kListsHeight}, kAnchorSize, kAnchorSize},
    {"grdJingles", {kListsLeft, kListsTop, kListsWidth, kListsHeight}, kAnchorSize, kAnchorSize},
    {"grdSpots", {kListsLeft, kListsTop, kListsWidth, kListsHeight}, kAnchorSize, kAnchorSize},
    {"grdSweepers", {kListsLeft, kListsTop, kListsWidth, kListsHeight}, kAnchorSize, kAnchorSize},
    {"grdEvents", {kListsLeft, kListsTop, kListsWidth, kListsHeight}, kAnchorSize, kAnchorSize},
    {"grdFiles", {kListsLeft, kListsTop, kListsWidth, kListsHeight}, kAnchorSize, kAnchorSize},
    {"frSearchControls", {kDesignWidth - 100 - kSearchWidth, kSearchTop, kSearchWidth, kSearchHeight},
     kAnchorFar, kAnchorFar},
    {"frSearchFields", {0, 0, 4395, 1230}},
    {"lblSearchFor", {60, 75, 1200, 300}},
    {"cboSearchFields", {1320, 45, 3015, 345}},
    {"txtSearch", {60, 435, 3015, 345}},
    {"cmdSearch", {3135, 420, 1200, 375}},
    {"cmdSuperSearch", {60, 840, 1500, 375}},
    {"lblRecordCount", {1620, 870, 2715, 300}},
    {"cmdReset", {60, 1260, 1140, 375}},
    {"cmdNewAdditions", {1260, 1260, 3135, 375}},
    {"frViewSongs", kFilterPanel},
    {"lblFilterOfView", {0, 0, 3990, 300}},
    {"cboCat1", {0, 330, 1965, 345}},
    {"cboCat2", {0, 720, 1965, 345}},
    {"cboCat3", {0, 1110, 1965, 345}},
    {"cboDating", {2025, 330, 1965, 345}},
    {"cboPriorities", {2025, 720, 1965, 345}},
    {"cboProperties", {2025, 1110, 1965, 345}},
    {"frViewJingles", kFilterPanel},
    {"cboJinCategories", {0, 330, 3990, 345}},
    {"frViewSpots", kFilterPanel},
    {"cboAdCategories", {0, 330, 3990, 345}},
    {"cboAdCompanies", {0, 720, 3990, 345}},
    {"cboOccupations", {0, 1110, 3990, 345}},
    {"frViewSweepers", kFilterPanel},
    {"cboSweeperOrVT", {0, 330, 1965, 345}},
    {"cboVTNames", {2025, 330, 1965, 345}},
    {"lblPlaceOfSweeper", {0, 750, 1200, 300}},
    {"cboSweeperPosition", {1260, 720, 2730, 345}},
    {"frViewEvents", kFilterPanel},
    {"cboEventCategories", {0, 330, 3990, 345}},
    {"frViewFiles", kFilterPanel},
    {"cboFolderPresets", {0, 330, 3990, 345}},
    {"cmdEditPresetFolders", {0, 720, 2400, 375}},
    {"bnIndexPreviewer", {0, kPlayerTop, kDesignWidth - kExitWidth - 150, kPlayerHeight}, kAnchorSize, kAnchorFar},
    {"cmdExitPlaylist", {kDesignWidth - 80 - kExitWidth, kDesignHeight - 80 - kExitHeight, kExitWidth, kExitHeight},
     kAnchorFar, kAnchorFar},
};

// List kinds of the shared list filler.
enum ListKind : qint32 {
    // These numbers go to FillCombo as they stand and tell it which list to fetch, so they cannot
    // be renumbered here alone.
    kJingleCategories = 0,
    kAdCategories = 1,
    kOccupations = 2,
    kAdCompanies = 3,
    kCat1 = 5,
    kCat2 = 8,
    kCat3 = 9,
    kYears = 10,
    kPriorities = 11,
    kProperties = 14,
    kVoices = 15,
    kSweeperPlaces = 17,
    kSearchFields = 19,
    kEventCategories = 20,
    kFolderPresets = 21,
};
// What stands before the real entries of a list. Readers of the lists depend on it: with an "all"
// or "please select" entry, index 0 means nothing chosen, while in a list filled with kLeadNone
// index 0 is already a real choice.
constexpr qint32 kLeadAll = 0;
constexpr qint32 kLeadPleaseSelect = 2;
constexpr qint32 kLeadNone = 3;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, bool toggle = false) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(toggle);
    return b;
}

QComboBox* makeList(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumContentsLength(10);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

void paint(QWidget* w, const QColor& color) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    // The colour goes into several palette roles because frames, edit fields and buttons do not
    // paint their background from the same one.
    p.setColor(w->backgroundRole(), color);
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    w->setPalette(p);
}

// The entry's number, or 0 at the "all" entry.
qint32 chosenNumber(const QComboBox* list) {
    // An empty list has index -1 and so also gives 0, the value that BrowserFilter takes as no
    // filter.
    return list->currentIndex() > 0 ? ItemData(list, list->currentIndex()) : 0;
}
QString chosenText(const QComboBox* list) {
    return list->currentIndex() > 0 ? list->currentText() : QString();
}

// The grid's styles, as the lists' stored layouts name them.
void addStyles(ui::DataGrid* grid, bool songs) {
    grid->addStyle(QStringLiteral("Artist"), {{}, songs ? QColor(243, 243, 243) : QColor(223, 223, 223), {}, {}});
    grid->addStyle(QStringLiteral("Duration"), {{}, QColor(255, 255, 179), true, {}});
    grid->addStyle(QStringLiteral("PreviewRow"), {QColor(0, 0, 255), {}, {}, {}});
    // Only formatSongRow uses these two styles, so the other grids do without them. A style has to
    // be added under the same name that the row formatter sets.
    if (songs) {
        grid->addStyle(QStringLiteral("PLAYED"), {QColor(255, 255, 0), QColor(128, 0, 0), true, {}, true});
        grid->addStyle(QStringLiteral("FROZEN"), {{}, QColor(128, 255, 255), {}, true});
    }
    grid->setAlternatingRowColors(QColor(255, 255, 191), QColor(176, 215, 193));
    grid->setEditable(false);
}

// The rest time in minutes, taken from one place for both the marking of played songs and the
// refusal in MakeEnterEvent, so a song shown as resting is judged by the same limit when it is
// handed over.
qint32 restMinutes() { return LocalProperties.SongBlockingMinutes(); }

// Whole-minute boundaries from the last broadcast to now; nullopt without a broadcast.
std::optional<qint64> minutesSince(const QVariant& lastBroadcast) {
    if (lastBroadcast.isNull() || !lastBroadcast.isValid()) return std::nullopt;
    bool ok = false;
    const double value = lastBroadcast.toDouble(&ok);
    // A zero or unreadable date counts as never broadcast, so such a song is neither marked nor
    // refused.
    if (!ok || value == 0) return std::nullopt;
    // Counts minute boundaries, not full minutes: from 10:00:50 to 10:01:10 gives 1 although only
    // 20 seconds have passed.
    return DateDiff(u"n", OleDate(value), Clock::nowOle());
}

}  // namespace

bnPlaylistEditor::bnPlaylistEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bnPlaylistEditor"));
    // Has to come first, since the steps after it and readProperties work on the controls made
    // here.
    build();
    // Creation: tool tips, the grouping prompt and the grouping box from the settings.
    skipOnError(kQuiet, [&] {
        cmdSongs->setToolTip(LangText(QStringLiteral("Songs")));
        cmdJingles->setToolTip(QStringLiteral("Jingles"));
        cmdSpots->setToolTip(QStringLiteral("Spots"));
        cmdSweepers->setToolTip(QStringLiteral("Sweepers & VT"));
        cmdEvents->setToolTip(QStringLiteral("Events"));
        cmdFiles->setToolTip(LangText(QStringLiteral("Files")));
    });
    skipOnError(kQuiet, [&] { grpSongs->setPrompt(LangText(QStringLiteral("DragHere"))); });
    skipOnError(kQuiet, [&] {
        // Setting the check mark in code does not send triggered, so the menu's handler does not
        // run and the grouping box has to be shown or hidden by the next call.
        mnShowGroups->setChecked(GenProperties.ShowGroupings() != 0);
        setShowGroupings(mnShowGroups->isChecked());
    });
    readProperties();
}

bnPlaylistEditor::~bnPlaylistEditor() {
    // Hidden while whole: hiding lays the lists out again, and their row formats are ours.
    hide();
    skipOnError(kQuiet, [&] { bnIndexPreviewer->UnloadFile(); });
}

void bnPlaylistEditor::build() {
    auto frame = [](QWidget* parent, const char* name) {
        auto* f = new QFrame(parent);
        f->setObjectName(QLatin1String(name));
        return f;
    };
    auto label = [](QWidget* parent, const char* name, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    // The hand-over buttons along the top.
    cmdEnter = makeButton(this, "cmdEnter", QStringLiteral("Enter"));
    cmdAdd = makeButton(this, "cmdAdd", QStringLiteral("Add"), true);
    cmdInsert = makeButton(this, "cmdInsert", QStringLiteral("Insert"));
    cmdReplace = makeButton(this, "cmdReplace", QStringLiteral("Replace"));
    // The entry modes show in their own colours and white text; a host's skin colours would
    // paint them light under that white text.
    for (QPushButton* mode : {cmdAdd, cmdInsert, cmdReplace})
        mode->setProperty("Tag", QStringLiteral("NOCOLOR"));
    cmdDelete = makeButton(this, "cmdDelete", QStringLiteral("Delete"));
    cmdClearAll = makeButton(this, "cmdClearAll", QStringLiteral("Clear"));

    // The view tabs on the left.
    frTabs = frame(this, "frTabs");
    cmdSongs = makeButton(frTabs, "cmdSongs", LangText(QStringLiteral("Songs")));
    cmdJingles = makeButton(frTabs, "cmdJingles", LangText(QStringLiteral("cmdFindJingles")));
    cmdSpots = makeButton(frTabs, "cmdSpots", QStringLiteral("Spots"));
    cmdSweepers = makeButton(frTabs, "cmdSweepers", LangText(QStringLiteral("lblBrowseSweepers")));
    cmdEvents = makeButton(frTabs, "cmdEvents", LangText(QStringLiteral("chkEvents")));
    cmdFiles = makeButton(frTabs, "cmdFiles", LangText(QStringLiteral("Files")));
    const std::pair<QPushButton*, qint32> tabViews[] = {{cmdSongs, kViewSongs},     {cmdJingles, kViewJingles},
                                                        {cmdSpots, kViewSpots},     {cmdSweepers, kViewSweepers},
                                                        {cmdEvents, kViewEvents},   {cmdFiles, kViewFiles}};
    // The view code is copied into the handler under a new name; the loop's own variable would be
    // gone by the time of a click.
    for (auto [button, view] : tabViews)
        connect(button, &QPushButton::clicked, this, [this, v = view] { skipOnError(kQuiet, [&] { ShowView(v); }); });

    // The lists, one over the other; the songs' group-by box stands over its list while shown.
    auto grid = [this](const char* name, bool songs) {
        auto* g = new ui::DataGrid(this);
        g->setObjectName(QLatin1String(name));
        addStyles(g, songs);
        g->setSortable(true);
        return g;
    };
    grpSongs = new GridGroupStrip(this);
    grpSongs->setObjectName(QStringLiteral("grpSongs"));
    grdSongs = grid("grdSongs", true);
    grdJingles = grid("grdJingles", false);
    grdSpots = grid("grdSpots", false);
    grdSweepers = grid("grdSweepers", false);
    grdEvents = grid("grdEvents", false);
    grpSongs->attach(grdSongs);
    grdFiles = new onair::ctlFileBrowser(this);
    grdFiles->setObjectName(QStringLiteral("grdFiles"));

    // Search and filters below the lists.
    frSearchControls = frame(this, "frSearchControls");
    frSearchFields = frame(frSearchControls, "frSearchFields");
    label(frSearchFields, "lblSearchFor", QStringLiteral("Search For:"));
    cboSearchFields = makeList(frSearchFields, "cboSearchFields");
    txtSearch = new QLineEdit(frSearchFields);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = makeButton(frSearchFields, "cmdSearch", QStringLiteral("SEARCH"));
    cmdSuperSearch = makeButton(frSearchFields, "cmdSuperSearch", QStringLiteral("SuperSearch"), true);
    lblRecordCount = label(frSearchFields, "lblRecordCount", QStringLiteral("0000 Records"));
    // The count is the browser's own: a host's translation would put the design text back over
    // it (Tag 1000 keeps a caption).
    lblRecordCount->setProperty("Tag", 1000);
    cmdReset = makeButton(frSearchControls, "cmdReset", QStringLiteral("Reset"));
    cmdNewAdditions =
        makeButton(frSearchControls, "cmdNewAdditions", QStringLiteral("Show Only New Additions"), true);

    frViewSongs = frame(frSearchControls, "frViewSongs");
    label(frViewSongs, "lblFilterOfView", QStringLiteral("Filter Of View:"));
    cboCat1 = makeList(frViewSongs, "cboCat1");
    cboCat2 = makeList(frViewSongs, "cboCat2");
    cboCat3 = makeList(frViewSongs, "cboCat3");
    cboDating = makeList(frViewSongs, "cboDating");
    cboPriorities = makeList(frViewSongs, "cboPriorities");
    cboProperties = makeList(frViewSongs, "cboProperties");
    frViewJingles = frame(frSearchControls, "frViewJingles");
    cboJinCategories = makeList(frViewJingles, "cboJinCategories");
    frViewSpots = frame(frSearchControls, "frViewSpots");
    cboAdCategories = makeList(frViewSpots, "cboAdCategories");
    cboAdCompanies = makeList(frViewSpots, "cboAdCompanies");
    cboOccupations = makeList(frViewSpots, "cboOccupations");
    frViewSweepers = frame(frSearchControls, "frViewSweepers");
    cboSweeperOrVT = makeList(frViewSweepers, "cboSweeperOrVT");
    cboVTNames = makeList(frViewSweepers, "cboVTNames");
    label(frViewSweepers, "lblPlaceOfSweeper", QStringLiteral("Position:"));
    cboSweeperPosition = makeList(frViewSweepers, "cboSweeperPosition");
    frViewEvents = frame(frSearchControls, "frViewEvents");
    cboEventCategories = makeList(frViewEvents, "cboEventCategories");
    frViewFiles = frame(frSearchControls, "frViewFiles");
    cboFolderPresets = makeList(frViewFiles, "cboFolderPresets");
    cmdEditPresetFolders = makeButton(frViewFiles, "cmdEditPresetFolders", QStringLiteral("Edit Folder Presets"));

    // The preview player along the bottom, the exit button in the corner.
    bnIndexPreviewer = new bnStudioPlayer(this);
    bnIndexPreviewer->setObjectName(QStringLiteral("bnIndexPreviewer"));
    cmdExitPlaylist = makeButton(this, "cmdExitPlaylist", QStringLiteral("EXIT"));

    resizeToTwips(this, kDesignWidth, kDesignHeight);
    // Looks the controls up by name, so it has to follow the creation of all of them. The browser
    // is brought to its design size first because the places and anchors are given for that size.
    placeControls(this, kPlaces, &m_anchors);

    mnSongSelections = new QMenu(LangText(QStringLiteral("Songs")), this);
    mnShowGroups = mnSongSelections->addAction(QStringLiteral("Show Groupings"));
    mnShowGroups->setCheckable(true);
    mnExpandGroups = mnSongSelections->addAction(QStringLiteral("Expand Groups"));
    mnCollapseGroups = mnSongSelections->addAction(QStringLiteral("Collapse Groups"));

    // --- Handlers --------------------------------------------------------------------------
    connect(cmdSearch, &QPushButton::clicked, this, [this] { searchClicked(); });
    // SuperSearch and the new additions button are toggles. Qt flips the check mark before it
    // sends clicked, so the query started here already reads the new state.
    connect(cmdSuperSearch, &QPushButton::clicked, this, [this] { searchClicked(); });
    connect(cmdNewAdditions, &QPushButton::clicked, this, [this] { searchClicked(); });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { searchClicked(); });
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    // The activated signal comes from the user's choice only, also when the same entry is picked
    // again, which repeats the search. The text and field are then stored for the view, so that
    // ShowView can restore them later.
    connect(cboSearchFields, &QComboBox::activated, this, [this] {
        if (!cboSearchFields->isEnabled()) return;
        searchClicked();
        ViewSearch[size_t(CurrentView & 15)] = {txtSearch->text(), cboSearchFields->currentIndex()};
    });
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        skipOnError(kQuiet, [&] {
            // The lists are refilled silently, the text is emptied silently and the toggle is
            // cleared before the single query at the end, so that it sees every control in its
            // reset state.
            FillCombos(false);
            // Emptied while disabled, so that the instant search does not add a second query.
            txtSearch->setEnabled(false);
            txtSearch->clear();
            txtSearch->setEnabled(true);
            ViewSearch[size_t(CurrentView & 15)].text.clear();
            cmdNewAdditions->setChecked(false);
            runQuery(false);
        });
    });
    for (QComboBox* list : {cboCat1, cboCat2, cboCat3, cboDating, cboPriorities, cboProperties, cboJinCategories,
                            cboAdCategories, cboAdCompanies, cboOccupations, cboVTNames, cboEventCategories,
                            cboFolderPresets})
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { filterChanged(list); });
    connect(cboSweeperOrVT, &QComboBox::currentIndexChanged, this, [this] {
        if (!cboSweeperOrVT->isEnabled()) return;
        skipOnError(kQuiet, [&] {
            const bool voices = cboSweeperOrVT->currentIndex() > 0;
            // Sweepers and voice tracks share a tab, a panel and a grid; this list alone tells
            // them apart, with entry 0 for sweepers. The voice names can be chosen only while
            // voice tracks are listed.
            CurrentView = voices ? kViewVoiceTracks : kViewSweepers;
            cboVTNames->setEnabled(voices);
            runQuery(false);
        });
    });
    connect(cboSweeperPosition, &QComboBox::currentIndexChanged, this, [this] {
        // There is no test for a disabled list here, unlike in the filter handlers: an entry set
        // while FillCombos fills the list also has to reach SweeperPosition, which the studio
        // reads directly.
        skipOnError(kQuiet, [&] { SweeperPosition = qint16(PlaceOfSweeper()); });
    });
    connect(cmdEditPresetFolders, &QPushButton::clicked, this, [this] { cmdEditPresetFolders_Click(); });

    // The mode numbers are part of EnterClicked and must agree with UpdateEnterStatus: 0 adds, 1
    // replaces and 2 inserts.
    const std::pair<QPushButton*, qint32> modes[] = {{cmdAdd, 0}, {cmdReplace, 1}, {cmdInsert, 2}};
    for (auto [button, mode] : modes)
        connect(button, &QPushButton::clicked, this, [this, m = mode] {
            EnterMode = m;
            UpdateEnterStatus();
        });
    connect(cmdEnter, &QPushButton::clicked, this, [this] { MakeEnterEvent(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { emit DeleteClicked(); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { emit ClearClicked(); });
    connect(cmdExitPlaylist, &QPushButton::clicked, this, [this] {
        // The preview is faded before the signal goes out, because the host's handler may put the
        // browser away.
        skipOnError(kQuiet, [&] { bnIndexPreviewer->PleaseFadeOut(15, true); });
        emit ExitPlaylistClicked();
    });

    // Clicks preview, double clicks hand over; the sweepers grid's file is column 5 for voices.
    const std::pair<ui::DataGrid*, int> previews[] = {
        {grdSongs, songcol::kFile}, {grdJingles, 6}, {grdSpots, 6}, {grdEvents, 6}};
    for (auto [g, column] : previews) {
        // The column is the place of fldFilename in the view's SELECT, counted from 1. For jingles
        // the order is AUID, author, title, duration, properties, file, hence 6. A field added
        // before it in browserQuery has to be followed here and in layOutGrid.
        connect(g, &ui::DataGrid::clicked, this, [this, g = g, c = column] { previewRow(g, c); });
        connect(g, &ui::DataGrid::doubleClicked, this, [this] { MakeEnterEvent(); });
    }
    connect(grdSweepers, &ui::DataGrid::clicked, this,
            [this] { previewRow(grdSweepers, cboSweeperOrVT->currentIndex() > 0 ? 5 : 6); });
    connect(grdSweepers, &ui::DataGrid::doubleClicked, this, [this] { MakeEnterEvent(); });
    grdFiles->FileSelected = [this](const QString& file) {
        skipOnError(kQuiet, [&] {
            SelectedFile = ServerFile(file);
            bnIndexPreviewer->PreLoadFile(file);
        });
    };
    grdFiles->FileEntered = [this](const QString&) { MakeEnterEvent(); };

    connect(grdSongs, &ui::DataGrid::mousePressed, this, [this](Qt::MouseButton button, int, int) {
        if (button == Qt::RightButton) mnSongSelections->popup(QCursor::pos());
    });
    connect(mnShowGroups, &QAction::triggered, this, [this](bool on) {
        skipOnError(kQuiet, [&] {
            // On is stored as -1 and off as 0; the constructor takes any value other than 0 as on.
            GenProperties.ShowGroupings() = on ? -1 : 0;
            SaveProperties();
            setShowGroupings(on);
        });
    });
    connect(mnExpandGroups, &QAction::triggered, this, [this] { grdSongs->expandAllGroups(); });
    connect(mnCollapseGroups, &QAction::triggered, this, [this] { grdSongs->collapseAllGroups(); });
    // Expanding and collapsing mean something only while the groupings are shown.
    connect(mnSongSelections, &QMenu::aboutToShow, this, [this] {
        mnExpandGroups->setEnabled(mnShowGroups->isChecked());
        mnCollapseGroups->setEnabled(mnShowGroups->isChecked());
    });

    grdSongs->setRowFormat([this](ui::GridRowFormat& row) { formatSongRow(row); });
    // The main column (the one that names the item) in the "Artist" style, the duration in the
    // "Duration" style and as a time; for voice tracks the title is the main column.
    auto durations = [this](ui::DataGrid* g, bool intro, int main) {
        g->setRowFormat([this, g, intro, main](ui::GridRowFormat& row) {
            skipOnError(kQuiet, [&] {
                // Read anew for each row, since the same grid and formatter serve sweepers and
                // voice tracks and the choice can change after the formatter is set.
                const bool voices = g == grdSweepers && cboSweeperOrVT->currentIndex() > 0;
                row.setCellStyle(voices ? 3 : main, QStringLiteral("Artist"));
                row.setCellStyle(4, QStringLiteral("Duration"));
                row.setCellText(4, StringManipulation::SecondsToText(row.value(4).toDouble()));
                // Only the jingles' SELECT has the intro position as column 7. For spots that
                // column is the occupation, so the flag must stay off there.
                if (intro) row.setCellText(7, StringManipulation::SecondsToText(row.value(7).toDouble()));
            });
        });
    };
    durations(grdJingles, true, 3);
    durations(grdSpots, false, 3);
    durations(grdSweepers, false, 2);
    durations(grdEvents, false, 3);
}

// --- Set-up and lists ------------------------------------------------------------------------

void bnPlaylistEditor::InitializeControl(bool) {
    // Forgetting the loaded views has to precede ShowView below, which starts a query only for a
    // view not marked as loaded. The filter lists are also filled before it, because that query
    // reads them.
    skipOnError(kQuiet, [&] { ViewLoaded.fill(false); });
    skipOnError(kQuiet, [&] { ViewCountText.fill(QString()); });
    skipOnError(kQuiet, [&] { FillCombos(false); });
    skipOnError(kQuiet, [&] {
        EnterMode = 0;
        UpdateEnterStatus();
    });
    skipOnError(kQuiet, [&] {
        // Set before the call because ShowView first stores the text in the search box under
        // CurrentView; that way it is stored under the songs and comes straight back.
        CurrentView = kViewSongs;
        ShowView(kViewSongs);
    });
    skipOnError(kQuiet, [&] { bnIndexPreviewer->initSound(-1, 1, QStringLiteral("Diduzudovo Browser")); });
}

void bnPlaylistEditor::FillCombos(bool resetOnly) {
    // One filter list to fill: its kind and leading entry for FillCombo, whether it follows
    // resetOnly, and whether the default entry is left out.
    struct Fill {
        QComboBox* list;
        qint32 kind;
        qint32 leading;
        bool flag;
        bool leaveOutDefault;
    };
    const Fill fills[] = {
        {cboCat1, kCat1, kLeadAll, true, true},
        {cboCat2, kCat2, kLeadAll, true, true},
        {cboCat3, kCat3, kLeadAll, true, true},
        {cboDating, kYears, kLeadAll, true, true},
        {cboProperties, kProperties, kLeadAll, true, false},
        {cboPriorities, kPriorities, kLeadAll, true, false},
        {cboJinCategories, kJingleCategories, kLeadAll, true, false},
        {cboAdCategories, kAdCategories, kLeadAll, true, false},
        {cboAdCompanies, kAdCompanies, kLeadAll, true, false},
        {cboOccupations, kOccupations, kLeadAll, true, false},
    };
    // Each list is filled as a step of its own, so one that fails is reported and the others are
    // still filled.
    auto step = [](auto&& body) {
        runStep(kFillCombos, body, [](const QString& description, QAnyStringView) {
            ReportError(QLatin1String(kFillCombos) + QLatin1Char('\r') + description);
        });
    };
    // Each list is disabled while it fills, so its change handler runs no query.
    auto filled = [&](QComboBox* list, qint32 kind, qint32 leading, bool reset, bool leaveOut) {
        step([&] {
            // The guard on the next line enables the list again even when FillCombo throws;
            // otherwise one failure would leave the list unusable and its changes ignored.
            list->setEnabled(false);
            const auto enable = qScopeGuard([list] { list->setEnabled(true); });
            FillCombo(list, kind, leading, reset, leaveOut);
        });
    };
    for (const Fill& f : fills) filled(f.list, f.kind, f.leading, f.flag && resetOnly, f.leaveOutDefault);
    step([&] {
        cboSweeperOrVT->setEnabled(false);
        const auto enable = qScopeGuard([this] { cboSweeperOrVT->setEnabled(true); });
        cboSweeperOrVT->clear();
        cboSweeperOrVT->addItem(LangText(QStringLiteral("lblBrowseSweepers")));
        cboSweeperOrVT->addItem(LangText(QStringLiteral("lblVoiceTracks")));
        cboSweeperOrVT->setCurrentIndex(0);
    });
    filled(cboSweeperPosition, kSweeperPlaces, kLeadNone, false, false);
    filled(cboVTNames, kVoices, kLeadAll, resetOnly, false);
    // Has to follow the filling of the voice names, whose guard always enables the list at its
    // end, whatever view is shown.
    step([&] { cboVTNames->setEnabled(CurrentView == kViewVoiceTracks); });
    filled(cboEventCategories, kEventCategories, kLeadAll, resetOnly, false);
    filled(cboSearchFields, kSearchFields, kLeadNone, false, false);
    step([&] {
        // The field list has just been filled again, so the field index stored for each view goes
        // back to the first entry. The stored search texts stay.
        for (SearchState& s : ViewSearch) s.field = 0;
    });
    filled(cboFolderPresets, kFolderPresets, kLeadPleaseSelect, false, false);
}

void bnPlaylistEditor::UpdateEnterStatus() {
    const std::pair<QPushButton*, qint32> modes[] = {{cmdAdd, 0}, {cmdReplace, 1}, {cmdInsert, 2}};
    for (auto [button, mode] : modes) {
        paint(button, EnterMode == mode ? kModeOn : kModeOff);
        // Read again after paint(), which has just set a new palette; changing an older copy would
        // lose the background colour.
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, kWhite);
        button->setPalette(p);
    }
    // Add is the only checkable button of the three. A click on it while mode 0 is already active
    // would switch its check mark off, and this puts it back.
    cmdAdd->setChecked(EnterMode == 0);
}

// --- What the host keeps -------------------------------------------------------------------

// One key per host window, so the studio's browser and the editor's keep their own values.
QString bnPlaylistEditor::propertiesKey() const {
    // The key is worked out at each call from the host's object name. The constructor already
    // reads through it, so a host has to name itself before it creates the browser, or later
    // writes go to another key.
    const QWidget* host = parentWidget() ? window() : this;
    return RegistryRootKey() + QStringLiteral("\\Controls\\") + host->objectName() +
           QStringLiteral(".bnPlaylistEditor");
}

void bnPlaylistEditor::readProperties() {
    // Marks the changes made below as loaded values: while it is set, writeProperty stores nothing
    // and changeEvent tells the host nothing. The guard clears it on every way out.
    m_readingProperties = true;
    const auto done = qScopeGuard([this] { m_readingProperties = false; });
    skipOnError(kQuiet, [&] {
        const QString key = propertiesKey();
        PlaceOfSweeperValue =
            qint32(dbaccess::leadingNumber(SettingsRegistry().GetValue(key, QStringLiteral("PlaceOfSweeper"), 0)));
        const bool enabled =
            dbaccess::leadingNumber(SettingsRegistry().GetValue(key, QStringLiteral("Enabled"), -1)) != 0;
        setEnabled(enabled);
        // The state that changeEvent compares with, so that only a real change from the loaded
        // value is announced.
        m_ownEnabled = enabled;
    });
}

// A value equal to its default is left out, as a new control takes the defaults.
void bnPlaylistEditor::writeProperty(const QString& name, qint32 value, qint32 defaultValue) {
    if (m_readingProperties) return;
    skipOnError(kQuiet, [&] {
        // With a default of 0, the value 0 removes the stored entry and the value 2 is written as
        // 2. Reading a missing entry yields the default again, so both cases come back unchanged.
        if (value == defaultValue)
            SettingsRegistry().DeleteValue(propertiesKey(), name);
        else
            SettingsRegistry().SetValue(propertiesKey(), name, value, REG_DWORD);
    });
    emit propertyChanged(name);
}

void bnPlaylistEditor::setPlaceOfSweeper(qint32 value) {
    PlaceOfSweeperValue = value;
    writeProperty(QStringLiteral("PlaceOfSweeper"), value, 0);
}

void bnPlaylistEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The host hears of the control's own state, not of one its own disabling lends it. The
    // state is not written to the store: a browser disabled for a moment at run time must not
    // start disabled the next time.
    if (event->type() != QEvent::EnabledChange) return;
    // Qt sets this attribute when the widget itself is disabled, not when it is merely inside a
    // disabled parent. If the host disables its whole window, own stays true and no signal is
    // sent.
    const bool own = !testAttribute(Qt::WA_ForceDisabled);
    if (own == m_ownEnabled || m_readingProperties) return;
    m_ownEnabled = own;
    emit propertyChanged(QStringLiteral("Enabled"));
}

// The number behind the chosen sweeper position, or 0 when the list has no choice. Index 0 counts
// as a real entry because the list is filled without a leading one.
qint32 bnPlaylistEditor::PlaceOfSweeper() const {
    const int i = cboSweeperPosition->currentIndex();
    return i >= 0 ? ItemData(cboSweeperPosition, i) : 0;
}

void bnPlaylistEditor::setShowGroupings(bool on) {
    grpSongs->setVisible(on);
    // Without the box the user could no longer take a grouping away, so hiding it also ends the
    // grouping; column 0 means none.
    if (!on && grdSongs->groupColumn() != 0) grdSongs->setGroupColumn(0);
    // The box takes the top of the songs' place, which the other lists keep whole.
    const QRect place = grdJingles->geometry();
    const int box = on ? grpSongs->height() : 0;
    // The jingles list serves as the measure because it is never shortened, so repeated calls do
    // not shrink the songs list further. With a place 300 high and a box of 26, the songs start 26
    // lower and are 274 high.
    grdSongs->setGeometry(place.x(), place.y() + box, place.width(), place.height() - box);
    m_anchors.Item(grdSongs)->SetAnchors(kAnchorSize, kAnchorSize);
}

// --- Queries ---------------------------------------------------------------------------------

BrowserFilter bnPlaylistEditor::currentFilter(bool limitTo20) const {
    // Reads the controls of all views at once; browserQuery picks out the ones its view uses.
    // Nothing is cached, so a query that had to wait still sees the latest state of the controls.
    BrowserFilter f;
    f.searchText = txtSearch->text();
    f.searchField = cboSearchFields->currentIndex();
    f.superSearch = cmdSuperSearch->isChecked();
    f.newAdditions = cmdNewAdditions->isChecked();
    f.newAdditionsRows = GenProperties.NewlyAddedSongs;
    f.limitTo20 = limitTo20;
    f.cat1 = chosenNumber(cboCat1);
    f.cat2 = chosenNumber(cboCat2);
    f.cat3 = chosenNumber(cboCat3);
    // The "all" entry has to become -1 and not 0, because 0 asks for the songs without a year.
    f.year = cboDating->currentIndex() > 0 ? ItemData(cboDating, cboDating->currentIndex()) : -1;
    // The priority is the position in the list itself, not the number stored with the entry: the
    // second entry after "all" gives 2.
    f.priority = cboPriorities->currentIndex() > 0 ? cboPriorities->currentIndex() : 0;
    f.property = chosenText(cboProperties);
    f.jingleCategory = chosenText(cboJinCategories);
    f.adCategory = chosenText(cboAdCategories);
    f.adCompany = chosenNumber(cboAdCompanies);
    f.occupation = chosenText(cboOccupations);
    f.voiceName = chosenText(cboVTNames);
    f.eventCategory = chosenText(cboEventCategories);
    f.now = Clock::nowOle().value();
    return f;
}

void bnPlaylistEditor::RunSQL(QString& searchText, bool limitTo20) {
    // The caller's text is replaced by the pattern, for its information only; the query builds its
    // own from the same controls.
    searchText = browserSearchPattern(txtSearch->text(), cmdSuperSearch->isChecked());
    runQuery(limitTo20);
}

void bnPlaylistEditor::runQuery(bool limitTo20) {
    if (m_running) {
        // Its yields let a click in: the latest request runs once after the current one.
        m_pending = limitTo20;
        return;
    }
    // The guard matters as much as the flag: were the flag to stay set after an exception, every
    // later request would only be noted and never run.
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    // Lets waiting key strokes and painting through before the query blocks the window. A request
    // made meanwhile finds m_running set and is noted, so the controls are read once for the run
    // below and once more for the noted one.
    QCoreApplication::processEvents();
    runView(limitTo20);
    while (m_pending) {
        const bool next = *m_pending;
        // Cleared before the run, so that a request arriving during it is kept for the next turn
        // of the loop. If two arrive, first without and then with the limit of 20, only the second
        // is run.
        m_pending.reset();
        runView(next);
    }
}

// The grid that shows a view, or null for the files view and unknown codes, which callers have to
// test. Sweepers and voice tracks give the same grid.
ui::DataGrid* bnPlaylistEditor::gridOf(qint32 view) const {
    switch (view) {
        case kViewSongs: return grdSongs;
        case kViewJingles: return grdJingles;
        case kViewSpots: return grdSpots;
        case kViewSweepers:
        case kViewVoiceTracks: return grdSweepers;
        case kViewEvents: return grdEvents;
        default: return nullptr;
    }
}

void bnPlaylistEditor::runView(bool limitTo20) {
    qint32 view = CurrentView;
    // The shared tab passes the sweepers' code, so the list beside it decides which of the two
    // statements is run.
    if (view == kViewSweepers || view == kViewVoiceTracks)
        view = cboSweeperOrVT->currentIndex() > 0 ? kViewVoiceTracks : kViewSweepers;
    if (view == kViewFiles) {
        skipOnError(kQuiet, [&] { listFolder(); });
    } else if (ui::DataGrid* grid = gridOf(view)) {
        const bool ok = runStep(
            kQuiet,
            [&] {
                const auto query = browserQuery(view, currentFilter(limitTo20));
                if (!query) return;
                QString error;
                ++m_queriesRun;
                if (view == kViewSongs) grid->setVisible(false);
                // Shows the songs again on success and failure alike, but only if they are still
                // the current view; otherwise they would appear on top of the list the user has
                // changed to.
                const auto show = qScopeGuard([&] {
                    if (view == kViewSongs) grid->setVisible(CurrentView == kViewSongs);
                });
                // A refused statement is turned into an exception so that it ends in the same
                // handler as any other failure: the search box turns red and the count gives way
                // to the invalid search text.
                if (!grid->bind(MainConnection().database(), *query, &error))
                    throw std::runtime_error(error.toStdString());
                QString word;
                switch (view) {
                    case kViewSongs: word = QStringLiteral("Songs"); break;
                    case kViewJingles: word = QStringLiteral("cmdFindJingles"); break;
                    case kViewSpots: word = QStringLiteral("cmdFindSpots"); break;
                    case kViewSweepers: word = QStringLiteral("lblBrowseSweepers"); break;
                    case kViewVoiceTracks: word = QStringLiteral("lblVoiceTracks"); break;
                    default: word = QStringLiteral("chkEvents"); break;
                }
                if (view == kViewSongs && grid->rowCount() == 1) word = QStringLiteral("Song");
                setCountText(QString::number(grid->rowCount()) + QLatin1Char(' ') + LangText(word));
                // The layout follows the binding because it addresses the columns of the result,
                // and it comes before the view is marked as loaded, so a layout that fails leaves
                // the view to be queried again.
                layOutGrid(view);
                ViewLoaded[size_t(view == kViewVoiceTracks ? kViewSweepers : view)] = true;
            },
            [this](const QString&, QAnyStringView) { searchFailed(); });
        // Leaves before the box is painted white below, so the mark of a failed search stays until
        // a later run succeeds.
        if (!ok) return;
    }
    frSearchFields->setAutoFillBackground(false);
    paint(txtSearch, kWhite);
}

void bnPlaylistEditor::searchFailed() {
    paint(txtSearch, kInvalid);
    setCountText(kInvalidSearch);
}

void bnPlaylistEditor::setCountText(const QString& text) {
    lblRecordCount->setText(text);
    // Kept for each view as well, because a return to a loaded view starts no query and ShowView
    // then takes the count from here.
    ViewCountText[size_t(CurrentView & 15)] = text;
}

void bnPlaylistEditor::listFolder() {
    QString folder;
    if (cboFolderPresets->currentIndex() > 0) {
        db::Query q(MainConnection(), QStringLiteral("SELECT fldFolderRoot FROM tblAudioFilePresets WHERE AUID = :id"));
        q.bind(QStringLiteral(":id"), ItemData(cboFolderPresets, cboFolderPresets->currentIndex()));
        if (q.exec() && q.next()) {
            folder = ServerFile(q.value(0).isNull() ? QString() : q.value(0).toString());
        } else {
            setCountText(QString());
            return;  // the preset is gone: nothing is listed anew
        }
    }
    // The files view has no statement: the search text goes to the file list itself. Without a
    // chosen preset the folder is empty. The count is cleared as well, since no number of files is
    // worked out here.
    grdFiles->LoadDirectory(folder, txtSearch->text().trimmed());
    setCountText(QString());
}

void bnPlaylistEditor::layOutGrid(qint32 view) {
    ui::DataGrid* g = gridOf(view);
    // A grid bound while hidden has no width of its own yet: the browser's width stands for it.
    const int tenth = qMax(120, qMax(g->width(), width()) / 10);
    auto hide = [g](std::initializer_list<int> columns) {
        for (int c : columns) g->setColumnVisible(c, false);
    };
    auto caption = [g](int column, const QString& text) { g->setColumnCaption(column, text); };
    auto main = [&](int column, int duration) {
        g->setColumnWidth(column, tenth);
        g->setColumnWidth(duration, 70);
    };
    switch (view) {
        case kViewSongs: {
            // Hidden, not left out of the statement: the key and file are needed for hand-over and
            // preview, and formatSongRow reads the second and third category and the automatic
            // flag from columns 11, 12 and 14.
            hide({1, 6, 11, 12, 14});
            main(2, 4);
            g->setColumnWidth(3, tenth);
            const std::pair<int, const char*> captions[] = {
                {2, "Artist"},   {3, "Title"},          {4, "Duration"},         {5, "Category"},
                {7, "lblAlbum"}, {8, "lblIEntryDate"},  {9, "lblLastBroadcast"}, {10, "lblIntro"},
                {13, "Properties"}, {15, "lblYear"},    {17, "Stixourgos"},      {18, "Sinthetis"}};
            for (auto [c, key] : captions) caption(c, LangText(QLatin1String(key)));
            caption(16, QStringLiteral("BPM"));
            skipOnError(kQuiet, [&] {
                const std::pair<int, QComboBox*> lists[] = {{5, cboCat1}, {11, cboCat2}, {12, cboCat3}};
                for (auto [c, list] : lists) {
                    // Gives the grid names for the category numbers. Number 0 gets a blank, and
                    // the loop starts at 1 to pass over the list's "all" entry. The lists have to
                    // be filled by then, or the columns have no names to show.
                    QVector<ui::GridValueItem> items{{0, QStringLiteral(" ")}};
                    for (int i = 1; i < list->count(); ++i) items.push_back({ItemData(list, i), list->itemText(i)});
                    g->setColumnValueList(c, items);
                }
            });
            break;
        }
        case kViewJingles:
        case kViewSpots:
        case kViewEvents: {
            hide(view == kViewSpots ? std::initializer_list<int>{1, 6, 7, 8, 9} : std::initializer_list<int>{1, 6});
            main(3, 4);
            g->setColumnWidth(2, tenth);
            if (view == kViewJingles) {
                const std::pair<int, const char*> captions[] = {{2, "Author"}, {3, "Title"}, {4, "Duration"}, {5, "Category"}};
                for (auto [c, key] : captions) caption(c, LangText(QLatin1String(key)));
                caption(7, QStringLiteral("Intro"));
            } else if (view == kViewSpots) {
                const std::pair<int, const char*> captions[] = {{2, "Title"}, {3, "Alias"}, {4, "Duration"}, {5, "Category"}};
                for (auto [c, key] : captions) caption(c, LangText(QLatin1String(key)));
            } else {
                const std::pair<int, const char*> captions[] = {{2, "Author"}, {3, "Title"}, {4, "Duration"}, {5, "lblProperties"}};
                for (auto [c, key] : captions) caption(c, LangText(QLatin1String(key)));
            }
            break;
        }
        case kViewSweepers: {
            // The two layouts of this grid hide different columns, so all are shown first. Column
            // 5 is hidden for voice tracks as their file, but holds the properties of a sweeper.
            for (int c = 1; c <= g->columnCount(); ++c) g->setColumnVisible(c, true);
            hide({1, 6});
            main(2, 4);
            const std::pair<int, const char*> captions[] = {{2, "Title"}, {3, "Author"}, {4, "Duration"}, {5, "Properties"}};
            for (auto [c, key] : captions) caption(c, LangText(QLatin1String(key)));
            // Undoes the grouping by name that the voice track layout sets on the same grid.
            g->setGroupColumn(0);
            break;
        }
        case kViewVoiceTracks: {
            for (int c = 1; c <= g->columnCount(); ++c) g->setColumnVisible(c, true);
            hide({1, 2, 5});
            main(3, 4);
            const std::pair<int, const char*> captions[] = {{2, "Name"}, {3, "Title"}, {4, "Duration"}};
            for (auto [c, key] : captions) caption(c, LangText(QLatin1String(key)));
            g->setGroupColumn(2);
            break;
        }
        default:
            break;
    }
    // Position 0 means no row, and MakeEnterEvent hands nothing over from there, so a filled list
    // starts on its first row.
    if (g->rowCount() > 0 && g->currentPosition() == 0) g->setCurrentPosition(1);
}

QString bnPlaylistEditor::categoryText(QComboBox* list, const QVariant& id) const {
    // Category 0 and a number no longer in the list both give an empty text, so the caller can
    // leave that level out. The search starts at 1 because entry 0 is "all".
    const qint32 wanted = qint32(dbaccess::leadingNumber(id));
    if (wanted == 0) return QString();
    for (int i = 1; i < list->count(); ++i)
        if (ItemData(list, i) == wanted) return list->itemText(i);
    return QString();
}

void bnPlaylistEditor::formatSongRow(ui::GridRowFormat& row) {
    // Each step on its own: a failing one is reported once and the row is drawn as far as it got.
    auto step = [this](auto&& body) {
        runStep(kQuiet, body, [this](const QString& description, QAnyStringView) {
            if (m_rowFormatReported) return;
            m_rowFormatReported = true;
            ReportError(QStringLiteral("RowFormatError in DatabaseBrowser:") + description);
        });
    };
    using namespace songcol;
    step([&] {
        row.setCellStyle(kArtist, QStringLiteral("Artist"));
        row.setCellStyle(kDuration, QStringLiteral("Duration"));
    });
    step([&] {
        const QVariant automatic = row.value(kEnabledAuto);
        // Only a stated 0 marks the song as frozen; a missing value counts as allowed.
        if (automatic.isValid() && !automatic.isNull() && automatic.toDouble() == 0) {
            row.setCellStyle(kArtist, QStringLiteral("FROZEN"));
            row.setCellStyle(kTitle, QStringLiteral("FROZEN"));
        }
    });
    step([&] {
        if (IgnoreSelectionRestrict) return;
        // With a rest time of 60, a song broadcast 45 minutes ago is marked and one at exactly 60
        // is not. This step comes after the frozen one and sets the same two cells.
        const auto minutes = minutesSince(row.value(kLastBroadcast));
        if (minutes && *minutes < restMinutes()) {
            row.setCellStyle(kTitle, QStringLiteral("PLAYED"));
            row.setCellStyle(kArtist, QStringLiteral("PLAYED"));
        }
    });
    step([&] {
        row.setCellText(kDuration, StringManipulation::SecondsToText(row.value(kDuration).toDouble()));
        row.setCellText(kIntro, StringManipulation::SecondsToText(row.value(kIntro).toDouble()));
    });
    step([&] {
        // The second level in brackets and the third after it; an empty level shows nothing,
        // not a bare "()".
        QString text = categoryText(cboCat1, row.value(songcol::kCat1));
        const QString second = categoryText(cboCat2, row.value(songcol::kCat2));
        const QString third = categoryText(cboCat3, row.value(songcol::kCat3));
        // Rock, Slow and Live become Rock(Slow)Live. Without the second level the result is Rock
        // Live, with a space in place of the brackets, and a third level alone is shown without a
        // leading space.
        if (!second.isEmpty()) text += QLatin1Char('(') + second + QLatin1Char(')');
        if (!third.isEmpty())
            text += (second.isEmpty() && !text.isEmpty() ? QStringLiteral(" ") : QString()) + third;
        row.setCellText(songcol::kCat1, text);
    });
    step([&] {
        row.setCellText(kEntryDate, DateFormat::listCellText(row.value(kEntryDate)));
        row.setCellText(kLastBroadcast, DateFormat::listCellText(row.value(kLastBroadcast)));
    });
    step([&] {
        // Fills the year up to four digits, so a song without a year shows 0000.
        row.setCellText(kYear, QStringLiteral("%1").arg(qint64(dbaccess::leadingNumber(row.value(kYear))), 4, 10,
                                                        QLatin1Char('0')));
    });
}

// --- Views -----------------------------------------------------------------------------------

void bnPlaylistEditor::ShowView(qint32 viewCode) {
    frSearchFields->setAutoFillBackground(false);
    // Has to run before CurrentView changes, as it stores the search of the view being left under
    // that view's code.
    ViewSearch[size_t(CurrentView & 15)] = {txtSearch->text(), cboSearchFields->currentIndex()};
    CurrentView = viewCode;
    // Restoring the view's search starts no query: both controls are disabled meanwhile.
    cboSearchFields->setEnabled(false);
    cboSearchFields->setVisible(true);
    cmdNewAdditions->setVisible(false);
    txtSearch->setEnabled(false);
    // A reference into the stored searches, which is why the text box must be disabled here:
    // setText sends textChanged, and txtSearch_Change would otherwise overwrite this entry with
    // the old field index before the field is restored.
    const SearchState& saved = ViewSearch[size_t(viewCode & 15)];
    txtSearch->setText(saved.text);
    cboSearchFields->setCurrentIndex(saved.field);
    cboSearchFields->setEnabled(true);
    txtSearch->setEnabled(true);

    frSearchFields->setVisible(true);
    const std::tuple<qint32, QFrame*, QWidget*, QPushButton*> views[] = {
        {kViewSongs, frViewSongs, grdSongs, cmdSongs},           {kViewJingles, frViewJingles, grdJingles, cmdJingles},
        {kViewSpots, frViewSpots, grdSpots, cmdSpots},           {kViewSweepers, frViewSweepers, grdSweepers, cmdSweepers},
        {kViewEvents, frViewEvents, grdEvents, cmdEvents},       {kViewFiles, frViewFiles, grdFiles, cmdFiles}};
    for (auto [code, panel, grid, tab] : views) {
        // Voice tracks have no row of their own in the table, so their code shows the sweepers'
        // panel, grid and tab.
        const bool shown = code == viewCode || (code == kViewSweepers && viewCode == kViewVoiceTracks);
        panel->setVisible(shown);
        grid->setVisible(shown);
        paint(tab, shown ? kWhite : kTabOff);
    }
    if (viewCode == kViewSongs) cmdNewAdditions->setVisible(true);
    if (viewCode == kViewSweepers || viewCode == kViewVoiceTracks) {
        // Settled before the count and the loaded mark are looked up below, because both are kept
        // under the final code.
        CurrentView = cboSweeperOrVT->currentIndex() > 0 ? kViewVoiceTracks : kViewSweepers;
        cboVTNames->setEnabled(CurrentView == kViewVoiceTracks);
    }
    if (viewCode == kViewFiles) cboSearchFields->setVisible(false);

    lblRecordCount->setText(ViewCountText[size_t(CurrentView & 15)]);
    // A view already loaded shows its earlier rows without a new query. The files view is not
    // marked by runView, so its folder is listed again at each visit.
    if (!ViewLoaded[size_t(CurrentView & 15)]) runQuery(false);
}

// --- Search handlers -------------------------------------------------------------------------

void bnPlaylistEditor::searchClicked() {
    skipOnError(kQuiet, [&] { runQuery(false); });
}

void bnPlaylistEditor::txtSearch_Change() {
    // The files view waits for an explicit search, since each change of the text would otherwise
    // read the folder again.
    if (CurrentView == kViewFiles || !txtSearch->isEnabled()) return;
    skipOnError(kQuiet, [&] {
        ViewSearch[size_t(CurrentView & 15)] = {txtSearch->text(), cboSearchFields->currentIndex()};
        // Typing fetches at most 20 rows to keep each key stroke quick; once the box is empty
        // again, the whole list is fetched. Pressing Enter or the search button runs without that
        // limit.
        if (GenProperties.InstantSearch == 1) runQuery(!txtSearch->text().isEmpty());
    });
}

void bnPlaylistEditor::filterChanged(QComboBox* list) {
    if (!list->isEnabled()) return;
    skipOnError(kQuiet, [&] { runQuery(false); });
}

void bnPlaylistEditor::cmdEditPresetFolders_Click() {
    skipOnError(kQuiet, [&] {
        onair::frmStudio_FolderPresets dialog(window());
        dialog.exec();
        const double r = onair::frmStudio_FolderPresets::SelectedPresetID;
        // The present choice is noted before the list is refilled, as refilling drops it.
        const qint32 p = chosenNumber(cboFolderPresets);
        auto refill = [this] {
            cboFolderPresets->setEnabled(false);
            const auto enable = qScopeGuard([this] { cboFolderPresets->setEnabled(true); });
            FillCombo(cboFolderPresets, kFolderPresets, kLeadPleaseSelect, false);
        };
        auto select = [this](qint32 id) {
            for (int i = 1; i < cboFolderPresets->count(); ++i)
                if (ItemData(cboFolderPresets, i) == id) {
                    cboFolderPresets->setCurrentIndex(i);
                    return true;
                }
            return false;
        };
        if (r != 0) refill();
        // The list is enabled at this point, so choosing the preset runs filterChanged, which
        // lists its folder; nothing more is left to do.
        if (r > 0 && select(qint32(r))) return;
        if (r == -1) {
            // Disabled this time: the earlier choice is only put back into the refilled list, and
            // its folder should not be listed a second time. If that preset is no longer there,
            // the file list is loaded with an empty folder below.
            cboFolderPresets->setEnabled(false);
            const bool found = select(p);
            cboFolderPresets->setEnabled(true);
            if (found) return;
        }
        grdFiles->LoadDirectory(QString(), QString());
    });
}

// --- Hand-over and preview -------------------------------------------------------------------

void bnPlaylistEditor::MakeEnterEvent() {
    skipOnError(kQuiet, [&] {
        // Read at every hand-over, so a changed setting takes effect in a browser that is already
        // open.
        const double restrict = dbaccess::leadingNumber(SettingsRegistry().GetValue(
            RegistryRootKey() + QStringLiteral("\\General Properties"), QStringLiteral("User Selection Restrict"),
            QStringLiteral("0")));
        QVariant item;
        if (CurrentView == kViewFiles) {
            // A file has no key, so -1 goes out in its place and the host takes the path from
            // SelectedFile.
            item = QVariant::fromValue<qint16>(-1);
        } else {
            ui::DataGrid* grid = gridOf(CurrentView);
            // An empty list, or a group row, hands nothing over.
            if (!grid || grid->rowCount() == 0 || grid->currentPosition() == 0) return;
            // Column 1 is AUID in every view's statement, so one line serves all grids.
            item = grid->currentValue(1);
            if (CurrentView == kViewSongs && restrict == 1 && !IgnoreSelectionRestrict) {
                const auto minutes = minutesSince(grid->currentValue(songcol::kLastBroadcast));
                if (minutes && *minutes < restMinutes()) {
                    QString text = LangText(QStringLiteral("msgCannotAddHighlightedTrack"));
                    // The message names the minutes still to wait: with a rest time of 60 and a
                    // broadcast 45 minutes ago it says 15.
                    text.replace(QStringLiteral("/a"), QString::number(restMinutes() - *minutes));
                    ShowMessageBox(text, QString(), MsgIcon::Exclamation);
                    return;
                }
            }
        }
        emit EnterClicked(EnterMode, CurrentView, item);
    });
}

void bnPlaylistEditor::previewRow(ui::DataGrid* grid, int fileColumn) {
    skipOnError(kQuiet, [&] {
        // Position 0 is a group row or no row at all and has no file, so the player keeps what it
        // has.
        if (grid->currentPosition() == 0) return;
        const QString file = ServerFile(StringManipulation::NoQuotesText(grid->currentValue(fileColumn)));
        bnIndexPreviewer->PreLoadFile(file);
    });
}

void bnPlaylistEditor::LoadAndPlay(const QString& file) {
    skipOnError(kQuiet, [&] {
        // The path goes to the player as given, without the ServerFile step that previewRow
        // applies, so the caller has to pass one the player can open.
        bnIndexPreviewer->PreLoadFile(file);
        bnIndexPreviewer->Play();
    });
}

void bnPlaylistEditor::StopAudioPlayback() {
    skipOnError(kQuiet, [&] {
        bnIndexPreviewer->StopPlay();
        // The name is emptied only after playback has stopped, which leaves the player without a
        // file.
        bnIndexPreviewer->setFilename(QString());
    });
}

bool bnPlaylistEditor::ResyncMusicData(const QVariant& song) {
    return guardedOr(kQuiet, false, [&] {
        if (!grdSongs->isBound()) return false;
        // Reads one row again by its key and does not repeat the search, so the studio can show a
        // song as just played while the user's list stays as it is. The result is false when the
        // songs were never bound or the step fails.
        grdSongs->refreshBookmark(QVariant(qint64(dbaccess::leadingNumber(song))));
        return true;
    });
}

}  // namespace brivon::playlists
