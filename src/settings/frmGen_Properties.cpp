// The settings window itself: its controls and pages, the load sequence, the navigation between
// the pages, the OK, Cancel, Apply and restore commands and the windows opened from here.
#include "settings/frmGen_Properties.h"

#include <QApplication>
#include <QCloseEvent>

#include "audio/frmGen_Properties_SoundBuffers.h"
#include "audio/frmStudio_Compressor.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModule.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/StudioModes.h"
#include "onair/panels/frmGen_Properties_FunctionKeys.h"
#include "onair/window/frmStudio.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

// Becomes null by itself when the window is destroyed, so instance and loaded never look at a
// stale address.
QPointer<frmGen_Properties> g_instance;

constexpr char kWhere[] = "in Brivon01_Studio.frmGen_Properties.";
// One label for all skipped failures of this window; reported ones name their procedure through
// location instead.
constexpr char kSkip[] = "frmGen_Properties";

// Builds the text that tells a report where it came from: "Form_Load" gives "in
// Brivon01_Studio.frmGen_Properties.Form_Load ", with the closing blank included.
QString location(const char* procedure) {
    return QLatin1String(kWhere) + QLatin1String(procedure) + QLatin1Char(' ');
}

// The pages: bar button, caption key, page key, frame.
struct Page {
    // Serves twice: as the key SetLang translates and, until SetLang has run, as the text on the
    // bar button.
    const char* captionKey;
    // The name ShowFrame is called with; it is compared as a whole and with letter case.
    const char* key;
    // Object name of the page's frame. buildControls creates the frame under it and ShowFrame
    // finds it again by it.
    const char* frame;
};
// The position in this table is the position on the bar: index 2 belongs to button BB_3 and frame
// frCommercials. Loops over the pages run to 5 and BB_Buttons is filled by the same index, so a
// new page needs those changed as well.
constexpr Page kPages[] = {
    {"GeneralOptions", "propGen", "frGeneral"},       {"Playback", "propMix", "frPlayback"},
    {"lblBehavior", "propComs", "frCommercials"},     {"Logs&Paths", "propLogs", "frLogs"},
    {"RemoteStations", "propStations", "frStations"},
};
// Shared by all five page frames, which is why they have no row in kPlaces. In twips the page
// starts at 1830, just right of the bar's edge at 120 + 1695 = 1815, and ends at 960 + 6420 =
// 7380, level with the bar's lower edge and above the buttons at 7500.
constexpr TwipsRect kPageRect{1830, 960, 9960, 6420};

