/*
 * Builds the on-air studio window, lays it out for its real size and shows the engine's decks in
 * it. The constructor makes the controls, places them from a table in twips, becomes the engine's
 * view and runs Form_Load. ResizeSystem makes the full layout, mostly once, and UpdateDecks
 * repaints the top bar and the deck rows. Clicks go to the engine, whose changes come back through
 * the view methods and the decksChanged signal. Work is cut into small steps with their own error
 * handling, and several of them let events run, so state can change between steps.
 */
#include "onair/window/frmStudio.h"

#include <QCloseEvent>
#include <QPainter>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "audio/bnProgressBar.h"
#include "audio/bnStudioPlayer.h"
#include "audio/ctlGraphBars.h"
#include "core/AppInfo.h"
#include "core/MessageBoxes.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/frmWait_Alone.h"
#include "core/Windows.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/Rebroadcaster.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioModes.h"
#include "onair/panels/StudioPopups.h"
#include "onair/window/StudioImages.h"
#include "onair/window/frmStudio_Install.h"
#include "onair/panels/frmStudio_ExtraPanel.h"
#include "onair/panels/frmStudio_SongAnalysis.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

using ui::EnhancedButton;

namespace {

// Location texts handed to guarded with the steps of an operation. The steps of one method share
// one text, so it names the method and not the step.
constexpr const char* kFormLoad = "in Brivon01_Studio.frmStudio.Form_Load ";
constexpr const char* kResizeSystem = "in frmStudio.ResizeSystem ";
constexpr const char* kHotRefresh = "in frmStudio.HOT_RefreshHotInstants ";
constexpr const char* kAutoPilot = "in Brivon01_Studio.frmStudio.cmdAutoPilot_Click ";
constexpr const char* kLiveAssistHere = "in Brivon01_Studio.frmStudio.cmdLiveAssist_Click ";
constexpr const char* kPause = "in Brivon01_Studio.frmStudio.cmdPause_Click ";
constexpr const char* kSkipTrack = "in Brivon01_Studio.frmStudio.cmdSkipTrack_Click ";
constexpr const char* kQuiet = "frmStudio ";

// The layout is reckoned in twips, 15 to the pixel: kW1024 is 15360, and the 19200 the extra panel
// needs is a window 1280 pixels wide.
constexpr int kTwipsPerPixel = 15;
constexpr int kW1024 = 1024 * kTwipsPerPixel;
constexpr int kExtraPanelMinWidth = 19200;
// Button 0, the template, counts among these 20, so the layout adds at most 19.
constexpr int kMaxHotInstants = 20;
// 1095 twips are 73 pixels; list buttons lower than this lose their caption and get a tooltip
// instead.
constexpr int kListCaptionMinHeight = 1095;

// The QPointer turns null by itself when the window is deleted. g_studioLoaded is kept apart from
// it because it follows Form_Load and Form_Unload, not the life of the object.
QPointer<frmStudio> g_instance;
bool g_studioLoaded = false;

// The list buttons' pictures (an arrow, with a bar for the first and last item), so that a
// button whose caption the layout empties on a low screen still shows what it does.
QPixmap listButtonPicture(bool up, bool toTheEnd) {
    QPixmap picture(22, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // With a bar the arrow makes room for it: pointing up, the bar fills rows 0 and 1 and the
    // arrow runs from 4 to 15; pointing down, the arrow runs from 1 to 12 and the bar starts at
    // 14.
    const int top = toTheEnd ? (up ? 4 : 1) : 2;
    const int bottom = toTheEnd ? (up ? 15 : 12) : 14;
    const QPolygon arrow = up ? QPolygon({QPoint(11, top), QPoint(20, bottom), QPoint(2, bottom)})
                              : QPolygon({QPoint(2, top), QPoint(20, top), QPoint(11, bottom)});
    p.drawPolygon(arrow);
    if (toTheEnd) p.drawRect(up ? QRect(2, 0, 18, 2) : QRect(2, 14, 18, 2));
    return picture;
}
// Set once the palette hook has run in ResizeSystem. Form_Unload clears it, so that a newly loaded
// window runs the hook for its own palette area.
bool g_paletteInitialised = false;

// Whole twips the way the layout rounds them: halves to even.
int whole(double v) { return static_cast<int>(std::nearbyint(v)); }

// A control's rectangle in twips and back.
int L(const QWidget* w) { return w->x() * kTwipsPerPixel; }
// Where the layout stood the shared corner button in the centre area (none at 1024 wide).
constexpr const char* kCentrePlace = "CentrePlace";
// Qt keeps places in whole pixels relative to the parent, so what is read back is a multiple of 15
// and may differ a little from the twips that were set.
int T(const QWidget* w) { return w->y() * kTwipsPerPixel; }
int W(const QWidget* w) { return w->width() * kTwipsPerPixel; }
int H(const QWidget* w) { return w->height() * kTwipsPerPixel; }
void setL(QWidget* w, int v) { w->move(ui::twipsToPixels(v), w->y()); }
void setT(QWidget* w, int v) { w->move(w->x(), ui::twipsToPixels(v)); }
// A sum of the layout can fall below zero in a small window; the width stops at 0 then, as the
// height does in setH.
void setW(QWidget* w, int v) { w->resize(std::max(0, ui::twipsToPixels(v)), w->height()); }
void setH(QWidget* w, int v) { w->resize(w->width(), std::max(0, ui::twipsToPixels(v))); }
void setTH(QWidget* w, int top, int height) {
    setT(w, top);
    setH(w, height);
}

// Handlers run inside this call, so whatever the caller read before it may have changed
// afterwards. Read shared state again after pumping.
void pumpEvents(int times = 1) {
    for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

// A colour kept as a property (the blink logic and the tests read it back) and painted.
void setFill(QWidget* w, const char* property, const QColor& c) {
    // The new colour is stored first, and the style sheet is then built from all three stored
    // colours. Setting the border alone therefore keeps the fill that was set earlier.
    w->setProperty(property, c);
    const QColor fill = w->property("FillColor").value<QColor>();
    const QColor border = w->property("BorderColor").value<QColor>();
    const QColor back = w->property("BackColor").value<QColor>();
    // The selector names this one widget, so that the colours and the border do not reach its
    // children.
    QString css = QStringLiteral("QWidget#%1 {").arg(w->objectName());
    if (back.isValid()) css += QStringLiteral("background-color: %1;").arg(back.name());
    // Written after BackColor, so the fill wins where a widget has both.
    if (fill.isValid()) css += QStringLiteral("background-color: %1;").arg(fill.name());
    if (border.isValid()) css += QStringLiteral("border: 2px solid %1;").arg(border.name());
    css += QLatin1Char('}');
    // A new style sheet is parsed and the widget polished again: only for a real change.
    if (w->styleSheet() != css) w->setStyleSheet(css);
}

// A deck box's kind icon (image list) or origin picture, by its number; 0 shows none.
void setImage(QLabel* l, int imageNumber, bool source = false) {
    // Redrawn only for another number or size: the boxes are updated many times a second.
    if (l->property("ImageNumber").toInt() == imageNumber &&
        l->property("ImageSize").toSize() == l->size())
        return;
    // `source` is not part of the test above, so a label must stay with one kind of picture:
    // imgDeckPlaylist is always passed true, the other two never. A label not drawn before gets
    // past the test because its stored size is still invalid.
    l->setProperty("ImageNumber", imageNumber);
    l->setProperty("ImageSize", l->size());
    const QPixmap picture = source ? deckSourceImage(imageNumber, l->size(), l->devicePixelRatioF())
                                   : deckKindImage(imageNumber, l->size(), l->devicePixelRatioF());
    l->setText(QString());
    l->setPixmap(picture);
}

// The on-air bar's background.
const QColor kOnAirBarColor(0x10, 0x18, 0x28);

// The design: the studio area of 1024 x 768 pixels; the deck template row, the top bar, the
// centre panels at top 1980 and left 5460.
constexpr ControlPlace kPlaces[] = {
    {"frStudioHost", {0, 0, 15360, 11520}},
    {"frMainOnAir", {0, 0, 15360, 1980}},
    {"lblMainWindow", {120, 30, 3000, 240}},
    {"lblStationName", {3180, 30, 3000, 240}},
    {"lblOnAirName", {120, 300, 6000, 480}},
    {"lblOnAirTitle", {120, 780, 6000, 420}},
    {"lblThisType", {120, 1200, 6000, 240}},
    {"lblThisDuration", {6300, 300, 1200, 300}},
    {"blmetaval", {6300, 660, 1200, 240}},
    {"ProgressBar1", {120, 1500, 8000, 300}},
    {"SmallVULeft", {120, 1830, 6000, 60}},
    {"SmallVURight", {120, 1900, 6000, 60}},
    {"bigVULeft", {120, 1830, 6000, 60}},
    {"BigVURight", {120, 1900, 6000, 60}},
    {"frDateTime", {8600, 60, 1500, 900}},
    {"frTrackCountDown", {10200, 60, 1500, 1380}},
    {"lblTimeLeft", {0, 0, 1500, 600}},
    {"cmdRestart", {11760, 60, 1770, 900}},
    {"cmdLoop", {11760, 990, 1770, 900}},
    {"cmdStopNext", {13560, 60, 1770, 900}},
    {"cmdPause", {13560, 990, 1770, 900}},
    {"frDecksContainer", {0, 1980, 5460, 1050}},
    {"cmdUp", {0, 10500, 1365, 900}},
    {"cmdDown", {1365, 10500, 1365, 900}},
    {"cmdHome", {2730, 10500, 900, 900}},
    {"cmdEnd", {3630, 10500, 900, 900}},
    // Wide enough for "Move Dn" in DejaVu; Home and End give up the room.
    {"cmdMoveUp", {4530, 10500, 930, 450}},
    {"cmdMoveDown", {4530, 10950, 930, 450}},
    {"frMain", {5460, 1980, 9900, 9540}},
    {"cmdChange", {0, 0, 1260, 1360}},
    {"cmdMonitor", {0, 1360, 1260, 1360}},
    {"cmdInfo", {0, 2720, 1260, 1360}},
    {"cmdPackets", {0, 4080, 1260, 1360}},
    {"cmdPlaylists", {0, 5440, 1260, 1360}},
    {"cmdInstantJingles", {0, 6800, 1260, 1360}},
    {"cmdBrowser", {0, 8160, 1260, 1360}},
    {"cmdLogOff", {1320, 30, 5700, 420}},
    {"cmdMinimize0", {7050, 30, 450, 420}},
    // The track finder's corner buttons: the second minimise button and the enlarge button, at
    // the finder's top right, right of its own buttons (placed by ShowFrame).
    {"cmdMinimize1", {7050, 30, 450, 420}},
    {"cmdMinMaxBrowser", {9450, 30, 450, 420}},
    {"cmdProblems", {1320, 480, 1500, 420}},
    {"cmdAutoPilot", {1320, 960, 1980, 660}},
    {"cmdLiveAssist", {3360, 960, 1980, 660}},
    {"cmdRebroadcast", {5400, 960, 1980, 660}},
    {"cmdSkipTrack", {1320, 1680, 3000, 660}},
    {"cmdFadeNext", {4380, 1680, 3000, 660}},
    {"lblAllTime", {1320, 2400, 6060, 300}},
    {"lstHistory", {1320, 2760, 6060, 3000}},
    {"cmdDoNotPlayAgain", {1320, 5800, 6060, 420}},
    {"frNNPR", {1320, 6900, 6060, 2600}},
    {"frSweeper", {1320, 6900, 6060, 2600}},
    {"lblNextSweeperTitle", {60, 60, 4400, 300}},
    {"cmdPlaySweeperNow", {4500, 60, 1500, 500}},
    {"PBar", {7545, 6600, 2355, 180}},
    {"cmdHotInstant", {7545, 6780, 2355, 600}},
    {"cmdControlPanel", {13005, 10620, 2355, 900}},
    {"cmdExpandStudio", {14905, 10620, 455, 900}},
    {"ctlGraphBars", {0, 10620, 3000, 900}},
    {"ctlExtraStudio", {15360, 1980, 3840, 8000}},
};

// The two mode-choice windows: a column of large buttons, each answer hiding the window with
// its tag for the caller to read.
EnhancedButton* choiceButton(QDialog* dialog, QVBoxLayout* layout, const char* name,
                             const QString& caption, EnhancedButton::Kind kind) {
    // The layout stacks the buttons in the order of the calls, and the dialog, as their parent,
    // owns them.
    auto* b = new EnhancedButton(caption, dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setKind(kind);
    b->setShowsState(kind == EnhancedButton::Kind::Toggle);
    b->setMinimumSize(240, 44);
    layout->addWidget(b);
    return b;
}

// Hiding a dialog ends its exec(), so the caller goes on right after the click and reads the
// answer from Tag; the result of exec() itself is not used.
template <class Dialog>
void answerWith(Dialog* dialog, QAbstractButton* button, const QString& tag) {
    QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, tag] {
        dialog->Tag = tag;
        dialog->hide();
    });
}

}  // namespace

// ------------------------------------------------------------------------------ choice windows

frmStudio_AutoPilotChoice::frmStudio_AutoPilotChoice(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStudio_AutoPilotChoice"));
    setWindowTitle(QStringLiteral("AUTO PILOT"));
    auto* layout = new QVBoxLayout(this);
    auto make = [&](const char* name, const QString& caption, EnhancedButton::Kind kind) {
        return choiceButton(this, layout, name, caption, kind);
    };
    cmdPlayProgrammedSpots = make("cmdPlayProgrammedSpots", QStringLiteral("PLAY PROGRAMMED SPOTS"),
                                  EnhancedButton::Kind::Toggle);
    cmdEnableAutoRebroadcast =
        make("cmdEnableAutoRebroadcast", QStringLiteral("ENABLE AUTO REBROADCAST"),
             EnhancedButton::Kind::Toggle);
    cmdAutoPilotStart =
        make("cmdAutoPilotStart", QStringLiteral("START AUTO PILOT"), EnhancedButton::Kind::Push);
    cmdCancel = make("cmdCancel", QStringLiteral("CANCEL"), EnhancedButton::Kind::Push);
    // Only these two buttons answer and close the window. The toggles just keep their state, which
    // the caller reads after exec().
    answerWith(this, cmdAutoPilotStart, QStringLiteral("1"));
    answerWith(this, cmdCancel, QStringLiteral("2"));
    ShowLocal(this);
}

frmStudio_AutoPilotChoice* frmStudio_AutoPilotChoice::instance() {
    // The slot is static, so a dialog can be used again with what the last use left in it. The
    // caller therefore sets Tag and both toggles before each exec().
    static QPointer<frmStudio_AutoPilotChoice> slot;
    return windowInstance(slot);
}

frmStudio_LiveChoice::frmStudio_LiveChoice(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStudio_LiveChoice"));
    setWindowTitle(QStringLiteral("LIVE ASSIST"));
    auto* layout = new QVBoxLayout(this);
    auto make = [&](const char* name, const QString& caption, EnhancedButton::Kind kind) {
        return choiceButton(this, layout, name, caption, kind);
    };
    cmdPlayProgrammedSpots = make("cmdPlayProgrammedSpots", QStringLiteral("PLAY PROGRAMMED SPOTS"),
                                  EnhancedButton::Kind::Toggle);
    cmdStartLiveNow =
        make("cmdStartLiveNow", QStringLiteral("START LIVE NOW"), EnhancedButton::Kind::Push);
    cmdCancel = make("cmdCancel", QStringLiteral("CANCEL"), EnhancedButton::Kind::Push);
    // The same answers as in the auto pilot window, "1" to start and "2" to cancel. The toggle has
    // the same name and caption there too, but here the caller stores it in EventsInLive and not
    // in SpotsEnabled.
    answerWith(this, cmdStartLiveNow, QStringLiteral("1"));
    answerWith(this, cmdCancel, QStringLiteral("2"));
    ShowLocal(this);
}

frmStudio_LiveChoice* frmStudio_LiveChoice::instance() {
    static QPointer<frmStudio_LiveChoice> slot;
    return windowInstance(slot);
}

// -------------------------------------------------------------------------------- the window

frmStudio::frmStudio(StudioEngine& engine, QWidget* parent) : QWidget(parent), m_engine(engine) {
    setObjectName(QStringLiteral("frmStudio"));
    setWindowTitle(App::title());
    // This must come first: the places are given to controls that exist by then, and the layout
    // later derives the further deck rows and hot-instant buttons from the two templates placed
    // here.
    buildControls();
    resizeToTwips(this, kW1024, 11520);
    placeControls(this, kPlaces);
    buildOnAirExtras();
    buildDeckListControls();
    buildMonitorControls();
    buildStudioCommands();
    // The engine gets its view before Form_Load, whose steps call into the engine; a view call
    // made from there already finds this window.
    m_engine.setView(this);
    bindStudioStitcher(m_engine);
    // The engine's edits of the running order are redrawn here.
    connect(&m_engine, &StudioEngine::decksChanged, this,
            [this] { skipOnError(kQuiet, [&] { UpdateDecks(false); }); });
    Form_Load();
}

frmStudio::~frmStudio() {
    // A window deleted without having been closed still gets its unload here. After closeEvent the
    // flag is already false, so the unload does not run twice.
    if (g_studioLoaded) Form_Unload();
    // The engine outlives the window and must not keep a pointer to it.
    m_engine.setView(nullptr);
    // The wait notice is a window without a parent, so Qt's ownership does not delete it along
    // with this one.
    delete m_wait;
}

frmStudio* frmStudio::instance() {
    // A window on its way out is not handed out again: the pointer is dropped, without deleting
    // the object, and a new window is made.
    if (g_instance && IsUnloaded(g_instance)) g_instance = nullptr;
    // g_instance is set only once the constructor, with Form_Load in it, has returned. Code
    // reached from there has to work with the window it is given, because a call to instance()
    // would start building a second one.
    if (!g_instance) g_instance = new frmStudio(studioEngine());
    return g_instance;
}
bool frmStudio::loaded() { return isLoaded(g_instance); }
// This tells whether the studio is between Form_Load's first step and Form_Unload, whereas
// loaded() asks about the window object.
bool frmStudio::StudioLoaded() { return g_studioLoaded; }

EnhancedButton* frmStudio::button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new EnhancedButton(caption, parent);
    // The object name is more than a label: kPlaces and the style sheets find controls by it, and
    // the layout takes the list buttons' tooltip texts by it.
    b->setObjectName(QString::fromLatin1(name));
    b->setBackColor(ui::colorFromOle(0x404040));
    b->setForeColor(Qt::white);
    return b;
}

