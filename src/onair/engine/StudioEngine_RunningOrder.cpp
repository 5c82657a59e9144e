// The presenter's edits of the running order: moves, delete, hot play, stop-next, clear and
// insertion. None of them runs inside a switch: the switch lets window events run while it
// waits, and an edit made then would change the decks under it (a hot play would overwrite the
// item going on air, a delete would hit the item the switch had just moved into that deck).
// Such edits wait in order and run when the switch has ended.
#include <QCoreApplication>
#include <QMetaObject>

#include "onair/engine/StudioPlayerPort.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "onair/engine/StudioEngine.h"
#include "platform/VbRuntime.h"

namespace brivon::onair {

namespace {

constexpr const char* kEditLocation = "in Brivon01_Studio.frmStudio.RunningOrderEdit ";
constexpr int kLastItemDeck = 998;  // decks 1 to 998 may hold items

}  // namespace

// ------------------------------------------------------------------------ identity of a deck

StudioEngine::DeckKey StudioEngine::keyOf(int deck) const {
    DeckKey key;
    if (!Decks().valid(deck) || Decks().isEmpty(deck)) return key;
    key.empty = false;
    // The cells the switch and the timing never rewrite.
    key.cells = {Decks().cell(File, deck),     Decks().cell(Kind, deck),    Decks().cell(RecordId, deck),
                 Decks().cell(EventLink, deck), Decks().cell(BlockId, deck), Decks().cell(Origin, deck)};
    return key;
}

void StudioEngine::noteShownDecks() {
    m_shownDecks.clear();
    for (int d = 0; d <= kLastWalkDeck; ++d) {
        if (d > 0 && Decks().isEmpty(d)) break;
        m_shownDecks.push_back(keyOf(d));
    }
}

void StudioEngine::showDecks(bool full) {
    if (m_switching) noteShownDecks();
    view().UpdateDecks(full);
}

int StudioEngine::followDeck(const DeckKey& key, int shownDeck) const {
    if (key.empty) return -1;
    // The nearest deck holding the item: the same item twice in the running order stays apart.
    int best = -1;
    for (int d = 1; d <= kLastWalkDeck; ++d) {
        if (Decks().isEmpty(d)) break;
        if (!(keyOf(d) == key)) continue;
        if (best < 0 || std::abs(d - shownDeck) < std::abs(best - shownDeck)) best = d;
    }
    return best;
}

// --------------------------------------------------------------------------- the edit queue

StudioEngine::Edit StudioEngine::editDeck(const char* name, int deck,
                                          std::function<Edit(int deck)> body) {
    if (!m_switching && m_pendingEdits.empty()) return body(deck);
    // The window names the deck as it last showed it; outside a switch (edits still waiting
    // for one that has just ended) that is the running order as it stands.
    DeckKey key;
    if (m_switching && deck >= 0 && deck < int(m_shownDecks.size()))
        key = m_shownDecks[std::size_t(deck)];
    else if (!m_switching)
        key = keyOf(deck);
    const bool pastTheEnd = key.empty;
    const QString what = QString::fromLatin1(name);
    PrintDebug(QStringLiteral("%1 of deck %2 waits for the switch to end").arg(what).arg(deck));
    m_pendingEdits.push_back({what, [this, what, deck, key, pastTheEnd, body] {
                                  int now = deck;
                                  if (!pastTheEnd) {
                                      now = followDeck(key, deck);
                                      if (now < 0) {
                                          PrintDebug(what + QStringLiteral(
                                                                " dropped: the item left the "
                                                                "running order during the switch"));
                                          return;
                                      }
                                  } else {
                                      now = GetFirstEmptyDeck();
                                  }
                                  body(now);
                              }});
    scheduleEdits();
    return Edit::Queued;
}

StudioEngine::Edit StudioEngine::editNow(const char* name, std::function<Edit()> body) {
    if (!m_switching && m_pendingEdits.empty()) return body();
    const QString what = QString::fromLatin1(name);
    PrintDebug(what + QStringLiteral(" waits for the switch to end"));
    m_pendingEdits.push_back({what, [body] { body(); }});
    scheduleEdits();
    return Edit::Queued;
}

// The waiting edits run from the event loop once the switch's caller has finished, never in
// the tail of the procedure that switched.
void StudioEngine::scheduleEdits() {
    if (m_editsScheduled || m_switching || m_pendingEdits.empty()) return;
    m_editsScheduled = true;
    QMetaObject::invokeMethod(this, [this] { runPendingEdits(); }, Qt::QueuedConnection);
}

void StudioEngine::runPendingEdits() {
    m_editsScheduled = false;
    if (m_runningEdits) return;
    m_runningEdits = true;
    // An edit that switches (a hot play) lets events run: edits asked meanwhile join the end.
    while (!m_switching && !m_pendingEdits.empty()) {
        PendingEdit edit = std::move(m_pendingEdits.front());
        m_pendingEdits.pop_front();
        guarded(kEditLocation, [&] { edit.run(); });
    }
    m_runningEdits = false;
    scheduleEdits();
}

void StudioEngine::decksEdited(int first) {
    guarded(kEditLocation, [&] { CalculateBroadTimes(); });
    Q_EMIT decksChanged(first, std::max<int>(first, GetFirstEmptyDeck()));
}

// ------------------------------------------------------------------------------- the edits

StudioEngine::Edit StudioEngine::moveUp(int deck) {
    return editDeck("Move up", deck, [this](int d) { return moveUpNow(d); });
}
StudioEngine::Edit StudioEngine::moveDown(int deck) {
    return editDeck("Move down", deck, [this](int d) { return moveDownNow(d); });
}
StudioEngine::Edit StudioEngine::remove(int deck) {
    return editDeck("Delete", deck, [this](int d) { return removeNow(d); });
}
StudioEngine::Edit StudioEngine::hotPlay(int deck) {
    return editDeck("Hot play", deck, [this](int d) { return hotPlayNow(d); });
}
StudioEngine::Edit StudioEngine::stopNext() {
    return editNow("Stop next", [this] { return stopNextNow(); });
}
StudioEngine::Edit StudioEngine::clearAll() {
    return editNow("Clear all", [this] { return clearAllNow(); });
}
StudioEngine::Edit StudioEngine::insertAt(int deck, const DeckItem& item) {
    return editDeck("Insert", deck, [this, item](int d) { return insertNow(d, item); });
}

StudioEngine::Edit StudioEngine::moveUpNow(int deck) {
    if (deck < 2 || deck >= kDeckRows || Decks().isEmpty(deck)) return Edit::Refused;
    const auto moved = Decks().row(deck);
    Decks().setRow(deck, Decks().row(deck - 1));
    Decks().setRow(deck - 1, moved);
    if (SelectedDeckBox == 0) DeckScrollTop = qint16(std::max(0, DeckScrollTop - 1));
    SelectedDeck = qint16(deck - 1);
    decksEdited(deck - 1);
    if (deck - 1 == 1) guarded(kEditLocation, [&] { PrepaireNextDeck(); });
    return Edit::Done;
}

StudioEngine::Edit StudioEngine::moveDownNow(int deck) {
    // Deck 0 is the air: only the waiting decks move.
    if (deck < 1 || deck + 1 >= kDeckRows || Decks().isEmpty(deck) || Decks().isEmpty(deck + 1))
        return Edit::Refused;
    const auto moved = Decks().row(deck);
    Decks().setRow(deck, Decks().row(deck + 1));
    Decks().setRow(deck + 1, moved);
    if (SelectedDeckBox == LastDeckBox) ++DeckScrollTop;
    SelectedDeck = qint16(deck + 1);
    decksEdited(deck);
    if (deck == 1) guarded(kEditLocation, [&] { PrepaireNextDeck(); });
    return Edit::Done;
}

void StudioEngine::releaseDeck(int deck) {
    SchedulingServices& s = services().scheduling;
    switch (Decks().whole(Kind, deck)) {
        case kSong:
            if (s.ReleaseSong)
                s.ReleaseSong(qint32(Decks().number(RecordId, deck)), Decks().date(AirTime, deck), 0);
            else
                noteAbsent(kMusicScheduling);
            break;
        case kEvent:
        case kJingle:
        case kSweeper:
        case kVoiceTrack:
            if (s.scReleaseElement)
                s.scReleaseElement(float(Decks().number(RecordId, deck)));
            else
                noteAbsent(kMusicScheduling);
            break;
        default:
            break;
    }
}

StudioEngine::Edit StudioEngine::removeNow(int deck) {
    if (deck < 1 || deck >= kDeckRows || Decks().isEmpty(deck)) return Edit::Refused;
    guarded(kEditLocation, [&] { releaseDeck(deck); });
    guarded(kEditLocation, [&] { DeleteDeck(deck); });
    if (StudioMode == kAutomation)
        guarded(kEditLocation, [&] { AUTO_FillDecks(QStringLiteral("Delete Track Clicked")); });
    decksEdited(deck);
    return Edit::Done;
}

StudioEngine::Edit StudioEngine::hotPlayNow(int deck) {
    auto step = [](auto&& body) { guarded(kEditLocation, body); };
    // The sweepers stop even when the box showed nothing to play.
    step([&] { SWStopAllSweepers(true); });
    if (deck < 1 || deck >= kDeckRows || Decks().isEmpty(deck)) return Edit::Refused;
    AutoSequence = false;
    timers.tmrSequenceMusic.setEnabled(false);
    // The item leaves its deck before it goes on air, so that the switch preloads the deck that
    // really follows and no move of the switch shifts the copy that is to go.
    const auto item = Decks().row(deck);
    step([&] { DeleteDeck(deck); });
    Decks().setRow(0, item);
    // Armed inside the switch, before its refill: a refill held by the database would otherwise
    // leave nothing to start the next item when the hot-played one ends.
    m_hotPlaying = true;
    step([&] { Broadcast(true, QStringLiteral("HOTPLAY BUTTON")); });
    m_hotPlaying = false;
    timers.tmrSequenceMusic.setEnabled(true);
    AutoSequence = true;
    decksEdited(0);
    Q_EMIT played(deck);
    return Edit::Done;
}

StudioEngine::Edit StudioEngine::stopNextNow() {
    if (LoopMode) return Edit::Refused;
    if (!StopNext) {
        StopNext = true;
        return Edit::Done;
    }
    StopNext = false;
    if (StudioMode != kAutomation && Decks().isEmpty(0)) {
        // The air stopped at the armed stop: the next deck goes on air now.
        timers.tmrSequenceMusic.setEnabled(false);
        guarded(kEditLocation, [&] {
            DecksUP();
            Broadcast(false, QStringLiteral("StopNext Button"));
        });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        timers.tmrSequenceMusic.setEnabled(true);
        decksEdited(0);
    }
    AutoSequence = true;
    return Edit::Done;
}

StudioEngine::Edit StudioEngine::clearAllNow() {
    if (StudioMode == kAutomation) {
        skipOnError(kEditLocation,
                    [&] { view().askPresenter(LangText(QStringLiteral("CannotClearDecks")), MsgIcon::Exclamation); });
        return Edit::Refused;
    }
    bool yes = false;
    skipOnError(kEditLocation,
                [&] { yes = view().askPresenter(LangText(QStringLiteral("msgClearPlaylist")), MsgIcon::Question,
                                      MsgButtons::YesNo) == kMsgYes; });
    if (!yes) return Edit::Refused;
    // Deck 0 and its player stay: the air goes on.
    for (int deck = 1; deck <= kLastItemDeck + 1; ++deck) {
        if (Decks().isEmpty(deck)) break;
        skipOnError(kEditLocation, [&] { releaseDeck(deck); });
        Decks().clear(deck);
    }
    decksEdited(1);
    return Edit::Done;
}

StudioEngine::Edit StudioEngine::insertNow(int deck, const DeckItem& item) {
    if (deck < 1 || deck > kLastItemDeck) return Edit::Refused;
    const int end = GetFirstEmptyDeck();
    if (deck > end) deck = end;  // past the end: the item is appended
    if (!item.replace && deck < end && !MoveBoxesDown(qint16(deck), 1)) return Edit::Refused;
    bool loaded = false;
    guarded(kEditLocation, [&] {
        loaded = PutToPlaylist(deck, item.kind, item.recordId, item.sweeperTimePos, item.fileName,
                               item.askAutoCue);
    });
    // A load that failed has closed its deck up again.
    if (loaded && !item.infoLine.isEmpty())
        guarded(kEditLocation, [&] { Decks().set(InfoLine, deck, item.infoLine); });
    decksEdited(deck);
    return loaded ? Edit::Done : Edit::Refused;
}

}  // namespace brivon::onair
