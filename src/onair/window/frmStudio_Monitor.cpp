// The studio window's information tabs (CHANGE, MONITOR, INFO) and the monitor panel: pre-listening
// the selected deck on the monitor player MM1 and setting where it starts, where its intro ends
// and where it mixes. Cue edits change the deck table only; nothing is written back to the song,
// element or commercial rows. Every point stays within the item: 0 to the file's duration.
#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "audio/bnStudioPlayer.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "data/AirWriter.h"
#include "onair/engine/StudioEngine.h"
#include "onair/panels/frmStudio_SongAnalysis.h"
#include "onair/window/frmStudio.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::onair {

using ui::EnhancedButton;

namespace {

constexpr const char* kQuiet = "frmStudio ";
constexpr const char* kChange = "in Brivon01_Studio.frmStudio.cmdChange_Click ";
constexpr const char* kMonitor = "in Brivon01_Studio.frmStudio.cmdMonitor_Click ";
constexpr const char* kInfo = "in Brivon01_Studio.frmStudio.cmdInfo_Click ";
constexpr const char* kMixTime = "in Brivon01_Studio.frmStudio.cmdMixTime_Click ";
constexpr const char* kHideAnalysis = "in Brivon01_Studio.frmStudio.cmdHideSongAnalysis_Click ";
constexpr const char* kCutIn = "in Brivon01_Studio.frmStudio.cmdCutIn_Click ";
constexpr const char* kFadeOut = "in Brivon01_Studio.frmStudio.cmdFadeOutMonitor_Click ";
constexpr const char* kOnAirPicture = "in Brivon01_Studio.frmStudio.imgOnAirClick_Click ";
constexpr const char* kAnalysis = "in Brivon01_Studio.frmStudio.ShowAnalysisOf ";

constexpr double kNudge = 0.05;
// OLE colours, with red in the lowest byte: 32896 is red 128 with green 128, 32768 is green 128
// alone and 49152 is green 192 alone.
constexpr qint32 kActiveTab = 32896;
constexpr qint32 kInactiveTab = 32768;
constexpr qint32 kInactiveTabOver = 49152;

// The monitor panel in the window. Its controls and the song analysis' close box are placed
// inside their own panels: the database browser on the find panel holds controls of the same
// names (its player's cmdPlay, its cmdExitPlaylist), which a search of the whole window finds.
constexpr ControlPlace kMonitorPanel[] = {
    // Right of the information tabs; sized to the room beside the rows when shown.
    {"MMP", {6720, 1980, 7200, 3000}},
    {"imgOnAirClick", {7560, 300, 900, 300}},
};
// Inside the monitor panel MMP (the intro row of the display timers sits at top 1000).
constexpr ControlPlace kMonitorPlaces[] = {
    // Ends short of the centre area's "_" (12510 in the window), which the wide layout puts
    // over this panel's top right.
    {"lblMonitorEditTitle", {3200, 60, 3800, 300}},
    {"cmdLitleBack", {60, 1500, 600, 420}},
    {"cmdCutIn", {690, 1500, 1200, 420}},
    {"cmdLittleFront", {1920, 1500, 600, 420}},
    {"cmdPreview", {2550, 1500, 1100, 420}},
    {"cmdMixLittleBack", {60, 2000, 600, 420}},
    {"cmdMixTime", {690, 2000, 1200, 420}},
    {"cmdMixLittleFront", {1920, 2000, 600, 420}},
    {"cmdPreviewMixTime", {2550, 2000, 1100, 420}},
    {"cmdPlay", {3800, 1000, 1000, 420}},
    {"cmdSTOP", {4850, 1000, 1000, 420}},
    {"cmdFadeOutMonitor", {3800, 1500, 2050, 420}},
    {"cmdMonitorOut", {6600, 2500, 540, 420}},
};
// Gives the fixed form of the cue buttons: 7.5 becomes "007.50".
QString cueText(double seconds) { return vb::Format(QVariant(seconds), QStringLiteral("000.00")); }

}  // namespace

