// The studio window's command buttons (one table with their rights, one dispatcher), its front
// hot instants, the palettes' events, the sweeper grid's rows and the debug panel's switches.
#include "onair/panels/StudioCommandServices.h"
#include "onair/window/frmStudio_Install.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "audio/bnProgressBar.h"
#include "audio/bnStudioPlayer.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/frmErrorList.h"
#include "core/frmGen_About.h"
#include "core/frmMinimized.h"
#include "instants/InstantPalette.h"
#include "instants/frmInstants_ButtonProperties.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/StudioEvents.h"
#include "onair/window/frmStudio.h"
#include "onair/panels/frmStudio_EventSelector.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

namespace {

// Location text shared by the skipOnError calls in this part of the window. It does not tell the
// handlers apart, unlike the location strings passed to guarded, which carry the handler's name.
constexpr const char* kQuiet = "frmStudio.commands ";

// The debug panel's switches, beside its labels and list.
constexpr ControlPlace kDebugPlaces[] = {
    {"Command1", {6800, 120, 2200, 480}},
    {"Command2", {4300, 660, 1150, 480}},
    {"Command3", {5550, 660, 1150, 480}},
    {"Command4", {6800, 660, 2200, 480}},
    {"cmdSetTrue", {4300, 1200, 1150, 480}},
    {"cmdSetFalse", {5550, 1200, 1150, 480}},
    {"cmdChangeToDebugFiles", {6800, 1200, 2200, 480}},
    {"cmdHideDebug", {9120, 660, 600, 480}},
};

// For commands the user pressed: the absence is noted and also shown in a message. Steps in the
// middle of a longer command call noteAbsent alone, so no box interrupts them.
void sayAbsent(const char* subsystem) {
    noteAbsent(subsystem);
    Message(QString::fromUtf8(subsystem) + QStringLiteral(": ") + kSubsystemAbsent);
}

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Runs the events waiting in Qt's queue, so other slots and timers of this window can run inside
// the call. State read before it may have changed when it returns.
void pump() { QCoreApplication::processEvents(); }

}  // namespace

// ------------------------------------------------------------------------- the button table

