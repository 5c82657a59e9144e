/*
 * Turns a typed or browsed folder into a recognised data set and then into an import run. Each
 * change of the folder text examines the file names in that folder, keeps the resulting kind in
 * m_kind, sets the area flags (which live outside the window) and enables the start button for a
 * kind above kNone. The start command relies on that stored kind: it refuses, or asks for the
 * areas, checks the sources and runs the matching importer. Start, cancel and the window's close
 * button all end in leave(), after which no member is touched.
 */
#include "import/frmImportDatabaseWizard.h"

#include <QCloseEvent>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <functional>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "import/ImportBrivon2.h"
#include "import/ImportDatabases.h"
#include "import/frmImportDatabaseWizard_Select.h"
#include "platform/StoredPath.h"
#include "platform/ui/Conversions.h"
#include "shell/CFormEx.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

QPointer<frmImportDatabaseWizard> g_instance;
constexpr char kHere[] = "frmImportDatabaseWizard ";
// Saving at the start of an import and restoring in the constructor must use the same key, or the
// last folder is not found again.
const QString kLastDirKey = QStringLiteral("Import Databases");

// Sizes are in twips, 1440 to the inch: at 96 dpi, 15 twips make a pixel and the window is 560 by
// 232 pixels.
constexpr int kW = 8400;
constexpr int kH = 3480;
// Left, top, width and height in twips, keyed by the object names the constructor gives. The right
// edge is 8160 throughout (240 + 7920, 7620 + 540, 6720 + 1440), which leaves a margin of 240 on
// both sides.
constexpr ControlPlace kPlaces[] = {
    {"lblImportAnotherDatabaseTitle", {240, 120, 7920, 360}},
    {"lblPleaseSelectDatabase", {240, 540, 7920, 480}},
    {"txtDatabaseFolder", {240, 1080, 7320, 315}},
    {"cmdGetFile", {7620, 1080, 540, 315}},
    {"lblFoundDatabase", {240, 1500, 7920, 720}},
    {"chkThoroughCheck", {240, 2280, 7920, 300}},
    {"cmdStartSearch", {5040, 2880, 1560, 420}},
    {"cmdCancel", {6720, 2880, 1440, 420}},
};

// A data set's files and the area each stands for.
struct DataFile {
    const char* name;
    // Points at the area's global flag, so a match in CheckIfBackupExists writes straight to it.
    qint16* flag;
};

// The folder a text names on this machine, without a trailing separator.
QString localFolder(const QString& typed) {
    QString folder = typed.trimmed();
    while (folder.size() > 1 && (folder.endsWith(u'\\') || folder.endsWith(u'/'))) folder.chop(1);
    // Empty or blank text stays empty instead of being resolved to some folder;
    // CheckIfBackupExists tests for this.
    if (folder.isEmpty()) return QString();
    return StoredPath::matchCase(StoredPath::resolve(folder));
}

// Follows the separator kind already in use: "D:/Old" becomes "D:/Old/", while "D:\Old", a mixed
// path or a name without separators gets a backslash.
QString withSeparator(const QString& folder) {
    if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder;
    return folder + (folder.contains(u'/') && !folder.contains(u'\\') ? u'/' : u'\\');
}

}  // namespace

frmImportDatabaseWizard* frmImportDatabaseWizard::instance() { return windowInstance(g_instance); }
bool frmImportDatabaseWizard::loaded() { return isLoaded(g_instance); }

void frmImportDatabaseWizard::open() {
    frmImportDatabaseWizard* w = instance();
    w->show();
    w->raise();
    w->activateWindow();
}

// Reads the tick, not the visibility: the box starts ticked, so it still counts as ticked when
// recognition has left it hidden.
bool frmImportDatabaseWizard::thoroughCheck() {
    return loaded() && instance()->chkThoroughCheck->isChecked();
}

