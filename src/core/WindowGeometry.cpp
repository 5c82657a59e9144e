#include "core/WindowGeometry.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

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

namespace {

// The window manager's frame, learnt from the first decorated window: a window not mapped yet
// has none, and would be fitted a title bar too tall.
QSize g_knownFrame;

QSize frameMarginsOf(const QWidget* window) {
    const QSize margins = window->frameGeometry().size() - window->geometry().size();
    if (margins.isEmpty()) return g_knownFrame;
    g_knownFrame = margins;
    return margins;
}

constexpr const char* kScreenRoom = "ScreenRoom";

}  // namespace

QSize screenRoomOf(const QWidget* window) {
    const QVariant room = window->property(kScreenRoom);
    return room.isValid() ? room.toSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void keepOnScreen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize margins = frameMarginsOf(window);
    const QSize room = area.size() - margins;
    window->setProperty(kScreenRoom, room);
    // A design minimum larger than this screen would keep the window's buttons out of reach.
    if (window->minimumWidth() > room.width()) window->setMinimumWidth(room.width());
    if (window->minimumHeight() > room.height()) window->setMinimumHeight(room.height());
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(std::min(window->width(), room.width()),
                       std::min(window->height(), room.height()));
    const QRect frame(window->frameGeometry().topLeft(), window->size() + margins);
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft()) window->move(at);
}

namespace {

// A window that asks for no place of its own is centred on its screen the first time it shows:
// a window manager would place it anew, somewhere else, at every showing. Once placed it keeps
// its place (and whatever place the user moves it to) when shown again.
void placeFirstTime(QWidget* window) {
    if (window->testAttribute(Qt::WA_Moved)) return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size() + frameMarginsOf(window);
    window->move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                 area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

class PlacementGuard : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
                placeFirstTime(w);
                keepOnScreen(w);
                // Again once the window manager has framed it, when its frame is first known.
                QTimer::singleShot(100, w, [w] { keepOnScreen(w); });
            }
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
