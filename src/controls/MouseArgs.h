#pragma once
// The four arguments of the controls' mouse events: Button and Shift as the platform masks (left
// 1, right 2, middle 4; Shift 1, Ctrl 2, Alt 4) and X, Y in twips relative to the receiver.

#include <QMouseEvent>

#include "platform/ui/Conversions.h"

namespace brivon::controls {

struct MouseArgs {
    MouseArgs(const QMouseEvent* e, Qt::MouseButtons buttons)
        : button((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                 (buttons & Qt::MiddleButton ? 4 : 0)),
          shift((e->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                (e->modifiers() & Qt::ControlModifier ? 2 : 0) |
                (e->modifiers() & Qt::AltModifier ? 4 : 0)),
          x(float(e->position().x() * ui::kTwipsPerPixel)),
          y(float(e->position().y() * ui::kTwipsPerPixel)) {}

    int button;
    int shift;
    float x;
    float y;
};

}  // namespace brivon::controls