// Every button of the window: its name, the member holding it (nullptr: found by its name), the
// right it asks (nullptr: none, or its handler asks it because the keyboard reaches it too) and
// its handler. The running order's buttons reach the engine's edits only.
const std::vector<frmStudio::Command>& frmStudio::commands() {
    using W = frmStudio;
    // Built once, on the first call, and then shared. The rows hold pointers to members and
    // lambdas without captures, not controls, so the window is passed in when a row is used. Names
    // must be unique, because runCommand stops at the first match.
    static const std::vector<Command> table = {
        // The transport and the modes.
        {"cmdAutoPilot", &W::cmdAutoPilot, nullptr, [](W& w) { w.cmdAutoPilot_Click(); }},
        {"cmdLiveAssist", &W::cmdLiveAssist, nullptr, [](W& w) { w.cmdLiveAssist_Click(); }},
        {"cmdPause", &W::cmdPause, nullptr, [](W& w) { w.cmdPause_Click(); }},
        {"cmdStopNext", &W::cmdStopNext, nullptr, [](W& w) { w.cmdStopNext_Click(); }},
        {"cmdLoop", &W::cmdLoop, nullptr, [](W& w) { w.cmdLoop_Click(); }},
        {"cmdSkipTrack", &W::cmdSkipTrack, nullptr, [](W& w) { w.cmdSkipTrack_Click(); }},
        {"cmdFadeNext", &W::cmdFadeNext, nullptr, [](W& w) { w.cmdFadeNext_Click(); }},
        {"cmdPlaySweeperNow", &W::cmdPlaySweeperNow, nullptr,
         [](W& w) { w.cmdPlaySweeperNow_Click(); }},
        {"cmdChange", &W::cmdChange, nullptr, [](W& w) { w.cmdChange_Click(); }},
        {"cmdExpandStudio", &W::cmdExpandStudio, nullptr, [](W& w) { w.cmdExpandStudio_Click(); }},
        {"cmdRestart", &W::cmdRestart, nullptr, [](W& w) { w.cmdRestart_Click(); }},
        // The running order: scrolling, the edits (delete and enter ask their right themselves:
        // the database browser reaches them too), the freeze and the sweepers.
        {"cmdUp", &W::cmdUp, nullptr, [](W& w) { w.cmdUp_Click(); }},
        {"cmdDown", &W::cmdDown, nullptr, [](W& w) { w.cmdDown_Click(); }},
        {"cmdHome", &W::cmdHome, nullptr, [](W& w) { w.cmdHome_Click(); }},
        {"cmdEnd", &W::cmdEnd, nullptr, [](W& w) { w.cmdEnd_Click(); }},
        {"cmdMoveUp", &W::cmdMoveUp, nullptr, [](W& w) { w.cmdMoveUp_Click(); }},
        {"cmdMoveDown", &W::cmdMoveDown, nullptr, [](W& w) { w.cmdMoveDown_Click(); }},
        {"cmdDelete", &W::cmdDelete, nullptr, [](W& w) { w.cmdDelete_Click(); }},
        {"cmdDoNotPlayAgain", &W::cmdDoNotPlayAgain, nullptr,
         [](W& w) { w.cmdDoNotPlayAgain_Click(); }},
        {"cmdCancelSweeper", &W::cmdCancelSweeper, nullptr,
         [](W& w) { w.cmdCancelSweeper_Click(); }},
        // The monitor player and its cue editing.
        {"cmdMonitor", &W::cmdMonitor, nullptr, [](W& w) { w.cmdMonitor_Click(); }},
        {"cmdInfo", &W::cmdInfo, nullptr, [](W& w) { w.cmdInfo_Click(); }},
        {"cmdExitPlaylist", &W::cmdExitPlaylist, nullptr, [](W& w) { w.cmdExitPlaylist_Click(); }},
        {"cmdPlay", &W::cmdPlay, nullptr, [](W& w) { w.cmdPlay_Click(); }},
        {"cmdPreview", &W::cmdPreview, nullptr, [](W& w) { w.cmdPreview_Click(); }},
        {"cmdPreviewMixTime", &W::cmdPreviewMixTime, nullptr,
         [](W& w) { w.cmdPreviewMixTime_Click(); }},
        {"cmdIntro", &W::cmdIntro, nullptr, [](W& w) { w.cmdIntroSet_Click(); }},
        {"cmdMixTime", &W::cmdMixTime, nullptr, [](W& w) { w.cmdMixTime_Click(); }},
        {"cmdCutIn", &W::cmdCutIn, nullptr, [](W& w) { w.cmdCutIn_Click(); }},
        {"cmdLitleBack", &W::cmdLitleBack, nullptr, [](W& w) { w.cmdLitleBack_Click(); }},
        {"cmdLittleFront", &W::cmdLittleFront, nullptr, [](W& w) { w.cmdLittleFront_Click(); }},
        {"cmdMixLittleBack", &W::cmdMixLittleBack, nullptr,
         [](W& w) { w.cmdMixLittleBack_Click(); }},
        {"cmdMixLittleFront", &W::cmdMixLittleFront, nullptr,
         [](W& w) { w.cmdMixLittleFront_Click(); }},
        {"cmdFadeOutMonitor", &W::cmdFadeOutMonitor, nullptr,
         [](W& w) { w.cmdFadeOutMonitor_Click(); }},
        {"cmdSTOP", &W::cmdSTOP, nullptr, [](W& w) { w.cmdSTOP_Click(); }},
        {"cmdMonitorOut", &W::cmdMonitorOut, nullptr, [](W& w) { w.cmdMonitorOut_Click(); }},
        // The side and list buttons. The control panel's handler asks its own right (it is also
        // reached from the keyboard).
        {"cmdControlPanel", nullptr, nullptr, [](W& w) { w.cmdControlPanel_Click(); }},
        {"cmdPlaylists", nullptr, nullptr, [](W& w) { w.cmdPlaylists_Click(); }},
        {"cmdPackets", nullptr, nullptr, [](W& w) { w.cmdPackets_Click(); }},
        {"cmdProblems", nullptr, nullptr, [](W& w) { w.cmdProblems_Click(); }},
        {"cmdRDS", nullptr, &Privilege::STD_RDS, [](W& w) { w.cmdRDS_Click(); }},
        {"cmdSendRDSMessage", nullptr, &Privilege::STD_RDS,
         [](W& w) { w.cmdSendRDSMessage_Click(); }},
        {"cmdRebroadcast", nullptr, nullptr, [](W& w) { w.cmdRebroadcast_Click(); }},
        {"cmdMinimize0", nullptr, &Privilege::STD_MINIMIZESTUDIO,
         [](W& w) { w.cmdMinimize_Click(); }},
        {"cmdMinimize1", nullptr, &Privilege::STD_MINIMIZESTUDIO,
         [](W& w) { w.cmdMinimize_Click(); }},
        {"cmdLogOff", nullptr, nullptr, [](W& w) { w.cmdLogOff_Click(); }},
        {"cmdBrowser", nullptr, nullptr, [](W& w) { w.cmdBrowser_Click(); }},
        {"cmdMinMaxBrowser", nullptr, nullptr, [](W& w) { w.cmdMinMaxBrowser_Click(); }},
        {"cmdInstantJingles", nullptr, nullptr, [](W& w) { w.cmdInstantJingles_Click(); }},
        {"imgBrivonLogo", nullptr, nullptr, [](W& w) { w.imgBrivonLogo_Click(); }},
        // The debug panel and the intro marks: no right, no log line. The test-file utility
        // asks for the administrator itself.
        {"Command1", nullptr, nullptr, [](W& w) { w.Command1_Click(); }},
        {"Command2", nullptr, nullptr, [](W& w) { w.Command2_Click(); }},
        {"Command3", nullptr, nullptr, [](W& w) { w.Command3_Click(); }},
        {"Command4", nullptr, nullptr, [](W& w) { w.Command4_Click(); }},
        {"cmdSetTrue", nullptr, nullptr, [](W& w) { w.cmdSetTrue_Click(); }},
        {"cmdSetFalse", nullptr, nullptr, [](W& w) { w.cmdSetFalse_Click(); }},
        {"cmdHideDebug", nullptr, nullptr, [](W& w) { w.cmdHideDebug_Click(); }},
        {"cmdChangeToDebugFiles", &W::cmdChangeToDebugFiles, nullptr,
         [](W& w) { w.cmdChangeToDebugFiles_Click(); }},
        {"Command5", &W::Command5, nullptr, [](W& w) { w.m_engine.Command5_Click(); }},
        {"cmdCloseDebug", &W::cmdCloseDebug, nullptr,
         [](W& w) {
             // The X goes back to the main frame after hiding the panel. cmdHideDebug_Click hides
             // the panel and leaves the choice of frame alone.
             w.HideFrame(w.frDebug);
             w.ShowFrame(w.frMain);
         }},
        {"smdMarkIntroBack", &W::smdMarkIntroBack, nullptr,
         [](W& w) { w.m_engine.smdMarkIntroBack_Click(); }},
        {"smdMarkIntroFront", &W::smdMarkIntroFront, nullptr,
         [](W& w) { w.m_engine.smdMarkIntroFront_Click(); }},
    };
    return table;
}