// Every control of the design, containers before their contents; tab pages' controls are
// relative to the tab page.
constexpr ControlPlace kPlaces[] = {
    // The bar is as wide as "Brivon Behaviour" in DejaVu needs, up to the pages' edge.
    {"BB", {120, 120, 1695, 7260}},
    {"BB_Group", {0, 0, 1695, 390}},
    {"BB_1", {15, 480, 1665, 840}},
    {"BB_2", {15, 1380, 1665, 840}},
    {"BB_3", {15, 2280, 1665, 840}},
    {"BB_4", {15, 3180, 1665, 840}},
    {"BB_5", {15, 4080, 1665, 840}},
    {"cmdRestoreDefault", {1830, 7500, 3300, 450}},
    {"cmdOK", {7680, 7500, 1980, 450}},
    {"cmdCancelGraphic", {9780, 7500, 1980, 450}},

    // General options: the page and its four tabs.
    {"lblGeneralOptionsTitle", {0, 0, 9960, 420}},
    {"tabGeneral", {0, 480, 9960, 5940}},
    {"lblNoSettingsWorkstation", {240, 120, 9300, 300}},
    {"frmAutoStart", {240, 480, 9300, 1800}},
    {"optAutoMode(0)", {240, 360, 3600, 330}},
    {"optAutoMode(1)", {240, 780, 3600, 330}},
    {"optAutoMode(2)", {240, 1200, 3600, 330}},
    {"lblAutoModeInstruct", {4080, 360, 5000, 1200}},
    {"chkLoadAutomatically", {240, 2520, 9300, 330}},
    {"StationDisplayName", {240, 3120, 3000, 330}},
    {"txtStationName", {3360, 3090, 5000, 330}},

    {"lblLanguage", {240, 300, 1900, 330}},
    {"cboLanguage", {2220, 270, 3600, 330}},
    {"cmdApply", {6060, 210, 1800, 450}},
    {"lblScript", {240, 780, 1900, 330}},
    {"cboCharset", {2220, 750, 3600, 330}},
    {"lblMustApplySettings", {240, 1260, 9300, 480}},
    {"frDisplayFonts", {240, 1860, 9300, 2880}},
    {"lblGeneralFonts", {240, 420, 2400, 330}},
    {"lblFont", {2760, 420, 4320, 330}},
    {"cmdPickFonts(0)", {7320, 360, 1500, 420}},
    {"lblStudioFonts", {240, 960, 2400, 330}},
    {"lblFontStudio", {2760, 960, 4320, 330}},
    {"cmdPickFonts(1)", {7320, 900, 1500, 420}},
    {"lblDigitFonts", {240, 1500, 2400, 330}},
    {"lblFontDigits", {2760, 1500, 4320, 330}},
    {"cmdPickFonts(2)", {7320, 1440, 1500, 420}},
    {"lblStudioFontsSetInLanguageFile", {240, 2040, 8700, 660}},

    {"frStudioLook", {120, 120, 4680, 2580}},
    {"lblStudioLogo", {120, 330, 4400, 300}},
    {"txtPictureFilename", {120, 660, 3840, 330}},
    {"cmdStudioLogoFile", {4020, 660, 540, 330}},
    {"imgStudioPicture", {120, 1080, 4440, 1380}},
    {"frReportsLogo", {120, 2820, 4680, 2580}},
    {"lblReportsLogoHelp", {120, 330, 4400, 300}},
    {"txtReportsLogoFilename", {120, 660, 3840, 330}},
    {"cmdReportsLogoFile", {4020, 660, 540, 330}},
    {"imgReportsBitmap", {120, 1080, 4440, 1380}},
    {"frColors", {4920, 120, 4920, 5280}},

    {"chkQuickLoader", {240, 180, 9300, 330}},
    {"chkIntelifader", {240, 540, 9300, 330}},
    {"chkInstantSearch", {240, 900, 9300, 330}},
    {"chkSuppressErrors", {240, 1260, 9300, 330}},
    {"chkAllowStudioSeek", {240, 1620, 9300, 330}},
    {"lblAutoCueNewFiles", {240, 2160, 9300, 330}},
    {"optNever", {240, 2580, 1800, 330}},
    {"optAsk", {2160, 2580, 1800, 330}},
    {"optAlways", {4080, 2580, 1800, 330}},
    {"cmdAutoCueOptions", {6120, 2520, 1800, 450}},

    // Playback.
    {"lblPlaybackTitle", {0, 0, 9960, 420}},
    {"lblPlaybackSystemDriver", {120, 570, 3000, 330}},
    {"cboSystemDriver", {3240, 540, 3600, 330}},
    {"frPlayBackCard", {120, 1020, 9720, 1320}},
    {"lblMainPlaybackOutput", {120, 390, 2880, 330}},
    {"cboMainSoundCards", {3120, 360, 6360, 330}},
    {"lblSecondCard", {120, 840, 2880, 330}},
    {"cboSoundCards", {3120, 810, 6360, 330}},
    {"lblFadeOutSpeed", {120, 2490, 6000, 330}},
    {"txtMixSpeed", {6240, 2460, 900, 330}},
    {"UpDown2", {7140, 2460, 270, 330}},
    {"lblMixAccuracy", {120, 2880, 6000, 330}},
    {"txtMixAccuracy", {6240, 2850, 900, 330}},
    {"updMixAccuracy", {7140, 2850, 270, 330}},
    {"lblSwMixSpeed", {120, 3270, 6000, 330}},
    {"txtSwMixSpeed", {6240, 3240, 900, 330}},
    {"UpDown1", {7140, 3240, 270, 330}},
    {"lblMusicVolumeOnMix", {120, 3660, 6000, 330}},
    {"txtswMixVolume", {6240, 3630, 900, 330}},
    {"updswMixVolume", {7140, 3630, 270, 330}},
    {"lblDefaultVolume", {120, 4050, 6000, 330}},
    {"txtDefaultVolume", {6240, 4020, 900, 330}},
    {"updVolume", {7140, 4020, 270, 330}},
    {"cmdSetDefaultVolume", {7560, 3990, 1200, 390}},
    {"chkDisableTracks", {120, 4470, 9600, 330}},
    {"chkVBR", {120, 4830, 9600, 330}},
    {"frPreloading", {120, 5280, 3600, 960}},
    {"chkPreLoad", {120, 420, 3360, 330}},
    {"frOutputCompressor", {3840, 5280, 3000, 960}},
    {"cmdModifyCompressor", {120, 390, 2760, 450}},
    {"cmdSetBuffers", {6960, 5670, 2880, 450}},

    // Behaviour: the page and its six tabs.
    {"lblBehavior", {0, 0, 9960, 420}},
    {"tabBehaviour", {0, 480, 9960, 5940}},
    {"chkDeleteSongForEver", {240, 240, 6000, 330}},
    {"cmdStudioFunctionKeys", {6360, 180, 3300, 450}},
    {"frAutoMode", {240, 780, 9420, 900}},
    {"lblAutoPut", {120, 390, 6600, 330}},
    {"txtAutoPut", {6840, 360, 900, 330}},
    {"updAutoPutTracks", {7740, 360, 270, 330}},
    {"updAutoPut", {8040, 360, 270, 330}},
    {"frHistoryWindow", {240, 1800, 4620, 960}},
    {"lblLastTracks", {120, 420, 2880, 330}},
    {"txtHistoryMemory", {3060, 390, 900, 330}},
    {"updHistoryMemory", {3960, 390, 270, 330}},
    {"frCheckPendingEvents", {5040, 1800, 4620, 960}},
    {"lblPendingEventsDesc", {120, 420, 2880, 330}},
    {"txtPendingEvents", {3060, 390, 900, 330}},
    {"UpDownPending", {3960, 390, 270, 330}},

    {"lblNewlyAddedSongs", {240, 270, 6600, 330}},
    {"txtNewlyAddedSongs", {6960, 240, 900, 330}},
    {"updNewlyAddedSongs", {7860, 240, 270, 330}},
    {"lblNewlyAddedSongsHelp", {240, 630, 9300, 330}},
    {"frID3Updating", {240, 1140, 9420, 900}},
    {"chkAutoUpdateID3", {120, 420, 9000, 330}},
    {"lblSongsWentToRules", {240, 2220, 9300, 660}},

    {"frComAutoMode", {240, 180, 9420, 2280}},
    {"lblAutoCommercialBreak", {120, 420, 7200, 330}},
    {"txtScheduleAutoComEarlier", {7440, 390, 900, 330}},
    {"updScheduleComsEarlier", {8340, 390, 270, 330}},
    {"lblStopSong", {120, 840, 7200, 330}},
    {"txtStopSong", {7440, 810, 900, 330}},
    {"updStopSong", {8340, 810, 270, 330}},
    {"lblDiakopi", {120, 1260, 7200, 330}},
    {"txtDiakopi", {7440, 1230, 900, 330}},
    {"UpDiakopi", {8340, 1230, 270, 330}},
    {"chkGenPropSlowFade", {120, 1740, 9000, 330}},
    {"frOnlyCommercials", {240, 2580, 9420, 1500}},
    {"lblOnlyComDialogue", {120, 360, 7200, 600}},
    {"txtWarnForCommercials", {7440, 420, 900, 330}},
    {"updWarnForCommercials", {8340, 420, 270, 330}},
    {"chkCommercialEndWarning", {120, 1050, 9000, 330}},

    {"chkUserChangeRebroadcast", {240, 240, 9300, 330}},
    {"frRebroadcastManualMode", {240, 720, 9420, 1500}},
    {"lblRebLineHelp", {120, 420, 4200, 330}},
    {"cboLineList", {4440, 390, 4200, 330}},
    {"chkPlaySpotsInRebroadcast", {120, 900, 9000, 330}},

    {"chkModifyLive", {240, 240, 9300, 330}},
    {"chkPlayEventsInLive", {240, 720, 9300, 330}},

    {"chkModifyAutoMode", {240, 240, 9300, 330}},
    {"frAutoModeSettings", {240, 720, 9420, 1320}},
    {"chkPlaySpotsInAuto", {120, 420, 9000, 330}},
    {"chkPlayRebroadcastInAuto", {120, 840, 9000, 330}},

    // Logs and paths.
    {"lblLogFilesTitle", {0, 0, 9960, 420}},
    {"frLogsKeeping", {0, 540, 9960, 2520}},
    {"chkKeepBroadcastLog", {120, 360, 4700, 330}},
    {"chkLogDebugInfo", {120, 720, 4700, 330}},
    {"chkLogUserActions", {120, 1080, 4700, 330}},
    {"chkLogCommercials", {5040, 360, 4700, 330}},
    {"chkLogJinglesBroadcast", {5040, 720, 4700, 330}},
    {"chkLogSpecialSongs", {5040, 1080, 4700, 330}},
    {"lblMonthsLogHelp", {120, 1620, 6600, 330}},
    {"txtMonthsLog", {6840, 1590, 900, 330}},
    {"updMonthsLog", {7740, 1590, 270, 330}},
    {"frmInitialPaths", {0, 3180, 9960, 1020}},
    {"lblVoiceTracks", {120, 450, 3000, 330}},
    {"txtBrowseVoiceTracks", {3240, 420, 5940, 330}},
    {"cmdBrowseCommercials", {9240, 420, 540, 330}},
    {"frmLogs", {0, 4320, 9960, 1620}},
    {"lblLogsPath", {120, 450, 3000, 330}},
    {"txtLogsPath", {3240, 420, 5940, 330}},
    {"cmdLogsPath", {9240, 420, 540, 330}},
    {"cmdCustomizeSpecialSongsOutput", {120, 960, 4740, 450}},
    {"cmdCustomizeSpecialSongsOutput2", {5040, 960, 4740, 450}},

    // Remote stations.
    {"lblStationsTitle", {0, 0, 9960, 420}},
    {"grdStations", {0, 540, 9960, 3900}},
    {"cmdStationAdd", {0, 4560, 1800, 450}},
    {"cmdStationDelete", {1920, 4560, 1800, 450}},
    {"frAutoConnect", {0, 5160, 9960, 1080}},
    {"chkAutoConnect", {120, 450, 3720, 330}},
    {"cboStationAutoConnect", {3960, 420, 5760, 330}},
};

