#pragma once
// Window styles of one top-level window: its style word is the window's Qt window flags, its
// extended style the platform's extended bits that Qt can express (always on top, tool window,
// transparent for input, no activation). Keeps the window above other windows (OnTop) and reads
// or changes its parent. Windows that must stay over the studio attach one when they load.
//
// Failures are raised as VbError with the source "<program>.CFormEx". UI thread only.

#include <QPointer>
#include <QWidget>

namespace brivon {

class CFormEx {
public:
    static constexpr int kErrNotInitialized = 17541;
    static constexpr int kErrInvalidWindow = 17542;
    static constexpr int kErrInvalidParent = 17543;
    static constexpr int kErrComponentFailure = 17544;

    // Extended-style bits as the platform numbers them.
    static constexpr qint32 WS_EX_TOPMOST = 0x00000008;
    static constexpr qint32 WS_EX_TRANSPARENT = 0x00000020;
    static constexpr qint32 WS_EX_TOOLWINDOW = 0x00000080;
    static constexpr qint32 WS_EX_NOACTIVATE = 0x08000000;

    bool AddExStyle(qint32 ExStyle);
    bool AddStyle(qint32 Style);
    bool HasExStyle(qint32 ExStyle);
    bool HasStyle(qint32 Style);
    // A null window is accepted (nothing attached yet).
    void Init(QWidget* hwnd);
    bool RemoveExStyle(qint32 ExStyle);
    bool RemoveStyle(qint32 Style);

    qint32 ExStyle();
    qint32 Style();
    QWidget* hwnd() const { return m_window; }
    // Requires a live window.
    void setHwnd(QWidget* window);
    bool OnTop() const { return m_onTop; }
    void setOnTop(bool value);
    QWidget* Parent();
    void setParent(QWidget* HWndNewParent);

private:
    QWidget* window();  // the attached window, or the "not initialised" failure
    [[noreturn]] void raise(int code, const char* description) const;
    // Applies new flags, keeping the window shown where it was (Qt hides it on a flag change).
    static void applyFlags(QWidget* w, Qt::WindowFlags flags);

    QPointer<QWidget> m_window;
    bool m_onTop = false;
};

}  // namespace brivon
