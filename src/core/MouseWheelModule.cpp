#include "core/MouseWheelModule.h"

#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

#include "core/ErrorReporter.h"
#include "core/VbError.h"

namespace brivon::MouseWheelModule {

namespace {

const QString kHookName = QStringLiteral("PrevWndProc");

class WheelHook : public QObject {
public:
    explicit WheelHook(QWidget* window) : QObject(window) {
        setObjectName(kHookName);
        window->installEventFilter(this);
    }
    MouseWheelHandler handler;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || event->type() != QEvent::Wheel) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int distance = wheel->angleDelta().y();
        // A sideways tilt is not a turn of the wheel.
        if (distance == 0) return false;
        skipOnError("in MouseWheelModule.WheelHook ",
                    [&] { if (handler) handler(0, distance > 0 ? -1 : 1, 0, 0); });
        wheel->accept();
        return true;
    }
};

WheelHook* hookOf(const QWidget* window) {
    return window ? window->findChild<WheelHook*>(kHookName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void HookMouseWheel(QWidget* songCard, MouseWheelHandler mouseWheel) {
    if (!songCard)
        throw VbError(91, QStringLiteral("MouseWheelModule"),
                      QStringLiteral("Object variable or With block variable not set"));
    WheelHook* hook = hookOf(songCard);
    if (!hook) hook = new WheelHook(songCard);
    hook->handler = std::move(mouseWheel);
}

bool IsMouseWheelHooked(const QWidget* window) { return hookOf(window) != nullptr; }

}  // namespace brivon::MouseWheelModule
