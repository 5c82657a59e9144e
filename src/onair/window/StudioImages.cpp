/*
 * Draws the studio's small deck icons as rounded badges and keeps each finished picture for reuse.
 * The two public functions turn an image number into colours and a sign, then hand these to
 * cached(), which calls badge() only when its static hash has no picture yet for that key, size
 * and ratio. An unknown number returns a null pixmap before the hash is reached.
 */
#include "onair/window/StudioImages.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace brivon::onair {

namespace {

struct Badge {
    QColor back;
    QColor ink;
    QString glyph;
};

// A rounded badge in the kind's colour with its sign; drawn once per number, size and ratio.
QPixmap badge(const Badge& b, QSize size, qreal ratio) {
    // QPainter cannot paint on a pixmap without area, so an empty size gives the null pixmap.
    if (size.isEmpty()) return {};
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each edge, the one-pixel outline falls on whole pixels and is not cut
    // off.
    const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    p.setPen(QPen(b.back.darker(160), 1));
    p.setBrush(b.back);
    p.drawRoundedRect(r, 2.5, 2.5);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(6, size.height() - 3));
    p.setFont(f);
    p.setPen(b.ink);
    p.drawText(r, Qt::AlignCenter, b.glyph);
    return pixmap;
}

QPixmap cached(const QString& key, const Badge& b, QSize size, qreal ratio) {
    static QHash<QString, QPixmap> pictures;
    // Number 1 at 14 by 12 and ratio 2 has the key "kind1/14x12@2"; the prefixes "kind" and
    // "source" keep equal numbers apart.
    const QString full = key + QStringLiteral("/%1x%2@%3").arg(size.width()).arg(size.height()).arg(ratio);
    auto it = pictures.constFind(full);
    if (it != pictures.constEnd()) return *it;
    const QPixmap made = badge(b, size, ratio);
    pictures.insert(full, made);
    return made;
}

}  // namespace

QPixmap deckKindImage(int number, QSize size, qreal ratio) {
    Badge b;
    switch (number) {
        case 1: b = {QColor(200, 200, 200), Qt::black, QString(QChar(0x266A))}; break;  // a note
        case 2: b = {QColor(0, 0, 255), Qt::white, QStringLiteral("J")}; break;
        case 3: b = {QColor(180, 0, 0), Qt::white, QStringLiteral("$")}; break;
        case 4: b = {QColor(0, 255, 255), Qt::black, QStringLiteral("E")}; break;
        case 5: b = {QColor(100, 100, 0), Qt::white, QStringLiteral("V")}; break;
        case 7: b = {QColor(150, 150, 0), Qt::black, QStringLiteral("F")}; break;
        case 10: b = {QColor(100, 100, 0), Qt::white, QStringLiteral("S")}; break;
        default: return {};
    }
    return cached(QStringLiteral("kind%1").arg(number), b, size, ratio);
}

QPixmap deckSourceImage(int number, QSize size, qreal ratio) {
    Badge b;
    switch (number) {
        case 1: b = {QColor(255, 255, 0), Qt::black, QStringLiteral("P")}; break;
        case 2: b = {QColor(60, 60, 60), Qt::white, QStringLiteral("A")}; break;
        default: return {};
    }
    return cached(QStringLiteral("source%1").arg(number), b, size, ratio);
}

}  // namespace brivon::onair
