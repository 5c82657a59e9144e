// The commercials settings window: its three tabs, the spot options, the break and priority
// lists and the activity and category lists.
#include "commercials/frmSpots_Properties.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <cmath>

#include "commercials/SPOTS_DataModule.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Conversions.h"
#include "shell/DialogRoutines.h"
#include "shell/LibraryServices.h"
#include "shell/frmGen_SelectTime.h"

namespace brivon {

namespace {

// QPointer empties itself when the window object is destroyed, so instance() and loaded() see a
// null here afterwards and not a stale address.
QPointer<frmSpots_Properties> g_instance;

// Passed to every skipOnError call in this window. Those calls wrap small blocks on purpose: a
// throw ends the rest of its own block, while the blocks after it still get their turn.
constexpr char kSkip[] = "frmSpots_Properties";

// Positions and sizes are left, top, width and height in twips, laid out for the 10500 by 7740
// window set in the constructor: the title starts at 240 and is 10020 wide, so it ends at 10260
// and leaves 240 on the right as well. The first string has to equal the control's objectName from
// buildControls, because that is how a row finds its control. The two trailing anchors are the
// horizontal and the vertical one; rows inside the tab pages leave them at their default.
constexpr ControlPlace kPlaces[] = {
    {"CommercialProperties", {240, 120, 10020, 420}, kAnchorSize, kAnchorNone},
    {"tabGeneral", {240, 600, 10020, 6420}, kAnchorSize, kAnchorSize},
    {"cmdOK", {8880, 7140, 1380, 420}, kAnchorFar, kAnchorFar},
    // tab 0, in the tab page
    {"chkRemoveJingle", {240, 180, 9300, 300}},
    {"lblRemoveJingleHelp", {540, 480, 9000, 330}},
    {"chkRandomizeSpots", {240, 900, 9300, 300}},
    {"lblRandPriorSpotHelp", {540, 1200, 9000, 480}},
    {"chkDifferentRandom", {240, 1770, 9300, 300}},
    {"lblDifferentRandom", {540, 2070, 9000, 480}},
    {"chkShowSpotExpireCaution", {240, 2640, 9300, 300}},
    {"lblSpotsExpireDays", {240, 3120, 6600, 330}},
    {"txtSpotsExpireDays", {6960, 3090, 900, 330}},
    {"UpDown1", {7860, 3090, 300, 330}},
    {"lblSpotsBreakWarning", {240, 3600, 6600, 330}},
    {"txtSpotsBreakWarning", {6960, 3570, 900, 330}},
    {"UpDown2", {7860, 3570, 300, 330}},
    {"lblMinutes1", {8280, 3600, 1200, 330}},
    {"lblSpotsBreakDefCatWarning", {240, 4080, 6600, 330}},
    {"txtSpotsBreakDefCatWarning", {6960, 4050, 900, 330}},
    {"UpDown3", {7860, 4050, 300, 330}},
    {"lblMinutes2", {8280, 4080, 1200, 330}},
    // tab 1
    {"lblCommercialBreaks", {120, 120, 3960, 330}},
    {"grdBreaks", {120, 480, 3960, 4920}},
    {"cmdAddNewBreak", {120, 5520, 1920, 390}},
    {"cmdDeleteBreak", {2160, 5520, 1920, 390}},
    {"lblPriorities", {4260, 120, 5520, 330}},
    {"grdPriorities", {4260, 480, 5520, 3480}},
    {"cmdAddPriority", {4260, 4080, 2700, 390}},
    {"cmdInsertPriority", {7080, 4080, 2700, 390}},
    {"cmdDeletePriority", {4260, 4560, 2700, 390}},
    {"cmdSetTimeAnnouncement", {7080, 4560, 2700, 390}},
    {"cmdSetDiduzudovoPriority", {4260, 5040, 2700, 390}},
    {"cmdSetAsOptionalPlay", {7080, 5040, 2700, 390}},
    {"cmdClearOptionalPlay", {7080, 5520, 2700, 390}},
    // tab 2
    {"lblActivity", {120, 120, 4680, 330}},
    {"grdActivities", {120, 480, 4680, 4800}},
    {"cmdAddActivity", {120, 5400, 1500, 390}},
    {"cmdDeleteActivity", {1680, 5400, 1560, 390}},
    {"cmdSetDefActivity", {3300, 5400, 1500, 390}},
    {"lblCategories", {5040, 120, 4740, 330}},
    {"grdCategories", {5040, 480, 4740, 4800}},
    {"cmdAddCategory", {5040, 5400, 1500, 390}},
    {"cmdDeleteCategory", {6600, 5400, 1620, 390}},
    {"cmdSetDefCateg", {8280, 5400, 1500, 390}},
};

// The options of the "\Spots" section: value, check box (none for the days box), default.
const QString kSpotsSection = QStringLiteral("\\Spots");

QString spotsKey() { return RegistryRootKey() + kSpotsSection; }

// Break times show as "HH:MM"; the table keeps the day fraction.
class TimeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        if (!value.isValid() || value.isNull()) return {};
        return DateFormat::format(OleDate(value.toDouble()), QStringLiteral("hh:nn"));
    }
};

// Up and down arrows that step the whole number at the start of a box.
QWidget* upDown(QWidget* parent, const char* name, QLineEdit* box, int low, int high) {
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int step : {1, -1}) {
        auto* b = new QToolButton(w);
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
        // The box is the context object, so the connection ends with it. The captures are by value
        // because this function has returned long before a click arrives.
        QObject::connect(b, &QToolButton::clicked, box, [box, step, low, high] {
            const int v = static_cast<int>(vb::Val(box->text())) + step;
            box->setText(QString::number(std::clamp(v, low, high)));
        });
    }
    return w;
}

// The number at the start of a box's text, halves to the even neighbour; nothing outside 16 bits.
std::optional<qint16> minutesOf(const QString& text) {
    const double v = std::nearbyint(vb::Val(text));
    if (v < -32768 || v > 32767) return std::nullopt;
    return static_cast<qint16>(v);
}