// Creates the remaining controls, then connects the buttons, then attaches the palette and the
// timers. The order matters: the connecting loop looks up each row once, so a button created after
// it would stay dead. studioCommandServices must already hold the palette factory and the event
// model, because both are read here a single time.
void frmStudio::buildStudioCommands() {
    // The slot is taken by reference, so the window's member is filled before the table's rows
    // look for the button.
    auto make = [&](ui::EnhancedButton*& slot, const char* name, const char* caption) {
        slot = button(name, QString::fromLatin1(caption), frDebug);
    };
    make(Command1, "Command1", "Analyze This Playlist");
    make(Command2, "Command2", "OFF");
    make(Command3, "Command3", "ON");
    make(Command4, "Command4", "Bed Volume");
    make(cmdSetTrue, "cmdSetTrue", "TRUE");
    make(cmdSetFalse, "cmdSetFalse", "FALSE");
    make(cmdChangeToDebugFiles, "cmdChangeToDebugFiles", "Debug Files");
    // The panel's close button is "Exit" (cmdHideDebug); the small X beside the list stays.
    ui::EnhancedButton* hide = nullptr;
    // A local pointer is enough here: the cmdHideDebug row has no member, and the connecting loop
    // finds the button by its name.
    make(hide, "cmdHideDebug", "Exit");
    // The places refer to the controls by name, so this comes after the last button of the panel
    // has been made.
    placeControls(this, kDebugPlaces);

    // The coming events and the hand-sent RDS text, in the area under the running order.
    lblNextEvents = label("lblNextEvents", QStringLiteral("<a href=\"events\">Next Events</a>"), frNNPR);
    lblNextEvents->setGeometry(4, 2, 300, 18);
    lstNextEvents = new QListView(frNNPR);
    lstNextEvents->setObjectName(QStringLiteral("lstNextEvents"));
    lstNextEvents->setGeometry(4, 22, 396, 110);
    lstNextEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without an installed factory the list simply has no model. The view does not take ownership,
    // so the model must outlive it; the installed factory returns the one kept inside
    // studioEvents().
    if (const auto& model = studioCommandServices().eventWindowModel) lstNextEvents->setModel(model());
    auto* rdsText = new QLineEdit(frNNPR);
    rdsText->setObjectName(QStringLiteral("txtRDSImmediate"));
    // The row is laid out to end flush with the list above: 4 + 124 = 128, then 132 + 100 = 232,
    // 236 + 84 = 320 and 324 + 76 = 400, with 4 px gaps. The list ends at 4 + 396 = 400 too.
    // Widening one control means narrowing another.
    rdsText->setGeometry(4, 138, 124, 26);
    // cmdSendRDSMessage_Click casts this member back to QLineEdit without a check, so the object
    // stored here must be one.
    txtRDSImmediate = rdsText;
    // The encoder's PS text in a fixed-pitch face, so that its eight characters line up.
    lblOnAirRDS = label("lblOnAirRDS", QStringLiteral("--------"), frNNPR);
    // Eight of the widest characters need 95 px where no fixed face is installed; the rest goes
    // to SEND TEXT, whose caption wrapped below its face in 76 px.
    lblOnAirRDS->setGeometry(132, 138, 100, 26);
    lblOnAirRDS->setAlignment(Qt::AlignCenter);
    lblOnAirRDS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdSendRDSMessage = button("cmdSendRDSMessage", QStringLiteral("SEND TEXT"), frNNPR);
    cmdSendRDSMessage->setGeometry(236, 138, 84, 26);
    // The handler depends on the toggle: it reads value() after the click to tell sending (1) from
    // withdrawing the text.
    cmdSendRDSMessage->setKind(ui::EnhancedButton::Kind::Toggle);
    ui::EnhancedButton* rds = button("cmdRDS", QStringLiteral("RDS PROG"), frNNPR);
    rds->setGeometry(324, 138, 76, 26);
    ui::EnhancedButton* logo = button("imgBrivonLogo", QString(), frStudioHost);
    logo->setGeometry(0, 0, 0, 0);
    // Hidden and without a size, the button still exists for the table's imgBrivonLogo row to find
    // and connect.
    logo->hide();
    connect(lstNextEvents, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { lstNextEvents_DblClick(index.row()); });
    // The signal comes from the anchor in the label's text. A new text without an anchor would
    // make the label stop reacting to clicks.
    connect(lblNextEvents, &QLabel::linkActivated, this, [this] { lblNextEvents_Click(); });

    lblSweeperWarning = label("lblSweeperWarning", QStringLiteral("Sweeper"), frSweeper);
    lblSweeperWarning->setGeometry(4, 22, 120, 16);
    // The waiting sweepers, asked for row by row: grid position p is sweeper deck p.
    grdSweepers = new ui::DataGrid(frSweeper);
    grdSweepers->setObjectName(QStringLiteral("grdSweepers"));
    grdSweepers->setGeometry(4, 40, 396, 128);
    grdSweepers->clearColumns();
    grdSweepers->addColumn(QStringLiteral("Sweeper"), QStringLiteral("Title"), 300);
    grdSweepers->addColumn(QStringLiteral("Time"), QStringLiteral("Position"), 80);
    // The grid keeps no copy made here: it calls back for a row's values when it needs them. List
    // entry 0 goes to column 1 (title) and entry 1 to column 2 (position), in the order the
    // columns were added.
    grdSweepers->setRowValues([this](int position, ui::GridRowValues& values) {
        const QStringList row = grdSweepers_UnboundReadData(position);
        values.set(1, row.value(0));
        values.set(2, row.value(1));
    });
    // Two rows fewer than grdSweepers_UnboundReadData accepts, so the positions the grid asks for
    // stay inside its range check.
    grdSweepers->setRowCount(kSweeperRows - 2);
    lblSweeperWarning->setStyleSheet(QStringLiteral("color: #ff4040; font-weight: bold;"));

    for (const Command& c : commands()) {
        const QString name = QString::fromLatin1(c.button);
        // A row with a member uses that member even if it is null; the search by name is for rows
        // without one. Either way a null result skips the row.
        ui::EnhancedButton* b = c.member ? this->*c.member : findChild<ui::EnhancedButton*>(name);
        if (!b) continue;  // a control this layout does not carry
        // The slot keeps the name and not the row, so the click goes through runCommand, where the
        // right is asked.
        connect(b, &QAbstractButton::clicked, this, [this, name] { runCommand(name); });
    }

    skipOnError(kQuiet, [&] {
        const auto& create = studioCommandServices().createPalette;
        if (!create) return;
        InstantPalette* palette = create(ctlInstantJingles);
        if (QWidget* w = palette->widget()) {
            // The palette fills the centre panel at whatever size the layout gives it.
            auto* fill = new QVBoxLayout(ctlInstantJingles);
            fill->setContentsMargins(0, 0, 0, 0);
            fill->addWidget(w);
        }
        // From here on studioPalette() can hand the palette to the blink timer, the hot instant
        // editor and the side panel's handlers. A palette without a widget is still registered and
        // wired.
        setStudioPalette(palette);
        wirePaletteEvents(palette);
    });

    StudioTimers& t = m_engine.timers;
    // The timers belong to the engine while their handlers capture this window, so they must not
    // tick once the window is gone. The ticks put their timers to rest when nothing is left to
    // change.
    t.BlinkTimer.handler = [this] { BlinkTimer_Timer(); };
    t.IntroBlinker.handler = [this] { IntroBlinker_Timer(); };
    // A hot instant that starts playing has a button to blink.
    connect(PlayerActivity::instance(), &PlayerActivity::started, this,
            [this] { m_engine.timers.BlinkTimer.wake(); });
}

