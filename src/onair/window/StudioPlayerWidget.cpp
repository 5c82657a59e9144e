/*
 * Ties the engine's player port to the bnStudioPlayer widgets and registers how they are made and
 * how files are opened ahead.
 */
#include "onair/window/StudioPlayerWidget.h"

namespace brivon::onair {

bnStudioPlayer* StudioPlayerWidget::widgetOf(StudioPlayerPort* port) {
    auto* w = dynamic_cast<StudioPlayerWidget*>(port);
    return w ? &w->m_player : nullptr;
}

bool StudioPlayerWidget::armStartAt(const StudioPlayerPort* reference, qint64 bytePos) {
    const auto* other = dynamic_cast<const StudioPlayerWidget*>(reference);
    // A null reference, or one of another kind, gives false and arms nothing.
    return other && m_player.armStartAt(&other->m_player, bytePos);
}

void InstallStudioPlayers() {
    setStudioPlayers({[] { return std::make_unique<StudioPlayerWidget>(); },
                      [](const QStringList& files) { bnStudioPlayer::OpenAhead(files); }});
}

}  // namespace brivon::onair
