/*
 * Edits one clock, the ordered list of entries with minute marks that a day plan can play, and
 * writes it back to the database. The tab pages offer the choices; GetCurrentFilterString turns
 * the page in front into a rule text, and PutEntryToGrid stores it with a caption and a kind in
 * ClockEntries. That table is the working copy: row 0 is a placeholder, and the entry grid reads
 * the rows from 1 on through a callback, so refreshEntries has to follow a change. GetClock loads
 * a clock and sets CurrentClockID, the id SaveClock writes under. The OK button and the window's
 * own close button both go through leave, which saves, brings back the day plans and hides the
 * editor.
 */
#include "scheduling/frmBlocks_Clocks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include "commercials/SPOTS_DataModule.h"
#include "core/CFormSizeConstraint.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmMinimized.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/VbRuntime.h"
#include "platform/db/Jet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "scheduling/frmBlocks.h"
#include "scheduling/frmBlocks_PreviewSongs.h"
#include "shell/BrivonTaskBar.h"

namespace brivon {

using StringManipulation::MakeSongFilter;
using StringManipulation::SecondsToMinutes;

namespace {

// A QPointer turns null by itself when the window is destroyed, so instance() and loaded() do not
// work on a dangling pointer.
QPointer<frmBlocks_Clocks> g_instance;

constexpr const char* kSkip = "frmBlocks_Clocks";
constexpr const char* kSaveSuffix = "@SaveClock";
constexpr const char* kPreviewLocation = "in frmBlocks_Clocks.cmdPreviewSongs_Click ";

// Pages of the main tab and of the songs and sweepers tabs.
enum GeneralPage {
    // The values are tab indexes, so they must follow the order in which buildControls adds the
    // pages. Jingles, spots and sweepers also have the same numbers as their stored entry kinds,
    // which PutEntryToGrid relies on when it stores the page index as the kind.
    kSongsPage = 0,
    kJinglesPage = 1,
    kSpotsPage = 2,
    kSweepersPage = 3,
    kEventsPage = 4
};
// Indexes of the inner song tabs, again in the order buildControls adds them. By-category has no
// case of its own in the switches below: it is what their default branch handles.
enum SongsPage { kByCategory = 0, kSpecificSong = 1, kSpecificArtist = 2 };

// Entry kinds as stored.
constexpr int kJingle = 1;
constexpr int kSpot = 2;
constexpr int kSweeper = 3;
// Songs are stored as 4 although their page index is 0. The row format and startAfter treat a kind
// of 0 or an empty kind much like a song.
constexpr int kSong = 4;
constexpr int kEvent = 5;

// Positions and sizes in twips, matched to controls by object name, so a name here has to equal
// the one given in buildControls. Coordinates are relative to the control's parent, which is why
// controls on different tab pages repeat the same numbers. The two anchors are the horizontal and
// the vertical one; a row without them keeps the default.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 12750, 1035}, kAnchorSize, kAnchorNone},
    {"shLeft", {0, 1035, 90, 8715}, kAnchorNone, kAnchorSize},
    {"lblClockTitle", {240, 1140, 900, 300}},
    {"txtClockTitle", {1200, 1110, 3600, 345}},
    {"lblComments", {4920, 1140, 1200, 300}},
    {"txtComments", {6180, 1110, 3900, 345}},
    {"chkSpotsEnabled", {10200, 1110, 2310, 345}},
    {"tabGeneral", {240, 1560, 6600, 7560}},
    {"cmdAdd", {6960, 1560, 1320, 375}},
    {"cmdInsert", {8340, 1560, 1320, 375}},
    {"cmdChange", {9720, 1560, 1320, 375}},
    {"cmdDelete", {11100, 1560, 1410, 375}},
    {"grdSchedule", {6960, 2040, 5550, 6480}, kAnchorSize, kAnchorSize},
    {"cmdOK", {11280, 8640, 1230, 420}, kAnchorFar, kAnchorFar},
    // Songs page
    {"tabSongs", {60, 60, 6420, 6960}},
    {"lblCategory1", {120, 120, 1500, 300}},
    {"cboCat1", {1680, 90, 4560, 345}},
    {"lblCategory2", {120, 540, 1500, 300}},
    {"cboCat2", {1680, 510, 4560, 345}},
    {"lblCategory3", {120, 960, 1500, 300}},
    {"cboCat3", {1680, 930, 4560, 345}},
    {"lblDating", {120, 1380, 1500, 300}},
    {"cboDating", {1680, 1350, 2220, 345}},
    {"cboDating2", {4020, 1350, 2220, 345}},
    {"lblVote", {120, 1800, 1500, 300}},
    {"cboVote", {1680, 1770, 2220, 345}},
    {"cboVote2", {4020, 1770, 2220, 345}},
    {"lblBPM", {120, 2220, 1500, 300}},
    {"cboBPM1", {1680, 2190, 2220, 345}},
    {"cboBPM2", {4020, 2190, 2220, 345}},
    {"lblVocalPresence", {120, 2640, 1500, 300}},
    {"cboVocalPresence", {1680, 2610, 4560, 345}},
    {"lblProperties", {120, 3060, 1500, 300}},
    {"cboProperties", {1680, 3030, 4560, 345}},
    {"lblSongsFound", {120, 3600, 6120, 300}},
    {"lblAverageTime", {120, 3960, 6120, 300}},
    {"cmdReset", {120, 4440, 1800, 375}},
    {"cmdPreviewSongs", {2040, 4440, 2400, 375}},
    {"txtFindSpecificSong", {120, 120, 4800, 345}},
    {"cmdFindSpecificSong", {5040, 120, 1200, 345}},
    {"gridSongs", {120, 600, 6120, 5700}},
    {"txtFindSpecificArtist", {120, 120, 4800, 345}},
    {"cmdFindSpecificArtist", {5040, 120, 1200, 345}},
    {"gridArtists", {120, 600, 6120, 5700}},
    // Jingles, spots, sweepers, events
    {"optJingleCat", {120, 120, 6300, 300}},
    {"cboJinCategoriesForList", {360, 480, 6060, 345}},
    {"optSpecificJingle", {120, 960, 6300, 300}},
    {"gridJingles", {120, 1320, 6300, 5600}},
    {"cboCommercialCategories", {120, 120, 6300, 345}},
    {"gridCommercials", {120, 600, 6300, 6300}},
    {"lblSweeperPlace", {120, 120, 2000, 300}},
    {"cboSweeperPlace", {2160, 90, 4260, 345}},
    {"tabSweeper", {60, 540, 6420, 6420}},
    {"optGeneralSweeper", {120, 120, 6120, 300}},
    {"cboSpecificSweeper", {360, 480, 5880, 345}},
    {"optSpecificSweeper", {120, 960, 6120, 300}},
    {"grdSpecificSweeper", {120, 1320, 6120, 4600}},
    {"optGenVoice", {120, 120, 6120, 300}},
    {"cboSpecificVoice", {360, 480, 5880, 345}},
    {"optSpecificVoice", {120, 960, 6120, 300}},
    {"grdSpecificVoice", {120, 1320, 6120, 4600}},
    {"cboEventCategoriesForList", {120, 120, 6300, 345}},
    {"gridEvents", {120, 600, 6300, 6300}},
};

// Draws a 12 by 12 pixel dot with a darker rim on a transparent ground, so the row colour shows
// around it.
QIcon kindImage(const QColor& color) {
    QPixmap pix(12, 12);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setBrush(color);
    p.setPen(color.darker(150));
    p.drawEllipse(1, 1, 10, 10);
    return QIcon(pix);
}

// A stored number 0 is not empty, since its text is "0"; an unset cell or an empty text is.
bool isEmptyCell(const QVariant& v) { return !v.isValid() || v.toString().isEmpty(); }

// With nothing selected the result is the number 0, not an invalid value, so callers can put it in
// a rule text or a filter without a check of their own.
QVariant itemValue(const QComboBox* list) {
    return list->currentIndex() >= 0 ? QVariant(ItemData(list, list->currentIndex())) : QVariant(0);
}

// Reads in base 10, so the padded "008" gives 8. Empty or non-numeric text gives no value, which
// keeps a missing mark apart from minute 0.
std::optional<int> markOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

frmBlocks_Clocks* frmBlocks_Clocks::instance() { return windowInstance(g_instance); }
bool frmBlocks_Clocks::loaded() { return isLoaded(g_instance); }

// --- Marks ------------------------------------------------------------------------------------

QString frmBlocks_Clocks::marksText(int start, int end) {
    // Pads both minutes to three digits: 4 and 7 give "004 > 007". The separator, blanks included,
    // is what startMark and endMark split on, so the three must change together.
    return QStringLiteral("%1 > %2")
        .arg(start, 3, 10, QLatin1Char('0'))
        .arg(end, 3, 10, QLatin1Char('0'));
}

// A text without the separator is taken whole, so an entry that has one minute alone, such as "8",
// still has a start of 8.
std::optional<int> frmBlocks_Clocks::startMark(const QString& marks) {
    return markOf(marks.section(QStringLiteral(" > "), 0, 0));
}

// Both "8" and "004 > " have no end: the first lacks the separator, the second has nothing after
// it. Callers decide what a missing end means, 0 when computing and an empty field when saving.
std::optional<int> frmBlocks_Clocks::endMark(const QString& marks) {
    if (!marks.contains(QStringLiteral(" > "))) return std::nullopt;
    return markOf(marks.section(QStringLiteral(" > "), 1));
}

// Row 0 is allowed and reads as empty text, because the placeholder row is not filled. Any row or
// column outside the table also gives empty text instead of an index error.
QString frmBlocks_Clocks::entryText(int row, int column) const {
    if (row < 0 || row > entryCount() || column < 0 || column > 5) return QString();
    return ClockEntries[row][column].toString();
}

// --- Window -----------------------------------------------------------------------------------

frmBlocks_Clocks::frmBlocks_Clocks() {
    // The order matters: the placeholder row has to exist before the entry grid can ask for
    // values, the controls have to exist before placeControls looks them up by name, and the
    // anchors have to be registered before their minimums are set. Most later steps run in their
    // own skipOnError, so a failure in one does not keep the others from running.
    setObjectName(QStringLiteral("frmBlocks_Clocks"));
    setWindowTitle(QStringLiteral("Clock"));
    ClockEntries.resize(1);
    buildControls();
    resizeToTwips(this, 12750, 9750);
    placeControls(this, kPlaces, &m_anchors);
    m_anchors.Item(grdSchedule)->x().Min = ui::twipsToPixels(1755);
    m_anchors.Item(cmdOK)->x().Min = ui::twipsToPixels(480);
    m_anchors.Item(cmdOK)->y().Min = ui::twipsToPixels(480);

    skipOnError(kSkip, [&] { BrivonTaskBar1->HideJumpButton(); });
    skipOnError(kSkip, [&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        m_constraint->setMinWidth(850);
        m_constraint->setMinHeight(650);
    });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetLang(); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    // User input is held back here, so a click cannot reach a handler while the lists are still
    // empty.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The lists fill with the wait window up and OK off, so no half-filled panel is saved.
    skipOnError(kSkip, [&] {
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    cmdOK->setEnabled(false);
    // The lists come before the pickers because the picker queries read the selected category or
    // voice from them.
    skipOnError(kSkip, [&] { FillCombos(); });
    // Each picker runs under its own skipOnError, so one table that cannot be read leaves the
    // other pickers filled.
    for (void (frmBlocks_Clocks::*fill)() :
         {&frmBlocks_Clocks::RunSQL_SpecificSong, &frmBlocks_Clocks::RunSQL_SpecificArtist,
          &frmBlocks_Clocks::RunSQL_Commercial, &frmBlocks_Clocks::RunSQL_SpecificSweeper,
          &frmBlocks_Clocks::RunSQL_SpecificVT, &frmBlocks_Clocks::RunSQL_SpecificJingle,
          &frmBlocks_Clocks::RunSQL_SpecificEvent})
        skipOnError(kSkip, [&] { (this->*fill)(); });
    // Besides the labels this sets AverageSongSeconds, from which newEntryLength takes the length
    // of an entry by category.
    skipOnError(kSkip, [&] { PreviewSongs(); });
    cmdOK->setEnabled(true);
    skipOnError(kSkip, [&] {
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    });
}

// An exception leaving a destructor would end the program, so the release runs under skipOnError.
// The pointer is null if the constructor failed to create the constraint.
frmBlocks_Clocks::~frmBlocks_Clocks() {
    if (m_constraint) skipOnError(kSkip, [&] { m_constraint->Release(); });
}

void frmBlocks_Clocks::buildControls() {
    // Names the control and hands it back with its own type, so creation and naming fit in one
    // assignment. The names are not decoration: placeControls and dispatch both work by them.
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](QWidget* parent, const char* name, const char* text) {
        return make(new QLabel(QLatin1String(text), parent), name);
    };
    auto button = [&](QWidget* parent, const char* name, const char* caption) {
        QPushButton* b = make(new QPushButton(QLatin1String(caption), parent), name);
        b->setAutoDefault(false);
        // Buttons share one route: the click passes the object name to dispatch, so a new button
        // also needs a row in the command table there or its click does nothing.
        connect(b, &QPushButton::clicked, this, [this, b] { dispatch(b->objectName()); });
        return b;
    };
    auto combo = [&](QWidget* parent, const char* name) {
        return make(new QComboBox(parent), name);
    };
    auto picker = [&](QWidget* parent, const char* name) {
        ui::DataGrid* g = make(new ui::DataGrid(parent), name);
        g->setEditable(false);
        return g;
    };
    auto page = [](QTabWidget* tabs, const QString& caption) {
        auto* w = new QWidget(tabs);
        tabs->addTab(w, caption);
        return w;
    };

    BrivonTaskBar1 = make(new BrivonTaskBar(this), "BrivonTaskBar1");
    shLeft = make(new QFrame(this), "shLeft");
    shLeft->setProperty("TypeName", QStringLiteral("Shape"));
    shLeft->setStyleSheet(QStringLiteral("background-color: #28609f;"));
    lblClockTitle = label(this, "lblClockTitle", "Title");
    txtClockTitle = make(new QLineEdit(this), "txtClockTitle");
    lblComments = label(this, "lblComments", "Comments");
    txtComments = make(new QLineEdit(this), "txtComments");
    chkSpotsEnabled = make(new QCheckBox(QStringLiteral("Spots Enabled"), this), "chkSpotsEnabled");
    cmdAdd = button(this, "cmdAdd", "Add");
    cmdInsert = button(this, "cmdInsert", "Insert");
    cmdChange = button(this, "cmdChange", "Change");
    cmdDelete = button(this, "cmdDelete", "Delete");
    grdSchedule = picker(this, "grdSchedule");
    cmdOK = button(this, "cmdOK", "OK");

    tabGeneral = make(new QTabWidget(this), "tabGeneral");
    // addTab gives out indexes in the order of these calls, so they must stay in the order of
    // GeneralPage. SetLang also names the tabs by position.
    QWidget* songs = page(tabGeneral, QStringLiteral("Songs"));
    QWidget* jingles = page(tabGeneral, QStringLiteral("Jingles"));
    QWidget* spots = page(tabGeneral, QStringLiteral("Spots"));
    QWidget* sweepers = page(tabGeneral, QStringLiteral("Sweepers"));
    QWidget* events = page(tabGeneral, QStringLiteral("Events"));

    tabSongs = make(new QTabWidget(songs), "tabSongs");
    // Same rule as for the main tab: the order has to match SongsPage.
    QWidget* byCategory = page(tabSongs, QStringLiteral("Category"));
    QWidget* specificSong = page(tabSongs, QStringLiteral("Specific Song"));
    QWidget* specificArtist = page(tabSongs, QStringLiteral("Specific Artist"));
    lblCategory1 = label(byCategory, "lblCategory1", "Category 1");
    lblCategory2 = label(byCategory, "lblCategory2", "Category 2");
    lblCategory3 = label(byCategory, "lblCategory3", "Category 3");
    lblDating = label(byCategory, "lblDating", "Year");
    lblVote = label(byCategory, "lblVote", "Priority");
    lblBPM = label(byCategory, "lblBPM", "BPM");
    lblVocalPresence = label(byCategory, "lblVocalPresence", "Vocal Presence");
    lblProperties = label(byCategory, "lblProperties", "Properties");
    cboCat1 = combo(byCategory, "cboCat1");
    cboCat2 = combo(byCategory, "cboCat2");
    cboCat3 = combo(byCategory, "cboCat3");
    cboDating = combo(byCategory, "cboDating");
    cboDating2 = combo(byCategory, "cboDating2");
    cboVote = combo(byCategory, "cboVote");
    cboVote2 = combo(byCategory, "cboVote2");
    cboBPM1 = combo(byCategory, "cboBPM1");
    cboBPM2 = combo(byCategory, "cboBPM2");
    cboVocalPresence = combo(byCategory, "cboVocalPresence");
    cboProperties = combo(byCategory, "cboProperties");
    lblSongsFound = label(byCategory, "lblSongsFound", "0 Songs");
    lblAverageTime = label(byCategory, "lblAverageTime", "0sec (0min)");
    cmdReset = button(byCategory, "cmdReset", "Reset");
    cmdPreviewSongs = button(byCategory, "cmdPreviewSongs", "Preview Songs");
    txtFindSpecificSong = make(new QLineEdit(specificSong), "txtFindSpecificSong");
    cmdFindSpecificSong = button(specificSong, "cmdFindSpecificSong", "Search");
    gridSongs = picker(specificSong, "gridSongs");
    txtFindSpecificArtist = make(new QLineEdit(specificArtist), "txtFindSpecificArtist");
    cmdFindSpecificArtist = button(specificArtist, "cmdFindSpecificArtist", "Search");
    gridArtists = picker(specificArtist, "gridArtists");

    // Radio buttons with the same parent exclude each other. The jingle pair, the sweeper pair and
    // the voice track pair each sit on a page of their own, so a choice in one pair leaves the
    // others alone.
    optJingleCat = make(new QRadioButton(QStringLiteral("Random jingle of a category"), jingles),
                        "optJingleCat");
    optJingleCat->setChecked(true);
    cboJinCategoriesForList = combo(jingles, "cboJinCategoriesForList");
    optSpecificJingle =
        make(new QRadioButton(QStringLiteral("Specific jingle"), jingles), "optSpecificJingle");
    gridJingles = picker(jingles, "gridJingles");

    cboCommercialCategories = combo(spots, "cboCommercialCategories");
    gridCommercials = picker(spots, "gridCommercials");

    lblSweeperPlace = label(sweepers, "lblSweeperPlace", "Placement");
    cboSweeperPlace = combo(sweepers, "cboSweeperPlace");
    tabSweeper = make(new QTabWidget(sweepers), "tabSweeper");
    QWidget* sweeperPage = page(tabSweeper, QStringLiteral("Sweepers"));
    QWidget* voicePage = page(tabSweeper, QStringLiteral("Voice Tracks"));
    optGeneralSweeper =
        make(new QRadioButton(QStringLiteral("Random sweeper of a category"), sweeperPage),
             "optGeneralSweeper");
    optGeneralSweeper->setChecked(true);
    cboSpecificSweeper = combo(sweeperPage, "cboSpecificSweeper");
    optSpecificSweeper = make(new QRadioButton(QStringLiteral("Specific sweeper"), sweeperPage),
                              "optSpecificSweeper");
    grdSpecificSweeper = picker(sweeperPage, "grdSpecificSweeper");
    optGenVoice = make(new QRadioButton(QStringLiteral("Random voice track of a voice"), voicePage),
                       "optGenVoice");
    optGenVoice->setChecked(true);
    cboSpecificVoice = combo(voicePage, "cboSpecificVoice");
    optSpecificVoice = make(new QRadioButton(QStringLiteral("Specific voice track"), voicePage),
                            "optSpecificVoice");
    grdSpecificVoice = picker(voicePage, "grdSpecificVoice");

    cboEventCategoriesForList = combo(events, "cboEventCategoriesForList");
    gridEvents = picker(events, "gridEvents");

    // The entry grid reads the entry table.
    grdSchedule->clearColumns();
    grdSchedule->addColumn(QString(), QStringLiteral("position"), 40);
    grdSchedule->addColumn(QString(), QStringLiteral("marks"), 90);
    grdSchedule->addColumn(QString(), QStringLiteral("caption"), 260);
    grdSchedule->addColumn(QString(), QStringLiteral("kind"), 30);
    // The kind is not shown but has to stay a column, because the row format below reads it to
    // choose style and icon.
    grdSchedule->setColumnVisible(4, false);
    // The event filter sees the grid's resize events and gives the spare width to the caption
    // column.
    grdSchedule->installEventFilter(this);
    grdSchedule->setRowHeight(ui::twipsToPixels(300));
    // The grid holds no copy of the entries and asks for them by position. The range check covers
    // the moments when the table has already shrunk and the grid still has its old row count.
    grdSchedule->setRowValues([this](int position, ui::GridRowValues& v) {
        if (position < 1 || position > entryCount()) return;
        const EntryRow& e = ClockEntries[position];
        const QString marks = e[kMarks].toString();
        // An entry placed only by the entry before it shows its minute alone, not "1m > m".
        const auto mark = [](std::optional<int> m) {
            return m ? QString::number(*m) + QLatin1Char('m') : QString();
        };
        // "004 > 007" is shown as "4m > 7m", and a text with a start only, such as "8", as "8m".
        const QString from = mark(startMark(marks));
        const QString to = mark(endMark(marks));
        v.set(1, e[kPosition]);
        v.set(2, to.isEmpty() ? from : from + QStringLiteral(" > ") + to);
        v.set(3, e[kCaption]);
        v.set(4, e[kKind]);
    });
    // The row format picks these images by a number counted from 1: song, jingle, spot, sweeper.
    // By-category and specific songs share the first.
    grdSchedule->setImageList(
        {kindImage(QColor(0x30, 0x80, 0x30)), kindImage(QColor(0xd0, 0x80, 0x00)),
         kindImage(QColor(0xc0, 0x30, 0x30)), kindImage(QColor(0x30, 0x60, 0xc0))});
    grdSchedule->addStyle(
        QStringLiteral("EmptyRow"),
        ui::GridStyle{QColor(0x70, 0x70, 0x70), QColor(0xf0, 0xf0, 0xf0), {}, true});
    grdSchedule->addStyle(QStringLiteral("Song"),
                          ui::GridStyle{QColor(0x20, 0x60, 0x20), QColor(), {}, {}});
    grdSchedule->addStyle(QStringLiteral("Jingle"),
                          ui::GridStyle{QColor(0xa0, 0x60, 0x00), QColor(), true, {}});
    grdSchedule->addStyle(QStringLiteral("Spot"),
                          ui::GridStyle{QColor(0xa0, 0x20, 0x20), QColor(), true, {}});
    grdSchedule->addStyle(QStringLiteral("Sweeper"),
                          ui::GridStyle{QColor(0x20, 0x40, 0xa0), QColor(), {}, true});
    grdSchedule->addStyle(QStringLiteral("SpecSong"),
                          ui::GridStyle{QColor(0x20, 0x60, 0x20), QColor(), true, {}});
    grdSchedule->setRowFormat([](ui::GridRowFormat& row) {
        const QVariant kind = row.value(4);
        if (isEmptyCell(kind))
            for (int c = 1; c <= 3; ++c) row.setCellStyle(c, QStringLiteral("EmptyRow"));
        const int k = isEmptyCell(kind) ? 0 : kind.toInt();
        switch (k) {
            case 0:
                row.setCellStyle(3, QStringLiteral("Song"));
                row.setCellImage(1, 1);
                break;
            case kJingle:
                row.setCellStyle(3, QStringLiteral("Jingle"));
                row.setCellImage(1, 2);
                break;
            case kSpot:
                row.setCellStyle(3, QStringLiteral("Spot"));
                row.setCellImage(1, 3);
                break;
            case kSweeper:
                row.setCellStyle(2, QStringLiteral("Sweeper"));
                row.setCellStyle(3, QStringLiteral("Sweeper"));
                row.setCellImage(1, 4);
                break;
            case kSong:
                row.setCellStyle(3, QStringLiteral("SpecSong"));
                row.setCellImage(1, 1);
                break;
            default:
                break;
        }
    });
    // Connected only now because the handlers and the signals need the controls created above.
    connectLists();
    connect(txtClockTitle, &QLineEdit::textChanged, this, [this](const QString& title) {
        BrivonTaskBar1->setTitleText(LangText(QStringLiteral("EditClock")) + QStringLiteral(": ") +
                                     title);
    });
    connect(txtFindSpecificSong, &QLineEdit::returnPressed, this,
            [this] { RunSQL_SpecificSong(); });
    connect(txtFindSpecificArtist, &QLineEdit::returnPressed, this,
            [this] { RunSQL_SpecificArtist(); });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this,
            [this] { skipOnError(kSkip, [&] { Minimize(this); }); });
}

// Ties each list to the query or check that depends on it. The handlers also run when code changes
// the index of an enabled list, so those that correct another list have to cope with being entered
// again.
void frmBlocks_Clocks::connectLists() {
    // A list acts on a click only while enabled: the list filler keeps it disabled while it fills.
    const auto onPick = [this](QComboBox* list, auto&& run) {
        connect(list, &QComboBox::currentIndexChanged, this, [list, run] {
            if (list->isEnabled()) run();
        });
    };
    onPick(cboBPM1, [this] { bpmFromClicked(); });
    onPick(cboBPM2, [this] { bpmToClicked(); });
    for (QComboBox* c : {cboCat1, cboCat2, cboCat3, cboProperties, cboVocalPresence})
        onPick(c, [this] { PreviewSongs(); });
    onPick(cboCommercialCategories, [this] { RunSQL_Commercial(); });
    onPick(cboJinCategoriesForList, [this] { RunSQL_SpecificJingle(); });
    onPick(cboEventCategoriesForList, [this] { RunSQL_SpecificEvent(); });
    onPick(cboSpecificSweeper, [this] { RunSQL_SpecificSweeper(); });
    onPick(cboSpecificVoice, [this] { RunSQL_SpecificVT(); });
    onPick(cboDating, [this] { yearFromClicked(); });
    onPick(cboDating2, [this] { yearToClicked(); });
    onPick(cboVote, [this] { voteFromClicked(); });
    onPick(cboVote2, [this] { voteToClicked(); });
    // activated comes from a pick by the user and not from setCurrentIndex, so filling the list
    // does not touch its background.
    connect(cboSweeperPlace, &QComboBox::activated, this, [this] {
        QPalette p = cboSweeperPlace->palette();
        p.setColor(QPalette::Base, Qt::white);
        cboSweeperPlace->setPalette(p);
    });
    // Clicking a row also selects the "specific" option; otherwise GetCurrentFilterString would
    // still build the rule from the category list and ignore the row. Positions of 0 or less are
    // not data rows and change nothing. The sweeper and voice track grids below do the same.
    connect(gridJingles, &ui::DataGrid::clicked, this, [this](int row, int) {
        if (row > 0) optSpecificJingle->setChecked(true);
    });
    connect(grdSpecificSweeper, &ui::DataGrid::clicked, this, [this](int row, int) {
        if (row > 0) optSpecificSweeper->setChecked(true);
    });
    connect(grdSpecificVoice, &ui::DataGrid::clicked, this, [this](int row, int) {
        if (row > 0) optSpecificVoice->setChecked(true);
    });
}

// Looks the object name up in a table of member functions. The find buttons go straight to their
// query methods, the same ones that the Return key in the search boxes runs. A name that is not in
// the table is ignored.
void frmBlocks_Clocks::dispatch(const QString& button) {
    struct Command {
        const char* button;
        void (frmBlocks_Clocks::*run)();
    };
    static constexpr Command kCommands[] = {
        {"cmdAdd", &frmBlocks_Clocks::cmdAdd_Click},
        {"cmdInsert", &frmBlocks_Clocks::cmdInsert_Click},
        {"cmdChange", &frmBlocks_Clocks::cmdChange_Click},
        {"cmdDelete", &frmBlocks_Clocks::cmdDelete_Click},
        {"cmdOK", &frmBlocks_Clocks::cmdOK_Click},
        {"cmdReset", &frmBlocks_Clocks::cmdReset_Click},
        {"cmdPreviewSongs", &frmBlocks_Clocks::cmdPreviewSongs_Click},
        {"cmdFindSpecificSong", &frmBlocks_Clocks::RunSQL_SpecificSong},
        {"cmdFindSpecificArtist", &frmBlocks_Clocks::RunSQL_SpecificArtist},
    };
    for (const Command& c : kCommands)
        if (button == QLatin1String(c.button)) (this->*c.run)();
}

void frmBlocks_Clocks::SetLang() {
    // Assigns the captions by position, so the keys have to be listed in page order.
    const auto tabs = [](QTabWidget* tab, std::initializer_list<const char*> keys) {
        int i = 0;
        for (const char* key : keys) tab->setTabText(i++, LangText(QLatin1String(key)));
    };
    skipOnError(kSkip, [&] {
        tabs(tabGeneral, {"Songs", "cmdFindJingles", "lblSpots", "lblBrowseSweepers", "chkEvents"});
    });
    skipOnError(kSkip, [&] { tabs(tabSongs, {"Category", "SpecificSong", "SpecificArtist"}); });
    skipOnError(kSkip, [&] { tabs(tabSweeper, {"lblBrowseSweepers", "lblVoiceTracks"}); });
    skipOnError(kSkip, [&] {
        const QString category = LangText(QStringLiteral("Category"));
        lblCategory1->setText(category + QStringLiteral(" 1"));
        lblCategory2->setText(category + QStringLiteral(" 2"));
        lblCategory3->setText(category + QStringLiteral(" 3"));
    });
    skipOnError(kSkip, [&] {
        BrivonTaskBar1->setTitleText(LangText(QStringLiteral("EditClock")) + QStringLiteral(":"));
    });
}

// --- Lists ------------------------------------------------------------------------------------

void frmBlocks_Clocks::FillCombos() {
    // Refills the lists of all pages, not just those of the song rule. Each row gives the list,
    // the kind of content FillCombo loads, and its leading argument. A list that fails is skipped
    // and the rest still fill.
    struct Fill {
        QComboBox* list;
        qint32 kind;
        qint32 leading;
    };
    const Fill fills[] = {
        {cboCat1, 5, 0},
        {cboCat2, 8, 0},
        {cboCat3, 9, 0},
        {cboDating, 10, 0},
        {cboDating2, 10, 0},
        {cboVote, 11, 0},
        {cboVote2, 11, 0},
        {cboBPM1, 12, 0},
        {cboBPM2, 12, 0},
        {cboVocalPresence, 13, 0},
        {cboProperties, 14, 0},
        {cboJinCategoriesForList, 0, 0},
        {cboCommercialCategories, 1, 0},
        {cboSpecificSweeper, 16, 0},
        {cboSpecificVoice, 15, 0},
        {cboSweeperPlace, 17, 0},
        {cboEventCategoriesForList, 20, 1},
    };
    for (const Fill& f : fills)
        skipOnError(kSkip, [&] { FillCombo(f.list, f.kind, f.leading, false); });
    // The year lists offer no "Unspecified": a rule by year means a known year.
    for (QComboBox* years : {cboDating, cboDating2}) {
        // The handlers from connectLists ignore a disabled list. Removing an item and resetting
        // the index here therefore starts no year check and no recount; callers run PreviewSongs
        // once themselves afterwards.
        years->setEnabled(false);
        if (years->count() > 1) years->removeItem(1);
        years->setCurrentIndex(0);
        years->setEnabled(true);
    }
}

// Runs a picker query and shows its result; a failure is logged and reported to the user. Each
// query has to return a column named AUID, the key field set here. Callers stop on false, because
// captions and widths should only be set on columns that were just bound.
bool frmBlocks_Clocks::bindPicker(ui::DataGrid* grid, const QString& sql,
                                  const QVariantMap& binds) {
    ui::GridQuery query;
    query.sql = sql;
    query.binds = binds;
    query.keyField = QStringLiteral("AUID");
    QString error;
    if (!grid->bind(MainConnection().database(), query, &error)) {
        // The list keeps what it showed.
        SaveDEBUG(QStringLiteral("frmBlocks_Clocks picker: ") + error);
        Message(LangText(QStringLiteral("ErrorInFinding")));
        return false;
    }
    return true;
}

void frmBlocks_Clocks::RunSQL_SpecificSong() {
    // A star typed by the user works as a wildcard, and the text may match anywhere in the title:
    // "love*you" becomes the pattern "%love%you%".
    const QString text = txtFindSpecificSong->text().replace(QLatin1Char('*'), QLatin1Char('%'));
    // Read in the artists' name order from their index, page by page, so that a large library
    // is never sorted whole; an empty search text needs no title match at all.
    QVariantMap binds;
    QString where;
    if (!text.isEmpty()) {
        where = QStringLiteral(" WHERE s.fldTitle LIKE :pattern");
        binds.insert(QStringLiteral(":pattern"), QStringLiteral("%") + text + QStringLiteral("%"));
    }
    // The column order is a contract with the code that reads the grid by number:
    // GetCurrentFilterString takes the key from column 4 and the seconds from column 3, and
    // newEntryLength also reads column 3. The join leaves out songs whose artist code matches no
    // artist.
    if (!bindPicker(
            gridSongs,
            QStringLiteral("SELECT FullName, Title, Sec, AUID FROM (SELECT trim(COALESCE(a.fldName, "
                           "'') || ' ' || COALESCE(a.fldSurname, '')) AS FullName, s.fldTitle AS "
                           "Title, CAST(s.fldDuration AS INTEGER) AS Sec, s.AUID AS AUID, "
                           "a.fldName AS fldName FROM snArtists a JOIN snDatabase s ON "
                           "s.fldArtistCode = a.AUID%1) ORDER BY fldName")
                .arg(where),
            binds))
        return;
    gridSongs->setColumnCaption(1, LangText(QStringLiteral("FullName")));
    gridSongs->setColumnCaption(2, LangText(QStringLiteral("Title")));
    gridSongs->setColumnCaption(3, QStringLiteral("Sec"));
    gridSongs->setColumnWidth(2, gridSongs->width() / 2);
    gridSongs->setColumnWidth(3, gridSongs->width() / 8);
    gridSongs->setColumnVisible(4, false);
}

void frmBlocks_Clocks::RunSQL_SpecificArtist() {
    const QString text = txtFindSpecificArtist->text().replace(QLatin1Char('*'), QLatin1Char('%'));
    // The same expression is used for display and for the search, so a text may span first name
    // and surname. COALESCE keeps an artist with one of the names missing: in SQL, joining text
    // with NULL gives NULL, and the row would then never match.
    static const QString kFullName =
        QStringLiteral("trim(COALESCE(fldName, '') || ' ' || COALESCE(fldSurname, ''))");
    if (!bindPicker(
            gridArtists,
            QStringLiteral("SELECT %1 AS FullName, AUID FROM snArtists WHERE %1 LIKE "
                           ":pattern ORDER BY fldName")
                .arg(kFullName),
            {{QStringLiteral(":pattern"), QStringLiteral("%") + text + QStringLiteral("%")}}))
        return;
    gridArtists->setColumnCaption(1, LangText(QStringLiteral("FullName")));
    gridArtists->setColumnVisible(2, false);
}

void frmBlocks_Clocks::RunSQL_Commercial() {
    QString sql = QStringLiteral("SELECT fldTitle AS Title, AUID FROM Com_List");
    QVariantMap binds;
    // The first item stands for no restriction, so a filter is added only from index 1 on. The
    // other category lists are read the same way.
    if (cboCommercialCategories->currentIndex() > 0) {
        sql += QStringLiteral(" WHERE fldCategory = :category");
        binds.insert(QStringLiteral(":category"), itemValue(cboCommercialCategories));
    }
    if (!bindPicker(gridCommercials, sql + QStringLiteral(" ORDER BY fldTitle"), binds)) return;
    gridCommercials->setColumnCaption(1, LangText(QStringLiteral("Title")));
    gridCommercials->setColumnVisible(2, false);
}

namespace {
// The active elements of a kind, narrowed to a category named between "|" in fldProperties.
QString elementsSql(int kind, bool byCategory, bool voiceColumn) {
    // The element type numbers in this table are not the entry kinds of a clock: jingles are type
    // 2 here but are stored in a clock as kind 1.
    QString sql = QStringLiteral("SELECT fldTitle AS Title, ") +
                  (voiceColumn ? QStringLiteral("fldProperties AS Name, ") : QString()) +
                  QStringLiteral(
                      "fldDuration AS Duration, AUID FROM Elements_List WHERE fldStatus "
                      "= 1 AND fldElementType = %1")
                      .arg(kind);
    // The added leading bar lets the first name match like the later ones: "Rock|Pop|" is searched
    // as "|Rock|Pop|", so "|Rock|" is found, while "|Roc|" is not. The caller has to bind
    // :category exactly when byCategory is true.
    if (byCategory)
        sql += QStringLiteral(" AND ('|' || fldProperties) LIKE :category") +
               QLatin1String(db::kLikeEscape);
    return sql + QStringLiteral(" ORDER BY fldTitle");
}
}  // namespace

void frmBlocks_Clocks::RunSQL_SpecificJingle() {
    const bool byCategory = cboJinCategoriesForList->currentIndex() > 0;
    QVariantMap binds;
    if (byCategory)
        binds.insert(QStringLiteral(":category"),
                     db::likeContains(QLatin1Char('|') + cboJinCategoriesForList->currentText() +
                                      QLatin1Char('|')));
    // The third column is the hidden key that GetCurrentFilterString reads, and the second is the
    // duration it adds to the rule.
    if (!bindPicker(gridJingles, elementsSql(2, byCategory, false), binds)) return;
    gridJingles->setColumnCaption(1, LangText(QStringLiteral("Title")));
    gridJingles->setColumnCaption(2, LangText(QStringLiteral("Duration")));
    gridJingles->setColumnWidth(2, gridJingles->width() / 10);
    gridJingles->setColumnVisible(3, false);
}

void frmBlocks_Clocks::RunSQL_SpecificEvent() {
    const bool byCategory = cboEventCategoriesForList->currentIndex() > 0;
    QVariantMap binds;
    if (byCategory)
        binds.insert(QStringLiteral(":category"),
                     db::likeContains(QLatin1Char('|') + cboEventCategoriesForList->currentText() +
                                      QLatin1Char('|')));
    if (!bindPicker(gridEvents, elementsSql(10, byCategory, false), binds)) return;
    gridEvents->setColumnCaption(1, LangText(QStringLiteral("Title")));
    gridEvents->setColumnCaption(2, LangText(QStringLiteral("Duration")));
    gridEvents->setColumnWidth(2, gridEvents->width() / 10);
    gridEvents->setColumnVisible(3, false);
}

void frmBlocks_Clocks::RunSQL_SpecificSweeper() {
    const bool byCategory = cboSpecificSweeper->currentIndex() > 0;
    QVariantMap binds;
    if (byCategory)
        binds.insert(QStringLiteral(":category"),
                     db::likeContains(QLatin1Char('|') + cboSpecificSweeper->currentText() +
                                      QLatin1Char('|')));
    if (!bindPicker(grdSpecificSweeper, elementsSql(6, byCategory, false), binds)) return;
    grdSpecificSweeper->setColumnCaption(1, LangText(QStringLiteral("Title")));
    grdSpecificSweeper->setColumnCaption(2, LangText(QStringLiteral("Duration")));
    grdSpecificSweeper->setColumnWidth(2, grdSpecificSweeper->width() / 10);
    grdSpecificSweeper->setColumnVisible(3, false);
}

// Voice tracks carry an extra name column, which moves the key to column 4. They are narrowed by
// the number behind the selected voice, not by a name inside fldProperties as the other elements
// are.
void frmBlocks_Clocks::RunSQL_SpecificVT() {
    QString sql = QStringLiteral(
        "SELECT fldTitle AS Title, fldProperties AS Name, fldDuration AS Duration, AUID FROM "
        "Elements_List WHERE fldStatus = 1 AND fldElementType = 8");
    QVariantMap binds;
    if (cboSpecificVoice->currentIndex() > 0) {
        sql += QStringLiteral(" AND fldGenCategory = :voice");
        binds.insert(QStringLiteral(":voice"), itemValue(cboSpecificVoice));
    }
    if (!bindPicker(grdSpecificVoice, sql + QStringLiteral(" ORDER BY fldTitle"), binds)) return;
    grdSpecificVoice->setColumnCaption(1, LangText(QStringLiteral("Title")));
    grdSpecificVoice->setColumnCaption(2, LangText(QStringLiteral("Name")));
    grdSpecificVoice->setColumnCaption(3, LangText(QStringLiteral("Duration")));
    grdSpecificVoice->setColumnWidth(3, grdSpecificVoice->width() / 10);
    grdSpecificVoice->setColumnVisible(4, false);
}

// --- Song rule ------------------------------------------------------------------------------

namespace {
// Collects the song rule from the controls in one place, so the count, the preview window and the
// stored rule work from the same values. Priorities are taken as list positions, with "nothing
// selected" raised from -1 to 0; the other lists give their item data. The property stays unset
// while its first item is selected.
SongFilter panelFilter(const frmBlocks_Clocks& w) {
    SongFilter f;
    f.category1 = itemValue(w.cboCat1);
    f.category2 = itemValue(w.cboCat2);
    f.category3 = itemValue(w.cboCat3);
    f.yearFrom = itemValue(w.cboDating);
    f.yearTo = itemValue(w.cboDating2);
    f.priorityFrom = qMax(0, w.cboVote->currentIndex());
    f.priorityTo = qMax(0, w.cboVote2->currentIndex());
    f.bpmFrom = itemValue(w.cboBPM1);
    f.bpmTo = itemValue(w.cboBPM2);
    f.vocalKind = itemValue(w.cboVocalPresence);
    if (w.cboProperties->currentIndex() > 0) f.property = w.cboProperties->currentText();
    return f;
}
}  // namespace

void frmBlocks_Clocks::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The library may have changed while the editor stood behind another window (an import):
    // the songs count is read again whenever the user comes back to it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        skipOnError(kSkip, [&] { PreviewSongs(); });
}

