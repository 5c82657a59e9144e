/*
 * Shows one bank of the loaded palette as a grid of buttons and plays what is pushed on a pool of
 * players. A push runs through a repeat check into Broadcast, which picks a player and starts it;
 * the caller then fills that player's slot. PlayerSlots runs parallel to MMA and is what the
 * timers read to blink buttons, count down and free them. The layout has to be computed before a
 * bank can be displayed, because it sets ButtonsPerBank, which turns a bank and a button into a
 * palette position. Loading a palette changes data alone, so a display call follows it.
 */
#include "instants/ctlInstantJingles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "audio/BASS_BrivonEngine.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "data/Connections.h"
#include "instants/InstantsServices.h"
#include "instants/frmInstants_ButtonProperties.h"
#include "instants/frmInstants_ChangeBanks.h"
#include "instants/frmInstants_Options.h"
#include "instants/frmStudio_InstantWarningButton.h"
#include "platform/Clock.h"
#include "platform/StoredPath.h"
#include "platform/sound/Refusal.h"
#include "platform/ui/Conversions.h"
#include "shell/SecurityModule.h"

namespace brivon {

using namespace PalettesModule;

namespace {

constexpr const char* kLoadPalletteData = "ctlInstantJingles.LoadPalletteData ";
constexpr const char* kDisplay = "ctlInstantJingles.DisplayActivePallete ";
constexpr const char* kResize = "ctlInstantJingles.ResizeSystem ";
constexpr const char* kJustPushed = "ctlInstantJingles.JustPushed ";
constexpr const char* kBroadcast = "in Brivon01_Studio.ctlInstantJingles.Broadcast ";
constexpr const char* kBlink = "ctlInstantJingles.tmrPLAYblink_Timer ";
constexpr const char* kTime = "ctlInstantJingles.tmrTIMEdisplay_Timer ";
constexpr const char* kStop = "ctlInstantJingles.cmdSTOP_Click ";
constexpr const char* kPresetsLoc = "ctlInstantJingles.cmdBanks_MouseUp ";
constexpr const char* kChangeBanks = "ctlInstantJingles.cmdChangeBanks_Click ";
constexpr const char* kHotCom = "ctlInstantJingles.HotCom_MouseUp ";
constexpr const char* kFade = "ctlInstantJingles.PleaseFadeOut ";

// The fade of an external jingle's stop: 0 is the player's own 0.3 s.
constexpr double kExternalStopFade = 0;
// A slot is freed this long before its mix point; a second push inside the first 300 ms of an
// item is an accidental double push.
constexpr double kMixLead = 0.3;
constexpr double kDoublePushWindow = 0.3;
// With a mix point of 10.0 s the slot is due at 9.7; a position of 9.7f is about 9.6999998 and
// would miss that comparison without this allowance.
constexpr double kPositionSlack = 0.001;

// The top byte is dropped, leaving 24 bits of colour: a stored -1 becomes 0x00FFFFFF, which is
// white.
QColor oleColor(qint32 value) { return ui::colorFromOle(quint32(value) & 0x00FFFFFFu); }

}  // namespace

// The bottom row, left to right, with the right each asks for.
struct ctlInstantJingles::Command {
    const char* name;
    const char* caption;
    // An address rather than a copy, so the text of the right is read when the button is clicked.
    const QString* right;  // nullptr: no right asked
    void (ctlInstantJingles::*handler)();
};

namespace {
const QString* const kPaletteRight = &Privilege::STD_INSTANTJINPROP;
}

static const ctlInstantJingles::Command* commands(std::size_t* count);

ctlInstantJingles::ctlInstantJingles(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlInstantJingles"));
    m_fontProp = parent ? parent->font() : font();
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, QColor(24, 24, 24));
    setPalette(bg);

    // The whole pool is created whatever the number of players in the options; playerCount()
    // limits how many of them Broadcast chooses from. As children of this widget they are deleted
    // with it.
    for (std::size_t i = 0; i < MMA.size(); ++i) {
        MMA[i] = new bnStudioPlayer(this);
        MMA[i]->setObjectName(QStringLiteral("MMA_%1").arg(i));
        MMA[i]->hide();
    }
    for (std::size_t i = 0; i < cmdBanks.size(); ++i) {
        auto* b = new ui::EnhancedButton(QStringLiteral("Palette"), this);
        b->setObjectName(QStringLiteral("cmdBanks"));
        b->setProperty("Index", int(i));
        b->setBackColor(QColor(70, 70, 90));
        b->setForeColor(Qt::white);
        // Connected to mouseUp rather than clicked because the handler has to know which mouse
        // button was used: left recalls a preset, another one assigns it.
        connect(b, &ui::EnhancedButton::mouseUp, this,
                [this, i](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) {
                    cmdBanks_MouseUp(int(i), button);
                });
        cmdBanks[i] = b;
    }

    std::size_t n = 0;
    const Command* table = commands(&n);
    // Must keep the order and length of the table in commands(): row i of the table is stored
    // through targets[i], so a row added there needs an entry here.
    ui::EnhancedButton** targets[] = {&cmdBankUp,   &cmdBankDown,    &cmdSTOP,
                                    &cmdAutoGain, &cmdCrossMix,    &cmdChangeBanks,
                                    &cmdShowOptions, &cmdExitInstants};
    for (std::size_t i = 0; i < n; ++i) {
        const Command& c = table[i];
        auto* b = new ui::EnhancedButton(QString::fromLatin1(c.caption), this);
        b->setObjectName(QLatin1String(c.name));
        b->setBackColor(QColor(60, 60, 60));
        b->setForeColor(Qt::white);
        // Capturing `c` by reference holds because the table is static and outlives the buttons.
        connect(b, &QAbstractButton::clicked, this, [this, &c] { runCommand(c); });
        *targets[i] = b;
    }
    // As a toggle it keeps its own on/off state, read through value(). Cross mixing is kept in the
    // CrossMix flag instead, which other code can reset without touching a button.
    cmdAutoGain->setKind(ui::EnhancedButton::Kind::Toggle);

    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setFont(ui::mappedFont(QStringLiteral("Verdana"), 8, true));
    PBar->setTextVisible(true);
    PBar->setAlignment(Qt::AlignCenter);
    PBar->setRange(0, 1);
    PBar->setValue(0);
    lblTimeCNT = new QLabel(QStringLiteral("000.0"), this);
    lblTimeCNT->setObjectName(QStringLiteral("lblTimeCNT"));
    lblTimeCNT->setAlignment(Qt::AlignCenter);
    lblTimeCNT->setFont(ui::mappedFont(QStringLiteral("Verdana"), 14, true));
    QPalette lp = lblTimeCNT->palette();
    lp.setColor(QPalette::WindowText, QColor(255, 200, 0));
    lblTimeCNT->setPalette(lp);
    lblPalletteTitle = new QLabel(QStringLiteral("1"), this);
    lblPalletteTitle->setObjectName(QStringLiteral("lblPalletteTitle"));
    lblPalletteTitle->setAlignment(Qt::AlignCenter);
    lblPalletteTitle->setPalette(lp);
    // The label lies over a corner of the last preset button; letting the mouse through keeps that
    // corner clickable.
    lblPalletteTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblDate = new QLabel(QStringLiteral("Date"), this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->hide();

    // The timers are created stopped. They are started by InitializeInstantJingles, Broadcast and
    // wakeBlinkers.
    auto timer = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        return t;
    };
    tmrTIMEdisplay = timer("tmrTIMEdisplay", 50);
    tmrPLAYblink = timer("tmrPLAYblink", 200);
    MixBlink = timer("MixBlink", 250);
    tmrFader = timer("tmrFader", 100);  // no effect at run time
    connect(tmrTIMEdisplay, &QTimer::timeout, this, [this] { tmrTIMEdisplay_Timer(); });
    connect(tmrPLAYblink, &QTimer::timeout, this, [this] { tmrPLAYblink_Timer(); });
    connect(MixBlink, &QTimer::timeout, this, [this] { MixBlink_Timer(); });
    EndTime = Clock::now();
}

