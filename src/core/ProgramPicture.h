#pragma once
// The program's picture (a blue disc with "BT"), drawn at any size for the window icon, the title
// bars, the minimised window and the about window, so that all of them show the same mark.

#include <QPixmap>

namespace brivon {

// A square picture of `size` pixels; `ringed` draws the light rim the small title bar uses on its
// dark background.
QPixmap programPicture(int size, bool ringed = false);

}  // namespace brivon