// The colour buttons in the order of the colours frame: button, swatch, label, caption.
struct ColourRow {
    // The name command matches a click against and then hands to colorButton_Click.
    const char* button;
    const char* swatch;
    const char* label;
    const char* caption;
};
// The names within a row do not follow one pattern: cmdClrGeneralStudioBackGround goes with
// shClrListsBackGround. A swatch or label therefore has to be looked up here and cannot be derived
// from the button's name. The order of the rows is also the order from top to bottom in the
// colours frame.
constexpr ColourRow kColours[] = {
    {"cmdClrGeneralListsForeground", "shClrGeneralListsForeground", "lblClrGeneralListsForeground",
     "General > Lists Text Color"},
    {"cmdClrGeneralStudioBackGround", "shClrListsBackGround", "lblClrListsBackGround",
     "General > Lists Background"},
    {"cmdClrStudioBackround", "shClrStudioBackround", "lblStudioBgColor",
     "Studio Background Color"},
    {"cmdClrStudioMainText", "shClrStudioMainText", "lblStudioMainText", "Studio Main Text Color"},
    {"cmdClrStudioSecondaryButtons", "shClrStudioSecondaryButtons", "lblStudSecColor",
     "Studio Secondary Text Color"},
    {"cmdClrStudioMainButtons", "shClrStudioMainButtons", "lblStudioMainButtonColor",
     "Studio Main Buttons Color"},
    {"cmdClrBgBottom", "shClrBgBottom", "lblClrBgBottom", "Background Bottom Color"},
    {"cmdClrBgTop", "shClrBgTop", "lblClrBgTop", "Background Top Color"},
    {"cmdClrGroupTitle", "shClrGroupTitle", "lblClrGroupTitleColor", "Group Title Color"},
    {"cmdClrGeneralScreensButtons", "shClrGeneralScreensButtons", "lblClrGenScreensButtonColor",
     "General Screens Button Color"},
    {"cmdClrGeneralScreensTextColor", "shClrGeneralScreensTextColor", "lblClrGenScreensText",
     "General Screens Text Color"},
    {"cmdClrGeneralScreensBackground", "shClrGeneralScreensBackground", "lblClrGenScreensBg",
     "General Screens Background"},
};

// The up-downs: name, box, step, range of the arrows.
struct UpDownRow {
    const char* name;
    // The box must already exist when buildControls reaches its row, because the arrows are
    // attached to it and share its parent.
    const char* box;
    int step;
    int low;
    int high;
};
// Limits and steps are in the unit of the box. For txtswMixVolume the arrows go 30, 40 and so on
// up to 100, eight values in all. txtAutoPut has two rows with different upper limits, 50 and 20;
// buildControls hides the second pair of arrows.
constexpr UpDownRow kUpDowns[] = {
    {"UpDownPending", "txtPendingEvents", 1, 5, 60},
    {"updHistoryMemory", "txtHistoryMemory", 1, 5, 1000},
    {"updAutoPutTracks", "txtAutoPut", 1, 6, 50},
    {"updAutoPut", "txtAutoPut", 1, 6, 20},
    {"UpDiakopi", "txtDiakopi", 1, 0, 360},
    {"updStopSong", "txtStopSong", 1, 0, 360},
    {"updScheduleComsEarlier", "txtScheduleAutoComEarlier", 1, 0, 5},
    {"updWarnForCommercials", "txtWarnForCommercials", 1, 0, 5},
    {"updNewlyAddedSongs", "txtNewlyAddedSongs", 1, 1, 1000},
    {"updMonthsLog", "txtMonthsLog", 1, 1, 999},
    {"updswMixVolume", "txtswMixVolume", 10, 30, 100},
    {"UpDown1", "txtSwMixSpeed", 100, 100, 5000},
    {"updMixAccuracy", "txtMixAccuracy", 100, 100, 1200},
    {"UpDown2", "txtMixSpeed", 100, 100, 5000},
    {"updVolume", "txtDefaultVolume", 1, 50, 100},
};

// Scales the font the label already has, so headings follow the general font: 10 points become 13.
QFont headingFont(const QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    return f;
}

}  // namespace

frmGen_Properties* frmGen_Properties::instance() { return windowInstance(g_instance); }
bool frmGen_Properties::loaded() { return isLoaded(g_instance); }

// Serves the first opening as well as the return to a window that was hidden, as
// cmdStudioFunctionKeys_Click does, or lies behind others; hence show, raise and activate
// together.
void frmGen_Properties::Open() {
    frmGen_Properties* w = instance();
    w->show();
    w->raise();
    w->activateWindow();
}

// The three replaceable actions are set before anything can call them. formLoad comes last,
// because it places, translates and fills controls that must exist by then.
frmGen_Properties::frmGen_Properties() {
    setObjectName(QStringLiteral("frmGen_Properties"));
    setWindowTitle(QStringLiteral("Brivon Properties"));
    // Closing alone must not delete the object; leaveToControlPanel unloads it explicitly as its
    // last step.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Kept as a callable member, so cmdOK_Click and cmdApply_Click end the program through
    // whatever is stored here. The first argument closes the studio, the second starts the program
    // again.
    terminateProgram = [](bool closeStudio, bool restart) {
        TerminateProgram(closeStudio, restart);
    };
    // Does nothing while the studio is not loaded, so changing a setting does not reach for a
    // window that is not there.
    loadStudioLogo = [] {
        if (onair::frmStudio::loaded()) onair::studioModes().LoadLogo();
    };
    // Has the same condition as the logo action, which lets cmdOK_Click call it without asking
    // whether the studio is open.
    setMonitorBuffers = [] {
        if (onair::frmStudio::loaded()) onair::frmStudio::instance()->engine().SetMonitorBuffers();
    };
    buildControls();
    buildOptionSteps();
    formLoad();
}

frmGen_Properties::~frmGen_Properties() = default;

// Creates all the controls and leaves nearly all geometry to placeControls in formLoad. Frames
// come before their pages, pages before the up-downs, since each step uses widgets made by the one
// before it.
void frmGen_Properties::buildControls() {
    // Buttons made here share one route: the click passes the object name to command, which picks
    // the handler. A new button therefore needs a row in the table there, or its click has no
    // effect.
    auto button = [this](QWidget* parent, const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
        return b;
    };
    BB = new QFrame(this);
    BB->setObjectName(QStringLiteral("BB"));
    BB->setProperty("TypeName", QStringLiteral("ButtonBar"));
    BB->setFrameShape(QFrame::StyledPanel);
    BB->setAutoFillBackground(true);
    BB_Group = new QLabel(QStringLiteral("Options"), BB);
    BB_Group->setObjectName(QStringLiteral("BB_Group"));
    BB_Group->setAlignment(Qt::AlignCenter);
    BB_Group->setProperty("Tag", QStringLiteral("NOCOLOR"));
    BB_Group->setStyleSheet(QStringLiteral("background-color: #3c5a82; color: white;"));
    // The index is captured by value, so each button keeps its own page number after the loop has
    // ended. Bar buttons go straight to ShowFrame and do not pass through command.
    for (int i = 0; i < 5; ++i) {
        auto* b = new ui::EnhancedButton(QString::fromLatin1(kPages[i].captionKey), BB);
        b->setObjectName(QStringLiteral("BB_%1").arg(i + 1));
        b->setProperty("Tag", QStringLiteral("NOCOLOR"));
        // Option buttons keep a pressed state, which ShowFrame sets to 1 for the open page and to
        // 0 for the others.
        b->setKind(ui::EnhancedButton::Kind::Option);
        b->setOptionGroup(1);
        connect(b, &QAbstractButton::clicked, this, [this, i] {
            guarded(location("BB_ItemClick"), [&] { ShowFrame(QLatin1String(kPages[i].key)); });
        });
        BB_Buttons[size_t(i)] = b;
    }
    // The frames start hidden, so no page shows up before formLoad asks ShowFrame for the first
    // one.
    for (const Page& p : kPages) {
        auto* f = new QFrame(this);
        f->setObjectName(QLatin1String(p.frame));
        f->hide();
    }
    // Fills the typed members from the frames just created by name. The page builders below use
    // these members as parents, so the lookups cannot move after them.
    frGeneral = control<QFrame>(QStringLiteral("frGeneral"));
    frPlayback = control<QFrame>(QStringLiteral("frPlayback"));
    frCommercials = control<QFrame>(QStringLiteral("frCommercials"));
    frLogs = control<QFrame>(QStringLiteral("frLogs"));
    frStations = control<QFrame>(QStringLiteral("frStations"));

    buildGeneralPage();
    buildPlaybackPage();
    buildBehaviourPage();
    buildLogsPage();
    buildStationsPage();

    cmdRestoreDefault = button(this, "cmdRestoreDefault", "Restore default settings");
    cmdOK = button(this, "cmdOK", "OK");
    cmdCancelGraphic = button(this, "cmdCancelGraphic", "Cancel");

    // Runs after the page builders, because each row looks up a box they created.
    for (const UpDownRow& u : kUpDowns) {
        auto* box = control<QLineEdit>(QLatin1String(u.box));
        // Box and arrows share a parent because their places are relative to the same container:
        // txtMixSpeed ends at 6240 + 900 = 7140, exactly where UpDown2 begins.
        auto* arrows = new ui::UpDown(box->parentWidget());
        arrows->setObjectName(QLatin1String(u.name));
        arrows->setBuddy(box);
        arrows->setRange(u.low, u.high);
        arrows->setIncrement(u.step);
    }
    // The Part's second arrows of the same box would step it within another range: one is shown.
    control(QStringLiteral("updAutoPut"))->hide();

    // Takes the first label that is a direct child of the page. This works because each page
    // builder creates its title before any other label on the frame; a label added ahead of it
    // would get the large font instead.
    for (const QWidget* page : {static_cast<QWidget*>(frGeneral), static_cast<QWidget*>(frPlayback),
                                static_cast<QWidget*>(frCommercials), static_cast<QWidget*>(frLogs),
                                static_cast<QWidget*>(frStations)})
        if (auto* heading = page->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            heading->setFont(headingFont(heading));
}

namespace {

// The object name given here and in the helpers below is what ties a control to its row in
// kPlaces, so both have to be renamed together. Texts are read as UTF-8, names as Latin-1.
QLabel* makeLabel(QWidget* parent, const char* name, const char* text, bool wrap = false) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(wrap);
    return l;
}
QCheckBox* makeCheck(QWidget* parent, const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}
QLineEdit* makeBox(QWidget* parent, const char* name) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
QComboBox* makeList(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}
QGroupBox* makeGroup(QWidget* parent, const char* name, const char* title) {
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    g->setObjectName(QLatin1String(name));
    return g;
}
QRadioButton* makeOption(QWidget* parent, const char* name, const char* text) {
    auto* o = new QRadioButton(QString::fromUtf8(text), parent);
    o->setObjectName(QLatin1String(name));
    return o;
}
// The page is created without a parent; addTab hands it to the tab widget, which owns it from then
// on. The order of the calls fixes the tab index that SetLang writes captions to.
QWidget* makeTab(QTabWidget* tabs, const char* caption) {
    auto* page = new QWidget;
    tabs->addTab(page, QString::fromUtf8(caption));
    return page;
}

}  // namespace