// Runs two queries with the same filter, one for the count and one for the average duration. A
// negative count is shown as 0, and no result row leaves the average at 0.
void frmBlocks_Clocks::PreviewSongs() {
    guarded("in frmBlocks_Clocks.PreviewSongs ", [&] {
        const SongFilter filter = panelFilter(*this);
        const qint64 found = CountSongResults(filter);
        lblSongsFound->setText(QString::number(qMax<qint64>(found, 0)) + QLatin1Char(' ') +
                               LangText(QStringLiteral("Songs")));
        Recordset average = GetSongResults(SongQueryKind::AverageDuration, filter);
        double seconds = 0;
        if (average.isOpen() && !average.eof()) seconds = average.value(0).toDouble();
        // Fractions are dropped: an average of 215.7 seconds is shown and kept as 215.
        const qint64 avg = static_cast<qint64>(std::floor(seconds));
        lblAverageTime->setText(QString::number(avg) + QStringLiteral("sec (") +
                                QString::number(SecondsToMinutes(double(avg))) +
                                QStringLiteral("min)"));
        // The member holds 16 bits, so the value is limited to that range first instead of
        // wrapping round to a wrong number.
        AverageSongSeconds = static_cast<qint16>(qBound<qint64>(-32768LL, avg, 32767LL));
    });
}

