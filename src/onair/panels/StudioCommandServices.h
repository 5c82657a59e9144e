#pragma once
// What the studio's command buttons reach in subsystems built apart from the studio window: the
// rebroadcast-now window, the RDS programme window's hand-sent text, the web panel, the event
// preview and the break insertion. The program's entry point fills in what it links; an empty
// member is a subsystem this build does not have, and its button says so ("<subsystem>: Not
// Available In This Build") and changes nothing else. UI thread only.

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

#include "platform/OleDate.h"

class QWidget;
class QStandardItemModel;

namespace brivon {
class InstantPalette;
}

namespace brivon::onair {

// The toggles of the rebroadcast-now window after START REBROADCAST NOW.
struct RebroadcastNowChoice {
    bool playProgrammedSpots = false;                 // cmdPlayProgrammedSpots
    std::array<bool, 4> sources{};                    // cmdPlayLine1..3, cmdInternetStream
};

struct StudioCommandServices {
    // Shows frmStudio_RebroadcastNow modally; nullopt when it was cancelled.
    std::function<std::optional<RebroadcastNowChoice>()> askRebroadcastNow;
    // frmRDS: the programme window, and its text sent by hand.
    std::function<void()> showRdsWindow;
    std::function<void(const QString& text)> EnableManualBroadcast;
    std::function<void()> DisengageManualText;
    // The web panel (ctlWebBrowser.InitBrowser on the studio's panel WB1).
    std::function<void(QWidget* panel)> InitBrowser;
    // frmStudio_EventsDescription.LoadEventAnalysis and its modal showing: false when it has
    // nothing to show for the event.
    std::function<bool(double eventId, QWidget* owner)> showEventAnalysis;
    // The coming-events list's lines (Qt::UserRole: the event's ID) and the insertion of a break
    // at a deck (the scheduler's InsertSpotsList; failures reach the caller).
    std::function<QStandardItemModel*()> eventWindowModel;
    std::function<void(const QVariant& breakReference, OleDate playDate, qint16 deck,
                       double insertionId)>
        InsertSpotsList;
    // The extra studio panel's palette: the one it shows (InstantsCurrentPalette) and its reload.
    std::function<qint32()> extraPanelPalette;
    std::function<void()> RefreshTheJinglesPalette;
    // Its presets, reread after the studio palette reassigned one (RefreshInstantsPresets).
    std::function<void()> RefreshInstantsPresets;
    // The studio's own palette control in its centre panel (CreateInstantPalette).
    std::function<InstantPalette*(QWidget* parent)> createPalette;
};

StudioCommandServices& studioCommandServices();

inline constexpr const char* kRdsProgramme = "RDS text service";
inline constexpr const char* kRebroadcaster = "Rebroadcaster";
inline constexpr const char* kWebPanel = "Web panel";

}  // namespace brivon::onair