// The four tabs are created in the order SetLang numbers them. Members are kept for controls that
// other methods read or change; the rest are reached by object name.
void frmGen_Properties::buildGeneralPage() {
    auto button = [this](QWidget* parent, const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
        return b;
    };
    makeLabel(frGeneral, "lblGeneralOptionsTitle", "General Options");
    tabGeneral = new QTabWidget(frGeneral);
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    QWidget* general = makeTab(tabGeneral, "General");
    QWidget* languages = makeTab(tabGeneral, "Languages && Fonts ");
    QWidget* colours = makeTab(tabGeneral, "Colors && Pictures");
    QWidget* performance = makeTab(tabGeneral, "Performance");

    // Shown only where a workstation has no settings of its own; this window runs on the studio.
    makeLabel(general, "lblNoSettingsWorkstation", "")->hide();
    QGroupBox* autoStart = makeGroup(general, "frmAutoStart", "Auto Start");
    // Makes the three options exclude each other and gives each its index as id, so the choice can
    // be read as 0, 1 or 2.
    autoModeGroup = new QButtonGroup(this);
    const QByteArray modes[] = {QByteArrayLiteral("Auto mode"),
                                QByteArrayLiteral("Rebroadcast Mode"),
                                QByteArrayLiteral("No Auto Start")};
    for (int i = 0; i < 3; ++i) {
        // The temporary name lives until the end of this whole statement, and makeOption copies it
        // into the object name within that time.
        optAutoMode[size_t(i)] =
            makeOption(autoStart, QStringLiteral("optAutoMode(%1)").arg(i).toLatin1().constData(),
                       modes[i].constData());
        autoModeGroup->addButton(optAutoMode[size_t(i)], i);
    }
    makeLabel(autoStart, "lblAutoModeInstruct",
              "The mode the studio enters by itself each time the program starts.", true);
    chkLoadAutomatically =
        makeCheck(general, "chkLoadAutomatically", "Load Automatically With Windows");
    makeLabel(general, "StationDisplayName", "Radio Station Name");
    txtStationName = makeBox(general, "txtStationName");

    makeLabel(languages, "lblLanguage", "Language");
    cboLanguage = makeList(languages, "cboLanguage");
    cboLanguage->setEnabled(false);
    cmdApply = button(languages, "cmdApply", "Apply");
    // Starts disabled; paintApplyButton enables it and tints it once there is something to apply.
    cmdApply->setEnabled(false);
    makeLabel(languages, "lblScript", "Encoding:");
    cboCharset = makeList(languages, "cboCharset");
    cboCharset->setEnabled(false);
    lblMustApplySettings =
        makeLabel(languages, "lblMustApplySettings",
                  "A new language, encoding or font takes effect after Apply, which restarts "
                  "the program.",
                  true);
    QGroupBox* fonts = makeGroup(languages, "frDisplayFonts", "Display fonts ");
    makeLabel(fonts, "lblGeneralFonts", "General Fonts");
    lblFont = makeLabel(fonts, "lblFont", "");
    makeLabel(fonts, "lblStudioFonts", "Studio Fonts");
    lblFontStudio = makeLabel(fonts, "lblFontStudio", "");
    makeLabel(fonts, "lblDigitFonts", "Digit Fonts");
    lblFontDigits = makeLabel(fonts, "lblFontDigits", "");
    // These labels look like fields because they hold a choice: cmdApply_Click stores their text
    // as the general, studio and digit fonts. Changing the text changes what gets saved.
    for (QLabel* l : {lblFont, lblFontStudio, lblFontDigits}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    // Connected directly and not through command, because the handler needs the row number. The
    // number is also part of the object name, as in "cmdPickFonts(1)", which kPlaces refers to.
    for (int i = 0; i < 3; ++i) {
        auto* b = new ui::EnhancedButton(QStringLiteral("Pick"), fonts);
        b->setObjectName(QStringLiteral("cmdPickFonts(%1)").arg(i));
        connect(b, &QAbstractButton::clicked, this, [this, i] { cmdPickFonts_Click(i); });
    }
    makeLabel(fonts, "lblStudioFontsSetInLanguageFile",
              "The studio fonts can also be set in the language pack: its studio font replaces "
              "the one chosen here when the pack is loaded.",
              true);

    QGroupBox* look = makeGroup(colours, "frStudioLook", "Studio Look");
    makeLabel(look, "lblStudioLogo", "Studio Logo Bitmap");
    txtPictureFilename = makeBox(look, "txtPictureFilename");
    button(look, "cmdStudioLogoFile", "...");
    imgStudioPicture = makeLabel(look, "imgStudioPicture", "");
    QGroupBox* reports = makeGroup(colours, "frReportsLogo", "Reports Logo");
    makeLabel(reports, "lblReportsLogoHelp", "This logo is shown in all your printed reports",
              true);
    txtReportsLogoFilename = makeBox(reports, "txtReportsLogoFilename");
    button(reports, "cmdReportsLogoFile", "...");
    imgReportsBitmap = makeLabel(reports, "imgReportsBitmap", "");
    for (QLabel* preview : {imgStudioPicture, imgReportsBitmap}) {
        preview->setProperty("TypeName", QStringLiteral("PictureBox"));
        preview->setAlignment(Qt::AlignCenter);
        preview->setFrameShape(QFrame::Panel);
        preview->setFrameShadow(QFrame::Sunken);
    }
    // textChanged fires for typed text and for text set by code alike, so the preview follows the
    // box however its file name got there.
    connect(txtPictureFilename, &QLineEdit::textChanged, this,
            [this](const QString& text) { showPicture(imgStudioPicture, text); });
    connect(txtReportsLogoFilename, &QLineEdit::textChanged, this,
            [this](const QString& text) { showPicture(imgReportsBitmap, text); });
    QGroupBox* colourFrame = makeGroup(colours, "frColors", "Colors");
    // The colour rows are placed here by counting and have no rows in kPlaces. The first is at 360
    // and each next one 405 lower, so the twelfth starts at 360 + 11 * 405 = 4815 and ends at
    // 5115, inside the frame's height of 5280. Further rows would need a smaller step.
    int top = 360;
    for (const ColourRow& c : kColours) {
        auto* swatch = new QFrame(colourFrame);
        swatch->setObjectName(QLatin1String(c.swatch));
        swatch->setProperty("TypeName", QStringLiteral("Shape"));
        swatch->setProperty("Tag", QStringLiteral("NOCOLOR"));
        swatch->setGeometry(twipsRectToPixels({120, top, 540, 300}));
        setSwatchColor(swatch, 0);
        button(colourFrame, c.button, "...")->setGeometry(twipsRectToPixels({720, top, 420, 300}));
        makeLabel(colourFrame, c.label, c.caption)
            ->setGeometry(twipsRectToPixels({1230, top, 3600, 300}));
        top += 405;
    }

    chkQuickLoader = makeCheck(performance, "chkQuickLoader", "Enable Quickloader");
    chkIntelifader = makeCheck(performance, "chkIntelifader",
                               "Enable Intelifader. The intelifader checks to see that two tracks "
                               "are not playing at the same time.");
    chkInstantSearch = makeCheck(performance, "chkInstantSearch",
                                 "Enable Instant Search (Studio && Playlist Editor)");
    chkSuppressErrors = makeCheck(performance, "chkSuppressErrors", "Suppress Error Messages");
    chkAllowStudioSeek = makeCheck(performance, "chkAllowStudioSeek",
                                   "Allow the user to seek the playing track in the studio screen");
    makeLabel(performance, "lblAutoCueNewFiles", "Auto Cue New Files Added To The Database:");
    optNever = makeOption(performance, "optNever", "Never");
    optAsk = makeOption(performance, "optAsk", "Ask");
    optAlways = makeOption(performance, "optAlways", "Always");
    // Gives the three options the ids 0 for never, 1 for ask and 2 for always, in a group separate
    // from the start modes.
    autoCueGroup = new QButtonGroup(this);
    autoCueGroup->addButton(optNever, 0);
    autoCueGroup->addButton(optAsk, 1);
    autoCueGroup->addButton(optAlways, 2);
    button(performance, "cmdAutoCueOptions", "Options");

    // currentIndexChanged also fires when code changes the selection. Code that must not trigger
    // these handlers has to block the signal, as cmdApply_Click does when it puts the old language
    // back.
    connect(cboLanguage, &QComboBox::currentIndexChanged, this, [this] { cboLanguage_Click(); });
    connect(cboCharset, &QComboBox::currentIndexChanged, this, [this] { cboCharset_Click(); });
}

// The controls sit directly on the frame or in one of its three groups, and that decides what
// their coordinates in kPlaces are relative to. Moving one to another parent means changing its
// row there.
void frmGen_Properties::buildPlaybackPage() {
    auto button = [this](QWidget* parent, const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
        return b;
    };
    QFrame* p = frPlayback;
    makeLabel(p, "lblPlaybackTitle", "Playback Adjustment");
    makeLabel(p, "lblPlaybackSystemDriver", "Playback System Driver");
    cboSystemDriver = makeList(p, "cboSystemDriver");
    QGroupBox* output = makeGroup(p, "frPlayBackCard", "General Output");
    makeLabel(output, "lblMainPlaybackOutput", "Main Sound Card (On Air)");
    // The position in this list stands for the card: cmdOK_Click compares it directly with
    // GenProperties.MainSoundCard, so the entries cannot be sorted or filtered without breaking
    // that match.
    cboMainSoundCards = makeList(output, "cboMainSoundCards");
    makeLabel(output, "lblSecondCard", "Second Sound Card (Monitor)");
    // Follows the same rule as the main card's list, compared with
    // GenProperties.MonitorSoundCard().
    cboSoundCards = makeList(output, "cboSoundCards");
    makeLabel(p, "lblFadeOutSpeed", "Default Fade Out Speed");
    txtMixSpeed = makeBox(p, "txtMixSpeed");
    makeLabel(p, "lblMixAccuracy", "Mix Accuracy (milliseconds 0 - 2000)");
    txtMixAccuracy = makeBox(p, "txtMixAccuracy");
    makeLabel(p, "lblSwMixSpeed", "Music fade speed when sweepers are playing (1-15)");
    txtSwMixSpeed = makeBox(p, "txtSwMixSpeed");
    makeLabel(p, "lblMusicVolumeOnMix", "Volume of songs while sweeper is playing (0 to 100%)");
    txtswMixVolume = makeBox(p, "txtswMixVolume");
    makeLabel(p, "lblDefaultVolume", "Default volume of new songs and elements");
    txtDefaultVolume = makeBox(p, "txtDefaultVolume");
    button(p, "cmdSetDefaultVolume", "Set");
    chkDisableTracks =
        makeCheck(p, "chkDisableTracks", "Disable a track if could not be loaded in the studio");
    chkVBR = makeCheck(p, "chkVBR",
                       "Enable VBR MP3 duration accuracy (decreases performance in long files)");
    QGroupBox* preloading = makeGroup(p, "frPreloading", "Preloading");
    chkPreLoad = makeCheck(preloading, "chkPreLoad", "Preload track before playing");
    QGroupBox* compressor = makeGroup(p, "frOutputCompressor", "Output Wideband Compressor");
    button(compressor, "cmdModifyCompressor", "Setup DSP's");
    button(p, "cmdSetBuffers", "Setup Buffers && Proccessor");
    // Filling the list changes its selection too; m_filling keeps that from being handled as a
    // choice of the user.
    connect(cboSystemDriver, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) cboSystemDriver_Click();
    });
}

