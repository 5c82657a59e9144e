// The extra panel in the studio: its favourites and directs pages hand their items to the
// studio's entry (ctlExtraStudio_EnterClicked), which the deck list holds.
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

}  // namespace brivon::onair
