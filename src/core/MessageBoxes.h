#pragma once
// The platform message box: a text, an icon, OK or Yes/No buttons and a title, shown modally.
// Everything the program tells the user in a box passes here, so that tests and unattended runs
// can answer boxes through a presenter of their own instead of a window.

#include <QString>
#include <functional>

namespace brivon {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel };

// The answers, numbered as callers compare them.
constexpr int kMsgOk = 1;
constexpr int kMsgCancel = 2;
constexpr int kMsgYes = 6;
constexpr int kMsgNo = 7;

struct MessageBoxRequest {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool onTop = false;  // stays above every window (system-modal in the original)
};

using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

int ShowMessageBox(const MessageBoxRequest& request);
int ShowMessageBox(const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons = MsgButtons::Ok, bool onTop = false);

// An empty presenter restores the real box.
void setMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace brivon