void frmBlocks_Clocks::bpmFromClicked() {
    // Clearing the lower bound clears the upper one too, since an upper bound alone is not
    // accepted. The change enters bpmToClicked, which returns at once for index 0, so the count
    // runs once, below.
    if (cboBPM1->currentIndex() == 0) cboBPM2->setCurrentIndex(0);
    PreviewSongs();
}

void frmBlocks_Clocks::bpmToClicked() {
    if (cboBPM2->currentIndex() <= 0) return;
    PreviewSongs();
    if (cboBPM1->currentIndex() == 0) {
        cboBPM2->setCurrentIndex(0);
        Message(LangText(QStringLiteral("FirstAdjustFromComboBPM")));
    }
}

void frmBlocks_Clocks::yearToClicked() {
    if (cboDating2->currentIndex() <= 0) return;
    PreviewSongs();
    if (cboDating->currentIndex() == 0) {
        cboDating2->setCurrentIndex(0);
        Message(LangText(QStringLiteral("FirstAdjustFromCombo")));
        return;
    }
    const int from = itemValue(cboDating).toInt(), to = itemValue(cboDating2).toInt();
    // Compared only when both years are set. With 1990 as the start, picking 1985 as the end
    // clears the end and tells the user.
    if (from > 0 && to > 0 && to < from) {
        cboDating2->setCurrentIndex(0);
        Message(LangText(QStringLiteral("StartYearBigger")));
    }
}

