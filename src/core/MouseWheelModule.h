#pragma once
// The song card's wheel: every vertical wheel turn that reaches the card's window (over the card
// itself, over a control that does not use the wheel, or over a combo, spin box or slider that
// does not have the focus, whose value it would otherwise change) becomes one call of the card's
// MouseWheel with 0, the direction, 0, 0: direction -1 for a turn away from the user, +1 for a
// turn towards the user, whatever the number of notches. The turn then goes no further. The hook
// lives as long as the window. UI thread only.

#include <QtGlobal>
#include <functional>

class QWidget;

namespace brivon {

using MouseWheelHandler = std::function<void(qint32, qint32, qint32, qint32)>;

namespace MouseWheelModule {

// Hooks the window; a second call on the same window replaces the handler. No window raises
// VbError 91.
void HookMouseWheel(QWidget* songCard, MouseWheelHandler mouseWheel);

// For a card class with a public MouseWheel(qint32, qint32, qint32, qint32).
template <class Card>
void HookMouseWheel(Card* songCard) {
    HookMouseWheel(songCard, [songCard](qint32 a, qint32 b, qint32 c, qint32 d) {
        songCard->MouseWheel(a, b, c, d);
    });
}

bool IsMouseWheelHooked(const QWidget* window);

}  // namespace MouseWheelModule

using MouseWheelModule::HookMouseWheel;

}  // namespace brivon
