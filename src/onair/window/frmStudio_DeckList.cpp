// The studio window's deck list: selecting, scrolling and reordering the waiting decks, hot play,
// freezing the song on air, and the database browser's enter, delete and clear. Every edit keeps
// the running order closed (no hole before its end) and leaves deck 0, the air, to the engine;
// no edit lets window events run between its moves.
#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "audio/bnStudioPlayer.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "data/Connections.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/SecurityModule.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

using ui::EnhancedButton;

namespace {

constexpr const char* kQuiet = "frmStudio ";
constexpr const char* kEnter = "in frmStudio.bnPlaylistEditor_EnterClicked ";
constexpr const char* kDelete = "in Brivon01_Studio.frmStudio.bnTrackBrowser1_DeleteClicked ";
constexpr const char* kHotPlay = "in Brivon01_Studio.frmStudio.cmdHotPlay_Click ";
constexpr const char* kCancelSweeper = "in Brivon01_Studio.frmStudio.cmdCancelSweeper_Click ";
constexpr const char* kUp = "in Brivon01_Studio.frmStudio.cmdUp_Click ";
constexpr const char* kDown = "in Brivon01_Studio.frmStudio.cmdMoveTrackDown_Click ";
constexpr int kMaxDecks = 999;  // decks 1 to 998 may hold items

// The deck-row controls other than the picture, with the location their errors carry.
struct RowControl {
    const char* name;
    const char* location;
};
constexpr RowControl kRowControls[] = {
    {"lblDeckName", "in frmStudio.lblDeckName_Click "},
    {"lblDeckTitle", "in frmStudio.lblDeckTitle_Click "},
    {"lblNextTimeBig", "frmStudio.lblNextTimeBig_Click "},
    {"lblDeckDuration", "in Brivon01_Studio.frmStudio.lblDeckDuration_Click "},
    {"lblDeckType", "in Brivon01_Studio.frmStudio.lblDeckType_Click "},
    {"lblDuration", "in Brivon01_Studio.frmStudio.lblDuration_Click "},
    {"lblNextTime", "in Brivon01_Studio.frmStudio.lblNextTime_Click "},
    {"lblStis", "in Brivon01_Studio.frmStudio.lblStis_Click "},
    {"DeckRoundColor", "frmStudio.DeckRoundColor_Click "},
};

frmStudio::BrowserFactory& browserFactory() {
    static frmStudio::BrowserFactory factory;
    return factory;
}

bool isRed(const EnhancedButton* b) { return b->backColor() == QColor(255, 0, 0); }

}  // namespace

void frmStudio::buildDeckListControls() {
    FilterList = new QListWidget(FindFrame);
    FilterList->setObjectName(QStringLiteral("FilterList"));
    FilterList->setGeometry(12, 44, 300, 200);
    cmdDelete = button("cmdDelete", QStringLiteral("Delete"), FindFrame);
    cmdDelete->setGeometry(320, 44, 120, 36);
    cmdCancelSweeper = button("cmdCancelSweeper", QStringLiteral("CANCEL"), frSweeper);
    cmdCancelSweeper->setGeometry(400, 40, 100, 30);
    cmdDoNotPlayAgain->setCaption(QStringLiteral("Freeze this track and go to next."));

    connect(FilterList, &QListWidget::itemClicked, this, [this] { FilterList_Click(); });

    if (!browserFactory()) return;
    BrowserEvents events;
    events.enter = [this](qint32 mode, qint32 kind, const QVariant& item) {
        skipOnError(kQuiet, [&] {
            if (bnPlaylistEditor.sweeperPosition)
                browserChoice.sweeperPosition = bnPlaylistEditor.sweeperPosition();
            if (kind == kPlainFile && bnPlaylistEditor.selectedFile)
                browserChoice.fileName = bnPlaylistEditor.selectedFile();
        });
        skipOnError(kQuiet, [&] { bnPlaylistEditor_EnterClicked(mode, kind, item); });
    };
    events.deleteClicked = [this] { bnTrackBrowser1_DeleteClicked(); };
    events.clearClicked = [this] { bnTrackBrowser1_ClearClicked(); };
    events.exitClicked = [this] { bnPlaylistEditor_Exit(); };
    guarded(kEnter, [&] { bnPlaylistEditor = browserFactory()(FindFrame, events); });
    if (!bnPlaylistEditor.widget) return;
    // The browser takes the whole panel, with its own delete, clear and exit.
    for (QWidget* w : std::initializer_list<QWidget*>{FilterList, cmdDelete}) w->hide();
    auto* layout = FindFrame->layout() ? FindFrame->layout() : new QVBoxLayout(FindFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bnPlaylistEditor.widget);
    bnPlaylistEditor.widget->raise();
}

