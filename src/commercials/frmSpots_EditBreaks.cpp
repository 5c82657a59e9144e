// The break editor: the breaks of a date, the running order of the selected break with its
// diduzudovo block, the search pane of diduzudovo spot files, the editing commands and saving.
#include "commercials/frmSpots_EditBreaks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>

#include "audio/bnStudioPlayer.h"
#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/BrivonTaskBar.h"
#include "shell/ShellJumps.h"

namespace brivon {

namespace {

QPointer<frmSpots_EditBreaks> g_instance;
// The place name passed to skipOnError by the steps of this window that may fail without stopping
// the rest.
constexpr char kSkip[] = "frmSpots_EditBreaks";

// here("RunSQL") gives "in frmSpots_EditBreaks.RunSQL ", the text that goes with an error of that
// operation.
QString here(const char* operation) {
    return QStringLiteral("in frmSpots_EditBreaks.%1 ").arg(QLatin1String(operation));
}

// Left, top, width and height in twips, for a window of 13500 by 9750. The names must equal the
// objectNames given in buildControls. cmdOK, for example, ends at 12000 + 1260 = 13260, which
// leaves the same 240 twips at the right as the date picker has at the left.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 13500, 1035}, kAnchorSize, kAnchorNone},
    {"pDatePicker", {240, 1140, 1500, 345}},
    {"lblCOAnalysis", {1860, 1140, 5400, 345}},
    {"grdBreaks", {240, 1560, 1500, 7560}, kAnchorNone, kAnchorSize},
    {"grdPlaylist", {1860, 1560, 5400, 6240}, kAnchorNone, kAnchorSize},
    {"lblBreaksResult", {1860, 7920, 5400, 780}, kAnchorNone, kAnchorFar},
    {"lblSpotsOnlyForDiduzudovo", {1860, 8760, 5400, 480}, kAnchorNone, kAnchorFar},
    {"cmdEnter", {7380, 1560, 1440, 420}},
    {"cmdAdd", {7380, 2100, 1440, 390}},
    {"cmdReplace", {7380, 2520, 1440, 390}},
    {"cmdInsert", {7380, 2940, 1440, 390}},
    {"cmdDelete", {7380, 3540, 1440, 390}},
    {"cmdMoveUp", {7380, 4140, 1440, 390}},
    {"cmdMoveDown", {7380, 4560, 1440, 390}},
    {"cmdImportSpotsPlaylist", {7380, 5160, 1440, 600}},
    {"txtSearch", {9000, 1140, 3060, 345}, kAnchorSize, kAnchorNone},
    {"cmdFind", {12120, 1140, 1140, 345}, kAnchorFar, kAnchorNone},
    {"cboAdCategories", {9000, 1560, 1380, 345}},
    {"cboAdCompanies", {10440, 1560, 1380, 345}},
    {"cboOccupations", {11880, 1560, 1380, 345}},
    {"grdSpots", {9000, 1980, 4260, 5880}, kAnchorSize, kAnchorSize},
    {"lblRecordCount", {9000, 7920, 4260, 330}, kAnchorSize, kAnchorFar},
    {"bnIndexPreviewer1", {9000, 8280, 2880, 900}, kAnchorSize, kAnchorFar},
    {"cmdOK", {12000, 9180, 1260, 420}, kAnchorFar, kAnchorFar},
};

// A cleared deck holds invalid variants, which count as empty. The number 0 does not, because its
// text is "0", so a priority of 0 still marks a used row.
bool empty(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

QColor modeColour(bool current) { return current ? QColor(0, 192, 0) : QColor(0, 128, 0); }

}  // namespace

frmSpots_EditBreaks* frmSpots_EditBreaks::instance() { return windowInstance(g_instance); }
bool frmSpots_EditBreaks::loaded() { return isLoaded(g_instance); }

// The order matters: the controls must exist and be named before placeControls, the block's
// priority must be known before a break is shown, and the breaks must be loaded before the first
// one can be selected. The guarded steps are separate, so that one failing does not cancel those
// after it.
frmSpots_EditBreaks::frmSpots_EditBreaks() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmSpots_EditBreaks"));
    setWindowTitle(QStringLiteral("Edit Breaks"));
    // Stays true until the date and the lists are filled. Setting them fires their change signals,
    // which would otherwise start a reload or a search for each one.
    m_loading = true;
    buildControls();
    resizeToTwips(this, 13500, 9750);
    placeControls(this, kPlaces, &m_anchors);
    const QString load = here("Form_Load");
    guarded(load, [&] { ShowLocal(this); });
    ViewDate = Clock::today();
    pDatePicker->setDate(ViewDate.toDateTime().date());
    guarded(load, [&] {
        DiduzudovoPriority = SPOTS_DataModule::GetDiduzudovoPriority();
        SaveDEBUG(QStringLiteral("found out that diduzudovo priority is ") +
                  QString::number(DiduzudovoPriority));
    });
    guarded(load, [&] {
        ShowLocal(bnIndexPreviewer1);
        bnIndexPreviewer1->initSound(1, 1, QStringLiteral("EDIT BREAKS SCREEN"));
    });
    guarded(load,
            [&] { BrivonTaskBar1->setTitleText(LangText(QStringLiteral("lblCommercialBreaks"))); });
    // Decks are numbered from 1 like the grid rows, and index 0 stays unused. Loops up to
    // kMaxDecks index this vector directly, so it must have at least kMaxDecks + 1 entries.
    BreakDecks = QVector<BreakDeck>(1001);
    LoadBreaks();
    FillCombos();
    RunSQL();
    m_loading = false;
    // With no break stored nothing is selected and the running order stays empty.
    if (grdBreaks->rowCount() > 0) {
        grdBreaks->setCurrentPosition(1);
        selectBreak(static_cast<qint32>(grdBreaks->value(1, 1).toLongLong()));
    }
    // Starts in Add mode; setEnterMode lists no other start value, and the button colours follow
    // from this number.
    EnterMode = 0;
    UpdateEnterStatus();
}