frmImportDatabaseWizard::frmImportDatabaseWizard() {
    setObjectName(QStringLiteral("frmImportDatabaseWizard"));
    setWindowTitle(QStringLiteral("Import Database Wizard"));
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](const char* name, const char* text) {
        auto* l = named(new QLabel(QString::fromUtf8(text), this), name);
        l->setWordWrap(true);
        return l;
    };
    lblImportAnotherDatabaseTitle =
        label("lblImportAnotherDatabaseTitle", "Import From Another Database Wizard");
    QFont title = lblImportAnotherDatabaseTitle->font();
    title.setBold(true);
    lblImportAnotherDatabaseTitle->setFont(title);
    lblPleaseSelectDatabase = label("lblPleaseSelectDatabase",
                                    "Please select folder where the database is located. Brivon "
                                    "will identify the format and convert it.");
    txtDatabaseFolder = named(new QLineEdit(this), "txtDatabaseFolder");
    cmdGetFile = named(new QPushButton(QStringLiteral("..."), this), "cmdGetFile");
    lblFoundDatabase = label("lblFoundDatabase",
                             "Here you will see if the file you will try to import has valid "
                             "entries for the Brivon database.");
    // The designed sentence is too long for one line of a check box: a shorter one.
    chkThoroughCheck = named(new QCheckBox(QStringLiteral("Thorough check of the files' mix points "
                                                          "and durations (slower, more precise)"),
                                           this),
                             "chkThoroughCheck");
    chkThoroughCheck->setChecked(true);
    cmdStartSearch = named(new QPushButton(QStringLiteral("Start Import"), this), "cmdStartSearch");
    cmdStartSearch->setEnabled(false);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    setFixedSize(ui::twipsToPixels(kW), ui::twipsToPixels(kH));
    placeControls(this, kPlaces);

    const std::pair<QPushButton*, void (frmImportDatabaseWizard::*)()> buttons[] = {
        {cmdGetFile, &frmImportDatabaseWizard::cmdGetFile_Click},
        {cmdStartSearch, &frmImportDatabaseWizard::cmdStartSearch_Click},
        {cmdCancel, &frmImportDatabaseWizard::cmdCancel_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { std::invoke(handler, this); });
    // Connected before the last folder is filled in below, so that setting the text already runs
    // the recognition.
    connect(txtDatabaseFolder, &QLineEdit::textChanged, this,
            [this] { txtDatabaseFolder_Change(); });

    skipOnError(kHere, [&] { ShowLocal(this); });
    skipOnError(kHere, [&] { SetColors(this, false); });
    // The last folder is recognised as the window opens.
    skipOnError(kHere, [&] { txtDatabaseFolder->setText(RetrieveLastDir(kLastDirKey)); });
    // Putting an empty text into an empty box emits no textChanged, so the handler is called
    // directly to set the label, the button and the check box.
    if (txtDatabaseFolder->text().isEmpty()) txtDatabaseFolder_Change();
    skipOnError(kHere, [&] {
        m_formEx = std::make_unique<CFormEx>();
        m_formEx->Init(this);
        m_formEx->setOnTop(true);
    });
}

// Defined here because the header only forward-declares CFormEx, and unique_ptr needs the complete
// type to delete it.
frmImportDatabaseWizard::~frmImportDatabaseWizard() = default;