void frmStudio::setBrowserFactory(BrowserFactory factory) { browserFactory() = std::move(factory); }

void frmStudio::wireDeckRow(DeckRow& row, int index) {
    connect(row.cmdHotPlay, &QAbstractButton::clicked, this,
            [this, index] { cmdHotPlay_Click(index); });
    connect(row.DeckRoundColor, &QAbstractButton::clicked, this,
            [this, index] { deckRowControl_Click(QStringLiteral("DeckRoundColor"), index); });
    for (QWidget* w : row.frDecksContainer->findChildren<QWidget*>()) {
        w->setProperty("DeckBox", index);
        w->installEventFilter(this);
    }
    row.frDecksContainer->setProperty("DeckBox", index);
    row.frDecksContainer->installEventFilter(this);
}

bool frmStudio::eventFilter(QObject* watched, QEvent* event) {
    const QVariant box = watched->property("DeckBox");
    if (box.isValid() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        MouseWheel(0, wheel->angleDelta().y(), 0, 0);
        return true;
    }
    if (box.isValid() && event->type() == QEvent::MouseButtonRelease &&
        qobject_cast<QLabel*>(watched)) {
        const QString name = watched->objectName();
        if (name == QLatin1String("lblType"))
            m_engine.lblType_Click(box.toInt());
        else
            deckRowControl_Click(name, box.toInt());
        return true;
    }
    if (box.isValid() && event->type() == QEvent::MouseButtonRelease &&
        watched->objectName() == QLatin1String("pic")) {
        pic_Click(box.toInt());
        return true;
    }
    if (watched == imgOnAirClick && event->type() == QEvent::MouseButtonRelease) {
        imgOnAirClick_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------- selection

bool frmStudio::selectionShown() const {
    const int box = m_engine.SelectedDeckBox;
    return box >= 0 && box < int(m_rows.size()) && isRed(m_rows[std::size_t(box)].DeckRoundColor);
}

namespace {

// What tells one item from another in the running order (its timing is recomputed all the time).
std::array<QVariant, 6> itemKey(const DeckTable& d, int deck) {
    return {d.cell(File, deck),     d.cell(Kind, deck),   d.cell(Title, deck),
            d.cell(RecordId, deck), d.cell(Origin, deck), d.cell(BlockId, deck)};
}

}  // namespace

void frmStudio::followSelection() {
    const int deck = m_engine.SelectedDeck;
    // Only when the selection stayed where it was drawn: a moved selection was moved on purpose.
    if (m_selectedItemDeck < 1 || deck != m_selectedItemDeck) return;
    const DeckTable& d = m_engine.Decks();
    if (itemKey(d, deck) == m_selectedItem) return;
    int found = -1;
    for (int distance = 1; distance < d.rows() && found < 0; ++distance)
        for (int candidate : {deck + distance, deck - distance})
            if (candidate >= 1 && candidate < d.rows() && !d.isEmpty(candidate) &&
                itemKey(d, candidate) == m_selectedItem) {
                found = candidate;
                break;
            }
    m_engine.SelectedDeck = qint16(found > 0 ? found : 0);
}

void frmStudio::rememberSelection() {
    const int deck = m_engine.SelectedDeck;
    const DeckTable& d = m_engine.Decks();
    if (deck >= 1 && !d.isEmpty(deck)) {
        m_selectedItem = itemKey(d, deck);
        m_selectedItemDeck = deck;
    } else {
        m_selectedItemDeck = -1;
    }
}

void frmStudio::pic_Click(int index) {
    if (index < 0 || index >= int(m_rows.size())) return;
    auto quiet = [](auto&& body) { skipOnError(kQuiet, body); };
    DeckTable& d = m_engine.Decks();
    quiet([&] {
        m_engine.SelectedDeck =
            qint16(vb::toNumber(m_rows[std::size_t(index)].cmdHotPlay->caption()).value_or(0));
        UpdateDecks(false);
    });
    quiet([&] {
        if (ctlInstantJingles->isVisible() && m_engine.PanelMode == 1) ctlInstantJingles->hide();
    });
    const int deck = m_engine.SelectedDeck;
    switch (m_engine.PanelMode) {
        case 1:
            quiet([&] {
                if (!FindFrame->isVisible()) {
                    ShowFrame(FindFrame);
                    HideFrame(frMain);
                }
            });
            break;
        case 2:
            quiet([&] { UpdateMonitorPositionInScreen(); });
            if (!d.text(Kind, deck).isEmpty()) {
                loadMonitor();
            } else if (MMP->isVisible()) {
                quiet([&] {
                    HideFrame(MMP);
                    ShowFrame(frMain);
                });
            }
            break;
        case 3:
            quiet([&] {
                const qint32 kind = d.whole(Kind, deck);
                if (kind == kSong || kind == 3)
                    ShowAnalysisOf(SongId(d.number(RecordId, deck)));
                else if (frSongAnalysis->isVisible())
                    HideFrame(frSongAnalysis);
            });
            break;
        default:
            break;
    }
}

void frmStudio::deckRowControl_Click(const QString& control, int index) {
    for (const RowControl& c : kRowControls) {
        if (control != QLatin1String(c.name)) continue;
        if (control == QLatin1String("DeckRoundColor")) {
            skipOnError(c.location, [&] { m_engine.PanelMode = 2; });
            skipOnError(c.location, [&] { pic_Click(index); });
            skipOnError(c.location, [&] { cmdMonitor_Click(); });
            return;
        }
        guarded(c.location, [&] { pic_Click(index); });
        return;
    }
}

// ---------------------------------------------------------------------------------- scrolling

void frmStudio::cmdUp_Click() {
    guarded(kUp, [&] {
        m_engine.DeckScrollTop = qint16(std::max(0, m_engine.DeckScrollTop - 1));
        UpdateDecks(false);
    });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdDown_Click() {
    guarded(kDown, [&] {
        m_engine.DeckScrollTop = qint16(std::min(m_deckScrollMax, m_engine.DeckScrollTop + 1));
        UpdateDecks(false);
    });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdHome_Click() {
    skipOnError(kQuiet, [&] {
        m_engine.DeckScrollTop = 0;
        UpdateDecks(false);
    });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdEnd_Click() {
    skipOnError(kQuiet, [&] {
        m_engine.DeckScrollTop = qint16(m_deckScrollMax);
        UpdateDecks(false);
    });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::MouseWheel(int, int direction, int, int) {
    skipOnError(kQuiet, [&] {
        if (direction > 0)
            cmdUp_Click();
        else
            cmdDown_Click();
    });
}

// ---------------------------------------------------------------------------------- reordering

// The engine checks the deck (during a switch against the running order as it showed it);
// the window keeps to its selection.
void frmStudio::cmdMoveUp_Click() {
    const int deck = m_engine.SelectedDeck;
    if (!selectionShown()) {
        if (deck >= 2 && deck < kDeckRows && !m_engine.Decks().isEmpty(deck))
            skipOnError(kQuiet, [&] { focusSkipButton(); });
        return;
    }
    StudioEngine::Edit done = StudioEngine::Edit::Refused;
    guarded(kUp, [&] { done = m_engine.moveUp(deck); });
    if (done != StudioEngine::Edit::Refused) skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdMoveDown_Click() {
    const int deck = m_engine.SelectedDeck;
    const int lastRow = m_engine.LastDeckBox;
    if (deck > m_deckScrollMax + lastRow - 1) return;
    if (!selectionShown()) {
        skipOnError(kQuiet, [&] { focusSkipButton(); });
        return;
    }
    StudioEngine::Edit done = StudioEngine::Edit::Refused;
    guarded(kDown, [&] { done = m_engine.moveDown(deck); });
    if (done != StudioEngine::Edit::Refused) skipOnError(kQuiet, [&] { focusSkipButton(); });
}

// ---------------------------------------------------------------------------------- hot play

void frmStudio::cmdHotPlay_Click(int index) {
    if (index < 0 || index >= int(m_rows.size())) return;
    if (!m_rows[std::size_t(index)].cmdHotPlay->isEnabled()) return;
    auto step = [](auto&& body) { guarded(kHotPlay, body); };
    setSkipButtonsEnabled(false);
    step([&] { m_engine.PrintDebug(QStringLiteral("HOTPLAY HIT %1").arg(index)); });
    const qint16 mode = m_engine.PanelMode;
    m_engine.PanelMode = 0;
    step([&] { pic_Click(index); });
    step([&] {
        LoggingModuleStudio::SaveLogERROR(
            QStringLiteral("User Pushed To Play Track %1").arg(index));
    });
    // A box that shows no item plays nothing; the sweepers stop all the same.
    const int deck = selectionShown() ? m_engine.SelectedDeck : -1;
    step([&] { m_engine.hotPlay(deck); });
    setSkipButtonsEnabled(true);
    m_engine.AutoSequence = true;
    m_engine.PanelMode = mode;
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

// ---------------------------------------------------------------------------- freeze, sweepers

void frmStudio::cmdDoNotPlayAgain_Click() {
    DeckTable& d = m_engine.Decks();
    if (d.whole(Kind, 0) != kSong) return;
    if (!GainAccess(Privilege::WS_SONGSDATABASE)) return;
    const double song = d.number(RecordId, 0);
    skipOnError(kQuiet, [&] {
        db::Query q(MainConnection(),
                    QStringLiteral("UPDATE snDatabase SET fldEnabledAuto = 0 WHERE AUID = :id"));
        if (!q.exec({{QStringLiteral(":id"), qint64(song)}}))
            throw VbError(3146, QStringLiteral("DAO.Database"), q.error());
    });
    // The presenter asked to go on: the air moves to the next deck even when the row could not
    // be written.
    skipOnError(kQuiet, [&] { cmdSkipTrack_Click(); });
}

void frmStudio::cmdCancelSweeper_Click() {
    guarded(kCancelSweeper, [&] { m_engine.SWStopAllSweepers(true); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

// ---------------------------------------------------------------------- the database browser

void frmStudio::ctlExtraStudio_EnterClicked(qint32 mode, qint32 kind, const QVariant& value) {
    skipOnError(kQuiet, [&] {
        if (kind == kPlainFile) browserChoice.fileName = vb::toText(value).value_or(QString());
    });
    skipOnError(kQuiet, [&] { bnPlaylistEditor_EnterClicked(mode, kind, value); });
}

qint16 frmStudio::appendDeck() const {
    for (int d = 1; d < kMaxDecks; ++d)
        if (m_engine.Decks().isEmpty(d)) return qint16(d);
    return 0;
}

void frmStudio::bnPlaylistEditor_EnterClicked(qint32 mode, qint32 kind, const QVariant& item) {
    if (kind == kPlainFile && !GainAccess(Privilege::STD_ACCESSDIRECTFILES)) return;
    if (!GainAccess(Privilege::STD_CANCHANGETRACKS)) return;
    auto step = [](auto&& body) { guarded(kEnter, body); };
    DeckTable& d = m_engine.Decks();
    if (m_engine.SelectedDeck <= 0) m_engine.SelectedDeck = 1;
    StudioEngine::DeckItem entry;
    entry.kind = kind;
    entry.recordId = item;
    entry.sweeperTimePos = browserChoice.sweeperPosition;
    entry.fileName = browserChoice.fileName;
    entry.askAutoCue = true;
    step([&] {
        entry.infoLine = LangText(QStringLiteral("msgSelectedByUser")) + QLatin1Char(' ') +
                         DateFormat::format(Clock::nowOle(),
                                            QString::fromLatin1(DateFormat::kShortTime));
    });
    // A load that failed has closed its deck up again: no note, nothing moves after it. During
    // a switch the item waits for its end and the selection stays.
    auto load = [&](int deck, bool replace) {
        StudioEngine::Edit done = StudioEngine::Edit::Refused;
        entry.replace = replace;
        step([&] { done = m_engine.insertAt(deck, entry); });
        return done;
    };
    auto put = [&](int deck) { return load(deck, true) == StudioEngine::Edit::Done; };
    auto refuseFull = [] {
        ShowMessageBox(QStringLiteral("You cannot add more tracks, the playlist can handle up to "
                                      "999 tracks"),
                       App::title(), MsgIcon::Critical);
    };
    auto append = [&](bool atEnd) {
        const qint16 deck = appendDeck();
        if (deck == 0) {
            refuseFull();
            return false;
        }
        m_engine.SelectedDeck = deck;
        const bool loaded = put(deck);
        m_engine.DeckScrollTop = qint16(deck - 1);  // the new item in the first deck row
        if (loaded && atEnd) m_engine.SelectedDeck = qint16(deck + 1);
        return true;
    };
    const int sel = m_engine.SelectedDeck;
    const bool pastTheEnd = sel != 1 && sel < kDeckRows && d.isEmpty(sel - 1);
    switch (mode) {
        case 0:
            if (!append(false)) return;
            break;
        case 1:
            if (pastTheEnd) {
                if (!append(false)) return;
            } else if (sel < kMaxDecks) {
                put(sel);
            }
            break;
        case 2:
            if (pastTheEnd) {
                if (!append(true)) return;
            } else if (sel < kMaxDecks) {
                if (!d.isEmpty(kMaxDecks - 1)) {
                    refuseFull();
                    return;
                }
                if (load(sel, false) == StudioEngine::Edit::Done) {
                    m_engine.SelectedDeck = qint16(sel + 1);
                    if (m_engine.SelectedDeckBox > m_engine.LastDeckBox - 2)
                        ++m_engine.DeckScrollTop;
                }
            }
            break;
        default:
            break;
    }
    // The selection and the scroll moved after the engine's redraw.
    step([&] { UpdateDecks(false); });
    if (m_engine.SelectedDeck == 1 && !m_engine.switching())
        step([&] { m_engine.PrepaireNextDeck(); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::cmdDelete_Click() { bnTrackBrowser1_DeleteClicked(); }

void frmStudio::bnTrackBrowser1_DeleteClicked() {
    if (!GainAccess(Privilege::STD_CANCHANGETRACKS)) return;
    auto step = [](auto&& body) { guarded(kDelete, body); };
    step([&] { LoggingModuleStudio::SaveLogERROR(QStringLiteral("User DELETED a track")); });
    if (m_engine.SelectedDeck <= 0) m_engine.SelectedDeck = 1;
    const int deck = m_engine.SelectedDeck;
    if (selectionShown()) step([&] { m_engine.remove(deck); });
    step([&] { pic_Click(m_engine.SelectedDeckBox); });
    skipOnError(kQuiet, [&] { focusSkipButton(); });
}

void frmStudio::bnTrackBrowser1_ClearClicked() {
    auto quiet = [](auto&& body) { return skipOnError(kQuiet, body); };
    quiet([&] { LoggingModuleStudio::SaveLogERROR(QStringLiteral("User Pushed CLEAR ALL")); });
    // In automation the engine refuses the clear with its notice; the right is asked otherwise,
    // and the engine asks the presenter to confirm.
    StudioEngine::Edit done = StudioEngine::Edit::Refused;
    if (m_engine.StudioMode == kAutomation) {
        quiet([&] { done = m_engine.clearAll(); });
        return;
    }
    if (!GainAccess(Privilege::STD_CANCHANGETRACKS)) return;
    quiet([&] { done = m_engine.clearAll(); });
    if (done != StudioEngine::Edit::Refused) quiet([&] { focusSkipButton(); });
}

void frmStudio::bnPlaylistEditor_Exit() {
    auto quiet = [](auto&& body) { skipOnError(kQuiet, body); };
    quiet([&] { cmdControlPanel->show(); });
    quiet([&] {
        if (m_engine.WideScreen) cmdExpandStudio->show();
    });
    quiet([&] { HideFrame(FindFrame); });
    quiet([&] { ShowFrame(frMain); });
}

void frmStudio::FilterList_Click() {
    skipOnError(kQuiet, [&] {
        if (!FindFrame->isVisible()) focusSkipButton();
    });
}

}  // namespace brivon::onair