void frmBlocks_Clocks::yearFromClicked() {
    PreviewSongs();
    const int from = itemValue(cboDating).toInt(), to = itemValue(cboDating2).toInt();
    if (from > 0 && to > 0 && to < from) {
        // The start is pulled back to the end: with 1995 to 1990 it becomes 1990. Both lists are
        // filled and trimmed alike, so the text is found in the other list. The change runs this
        // handler again, and with equal years that second pass only recounts.
        cboDating->setCurrentIndex(cboDating->findText(cboDating2->currentText()));
        Message(LangText(QStringLiteral("StartYearBigger")));
    }
}

void frmBlocks_Clocks::voteFromClicked() {
    if (cboVote->currentIndex() == 0) cboVote2->setCurrentIndex(0);
    PreviewSongs();
}

void frmBlocks_Clocks::voteToClicked() {
    if (cboVote2->currentIndex() <= 0) return;
    PreviewSongs();
    if (cboVote->currentIndex() == 0) {
        cboVote2->setCurrentIndex(0);
        Message(LangText(QStringLiteral("FirstAdjustFromComboPRIORITY")));
    }
}

// --- Entries ----------------------------------------------------------------------------------

QString frmBlocks_Clocks::GetCurrentFilterString() {
    // A specific item needs a picked row: without one no entry can be made.
    const auto picked = [](ui::DataGrid* grid, int column) -> QString {
        const int row = grid->currentPosition();
        return row > 0 ? grid->value(row, column).toString() : QString();
    };
    // Builds the rule text for the page in front; nothing on the other pages has any influence. An
    // empty result means that no entry can be made, and PutEntryToGrid then refuses. The column
    // numbers given to picked are the hidden key columns of the picker queries.
    switch (tabGeneral->currentIndex()) {
        case kSongsPage:
            switch (tabSongs->currentIndex()) {
                case kSpecificSong: {
                    const QString song = picked(gridSongs, 4);
                    if (song.isEmpty()) return QString();
                    // Song 812 with 214 seconds gives "TR!SA=812!DU=214". The duration comes from
                    // the same row of the grid as the key.
                    return QStringLiteral("TR!SA=") + song + QStringLiteral("!DU=") +
                           QString::number(
                               gridSongs->value(gridSongs->currentPosition(), 3).toLongLong());
                }
                case kSpecificArtist: {
                    const QString artist = picked(gridArtists, 2);
                    return artist.isEmpty() ? QString() : QStringLiteral("TR!SB=") + artist;
                }
                default: {
                    // A rule by category needs no picked row: unset lists pass as 0, so this
                    // branch yields at least "TR!" and is never refused as empty.
                    const SongFilter f = panelFilter(*this);
                    return QStringLiteral("TR!") +
                           MakeSongFilter(f.category1, f.category2, f.category3, f.yearFrom,
                                          f.yearTo, f.priorityFrom, f.priorityTo, f.bpmFrom,
                                          f.bpmTo, f.vocalKind, f.property);
                }
            }
            return QString();
        case kJinglesPage: {
            if (optJingleCat->isChecked())
                return QStringLiteral("JC=") + itemValue(cboJinCategoriesForList).toString();
            const QString jingle = picked(gridJingles, 3);
            if (jingle.isEmpty()) return QString();
            return QStringLiteral("JI=") + jingle + QStringLiteral("!DU=") +
                   vb::numberText(gridJingles->value(gridJingles->currentPosition(), 2).toDouble());
        }
        case kSpotsPage: {
            const QString campaign = picked(gridCommercials, 2);
            if (campaign.isEmpty()) return QString();
            // The rule names the file behind the campaign, looked up at this moment, and not the
            // campaign itself. A file number of 0 means there is none, and no entry is made.
            const double file = SPOTS_DataModule::GetSpotFileID(campaign.toDouble());
            if (file == 0) return QString();
            return QStringLiteral("CO=") + vb::numberText(file) + QStringLiteral("!DU=") +
                   vb::numberText(SPOTS_DataModule::GetFileDuration(file).toDouble());
        }
        case kSweepersPage: {
            QString rule;
            if (tabSweeper->currentIndex() == 0) {
                if (optGeneralSweeper->isChecked()) {
                    rule = QStringLiteral("SC=") + itemValue(cboSpecificSweeper).toString();
                } else {
                    const QString sweeper = picked(grdSpecificSweeper, 3);
                    if (sweeper.isEmpty()) return QString();
                    rule = QStringLiteral("SW=") + sweeper;
                }
            } else {
                if (optGenVoice->isChecked()) {
                    rule = QStringLiteral("VC=") + itemValue(cboSpecificVoice).toString();
                } else {
                    const QString voiceTrack = picked(grdSpecificVoice, 4);
                    if (voiceTrack.isEmpty()) return QString();
                    rule = QStringLiteral("VV=") + voiceTrack;
                }
            }
            // The placement is added to each of the four sweeper and voice track forms: category 4
            // with placement 2 gives "SC=4!SS=2".
            return rule + QStringLiteral("!SS=") + itemValue(cboSweeperPlace).toString();
        }
        case kEventsPage: {
            const QString event = picked(gridEvents, 3);
            return event.isEmpty() ? QString() : QStringLiteral("EV=") + event;
        }
        default:
            // Reached when the tab has no current page, for which Qt reports an index of -1.
            return QStringLiteral("TR");
    }
}

