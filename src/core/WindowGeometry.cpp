#include "core/WindowGeometry.h"

#include <QApplication>
#include <algorithm>
#include <QEvent>
#include <QScreen>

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

void keepOnScreen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    const QSize margins = frame.size() - window->geometry().size();
    if (frame.width() > area.width() || frame.height() > area.height()) {
        const QSize fits(std::max(window->minimumWidth(), area.width() - margins.width()),
                         std::max(window->minimumHeight(), area.height() - margins.height()));
        window->resize(std::min(window->width(), fits.width()),
                       std::min(window->height(), fits.height()));
        frame = window->frameGeometry();
    }
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft()) window->move(at);
}

namespace {

class PlacementGuard : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog)) keepOnScreen(w);
        }
        return false;
    }
};

}  // namespace

void InstallWindowPlacementGuard() {
    static PlacementGuard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new PlacementGuard;
    guard->setParent(qApp);
    qApp->installEventFilter(guard);
}

}  // namespace brivon