// The tests run from weakest to strongest and a later match overwrites the kind: a folder with
// both 01BN.BN1 and SONGS.MDB yields kBrivon2, and adding BNTN1DB.MDB makes it kPreviousVersion.
qint16 frmImportDatabaseWizard::CheckIfBackupExists(const QString& folder, QString& description) {
    using namespace ImportDatabases;
    // The findings by key: the texts of two keys may be alike in a language pack.
    QString found = QStringLiteral("NoDatabaseFound");
    description = LangText(found);
    const QString local = localFolder(folder);
    const QDir dir(local);
    // An empty path has to be caught separately, since QDir takes it as the current directory,
    // which exists and would be searched.
    if (local.isEmpty() || !dir.exists()) return kNone;
    for (qint16* f : ImportDatabases::AreaFlags()) *f = 0;

    QSet<QString> names;
    // Hidden and system files are asked for explicitly because QDir leaves them out by default.
    // Names are compared in upper case, so the names in the tests below must be written in upper
    // case too.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        names.insert(name.toUpper());
    auto has = [&names](const char* name) { return names.contains(QLatin1String(name)); };
    auto all = [&has](std::initializer_list<const char*> list) {
        for (const char* name : list)
            if (!has(name)) return false;
        return true;
    };

    // A complete set decides only the finding's text and whether the thorough check is offered;
    // the kind comes from the single files further down.
    if (all({"01BN.BN1", "02BN.BN1", "04BN.BN1", "07BN.BN1"})) {
        found = QStringLiteral("Brivon15xDataFound");
        chkThoroughCheck->show();
    }
    if (all({"SONGS.MDB", "SWEEPERS.MDB", "JINGLES.MDB", "MUSICPACKETS.MDB", "COMMERCIALS.MDB"})) {
        found = QStringLiteral("Brivon2DataFound");
        chkThoroughCheck->show();
    }
    int count = 0;
    qint16 kind = kNone;
    const DataFile brivon15[] = {
        {"01BN.BN1", &ImportSongs},      {"02BN.BN1", &ImportJingles},
        {"04BN.BN1", &ImportSpots},      {"05BN.BN1", &ImportPlaylists},
        {"07BN.BN1", &ImportSweepers},   {"09BN.BN1", &ImportForceClocks},
        {"RDSPROG.BVN", &ImportRDSText},
    };
    // One file is enough to set the kind, and only the areas whose files are present get their
    // flag.
    for (const DataFile& f : brivon15)
        if (has(f.name)) {
            *f.flag = 1;
            ++count;
            kind = kBrivon15;
        }
    const DataFile brivon2[] = {
        {"SONGS.MDB", &ImportSongs},        {"JINGLES.MDB", &ImportJingles},
        {"COMMERCIALS.MDB", &ImportSpots},  {"PLAYLISTS.MDB", &ImportPlaylists},
        {"SWEEPERS.MDB", &ImportSweepers},  {"BRIVON2GENERAL.MDB", &ImportInstantJingles},
        {"RDSPROGRAM.BVN", &ImportRDSText},
    };
    for (const DataFile& f : brivon2)
        if (has(f.name)) {
            *f.flag = 1;
            ++count;
            kind = kBrivon2;
        }
    // The 1.5 table has no file for instant jingles, so a flag raised by a BRIVON2GENERAL.MDB in
    // the same folder is taken back.
    if (found == QLatin1String("Brivon15xDataFound")) ImportInstantJingles = 0;
    // Covers a partial set: SONGS.MDB alone gives kBrivon2 with only the songs flag set, and this
    // text in place of the complete set's.
    if (count > 0 && found == QLatin1String("NoDatabaseFound"))
        found = QStringLiteral("DatabaseElementsFound");
    if (has("MEDIA.MDB")) {
        found = QStringLiteral("FoundKordelData");
        ImportSongs = 1;
        kind = kOtherProduct;
    }
    // Any one of these names is enough. The data sits in one main database instead of a file per
    // area, so no file names tell the areas apart and all flags are raised.
    if (has("BNTN1DB.MDB") || has("BNTN2DB-V1.MDB") || has("BNTN1DB-V1.MDB") ||
        has("BNTN1DB-V2.MDB")) {
        for (qint16* f : ImportDatabases::AreaFlags()) *f = 1;
        found = QStringLiteral("msgTessaronOneDatabaseFound");
        kind = kPreviousVersion;
    }
    description = LangText(found);
    return kind;
}

// The box is hidden first because CheckIfBackupExists only ever shows it; otherwise it would stay
// visible from the folder before.
void frmImportDatabaseWizard::txtDatabaseFolder_Change() {
    skipOnError(kHere, [&] { chkThoroughCheck->hide(); });
    QString description;
    skipOnError(kHere,
                [&] { m_kind = CheckIfBackupExists(txtDatabaseFolder->text(), description); });
    skipOnError(kHere, [&] {
        // Kinds without an importer enable the button as well; the start command is where the user
        // is told.
        if (m_kind > kNone) {
            lblFoundDatabase->setText(description);
            cmdStartSearch->setEnabled(true);
        } else {
            lblFoundDatabase->setText(LangText(QStringLiteral("NoValidDatabase")));
            cmdStartSearch->setEnabled(false);
        }
    });
}

void frmImportDatabaseWizard::cmdGetFile_Click() {
    skipOnError(kHere, [&] {
        const QString start = txtDatabaseFolder->text().isEmpty()
                                  ? QStringLiteral("C:\\Brivon Backups")
                                  : txtDatabaseFolder->text();
        const QString chosen = BrowseForFolder(0, QStringLiteral("Import Database"), start);
        // An empty answer leaves the box alone. Setting the text fires textChanged, so recognition
        // needs no call here.
        if (!chosen.isEmpty()) txtDatabaseFolder->setText(StoredPath::toStored(chosen));
    });
}

