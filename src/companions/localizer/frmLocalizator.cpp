/*
 * Runs the editor window around one shared pack connection in State. ConnectLocal opens a pack and
 * RunSQL fills the grid from it, applying the search, the rights of the administration flag and
 * the pack's character set; commands that change one of these call RunSQL or SetCodePage again.
 * The grid is bound to the connection, so it is cleared before the pack closes. Modal windows run
 * between stopTop and CheckForTop. Comparisons use the open pack as master, and closing() stores
 * the path, releases the pack and compacts it.
 */
#include "companions/localizer/frmLocalizator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "companions/localizer/LanguagePack.h"
#include "companions/localizer/LocalizerModule.h"
#include "companions/localizer/PackComparison.h"
#include "companions/localizer/frmAbout.h"
#include "companions/localizer/frmAuthorDetails.h"
#include "companions/localizer/frmCodePage.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "platform/db/Jet.h"
#include "platform/db/Query.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "shell/CFormEx.h"

namespace brivon::localizer {

namespace {

// Shared by all editor windows of the program; while it is empty, beep() uses the system's sound.
std::function<void()> g_beep;

const QString kBoxTitle = QStringLiteral("Brivon Localizer");
const QString kPackFilter = QStringLiteral("Brivon Language Files|*.bnl");
const QString kMasterName = QStringLiteral("English.bnl");

// The client area's size in twips, without the menu bar. The grid's entry is derived from it:
// 12600 - 270 = 12330 wide, so it ends at 120 + 12330 = 12450, and 8400 - 1320 - 150 = 6930 high.
constexpr int kDesignWidth = 12600;
constexpr int kDesignHeight = 8400;

constexpr ControlPlace kPlaces[] = {
    {"Label2", {120, 135, 900, 285}},
    {"txtControlName", {1020, 90, 4200, 345}},
    {"cmdFind", {5340, 75, 1100, 375}},
    {"chkOnTop", {6700, 120, 3400, 315}},
    {"Label1", {120, 555, 1300, 285}},
    {"optEnglish", {1420, 540, 1150, 315}},
    {"optTranslation", {2620, 540, 1500, 315}},
    {"optAdditionalHelp", {4170, 540, 1900, 315}},
    {"optControl", {6120, 540, 3500, 315}},
    {"lblItems", {120, 960, 2400, 285}},
    {"chkNewlyAdded", {2620, 945, 3600, 315}},
    {"lblFinding", {6400, 960, 6000, 285}},
    // The grid keeps 150 twips to the right and bottom edges.
    {"grdData",
     {120, 1320, kDesignWidth - 270, kDesignHeight - 1320 - 150},
     kAnchorSize,
     kAnchorSize},
};

// The writing system a pack's character-set number names.
QFontDatabase::WritingSystem writingSystemOf(int charset) {
    // Number 1 gives Any, which SetCodePage takes as no demand on the font. Numbers not listed, 0
    // among them, count as Latin.
    switch (charset) {
        case 2:
            return QFontDatabase::Symbol;
        case 128:
            return QFontDatabase::Japanese;
        case 129:
        case 130:
            return QFontDatabase::Korean;
        case 134:
            return QFontDatabase::SimplifiedChinese;
        case 136:
            return QFontDatabase::TraditionalChinese;
        case 161:
            return QFontDatabase::Greek;
        case 163:
            return QFontDatabase::Vietnamese;
        case 177:
            return QFontDatabase::Hebrew;
        case 178:
            return QFontDatabase::Arabic;
        case 204:
            return QFontDatabase::Cyrillic;
        case 222:
            return QFontDatabase::Thai;
        case 1:
            return QFontDatabase::Any;
        default:
            return QFontDatabase::Latin;
    }
}

}  // namespace

void frmLocalizator::setBeepHook(std::function<void()> hook) { g_beep = std::move(hook); }

// The menus and controls must exist before loadWindow, which disables a menu entry, reads the
// check boxes and fills the grid.
frmLocalizator::frmLocalizator() : QMainWindow(nullptr) {
    setObjectName(QStringLiteral("frmLocalizator"));
    setWindowTitle(QStringLiteral("Localizer For Brivon Tessaron"));
    buildMenus();
    buildControls();
    // Raised when the desktop session asks programs to save and end, so that closeEvent does not
    // hold up the log-off with its question.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });
    loadWindow();
}

frmLocalizator::~frmLocalizator() {
    // A window destroyed without its closing still lets go of the pack.
    if (!m_closed) {
        // The grid lets go of its query before the connection beneath it closes. The child widgets
        // still exist here, as the base class deletes them after this body.
        grdData->clearColumns();
        State().pack.close();
    }
}

// MakeCompare compares this with the opened path as plain text, so the folder part must be spelled
// as the file dialog and the start-up setting deliver it.
QString frmLocalizator::masterPath() const {
    return App::path() + QStringLiteral("/Language Packs/") + kMasterName;
}

// Creates the actions from one table, so a new command needs a row here plus its member and its
// method, with no separate connection code.
void frmLocalizator::buildMenus() {
    struct Command {
        const char* menu;
        const char* name;
        const char* caption;
        // Pointers to members: one names the field that receives the created action, the other the
        // method that runs when it is triggered.
        QAction* frmLocalizator::*member;
        void (frmLocalizator::*run)();
        bool separatorAfter;
    };
    static const Command kCommands[] = {
        {"File", "mnOpenFile", "Open Language File", &frmLocalizator::mnOpenFile,
         &frmLocalizator::OpenLanguageFile, true},
        {"File", "mnAuthorDetails", "Author Details", &frmLocalizator::mnAuthorDetails,
         &frmLocalizator::AuthorDetails, true},
        {"File", "mnAdministrator", "Administrator Log In", &frmLocalizator::mnAdministrator,
         &frmLocalizator::AdministratorLogIn, false},
        {"File", "mnCompare", "Compare English With Another Language", &frmLocalizator::mnCompare,
         &frmLocalizator::CompareWithAnother, false},
        {"File", "mnCompareAll", "Compare English With All Language Files",
         &frmLocalizator::mnCompareAll, &frmLocalizator::CompareAll, false},
        {"File", "mnRefresh", "Refresh Grid", &frmLocalizator::mnRefresh,
         &frmLocalizator::RefreshGrid, true},
        {"File", "mnExit", "Exit", &frmLocalizator::mnExit, &frmLocalizator::ExitLocalizer, false},
        {"Fonts", "mnSelectEncoding", "Select Character Encoding",
         &frmLocalizator::mnSelectEncoding, &frmLocalizator::SelectEncoding, false},
        {"Help", "mnAbout", "About Brivon Localizer", &frmLocalizator::mnAbout,
         &frmLocalizator::About, false},
    };
    static const struct {
        const char* title;
        const char* name;
    } kMenus[] = {{"File", "mnGenFile"}, {"Fonts", "mnFontsTitle"}, {"Help", "mnAboutTitle"}};
    for (const auto& m : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(m.title));
        menu->setObjectName(QLatin1String(m.name));
        for (const Command& c : kCommands) {
            // A command finds its menu by comparing the title text, so a row whose menu name
            // matches no title gets no action and leaves its member unset.
            if (qstrcmp(c.menu, m.title) != 0) continue;
            QAction* action = menu->addAction(QString::fromLatin1(c.caption));
            action->setObjectName(QLatin1String(c.name));
            this->*c.member = action;
            const auto run = c.run;
            connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
            if (c.separatorAfter) menu->addSeparator();
        }
    }
}

