#pragma once
// Keeps a resizable window from being made smaller (or larger) than given limits, in pixels; a
// limit of 0 leaves that direction to the window. The limits become the window's minimum and
// maximum size at once, and again after each time the window's layout has recomputed its own
// (the limiter is a client of SubclassModule on the window's layout requests, after the window's
// normal handling). Releasing gives the window back the limits it had before. UI thread only.
//
// Failures are raised as VbError with the source "<program>.CFormSizeConstraint".

#include <QPointer>
#include <QSize>
#include <QWidget>

#include "core/SubclassModule.h"

namespace brivon {

class CFormSizeConstraint : public ISubclass {
public:
    static constexpr int kErrInvalidWindowHandle = 17581;
    static constexpr int kErrInvalidMaxHeight = 17582;
    static constexpr int kErrInvalidMaxWidth = 17583;
    static constexpr int kErrInvalidMinHeight = 17584;
    static constexpr int kErrInvalidMinWidth = 17585;
    static constexpr int kErrComponentFailure = 17586;

    CFormSizeConstraint() = default;
    ~CFormSizeConstraint() override;
    CFormSizeConstraint(const CFormSizeConstraint&) = delete;
    CFormSizeConstraint& operator=(const CFormSizeConstraint&) = delete;

    // Attaches to the window (releasing a window attached before).
    void Init(QWidget* window);
    void Release();
    QWidget* hwnd() const { return m_window; }
    void setHwnd(QWidget* window) { Init(window); }

    qint32 MaxHeight() const { return m_maxHeight; }
    qint32 MaxWidth() const { return m_maxWidth; }
    qint32 MinHeight() const { return m_minHeight; }
    qint32 MinWidth() const { return m_minWidth; }
    // Each rejects a value not above 0, or one that would cross the opposite limit.
    void setMaxHeight(qint32 value);
    void setMaxWidth(qint32 value);
    void setMinHeight(qint32 value);
    void setMinWidth(qint32 value);

    // ISubclass
    bool WindowProc(QWidget* window, QEvent* event) override;
    int MsgResponse() const override { return 1; }

private:
    [[noreturn]] void raise(int code, const char* description) const;
    void apply();

    QPointer<QWidget> m_window;
    QSize m_ownMinimum;
    QSize m_ownMaximum;
    qint32 m_maxHeight = 0;
    qint32 m_maxWidth = 0;
    qint32 m_minHeight = 0;
    qint32 m_minWidth = 0;
};

}  // namespace brivon