frmSpots_EditBreaks::~frmSpots_EditBreaks() = default;

// The names given here are used twice: kPlaces positions the controls by them and command()
// recognises the buttons by them. The signals are connected at the end, when the controls they
// refer to exist.
void frmSpots_EditBreaks::buildControls() {
    auto button = [this](const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    BrivonTaskBar1 = new BrivonTaskBar(this);
    BrivonTaskBar1->setObjectName(QStringLiteral("BrivonTaskBar1"));
    BrivonTaskBar1->HideJumpButton();
    pDatePicker = new QDateEdit(this);
    pDatePicker->setObjectName(QStringLiteral("pDatePicker"));
    pDatePicker->setCalendarPopup(true);
    grdBreaks = new ui::DataGrid(this);
    grdBreaks->setObjectName(QStringLiteral("grdBreaks"));
    grdBreaks->setEditable(false);
    grdBreaks->setSortable(false);
    lblCOAnalysis = label("lblCOAnalysis", QString());
    grdPlaylist = new ui::DataGrid(this);
    grdPlaylist->setObjectName(QStringLiteral("grdPlaylist"));
    grdPlaylist->setEditable(false);
    grdPlaylist->setSortable(false);
    // Twips to pixels at 15 twips each: 500 / 15 is 33 in whole numbers.
    grdPlaylist->setRowHeight(500 / 15);
    grdPlaylist->addStyle(QStringLiteral("SPOT"), {Qt::black, QColor(230, 240, 255), true, {}});
    grdPlaylist->addStyle(QStringLiteral("JINGLE"), {Qt::black, QColor(235, 250, 235), {}, {}});
    grdPlaylist->addStyle(QStringLiteral("TIME"), {QColor(0, 0, 160), {}, {}, {}});
    grdPlaylist->addStyle(QStringLiteral("LOCKED"), {QColor(128, 128, 128), Qt::white, {}, {}});
    grdPlaylist->addStyle(QStringLiteral("BLANK"), {Qt::red, {}, true, true});
    grdPlaylist->clearColumns();
    grdPlaylist->addColumn(QString(), QStringLiteral("keyTime"), 40);
    grdPlaylist->addColumn(QString(), QStringLiteral("keySong"), 260);
    grdPlaylist->addColumn(QString(), QStringLiteral("keyDuration"), 60);
    grdPlaylist->setColumnWordWrap(2, true);
    // This grid is bound to no table. It asks for the texts of a row when it draws it, and the
    // grid position is the index into BreakDecks without any offset. Changes to the decks
    // therefore show after UpdateBreakBox has set the row count and refreshed.
    grdPlaylist->setRowValues([this](int position, ui::GridRowValues& values) {
        if (position < 1 || position >= BreakDecks.size()) return;
        const BreakDeck& d = BreakDecks[position];
        // A priority of -1 marks the placeholder row that stands where the diduzudovo block would
        // be.
        const bool blank = d[0].toInt() == -1;
        // The priority is padded to two digits, so 5 shows as 05 and 12 as 12; the placeholder
        // shows none.
        values.set(1,
                   blank ? QString() : QStringLiteral("%1").arg(d[0].toInt(), 2, 10, QChar('0')));
        values.set(2, d[1].toString());
        // A zero duration is left blank. The placeholder has no duration at all, which reads as 0
        // and so is blank too.
        values.set(3, d[4].toDouble() != 0 ? StringManipulation::SecondsToText(d[4].toDouble())
                                           : QString());
    });
    grdPlaylist->setRowFormat([this](ui::GridRowFormat& row) {
        skipOnError(kSkip, [&] {
            const int r = row.position();
            if (r < 1 || r >= BreakDecks.size()) return;
            // Rows of the block can be edited here and get a style per column. The others get one
            // style for the whole row: BLANK for the placeholder, LOCKED for spots of other
            // priorities, which this window shows but does not change.
            if (isBlock(r)) {
                row.setCellStyle(1, QStringLiteral("SPOT"));
                row.setCellStyle(2, QStringLiteral("JINGLE"));
                row.setCellStyle(3, QStringLiteral("TIME"));
                return;
            }
            const QString style =
                BreakDecks[r][0].toInt() == -1 ? QStringLiteral("BLANK") : QStringLiteral("LOCKED");
            for (int c = 1; c <= 3; ++c) row.setCellStyle(c, style);
        });
    });
    lblBreaksResult = label("lblBreaksResult", QString());
    lblSpotsOnlyForDiduzudovo =
        label("lblSpotsOnlyForDiduzudovo",
              QStringLiteral("Here you see only spots that their programming basis is for the "
                             "diduzudovo"));
    lblSpotsOnlyForDiduzudovo->setWordWrap(true);
    cmdEnter = button("cmdEnter", "Enter");
    cmdAdd = button("cmdAdd", "Add");
    cmdReplace = button("cmdReplace", "Replace");
    cmdInsert = button("cmdInsert", "Insert");
    cmdDelete = button("cmdDelete", "Delete");
    cmdMoveUp = button("cmdMoveUp", "Move Up");
    cmdMoveDown = button("cmdMoveDown", "Move Down");
    cmdImportSpotsPlaylist = button("cmdImportSpotsPlaylist", "Import Spots Playlist");
    cmdAdd->setKind(ui::EnhancedButton::Kind::Toggle);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdFind = button("cmdFind", "Find");
    cboAdCategories = new QComboBox(this);
    cboAdCategories->setObjectName(QStringLiteral("cboAdCategories"));
    cboAdCompanies = new QComboBox(this);
    cboAdCompanies->setObjectName(QStringLiteral("cboAdCompanies"));
    cboOccupations = new QComboBox(this);
    cboOccupations->setObjectName(QStringLiteral("cboOccupations"));
    grdSpots = new ui::DataGrid(this);
    grdSpots->setObjectName(QStringLiteral("grdSpots"));
    grdSpots->setEditable(false);
    grdSpots->addStyle(QStringLiteral("Artist"), {{}, QColor(240, 240, 255), {}, {}});
    grdSpots->addStyle(QStringLiteral("Duration"), {{}, QColor(255, 250, 220), true, {}});
    // Columns 3 and 4 are the alias and the duration in the SELECT of RunSQL.
    grdSpots->setRowFormat([](ui::GridRowFormat& row) {
        row.setCellStyle(3, QStringLiteral("Artist"));
        row.setCellStyle(4, QStringLiteral("Duration"));
    });
    lblRecordCount = label("lblRecordCount", QString());
    bnIndexPreviewer1 = new bnStudioPlayer(this);
    bnIndexPreviewer1->setObjectName(QStringLiteral("bnIndexPreviewer1"));
    cmdOK = button("cmdOK", "OK");

    // Has to follow the creation of the last button, since findChildren sees only what exists now.
    // The search is recursive and would also connect buttons inside child controls; command()
    // ignores names it does not know.
    for (ui::EnhancedButton* b : findChildren<ui::EnhancedButton*>())
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
    // Column 1 is the hidden AUID of the break.
    connect(grdBreaks, &ui::DataGrid::clicked, this, [this](int position, int) {
        if (position > 0)
            selectBreak(static_cast<qint32>(grdBreaks->value(position, 1).toLongLong()));
    });
    connect(pDatePicker, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // The constructor sets the date itself while m_loading is true; a change after that saves
        // the old date's edits and loads the new date.
        if (!m_loading)
            guarded(here("pDatePicker_Change"), [&] { setViewDate(OleDate::fromDate(d)); });
    });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { RunSQL(); });
    for (QComboBox* list : {cboAdCategories, cboAdCompanies, cboOccupations})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, list] {
            // A list that is disabled, or still being filled, can change its entry without
            // starting a search.
            if (list->isEnabled() && !m_loading) RunSQL();
        });
    // One click only loads the file, from the hidden fldFilename in column 6, into the previewer.
    // The double click below enters the spot into the running order.
    connect(grdSpots, &ui::DataGrid::clicked, this, [this](int position, int) {
        skipOnError(kSkip, [&] {
            if (position > 0)
                bnIndexPreviewer1->PreLoadFile(ServerFile(grdSpots->value(position, 6)));
        });
    });
    connect(grdSpots, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        if (position > 0) cmdEnter_Click();
    });
    // The deck holds a file id and no path for loaded rows, so the name is looked up by d[3]. An
    // empty answer means there is nothing to play.
    connect(grdPlaylist, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        skipOnError(kSkip, [&] {
            if (position < 1 || position >= BreakDecks.size()) return;
            const QString file =
                SPOTS_DataModule::GetSpotFileName(BreakDecks[position][3].toDouble());
            if (file.isEmpty()) return;
            bnIndexPreviewer1->PreLoadFile(ServerFile(file));
            bnIndexPreviewer1->Play();
        });
    });
    connect(BrivonTaskBar1, &BrivonTaskBar::ExitClicked, this, [this] { leave(); });
}