ctlInstantJingles::~ctlInstantJingles() {
    // Unregisters only itself: another palette registered since stays, and studioPalette() does
    // not go on returning a deleted object.
    if (studioPalette() == this) setStudioPalette(nullptr);
}

static const ctlInstantJingles::Command* commands(std::size_t* count) {
    using C = ctlInstantJingles;
    static const C::Command table[] = {
        {"cmdBankUp", "<<", nullptr, &C::cmdBankUp_Click},
        {"cmdBankDown", ">>", nullptr, &C::cmdBankDown_Click},
        {"cmdSTOP", "STOP", nullptr, &C::cmdSTOP_Click},
        {"cmdAutoGain", "GAIN", nullptr, &C::cmdAutoGain_Click},
        {"cmdCrossMix", "XMIX", nullptr, &C::cmdCrossMix_Click},
        // Shares the bottom row with seven others: the short caption fits an eighth of the palette.
        {"cmdChangeBanks", "Palettes", nullptr, &C::cmdChangeBanks_Click},
        {"cmdShowOptions", "Options", kPaletteRight, &C::cmdShowOptions_Click},
        {"cmdExitInstants", "EXIT", nullptr, &C::cmdExitInstants_Click},
    };
    *count = std::size(table);
    return table;
}

void ctlInstantJingles::runCommand(const Command& command) {
    if (command.right && !GainAccess(*command.right)) return;
    (this->*command.handler)();
}

// ---------------------------------------------------------------- palette data

void ctlInstantJingles::EmptyPallette() {
    lblPalletteTitle->setText(QStringLiteral("No General Pallettes Available"));
}

void ctlInstantJingles::LoadJProperties() {
    QString error;
    QString damage;
    // Inside the class PalettePresets is the member array, not the type of the same name; it is
    // replaced as a whole, also when the read fails.
    const bool read = readPresetsFile(presetsFile(), PalettePresets, &error, &damage);
    // Tested apart from `read`, because a damaged file that could still be used returns true.
    if (!damage.isEmpty()) reportPresetsProblem(QStringLiteral("Palette Presets Damaged"), damage);
    if (!read) {
        SaveDEBUG("Presets file: " + error);
        reportPresetsProblem(
            QStringLiteral("Palette Presets Unreadable"),
            QStringLiteral("The palette presets file %1 cannot be read (%2); the presets are "
                           "empty.")
                .arg(QDir::toNativeSeparators(presetsFile()), error));
        ShowMessageBox(QStringLiteral("Brivon could not find the path you specified to connect "
                                      "with the remote computer"),
                       App::title(), MsgIcon::Critical);
    }
}

// Told where the operator looks: the errors file and the problems list.
void ctlInstantJingles::reportPresetsProblem(const QString& title, const QString& text) {
    static constexpr const char* kHere = "in Brivon01_Studio.ctlInstantJingles.LoadJProperties ";
    ReportError(text + QStringLiteral("\r\n") + QString::fromUtf8(kHere));
    skipOnError(kHere, [&] { LoggingModuleStudio::AddProblemWhenConnected(title, text, 2); });
}

void ctlInstantJingles::SaveJProperties() {
    QString error;
    if (!writePresetsFile(presetsFile(), PalettePresets, &error)) {
        SaveDEBUG("Presets file: " + error);
        ShowMessageBox(QStringLiteral("Brivon cannot connect to specified location, please verify "
                                      "your settings"),
                       App::title(), MsgIcon::Critical);
    }
}

void ctlInstantJingles::shResetData() {
    CrossMix = false;
    // On a failure OpenGeneralPalettes has already shown the database's own text; the message
    // below comes after it.
    GeneralPalettes = OpenGeneralPalettes();
    if (!GeneralPalettes)
        ShowMessageBox(QStringLiteral("Brivon cannot load the jingles database from the "
                                      "specified location"),
                       App::title(), MsgIcon::Critical);
}

// Makes a palette current and loads its buttons, without repainting the grid. ID 0 asks for the
// first palette in title order. m_generalRow ends as the palette's row in the list, or -1 when it
// is not there.
void ctlInstantJingles::LoadPalletteData(qint32 PaletteID) {
    skipOnError(kLoadPalletteData, [&] {
        m_generalRow = -1;
        if (PaletteID == 0) {
            EmptyPallette();
            GeneralPalettes = OpenGeneralPalettes();
            // With an empty or failed list the ID stays 0, and LoadButtons then brings in the
            // general buttons alone.
            if (GeneralPalettes && !GeneralPalettes->isEmpty()) {
                PaletteID = GeneralPalettes->first().AUID;
                m_generalRow = 0;
            }
            m_currentPaletteId = PaletteID;
        } else {
            // Set before the list is searched, so a palette that is not listed is still made
            // current and its rows are loaded.
            m_currentPaletteId = PaletteID;
            GeneralPalettes = OpenGeneralPalettes();
            if (GeneralPalettes)
                for (int r = 0; r < GeneralPalettes->size(); ++r)
                    if (GeneralPalettes->at(r).AUID == PaletteID) {
                        m_generalRow = r;
                        break;
                    }
        }
        // General rows count too, so 0 means that neither the palette nor the general set had a
        // usable row.
        int rows = 0;
        if (!MainConnection().isOpen() ||
            !LoadButtons(MainConnection(), PaletteID, GenProperties.DefaultVolume, PaletteButtons,
                         &rows))
            SaveDEBUG(QStringLiteral("EMPTY PALLETTE"));
        else if (rows == 0)
            SaveDEBUG(QStringLiteral("EMPTY PALLETTE"));
        // For a palette missing from the list, the title shown and the title in the properties
        // both stay as they were.
        if (m_generalRow >= 0) {
            PaletteTitle = GeneralPalettes->at(m_generalRow).palTitle;
            GenProperties.InstPaletteTitle() = PaletteTitle;
        }
        // The record keeps 16 bits: a larger ID leaves the field as it was.
        if (PaletteID >= -32768 && PaletteID <= 32767)
            GenProperties.InstPaletteID() = qint16(PaletteID);
    });
}

