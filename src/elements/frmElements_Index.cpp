#include "elements/frmElements_Index.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QMouseEvent>

#include "audio/bnStudioPlayer.h"
#include "core/AppInfo.h"
#include "core/CFormSizeConstraint.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmMinimized.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "elements/ElementsIndexQuery.h"
#include "elements/ElementsModule.h"
#include "elements/GridGroupStrip.h"
#include "elements/frmElements_Analysis.h"
#include "elements/frmElements_CategoriesEditor.h"
#include "elements/frmGen_AddProperty.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "shell/BrivonTaskBar.h"
#include "shell/SecurityModule.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmLogIn.h"

namespace brivon {

namespace {

QPointer<frmElements_Index> g_instance;

constexpr const char* kSkip = "frmElements_Index";
constexpr const char* kLoadLocation = "in frmElements_Index.Form_Load ";
constexpr const char* kJumpLocation = "in frmElements_Index.BrivonTaskBar1_JumpToClicked ";
constexpr const char* kAddLocation = "in frmElements_Index.cmdAdd_Click ";
constexpr const char* kEditLocation = "in frmElements_Index.cmdEdit_Click ";

constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 12750, 1035}, kAnchorSize, kAnchorNone},
    {"shLeft", {0, 1035, 90, 8715}, kAnchorNone, kAnchorSize},
    {"lblTasks", {240, 1140, 2400, 300}},
    {"cmdAdd", {240, 1500, 2400, 375}},
    {"cmdEdit", {240, 1935, 2400, 375}},
    {"cmdDelete", {240, 2370, 2400, 375}},
    {"lblEditCategories", {240, 2865, 2400, 300}},
    {"Line1", {240, 3285, 2400, 15}},
    {"lblCategory", {240, 3420, 2400, 300}},
    {"cboCategory", {240, 3750, 2400, 345}},
    {"chkDisabledTracks", {240, 4215, 2400, 300}},
    {"lblResetView", {240, 4590, 2400, 300}},
    {"txtSearch", {2880, 1140, 8280, 345}, kAnchorSize, kAnchorNone},
    {"cmdSearch", {11280, 1140, 1230, 345}, kAnchorFar, kAnchorNone},
    {"grpStrip", {2880, 1560, 9630, 360}, kAnchorSize, kAnchorNone},
    {"grdIndex", {2880, 1980, 9630, 5880}, kAnchorSize, kAnchorSize},
    {"bnIndexPreviewer1", {2880, 8010, 8160, 900}, kAnchorSize, kAnchorFar},
    {"cmdOK", {11280, 8490, 1230, 420}, kAnchorFar, kAnchorFar},
};

// The popup menu, in menu order; separators have no caption.
struct MenuEntry {
    const char* name;
    const char* caption;
};
constexpr MenuEntry kMenu[] = {
    {"mnAddProperty", "Add Property"},
    {"mnRemoveProperty", "Remove Property"},
    {"mnClearProperties", "Clear Properties"},
    {"mnBlank3", nullptr},
    {"mnSendToEvents", "Send To Events"},
    {"mnSendToJingles", "Send To Jingles"},
    {"mnBlank", nullptr},
    {"mnEnable", "Enable"},
    {"mnDisable", "Disable"},
    {"mnBlank2", nullptr},
    {"mnDelete", "Delete"},
};

// The kind keys of the jump menu switch this window; the others leave it.
struct KindJump {
    const char* key;
    const QString& right;
    qint32 kind;
};
const KindJump kKindJumps[] = {
    {"JINGLES", Privilege::WS_JINGLESDATABASE, ElementsModule::kJingle},
    {"SWEEPERS", Privilege::WS_SWEEPERSDATABASE, ElementsModule::kSweeper},
    {"VOICETRACKS", Privilege::WS_VOICETRACKSDATABASE, ElementsModule::kVoiceTrack},
    {"EVENTS", Privilege::WS_EVENTSDATABASE, ElementsModule::kEvent},
};
constexpr const char* kLeavingJumps[] = {"SONGS", "SPOTS", "PLAYLISTS", "AUTO", "FORCECLOCKS"};

void setBackground(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
    w->setProperty("backColor", color);
}

}  // namespace

frmElements_Index* frmElements_Index::instance() { return windowInstance(g_instance); }
bool frmElements_Index::loaded() { return isLoaded(g_instance); }

