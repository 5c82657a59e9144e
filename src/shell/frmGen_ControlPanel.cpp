/*
 * Builds the fixed-size menu window and turns clicks on its pictures and titles into pages, jumps
 * and other windows. The constructor creates the controls, places them from tables in twips and
 * opens the databases page. Clicks arrive in eventFilter, which reduces them to a name, and
 * clickLink looks that name up: first the page buttons and the log-out picture, then the two link
 * tables, then the single labels. Object names therefore tie the constructor, the tables and the
 * filter together. A one-second timer refreshes the uptime and free space and pings the database
 * when the minute changes.
 */
#include "shell/frmGen_ControlPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <cmath>
#include <memory>

#include "core/AppInfo.h"
#include "core/CFormSizeConstraint.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmErrorList.h"
#include "core/frmGen_About.h"
#include "core/frmGen_DatabaseWatcher.h"
#include "core/frmMinimized.h"
#include "data/AirWriter.h"
#include "data/DatabaseRetrieval.h"
#include "platform/Clock.h"
#include "platform/DiskInfo.h"
#include "platform/ui/Conversions.h"
#include "shell/BrivonTaskBar.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/Startup.h"
#include "shell/frmLogIn.h"

namespace brivon {

namespace {

QPointer<frmGen_ControlPanel> g_instance;

// Paints a 40 by 40 tile with one white letter. The rounded rectangle keeps one pixel off each
// edge so that the darker outline is not cut. The size matches the 600 twips given to the picture
// labels, at 15 twips to the pixel.
QPixmap linkPicture(const QColor& color, const QString& letter) {
    QPixmap pix(40, 40);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(140));
    p.drawRoundedRect(QRectF(1, 1, 38, 38), 7, 7);
    p.setPen(Qt::white);
    p.setFont(ui::mappedFont(QStringLiteral("Verdana"), 15, true));
    p.drawText(pix.rect(), Qt::AlignCenter, letter);
    return pix;
}

// The links whose screens the task bar's jumps open the same way.
const QHash<QString, QString>& taskBarLinks() {
    // The key is the object name of a link's picture, the value the jump key passed to
    // HandleJumpToClicked. A picture renamed in the constructor must be renamed here too, or its
    // click finds no entry and does nothing. The table is built once, at the first click that gets
    // this far.
    static const QHash<QString, QString> links = {
        {QStringLiteral("imgSongs"), QStringLiteral("SONGS")},
        {QStringLiteral("Image9"), QStringLiteral("SPOTS")},
        {QStringLiteral("imgGoToJingles"), QStringLiteral("JINGLES")},
        {QStringLiteral("imgGoToSweepers"), QStringLiteral("SWEEPERS")},
        {QStringLiteral("imgGotoVoiceTracks"), QStringLiteral("VOICETRACKS")},
        {QStringLiteral("imgGotoEvents"), QStringLiteral("EVENTS")},
        {QStringLiteral("imgPlaylists"), QStringLiteral("PLAYLISTS")},
        {QStringLiteral("imgGotoForceClocks"), QStringLiteral("FORCECLOCKS")},
        {QStringLiteral("imgGoToScheduler"), QStringLiteral("AUTO")},
    };
    return links;
}

// What a click on a picture needs to open a window: the right to ask for, the name ShellJumps
// knows the window by, and the order of hiding and opening. The right is held as a pointer, so its
// text is read at the click and not copied when the table is built.
struct WindowLink {
    const QString* code;  // nullptr: no right asked
    const char* window;
    // True hides the panel before the window opens; false opens the window first and hides the
    // panel behind it.
    bool hideFirst;
};

// The other links that open a window and hide the panel. The three destructive utilities ask
// for the administrator right (while user security is on).
const QHash<QString, WindowLink>& windowLinks() {
    static const QHash<QString, WindowLink> links = {
        {QStringLiteral("imgGoToInstants"),
         {&Privilege::STD_INSTANTJINPROP, "frmStudio_InstantJinglesEditor", false}},
        {QStringLiteral("imgGoToRebroadcastSchedule"),
         {&Privilege::WS_REBROADCASTSCHEDULE, "frmRebroadcast_Scheduler", false}},
        {QStringLiteral("imgGoToGeneralRules"),
         {&Privilege::WS_GENERALMUSICRULES, "frmSongs_RotationRules", false}},
        {QStringLiteral("imgGoToInternetUpdate"), {nullptr, "frmOnAirInfoSettings", true}},
        {QStringLiteral("imgGoToGenProperties"),
         {&Privilege::USR_ADMINISTRATOR, "frmGen_Properties", false}},
        {QStringLiteral("imgGoToSecurity"), {&Privilege::USR_ADMINISTRATOR, "frmAccRights", false}},
        {QStringLiteral("imgGoToRebroadcastHardware"),
         {&Privilege::USR_ADMINISTRATOR, "frmRebroadcast_SelectCards", false}},
        {QStringLiteral("imgGotoChangeFilePaths"),
         {&Privilege::USR_ADMINISTRATOR, "frmGen_ChangeFilePaths", true}},
        {QStringLiteral("imgGotoImportDatabase"),
         {&Privilege::USR_ADMINISTRATOR, "frmImportDatabaseWizard", false}},
        {QStringLiteral("imgGotoResetDatabases"),
         {&Privilege::USR_ADMINISTRATOR, "frmDeleteAll", false}},
    };
    return links;
}

// The window cannot be resized: every control stands at its place of the 850 by 650 design. The
// task bar runs along the top (1035 twips high); the decoration, the studio button and the
// log-out box stand where the window's resize rule puts them at that size.
constexpr int kW = 12750;
// The design is in twips, 15 to the pixel: 12750 by 9750 is 850 by 650 pixels. The constructor
// gives the same pixel numbers to the size constraint, so both places must change together.
constexpr int kH = 9750;
constexpr int kBar = BrivonTaskBar::kHeightTwips;
constexpr int kBackgroundW = 2400;
constexpr int kBackgroundH = 1100;
// 9750 - 1100 - 650 puts the top of the decoration at 8000.
constexpr int kBackgroundTop = kH - kBackgroundH - 650;
// Only three quarters of the decoration lie inside the window: 12750 - 1800 gives a left edge of
// 10950, and the last 600 twips run past the right border. The studio button starts at 11110 and
// ends at 12610, so it stays fully visible.
constexpr int kBackgroundLeft = kW - kBackgroundW * 3 / 4;
// With the 1035 twips of the task bar this is 6865, so the background reaches from 1035 down to
// 7900; the thin strip shKabylh follows at 8010.
constexpr int kShBGHeight = kH - 1850 - kBar;
constexpr int kKabylhH = 90;
constexpr int kLogOutW = 2250;
constexpr int kLogOutH = 1140;
// Left, top, width and height, shared by the five pages, which lie on top of each other; ShowFrame
// keeps one of them visible. The bottom edge, 1050 + 6810 = 7860, is where the log-out box begins.
constexpr TwipsRect kPage = {2565, 1050, 10305, 6810};
// The page buttons stand in a column 1320 twips apart.
constexpr TwipsRect pageButton(int i) { return {120, 1050 + i * 1320, 2250, 1230}; }
// The picture stands 90 twips below the top of its button and the caption 780 below it. For button
// 4 the button starts at 6330, the picture at 6420 and the caption at 7110.
constexpr TwipsRect pageImage(int i) { return {885, 1140 + i * 1320, 600, 600}; }
constexpr TwipsRect pageLabel(int i) { return {120, 1830 + i * 1320, 2250, 330}; }

// Places by object name, each counted from the control's own parent: lblTasks at 360, 240 is a
// position inside frGeneral, and Image1 at 825, 60 one inside frLogOut. A name here must equal the
// name set in the constructor. The links of the other four pages are missing on purpose, because
// addLink places them as it creates them.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, kW, kBar}},
    {"LineUp", {0, kBar, kW, 15}},
    {"shBG", {0, kBar, kW, kShBGHeight}},
    {"shKabylh", {0, kShBGHeight - kKabylhH + 200 + kBar, kW, kKabylhH}},
    {"shGeneral", pageButton(0)},
    {"imgGeneral", pageImage(0)},
    {"lblCPGeneral", pageLabel(0)},
    {"shDatabases", pageButton(1)},
    {"imgDatabases", pageImage(1)},
    {"lblCPDatabases", pageLabel(1)},
    {"shScheduling", pageButton(2)},
    {"imgScheduling", pageImage(2)},
    {"lblCPScheduling", pageLabel(2)},
    {"shOptions", pageButton(3)},
    {"imgOptions", pageImage(3)},
    {"lblCPOptions", pageLabel(3)},
    {"shUtilities", pageButton(4)},
    {"imgUtilities", pageImage(4)},
    {"lblCPUtilities", pageLabel(4)},
    {"frGeneral", kPage},
    {"frCPMain", kPage},
    {"frRotation", kPage},
    {"frProperties", kPage},
    {"frUtilities", kPage},
    {"lblTasks", {360, 240, 3000, 360}},
    {"lblDiagnostics", {600, 690, 3900, 330}},
    {"lblAboutBrivon", {600, 1050, 3900, 330}},
    {"lblOther", {360, 1650, 3000, 360}},
    {"lblProblems", {600, 2100, 3900, 330}},
    {"lblReports", {360, 2760, 3000, 360}},
    {"lblUpTime", {600, 3210, 9300, 1650}},
    {"lblSysFreeSpace", {600, 4950, 9300, 330}},
    {"frLogOut", {100, kH - kLogOutH - 750, kLogOutW, kLogOutH}},
    {"Image1", {825, 60, 600, 600}},
    {"lblCPExit", {0, 720, kLogOutW, 330}},
    {"shBackground", {kBackgroundLeft, kBackgroundTop, kBackgroundW, kBackgroundH}},
    {"cmdGoStudio", {kBackgroundLeft + 160, kBackgroundTop + 130, 1500, 700}},
};