// ---------------------------------------------------------------- playback

int ctlInstantJingles::playerCount() const {
    // A record whose options were never saved holds 0: one player.
    return std::clamp<int>(GenProperties.InstPlayers, 1, int(MMA.size()));
}

// Tells whether the slot's button is on the screen now. Index, bank and palette must all match,
// since the same index means another jingle after a bank or palette change. General jingles carry
// bank -1, which matches no displayed bank.
bool ctlInstantJingles::onView(const PlayerSlot& slot) const {
    return slot.ButtonIndex >= 0 && slot.ButtonIndex < HotCom.size() &&
           slot.Bank == CurrentBank && slot.PaletteID == m_currentPaletteId;
}

void ctlInstantJingles::paintButton(int index, qint32 color) {
    if (index < 0 || index >= HotCom.size()) return;
    HotCom[index]->setBackColor(oleColor(color));
    HotCom[index]->setBackColorMouseOver(oleColor(color));
    // The number is kept beside the painted colour so that buttonColor can compare exactly with
    // kRed, kWhite and kEmptyGrey.
    HotCom[index]->setProperty("BackColorOle", color);
}

qint32 ctlInstantJingles::buttonColor(int index) const {
    // An index outside the grid reads as an empty button, which callers treat as having nothing to
    // play.
    if (index < 0 || index >= HotCom.size()) return kEmptyGrey;
    return HotCom[index]->property("BackColorOle").toInt();
}

void ctlInstantJingles::restoreButton(const PlayerSlot& slot) {
    // A button that is out of view needs no painting here: DisplayActivePallete gives it the
    // stored colour when its bank is shown again.
    if (onView(slot)) paintButton(slot.ButtonIndex, slot.Color);
}

void ctlInstantJingles::raisePlayState(bool playing) {
    if (m_events.playStateChange) m_events.playStateChange(playing);
}
void ctlInstantJingles::raiseValue(qint32 value, const QString& text) {
    if (m_events.progrBarValueChange) m_events.progrBarValueChange(value, text);
}
void ctlInstantJingles::raiseMax(qint32 maximum) {
    if (m_events.progrBarMaxChange) m_events.progrBarMaxChange(maximum);
}

void ctlInstantJingles::setProgress(qint32 value, qint32 maximum) {
    m_pbarValue = value;
    m_pbarMax = maximum;
    // Kept at 1 or more because a QProgressBar with the range 0 to 0 shows its busy animation. The
    // bar gets a clamped value, while m_pbarValue keeps the one passed in.
    PBar->setRange(0, std::max(1, maximum));
    PBar->setValue(std::clamp(value, 0, std::max(1, maximum)));
    PBar->setFormat(PaletteTitle);
}

void ctlInstantJingles::InitBuffers() {
    // One try covers the whole loop, so the first player that fails ends the set-up and the later
    // ones are not reached.
    try {
        for (std::size_t i = 0; i < MMA.size(); ++i)
            MMA[i]->initSound(GenProperties.InstSoundCard, 4,
                              QStringLiteral("Instant Jingles Player %1").arg(i));
    } catch (const VbError& e) {
        MsgError("InstantJingles InitBuffers Section. The playback system returned: \r\n" +
                 e.description);
    } catch (const std::exception& e) {
        MsgError("InstantJingles InitBuffers Section. The playback system returned: \r\n" +
                 QString::fromUtf8(e.what()));
    }
}

void ctlInstantJingles::ResetSoundCard() {
    // Stopping first empties the slots and gives the buttons their colours back, so no slot refers
    // to a jingle from before the players are set up again.
    PushSTOP();
    InitBuffers();
}

void ctlInstantJingles::JustPushed(qint16 Index) {
    // Pending events run before the push is handled. They may resize the grid, which is why the
    // index is checked after this call and not before.
    QCoreApplication::processEvents();
    if (Index < 0 || Index >= HotCom.size()) return;
    // Emptiness is read from the colour, which DisplayActivePallete sets to kEmptyGrey for
    // positions without a title.
    if (buttonColor(Index) == kEmptyGrey) {
        if (!GenProperties.InstNoEmptyWarning()) {
            skipOnError(kJustPushed, [&] {
                frmStudio_InstantWarningButton notice(window());
                RunModal(&notice);
            });
        }
        return;
    }
    // Red from the moment of the push. If the push is then refused, the button belongs to a slot
    // that already holds it, and the blinker goes on alternating it.
    paintButton(Index, kRed);
    // True means the push may go ahead.
    if (!MustNotBePushed(Index)) return;
    const int position = Index + CurrentBank * ButtonsPerBank;
    Broadcast(position, 0);
    // A refusal inside Broadcast arrives through this tag, set together with the caption that
    // tells the reason. It is cleared for the next push, and the slot stays unfilled.
    if (HotCom[Index]->property("Tag").toString() == QLatin1String("NOFILE")) {
        HotCom[Index]->setProperty("Tag", QString());
        return;
    }
    if (position < 0 || position >= kPalettePositions) return;
    // Broadcast has left the player it used in CurrentPlayer. The slot takes its own copies of
    // colour and times, so loading another palette while this plays does not change when or how
    // the button is restored.
    PlayerSlot& slot = PlayerSlots[std::size_t(CurrentPlayer)];
    const PaletteButton& b = PaletteButtons[std::size_t(position)];
    slot.Bank = CurrentBank;
    slot.ButtonIndex = Index;
    slot.Color = b.Color;
    slot.MixTime = b.MixTime;
    slot.StartTime = b.StartTime;
    slot.PaletteID = m_currentPaletteId;
    // Has to follow the filling of the slot, because FindEndTime skips slots without a button.
    EndTime = FindEndTime();
    wakeBlinkers();
}

// Returns whether this button may start now. Without InstDontPlayIfPlaying it may at any time;
// with it, a button held by a slot is refused. If InstNoPlayTwice is 1 as well, the refusal lasts
// just for the first 0.3 s: a second push at 0.12 s is dropped, one at 2 s plays.
bool ctlInstantJingles::MustNotBePushed(qint16 Index) {
    auto holds = [&](const PlayerSlot& s) {
        return s.PaletteID == m_currentPaletteId && s.Bank == CurrentBank &&
               s.ButtonIndex == Index;
    };
    if (GenProperties.InstDontPlayIfPlaying != 1) return true;
    bool mayPlay = true;
    if (GenProperties.InstNoPlayTwice() == 1) {
        for (std::size_t p = 0; p < MMA.size(); ++p) {
            if (holds(PlayerSlots[p]) && MMA[p]->CurrentPosition() < kDoublePushWindow) {
                SaveDEBUG(QStringLiteral("False on %1").arg(p));
                mayPlay = false;
            }
        }
        return mayPlay;
    }
    // Any slot holding the button refuses the push, whatever its position, until the blinker, a
    // stop or a fade frees that slot.
    for (const PlayerSlot& s : PlayerSlots)
        if (holds(s)) mayPlay = false;
    return mayPlay;
}

