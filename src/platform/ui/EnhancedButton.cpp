/*
 * Draws a button entirely by itself and keeps a 0/1 value beside Qt's own pressed state. The
 * caption, picture and colour setters store their property and ask for a repaint. A click arrives
 * at onClicked(), which goes through setValue(), the one place where the value changes and is
 * announced. paintEvent() works from the current state each time, taking the face from
 * currentFace() and the caption colour from shownTextColor().
 */
#include "platform/ui/EnhancedButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>

namespace brivon::ui {

EnhancedButton::EnhancedButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // The colours are copied from the palette once, so a later palette change does not reach them.
    // m_backOver stays invalid, which means no hover colour until one is set.
    m_back = palette().color(QPalette::Button);
    m_fore = palette().color(QPalette::ButtonText);
    // Connected before a caller can attach its own slot. Direct slots run in connection order, so
    // a caller's clicked() handler already sees the new value().
    connect(this, &QAbstractButton::clicked, this, &EnhancedButton::onClicked);
}

EnhancedButton::EnhancedButton(const QString& caption, QWidget* parent) : EnhancedButton(parent) {
    setCaption(caption);
}

void EnhancedButton::setCaption(const QString& caption) {
    QString t = caption;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setText(t);
    updateGeometry();
    update();
}

void EnhancedButton::setPicture(const QPixmap& picture) {
    m_picture = picture;
    updateGeometry();
    update();
}

void EnhancedButton::setBackColor(const QColor& color) {
    m_back = color;
    update();
}

void EnhancedButton::setBackColorMouseOver(const QColor& color) {
    m_backOver = color;
    update();
}

void EnhancedButton::setForeColor(const QColor& color) {
    m_fore = color;
    update();
}

void EnhancedButton::setValue(int value) {
    // Any non-zero number means down: -1 and 5 both become 1. An unchanged value returns before
    // the signal, so a slot that sets the same value again cannot loop.
    const int v = value != 0 ? 1 : 0;
    if (v == m_value) return;
    m_value = v;
    // m_value is already 1 when the siblings are raised, so a slot on their valueChanged(0) sees
    // this button down. With A down and B set to 1, A announces 0 first, then B announces 1. The
    // nested call passes 0 and so never enters this branch.
    if (m_kind == Kind::Option && v == 1 && parentWidget()) {
        for (auto* other :
             parentWidget()->findChildren<EnhancedButton*>(Qt::FindDirectChildrenOnly)) {
            if (other != this && other->m_kind == Kind::Option && other->m_group == m_group) {
                other->setValue(0);
            }
        }
    }
    update();
    emit valueChanged(m_value);
}

void EnhancedButton::setShowsState(bool shows) {
    m_showsState = shows;
    update();
}

// Must match the room paintEvent() takes: 2 pixels of inset, a square one font height wide and a
// gap of 4. A font height of 16 gives 22.
int EnhancedButton::stateMarkWidth() const {
    return m_showsState ? QFontMetrics(font()).height() + 6 : 0;
}

void EnhancedButton::onClicked() {
    if (m_kind == Kind::Toggle) setValue(m_value ? 0 : 1);
    // An option that is already down stays down, because setValue(1) then returns without a
    // signal. A push button's value is left alone.
    if (m_kind == Kind::Option) setValue(1);
}

void EnhancedButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void EnhancedButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void EnhancedButton::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QPoint pos = event->position().toPoint();
    // The base class emits clicked() in here for a left click, so mouseUp comes after it. A
    // release outside the rectangle, as after a drag off the button, is not reported.
    QAbstractButton::mouseReleaseEvent(event);
    if (rect().contains(pos)) emit mouseUp(button, modifiers, pos);
}

// A caption of 50 by 16 without picture or mark gives 66 by 26. A picture of 32 by 32 without
// caption gives 44 by 44. An empty button falls back to the minimum of 40 by 23.
QSize EnhancedButton::sizeHint() const {
    const QFontMetrics fm(font());
    const QSize textSize = fm.size(0, text());
    int w = textSize.width() + 16 + stateMarkWidth();
    int h = text().isEmpty() ? 8 : textSize.height() + 10;
    if (!m_picture.isNull()) {
        w = std::max(w, m_picture.width() + 12);
        h += m_picture.height() + (text().isEmpty() ? 4 : 2);
    }
    return QSize(std::max(w, 40), std::max(h, 23));
}