// Six tabs, again in the order SetLang expects. The live, rebroadcast and automation tabs each
// have a box that lets studio users change the settings; UpdateFrames hides the fixed settings
// below it while it is ticked.
void frmGen_Properties::buildBehaviourPage() {
    auto button = [this](QWidget* parent, const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
        return b;
    };
    makeLabel(frCommercials, "lblBehavior", "Brivon Behaviour");
    tabBehaviour = new QTabWidget(frCommercials);
    tabBehaviour->setObjectName(QStringLiteral("tabBehaviour"));
    QWidget* general = makeTab(tabBehaviour, "General");
    QWidget* songs = makeTab(tabBehaviour, "Songs");
    QWidget* spots = makeTab(tabBehaviour, "Spots");
    QWidget* rebroadcast = makeTab(tabBehaviour, "Rebroadcast Mode");
    QWidget* live = makeTab(tabBehaviour, "Live Mode");
    QWidget* automation = makeTab(tabBehaviour, "Auto Mode");

    chkDeleteSongForEver = makeCheck(general, "chkDeleteSongForEver",
                                     "Show the \"Do Not Play This Song Again\" button");
    button(general, "cmdStudioFunctionKeys", "Edit Studio Function Keys");
    QGroupBox* autoMode = makeGroup(general, "frAutoMode", "Auto mode");
    makeLabel(autoMode, "lblAutoPut", "Number of tracks put automatically on playlist");
    txtAutoPut = makeBox(autoMode, "txtAutoPut");
    QGroupBox* history = makeGroup(general, "frHistoryWindow", "Studio History Window");
    makeLabel(history, "lblLastTracks", "Last Tracks");
    txtHistoryMemory = makeBox(history, "txtHistoryMemory");
    QGroupBox* pending = makeGroup(general, "frCheckPendingEvents", "Pending Events");
    makeLabel(pending, "lblPendingEventsDesc", "Minutes ahead");
    txtPendingEvents = makeBox(pending, "txtPendingEvents");

    makeLabel(songs, "lblNewlyAddedSongs", "Songs count as newly added for");
    txtNewlyAddedSongs = makeBox(songs, "txtNewlyAddedSongs");
    makeLabel(songs, "lblNewlyAddedSongsHelp", "days after they were added to the database.", true);
    QGroupBox* id3 = makeGroup(songs, "frID3Updating", "ID3 Updating");
    chkAutoUpdateID3 = makeCheck(id3, "chkAutoUpdateID3",
                                 "Auto update the ID3 of a song when leaving it's analysis");
    makeLabel(songs, "lblSongsWentToRules",
              "The rotation rules of the songs are set in the general music rules.", true);

    QGroupBox* comAuto = makeGroup(spots, "frComAutoMode", "Auto Mode");
    makeLabel(comAuto, "lblAutoCommercialBreak",
              "Minutes a commercial break is scheduled earlier in auto mode");
    txtScheduleAutoComEarlier = makeBox(comAuto, "txtScheduleAutoComEarlier");
    makeLabel(comAuto, "lblStopSong", "Seconds to wait before stopping a song (0: no wait)");
    txtStopSong = makeBox(comAuto, "txtStopSong");
    makeLabel(comAuto, "lblDiakopi", "Seconds to wait before an interruption (0: no wait)");
    txtDiakopi = makeBox(comAuto, "txtDiakopi");
    chkGenPropSlowFade =
        makeCheck(comAuto, "chkGenPropSlowFade",
                  "Fade the song playing slowly when it is going to be interrupted.");
    QGroupBox* onlyComs = makeGroup(spots, "frOnlyCommercials", "Only Commercials Mode");
    makeLabel(onlyComs, "lblOnlyComDialogue",
              "Time (0-5 minutes) the commercials dialogue will appear earlier to the producer "
              "(0-5)",
              true);
    txtWarnForCommercials = makeBox(onlyComs, "txtWarnForCommercials");
    chkCommercialEndWarning =
        makeCheck(onlyComs, "chkCommercialEndWarning", "Commercials end warning");

    chkUserChangeRebroadcast =
        makeCheck(rebroadcast, "chkUserChangeRebroadcast",
                  "Enable studio user to change rebroadcast settings (Manual rebroadcast)");
    // Kept as a member because UpdateFrames hides the whole group at once, with the line list and
    // the spots box inside it.
    frRebroadcastManualMode =
        makeGroup(rebroadcast, "frRebroadcastManualMode", "Rebroadcast Manual Mode");
    makeLabel(frRebroadcastManualMode, "lblRebLineHelp", "Line to rebroadcast in manual mode");
    cboLineList = makeList(frRebroadcastManualMode, "cboLineList");
    chkPlaySpotsInRebroadcast = makeCheck(frRebroadcastManualMode, "chkPlaySpotsInRebroadcast",
                                          "Play spots when rebroadcast is active");

    chkModifyLive =
        makeCheck(live, "chkModifyLive", "Enable studio user to change Live Mode Settings");
    chkPlayEventsInLive = makeCheck(live, "chkPlayEventsInLive", "Play events when in Live Mode");

    chkModifyAutoMode = makeCheck(automation, "chkModifyAutoMode",
                                  "Enable studio user to change Auto Mode settings");
    frAutoModeSettings = makeGroup(automation, "frAutoModeSettings", "Auto Mode");
    chkPlaySpotsInAuto =
        makeCheck(frAutoModeSettings, "chkPlaySpotsInAuto", "Play spots when in Auto Mode");
    chkPlayRebroadcastInAuto = makeCheck(frAutoModeSettings, "chkPlayRebroadcastInAuto",
                                         "Enable Auto Rebroadcast in Auto Mode");
    // clicked is sent when the user presses a box, but not when code calls setChecked. Whatever
    // loads these boxes has to call UpdateFrames itself, or the groups would not match the ticks.
    for (QCheckBox* c : {chkModifyAutoMode, chkModifyLive, chkUserChangeRebroadcast})
        connect(c, &QAbstractButton::clicked, this,
                [this] { skipOnError(kSkip, [&] { UpdateFrames(); }); });
}