// Needs MMP, frSongAnalysis, frMainOnAir and cmdIntro to exist already: the first three become
// parents here, and cmdIntro only gets its starting caption.
void frmStudio::buildMonitorControls() {
    // Without this attribute a custom widget may not paint the background its style sheet asks
    // for.
    MMP->setAttribute(Qt::WA_StyledBackground);
    MMP->setStyleSheet(
        QStringLiteral("QWidget#MMP { background-color: #16243a; border: 1px solid "
                       "#4070a0; }"));
    lblMonitorEditTitle = label("lblMonitorEditTitle", QStringLiteral("Track Name & Surname"), MMP);
    auto make = [&](const char* name, const QString& caption) {
        return button(name, caption, MMP);
    };
    const QString zero = QStringLiteral("000.00");
    cmdCutIn = make("cmdCutIn", zero);
    cmdMixTime = make("cmdMixTime", zero);
    cmdIntro->setCaption(zero);
    cmdLitleBack = make("cmdLitleBack", QStringLiteral("<"));
    cmdLittleFront = make("cmdLittleFront", QStringLiteral(">"));
    cmdMixLittleBack = make("cmdMixLittleBack", QStringLiteral("<"));
    cmdMixLittleFront = make("cmdMixLittleFront", QStringLiteral(">"));
    cmdPreview = make("cmdPreview", QStringLiteral("Preview"));
    cmdPreviewMixTime = make("cmdPreviewMixTime", QStringLiteral("Preview"));
    cmdPlay = make("cmdPlay", QStringLiteral("PLAY"));
    cmdSTOP = make("cmdSTOP", QStringLiteral("STOP"));
    cmdFadeOutMonitor = make("cmdFadeOutMonitor", QStringLiteral("Fade Out"));
    // As a toggle the button keeps its pressed state, which cmdFadeOutMonitor_Click reads and
    // loadMonitor sets from the deck.
    cmdFadeOutMonitor->setKind(EnhancedButton::Kind::Toggle);
    cmdMonitorOut = make("cmdMonitorOut", QStringLiteral("X"));
    cmdExitPlaylist = button("cmdExitPlaylist", QStringLiteral("X"), frSongAnalysis);
    imgOnAirClick = label("imgOnAirClick", QStringLiteral("INFO"), frMainOnAir);
    imgOnAirClick->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so its mouse events are routed through the window's event
    // filter.
    imgOnAirClick->installEventFilter(this);
    m_analysis = std::make_unique<frmStudio_SongAnalysis>(frSongAnalysis);
    // Comes after all the controls have been made, because the places name them by their object
    // names. The second call searches inside MMP only.
    placeControls(this, kMonitorPanel);
    placeControls(MMP, kMonitorPlaces);

}

// ------------------------------------------------------------------------------------- tabs

void frmStudio::paintTabs(EnhancedButton* active) {
    // Repaints all four tabs each time, so the previously active one needs no remembering and at
    // most one looks active.
    for (EnhancedButton* b : {cmdChange, cmdMonitor, cmdInfo, cmdPackets}) {
        const bool on = b == active;
        b->setBackColor(ui::colorFromOle(quint32(on ? kActiveTab : kInactiveTab)));
        b->setBackColorMouseOver(
            ui::colorFromOle(quint32(on ? LighterColor(kActiveTab, 50) : kInactiveTabOver)));
    }
}

