// The commercials index: building and placing the window, the filters and the list query, the
// row styles, the preview, and the commands that open other windows or leave.
#include "commercials/frmSpots_Index.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>

#include "audio/bnStudioPlayer.h"
#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "commercials/frmSpots_AdvertiserList.h"
#include "commercials/frmSpots_SpotCard.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmMinimized.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateDiff.h"
#include "platform/db/Query.h"
#include "shell/BrivonTaskBar.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

// QPointer goes null when the window is destroyed, so instance() and loaded() can tell a closed
// index from a live one.
QPointer<frmSpots_Index> g_instance;

constexpr char kJumpLocation[] = "in frmSpots_Index.BrivonTaskBar1_JumpToClicked ";
constexpr char kSkip[] = "frmSpots_Index";

// Design positions in twips (left, top, width, height), looked up by object name, so a control
// renamed in buildControls must be renamed here. Coordinates are relative to the parent:
// lblViewList at 60, 60 lies inside BB1, which itself lies inside shLeft. The two anchors are
// horizontal, then vertical. The grid ends at 2580 + 10020 = 12600, which leaves 150 of the 12750
// design width as its right margin.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 12750, 1035}, kAnchorSize, kAnchorNone},
    {"shLeft", {0, 1035, 2400, 8715}, kAnchorNone, kAnchorSize},
    {"BB1", {120, 120, 2160, 2100}},
    {"lblViewList", {60, 60, 2040, 330}},
    {"BB1_1", {60, 420, 2040, 390}},
    {"BB1_2", {60, 840, 2040, 390}},
    {"BB1_3", {60, 1260, 2040, 390}},
    {"BB1_4", {60, 1680, 2040, 390}},
    {"lblServers", {120, 2460, 2160, 330}},
    {"lblEditClients", {120, 2820, 2160, 360}},
    {"lblEditAdCompanies", {120, 3240, 2160, 360}},
    {"lblEditSpotsProperties", {120, 3660, 2160, 360}},
    {"lblPrintReport", {120, 4080, 2160, 360}},
    {"cboCategory", {2580, 1140, 2400, 345}},
    {"cboAdCompany", {5040, 1140, 2400, 345}},
    {"txtSearch", {7500, 1140, 2700, 345}},
    {"cmdSearch", {10260, 1140, 1080, 345}},
    {"cmdReset", {11400, 1140, 1200, 345}},
    {"cmdAdd", {2580, 1560, 1080, 345}},
    {"cmdEdit", {3720, 1560, 1080, 345}},
    {"cmdDelete", {4860, 1560, 1080, 345}},
    {"cmdEditBreaks", {6000, 1560, 1800, 345}},
    {"grdIndex", {2580, 2010, 10020, 5520}, kAnchorSize, kAnchorSize},
    {"cboPreviewFile", {2580, 7650, 3600, 345}, kAnchorNone, kAnchorFar},
    {"lblSpotToPreview", {6280, 7700, 6300, 300}, kAnchorSize, kAnchorFar},
    {"bnIndexPreviewer1", {2580, 8100, 6000, 900}, kAnchorSize, kAnchorFar},
    {"cmdOK", {11400, 9060, 1200, 420}, kAnchorFar, kAnchorFar},
};

// The status view: the bar's item, its caption key and design text, the status, the title key.
struct StatusView {
    const char* captionKey;
    const char* design;
    qint16 status;
    const char* titleKey;
};
// The order is shared: entry i belongs to the button BB1_(i + 1), and RunSQL, SetLang and
// selectStatus all index both by the same number. Moving a row moves the button's caption and its
// filter together.
constexpr StatusView kViews[4] = {
    {"Drafts", "Drafts", Commercials::kStatusDraft, "Drafts"},
    {"BroadSpots", "Active Spots", Commercials::kStatusActive, "ActiveSpots"},
    {"LigmenaSpots", "Out-Dated Spots", Commercials::kStatusOutdated, "OutDatedSpots"},
    {"chkDisabledAdds", "Disabled Spots", Commercials::kStatusDisabled, "DisabledSpots"},
};

// The design text stands in when the language pack gives an empty text, so a missing key never
// leaves a blank caption.
QString textOr(const QString& key, const char* design) {
    const QString t = LangText(key);
    return t.isEmpty() ? QLatin1String(design) : t;
}

// Starts and expiries show as dates, "Never" from 2100 on; the grid keeps the values.
class DateTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A null date is drawn as an empty cell, a number as a date, and a value that cannot be read
    // as a number as its own text. Only the drawn text changes; code that reads the cell, such as
    // expiryStyle's callers, still gets the number.
    QString displayText(const QVariant& value, const QLocale&) const override {
        if (!value.isValid() || value.isNull()) return {};
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? spotDateText(OleDate(d)) : value.toString();
    }
};

