/*
 * Resets the database areas ticked in a window, driven by one table that ties each area's box to
 * the function that resets it. The constructor builds the boxes from that table, and Select All
 * and the Delete command walk it again, so a new area needs an entry there, a box member and a
 * place in the layout table. The Delete command asks first, runs the ticked resets one after
 * another behind a wait window, has the on-air events looked at again and reports the captions
 * that failed. Both Delete and Cancel bring the control panel back.
 */
#include "import/frmDeleteAll.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "import/ImportDatabases.h"
#include "onair/engine/OnAirServices.h"
#include "platform/ui/Conversions.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is deleted, which closing it does through
// WA_DeleteOnClose, so no stale pointer stays here.
QPointer<frmDeleteAll> g_instance;

constexpr char kLoad[] = "in Brivon01_Studio.frmDeleteAll.Form_Load ";
constexpr char kSetLang[] = "in Brivon01_Studio.frmDeleteAll.SetLang ";
constexpr char kDelete[] = "in Brivon01_Studio.frmDeleteAll.cmdDelete_Click ";
constexpr char kCancel[] = "in Brivon01_Studio.frmDeleteAll.cmdCancel_Click ";

// The areas in the order they are reset: the songs first, the playlists last.
struct Area {
    // A pointer to member lets the table be constant: each window finds its own box with
    // this->*box.
    QCheckBox* frmDeleteAll::* box;
    // Becomes the box's object name and has to equal its entry in kPlaces.
    const char* name;
    const char* caption;
    // False puts the area's caption on the failed list. The lambdas below capture nothing, which
    // is what lets them convert to this plain function pointer.
    bool (*reset)(bool restore);
};

// Force Clocks and Playlists ignore the restore flag, so the restore box changes nothing for these
// two. The order here is also the order in which failed captions are listed.
const Area kAreas[] = {
    {&frmDeleteAll::chkSongs, "chkSongs", "Songs",
     [](bool r) { return ImportDatabases::ClearSongsDatabase(r, r); }},
    {&frmDeleteAll::chkJingles, "chkJingles", "Jingles",
     [](bool r) { return ImportDatabases::ClearJinglesDatabase(r, r); }},
    {&frmDeleteAll::chkAdds, "chkAdds", "Spots",
     [](bool r) { return ImportDatabases::ClearSpotsDatabase(r, r); }},
    {&frmDeleteAll::chkEvents, "chkEvents", "Events",
     [](bool r) { return ImportDatabases::ClearEventsDatabase(r, r); }},
    {&frmDeleteAll::chkSweepers, "chkSweepers", "Sweepers",
     [](bool r) { return ImportDatabases::ClearSweepersDatabase(r, r); }},
    {&frmDeleteAll::chkVoiceTracks, "chkVoiceTracks", "Voice Tracks",
     [](bool r) { return ImportDatabases::ClearVoiceTracksDatabase(r, r); }},
    {&frmDeleteAll::chkInstantJinglesPresets, "chkInstantJinglesPresets", "Instant Jingles",
     [](bool r) { return ImportDatabases::ClearInstantJinglesDatabase(r, r); }},
    {&frmDeleteAll::chkForceClocks, "chkForceClocks", "Force Clocks",
     [](bool) { return ImportDatabases::ClearForceClocks(); }},
    {&frmDeleteAll::chkAudioFilePresets, "chkAudioFilePresets", "Audio File Folder Presets",
     [](bool r) { return ImportDatabases::ClearFolderPresets(r, r); }},
    {&frmDeleteAll::chkSpotsPresets, "chkSpotsPresets", "Spots Scheduling Presets",
     [](bool r) { return ImportDatabases::ClearSpotPresets(r, r); }},
    {&frmDeleteAll::chkAutoProgramScheduler, "chkAutoProgramScheduler", "Auto Program Scheduler",
     [](bool r) { return ImportDatabases::ClearSchedulerDatabase(r, r); }},
    {&frmDeleteAll::chkRebroadcastScheduler, "chkRebroadcastScheduler", "Rebroadcast Scheduler",
     [](bool r) { return ImportDatabases::ClearRebroadcastSchedule(r, r); }},
    {&frmDeleteAll::chkPlaylists, "chkPlaylists", "Playlists",
     [](bool) { return ImportDatabases::ClearPlaylistsDatabase(); }},
};

// Two columns of area boxes under the heading, the restore box and the buttons below.
constexpr int kW = 6600;
constexpr int kH = 4920;
// Seven boxes fill the left column before the right one begins: index 8 gives column 1, row 1, so
// x = 240 + 3120 = 3360 and y = 600 + 360 = 960.
constexpr TwipsRect areaPlace(int i) { return {240 + (i / 7) * 3120, 600 + (i % 7) * 360, 3000, 300}; }

const ControlPlace kPlaces[] = {
    {"lblSelectCategories", {240, 120, 6120, 360}},
    {"chkSongs", areaPlace(0)},
    {"chkJingles", areaPlace(1)},
    {"chkAdds", areaPlace(2)},
    {"chkEvents", areaPlace(3)},
    {"chkSweepers", areaPlace(4)},
    {"chkVoiceTracks", areaPlace(5)},
    {"chkInstantJinglesPresets", areaPlace(6)},
    {"chkForceClocks", areaPlace(7)},
    {"chkAudioFilePresets", areaPlace(8)},
    {"chkSpotsPresets", areaPlace(9)},
    {"chkAutoProgramScheduler", areaPlace(10)},
    {"chkRebroadcastScheduler", areaPlace(11)},
    {"chkPlaylists", areaPlace(12)},
    {"chkRestoreDefaultDatabase", {240, 3240, 6120, 300}},
    {"cmdCheckAll", {240, 4200, 1680, 420}},
    {"cmdOK", {3360, 4200, 1440, 420}},
    {"cmdCancel", {4920, 4200, 1440, 420}},
};