// In a window that is not visible only the tab's colours, the panel mode and the focus are dealt
// with; the deck selection and the panel wait for a later click.
void frmStudio::cmdChange_Click() {
    guarded(kChange, [&] { paintTabs(cmdChange); });
    // The panel modes are 1 for CHANGE, 2 for MONITOR and 3 for INFO. The mode is set before
    // pic_Click is called, so that the click is handled under the new tab.
    m_engine.PanelMode = 1;
    if (!isVisible()) {
        skipOnError(kQuiet, [&] { focusSkipButton(); });
        return;
    }
    guarded(kChange, [&] {
        // Deck 0 is the item on air, so the selection moves on to the first waiting deck.
        if (m_engine.SelectedDeck == 0) {
            m_engine.SelectedDeck = 1;
            UpdateDecks(false);
        }
    });
    guarded(kChange, [&] { pic_Click(m_engine.SelectedDeckBox); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdMonitor_Click() {
    DeckTable& d = m_engine.Decks();
    guarded(kMonitor, [&] {
        if (m_engine.SelectedDeck == 0) {
            m_engine.SelectedDeck = 1;
            UpdateDecks(false);
        }
    });
    // An empty deck has nothing to monitor. Leaving here keeps the previous tab and panel mode,
    // though the selection may already have moved from 0 to 1.
    if (d.isEmpty(m_engine.SelectedDeck)) return;
    guarded(kMonitor, [&] {
        // Tests the mode that is being left, so it has to run before PanelMode becomes 2.
        if (m_engine.PanelMode == 3 && frSongAnalysis->isVisible()) HideFrame(frSongAnalysis);
    });
    guarded(kMonitor, [&] { paintTabs(cmdMonitor); });
    m_engine.PanelMode = 2;
    guarded(kMonitor, [&] {
        // A box number of -1 stands for no selected box, and then there is nothing to click.
        if (m_engine.SelectedDeckBox != -1) pic_Click(m_engine.SelectedDeckBox);
    });
}

// When the monitor panel is being left it is hidden and its player is stopped and unloaded, so the
// pre-listening does not play on behind the analysis. This too tests the old mode and must come
// before PanelMode becomes 3.
void frmStudio::cmdInfo_Click() {
    guarded(kInfo, [&] {
        if (m_engine.PanelMode == 2 && MMP->isVisible()) {
            HideFrame(MMP);
            if (StudioPlayerPort* mm1 = m_engine.MM1()) {
                mm1->StopPlay();
                mm1->UnloadFile();
            }
        }
    });
    guarded(kInfo, [&] { paintTabs(cmdInfo); });
    m_engine.PanelMode = 3;
    guarded(kInfo, [&] {
        if (m_engine.SelectedDeckBox != -1) pic_Click(m_engine.SelectedDeckBox);
    });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

// Closes the song analysis and goes back to the CHANGE tab by mode and colour only; no deck box is
// clicked.
void frmStudio::cmdExitPlaylist_Click() {
    m_engine.PanelMode = 1;
    guarded(kHideAnalysis, [&] { HideFrame(frSongAnalysis); });
    guarded(kHideAnalysis, [&] { paintTabs(cmdChange); });
}

void frmStudio::imgOnAirClick_Click() {
    if (m_engine.PanelMode != 3) return;
    DeckTable& d = m_engine.Decks();
    guarded(kOnAirPicture, [&] {
        const qint32 kind = d.whole(Kind, 0);
        if (kind == kSong || (kind == 3 && !ctlInstantJingles->isVisible()))
            ShowAnalysisOf(SongId(d.number(RecordId, 0)));
    });
    guarded(kOnAirPicture, [&] {
        if (frSongAnalysis->isVisible()) {
            HideFrame(frSongAnalysis);
            ShowFrame(frMain);
        }
    });
}

// ------------------------------------------------------------------------------ monitor panel

void frmStudio::loadMonitor() {
    // Each part of the loading below is a step of its own, from the file through the captions to
    // the playing.
    auto quiet = [](auto&& body) { skipOnError(kQuiet, body); };
    DeckTable& d = m_engine.Decks();
    // Read once: events are handled further down, and a selection that changes meanwhile must not
    // mix the file of one deck with the cue points of another.
    const int deck = m_engine.SelectedDeck;
    StudioPlayerPort* mm1 = m_engine.MM1();
    if (!mm1) return;
    quiet([&] {
        if (!MMP->isVisible()) MMP->show();
    });
    // The player is stopped and its file name emptied before the new file is set, so the old item
    // is not heard under the new captions.
    quiet([&] { mm1->StopPlay(); });
    quiet([&] {
        mm1->setFilename(QString());
        QCoreApplication::processEvents();
    });
    quiet([&] { mm1->setFilename(ServerFile(d.cell(File, deck))); });
    quiet([&] {
        cmdCutIn->setCaption(cueText(d.number(StartPos, deck)));
        cmdMixTime->setCaption(cueText(d.number(MixPos, deck)));
        // The intro caption is kept in the engine as well as on the button; setPoint keeps the two
        // equal when the point is edited.
        m_engine.IntroCaption = cueText(d.number(IntroPos, deck));
        cmdIntro->setCaption(m_engine.IntroCaption);
    });
    // The counterpart of cmdFadeOutMonitor_Click, which stores 1 or 0 in FadePos: a value above 0
    // shows the button pressed.
    quiet([&] { cmdFadeOutMonitor->setValue(d.number(FadePos, deck) > 0 ? 1 : 0); });
    quiet([&] {
        lblMonitorEditTitle->setText(StringManipulation::CleanDisplayText(d.cell(Artist, deck)) +
                                     QStringLiteral(" - ") +
                                     StringManipulation::CleanDisplayText(d.cell(Title, deck)));
    });
    // The position belongs to the loaded file, so it is set after the file name and before
    // playing; pre-listening then begins at the start point.
    quiet([&] { mm1->setCurrentPosition(float(d.number(StartPos, deck))); });
    quiet([&] { mm1->Play(); });
}

namespace {
// A point of the item, kept within 0 and the item's length (the monitor's file when loaded).
double clampToItem(double seconds, const StudioPlayerPort* mm1, const DeckTable& d, int deck) {
    // The player's duration comes first and the deck's PlayLength stands in when it is not above
    // 0. The negated test also catches a value that is not a number.
    double end = mm1 ? double(mm1->Duration()) : 0;
    if (!(end > 0)) end = d.number(PlayLength, deck);
    seconds = std::max(0.0, seconds);
    // With an end of 180, 180.05 becomes 180. When neither length is known only the lower bound of
    // 0 applies.
    if (end > 0) seconds = std::min(seconds, end);
    return vb::roundDecimal(seconds, 2);
}
}  // namespace

// Takes the spot the monitor is playing at and stores it in the given column: at 12.347 seconds
// the deck gets 12.35 and the caption reads "012.35". Column and caption have to belong to the
// same point, since nothing here checks it.
void frmStudio::setPoint(int column, EnhancedButton* caption) {
    const int deck = m_engine.SelectedDeck;
    if (deck < 1 || m_engine.Decks().isEmpty(deck)) return;  // never the air, never a hole
    StudioPlayerPort* mm1 = m_engine.MM1();
    const double at = clampToItem(double(mm1->CurrentPosition()), mm1, m_engine.Decks(), deck);
    m_engine.Decks().set(column, deck, float(at));
    caption->setCaption(cueText(at));
    // Only the intro point has a second copy of its caption to bring up to date.
    if (caption == cmdIntro) m_engine.IntroCaption = caption->caption();
}

// Moves a stored point by delta, then plays from the new point so that the change can be heard:
// 30.00 with -0.05 gives 29.95. At the front, 0.02 with -0.05 stops at 0. Unlike setPoint it
// starts from the value in the deck and not from the player's position.
void frmStudio::nudge(int column, double delta, EnhancedButton* caption) {
    const int deck = m_engine.SelectedDeck;
    if (deck < 1 || m_engine.Decks().isEmpty(deck)) return;
    StudioPlayerPort* mm1 = m_engine.MM1();
    double value = 0;
    skipOnError(kQuiet, [&] {
        value = clampToItem(m_engine.Decks().number(column, deck) + delta, mm1, m_engine.Decks(), deck);
        m_engine.Decks().set(column, deck, value);
    });
    skipOnError(kQuiet, [&] { caption->setCaption(cueText(value)); });
    skipOnError(kQuiet, [&] { mm1->setCurrentPosition(float(value)); });
    skipOnError(kQuiet, [&] { mm1->Play(); });
}

void frmStudio::cmdCutIn_Click() {
    guarded(kCutIn, [&] { setPoint(StartPos, cmdCutIn); });
}
void frmStudio::cmdIntroSet_Click() {
    skipOnError(kQuiet, [&] { setPoint(IntroPos, cmdIntro); });
}
void frmStudio::cmdMixTime_Click() {
    guarded(kMixTime, [&] { setPoint(MixPos, cmdMixTime); });
}
// These four pair StartPos with cmdCutIn and MixPos with cmdMixTime; a wrong pair would show one
// point's value on the other's button.
void frmStudio::cmdLitleBack_Click() { nudge(StartPos, -kNudge, cmdCutIn); }
void frmStudio::cmdLittleFront_Click() { nudge(StartPos, kNudge, cmdCutIn); }
void frmStudio::cmdMixLittleBack_Click() { nudge(MixPos, -kNudge, cmdMixTime); }
void frmStudio::cmdMixLittleFront_Click() { nudge(MixPos, kNudge, cmdMixTime); }

// Goes on from wherever the player stands, while the two preview buttons first move it to a cue
// point.
void frmStudio::cmdPlay_Click() {
    skipOnError(kQuiet, [&] { m_engine.MM1()->Play(); });
}

void frmStudio::cmdPreview_Click() {
    skipOnError(kQuiet, [&] {
        // Read from the deck table at each press, so an edit made with the set or nudge buttons is
        // heard at once.
        m_engine.MM1()->setCurrentPosition(
            float(m_engine.Decks().number(StartPos, m_engine.SelectedDeck)));
    });
    skipOnError(kQuiet, [&] { m_engine.MM1()->Play(); });
}

void frmStudio::cmdPreviewMixTime_Click() {
    skipOnError(kQuiet, [&] {
        m_engine.MM1()->setCurrentPosition(
            float(m_engine.Decks().number(MixPos, m_engine.SelectedDeck)));
    });
    skipOnError(kQuiet, [&] { m_engine.MM1()->Play(); });
}

// Pressed stores a fade of 0.5 with FadePos at 1, released puts both back to 0. The two columns
// are always written together here, and the air deck and empty decks are left alone.
void frmStudio::cmdFadeOutMonitor_Click() {
    const int deck = m_engine.SelectedDeck;
    if (deck < 1 || m_engine.Decks().isEmpty(deck)) return;
    guarded(kFadeOut, [&] {
        const bool pressed = cmdFadeOutMonitor->value() != 0;
        m_engine.Decks().set(FadeDur, deck, pressed ? 0.5 : 0.0);
        m_engine.Decks().set(FadePos, deck, pressed ? 1 : 0);
    });
}

// Stops the sound but leaves the file loaded, so PLAY can start it again; closing the panel
// unloads it.
void frmStudio::cmdSTOP_Click() {
    skipOnError(kQuiet, [&] { m_engine.MM1()->StopPlay(); });
}

// The player is stopped before its file is unloaded, and the panel mode is set outside the steps
// so that it ends at 1 in step with the CHANGE tab.
void frmStudio::cmdMonitorOut_Click() {
    auto quiet = [](auto&& body) { skipOnError(kQuiet, body); };
    quiet([&] { m_engine.MM1()->StopPlay(); });
    quiet([&] { m_engine.MM1()->UnloadFile(); });
    quiet([&] { HideFrame(MMP); });
    quiet([&] { paintTabs(cmdChange); });
    m_engine.PanelMode = 1;
}

// ------------------------------------------------------------------------------ song analysis

void frmStudio::ShowAnalysisOf(SongId songId) {
    guarded(kAnalysis, [&] {
        // The panel is positioned and brought up first; filling it is a separate step, so the
        // panel is already there when the song's details are read.
        UpdateSongInfoPositionInScreen();
        frSongAnalysis->show();
        frSongAnalysis->raise();
    });
    skipOnError(kQuiet, [&] { m_analysis->fill(songId); });
}

// Two song ids steer this: m_analysisAskedFor is the song whose summary is being read,
// m_analysisShownFor the one whose line is on the label. Zero means none. The method returns
// before the answer is there, and the second callback fills the label.
void frmStudio::ShowAnalysisOfTop() {
    DeckTable& d = m_engine.Decks();
    if (d.whole(Kind, 0) != kSong) return;
    const SongId song(d.number(RecordId, 0));
    if (song == m_analysisAskedFor) return;  // its answer is on its way
    // Another song's line is removed at once instead of staying until the answer comes. For the
    // song already shown the text stays while it is read again.
    if (song != m_analysisShownFor) {
        skipOnError(kQuiet, [&] { lblThisType->clear(); });
        m_analysisShownFor = 0;
    }
    // Read by the air's writer, after the rows it was handed: the switch that shows the song has
    // just handed it the rows of the item before, and a read of this thread meeting their commit
    // would hold the air as long as the disk takes to flush. Shown if the song is still on air.
    m_analysisAskedFor = song;
    using Parts = frmStudio_SongAnalysis::SummaryParts;
    // Shared by both callbacks, which run after this method has returned: the first fills it and
    // the second reads it. Each holds its own pointer, so it lives until the last one is gone.
    auto parts = std::make_shared<Parts>();
    AirWriter::ask(
        [parts, song] {
            // Works with the copied song id and the shared parts only and touches no member of the
            // window, because it runs at the writer's side.
            skipOnError(kQuiet, [&] { *parts = frmStudio_SongAnalysis::summaryPartsOf(song); });
            return true;
        },
        [this, alive = QPointer<frmStudio>(this), parts, song](bool) {
            // The window may have been closed while the read was waiting; the guard is then null
            // and no member may be touched.
            if (!alive) return;
            // Cleared only if no later song has been asked for: when song B was asked for after
            // song A, A's answer leaves B's request standing.
            if (m_analysisAskedFor == song) m_analysisAskedFor = 0;
            const DeckTable& now = m_engine.Decks();
            // Deck 0 is looked at again because the item may have changed since the question; an
            // answer for a song no longer on air is dropped.
            if (now.whole(Kind, 0) != kSong || SongId(now.number(RecordId, 0)) != song) return;
            m_analysisShownFor = song;
            skipOnError(kQuiet,
                        [&] { lblThisType->setText(frmStudio_SongAnalysis::summaryLine(*parts)); });
        });
}

// Replaces the list's rows: "a|b" gives two, a text without a bar gives one. Empty parts are kept,
// so "a||b" gives three rows with a blank one between.
void frmStudio::ShowInFilterList(const QString& text) {
    skipOnError(kQuiet, [&] {
        FilterList->clear();
        if (!text.contains(QLatin1Char('|'))) {
            FilterList->addItem(text);
            return;
        }
        const QStringList parts = text.split(QLatin1Char('|'));
        // At most 256 rows are added and the parts after them are left out.
        for (int i = 0; i < std::min<int>(int(parts.size()), 256); ++i)
            FilterList->addItem(parts[i]);
    });
}

}  // namespace brivon::onair