// Path boxes and their "..." buttons are separate controls; the button's handler is found by name
// through command, like that of the other buttons.
void frmGen_Properties::buildLogsPage() {
    auto button = [this](QWidget* parent, const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
        return b;
    };
    makeLabel(frLogs, "lblLogFilesTitle", "Log Files && Initial File Paths");
    QGroupBox* keeping = makeGroup(frLogs, "frLogsKeeping", "Internal Broadcast Logs");
    chkKeepBroadcastLog = makeCheck(keeping, "chkKeepBroadcastLog", "Keep a broadcasting log file");
    chkLogDebugInfo = makeCheck(keeping, "chkLogDebugInfo", "Log Debug Info");
    chkLogUserActions = makeCheck(keeping, "chkLogUserActions", "Log User Actions");
    chkLogCommercials = makeCheck(keeping, "chkLogCommercials", "Log Commercials Broadcast");
    chkLogJinglesBroadcast = makeCheck(keeping, "chkLogJinglesBroadcast", "Log Jingles Broadcast");
    chkLogSpecialSongs = makeCheck(keeping, "chkLogSpecialSongs", "Log Special Songs Info");
    makeLabel(keeping, "lblMonthsLogHelp", "Months the broadcast logs are kept");
    txtMonthsLog = makeBox(keeping, "txtMonthsLog");
    QGroupBox* paths = makeGroup(frLogs, "frmInitialPaths", "Initial Paths");
    makeLabel(paths, "lblVoiceTracks", "Voice Tracks");
    txtBrowseVoiceTracks = makeBox(paths, "txtBrowseVoiceTracks");
    // Stands beside the voice tracks box, although its name speaks of commercials. kPlaces and
    // command both use this name, so it can only be changed in all three places.
    button(paths, "cmdBrowseCommercials", "...");
    QGroupBox* logs = makeGroup(frLogs, "frmLogs", "Logs");
    makeLabel(logs, "lblLogsPath", "Path where all logs are kept:");
    txtLogsPath = makeBox(logs, "txtLogsPath");
    button(logs, "cmdLogsPath", "...");
    button(logs, "cmdCustomizeSpecialSongsOutput", "Customize Special Songs Output");
    button(logs, "cmdCustomizeSpecialSongsOutput2", " Customize Special Songs Output 2");
}

// Creates the grid empty; formLoad calls ConnectStationGrid for it later, after the controls have
// been placed and translated.
void frmGen_Properties::buildStationsPage() {
    auto button = [this](QWidget* parent, const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QAbstractButton::clicked, this, [this, b] { command(b->objectName()); });
        return b;
    };
    makeLabel(frStations, "lblStationsTitle", "Remote Stations");
    grdStations = new ui::DataGrid(frStations);
    grdStations->setObjectName(QStringLiteral("grdStations"));
    grdStations->setSortable(false);
    grdStations->setAllowDelete(true);
    // Sent by the grid once rows are gone, so the follow-up work runs after the deletion and not
    // before it.
    connect(grdStations, &ui::DataGrid::rowsDeleted, this, [this] { grdStations_AfterDelete(); });
    // Write errors of the grid come as a signal and would pass by any guard around the call that
    // caused them; here they get a location and are reported.
    connect(grdStations, &ui::DataGrid::writeFailed, this, [](const QString& error) {
        ReportError(error + QStringLiteral("\r\n") + location("cmdStationDelete_Click"));
    });
    button(frStations, "cmdStationAdd", "Add");
    button(frStations, "cmdStationDelete", "Delete");
    QGroupBox* autoConnect = makeGroup(frStations, "frAutoConnect", "Auto Connect ");
    chkAutoConnect = makeCheck(autoConnect, "chkAutoConnect", "Auto connect at startup with...");
    cboStationAutoConnect = makeList(autoConnect, "cboStationAutoConnect");
}