void frmLocalizator::buildControls() {
    // The placed controls are children of this widget, not of the window, so their coordinates
    // start below the menu bar.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmLocalizatorClient"));
    setCentralWidget(client);
    auto label = [client](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), client);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto option = [client](const char* name, const char* text) {
        auto* o = new QRadioButton(QString::fromLatin1(text), client);
        o->setObjectName(QLatin1String(name));
        return o;
    };
    auto check = [client](const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromLatin1(text), client);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    Label2 = label("Label2", "Search :");
    Label1 = label("Label1", "Search Field:");
    txtControlName = new QLineEdit(client);
    txtControlName->setObjectName(QStringLiteral("txtControlName"));
    // Lets eventFilter see the keys typed in the search box, where Enter starts the search.
    txtControlName->installEventFilter(this);
    cmdFind = new QPushButton(QStringLiteral("Find"), client);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    optEnglish = option("optEnglish", "English");
    optTranslation = option("optTranslation", "Translation");
    optAdditionalHelp = option("optAdditionalHelp", "Additional Help");
    optControl = option("optControl", "Control (Administrator only)");
    // The four option buttons share one parent, so Qt lets just one of them be checked; starting
    // with English means a search has a column from the outset.
    optEnglish->setChecked(true);
    chkNewlyAdded = check("chkNewlyAdded", "Show Newly Added Captions");
    chkOnTop = check("chkOnTop", "Localizer always on top");
    chkOnTop->setChecked(true);
    lblItems = label("lblItems", "Items: ");
    lblFinding = label("lblFinding", "");

    grdData = new ui::DataGrid(client);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->setSortable(true);
    grdData->setMultiSelect(true);
    grdData->setAlternatingRowColors(QColor(255, 255, 191), QColor(176, 215, 193));
    grdData->setHeaderHeight(ui::twipsToPixels(285));
    grdData->setRowHeight(ui::twipsToPixels(1000));
    grdData->addStyle(QStringLiteral("Caption"), {QColor(), QColor(255, 255, 0), {}, {}});
    grdData->addStyle(QStringLiteral("Translation"),
                      {QColor(255, 0, 0), QColor(255, 255, 0), {}, {}});
    // Grid columns count from 1 in the order of the SELECT in RunSQL: 3 is the English caption and
    // 4 the translation. Changing that order means changing these numbers too.
    grdData->setRowFormat([](ui::GridRowFormat& row) {
        row.setCellStyle(3, QStringLiteral("Caption"));
        row.setCellStyle(4, QStringLiteral("Translation"));
    });

    connect(cmdFind, &QPushButton::clicked, this, [this] { RunSQL(); });
    // clicked fires for the user's clicks and not for setChecked, so setting a box from code
    // starts no query.
    connect(chkNewlyAdded, &QCheckBox::clicked, this, [this] {
        if (chkNewlyAdded->isEnabled()) RunSQL();
    });
    connect(chkOnTop, &QCheckBox::clicked, this, [this] { CheckForTop(); });
    connect(grdData, &ui::DataGrid::rowsDeleted, this, [this] { showItems(); });
    connect(grdData, &ui::DataGrid::rowAdded, this, [this] { showItems(); });

    // The design size comes first, because the positions and the grid's anchors are measured
    // against it.
    client->resize(ui::twipsToPixels(QSize(kDesignWidth, kDesignHeight)));
    placeControls(client, kPlaces, &m_anchors);
    // Adds the menu bar's height, so that the client area keeps the full design height.
    resize(client->width(), client->height() + menuBar()->sizeHint().height());
}