frmElements_Index::frmElements_Index() : elements(nullptr) {
    setObjectName(QStringLiteral("frmElements_Index"));
    setWindowTitle(QStringLiteral("Elements"));
    buildControls();
    elements = ElementsGrid(grdIndex);
    resizeToTwips(this, 12750, 9750);
    placeControls(this, kPlaces, &m_anchors);
    const int narrowest = ui::twipsToPixels(1755);
    const int minimum = ui::twipsToPixels(480);
    m_anchors.Item(grdIndex)->x().Min = narrowest;
    m_anchors.Item(bnIndexPreviewer1)->x().Min = narrowest;
    m_anchors.Item(cmdOK)->x().Min = minimum;
    m_anchors.Item(cmdOK)->y().Min = minimum;
    buildMenu();

    // Load, step by step; a failing step is passed over.
    skipOnError(kLoadLocation, [&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        m_constraint->setMinWidth(850);
        m_constraint->setMinHeight(650);
    });
    skipOnError(kLoadLocation, [&] { SetColors(this, false); });
    skipOnError(kLoadLocation, [&] { ShowLocal(this); });
    skipOnError(kLoadLocation, [&] { grpStrip->setPrompt(LangText(QStringLiteral("DragHere"))); });
    StatusView = 1;
    skipOnError(kLoadLocation, [&] {
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ShowLocal(bnIndexPreviewer1);
        bnIndexPreviewer1->initSound();
    });
    skipOnError(kLoadLocation, [&] {
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    });
}

frmElements_Index::~frmElements_Index() {
    if (m_constraint) skipOnError(kSkip, [&] { m_constraint->Release(); });
}

void frmElements_Index::buildControls() {
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    BrivonTaskBar1 = make(new BrivonTaskBar(this), "BrivonTaskBar1");
    shLeft = make(new QFrame(this), "shLeft");
    shLeft->setProperty("TypeName", QStringLiteral("Shape"));
    shLeft->setStyleSheet(QStringLiteral("background-color: #28609f;"));
    lblTasks = make(new QLabel(QStringLiteral("Tasks"), this), "lblTasks");
    QFont bold = lblTasks->font();
    bold.setBold(true);
    lblTasks->setFont(bold);
    cmdAdd = make(new QPushButton(QStringLiteral("Add"), this), "cmdAdd");
    cmdEdit = make(new QPushButton(QStringLiteral("Edit"), this), "cmdEdit");
    cmdDelete = make(new QPushButton(QStringLiteral("Delete"), this), "cmdDelete");
    lblEditCategories =
        make(new QLabel(QStringLiteral("Edit Categories"), this), "lblEditCategories");
    lblEditCategories->setCursor(Qt::PointingHandCursor);
    QFont link = lblEditCategories->font();
    link.setUnderline(true);
    lblEditCategories->setFont(link);
    Line1 = make(new QFrame(this), "Line1");
    Line1->setFrameShape(QFrame::HLine);
    lblCategory = make(new QLabel(QStringLiteral("Category"), this), "lblCategory");
    lblCategory->setFont(bold);
    cboCategory = make(new QComboBox(this), "cboCategory");
    chkDisabledTracks =
        make(new QCheckBox(QStringLiteral("View Disabled Tracks"), this), "chkDisabledTracks");
    lblResetView = make(new QLabel(QStringLiteral("Reset View"), this), "lblResetView");
    lblResetView->setCursor(Qt::PointingHandCursor);
    lblResetView->setFont(link);
    txtSearch = make(new QLineEdit(this), "txtSearch");
    cmdSearch = make(new QPushButton(QStringLiteral("Search"), this), "cmdSearch");
    grpStrip = make(new GridGroupStrip(this), "grpStrip");
    grdIndex = make(new ui::DataGrid(this), "grdIndex");
    bnIndexPreviewer1 = make(new bnStudioPlayer(this), "bnIndexPreviewer1");
    cmdOK = make(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdSearch, cmdOK}) b->setAutoDefault(false);

    grpStrip->attach(grdIndex);
    grdIndex->setMultiSelect(true);
    grdIndex->setEditable(false);
    grdIndex->setAllowDelete(true);
    grdIndex->setBeforeDelete([this](ui::GridDeleteRequest& r) { grdIndex_BeforeDelete(r); });
    connect(grdIndex, &ui::DataGrid::rowsDeleted, this,
            [this](const QList<QVariant>& gone) { rowsDeleted(gone); });
    connect(grdIndex, &ui::DataGrid::clicked, this, [this](int row, int) { grdIndex_Click(row); });
    connect(grdIndex, &ui::DataGrid::doubleClicked, this, [this](int, int) { cmdEdit_Click(); });
    connect(grdIndex, &ui::DataGrid::mouseReleased, this, [this](Qt::MouseButton button, int, int) {
        if (button == Qt::RightButton) showGridMenu(QCursor::pos());
    });

    // The filters run the query on a change, unless code changes them while they are disabled.
    connect(cboCategory, &QComboBox::currentIndexChanged, this, [this] {
        if (cboCategory->isEnabled()) RunSQL();
    });
    connect(chkDisabledTracks, &QCheckBox::toggled, this, [this](bool on) {
        if (!chkDisabledTracks->isEnabled()) return;
        StatusView = on ? 0 : 1;
        RunSQL();
    });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { RunSQL(); });
    struct Command {
        QPushButton* button;
        void (frmElements_Index::*run)();
    };
    const Command commands[] = {
        {cmdAdd, &frmElements_Index::cmdAdd_Click},
        {cmdEdit, &frmElements_Index::cmdEdit_Click},
        {cmdDelete, &frmElements_Index::cmdDelete_Click},
        {cmdOK, &frmElements_Index::cmdOK_Click},
    };
    for (const Command& c : commands)
        connect(c.button, &QPushButton::clicked, this, [this, run = c.run] { (this->*run)(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { RunSQL(); });
    lblEditCategories->installEventFilter(this);
    lblResetView->installEventFilter(this);
    connect(BrivonTaskBar1, &BrivonTaskBar::JumpToClicked, this,
            [this](QString& key) { JumpTo(key); });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this, [this] {
        m_minimizing = true;
        skipOnError(kSkip, [&] { Minimize(this); });
        m_minimizing = false;
    });
}