void ctlInstantJingles::playbackFailed(int Position, const QString& description) {
    m_refusal = LangText(QStringLiteral("lblErrorCannotLoad"));
    // The air goes on: the failure is reported and recorded, the player freed, the button marked.
    const QString text =
        "BrivonShow! could not playback the file you requested. Please check if the file is not "
        "corrupted, if your sound card is correctly adjusted and supports multiple file "
        "playback." +
        description;
    ReportError(text + "\r\n" + QString::fromLatin1(kBroadcast));
    skipOnError(kBroadcast, [&] {
        if (MainConnection().isOpen()) {
            QString file;
            if (Position >= 0 && Position < kPositions)
                file = PaletteButtons[std::size_t(Position)].Filename;
            AddProblem(MainConnection(), QStringLiteral("Instant jingle could not be played"),
                       file + ": " + description, 2);
        }
    });
    skipOnError(kBroadcast, [&] {
        bnStudioPlayer* player = MMA[std::size_t(CurrentPlayer)];
        // The player is stopped and unloaded before its slot is cleared, so that the next push
        // finds it free and the blinker has nothing left to follow.
        player->StopPlay();
        player->UnloadFile();
        clearSlot(PlayerSlots[std::size_t(CurrentPlayer)]);
    });
    // Turns the position back into a button of the displayed bank. General positions, from 501 up,
    // have no button in the grid to mark.
    if (Position >= 0 && Position < kPalettePositions && ButtonsPerBank > 0)
        FileCannotBePlayed(qint16(Position - CurrentBank * ButtonsPerBank), m_refusal);
}

// Starts the file of a position and returns true once it plays. The slot is left cleared: the
// caller fills it afterwards, since a grid button and a general jingle describe themselves
// differently there.
bool ctlInstantJingles::Broadcast(int Position, int) {
    m_refusal.clear();
    if (Position < 0 || Position >= kPositions) return false;
    try {
        int chosen = -1;
        for (int p = 0; p < playerCount(); ++p) {
            const qint32 state = MMA[std::size_t(p)]->PlayState();
            if (state == 0 || state == 1) {
                chosen = p;
                break;
            }
        }
        // The first player in state 0 or 1 is taken. With none, the last used one is taken over
        // and its jingle cut: if players 0 to 2 are busy and CurrentPlayer is 1, player 1 is
        // stopped. An index beyond the configured number falls back to 0.
        if (chosen >= 0) CurrentPlayer = qint16(chosen);
        if (CurrentPlayer < 0 || CurrentPlayer >= playerCount()) CurrentPlayer = 0;
        const std::size_t cp = std::size_t(CurrentPlayer);
        setProgress(0, 1);
        PlayerSlot& slot = PlayerSlots[cp];
        if (slot.MixTime != 0 || slot.ButtonIndex != -1) {
            // The colour goes back before the slot is cleared, because restoreButton reads bank,
            // index and colour from the slot. Otherwise the earlier button would keep its blinking
            // colour.
            restoreButton(slot);
            clearSlot(slot);
        }
        bnStudioPlayer* player = MMA[cp];
        const PaletteButton& b = PaletteButtons[std::size_t(Position)];
        player->StopPlay();
        const QString path = ServerFile(b.Filename);
        // The player's filename() is compared with this path further down; a difference is taken
        // as a failed load.
        player->setFilename(path);
        const qint16 index = qint16(Position - CurrentBank * ButtonsPerBank);
        const bool onButton = Position < kPalettePositions && ButtonsPerBank > 0;
        // A file that is there but cannot be played is not "not found": its button and the
        // problem row say why.
        auto refuse = [&](const QString& reason) {
            m_refusal = reason;
            skipOnError(kBroadcast, [&] {
                if (MainConnection().isOpen())
                    AddProblem(MainConnection(),
                               QStringLiteral("Instant jingle could not be played"),
                               b.Filename + ": " + reason, 2);
            });
            if (onButton) FileCannotBePlayed(index, reason);
            return false;
        };
        if (path.isEmpty() || player->filename() != path) {
            // QFileInfo::exists is false for a link whose target is gone, so isSymLink keeps such
            // a link from being reported as missing; it goes on to the refusal reasons instead.
            const QString local = StoredPath::resolve(path);
            const bool missing =
                path.isEmpty() || (!QFileInfo::exists(local) && !QFileInfo(local).isSymLink());
            if (missing) {
                if (onButton) FileDoesNotExist(index);
                return false;
            }
            // The file's own refusal is preferred. Failing that, a number in the player's file
            // field is put into words as an error code, and anything else gets the general
            // sentence.
            QString reason = sound::fileRefusal(local);
            if (reason.isEmpty()) {
                bool numeric = false;
                const int code = player->loadedFileField().toInt(&numeric);
                reason = numeric ? sound::refusalWords(code)
                                 : QStringLiteral("the file could not be loaded");
            }
            return refuse(reason);
        }
        // A header and a few frames (a copy cut short) would play as nothing.
        if (player->Duration() < kLeastAudioSeconds) {
            player->UnloadFile();
            return refuse(
                QStringLiteral("it holds less than %1 s of audio").arg(kLeastAudioSeconds));
        }
        // Position and volume are set before Play, so the first sound already has both. A stored
        // volume below 20 is raised to it: 5 plays at 20.
        player->setCurrentPosition(float(b.StartTime));
        player->setVolume(std::max<qint32>(b.Volume, 20));
        const QString started = player->Play();
        // Play answers with a text, and anything other than "OK" is passed on as the description
        // of the failure.
        if (started != QLatin1String("OK")) {
            playbackFailed(Position, started);
            return false;
        }
        // The host hears of the start only while the gain button is on; cmdAutoGain_Click catches
        // up when it is switched on during play.
        if (cmdAutoGain->value() == 1) raisePlayState(true);
        tmrTIMEdisplay->start();
        // The others fade only after the new jingle has started, so a file that fails to play does
        // not silence what is on the air.
        if (CrossMix) PleaseFadeOut(CurrentPlayer);
        return true;
    } catch (const VbError& e) {
        playbackFailed(Position, e.description);
    } catch (const std::exception& e) {
        playbackFailed(Position, QString::fromUtf8(e.what()));
    } catch (...) {
        playbackFailed(Position, QStringLiteral("Unknown error"));
    }
    return false;
}