void paintBox(QLineEdit* box, const QColor& color) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

}  // namespace

// Callers count columns from 1 and the Qt view counts from 0, so {3, 4} sets the delegate on view
// columns 2 and 3. The view does not take ownership of a delegate, so the grid is made its parent
// and deletes it.
void showSpotDates(ui::DataGrid* grid, std::initializer_list<int> columns) {
    for (int c : columns) grid->view()->setItemDelegateForColumn(c - 1, new DateTextDelegate(grid));
}

// One set of hooks for the whole program, created on first use. Each hook may be empty, so the
// commands test it before calling and fall back to noWindow().
frmSpots_Index::Services& frmSpots_Index::services() {
    static Services s;
    return s;
}

frmSpots_Index* frmSpots_Index::instance() { return windowInstance(g_instance); }
bool frmSpots_Index::loaded() { return isLoaded(g_instance); }

// The difference is in minutes from the expiry to now, negative while the expiry lies ahead. With
// an expiry at 10:00, now at 10:00 gives 0 and "Expired"; now at 09:30 gives -30 and
// "ReadyExpire". An expiry exactly one day away gives -1440, which is not above the limit, so it
// is still "ComTitle". The names must match the styles added to the grid in buildControls.
QString frmSpots_Index::expiryStyle(double expires, double now) {
    const qint64 m = DateDiff(u"n", OleDate(expires), OleDate(now));
    if (m > -1) return QStringLiteral("Expired");
    if (m > -1440) return QStringLiteral("ReadyExpire");
    return QStringLiteral("ComTitle");
}

