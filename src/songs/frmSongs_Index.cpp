/*
 * Shows the songs as a filtered grid and runs the commands on them. A change in the filter bar
 * ends in ExecSQL, which has runSearch fetch the statement from BuildQuery, bind it to the grid
 * and then restore layout, pick lists, title and colours. Commands on the selected songs pass
 * through writeSelection, which writes them in one transaction. Many steps yield to the event
 * loop, so searches do not nest, and a filter control changed by code is disabled first to keep it
 * from searching. OK and the close box save the layout and hide the window.
 */
#include "songs/frmSongs_Index.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QStyledItemDelegate>

#include "audio/bnStudioPlayer.h"
#include "core/AppInfo.h"
#include "core/CFormSizeConstraint.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmMinimized.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/SongsSearchIndex.h"
#include "elements/GridGroupStrip.h"
#include "elements/frmGen_AddProperty.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PlainCell.h"
#include "shell/BrivonTaskBar.h"
#include "shell/frmGen_ControlPanel.h"
#include "songs/SongRecord.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_SongCard.h"

namespace brivon {

namespace {

QPointer<frmSongs_Index> g_instance;

constexpr const char* kLoadLocation = "in frmSongs_Index.Form_Load";
constexpr const char* kJumpLocation = "in frmSongs_Index.BrivonTaskBar1_JumpToClicked ";
constexpr const char* kSkip = "frmSongs_Index";

// Twips on the 12750 x 9750 form. The two optional values are the horizontal and the vertical
// anchor: the grid grows both ways, while the buttons at the bottom right keep their size and
// follow the far edges. The right edge is shared: 240 + 12360 for the grid and 11400 + 1200 for
// cmdOK both give 12600.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 12750, 1035}, kAnchorSize, kAnchorNone},
    {"shLeft", {0, 1035, 90, 8715}, kAnchorNone, kAnchorSize},
    {"txtBaseText", {240, 1140, 3600, 345}},
    {"cboSearchFields", {3900, 1140, 1800, 345}},
    {"cmdSearch", {5760, 1140, 1080, 345}},
    {"chkDisabledSongs", {7020, 1162, 2400, 300}},
    {"chkSeeFrozen", {9480, 1162, 2040, 300}},
    {"cmdReset", {11520, 1140, 1080, 345}},
    {"cboCat1", {240, 1560, 1800, 345}},
    {"cboCat2", {2100, 1560, 1800, 345}},
    {"cboCat3", {3960, 1560, 1800, 345}},
    {"cboVocalPresence", {5820, 1560, 1800, 345}},
    {"cboDating", {7680, 1560, 1320, 345}},
    {"cboVote", {9060, 1560, 1680, 345}},
    {"cboProperties", {10800, 1560, 1800, 345}},
    {"cboBPM1", {240, 1980, 1200, 345}},
    {"cboBPM2", {1500, 1980, 1200, 345}},
    {"chkQuickEdit", {2820, 2002, 1800, 300}},
    {"fraTasks", {4680, 1980, 7920, 345}, kAnchorSize, kAnchorNone},
    {"grpStrip", {240, 2400, 12360, 360}, kAnchorSize, kAnchorNone},
    {"MSH", {240, 2820, 12360, 5760}, kAnchorSize, kAnchorSize},
    {"bnIndexPreviewer", {240, 8700, 6000, 900}, kAnchorSize, kAnchorFar},
    {"cmdAdd", {6480, 9060, 1200, 420}, kAnchorFar, kAnchorFar},
    {"cmdEdit", {7800, 9060, 1200, 420}, kAnchorFar, kAnchorFar},
    {"cmdDelete", {9120, 9060, 1200, 420}, kAnchorFar, kAnchorFar},
    {"cmdOK", {11400, 9060, 1200, 420}, kAnchorFar, kAnchorFar},
};

// The query's columns, in the order the layout and the row styles rely on.
constexpr const char* kColumns[22] = {
    "fldARTISTNAME",  "fldTITLE",         "fldCat1a",    "fldCat2",
    "fldCat3",        "fldVocalPresent",  "fldDuration", "fldIntroPOS",
    "fldProperties",  "fldEntryDate",     "fldFILENAME", "AUID",
    "fldENABLEDAUTO", "fldPriority",      "fldYear",     "BPM",
    "fldENABLED",     "fldAlbum",         "fldCat1b",    "fldCat1c",
    "fldArtistCode",  "fldLeastBroadcast"};

// The columns' captions from the language pack (the query's field names are no captions).
void setColumnCaptions(ui::DataGrid* grid) {
    // The entries follow the order of kColumns, shifted by one because grid columns count from 1:
    // captions[8] belongs to column 9, fldProperties. Columns 21 and 22 get no caption here. A
    // column added in the middle has to be added in both arrays.
    const QString category = LangText(QStringLiteral("Category"));
    const QString captions[20] = {
        LangText(QStringLiteral("FullName")),      LangText(QStringLiteral("Title")),
        category + QStringLiteral(" 1a"),          category + QStringLiteral(" 2"),
        category + QStringLiteral(" 3"),           LangText(QStringLiteral("lblVocalPresence")),
        LangText(QStringLiteral("Duration")),      LangText(QStringLiteral("lblIntro")),
        LangText(QStringLiteral("lblProperties")), LangText(QStringLiteral("lblIEntryDate")),
        LangText(QStringLiteral("Filename")),      QStringLiteral("AUID"),
        LangText(QStringLiteral("lblAutoSelect")), LangText(QStringLiteral("Priority")),
        LangText(QStringLiteral("lblYear")),       QStringLiteral("BPM"),
        LangText(QStringLiteral("Enabled")),       LangText(QStringLiteral("lblAlbum")),
        category + QStringLiteral(" 1b"),          category + QStringLiteral(" 1c"),
    };
    // A key the pack lacks keeps the caption the column has.
    for (int c = 1; c <= 20 && c <= grid->columnCount(); ++c)
        if (!captions[c - 1].trimmed().isEmpty()) grid->setColumnCaption(c, captions[c - 1]);
}

// Takes the ASCII digits at the start and ignores the rest: "120 BPM" gives 120, "12.5" gives 12,
// and an empty text, a word or "-5" gives 0. Digits of other scripts end the number, although
// isDigit() accepts them.
double leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    int end = 0;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) ++end;
    return end > 0 ? t.left(end).toDouble() : 0.0;
}

// Durations and intro positions show as time text; the grid keeps the seconds.
class TimeTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        // A missing time shows as an empty cell and not as a time of zero.
        if (!value.isValid() || value.isNull()) return {};
        return StringManipulation::SecondsToText(value.toDouble());
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant back = index.data(Qt::BackgroundRole);
        // The row style's background is painted by hand, since the cell is drawn by ui::drawCell.
        // A selected cell is left out so that the selection colour stays visible.
        if (back.canConvert<QColor>() && !(option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, back.value<QColor>());
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        ui::drawCell(painter, cell);
    }
};

// An invalid colour or an empty optional means "not set", so a style can change one thing alone:
// VT-5 asks for grey italic text and says nothing about bold or the background.
ui::GridStyle gridStyle(const QColor& fore, const QColor& back, std::optional<bool> bold = {},
                        std::optional<bool> italic = {}) {
    ui::GridStyle s;
    s.foreColor = fore;
    s.backColor = back;
    s.bold = bold;
    s.italic = italic;
    return s;
}

// Line edits paint with the Base role and lists with Button, so both are set and one helper serves
// either kind. The property keeps the plain colour readable without the palette. Without a valid
// text colour the present one stays.
void setBackground(QWidget* w, const QColor& color, const QColor& text = QColor()) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    if (text.isValid()) {
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::ButtonText, text);
    }
    w->setPalette(p);
    w->setProperty("backColor", color);
}

}  // namespace