constexpr const char* kJumpLocation = "in frmGen_ControlPanel.BrivonTaskBar1_JumpToClicked ";

}  // namespace

// Pages start hidden, so that nothing shows until ShowFrame picks one. The window is the parent
// and deletes them.
QFrame* frmGen_ControlPanel::page(const char* name) {
    auto* f = new QFrame(this);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->hide();
    return f;
}

// Each label is also entered in m_controls under its object name, which is how the constructor
// gets lblCPSpots back through control() after addLink has made it. The name is used for placing
// and for clicks as well, so it must be unique within the window.
QLabel* frmGen_ControlPanel::addLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    m_controls.insert(l->objectName(), l);
    return l;
}

// Makes one row of a page: picture, bold title and optional help line. Picture and title point at
// each other by name through two properties: LinkPicture lets eventFilter treat a click on the
// title as one on the picture, and LinkTitle lets clickLink find the caption for a message. Row 6
// starts at 240 + 6 * 930 = 5820 and its help line ends at 6420, still inside the page height of
// 6810.
QLabel* frmGen_ControlPanel::addLink(QWidget* parent, const char* picture, const char* title,
                                     const QString& text, const char* help, const QString& helpText,
                                     int row) {
    static const QColor colors[] = {QColor(40, 96, 160), QColor(160, 70, 40), QColor(50, 130, 70),
                                    QColor(120, 60, 140), QColor(150, 120, 30)};
    QLabel* img = addLabel(parent, picture, QString());
    img->setProperty("TypeName", QStringLiteral("Image"));
    // Five colours repeat, so row 5 has the colour of row 0. The letter is painted once from the
    // text given here; a later change of the title leaves the picture as it is.
    img->setPixmap(linkPicture(colors[row % 5], text.left(1)));
    img->setCursor(Qt::PointingHandCursor);
    img->installEventFilter(this);
    img->setProperty("LinkTitle", QString::fromLatin1(title));  // the link's name for messages
    QLabel* t = addLabel(parent, title, text);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    // The bold title is the link too: a click on it is a click on the picture.
    t->setCursor(Qt::PointingHandCursor);
    t->setProperty("LinkPicture", QString::fromLatin1(picture));
    t->installEventFilter(this);
    if (help) addLabel(parent, help, helpText);
    // The links of a page stand in rows 930 twips apart: picture, title and help beside it.
    const int top = 240 + row * 930;
    // The array always has three entries. Without a help text the third one repeats the title with
    // the same rectangle, so a null name never reaches placeControls and the title is simply
    // placed twice.
    const ControlPlace places[] = {
        {picture, {360, top, 600, 600}},
        {title, {1200, top, 8400, 300}},
        {help ? help : title, {1200, help ? top + 300 : top, 8400, 300}},
    };
    placeControls(parent, places);
    return img;
}