// Add, Replace and Insert do not touch the running order; they choose the mode in which the next
// cmdEnter or double click on a spot works.
void frmSpots_EditBreaks::command(const QString& name) {
    if (name == QLatin1String("cmdEnter")) return cmdEnter_Click();
    if (name == QLatin1String("cmdAdd")) return setEnterMode(0);
    if (name == QLatin1String("cmdReplace")) return setEnterMode(1);
    if (name == QLatin1String("cmdInsert")) return setEnterMode(2);
    if (name == QLatin1String("cmdDelete")) return cmdDelete_Click();
    if (name == QLatin1String("cmdMoveUp")) return cmdMoveUp_Click();
    if (name == QLatin1String("cmdMoveDown")) return cmdMoveDown_Click();
    if (name == QLatin1String("cmdFind")) {
        guarded(here("cmdFind_Click"), [&] { RunSQL(); });
        return;
    }
    if (name == QLatin1String("cmdOK")) return cmdOK_Click();
    if (name == QLatin1String("cmdImportSpotsPlaylist"))
        ShowMessageBox(QStringLiteral("This section is not finished yet. It will be available in "
                                      "future versions."),
                       QStringLiteral("Brivon"), MsgIcon::Information);
}

// --- The breaks and the running order ---------------------------------------------------------

