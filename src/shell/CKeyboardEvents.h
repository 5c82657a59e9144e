#pragma once
// Key presses of every window of the program, whichever control has the focus. The first live
// CKeyboardEvents installs one application-wide event filter (the hook), the last one to go
// removes it. Each key press and release is offered to every listener, in the order they were
// created, as KeyDown / KeyUp with the key's virtual-key code (F1..F12 = 112..123, A..Z = 65..90,
// digits 48..57, Enter 13, Escape 27 ...) and the shift state (1 Shift, 2 Ctrl, 4 Alt). A handler
// that sets the key code to 0 swallows the key: the focused window never sees it.
//
// While the listeners are being told of a key, keys of windows that a handler opens (a modal box)
// pass straight through without events. UI thread only.

#include <QObject>

class QKeyEvent;

namespace brivon {

class CKeyboardEvents : public QObject {
    Q_OBJECT
public:
    static constexpr int kErrComponentFailure = 18401;

    explicit CKeyboardEvents(QObject* parent = nullptr);
    ~CKeyboardEvents() override;

    void RaiseKeyDown(int& KeyCode, int& Shift);
    void RaiseKeyUp(int& KeyCode, int& Shift);

signals:
    // Connected directly: a handler may change KeyCode (0 swallows the key).
    void KeyDown(int& KeyCode, int& Shift);
    void KeyUp(int& KeyCode, int& Shift);
};

namespace MKeyboardHook {

// Whether the filter is in place, and how many listeners asked for it.
bool KeyboardHookInstalled();
int KeyboardHookUsers();
void InstallKeyboardHook();
void RemoveKeyboardHook();

// The virtual-key code of a Qt key event (0 for keys without one), and its shift state.
int VirtualKeyCode(const QKeyEvent& event);
int ShiftStateOf(Qt::KeyboardModifiers modifiers);

}  // namespace MKeyboardHook

}  // namespace brivon