// The key names a language text, not the text itself; LangText looks it up at the moment the
// message is shown.
void message(const char* key, MsgIcon icon) {
    ShowMessageBox(LangText(QLatin1String(key)), QStringLiteral("Brivon"), icon);
}

// Runs statements in one transaction; the error text, empty on success.
QString inTransaction(const std::function<bool(QString*)>& body) {
    db::Connection& c = MainConnection();
    db::Transaction transaction(c);
    if (!transaction.isActive()) return transaction.error();
    QString error;
    if (!body(&error)) return error.isEmpty() ? QStringLiteral("failed") : error;
    if (!transaction.commit()) return transaction.error();
    return QString();
}

// The error pointer is written without a test when the statement fails, so callers must pass a
// real string. On success the string is left untouched, which lets several calls joined with &&
// share one: the first failure stops the chain and its text is the one that remains.
bool run(const QString& sql, const db::Fields& values, QString* error) {
    db::Query q(MainConnection(), sql);
    if (!q.exec(values)) {
        *error = q.error();
        return false;
    }
    return true;
}

// Activities and categories behave alike, so addLookup, beforeLookupDelete and setDefault are
// written once and take what differs from here. Table and column names are pasted into the SQL
// text, because identifiers cannot be bound as parameters; they must therefore stay constants from
// this file. Values typed by the user go through bound fields instead.
struct Lookup {
    const char* table;
    const char* nameField;
    const char* otherField;
    const char* promptKey;
    // The column of Com_List that holds the AUID of an entry from this list; a match there blocks
    // the delete.
    const char* usedBy;
    const char* inUseKey;
};
constexpr Lookup kActivities{"Com_Occupations",      "fldOccupationName", "fldActivityConflicts",
                             "lblPleaseEnterNewAct", "fldOccupation",     "msgRefAct"};
constexpr Lookup kCategories{"Com_Categories",       "fldSpotCategory", "fldComments",
                             "lblPleaseEnterNewCat", "fldCategory",     "msgRefComm"};

}  // namespace

frmSpots_Properties* frmSpots_Properties::instance() { return windowInstance(g_instance); }
bool frmSpots_Properties::loaded() { return isLoaded(g_instance); }