void frmSpots_EditBreaks::LoadBreaks() {
    guarded(here("LoadBreaks"), [&] {
        ui::GridQuery q;
        q.sql = QStringLiteral(
            "SELECT AUID, fldComBreak, fldStartImmediatelly, fldPacketPosition "
            "FROM Com_BreakReference ORDER BY fldComBreak");
        q.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdBreaks->bind(MainConnection().database(), q, &error))
            throw std::runtime_error(error.toStdString());
        // Leaves the time as the one visible column. The hidden AUID in column 1 is still read by
        // findRow and by the click handler.
        for (int c : {1, 3, 4}) grdBreaks->setColumnVisible(c, false);
        grdBreaks->setColumnCaption(2, LangText(QStringLiteral("lblBreakTime")));
        grdBreaks->setColumnCaption(3, LangText(QStringLiteral("chkStartImmediately")));
        grdBreaks->setColumnCaption(4, LangText(QStringLiteral("lblPacketPosition")));
        grdBreaks->setColumnValueList(4, {{0, LangText(QStringLiteral("msgBreakEndsHere"))},
                                          {1, LangText(QStringLiteral("msgBreakOnTimePriority"))},
                                          {2, LangText(QStringLiteral("msgBreakStartsHere"))}});
        // fldComBreak is a date number whose fraction is the time of day: 0.75 is shown as 18:00.
        // In this format nn stands for minutes.
        struct TimeText final : QStyledItemDelegate {
            using QStyledItemDelegate::QStyledItemDelegate;
            QString displayText(const QVariant& v, const QLocale&) const override {
                return DateFormat::format(OleDate(v.toDouble()), QStringLiteral("hh:nn"));
            }
        };
        // The view counts columns from 0 and the grid from 1, so view column 1 is the time in grid
        // column 2. The grid is the delegate's parent and frees it.
        grdBreaks->view()->setItemDelegateForColumn(1, new TimeText(grdBreaks));
    });
}

// The save must come before CurrentBreakID changes, because SaveCurrentBreak writes the decks
// under that ID. The other way round the edits of the old break would land in the new one.
void frmSpots_EditBreaks::selectBreak(qint32 breakId) {
    SaveCurrentBreak();
    CurrentBreakID = breakId;
    const int row = grdBreaks->findRow(1, breakId);
    // After a click the grid is already on this row; the position is set for calls that come from
    // elsewhere, such as the constructor.
    if (row > 0 && grdBreaks->currentPosition() != row) grdBreaks->setCurrentPosition(row);
    UpdateBreakBoxList();
}

// As in selectBreak, the old date's edits are saved while ViewDate still names that date. floor
// drops the time of day, 45000.75 becoming 45000, because DateRef is written and matched as this
// exact number.
void frmSpots_EditBreaks::setViewDate(OleDate day) {
    SaveCurrentBreak();
    ViewDate = OleDate(std::floor(day.value()));
    UpdateBreakBoxList();
}

void frmSpots_EditBreaks::UpdateBreakBoxList() {
    // Cleared before the loading step, so a failed load leaves an empty running order and not the
    // rows of the break shown before.
    BreakDecks = QVector<BreakDeck>(1001);
    guarded(here("UpdateBreakBoxList"), [&] {
        OleDate exact;
        bool immediately = false;
        double packet = 0;
        double commercials = 0;
        OleDate breakTime = ViewDate;
        const SPOTS_DataModule::BreakList list =
            SPOTS_DataModule::GetSpotBreakRecordset(CurrentBreakID, ViewDate, exact, immediately,
                                                    packet, breakTime, commercials, true, false);
        SaveDEBUG(QStringLiteral(">> Loading Spots Playlist Recordset"));
        int n = 0;
        for (const SPOTS_DataModule::BreakRow& r : list) {
            // Rows beyond kMaxDecks are not taken over.
            if (++n > kMaxDecks) break;
            // The index numbers are a fixed layout shared with PutToPlaylistSelectedTrack.
            // SaveCurrentBreak takes the priority from 0, the broadcast basis from 2, the file
            // from 3 and the spot from 9; the grid draws 0, 1 and 4.
            BreakDeck& d = BreakDecks[n];
            d[0] = r.fldFilePriority;
            d[1] = r.fldSpotTitle + QStringLiteral("\r\n(") + r.fldFileAlias + u')';
            d[2] = r.fldBroadcastBasis;
            d[3] = r.fldFileID;
            d[4] = r.fldFileDuration;
            d[5] = r.fldSpotActivity;
            d[6] = r.fldSpotActivityConflict;
            // False for a row that came from the database, true for one put in by hand.
            d[7] = false;
            d[8] = r.fldDiduzudovoOrder;
            d[9] = r.fldSpotID;
            SaveDEBUG(u'>' + r.fldSpotTitle + QStringLiteral(" (") + r.fldFileAlias +
                      QStringLiteral(") ") + QString::number(r.fldFilePriority) + u'-' +
                      QString::number(r.fldOrder) + u'-' + QString::number(r.fldDiduzudovoOrder));
        }
        SaveDEBUG(QStringLiteral(">> End Of  Spots Playlist Recordset"));
    });
    guarded(here("UpdateBreakBoxList"), [&] {
        const int row = grdBreaks->findRow(1, CurrentBreakID);
        const QString time = row > 0
                                 ? DateFormat::format(OleDate(grdBreaks->value(row, 2).toDouble()),
                                                      QStringLiteral("hh:nn"))
                                 : QString();
        lblCOAnalysis->setText(LangText(QStringLiteral("lblYouGotAdds")) + u' ' + time + u' ' +
                               DateFormat::format(ViewDate, QStringLiteral("Long Date")));
    });
    // The placeholder comes first, as UpdateBreakBox counts and draws it too. BreakChanged is
    // cleared last: what is shown now is what is stored, and leaving this break untouched must not
    // write it again.
    ShowBlankDeckIfNoDiduzudovoFileVisible();
    UpdateBreakBox();
    BreakChanged = false;
}