void ctlInstantJingles::FileDoesNotExist(qint16 Index) {
    if (Index < 0 || Index >= HotCom.size()) return;
    HotCom[Index]->setCaption(LangText(QStringLiteral("msgFILENOTEXIST")));
    // The tag is what JustPushed looks for after Broadcast; the caption stays until the bank is
    // displayed again.
    HotCom[Index]->setProperty("Tag", QStringLiteral("NOFILE"));
}

void ctlInstantJingles::FileCannotBePlayed(qint16 Index, const QString& reason) {
    if (Index < 0 || Index >= HotCom.size()) return;
    HotCom[Index]->setCaption(reason);
    HotCom[Index]->setProperty("Tag", QStringLiteral("NOFILE"));
}

// Finds the slot with the longest time left to its mix point and remembers its player for the
// countdown. A mix point of 12.0 at position 4.5 leaves 7.5 and beats one with 5.0 left; the
// result is now plus 7 whole seconds. With nothing left to run it is the current time, and
// LastEndingPlayer does not change.
QDateTime ctlInstantJingles::FindEndTime() {
    double best = 0;
    int winner = -1;
    for (std::size_t p = 0; p < MMA.size(); ++p) {
        if (PlayerSlots[p].ButtonIndex == -1) continue;
        const double remaining = PlayerSlots[p].MixTime - MMA[p]->CurrentPosition();
        if (remaining > 0 && remaining > best) {
            best = remaining;
            winner = int(p);
        }
    }
    if (winner >= 0) LastEndingPlayer = quint8(winner);
    return Clock::now().addSecs(qint64(best));
}

void ctlInstantJingles::PleaseFadeOut(qint16 Except) {
    for (std::size_t p = 0; p < MMA.size(); ++p) {
        if (int(p) == Except) continue;
        // The option holds milliseconds and the player takes seconds: 1500 becomes 1.5. The slots
        // are cleared without waiting for the fade, so the buttons are free while the sound still
        // dies away.
        skipOnError(kFade, [&] { MMA[p]->PleaseFadeOut(GenProperties.InstCrossfadeTime() / 1000.0); });
        restoreButton(PlayerSlots[p]);
        clearSlot(PlayerSlots[p]);
    }
}

void ctlInstantJingles::cmdSTOP_Click() {
    // Goes through the whole pool rather than playerCount() of it, so players started before the
    // number was lowered stop too.
    for (std::size_t p = 0; p < MMA.size(); ++p) {
        skipOnError(kStop, [&] { MMA[p]->StopPlay(); });
        restoreButton(PlayerSlots[p]);
        clearSlot(PlayerSlots[p]);
    }
    raisePlayState(false);
    raiseValue(0, QStringLiteral("00.0"));
    // With the end set to now, the clock part of the countdown has no seconds left to show.
    EndTime = Clock::now();
}

void ctlInstantJingles::PushSTOP() { cmdSTOP_Click(); }

void ctlInstantJingles::MsgError(const QString& Text) {
    InstantsServices& s = instantsServices();
    // A text containing "004" leads to the offer to switch the sound support. The choice is saved
    // before the restart is announced, so the next start finds it.
    if (Text.contains(QLatin1String("004"))) {
        const int answer = ShowMessageBox(
            QStringLiteral("Your audio card does not support multiple playback support. Do you "
                           "want Brivon to enable the DirectX sound support ?"),
            App::title(), MsgIcon::Question, MsgButtons::YesNo);
        if (answer != kMsgYes) return;
        GenProperties.InstDirectSound = 1;
        SaveProperties();
        ShowMessageBox(QStringLiteral("You will now have to restart the program."), App::title(),
                       MsgIcon::Information);
        if (s.terminateProgram) s.terminateProgram(true, false);
        return;
    }
    // Without a host to ask, the answer is 1: stop everything and carry on. Any other answer ends
    // the program, if the host supplies a way to do so.
    const int choice = s.errorWindowChoice ? s.errorWindowChoice(Text) : 1;
    if (choice == 1) {
        PushSTOP();
        return;
    }
    if (s.terminateProgram) s.terminateProgram(true, false);
}

void ctlInstantJingles::tmrPLAYblink_Timer() {
    skipOnError(kBlink, [&] {
        // Painting comes before freeing: a slot freed in the second loop then leaves its button in
        // the stored colour, not in the blink colour of this tick.
        for (const PlayerSlot& s : PlayerSlots) {
            if (!onView(s)) continue;
            // Any colour other than white turns white, so a freshly pushed red button changes at
            // the first tick.
            paintButton(s.ButtonIndex, buttonColor(s.ButtonIndex) == kWhite ? kRed : kWhite);
        }
        for (std::size_t p = 0; p < MMA.size(); ++p) {
            PlayerSlot& s = PlayerSlots[p];
            if (s.ButtonIndex == -1) continue;
            // A file cut after its length was read (a copy cut short) ends well before its mix
            // point: the staff are told once, and the button is free again.
            // Stopped by itself (state 0) at its end, or let go there by its own supervision.
            const double ended = MMA[p]->endedAt() >= 0 ? MMA[p]->endedAt()
                                 : MMA[p]->PlayState() == 0 ? MMA[p]->CurrentPosition()
                                                            : -1.0;
            // The allowance is one second plus two percent of the mix point. For a mix point of 50
            // s that is 2 s, so an end before 48 s is reported as early and one at 49 s is not.
            if (MMA[p]->PlayState() != 2 && ended >= 0 &&
                ended < s.MixTime - 1.0 - 0.02 * s.MixTime) {
                // General jingles have bank -1 and keep the full position in ButtonIndex, so it is
                // used as it stands; a grid button needs its bank added.
                const int position =
                    s.Bank < 0 ? s.ButtonIndex : s.ButtonIndex + s.Bank * ButtonsPerBank;
                const QString file = position >= 0 && position < kPositions
                                         ? PaletteButtons[std::size_t(position)].Filename
                                         : QString();
                skipOnError(kBlink, [&] {
                    if (MainConnection().isOpen())
                        AddProblem(MainConnection(), QStringLiteral("Instant jingle ended early"),
                                   file + QStringLiteral(": truncated: its audio ended after %1 s, "
                                                         "its mix point is at %2 s")
                                              .arg(ended, 0, 'f', 2)
                                              .arg(s.MixTime, 0, 'f', 2),
                                   2);
                });
                restoreButton(s);
                clearSlot(s);
                continue;
            }
            // Positions come as single-precision hundredths: 9.7f is just below 9.7.
            if (MMA[p]->CurrentPosition() + kPositionSlack >= s.MixTime - kMixLead) {
                restoreButton(s);
                clearSlot(s);
            }
        }
    });
    // With no slot in use the timer stops itself; wakeBlinkers starts it again after the next
    // push.
    if (!anyButtonPlaying()) tmrPLAYblink->stop();
}