// The order matters. buildControls comes first since the later steps use the controls it makes,
// and placeControls finds them by name. The lists are loaded after placement because some column
// widths are worked out from the grid's current width. What the buttons on the second and third
// tab change goes to the database straight away, while the options of the first tab are held in
// the controls until cmdOK_Click calls SaveData.
frmSpots_Properties::frmSpots_Properties() {
    setObjectName(QStringLiteral("frmSpots_Properties"));
    setWindowTitle(QStringLiteral("Spots Properties"));
    setModal(true);
    buildControls();
    resizeToTwips(this, 10500, 7740);
    placeControls(this, kPlaces, &m_anchors);
    skipOnError(kSkip, [&] { SetColors(this, false); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    SetLang();
    LoadData();
    LoadBreakReference();
    LoadPriorities();
    LoadCategories();
    // LoadActivities throws when its query cannot be bound, unlike the other loaders, which
    // contain their own errors. Each caller therefore has to wrap it.
    guarded("in frmSpots_Properties.LoadActivities ", [&] { LoadActivities(); });
}

// Besides creating the controls, this sets the hooks the rest of the class relies on: the checks
// before a delete, the row colouring and the one click handler for the buttons. Object names
// repeat the member names, and both kPlaces and command() look controls up by them, so a renamed
// control has to change in those places too.
void frmSpots_Properties::buildControls() {
    auto label = [](QWidget* parent, const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        return l;
    };
    auto check = [](QWidget* parent, const char* name, const char* text) {
        auto* c = new QCheckBox(QLatin1String(text), parent);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto box = [](QWidget* parent, const char* name) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto button = [](QWidget* parent, const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QLatin1String(caption), parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto grid = [](QWidget* parent, const char* name) {
        auto* g = new ui::DataGrid(parent);
        g->setObjectName(QLatin1String(name));
        g->setSortable(false);
        g->setAllowDelete(true);
        return g;
    };
    CommercialProperties = label(this, "CommercialProperties", "Spots Properties");
    QFont heading = CommercialProperties->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    CommercialProperties->setFont(heading);
    tabGeneral = new QTabWidget(this);
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    auto* general = new QWidget;
    auto* breaks = new QWidget;
    auto* lookups = new QWidget;
    // The order of these three calls fixes the tab indexes 0, 1 and 2, which SetLang and the
    // currentChanged handler below use as plain numbers.
    tabGeneral->addTab(general, QStringLiteral("General"));
    tabGeneral->addTab(breaks, QStringLiteral("Commercial Breaks && Priorities"));
    tabGeneral->addTab(lookups, QStringLiteral("Categories && Activity"));

    chkRemoveJingle = check(general, "chkRemoveJingle", "Remove Jingle If Any (After The Break)");
    lblRemoveJingleHelp =
        label(general, "lblRemoveJingleHelp",
              "This option removes any Jingle that might appear just after the spots packet.");
    chkRandomizeSpots =
        check(general, "chkRandomizeSpots", "Randomize spots that are in the same priority");
    lblRandPriorSpotHelp =
        label(general, "lblRandPriorSpotHelp",
              "This option mixes the order of the spots in the same priority. If the option is "
              "unchecked, Brivon will put them in the order you added the spot ");
    chkDifferentRandom =
        check(general, "chkDifferentRandom", "Always play a different spot in random mode");
    lblDifferentRandom =
        label(general, "lblDifferentRandom",
              "Ensures that Brivon will not play the same spot than the last time broadcasted in "
              "random mode. If you have only 2 spots in the analysis, they will play in order.");
    chkShowSpotExpireCaution = check(general, "chkShowSpotExpireCaution",
                                     "Show a caution window that spots are going to expire");
    lblSpotsExpireDays = label(general, "lblSpotsExpireDays",
                               "Mark red commercials that expire in these number of days");
    txtSpotsExpireDays = box(general, "txtSpotsExpireDays");
    UpDown1 = upDown(general, "UpDown1", txtSpotsExpireDays, 0, 365);
    lblSpotsBreakWarning = label(general, "lblSpotsBreakWarning",
                                 "Warn if the spots break exceeds the amount of minutes below");
    txtSpotsBreakWarning = box(general, "txtSpotsBreakWarning");
    UpDown2 = upDown(general, "UpDown2", txtSpotsBreakWarning, 0, 60);
    lblMinutes1 = label(general, "lblMinutes1", "Minutes");
    lblSpotsBreakDefCatWarning =
        label(general, "lblSpotsBreakDefCatWarning",
              "Warn if the default category in the break exceeds the amount of minutes below");
    txtSpotsBreakDefCatWarning = box(general, "txtSpotsBreakDefCatWarning");
    UpDown3 = upDown(general, "UpDown3", txtSpotsBreakDefCatWarning, 0, 60);
    lblMinutes2 = label(general, "lblMinutes2", "Minutes");

    lblCommercialBreaks = label(breaks, "lblCommercialBreaks", "Commercial Breaks");
    grdBreaks = grid(breaks, "grdBreaks");
    // The view counts columns from 0 and the grid's own methods from 1, so column 1 here is the
    // grid's column 2, fldComBreak. A Qt view does not take ownership of a delegate, hence the
    // grid as its parent.
    grdBreaks->view()->setItemDelegateForColumn(1, new TimeDelegate(grdBreaks));
    // The check is hung on the grid itself because the grid also lets the user delete rows
    // directly, without the Delete Break button.
    grdBreaks->setBeforeDelete([this](ui::GridDeleteRequest& r) { beforeBreakDelete(r); });
    cmdAddNewBreak = button(breaks, "cmdAddNewBreak", "Add New Break");
    cmdDeleteBreak = button(breaks, "cmdDeleteBreak", "Delete Break");
    lblPriorities = label(breaks, "lblPriorities", "Priorities");
    grdPriorities = grid(breaks, "grdPriorities");
    grdPriorities->setAllowDelete(false);  // only through its button, which checks the use
    grdPriorities->addStyle(QStringLiteral("TimeBase"), {Qt::white, QColor(0, 0, 160), true, {}});
    grdPriorities->addStyle(QStringLiteral("Diduzudovo"),
                            {Qt::black, QColor(120, 220, 120), true, {}});
    grdPriorities->addStyle(QStringLiteral("Optional"),
                            {Qt::black, QColor(255, 230, 150), {}, true});
    // Column 4 is the hidden fldHourID, the kind of the priority: 1 time announcement, 2
    // Diduzudovo, 3 optional play, and 0 for a plain one. The kind doubles as the index into
    // kStyles, so the styles must stay in that order. The range test keeps 0 and unknown kinds
    // unstyled and keeps the index inside the array; the null at index 0 is just a filler.
    grdPriorities->setRowFormat([](ui::GridRowFormat& row) {
        skipOnError(kSkip, [&] {
            static const char* const kStyles[] = {nullptr, "TimeBase", "Diduzudovo", "Optional"};
            const qint64 kind = row.value(4).toLongLong();
            if (kind < 1 || kind > 3) return;
            row.setCellStyle(2, QLatin1String(kStyles[kind]));
            row.setCellStyle(3, QLatin1String(kStyles[kind]));
        });
    });
    cmdAddPriority = button(breaks, "cmdAddPriority", "Add New Priority");
    cmdInsertPriority = button(breaks, "cmdInsertPriority", "Insert New Priority");
    cmdDeletePriority = button(breaks, "cmdDeletePriority", "Delete Priority");
    cmdSetTimeAnnouncement = button(breaks, "cmdSetTimeAnnouncement", "Set As Time Announcement");
    cmdSetDiduzudovoPriority =
        button(breaks, "cmdSetDiduzudovoPriority", "Set As Diduzudovo Priority");
    cmdSetAsOptionalPlay = button(breaks, "cmdSetAsOptionalPlay", "Set As Optional Play");
    cmdClearOptionalPlay = button(breaks, "cmdClearOptionalPlay", "Clear Optional Play");

    lblActivity = label(lookups, "lblActivity", "Activity-Occupation");
    grdActivities = grid(lookups, "grdActivities");
    // The flag tells the shared check which list is meant: true for activities, false for
    // categories, the same convention as in addLookup and setDefault.
    grdActivities->setBeforeDelete(
        [this](ui::GridDeleteRequest& r) { beforeLookupDelete(true, r); });
    cmdAddActivity = button(lookups, "cmdAddActivity", "Add Activity");
    cmdDeleteActivity = button(lookups, "cmdDeleteActivity", "Delete Activity");
    cmdSetDefActivity = button(lookups, "cmdSetDefActivity", "Set Default");
    lblCategories = label(lookups, "lblCategories", "Categories");
    grdCategories = grid(lookups, "grdCategories");
    grdCategories->setBeforeDelete(
        [this](ui::GridDeleteRequest& r) { beforeLookupDelete(false, r); });
    cmdAddCategory = button(lookups, "cmdAddCategory", "Add Category");
    cmdDeleteCategory = button(lookups, "cmdDeleteCategory", "Delete Category");
    cmdSetDefCateg = button(lookups, "cmdSetDefCateg", "Set Default");
    for (ui::DataGrid* g : {grdActivities, grdCategories}) {
        g->addStyle(QStringLiteral("Def"), {Qt::black, QColor(255, 255, 160), true, {}});
        // Column 4 is the hidden fldDefault in both queries. Testing for non-zero matters, since
        // setDefault stores -1 for the chosen row and not 1.
        g->setRowFormat([](ui::GridRowFormat& row) {
            skipOnError(kSkip, [&] {
                if (row.value(4).toLongLong() == 0) return;
                row.setCellStyle(2, QStringLiteral("Def"));
                row.setCellStyle(3, QStringLiteral("Def"));
            });
        });
    }
    cmdOK = button(this, "cmdOK", "OK");

    // This search finds the buttons that exist at this moment, so it has to stay below the
    // creation of the last one, cmdOK. A button created further down would get no click handler.
    for (ui::EnhancedButton* b : findChildren<ui::EnhancedButton*>())
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
    // Tab 1 is the page with the breaks; its grid is redrawn whenever the user comes to that page.
    connect(tabGeneral, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1) skipOnError(kSkip, [&] { grdBreaks->refreshAll(); });
    });
}

// Finds the handler by the object name of the clicked button. A name without an entry in the table
// falls through the loop and does nothing, so a new button needs a line here as well as its
// creation in buildControls.
void frmSpots_Properties::command(const QString& name) {
    struct Command {
        const char* name;
        void (frmSpots_Properties::*run)();
    };
    static const Command kCommands[] = {
        {"cmdOK", &frmSpots_Properties::cmdOK_Click},
        {"cmdAddNewBreak", &frmSpots_Properties::cmdAddNewBreak_Click},
        {"cmdDeleteBreak", &frmSpots_Properties::cmdDeleteBreak_Click},
        {"cmdAddPriority", &frmSpots_Properties::cmdAddPriority_Click},
        {"cmdInsertPriority", &frmSpots_Properties::cmdInsertPriority_Click},
        {"cmdDeletePriority", &frmSpots_Properties::cmdDeletePriority_Click},
        {"cmdSetTimeAnnouncement", &frmSpots_Properties::cmdSetTimeAnnouncement_Click},
        {"cmdSetDiduzudovoPriority", &frmSpots_Properties::cmdSetDiduzudovoPriority_Click},
        {"cmdSetAsOptionalPlay", &frmSpots_Properties::cmdSetAsOptionalPlay_Click},
        {"cmdClearOptionalPlay", &frmSpots_Properties::cmdClearOptionalPlay_Click},
        {"cmdAddActivity", &frmSpots_Properties::cmdAddActivity_Click},
        {"cmdDeleteActivity", &frmSpots_Properties::cmdDeleteActivity_Click},
        {"cmdSetDefActivity", &frmSpots_Properties::cmdSetDefActivity_Click},
        {"cmdAddCategory", &frmSpots_Properties::cmdAddCategory_Click},
        {"cmdDeleteCategory", &frmSpots_Properties::cmdDeleteCategory_Click},
        {"cmdSetDefCateg", &frmSpots_Properties::cmdSetDefCateg_Click},
    };
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name)) {
            (this->*c.run)();
            return;
        }
}

