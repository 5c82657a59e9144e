/*
 * Builds the dialog in which the user picks the areas to import and keeps the boxes and the flags
 * in ImportDatabases in step. The constructor reads each flag once to learn which areas are
 * absent, so the flags must be filled before the window is made. After that data goes the other
 * way: a click writes its flag at once, and Cancel does not undo it, so the caller has to go by
 * the tag. Form_Activate, run on show and on activation, greys the absent areas. OK, Cancel, the
 * close box and Escape all leave a tag behind.
 */
#include "import/frmImportDatabaseWizard_Select.h"

#include <QCloseEvent>
#include <QEvent>
#include <functional>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "import/ImportDatabases.h"
#include "platform/ui/Conversions.h"

namespace brivon {

namespace {

// Left, top, width and height in twips, keyed by the object names that the constructor sets, so a
// renamed control needs its entry renamed too. The two controls inside Frame1 count from the
// frame's corner, not the window's. cmdCancel ends at 6720 + 1440 = 8160, flush with Frame1 at 240
// + 7920.
constexpr ControlPlace kPlaces[] = {
    {"lblImportAnotherDatabaseTitle", {240, 120, 7920, 360}},
    {"lblSelectElements", {240, 600, 7920, 300}},
    {"chkSongs", {360, 1020, 3840, 300}},
    {"chkJingles", {360, 1380, 3840, 300}},
    {"chkSpots", {360, 1740, 3840, 300}},
    {"chkPlaylists", {360, 2100, 3840, 300}},
    {"chkSweepers", {360, 2460, 3840, 300}},
    {"chkForceClocks", {360, 2820, 3840, 300}},
    {"chkVoiceTracks", {360, 3180, 3840, 300}},
    {"chkInstantJingles", {4320, 1020, 3840, 300}},
    {"chkRDSText", {4320, 1380, 3840, 300}},
    {"chkEvents", {4320, 1740, 3840, 300}},
    {"chkAutoProgramScheduler", {4320, 2100, 3840, 300}},
    {"chkRebroadcastScheduler", {4320, 2460, 3840, 300}},
    {"chkMiscData", {4320, 2820, 3840, 300}},
    {"Frame1", {240, 3660, 7920, 1500}},
    {"chkReplaceDatabases", {240, 300, 7440, 300}},
    {"lblReplaceDatabaseHelp", {240, 660, 7440, 720}},
    {"cmdOK", {5160, 5340, 1440, 420}},
    {"cmdCancel", {6720, 5340, 1440, 420}},
};

}  // namespace

frmImportDatabaseWizard_Select::frmImportDatabaseWizard_Select() {
    setObjectName(QStringLiteral("frmImportDatabaseWizard_Select"));
    setWindowTitle(QStringLiteral("Import Database Wizard"));
    setModal(true);
    // An empty tag means no answer yet; closeEvent and reject test for it before they fill in "2".
    setProperty("Tag", QString());
    lblImportAnotherDatabaseTitle =
        new QLabel(QStringLiteral("Import From Another Database Wizard"), this);
    lblImportAnotherDatabaseTitle->setObjectName(QStringLiteral("lblImportAnotherDatabaseTitle"));
    QFont title = lblImportAnotherDatabaseTitle->font();
    title.setBold(true);
    lblImportAnotherDatabaseTitle->setFont(title);
    lblSelectElements = new QLabel(
        QStringLiteral("Select The Elements of The Database You Want To Restore:"), this);
    lblSelectElements->setObjectName(QStringLiteral("lblSelectElements"));

    auto box = [this](QWidget* parent, const char* name, const char* text) {
        auto* b = new QCheckBox(QString::fromLatin1(text), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);  // a fresh window offers every area
        return b;
    };
    chkSongs = box(this, "chkSongs", "Songs");
    chkJingles = box(this, "chkJingles", "Jingles");
    chkSpots = box(this, "chkSpots", "Spots (Commercials)");
    chkPlaylists = box(this, "chkPlaylists", "Playlists");
    chkSweepers = box(this, "chkSweepers", "Sweepers");
    chkForceClocks = box(this, "chkForceClocks", "Force Clocks");
    chkVoiceTracks = box(this, "chkVoiceTracks", "Voice Tracks");
    chkInstantJingles = box(this, "chkInstantJingles", "Instant Jingles");
    chkRDSText = box(this, "chkRDSText", "RDS Text Programs");
    chkEvents = box(this, "chkEvents", "Events");
    chkAutoProgramScheduler = box(this, "chkAutoProgramScheduler", "Auto Program Scheduler");
    chkRebroadcastScheduler = box(this, "chkRebroadcastScheduler", "Rebroadcast Scheduler");
    chkMiscData = box(this, "chkMiscData", "Misc Data (Users, Folder Presets)");
    Frame1 = new QGroupBox(QStringLiteral("Database replacement"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    chkReplaceDatabases = box(Frame1, "chkReplaceDatabases", "Replace existing databases");
    lblReplaceDatabaseHelp = new QLabel(
        QStringLiteral("If you check on the option, the existing databases will be overwritten. "
                       "Please note that all clocks and auto rotation tables will reset."),
        Frame1);
    lblReplaceDatabaseHelp->setObjectName(QStringLiteral("lblReplaceDatabaseHelp"));
    lblReplaceDatabaseHelp->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    using namespace ImportDatabases;
    // In the order the activation walks them.
    const std::pair<QCheckBox*, qint16*> areas[] = {
        {chkSongs, &AreaSongs},
        {chkJingles, &AreaJingles},
        {chkSpots, &AreaSpots},
        {chkPlaylists, &AreaPlaylists},
        {chkSweepers, &AreaSweepers},
        {chkForceClocks, &AreaForceClocks},
        {chkVoiceTracks, &AreaVoiceTracks},
        {chkInstantJingles, &AreaInstantJingles},
        {chkRDSText, &AreaRDSText},
        {chkEvents, &AreaEvents},
        {chkAutoProgramScheduler, &AreaAutoProgramScheduler},
        {chkRebroadcastScheduler, &AreaRebroadcastScheduler},
        {chkMiscData, &AreaMiscData},
    };
    // A flag of 0 at this moment marks the area as absent. The result is stored because a click
    // can write 0 later as well, and an area that the user merely unchecked must stay available.
    for (const auto& [b, flag] : areas) {
        m_areas.append({b, flag, *flag == 0});
        // setChecked does not emit clicked, so Form_Activate can clear a box without writing a
        // flag. Both pointers are captured by value, as the local table is gone when the click
        // comes.
        connect(b, &QCheckBox::clicked, this, [b, flag] { *flag = b->isChecked() ? 1 : 0; });
    }
    connect(chkReplaceDatabases, &QCheckBox::clicked, this,
            [this] { ReplaceDatabases = chkReplaceDatabases->isChecked() ? 1 : 0; });

    // The buttons and what they do.
    const std::pair<QPushButton*, void (frmImportDatabaseWizard_Select::*)()> buttons[] = {
        {cmdOK, &frmImportDatabaseWizard_Select::cmdOK_Click},
        {cmdCancel, &frmImportDatabaseWizard_Select::cmdCancel_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { std::invoke(handler, this); });

    setFixedSize(ui::twipsToPixels(8400), ui::twipsToPixels(5940));
    placeControls(this, kPlaces);
    skipOnError("frmImportDatabaseWizard_Select ", [&] { SetColors(this, false); });
    skipOnError("frmImportDatabaseWizard_Select ", [&] { ShowLocal(this); });
}

QString frmImportDatabaseWizard_Select::tag() const { return property("Tag").toString(); }

// Goes by the stored absent mark, not by the current flag. Running it again changes nothing
// further, which matters because showing and activating the window both call it.
void frmImportDatabaseWizard_Select::Form_Activate() {
    skipOnError("frmImportDatabaseWizard_Select.Form_Activate ", [&] {
        for (const Area& a : m_areas) {
            if (!a.absent) continue;
            a.box->setEnabled(false);
            a.box->setChecked(false);
        }
    });
}

void frmImportDatabaseWizard_Select::cmdOK_Click() {
    // Written again here because the clicked handler has run only if the user touched the box; an
    // untouched box is checked and must give 1 whatever the variable held before.
    ImportDatabases::ReplaceDatabases = chkReplaceDatabases->isChecked() ? 1 : 0;
    // Set before accept(), which emits accepted and finished, so a slot on either signal already
    // finds the answer.
    setProperty("Tag", QStringLiteral("1"));
    accept();
}

void frmImportDatabaseWizard_Select::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    reject();
}

// WindowActivate comes again whenever the user returns to the window from another one. The event
// is passed on in any case, since QDialog has its own work to do with it.
bool frmImportDatabaseWizard_Select::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

// Runs ahead of the base handler, so the absent areas are grey without waiting for the window to
// be activated.
void frmImportDatabaseWizard_Select::showEvent(QShowEvent* e) {
    Form_Activate();
    QDialog::showEvent(e);
}

// The close box (and Escape) answer as Cancel does, so the wizard never reads an empty tag.
void frmImportDatabaseWizard_Select::closeEvent(QCloseEvent* e) {
    if (tag().isEmpty()) setProperty("Tag", QStringLiteral("2"));
    QDialog::closeEvent(e);
}

}  // namespace brivon

namespace brivon {

// Escape gets here without a close event, so the tag is filled here as well as in closeEvent.
// Coming from cmdCancel_Click it is already "2", and an answer once given is never overwritten
// here.
void frmImportDatabaseWizard_Select::reject() {
    if (tag().isEmpty()) setProperty("Tag", QStringLiteral("2"));
    QDialog::reject();
}

}  // namespace brivon
