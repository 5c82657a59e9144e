#include "platform/ui/LevelBar.h"

#include <QLinearGradient>
#include <QEvent>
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
    m_brushesMade = false;
    update();
}

void LevelBar::setTrackColor(const QColor& color) {
    m_track = color;
    m_brushesMade = false;
    update();
}

int LevelBar::filledWidth() const {
    if (m_max == m_min) return 0;
    return int((qint64(m_value - m_min) * width()) / (m_max - m_min));
}

void LevelBar::resizeEvent(QResizeEvent* event) {
    m_brushesMade = false;
    QWidget::resizeEvent(event);
}

void LevelBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_brushesMade = false;
    QWidget::changeEvent(event);
}

void LevelBar::makeBrushes() {
    m_brushesMade = true;
    m_paintTrack = m_track.isValid() ? m_track : palette().color(QPalette::Base);
    m_paintChunk = m_chunk.style() == Qt::NoBrush ? palette().brush(QPalette::Highlight) : m_chunk;
    if (const QGradient* g = m_paintChunk.gradient();
        g && g->type() == QGradient::LinearGradient &&
        g->coordinateMode() == QGradient::ObjectBoundingMode) {
        // The gradient spans the whole bar, not just the filled part.
        const auto* lin = static_cast<const QLinearGradient*>(g);
        QLinearGradient whole(lin->start().x() * width(), lin->start().y() * height(),
                              lin->finalStop().x() * width(), lin->finalStop().y() * height());
        whole.setStops(lin->stops());
        m_paintChunk = QBrush(whole);
    }
}

void LevelBar::paintEvent(QPaintEvent*) {
    if (!m_brushesMade) makeBrushes();
    QPainter p(this);
    const int filled = filledWidth();
    p.fillRect(filled, 0, width() - filled, height(), m_paintTrack);
    if (filled > 0) p.fillRect(0, 0, filled, height(), m_paintChunk);
}

}  // namespace brivon::ui