// The order matters: controls are created and named first, since placeControls finds them by name,
// and language and colours are applied once they exist. The closing steps each run in their own
// skipOnError, so that a missing text or a failed constraint does not keep the rest of the panel
// from being set up.
frmGen_ControlPanel::frmGen_ControlPanel() {
    static constexpr char kHere[] = "in frmGen_ControlPanel.frmGen_ControlPanel ";
    setObjectName(QStringLiteral("frmGen_ControlPanel"));
    setProperty("Tag", QStringLiteral("DNU"));

    shBG = new QFrame(this);
    shBG->setObjectName(QStringLiteral("shBG"));
    shBG->setStyleSheet(QStringLiteral("background-color: #f4f6f9;"));
    shKabylh = new QFrame(this);
    shKabylh->setObjectName(QStringLiteral("shKabylh"));
    shKabylh->setStyleSheet(QStringLiteral("background-color: #c9d3e0;"));
    LineUp = new QFrame(this);
    LineUp->setObjectName(QStringLiteral("LineUp"));
    LineUp->setFrameShape(QFrame::HLine);

    BrivonTaskBar1 = new BrivonTaskBar(this);
    connect(BrivonTaskBar1, &BrivonTaskBar::JumpToClicked, this, [this](QString& key) {
        HandleJumpToClicked(this, key, QString(), QLatin1String(kJumpLocation));
    });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this, [this] { Minimize(this); });

    // Page buttons with their highlights.
    struct PageButton {
        const char* shape;
        const char* image;
        const char* label;
        const char* caption;
    };
    // This array, shapes below it and the pageButton rows of kPlaces share one order: index 2 is
    // Scheduling in all three. A new page button needs an entry in each, and the loop bound
    // raised.
    const PageButton buttons[] = {
        {"shGeneral", "imgGeneral", "lblCPGeneral", "General"},
        {"shDatabases", "imgDatabases", "lblCPDatabases", "Databases"},
        {"shScheduling", "imgScheduling", "lblCPScheduling", "Scheduling"},
        {"shOptions", "imgOptions", "lblCPOptions", "Options"},
        {"shUtilities", "imgUtilities", "lblCPUtilities", "Utilities"},
    };
    // Addresses of the members, because the frames do not exist yet; the loop stores each new
    // frame through them.
    QFrame** shapes[] = {&shGeneral, &shDatabases, &shScheduling, &shOptions, &shUtilities};
    for (int i = 0; i < 5; ++i) {
        QFrame* sh = new QFrame(this);
        sh->setObjectName(QLatin1String(buttons[i].shape));
        // Without this the frame would not paint its palette's Window colour, and the highlight
        // set by ShowFrame would stay invisible.
        sh->setAutoFillBackground(true);
        *shapes[i] = sh;
        QLabel* img = addLabel(this, buttons[i].image, QString());
        img->setProperty("TypeName", QStringLiteral("Image"));
        img->setPixmap(linkPicture(QColor(70, 90, 120), QLatin1String(buttons[i].caption).left(1)));
        img->setCursor(Qt::PointingHandCursor);
        img->installEventFilter(this);
        QLabel* l = addLabel(this, buttons[i].label, QLatin1String(buttons[i].caption));
        l->setAlignment(Qt::AlignCenter);
    }

    frGeneral = page("frGeneral");
    frCPMain = page("frCPMain");
    frRotation = page("frRotation");
    frProperties = page("frProperties");
    frUtilities = page("frUtilities");

    // Databases.
    addLink(frCPMain, "imgSongs", "lblCPSongsMain", QStringLiteral("Songs Database"),
            "lblCPSongsHelp", QStringLiteral("Songs, artists, categories and rotation properties"),
            0);
    addLink(frCPMain, "Image9", "lblCPSpots",
            QStringLiteral("I want to edit the programmed spots and commercials."),
            "lblCPSpotsHelp", QStringLiteral("Commercials, clients, campaigns and breaks"), 1);
    // Kept as a member because eventFilter recolours this title while the mouse is pressed on its
    // link. The filter tests the pointer before using it.
    lblCPSpots = control(QStringLiteral("lblCPSpots"));
    addLink(frCPMain, "imgGoToJingles", "lblEditJinDatabase",
            QStringLiteral("Edit the jingles database"), "lblJinglesDatabaseHelp",
            QStringLiteral("Jingles play randomly between songs in auto-pilot"), 2);
    addLink(frCPMain, "imgGoToSweepers", "lblEditSweeperDatabase",
            QStringLiteral("Edit the sweepers database"), "lblSweepersDatabaseHelp",
            QStringLiteral("Sweepers play over the start of songs"), 3);
    addLink(frCPMain, "imgGotoVoiceTracks", "lblEditVTs",
            QStringLiteral("Edit the voice tracks database"), "lblVTsHelp",
            QStringLiteral("Recorded presenter links between tracks"), 4);
    addLink(frCPMain, "imgGotoEvents", "lblGoToEvents", QStringLiteral("Edit the events database"),
            "lblEventsHelp", QStringLiteral("Timed events of the programme"), 5);
    addLink(frCPMain, "imgGoToInstants", "lblGoToInstantJingles",
            QStringLiteral("Instant Jingles Palettes"), "lblInstantJinglesHelp",
            QStringLiteral("The buttons of the instant jingle palettes"), 6);

    // Scheduling.
    addLink(frRotation, "imgPlaylists", "lblCPPlaylistsTitle",
            QStringLiteral("Edit and program the playlists"), "lblCPPlaylistsHelp",
            QStringLiteral("Playlists and their broadcast times"), 0);
    addLink(frRotation, "imgGotoForceClocks", "lblEditForceClocks",
            QStringLiteral("Edit the Force-Clocks Schedule"), "lblForceClocksHelp",
            QStringLiteral("Clocks forced at fixed times"), 1);
    addLink(frRotation, "imgGoToScheduler", "lblEditScheduler",
            QStringLiteral("Edit the auto program schedule"), "lblSchedulerHelp",
            QStringLiteral("Day plans and clocks of the music scheduler"), 2);
    addLink(frRotation, "imgGoToRebroadcastSchedule", "lblEditRebroadcast",
            QStringLiteral("Edit the rebroadcast scheduler"), "lblRebroadcastScreenHelp",
            QStringLiteral("Edit the rebroadcasting schedule under auto-pilot"), 3);

    // Options.
    addLink(frProperties, "imgGoToGeneralRules", "lblEditMusicProperties",
            QStringLiteral("Edit the general rules of music automation"), "lblMusicRulesHelp",
            QStringLiteral("Separation and rotation rules of the scheduler"), 0);
    addLink(frProperties, "imgGoToInternetUpdate", "lblInternetUpdate",
            QStringLiteral("Internet File Updating Services"), "lblInternetFileUpdate",
            QStringLiteral("Not used yet"), 1);
    addLink(frProperties, "imgGoToGenProperties", "lblGeneralProperties",
            QStringLiteral("General Properties"), "lblGeneralPropertiesHelp",
            QStringLiteral("Stations, sound cards, paths and studio options"), 2);
    addLink(frProperties, "imgGoToSecurity", "lblSecurity",
            QStringLiteral("Security, Users & Passwords"), "lblSecurityHelp",
            QStringLiteral("Not used yet"), 3);
    addLink(frProperties, "imgGoToRebroadcastHardware", "lblRebroadcastHardware",
            QStringLiteral("Rebroadcast Hardware Adjustment"), "lblRebroadcastHardwareHelp",
            QStringLiteral("The inputs the rebroadcast takes its sound from"), 4);

    // Utilities.
    addLink(frUtilities, "imgGotoChangeFilePaths", "lblChangeFilePaths",
            QStringLiteral("Change File Path References"), "lblChangeFilePathsHelp",
            QStringLiteral("Moves the stored file names to another folder"), 0);
    addLink(frUtilities, "imgGotoImportDatabase", "lblImportDatabases",
            QStringLiteral("Import Databases"), "lblImportDatabasesHelp",
            QStringLiteral("Not used yet"), 1);
    addLink(frUtilities, "imgGotoResetDatabases", "lblResetDatabases",
            QStringLiteral("Reset Brivon Databases"), "lblResetDatabasesHelp",
            QStringLiteral("Not used yet"), 2);

    // General.
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() + 2);
    addLabel(frGeneral, "lblTasks", QStringLiteral("Tasks"))->setFont(heading);
    // These two labels are links themselves. They carry no LinkPicture property, so eventFilter
    // hands their own object name to clickLink.
    for (const char* name : {"lblDiagnostics", "lblAboutBrivon"}) {
        QLabel* l = addLabel(
            frGeneral, name,
            QLatin1String(name) == QLatin1String("lblDiagnostics")
                ? QStringLiteral("Integrity Check")
                : QStringLiteral("About Brivon"));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    addLabel(frGeneral, "lblOther", QStringLiteral("Other"))->setFont(heading);
    lblProblems = addLabel(frGeneral, "lblProblems", QStringLiteral("Problems: No"));
    lblProblems->setCursor(Qt::PointingHandCursor);
    // Stays disabled until showProblemsState brings a state that enables it; clickLink ignores a
    // click on it until then.
    lblProblems->setEnabled(false);
    lblProblems->installEventFilter(this);
    addLabel(frGeneral, "lblReports", QStringLiteral("Reports"))->setFont(heading);
    lblUpTime = addLabel(frGeneral, "lblUpTime", QString());
    lblUpTime->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSysFreeSpace = addLabel(frGeneral, "lblSysFreeSpace", QString());

    // Log-out box and the studio button.
    frLogOut = new QFrame(this);
    frLogOut->setObjectName(QStringLiteral("frLogOut"));
    QLabel* image1 = addLabel(frLogOut, "Image1", QString());
    image1->setProperty("TypeName", QStringLiteral("Image"));
    image1->setPixmap(linkPicture(QColor(170, 40, 40), QStringLiteral("X")));
    image1->setCursor(Qt::PointingHandCursor);
    image1->installEventFilter(this);
    addLabel(frLogOut, "lblCPExit", QStringLiteral("Exit / Log Out"))->setAlignment(Qt::AlignCenter);

    // A sibling of the studio button, created before it so that the button is drawn on top.
    shBackground = new QFrame(this);
    shBackground->setObjectName(QStringLiteral("shBackground"));
    shBackground->setStyleSheet(QStringLiteral("background-color: #dde3ec; border-radius: 6px;"));
    cmdGoStudio = new QPushButton(QStringLiteral("Studio"), this);
    cmdGoStudio->setObjectName(QStringLiteral("cmdGoStudio"));
    connect(cmdGoStudio, &QPushButton::clicked, this, [this] {
        guarded(QStringLiteral("in frmGen_ControlPanel.cmdGoStudio_Click "), [&] {
            // The panel hides only when the studio window has opened; otherwise the user keeps the
            // panel.
            if (ShellJumps::open(QStringLiteral("frmStudio"))) hide();
        });
    });

    tmrTimeControl = new QTimer(this);
    tmrTimeControl->setObjectName(QStringLiteral("tmrTimeControl"));
    tmrTimeControl->setInterval(1000);
    connect(tmrTimeControl, &QTimer::timeout, this, [this] { tmrTimeControl_Timer(); });

    // Load.
    resizeToTwips(this, 12750, 9750);
    placeControls(this, kPlaces);
    // lower() puts a widget beneath all its siblings, so the last call decides: shBG ends at the
    // very bottom with shKabylh just above it, and buttons, pages and the log-out box stay in
    // front of both.
    shBG->lower();
    shKabylh->lower();
    shBG->lower();
    skipOnError(kHere, [&] {
        // Equal minimum and maximum, 850 by 650, keep the window at its design size. The
        // constraint stays attached until the destructor releases it.
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        m_constraint->setMaxHeight(650);
        m_constraint->setMaxWidth(850);
        m_constraint->setMinHeight(650);
        m_constraint->setMinWidth(850);
    });
    skipOnError(kHere, [&] { ShowLocal(this); });
    skipOnError(kHere, [&] { SetColors(this, true); });
    skipOnError(kHere, [&] { BrivonTaskBar1->setTitleText(LangText(QStringLiteral("cmdControlPanel"))); });
    skipOnError(kHere, [&] {
        setWindowTitle(
            QStringLiteral("Brivon Tessaron ") + LangText(QStringLiteral("Version")) +
            QLatin1Char(' ') +
            QStringLiteral("%1.%2.%3").arg(App::major()).arg(App::minor()).arg(App::revision()) +
            QLatin1Char(' ') + LangText(QStringLiteral("msgStudioMode")));
    });
    // Comes after SetColors, so that the highlight of the page button is set last and is not
    // painted over by the general colours.
    ShowFrame(frCPMain);
    skipOnError(kHere, [] { RefreshProblemsIndicator(); });
    // The first tick comes a second later; until then the uptime and free space labels are empty.
    tmrTimeControl->start();
}