// Finds the row by name, asks its right, then runs its handler: "cmdRDS" asks STD_RDS before
// cmdRDS_Click. An unknown name does nothing. Code that calls a handler directly skips this check,
// which is why handlers reached by other routes must ask the right themselves.
void frmStudio::runCommand(const QString& buttonName) {
    for (const Command& c : commands()) {
        if (buttonName != QLatin1String(c.button)) continue;
        // A refused right ends the command without a message of its own.
        if (c.right && !GainAccess(*c.right)) return;
        c.handler(*this);
        return;
    }
}

// Fills the services this window can provide from the palette and event code. It must run before
// buildStudioCommands, which reads createPalette and eventWindowModel once. The other services are
// looked up when a command runs, so they may be filled later.
void InstallStudioCommands() {
    StudioCommandServices& s = studioCommandServices();
    s.createPalette = [](QWidget* parent) { return CreateInstantPalette(parent); };
    // Returns the address of the event list's own model, so the list and lstNextEvents_DblClick
    // work on the same rows.
    s.eventWindowModel = [] { return &studioEvents().lstNextEvents; };
    s.InsertSpotsList = [](const QVariant& breakReference, OleDate playDate, qint16 deck,
                           double insertionId) {
        studioEvents().InsertSpotsList(breakReference, playDate, deck, insertionId);
    };
}