void frmLocalizator::loadWindow() {
    // Every step on its own: a failing one is passed over and the next runs.
    skipOnError("frmLocalizator.Form_Load lstFiles", [this] {
        QDir folder(App::path() + QStringLiteral("/Language Packs"));
        // The list is taken once at start; a pack copied into the folder later is not part of
        // CompareAll until the next start.
        m_lstFiles = folder.entryList({QStringLiteral("*.bnl")}, QDir::Files, QDir::Name);
    });
    skipOnError("frmLocalizator.Form_Load Init", [this] {
        m_formEx = std::make_unique<CFormEx>();
        m_formEx->Init(this);
    });
    // Stays disabled until RunSQL has bound a pack, since the encoding window works on the open
    // one.
    mnSelectEncoding->setEnabled(false);
    // The number must be known before the next step, which uses it as the key of the last opened
    // pack. The first copy reads key "1" and a later one key "2", so they do not overwrite each
    // other's path.
    skipOnError("frmLocalizator.Form_Load instance",
                [] { State().instance = PreviousInstanceRunning() ? 2 : 1; });
    skipOnError("frmLocalizator.Form_Load ConnectLocal", [this] {
        ConnectLocal(GetLocalizerSetting(kSectionLoadSettings, QString::number(State().instance),
                                         QString()));
    });
    // Runs even when no pack was opened; it then beeps and leaves the grid empty.
    RunSQL();
    CheckForTop();
}

// --- Opening a pack ------------------------------------------------------------------------