// The constraint is released while the window still exists. The pointer is null when creating the
// constraint failed in the constructor, and skipOnError keeps an exception from leaving the
// destructor.
frmGen_ControlPanel::~frmGen_ControlPanel() {
    static constexpr char kHere[] = "in frmGen_ControlPanel.~frmGen_ControlPanel ";
    if (m_constraint) skipOnError(kHere, [&] { m_constraint->Release(); });
}

frmGen_ControlPanel* frmGen_ControlPanel::instance() { return windowInstance(g_instance); }
bool frmGen_ControlPanel::loaded() { return isLoaded(g_instance); }

// Shows one page, hides the other four and lights the matching button: white for the current page,
// grey for the rest. The pairs are matched by pointer, so their order is free, but a page left out
// of either list would stay visible or keep its old button colour. No right is checked here;
// clickLink does that before it shows the options page.
void frmGen_ControlPanel::ShowFrame(QFrame* frame) {
    static constexpr char kHere[] = "in frmGen_ControlPanel.instance ";
    skipOnError(kHere, [&] {
        for (QFrame* f : {frGeneral, frCPMain, frRotation, frProperties, frUtilities})
            if (f != frame) f->hide();
        frame->show();
        const std::pair<QFrame*, QFrame*> lights[] = {{frGeneral, shGeneral},
                                                      {frCPMain, shDatabases},
                                                      {frRotation, shScheduling},
                                                      {frUtilities, shUtilities},
                                                      {frProperties, shOptions}};
        for (const auto& [f, sh] : lights) {
            QPalette p = sh->palette();
            p.setColor(QPalette::Window,
                       f == frame ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE0, 0xE0, 0xE0));
            sh->setPalette(p);
            // The same colour as a plain number, readable without taking the palette apart.
            sh->setProperty("HighlightColor", f == frame ? 0xFFFFFF : 0xE0E0E0);
        }
        frLogOut->show();
    });
}