QLabel* frmStudio::label(const char* name, const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void frmStudio::buildControls() {
    // White labels on the studio's own panels only: a rule for every QLabel would reach the
    // dialogs the studio owns too, white on their light grey.
    setStyleSheet(QStringLiteral("QWidget#frmStudio { background-color: #202020; } "
                                 "#frStudioHost QLabel, #ctlExtraStudio QLabel { color: white; }"));
    // The parent given to each control decides what its place in kPlaces means: cmdLogOff at 1320
    // counts from the left of frMain, which itself stands at 5460 in the host.
    frStudioHost = new QWidget(this);
    frStudioHost->setObjectName(QStringLiteral("frStudioHost"));
    frMainOnAir = new QWidget(frStudioHost);
    frMainOnAir->setObjectName(QStringLiteral("frMainOnAir"));
    frMainOnAir->setAutoFillBackground(true);
    frMainOnAir->setStyleSheet(QStringLiteral("QWidget#frMainOnAir { background-color: %1; }")
                                   .arg(kOnAirBarColor.name()));
    lblMainWindow = label("lblMainWindow", QString(), frMainOnAir);
    lblStationName = label("lblStationName", QStringLiteral("Station Name"), frMainOnAir);
    lblOnAirName = label("lblOnAirName", QString(), frMainOnAir);
    lblOnAirName->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    lblOnAirTitle = label("lblOnAirTitle", QString(), frMainOnAir);
    lblOnAirTitle->setStyleSheet(QStringLiteral("font-size: 16px;"));
    lblThisType = label("lblThisType", QString(), frMainOnAir);
    lblThisDuration = label("lblThisDuration", QString(), frMainOnAir);
    blmetaval = label("blmetaval", LangText(QStringLiteral("blmetaval")), frMainOnAir);
    // Hidden until UpdateDecks finds PlayToEnd set to 1 for the item on air.
    blmetaval->hide();
    ProgressBar1 = new bnProgressBar(frMainOnAir);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Each pair carries the address of a member, so that the loop fills the window's own pointers.
    for (auto [slot, name] : {std::pair{&SmallVULeft, "SmallVULeft"},
                              std::pair{&SmallVURight, "SmallVURight"},
                              std::pair{&bigVULeft, "bigVULeft"},
                              std::pair{&BigVURight, "BigVURight"}}) {
        *slot = new QWidget(frMainOnAir);
        (*slot)->setObjectName(QString::fromLatin1(name));
    }
    frDateTime = new QWidget(frMainOnAir);
    frDateTime->setObjectName(QStringLiteral("frDateTime"));
    frTrackCountDown = new QWidget(frMainOnAir);
    frTrackCountDown->setObjectName(QStringLiteral("frTrackCountDown"));
    // The countdown changes ten times a second and the clock every second. Filled with the
    // bar's colour, their panels are opaque to Qt: their labels' repaints stop there instead of
    // repainting the bar and the window behind (a colour a style sheet draws does not count).
    for (QWidget* panel : {frDateTime, frTrackCountDown}) {
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, kOnAirBarColor);
        panel->setPalette(colours);
        panel->setAutoFillBackground(true);
    }
    lblTimeLeft = label("lblTimeLeft", QString(), frTrackCountDown);
    lblTimeLeft->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold;"));
    cmdRestart = button("cmdRestart", QStringLiteral("RESTART"), frMainOnAir);
    cmdLoop = button("cmdLoop", QStringLiteral("LOOP"), frMainOnAir);
    cmdStopNext = button("cmdStopNext", QStringLiteral("STOP NEXT"), frMainOnAir);
    cmdPause = button("cmdPause", QStringLiteral("PAUSE"), frMainOnAir);
    // The transport buttons rest in the grey their blink returns to, so that a button that was
    // armed and is no longer looks as it did before.
    for (EnhancedButton* b : {cmdPause, cmdStopNext, cmdLoop})
        b->setBackColor(ui::colorFromOle(0x808080));

    // Deck row 0, the template of the others.
    m_rows.push_back(makeRow(frStudioHost));

    cmdUp = button("cmdUp", QStringLiteral("Up"), frStudioHost);
    cmdDown = button("cmdDown", QStringLiteral("DOWN"), frStudioHost);
    cmdHome = button("cmdHome", QStringLiteral("HOME"), frStudioHost);
    cmdEnd = button("cmdEnd", QStringLiteral("END"), frStudioHost);
    cmdUp->setPicture(listButtonPicture(true, false));
    cmdDown->setPicture(listButtonPicture(false, false));
    cmdHome->setPicture(listButtonPicture(true, true));
    cmdEnd->setPicture(listButtonPicture(false, true));
    cmdMoveUp = button("cmdMoveUp", QStringLiteral("Move Up"), frStudioHost);
    cmdMoveDown = button("cmdMoveDown", QStringLiteral("Move Dn"), frStudioHost);

    frMain = new QWidget(frStudioHost);
    frMain->setObjectName(QStringLiteral("frMain"));
    cmdChange = button("cmdChange", QStringLiteral("CHANGE"), frMain);
    cmdMonitor = button("cmdMonitor", QStringLiteral("MONITOR"), frMain);
    cmdInfo = button("cmdInfo", QStringLiteral("INFO"), frMain);
    cmdPackets = button("cmdPackets", QStringLiteral("AD PACKETS"), frMain);
    cmdPlaylists = button("cmdPlaylists", QStringLiteral("PLAYLISTS"), frMain);
    cmdInstantJingles = button("cmdInstantJingles", QStringLiteral("INSTANTS"), frMain);
    cmdBrowser = button("cmdBrowser", QStringLiteral("INTERNET"), frMain);
    cmdLogOff = button("cmdLogOff", QStringLiteral("LOG OFF"), frMain);
    cmdMinimize0 = button("cmdMinimize0", QStringLiteral("_"), frMain);
    cmdProblems = button("cmdProblems", QStringLiteral("Problems"), frMain);
    cmdAutoPilot = button("cmdAutoPilot", QStringLiteral("AUTO PILOT"), frMain);
    cmdLiveAssist = button("cmdLiveAssist", QStringLiteral("LIVE ASSIST"), frMain);
    cmdRebroadcast = button("cmdRebroadcast", QStringLiteral("REBROADCAST"), frMain);
    cmdSkipTrack = button("cmdSkipTrack", QStringLiteral("Next"), frMain);
    cmdFadeNext = button("cmdFadeNext", QStringLiteral("Fade"), frMain);
    lblAllTime = label("lblAllTime", QString(), frMain);
    lstHistory = new QListView(frMain);
    // The model belongs to the engine and the view only shows it: lines the engine adds appear
    // without further code here.
    lstHistory->setObjectName(QStringLiteral("lstHistory"));
    lstHistory->setModel(&m_engine.lstHistory);
    // The newest line is the one selected and in view, as the played list always shows it.
    connect(&m_engine.lstHistory, &QAbstractItemModel::rowsInserted, lstHistory,
            [this](const QModelIndex&, int, int last) {
                // `last` is the last row of the insertion, so when several lines come at once the
                // final one is selected.
                const QModelIndex newest = m_engine.lstHistory.index(last);
                lstHistory->setCurrentIndex(newest);
                lstHistory->scrollTo(newest, QAbstractItemView::PositionAtBottom);
            });
    cmdDoNotPlayAgain = button("cmdDoNotPlayAgain", QStringLiteral("Delete"), frMain);
    frNNPR = new QWidget(frMain);
    frNNPR->setObjectName(QStringLiteral("frNNPR"));
    frSweeper = new QWidget(frMain);
    frSweeper->setObjectName(QStringLiteral("frSweeper"));
    frSweeper->hide();
    lblNextSweeperTitle = label("lblNextSweeperTitle", QString(), frSweeper);
    // "0" stands for no sweeper: cmdPlaySweeperNow_Click does nothing with it. sweeperPanelChanged
    // writes the real index here.
    lblNextSweeperTitle->setProperty("Tag", QStringLiteral("0"));
    cmdPlaySweeperNow = button("cmdPlaySweeperNow", QStringLiteral("PLAY NOW"), frSweeper);
    PBar = new bnProgressBar(frMain);
    PBar->setObjectName(QStringLiteral("PBar"));
    // Button 0 is the template of the hot-instant column. ResizeSystem takes the place and size of
    // the others from it and keeps it when it deletes them.
    m_hotInstants.push_back(button("cmdHotInstant", QString(), frMain));

    cmdControlPanel = button("cmdControlPanel", QStringLiteral("CONTROL PANEL"), frStudioHost);
    cmdExpandStudio = button("cmdExpandStudio", QStringLiteral(">"), frStudioHost);
    graphBars = new ctlGraphBars(frStudioHost);
    graphBars->setObjectName(QStringLiteral("ctlGraphBars"));
    graphBars->hide();
    // The member has the same name as its class and hides it here, hence the namespace before the
    // type.
    ctlExtraStudio = new onair::ctlExtraStudio(this);
    ctlExtraStudio->hide();
    connectExtraPanel();

    // Panels shown one at a time in the centre area.
    for (auto [slot, name] : {std::pair{&FindFrame, "FindFrame"}, std::pair{&MMP, "MMP"},
                              std::pair{&frSongAnalysis, "frSongAnalysis"},
                              std::pair{&ctlInstantJingles, "ctlInstantJingles"}}) {
        *slot = new QWidget(frStudioHost);
        (*slot)->setObjectName(QString::fromLatin1(name));
        (*slot)->hide();
    }
    // A child of the host and not of a panel, because the finder and the other centre panels share
    // it. Siblings can cover it, which is why it is raised whenever it is shown.
    cmdMinimize1 = button("cmdMinimize1", QStringLiteral("_"), frStudioHost);
    cmdMinimize1->hide();
    cmdMinMaxBrowser = button("cmdMinMaxBrowser", QStringLiteral(">"), FindFrame);
    cmdMinMaxBrowser->hide();

    // The buttons are wired with the others, through the command table (frmStudio_Commands).
}