// Writes caption, kind and rule into an existing row and leaves its marks alone. The row therefore
// has to be in the table beforehand, and callers that added it have to take it out again when the
// result is false.
bool frmBlocks_Clocks::PutEntryToGrid(int row) {
    if (row < 1 || row > entryCount()) return false;
    const QString filter = GetCurrentFilterString();
    if (filter.isEmpty()) return false;
    const int page = tabGeneral->currentIndex();
    // The caption is derived from the rule itself, so the text shown and the rule stored describe
    // the same thing.
    ClockEntries[row][kCaption] = DescribeTrackRule(filter);
    // Songs become 4 and events 5; for jingles, spots and sweepers the page index 1, 2 or 3 is
    // already the stored kind.
    ClockEntries[row][kKind] = page == kSongsPage ? kSong : page == kEventsPage ? kEvent : page;
    ClockEntries[row][kFilter] = filter;
    refreshEntries();
    grdSchedule->setCurrentPosition(row, 3);
    return true;
}

void frmBlocks_Clocks::ReconfigurePositions() {
    // Moving a row can carry its old number along, so the position column is rewritten from the
    // index after such a change.
    for (int i = 1; i <= entryCount(); ++i) ClockEntries[i][kPosition] = i;
}

void frmBlocks_Clocks::refreshEntries() {
    // The row count goes first, so the repaint asks for the rows the table has now.
    grdSchedule->setRowCount(entryCount());
    grdSchedule->refreshAll();
}