// Handles the tab titles, two of which are put together from two language texts. They share one
// skipOnError block, so a throw at one title leaves the later ones with the text given in
// buildControls.
void frmSpots_Properties::SetLang() {
    skipOnError(kSkip, [&] {
        tabGeneral->setTabText(0, LangText(QStringLiteral("lblTitleGeneral")));
        // "&&" shows as one ampersand on a tab.
        tabGeneral->setTabText(1, LangText(QStringLiteral("lblCommercialBreaks")) +
                                      QStringLiteral(" && ") +
                                      LangText(QStringLiteral("Priorities")));
        tabGeneral->setTabText(2, LangText(QStringLiteral("lblCategories")) +
                                      QStringLiteral(" && ") +
                                      LangText(QStringLiteral("lblActivity")));
    });
}

// --- Tab 0: the spot options ------------------------------------------------------------------

void frmSpots_Properties::LoadData() {
    CRegistry& r = SettingsRegistry();
    const std::pair<QCheckBox*, const char*> boxes[] = {
        {chkRemoveJingle, "RemoveJingleIfAny"},
        {chkRandomizeSpots, "RandomizeSpots"},
        {chkDifferentRandom, "DifferentSpotsIfRandom"},
        {chkShowSpotExpireCaution, "ShowSpotExpireCaution"},
    };
    for (const auto& [box, name] : boxes)
        skipOnError(kSkip, [&] {
            // A missing value counts as "1", so on a fresh installation all four boxes are ticked.
            const QString v =
                r.GetValue(spotsKey(), QLatin1String(name), QStringLiteral("1")).toString();
            // Compared as a number and not as text, because SaveData writes the flags with a
            // leading space: " 1" has to count as 1. Any number other than 1 clears the box.
            box->setChecked(vb::Val(v) == 1);
        });
    skipOnError(kSkip, [&] {
        txtSpotsExpireDays->setText(
            r.GetValue(spotsKey(), QStringLiteral("ExpireDaysInfo"), QStringLiteral("2"))
                .toString());
    });
    skipOnError(kSkip, [&] {
        txtSpotsBreakWarning->setText(QString::number(GenProperties.SpotsBreakWarning));
    });
    skipOnError(kSkip, [&] {
        txtSpotsBreakDefCatWarning->setText(QString::number(GenProperties.SpotsBreakDefCatWarning));
    });
}