frmStudio::DeckRow frmStudio::makeRow(QWidget* container) {
    // Places inside a row are fixed pixels, and only the container is moved by the layout. Widgets
    // made later lie over earlier ones, so the back, the colour strip and `pic` have to come
    // before the buttons and labels.
    DeckRow r;
    r.frDecksContainer = new QWidget(container);
    r.frDecksContainer->setObjectName(QStringLiteral("frDecksContainer"));
    QWidget* p = r.frDecksContainer;
    auto lbl = [&](const char* name, QRect px) {
        QLabel* l = label(name, QString(), p);
        l->setGeometry(px);
        return l;
    };
    r.shDeckBack = new QWidget(p);
    r.shDeckBack->setObjectName(QStringLiteral("shDeckBack"));
    // The container is 5460 by 1050 twips, which is 364 by 70 pixels; the back is 68 high and so
    // leaves a gap of 2 pixels to the next row.
    r.shDeckBack->setGeometry(0, 0, 364, 68);
    r.shDeckBack->setAttribute(Qt::WA_StyledBackground);
    r.shDeckColor = new QWidget(p);
    r.shDeckColor->setObjectName(QStringLiteral("shDeckColor"));
    r.shDeckColor->setGeometry(2, 2, 8, 64);
    r.shDeckColor->setAttribute(Qt::WA_StyledBackground);
    r.pic = new QWidget(p);
    r.pic->setObjectName(QStringLiteral("pic"));
    r.pic->setGeometry(12, 2, 350, 64);
    r.cmdHotPlay = button("cmdHotPlay", QString(), p);
    r.cmdHotPlay->setGeometry(14, 4, 40, 40);
    r.DeckRoundColor = button("DeckRoundColor", QString(), p);
    r.DeckRoundColor->setGeometry(26, 48, 16, 16);
    r.lblArtistSuperbig = lbl("lblArtistSuperbig", {14, 4, 40, 40});
    r.lblArtistSuperbig->hide();
    r.lblDeckName = lbl("lblDeckName", {60, 4, 230, 20});
    r.lblDeckName->setStyleSheet(QStringLiteral("font-weight: bold;"));
    r.lblDeckTitle = lbl("lblDeckTitle", {60, 24, 230, 18});
    r.lblDeckType = lbl("lblDeckType", {60, 46, 150, 18});
    r.lblType = lbl("lblType", {212, 46, 36, 18});
    r.lblDeckIntro = lbl("lblDeckIntro", {250, 46, 40, 18});
    r.lblDeckDuration = lbl("lblDeckDuration", {296, 4, 64, 18});
    r.lblStis = lbl("lblStis", {296, 24, 64, 14});
    r.lblNextTime = lbl("lblNextTime", {296, 38, 64, 18});
    // Lies over the name and the title. UpdateDecks shows it only on an empty deck, where those
    // two have nothing to say.
    r.lblNextTimeBig = lbl("lblNextTimeBig", {60, 4, 230, 40});
    r.lblNextTimeBig->hide();
    r.imgDeckSong = lbl("imgDeckSong", {296, 54, 14, 12});
    r.imgAds = lbl("imgAds", {312, 54, 14, 12});
    r.imgDeckPlaylist = lbl("imgDeckPlaylist", {328, 54, 14, 12});
    r.lblType->setText(QStringLiteral("Intro"));
    r.lblStis->setText(QStringLiteral("Start"));
    // The row's index is the number of rows made so far, 0 for the template. The caller must add
    // the row to m_rows before it makes the next one, or two rows would be wired with the same
    // index.
    wireDeckRow(r, int(m_rows.size()));
    return r;
}