// ------------------------------------------------------------------------- hot instants

void frmStudio::cmdHotInstant_MouseUp(int index, Qt::MouseButton mouseButton) {
    const char* location = "in frmStudio.cmdHotInstant_MouseUp ";
    // The index counts the front buttons from 0. Their records lie in m_hotTable after the palette
    // positions, hence the offset below, and an index outside the range would read another record.
    if (index < 0 || index >= PalettesModule::kGeneralButtons) return;
    const PaletteButton& record =
        m_hotTable[std::size_t(PalettesModule::kPalettePositions + index)];
    if (mouseButton == Qt::RightButton) {
        if (!GainAccess(Privilege::STD_INSTANTJINPROP)) return;
        guarded(location, [&] {
            frmInstants_ButtonProperties* editor = frmInstants_ButtonProperties::instance();
            // An AUID that does not convert to a number is passed as 0, the value for which the
            // blink timer skips a button.
            editor->GetButton(QVariant(vb::CLng(record.AUID).value_or(0)), 0, qint16(index));
            editor->exec();
        });
        // Lets the events left by the closed editor run before the reloads. The record refers into
        // m_hotTable and is not read after this point.
        pump();
        // The edit may concern both views, so the front buttons are refreshed first and then the
        // open palette is loaded again and redrawn. This also happens when the editor was
        // cancelled, since its result is not looked at.
        guarded(location, [&] { HOT_RefreshHotInstants(); });
        guarded(location, [&] {
            if (InstantPalette* p = studioPalette()) {
                p->LoadPalletteData(p->CurrentPaletteID());
                p->DisplayActivePallete();
            }
        });
        return;
    }
    // Reached for the left button and for other buttons except the right one, with the index
    // already checked.
    cmdHotInstant_Click(index);
}

// ------------------------------------------------------------------------- the commands