namespace {

// Relative luminance as WCAG defines it for sRGB: 0 for black, 1 for white.
double relativeLuminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a) + 0.05;
    const double lb = relativeLuminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

}  // namespace

QColor EnhancedButton::currentFace() const {
    QColor face = (m_hover && m_backOver.isValid() && isEnabled()) ? m_backOver : m_back;
    if (!isEnabled()) face = face.lighter(115);
    return face;
}

QColor EnhancedButton::shownTextColor() const {
    const QColor face = currentFace();
    // White on pure green has a ratio of about 1.4, so black, at about 15, replaces it. The face
    // includes the hover colour, so the caption may change colour under the mouse.
    if (!m_fore.isValid() || !face.isValid() || contrastRatio(m_fore, face) >= 2.0) return m_fore;
    const QColor black(0, 0, 0), white(255, 255, 255);
    return contrastRatio(black, face) >= contrastRatio(white, face) ? black : white;
}

void EnhancedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool down = m_value == 1 || isDown();
    const QColor face = currentFace();
    const QRect r = rect();
    p.fillRect(r, face);

    // Raised edge when up, sunken when down.
    const QColor light = face.lighter(160);
    const QColor dark = face.darker(170);
    const QColor darker = face.darker(300);
    p.setPen(down ? darker : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down ? light : darker);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(down ? face : dark);
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);

    QRect content = r.adjusted(4, 3, -4, -3);
    if (down) content.translate(1, 1);
    const QFontMetrics fm(font());
    const int textH = text().isEmpty() ? 0 : fm.size(0, text()).height();
    if (!m_picture.isNull()) {
        QPixmap pic = m_picture;
        // The picture only ever shrinks, keeping its proportions. With 54 pixels of content and a
        // caption 16 high, 36 remain, so a picture 48 high is scaled to 36.
        const int room = content.height() - (textH ? textH + 2 : 0);
        if (pic.height() > room && room > 4)
            pic = pic.scaledToHeight(room, Qt::SmoothTransformation);
        const int top =
            content.top() + (content.height() - pic.height() - (textH ? textH + 2 : 0)) / 2;
        const QPoint at(content.left() + (content.width() - pic.width()) / 2, top);
        if (isEnabled()) {
            p.drawPixmap(at, pic);
        } else {
            p.drawPixmap(at, QIcon(pic).pixmap(pic.size(), QIcon::Disabled));
        }
        content.setTop(top + pic.height() + 2);
    }
    if (m_showsState) {
        const int side = QFontMetrics(font()).height();
        const QRect mark(content.left() + 2, content.top() + (content.height() - side) / 2, side,
                         side);
        const QColor ink = isEnabled() ? QColor(0, 0, 0) : QColor(128, 128, 128);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1));
        p.setBrush(m_value == 1 ? QColor(0, 170, 0) : QColor(255, 255, 255));
        // The half-pixel inset puts the one-pixel pen on pixel centres, which keeps the
        // antialiased frame sharp.
        p.drawRect(QRectF(mark).adjusted(0.5, 0.5, -0.5, -0.5));
        if (m_value == 1) {
            p.setPen(QPen(QColor(255, 255, 255), std::max(2.0, side / 7.0), Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
            const QPolygonF tick({QPointF(mark.left() + side * 0.22, mark.top() + side * 0.52),
                                  QPointF(mark.left() + side * 0.42, mark.top() + side * 0.74),
                                  QPointF(mark.left() + side * 0.80, mark.top() + side * 0.28)});
            p.drawPolyline(tick);
        }
        // Painter state outlives the mark, so smoothing and brush are put back before the caption
        // and focus frame are drawn.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        content.setLeft(mark.right() + 5);
    }
    if (!text().isEmpty()) {
        p.setPen(isEnabled() ? shownTextColor()
                             : palette().color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(content, Qt::AlignCenter | Qt::TextWordWrap, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = r.adjusted(3, 3, -3, -3);
        opt.backgroundColor = face;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}

}  // namespace brivon::ui