// ---------------------------------------------------------------------------------- life cycle

void frmStudio::Form_Load() {
    // Each step is guarded by itself, so that one failing, such as the players' start, does not
    // keep the rest of the load from running.
    auto step = [](auto&& body) { guarded(kFormLoad, body); };
    // First, because resizeEvent makes its second layout only while this is set.
    step([] { g_studioLoaded = true; });
    step([&] {
        m_engine.PanelMode = 0;
        m_engine.StudioMode = kLiveAssist;
    });
    step([&] { REB_BindLineMixer(); });
    step([&] {
        m_engine.ActivePlayer = 0;
        m_engine.SelectedDeckBox = 0;
        m_engine.OnAirPaused = false;
    });
    step([&] { UpdateDecks(false); });
    step([&] { m_engine.SetMonitorBuffers(); });
    step([&] { ShowLocal(this); });
    step([&] { lblThisType->setText(QString()); });
    // The five players on output group 3 of the main sound card.
    step([&] { m_engine.InitPlayers(); });
    step([&] {
        // The engine reaches the compressor through a hook; while none is set the step does
        // nothing.
        if (GenProperties.CompressorOn == 1 && m_engine.setCompressorOnSeam)
            m_engine.setCompressorOnSeam(true);
    });
    step([&] { m_engine.DetectForInternetStartup(); });
    step([&] { cmdChange_Click(); });
    step([&] {
        setT(frSongAnalysis, H(frMainOnAir));
        setL(frSongAnalysis, besideRowsRoom().left());
    });
    applyModeButtons();
}

void frmStudio::Form_Activate() {
    // showEvent calls this for the first show only, so coming back from the control panel, which
    // merely hid this window, does not repeat it.
    skipOnError(kQuiet, [&] {
        lblMainWindow->setText(QStringLiteral("Brivon TN%1.%2.x").arg(App::major()).arg(App::minor()));
    });
    skipOnError(kQuiet, [&] { lblStationName->setText(LocalProperties.LocalStationName); });
    skipOnError(kQuiet, [&] {
        if (m_engine.loadLogoSeam) m_engine.loadLogoSeam();
    });
    // The start-up's wait window may still be up.
    skipOnError(kQuiet, [&] {
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
    });
    skipOnError(kQuiet, [&] {
        // An open finder keeps the keyboard; otherwise the focus goes to the skip button.
        if (!findFrameVisible()) focusSkipButton();
    });
}

void frmStudio::Form_Unload() {
    // MM1() can be null, and it is the only player stopped here.
    skipOnError(kQuiet, [&] {
        if (m_engine.MM1()) m_engine.MM1()->StopPlay();
    });
    g_paletteInitialised = false;
    g_studioLoaded = false;
}

void frmStudio::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is set before the call, so that a show event arriving during the activation does
    // not start it again.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmStudio::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A window on its way out is laid out no more: the end of the program resets the layout,
    // and a layout lets events run, the window's own deletion among them (a window manager
    // resizes the window as it goes).
    if (m_ending || IsUnloaded(this)) return;
    skipOnError(kQuiet, [&] {
        // The first layout is made as the window shows; the window system then maximises it to
        // the screen's available area less its frame. That size gets its layout once (as the
        // expand button's layout does), so that nothing runs off the bottom of the screen and a
        // wide screen gets the wide layout; later resizes change nothing.
        // (Never once the window is on its way out: the layout lets events run, and the
        // window's own deletion among them.)
        if (m_engine.LayoutDone && !m_relaidForShown && !m_ending && g_studioLoaded &&
            !IsUnloaded(this) && isVisible() && (windowState() & Qt::WindowMaximized) &&
            size() != m_layoutSize) {
            // Set before the layout and not after it: the layout lets events run, and another
            // resize coming in then would start it a second time.
            m_relaidForShown = true;
            // An empty caller gets past the early return in ResizeSystem, which holds only for
            // "Form" once a layout has been made.
            ResizeSystem(QString());
            return;
        }
        ResizeSystem(QStringLiteral("Form"));
    });
}

void frmStudio::closeEvent(QCloseEvent* event) {
    // The second close, which comes while the program is ending, is let through after the unload.
    if (m_ending || IsUnloaded(this)) {
        Form_Unload();
        event->accept();
        return;
    }
    // Closing the on-air screen ends the program in order.
    event->ignore();
    // From here on resizeEvent lays nothing out and the next close is accepted.
    m_ending = true;
    // A zero timer starts the end of the program from the event loop, after this handler has
    // returned. The function captures nothing, so it does not depend on the window still being
    // there.
    QTimer::singleShot(0, [] { TerminateProgram(true, false); });
}

// ------------------------------------------------------------------------------------- layout