// Runs in three stages whose order counts: the registry values, then the limits in GenProperties,
// then SaveProperties. As in LoadData, the steps are wrapped one by one, so a failed step does not
// keep the next from being saved.
void frmSpots_Properties::SaveData() {
    CRegistry& r = SettingsRegistry();
    // The leading space is part of the stored format. Code that reads these values should convert
    // them to a number, as LoadData does, since a comparison with the text "1" would fail.
    auto flag = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral(" 1") : QStringLiteral(" 0");
    };
    // The section has to exist before the values below are written into it.
    skipOnError(kSkip, [&] { r.CreateKey(spotsKey()); });
    const std::pair<const char*, QString> values[] = {
        {"RemoveJingleIfAny", flag(chkRemoveJingle)},
        {"RandomizeSpots", flag(chkRandomizeSpots)},
        {"DifferentSpotsIfRandom", flag(chkDifferentRandom)},
        {"ExpireDaysInfo", txtSpotsExpireDays->text()},
        {"ShowSpotExpireCaution", flag(chkShowSpotExpireCaution)},
    };
    // The days box is stored as the text the user typed, with no conversion or range check, and
    // LoadData shows that same text again.
    for (const auto& [name, value] : values)
        skipOnError(kSkip, [&] { r.SetValue(spotsKey(), QLatin1String(name), value, REG_SZ); });
    // A number outside 16 bits gives no value, and the old limit stays: 40000 is ignored, while
    // 12.5 is stored as 12.
    skipOnError(kSkip, [&] {
        if (auto m = minutesOf(txtSpotsBreakWarning->text())) GenProperties.SpotsBreakWarning = *m;
    });
    skipOnError(kSkip, [&] {
        if (auto m = minutesOf(txtSpotsBreakDefCatWarning->text()))
            GenProperties.SpotsBreakDefCatWarning = *m;
    });
    // Has to follow the two assignments above; called earlier, it would work with the old limits.
    skipOnError(kSkip, [&] { SaveProperties(); });
    skipOnError(kSkip, [&] { SPOTS_DataModule::GetDefaultCategory(); });
}

// Saves first, so the refresh that follows runs with the new settings. The refresh is a service
// the shell may not have supplied; calling an empty one would throw, so it is tested first and its
// absence is noted instead.
void frmSpots_Properties::cmdOK_Click() {
    SaveData();
    // The clocks' captions name categories and priorities.
    if (const auto& refresh = libraryServices().scRefreshClockDescriptions)
        guarded("in frmSpots_Properties.cmdOK_Click ", [&] { refresh(); });
    else
        noteAbsentStep(QStringLiteral("scRefreshClockDescriptions"));
    // The mark is set before the window is hidden, so whoever waits for it to disappear can
    // already read that OK was pressed. Hiding keeps the object and its controls alive.
    setProperty("Tag", QStringLiteral("1"));
    hide();
}

// --- Tab 1: breaks and priorities -------------------------------------------------------------

void frmSpots_Properties::LoadBreakReference() {
    skipOnError(kSkip, [&] {
        ui::GridQuery q;
        q.sql = QStringLiteral(
            "SELECT AUID, fldComBreak, fldStartImmediatelly, fldPacketPosition "
            "FROM Com_BreakReference ORDER BY fldComBreak");
        q.updateTable = QStringLiteral("Com_BreakReference");
        q.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdBreaks->bind(MainConnection().database(), q, &error))
            throw std::runtime_error(error.toStdString());
        grdBreaks->setEditable(true);
        // The AUID is hidden but must stay in the query: it is the key for updates, and
        // moveToValue searches it to find a new row again.
        grdBreaks->setColumnVisible(1, false);
        grdBreaks->setColumnEditable(2, false);
        grdBreaks->setColumnCheckBox(3, true);
        // The table holds 0, 1 or 2 and the grid shows the matching text. A break added by the
        // button starts with 1.
        grdBreaks->setColumnValueList(4, {{0, LangText(QStringLiteral("msgBreakEndsHere"))},
                                          {1, LangText(QStringLiteral("msgBreakOnTimePriority"))},
                                          {2, LangText(QStringLiteral("msgBreakStartsHere"))}});
        grdBreaks->setColumnCaption(2, LangText(QStringLiteral("lblBreakTime")));
        grdBreaks->setColumnCaption(3, LangText(QStringLiteral("chkStartImmediately")));
        grdBreaks->setColumnCaption(4, LangText(QStringLiteral("lblPacketPosition")));
        grdBreaks->setColumnWidth(2, ui::twipsToPixels(700));
        grdBreaks->setColumnWidth(3, ui::twipsToPixels(1000));
        grdBreaks->setColumnWidth(4, ui::twipsToPixels(1900));
    });
}

// Called again after each added, inserted or deleted priority. The column numbers follow the
// SELECT: 1 AUID, 2 priority number, 3 title, 4 kind.
void frmSpots_Properties::LoadPriorities() {
    skipOnError(kSkip, [&] {
        ui::GridQuery q;
        q.sql = QStringLiteral(
            "SELECT AUID, fldPriority, fldPriorityTitle, fldHourID FROM Com_Priorities "
            "ORDER BY fldPriority");
        q.updateTable = QStringLiteral("Com_Priorities");
        q.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdPriorities->bind(MainConnection().database(), q, &error))
            throw std::runtime_error(error.toStdString());
        grdPriorities->setEditable(true);
        grdPriorities->setColumnVisible(1, false);
        grdPriorities->setColumnVisible(4, false);
        grdPriorities->setColumnWidth(2, ui::twipsToPixels(500));
        // The number is locked because Com_ComTimes refers to a priority by this number and not by
        // its AUID. Changing it in the grid alone would leave the programming pointing at another
        // priority or at none; cmdInsertPriority_Click shows how both are moved together.
        grdPriorities->setColumnEditable(2, false);
        grdPriorities->setColumnCaption(2, LangText(QStringLiteral("Priority")));
        grdPriorities->setColumnCaption(3, LangText(QStringLiteral("lblComments")));
        // The title takes what the number column leaves. At 15 twips to the pixel the grid is 368
        // pixels wide and 500 twips are 33, which gives 368 - 33 - 24 = 311 pixels.
        grdPriorities->setColumnWidth(3, grdPriorities->width() - ui::twipsToPixels(500) - 24);
    });
}

