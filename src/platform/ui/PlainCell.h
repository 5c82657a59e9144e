#pragma once

// One line of text in a list cell, drawn the way the style draws it but with one text layout.
// The style lays every cell's text out five times (three for its rectangles, one to see whether it
// must be shortened, one to draw it); on a page of a large list that was most of a repaint.
// UI thread only.

class QPainter;
class QStyleOptionViewItem;

namespace brivon::ui {

// Draws the cell of `option` (already filled by the delegate's initStyleOption) when it is a
// single line of text, shortened as the style shortens it where it does not fit, with no check
// box, picture, focus frame or editor, under the style whose pixels this reproduces. Returns
// false, having drawn nothing, for any other cell: the caller then draws it through the style.
bool drawPlainCell(QPainter* painter, const QStyleOptionViewItem& option);

// What a delegate's paint does with it: the plain cell, or the style's own drawing.
void drawCell(QPainter* painter, const QStyleOptionViewItem& option);

}  // namespace brivon::ui