void frmStudio::ResizeSystem(const QString& caller) {
    auto step = [](auto&& body) { guarded(kResizeSystem, body); };
    const int winW = width() * kTwipsPerPixel;
    const int winH = height() * kTwipsPerPixel;
    // Set before the return below, so a later resize still updates WideScreen although the layout
    // stays as it is.
    m_engine.WideScreen = winW > kW1024;
    if (caller == QLatin1String("Form") && m_engine.LayoutDone) return;
    bool browserWasVisible = false;
    // Read before the host is hidden, because isVisible() is false for a child of a hidden parent.
    step([&] { browserWasVisible = FindFrame->isVisible(); });
    // 4. The wait notice over the studio's place; later layouts show it without its text.
    step([&] {
        // Made by the first layout and reused by later ones; the destructor deletes it.
        if (!m_wait) m_wait = new frmWait_Studio();
        m_wait->frWait->setVisible(!m_engine.LayoutDone);
        // The notice is a window of its own, so its place has to be given in screen coordinates.
        m_wait->setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
        // The host stays hidden until the last step, so that half-made layouts are not seen. The
        // events run here let the notice paint itself before the long work begins.
        frStudioHost->hide();
        pumpEvents();
        m_wait->show();
        pumpEvents(2);
    });
    // 5. The extra panel.
    step([&] {
        BrowserMaximised = StudioProperties.BrowserMaximizedAtStart() != 0;
        // Both are needed, a window at least 1280 pixels wide and the option. With 1920 pixels,
        // 28800 twips, the panel then runs from 15360 to the right edge, 13440 twips or 896
        // pixels.
        const bool extra = winW >= kExtraPanelMinWidth && StudioProperties.ExpandedStudio() != 0;
        m_engine.ExtraPanelShown = extra;
        if (extra) {
            frStudioHost->setGeometry(0, 0, width(), height());
            setTH(ctlExtraStudio, H(frMainOnAir),
                  H(frStudioHost) - H(cmdControlPanel) - 30 - H(frMainOnAir));
            setL(ctlExtraStudio, kW1024);
            setW(ctlExtraStudio, W(frStudioHost) - kW1024);
            ctlExtraStudio->setParent(frStudioHost);
            ctlExtraStudio->show();
            if (onair::ctlExtraStudio* panel = extraPanel()) panel->InitWindow();
            // LOG OFF takes over the room of the "_" button, which is hidden while the extra panel
            // is shown.
            setW(cmdLogOff, W(frMain) - L(cmdLogOff) - 30);
            cmdMinimize0->hide();
            cmdMinimize1->hide();
            // An invalid QVariant removes the property. ShowFrame then finds no place to return
            // the button to and hides it for panels other than the finder.
            cmdMinimize1->setProperty(kCentrePlace, QVariant());
        } else {
            ctlExtraStudio->hide();
            // Without the extra panel the studio keeps its width of 1024 pixels and stands in the
            // middle: in a window of 1366 pixels, 20490 twips, it starts at 2565 twips, 171 pixels
            // from the left.
            frStudioHost->setGeometry(ui::twipsToPixels(whole((winW - kW1024) / 2.0)), 0,
                                      ui::twipsToPixels(kW1024), height());
        }
    });
    (void)winH;
    // 6. The top bar.
    step([&] {
        setW(frMainOnAir, W(frStudioHost) - L(frMainOnAir));
        // The bar is filled from its right edge leftwards, and each line reads places set by the
        // lines above it, so their order matters: first the outer buttons, then the inner ones,
        // then the countdown and the clock.
        setL(cmdStopNext, W(frMainOnAir) - W(cmdStopNext));
        setL(cmdPause, W(frMainOnAir) - W(cmdPause));
        setL(cmdRestart, L(cmdStopNext) - W(cmdRestart) - 30);
        setL(cmdLoop, L(cmdPause) - W(cmdLoop) - 30);
        setL(frTrackCountDown, L(cmdRestart) - W(frTrackCountDown) - 30);
        // Leaves the same margin on the right as on the left. In a studio 1024 pixels wide LOOP
        // starts at 11790, and the bar starting at 120 gets 11790 - 240 = 11550.
        setW(ProgressBar1, L(cmdLoop) - 2 * L(ProgressBar1));
        setL(frDateTime, L(cmdLoop) - W(frDateTime) - 30);
        setW(bigVULeft, L(frDateTime) - L(bigVULeft) - 30);
        setW(BigVURight, W(bigVULeft));
        bigVULeft->hide();
        BigVURight->hide();
        SmallVULeft->show();
        SmallVURight->show();
        // The texts end 30 twips before the countdown, so that a long title does not run under it.
        const int textW = L(frTrackCountDown) - L(lblOnAirName) - 30;
        for (QLabel* l : {lblOnAirName, lblOnAirTitle, lblThisType}) setW(l, textW);
    });
    // 7.
    step([&] { ShowFrame(frMain); });
    // 8. Deck rows, created on the first layout only.
    step([&] {
        QWidget* row0 = m_rows[0].frDecksContainer;
        // The room for rows beyond the template. Each is reckoned 80 higher than it is, which
        // leaves height for the list buttons. At 768 pixels: 11520 - 1980 - 900 - 300 = 8340,
        // divided by 1050 + 80 gives 7, so 8 rows with the template.
        const int available = whole(double(H(frStudioHost) - H(frMainOnAir) - H(cmdUp) - 300));
        m_deckRowCount = available / (H(row0) + 80);
        // The rows are made once. A later layout keeps their number, and only the buttons below
        // them are fitted to the new height.
        if (!m_engine.LayoutDone) {
            for (int i = 1; i <= m_deckRowCount; ++i) {
                DeckRow r = makeRow(frStudioHost);
                r.frDecksContainer->setGeometry(0, 0, row0->width(), row0->height());
                setT(r.frDecksContainer, H(row0) * i + T(row0));
                r.frDecksContainer->show();
                // A new child lies on top of its siblings; this puts the row back under the centre
                // area.
                r.frDecksContainer->stackUnder(frMain);
                m_rows.push_back(r);
            }
        }
        // The index of the last row and not the count: 8 rows give 7.
        m_engine.LastDeckBox = static_cast<qint16>(m_rows.size() - 1);
    });
    // 9. List buttons below the last row.
    step([&] {
        QWidget* last = m_rows.back().frDecksContainer;
        const int top = T(last) + H(last) + 40;
        // The list buttons fill what the rows leave. At 768 pixels the 8 rows end at 10380, so h
        // is 11520 - 10380 - 50 = 1090, just under the limit of 1095, and the captions give way to
        // tooltips.
        const int h = H(frStudioHost) - T(last) - H(last) - 50;
        for (EnhancedButton* b : {cmdUp, cmdDown, cmdHome, cmdEnd}) setTH(b, top, h);
        // The two move buttons share the height of one list button, one above the other.
        setTH(cmdMoveUp, top, h / 2);
        setTH(cmdMoveDown, top + h / 2, h / 2);
        if (h < kListCaptionMinHeight) {
            for (EnhancedButton* b : {cmdUp, cmdDown, cmdHome, cmdEnd}) {
                b->setCaption(QString());
                b->setToolTip(LangText(b->objectName()));
            }
        }
    });
    // 10. The side column.
    step([&] {
        // Seven buttons share the height below the top bar. At 768 pixels that is 9540 / 7,
        // rounded to 1363 twips each.
        const int pitch = whole((H(frStudioHost) - T(frMain)) / 7.0);
        int k = 0;
        for (EnhancedButton* b : {cmdChange, cmdMonitor, cmdInfo, cmdPackets, cmdPlaylists,
                                  cmdInstantJingles, cmdBrowser})
            setTH(b, pitch * k++, pitch);
    });
    // 11. The lower panels and the history list.
    step([&] { placeLowerPanels(); });
    // 12. The palette, once per load of the window.
    step([&] {
        if (g_paletteInitialised) return;
        auto& init = navigationHooks().initializeInstantJingles;
        // The flag stays false while no hook is set, so a later layout tries again.
        if (!init) return;
        // ShowFrame gives the area its place and size before the hook runs. Showing frMain
        // afterwards also makes it the recorded frame again, because m_shownFrameName keeps the
        // last panel shown.
        ShowFrame(ctlInstantJingles);
        init();
        g_paletteInitialised = true;
        HideFrame(ctlInstantJingles);
        ShowFrame(frMain);
    });
    // 13. The bottom buttons.
    step([&] {
        setT(cmdControlPanel, H(frStudioHost) - H(cmdControlPanel));
        setT(cmdExpandStudio, T(cmdControlPanel));
        if (m_engine.WideScreen) {
            // 1900 and 455 make 2355, the width the control panel button has alone on a narrow
            // screen.
            setW(cmdControlPanel, 1900);
            setW(cmdExpandStudio, 455);
            cmdExpandStudio->show();
        } else {
            setW(cmdControlPanel, 2355);
            cmdExpandStudio->hide();
        }
        // frMain reaches down to the bottom of the host and covers the place of these two, so they
        // have to be raised above it.
        cmdControlPanel->raise();
        cmdExpandStudio->raise();
    });
    // 14. The hot-instant column and the bottom buttons' places.
    int available = 0;
    EnhancedButton* hot0 = m_hotInstants[0];
    step([&] {
        // Step 15 moves button 0 down, so each layout must first put it back at its design place;
        // otherwise it would start from where the last one left it.
        setT(hot0, 6780);
        setW(hot0, 2355);
        setL(hot0, W(frMain) - 2355);
        setL(PBar, L(hot0));
        setL(imgLogo, L(hot0));
        setL(picSynchro, L(hot0));
        // Places the two buttons against the right edge of the 1024-pixel area: 15360 - 1900 - 455
        // puts CONTROL PANEL at 13005, with the expand button after it.
        auto rightOfArea = [&](const QString& caption) {
            setL(cmdControlPanel, kW1024 - W(cmdControlPanel) - W(cmdExpandStudio));
            setL(cmdExpandStudio, kW1024 - W(cmdExpandStudio));
            cmdExpandStudio->setCaption(caption);
        };
        if (m_engine.ExtraPanelShown) {
            // With the extra panel the bottom buttons stand at the far right, out of the centre
            // area, so the column may use the full height of frMain.
            available = H(frMain) - T(hot0);
            if (m_engine.WideScreen) {
                setL(cmdControlPanel, W(frStudioHost) - W(cmdControlPanel));
                // The order is turned round here: the expand button stands left of CONTROL PANEL
                // and offers "<", and the graph bars fill the room from the centre area's edge up
                // to it.
                setL(cmdExpandStudio, L(cmdControlPanel) - W(cmdExpandStudio));
                cmdExpandStudio->setCaption(QStringLiteral("<"));
                setL(graphBars, kW1024);
                setW(graphBars, L(cmdExpandStudio) - kW1024 - 75);
                setT(graphBars, T(cmdExpandStudio));
                graphBars->show();
            } else {
                rightOfArea(QStringLiteral(">"));
                graphBars->hide();
            }
        } else {
            // The bottom buttons stand below the column here, so their height and a gap of 30 are
            // taken off.
            available = H(frMain) - T(hot0) - H(cmdControlPanel) - 30;
            if (m_engine.WideScreen) {
                rightOfArea(QStringLiteral(">"));
                cmdMinMaxBrowser->hide();
                // The centre area's corner button takes the place of the main area's own.
                cmdMinimize1->setGeometry(cmdMinimize0->geometry().translated(frMain->pos()));
                // Remembered in the host's coordinates, so that ShowFrame can bring the button
                // back here after the finder has moved it.
                cmdMinimize1->setProperty(kCentrePlace, cmdMinimize1->geometry());
                cmdMinimize1->show();
                cmdMinimize1->raise();
            } else {
                cmdMinimize1->setProperty(kCentrePlace, QVariant());
                setL(cmdControlPanel, kW1024 - W(cmdControlPanel));
                // LOG OFF gets what "_" and a gap of 30 leave: 9900 - 1320 - 30 - 450 = 8100, so
                // "_" starts at 9420 and ends 30 before the edge.
                setW(cmdLogOff, W(frMain) - L(cmdLogOff) - 30 - W(cmdMinimize0));
                // The widened LOG OFF ends where "_" begins, not under it.
                setL(cmdMinimize0, L(cmdLogOff) + W(cmdLogOff));
                cmdMinimize0->show();
                graphBars->hide();
            }
        }
    });
    // 15. The hot-instant count, the column ending at the bottom of its space.
    step([&] {
        // n counts the buttons besides the template. With 1830 available and buttons of 600, 1830
        // / 680 gives 2, so three buttons stand in the column. The top then moves to 6780 + 1830 -
        // 1800 = 6810, which puts the end of the column exactly at the end of its space.
        const int n = std::min(kMaxHotInstants - 1, std::max(0, available / (H(hot0) + 80)));
        setT(hot0, T(hot0) + available - (n + 1) * H(hot0));
        setT(PBar, T(hot0) - H(PBar));
        if (m_engine.LayoutDone) {
            // The count and the places follow the new height, so the old buttons are deleted and
            // made again. Index 0 is left out, and pointers kept elsewhere to the others are no
            // longer valid after this.
            for (std::size_t i = 1; i < m_hotInstants.size(); ++i) delete m_hotInstants[i];
            m_hotInstants.resize(1);
        }
        for (int i = 1; i <= n; ++i) {
            EnhancedButton* b = button("cmdHotInstant", QString(), frMain);
            b->setGeometry(hot0->x(), hot0->y() + hot0->height() * i, hot0->width(),
                           hot0->height());
            // The text is black here, unlike the white that button() gives. All the buttons share
            // one object name, and the Index property set by HOT_RefreshHotInstants tells them
            // apart.
            b->setForeColor(Qt::black);
            b->show();
            m_hotInstants.push_back(b);
        }
        // The highest index, not the number of buttons: 2 stands for three of them.
        m_engine.HotInstantCount = static_cast<qint16>(n);
    });
    step([&] { HOT_RefreshHotInstants(); });
    step([&] {
        if (m_engine.WideScreen && !BrowserMaximised && browserWasVisible) {
            cmdControlPanel->hide();
            cmdExpandStudio->hide();
        }
    });
    step([&] {
        graphBars->InitVUMeter();
        // Set only now, because the steps above use it to tell the first layout from later ones.
        // The size kept next to it is what resizeEvent compares the maximised size with.
        m_engine.LayoutDone = true;
        m_layoutSize = size();
        UpdateDecks(false);
        // The host is shown and given time to paint before the notice goes, so that no empty
        // window appears between the two.
        frStudioHost->show();
        pumpEvents();
        if (m_wait) m_wait->hide();
        pumpEvents(2);
    });
}

void frmStudio::HOT_RefreshHotInstants() {
    // The hot-instant buttons show the active palette of the palette area once it is wired; each
    // button carries its place in the column.
    guarded(kHotRefresh, [&] {
        for (std::size_t i = 0; i < m_hotInstants.size(); ++i)
            m_hotInstants[i]->setProperty("Index", int(i));
    });
    guarded(kHotRefresh, [&] { HOT_LoadPalletteData(); });
    guarded(kHotRefresh, [&] { HOT_DisplayActivePallete(); });
}