void frmStudio::cmdPlaylists_Click() {
    guarded("in Brivon01_Studio.frmStudio.cmdPlaylists_Click ",
            [] { ShellJumps::open(QStringLiteral("frmStudio_PlaylistSelector")); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdPackets_Click() {
    const char* location = "in Brivon01_Studio.frmStudio.cmdPackets_Click ";
    guarded(location, [&] {
        frmStudio_EventSelector selector(this);
        // With no deck selected (0) the selector works on deck 1; a selected deck 4 stays 4.
        const qint16 deck = m_engine.SelectedDeck == 0 ? qint16(1) : m_engine.SelectedDeck;
        // The deck travels as text in Tag and must be set before Form_Load, which is called by
        // hand here.
        selector.Tag = QString::number(deck);
        selector.Form_Load();
        // The decks are redrawn only when the selector was accepted; a cancel leaves the display
        // as it is.
        if (selector.exec() == QDialog::Accepted) UpdateDecks(true);
    });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdProblems_Click() {
    const char* location = "in Brivon01_Studio.frmStudio.cmdProblems_Click ";
    guarded(location,
            [] { LoggingModuleStudio::SaveLogERROR(QStringLiteral("User Pushed The Problems Button")); });
    guarded(location, [] { frmErrorList::showModal(); });
}

void frmStudio::cmdRDS_Click() {
    const char* location = "in Brivon01_Studio.frmStudio.cmdRDS_Click ";
    // This local name hides the widget's own show(): the call below opens the RDS window, while
    // hide() further down is the studio window's own. Without the service the studio stays
    // visible.
    const auto& show = studioCommandServices().showRdsWindow;
    if (!show) {
        sayAbsent(kRdsProgramme);
        return;
    }
    guarded(location, [&] { show(); });
    // Gives the RDS window a chance to paint before the studio disappears.
    pump();
    guarded(location, [&] { hide(); });
}

void frmStudio::cmdSendRDSMessage_Click() {
    const char* location = "in frmStudio.cmdSendRDSMessage_Click ";
    const StudioCommandServices& s = studioCommandServices();
    guarded(location, [&] {
        const QString text = static_cast<QLineEdit*>(txtRDSImmediate)->text();
        // The toggle has already changed when the click arrives: 1 means it was just pressed, so
        // the text is to be sent. Released, it withdraws the text if that service exists and
        // otherwise does nothing.
        if (cmdSendRDSMessage->value() == 1) {
            if (text.trimmed().isEmpty() || !s.EnableManualBroadcast) {
                // Nothing to send: the toggle springs back up.
                cmdSendRDSMessage->setValue(0);
                // Blank text springs back silently; the message appears only when the service is
                // absent.
                if (!s.EnableManualBroadcast) sayAbsent(kRdsProgramme);
                return;
            }
            // The text goes out as typed. Trimming serves the blank test alone, so " NEWS" keeps
            // its leading space.
            s.EnableManualBroadcast(text);
        } else if (s.DisengageManualText) {
            s.DisengageManualText();
        }
    });
}

void frmStudio::cmdRebroadcast_Click() {
    const char* location = "in Brivon01_Studio.frmStudio.cmdRebroadcast_Click ";
    SaveDEBUG(QStringLiteral("REB PRESSED"));
    // The service and the user's answer are both settled before anything changes. After that the
    // order counts: the choices are stored, the decks cleared, the mode set, the rebroadcast
    // started, and the properties saved near the end.
    const auto& ask = studioCommandServices().askRebroadcastNow;
    if (!ask) {
        sayAbsent(kRebroadcaster);
        return;
    }
    // Stays empty when ask() returns no choice or does not finish, and both cases leave the studio
    // as it was.
    std::optional<RebroadcastNowChoice> choice;
    guarded(location, [&] { choice = ask(); });
    if (!choice) return;  // CANCEL: nothing changes
    guarded(location, [&] { showRebroadcaster(true); });
    guarded(location, [&] {
        StudioProperties.ManualRebroadcastSpotsOn() = choice->playProgrammedSpots ? 1 : 0;
        // Tested in order: the last pressed source wins; none pressed keeps the saved one.
        for (int k = 0; k < 4; ++k)
            if (choice->sources[std::size_t(k)]) GenProperties.RebroadcastSource = qint16(k + 1);
    });
    guarded(location, [&] {
        // The deck selection and the decks are cleared while the engine still holds the previous
        // mode; StudioMode changes two steps later.
        m_engine.SelectedDeck = 0;
        m_engine.ClearDecksForManual(true);
    });
    guarded(location, [&] {
        imgSatOff->hide();
        imgSpotsOff->hide();
    });
    guarded(location, [&] {
        m_engine.StudioMode = kRebroadcastMode;
        // Copies the source chosen above, so it must follow that step and come before
        // StartRebroadcast, which receives this index.
        StudioProperties.RebroadcastSourceIndex = GenProperties.RebroadcastSource;
        StudioProperties.AutoRebroadcastEntry() = 0;
    });
    guarded(location, [&] {
        // The mode has already changed at this point, so an absent starter is noted without a
        // message and the remaining steps still follow.
        const auto& start = onAirServices().rebroadcast.StartRebroadcast;
        if (start)
            start(0, StudioProperties.RebroadcastSourceIndex);
        else
            noteAbsent(kRebroadcast);
    });
    guarded(location, [&] {
        auto& m = m_engine.ModeButtons;
        m.enabled = true;
        m.cmdAutoPilot = qint32(ui::rgbOle(102, 153, 102));
        m.cmdLiveAssist = qint32(ui::rgbOle(102, 153, 102));
        // These are OLE colours, with red in the lowest byte: 65280 is 255 * 256, full green,
        // against the muted green of the two other mode buttons. modeButtonsChanged must come
        // after the fields are set.
        m.cmdRebroadcast = 65280;
        modeButtonsChanged();
    });
    guarded(location, [&] {
        LoggingModuleStudio::SaveLogERROR(QStringLiteral("User Initialized REBROADCAST MODE"));
        UpdateDecks(true);
    });
    // Saved after the steps above have written the spots switch, the source and the automatic
    // entry flag, so one save covers them.
    guarded(location, [&] { SaveProperties(); });
    guarded(location, [&] { showRebroadcaster(true); });
    guarded(location, [&] {
        const auto& check = onAirServices().events.CheckPendingEvent;
        if (check)
            check();
        else
            noteAbsent(kEventScheduler);
    });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::REB_BindLineMixer() {
    // A card counts only at exactly 1, the stream at any value other than 0. With the three cards
    // at 0 and StreamEnabled at 1 the button shows; with all four at 0 it is hidden.
    const bool any = GenProperties.Card1Enabled == 1 || GenProperties.Card2Enabled == 1 ||
                     GenProperties.Card3Enabled == 1 || GenProperties.StreamEnabled != 0;
    cmdRebroadcast->setVisible(any);
}

// Asks no right: the table rows of both minimize buttons carry STD_MINIMIZESTUDIO, and runCommand
// checks it first.
void frmStudio::cmdMinimize_Click() {
    guarded("in Brivon01_Studio.frmStudio.cmdMinimize_Click ", [&] { Minimize(this); });
}

void frmStudio::ctlExtraStudio_MinimizeClicked() {
    // The side panel's button does not pass through runCommand, so the same right is asked here.
    if (!GainAccess(Privilege::STD_MINIMIZESTUDIO)) return;
    guarded("in frmStudio.ctlExtraStudio_MinimizeClicked ", [&] { Minimize(this); });
}

void frmStudio::cmdLogOff_Click() {
    skipOnError(kQuiet, [] { ClearUser(); });
}

void frmStudio::cmdBrowser_Click() {
    const auto& init = studioCommandServices().InitBrowser;
    if (!init) {
        sayAbsent(kWebPanel);
        return;
    }
    skipOnError(kQuiet, [&] {
        // The host widget is made on the first opening and found by name afterwards. It takes the
        // main frame's geometry at that moment only.
        QWidget* wb = findChild<QWidget*>(QStringLiteral("WB1"));
        if (!wb) {
            wb = new QWidget(frStudioHost);
            wb->setObjectName(QStringLiteral("WB1"));
            wb->setGeometry(frMain->geometry());
        }
        HideFrame(frMain);
        ShowFrame(wb);
        if (!BrowserReady) {
            init(wb);
            // Set after init returns, so the browser is started once and an init that throws is
            // tried again on the next click.
            BrowserReady = true;
        }
    });
}

void frmStudio::WB1_ExitClicked() {
    const char* location = "in frmStudio.WB1_ExitClicked ";
    guarded(location, [&] {
        // The host is hidden and not deleted, so the page is still there at the next opening and
        // BrowserReady stays valid.
        if (QWidget* wb = findChild<QWidget*>(QStringLiteral("WB1"))) HideFrame(wb);
    });
    guarded(location, [&] { ShowFrame(frMain); });
}

void frmStudio::cmdMinMaxBrowser_Click() {
    skipOnError(kQuiet, [&] {
        // Flipped before ShowFrame runs, so that the frame is shown with the new state already in
        // place.
        BrowserMaximised = !BrowserMaximised;
        ShowFrame(FindFrame);
    });
}

void frmStudio::cmdInstantJingles_Click() {
    const char* location = "in Brivon01_Studio.frmStudio.cmdInstantJingles_Click ";
    guarded(location, [&] { HideFrame(frMain); });
    guarded(location, [&] { ShowFrame(ctlInstantJingles); });
}

void frmStudio::imgBrivonLogo_Click() {
    skipOnError(kQuiet, [] { frmGen_About::showAbout(); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::lblNextEvents_Click() {
    skipOnError(kQuiet, [] {
        const auto& refresh = onAirServices().events.RefreshEventWindow;
        if (refresh)
            refresh();
        else
            noteAbsent(kEventScheduler);
    });
}

void frmStudio::lstNextEvents_DblClick(int row) {
    skipOnError(kQuiet, [&] {
        const StudioCommandServices& s = studioCommandServices();
        QStandardItemModel* model = s.eventWindowModel ? s.eventWindowModel() : nullptr;
        // The row is checked against the model as it is now; an invalid index gives -1 and ends
        // here.
        if (!model || row < 0 || row >= model->rowCount()) return;
        const QStandardItem* item = model->item(row);
        const double id = item->data(Qt::UserRole).toDouble();
        // The analysis window gets the event's id, kept under UserRole. If that service is absent
        // or returns false, the row's text is shown in a plain message instead.
        if (s.showEventAnalysis && s.showEventAnalysis(id, this)) return;
        ShowMessageBox(item->text(), App::title(), MsgIcon::Information);
    });
}

void frmStudio::lstProblems_DblClick(const QString& line) {
    skipOnError(kQuiet, [&] {
        if (!line.isEmpty()) ShowMessageBox(line, App::title(), MsgIcon::Information);
    });
}

// ------------------------------------------------------------------------- palette events

void frmStudio::ctlInstantJingles_ProgrBarValueChange(qint32 value, const QString& text) {
    skipOnError(kQuiet, [&] {
        // Both conditions are needed to hide the bar: value 0 with the text "00.4" keeps it
        // visible for the last fraction, and "00.0" with value 0 removes it. The next other value
        // brings it back.
        if (text == QLatin1String("00.0") && value < 1) {
            PBar->hide();
            return;
        }
        if (PBar->isHidden()) PBar->show();
        PBar->setValue(value);
        PBar->setProperty("Text", text);
    });
}

void frmStudio::ctlInstantJingles_ProgrBarMaxChange(qint32 maximum) {
    skipOnError(kQuiet, [&] { PBar->setMax(maximum); });
}

void frmStudio::ctlInstantJingles_ButtonUpdated(qint32 paletteId) {
    // The side panel shows a palette of its own: it reloads only when it shows this one.
    const StudioCommandServices& s = studioCommandServices();
    // Both services are needed: one tells which palette the side panel shows, the other reloads
    // it.
    if (!s.extraPanelPalette || !s.RefreshTheJinglesPalette) return;
    if (s.extraPanelPalette() == paletteId) s.RefreshTheJinglesPalette();
}

void frmStudio::ctlExtraStudio_PaletteEdited(qint32 paletteId) {
    skipOnError(kQuiet, [&] {
        InstantPalette* p = studioPalette();
        // The counterpart of ctlInstantJingles_ButtonUpdated: an edit made in the side panel
        // reloads the studio's palette only when it shows the same id.
        if (!p || p->CurrentPaletteID() != paletteId) return;
        p->LoadPalletteData(paletteId);
        p->DisplayActivePallete();
    });
}

void frmStudio::instantsPlayStateChange(int entry, bool playing) {
    skipOnError(kQuiet, [&] {
        // Slot 1 belongs to the bed switch of the debug panel, so a player event may write slots 2
        // and 3 alone. The studio's palette reports as 2.
        if (entry != 2 && entry != 3) return;
        // The flag must be written before CheckToLowerVolume, which is called to act on the new
        // state.
        m_engine.DuckingSources[std::size_t(entry)] = playing;
        m_engine.CheckToLowerVolume();
    });
}

void frmStudio::wirePaletteEvents(InstantPalette* palette) {
    // The handlers are written into the palette's own event record and most capture this window,
    // so the palette must not raise events after the window is gone.
    InstantPaletteEvents& e = palette->events();
    e.userClickedExit = [this] { ctlInstantJingles_UserClickedExit(); };
    e.playStateChange = [this](bool playing) { instantsPlayStateChange(2, playing); };
    e.buttonUpdated = [this](qint32 id) { ctlInstantJingles_ButtonUpdated(id); };
    e.presetsUpdated = [] {
        skipOnError(kQuiet, [] {
            if (const auto& refresh = studioCommandServices().RefreshInstantsPresets) refresh();
        });
    };
    e.progrBarValueChange = [this](qint32 v, const QString& t) {
        ctlInstantJingles_ProgrBarValueChange(v, t);
    };
    e.progrBarMaxChange = [this](qint32 m) { ctlInstantJingles_ProgrBarMaxChange(m); };
}

void frmStudio::ctlExtraStudio_InstantPresetsUpdated() {
    skipOnError(kQuiet, [] {
        if (InstantPalette* p = studioPalette()) {
            // The properties are loaded first, so that the presets are refreshed from the new
            // values.
            p->LoadJProperties();
            p->RefreshPresets();
        }
    });
}

void frmStudio::ctlInstantJingles_UserClickedExit() {
    const char* location = "in Brivon01_Studio.frmStudio.ctlInstantJingles_UserClickedExit ";
    guarded(location, [&] { HideFrame(ctlInstantJingles); });
    guarded(location, [&] { ShowFrame(frMain); });
}

void frmStudio::refreshSweeperGrid() {
    skipOnError(kQuiet, [&] {
        // The grid is null until buildStudioCommands has made it, and a refresh before that does
        // nothing. Afterwards it makes the grid ask for its rows again.
        if (grdSweepers) grdSweepers->refreshAll();
    });
}

QStringList frmStudio::grdSweepers_UnboundReadData(int row) const {
    // Starts with two empty texts, so a row out of range or a failed read still gives both columns
    // something to show.
    QStringList values{QString(), QString()};
    skipOnError(kQuiet, [&] {
        if (row < 0 || row >= kSweeperRows) return;
        values[0] = m_engine.SweeperDecks().text(Title, row);
        const double at = m_engine.SweeperDecks().number(SweeperTimePos, row);
        // A time of 0 or less leaves the position blank. Otherwise it is counted from the start
        // position of deck 0: a sweeper at 95 with a start of 12.5 is shown as the cue text for
        // 82.5 seconds.
        if (at > 0)
            values[1] = StringManipulation::SecondsToCueText(at - m_engine.Decks().number(StartPos, 0));
    });
    return values;
}

// ------------------------------------------------------------------------- debug panel

void frmStudio::Command1_Click() {
    skipOnError(kQuiet, [&] { HOT_RefreshHotInstants(); });
}

// The sequencer's timer stays off until Command3 or other code enables it again.
void frmStudio::Command2_Click() { m_engine.timers.tmrSequenceMusic.setEnabled(false); }

void frmStudio::Command3_Click() { m_engine.timers.tmrSequenceMusic.setEnabled(true); }

void frmStudio::Command4_Click() {
    // A reference into the engine's slots, so the flip below changes the slot itself.
    // CheckToLowerVolume then acts on it, and the caption shows the new state, such as "Bed Volume
    // True" after the first press from false.
    bool& bed = m_engine.DuckingSources[1];
    bed = !bed;
    m_engine.CheckToLowerVolume();
    Command4->setCaption(QStringLiteral("Bed Volume ") + boolText(bed));
}

void frmStudio::cmdSetTrue_Click() { m_engine.AutoSequence = true; }

void frmStudio::cmdSetFalse_Click() { m_engine.AutoSequence = false; }

void frmStudio::cmdHideDebug_Click() {
    skipOnError(kQuiet, [&] { HideFrame(frDebug); });
}

}  // namespace brivon::onair