// Accepts a row outside the decks, such as 0 when the grid has no current row, and answers false.
// The test for an empty priority is needed because an invalid variant converts to 0.
bool frmSpots_EditBreaks::isBlock(int row) const {
    return row >= 1 && row < BreakDecks.size() && !empty(BreakDecks[row][0]) &&
           BreakDecks[row][0].toInt() == DiduzudovoPriority;
}

// Decks are filled from row 1 without gaps, so the first empty priority marks the end. With rows 1
// to 4 filled the loop stops at 5 and returns 4. The placeholder counts as a used row.
int frmSpots_EditBreaks::usedRows() const {
    for (int i = 1; i <= kMaxDecks; ++i)
        if (empty(BreakDecks[i][0])) return i - 1;
    return kMaxDecks;
}

// Keeps one rule: the running order has either rows of the block or a single placeholder in their
// place. It also sets FirstDeckForDiduZudovo, the first row that editing and saving may touch, so
// it runs after a load, after an entry or deletion, and before a save.
void frmSpots_EditBreaks::ShowBlankDeckIfNoDiduzudovoFileVisible() {
    skipOnError(kSkip, [&] {
        SaveDEBUG(QStringLiteral("<<ShowBlankDeckIfNoDiduzudovoFileVisible>>"));
        const int p = DiduzudovoPriority;
        int blank = -1, firstP = 0, firstAfter = 0, end = 0;
        FirstDeckForDiduZudovo = 0;
        for (int i = 1; i <= kMaxDecks; ++i) {
            const QVariant& c = BreakDecks[i][0];
            if (empty(c)) {
                end = i;
                break;
            }
            const int v = c.toInt();
            if (v == -1) blank = i;
            // The first row with a higher priority is where a missing block belongs. With block
            // priority 5 and rows 1, 1, 9 that is row 3, and the result is 1, 1, placeholder, 9.
            if (v > p && firstAfter == 0 && v != -1) firstAfter = i;
            if (v == p && firstP == 0) firstP = i;
        }
        int insertion = firstAfter;
        // An end at row 1 means an empty running order, so the placeholder becomes row 1. With
        // rows present but neither a block nor a higher priority, it goes behind the last row.
        if (end == 1) {
            FirstDeckForDiduZudovo = insertion = 1;
        } else if (firstP > 0) {
            FirstDeckForDiduZudovo = firstP;
        } else if (firstAfter == 0) {
            FirstDeckForDiduZudovo = insertion = (end == 0 ? kMaxDecks : end);
        } else {
            FirstDeckForDiduZudovo = firstAfter;
        }
        // The block has rows, so the placeholder must go. If it stood above them they move up by
        // one: with 1, -1, 5, 9 and block priority 5, the block starts at row 3 before the removal
        // and at row 2 after it.
        if (firstP > 0) {
            if (blank != -1) {
                RemoveTrack(blank);
                if (blank < FirstDeckForDiduZudovo) --FirstDeckForDiduZudovo;
            }
        } else if (blank == -1) {
            MoveBoxesDown(insertion, 1);
            BreakDecks[insertion][0] = -1;
            BreakDecks[insertion][1] = LangText(QStringLiteral("PSSH"));
        } else {
            // A placeholder from an earlier call is still there and is used again, so that
            // repeated calls do not add a second one.
            FirstDeckForDiduZudovo = blank;
        }
        SaveDEBUG(QStringLiteral("FirstDeckForDiduZudovo: ") +
                  QString::number(FirstDeckForDiduZudovo));
        SaveDEBUG(QStringLiteral("FirstDeckWhereDiduzudovoCanEdit: ") + QString::number(insertion));
    });
}

qint16 frmSpots_EditBreaks::CurrentDecksCount() const {
    const int n = usedRows();
    SaveDEBUG(QStringLiteral("CurrentDecksCount:") + QString::number(n));
    return static_cast<qint16>(n);
}

// Opens count empty rows at row. It copies from the bottom upwards, since going down would
// overwrite rows not yet copied: with 4 rows used, row 2 and count 1, it moves 4 to 5, 3 to 4 and
// 2 to 3, then clears 2. The start is capped so that no copy goes past kMaxDecks; cmdEnter_Click
// checks for a full running order before it calls this.
void frmSpots_EditBreaks::MoveBoxesDown(int row, int count) {
    guarded(here("MoveBoxesDown"), [&] {
        const int last = usedRows();
        for (int i = std::min(last, kMaxDecks - count); i >= row; --i)
            BreakDecks[i + count] = BreakDecks[i];
        for (int i = row; i < row + count && i <= kMaxDecks; ++i) BreakDecks[i] = BreakDeck();
    });
}