frmSongs_Index* frmSongs_Index::instance() { return windowInstance(g_instance); }
bool frmSongs_Index::loaded() { return isLoaded(g_instance); }

QString frmSongs_Index::layoutFile() {
    return App::path() + QStringLiteral("/Databases/Layout_Songs.bna");
}

// The songs helper needs the grid, which does not exist until buildControls has run, so it starts
// on null and is replaced right after. placeControls also needs the finished controls, and the
// anchor limits need the anchors it creates.
frmSongs_Index::frmSongs_Index() : songs(nullptr) {
    setObjectName(QStringLiteral("frmSongs_Index"));
    setWindowTitle(QStringLiteral("Songs Database"));
    buildControls();
    songs = SongsGrid(MSH);
    resizeToTwips(this, 12750, 9750);
    placeControls(this, kPlaces, &m_anchors);
    const int minimum = ui::twipsToPixels(480);
    // Lower limits for the anchored positions, so that a narrow or low window does not push the
    // controls past its left or top edge.
    m_anchors.Item(MSH)->x().Min = ui::twipsToPixels(1755);
    m_anchors.Item(bnIndexPreviewer)->x().Min = ui::twipsToPixels(1755);
    m_anchors.Item(cmdOK)->x().Min = minimum;
    m_anchors.Item(cmdOK)->y().Min = minimum;
    buildMenu();

    // Load, step by step; a failure is reported and loading goes on.
    guarded(kLoadLocation, [&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        m_constraint->setMinWidth(850);
        m_constraint->setMinHeight(650);
    });
    guarded(kLoadLocation, [&] {
        // The yield paints the coloured window before the slower steps that read the database.
        SetColors(this, false);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The lists come before the first ExecSQL, because BuildQuery reads their current entries.
    guarded(kLoadLocation, [&] { FillCombos(); });
    guarded(kLoadLocation, [&] { ShowLocal(this); });
    guarded(kLoadLocation, [&] { ExecSQL(); });
    guarded(kLoadLocation, [&] {
        ShowLocal(bnIndexPreviewer);
        bnIndexPreviewer->initSound();
    });
    guarded(kLoadLocation, [&] {
        // The song card is created ahead of its first use and given two callbacks. The first
        // refreshes the list after a song changed and tests loaded() first, so it does not build
        // an index just to refresh it; the second brings this window back.
        frmSongs_SongCard::instance();
        frmSongs_SongCard::setHost({[](double song) {
                                        if (frmSongs_Index::loaded())
                                            frmSongs_Index::instance()->RefreshMSH(song);
                                    },
                                    [] {
                                        frmSongs_Index* index = frmSongs_Index::instance();
                                        index->show();
                                        index->raise();
                                    }});
    });
}

frmSongs_Index::~frmSongs_Index() {
    // The pointer is still null when the load step failed before creating the constraint.
    if (m_constraint) skipOnError(kSkip, [&] { m_constraint->Release(); });
}

void frmSongs_Index::buildControls() {
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    BrivonTaskBar1 = make(new BrivonTaskBar(this), "BrivonTaskBar1");
    shLeft = make(new QFrame(this), "shLeft");
    shLeft->setProperty("TypeName", QStringLiteral("Shape"));
    shLeft->setStyleSheet(QStringLiteral("background-color: #28609f;"));
    txtBaseText = make(new QLineEdit(this), "txtBaseText");
    cboSearchFields = make(new QComboBox(this), "cboSearchFields");
    cmdSearch = make(new QPushButton(QStringLiteral("Search"), this), "cmdSearch");
    chkDisabledSongs =
        make(new QCheckBox(QStringLiteral("View Disabled Songs"), this), "chkDisabledSongs");
    chkSeeFrozen = make(new QCheckBox(QStringLiteral("View Frozen Songs"), this), "chkSeeFrozen");
    cmdReset = make(new QPushButton(QStringLiteral("Reset"), this), "cmdReset");
    cboCat1 = make(new QComboBox(this), "cboCat1");
    cboCat2 = make(new QComboBox(this), "cboCat2");
    cboCat3 = make(new QComboBox(this), "cboCat3");
    cboVocalPresence = make(new QComboBox(this), "cboVocalPresence");
    cboDating = make(new QComboBox(this), "cboDating");
    cboVote = make(new QComboBox(this), "cboVote");
    cboProperties = make(new QComboBox(this), "cboProperties");
    cboBPM1 = make(new QComboBox(this), "cboBPM1");
    cboBPM2 = make(new QComboBox(this), "cboBPM2");
    chkQuickEdit = make(new QCheckBox(QStringLiteral("QuickEdit"), this), "chkQuickEdit");
    grpStrip = make(new GridGroupStrip(this), "grpStrip");
    MSH = make(new ui::DataGrid(this), "MSH");
    // The drop-down pick lists of the quick edit live hidden beside the grid.
    grVocalPres = make(new ui::DataGrid(this), "grVocalPres");
    grCat1 = make(new ui::DataGrid(this), "grCat1");
    grCat2 = make(new ui::DataGrid(this), "grCat2");
    grCat3 = make(new ui::DataGrid(this), "grCat3");
    // These are the pick lists that EnableQuickEdit and BindValueList attach to grid columns. They
    // are read-only, since a row here is an entry to choose.
    for (ui::DataGrid* g : {grVocalPres, grCat1, grCat2, grCat3}) {
        g->hide();
        g->resize(ui::twipsToPixels(3600), ui::twipsToPixels(2400));
        g->setEditable(false);
    }
    bnIndexPreviewer = make(new bnStudioPlayer(this), "bnIndexPreviewer");
    cmdOK = make(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdAdd = make(new QPushButton(QStringLiteral("Add"), this), "cmdAdd");
    cmdEdit = make(new QPushButton(QStringLiteral("Edit"), this), "cmdEdit");
    cmdDelete = make(new QPushButton(QStringLiteral("Delete"), this), "cmdDelete");
    for (QPushButton* b : {cmdSearch, cmdReset, cmdOK, cmdAdd, cmdEdit, cmdDelete})
        b->setAutoDefault(false);
    fraTasks = make(new QFrame(this), "fraTasks");
    auto link = [&](const char* name, const char* caption) {
        return make(new QLabel(QLatin1String(caption), fraTasks), name);
    };
    lblBroadcastStatistics = link("lblBroadcastStatistics", "Broadcast Statistics");
    lblPrintReport = link("lblPrintReport", "Print");
    lblCheckFileIntegrity = link("lblCheckFileIntegrity", "Check Files");
    lblEditArtistDatabase = link("lblEditArtistDatabase", "Artists");
    lblEditSongProperties = link("lblEditSongProperties", "Edit Song Properties");
    lblExportToDiduzudovo = link("lblExportToDiduzudovo", "Export");

    grpStrip->attach(MSH);
    MSH->setMultiSelect(true);
    MSH->setAllowDelete(false);
    // The view counts columns from 0 and the grid from 1: 6 and 7 here are the grid's columns 7
    // and 8, fldDuration and fldIntroPOS. The same two are styled as 8 and 7 in the row format
    // below.
    MSH->view()->setItemDelegateForColumn(6, new TimeTextDelegate(MSH));
    MSH->view()->setItemDelegateForColumn(7, new TimeTextDelegate(MSH));
    // Runs for a row as it is formatted and only sets styles and texts, without touching the data.
    // The parts are skipped separately on error, so a bad value in one field does not cost the row
    // its other styles.
    MSH->setRowFormat([this](ui::GridRowFormat& row) {
        auto styled = [&](int column, const QString& name) {
            // A style may be absent, for a category without a colour entry or while MakeColors is
            // rebuilding them, so the name is tested before use.
            if (MSH->hasStyle(name)) row.setCellStyle(column, name);
        };
        skipOnError(kSkip, [&] {
            // Columns 3, 19 and 20 hold the three first-level categories. A cell with category 7
            // takes the style CL-7, which MakeColors names after the key in snCat1.
            for (int column : {3, 19, 20})
                styled(column,
                       QStringLiteral("CL-") + QString::number(row.value(column).toLongLong()));
        });
        skipOnError(kSkip, [&] {
            const qint64 priority = row.value(14).toLongLong();
            if (priority >= 1 && priority <= 2)
                for (int column : {1, 2})
                    styled(column, QStringLiteral("VT-") + QString::number(priority));
        });
        skipOnError(kSkip, [&] {
            // Frozen means an automatic flag of 0. A value that is not valid does not count as 0.
            // This step follows the priority step on the same two cells, so for a frozen song of
            // priority 2 FROZEN is set after VT-2.
            const QVariant automatic = row.value(13);
            if (automatic.isValid() && automatic.toLongLong() == 0)
                for (int column : {1, 2}) styled(column, QStringLiteral("FROZEN"));
        });
        skipOnError(kSkip, [&] {
            styled(8, QStringLiteral("TIMINGS"));
            styled(7, QStringLiteral("TIMINGS"));
        });
        // The entry date as a date, not the stored day number.
        skipOnError(kSkip, [&] { row.setCellText(10, DateFormat::listCellText(row.value(10))); });
    });
    // The pick list shows a category's name in the colour it has in the songs grid: column 1 is
    // the key, column 2 the name.
    grCat1->setRowFormat([this](ui::GridRowFormat& row) {
        const QString name = QStringLiteral("CL-") + QString::number(row.value(1).toLongLong());
        if (grCat1->hasStyle(name)) row.setCellStyle(2, name);
    });

    // The filter bar: every change runs the search, unless code changes the control while it
    // is disabled.
    for (QComboBox* list :
         {cboCat1, cboCat2, cboCat3, cboDating, cboVote, cboVocalPresence, cboProperties})
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { listClicked(list); });
    // Each bound is told about the other one, because the colours of both depend on whether the
    // pair is complete.
    connect(cboBPM1, &QComboBox::currentIndexChanged, this,
            [this] { bpmClicked(cboBPM1, cboBPM2); });
    connect(cboBPM2, &QComboBox::currentIndexChanged, this,
            [this] { bpmClicked(cboBPM2, cboBPM1); });
    for (QCheckBox* box : {chkDisabledSongs, chkSeeFrozen})
        connect(box, &QCheckBox::toggled, this, [this, box] {
            // cmdReset_Click disables a box while unticking it, and this test keeps that from
            // starting a search of its own.
            if (box->isEnabled()) ExecSQL();
        });
    connect(cboSearchFields, &QComboBox::currentIndexChanged, this, [this] {
        if (cboSearchFields->isEnabled()) ExecSQL();
    });
    connect(txtBaseText, &QLineEdit::returnPressed, this, [this] { ExecSQL(); });
    connect(chkQuickEdit, &QCheckBox::toggled, this, [this] { EnableQuickEdit(); });
    struct Command {
        QPushButton* button;
        void (frmSongs_Index::*run)();
    };
    const Command commands[] = {
        {cmdSearch, &frmSongs_Index::ExecSQL},
        {cmdReset, &frmSongs_Index::cmdReset_Click},
        {cmdOK, &frmSongs_Index::cmdOK_Click},
    };
    // The member pointer is copied into the lambda, since the commands array is gone by the time a
    // button is clicked.
    for (const Command& c : commands)
        connect(c.button, &QPushButton::clicked, this, [this, run = c.run] { (this->*run)(); });
    connect(BrivonTaskBar1, &BrivonTaskBar::JumpToClicked, this,
            [this](QString& key) { JumpTo(key); });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this,
            [this] { skipOnError(kSkip, [&] { Minimize(this); }); });
    connect(MSH, &ui::DataGrid::mouseReleased, this, [this](Qt::MouseButton button, int, int) {
        if (button == Qt::RightButton) showSongsMenu(QCursor::pos());
    });
    connect(MSH, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        // Row positions count from 1, so a double click that hits no row does not run the Edit
        // command.
        if (position > 0) cmdEdit_Click();
    });
    // The colours are set once by hand, as no change signal has come from the lists yet.
    setBpmState(cboBPM1, 0);
    setBpmState(cboBPM2, 0);
    buildCommands();
}

