#pragma once
// Controls that follow the edges of their container when a window is resized. A window creates
// one CAnchors while its controls stand at their design places, takes each control's anchor with
// Item and calls SetAnchors on it (the distances are taken then), and sets ParentForm last: from
// then on every resize of the window re-applies the anchors, after the window's own resize
// handling. Units are the controls' own: pixels of the container. UI thread only.
//
// Modes per direction: 0 not anchored; 1 the position keeps its distance to the container's far
// edge (right or bottom); 2 the size keeps the distance between the control's far edge and the
// container's. Min and Max bound the resulting position (1) or size (2), the minimum first.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/SubclassModule.h"

namespace brivon {

struct CAnchorBase {
    qint32 Mode = 0;
    qint32 Min = -2147483647;
    qint32 Max = 2147483647;
    qint32 Offset = 0;
};

class CAnchor {
public:
    explicit CAnchor(QWidget* control = nullptr) : m_control(control) {}

    QWidget* Control() const { return m_control; }
    void setControl(QWidget* control) { m_control = control; }
    CAnchorBase& x() { return m_x; }
    CAnchorBase& y() { return m_y; }
    const CAnchorBase& x() const { return m_x; }
    const CAnchorBase& y() const { return m_y; }

    // Stores the modes and takes the distances from the control's present geometry. Raises
    // VbError 91 when the control (or its container) is gone.
    void SetAnchors(qint32 horizontal, qint32 vertical);
    // Moves or sizes the control for its container's present size; a value the control cannot
    // take (a negative size) leaves that property as it was.
    void DoAnchors();

private:
    QPointer<QWidget> m_control;
    CAnchorBase m_x;
    CAnchorBase m_y;
};

class CAnchors : public ISubclass {
public:
    CAnchors() = default;
    ~CAnchors() override;
    CAnchors(const CAnchors&) = delete;
    CAnchors& operator=(const CAnchors&) = delete;

    QWidget* ParentForm() const { return m_parentForm; }
    // Raises what SubclassModule::AttachMessage raises; nullptr stops the re-application.
    void setParentForm(QWidget* window);

    int count() const { return static_cast<int>(m_anchors.size()); }
    // The control's anchor, created and added at the end when it has none.
    CAnchor* Item(QWidget* control);
    // The 1-based position of the control's anchor; 0 when it has none.
    int IndexOf(const QWidget* control) const;
    // Raises VbError 5 when the control has no anchor.
    void Remove(const QWidget* control);
    // Every anchor to modes 0 and 0; the distances stay.
    void SetAnchors();
    void DoAnchors();

    // ISubclass: the window's resizes.
    bool WindowProc(QWidget* window, QEvent* event) override;
    int MsgResponse() const override { return 1; }

private:
    std::vector<std::unique_ptr<CAnchor>> m_anchors;
    QPointer<QWidget> m_parentForm;
};

}  // namespace brivon