// Takes the object name of a picture or single label and acts on the first match; an unknown name
// does nothing. For example, "Image9" is no page button, is found in taskBarLinks and jumps with
// "SPOTS", while "imgGoToGeneralRules" falls through to windowLinks.
void frmGen_ControlPanel::clickLink(const QString& name) {
    if (name == QLatin1String("imgGeneral")) return ShowFrame(frGeneral);
    if (name == QLatin1String("imgDatabases")) return ShowFrame(frCPMain);
    if (name == QLatin1String("imgScheduling")) return ShowFrame(frRotation);
    if (name == QLatin1String("imgUtilities")) return ShowFrame(frUtilities);
    if (name == QLatin1String("imgOptions")) {
        // When the right is refused, the page that was showing stays.
        if (GainAccess(Privilege::USR_ADMINISTRATOR)) ShowFrame(frProperties);
        return;
    }
    if (name == QLatin1String("Image1")) return LogOut();
    const QString location = QStringLiteral("in frmGen_ControlPanel.%1_Click ").arg(name);
    if (const auto it = taskBarLinks().constFind(name); it != taskBarLinks().constEnd())
        return HandleJumpToClicked(this, it.value(), QString(), location);
    if (const auto it = windowLinks().constFind(name); it != windowLinks().constEnd()) {
        const WindowLink link = it.value();
        // The right is asked for before anything is hidden or opened, so a refusal leaves the
        // panel untouched.
        if (link.code && !GainAccess(*link.code)) return;
        const QString window = QLatin1String(link.window);
        // No opener is known for this window: ShellJumps still gets the request, now with the
        // caption of the link, and the panel stays visible.
        if (!ShellJumps::hasOpener(window)) {
            // Named as the link the user clicked shows it.
            QString caption;
            QLabel* label = findChild<QLabel*>(name);
            // A picture has no text of its own, so its LinkTitle leads to the title beside it:
            // "imgGoToSecurity" leads to "lblSecurity". A label without that property serves as
            // its own caption.
            if (label && label->property("LinkTitle").isValid())
                label = findChild<QLabel*>(label->property("LinkTitle").toString());
            if (label) {
                // The label text may hold markup; passing it through a document leaves the bare
                // words, so "<b>Songs</b>" becomes "Songs".
                QTextDocument text;
                text.setHtml(label->text());
                caption = text.toPlainText();
            } else if (auto* button = findChild<QAbstractButton*>(name)) {
                caption = button->text().remove(QLatin1Char('&'));
            }
            ShellJumps::open(window, QVariant(), caption);
            return;
        }
        // Opening and hiding are guarded separately, so an error in one does not skip the other.
        // processEvents between them lets the first change reach the screen before the second
        // begins. If opening fails, the panel is hidden all the same and the check below shows it
        // again.
        if (link.hideFirst) {
            guarded(location, [&] { hide(); });
            QApplication::processEvents();
            guarded(location, [&] { ShellJumps::open(window); });
        } else {
            guarded(location, [&] { ShellJumps::open(window); });
            QApplication::processEvents();
            guarded(location, [&] { hide(); });
        }
        // However the window closes, the panel it hid comes back (a window that failed to
        // open leaves the panel hidden no more).
        if (QWidget* opened = ShownWindow(window))
            ReturnToParentOnClose(opened, this);
        else if (!isVisible())
            show();
        return;
    }
    if (name == QLatin1String("lblDiagnostics"))
        return (void)guarded(location,
                             [] { ShellJumps::open(QStringLiteral("frmAudioFilesConfirmer")); });
    if (name == QLatin1String("lblAboutBrivon"))
        return (void)guarded(location, [] { frmGen_About::showAbout(); });
    if (name == QLatin1String("lblProblems")) {
        // An event filter sees mouse events even for a disabled label, so the enabled state has to
        // be tested here.
        if (lblProblems->isEnabled()) guarded(location, [] { frmErrorList::showModal(); });
        return;
    }
}

