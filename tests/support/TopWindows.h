#pragma once
// Top-level windows in tests: acting on a modal window once it shows, and deleting windows at the
// end of a case. A window's destructor may delete another top-level window (a card its index
// owns, a dialog its owner made), so a plain loop over QApplication::topLevelWidgets() deletes
// freed windows; these helpers guard every window first.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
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

// Chooses `path` in a file dialog drawn with Qt's own widgets, as typing it into the dialog's
// file-name box does. QFileDialog::selectFile alone leaves that box as it is while the box has
// the keyboard focus, which it takes when the dialog is activated, in the dialog's own event
// loop: a poll that came before the activation chose `path`, one that came after (a loaded
// machine) accepted the name the dialog proposed.
inline void chooseInFileDialog(QFileDialog* dialog, const QString& path) {
    dialog->selectFile(path);  // the folder shown
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box) {
        ADD_FAILURE() << "the file dialog has no file-name box";
        return;
    }
    box->setText(path);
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