void ctlInstantJingles::tmrTIMEdisplay_Timer() {
    skipOnError(kTime, [&] {
        // The countdown follows the player FindEndTime picked, the one with the longest time left
        // when the last jingle started. The index is held inside the pool.
        const std::size_t p = std::min<std::size_t>(LastEndingPlayer, MMA.size() - 1);
        const double position = MMA[p]->CurrentPosition();
        const double remaining = PlayerSlots[p].MixTime - position;
        // Past the mix point, without a position or with a freed slot, the display goes back to
        // idle, the host is told and the timer stops. Broadcast starts it again.
        if (remaining <= 0 || position == -1 || PlayerSlots[p].ButtonIndex == -1) {
            lblTimeCNT->setText(QStringLiteral("--.-"));
            setProgress(0, 1);
            raiseValue(0, QStringLiteral("00.0"));
            raiseMax(1);
            raisePlayState(false);
            tmrTIMEdisplay->stop();
            return;
        }
        // Whole seconds come from the clock and EndTime, tenths from the player's position. With 7
        // s to EndTime and 7.46 s remaining, the tenths digit is 4 and the text reads 07.4.
        const qint64 left = std::max<qint64>(0, Clock::now().secsTo(EndTime));
        // Positions come in hundredths: a small allowance keeps 1.2 from reading as 1.19999.
        const int tenths = int(std::floor(remaining * 10 + 1e-6)) % 10;
        const QString text = QStringLiteral("%1.%2").arg(left, 2, 10, QLatin1Char('0')).arg(tenths);
        lblTimeCNT->setText(text);
        const qint32 whole = qint32(remaining);
        qint32 maximum = m_pbarMax;
        // Broadcast resets the maximum to 1, so the first tick with 7.46 s left raises it to 700;
        // later ticks stay below that and leave it alone.
        if (whole > maximum) {
            maximum = whole * 100;
            raiseMax(maximum);
        }
        // In hundredths of a second: 7.46 s left gives 746. The host gets that number, while
        // setProgress limits the bar itself to the maximum.
        const qint32 value = qint32(PlayerSlots[p].MixTime * 100 - position * 100);
        setProgress(value, maximum);
        raiseValue(value, text);
    });
}

// Plays general button n, counted from 0, for a caller outside the grid. Button 3 is position 504.
bool ctlInstantJingles::LoadAndPlayExternalJingle(qint32 n) {
    if (n < 0 || n >= kGeneralButtons) return false;
    const int position = n + kPalettePositions;
    if (!Broadcast(position, 0)) return false;
    PlayerSlot& slot = PlayerSlots[std::size_t(CurrentPlayer)];
    const PaletteButton& b = PaletteButtons[std::size_t(position)];
    // Bank -1 and palette 0 keep this slot off the view, so no grid button blinks for it.
    // ButtonIndex holds the full position, which the other two external jingle methods compare
    // with.
    slot.Bank = -1;
    slot.ButtonIndex = qint16(position);
    slot.PaletteID = 0;
    slot.Color = b.Color;
    slot.MixTime = b.MixTime;
    slot.StartTime = b.StartTime;
    EndTime = FindEndTime();
    wakeBlinkers();
    return true;
}

bool ctlInstantJingles::IsExternalJinglePlaying(qint32 n) const {
    // True for as long as a slot holds the jingle; the blinker frees it 0.3 s before the mix
    // point, so the sound may outlast this answer.
    for (const PlayerSlot& s : PlayerSlots)
        if (s.ButtonIndex == n + kPalettePositions) return true;
    return false;
}

void ctlInstantJingles::StopExternalJingle(qint32 n) {
    for (std::size_t p = 0; p < MMA.size(); ++p) {
        if (PlayerSlots[p].ButtonIndex != n + kPalettePositions) continue;
        skipOnError(kFade, [&] { MMA[p]->PleaseFadeOut(kExternalStopFade); });
        // No colour is restored, as a general jingle has no button in the grid.
        clearSlot(PlayerSlots[p]);
    }
}

// ---------------------------------------------------------------- control, layout, display

void ctlInstantJingles::InitializeInstantJingles(bool extra) {
    // The eight preset buttons show entries 0 to 7, or 8 to 15 with `extra`, so two palettes can
    // share one presets file.
    PresetOffset = extra ? 8 : 0;
    // Comes first because it creates the grid buttons and sets ButtonsPerBank, without which
    // DisplayActivePallete returns at once.
    ResizeSystem(extra ? 1 : 0);
    LoadJProperties();
    InitBuffers();
    CurrentPlayer = 1;
    QCoreApplication::processEvents();
    GeneralPalettes = OpenGeneralPalettes();
    shResetData();
    RefreshPresets();
    if (frmInstants_ChangeBanks::isLoaded()) frmInstants_ChangeBanks::instance()->GetPalletteTitles();
    // Taken from the properties before loading, so this title remains if the palette turns out not
    // to be listed.
    PaletteTitle = GenProperties.InstPaletteTitle();
    LoadPalletteData(GenProperties.InstPaletteID());
    // The stored bank is forced into 0 to 5, the range the two bank buttons move in.
    CurrentBank = std::clamp<qint16>(GenProperties.InstBank(), 0, 5);
    DisplayActivePallete();
    // tmrFader has no work at run time: it is not started, so it never wakes the studio. The
    // blinkers start once something blinks.
    tmrTIMEdisplay->start();
    // Called directly once to give the two mix buttons their colours now instead of at a first
    // tick.
    MixBlink_Timer();
    wakeBlinkers();
    // From here on resizeEvent lays the palette out again; earlier size changes are left to the
    // layout done above.
    m_initialised = true;
}

void ctlInstantJingles::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The host gives the control its final size only once its window is laid out.
    if (m_initialised && event->size() != event->oldSize()) {
        ResizeSystem(m_mode);
        // Needed after every new layout, which leaves placeholder captions on the buttons and may
        // change how many positions a bank holds.
        DisplayActivePallete();
    }
}

