#pragma once
// A level meter bar: a filled share of its width, redrawn at the next paint of the window.
// A progress bar repaints at once on every change, which at a meter's 15 ms ticks costs the UI
// thread more than everything else it does on the air. UI thread only.

#include <QBrush>
#include <QColor>
#include <QWidget>

namespace brivon::ui {

class LevelBar : public QWidget {
    Q_OBJECT
public:
    explicit LevelBar(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // Clamped to the range.
    void setValue(int value);
    int value() const { return m_value; }

    // The filled part's brush; a gradient is laid over the whole width, so a colour marks a level.
    void setChunkBrush(const QBrush& brush);
    // The empty part's colour; invalid = the palette's base.
    void setTrackColor(const QColor& color);

    // The filled width in pixels for the current value.
    int filledWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The brushes a paint uses, made again only when the brush, the size or the palette changes
    // (a meter paints some sixty times a second).
    void makeBrushes();
    int m_min = 0, m_max = 100, m_value = 0;
    QBrush m_chunk;
    QColor m_track;
    bool m_brushesMade = false;
    QBrush m_paintChunk;
    QColor m_paintTrack;
};

}  // namespace brivon::ui