void frmImportDatabaseWizard::cmdStartSearch_Click() {
    using namespace ImportDatabases;
    const QString folder = txtDatabaseFolder->text();
    hide();
    skipOnError(kHere, [&] { SaveLastDir(kLastDirKey, withSeparator(folder)); });
    // The data sets without an importer are refused here, before anything is emptied.
    if (m_kind == kBrivon15) {
        ImportBrivon15Database(folder);
        return leave();
    }
    if (m_kind == kOtherProduct) {
        ShowMessageBox(LangText(QStringLiteral("msgNoImporterForData")), App::title(),
                       MsgIcon::Exclamation);
        return leave();
    }
    if (m_kind != kBrivon2 && m_kind != kPreviousVersion) return leave();

    QString tag;
    {
        // The inner block destroys the selection window before the import starts; only its tag is
        // kept.
        frmImportDatabaseWizard_Select select;
        select.exec();
        tag = select.tag();
    }
    // A tag of 2 leaves with nothing imported. A tag that is not a number converts to 0 and goes
    // on.
    if (tag.toInt() == 2) return leave();
    // The old data is read whole and its tables checked before anything is emptied; the import
    // run itself empties the day plans and clocks (Replace) in the same change as the areas.
    if (!sourcesReadable(folder)) {
        ShowMessageBox(LangText(QStringLiteral("msgImportFailure")), App::title(),
                       MsgIcon::Exclamation);
        return leave();
    }
    const bool failed = runImport(folder);
    if (failed) {
        // A run whose day plans could not be emptied has said so in its own message.
        if (!ImportRun::lastFailureShown())
            ShowMessageBox(LangText(QStringLiteral("msgImportFailure")) +
                               (ImportRun::lastFailure().isEmpty()
                                    ? QString()
                                    : QStringLiteral("\r\n\r\n") + ImportRun::lastFailure()),
                           App::title(), MsgIcon::Exclamation);
    } else
        ShowMessageBox(LangText(QStringLiteral("msgImportSuccess")), App::title(),
                       MsgIcon::Information);
    leave();
}

// The fallback is false here and true in runImport because the results read opposite ways: a fault
// must count as unreadable here and as failed there.
bool frmImportDatabaseWizard::sourcesReadable(const QString& folder) {
    const QString location = QStringLiteral("in frmImportDatabaseWizard.cmdStartSearch_Click ");
    const QString base = localFolder(folder);
    if (m_kind == kPreviousVersion)
        return guardedOr(location, false, [&] { return ImportDatabases::TN1SourceReadable(base); });
    return guardedOr(location, false,
                     [&] { return ImportDatabases::Brivon2SourcesReadable(base); });
}

bool frmImportDatabaseWizard::runImport(const QString& folder) {
    const QString location = QStringLiteral("in frmImportDatabaseWizard.cmdStartSearch_Click ");
    // The folder on this machine, without a trailing separator (the importers add the names).
    const QString base = localFolder(folder);
    if (m_kind == kPreviousVersion)
        return guardedOr(location, true, [&] { return ImportDatabases::ImportTN1Database(base); });
    return guardedOr(location, true, [&] { return ImportDatabases::ImportBrivon2Databases(base); });
}

void frmImportDatabaseWizard::cmdCancel_Click() { leave(); }

void frmImportDatabaseWizard::closeEvent(QCloseEvent* event) {
    // The event is refused so that Qt does not close the window itself; leave() does the hiding
    // and unloading in its own order.
    event->ignore();
    cmdCancel_Click();
}

// Each step is guarded separately, so trouble in one does not keep the control panel from coming
// back. Unloading stays last because the steps before it still use the window.
void frmImportDatabaseWizard::leave() {
    skipOnError(kHere, [&] { m_formEx.reset(); });
    skipOnError(kHere, [&] { hide(); });
    skipOnError(kHere, [&] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->setEnabled(true);
        panel->show();
    });
    UnloadWindow(this);
}

}  // namespace brivon