// The order matters: the controls must exist under their names before placeControls looks them up,
// the window must have its design size before they are placed, and the combo boxes must be filled
// before RunSQL reads them.
frmSpots_Index::frmSpots_Index() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmSpots_Index"));
    setWindowTitle(QStringLiteral("Spots Database"));
    buildControls();
    resizeToTwips(this, 12750, 9750);
    placeControls(this, kPlaces, &m_anchors);
    const QString load = QStringLiteral("frmSpots_Index.Form_Load ");
    skipOnError(load, [&] {
        m_sizeLimit.Init(this);
        m_sizeLimit.setMinWidth(850);
        m_sizeLimit.setMinHeight(650);
    });
    SetLang();
    skipOnError(load, [&] { SetColors(this, false); });
    skipOnError(load, [&] {
        ShowLocal(bnIndexPreviewer1);
        bnIndexPreviewer1->initSound();
    });
    frmWait_Alone* wait = nullptr;
    // The pointer stays null if the wait window cannot be had, hence the test before hiding it.
    // Events are processed once so that it gets painted, with user input held back because the
    // index is not filled yet.
    skipOnError(load, [&] {
        wait = frmWait_Alone::instance();
        wait->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    FillCombos();
    // Set before the first RunSQL, which takes the status from here and not from the buttons.
    StatusFilter = Commercials::kStatusActive;
    RunSQL();
    if (wait) wait->hide();
}

frmSpots_Index::~frmSpots_Index() {
    skipOnError(kSkip, [&] { m_sizeLimit.Release(); });
}

// Object names are more than labels here: placeControls finds controls by them and command()
// chooses the action by them.
void frmSpots_Index::buildControls() {
    auto button = [](QWidget* parent, const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setCaption(QLatin1String(caption));
        return b;
    };
    auto label = [](QWidget* parent, const char* name, const char* caption) {
        auto* l = new QLabel(QLatin1String(caption), parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    BrivonTaskBar1 = new BrivonTaskBar(this);
    BrivonTaskBar1->setObjectName(QStringLiteral("BrivonTaskBar1"));
    shLeft = new QFrame(this);
    shLeft->setObjectName(QStringLiteral("shLeft"));
    shLeft->setFrameShape(QFrame::StyledPanel);
    BB1 = new QFrame(shLeft);
    BB1->setObjectName(QStringLiteral("BB1"));
    BB1->setFrameShape(QFrame::Panel);
    lblViewList = label(BB1, "lblViewList", "View Spots");
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "BB1_" + QByteArray::number(i + 1);
        BB1Items[i] = button(BB1, name.constData(), kViews[i].design);
        BB1Items[i]->setKind(ui::EnhancedButton::Kind::Option);
    }
    lblServers = label(shLeft, "lblServers", "Tasks");
    lblEditClients = button(shLeft, "lblEditClients", "Clients");
    lblEditAdCompanies = button(shLeft, "lblEditAdCompanies", "Ad Companies");
    lblEditSpotsProperties = button(shLeft, "lblEditSpotsProperties", "Spots Properties");
    lblPrintReport = button(shLeft, "lblPrintReport", "Reports");

    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    cboAdCompany = new QComboBox(this);
    cboAdCompany->setObjectName(QStringLiteral("cboAdCompany"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = button(this, "cmdSearch", "Search");
    cmdReset = button(this, "cmdReset", "Reset");
    cmdAdd = button(this, "cmdAdd", "Add");
    cmdEdit = button(this, "cmdEdit", "Edit");
    cmdDelete = button(this, "cmdDelete", "Delete");
    cmdEditBreaks = button(this, "cmdEditBreaks", "Edit Breaks");
    grdIndex = new ui::DataGrid(this);
    grdIndex->setObjectName(QStringLiteral("grdIndex"));
    grdIndex->setEditable(false);
    grdIndex->setMultiSelect(true);
    grdIndex->setSortable(true);
    grdIndex->setAllowDelete(false);
    // The three style names are the possible results of expiryStyle.
    grdIndex->addStyle(QStringLiteral("ComTitle"), {Qt::black, QColor(234, 234, 234), true, {}});
    grdIndex->addStyle(QStringLiteral("ReadyExpire"),
                       {QColor(255, 0, 0), QColor(255, 255, 0), true, {}});
    ui::GridStyle expired{Qt::black, QColor(255, 255, 196), {}, {}};
    expired.strikeOut = true;
    grdIndex->addStyle(QStringLiteral("Expired"), expired);
    showSpotDates(grdIndex, {kStarts, kExpires});
    // The clock is read for each row formatted, so a title can change colour as time passes
    // without a new query. A campaign without an expiry keeps the grid's ordinary look.
    grdIndex->setRowFormat([](ui::GridRowFormat& row) {
        skipOnError(kSkip, [&] {
            const QVariant expires = row.value(kExpires);
            if (!expires.isValid() || expires.isNull()) return;
            row.setCellStyle(kTitle, expiryStyle(expires.toDouble(), Clock::nowOle().value()));
        });
    });
    cboPreviewFile = new QComboBox(this);
    cboPreviewFile->setObjectName(QStringLiteral("cboPreviewFile"));
    lblSpotToPreview = label(this, "lblSpotToPreview", "");
    bnIndexPreviewer1 = new bnStudioPlayer(this);
    bnIndexPreviewer1->setObjectName(QStringLiteral("bnIndexPreviewer1"));
    cmdOK = button(this, "cmdOK", "OK");

    mnMain = new QMenu(this);
    mnMain->setObjectName(QStringLiteral("mnMain"));
    auto item = [this](const char* name, const char* caption) {
        const QString key = QStringLiteral("frmSpots_Index.%1").arg(QLatin1String(name));
        QAction* a = mnMain->addAction(textOr(key, caption));
        a->setObjectName(QLatin1String(name));
        // The lambda keeps only the pointer to the name, which works because every name passed in
        // is a string literal. A name built in a temporary string would dangle by the time the
        // item is clicked.
        connect(a, &QAction::triggered, this, [this, name] { command(QLatin1String(name)); });
        return a;
    };
    mnAdd = item("mnAdd", "Add");
    mnDelete = item("mnDelete", "Delete");
    mnEdit = item("mnEdit", "Edit");
    mnMain->addSeparator();
    mnExpireNow = item("mnExpireNow", "Expire Immediatelly");
    mnMain->addSeparator();
    mnPrintCampaign = item("mnPrintCampaign", "Print Full Campaign");
    cmdPrintBroadcastedHours = item("cmdPrintBroadcastedHours", "Print Real Broadcasted Schedule");

    // This must come after the last button is created. The search is recursive, so it reaches the
    // buttons inside shLeft and BB1 and would also find ones inside nested controls; command()
    // ignores names it does not know.
    for (ui::EnhancedButton* b : findChildren<ui::EnhancedButton*>())
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
    for (QComboBox* list : {cboCategory, cboAdCompany})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, list] {
            // The enabled flag doubles as a "being filled" guard: FillCombos disables the list
            // while it clears and refills it, so those index changes run no query.
            if (list->isEnabled()) RunSQL();
        });
    // This signal also fires when PreparePreviewInSpot fills the list, so the handler itself
    // checks whether the list is enabled.
    connect(cboPreviewFile, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cboPreviewFile_Click(); });
    txtSearch->installEventFilter(this);
    grdIndex->view()->installEventFilter(this);
    connect(grdIndex, &ui::DataGrid::clicked, this, [this](int position, int) {
        skipOnError(kSkip, [&] {
            // Positions count from 1; anything lower is not a campaign row and leaves the preview
            // as it is.
            if (position > 0) PreparePreviewInSpot(spotOfRow(position));
        });
    });
    connect(grdIndex, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        if (position > 0) cmdEdit_Click();
    });
    connect(grdIndex, &ui::DataGrid::mouseReleased, this, [this](Qt::MouseButton b, int, int) {
        if (b == Qt::RightButton) showMenu();
    });
    connect(BrivonTaskBar1, &BrivonTaskBar::JumpToClicked, this,
            [this](QString& key) { JumpTo(key); });
    connect(BrivonTaskBar1, &BrivonTaskBar::ExitClicked, this, [this] { leave(); });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this,
            [this] { skipOnError(kSkip, [&] { Minimize(this); }); });
}