// Opens a gap of count empty rows at first. With three entries, first 2 and count 1, the table
// grows to four, row 3 moves to 4, row 2 moves to 3, and row 2 is left blank for the caller to
// fill.
void frmBlocks_Clocks::MoveDown(int first, int count) {
    const int last = entryCount() + count;
    while (entryCount() < last) ClockEntries.append(EntryRow{});
    // Runs from the bottom up; from the top down, a row would be overwritten before it had been
    // moved on.
    for (int r = last; r >= first + count; --r)
        for (int c = 1; c <= 5; ++c) {
            ClockEntries[r][c] = ClockEntries[r - count][c];
            ClockEntries[r - count][c] = QVariant();
        }
    ReconfigurePositions();
    refreshEntries();
}

// Minutes between the start and end mark of a new entry, depending on the page in front. A
// specific song uses its own duration, an artist rule counts as 3, a category rule uses the
// average last worked out by PreviewSongs, and a spot counts as 1. Jingles, sweepers and events
// get 0, so their start and end are the same minute.
int frmBlocks_Clocks::newEntryLength() {
    switch (tabGeneral->currentIndex()) {
        case kSongsPage:
            switch (tabSongs->currentIndex()) {
                case kSpecificSong: {
                    const int row = gridSongs->currentPosition();
                    return row > 0 ? SecondsToMinutes(gridSongs->value(row, 3)) : 0;
                }
                case kSpecificArtist:
                    return 3;
                default:
                    return SecondsToMinutes(AverageSongSeconds);
            }
            return 0;
        case kSpotsPage:
            return 1;
        default:
            return 0;
    }
}

