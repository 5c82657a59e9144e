#include "core/CFormSizeConstraint.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

#include "core/ErrorReporter.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"

namespace brivon {

namespace {
constexpr QEvent::Type kLimitsMessage = QEvent::LayoutRequest;
}

CFormSizeConstraint::~CFormSizeConstraint() {
    static constexpr char kHere[] = "in CFormSizeConstraint.~CFormSizeConstraint ";
    skipOnError(kHere, [&] {
        Release();
    });
}

void CFormSizeConstraint::raise(int code, const char* description) const {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    throw VbError(kObjectErrorBase + code, program + QStringLiteral(".CFormSizeConstraint"),
                  QString::fromLatin1(description));
}

void CFormSizeConstraint::Init(QWidget* window) {
    if (!SubclassModule::IsWindow(window)) raise(kErrInvalidWindowHandle, "Invalid window handle");
    try {
        Release();
        SubclassModule::AttachMessage(this, window, kLimitsMessage);
        m_window = window;
        m_ownMinimum = window->minimumSize();
        m_ownMaximum = window->maximumSize();
        apply();
    } catch (...) {
        raise(kErrComponentFailure, "CFormSizeConstraint component failure");
    }
}

void CFormSizeConstraint::Release() {
    if (m_window.isNull()) {
        m_window = nullptr;
        return;
    }
    QWidget* window = m_window;
    m_window = nullptr;
    SubclassModule::DetachMessage(this, window, kLimitsMessage);
    if (m_minWidth > 0) window->setMinimumWidth(m_ownMinimum.width());
    if (m_minHeight > 0) window->setMinimumHeight(m_ownMinimum.height());
    if (m_maxWidth > 0) window->setMaximumWidth(m_ownMaximum.width());
    if (m_maxHeight > 0) window->setMaximumHeight(m_ownMaximum.height());
}

void CFormSizeConstraint::setMaxHeight(qint32 value) {
    if (value <= 0 || value < m_minHeight) raise(kErrInvalidMaxHeight, "Invalid maximum height");
    m_maxHeight = value;
    apply();
}

void CFormSizeConstraint::setMaxWidth(qint32 value) {
    if (value <= 0 || value < m_minWidth) raise(kErrInvalidMaxWidth, "Invalid maximum width");
    m_maxWidth = value;
    apply();
}

void CFormSizeConstraint::setMinHeight(qint32 value) {
    if (value <= 0 || (m_maxHeight > 0 && value > m_maxHeight))
        raise(kErrInvalidMinHeight, "Invalid minimum height");
    m_minHeight = value;
    apply();
}

void CFormSizeConstraint::setMinWidth(qint32 value) {
    if (value <= 0 || (m_maxWidth > 0 && value > m_maxWidth))
        raise(kErrInvalidMinWidth, "Invalid minimum width");
    m_minWidth = value;
    apply();
}

// The limits written over what the window's own handling produced; directions without a limit
// keep the window's values.
void CFormSizeConstraint::apply() {
    QWidget* w = m_window;
    if (!w) return;
    // A minimum the screen had no room for when the window showed gives way to the screen.
    const QSize room = screenRoomOf(w);
    const int minWidth = std::min(m_minWidth, room.width());
    const int minHeight = std::min(m_minHeight, room.height());
    if (m_minWidth > 0 && w->minimumWidth() != minWidth) w->setMinimumWidth(minWidth);
    if (m_minHeight > 0 && w->minimumHeight() != minHeight) w->setMinimumHeight(minHeight);
    if (m_maxWidth > 0 && w->maximumWidth() != m_maxWidth) w->setMaximumWidth(m_maxWidth);
    if (m_maxHeight > 0 && w->maximumHeight() != m_maxHeight) w->setMaximumHeight(m_maxHeight);
}

bool CFormSizeConstraint::WindowProc(QWidget* window, QEvent* event) {
    apply();
    return false;
}

}  // namespace brivon