// The user is cleared first and in a step of its own, so that trouble with the log-in window
// cannot leave the old user logged in. The log-in window is set back to the guest before it
// appears.
void frmGen_ControlPanel::LogOut() {
    static constexpr char kHere[] = "in frmGen_ControlPanel.LogOut ";
    skipOnError(kHere, [] { ClearUser(); });
    skipOnError(kHere, [] {
        frmLogIn* login = frmLogIn::instance();
        login->resetToGuest();
        login->show();
    });
    skipOnError(kHere, [&] { hide(); });
}

// Whole minutes are the base of all figures, so 119 seconds count as 1 minute. Days are rounded to
// the nearest whole number while hours keep one decimal: 2190 minutes give 36.5 hours and, from
// 1.52, 2 days. Both times come in as arguments, so the text does not depend on the clock.
QString frmGen_ControlPanel::UptimeText(const QDateTime& start, const QDateTime& now) {
    const qint64 minutes = start.secsTo(now) / 60;
    const QLocale locale;
    const auto t = [](const char* key) { return LangText(QLatin1String(key)); };
    return t("lblStartTimeWorking") + QStringLiteral(": ") +
           locale.toString(start.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           locale.toString(start.time(), QLocale::LongFormat) + QStringLiteral("\r\n") +
           t("lblUptime") + QStringLiteral(": ") +
           QString::number(static_cast<qint64>(std::round(minutes / 60.0 / 24.0))) +
           QLatin1Char(' ') + t("Days") + QStringLiteral("\r\n") + t("lblUptimeDetailed") +
           QStringLiteral(": ") + locale.toString(minutes / 60.0, 'f', 1) + QLatin1Char(' ') +
           t("Hours") + QStringLiteral(" (") + QString::number(minutes) + QLatin1Char(' ') +
           t("Mins") + QStringLiteral(")") + QStringLiteral("\r\n\r\n");
}

// Counts in units of 1,024,000 bytes and rounds to the nearest: 5,120,000,000 free bytes show as
// 5000 MB.
QString frmGen_ControlPanel::FreeSpaceText(qint64 freeBytes) {
    return LangText(QStringLiteral("lblSysFreeSpace")) + QStringLiteral(": ") +
           QString::number(static_cast<qint64>(std::round(freeBytes / 1024000.0))) +
           QStringLiteral(" MB");
}

// Runs each second in three independent steps, so that a failing disk query, for instance, does
// not stop the database ping.
void frmGen_ControlPanel::tmrTimeControl_Timer() {
    static constexpr char kHere[] = "in frmGen_ControlPanel.tmrTimeControl_Timer ";
    skipOnError(kHere, [&] {
        // A start time of zero means it was not set; the current time then stands in and the
        // uptime reads 0 minutes.
        const QDateTime start =
            ProgramStartTime.value() != 0 ? ProgramStartTime.toDateTime() : Clock::now();
        lblUpTime->setText(UptimeText(start, Clock::now()));
    });
    skipOnError(kHere, [&] {
        lblSysFreeSpace->setText(FreeSpaceText(DiskInfo::availableBytes(App::path())));
    });
    skipOnError(kHere, [&] {
        // The timer ticks each second but the ping goes out only when the minute differs from the
        // last one, for example on the first tick after 10:14 turns to 10:15. The minute is stored
        // before the ping, so a failed ping waits for the next minute instead of repeating each
        // second.
        const qint16 minute = static_cast<qint16>(Clock::now().time().minute());
        if (minute == m_lastMinute) return;
        m_lastMinute = minute;
        // Pinged from the air's writer, which owns the flushes: its write and delete must not
        // hold the studio's thread on a slow disk.
        auto error = std::make_shared<QString>();
        // The request outlives this function, so both callbacks share ownership of the error text:
        // the first fills it, the second reads it. Neither captures the panel, so the answer does
        // not depend on the window still being there.
        AirWriter::ask([error] { return SelfPingWrite(*error); },
                       [error](bool answered) {
                           if (!answered) {
                               NoteSelfPingFailure(*error);
                               SaveDEBUG(QStringLiteral("DATABASE IS <<NOT>> RESPONDING"));
                               frmGen_DatabaseWatcher::showWatcher();
                           } else {
                               SaveDEBUG(QStringLiteral("Database in good condition"));
                               // Problems kept while another computer held the database get
                               // their rows now.
                               WriteKeptProblems();
                           }
                       });
    });
}

void frmGen_ControlPanel::showProblemsState(const ProblemsIndicatorState& state) {
    lblProblems->setText(state.lblProblemsCaption);
    lblProblems->setEnabled(state.lblProblemsEnabled);
}

// A spontaneous event comes from the window system, such as the user's close button: it is refused
// and handled as a log-out, with the log-in window shown and the panel hidden. A close made by the
// program itself is accepted. The user is cleared in both cases.
void frmGen_ControlPanel::closeEvent(QCloseEvent* event) {
    static constexpr char kHere[] = "in frmGen_ControlPanel.closeEvent ";
    skipOnError(kHere, [] { ClearUser(); });
    if (event->spontaneous()) {
        event->ignore();
        skipOnError(kHere, [] { frmLogIn::instance()->show(); });
        skipOnError(kHere, [&] { hide(); });
        return;
    }
    event->accept();
}

void frmGen_ControlPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes when the window gains and when it loses activation; the test limits the step
    // to gaining it. The studio button and its decoration are then made visible again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        cmdGoStudio->setVisible(true);
        shBackground->setVisible(true);
    }
}

// Receives the events of the pictures, the titles and the single labels. A title answers with the
// name in its LinkPicture, so a click on "lblCPSongsMain" becomes "imgSongs" and ends in the
// "SONGS" jump. A left-button release counts as the click and is consumed; other events go on to
// the label.
bool frmGen_ControlPanel::eventFilter(QObject* watched, QEvent* event) {
    const QVariant picture = watched->property("LinkPicture");
    const QString name = picture.isValid() ? picture.toString() : watched->objectName();
    // The spots title turns red while a mouse button is down on its picture or on the title
    // itself, since both arrive here as "Image9", and black on release. This runs before the click
    // is handled, because that branch returns.
    if (name == QLatin1String("Image9") && lblCPSpots) {
        if (event->type() == QEvent::MouseButtonPress)
            lblCPSpots->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        else if (event->type() == QEvent::MouseButtonRelease)
            lblCPSpots->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
    }
    // The type is tested first: only then is the cast to a mouse event valid.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        clickLink(name);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brivon