void frmSongs_Index::buildMenu() {
    mnSongs = new QMenu(this);
    mnSongs->setObjectName(QStringLiteral("mnSongs"));
    struct Item {
        const char* name;
        const char* caption;  // the form's own
        int level;            // 0 item, 1 item of the mass-change submenu, -1 separator
    };
    // The form swaps the group captions; the menu shows what each command does.
    static constexpr Item kItems[] = {
        {"mnAnalyse", "Analyse", 0},
        {"mnDelete", "Delete", 0},
        {"mnKeno", "-", -1},
        {"mnMassChangeArtist", "Artist", 1},
        {"mnMassChangeAlbum", "Album", 1},
        {"mnChangeCategories", "Categories", 1},
        {"mnSpaceBetweenMassChange", "-", -2},
        {"mnChangeFileAtt", "Topo8esias", 1},
        {"mnMakeNiceFilename", "Make Nice Filename", 1},
        {"mnKeno2", "-", -1},
        {"mnAddProperty", "Add Property", 0},
        {"mnRemoveProperty", "Remove Property", 0},
        {"mnClearProperties", "Clear Properties", 0},
        {"mnBlank7", "-", -1},
        {"mnEnableCentral", "Enable", 0},
        {"mnDisableCentral", "Diasble", 0},
        {"mnBlank4", "-", -1},
        {"mnEnableOnlyBroadcast", "Unfreeze", 0},
        {"mnDisableOnlyBroadcast", "Freeze", 0},
        {"mnBlank5", "-", -1},
        {"mnExpandGroups", "Expand Groups", 0},
        {"mnCollapseGroups", "Collapse Groups", 0},
    };
    QMenu* mass = nullptr;
    for (const Item& item : kItems) {
        const QString name = QLatin1String(item.name);
        if (item.level == -1) {
            mnSongs->addSeparator()->setObjectName(name);
            continue;
        }
        // Level -2 is a separator inside the submenu. It relies on a level 1 item standing earlier
        // in the table, because that item creates the submenu.
        if (item.level == -2) {
            mass->addSeparator()->setObjectName(name);
            continue;
        }
        // The submenu is created by its first item, which also fixes its place in the menu:
        // directly after the separator mnKeno.
        if (item.level == 1 && !mass) {
            mass = mnSongs->addMenu(QStringLiteral("Mass Change"));
            mass->setObjectName(QStringLiteral("mnMassChange"));
        }
        // The pack's text; the two group items take each other's, as the pack follows the
        // form's swapped captions.
        QString key = QStringLiteral("frmSongs_Index.") + name;
        if (name == QLatin1String("mnExpandGroups"))
            key = QStringLiteral("frmSongs_Index.mnCollapseGroups");
        if (name == QLatin1String("mnCollapseGroups"))
            key = QStringLiteral("frmSongs_Index.mnExpandGroups");
        // A key missing from the language pack falls back to the caption in the table.
        const QString text =
            LanguageDictionary::instance().find(key).value_or(QLatin1String(item.caption));
        QAction* action = (item.level == 1 ? mass : mnSongs)->addAction(text);
        action->setObjectName(name);
    }
    if (QAction* a = menuItem(QStringLiteral("mnDelete"))) {
        // The Delete key deletes in the grid only (never while typing a search).
        a->setShortcut(QKeySequence::Delete);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut's context refers to the widgets that own the action. Adding it to the grid
        // makes Delete work there, and the search field keeps the key for itself.
        MSH->addAction(a);
    }
    struct Entry {
        const char* name;
        void (frmSongs_Index::*run)();
    };
    static constexpr Entry kEntries[] = {
        {"mnAnalyse", &frmSongs_Index::cmdEdit_Click},
        {"mnDelete", &frmSongs_Index::cmdDelete_Click},
        {"mnMassChangeArtist", &frmSongs_Index::mnMassChangeArtist_Click},
        {"mnMassChangeAlbum", &frmSongs_Index::mnMassChangeAlbum_Click},
        {"mnChangeCategories", &frmSongs_Index::mnChangeCategories_Click},
        {"mnChangeFileAtt", &frmSongs_Index::mnChangeFileAtt_Click},
        {"mnMakeNiceFilename", &frmSongs_Index::mnMakeNiceFilename_Click},
    };
    for (const Entry& e : kEntries)
        connect(menuItem(QLatin1String(e.name)), &QAction::triggered, this,
                [this, run = e.run] { (this->*run)(); });
    // The captured pointer refers to a string literal, which lives as long as the program.
    // SetSelectedFlag finds the field and the value to write by this name.
    for (const char* entry :
         {"mnEnableCentral", "mnDisableCentral", "mnEnableOnlyBroadcast", "mnDisableOnlyBroadcast"})
        connect(menuItem(QLatin1String(entry)), &QAction::triggered, this,
                [this, entry] { SetSelectedFlag(QLatin1String(entry)); });
    connect(menuItem(QStringLiteral("mnAddProperty")), &QAction::triggered, this,
            [this] { mnAddProperty_Click(); });
    connect(menuItem(QStringLiteral("mnRemoveProperty")), &QAction::triggered, this,
            [this] { mnRemoveProperty_Click(); });
    connect(menuItem(QStringLiteral("mnClearProperties")), &QAction::triggered, this,
            [this] { mnClearProperties_Click(); });
    connect(menuItem(QStringLiteral("mnExpandGroups")), &QAction::triggered, this,
            [this] { MSH->expandAllGroups(); });
    connect(menuItem(QStringLiteral("mnCollapseGroups")), &QAction::triggered, this,
            [this] { MSH->collapseAllGroups(); });
}