void frmElements_Index::buildMenu() {
    popGrid = new QMenu(this);
    popGrid->setObjectName(QStringLiteral("popGrid"));
    for (const MenuEntry& e : kMenu) {
        const QString name = QLatin1String(e.name);
        if (!e.caption) {
            popGrid->addSeparator()->setObjectName(name);
            continue;
        }
        const QString text = LanguageDictionary::instance()
                                 .find(QStringLiteral("frmElements_Index.") + name)
                                 .value_or(QLatin1String(e.caption));
        popGrid->addAction(text)->setObjectName(name);
    }
    auto on = [this](const char* name, auto&& run) {
        connect(menuItem(QLatin1String(name)), &QAction::triggered, this, run);
    };
    on("mnAddProperty", [this] { mnAddProperty_Click(); });
    on("mnRemoveProperty", [this] { mnRemoveProperty_Click(); });
    on("mnClearProperties", [this] { mnClearProperties_Click(); });
    on("mnSendToEvents",
       [this] { setSelectionColumn(QStringLiteral("fldElementType"), ElementsModule::kEvent); });
    on("mnSendToJingles",
       [this] { setSelectionColumn(QStringLiteral("fldElementType"), ElementsModule::kJingle); });
    on("mnEnable", [this] { setSelectionColumn(QStringLiteral("fldStatus"), 1); });
    on("mnDisable", [this] { setSelectionColumn(QStringLiteral("fldStatus"), 0); });
    on("mnDelete", [this] { cmdDelete_Click(); });
}

QAction* frmElements_Index::menuItem(const QString& name) const {
    return popGrid->findChild<QAction*>(name);
}

void frmElements_Index::showGridMenu(const QPoint& globalPos) {
    skipOnError(kSkip, [&] { popGrid->popup(globalPos); });
}

void frmElements_Index::showMenuFor(qint32 kind, qint16 status) {
    const ElementsIndexMenu m = indexMenu(kind, status);
    const struct {
        const char* name;
        bool visible;
    } shown[] = {
        {"mnAddProperty", m.addProperty},
        {"mnRemoveProperty", m.removeProperty},
        {"mnClearProperties", m.clearProperties},
        {"mnBlank", m.blank},
        {"mnBlank3", m.blank3},
        {"mnSendToEvents", m.sendToEvents},
        {"mnSendToJingles", m.sendToJingles},
    };
    for (const auto& s : shown) menuItem(QLatin1String(s.name))->setVisible(s.visible);
    menuItem(QStringLiteral("mnEnable"))->setEnabled(m.enableEnabled);
    menuItem(QStringLiteral("mnDisable"))->setEnabled(m.disableEnabled);
}

