/*
 * Asks through a message box and returns its answer, where other defaults show nothing.
 */
#include "onair/engine/StudioView.h"

#include "core/AppInfo.h"

namespace brivon::onair {

int StudioView::askPresenter(const QString& text, MsgIcon icon, MsgButtons buttons) {
    return ShowMessageBox(text, App::title(), icon, buttons);
}

}  // namespace brivon::onair
