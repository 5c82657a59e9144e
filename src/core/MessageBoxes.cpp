/*
 * Routes a box request to the installed presenter or, without one, to a modal QMessageBox whose
 * button is turned into a kMsg number. Both ShowMessageBox overloads meet in the one that takes a
 * request, so a presenter sees the boxes of either.
 */
#include "core/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace brivon {

namespace {
MessageBoxPresenter g_presenter;

int showReal(const MessageBoxRequest& r) {
    QMessageBox box;
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.icon) {
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::None:
            break;
    }
    if (r.onTop) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (r.buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const int answer = box.exec();
        // Anything but Yes or No, such as closing the box, counts as Cancel.
        return answer == QMessageBox::Yes ? kMsgYes : answer == QMessageBox::No ? kMsgNo : kMsgCancel;
    }
    if (r.buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? kMsgYes : kMsgNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return kMsgOk;
}
}  // namespace

int ShowMessageBox(const MessageBoxRequest& request) {
    // Asked before the application check, so a presenter also answers where there is no
    // QApplication.
    if (g_presenter) return g_presenter(request);
    // Widgets need a QApplication: without one no box is shown and the answer is kMsgOk, even to a
    // Yes/No question.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return kMsgOk;
    return showReal(request);
}

int ShowMessageBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                   bool onTop) {
    return ShowMessageBox(MessageBoxRequest{text, title, icon, buttons, onTop});
}

void setMessageBoxPresenter(MessageBoxPresenter presenter) { g_presenter = std::move(presenter); }

}  // namespace brivon