void ctlInstantJingles::ResizeSystem(int mode) {
    m_mode = mode;
    skipOnError(kResize, [&] {
        // What each function button's caption needs as the button draws it (4 px in from each
        // side, and a pixel for rounding twips back to pixels).
        const ui::EnhancedButton* functionRow[] = {cmdBankUp,   cmdBankDown,    cmdSTOP,
                                                   cmdAutoGain, cmdCrossMix,    cmdChangeBanks,
                                                   cmdShowOptions, cmdExitInstants};
        QList<int> needs;
        for (const ui::EnhancedButton* b : functionRow)
            needs << ui::pixelsToTwips(QFontMetrics(b->font()).horizontalAdvance(b->caption()) +
                                       9 + b->stateMarkWidth());
        m_layout = computePaletteLayout(ui::pixelsToTwips(width()), ui::pixelsToTwips(height()),
                                        mode, needs);
        const int count = int(m_layout.cells.size());
        // Buttons are added and removed at the end of the list alone, so the k captured by a
        // button's handler stays its index in HotCom.
        while (HotCom.size() < count) {
            const int k = int(HotCom.size());
            auto* b = new ui::EnhancedButton(this);
            b->setObjectName(QStringLiteral("HotCom"));
            b->setProperty("Index", k);
            b->setForeColor(Qt::black);
            b->setFont(ui::mappedFont(QStringLiteral("Verdana"), 8, true));
            connect(b, &ui::EnhancedButton::mouseUp, this,
                    [this, k](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) {
                        HotCom_MouseUp(k, button);
                    });
            HotCom.append(b);
        }
        while (HotCom.size() > count) delete HotCom.takeLast();
        for (int k = 0; k < count; ++k) {
            HotCom[k]->setGeometry(ui::twipsToPixels(
                QRect(m_layout.cells[k].left, m_layout.cells[k].top, m_layout.cells[k].width,
                      m_layout.cells[k].height)));
            HotCom[k]->setCaption(QStringLiteral("%1 (%2 x %3)")
                                      .arg(k)
                                      .arg(k % m_layout.columns)
                                      .arg(k / m_layout.columns));
            HotCom[k]->show();
        }
        // Changing this moves the palette's positions between banks, as a bank is just a run of
        // this many positions.
        ButtonsPerBank = qint16(m_layout.rows * m_layout.columns);
        auto place = [](QWidget* w, const TwipsRect& r) {
            w->setGeometry(ui::twipsToPixels(QRect(r.left, r.top, r.width, r.height)));
        };
        for (int i = 0; i < 8; ++i) {
            cmdBanks[std::size_t(i)]->setVisible(m_layout.presetVisible[i]);
            if (m_layout.presetVisible[i]) place(cmdBanks[std::size_t(i)], m_layout.presets[i]);
        }
        // Same order as functionRow above, because the widths in `needs` were measured in it. When
        // the layout grants fewer than eight, buttons disappear from the right end, EXIT first.
        ui::EnhancedButton* row[] = {cmdBankUp,   cmdBankDown,    cmdSTOP,
                                     cmdAutoGain, cmdCrossMix,    cmdChangeBanks,
                                     cmdShowOptions, cmdExitInstants};
        for (int i = 0; i < 8; ++i) {
            row[i]->setVisible(i < m_layout.functionButtons);
            if (i < m_layout.functionButtons) place(row[i], m_layout.function[i]);
        }
        place(lblTimeCNT, m_layout.timeLabel);
        lblTimeCNT->setText(QStringLiteral("--.-"));
        place(PBar, m_layout.pbar);
        // The bank number sits on the preset row's right end, over the last slot's corner.
        place(lblPalletteTitle, {m_layout.presets[7].left, m_layout.presets[7].top, 400, 300});
        // Raised over the preset button it overlaps, which would otherwise be able to cover it.
        lblPalletteTitle->raise();
    });
}

void ctlInstantJingles::DisplayActivePallete() {
    if (ButtonsPerBank < 1) return;
    skipOnError(kDisplay, [&] {
        // Every bank change ends in this method, so the bank in the properties follows the one on
        // view.
        GenProperties.InstBank() = CurrentBank;
        PBar->setFormat(PaletteTitle);
        lblPalletteTitle->setText(QString::number(CurrentBank + 1));
        for (int i = 0; i < ButtonsPerBank && i < HotCom.size(); ++i) {
            // With 25 buttons to a bank, button 3 of bank 2 is position 3 + 2 * 25 = 53.
            const int position = i + CurrentBank * ButtonsPerBank;
            // Pages beyond the palette's 501 positions show empty buttons.
            const PaletteButton empty;
            const PaletteButton& b =
                position < kPalettePositions ? PaletteButtons[std::size_t(position)] : empty;
            HotCom[i]->setProperty("Tag", QString());
            // The title alone decides: a position with a file but no title is shown as empty and
            // cannot be pushed.
            if (b.Title.isEmpty()) {
                HotCom[i]->setCaption(QString());
                paintButton(i, kEmptyGrey);
            } else {
                HotCom[i]->setCaption(b.Title + "\r\n" + b.Duration);
                paintButton(i, b.Color);
            }
        }
    });
}

void ctlInstantJingles::RefreshPresets() {
    for (int i = 0; i < 8; ++i)
        cmdBanks[std::size_t(i)]->setCaption(PalettePresets[std::size_t(i + PresetOffset)].Title);
}

void ctlInstantJingles::HotCom_MouseUp(int Index, Qt::MouseButton button) {
    // When right clicks are disabled, the condition fails and the click is handled as a push like
    // any other.
    if (button == Qt::RightButton && GenProperties.InstDisableRightClick == 0) {
        if (!GainAccess(Privilege::STD_INSTANTJINPROP)) return;
        skipOnError(kHotCom, [&] {
            const int position = Index + CurrentBank * ButtonsPerBank;
            // This return leaves the lambda only; the reload below still runs.
            if (position < 0 || position >= kPalettePositions) return;
            frmInstants_ButtonProperties* editor = frmInstants_ButtonProperties::instance();
            editor->GetButton(PaletteButtons[std::size_t(position)].AUID, m_currentPaletteId,
                              qint16(position));
            RunModal(editor);
        });
        // Read again whatever the editor's outcome, since its changes reach the grid through the
        // database and not through PaletteButtons.
        LoadPalletteData(m_currentPaletteId);
        DisplayActivePallete();
        if (m_events.buttonUpdated) m_events.buttonUpdated(m_currentPaletteId);
        return;
    }
    JustPushed(qint16(Index));
}

void ctlInstantJingles::cmdBankUp_Click() {
    // The banks do not wrap around: at the first one the click just repaints. cmdBankDown_Click
    // does the same at bank 5.
    if (CurrentBank > 0) --CurrentBank;
    DisplayActivePallete();
}

void ctlInstantJingles::cmdBankDown_Click() {
    if (CurrentBank < 5) ++CurrentBank;
    DisplayActivePallete();
}