// Gives the first minute for an entry placed after this row; a row below 1 means the start of the
// clock, minute 0. The row must not lie beyond the last entry, as the kind is read without a range
// check.
int frmBlocks_Clocks::startAfter(int row) const {
    if (row < 1) return 0;
    const int end = endMark(entryText(row, kMarks)).value_or(0);
    const QVariant kind = ClockEntries[row][kKind];
    const int k = isEmptyCell(kind) ? 0 : kind.toInt();
    // Songs, spots and entries without a kind fill their end minute, so the next one starts a
    // minute later: after a song at "000 > 003" comes 4. Jingles, sweepers and events share
    // theirs: after a jingle at "004 > 004" the next entry also starts at 4.
    return (k == kSong || k == kSpot || k == 0) ? end + 1 : end;
}

// Moves a run of entries by a number of minutes, negative to move them earlier. When to lies below
// from nothing happens, which covers deleting the last entry.
void frmBlocks_Clocks::shiftMarks(int from, int to, int by) {
    for (int i = from; i <= to; ++i) {
        const QString marks = entryText(i, kMarks);
        ClockEntries[i][kMarks] =
            marksText(startMark(marks).value_or(0) + by, endMark(marks).value_or(0) + by);
    }
}

void frmBlocks_Clocks::cmdAdd_Click() {
    // The row is added first because PutEntryToGrid only fills rows that exist. If the last entry
    // is a song at "005 > 008", a new artist rule gets "009 > 012".
    ClockEntries.append(EntryRow{});
    const int n = entryCount();
    const int start = startAfter(n - 1);
    ClockEntries[n][kMarks] = marksText(start, start + newEntryLength());
    if (!PutEntryToGrid(n)) {
        // Nothing was picked, so the blank row is taken out again and the clock is as it was.
        ClockEntries.removeLast();
        refreshEntries();
        return;
    }
    ReconfigurePositions();
    refreshEntries();
    grdSchedule->setCurrentPosition(n, 3);
}

void frmBlocks_Clocks::cmdInsert_Click() {
    const int r = grdSchedule->currentPosition();
    // On an empty clock (no current row) Insert adds as Add does.
    if (entryCount() == 0 || r < 1) {
        cmdAdd_Click();
        return;
    }
    // Kept because MoveDown changes the whole table; if no entry can be made, putting this copy
    // back undoes the move in one step.
    const QList<EntryRow> before = ClockEntries;
    MoveDown(r, 1);
    // Worked out from the row above the gap, as if the entries below were not there; those are
    // moved afterwards.
    const int start = startAfter(r - 1);
    ClockEntries[r][kMarks] = marksText(start, start + newEntryLength());
    if (!PutEntryToGrid(r)) {
        ClockEntries = before;
        refreshEntries();
        grdSchedule->setCurrentPosition(r, 3);
        return;
    }
    const QString marks = entryText(r, kMarks);
    // Both end minutes count. An artist rule inserted at row 2 after a song at "000 > 003" gets
    // "004 > 007", a span of 4, so the entry that stood at "004 > 007" moves to "008 > 011".
    const int span = endMark(marks).value_or(0) - startMark(marks).value_or(0) + 1;
    shiftMarks(r + 1, entryCount(), span);
    ReconfigurePositions();
    refreshEntries();
    grdSchedule->setCurrentPosition(r, 3);
}

void frmBlocks_Clocks::cmdChange_Click() {
    const int r = grdSchedule->currentPosition();
    if (r < 1) return;
    // Replaces what the entry plays but keeps its marks, so the entries after it do not move. If
    // nothing is picked, the row stays unchanged.
    PutEntryToGrid(r);
    ReconfigurePositions();
    refreshEntries();
    grdSchedule->setCurrentPosition(r, 3);
}

void frmBlocks_Clocks::cmdDelete_Click() {
    const int r = grdSchedule->currentPosition();
    if (entryCount() == 0 || r < 1) return;
    const QString marks = entryText(r, kMarks);
    // Has to be read before the rows close up, since the next loop overwrites row r. With "000 >
    // 003" deleted, the span is 4 and the following "004 > 007" becomes "000 > 003".
    const int span = endMark(marks).value_or(0) - startMark(marks).value_or(0) + 1;
    for (int i = r; i < entryCount(); ++i) ClockEntries[i] = ClockEntries[i + 1];
    // At this point the last row is a leftover copy of the one before it, so the shift stops short
    // of it and removeLast drops it.
    shiftMarks(r, entryCount() - 1, -span);
    ClockEntries.removeLast();
    ReconfigurePositions();
    refreshEntries();
    // The entry that moved up into the gap becomes current, or the new last one if the end was
    // deleted.
    if (entryCount() > 0) grdSchedule->setCurrentPosition(qMin(r, entryCount()), 3);
}

void frmBlocks_Clocks::cmdReset_Click() {
    FillCombos();
    // Needed because the refilled lists start no recount while they are disabled.
    PreviewSongs();
}