// Closes the gap by moving the later rows up by one. The former last row must be cleared as well,
// or it would remain as a double and usedRows would still count it.
void frmSpots_EditBreaks::RemoveTrack(int row) {
    if (row == 0) return;
    guarded(here("RemoveTrack"), [&] {
        const int last = usedRows();
        for (int i = row; i < last; ++i) BreakDecks[i] = BreakDecks[i + 1];
        if (last >= 1) BreakDecks[last] = BreakDeck();
    });
}

void frmSpots_EditBreaks::UpdateBreakBox() {
    guarded(here("UpdateBreakBox"), [&] {
        const int n = CurrentDecksCount();
        grdPlaylist->setRowCount(n);
        // The total covers the whole break, locked rows included; the placeholder adds 0.
        double total = 0;
        if (n > 0) {
            grdPlaylist->refreshAll();
            for (int i = 1; i <= n; ++i) total += BreakDecks[i][4].toDouble();
        }
        const int row = grdBreaks->findRow(1, CurrentBreakID);
        const QString time = row > 0
                                 ? DateFormat::format(OleDate(grdBreaks->value(row, 2).toDouble()),
                                                      QStringLiteral("hh:nn"))
                                 : QString();
        lblBreaksResult->setText(
            DateFormat::format(ViewDate, QStringLiteral("dddd")) + u' ' +
            DateFormat::format(ViewDate, QStringLiteral("Short Date")) + QStringLiteral("\r\n") +
            LangText(QStringLiteral("capExactPlayTime")) + QStringLiteral(": ") + time +
            QStringLiteral("\r\n") + LangText(QStringLiteral("Duration")) + QStringLiteral(": ~") +
            StringManipulation::SecondsToText(total));
    });
}

// --- The search pane --------------------------------------------------------------------------

void frmSpots_EditBreaks::FillCombos() {
    guarded(here("FillCombos"), [&] {
        FillCombo(cboAdCategories, 1, 0, false);
        FillCombo(cboAdCompanies, 3, 0, false);
        FillCombo(cboOccupations, 2, 0, false);
    });
}

void frmSpots_EditBreaks::RunSQL() {
    // Lets waiting paint and timer events through but holds back mouse and keyboard, so that no
    // second search can start from inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    guarded(here("RunSQL"), [&] {
        ui::GridQuery q;
        QStringList where = {QStringLiteral("fldStatus = 1"),
                             QStringLiteral("fldBroadcastBasis = 2"),
                             QStringLiteral("(fldTitle LIKE :t OR fldAlias LIKE :a)")};
        // The percent signs find the text anywhere in the title or alias. It is passed as a bound
        // value and never becomes part of the SQL text itself.
        const QString pattern = QStringLiteral("%") +
                                StringManipulation::SQLLikeText(txtSearch->text()) +
                                QStringLiteral("%");
        q.binds.insert(QStringLiteral(":t"), pattern);
        q.binds.insert(QStringLiteral(":a"), pattern);
        // Entry 0 of a list means no filter, and so does -1, which a list without entries returns.
        // Category and occupation are compared by their text, the company by the reference number
        // kept as the entry's data.
        if (cboAdCategories->currentIndex() > 0) {
            where << QStringLiteral("fldSpotCategory = :category");
            q.binds.insert(QStringLiteral(":category"), cboAdCategories->currentText());
        }
        if (cboAdCompanies->currentIndex() > 0) {
            where << QStringLiteral("fldAddCompanyRef = :company");
            q.binds.insert(QStringLiteral(":company"), cboAdCompanies->currentData());
        }
        if (cboOccupations->currentIndex() > 0) {
            where << QStringLiteral("fldOccupationName = :activity");
            q.binds.insert(QStringLiteral(":activity"), cboOccupations->currentText());
        }
        // The cell numbers used elsewhere follow this order: 1 AUID, 4 fldDuration, 5
        // fldSpotCategory, 6 fldFilename, 10 ComID. PutToPlaylistSelectedTrack and the preview
        // read the hidden ones too, so a column added in the middle would shift their values.
        q.sql = QStringLiteral(
                    "SELECT AUID, fldTitle, fldAlias, fldDuration, fldSpotCategory, fldFilename, "
                    "fldOccupationName, fldAddCompanyRef, fldExpires, ComID FROM CommercialFiles "
                    "WHERE %1 ORDER BY fldTitle, fldAlias")
                    .arg(where.join(QStringLiteral(" AND ")));
        q.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdSpots->bind(MainConnection().database(), q, &error))
            throw std::runtime_error(error.toStdString());
        lblRecordCount->setText(QString::number(grdSpots->rowCount()) + u' ' +
                                LangText(QStringLiteral("cmdFindSpots")));
        for (int c : {1, 6, 7, 8, 9, 10}) grdSpots->setColumnVisible(c, false);
        const std::pair<int, const char*> captions[] = {
            {2, "Title"}, {3, "Alias"}, {4, "Duration"}, {5, "Category"}};
        for (const auto& [c, key] : captions)
            grdSpots->setColumnCaption(c, LangText(QLatin1String(key)));
        grdSpots->setColumnWidth(2, grdSpots->width() * 4 / 10);
        grdSpots->setColumnWidth(3, grdSpots->width() * 4 / 10);
        // 700 twips are 46 pixels in whole numbers; title and alias get four tenths of the grid's
        // width each.
        grdSpots->setColumnWidth(4, 700 / 15);
        // Makes the first hit current, so cmdEnter has a spot to put in without a click on the
        // grid.
        if (grdSpots->rowCount() > 0 && grdSpots->currentPosition() == 0)
            grdSpots->setCurrentPosition(1);
    });
}