// Finds the handler for a clicked button by its object name, first among the commands, then among
// the colour buttons. A name in neither table is ignored without a message.
void frmGen_Properties::command(const QString& name) {
    struct Command {
        const char* name;
        // A member pointer of this type fits only handlers without arguments. colorButton_Click
        // needs to know which button was pressed, so the colour buttons have a loop of their own.
        void (frmGen_Properties::*run)();
    };
    static const Command kCommands[] = {
        {"cmdOK", &frmGen_Properties::cmdOK_Click},
        {"cmdCancelGraphic", &frmGen_Properties::cmdCancelGraphic_Click},
        {"cmdApply", &frmGen_Properties::cmdApply_Click},
        {"cmdRestoreDefault", &frmGen_Properties::cmdRestoreDefault_Click},
        {"cmdAutoCueOptions", &frmGen_Properties::cmdAutoCueOptions_Click},
        {"cmdModifyCompressor", &frmGen_Properties::cmdModifyCompressor_Click},
        {"cmdSetBuffers", &frmGen_Properties::cmdSetBuffers_Click},
        {"cmdStudioFunctionKeys", &frmGen_Properties::cmdStudioFunctionKeys_Click},
        {"cmdStationAdd", &frmGen_Properties::cmdStationAdd_Click},
        {"cmdStationDelete", &frmGen_Properties::cmdStationDelete_Click},
        {"cmdStudioLogoFile", &frmGen_Properties::cmdStudioLogoFile_Click},
        {"cmdReportsLogoFile", &frmGen_Properties::cmdReportsLogoFile_Click},
        {"cmdLogsPath", &frmGen_Properties::cmdLogsPath_Click},
        {"cmdBrowseCommercials", &frmGen_Properties::cmdBrowseCommercials_Click},
        {"cmdCustomizeSpecialSongsOutput",
         &frmGen_Properties::cmdCustomizeSpecialSongsOutput_Click},
        {"cmdCustomizeSpecialSongsOutput2",
         &frmGen_Properties::cmdCustomizeSpecialSongsOutput2_Click},
        {"cmdSetDefaultVolume", &frmGen_Properties::cmdSetDefaultVolume_Click},
    };
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name)) {
            (this->*c.run)();
            // The handler may have unloaded the window, as cmdOK_Click does, so nothing of this
            // object is used after the call.
            return;
        }
    // Reached only when no command matched. One handler serves all the colour buttons and tells
    // them apart by the name passed on.
    for (const ColourRow& c : kColours)
        if (name == QLatin1String(c.button)) {
            colorButton_Click(name);
            return;
        }
}

// --- Load, pages and frames -------------------------------------------------------------------

void frmGen_Properties::formLoad() {
    // The load runs as a chain of separately guarded steps, so a failure in one, such as colours
    // that cannot be set, still lets the later ones fill the window. Their order matters: place,
    // translate, fill the lists, load the values, show the first page.
    const QString here = location("Form_Load");
    guarded(here, [&] { SetColors(this, false); });
    guarded(here, [&] {
        resizeToTwips(this, 11940, 8085);
        // Uses the size just set from twips, so the window stays at its design size; the lower
        // buttons end at 7500 + 450 = 7950 of 8085.
        setFixedSize(size());
        placeControls(this, kPlaces);
    });
    // The ampersands are replaced after both translation steps, because those write new captions
    // that may hold "&&" again. "Setup Buffers && Proccessor" becomes "Setup Buffers &
    // Proccessor". Check boxes, options and tabs are left alone: Qt draws their "&&" as one
    // ampersand by itself.
    guarded(here, [&] {
        ShowLocal(this);
        SetLang();
        // Captions keep the designer's "&&" for one ampersand; labels and our buttons draw
        // their text as it stands.
        for (QLabel* l : findChildren<QLabel*>())
            l->setText(l->text().replace(QLatin1String("&&"), QLatin1String("&")));
        for (ui::EnhancedButton* b : findChildren<ui::EnhancedButton*>())
            b->setCaption(b->text().replace(QLatin1String("&&"), QLatin1String("&")));
    });
    // The lists are filled before GetProperties runs further down, so that the stored choices have
    // entries to be selected in.
    FillCharset();
    FillLanguageCombo();
    ConnectStationGrid();
    guarded(here, [&] { LoadProperties(); });
    SearchForSoundCards();
    // Runs after LoadProperties and after the search for sound cards, so it works with freshly
    // loaded values; cmdRestoreDefault_Click calls it again after setting the defaults.
    GetProperties();
    // Opens on the first page and the first tabs whatever went wrong before. paintBar comes after
    // SetColors at the top, since it copies the window's colour.
    guarded(here, [&] {
        tabGeneral->setCurrentIndex(0);
        tabBehaviour->setCurrentIndex(0);
        ShowFrame(QStringLiteral("propGen"));
        paintBar();
    });
}

// Sets the captions that depend on a position and not on a control's name, so the arrays below
// must stay in the order in which the tabs and options were created.
void frmGen_Properties::SetLang() {
    BB_Group->setText(LangText(QStringLiteral("Options")));
    for (int i = 0; i < 5; ++i)
        BB_Buttons[size_t(i)]->setCaption(LangText(QLatin1String(kPages[i].captionKey)));
    // For these options the language key is the same text as the object name, index included.
    const char* const autoModes[] = {"optAutoMode(0)", "optAutoMode(1)", "optAutoMode(2)"};
    for (int i = 0; i < 3; ++i)
        optAutoMode[size_t(i)]->setText(LangText(QLatin1String(autoModes[i])));
    const char* const general[] = {"General", "LanguagesAndFonts", "tabColorsAndPictures",
                                   "lblPerformance"};
    for (int i = 0; i < 4; ++i) tabGeneral->setTabText(i, LangText(QLatin1String(general[i])));
    // The null entry marks the tab without a language key: index 2 always reads "Spots". It must
    // be tested before the conversion, as the loop below does.
    const char* const behaviour[] = {"General",     "Songs",         nullptr,
                                     "Rebroadcast", "cmdLiveAssist", "AutoProgram"};
    for (int i = 0; i < 6; ++i)
        tabBehaviour->setTabText(
            i, behaviour[i] ? LangText(QLatin1String(behaviour[i])) : QStringLiteral("Spots"));
}

// Everything is hidden and released first, then the one match is shown, so two pages are never
// open together. "propLogs" matches index 3: frLogs appears and BB_4 is pressed. With an unknown
// key no page is shown and no button stays pressed.
void frmGen_Properties::ShowFrame(const QString& pageKey) {
    for (int i = 0; i < 5; ++i) {
        control(QLatin1String(kPages[i].frame))->hide();
        BB_Buttons[size_t(i)]->setValue(0);
    }
    for (int i = 0; i < 5; ++i) {
        if (pageKey != QLatin1String(kPages[i].key)) continue;
        QWidget* frame = control(QLatin1String(kPages[i].frame));
        // Set at each showing, because the page frames get no place from kPlaces.
        frame->setGeometry(twipsRectToPixels(kPageRect));
        frame->show();
        BB_Buttons[size_t(i)]->setValue(1);
        return;
    }
}

// When studio users may change a mode's settings themselves, the fixed settings for it are hidden.
// Hiding does not clear them: the boxes keep their state and show it again when the tick is
// removed.
void frmGen_Properties::UpdateFrames() {
    frAutoModeSettings->setVisible(!chkModifyAutoMode->isChecked());
    chkPlayEventsInLive->setVisible(!chkModifyLive->isChecked());
    frRebroadcastManualMode->setVisible(!chkUserChangeRebroadcast->isChecked());
}

// Copies the window's present background to the bar, which has a palette of its own. It has to be
// called again after each SetColors on this window, or the bar keeps the former colour.
void frmGen_Properties::paintBar() {
    QPalette p = BB->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Window));
    BB->setPalette(p);
}

// --- OK, Cancel, Apply, defaults --------------------------------------------------------------

