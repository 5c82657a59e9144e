#pragma once
// The three conversions every window needs when it takes numbers from the original layouts:
// colours stored as 0x00BBGGRR (with the high bit marking a system colour), lengths in twips
// (15 twips are one pixel on screen), and font names that this system has no font for.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace brivon::ui {

// 0x00BBGGRR -> colour. A value with the high bit set names a system colour by its index
// (0x80000005 window background, 0x80000008 window text, 0x8000000F button face ...), which maps
// to the application palette.
QColor colorFromOle(quint32 value);
quint32 colorToOle(const QColor& color);
// red + 256 * green + 65536 * blue, the form the Parts compute.
constexpr quint32 rgbOle(int red, int green, int blue) {
    return quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16);
}

constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
QRect twipsToPixels(const QRect& twips);
QSize twipsToPixels(const QSize& twips);
QPoint twipsToPixels(const QPoint& twips);
QRect pixelsToTwips(const QRect& pixels);

// The family to use for a font the layouts name. An installed family is kept; the Windows
// families this system lacks map to DejaVu (one table, in Conversions.cpp).
QString mappedFontFamily(const QString& family);
// A font of the given family and size with the mapping applied (narrow Windows families get a
// condensed DejaVu so that captions keep roughly their width).
QFont mappedFont(const QString& family, double pointSize, bool bold = false, bool italic = false);

}  // namespace brivon::ui