// --- Editing the running order ----------------------------------------------------------------

void frmSpots_EditBreaks::setEnterMode(int mode) {
    // 0 adds at the end of the block, 1 replaces the current row, 2 inserts before it.
    EnterMode = mode;
    UpdateEnterStatus();
}

void frmSpots_EditBreaks::UpdateEnterStatus() {
    const std::pair<ui::EnhancedButton*, int> modes[] = {
        {cmdAdd, 0}, {cmdReplace, 1}, {cmdInsert, 2}};
    // The button paints its own face (its BackColor), not the palette's button colour.
    for (const auto& [b, m] : modes) b->setBackColor(modeColour(m == EnterMode));
    if (EnterMode == 0) cmdAdd->setValue(1);
}

// Overwrites the row with the spot current in the search pane. It makes no room and does not check
// the selection; cmdEnter_Click does both beforehand. The block's priority in d[0] is what makes
// the row editable and lets SaveCurrentBreak store it.
void frmSpots_EditBreaks::PutToPlaylistSelectedTrack(int row) {
    guarded(here("PutToPlaylistSelectedTrack"), [&] {
        const int s = grdSpots->currentPosition();
        BreakDeck& d = BreakDecks[row];
        d[0] = DiduzudovoPriority;
        d[1] = grdSpots->value(s, 2).toString() + QStringLiteral("\r\n (") +
               grdSpots->value(s, 3).toString() + u')';
        d[2] = Commercials::kBasisDiduzudovo;
        d[3] = grdSpots->value(s, 1);
        d[4] = grdSpots->value(s, 4);
        d[5] = grdSpots->value(s, 5);
        d[6] = 1;
        d[7] = true;
        // The file's own AUID goes to d[3] and its ComID to d[9]; they are saved as FileID and
        // ComID and must not be mixed up.
        d[8] = 0;
        d[9] = grdSpots->value(s, 10);
        d[10] = grdSpots->value(s, 6);
    });
}

void frmSpots_EditBreaks::cmdEnter_Click() {
    guarded(here("cmdEnter_Click"), [&] {
        // No spot chosen (an empty search): nothing to put in.
        if (grdSpots->currentPosition() < 1) return;
        int sel = grdPlaylist->currentPosition();
        // Keeps insertions next to the block. With block priority 5 and rows 1, 5, 5, 9, 9, row 1
        // lies before the block and is refused, row 4 directly follows it and is accepted, and row
        // 5 is refused because it and the row above it both have a higher priority. The callers
        // test sel < 1 first, as sel is used as an index here.
        const auto refused = [&] {
            return sel < FirstDeckForDiduZudovo ||
                   (BreakDecks[sel][0].toInt() > DiduzudovoPriority && sel > 1 &&
                    BreakDecks[sel - 1][0].toInt() > DiduzudovoPriority);
        };
        const bool full = usedRows() >= kMaxDecks;
        if (EnterMode == 0) {
            // Walks through the block to the first row that is empty, the placeholder or of
            // another priority. With block priority 5 and rows 1, 5, 5, 9 it stops at row 4, moves
            // the 9 down and gives 1, 5, 5, 5, 9. The placeholder is overwritten where it stands,
            // which needs no free row.
            int i = std::max(1, FirstDeckForDiduZudovo);
            for (; i <= kMaxDecks; ++i) {
                const QVariant& c = BreakDecks[i][0];
                if (empty(c) || c.toInt() == -1) break;
                if (c.toInt() != DiduzudovoPriority) {
                    if (full) return;  // the running order holds no more rows
                    MoveBoxesDown(i, 1);
                    break;
                }
            }
            // The loop ran out: the block reaches to the last deck and there is no place behind
            // it.
            if (i > kMaxDecks) return;
            PutToPlaylistSelectedTrack(i);
            sel = i + 1;
        } else if (EnterMode == 2) {
            if (sel < 1 || refused() || full) return;
            // Inserting on the placeholder pushes it down one row;
            // ShowBlankDeckIfNoDiduzudovoFileVisible then removes it, as the block has a row now.
            MoveBoxesDown(sel, 1);
            PutToPlaylistSelectedTrack(sel);
            ++sel;
        } else {
            // Replacing adds no row, so a full running order is no obstacle.
            if (sel < 1 || refused()) return;
            PutToPlaylistSelectedTrack(sel);
        }
        BreakChanged = true;
        // Must come before the redraw, since it can remove the placeholder and change the row
        // count.
        ShowBlankDeckIfNoDiduzudovoFileVisible();
        UpdateBreakBox();
        // Add and Insert move on to the row after the new one, which may not exist; the limit
        // brings the position back to the last used row.
        grdPlaylist->setCurrentPosition(std::min(sel, std::max(1, usedRows())));
    });
}

