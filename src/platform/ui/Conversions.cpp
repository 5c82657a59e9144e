/*
 * Translates stored colours, lengths and font names into Qt values and back where needed, keeping
 * no state between calls. System colours are read from the application palette at the time of the
 * call, so a colour obtained earlier does not follow a later palette change. The rectangle, size
 * and point overloads apply the scalar conversions to their members one by one, and both font
 * functions share one table and one test for installed families.
 */
#include "platform/ui/Conversions.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace brivon::ui {

namespace {

// Index 15, from 0x8000000F, gives the palette's button colour; an index without a case falls back
// to the window colour instead of failing.
QColor systemColor(quint32 index) {
    const QPalette pal = QApplication::palette();
    switch (index) {
        case 0:   // scroll bar
        case 15:  // button face
        case 4:   // menu
            return pal.color(QPalette::Button);
        case 1:   // desktop
        case 12:  // application workspace
            return pal.color(QPalette::Dark);
        case 5:  // window background
            return pal.color(QPalette::Base);
        case 7:  // menu text
        case 8:  // window text
            return pal.color(QPalette::Text);
        case 18:  // button text
            return pal.color(QPalette::ButtonText);
        case 13:  // highlight
            return pal.color(QPalette::Highlight);
        case 14:  // highlighted text
            return pal.color(QPalette::HighlightedText);
        case 16:  // button shadow
            return pal.color(QPalette::Mid);
        case 17:  // grey text
            return pal.color(QPalette::Disabled, QPalette::Text);
        case 20:  // button highlight
            return pal.color(QPalette::Light);
        case 21:  // 3D dark shadow
            return pal.color(QPalette::Shadow);
        case 23:  // tool tip text
            return pal.color(QPalette::ToolTipText);
        case 24:  // tool tip background
            return pal.color(QPalette::ToolTipBase);
        default:
            return pal.color(QPalette::Window);
    }
}

struct FontMapping {
    const char* from;
    const char* to;
    bool condensed;
};

// The families the layouts and the settings name. Verdana is as wide as DejaVu Sans; the narrower
// ones keep their width better condensed.
constexpr FontMapping kFontMap[] = {
    {"verdana", "DejaVu Sans", false},
    {"tahoma", "DejaVu Sans", true},
    {"ms sans serif", "DejaVu Sans", true},
    {"microsoft sans serif", "DejaVu Sans", true},
    {"arial", "DejaVu Sans", true},
    {"segoe ui", "DejaVu Sans", true},
    {"times new roman", "DejaVu Serif", false},
    {"ms serif", "DejaVu Serif", false},
    {"courier new", "DejaVu Sans Mono", false},
    {"courier", "DejaVu Sans Mono", false},
    {"lucida console", "DejaVu Sans Mono", false},
};

// Matches whole names without regard to case or surrounding blanks, so " Tahoma " finds "tahoma".
// The pointer leads into the constant table and stays valid; null means the family is not listed.
const FontMapping* findMapping(const QString& family) {
    const QString key = family.trimmed().toLower();
    for (const auto& m : kFontMap) {
        if (key == QLatin1String(m.from)) return &m;
    }
    return nullptr;
}

bool installed(const QString& family) { return QFontDatabase::hasFamily(family); }

}  // namespace

QColor colorFromOle(quint32 value) {
    if (value & 0x80000000u) return systemColor(value & 0xFFu);
    // 0x000080FF, which lacks the high bit, gives red 255, green 128 and blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 colorToOle(const QColor& color) { return rgbOle(color.red(), color.green(), color.blue()); }

// Position and size are rounded separately: x 8 and width 8 both become 1, so the rectangle ends
// at 2, while 16 twips alone round to 1.
QRect twipsToPixels(const QRect& twips) {
    return QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()), twipsToPixels(twips.width()),
                 twipsToPixels(twips.height()));
}

QSize twipsToPixels(const QSize& twips) {
    return QSize(twipsToPixels(twips.width()), twipsToPixels(twips.height()));
}

QPoint twipsToPixels(const QPoint& twips) {
    return QPoint(twipsToPixels(twips.x()), twipsToPixels(twips.y()));
}

QRect pixelsToTwips(const QRect& pixels) {
    return QRect(pixelsToTwips(pixels.x()), pixelsToTwips(pixels.y()),
                 pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height()));
}

QString mappedFontFamily(const QString& family) {
    if (family.trimmed().isEmpty()) return QStringLiteral("DejaVu Sans");
    // A listed family is replaced only while it is not installed; an unlisted, missing one falls
    // through to DejaVu Sans.
    if (const FontMapping* m = findMapping(family); m && !installed(family)) {
        return QString::fromLatin1(m->to);
    }
    if (installed(family)) return family;
    return QStringLiteral("DejaVu Sans");
}

QFont mappedFont(const QString& family, double pointSize, bool bold, bool italic) {
    QFont font(mappedFontFamily(family));
    if (pointSize > 0) font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    const FontMapping* m = findMapping(family);
    // Condensing belongs to the substitute, so an installed Tahoma keeps its normal width.
    if (m && m->condensed && !installed(family)) font.setStretch(QFont::SemiCondensed);
    return font;
}

}  // namespace brivon::ui
