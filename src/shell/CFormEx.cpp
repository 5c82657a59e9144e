/*
 * Reads and changes the window flags of one widget, either as Qt's raw value or as extended-style
 * bits translated through kExBits. The Style methods use the raw value; the ExStyle methods
 * translate the flags to bits, change those and go back through withExStyle. Flag changes end in
 * applyFlags, which keeps a visible window in view. Apart from Init and setHwnd, the public
 * methods need a widget to have been set first and raise an error otherwise.
 */
#include "shell/CFormEx.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "core/VbError.h"

namespace brivon {

namespace {

struct ExBit {
    qint32 bit;
    Qt::WindowType flag;
};
// A bit without a row here has no effect: exStyleOf never reports it and withExStyle ignores it.
constexpr ExBit kExBits[] = {
    {CFormEx::WS_EX_TOPMOST, Qt::WindowStaysOnTopHint},
    {CFormEx::WS_EX_TRANSPARENT, Qt::WindowTransparentForInput},
    {CFormEx::WS_EX_TOOLWINDOW, Qt::Tool},
    {CFormEx::WS_EX_NOACTIVATE, Qt::WindowDoesNotAcceptFocus},
};

qint32 exStyleOf(Qt::WindowFlags flags) {
    qint32 ex = 0;
    // The whole flag has to match, since Qt::Tool consists of several bits and shares some with
    // Dialog and Popup.
    for (const ExBit& b : kExBits)
        if ((flags & b.flag) == b.flag) ex |= b.bit;
    return ex;
}

Qt::WindowFlags withExStyle(Qt::WindowFlags flags, qint32 ex) {
    for (const ExBit& b : kExBits) {
        if (ex & b.bit)
            flags |= b.flag;
        else if (b.flag != Qt::Tool)  // Tool shares bits with Window: clear only its own marker
            flags &= ~Qt::WindowFlags(b.flag);
    }
    // Taking Tool away replaces the entire window type: 0x0b becomes Window, 0x01. Hints outside
    // the type mask are kept.
    if (!(ex & CFormEx::WS_EX_TOOLWINDOW) && (flags & Qt::Tool) == Qt::Tool)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Window;
    return flags;
}

}  // namespace

void CFormEx::raise(int code, const char* description) const {
    throw VbError(kObjectErrorBase + code,
                  QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                      QStringLiteral(".CFormEx"),
                  QString::fromLatin1(description));
}

// Throws when no widget is set, so callers can use the result without a null test.
QWidget* CFormEx::window() {
    if (!m_window) raise(kErrNotInitialized, "Object not properly initialized");
    return m_window;
}

void CFormEx::applyFlags(QWidget* w, Qt::WindowFlags flags) {
    // Equal flags return early, which spares a visible window a needless hide and show.
    if (w->windowFlags() == flags) return;
    const bool visible = w->isVisible();
    const QPoint pos = w->pos();
    // setWindowFlags hides the widget, so visibility and position are read beforehand and restored
    // afterwards.
    w->setWindowFlags(flags);
    if (visible) {
        w->move(pos);
        w->show();
    }
}

// Unlike setHwnd, this accepts null, which puts the object back into the uninitialized state that
// window() reports.
void CFormEx::Init(QWidget* hwnd) { m_window = hwnd; }

void CFormEx::setHwnd(QWidget* window) {
    if (!window) raise(kErrInvalidWindow, "Invalid window handle");
    Init(window);
}

qint32 CFormEx::Style() { return static_cast<qint32>(window()->windowFlags().toInt()); }
qint32 CFormEx::ExStyle() { return exStyleOf(window()->windowFlags()); }

bool CFormEx::AddStyle(qint32 Style) {
    QWidget* w = window();
    const qint32 previous = static_cast<qint32>(w->windowFlags().toInt());
    applyFlags(w, Qt::WindowFlags::fromInt(previous | Style));
    // The result tells whether any flag was set before the call, not whether the call changed
    // something.
    return previous != 0;
}

bool CFormEx::AddExStyle(qint32 ExStyle) {
    QWidget* w = window();
    const qint32 previous = exStyleOf(w->windowFlags());
    applyFlags(w, withExStyle(w->windowFlags(), previous | ExStyle));
    return previous != 0;
}

bool CFormEx::RemoveStyle(qint32 Style) {
    QWidget* w = window();
    const qint32 current = static_cast<qint32>(w->windowFlags().toInt());
    if (Style < current) applyFlags(w, Qt::WindowFlags::fromInt(current & ~Style));
    return current != 0;
}

bool CFormEx::RemoveExStyle(qint32 ExStyle) {
    QWidget* w = window();
    const qint32 current = exStyleOf(w->windowFlags());
    if (ExStyle < current) applyFlags(w, withExStyle(w->windowFlags(), current & ~ExStyle));
    return current != 0;
}

bool CFormEx::HasStyle(qint32 Style) {
    return (Style | static_cast<qint32>(window()->windowFlags().toInt())) == Style;
}

bool CFormEx::HasExStyle(qint32 ExStyle) {
    return (ExStyle | exStyleOf(window()->windowFlags())) == ExStyle;
}

void CFormEx::setOnTop(bool value) {
    m_onTop = value;
    QWidget* w = window();
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, value);
    // Neither moved nor activated.
    const bool noActivate = w->testAttribute(Qt::WA_ShowWithoutActivating);
    // applyFlags may show the window again, and this attribute keeps that from taking the focus.
    // The earlier setting is put back afterwards.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    applyFlags(w, flags);
    w->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
}

// Null for a widget without a parent.
QWidget* CFormEx::Parent() { return window()->parentWidget(); }

void CFormEx::setParent(QWidget* HWndNewParent) {
    QWidget* w = window();
    if (!HWndNewParent) raise(kErrInvalidParent, "Invalid parent window");
    const bool visible = w->isVisible();
    // The flags are passed along because setParent with a parent alone resets them. Changing the
    // parent also hides the widget, hence the show() below.
    w->setParent(HWndNewParent, w->windowFlags());
    if (visible) w->show();
}

}  // namespace brivon