void frmGen_Properties::leaveToControlPanel(const QString& here) {
    // Set before the unload, because closeEvent would otherwise take the closing for a click on
    // the close box and start Cancel again.
    m_leaving = true;
    // Guarded on its own, so a control panel that fails to show does not keep this window from
    // being unloaded.
    guarded(here, [] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    // Lets the control panel appear and paint before this window goes away.
    QApplication::processEvents();
    // The last step here and in the callers: no member may be used after it.
    UnloadWindow(this);
}

// Applies, saves, runs the follow-up steps and leaves. Each step has its own guard, so a failed
// save, for example, is reported and the window still closes. When the user agrees to the audio
// restart, the method ends there and the steps after it are skipped.
void frmGen_Properties::cmdOK_Click() {
    const QString here = location("cmdOK_Click");
    bool restart = false;
    // Must come before ApplyChanges: the comparison needs the cards stored so far, not the ones
    // just chosen. With card 0 stored and entry 2 selected, restart becomes true. If the
    // comparison fails it stays false and no question is asked.
    guarded(here, [&] {
        restart = cboMainSoundCards->currentIndex() != GenProperties.MainSoundCard ||
                  cboSoundCards->currentIndex() != GenProperties.MonitorSoundCard();
    });
    guarded(here, [&] { ApplyChanges(); });
    guarded(here, [&] { SaveProperties(); });
    // The station list is read again only if it was changed here, and only if the program has
    // registered a function for it.
    guarded(here, [&] {
        if (StationsChanged && startupServices().getStations) startupServices().getStations();
    });
    guarded(here, [&] { CheckProperLogDir(); });
    // An unregistered check is recorded by name, so its absence can be noticed, and OK goes on.
    guarded(here, [&] {
        if (startupServices().checkVoiceTrackFolders)
            startupServices().checkVoiceTrackFolders();
        else
            noteAbsentStep(QStringLiteral("CheckVoiceTrackFolders"));
    });
    // Asked after saving, so the restarted program can load the new cards. If the answer is No,
    // the choice remains saved and the window closes as usual.
    if (restart) {
        // Starts as No, so a message box that fails never leads to a restart.
        bool yes = false;
        guarded(here, [&] {
            yes = ShowMessageBox(LangText(QStringLiteral("msgRestartAudio")), App::title(),
                                 MsgIcon::Question, MsgButtons::YesNo) == kMsgYes;
        });
        if (yes) {
            guarded(here, [&] { terminateProgram(true, true); });
            return;
        }
    }
    // The waiting window gets the new colours directly, because it does not belong to this window
    // and is not reached by SetColors on it.
    guarded(here, [&] {
        if (ColorsChanged) SetColors(frmWait_Alone::instance(), false);
    });
    guarded(here, [&] { setMonitorBuffers(); });
    leaveToControlPanel(here);
}

// Applies and saves nothing. Changed stations are the exception: the list is read again here just
// as after OK.
void frmGen_Properties::cmdCancelGraphic_Click() {
    guarded(location("cmdCancelGraphic_Click"), [&] {
        if (StationsChanged && startupServices().getStations) startupServices().getStations();
    });
    leaveToControlPanel(location("cmdCancelGraphic_Click"));
}

void frmGen_Properties::closeEvent(QCloseEvent* event) {
    // The close box is Cancel: the control panel comes back instead of staying hidden.
    if (!m_leaving) {
        // This close request is dropped and Cancel takes over. Cancel sets m_leaving through
        // leaveToControlPanel, so a close request sent during the unload passes the test above and
        // is carried out.
        event->ignore();
        cmdCancelGraphic_Click();
        return;
    }
    QWidget::closeEvent(event);
}

// The tint and the enabled state go together, as the sign that a choice is waiting for Apply.
void frmGen_Properties::paintApplyButton() {
    cmdApply->setEnabled(true);
    cmdApply->setBackColor(QColor(255, 200, 200));
}

// Stores language, fonts and encoding, which cmdOK_Click does not write itself, then applies and
// saves the other settings too and restarts the program. After a Yes there is no way back to the
// window, so it does not call leaveToControlPanel.
void frmGen_Properties::cmdApply_Click() {
    const QString here = location("cmdApply_Click");
    // A question that could not be shown counts as No, so an error never restarts the program.
    bool yes = false;
    guarded(here, [&] {
        yes = YesNo(LangText(QStringLiteral("YouMustRestartLanguage"))).toInt() == kMsgYes;
    });
    if (!yes) {
        guarded(here, [&] {
            // Without the blocker, putting the old language back would run cboLanguage_Click as if
            // the user had chosen it.
            const QSignalBlocker quiet(cboLanguage);
            // Gives -1 when the stored pack is not in the list, and index -1 leaves the list
            // without a selection. The Yes path tests for that before it stores a pack.
            const int i = cboLanguage->findText(GenProperties.LanguagePack);
            cboLanguage->setCurrentIndex(i);
            lblFont->setText(GenProperties.GeneralFont);
        });
        return;
    }
    guarded(here, [&] {
        // A pack that is not in the folder is not chosen: the stored one stays.
        if (cboLanguage->currentIndex() >= 0)
            GenProperties.LanguagePack = cboLanguage->currentText();
    });
    guarded(here, [&] { GenProperties.GeneralFont = lblFont->text(); });
    guarded(here, [&] { GenProperties.StudioFont = lblFontStudio->text(); });
    guarded(here, [&] { GenProperties.DigitsFont = lblFontDigits->text(); });
    // The value comes from the entry's data and not from its text, and has to fit a byte, 0 to
    // 255. If it does not convert, the throw ends only this step: the stored encoding stays and
    // the following steps still run.
    guarded(here, [&] {
        const auto charset = vb::CByte(cboCharset->currentData());
        if (!charset) throw VbError(vb::kErrOverflow, QString());
        GenProperties.Charset = *charset;
    });
    // Brings in the rest of the window, so changes on the other pages are not lost in the restart.
    guarded(here, [&] { ApplyChanges(); });
    QApplication::processEvents();
    // Has to be finished before the program ends, because the new start depends on what was saved.
    guarded(here, [&] { SaveProperties(); });
    guarded(here, [&] { terminateProgram(true, true); });
}

// Puts the defaults into the settings first, then recolours the window and refreshes the controls
// from them. It does not call SaveProperties; OK or Apply does that.
void frmGen_Properties::cmdRestoreDefault_Click() {
    skipOnError(kSkip, [&] { SetDefaultProperties(); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    skipOnError(kSkip, [&] { GetProperties(); });
    // Last, because the bar takes over the colour that SetColors has just given the window.
    skipOnError(kSkip, [&] { paintBar(); });
}

// --- Other windows ----------------------------------------------------------------------------

void frmGen_Properties::cmdAutoCueOptions_Click() {
    // The thresholds window belongs to the audio-file import; a build without it says so.
    skipOnError(kSkip, [] {
        // Opened by name, so this window needs no header of the import screens.
        ShellJumps::open(QStringLiteral("frmAudioFileImport_CueThresholds"), QVariant(0));
    });
}

void frmGen_Properties::cmdModifyCompressor_Click() {
    // Modal: the settings window waits behind it and stays loaded with its unsaved entries.
    skipOnError(kSkip, [] { frmStudio_Compressor::instance()->exec(); });
}

void frmGen_Properties::cmdSetBuffers_Click() {
    skipOnError(kSkip, [&] { frmGen_Properties_SoundBuffers::instance()->exec(); });
}

void frmGen_Properties::cmdStudioFunctionKeys_Click() {
    skipOnError(kSkip, [&] {
        // A new window for each click, without a parent that would delete it; the connection to
        // finished below takes care of that once it closes.
        auto* keys = new onair::frmGen_Properties_FunctionKeys;
        connect(keys, &QDialog::finished, keys, &QObject::deleteLater);
        keys->show();
        keys->raise();
    });
    // Hidden and not closed: hide sends no close event, so Cancel does not run and the entries
    // made so far are still there when Open shows the window again.
    skipOnError(kSkip, [&] { hide(); });
}

}  // namespace brivon