void frmSpots_Properties::cmdAddNewBreak_Click() {
    skipOnError(kSkip, [&] {
        // 00:00 is a time: only the window's flag tells a cancel.
        const OleDate time = PickTime(OleDate());
        if (frmGen_SelectTime::instance()->property("Tag").toString() == QLatin1String("2")) return;
        // Rounds to whole minutes, so seconds and the noise of the day fraction drop out and equal
        // times are stored as equal numbers. For 13:30:20 the product is about 810.33, which
        // becomes 810 and is stored as 810 / 1440 = 0.5625.
        const double minutes = std::round(time.value() * 1440);
        qint64 id = 0;
        db::insertRow(MainConnection(), QStringLiteral("Com_BreakReference"),
                      {{QStringLiteral("fldComBreak"), minutes / 1440},
                       {QStringLiteral("fldPacketPosition"), 1}},
                      &id);
        // The reload sorts by time, so the new break can land anywhere in the list; it is found by
        // its AUID and not by position.
        LoadBreakReference();
        grdBreaks->moveToValue(1, id);
    });
}

// A position below 1 means there is no current row. The row is selected first because the grid
// deletes its selection. The tests for the last break and for breaks in use are not made here but
// in beforeBreakDelete.
void frmSpots_Properties::cmdDeleteBreak_Click() {
    skipOnError(kSkip, [&] {
        const int row = grdBreaks->currentPosition();
        if (row < 1) return;
        grdBreaks->selectPosition(row);
        grdBreaks->deleteSelectedRows();
    });
}

// Decides about the request as a whole: one break in use cancels the delete for all selected rows,
// so nothing is removed halfway. A list with a single break refuses at once.
void frmSpots_Properties::beforeBreakDelete(ui::GridDeleteRequest& request) {
    if (grdBreaks->rowCount() == 1) {
        message("msgCannotDeleteAll", MsgIcon::Information);
        request.cancel = true;
        return;
    }
    // Com_ComTimes.TimeRef holds the AUID of the break, which is what the bookmark carries. The
    // test is for "not 0" and not for "more than 0", so a count that failed also blocks the
    // delete.
    for (const ui::GridSelectedRow& r : request.rows) {
        if (db::count(MainConnection(),
                      QStringLiteral("SELECT COUNT(*) FROM Com_ComTimes WHERE TimeRef = :b"),
                      {{QStringLiteral("b"), r.bookmark}}) != 0) {
            message("msgBrivonFoundReferences", MsgIcon::Exclamation);
            request.cancel = true;
            return;
        }
    }
}

// Turns a grid position into the number stored in fldPriority. The two differ as soon as there is
// a gap: with the priorities 1, 2 and 5, position 3 gives 5. Without a row the result is 0.
int frmSpots_Properties::priorityOfRow(int position) const {
    return position < 1 ? 0 : grdPriorities->value(position, 2).toInt();
}

// Adds the new priority behind all others, so unlike an insert it needs no renumbering.
void frmSpots_Properties::cmdAddPriority_Click() {
    guarded("in frmSpots_Properties.cmdAddPriority_Click ", [&] {
        auto q = dbaccess::run(QStringLiteral("SELECT MAX(fldPriority) FROM Com_Priorities"));
        if (!q->ok()) throw std::runtime_error(q->error().toStdString());
        // MAX over an empty table still returns one row, holding a null, which converts to 0 and
        // gives 1 as the first number. With 7 as the highest number the new priority gets 8 and
        // the title "New Priority 8".
        const qint64 n = q->next() ? q->value(0).toLongLong() + 1 : 1;
        // Ends the read before the insert starts on the same table.
        q->finish();
        QString error;
        if (!db::insertRow(MainConnection(), QStringLiteral("Com_Priorities"),
                           {{QStringLiteral("fldPriorityTitle"),
                             QStringLiteral("New Priority ") + QString::number(n)},
                            {QStringLiteral("fldPriority"), n},
                            {QStringLiteral("fldHourID"), 0}},
                           nullptr, &error))
            throw std::runtime_error(error.toStdString());
    });
    // Outside the guarded block, so the list is reloaded after a failed insert too. The new
    // priority has the highest number and the list is sorted by it, so the last row is the new
    // one.
    LoadPriorities();
    if (grdPriorities->rowCount() > 0) grdPriorities->setCurrentPosition(grdPriorities->rowCount());
}

// Puts a new priority directly after the current one. Existing numbers move up only when the next
// number is taken, and then the programming that refers to them has to move as well, which is why
// the user is asked first. Any answer but Yes leaves everything unchanged.
void frmSpots_Properties::cmdInsertPriority_Click() {
    const int row = grdPriorities->currentPosition();
    if (row < 1) return;
    const int p = priorityOfRow(row);
    const int n = p + 1;
    const bool last = row == grdPriorities->rowCount();
    // With 1, 2, 3 and the current row at 2, n is 3 and the next row already has it, so 3 and
    // above move up. With 1, 2, 5 the 3 is free and is simply used. On the last row nothing
    // follows, and the first test also keeps priorityOfRow from being asked for a row past the
    // end.
    const bool renumber = !last && priorityOfRow(row + 1) == n;
    if (renumber &&
        ShowMessageBox(LangText(QStringLiteral("msgInsertPriority")), QStringLiteral("Brivon"),
                       MsgIcon::Question, MsgButtons::YesNoCancel) != kMsgYes)
        return;
    // The priorities and the programming that names them move together; the unique numbers
    // pass through negative values on the way.
    const QString error = inTransaction([&](QString* e) {
        // For n = 3 and the priorities 3 and 4, the first statement makes them -4 and -5 and the
        // second 4 and 5. Adding 1 directly could give 3 the number 4 while the old 4 still has
        // it. Com_ComTimes may hold a number many times, so one statement is enough there. The
        // insert comes last, once n is free.
        const db::Fields from = {{QStringLiteral("n"), n}};
        if (renumber &&
            !(run(QStringLiteral("UPDATE Com_Priorities SET fldPriority = -(fldPriority + 1) "
                                 "WHERE fldPriority >= :n"),
                  from, e) &&
              run(QStringLiteral("UPDATE Com_Priorities SET fldPriority = -fldPriority "
                                 "WHERE fldPriority < 0"),
                  {}, e) &&
              run(QStringLiteral("UPDATE Com_ComTimes SET PriorityRef = PriorityRef + 1 "
                                 "WHERE PriorityRef >= :n"),
                  from, e)))
            return false;
        return db::insertRow(MainConnection(), QStringLiteral("Com_Priorities"),
                             {{QStringLiteral("fldPriorityTitle"),
                               QStringLiteral("New Priority ") + QString::number(n)},
                              {QStringLiteral("fldPriority"), n},
                              {QStringLiteral("fldHourID"), 0}},
                             nullptr, e);
    });
    if (!error.isEmpty())
        ReportError(error + QStringLiteral("\r\nin frmSpots_Properties.cmdInsertPriority_Click "));
    LoadPriorities();
    grdPriorities->setCurrentPosition(last ? row : row + 1);
}

