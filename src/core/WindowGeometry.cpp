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
QMargins g_knownFrame;

bool isFramed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

// The frame a window not framed yet will get.
QMargins coming(const QWidget* window) {
    return window->windowFlags() & Qt::FramelessWindowHint ? QMargins() : g_knownFrame;
}

QMargins frameMarginsOf(const QWidget* window) {
    if (!isFramed(window)) return coming(window);
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    g_knownFrame = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                            frame.right() - client.right(), frame.bottom() - client.bottom());
    return g_knownFrame;
}

QSize sizeOf(const QMargins& m) { return {m.left() + m.right(), m.top() + m.bottom()}; }

// Where the window's frame stands, or will once framed.
QPoint frameTopLeftOf(const QWidget* window) {
    if (isFramed(window)) return window->frameGeometry().topLeft();
    return window->geometry().topLeft() - QPoint(coming(window).left(), coming(window).top());
}

constexpr const char* kScreenRoom = "ScreenRoom";

// Puts the window's frame, title bar and all, with its top-left at `at`. Qt takes a move as the
// frame's only while the window is not made, or once it is framed; in between (a window made as
// it shows, not framed yet) it puts the client area there, and the window manager adds its title
// bar above that, off the top of a screen the window just fits. Then the client area goes below
// and right of `at` by the frame learnt from the windows framed before.
void moveFrameTo(QWidget* window, const QPoint& at) {
    if (!window->windowHandle() || isFramed(window)) {
        window->move(at);
        return;
    }
    window->move(at + QPoint(coming(window).left(), coming(window).top()));
}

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
    const QSize margins = sizeOf(frameMarginsOf(window));
    const QSize room = area.size() - margins;
    window->setProperty(kScreenRoom, room);
    // A design minimum larger than this screen would keep the window's buttons out of reach.
    if (window->minimumWidth() > room.width()) window->setMinimumWidth(room.width());
    if (window->minimumHeight() > room.height()) window->setMinimumHeight(room.height());
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(std::min(window->width(), room.width()),
                       std::min(window->height(), room.height()));
    const QRect frame(frameTopLeftOf(window), window->size() + margins);
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft()) moveFrameTo(window, at);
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
    const QSize outer = window->size() + sizeOf(frameMarginsOf(window));
    moveFrameTo(window, QPoint(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                               area.top() + std::max(0, (area.height() - outer.height()) / 2)));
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