// Buttons and menu items meet here, so cmdEdit and mnEdit run the same code. A name found nowhere
// does nothing, which means a new button needs an entry in the table.
void frmSpots_Index::command(const QString& name) {
    struct Command {
        const char* name;
        void (frmSpots_Index::*run)();
    };
    static const Command kCommands[] = {
        {"cmdAdd", &frmSpots_Index::cmdAdd_Click},
        {"mnAdd", &frmSpots_Index::cmdAdd_Click},
        {"cmdEdit", &frmSpots_Index::cmdEdit_Click},
        {"mnEdit", &frmSpots_Index::cmdEdit_Click},
        {"cmdDelete", &frmSpots_Index::cmdDelete_Click},
        {"mnDelete", &frmSpots_Index::cmdDelete_Click},
        {"cmdEditBreaks", &frmSpots_Index::cmdEditBreaks_Click},
        {"cmdReset", &frmSpots_Index::cmdReset_Click},
        {"cmdOK", &frmSpots_Index::cmdOK_Click},
        {"mnExpireNow", &frmSpots_Index::mnExpireNow_Click},
        {"mnPrintCampaign", &frmSpots_Index::mnPrintCampaign_Click},
        {"cmdPrintBroadcastedHours", &frmSpots_Index::cmdPrintBroadcastedHours_Click},
        {"lblEditClients", &frmSpots_Index::lblEditClients_Click},
        {"lblEditAdCompanies", &frmSpots_Index::lblEditAdCompanies_Click},
        {"lblEditSpotsProperties", &frmSpots_Index::lblEditSpotsProperties_Click},
        {"lblPrintReport", &frmSpots_Index::lblPrintReport_Click},
    };
    // Handled outside the table because RunSQL takes an int and so does not fit the table's member
    // pointer type.
    if (name == QLatin1String("cmdSearch")) {
        skipOnError(kSkip, [&] { RunSQL(); });
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (name == BB1Items[i]->objectName()) {
            selectStatus(i + 1);
            return;
        }
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name)) {
            (this->*c.run)();
            return;
        }
}