// The search goes down through child menus, so entries of the mass-change submenu are found as
// well. An unknown name gives null, which callers with a variable set of entries test for.
QAction* frmSongs_Index::menuItem(const QString& name) const {
    return mnSongs->findChild<QAction*>(name);
}

// --- Search ---------------------------------------------------------------------------------

frmSongs_Index::SongsQuery frmSongs_Index::BuildQuery() const {
    // User input goes in as bound values; the statement text is put together from fixed names. The
    // order of the conditions matters: the text test is first and the enabled test follows, so a
    // list of exactly two conditions means that no other filter is set. The code below relies on
    // this through where.size(), where.first() and where.mid(1).
    SongsQuery q;
    QStringList columns;
    for (const char* c : kColumns) columns << QLatin1String(c);
    QStringList where;
    const QString text = txtBaseText->text();
    const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
    // An empty text matches every non-empty value: the same rows as "%%", without the scan.
    auto textTest = [&](const char* field, const char* bind) {
        if (text.isEmpty()) return QStringLiteral("%1 IS NOT NULL").arg(QLatin1String(field));
        // The bind is added together with the condition that uses it, so an empty text leaves no
        // unused value behind.
        q.binds.insert(QLatin1String(bind), pattern);
        return QStringLiteral("%1 LIKE %2").arg(QLatin1String(field), QLatin1String(bind));
    };
    // Three characters or more: the candidates come from the search index, LIKE still decides.
    const QString phrase = songsSearchPhrase(text);
    QString indexQuery;
    const char* searchColumn = nullptr;  // the one field searched; none: all three
    auto fromIndex = [&](const char* column) {
        // Set before the early return, because the column is needed later even when the index is
        // not used. indexQuery then stays empty and LIKE finds the rows alone. For a title search
        // the query reads "fldTitle : " followed by the phrase.
        searchColumn = column;
        if (phrase.isEmpty() || !songsSearchUsable(MainConnection())) return;
        indexQuery = column ? QLatin1String(column) + QStringLiteral(" : ") + phrase : phrase;
        q.binds.insert(QStringLiteral(":searchIndex"), indexQuery);
    };
    switch (cboSearchFields->currentIndex()) {
        case 1:
            where << textTest("fldArtistName", ":artist");
            fromIndex("fldARTISTNAME");
            break;
        case 2:
            where << textTest("fldTitle", ":title");
            fromIndex("fldTitle");
            break;
        case 3:
            where << textTest("fldAlbum", ":album");
            fromIndex("fldAlbum");
            break;
        // The first entry, and also a list with nothing chosen, searches title, artist and album
        // together.
        default:
            where << QStringLiteral("(%1 OR %2 OR %3)")
                         .arg(textTest("fldTitle", ":title"), textTest("fldArtistName", ":artist"),
                              textTest("fldAlbum", ":album"));
            fromIndex(nullptr);
    }
    // Entry 0 stands for no filter in this and the following lists. A song matches when any of its
    // three first-level categories is the chosen one, hence one value under three names.
    if (cboCat1->currentIndex() > 0) {
        const qint32 v = ItemData(cboCat1, cboCat1->currentIndex());
        where << QStringLiteral("(fldCat1a = :cat1a OR fldCat1b = :cat1b OR fldCat1c = :cat1c)");
        q.binds.insert(QStringLiteral(":cat1a"), v);
        q.binds.insert(QStringLiteral(":cat1b"), v);
        q.binds.insert(QStringLiteral(":cat1c"), v);
    }
    if (cboCat2->currentIndex() > 0) {
        where << QStringLiteral("fldCat2 = :cat2");
        q.binds.insert(QStringLiteral(":cat2"), ItemData(cboCat2, cboCat2->currentIndex()));
    }
    if (cboCat3->currentIndex() > 0) {
        where << QStringLiteral("fldCat3 = :cat3");
        q.binds.insert(QStringLiteral(":cat3"), ItemData(cboCat3, cboCat3->currentIndex()));
    }
    if (cboDating->currentIndex() > 0) {
        where << QStringLiteral("fldYear = :year");
        // Entry 1 stands for the year 0, the value shown as "Unspecified" in the grid's own year
        // list. The other entries are read from their caption, so "1987" gives 1987.
        q.binds.insert(QStringLiteral(":year"), cboDating->currentIndex() == 1
                                                    ? 0.0
                                                    : leadingNumber(cboDating->currentText()));
    }
    if (cboVote->currentIndex() > 0) {
        where << QStringLiteral("fldPriority = :priority");
        // The entry's index is itself the priority: the third entry after the empty one searches
        // fldPriority = 3. The list therefore has to keep its order without gaps.
        q.binds.insert(QStringLiteral(":priority"), cboVote->currentIndex());
    }
    if (cboBPM1->currentIndex() > 0 && cboBPM2->currentIndex() > 0) {
        const double lower = leadingNumber(cboBPM1->currentText());
        const double upper = leadingNumber(cboBPM2->currentText());
        // With 120 as the lower and 90 as the upper bound the query comes back without a
        // statement, so the caller has to test bpmProblem before binding. Equal bounds pass and
        // find exactly that tempo; a single bound sets no condition.
        if (lower > upper) {
            q.bpmProblem = true;
            return q;
        }
        where << QStringLiteral("fldBeatsPerMinute >= :bpmLow AND fldBeatsPerMinute <= :bpmHigh");
        q.binds.insert(QStringLiteral(":bpmLow"), lower);
        q.binds.insert(QStringLiteral(":bpmHigh"), upper);
    }
    where << (chkDisabledSongs->isChecked() ? QStringLiteral("fldEnabled = 0")
                                            : QStringLiteral("fldEnabled <> 0"));
    // Ticked, the list is narrowed to frozen songs; unticked, it holds frozen and unfrozen ones
    // together. The box for disabled songs works differently and switches between the two groups.
    if (chkSeeFrozen->isChecked()) where << QStringLiteral("fldEnabledAuto = 0");
    if (cboProperties->currentIndex() > 0) {
        where << QStringLiteral("fldProperties LIKE :property");
        // Property names are stored between bars, so the bars belong to the pattern: a search for
        // "Live" finds "|Live|" but not "|Live set|".
        q.binds.insert(QStringLiteral(":property"),
                       QStringLiteral("%|") + cboProperties->currentText() + QStringLiteral("|%"));
    }
    // Only the text and the enabled songs: the songs list's own rows, which its index holds.
    const bool songsList = where.size() == 2 && !chkDisabledSongs->isChecked();
    const QString select =
        QStringLiteral("SELECT %1 FROM AllSongs WHERE ").arg(columns.join(QStringLiteral(", ")));
    const QString searchIndex = QStringLiteral(":searchIndex");
    if (!indexQuery.isEmpty()) {
        // All fields or the artist's name, where the index finds exactly what LIKE finds: the
        // songs may be read by their artists' names.
        std::optional<QString> others;
        const bool allFields = searchColumn == nullptr;
        if (songsList && songsSearchCountsAlone(text) &&
            (allFields || qstrcmp(searchColumn, "fldARTISTNAME") == 0))
            others = allFields ? QStringLiteral("{fldTitle fldAlbum} : ") + phrase : QString();
        // The way to read the candidates is worked out for the plain list; with a further filter
        // it is fixed to Lookup. An unset "others" means that reading by artists is not on offer,
        // while an empty one means that the artist's name is the sole field searched.
        const SongsCandidates how =
            songsList ? songsSearchCandidates(MainConnection(), indexQuery, where.first(), q.binds,
                                              others)
                      : SongsCandidates::Lookup;
        // This path builds its statement and returns at once, so the later additions to the
        // conditions, totalSql and countBody do not apply. The text test is left out of the
        // conditions passed on, since the text itself goes to songsSearchByArtists.
        if (how == SongsCandidates::Artists) {
            q.countSql = songsSearchEnabledKeys(searchIndex);
            const QString othersBind = allFields ? QStringLiteral(":searchOthers") : QString();
            // The second search covers title and album, and its value is bound when the statement
            // names it.
            if (allFields) q.binds.insert(othersBind, *others);
            q.sql = songsSearchByArtists(select, text, where.mid(1).join(QStringLiteral(" AND ")),
                                         othersBind, q.binds) +
                    QStringLiteral(" ORDER BY fldARTISTNAME, fldTITLE");
            return q;
        }
        if (how == SongsCandidates::Walk) {
            // Counted from the search index alone where it finds what LIKE finds.
            q.countSql = songsSearchCountsAlone(text)
                             ? songsSearchEnabledKeys(searchIndex)
                             : QStringLiteral("SELECT AUID FROM ") +
                                   songsSearchFoundJoin(searchIndex) +
                                   QStringLiteral("AllSongs ON AUID = found.searchKey WHERE ") +
                                   where.join(QStringLiteral(" AND "));
            where << kSongsListCondition;
        }
        where.prepend(songsSearchCandidatesTest(how, searchIndex));
    } else if (songsList && !text.isEmpty()) {
        // LIKE alone: the list's index holds what it tests, without the table's rows (with other
        // conditions, which it does not hold, reading it costs more than it saves).
        where << kSongsListCondition;
        // Two characters: counted from the search index and the fields' last characters.
        q.countSql =
            songsSearchPairCount(MainConnection(), text, QLatin1String(searchColumn), q.binds);
    }
    // The whole list: its count, which would read each of its songs, is told from the table's.
    if (songsList && text.isEmpty() && searchColumn == nullptr) q.totalSql = kSongsListTotal;
    // The list's conditions read the songs' own fields, and the view adds at most one artist to
    // a song: the counts of a song's place read the songs alone, not an artist for each.
    if (songsList) {
        // The view calls the tempo BPM and the table fldBeatsPerMinute. The alias keeps the column
        // names the same in both statements.
        QStringList own = columns;
        for (QString& c : own)
            if (c == QLatin1String("BPM")) c = QStringLiteral("fldBeatsPerMinute AS BPM");
        q.countBody = QStringLiteral("SELECT %1 FROM snDatabase WHERE %2")
                          .arg(own.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    }
    // Artist and then title is the order in which the grid shows the songs. The Artists path above
    // ends with the same clause, so the order does not depend on how the rows were found.
    q.sql = select + where.join(QStringLiteral(" AND ")) +
            QStringLiteral(" ORDER BY fldARTISTNAME, fldTITLE");
    return q;
}

void frmSongs_Index::ExecSQL() {
    // A search asked for while one runs (its yields let clicks in) runs once after it.
    if (m_searching) {
        // One flag is enough: three changes during a search lead to one further run, which reads
        // the filters as they stand then.
        m_searchPending = true;
        return;
    }
    m_searching = true;
    do {
        // Cleared before the run and not after it, or a request arriving during the run would be
        // lost.
        m_searchPending = false;
        runSearch();
    } while (m_searchPending);
    m_searching = false;
}

// Rebuilds the grid from the filters in steps that report their own failures, so a broken layout
// or pick list does not keep the songs from showing. The order counts: binding brings the columns
// that the layout and the pick lists work on, and the colour step comes after the layout because a
// missing layout asks for it.
void frmSongs_Index::runSearch() {
    ++m_searchRuns;
    auto yield = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    auto failed = [this](const QString& description) {
        ReportError(description + QStringLiteral("\r\nin frmSongs_Index.ExecSQL "));
        setBackground(txtBaseText, QColor(255, 128, 128));
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    };
    auto step = [&](auto&& body) {
        runStep({}, body, [&](const QString& description, QAnyStringView) { failed(description); });
    };
    // Hidden while its rows, columns and styles change, so the yields do not paint a half-built
    // grid.
    MSH->hide();
    yield();
    // The first search runs from the constructor, before the window is shown, and then goes
    // without the wait window.
    if (isVisible()) frmWait_Alone::instance()->show();
    yield();
    const SongsQuery query = BuildQuery();
    // No statement was built, so the method ends before anything touches the grid's binding.
    if (query.bpmProblem) {
        Message(LangText(QStringLiteral("BPMProblem")));
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
        MSH->show();  // the previous rows stay
        return;
    }
    const bool menuDisabled = chkDisabledSongs->isChecked();
    // The list holds either disabled or enabled songs, so just the entry that changes them is
    // offered.
    if (QAction* a = menuItem(QStringLiteral("mnEnableCentral"))) a->setEnabled(menuDisabled);
    if (QAction* a = menuItem(QStringLiteral("mnDisableCentral"))) a->setEnabled(!menuDisabled);
    step([&] {
        ui::GridQuery grid;
        grid.sql = query.sql;
        grid.countSql = query.countSql;
        grid.totalSql = query.totalSql;
        grid.countBody = query.countBody;
        grid.binds = query.binds;
        // Rows are read from the view AllSongs but edits go to the table snDatabase, found by its
        // key AUID. The view's BPM column has another name in the table and is mapped to it, so
        // that an edited tempo reaches the right field.
        grid.updateTable = QStringLiteral("snDatabase");
        grid.keyField = QStringLiteral("AUID");
        grid.fields.insert(QStringLiteral("BPM"), QStringLiteral("fldBeatsPerMinute"));
        QString error;
        if (!MSH->bind(MainConnection().database(), grid, &error))
            throw VbError(static_cast<int>(0x80004005u), objectName(), error);
    });
    step([&] { LoadSongsLayout(); });
    step([&] { EnableQuickEdit(); });
    step([&] { BindValueList(); });
    step([&] { FillDropDowns(); });
    step([&] { UpdateRecordCount(); });
    // The colours are rebuilt on request, since most searches leave the categories as they were.
    // The flag is cleared afterwards, so LoadSongsLayout can still raise it earlier in this same
    // run.
    if (songs::ColorsNeedRefresh()) {
        step([&] { MakeColors(); });
        songs::ColorsNeedRefresh() = false;
    }
    yield();
    if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    grpStrip->setPrompt(LangText(QStringLiteral("DragHere")));
    yield();
    MSH->show();
    setBackground(txtBaseText, QColor(255, 255, 255));
}

void frmSongs_Index::FillCombos() {
    // While the box is disabled its handler starts no search, so the lists can be filled
    // undisturbed.
    chkDisabledSongs->setEnabled(false);
    struct List {
        QComboBox* list;
        qint32 kind;
        qint32 leading;
        bool leaveOutDefault;
    };
    const List lists[] = {
        {cboVote, 11, 0, false},         {cboDating, 10, 0, true}, {cboCat1, 5, 0, true},
        {cboCat2, 8, 0, true},           {cboCat3, 9, 0, true},    {cboVocalPresence, 13, 0, true},
        {cboProperties, 14, 0, false},   {cboBPM1, 12, 0, false},  {cboBPM2, 12, 0, false},
        {cboSearchFields, 18, 3, false},
    };
    // Guarded one by one: a list that cannot be filled is reported and the others still are.
    for (const List& l : lists)
        guarded("in frmSongs_Index.FillCombos",
                [&] { FillCombo(l.list, l.kind, l.leading, false, l.leaveOutDefault); });
    chkDisabledSongs->setEnabled(true);
}

void frmSongs_Index::FillDropDowns() {
    struct Drop {
        ui::DataGrid* grid;
        const char* table;
        const char* nameField;
        const char* captionKey;
        bool color;
    };
    const Drop drops[] = {
        {grVocalPres, "snVocalPresent", "fldVocalPresent", "lblVocalPresence", false},
        {grCat1, "snCat1", "fldMUSICTYPE", "Category", true},
        {grCat2, "snCat2", "fldMUSICTYPE", "Category", false},
        {grCat3, "snCat3", "fldMUSICTYPE", "Category", false},
    };
    for (const Drop& d : drops) {
        // Captions come from the pack through the grid, never into the statement.
        const QString name = LangText(QLatin1String(d.captionKey));
        const QString comments = LangText(QStringLiteral("Comments"));
        ui::GridQuery q;
        // The column order is fixed by this statement: 1 the key, 2 the name, 3 the comments and,
        // for first-level categories alone, 4 the colour. The numbers used below and in the
        // drop-down calls depend on it.
        q.sql =
            QStringLiteral("SELECT AUID, %1, fldComments%2 FROM %3 ORDER BY %1")
                .arg(QLatin1String(d.nameField), d.color ? QStringLiteral(", fldColor") : QString(),
                     QLatin1String(d.table));
        q.keyField = QStringLiteral("AUID");
        QString error;
        // The exception ends the loop as well: a failure at grCat1 leaves grCat2 and grCat3 as
        // they were, and the search's step reports it.
        if (!d.grid->bind(MainConnection().database(), q, &error))
            throw VbError(static_cast<int>(0x80004005u), objectName(), error);
        d.grid->setColumnCaption(2, name);
        d.grid->setColumnCaption(3, comments);
        d.grid->setColumnVisible(1, false);
        // The name gets 60 percent of the width: 180 of 300 pixels.
        d.grid->setColumnWidth(2, d.grid->width() * 6 / 10);
        if (d.color) d.grid->setColumnVisible(4, false);
    }
}

void frmSongs_Index::BindValueList() {
    auto step = [](auto&& body) {
        runStep(u" @ BindValueList", body, [](const QString& description, QAnyStringView where) {
            ReportError(description + where.toString());
        });
    };
    // The last two numbers are columns of the pick list: 1 the key and 2 the name.
    step([&] { MSH->setColumnDropDown(6, grVocalPres, 1, 2); });
    step([&] {
        QVector<ui::GridValueItem> items;
        for (int p = 1; p <= 9; ++p) items.append({p, QString::number(p)});
        MSH->setColumnValueList(14, items);
    });
    step([&] {
        // The value 0 comes first and stands for a song without a year. The years run down from
        // the present one to 1955, so the list grows by itself each January.
        QVector<ui::GridValueItem> items{{0, LangText(QStringLiteral("Unspecified"))}};
        for (int year = Clock::today().year(); year >= 1955; --year)
            items.append({year, QString::number(year)});
        MSH->setColumnValueList(15, items);
    });
    step([&] {
        QVector<ui::GridValueItem> items;
        // Tempos from 200 down to 40, which makes 161 entries.
        for (int bpm = 200; bpm >= 40; --bpm) items.append({bpm, QString::number(bpm)});
        MSH->setColumnValueList(16, items);
    });
}

// Restores the saved column layout, or sets up the bare columns when the file is missing or cannot
// be loaded. Runs after each bind, so whatever it sets has to hold for the new rows too.
void frmSongs_Index::LoadSongsLayout() {
    const bool done = [&] {
        QString error;
        if (!QFile::exists(layoutFile()) || !MSH->loadLayout(layoutFile(), &error)) return false;
        ShowLocal(this);
        BrivonTaskBar1->setTitleText(LangText(QStringLiteral("SongsDatabase")));
        // Captions are set after the layout has loaded, so the present language wins over whatever
        // captions the file brings.
        setColumnCaptions(MSH);
        // Artist, duration, intro position, properties, entry date and filename stay locked even
        // with quick edit on.
        for (int c : {1, 7, 8, 9, 10, 11}) MSH->setColumnEditable(c, false);
        // The second and third first-level categories are shown and the artist code is hidden,
        // whatever the layout file says about them.
        MSH->setColumnVisible(19, true);
        MSH->setColumnVisible(20, true);
        MSH->setColumnVisible(21, false);
        return true;
    }();
    if (!done) {
        // No usable layout: the captions from the pack, the internal columns hidden, and the
        // colours now and once more at the search's colour step.
        skipOnError(kSkip, [&] {
            setColumnCaptions(MSH);
            for (int c : {21, 22})
                if (c <= MSH->columnCount()) MSH->setColumnVisible(c, false);
        });
        skipOnError(kSkip, [&] { MakeColors(); });
        // The search tests this flag a few steps later and then makes the colours again, after the
        // pick lists have been filled.
        songs::ColorsNeedRefresh() = true;
    }
}

void frmSongs_Index::EnableQuickEdit() {
    skipOnError(kSkip, [&] {
        // The three first-level category columns share one pick list, so they offer the same names
        // and colours.
        for (int column : {3, 19, 20}) MSH->setColumnDropDown(column, grCat1, 1, 2);
    });
    skipOnError(kSkip, [&] { MSH->setColumnDropDown(4, grCat2, 1, 2); });
    skipOnError(kSkip, [&] { MSH->setColumnDropDown(5, grCat3, 1, 2); });
    // The lists are attached in either case; the box decides alone whether the cells can be
    // edited. The method runs on a click on the box and again after each bind.
    skipOnError(kSkip, [&] { MSH->setEditable(chkQuickEdit->isChecked()); });
}

void frmSongs_Index::MakeColors() {
    skipOnError(kSkip, [&] {
        MSH->setHeaderColor(ui::colorFromOle(quint32(GenProperties.ClrStudioMainButtons)));
    });
    // Both grids lose their styles first, so categories deleted since the last call leave no
    // colour behind. The loop below yields in between, and a row painted then finds some names
    // missing.
    MSH->clearStyles();
    grCat1->clearStyles();
    MSH->addStyle(QStringLiteral("FROZEN"), gridStyle(QColor(0, 0, 200), QColor(0, 255, 255)));
    MSH->addStyle(QStringLiteral("TIMINGS"), gridStyle(QColor(0, 0, 0), QColor(240, 240, 240)));
    skipOnError(kSkip, [&] {
        // The rows are copied out first and the query ends with its block. The yields further down
        // would otherwise run other code while this statement is still open.
        QList<std::pair<qint64, QVariant>> rows;
        {
            db::Query q(MainConnection(), QStringLiteral("SELECT AUID, fldColor FROM snCat1"));
            if (!q.exec()) return;
            while (q.next())
                rows.append(
                    {q.integer(QStringLiteral("AUID")), q.value(QStringLiteral("fldColor"))});
        }
        for (const auto& [id, color] : rows) {
            // Null keeps the grid's text colour; text that is no number reads as 0 (black).
            const QColor fore = color.isValid()
                                    ? ui::colorFromOle(quint32(leadingNumber(color.toString())))
                                    : QColor();
            // Category 7 gets the style CL-7 in both grids, so a name looks the same in the list
            // and in its drop-down.
            const ui::GridStyle s = gridStyle(fore, QColor(255, 255, 255), true);
            MSH->addStyle(QStringLiteral("CL-") + QString::number(id), s);
            grCat1->addStyle(QStringLiteral("CL-") + QString::number(id), s);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    MSH->addStyle(QStringLiteral("VT-1"), gridStyle(QColor(), QColor(255, 255, 0), true));
    MSH->addStyle(QStringLiteral("VT-2"), gridStyle(QColor(), QColor(255, 255, 150)));
    MSH->addStyle(QStringLiteral("VT-3"), gridStyle(QColor(), QColor(255, 255, 200)));
    MSH->addStyle(QStringLiteral("VT-4"), gridStyle(QColor(150, 150, 150), QColor()));
    MSH->addStyle(QStringLiteral("VT-5"), gridStyle(QColor(200, 200, 200), QColor(), {}, true));
}

void frmSongs_Index::FillPropertyWindow() {
    // Filled anew for each use, because the callers unload the picker when they are done. It shows
    // the same kind of entries, 14, as the properties filter.
    skipOnError(kSkip,
                [&] { FillCombo(frmGen_AddProperty::instance()->lstProperties, 14, 2, false); });
}

// --- Filter bar -----------------------------------------------------------------------------

void frmSongs_Index::listClicked(QComboBox* list) {
    // Yellow marks a filter in use. The colour is set before the test, so a change made by code
    // while the list is disabled still shows, just without a search.
    setBackground(list, list->currentIndex() > 0 ? QColor(255, 255, 0) : QColor(255, 255, 255));
    if (list->isEnabled()) ExecSQL();
}

int frmSongs_Index::bpmState(const QComboBox* list) const {
    return list->property("bpmState").toInt();
}

void frmSongs_Index::setBpmState(QComboBox* list, int state) {
    // State 0 is black for an empty bound, 1 red for a chosen one, and 2 green for the one still
    // to be chosen. An index outside this range is pulled back to its nearest end.
    static const QColor colors[] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 150, 0)};
    list->setProperty("bpmState", state);
    setBackground(list, colors[qBound(0, state, 2)], QColor(255, 255, 255));
}

// Choosing 90 below turns that list red and the empty upper one green; choosing 120 above then
// turns it red too. Clearing the lower list makes it green, as the upper one still waits for it.
// Clearing the upper list as well turns both black again.
void frmSongs_Index::bpmClicked(QComboBox* list, QComboBox* other) {
    // The range applies only with both bounds: the colours lead to the missing one.
    if (list->currentIndex() > 0) {
        setBpmState(list, 1);
        if (bpmState(other) == 0) setBpmState(other, 2);
    } else {
        setBpmState(list, 0);
        if (bpmState(other) == 1) setBpmState(list, 2);
        if (bpmState(other) == 2) setBpmState(other, 0);
    }
    if (list->isEnabled()) ExecSQL();
}

// --- Counts and refresh ---------------------------------------------------------------------

void frmSongs_Index::GetAllSongs() {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    guarded("in frmSongs_Index.GetAllSongs ", [&] {
        const qint64 n =
            db::count(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM snDatabase"));
        // A negative count signals a failed query. The exception leaves TotalSongsCount at its
        // last good value.
        if (n < 0)
            throw VbError(static_cast<int>(0x80004005u), objectName(),
                          MainConnection().lastError());
        TotalSongsCount = n;
    });
}

void frmSongs_Index::UpdateRecordCount() {
    skipOnError(kSkip, [&] {
        GetAllSongs();
        // The title gives the rows in the grid and then the whole table, for example "12 / 340". A
        // failed count is reported by GetAllSongs and does not stop the title, which then shows
        // the earlier total.
        BrivonTaskBar1->setTitleText(LangText(QStringLiteral("SongsDatabase")) +
                                     QStringLiteral(" - ") + QString::number(MSH->rowCount()) +
                                     QStringLiteral(" / ") + QString::number(TotalSongsCount) +
                                     QStringLiteral(" ") +
                                     LangText(QStringLiteral("lblSongCountTitle")));
    });
}

// With 0 just the current song's row is read again. With a song's key the whole list is requeried,
// recounted and moved to that song, which suits a new song or one whose place changed. A song that
// the filters leave out has no row, and then no position is set.
void frmSongs_Index::RefreshMSH(SongId song) {
    skipOnError(kSkip, [&] {
        if (song == 0) {
            // The current row's song, found by its key as a number.
            if (const qint32 current = songs.currentSong()) songs.refreshSong(current);
            return;
        }
        // The grid paints once, at the song it lands on: the count's yield would otherwise paint
        // the requeried list at its old place first, reading those rows for nothing.
        const bool painting = MSH->updatesEnabled();
        MSH->setUpdatesEnabled(false);
        // Restores the state found on entry and not simply "on", so a caller that had stopped the
        // painting keeps it stopped. The guard also runs when a step throws.
        const auto paintAgain = qScopeGuard([&] { MSH->setUpdatesEnabled(painting); });
        MSH->requery();
        UpdateRecordCount();
        const int row = songs.rowOfSong(qint32(song));
        if (row > 0) MSH->setCurrentPosition(row, 1);
    });
}

// --- Window ---------------------------------------------------------------------------------

void frmSongs_Index::saveLayout() {
    // A layout that cannot be saved does not keep the window from closing.
    skipOnError(kSkip, [&] { MSH->saveLayout(layoutFile()); });
}

void frmSongs_Index::cmdOK_Click() {
    skipOnError(kSkip, [&] { bnIndexPreviewer->PleaseFadeOut(-1); });
    skipOnError(kSkip, [&] {
        // The control panel comes up before this window hides, so there is no moment with neither
        // on screen.
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    saveLayout();
    hide();
}

void frmSongs_Index::closeEvent(QCloseEvent* event) {
    // A close() made by code takes the normal way. A click on the close box is refused below and
    // the window is hidden instead, so it stays loaded.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    skipOnError(kSkip, [&] { bnIndexPreviewer->PreLoadFile(QString()); });
    skipOnError(kSkip, [&] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    saveLayout();
    hide();
}

void frmSongs_Index::cmdReset_Click() {
    for (QCheckBox* box : {chkDisabledSongs, chkSeeFrozen}) {
        if (!box->isChecked()) continue;
        // Disabled for the moment of the change, so that its handler does not search. The single
        // ExecSQL at the end covers the whole reset.
        box->setEnabled(false);
        box->setChecked(false);
        box->setEnabled(true);
    }
    txtBaseText->clear();
    FillCombos();
    ExecSQL();
}

void frmSongs_Index::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    skipOnError(kSkip, [&] {
        // Lets the new size be painted while the window is being dragged, with clicks and keys
        // held back.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        MSH->update();
    });
}

void frmSongs_Index::JumpTo(const QString& key) {
    if (key == QLatin1String("CLOSE")) {
        // For "CLOSE" the player is stopped before the jump is handled. Other jumps may leave this
        // window open, so for them the test comes afterwards.
        guarded(kJumpLocation, [&] { bnIndexPreviewer->PreLoadFile(QString()); });
        HandleJumpToClicked(this, key, QStringLiteral("SONGS"), QLatin1String(kJumpLocation));
        return;
    }
    HandleJumpToClicked(this, key, QStringLiteral("SONGS"), QLatin1String(kJumpLocation));
    // A jump that left the window stops the pre-listening.
    if (isHidden()) guarded(kJumpLocation, [&] { bnIndexPreviewer->PreLoadFile(QString()); });
}

// --- Commands on the selected songs ---------------------------------------------------------

bool frmSongs_Index::writeSelection(const std::function<QString(int row)>& change, QString* error) {
    // Applies one change to each selected song. The callback returns an empty text for success or
    // the reason for a failure, and the first failure ends the loop. With five songs and the third
    // one failing, two are written, two are not tried and the result is false. An empty selection
    // counts as success.
    db::Transaction transaction(MainConnection());
    bool ok = true;
    for (int row : songs.selectedSongRows()) {
        const QString failure = change(row);
        if (!failure.isEmpty()) {
            if (error) *error = failure;
            ok = false;
            break;
        }
    }
    // Songs written before a failure stay written, with one sync for all of them.
    if (!transaction.commit()) {
        // A row's own failure text is kept; the commit's error is passed on when no row had
        // failed.
        if (error && ok) *error = transaction.error();
        return false;
    }
    return ok;
}

// Looks up by menu name what to write and how to go about it: "wait" shows the wait window,
// "search" reloads the list afterwards and "message" picks a plain message over an error report.
// Enabling and disabling move songs out of the present list and need the search; freezing changes
// the row in place.
void frmSongs_Index::SetSelectedFlag(const QString& entry) {
    struct Flag {
        const char* entry;
        const char* field;
        bool value;
        bool wait;
        bool search;
        bool message;
    };
    static constexpr Flag kFlags[] = {
        {"mnDisableCentral", "fldENABLED", false, true, true, false},
        {"mnEnableCentral", "fldENABLED", true, false, true, false},
        {"mnDisableOnlyBroadcast", "fldENABLEDAUTO", false, true, false, false},
        {"mnEnableOnlyBroadcast", "fldENABLEDAUTO", true, true, false, true},
    };
    const Flag* flag = nullptr;
    for (const Flag& f : kFlags)
        if (entry == QLatin1String(f.entry)) flag = &f;
    // An unknown name changes nothing.
    if (!flag) return;
    if (flag->wait) {
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QString error;
    bool ok = false;
    if (flag->search) {
        // The search that follows shows every written row anew, so the rows are written with one
        // statement and not re-read one by one; after a failure the written ones are.
        QList<int> written;
        db::Query update(MainConnection(),
                         QStringLiteral("UPDATE snDatabase SET %1 = :value WHERE AUID = :song")
                             .arg(QLatin1String(flag->field)));
        ok = writeSelection(
            [&](int row) {
                if (!update.exec({{QStringLiteral(":value"), db::toJetBool(flag->value)},
                                  {QStringLiteral(":song"), songs.songId(row)}}))
                    return update.error();
                // The statement ran but met no row, as when the song was deleted meanwhile. The
                // text makes writeSelection stop there and report it.
                if (update.rowsAffected() < 1)
                    return QStringLiteral("The row is no longer in the database.");
                written << row;
                return QString();
            },
            &error);
        // Without a success no search follows, so the rows already written are read again here to
        // show their new state.
        if (!ok)
            for (int row : written) MSH->refreshRow(row);
    } else {
        ok = writeSelection(
            [&](int row) {
                QString e;
                // The list stays as it is in this branch, so the value is written through the
                // songs helper, row by row.
                songs.writeRowField(row, QLatin1String(flag->field), db::toJetBool(flag->value),
                                    &e);
                return e;
            },
            &error);
    }
    // Hidden before an error appears, so the wait window does not cover it.
    if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!ok) {
        if (flag->message) {
            Message(error);
        } else {
            ReportError(error + QStringLiteral("\r\nin frmSongs_Index.") + entry +
                        QStringLiteral("_Click "));
        }
        return;
    }
    if (flag->search) ExecSQL();
}

bool frmSongs_Index::AddPropertyToSelection(const QString& name) {
    QString error;
    const bool ok = writeSelection(
        [&](int row) {
            QString e;
            // Column 9 is fldProperties. The new list is built from the row's own present one, so
            // songs with different properties keep theirs.
            const QString list = MSH->value(row, 9).toString();
            songs.writeRowField(row, QStringLiteral("fldProperties"),
                                songs::PropertyListWith(list, name), &e);
            return e;
        },
        &error);
    if (!ok) Message(error);
    return ok;
}

bool frmSongs_Index::RemovePropertyFromSelection(const QString& name) {
    QString error;
    const bool ok = writeSelection(
        [&](int row) {
            QString e;
            const QString list = MSH->value(row, 9).toString();
            const QString changed = songs::PropertyListWithout(list, name);
            // A song that does not carry the property is not written at all, and its empty error
            // text counts as success.
            if (changed != list)
                songs.writeRowField(row, QStringLiteral("fldProperties"), changed, &e);
            return e;
        },
        &error);
    if (!ok) ReportError(error);
    return ok;
}

bool frmSongs_Index::ClearSelectionProperties() {
    QString error;
    const bool ok = writeSelection(
        [&](int row) {
            QString e;
            // Writes an empty list without reading the old one, since nothing of it is kept.
            songs.writeRowField(row, QStringLiteral("fldProperties"), QString(), &e);
            return e;
        },
        &error);
    if (!ok) Message(error);
    return ok;
}

void frmSongs_Index::mnAddProperty_Click() {
    FillPropertyWindow();
    frmGen_AddProperty* picker = frmGen_AddProperty::instance();
    picker->exec();
    // The name is read before the picker is unloaded at the end. An empty one means that nothing
    // was chosen, and no song is touched.
    const QString name = picker->chosenName();
    if (!name.isEmpty()) {
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        AddPropertyToSelection(name);
        frmWait_Alone::instance()->hide();
    }
    UnloadWindow(picker);
}

void frmSongs_Index::mnRemoveProperty_Click() {
    FillPropertyWindow();
    frmGen_AddProperty* picker = frmGen_AddProperty::instance();
    picker->exec();
    const QString name = picker->chosenName();
    if (!name.isEmpty()) RemovePropertyFromSelection(name);
    // Unloaded after each use, so the next call starts with a fresh list and no earlier choice.
    UnloadWindow(picker);
}

void frmSongs_Index::mnClearProperties_Click() {
    frmWait_Alone::instance()->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ClearSelectionProperties();
    frmWait_Alone::instance()->hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmSongs_Index::updateMenuState() {
    skipOnError(kSkip, [&] {
        // Analyse works on a single song, so it is off with no selection as well as with several.
        menuItem(QStringLiteral("mnAnalyse"))->setEnabled(MSH->selectedRows().size() == 1);
    });
    skipOnError(kSkip, [&] {
        // Expanding and collapsing have a meaning only while the grid is grouped by a column.
        const bool grouped = MSH->groupCount() > 0;
        menuItem(QStringLiteral("mnCollapseGroups"))->setEnabled(grouped);
        menuItem(QStringLiteral("mnExpandGroups"))->setEnabled(grouped);
    });
}

void frmSongs_Index::showSongsMenu(const QPoint& globalPos) {
    // The states are worked out just before the menu opens, so nothing has to track the selection
    // in between.
    updateMenuState();
    // popup() returns at once; the chosen entry arrives later through its action's signal.
    mnSongs->popup(globalPos);
}

}  // namespace brivon
