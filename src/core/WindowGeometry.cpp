#include "core/WindowGeometry.h"

#include "core/CAnchors.h"
#include "core/VbError.h"
#include "platform/ui/Conversions.h"

namespace brivon {

QRect twipsRectToPixels(const TwipsRect& twips) {
    return {ui::twipsToPixels(twips.left), ui::twipsToPixels(twips.top),
            ui::twipsToPixels(twips.width), ui::twipsToPixels(twips.height)};
}

void resizeToTwips(QWidget* window, int widthTwips, int heightTwips) {
    window->resize(ui::twipsToPixels(widthTwips), ui::twipsToPixels(heightTwips));
}

void placeControls(QWidget* window, std::span<const ControlPlace> places, CAnchors* anchors) {
    const QString windowName = window->objectName();
    auto find = [&](const char* name) {
        auto* control = window->findChild<QWidget*>(QLatin1String(name));
        if (!control)
            throw VbError(91, windowName,
                          QStringLiteral("No control %1 on %2").arg(QLatin1String(name), windowName));
        return control;
    };
    for (const ControlPlace& place : places) find(place.name)->setGeometry(twipsRectToPixels(place.twips));
    if (!anchors) return;
    // The distances are taken after every control stands at its design place.
    for (const ControlPlace& place : places) {
        if (place.anchorX == kAnchorNone && place.anchorY == kAnchorNone) continue;
        QWidget* control = find(place.name);
        anchors->Item(control)->SetAnchors(place.anchorX, place.anchorY);
    }
    anchors->setParentForm(window);
}

}  // namespace brivon
