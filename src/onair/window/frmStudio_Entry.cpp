// The extra panel in the studio: its favourites and directs pages hand their items to the
// studio's entry (ctlExtraStudio_EnterClicked), which the deck list holds.
#include <QDateTime>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "onair/panels/StudioCommandServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "onair/panels/frmStudio_ExtraPanel.h"
#include "platform/DateFormat.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/SecurityModule.h"

namespace brivon::onair {

onair::ctlExtraStudio* frmStudio::extraPanel() const {
    return qobject_cast<onair::ctlExtraStudio*>(ctlExtraStudio);
}

void frmStudio::connectExtraPanel() {
    onair::ctlExtraStudio* panel = extraPanel();
    if (!panel) return;
    panel->EnterClicked = [this](qint32 mode, qint32 kind, const QVariant& value) {
        ctlExtraStudio_EnterClicked(mode, kind, value);
    };
    panel->MinimizeClicked = [this] { ctlExtraStudio_MinimizeClicked(); };
    panel->InstantButtonUpdated = [this](qint32 palette) { ctlExtraStudio_PaletteEdited(palette); };
    panel->InstantPresetsUpdated = [this] { ctlExtraStudio_InstantPresetsUpdated(); };
    // The side panel's palette ducks the music as the studio's does (ducking entry 3).
    panel->InstantPlayStateChange = [this](bool playing) { instantsPlayStateChange(3, playing); };
    // The studio's palette asks the side panel's to follow its edits and presets.
    StudioCommandServices& s = studioCommandServices();
    QPointer<onair::ctlExtraStudio> guard(panel);
    s.extraPanelPalette = [guard]() -> qint32 {
        return guard ? qint32(guard->InstantsCurrentPalette().toInt()) : 0;
    };
    s.RefreshTheJinglesPalette = [guard] {
        if (guard) guard->RefreshTheJinglesPalette();
    };
    s.RefreshInstantsPresets = [guard] {
        if (guard) guard->RefreshInstantsPresets();
    };
}

}  // namespace brivon::onair