void showControlPanel() {
    if (frmGen_ControlPanel* panel = frmGen_ControlPanel::instance()) panel->show();
}

}  // namespace

frmDeleteAll* frmDeleteAll::instance() { return windowInstance(g_instance); }
bool frmDeleteAll::loaded() { return isLoaded(g_instance); }

void frmDeleteAll::open() {
    frmDeleteAll* w = instance();
    w->show();
    w->raise();
    w->activateWindow();
}

frmDeleteAll::frmDeleteAll() {
    setObjectName(QStringLiteral("frmDeleteAll"));
    setWindowTitle(QStringLiteral("Reset Databases"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        return l;
    };
    auto box = [this](const char* name, const char* text) {
        auto* b = new QCheckBox(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    lblSelectCategories =
        label("lblSelectCategories", "Select the databases you want to reset....");
    // Sets the area box members through the table; SetLang and areaBoxes dereference them, so this
    // has to come before either is called.
    for (const Area& a : kAreas) this->*a.box = box(a.name, a.caption);
    chkRestoreDefaultDatabase =
        box("chkRestoreDefaultDatabase", "Restore default database categories");
    cmdCheckAll = button("cmdCheckAll", "Select All");
    cmdOK = button("cmdOK", "Delete");
    cmdCancel = button("cmdCancel", "Cancel");
    setFixedSize(ui::twipsToPixels(kW), ui::twipsToPixels(kH));
    placeControls(this, kPlaces);

    connect(cmdCheckAll, &QPushButton::clicked, this, [this] { checkAll(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { deleteTicked(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancel(); });
    skipOnError(kLoad, [&] { SetColors(this, false); });
    skipOnError(kLoad, [&] { ShowLocal(this); });
    SetLang();
}

// Translates five controls; the other boxes keep the captions given by the constructor. The text
// set here is also what deleteTicked lists when that area fails.
void frmDeleteAll::SetLang() {
    skipOnError(kSetLang, [&] {
        lblSelectCategories->setText(LangText(QStringLiteral("lblSelectCategories")));
        chkSongs->setText(LangText(QStringLiteral("Songs")));
        chkAdds->setText(LangText(QStringLiteral("Commercials")));
        cmdCheckAll->setText(LangText(QStringLiteral("SelectAll")));
        chkPlaylists->setText(LangText(QStringLiteral("cmdPlaylistsDatabase")));
    });
}

// The restore box is not in kAreas, so Select All leaves it as the user set it.
QList<QCheckBox*> frmDeleteAll::areaBoxes() const {
    QList<QCheckBox*> boxes;
    for (const Area& a : kAreas) boxes << this->*a.box;
    return boxes;
}

void frmDeleteAll::checkAll() {
    for (QCheckBox* b : areaBoxes()) b->setChecked(true);
}

QStringList frmDeleteAll::deleteTicked() {
    QStringList failed;
    const int answer =
        ShowMessageBox(LangText(QStringLiteral("SureToDeleteAll")), App::title(), MsgIcon::Critical,
                       MsgButtons::YesNo);
    // Any answer but Yes leaves the databases untouched and hides the window with its ticks kept;
    // the empty list returned then means that nothing ran.
    if (answer != kMsgYes) {
        hide();
        showControlPanel();
        return failed;
    }
    guarded(kDelete, [&] {
        QCoreApplication::processEvents();
        frmWait_Alone::instance()->show();
        // The resets run on this thread and hold up painting, so the wait window has to be drawn
        // before the first one starts.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Read once before the loop, so one choice holds for the whole run.
        const bool restore = chkRestoreDefaultDatabase->isChecked();
        for (const Area& a : kAreas) {
            if (!(this->*a.box)->isChecked()) continue;
            // Stays false when the reset is left by an error before it returns a value, so such an
            // area counts as failed. The inner guarded call is there per area, apart from the one
            // around the whole run.
            bool done = false;
            guarded(kDelete, [&] { done = a.reset(restore); });
            if (!done) failed << (this->*a.box)->text();
        }
        // Events and breaks the resets removed leave the studio's list of coming events.
        auto& events = onair::onAirServices().events;
        // Both entries are tested before the call because they may be unset.
        if (events.CheckPendingEvent) events.CheckPendingEvent();
        if (events.RefreshEventWindow) events.RefreshEventWindow();
    });
    // Stands outside the guarded block so that the wait window is also hidden after a run that
    // broke off; the loaded() test avoids making one just to hide it.
    if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    if (failed.isEmpty()) {
        ShowMessageBox(LangText(QStringLiteral("DeleteSuccess")), App::title(),
                       MsgIcon::Information);
    } else {
        ShowMessageBox(LangText(QStringLiteral("msgResetFailedAreas")) + QStringLiteral("\r\n") +
                           failed.join(QStringLiteral("\r\n")),
                       App::title(), MsgIcon::Exclamation);
    }
    hide();
    showControlPanel();
    return failed;
}

// Closing deletes the window, unlike the hide() after a run, so the next opening starts with a new
// window and no ticks.
void frmDeleteAll::cancel() {
    skipOnError(kCancel, [&] {
        showControlPanel();
        close();
    });
}

}  // namespace brivon