void frmStudio::ShowFrame(QWidget* panel) {
    // Only the record changes here. Apart from the song analysis no other panel is hidden, so a
    // caller that replaces one has to hide it through HideFrame or by itself.
    m_shownFrameName = panel->objectName();
    // The song analysis floats over the main area: a panel that takes the area's place (the
    // palette, the finder, the web panel) takes it away.
    if (panel != frMain && panel != frSongAnalysis && panel != MMP) frSongAnalysis->hide();
    // The design place of frMain, which all centre panels share; the width and height follow
    // below.
    panel->move(ui::twipsToPixels(5460), ui::twipsToPixels(1980));
    // Not the same as the engine's WideScreen, which starts above 1024 pixels: a window of 1100
    // pixels is WideScreen, yet not wide here, where 1280 are needed.
    const bool wide = width() * kTwipsPerPixel >= kExtraPanelMinWidth;
    if (panel == FindFrame) {
        // The corner buttons sit at the finder's top right, the enlarge button inside it and the
        // minimise button (the host's, shared with the other panels) over it.
        const bool enlarged = wide && BrowserMaximised;
        // The finder ends at the host's right edge when enlarged; otherwise it ends at the
        // 1024-pixel area, 15360 - 5460 = 9900 wide.
        setW(panel, (enlarged ? W(frStudioHost) : kW1024) - L(panel));
        // `left` counts from the panel's own left edge. The button is a child of the host, so the
        // panel's place is added to it.
        auto minimiseAt = [&](int left) {
            setL(cmdMinimize1, L(panel) + left);
            setT(cmdMinimize1, T(panel) + T(cmdMinMaxBrowser));
            cmdMinimize1->show();
            cmdMinimize1->raise();
        };
        if (enlarged) {
            minimiseAt(W(panel) - W(cmdMinMaxBrowser));
            // The minimise button has the corner, and the enlarge button stands 30 left of it.
            setL(cmdMinMaxBrowser, W(panel) - W(cmdMinimize1) - W(cmdMinMaxBrowser) - 30);
            cmdMinMaxBrowser->setCaption(QStringLiteral("<"));
        } else if (wide) {
            cmdMinimize1->hide();
            setL(cmdMinMaxBrowser, W(panel) - W(cmdMinMaxBrowser));
            cmdMinMaxBrowser->setCaption(QStringLiteral(">"));
        } else {
            minimiseAt(W(panel) - W(cmdMinMaxBrowser));
        }
        cmdMinMaxBrowser->setVisible(wide);
        cmdMinMaxBrowser->raise();
        // An enlarged finder lies over the place of these two, so they are shown only beside the
        // normal one.
        cmdControlPanel->setVisible(wide && !enlarged);
        cmdExpandStudio->setVisible(wide && !enlarged);
    } else {
        setW(panel, kW1024 - L(panel));
        // The finder's corner button goes back to the centre area's corner, where the layout
        // put it, or away: left where the finder stood it was a second "_".
        const QVariant centre = cmdMinimize1->property(kCentrePlace);
        if (centre.isValid()) {
            cmdMinimize1->setGeometry(centre.toRect());
            cmdMinimize1->show();
            cmdMinimize1->raise();
        } else {
            cmdMinimize1->hide();
        }
        if (panel == frMain) {
            cmdControlPanel->show();
            cmdExpandStudio->setVisible(m_engine.WideScreen);
        } else {
            cmdControlPanel->setVisible(wide);
            cmdExpandStudio->setVisible(wide);
        }
    }
    // A panel ends above CONTROL PANEL and ">" where they stand over its width, so that neither
    // covers the other (the finder's Autoplay and EXIT, the web panel's OK).
    const bool buttonsOver = panel != frMain && !cmdControlPanel->isHidden() &&
                             L(cmdControlPanel) < L(panel) + W(panel) &&
                             L(cmdControlPanel) + W(cmdControlPanel) > L(panel);
    // Must come after the branches above, which decide whether the buttons are shown. The test
    // asks isHidden() and not isVisible(), because the host itself is hidden during a layout. With
    // the buttons at 10620 a panel starting at 1980 gets 8640 instead of 9540.
    setH(panel, (buttonsOver ? T(cmdControlPanel) : H(frStudioHost)) - T(panel));
    panel->show();
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::HideFrame(QWidget* panel) {
    panel->hide();
    // Lets the area repaint at once, before the caller shows another panel there.
    pumpEvents();
}

// The room of the panels that float beside the deck rows (the monitor panel, the song analysis):
// right of the information tabs, below the top bar, down to the hot-instant column, to the main
// area's right edge. Of the main area's controls each lies wholly inside it or wholly outside.
QRect frmStudio::besideRowsRoom() const {
    // The rectangle is in twips although a QRect usually holds pixels, so use it with setL, setT,
    // setW and setH. At 1024 by 768 it is left 5460 + 1260 = 6720, top 1980 and width 15360 - 6720
    // = 8640.
    const int left = L(frMain) + L(cmdChange) + W(cmdChange);
    const int top = std::max(H(frMainOnAir), T(frMain));
    // The progress bar stands right on top of the hot-instant column. The smaller value is taken,
    // so the room ends above both.
    const int bottom = T(frMain) + std::min(T(PBar), T(m_hotInstants[0]) - H(PBar));
    return {left, top, L(frMain) + W(frMain) - left, std::max(0, bottom - top)};
}

// Level with the selected row's centre, 50 lower, within the room.
void frmStudio::placeBesideRow(QWidget* panel) {
    const QRect room = besideRowsRoom();
    setL(panel, room.left());
    setW(panel, room.width());
    setH(panel, room.height());
    QWidget* row0 = m_rows[0].frDecksContainer;
    // SelectedDeckBox is -1 while no row is selected, so it is limited to the rows that exist
    // before it is used as an index.
    const int box = std::clamp<int>(m_engine.SelectedDeckBox, 0, int(m_rows.size()) - 1);
    const int centred = H(row0) / 2 + T(m_rows[box].frDecksContainer) - H(panel) / 2 + 50;
    // bottom() of a QRect is one less than top plus height, hence the + 1. The top limit is
    // applied last, so a panel higher than the room starts at its top and not above it.
    setT(panel, std::max(room.top(), std::min(centred, room.bottom() + 1 - H(panel))));
}

void frmStudio::UpdateSongInfoPositionInScreen() {
    skipOnError(kQuiet, [&] {
        // Mode 3 is the song analysis. It is also hidden while the selected deck is scrolled out
        // of view, since there is no row to stand beside.
        if (m_engine.PanelMode != 3 || m_engine.SelectedDeckBox == -1) {
            frSongAnalysis->hide();
            return;
        }
        placeBesideRow(frSongAnalysis);
        frSongAnalysis->show();
    });
}

void frmStudio::UpdateMonitorPositionInScreen() {
    skipOnError(kQuiet, [&] {
        // Mode 2 is the monitor. In other modes the panel is left as it is and not hidden from
        // here.
        if (m_engine.PanelMode != 2) return;
        if (m_engine.SelectedDeckBox == -1) {
            // The player is stopped only when the panel is really on show: UpdateDecks calls this
            // on each update, and the check keeps it from stopping again every time.
            if (MMP->isVisible()) {
                if (m_engine.MM1()) m_engine.MM1()->StopPlay();
                MMP->hide();
            }
            return;
        }
        placeBesideRow(MMP);
        MMP->show();
    });
}

// ---------------------------------------------------------------------------------- deck display

void frmStudio::UpdateDecks(bool full) {
    using namespace StringManipulation;
    // Deck 0 is the item on air and the list starts at deck 1. The top bar is filled from deck 0,
    // then the scroll is limited and the air times are reckoned, and then each row is painted. The
    // selected row gets its red only after the events have run.
    DeckTable& d = m_engine.Decks();
    auto quiet = [](auto&& body) { skipOnError(kQuiet, body); };
    quiet([&] {
        QString title = d.text(Title, 0);
        // The automatic relay's entry is known by its translated title; the bar shows none for it.
        if (title == LangText(QStringLiteral("AutoRebroadcast"))) title.clear();
        lblOnAirName->setText(CleanDisplayText(d.cell(Artist, 0)));
        lblOnAirTitle->setText(CleanDisplayText(title));
    });
    quiet([&] {
        // A call that is not full leaves the type line as it stands.
        if (full) lblThisType->setText(d.whole(Kind, 0) == kSong ? QString() : d.text(Category, 0));
    });
    quiet([&] { ShowAnalysisOfTop(); });
    // NAN stands in for a missing length, so that it is not taken for a length of 0.
    quiet([&] { lblThisDuration->setText(SecondsToText(d.number(PlayLength, 0, NAN))); });
    quiet([&] {
        const qint32 kind = d.whole(Kind, 0);
        const bool known = kind == kSong || kind == kJingle || kind == kCommercial ||
                           kind == kSweeper || kind == kVoiceTrack || kind == kEvent ||
                           kind == kPlainFile;
        SmallVULeft->setVisible(known);
        SmallVURight->setVisible(known);
    });
    quiet([&] { blmetaval->setVisible(d.whole(PlayToEnd, 0) == 1); });
    // Scrolling: the count of items and the largest scroll.
    quiet([&] {
        // n becomes the first empty deck, or stays 1000 when none is found.
        int n = 1000;
        for (int i = 1; i <= 1000; ++i)
            if (d.text(Kind, i).isEmpty()) {
                n = i;
                break;
            }
        const int last = m_engine.LastDeckBox;
        // With 20 items n is 21, and with 8 rows `last` is 7, so the largest scroll is 13. Row 0
        // then shows deck 14 and the last row deck 21, so that the empty deck with the end time of
        // the list can still be scrolled into view. A list shorter than the rows gives 0.
        m_deckScrollMax = n > last ? n - last - 1 : 0;
        if (m_engine.DeckScrollTop > m_deckScrollMax)
            m_engine.DeckScrollTop = static_cast<qint16>(m_deckScrollMax);
    });
    // Read before the timing, which starts the clock of an empty air at the present time.
    const bool started = !m_engine.OnAirSince.isEmpty();
    quiet([&] { m_engine.CalculateBroadTimes(); });
    const int top = m_engine.DeckScrollTop;
    // LastDeckBox is only set by the layout, and the smaller of the two keeps the index below
    // inside m_rows.
    const int rows = std::min<int>(int(m_rows.size()), m_engine.LastDeckBox + 1);
    quiet([&] { followSelection(); });
    // The selected deck's box is found again below; -1 while it is scrolled out of view.
    m_engine.SelectedDeckBox = -1;
    for (int b = 0; b < rows; ++b) {
        // With a scroll of 3, row 0 shows deck 4.
        const int deck = top + b + 1;
        const DeckRow& r = m_rows[std::size_t(b)];
        // The labels a sweeper or voice track row hides (they play over a song, not in turn).
        const std::array<QLabel*, 4> timeLabels{r.lblStis, r.lblNextTime, r.lblType,
                                                r.lblDeckIntro};
        quiet([&] {
            r.cmdHotPlay->setCaption(QString::number(deck));
            r.lblArtistSuperbig->setText(QString::number(deck));
            r.lblDeckName->setText(d.text(Artist, deck));
            r.lblDeckName->setToolTip(d.text(Artist, deck));
            r.lblDeckTitle->setText(d.text(Title, deck));
            r.lblDeckTitle->setToolTip(d.text(Title, deck));
        });
        const qint32 kind = d.whole(Kind, deck);
        quiet([&] {
            QString type = d.text(Category, deck);
            if (kind == kSweeper || kind == kVoiceTrack) {
                // From 0 upwards this is a time in the song; -1 to -4 name a place, -3 being the
                // end of the song. The fallback of -99 matches no case, so the text then ends in a
                // bare "@".
                const double place = d.number(SweeperTimePos, deck, -99);
                QString where;
                if (place >= 0)
                    where = SecondsToText(place);
                else if (place == -1)
                    where = LangText(QStringLiteral("StartOfSong"));
                else if (place == -2)
                    where = LangText(QStringLiteral("IntroOfSong"));
                else if (place == -3)
                    where = LangText(QStringLiteral("EndOfSong"));
                else if (place == -4)
                    where = LangText(QStringLiteral("BridgeAtEnd"));
                type += QLatin1Char('@') + where;
            }
            r.lblDeckType->setText(type);
        });
        quiet([&] {
            r.lblDeckDuration->setText(d.flag(PlayToEnd, deck)
                                           ? LangText(QStringLiteral("blmetaval"))
                                           : SecondsToText(d.number(PlayLength, deck, NAN)));
        });
        quiet([&] {
            // Shown as a length counted from the deck's start point and not as a position in the
            // file: an intro mark at 18.5 with a start at 2 gives 16.5 seconds. A cell that holds
            // no number is shown through NAN.
            const QVariant intro = d.cell(IntroPos, deck);
            r.lblDeckIntro->setText(
                vb::toNumber(intro) ? SecondsToText(d.number(IntroPos, deck) -
                                                    d.number(StartPos, deck))
                                    : SecondsToText(NAN));
        });
        quiet([&] {
            // A deck's start time, and the end of the list in large on the first empty deck.
            r.lblNextTimeBig->hide();
            const bool filled = !d.text(Kind, deck).isEmpty();
            // Times appear only when something was already on air before the reckoning, on filled
            // decks and on the first empty one after them. With decks 1 to 5 filled, deck 6 shows
            // when the list ends; for deck 1 the item on air is the one before.
            const bool shown = started && (filled || !d.text(Kind, deck - 1).isEmpty());
            const QString at = shown ? TimeText(d.cell(AirTime, deck)) : QStringLiteral("n/a");
            const QString tip = shown ? d.cell(AirTime, deck).toString() : QString();
            r.lblNextTime->setText(at);
            r.lblNextTime->setToolTip(tip);
            if (shown && !filled) {
                r.lblNextTimeBig->setText(at);
                r.lblNextTimeBig->setToolTip(tip);
                r.lblNextTimeBig->show();
            }
        });
        quiet([&] {
            r.pic->setToolTip(d.text(Artist, deck) + QStringLiteral(" - ") + d.text(Title, deck) +
                              QStringLiteral(" > ") + d.text(InfoLine, deck));
        });
        quiet([&] {
            // Rows are reused for other decks as the list moves or scrolls. Everything the kind
            // may change is therefore put back first, or labels hidden for a sweeper would stay
            // hidden for the song that follows.
            r.DeckRoundColor->setBackColor(QColor(50, 50, 50));
            setFill(r.shDeckBack, "BackColor", QColor(0x33, 0x33, 0x33));
            setImage(r.imgDeckSong, 0);
            setImage(r.imgAds, 0);
            for (QLabel* l : timeLabels) l->show();
        });
        quiet([&] {
            // Both are image numbers of deckKindImage, 0 for none. A sweeper gets 10 here and 5 on
            // imgAds, a voice track only the 5 on imgDeckSong.
            int song = 0, ads = 0;
            QColor fill(0, 0, 0);
            switch (kind) {
                case kSong: song = 1, fill = QColor(200, 200, 200); break;
                case kJingle: song = 2, fill = QColor(0, 0, 255); break;
                case kCommercial:
                    song = 3, fill = QColor(180, 0, 0);
                    r.lblType->hide();
                    r.lblDeckIntro->hide();
                    break;
                case kEvent: song = 4, fill = QColor(0, 255, 255); break;
                case kSweeper:
                case kVoiceTrack:
                    song = kind == kSweeper ? 10 : 5;
                    ads = kind == kSweeper ? 5 : 0;
                    fill = QColor(100, 100, 0);
                    for (QLabel* l : timeLabels) l->hide();
                    break;
                case kPlainFile: fill = QColor(0, 255, 0); break;
                default:
                    r.DeckRoundColor->setBackColor(QColor(0, 0, 0));
                    setFill(r.shDeckColor, "BorderColor", QColor(20, 20, 20));
                    break;
            }
            setImage(r.imgDeckSong, song);
            setImage(r.imgAds, ads);
            // Must be done before the origin step below: the refill case reads this colour back
            // for the border, and the forced clock case replaces it.
            setFill(r.shDeckColor, "FillColor", fill);
        });
        quiet([&] {
            const QVariant origin = d.cell(Origin, deck);
            if (vb::isEmpty(origin) || origin.toString().isEmpty()) {
                setImage(r.imgDeckPlaylist, 0, true);
                return;
            }
            switch (d.whole(Origin, deck)) {
                case kByHand:
                    setImage(r.imgDeckPlaylist, 1, true);  // imgPlaylistSource
                    // In an OLE colour the red is the lowest byte, so 0xFFFF is yellow, and the
                    // 0xFF used for the forced clock is red.
                    setFill(r.shDeckColor, "BorderColor", ui::colorFromOle(0xFFFF));
                    break;
                case kAutoRefill:
                    setImage(r.imgDeckPlaylist, 2, true);  // imgAutoSource
                    // A border in the colour of the fill does not stand out, unlike those of the
                    // other two origins.
                    setFill(r.shDeckColor, "BorderColor",
                            r.shDeckColor->property("FillColor").value<QColor>());
                    break;
                case kForcedClock:
                    setImage(r.imgDeckPlaylist, 1, true);
                    setFill(r.shDeckColor, "BorderColor", ui::colorFromOle(0xFF));
                    // A forced clock covers the icon and the colour that the kind chose before.
                    setImage(r.imgDeckSong, 7);
                    setFill(r.shDeckColor, "FillColor", QColor(150, 150, 0));
                    break;
                default: break;
            }
        });
        quiet([&] {
            if (m_engine.SelectedDeckBox == -1 && deck == m_engine.SelectedDeck)
                m_engine.SelectedDeckBox = static_cast<qint16>(b);
        });
    }
    quiet([&] { rememberSelection(); });
    quiet([&] {
        // With nothing on deck 0 in a relay mode, the bar names the source: cards 1 to 3, or the
        // stream for 4; another index leaves the title empty. This has to follow the deck texts
        // written at the top, which would otherwise replace it.
        if (d.isEmpty(0) && (m_engine.StudioMode == kRebroadcastMode ||
                             m_engine.StudioMode == kAutoRebroadcastMode)) {
            QString title;
            switch (StudioProperties.RebroadcastSourceIndex) {
                case 1: title = GenProperties.Card1Title; break;
                case 2: title = GenProperties.Card2Title; break;
                case 3: title = GenProperties.Card3Title; break;
                case 4: title = GenProperties.StreamTitle; break;
                default: break;
            }
            lblOnAirTitle->setText(title);
            lblOnAirName->setText(LangText(QStringLiteral("Rebroadcast")));
        }
    });
    // Inside a switch the presenter's input waits for its end.
    if (m_engine.switching())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    else
        pumpEvents();
    quiet([&] {
        // Read again because the events just run may have changed the selection, and checked
        // against the rows before it is used as an index.
        const int sel = m_engine.SelectedDeckBox;
        if (sel >= 0 && sel < rows) {
            m_rows[std::size_t(sel)].DeckRoundColor->setBackColor(QColor(255, 0, 0));
            setFill(m_rows[std::size_t(sel)].shDeckBack, "BackColor", QColor(100, 0, 0));
        }
    });
    // These two rely on the SelectedDeckBox found above and hide or move their panel by it, so
    // they come last.
    UpdateMonitorPositionInScreen();
    UpdateSongInfoPositionInScreen();
}

// ------------------------------------------------------------------------------ engine's view

void frmStudio::showTotalTime(const QString& text) { lblAllTime->setText(text); }
void frmStudio::hideProgressBar() { ProgressBar1->hide(); }
void frmStudio::progressBarChanged() {
    // The engine's member holds the values, and this window's member of the same name is the
    // widget that shows them.
    const auto& p = m_engine.ProgressBar1;
    ProgressBar1->setMax(p.max);
    ProgressBar1->setIntroValue(p.IntroValue);
    ProgressBar1->setValue(p.value);
    ProgressBar1->setVisible(p.visible);
}
void frmStudio::hideMonitorPanel() { MMP->hide(); }
bool frmStudio::findFrameVisible() const { return FindFrame->isVisible(); }
void frmStudio::focusSkipButton() { cmdSkipTrack->setFocus(); }
void frmStudio::tellPresenter(const QString& text) { m_engine.PrintDebug(text); }

void frmStudio::setStudioEnabled(bool enabled) { frStudioHost->setEnabled(enabled); }
void frmStudio::showSpotEnd() { studioPopups().showSpotEnd(); }
void frmStudio::setSkipButtonsEnabled(bool enabled) {
    cmdSkipTrack->setEnabled(enabled);
    cmdFadeNext->setEnabled(enabled);
    // The play button of each row is locked together with the two skip buttons.
    for (const DeckRow& r : m_rows) r.cmdHotPlay->setEnabled(enabled);
}
QString frmStudio::timeLeftText() const { return lblTimeLeft->text(); }
void frmStudio::clearTimeLeft() { lblTimeLeft->clear(); }
void frmStudio::sweeperPanelChanged() {
    const auto& s = m_engine.SweeperPanel;
    // The two frames stand in the same place, so exactly one of them is set visible.
    frSweeper->setVisible(s.visible);
    frNNPR->setVisible(!s.visible);
    lblNextSweeperTitle->setText(s.nextTitle);
    // cmdPlaySweeperNow_Click reads the index back from here and not from the engine, so the
    // sweeper it starts belongs to the title on show.
    lblNextSweeperTitle->setProperty("Tag", QString::number(s.nextIndex));
    refreshSweeperGrid();
}
void frmStudio::modeButtonsChanged() { applyModeButtons(); }
// The relay's panel stands above the now-and-next frame, whose next events and RDS line a relay
// still uses; the history list gives it the room. The mode buttons stay as they are.
void frmStudio::showRebroadcaster(bool visible) {
    // The rebroadcaster is known by an interface that need not be a widget. When there is none, or
    // it is no widget, nothing changes.
    auto* panel = dynamic_cast<QWidget*>(rebroadcaster());
    if (!panel) return;
    // Changing the parent hides a widget and costs a rebuild, so it is done only once, and before
    // setVisible.
    if (panel->parentWidget() != frMain) panel->setParent(frMain);
    panel->setVisible(visible);
    placeLowerPanels();
}

// The now-and-next frame (or the sweeper panel in its place) at the foot of the centre, the
// relay's panel above it while shown, and the history list down to them.
void frmStudio::placeLowerPanels() {
    const int top = H(frMain) - H(frNNPR);
    setT(frNNPR, top);
    setT(frSweeper, top);
    int bottom = top;
    auto* relay = dynamic_cast<QWidget*>(rebroadcaster());
    // The relay counts only once it is a child of frMain, since its place is reckoned there.
    // isHidden() asks for its own state and so gives the right answer while the host is hidden
    // during a layout.
    if (relay && relay->parentWidget() == frMain && !relay->isHidden()) {
        // This line is in pixels, with a gap of 3, whereas the next one goes on in twips.
        relay->move(frNNPR->x(), frNNPR->y() - relay->height() - 3);
        bottom = T(relay) - 40;
    }
    if (!ShowDeleteButton) {
        cmdDoNotPlayAgain->hide();
        setH(lstHistory, bottom - 80 - T(lstHistory));
    } else {
        // The list ends so that the button below it has 40 twips above and 80 beneath it. Without
        // the button the list itself ends 80 above the panels.
        setH(lstHistory, bottom - 120 - H(cmdDoNotPlayAgain) - T(lstHistory));
        setT(cmdDoNotPlayAgain, T(lstHistory) + H(lstHistory) + 40);
        cmdDoNotPlayAgain->show();
    }
}

void frmStudio::applyModeButtons() {
    // The colours and the enabled state come from the engine alone; change ModeButtons there first
    // and then call this.
    const auto& m = m_engine.ModeButtons;
    for (EnhancedButton* b : {cmdAutoPilot, cmdLiveAssist, cmdRebroadcast}) b->setEnabled(m.enabled);
    cmdAutoPilot->setBackColor(ui::colorFromOle(quint32(m.cmdAutoPilot)));
    cmdLiveAssist->setBackColor(ui::colorFromOle(quint32(m.cmdLiveAssist)));
    cmdRebroadcast->setBackColor(ui::colorFromOle(quint32(m.cmdRebroadcast)));
}

qint16 frmStudio::SidePanelMode() const { return m_engine.PanelMode; }

void frmStudio::enterRebroadcastMode() {
    // Without a rebroadcaster the mode stays as it is (and the absence is reported once).
    if (studioModes().EnterRebroadcastMode()) applyModeButtons();
}

void frmStudio::showProblemsColor(quint32 oleColor) {
    cmdProblems->setBackColor(ui::colorFromOle(oleColor));
}
void frmStudio::showProblemsList(const QStringList& entries) {
    cmdProblems->setToolTip(entries.join(QLatin1Char('\n')));
}

// ------------------------------------------------------------------------------- mode switches

void frmStudio::cmdAutoPilot_Click() {
    auto step = [](auto&& body) { guarded(kAutoPilot, body); };
    frmStudio_AutoPilotChoice* w = frmStudio_AutoPilotChoice::instance();
    step([&] {
        // Without this right the toggles still show the present settings but cannot be changed.
        const bool may = GenProperties.ModifyAutoMode == 1;
        w->cmdEnableAutoRebroadcast->setEnabled(may);
        w->cmdPlayProgrammedSpots->setEnabled(may);
    });
    step([&] {
        w->cmdEnableAutoRebroadcast->setValue(StudioProperties.AutoRebroadcastEnabled ? 1 : 0);
        w->cmdPlayProgrammedSpots->setValue(StudioProperties.SpotsEnabled ? 1 : 0);
    });
    // Cancel is set beforehand, so that closing the window by its frame counts as one. It also
    // clears a "1" left from the last use.
    w->Tag = QStringLiteral("2");
    step([&] { w->exec(); });
    if (w->Tag.toInt() == 2) return;
    step([&] {
        // Taken over only after a start, so a cancelled window leaves the settings as they were.
        StudioProperties.AutoRebroadcastEnabled = qint16(w->cmdEnableAutoRebroadcast->value());
        StudioProperties.SpotsEnabled = qint16(w->cmdPlayProgrammedSpots->value());
    });
    step([&] {
        // The three mode buttons are switched off before the scheduler's steps, so that no second
        // change of mode is clicked in the meantime.
        m_engine.ModeButtons.statusIconsVisible = false;
        m_engine.ModeButtons.enabled = false;
        applyModeButtons();
        // The rows start at deck 1, so 0 matches none of them and UpdateDecks marks no row.
        m_engine.SelectedDeck = 0;
    });
    // The old events are cleared before the automatic programme starts, and pending ones are
    // looked for after that. A hook that is not set is noted as absent, and the next steps still
    // run.
    StartupServices& s = startupServices();
    step([&] {
        if (s.clearAllEvents)
            s.clearAllEvents();
        else
            noteAbsent(kEventScheduler);
    });
    step([&] {
        if (s.startAutoNow)
            s.startAutoNow();
        else
            noteAbsent(kEventScheduler);
    });
    step([&] {
        auto& check = onAirServices().events.CheckPendingEvent;
        if (check)
            check();
        else
            noteAbsent(kEventScheduler);
    });
    step([&] {
        LoggingModuleStudio::SaveLogERROR(QStringLiteral("User Pushed AutoProgram (SpotsEnabled=%1, "
                                    "AutoRebroadcastEnabled=%2)")
                         .arg(StudioProperties.SpotsEnabled)
                         .arg(StudioProperties.AutoRebroadcastEnabled));
    });
    // Stores the two choices made in the window; a cancel has returned long before this.
    step([&] { SaveProperties(); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdLiveAssist_Click() {
    auto step = [](auto&& body) { guarded(kLiveAssistHere, body); };
    frmStudio_LiveChoice* w = frmStudio_LiveChoice::instance();
    // ModifyLive is the right that counts here, not ModifyAutoMode.
    step([&] { w->cmdPlayProgrammedSpots->setEnabled(GenProperties.ModifyLive == 1); });
    step([&] { w->cmdPlayProgrammedSpots->setValue(StudioProperties.EventsInLive ? 1 : 0); });
    // As in the auto pilot's window, leaving without an answer counts as a cancel.
    w->Tag = QStringLiteral("2");
    step([&] { w->exec(); });
    if (w->Tag.toInt() == 2) return;
    step([&] { StudioProperties.EventsInLive = qint16(w->cmdPlayProgrammedSpots->value()); });
    step([&] { SaveProperties(); });
    step([&] { m_engine.SelectedDeck = 0; });
    // The engine makes the switch itself, so no scheduler hooks are called from here as they are
    // for the auto pilot.
    step([&] { m_engine.EnableManualMode(); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

// ---------------------------------------------------------------------------------- transport

void frmStudio::cmdPause_Click() {
    guarded(kPause, [&] {
        // With nothing on air there is nothing to hold or resume.
        if (m_engine.Decks().text(Kind, 0).isEmpty()) return;
        StudioPlayerPort* p = m_engine.StudioPlayer(m_engine.ActivePlayer);
        // A missing player is raised as Visual Basic's error 9, so that guarded deals with it like
        // other errors and the flag below stays as it was.
        if (!p) throw VbError(9, QStringLiteral("frmStudio"), QStringLiteral("Subscript out of range"));
        // A state of 2 is taken as playing and is paused; in any other state Play() is called and
        // the pause flag cleared.
        if (p->PlayState() == 2) {
            p->Pause();
            m_engine.OnAirPaused = true;
        } else {
            p->Play();
            m_engine.OnAirPaused = false;
        }
    });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdStopNext_Click() {
    skipOnError(kQuiet, [&] { m_engine.stopNext(); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdLoop_Click() {
    skipOnError(kQuiet, [&] {
        // The loop cannot be switched, on or off, while a stop after this item is set.
        if (!m_engine.StopNext) m_engine.LoopMode = !m_engine.LoopMode;
    });
}

void frmStudio::cmdSkipTrack_Click() {
    // A direct call does not pass through the button, so its lock is checked here as well.
    if (!cmdSkipTrack->isEnabled()) return;
    guarded(kSkipTrack, [&] { m_engine.PrintDebug(QStringLiteral("SKIP PUSHED")); });
    guarded(kSkipTrack, [&] { m_engine.cmdSkipTrack(); });
}

void frmStudio::cmdFadeNext_Click() {
    skipOnError(kQuiet, [&] { m_engine.cmdFadeNext(); });
}

void frmStudio::cmdPlaySweeperNow_Click() {
    const auto n = vb::toNumber(lblNextSweeperTitle->property("Tag"));
    // "0" is the tag of an empty sweeper panel, and text that is no number gives no value; neither
    // starts anything.
    if (!n || *n == 0) return;
    m_engine.SWBroadcast(static_cast<int>(std::nearbyint(*n)));
}

void frmStudio::cmdExpandStudio_Click() { m_engine.cmdExpandStudio(); }

void frmStudio::cmdControlPanel_Click() {
    // When access is refused the studio stays in front and nothing is stopped.
    if (!GainAccess(QStringLiteral("STD_EXITSTUDIO"))) return;
    // The air goes on behind the control panel; only the previews stop.
    const QString location = QStringLiteral("in Brivon01_Studio.frmStudio.cmdControlPanel_Click ");
    QCoreApplication::processEvents();
    // The control panel is shown before the studio is hidden, with events run between them, so
    // that there is always a window on the screen. The studio is hidden and not closed, because
    // closing it ends the program.
    guarded(location, [] { frmGen_ControlPanel::instance()->show(); });
    QCoreApplication::processEvents();
    guarded(location, [this] { hide(); });
    QCoreApplication::processEvents();
    guarded(location, [this] {
        // There may be no extra panel, just as MM1() below may be null.
        if (onair::ctlExtraStudio* panel = extraPanel()) panel->StopMonitor();
    });
    guarded(location, [this] {
        if (m_engine.MM1()) m_engine.MM1()->StopPlay();
    });
}

}  // namespace brivon::onair