void frmLocalizator::ConnectLocal(const QString& Filename) {
    // An empty path means that no pack is remembered, as on a first start, and leaves the current
    // state alone.
    if (Filename.isEmpty()) return;
    RestoreLoggedFlag();
    grdData->clearColumns();
    // The old pack is closed before the new one is tried, so a failed opening leaves no pack open,
    // while m_path still names the last one that did open.
    State().pack.close();
    QString reason;
    if (!OpenPack(State().pack, Filename, &reason)) {
        ShowMessageBox(
            QStringLiteral("Error connecting to language file. System returned:\r\n") + reason,
            kBoxTitle, MsgIcon::None);
        return;
    }
    NormalisePack(State().pack, NormaliseFor::Editor);
    const QString name = QFileInfo(Filename).fileName();
    // The last four characters, the extension, are cut off: "Greek.bnl" has 9, so 5 remain and the
    // title ends in "Greek". The lower bound of 0 matters because left() returns the whole text
    // for a negative length. The name is inserted last, so a percent sign in it is not taken for a
    // place marker.
    setWindowTitle(QStringLiteral("Brivon TN Localizer %1.%2 - %3")
                       .arg(App::major())
                       .arg(App::revision())
                       .arg(name.left(std::max<qsizetype>(0, name.size() - 4))));
    // Set after a successful opening, because closing() stores this path for the next start and
    // MakeCompare uses it to recognise the master.
    m_path = Filename;
}

// --- The grid query ------------------------------------------------------------------------

void frmLocalizator::RunSQL() {
    // Clearing first means that a closed pack or a failed bind leaves an empty grid and not the
    // previous pack's rows.
    grdData->clearColumns();
    if (!State().pack.isOpen()) {
        beep();
        return;
    }
    QString sql = QStringLiteral(
        "SELECT AUID, fldControlName as [Control Name], fldEnglishDescription as [English "
        "Caption], fldLocalLanguage as [Translation], fldAdditionalDescription as [Help "
        "Comments], NewCaption as [New] FROM tblLanguageTable ");
    // Both branches begin a WHERE, so the search condition below can be added with AND in either
    // case. True is stored as -1; rows whose NewCaption is null match neither branch.
    sql += chkNewlyAdded->isChecked() ? QStringLiteral(" WHERE [NewCaption] = -1")
                                      : QStringLiteral(
                                            " WHERE ( [NewCaption] = 0 OR "
                                            "[NewCaption] = -1 ) ");
    QVariantMap binds;
    // With an empty search box no condition is added and the rows are limited by the check box
    // alone.
    if (!txtControlName->text().isEmpty()) {
        const char* column = optEnglish->isChecked()          ? "fldEnglishDescription"
                             : optTranslation->isChecked()    ? "fldLocalLanguage"
                             : optAdditionalHelp->isChecked() ? "fldAdditionalDescription"
                             : optControl->isChecked()        ? "fldControlName"
                                                              : nullptr;
        if (column) {
            // The column name comes from the fixed list above and the typed text goes in as a
            // bound value, so a quote in the search text cannot alter the statement.
            sql += QStringLiteral(" AND ") + QLatin1String(column) +
                   QStringLiteral(" LIKE :pattern") + QLatin1String(db::kLikeEscape);
            binds.insert(QStringLiteral(":pattern"),
                         db::likeContains(txtControlName->text().trimmed()));
        }
    }
    ui::GridQuery query;
    query.sql = sql;
    query.binds = binds;
    query.updateTable = QLatin1String(kLanguageTable);
    query.keyField = QStringLiteral("AUID");
    // Pairs the headings shown with the real columns for writing edits back. The names on the left
    // must equal the aliases in the SELECT.
    query.fields = {{QStringLiteral("Control Name"), QStringLiteral("fldControlName")},
                    {QStringLiteral("English Caption"), QStringLiteral("fldEnglishDescription")},
                    {QStringLiteral("Translation"), QStringLiteral("fldLocalLanguage")},
                    {QStringLiteral("Help Comments"), QStringLiteral("fldAdditionalDescription")},
                    {QStringLiteral("New"), QStringLiteral("NewCaption")}};
    if (!grdData->bind(State().pack.database(), query)) {
        beep();
        return;
    }
    const bool admin = State().administration;
    // Column 1 is the key AUID; it is hidden but stays in the query, because edits are written
    // back by it.
    grdData->setColumnVisible(1, false);
    // Without the administration flag the control names are hidden, the English captions and help
    // comments are read-only, and rows can be neither added nor deleted. These rights are set
    // after each bind, which is why a log-in calls RunSQL again.
    grdData->setColumnVisible(2, admin);
    grdData->setColumnEditable(3, admin);
    grdData->setColumnEditable(5, admin);
    grdData->setAllowAdd(admin);
    grdData->setAllowDelete(admin);
    for (int column = 1; column <= 5; ++column) grdData->setColumnWordWrap(column, true);
    grdData->setColumnCheckBox(6, true);
    grdData->setColumnWidth(6, ui::twipsToPixels(500));
    // The text columns share the grid's width, whatever the window's size.
    QHeaderView* header = grdData->view()->header();
    // The header counts sections from 0 and the grid counts columns from 1, so columns 2 to 5 are
    // sections 1 to 4, and the fixed check box column 6 is section 5.
    for (int column = 2; column <= 5; ++column)
        header->setSectionResizeMode(column - 1, QHeaderView::Stretch);
    header->setSectionResizeMode(5, QHeaderView::Fixed);
    mnSelectEncoding->setEnabled(true);

    const auto charset = db::scalar(
        State().pack, QStringLiteral("SELECT LanguageCodepage FROM tblCodepage ORDER BY rowid "
                                     "LIMIT 1"));
    // A pack without a code page row still shows its rows; the font, the shared number and the
    // item count then stay as they were.
    if (!charset || !charset->isValid()) {
        beep();
        return;
    }
    State().charset = charset->toInt();
    SetCodePage(State().charset);
    showItems();
}

