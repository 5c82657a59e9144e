/*
 * Paints a disc and its letters, scaled to the size asked for, on a transparent square pixmap.
 */
#include "core/ProgramPicture.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace brivon {

QPixmap programPicture(int size, bool ringed) {
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 96, 160));
    // Size 48 leaves 2 pixels around the disc; below 24 the margin stays at 1.
    const qreal margin = std::max<qreal>(1.0, size / 24.0);
    if (ringed)
        p.setPen(QPen(QColor(200, 215, 235), 1.5));
    else
        p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    p.setPen(Qt::white);
    // In points: size 64 gives 20, size 16 the floor of 6.
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), std::max(6, size * 5 / 16), QFont::Bold));
    p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("BT"));
    return pix;
}

}  // namespace brivon
