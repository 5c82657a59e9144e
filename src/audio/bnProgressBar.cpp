/*
 * Draws a progress bar from three child shapes and reports clicks as a fraction of its width.
 * Sizes are kept in twips: redraw derives the widths from the values, resizeEvent sets the
 * heights, and place turns both into pixel geometry.
 */
#include "audio/bnProgressBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/ui/Conversions.h"

namespace brivon {

bnProgressShape::bnProgressShape(const char* name, Fill fill, const QColor& color, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_color(color) {
    setObjectName(name);
    // Lets presses on a shape reach the bar beneath, which turns them into a position.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void bnProgressShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_fill == Fill::Solid ? QBrush(m_color) : QBrush(m_color, Qt::VerPattern));
}

bnProgressBar::bnProgressBar(QWidget* parent) : QWidget(parent) {
    setObjectName("bnProgressBar");
    setDesignFont(font());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    resize(ui::twipsToPixels(4800), ui::twipsToPixels(255));
    // Later siblings are stacked higher, so the intro lies over the main shape and both lie over
    // the lines.
    shLines = new bnProgressShape("shLines", bnProgressShape::Fill::VerticalLines,
                                  QColor(64, 64, 64), this);
    shMain = new bnProgressShape("shMain", bnProgressShape::Fill::Solid, QColor(64, 64, 64), this);
    shIntro = new bnProgressShape("shIntro", bnProgressShape::Fill::Solid, QColor(255, 0, 0), this);
    m_introShape.width = 1;
    m_main.width = 1;
    m_lines.left = m_main.width + 50;
    m_introShape.left = 30;
    m_introShape.top = 30;
    place();
}

int bnProgressBar::widthTwips() const { return ui::pixelsToTwips(width()); }
int bnProgressBar::heightTwips() const { return ui::pixelsToTwips(height()); }


// Does not redraw; the new intro width appears with the next redraw.
void bnProgressBar::setIntroValue(double value) {
    m_intro = value;
    emit PropertyChanged("IntroValue");
}

void bnProgressBar::setMax(double value) {
    m_max = value;
    emit PropertyChanged("Max");
    redraw();
}

void bnProgressBar::setMin(double value) {
    m_min = value;
    emit PropertyChanged("Min");
    redraw();
}

// Redraws only when the value is more than 0.4 away from the last accepted one. Small steps add
// up, because the stored value stays put: from 10, 10.3 is ignored and 10.5 is taken. The signal
// is sent in both cases.
void bnProgressBar::setValue(double value) {
    const double difference = value - m_value;
    emit PropertyChanged(QStringLiteral("Value"));
    if (difference > 0.4 || difference < -0.4) {
        m_value = value;
        redraw();
    }
}

void bnProgressBar::redraw() {
    const double w = widthTwips();
    // A max of 0 leaves the widths as they were.
    if (m_max != 0) {
        // Comes to value / max of the width: 50 of 200 on 4800 twips gives 1200.
        const double main = (m_max - (m_max - m_value)) / m_max * w;
        if (std::isfinite(main)) m_main.width = int(std::lround(main));
    }
    // Leaves a gap of 50 twips after the main shape. The lines are as wide as the bar, and the
    // parent clips what runs past its edge.
    m_lines.left = m_main.width + 50;
    if (m_intro == 0) {
        m_introShape.width = 0;
    } else if (m_max != 0) {
        const double intro = (m_max - (m_max - m_intro)) / m_max * w;
        if (std::isfinite(intro)) m_introShape.width = int(std::lround(intro));
    }
    place();
}

void bnProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_main.height = heightTwips();
    m_introShape.top = 30;
    // With the top at 30, this leaves 20 twips free below.
    m_introShape.height = heightTwips() - 50;
    m_lines.width = widthTwips();
    m_lines.height = heightTwips();
    place();
}

void bnProgressBar::place() {
    auto set = [](QWidget* shape, const ShapeTwips& t) {
        const int w = std::max(0, ui::twipsToPixels(t.width));
        const int h = std::max(0, ui::twipsToPixels(t.height));
        shape->setGeometry(ui::twipsToPixels(t.left), ui::twipsToPixels(t.top), w, h);
        // A shape without area is hidden, which is how an intro of 0 disappears.
        shape->setVisible(w > 0 && h > 0);
    };
    set(shLines, m_lines);
    set(shMain, m_main);
    set(shIntro, m_introShape);
}

// Emits a fraction, not a value on the bar's scale: 1200 of 4800 gives 0.25. A bar without width
// is left out to avoid dividing by zero.
void bnProgressBar::pressAtTwips(int x) {
    const int w = widthTwips();
    if (w <= 0) return;
    emit UserClickedPosition(float(double(x) / w));
}

void bnProgressBar::mousePressEvent(QMouseEvent* event) {
    pressAtTwips(ui::pixelsToTwips(int(event->position().x())));
}

}  // namespace brivon
