#include "shell/CKeyboardEvents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>

#include "core/ErrorReporter.h"

namespace brivon {

namespace {

QList<QPointer<CKeyboardEvents>>& listeners() {
    static QList<QPointer<CKeyboardEvents>> list;
    return list;
}

class KeyboardFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool m_inKeyboardHook = false;
    // A key the focused widget leaves unhandled is sent again to each parent; it is one key.
    const QEvent* m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastTimestamp = 0;
    int m_lastKey = 0;
};

QPointer<KeyboardFilter>& filter() {
    static QPointer<KeyboardFilter> f;
    return f;
}
int hookUsers = 0;

bool KeyboardFilter::eventFilter(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    if (!receiver->isWidgetType()) return false;  // the window's copy reaches its focus widget
    if (m_inKeyboardHook) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event == m_lastEvent && type == m_lastType && key->timestamp() == m_lastTimestamp &&
        key->key() == m_lastKey)
        return false;
    m_lastEvent = event;
    m_lastType = type;
    m_lastTimestamp = key->timestamp();
    m_lastKey = key->key();

    int keyCode = MKeyboardHook::VirtualKeyCode(*key);
    if (keyCode == 0) return false;
    int shift = MKeyboardHook::ShiftStateOf(key->modifiers());
    m_inKeyboardHook = true;
    const QList<QPointer<CKeyboardEvents>> current = listeners();
    for (const QPointer<CKeyboardEvents>& l : current) {
        if (!l) continue;
        // A failing listener must not stop the others or the key.
        skipOnError("in CKeyboardEvents.KeyboardHook ", [&] {
            if (type == QEvent::KeyPress)
                l->RaiseKeyDown(keyCode, shift);
            else
                l->RaiseKeyUp(keyCode, shift);
        });
    }
    m_inKeyboardHook = false;
    return keyCode == 0;
}

}  // namespace

namespace MKeyboardHook {

bool KeyboardHookInstalled() { return !filter().isNull(); }
int KeyboardHookUsers() { return hookUsers; }

void InstallKeyboardHook() {
    if (!filter() && hookUsers == 0 && QCoreApplication::instance()) {
        filter() = new KeyboardFilter;
        filter()->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter());
    }
    ++hookUsers;
}

void RemoveKeyboardHook() {
    if (hookUsers == 0 || !filter()) return;
    if (--hookUsers == 0) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter());
        delete filter().data();
        filter() = nullptr;
    }
}

int ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers & Qt::ShiftModifier) state |= 1;
    if (modifiers & Qt::ControlModifier) state |= 2;
    if (modifiers & Qt::AltModifier) state |= 4;
    return state;
}

int VirtualKeyCode(const QKeyEvent& event) {
    const int k = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 96 + (k - Qt::Key_0) : 48 + (k - Qt::Key_0);
    switch (k) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Clear:
            return 12;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Meta:
            return 91;
        case Qt::Key_Menu:
            return 93;
        case Qt::Key_Asterisk:
            return keypad ? 106 : 56;
        case Qt::Key_Plus:
            return keypad ? 107 : 187;
        case Qt::Key_Minus:
            return keypad ? 109 : 189;
        case Qt::Key_Period:
            return keypad ? 110 : 190;
        case Qt::Key_Slash:
            return keypad ? 111 : 191;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return 186;
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return 188;
        case Qt::Key_Underscore:
            return 189;
        case Qt::Key_Greater:
            return 190;
        case Qt::Key_Question:
            return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return 192;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return 219;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return 220;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return 221;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return 222;
        default:
            return 0;
    }
}

}  // namespace MKeyboardHook

CKeyboardEvents::CKeyboardEvents(QObject* parent) : QObject(parent) {
    listeners().append(QPointer<CKeyboardEvents>(this));
    MKeyboardHook::InstallKeyboardHook();
}

CKeyboardEvents::~CKeyboardEvents() {
    listeners().removeIf(
        [this](const QPointer<CKeyboardEvents>& p) { return p.isNull() || p == this; });
    MKeyboardHook::RemoveKeyboardHook();
}

void CKeyboardEvents::RaiseKeyDown(int& KeyCode, int& Shift) { emit KeyDown(KeyCode, Shift); }
void CKeyboardEvents::RaiseKeyUp(int& KeyCode, int& Shift) { emit KeyUp(KeyCode, Shift); }

}  // namespace brivon