void frmBlocks_Clocks::cmdPreviewSongs_Click() {
    // Each step has its own guard, so if the songs cannot be loaded the wait window is still
    // hidden. It has to be gone before exec, which does not return until the preview is closed.
    guarded(kPreviewLocation, [&] {
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    frmBlocks_PreviewSongs* preview = frmBlocks_PreviewSongs::instance();
    guarded(kPreviewLocation, [&] { preview->showSongs(panelFilter(*this)); });
    guarded(kPreviewLocation, [&] {
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    });
    guarded(kPreviewLocation, [&] { preview->exec(); });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Load and save ----------------------------------------------------------------------------

void frmBlocks_Clocks::GetClock(qint32 clockId) {
    skipOnError(kSkip, [&] {
        db::Query header(MainConnection(),
                         QStringLiteral("SELECT ClockTitle, Comments, ClockPlaysEvents FROM "
                                        "Clocks_Names WHERE ClockID = :id"));
        header.exec({{QStringLiteral(":id"), clockId}});
        // An id that is not found leaves title and comments blank and the spots box unticked, so
        // nothing of the clock shown before remains.
        const bool found = header.next();
        txtClockTitle->setText(found ? header.text(QStringLiteral("ClockTitle")) : QString());
        txtComments->setText(found ? header.text(QStringLiteral("Comments")) : QString());
        chkSpotsEnabled->setChecked(found &&
                                    header.integer(QStringLiteral("ClockPlaysEvents")) != 0);
    });
    // Done outside the guarded steps, so the entries of the previous clock go even if reading the
    // header failed. Row 0 is put back at once because the table has to keep its placeholder.
    ClockEntries.clear();
    ClockEntries.resize(1);
    skipOnError(kSkip, [&] {
        // In position order: rows stored by another program need not come back in it.
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT * FROM Clocks_Schedule WHERE fldClockRefNumber = :id "
                                   "ORDER BY fldPosition"));
        if (!q.exec({{QStringLiteral(":id"), clockId}})) throw VbError(3001, q.error());
        int previousEnd = 0;
        int r = 1;
        while (q.next()) {
            EntryRow e;
            e[kPosition] = r;
            // A row with both times reads "004 > 007", and one without an end "004 > ". A row
            // without a start gets the minute after the previous end: after "004 > 007" it reads
            // "8", with no separator, which startMark and endMark understand as a start without an
            // end.
            const QVariant start = q.value(QStringLiteral("fldStartTime"));
            const QVariant end = q.value(QStringLiteral("fldEndTime"));
            if (!start.isValid()) {
                e[kMarks] = QString::number(previousEnd + 1);
            } else {
                e[kMarks] =
                    QStringLiteral("%1 > ").arg(start.toInt(), 3, 10, QLatin1Char('0')) +
                    (end.isValid() ? QStringLiteral("%1").arg(end.toInt(), 3, 10, QLatin1Char('0'))
                                   : QString());
            }
            e[kCaption] = q.value(QStringLiteral("fldCaption"));
            e[kKind] = q.value(QStringLiteral("fldEntryType"));
            e[kFilter] = q.value(QStringLiteral("fldFilterString"));
            ClockEntries.append(e);
            previousEnd = end.isValid() ? end.toInt() : 0;
            ++r;
        }
    });
    // SaveClock takes the id from here, so it has to change together with the entries.
    CurrentClockID = clockId;
    refreshEntries();
    if (entryCount() > 0) grdSchedule->setCurrentPosition(1, 3);
}

bool frmBlocks_Clocks::SaveClock() {
    // An empty comment is stored as a dash, and the box then shows the dash as well.
    if (txtComments->text().isEmpty()) txtComments->setText(QStringLiteral("-"));
    const qint32 id = CurrentClockID;
    const QString block = QStringLiteral("CL=") + QString::number(id);
    // Header, entries and the titles of the blocks that play the clock go in one transaction: a
    // failure leaves the clock as it was stored.
    QString error;
    bool saved = false;
    {
        // The inner block ends the transaction before ReportError is called, so nothing stays
        // locked while a message is on the screen. A return before the commit leaves the changes
        // uncommitted.
        db::Transaction t(MainConnection());
        saved = [&] {
            if (!t.isActive()) {
                error = t.error();
                return false;
            }
            const int changed = db::updateRows(
                MainConnection(), QStringLiteral("Clocks_Names"),
                {{QStringLiteral("ClockTitle"), txtClockTitle->text()},
                 {QStringLiteral("Comments"), txtComments->text()},
                 {QStringLiteral("ClockPlaysEvents"), chkSpotsEnabled->isChecked() ? 1 : 0}},
                QStringLiteral("ClockID = :id"), {{QStringLiteral(":id"), id}}, &error);
            if (changed < 0) return false;
            // A negative number is a failed statement, while 0 means the header row is gone. Going
            // on would store entries for a clock that no longer has a header.
            if (changed == 0) {
                error = QStringLiteral("The clock %1 is no longer in the database").arg(id);
                return false;
            }
            QList<db::Fields> rows;
            // Starts at 1 to pass over the placeholder. The stored position is the loop index, and
            // a missing mark is written as an empty value and not as 0.
            for (int i = 1; i <= entryCount(); ++i) {
                const QString marks = entryText(i, kMarks);
                const auto start = startMark(marks);
                const auto end = endMark(marks);
                rows.append(
                    {{QStringLiteral("fldClockRefNumber"), id},
                     {QStringLiteral("fldPosition"), i},
                     {QStringLiteral("fldStartTime"), start ? QVariant(*start) : QVariant()},
                     {QStringLiteral("fldEndTime"), end ? QVariant(*end) : QVariant()},
                     {QStringLiteral("fldCaption"), entryText(i, kCaption)},
                     {QStringLiteral("fldEntryType"), ClockEntries[i][kKind]},
                     {QStringLiteral("fldFilterString"), entryText(i, kFilter)}});
            }
            // The entries are replaced as a whole, so rows deleted in the editor vanish from the
            // table without being tracked one by one.
            if (!db::replaceRows(MainConnection(), QStringLiteral("Clocks_Schedule"),
                                 QStringLiteral("fldClockRefNumber = :id"),
                                 {{QStringLiteral(":id"), id}}, rows, &error))
                return false;
            // Day plans keep a copy of the description under the rule "CL=" and the clock's id,
            // which would otherwise go on showing the old title. Only a negative result is an
            // error; 0 means that no plan uses the clock.
            if (db::updateRows(MainConnection(), QStringLiteral("Blocks_Schedule"),
                               {{QStringLiteral("title"), DescribeTrackRule(block)}},
                               QStringLiteral("FilterString = :block"),
                               {{QStringLiteral(":block"), block}}, &error) < 0)
                return false;
            if (!t.commit()) {
                error = t.error();
                return false;
            }
            return true;
        }();
    }
    if (!saved) ReportError(error + QLatin1String(kSaveSuffix));
    return saved;
}

// --- Leaving ----------------------------------------------------------------------------------

bool frmBlocks_Clocks::leave(bool letEventsRun) {
    if (txtClockTitle->text().isEmpty()) {
        Message(LangText(QStringLiteral("NoClockTitle")));
        return false;
    }
    // A clock that could not be written keeps the editor open with its entries.
    if (!SaveClock()) return false;
    frmBlocks* plans = frmBlocks::instance();
    plans->show();
    // Lets the day plans paint before they reload. The close handler passes false, so no further
    // events are run from inside it.
    if (letEventsRun) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    plans->returnFromClockEditor();
    hide();
    return true;
}

void frmBlocks_Clocks::cmdOK_Click() { leave(true); }

bool frmBlocks_Clocks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdSchedule && event->type() == QEvent::Resize) {
        // The caption column takes the width the grid gains.
        const int others = grdSchedule->columnWidth(1) + grdSchedule->columnWidth(2) + 24;
        // With the first two columns at 40 and 90 pixels and a grid 400 wide, the caption gets 400
        // - 154 = 246. Below 354 it stays at 200.
        grdSchedule->setColumnWidth(3, qMax(200, grdSchedule->width() - others));
    }
    return QWidget::eventFilter(watched, event);
}

void frmBlocks_Clocks::closeEvent(QCloseEvent* event) {
    // A spontaneous event comes from the window system, such as the title bar's close button; a
    // close requested by the program itself goes through normally.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    // Ignored first, so Qt does not close the window itself: leave hides it after a successful
    // save, and otherwise it stays open with its entries.
    event->ignore();
    leave(false);
}

}  // namespace brivon
