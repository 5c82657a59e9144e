#pragma once
// The position bar: how far an item has played as a dark bar, its intro as a red band, and a
// mouse press reported as a fraction of the width so that the host can seek. It plays nothing;
// the host feeds numbers in a unit of its own (the studio uses seconds). UI thread only.

#include <QColor>
#include <QFont>
#include <QVariant>
#include <QWidget>

#include "audio/ControlProperties.h"

namespace brivon {

// One of the bar's rectangles: a solid fill or vertical lines.
class bnProgressShape : public QWidget {
public:
    enum class Fill { Solid, VerticalLines };
    bnProgressShape(const char* name, Fill fill, const QColor& color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill m_fill;
    QColor m_color;
};

class bnProgressBar : public QWidget, public ControlProperties<qint16> {
    Q_OBJECT
public:
    explicit bnProgressBar(QWidget* parent = nullptr);

    void Refresh() {}


    double IntroValue() const { return m_intro; }
    void setIntroValue(double value);  // takes effect at the next redraw
    double max() const { return m_max; }
    void setMax(double value);
    double min() const { return m_min; }
    void setMin(double value);
    double value() const { return m_value; }
    // Accepted (stored and drawn) only when it differs from the stored value by more than 0.4.
    void setValue(double value);

    // Geometry of the shapes in twips of the inner area.
    struct ShapeTwips {
        int left = 0, top = 0, width = 0, height = 0;
    };
    ShapeTwips shMainTwips() const { return m_main; }
    ShapeTwips shLinesTwips() const { return m_lines; }
    ShapeTwips shIntroTwips() const { return m_introShape; }
    // The press handling, with the press position in twips.
    void pressAtTwips(int x);

    bnProgressShape* shMain;
    bnProgressShape* shLines;
    bnProgressShape* shIntro;

signals:
    void UserClickedPosition(float NewPositionx1);
    void PropertyChanged(const QString& name);

protected:
    void announceProperty(const char* name) override { emit PropertyChanged(name); }
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void redraw();
    void place();
    int widthTwips() const;
    int heightTwips() const;

    double m_value = 0;
    double m_max = 100;
    double m_min = 0;
    double m_intro = 0;
    ShapeTwips m_main, m_lines, m_introShape;
};

}  // namespace brivon
