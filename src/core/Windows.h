#pragma once
// The program's windows are single program-wide instances: one accessor each, creating the window
// on first use. A window is "loaded" while its instance exists; unloading destroys it (deferred,
// so that a window may unload itself or others from inside its own handlers) and the next use of
// its accessor builds a fresh one. Windows are top-level widgets whose objectName begins with
// "frm"; the tag "DNU" (dynamic property "Tag") keeps one loaded through a station connection.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace brivon {

bool IsUnloaded(const QWidget* window);
// Hides the window and destroys it once control is back in the event loop.
void UnloadWindow(QWidget* window);
// Every loaded window, in creation order.
QList<QWidget*> LoadedWindows();
// Unloads every loaded window whose Tag is not `keepTag` (every window when it is empty).
void UnloadAllWindows(const QString& keepTag = QString());
QString WindowTag(const QWidget* widget);

// Shows `parent` again once `window`, opened in its place while `parent` hid itself, is closed
// however that comes (its close box, Alt+F4, the window manager's close, Escape or its own
// button closing it) and leaves no other window of the program on the screen: a window that
// hid the one it came from never leaves the screen empty. A window that shows `parent` on its
// own way out, one that goes on to another window, and the program's end (which unloads
// windows, not closes them) bring nothing back. Asking again for the same window replaces the
// parent it returns to.
void ReturnToParentOnClose(QWidget* window, QWidget* parent);
// The loaded window of that name that shows on the screen, or none.
QWidget* ShownWindow(const QString& name);

// The accessor of a single-instance window kept in `slot`.
template <class W>
W* windowInstance(QPointer<W>& slot) {
    if (slot && IsUnloaded(slot)) slot = nullptr;
    if (!slot) slot = new W();
    return slot;
}

template <class W>
bool isLoaded(const QPointer<W>& slot) {
    return slot && !IsUnloaded(slot);
}

}  // namespace brivon
