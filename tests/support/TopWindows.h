#pragma once
// Top-level windows in tests: acting on a modal window once it shows, and deleting windows at the
// end of a case. A window's destructor may delete another top-level window (a card its index
// owns, a dialog its owner made), so a plain loop over QApplication::topLevelWidgets() deletes
// freed windows; these helpers guard every window first.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace brivon::test {

// Runs `act` on the first visible top-level window of type W, from inside the modal call that
// follows (polled every 5 ms, so it acts only once the window shows).
template <class W>
void whenShown(std::function<void(W*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<W*>(top);
            if (!w || !w->isVisible()) continue;
            poll->stop();
            poll->deleteLater();
            act(w);
            return;
        }
    });
    poll->start();
}

// The program's own windows are named "frm…".
inline bool isProgramWindow(const QWidget* w) { return w->objectName().startsWith("frm"); }

// Deletes the top-level windows `which` picks (every one when empty), each only while it is
// still alive. Owned windows go with their owners first; a popup (a list box's drop-down) never
// goes on its own, as its list box keeps a plain pointer to it and reaches it when hidden.
inline void deleteTopLevelWindows(const std::function<bool(const QWidget*)>& which = {}) {
    QList<QPointer<QWidget>> tops;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!which || which(w)) tops << w;
    for (const QPointer<QWidget>& w : tops)
        if (w && !w->parentWidget()) delete w.data();
    for (const QPointer<QWidget>& w : tops)
        if (w && w->windowType() != Qt::Popup) delete w.data();
}

}  // namespace brivon::test
