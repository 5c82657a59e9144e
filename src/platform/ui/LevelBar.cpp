#include "platform/ui/LevelBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace brivon::ui {

LevelBar::LevelBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void LevelBar::setRange(int minimum, int maximum) {
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    setValue(m_value);
    update();
}

void LevelBar::setValue(int value) {
    const int clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_value) return;
    const int before = filledWidth();
    m_value = clamped;
    const int after = filledWidth();
    // Only the pixels between the old and the new end change.
    if (before != after) update(std::min(before, after), 0, std::abs(after - before), height());
}

void LevelBar::setChunkBrush(const QBrush& brush) {
    m_chunk = brush;
    update();
}

void LevelBar::setTrackColor(const QColor& color) {
    m_track = color;
    update();
}

int LevelBar::filledWidth() const {
    if (m_max == m_min) return 0;
    return int((qint64(m_value - m_min) * width()) / (m_max - m_min));
}

void LevelBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int filled = filledWidth();
    p.fillRect(filled, 0, width() - filled, height(),
               m_track.isValid() ? m_track : palette().color(QPalette::Base));
    if (filled <= 0) return;
    QBrush chunk = m_chunk.style() == Qt::NoBrush ? palette().brush(QPalette::Highlight) : m_chunk;
    if (const QGradient* g = chunk.gradient();
        g && g->type() == QGradient::LinearGradient &&
        g->coordinateMode() == QGradient::ObjectBoundingMode) {
        // The gradient spans the whole bar, not just the filled part.
        const auto* lin = static_cast<const QLinearGradient*>(g);
        QLinearGradient whole(lin->start().x() * width(), lin->start().y() * height(),
                              lin->finalStop().x() * width(), lin->finalStop().y() * height());
        whole.setStops(lin->stops());
        chunk = QBrush(whole);
    }
    p.fillRect(0, 0, filled, height(), chunk);
}

}  // namespace brivon::ui