// --- Kind, query and property window ---------------------------------------------------------

void frmElements_Index::InitDatabase(qint32 kind) {
    if (const std::optional<ElementKind> k = ElementsModule::kind(kind)) {
        skipOnError(kSkip, [&] { IndexTitle = LangText(indexTitleKey(kind)); });
        skipOnError(kSkip, [&] {
            cboCategory->setEnabled(false);
            FillCombo(cboCategory, k->comboKind, 1, false);
        });
        cboCategory->setEnabled(true);
    }
    ShownElementType = kind;
    RunSQL();
}

bool frmElements_Index::RunSQL() {
    ElementsIndexFilter filter;
    filter.kind = ShownElementType;
    filter.statusView = StatusView;
    filter.search = txtSearch->text();
    if (cboCategory->currentIndex() > 0) {
        filter.category = cboCategory->currentText();
        filter.categoryId = ItemData(cboCategory, cboCategory->currentIndex());
    }
    showMenuFor(ShownElementType, StatusView);
    const ElementsIndexQuery query = buildIndexQuery(filter);
    ui::GridQuery grid;
    grid.sql = query.sql;
    grid.binds = query.binds;
    grid.updateTable = QStringLiteral("Elements_List");
    grid.keyField = QStringLiteral("AUID");
    QString error;
    if (!grdIndex->bind(MainConnection().database(), grid, &error)) {
        // The grid keeps its rows; the box tells the user that the search was refused.
        setBackground(txtSearch, QColor(255, 128, 128));
        SaveDEBUG(QStringLiteral("Elements list query refused: ") + error);
        return false;
    }
    if (!QuickLoader) grdIndex->refreshAll();
    BrivonTaskBar1->setTitleText(IndexTitle + QStringLiteral(" - ") +
                                 QString::number(grdIndex->rowCount()) + QStringLiteral(" ") +
                                 LangText(QStringLiteral("lblAvailableRecords")));
    const QString captions[] = {QStringLiteral("AUID"),
                                LangText(QStringLiteral("Artist")),
                                LangText(QStringLiteral("Title")),
                                LangText(QStringLiteral("Duration")),
                                LangText(QStringLiteral("Properties")),
                                LangText(QStringLiteral("Filename")),
                                QStringLiteral("fldStatus"),
                                QStringLiteral("fldElementType")};
    for (int c = 1; c <= 8 && c <= grdIndex->columnCount(); ++c)
        grdIndex->setColumnCaption(c, captions[c - 1]);
    for (int c : {1, 7, 8}) grdIndex->setColumnVisible(c, false);
    const int width = grdIndex->width();
    grdIndex->setColumnWidth(2, width / 10);
    grdIndex->setColumnWidth(3, width * 4 / 10);
    grdIndex->setColumnWidth(4, ui::twipsToPixels(930));  // "Duration" in DejaVu
    grpStrip->refresh();
    setBackground(txtSearch, QColor(255, 255, 255));
    return true;
}

void frmElements_Index::FillPropertyWindow() {
    const std::optional<ElementKind> k = ElementsModule::kind(ShownElementType);
    if (!k) return;
    skipOnError(kSkip, [&] {
        FillCombo(frmGen_AddProperty::instance()->lstProperties, k->comboKind, 2, false);
    });
}

// --- Window ------------------------------------------------------------------------------------

void frmElements_Index::emptyPreview() {
    skipOnError(kSkip, [&] { bnIndexPreviewer1->PreLoadFile(QString()); });
}

void frmElements_Index::leaveToControlPanel() {
    emptyPreview();
    skipOnError(kSkip, [&] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    hide();
}

void frmElements_Index::cmdOK_Click() { leaveToControlPanel(); }

void frmElements_Index::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    // The close box leaves as OK does; the window stays loaded with its filters.
    event->ignore();
    leaveToControlPanel();
}

void frmElements_Index::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    skipOnError(kSkip, [&] { grdIndex->update(); });
}

void frmElements_Index::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Whatever leaves the window stops the pre-listening; minimising only steps aside.
    if (!m_minimizing && !event->spontaneous()) emptyPreview();
}