// The remaining priorities keep their numbers, so a delete leaves a gap: removing 3 from 1, 2, 3,
// 4 gives 1, 2, 4, and a later insert after 2 takes the 3 again without moving anything.
void frmSpots_Properties::cmdDeletePriority_Click() {
    const int row = grdPriorities->currentPosition();
    if (row < 1) return;
    const int p = priorityOfRow(row);
    const QString location = QStringLiteral("in frmSpots_Properties.cmdDeletePriority_Click ");
    const qint64 used =
        db::count(MainConnection(),
                  QStringLiteral("SELECT COUNT(*) FROM Com_ComTimes WHERE PriorityRef = :p"),
                  {{QStringLiteral("p"), p}});
    // Com_ComTimes stores the priority number, so the count is made with p and not with the AUID
    // of the row.
    if (used != 0) {  // in use, or the count failed
        message("msgCannotDeletePriority", MsgIcon::Exclamation);
        return;
    }
    QString error;
    if (db::deleteRows(MainConnection(), QStringLiteral("Com_Priorities"),
                       QStringLiteral("fldPriority = :p"), {{QStringLiteral("p"), p}}, &error) < 0)
        ReportError(error + QStringLiteral("\r\n") + location);
    LoadPriorities();
    // Goes to the row above the deleted one. After deleting the first row the position is left to
    // the reload.
    if (row > 1) grdPriorities->setCurrentPosition(row - 1);
}

// Gives the current row the kind; with onlyOne every other row of that kind goes back to 0.
void frmSpots_Properties::setKind(int kind, bool onlyOne) {
    const int row = grdPriorities->currentPosition();
    if (row < 1) return;
    const QVariant id = grdPriorities->bookmark(row);
    const QString error = inTransaction([&](QString* e) {
        const db::Fields k = {{QStringLiteral("k"), kind}};
        // The reset has to come first. The other way round it would also clear the row that has
        // just been given the kind. Both statements share a transaction, so a failure of the
        // second does not leave the list without any row of that kind.
        return (!onlyOne ||
                run(QStringLiteral("UPDATE Com_Priorities SET fldHourID = 0 WHERE fldHourID = :k"),
                    k, e)) &&
               run(QStringLiteral("UPDATE Com_Priorities SET fldHourID = :k WHERE AUID = :id"),
                   {{QStringLiteral("k"), kind}, {QStringLiteral("id"), id}}, e);
    });
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    // The kind has no part in the sort order, so after the requery the same position is the same
    // priority.
    grdPriorities->requery();
    grdPriorities->setCurrentPosition(row);
}

// Only one priority can be the time announcement; setting it here takes the mark from the row that
// had it.
void frmSpots_Properties::cmdSetTimeAnnouncement_Click() {
    skipOnError(kSkip, [&] { setKind(1, true); });
}

void frmSpots_Properties::cmdSetDiduzudovoPriority_Click() {
    guarded("in frmSpots_Properties.cmdSetDiduzudovoPriority_Click ", [&] {
        const int row = grdPriorities->currentPosition();
        if (row < 1) return;
        // Spots programmed by dates or by weekdays may not sit at the scheduler's position.
        if (db::count(MainConnection(),
                      QStringLiteral("SELECT COUNT(*) FROM CommercialTimes "
                                     "WHERE fldBroadcastBasis <> 2 AND PriorityRef = :p"),
                      {{QStringLiteral("p"), priorityOfRow(row)}}) != 0) {
            message("msgCannotSetAsDiduzudovoPriority", MsgIcon::Exclamation);
            return;
        }
        // There is one such priority at a time, hence the reset of the others.
        setKind(2, true);
    });
}

void frmSpots_Properties::cmdSetAsOptionalPlay_Click() {
    skipOnError(kSkip, [&] {
        const int row = grdPriorities->currentPosition();
        if (row < 1) return;
        // The time announcement and the Diduzudovo priority keep their role: turning one into an
        // optional play would overwrite its kind, since a row holds a single kind.
        const qint64 kind = grdPriorities->value(row, 4).toLongLong();
        if (kind == 1 || kind == 2) {
            message("msgYouCannotSetAsOptional", MsgIcon::Exclamation);
            return;
        }
        // Several priorities may be optional at once, so the other rows are left alone.
        setKind(3, false);
    });
}

void frmSpots_Properties::cmdClearOptionalPlay_Click() {
    skipOnError(kSkip, [&] {
        const int row = grdPriorities->currentPosition();
        // Works on kind 3 only. Without this test the button would also wipe the mark of a time
        // announcement or a Diduzudovo priority, as setKind writes 0 whatever was there before.
        if (row < 1 || grdPriorities->value(row, 4).toLongLong() != 3) return;
        setKind(0, false);
    });
}

// --- Tab 2: activities and categories ---------------------------------------------------------

