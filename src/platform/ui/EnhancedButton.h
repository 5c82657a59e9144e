#pragma once
// A push button with its own face colours, as the station's screens colour their buttons: face
// colour, colour under the mouse, text colour, a picture, and a pressed state `Value` (1 down,
// 0 up) that code may set on any kind of button. A toggle button flips its value on each click;
// an option button goes down and raises every other option button of its group (same parent,
// same group number). UI thread only.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace brivon::ui {

class EnhancedButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor BackColorMouseOver READ backColorMouseOver WRITE setBackColorMouseOver)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(int Value READ value WRITE setValue NOTIFY valueChanged)
public:
    enum class Kind { Push, Toggle, Option };

    explicit EnhancedButton(QWidget* parent = nullptr);
    EnhancedButton(const QString& caption, QWidget* parent = nullptr);

    void setKind(Kind kind) { m_kind = kind; }
    Kind kind() const { return m_kind; }
    // A switch whose state a presenter must read at a glance carries a check mark beside its
    // caption (ticked when down): the sunken edge alone reads as either state.
    void setShowsState(bool shows);
    bool showsState() const { return m_showsState; }
    // The width the check mark and its gap take from the caption's room; 0 without one.
    int stateMarkWidth() const;
    void setOptionGroup(int group) { m_group = group; }
    int optionGroup() const { return m_group; }

    void setCaption(const QString& caption);  // "\r\n" or "\n" break the caption into lines
    QString caption() const { return text(); }
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_picture; }

    void setBackColor(const QColor& color);
    QColor backColor() const { return m_back; }
    // An invalid colour keeps the face colour under the mouse.
    void setBackColorMouseOver(const QColor& color);
    QColor backColorMouseOver() const { return m_backOver; }
    void setForeColor(const QColor& color);
    QColor foreColor() const { return m_fore; }
    // The colour the caption is drawn in: the text colour, unless it cannot be read on the face
    // it stands on now (white on a bright green or a light grey); then black or white,
    // whichever reads better.
    QColor shownTextColor() const;

    int value() const { return m_value; }
    void setValue(int value);
    bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;

signals:
    void valueChanged(int value);
    // Any mouse button released over the button (the click itself comes from clicked()).
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void nextCheckState() override {}

private:
    void onClicked();
    QColor currentFace() const;

    Kind m_kind = Kind::Push;
    int m_group = 0;
    int m_value = 0;
    bool m_hover = false;
    bool m_showsState = false;
    QColor m_back;
    QColor m_backOver;
    QColor m_fore;
    QPixmap m_picture;
};

}  // namespace brivon::ui