bool frmElements_Index::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblEditCategories) {
            lblEditCategories_Click();
            return true;
        }
        if (watched == lblResetView) {
            lblResetView_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmElements_Index::lblEditCategories_Click() {
    frmElements_CategoriesEditor* editor = frmElements_CategoriesEditor::instance();
    skipOnError(kSkip, [&] {
        editor->LoadAndEditCategory(ShownElementType);
        editor->exec();
    });
    // The category list offers what the editor added; the chosen entry stays chosen.
    const std::optional<ElementKind> k = ElementsModule::kind(ShownElementType);
    if (!k) return;
    const QString chosen = cboCategory->currentIndex() > 0 ? cboCategory->currentText() : QString();
    skipOnError(kSkip, [&] {
        cboCategory->setEnabled(false);
        FillCombo(cboCategory, k->comboKind, 1, false);
        const int at = chosen.isEmpty() ? 0 : cboCategory->findText(chosen);
        cboCategory->setCurrentIndex(at < 0 ? 0 : at);
    });
    cboCategory->setEnabled(true);
    if (!chosen.isEmpty() && cboCategory->currentText() != chosen) RunSQL();
}

void frmElements_Index::lblResetView_Click() {
    txtSearch->clear();
    chkDisabledTracks->setEnabled(false);
    chkDisabledTracks->setChecked(false);
    chkDisabledTracks->setEnabled(true);
    StatusView = 1;
    RunSQL();
}

void frmElements_Index::grdIndex_Click(int row) {
    if (elements.elementId(row) == 0) return;
    skipOnError(kSkip,
                [&] { bnIndexPreviewer1->PreLoadFile(ServerFile(elements.storedFile(row))); });
}

void frmElements_Index::JumpTo(const QString& key) {
    if (key == QLatin1String("CLOSE")) {
        // The login window's station routine, as picking a station there runs it.
        guarded(kJumpLocation, [&] { bnIndexPreviewer1->PreLoadFile(QString()); });
        guarded(kJumpLocation, [] { frmLogIn::instance()->cboServers_Click(); });
        return;
    }
    for (const KindJump& j : kKindJumps) {
        if (key != QLatin1String(j.key)) continue;
        if (!GainAccess(j.right)) return;
        guarded(kJumpLocation, [&] { InitDatabase(j.kind); });
        // Jingles keep the pre-listened file.
        if (j.kind != ElementsModule::kJingle)
            guarded(kJumpLocation, [&] { bnIndexPreviewer1->PreLoadFile(QString()); });
        return;
    }
    for (const char* leaving : kLeavingJumps) {
        if (key != QLatin1String(leaving)) continue;
        // Leaving hides this window, which empties the preview (hideEvent) before the next
        // screen's follow-up runs; a refused right or a missing screen leaves it playing.
        HandleJumpToClicked(this, key, QString(), QLatin1String(kJumpLocation));
        return;
    }
}

// --- Add, edit, delete -----------------------------------------------------------------------

void frmElements_Index::cmdAdd_Click() {
    if (!ElementsModule::kind(ShownElementType)) return;
    emptyPreview();
    qint64 id = 0;
    const bool added = guarded(kAddLocation, [&] {
        // The first category of the list, whatever entry is chosen.
        const qint32 firstCategory = cboCategory->count() > 1 ? ItemData(cboCategory, 1) : 0;
        QString error;
        if (!db::insertRow(MainConnection(), QStringLiteral("Elements_List"),
                           {{QStringLiteral("fldTitle"), QStringLiteral("New")},
                            {QStringLiteral("fldGenCategory"), firstCategory},
                            {QStringLiteral("fldElementType"), ShownElementType},
                            {QStringLiteral("fldStatus"), 1},
                            {QStringLiteral("fldVolume"), GenProperties.DefaultVolume}},
                           &id, &error))
            throw VbError(int(0x80004005u), objectName(), error);
    });
    if (!added || id == 0) return;
    guarded(kAddLocation,
            [&] { frmElements_Analysis::instance()->openNewElement(id, ShownElementType); });
}

void frmElements_Index::cmdEdit_Click() {
    const qint64 id = elements.currentElement();
    if (id == 0) return;
    emptyPreview();
    frmElements_Analysis* card = frmElements_Analysis::instance();
    guarded(kEditLocation, [&] {
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        card->GetAnalysis(double(id), ShownElementType);
    });
    skipOnError(kSkip, [&] {
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    guarded(kEditLocation, [&] { card->exec(); });
}

void frmElements_Index::cmdDelete_Click() {
    skipOnError(kSkip, [&] { grdIndex->deleteSelectedRows(); });
}

void frmElements_Index::grdIndex_BeforeDelete(ui::GridDeleteRequest& request) {
    m_filesToDelete.clear();
    emptyPreview();
    if (YesNo(LangText(QStringLiteral("ReallyDelete?"))).toInt() != kMsgYes) {
        request.cancel = true;
        return;
    }
    const int files = ShowMessageBox(LangText(QStringLiteral("DeleteFileToo?")), App::title(),
                                     MsgIcon::Question, MsgButtons::YesNo);
    if (files != kMsgYes) return;
    // The files go after their rows, and only those no other row names (rowsDeleted).
    for (const ui::GridSelectedRow& r : request.rows)
        if (!r.isGroupRow)
            m_filesToDelete.insert(r.bookmark.toString(), elements.storedFile(r.position));
}

void frmElements_Index::rowsDeleted(const QList<QVariant>& bookmarks) {
    skipOnError(kSkip, [&] {
        BrivonTaskBar1->setTitleText(IndexTitle + QStringLiteral(" - ") +
                                     QString::number(grdIndex->rowCount()) + QStringLiteral(" ") +
                                     LangText(QStringLiteral("lblAvailableRecords")));
    });
    if (m_filesToDelete.isEmpty()) return;
    QStringList files;
    for (const QVariant& b : bookmarks) {
        const auto it = m_filesToDelete.constFind(b.toString());
        if (it != m_filesToDelete.constEnd()) files << it.value();
    }
    m_filesToDelete.clear();
    skipOnError(kSkip, [&] {
        frmWait_Alone::instance()->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    ElementsModule::deleteUnusedFiles(files);
    skipOnError(kSkip, [&] {
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
        activateWindow();
    });
}

// --- Grid commands -----------------------------------------------------------------------------

void frmElements_Index::setSelectionColumn(const QString& column, qint32 value) {
    const QList<int> rows = elements.selectedElementRows();
    if (rows.isEmpty()) return;
    const int first = rows.first();
    QString error;
    if (ElementsModule::setElementsColumn(elements.selectedElements(), column, value, &error) < 0) {
        Message(error);
        return;
    }
    if (!RunSQL()) return;
    skipOnError(kSkip, [&] {
        if (first <= grdIndex->rowCount()) grdIndex->setCurrentPosition(first);
    });
}

void frmElements_Index::AddPropertyToSelection(const QString& name) {
    const QList<ElementId> ids = elements.selectedElements();
    QString error;
    const int n =
        ElementsModule::editProperties(ids, ElementsModule::PropertyEdit::Add, name, &error);
    for (ElementId id : ids) elements.refreshElement(id);
    if (n < 0) Message(error);
}

void frmElements_Index::RemovePropertyFromSelection(const QString& name) {
    const QList<ElementId> ids = elements.selectedElements();
    QString error;
    const int n =
        ElementsModule::editProperties(ids, ElementsModule::PropertyEdit::Remove, name, &error);
    for (ElementId id : ids) elements.refreshElement(id);
    if (n < 0)
        ReportError(error + QStringLiteral("\r\nin frmElements_Index.mnRemoveProperty_Click "));
}

void frmElements_Index::mnAddProperty_Click() {
    FillPropertyWindow();
    frmGen_AddProperty* picker = frmGen_AddProperty::instance();
    picker->exec();
    const QString name = picker->chosenName();
    if (!name.isEmpty()) AddPropertyToSelection(name);
    skipOnError(kSkip, [&] { UnloadWindow(picker); });
}

void frmElements_Index::mnRemoveProperty_Click() {
    FillPropertyWindow();
    frmGen_AddProperty* picker = frmGen_AddProperty::instance();
    picker->exec();
    const QString name = picker->chosenName();
    if (!name.isEmpty()) RemovePropertyFromSelection(name);
    skipOnError(kSkip, [&] { UnloadWindow(picker); });
}

void frmElements_Index::mnClearProperties_Click() {
    const QList<ElementId> ids = elements.selectedElements();
    QString error;
    const int n =
        ElementsModule::editProperties(ids, ElementsModule::PropertyEdit::Clear, QString(), &error);
    for (ElementId id : ids) elements.refreshElement(id);
    if (n < 0) Message(error);
}

void frmElements_Index::elementSaved(qint64 element) {
    if (!RunSQL()) return;
    skipOnError(kSkip, [&] {
        if (const int row = elements.rowOfElement(element)) grdIndex->setCurrentPosition(row);
    });
}

}  // namespace brivon