void frmLocalizator::showItems() {
    lblItems->setText(QStringLiteral("Items: ") + QString::number(grdData->rowCount()));
}

void frmLocalizator::beep() {
    if (g_beep)
        g_beep();
    else
        QApplication::beep();
}

void frmLocalizator::SetCodePage(int CodePageNum) {
    skipOnError("frmLocalizator.SetCodePage", [&] {
        // Starts from the application's font each time, so a substitute chosen for an earlier pack
        // does not linger.
        QFont font = QApplication::font();
        const QFontDatabase::WritingSystem system = writingSystemOf(CodePageNum);
        // The family changes only when it lacks the needed writing system. Number 161 asks for
        // Greek: a font that covers Greek stays, otherwise the first family that does is taken,
        // and if there is none the font stays too.
        if (system != QFontDatabase::Any &&
            !QFontDatabase::writingSystems(font.family()).contains(system)) {
            const QStringList families = QFontDatabase::families(system);
            if (!families.isEmpty()) font.setFamily(families.constFirst());
        }
        grdData->setFont(font);
        txtControlName->setFont(font);
        grdData->setProperty("WritingSystem", int(system));
    });
}

// --- Keep on top ----------------------------------------------------------------------------

void frmLocalizator::CheckForTop() {
    // Puts the window back to what the check box says, so calling it after stopTop restores the
    // user's choice. The null test covers the time after closing() has released the helper.
    skipOnError("frmLocalizator.CheckForTop", [this] {
        if (m_formEx) m_formEx->setOnTop(chkOnTop->isChecked());
    });
}

// Lifts the on-top state without touching the check box. It is called before a modal window opens,
// which could otherwise end up hidden behind the editor.
void frmLocalizator::stopTop() {
    skipOnError("frmLocalizator.stopTop", [this] {
        if (m_formEx) m_formEx->setOnTop(false);
    });
}

// --- Commands -------------------------------------------------------------------------------

QString frmLocalizator::askPackFile() {
    ui::FileDialogOptions options;
    options.filter = kPackFilter;
    options.initialFolder = App::path() + QStringLiteral("/Language Packs");
    return ui::askOpenFileName(this, options);
}

void frmLocalizator::OpenLanguageFile() {
    skipOnError("frmLocalizator.mnOpenFile_Click", [this] {
        const QString file = askPackFile();
        if (file.isEmpty()) return;
        // After a failed opening RunSQL still runs, finds the pack closed, and empties the grid
        // with a beep.
        ConnectLocal(file);
        RunSQL();
    });
}