void frmSpots_Properties::LoadActivities() {
    ui::GridQuery q;
    q.sql = QStringLiteral(
        "SELECT AUID, fldOccupationName, fldActivityConflicts, fldDefault FROM Com_Occupations "
        "ORDER BY fldOccupationName");
    q.updateTable = QStringLiteral("Com_Occupations");
    q.keyField = QStringLiteral("AUID");
    QString error;
    if (!grdActivities->bind(MainConnection().database(), q, &error))
        throw std::runtime_error(error.toStdString());
    grdActivities->setEditable(true);
    grdActivities->setColumnVisible(1, false);
    grdActivities->setColumnVisible(4, false);
    grdActivities->setColumnCheckBox(3, true);
    grdActivities->setColumnCaption(2, LangText(QStringLiteral("grdActivity")));
    grdActivities->setColumnCaption(3, LangText(QStringLiteral("grdCanConflict")));
    grdActivities->setColumnWidth(2, grdActivities->width() * 3 / 5);
}

// Same shape as LoadActivities, with a text column for the comments in place of the check box, and
// with its errors contained here.
void frmSpots_Properties::LoadCategories() {
    skipOnError(kSkip, [&] {
        ui::GridQuery q;
        q.sql = QStringLiteral(
            "SELECT AUID, fldSpotCategory, fldComments, fldDefault FROM Com_Categories "
            "ORDER BY fldSpotCategory");
        q.updateTable = QStringLiteral("Com_Categories");
        q.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdCategories->bind(MainConnection().database(), q, &error))
            throw std::runtime_error(error.toStdString());
        grdCategories->setEditable(true);
        grdCategories->setColumnVisible(1, false);
        grdCategories->setColumnVisible(4, false);
        grdCategories->setColumnCaption(2, LangText(QStringLiteral("Category")));
        grdCategories->setColumnCaption(3, LangText(QStringLiteral("Comments")));
        grdCategories->setColumnWidth(2, grdCategories->width() / 2);
    });
}

// An empty name ends the method before anything is written, whether the user cancelled or typed
// nothing. The list is reloaded after the insert because it is sorted by name, and the new entry
// is then looked up by the AUID that insertRow returned.
void frmSpots_Properties::addLookup(bool activities) {
    const Lookup& l = activities ? kActivities : kCategories;
    const QString name = AskInput(LangText(QLatin1String(l.promptKey)), QString());
    if (name.isEmpty()) return;
    qint64 id = 0;
    QString error;
    if (!db::insertRow(MainConnection(), QLatin1String(l.table),
                       {{QLatin1String(l.nameField), name}}, &id, &error))
        ReportError(error + QStringLiteral("\r\nin frmSpots_Properties.cmdAdd") +
                    (activities ? QStringLiteral("Activity") : QStringLiteral("Category")) +
                    QStringLiteral("_Click "));
    // The two loaders handle errors differently: LoadActivities throws and needs the guard,
    // LoadCategories does not let its errors out.
    if (activities)
        guarded("in frmSpots_Properties.LoadActivities ", [&] { LoadActivities(); });
    else
        LoadCategories();
    (activities ? grdActivities : grdCategories)->moveToValue(1, id);
}

// Works like beforeBreakDelete: a list with one entry refuses the delete, and one entry in use
// cancels the whole request. Use is looked up in Com_List, in the column named by usedBy, which
// holds the AUID of the activity or category.
void frmSpots_Properties::beforeLookupDelete(bool activities, ui::GridDeleteRequest& request) {
    const Lookup& l = activities ? kActivities : kCategories;
    ui::DataGrid* grid = activities ? grdActivities : grdCategories;
    if (grid->rowCount() == 1) {
        message("msgCannotDeleteAll", MsgIcon::Information);
        request.cancel = true;
        return;
    }
    for (const ui::GridSelectedRow& r : request.rows)
        if (db::count(MainConnection(),
                      QStringLiteral("SELECT COUNT(*) FROM Com_List WHERE %1 = :id")
                          .arg(QLatin1String(l.usedBy)),
                      {{QStringLiteral("id"), r.bookmark}}) != 0) {
            message(l.inUseKey, MsgIcon::Exclamation);
            request.cancel = true;
            return;
        }
}

// One UPDATE writes every row of the table: the chosen one gets -1 and all others 0. So two
// entries cannot both be marked, and the old default needs no separate reset.
void frmSpots_Properties::setDefault(bool activities) {
    skipOnError(kSkip, [&] {
        const Lookup& l = activities ? kActivities : kCategories;
        ui::DataGrid* grid = activities ? grdActivities : grdCategories;
        const int row = grid->currentPosition();
        if (row < 1) return;
        QString error;
        run(QStringLiteral("UPDATE %1 SET fldDefault = CASE WHEN AUID = :id THEN -1 ELSE 0 END")
                .arg(QLatin1String(l.table)),
            {{QStringLiteral("id"), grid->bookmark(row)}}, &error);
        // The default mark does not affect the sort by name, so restoring the position returns to
        // the same entry.
        grid->requery();
        grid->setCurrentPosition(row);
    });
}

void frmSpots_Properties::cmdAddActivity_Click() { addLookup(true); }
void frmSpots_Properties::cmdAddCategory_Click() { addLookup(false); }
void frmSpots_Properties::cmdSetDefActivity_Click() { setDefault(true); }
void frmSpots_Properties::cmdSetDefCateg_Click() { setDefault(false); }

// Selects the current row and hands the delete to the grid; the rules for entries in use are in
// beforeLookupDelete, which buildControls attached to this grid.
void frmSpots_Properties::cmdDeleteActivity_Click() {
    skipOnError(kSkip, [&] {
        const int row = grdActivities->currentPosition();
        if (row < 1) return;
        grdActivities->selectPosition(row);
        grdActivities->deleteSelectedRows();
    });
}

// The counterpart for categories; its grid has the same check attached, called with false.
void frmSpots_Properties::cmdDeleteCategory_Click() {
    skipOnError(kSkip, [&] {
        const int row = grdCategories->currentPosition();
        if (row < 1) return;
        grdCategories->selectPosition(row);
        grdCategories->deleteSelectedRows();
    });
}

}  // namespace brivon
