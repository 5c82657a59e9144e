// The studio's entry of an item that a panel hands over (the extra panel's favourites and
// directs pages): the rights checks, then add, replace or insert at the selected deck.
#include <QDateTime>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "onair/StudioEngine.h"
#include "onair/frmStudio.h"
#include "onair/frmStudio_ExtraPanel.h"
#include "platform/DateFormat.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/SecurityModule.h"

namespace brivon::onair {

namespace {
constexpr const char* kEnterLocation = "in frmStudio.bnPlaylistEditor_EnterClicked ";
constexpr int kLastAppendDeck = 998;  // the running order takes up to 999 tracks
}  // namespace

onair::ctlExtraStudio* frmStudio::extraPanel() const {
    return qobject_cast<onair::ctlExtraStudio*>(ctlExtraStudio);
}

void frmStudio::connectExtraPanel() {
    onair::ctlExtraStudio* panel = extraPanel();
    if (!panel) return;
    panel->EnterClicked = [this](qint32 mode, qint32 kind, const QVariant& value) {
        ctlExtraStudio_EnterClicked(mode, kind, value);
    };
}

void frmStudio::ctlExtraStudio_EnterClicked(qint32 mode, qint32 kind, const QVariant& value) {
    // A plain file goes by its name; every other item by its record id.
    if (kind == kPlainFile)
        bnPlaylistEditor_EnterClicked(mode, kind, 0, 0, value.toString());
    else
        bnPlaylistEditor_EnterClicked(mode, kind, value, 0, QString());
}

void frmStudio::bnPlaylistEditor_EnterClicked(qint32 mode, qint32 kind, const QVariant& item,
                                              double sweeperTimePos, const QString& file) {
    StudioEngine& e = m_engine;
    if (kind == kPlainFile && !GainAccess(Privilege::STD_ACCESSDIRECTFILES)) return;
    if (!GainAccess(Privilege::STD_CANCHANGETRACKS)) return;
    if (e.SelectedDeck == 0) e.SelectedDeck = 1;
    auto note = [&](int deck) {
        guarded(kEnterLocation, [&] {
            e.Decks.set(InfoLine, deck,
                        LangText(QStringLiteral("msgSelectedByUser")) + QLatin1Char(' ') +
                            DateFormat::format(OleDate::fromDateTime(QDateTime::currentDateTime()),
                                               QStringLiteral("Short Time")));
        });
    };
    auto put = [&](int deck) {
        guarded(kEnterLocation, [&] {
            e.PutToPlaylist(deck, kind, item, sweeperTimePos, file, true);
        });
        note(deck);
    };
    auto append = [&](bool atEnd) {
        int d = 1;
        while (d <= kLastAppendDeck && !e.Decks.isEmpty(d)) ++d;
        if (d > kLastAppendDeck) {
            ShowMessageBox(QStringLiteral("You cannot add more tracks, the playlist can handle up to 999 tracks"),
                           App::title(), MsgIcon::Critical);
            return false;
        }
        e.SelectedDeck = qint16(d);
        put(d);
        e.DeckScrollTop = qint16(d);
        if (atEnd) e.SelectedDeck = qint16(d + 1);
        return true;
    };
    const int selected = e.SelectedDeck;
    const bool beyondEnd = selected != 1 && e.Decks.isEmpty(selected - 1);
    bool done = true;
    if (mode == ctlExtraStudio::kReplace) {
        if (beyondEnd)
            done = append(false);
        else
            put(selected);
    } else if (mode == ctlExtraStudio::kInsert) {
        if (beyondEnd) {
            done = append(true);
        } else {
            bool moved = false;
            guarded(kEnterLocation, [&] { moved = e.MoveBoxesDown(qint16(selected), 1); });
            if (!moved) return;
            put(selected);
            e.SelectedDeck = qint16(selected + 1);
            if (e.SelectedDeckBox > DeckRowCount() - 2) ++e.DeckScrollTop;
        }
    } else if (mode == ctlExtraStudio::kAdd) {
        done = append(false);
    }
    if (!done) return;
    guarded(kEnterLocation, [&] { UpdateDecks(false); });
    if (e.SelectedDeck == 1) guarded(kEnterLocation, [&] { e.PrepaireNextDeck(); });
    skipOnError("frmStudio.bnPlaylistEditor_EnterClicked ", [&] { cmdSkipTrack->setFocus(); });
}

}  // namespace brivon::onair