// Returning true stops the key from reaching the watched control; all other events pass on
// unchanged.
bool frmSpots_Index::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == txtSearch && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            skipOnError(kSkip, [&] { RunSQL(); });
            return true;  // swallowed
        }
        // The grid never deletes a row itself: the Delete command does, with its questions.
        if (watched == grdIndex->view() && key == Qt::Key_Delete) {
            guarded("in frmSpots_Index.grdIndex_BeforeDelete", [&] { cmdDelete_Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Also run by cmdReset_Click. The general pass over the window comes first, so the captions set
// afterwards are the ones that stay. The title set here lasts until RunSQL replaces it with one
// that carries the counts.
void frmSpots_Index::SetLang() {
    const QString here = QStringLiteral("frmSpots_Index.SetLang ");
    skipOnError(here, [&] { ShowLocal(this); });
    skipOnError(here, [&] {
        BrivonTaskBar1->setTitleText(textOr(QStringLiteral("cmdSpotsDatabase"), "Spots Database"));
    });
    skipOnError(here, [&] {
        lblViewList->setText(textOr(QStringLiteral("msgViewList"), "View Spots"));
        for (int i = 0; i < 4; ++i)
            BB1Items[i]->setCaption(textOr(QLatin1String(kViews[i].captionKey), kViews[i].design));
    });
}

// --- Filters and the list -------------------------------------------------------------------

void frmSpots_Index::FillCombos() {
    const QString here = QStringLiteral("frmSpots_Index.FillCombos ");
    struct List {
        QComboBox* box;
        const char* sql;
    };
    const List lists[] = {
        {cboCategory, "SELECT AUID, fldSpotCategory FROM Com_Categories ORDER BY fldSpotCategory"},
        {cboAdCompany, "SELECT AUID, fldCompanyName FROM Com_AddCompanies ORDER BY fldCompanyName"},
    };
    // Each list is disabled before it is cleared and enabled only after its index is back at 0, so
    // refilling never triggers RunSQL. Callers must run it themselves afterwards.
    for (const List& l : lists) {
        l.box->setEnabled(false);
        l.box->clear();
        // Entry 0 is the "no filter" choice: RunSQL adds a condition only for an index above 0. It
        // is added before the query, so it is there even if the query fails.
        l.box->addItem(LangText(QStringLiteral("Ola")));
        skipOnError(here, [&] {
            auto q = dbaccess::run(QLatin1String(l.sql));
            if (!q->ok()) throw std::runtime_error(q->error().toStdString());
            while (q->next()) l.box->addItem(dbaccess::text(q->value(1)), q->value(0));
        });
        l.box->setCurrentIndex(0);
        l.box->setEnabled(true);
    }
}

void frmSpots_Index::RunSQL(int) {
    // Recomputed from the rows further down; clearing it first keeps an earlier list's answer from
    // surviving a failed query.
    ReadyToExpireFound = false;
    int view = 1;
    for (int i = 0; i < 4; ++i) {
        // The buttons follow StatusFilter, not the other way round, so a status set in code lights
        // the right button. If no entry matches, the title falls back to entry 1, the active
        // spots.
        const bool current = kViews[i].status == StatusFilter;
        BB1Items[i]->setValue(current ? 1 : 0);
        if (current) view = i;
    }
    // The status condition is always present, so the joined WHERE is never empty. The conditions
    // are fixed text and what the user chose or typed goes in as bound values.
    QStringList where = {QStringLiteral("fldStatus = :status")};
    ui::GridQuery query;
    query.binds.insert(QStringLiteral(":status"), StatusFilter);
    if (cboCategory->currentIndex() > 0) {
        where << QStringLiteral("fldSpotCategory = :category");
        // The filter compares the name, not the key stored with the entry, because CommercialIndex
        // is searched by its name columns.
        query.binds.insert(QStringLiteral(":category"), cboCategory->currentText());
    }
    if (cboAdCompany->currentIndex() > 0) {
        where << QStringLiteral("fldCompanyName = :company");
        query.binds.insert(QStringLiteral(":company"), cboAdCompany->currentText());
    }
    // An empty box lists every campaign, titled or not.
    const QString search = StringManipulation::SQLLikeText(txtSearch->text());
    if (!search.isEmpty()) {
        where << QStringLiteral("(fldTitle LIKE :title OR fldIndexDisplayTimes LIKE :times)");
        // If SQLLikeText leaves "night" as it is, the pattern is "%night%", which finds the word
        // anywhere in the title or in the display times.
        const QString pattern = QStringLiteral("%") + search + QStringLiteral("%");
        query.binds.insert(QStringLiteral(":title"), pattern);
        query.binds.insert(QStringLiteral(":times"), pattern);
    }
    // The grid is read by column position, through constants such as kAUID, kTitle and kExpires,
    // so the order of this list must agree with them.
    query.sql = QStringLiteral(
                    "SELECT AUID, fldTitle, fldClientCompanyName, fldCompanyName, fldStarts, "
                    "fldExpires, fldComments, fldComType, fldSpotCategory, fldStatus, "
                    "fldIndexDisplayTimes FROM CommercialIndex WHERE %1 ORDER BY fldTitle")
                    .arg(where.join(QStringLiteral(" AND ")));
    query.keyField = QStringLiteral("AUID");
    SaveDEBUG(query.sql);
    try {
        QString error;
        if (!grdIndex->bind(MainConnection().database(), query, &error))
            throw std::runtime_error(error.toStdString());
        // Hidden, not left out: spotOfRow and rowOfSpot still read the key from its column.
        for (int c : {kAUID, kComments, kComType, kStatus, kDisplayTimes})
            grdIndex->setColumnVisible(c, false);
        // The captions are the pack's texts, never part of the statement.
        const std::pair<int, const char*> captions[] = {
            {kTitle, "Title"},         {kClient, "lblClient"},      {kAdCompany, "lblAdCompany"},
            {kStarts, "lblStartDate"}, {kExpires, "lblExpireDate"}, {kCategory, "lblCategory"}};
        for (const auto& [column, key] : captions)
            grdIndex->setColumnCaption(column, LangText(QLatin1String(key)));
        // The title takes two fifths; the other shown columns share the rest.
        const int usable = grdIndex->view()->viewport()->width() > 100
                               ? grdIndex->view()->viewport()->width()
                               : grdIndex->width() - 20;
        // In a grid 1000 wide with a viewport of 980 the title gets 400, and each of the other
        // five gets (980 - 400) / 5 = 116 or its caption's width plus 12, whichever is larger. In
        // that case long captions can make the columns wider than the viewport.
        grdIndex->setColumnWidth(kTitle, grdIndex->width() * 2 / 5);
        // Each at least as wide as its caption.
        const QFontMetrics header(grdIndex->view()->font());
        for (const auto& [column, key] : captions)
            if (column != kTitle)
                grdIndex->setColumnWidth(
                    column,
                    std::max((usable - grdIndex->width() * 2 / 5) / 5,
                             header.horizontalAdvance(LangText(QLatin1String(key))) + 12));
        // Counts the whole status, ignoring category, company and search, so the title can read
        // "12 / 40" when the filters leave 12 of 40 campaigns.
        TotalCount =
            db::count(MainConnection(),
                      QStringLiteral("SELECT COUNT(*) FROM CommercialIndex WHERE fldStatus = :s"),
                      {{QStringLiteral("s"), StatusFilter}});
        ShownCount = grdIndex->rowCount();
        BrivonTaskBar1->setTitleText(LangText(QStringLiteral("cmdSpotsDatabase")) +
                                     QStringLiteral(" - ") + QString::number(ShownCount) +
                                     QStringLiteral(" / ") + QString::number(TotalCount) + u' ' +
                                     LangText(QLatin1String(kViews[view].titleKey)));
        // Whether a campaign runs out within a day is a fact of the list, not of the rows that
        // happen to have been drawn.
        const double now = Clock::nowOle().value();
        // Rows count from 1, and the scan stops at the first campaign found. The clock is read
        // once, so all rows are judged against the same moment.
        for (int r = 1; r <= ShownCount && !ReadyToExpireFound; ++r) {
            const QVariant e = grdIndex->value(r, kExpires);
            if (e.isValid() && !e.isNull() &&
                expiryStyle(e.toDouble(), now) == QLatin1String("ReadyExpire"))
                ReadyToExpireFound = true;
        }
        // The flag allows the caution once for this window, however often the list is refreshed.
        // It is set before the box opens, so a RunSQL started while the box is up does not raise a
        // second one.
        if (ReadyToExpireFound && !ExpireCautionShown &&
            StatusFilter == Commercials::kStatusActive) {
            ExpireCautionShown = true;
            ShowMessageBox(LangText(QStringLiteral("msgYouHaveSpotsReadyToExpire")),
                           QStringLiteral("Brivon"), MsgIcon::Information);
        }
        // Clears the colour left by an earlier failed search.
        paintBox(txtSearch, QColor(255, 255, 255));
    } catch (const std::exception&) {
        // A search the database cannot evaluate shows itself in the box; the list stays.
        paintBox(txtSearch, QColor(255, 128, 128));
    }
}

void frmSpots_Index::selectStatus(int item) {
    // Items count from 1, as in the button names, while kViews counts from 0: item 2 selects
    // kViews[1], the active spots.
    if (item < 1 || item > 4) return;
    StatusFilter = kViews[item - 1].status;
    RunSQL();
}

void frmSpots_Index::cmdReset_Click() {
    // The window is disabled while events are processed and the lists are rebuilt, so that no
    // command can start on half-filled filters.
    setEnabled(false);
    frmWait_Alone* wait = nullptr;
    skipOnError(kSkip, [&] {
        wait = frmWait_Alone::instance();
        wait->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    SetLang();
    FillCombos();
    StatusFilter = Commercials::kStatusActive;
    RunSQL();
    setEnabled(true);
    if (wait) wait->hide();
}

double frmSpots_Index::spotOfRow(int position) const {
    // 0 means "no campaign". openCard reads 0 as a request for a new one, so a caller that wants
    // an existing campaign must test for it.
    if (position < 1 || position > grdIndex->rowCount()) return 0;
    return grdIndex->value(position, kAUID).toDouble();
}

int frmSpots_Index::rowOfSpot(double spot) const {
    // The inverse of spotOfRow. Key 0 is answered without searching, since no row stands for it.
    return spot == 0 ? 0 : grdIndex->findRow(kAUID, spot);
}

// --- Preview --------------------------------------------------------------------------------

void frmSpots_Index::PreparePreviewInSpot(double spot) {
    SaveDEBUG(QStringLiteral("PREPAIREPREVIEWSPOT ") + QString::number(qint64(spot)));
    // Clicking the same campaign again does not reload the player or reset the file chosen in the
    // list.
    if (spot == PreviewSpot) return;
    PreviewSpot = spot;
    PreviewFile = 0;
    try {
        auto q = dbaccess::run(QStringLiteral("SELECT AUID, fldAlias, fldFilename FROM Com_Files "
                                              "WHERE fldReferencedCom = :c ORDER BY AUID"),
                               {{QStringLiteral("c"), spot}});
        if (!q->ok()) throw std::runtime_error(q->error().toStdString());
        QList<std::tuple<QVariant, QString, QString>> files;
        while (q->next())
            files.append({q->value(0), dbaccess::text(q->value(1)), dbaccess::text(q->value(2))});
        // While disabled, the list's change signal is ignored by cboPreviewFile_Click, so clearing
        // and filling it loads nothing into the player.
        cboPreviewFile->setEnabled(false);
        cboPreviewFile->clear();
        const int row = grdIndex->currentPosition();
        lblSpotToPreview->setText(QString::number(files.size()) + u' ' +
                                  LangText(QStringLiteral("msgSpotsIn")) + u' ' +
                                  (row > 0 ? grdIndex->text(row, kTitle) : QString()));
        // The list holds just the message and stays disabled, so the message cannot be taken for a
        // file. The player is given an empty path in place of the previous campaign's file.
        if (files.isEmpty()) {
            cboPreviewFile->addItem(LangText(QStringLiteral("msgNoSpotsAvailable")));
            cboPreviewFile->setCurrentIndex(0);
            bnIndexPreviewer1->PreLoadFile(QString());
            return;
        }
        for (const auto& [id, alias, file] : files) cboPreviewFile->addItem(alias, id);
        // The query orders by key, so the file with the lowest key is preloaded. It is loaded
        // directly because the list's own handler is still shut off.
        const QString first = ServerFile(std::get<2>(files.first()));
        cboPreviewFile->setToolTip(first);
        cboPreviewFile->setCurrentIndex(0);
        bnIndexPreviewer1->PreLoadFile(first);
        cboPreviewFile->setEnabled(true);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("PreparePreviewInSpot at Spots Index Module: ") +
                    QString::fromUtf8(e.what()));
    }
}

void frmSpots_Index::cboPreviewFile_Click() {
    // An index below 0 occurs while the list is empty, when there is no file key to read.
    if (!cboPreviewFile->isEnabled() || cboPreviewFile->currentIndex() < 0) return;
    const double file = cboPreviewFile->currentData().toDouble();
    // PreparePreviewInSpot resets PreviewFile to 0, so the first file picked for a new campaign
    // always counts as a change.
    if (file == PreviewFile) return;
    PreviewFile = file;
    try {
        auto q = dbaccess::run(QStringLiteral("SELECT fldFilename FROM Com_Files WHERE AUID = :f"),
                               {{QStringLiteral("f"), file}});
        if (!q->ok()) throw std::runtime_error(q->error().toStdString());
        if (!q->next()) return;
        const QString path = ServerFile(dbaccess::text(q->value(0)));
        cboPreviewFile->setToolTip(path);
        bnIndexPreviewer1->PreLoadFile(path);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("cboPreviewFile Error in Spots Index: ") +
                    QString::fromUtf8(e.what()));
    }
}

void frmSpots_Index::stopPreview() {
    skipOnError(kSkip, [&] { bnIndexPreviewer1->setFilename(QString()); });
}

// --- Opening other windows ------------------------------------------------------------------

void frmSpots_Index::noWindow() { Message(kSubsystemAbsent); }

void frmSpots_Index::openCard(double spot) {
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    // Any result other than 0 means the card is not to be opened; the index then stays visible and
    // its preview is left alone.
    if (card->GetSpotAnalysis(static_cast<qint32>(spot)) != 0) return;
    stopPreview();
    // The card appears before the index is hidden, so the user is not left without a window in
    // between.
    card->show();
    card->raise();
    hide();
}

void frmSpots_Index::cmdAdd_Click() { openCard(0); }

void frmSpots_Index::cmdEdit_Click() {
    skipOnError(kSkip, [&] {
        if (grdIndex->rowCount() == 0) return;
        // With no current row the key is 0, and passing that on would open an empty card for a new
        // campaign instead of editing one.
        const double spot = spotOfRow(grdIndex->currentPosition());
        if (spot != 0) openCard(spot);
    });
}

void frmSpots_Index::returnFromCard(qint32 spot, bool refresh) {
    // The list is refreshed before the row is looked up, because a new query can move the
    // campaign. If the filters now exclude it, the current row is not moved to it.
    if (refresh) RunSQL();
    const int row = rowOfSpot(spot);
    if (row > 0) grdIndex->setCurrentPosition(row);
    show();
    raise();
}

void frmSpots_Index::cmdEditBreaks_Click() {
    // The break editor works on the block with this priority, so without one the user is told and
    // taken to the properties tab where it is set, and the editor is not opened.
    if (SPOTS_DataModule::GetDiduzudovoPriority() == -1) {
        ShowMessageBox(LangText(QStringLiteral("msgDiduzudovoPriorityNotSet")),
                       QStringLiteral("Brivon"), MsgIcon::Exclamation);
        openProperties(1);  // the breaks and priorities
        return;
    }
    if (!services().openEditBreaks) {
        noWindow();
        return;
    }
    // The hook is checked before this point, so the index is never hidden with nothing to replace
    // it. Processing events lets the hiding take effect on screen before the editor starts its
    // loading.
    hide();
    QApplication::processEvents();
    services().openEditBreaks();
    QApplication::processEvents();
}

void frmSpots_Index::lblEditClients_Click() {
    // The mode is set and the list filled before exec(), which does not return until the dialog is
    // closed. The mode is set on each opening because the instance may remain from an earlier use.
    guarded("in frmSpots_Index.lblEditClients_Click ", [&] {
        frmSpots_Clients* list = frmSpots_Clients::instance();
        list->EditMode = true;
        list->RunSQL();
        list->exec();
    });
}

void frmSpots_Index::lblEditAdCompanies_Click() {
    guarded("in frmSpots_Index.lblEditAdCompanies_Click ", [&] {
        frmSpots_AdCompanies* list = frmSpots_AdCompanies::instance();
        list->EditMode = true;
        list->RunSQL();
        list->exec();
    });
}

void frmSpots_Index::lblEditSpotsProperties_Click() { openProperties(0); }

void frmSpots_Index::openProperties(int tab) {
    skipOnError(kSkip, [&] {
        if (!services().openProperties) {
            noWindow();
            return;
        }
        services().openProperties(tab);
        // Categories and companies may have changed in the properties, so the index rebuilds its
        // lists and returns to the active spots. The spot card keeps lists of its own, which are
        // refilled only if the card is already loaded.
        cmdReset_Click();
        if (frmSpots_SpotCard::loaded()) frmSpots_SpotCard::instance()->FillCombos();
    });
}

void frmSpots_Index::lblPrintReport_Click() {
    if (!services().openReportsIntro) {
        noWindow();
        return;
    }
    hide();
    QApplication::processEvents();
    services().openReportsIntro();
}

void frmSpots_Index::showMenu() {
    // These three commands work on a single campaign, so they are enabled for exactly one selected
    // row. Delete is not restricted here.
    const bool one = grdIndex->selectedRows().size() == 1;
    for (QAction* a : {mnExpireNow, mnEdit, mnPrintCampaign}) a->setEnabled(one);
    QApplication::processEvents();
    // Processing events just above may have hidden the window, and a menu must not pop up over
    // another screen.
    if (isVisible()) mnMain->popup(QCursor::pos());
}

void frmSpots_Index::JumpTo(const QString& screenKey) {
    // "SPOTS" is this screen's own key, so a jump to it must neither stop the preview nor hide the
    // window.
    if (screenKey == QLatin1String("SPOTS")) return;
    stopPreview();
    HandleJumpToClicked(this, screenKey, QStringLiteral("SPOTS"), QLatin1String(kJumpLocation));
}

void frmSpots_Index::leave() {
    // The window is only hidden and its player lives on, so the sound has to be stopped
    // explicitly.
    stopPreview();
    skipOnError(kSkip, [&] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    hide();
}

void frmSpots_Index::cmdOK_Click() { leave(); }

void frmSpots_Index::closeEvent(QCloseEvent* event) {
    // Qt marks a close as spontaneous when it comes from the window system, such as the title bar
    // button. A close() call from the program is not, and is allowed through so that the window
    // can really be unloaded.
    if (!event->spontaneous()) {  // the program unloading its windows
        QWidget::closeEvent(event);
        return;
    }
    // Leaving never unloads the index.
    event->ignore();
    leave();
}

}  // namespace brivon