void frmSpots_EditBreaks::cmdDelete_Click() {
    guarded(here("cmdDelete_Click"), [&] {
        const int sel = grdPlaylist->currentPosition();
        // Refuses locked rows and the placeholder, and also the case that no row is current.
        if (!isBlock(sel)) {
            ShowMessageBox(LangText(QStringLiteral("msgDeleteSpotsFromDiduzudovo")),
                           QStringLiteral("Brivon"), MsgIcon::Exclamation);
            return;
        }
        RemoveTrack(sel);
        // If that was the last row of the block, this puts the placeholder back in its place.
        ShowBlankDeckIfNoDiduzudovoFileVisible();
        UpdateBreakBox();
        BreakChanged = true;
    });
}

void frmSpots_EditBreaks::cmdMoveDown_Click() {
    guarded(here("cmdMoveDown_Click"), [&] {
        const int sel = grdPlaylist->currentPosition();
        // Both rows must belong to the block, so a spot cannot trade places with a locked one. The
        // new order is stored later, when SaveCurrentBreak numbers the rows from top to bottom.
        if (sel >= grdPlaylist->rowCount() || !isBlock(sel) || !isBlock(sel + 1)) return;
        std::swap(BreakDecks[sel], BreakDecks[sel + 1]);
        UpdateBreakBox();
        grdPlaylist->setCurrentPosition(sel + 1);
        BreakChanged = true;
    });
}

void frmSpots_EditBreaks::cmdMoveUp_Click() {
    guarded(here("cmdMoveUp_Click"), [&] {
        const int sel = grdPlaylist->currentPosition();
        // Row 1 has no row above it; otherwise the same rule as for moving down, with the
        // neighbour above.
        if (sel <= 1 || !isBlock(sel) || !isBlock(sel - 1)) return;
        std::swap(BreakDecks[sel], BreakDecks[sel - 1]);
        UpdateBreakBox();
        grdPlaylist->setCurrentPosition(sel - 1);
        BreakChanged = true;
    });
}

// --- Saving -----------------------------------------------------------------------------------

bool frmSpots_EditBreaks::SaveCurrentBreak() {
    // Nothing was edited, which counts as success and leaves the database alone.
    if (!BreakChanged) return true;
    ShowBlankDeckIfNoDiduzudovoFileVisible();
    QList<db::Fields> rows;
    // The rows of the block stand together, so the first one with another priority, the
    // placeholder or an empty deck ends the collection.
    for (int i = std::max(1, FirstDeckForDiduZudovo); i <= kMaxDecks; ++i) {
        const BreakDeck& d = BreakDecks[i];
        if (empty(d[0]) || d[0].toInt() == -1 || d[0].toInt() != DiduzudovoPriority) break;
        // A weekly row of the block stays where it is stored: written again for this date it
        // would play twice.
        if (d[2].toInt() == Commercials::kBasisWeekly) continue;
        // The order number is taken from the rows collected so far, so a skipped weekly row leaves
        // no gap: with a spot, a weekly row and another spot, the two spots get 1 and 2.
        rows.append({{QStringLiteral("ComID"), d[9]},
                     {QStringLiteral("FileID"), d[3]},
                     {QStringLiteral("TimeRef"), CurrentBreakID},
                     {QStringLiteral("DateRef"), ViewDate.value()},
                     {QStringLiteral("DayRef"), 0},
                     {QStringLiteral("PriorityRef"), DiduzudovoPriority},
                     {QStringLiteral("IfBroadcasted"), 0},
                     {QStringLiteral("fldEnabled"), 0},
                     {QStringLiteral("fldDiduzudovoPriority"), qint64(rows.size() + 1)}});
        SaveDEBUG(QStringLiteral("Saving: ") +
                  d[1].toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    }
    // The block's old rows and its new ones change places together, or not at all.
    QString error;
    // The call is made with an empty list too. When the whole block was deleted, this is what
    // takes its stored rows for the date away.
    const bool saved =
        db::replaceRows(MainConnection(), QStringLiteral("Com_ComTimes"),
                        QStringLiteral("TimeRef = :t AND DateRef = :d AND PriorityRef = :p"),
                        {{QStringLiteral("t"), CurrentBreakID},
                         {QStringLiteral("d"), ViewDate.value()},
                         {QStringLiteral("p"), DiduzudovoPriority}},
                        rows, &error);
    // BreakChanged is left set on a failure; it is cleared only after the rows have been stored.
    if (!saved) {
        ReportError(error + QStringLiteral("\r\n") + here("SaveCurrentBreak"));
        return false;
    }
    BreakChanged = false;
    return true;
}

// --- Leaving ----------------------------------------------------------------------------------

void frmSpots_EditBreaks::leave() {
    skipOnError(kSkip, [&] { bnIndexPreviewer1->PreLoadFile(QString()); });
    // Saves while CurrentBreakID and ViewDate still belong to the decks on screen.
    SaveCurrentBreak();
    skipOnError(kSkip, [&] { ShellJumps::open(QStringLiteral("frmSpots_Index")); });
    // Lets the index window opened above appear, but holds back clicks and keys, so that none
    // reaches this editor before it is hidden.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Hiding does not destroy the window; its controls and decks stay in memory.
    hide();
}

void frmSpots_EditBreaks::cmdOK_Click() { leave(); }

void frmSpots_EditBreaks::closeEvent(QCloseEvent* event) {
    // A spontaneous event comes from the window system, for instance the title bar's close button.
    // A close() called by the program takes the normal way.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    // Refuses the close itself, so that the window goes through leave() and its save, just as with
    // OK.
    event->ignore();
    leave();
}

}  // namespace brivon