// Lets the operator choose a palette and makes it current. From a preset button the choice is
// stored in that entry; from the Palettes button it goes into the last of the eight presets on
// view, entry 7 or 15. Closing without a choice changes nothing.
void ctlInstantJingles::choosePaletteWindow(bool fromPreset, int entry) {
    frmInstants_ChangeBanks* w = frmInstants_ChangeBanks::instance();
    RunModal(w);
    const std::optional<GeneralPalette> chosen = w->chosenPalette();
    if (!chosen) return;
    // The file keeps 2 bytes of the ID.
    if (chosen->AUID > 32767 || chosen->AUID < -32768) {
        ShowMessageBox(QStringLiteral("This palette cannot be kept on a preset button: its "
                                      "number is above 32767."),
                       App::title(), MsgIcon::Exclamation);
        return;
    }
    // A new palette opens at its first bank, and this has to be set before DisplayActivePallete
    // runs.
    CurrentBank = 0;
    if (fromPreset) {
        PalettePreset& p = PalettePresets[std::size_t(entry)];
        p.PaletteID = qint16(chosen->AUID);
        p.Title = chosen->palTitle;
        m_currentPaletteId = p.PaletteID;
        PaletteTitle = p.Title;
        LoadPalletteData(m_currentPaletteId);
        DisplayActivePallete();
        SaveJProperties();
        if (m_events.presetsUpdated) m_events.presetsUpdated();
        RefreshPresets();
        return;
    }
    m_currentPaletteId = chosen->AUID;
    LoadPalletteData(m_currentPaletteId);
    PalettePreset& last = PalettePresets[std::size_t(PresetOffset + 7)];
    last.PaletteID = qint16(chosen->AUID);
    // Read after LoadPalletteData, which has put the title of the listed palette into the
    // properties.
    last.Title = GenProperties.InstPaletteTitle();
    DisplayActivePallete();
    QCoreApplication::processEvents();
    SaveJProperties();
    RefreshPresets();
}

void ctlInstantJingles::cmdBanks_MouseUp(int Index, Qt::MouseButton button) {
    const int entry = Index + PresetOffset;
    if (entry < 0 || entry >= kPresets) return;
    PalettePreset& p = PalettePresets[std::size_t(entry)];
    // A left click on a captioned preset recalls it. A left click on one without a caption, or
    // another mouse button on any of them, opens the palette window to assign it.
    if (button == Qt::LeftButton && !cmdBanks[std::size_t(Index)]->caption().isEmpty()) {
        skipOnError(kPresetsLoc, [&] {
            CurrentBank = 0;
            GeneralPalettes = OpenGeneralPalettes();
            // Without the list nothing can be told about the preset: it stays as it is.
            if (!GeneralPalettes) return;
            bool found = false;
            for (const GeneralPalette& g : *GeneralPalettes)
                if (g.AUID == p.PaletteID) found = true;
            if (!found) {
                ShowMessageBox(QStringLiteral("This pallette does not exist anymore."),
                               App::title(), MsgIcon::Information);
                // Emptied in memory and on the button; the file follows at the next
                // SaveJProperties. The palette on view stays loaded.
                p = PalettePreset{};
                cmdBanks[std::size_t(Index)]->setCaption(QString());
                return;
            }
            m_currentPaletteId = p.PaletteID;
            PaletteTitle = p.Title;
            LoadPalletteData(m_currentPaletteId);
            DisplayActivePallete();
        });
        return;
    }
    skipOnError(kPresetsLoc, [&] { choosePaletteWindow(true, entry); });
}

void ctlInstantJingles::cmdChangeBanks_Click() {
    skipOnError(kChangeBanks, [&] { choosePaletteWindow(false, 0); });
}

void ctlInstantJingles::cmdShowOptions_Click() {
    frmInstants_Options* options = frmInstants_Options::instance();
    // The window is a shared instance, so the result of an earlier visit is cleared; otherwise
    // closing it again would repeat the restart question.
    options->resultTag.clear();
    RunModal(options);
    if (options->resultTag == QLatin1String("CHANGESOUNDCARD")) {
        const int answer = ShowMessageBox(LangText(QStringLiteral("msgRestartAudio")), App::title(),
                                          MsgIcon::Question, MsgButtons::YesNo);
        if (answer == kMsgYes && instantsServices().terminateProgram)
            instantsServices().terminateProgram(true, true);
    }
}

void ctlInstantJingles::cmdExitInstants_Click() {
    if (m_events.userClickedExit) m_events.userClickedExit();
    // Saved after the host's callback, so property changes made there are included.
    SaveProperties();
}

void ctlInstantJingles::cmdAutoGain_Click() {
    // A progress value above 1 means a countdown is running: switching the gain on in the middle
    // of a jingle tells the host at once.
    if (cmdAutoGain->value() == 1 && m_pbarValue > 1) raisePlayState(true);
    if (cmdAutoGain->value() == 0) raisePlayState(false);
    wakeBlinkers();
}

void ctlInstantJingles::cmdCrossMix_Click() {
    // Nothing that is playing changes; the flag takes effect in Broadcast at the next start.
    CrossMix = !CrossMix;
    wakeBlinkers();
}

bool ctlInstantJingles::anyButtonPlaying() const {
    return std::any_of(PlayerSlots.begin(), PlayerSlots.end(),
                       [](const PlayerSlot& s) { return s.ButtonIndex != -1; });
}

bool ctlInstantJingles::mixButtonsBlink() const {
    return CrossMix || cmdAutoGain->value() == 1;
}

// The blinkers wake the studio only while something blinks; each stops at its first tick with
// nothing left to blink (the mix buttons' after painting them back).
void ctlInstantJingles::wakeBlinkers() {
    // With blinkersByHand set, no blink timer is started here and the ticks are left to whoever
    // set it.
    if (blinkersByHand) return;
    // The isActive test matters because starting a running QTimer restarts its interval, and quick
    // pushes could keep putting the next tick off.
    if (anyButtonPlaying() && !tmrPLAYblink->isActive()) tmrPLAYblink->start();
    if (mixButtonsBlink() && !MixBlink->isActive()) MixBlink->start();
}

void ctlInstantJingles::MixBlink_Timer() {
    static const QColor kPink(255, 128, 128);
    static const QColor kYellow(255, 255, 0);
    // One phase serves both buttons, so they flash in step when both are on.
    m_blinkOn = !m_blinkOn;
    const QColor flash = m_blinkOn ? kPink : QColor(Qt::white);
    cmdCrossMix->setBackColor(CrossMix ? flash : kYellow);
    cmdAutoGain->setBackColor(cmdAutoGain->value() == 1 ? flash : kYellow);
    cmdCrossMix->setForeColor(Qt::black);
    cmdAutoGain->setForeColor(Qt::black);
    if (!mixButtonsBlink()) MixBlink->stop();
}

// ---------------------------------------------------------------- the hosts' entry

namespace {
// A plain pointer without ownership; the palette's destructor resets it.
InstantPalette* g_studioPalette = nullptr;
}

// With a parent, Qt deletes the palette together with it; without one, the caller has to.
// Registering it as the studio palette is a separate step.
InstantPalette* CreateInstantPalette(QWidget* parent) { return new ctlInstantJingles(parent); }
void setStudioPalette(InstantPalette* palette) { g_studioPalette = palette; }
InstantPalette* studioPalette() { return g_studioPalette; }

}  // namespace brivon
