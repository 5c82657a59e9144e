#pragma once
// The small title strip across the top of a list window: a title with its shadow, the clock and
// the date, a help button and a minimise button over a tiled background. The bar is 39 pixels
// high whatever its host asks. Translation treats it as a window of its own (TypeName
// "BrivonSmallTaskBar"); its inner controls keep their designed colours under the skins.
// UI thread only.

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace brivon {

// A label drawn in its own colour: the skins' palette changes do not reach it, and a change of
// its caption (also through translation, which writes the "caption" property) is announced.
class CaptionLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
public:
    explicit CaptionLabel(QWidget* parent = nullptr);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString text() const { return m_caption; }
    void setText(const QString& text) { setCaption(text); }
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    // Width to the caption, the height to the font.
    void setAutoSize(bool on);
    QSize sizeHint() const override;

signals:
    void captionChanged(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();
    QString m_caption;
    QColor m_foreColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_autoSize = false;
};

class BrivonSmallTaskBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE setCaption)
public:
    static constexpr int kHeightTwips = 585;

    // A bar starts as one placed on a window at design time: caption "Playlists", minimise
    // button enabled, time and date shown, the clock ticking every second.
    explicit BrivonSmallTaskBar(QWidget* parent = nullptr);

    QString Caption() const;
    // Also sets the title font to 12 pt bold and refreshes the time and the date.
    void setCaption(const QString& caption);
    bool MinimizeEnabled() const;
    void setMinimizeEnabled(bool enabled);
    bool ShowDateTime() const;
    void setShowDateTime(bool show);
    // The bar's inner controls.
    QList<QWidget*> Controls() const;
    // Shades the bar from (100, 150, 150) at the top to (100, 22, 22) at the bottom, until the
    // next resize tiles the background again.
    void RepaintCtrl();

    // The band colour of RepaintCtrl's band i (0 to 255).
    static QColor bandColor(int band);

    CaptionLabel* lblTitle = nullptr;
    CaptionLabel* lblTitleShadow = nullptr;
    CaptionLabel* lblTime = nullptr;
    CaptionLabel* lblDate = nullptr;
    QPushButton* cmdHelpMe = nullptr;
    QToolButton* cmdMinimize = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QFrame* Line1 = nullptr;
    QTimer* tmrTimeDisplay = nullptr;

signals:
    void UserClickedMinimize();
    // A press on the bar's own surface: VB button and shift codes, position in twips.
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showTime();
    void arrange();
    void tileBackground();

    QPixmap m_tile;
    QPixmap m_surface;
};

}  // namespace brivon