void frmLocalizator::AuthorDetails() {
    // In the order of frmAuthorDetails::texts(), as the two lists are paired by index when the
    // details are stored.
    static const char* const kColumns[] = {"Author Name", "Author E-Mail", "Author Phone Number",
                                           "Author Mobile Number", "Comments"};
    const auto olderVersion = [] {
        ShowMessageBox(
            QStringLiteral("This language database seems to be an older version. There is no "
                           "author data"),
            kBoxTitle, MsgIcon::Information);
    };
    // A closed pack, a failed query and an empty table get the same message, since in each case
    // there is no row to show or to update.
    if (!State().pack.isOpen()) return olderVersion();
    db::Query read(
        State().pack,
        QStringLiteral("SELECT rowid, \"Author Name\", \"Author E-Mail\", \"Author Phone "
                       "Number\", \"Author Mobile Number\", Comments FROM tblAuthor "
                       "ORDER BY rowid LIMIT 1"));
    if (!read.exec() || !read.next()) return olderVersion();
    // Kept so that the update goes to the very row that was shown.
    const qint64 rowid = read.value(0).toLongLong();
    QStringList texts;
    for (int i = 1; i <= 5; ++i) texts << read.value(i).toString();
    // Ends the reading statement, so it is not left open on the pack while the window waits for
    // the user and the update runs.
    read.finish();

    frmAuthorDetails window(this);
    window.setTexts(texts);
    stopTop();
    const bool confirmed = window.exec() == QDialog::Accepted;
    CheckForTop();
    // Closing the window by its close box keeps the stored details as they were.
    if (!confirmed) return;
    const QStringList edited = window.texts();
    db::Fields columns;
    // The fallback is an empty text and not a null one, so a missing position would still be
    // stored as text.
    for (int i = 0; i < 5; ++i)
        columns.append({QString::fromLatin1(kColumns[i]), edited.value(i, QStringLiteral(""))});
    QString error;
    // A negative count is the failure here; 0 rows updated passes without a message.
    if (db::updateRows(State().pack, QStringLiteral("tblAuthor"), columns,
                       QStringLiteral("rowid = :row"), {{QStringLiteral(":row"), rowid}},
                       &error) < 0)
        olderVersion();
}

void frmLocalizator::AdministratorLogIn() {
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("frmAdministrationLogin"));
    box.setWindowTitle(QStringLiteral("Add And Remove Components"));
    box.setLabelText(QStringLiteral("Enter Administration Login"));
    box.setTextEchoMode(QLineEdit::Password);
    stopTop();
    const bool answered = box.exec() == QDialog::Accepted;
    CheckForTop();
    if (!answered) return;
    QString typed = box.textValue();
    // The box gives up its text before the check, which can take seconds for a wrong code; the
    // local copy is overwritten straight after it.
    box.setTextValue(QString());
    const bool match = CheckAdministrationCode(typed);
    typed.fill(QChar(u'\0'));
    // A wrong code ends without a message and does not lower the flag, so someone already logged
    // in stays so.
    if (!match) return;
    State().administration = true;
    RunSQL();
}

void frmLocalizator::CompareWithAnother() {
    if (!State().administration) {
        ShowMessageBox(QStringLiteral("To compare English with another language, you must first "
                                      "enter the administator code"),
                       kBoxTitle, MsgIcon::Information);
        return;
    }
    QString file;
    // Cancelling or a failing dialog leaves the name empty, and MakeCompare then starts no
    // comparison.
    skipOnError("frmLocalizator.mnCompare_Click", [&] { file = askPackFile(); });
    MakeCompare(file);
}

void frmLocalizator::CompareAll() {
    const QString folder = App::path() + QStringLiteral("/Language Packs/");
    for (const QString& name : std::as_const(m_lstFiles)) {
        if (name == kMasterName) continue;
        MakeCompare(folder + name);
    }
    // The master is in the list but is not compared with itself, so 12 files give "All 11
    // languages checked".
    ShowMessageBox(QStringLiteral("All %1 languages checked").arg(m_lstFiles.size() - 1), kBoxTitle,
                   MsgIcon::Information);
}

void frmLocalizator::MakeCompare(const QString& NewFilename) {
    // Both tests are needed: after a failed opening m_path can still name the master although no
    // pack is open.
    if (m_path != masterPath() || !State().pack.isOpen()) {
        ShowMessageBox(QStringLiteral("You have not loaded the English pilot file"), kBoxTitle,
                       MsgIcon::None);
        return;
    }
    if (NewFilename.isEmpty()) return;
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    const QString shortName = NewFilename.mid(NewFilename.lastIndexOf('/') + 1);
    QApplication::processEvents();
    // The progress callback below processes events while the master is being used. A disabled
    // window keeps the user from opening another pack or starting a second comparison in the
    // middle of it.
    setEnabled(false);
    // Enables the window again on whichever path leaves the method, after the failure message or
    // the compaction.
    struct EnableAgain {
        QWidget* window;
        ~EnableAgain() { window->setEnabled(true); }
    } enableAgain{this};

    const ComparisonResult result =
        ComparePack(State().pack, NewFilename, [&](const ComparisonProgress& p) {
            // Reads, for example, "Greek.bnl - 40/1200 Found:3": 40 of 1200 master rows walked and
            // 3 rows added or refreshed.
            lblFinding->setText(QStringLiteral("%1 - %2/%3 Found:%4")
                                    .arg(shortName)
                                    .arg(p.processed)
                                    .arg(p.total)
                                    .arg(p.changed));
            // Lets the label repaint, as the walk does not return to the event loop until it is
            // done.
            QApplication::processEvents();
        });
    if (!result.ok) {
        ShowMessageBox(result.source + QStringLiteral("\r\n") + result.description, kBoxTitle,
                       MsgIcon::Critical);
        return;
    }
    QApplication::processEvents();
    // ComparePack has closed its own connection to this file by now; a failed comparison returns
    // above and is not compacted.
    PleaseDefrag(NewFilename);
}

