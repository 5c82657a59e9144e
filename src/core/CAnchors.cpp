/*
 * Records how far controls stand from their container's far edges and replays those distances when
 * the window resizes. CAnchor::SetAnchors turns the present geometry into an Offset per direction,
 * and DoAnchors later subtracts it from the container's new extent through anchorOne.
 * setParentForm subscribes the list to the window's resize events, which reach WindowProc and run
 * the anchors in the order they were added. Controls are held weakly, so an anchor whose control
 * is gone is skipped.
 */
#include "core/CAnchors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "core/VbError.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

[[noreturn]] void raiseNotSet(const char* source) {
    throw VbError(91, QString::fromLatin1(source),
                  QStringLiteral("Object variable or With block variable not set"));
}

int toInt(qint64 v) {
    return static_cast<int>(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One direction: mode 1 moves the position, mode 2 sizes; then the limits, the minimum first.
// Sizes below 0 are refused by the control and leave it as it was.
template <class Get, class Set>
void anchorOne(const CAnchorBase& a, int containerExtent, bool size, Get get, Set set) {
    auto put = [&](qint64 value) {
        if (size && value < 0) return;
        set(toInt(value));
    };
    // A control at x 300 in a container 400 wide has Offset 100; at width 500 it moves to 400. The
    // subtraction is done in 64 bits so that it cannot overflow.
    put(static_cast<qint64>(containerExtent) - a.Offset);
    // The limits test what the control actually took, not the computed value. As the maximum comes
    // second, it wins if the two cross.
    if (get() < a.Min) put(a.Min);
    if (get() > a.Max) put(a.Max);
}

}  // namespace

void CAnchor::SetAnchors(qint32 horizontal, qint32 vertical) {
    QWidget* c = m_control;
    if (!c || !c->parentWidget()) raiseNotSet("CAnchor");
    const QWidget* container = c->parentWidget();
    // Mode 0 leaves the old Offset in place, unused.
    m_x.Mode = horizontal;
    if (horizontal == 1)
        m_x.Offset = container->width() - c->x();
    else if (horizontal == 2)
        m_x.Offset = container->width() - c->width();
    m_y.Mode = vertical;
    if (vertical == 1)
        m_y.Offset = container->height() - c->y();
    else if (vertical == 2)
        m_y.Offset = container->height() - c->height();
}

void CAnchor::DoAnchors() {
    QWidget* c = m_control;
    if (!c || !c->parentWidget()) return;
    const QWidget* container = c->parentWidget();
    if (m_x.Mode == 1)
        anchorOne(
            m_x, container->width(), false, [c] { return c->x(); },
            [c](int v) { c->move(v, c->y()); });
    else if (m_x.Mode == 2)
        anchorOne(
            m_x, container->width(), true, [c] { return c->width(); },
            [c](int v) { c->resize(v, c->height()); });
    if (m_y.Mode == 1)
        anchorOne(
            m_y, container->height(), false, [c] { return c->y(); },
            [c](int v) { c->move(c->x(), v); });
    else if (m_y.Mode == 2)
        anchorOne(
            m_y, container->height(), true, [c] { return c->height(); },
            [c](int v) { c->resize(c->width(), v); });
}

CAnchors::~CAnchors() {
    if (m_parentForm) SubclassModule::DetachMessage(this, m_parentForm, QEvent::Resize);
}

void CAnchors::setParentForm(QWidget* window) {
    if (window == m_parentForm) return;
    // The new window is attached first: if that raises, the old one stays attached and
    // m_parentForm still names it.
    if (window) SubclassModule::AttachMessage(this, window, QEvent::Resize);
    if (m_parentForm) SubclassModule::DetachMessage(this, m_parentForm, QEvent::Resize);
    m_parentForm = window;
}

CAnchor* CAnchors::Item(QWidget* control) {
    if (const int i = IndexOf(control); i > 0) return m_anchors[static_cast<size_t>(i - 1)].get();
    // Each anchor has its own allocation, so returned pointers stay valid as the list grows, until
    // Remove or the list's destruction.
    m_anchors.push_back(std::make_unique<CAnchor>(control));
    return m_anchors.back().get();
}

int CAnchors::IndexOf(const QWidget* control) const {
    for (size_t i = 0; i < m_anchors.size(); ++i)
        if (m_anchors[i]->Control() == control) return static_cast<int>(i + 1);
    return 0;
}

void CAnchors::Remove(const QWidget* control) {
    // Null is refused here because IndexOf would match it to an anchor whose control has been
    // destroyed.
    const int i = control ? IndexOf(control) : 0;
    if (i == 0) {
        const QString program =
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        throw VbError(vb::kErrInvalidCall, program);
    }
    m_anchors.erase(m_anchors.begin() + (i - 1));
}

void CAnchors::SetAnchors() {
    for (auto& a : m_anchors) {
        a->x().Mode = 0;
        a->y().Mode = 0;
    }
}

void CAnchors::DoAnchors() {
    // A weak pointer, as moving controls can run other code that destroys the window. Updates are
    // switched back on only if they were on before.
    QPointer<QWidget> window = m_parentForm;
    // Controls move one after the other: the window shows only the final arrangement.
    const bool suspend = window && window->updatesEnabled();
    if (suspend) window->setUpdatesEnabled(false);
    for (auto& a : m_anchors) a->DoAnchors();
    if (suspend && window) window->setUpdatesEnabled(true);
}

bool CAnchors::WindowProc(QWidget* window, QEvent* event) {
    DoAnchors();
    return true;
}

}  // namespace brivon
