#include "core/MouseWheelModule.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

#include "core/ErrorReporter.h"
#include "core/VbError.h"

namespace brivon::MouseWheelModule {

namespace {

const QString kHookName = QStringLiteral("PrevWndProc");

// A control whose value the wheel changes: a list to choose from, a spin box, a slider (a
// scroll bar only scrolls).
bool isValueControl(const QObject* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}
QWidget* valueControlOf(QWidget* w, const QWidget* window) {
    for (; w && w != window; w = w->parentWidget())
        if (isValueControl(w)) return w;
    return nullptr;
}
// The wheel alone never gives such a control the focus (Qt's wheel focus would, just before
// the turn reaches it).
void noWheelFocus(QWidget* w) {
    if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

class WheelHook : public QObject {
public:
    explicit WheelHook(QWidget* window) : QObject(window) {
        setObjectName(kHookName);
        window->installEventFilter(this);
        // The window's controls are watched too: the turn must be taken before a control
        // under the pointer changes its value with it.
        qApp->installEventFilter(this);
        for (QWidget* w : window->findChildren<QWidget*>())
            if (isValueControl(w)) noWheelFocus(w);
    }
    MouseWheelHandler handler;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(parent());
        // Controls made after the hook, as they are first shown.
        if (event->type() == QEvent::Polish && isValueControl(watched) &&
            window->isAncestorOf(static_cast<QWidget*>(watched)))
            noWheelFocus(static_cast<QWidget*>(watched));
        if (event->type() != QEvent::Wheel) return false;
        if (watched != window) {
            // A combo, spin box or slider without the focus never takes the wheel (a turn while
            // scrolling the card would change the data under the pointer, and OK would save
            // it): the turn scrolls the card. With the focus it is the user's choice.
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !window->isAncestorOf(w)) return false;
            QWidget* control = valueControlOf(w, window);
            if (!control || control->hasFocus() ||
                (control->focusWidget() && control->isAncestorOf(control->focusWidget()) &&
                 control->focusWidget()->hasFocus()))
                return false;
        }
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