void frmLocalizator::SelectEncoding() {
    skipOnError("frmLocalizator.mnSelectEncoding_Click", [this] {
        stopTop();
        {
            // The inner block destroys the window before the editor goes back on top.
            frmCodePage window(this);
            window.exec();
        }
        CheckForTop();
        // After "Ok" the shared number may be new and the font follows it; after the close box the
        // number is unchanged and the same font is set again.
        SetCodePage(State().charset);
    });
}

void frmLocalizator::About() {
    skipOnError("frmLocalizator.mnAbout_Click", [this] {
        stopTop();
        {
            frmAbout window(this);
            window.exec();
        }
        CheckForTop();
    });
}

void frmLocalizator::RefreshGrid() {
    skipOnError("frmLocalizator.mnRefresh_Click", [this] {
        grdData->refreshAll();
        // With no pack bound the item count is left alone.
        if (grdData->isBound()) showItems();
    });
}

void frmLocalizator::ExitLocalizer() {
    // The flag covers just this call, since close() delivers its event before it returns; lowering
    // it afterwards lets a later click on the close box ask again.
    m_exitAsked = true;
    close();
    m_exitAsked = false;
}

// --- Search box -------------------------------------------------------------------------------

bool frmLocalizator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtControlName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and the keypad's Enter are different key codes in Qt, so both are tested.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunSQL();
            return true;  // swallowed
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Closing --------------------------------------------------------------------------------

void frmLocalizator::closeEvent(QCloseEvent* event) {
    // A further close after the work is done is accepted at once, without the question and without
    // storing and compacting again.
    if (m_closed) {
        event->accept();
        return;
    }
    // Only the close box asks; "Exit" and the end of the session do not.
    if (!m_exitAsked && !m_sessionEnding && !QApplication::closingDown()) {
        // Above the editor when the editor stays on top, or the question waits unseen beneath it.
        const int answer =
            ShowMessageBox(QStringLiteral("Do you really want to exit localizer ?"), kBoxTitle,
                           MsgIcon::Question, MsgButtons::YesNo, chkOnTop->isChecked());
        if (answer != kMsgYes) {
            // Ignoring the event keeps the window open with its pack untouched, as nothing has
            // been released yet.
            event->ignore();
            return;
        }
    }
    closing();
    event->accept();
}

void frmLocalizator::closing() {
    // Set first, so that neither the destructor nor another close event, which processEvents below
    // may deliver, repeats the release.
    m_closed = true;
    skipOnError("frmLocalizator.Form_Unload settings", [this] {
        // The same section and instance key that loadWindow reads. If no pack was opened the path
        // is empty, and the next start opens none.
        SaveLocalizerSetting(kSectionLoadSettings, QString::number(State().instance), m_path);
    });
    skipOnError("frmLocalizator.Form_Unload logged", [] {
        // Without the administration flag the stored value is left as it is, not cleared.
        if (State().administration) StoreLoggedFlag();
    });
    // A separate step, so trouble with storing the settings does not keep the pack open. The grid
    // is cleared before the connection it is bound to closes.
    skipOnError("frmLocalizator.Form_Unload release", [this] {
        if (m_formEx) m_formEx->setOnTop(false);
        m_formEx.reset();
        grdData->clearColumns();
        State().pack.close();
    });
    QApplication::processEvents();
    // Comes last, because compaction works on the file by its path and the editor's own connection
    // must have let go of it.
    PleaseDefrag(m_path);
}

}  // namespace brivon::localizer
