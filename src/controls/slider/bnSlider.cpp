#include "controls/slider/bnSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "controls/MouseArgs.h"
#include "core/VbError.h"
#include "platform/ui/Conversions.h"

namespace brivon::controls {

namespace {

constexpr char kLibrary[] = "Brivon09_Slider";

double number(const QVariant& v) {
    if (!isNumber(v)) throw VbError(vb::kErrTypeMismatch, QLatin1String(kLibrary));
    return v.toDouble();
}

// The knob: transparent but for a raised grip 7 x 19 pixels in columns 12-18, rows 6-24.
QPixmap knobPicture() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QColor white(255, 255, 255), light(192, 192, 192), grey(128, 128, 128);
    p.fillRect(12, 6, 7, 19, light);
    for (int row = 8; row <= 22; row += 2) p.fillRect(13, row, 5, 1, grey);
    p.fillRect(12, 6, 7, 1, white);
    p.fillRect(12, 6, 1, 19, white);
    p.fillRect(18, 7, 1, 18, grey);
    p.fillRect(13, 24, 6, 1, grey);
    return picture;
}

// Takes all mouse input on the slider and hands it on in twips.
class SliderMouseArea : public QWidget {
public:
    explicit SliderMouseArea(bnSlider* slider) : QWidget(slider), m_slider(slider) {
        setObjectName(QStringLiteral("lblMouseTrack"));
        setMouseTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_leftPressed = true;
        const MouseArgs a(e, e->button());
        m_slider->mouseAreaDown(a.button, a.shift, a.x, a.y);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const MouseArgs a(e, e->buttons());
        m_slider->mouseAreaMove(a.button, a.shift, a.x, a.y);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool click = e->button() == Qt::LeftButton && m_leftPressed &&
                           rect().contains(e->position().toPoint());
        if (e->button() == Qt::LeftButton) m_leftPressed = false;
        const MouseArgs a(e, e->button());
        m_slider->mouseAreaUp(a.button, a.shift, a.x, a.y);
        if (click) m_slider->mouseAreaClick();
    }

private:
    bnSlider* m_slider;
    bool m_leftPressed = false;
};

class SliderBar : public QWidget {
public:
    explicit SliderBar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("shpBar"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), ui::colorFromOle(0x00808080));
    }
};

int liveSliders = 0;

}  // namespace

bnSlider::bnSlider(QWidget* parent)
    : Control(parent), m_stored(qint16(0)), m_min(qint16(0)), m_max(qint16(100)) {
    ++liveSliders;
    setAutoFillBackground(true);
    applyBackColor(0);
    // Stacking, bottom to top: bar, caption (faint over the bar), knob, mouse area.
    shpBar = new SliderBar(this);
    lblBrivon = new QLabel(QStringLiteral("B r i v o n"), this);
    lblBrivon->setObjectName(QStringLiteral("lblBrivon"));
    lblBrivon->setFont(ui::mappedFont(QStringLiteral("Verdana"), 9.75, true));
    QPalette lp = lblBrivon->palette();
    lp.setColor(QPalette::WindowText, ui::colorFromOle(0x00404040));
    lblBrivon->setPalette(lp);
    lblBrivon->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblBrivon->setGeometry(ui::twipsToPixels(QRect(kBarLeft, 60, 2415, 435)));
    Knob = new QLabel(this);
    Knob->setObjectName(QStringLiteral("Knob"));
    Knob->setPixmap(knobPicture());
    Knob->setAttribute(Qt::WA_TransparentForMouseEvents);
    Knob->resize(32, 32);
    lblMouseTrack = new SliderMouseArea(this);
    resize(ui::twipsToPixels(QSize(kDesignWidth, kDesignHeight)));
    layoutChildren();
}

bnSlider::~bnSlider() { --liveSliders; }

int bnSlider::widthTwips() const { return ui::pixelsToTwips(width()); }
int bnSlider::heightTwips() const { return ui::pixelsToTwips(height()); }

void bnSlider::applyBackColor(quint32 color) {
    m_backColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::colorFromOle(color));
    setPalette(p);
}

void bnSlider::setBackColor(quint32 color) {
    applyBackColor(color);
    PropertyChanged(QStringLiteral("BackColor"));
}

void bnSlider::setEnabledProperty(bool enabled) {
    setEnabled(enabled);
    PropertyChanged(QStringLiteral("Enabled"));
}

double bnSlider::Value() const {
    const double min = number(m_min);
    const int t = travel();
    // Without travel every knob position is the left end (and the quotient would divide by 0).
    if (t <= 0) return min;
    return min + double(m_knobLeft) / t * (number(m_max) - min);
}

void bnSlider::setValue(const QVariant& value) {
    // Each step on its own: one that cannot compare (a value that is no number) is skipped.
    m_stored = value;
    if (isNumber(m_stored) && isNumber(m_max) && m_stored.toDouble() > m_max.toDouble())
        m_stored = m_max;
    if (isNumber(m_stored) && isNumber(m_min) && m_stored.toDouble() < m_min.toDouble())
        m_stored = m_min;
    if (isNumber(m_stored) && isNumber(m_min) && isNumber(m_max) && travel() > 0) {
        const double span = m_max.toDouble() - m_min.toDouble();
        if (span != 0) {
            const float target =
                float((m_stored.toDouble() - m_min.toDouble()) / span * double(travel()));
            if (std::isfinite(target) && target != m_knobLeft) moveKnob(target);
        }
    }
    PropertyChanged(QStringLiteral("Value"));
}

void bnSlider::setMin(const QVariant& value) {
    m_min = value;
    PropertyChanged(QStringLiteral("Min"));
}

void bnSlider::setMax(const QVariant& value) {
    m_max = value;
    PropertyChanged(QStringLiteral("Max"));
}

void bnSlider::ReadProperties(const PropertyBag& b) {
    applyBackColor(quint32(bag::readLong(b, QStringLiteral("BackColor"), 0)));
    setEnabled(bag::readBool(b, QStringLiteral("Enabled"), true));
    m_stored = bag::readNumber(b, QStringLiteral("Value"), qint16(0));
    m_min = bag::readNumber(b, QStringLiteral("Min"), qint16(0));
    m_max = bag::readNumber(b, QStringLiteral("Max"), qint16(100));
}

void bnSlider::WriteProperties(PropertyBag& b) {
    bag::write(b, QStringLiteral("BackColor"), qint32(m_backColor), 0);
    bag::write(b, QStringLiteral("Enabled"), Enabled(), true);
    bag::write(b, QStringLiteral("Value"), m_stored, qint16(0));
    bag::write(b, QStringLiteral("Min"), m_min, qint16(0));
    bag::write(b, QStringLiteral("Max"), m_max, qint16(100));
}

void bnSlider::mouseAreaDown(int Button, int Shift, float X, float Y) {
    if (Button == 1) X = dragKnobTo(X);
    emit MouseDown(Button, Shift, X, Y);
}

void bnSlider::mouseAreaMove(int Button, int Shift, float X, float Y) {
    emit MouseMove(Button, Shift, X, Y);
    if (Button == 1) dragKnobTo(X);
}

void bnSlider::mouseAreaUp(int Button, int Shift, float X, float Y) {
    emit MouseUp(Button, Shift, X, Y);
}

void bnSlider::mouseAreaClick() { emit Click(); }

float bnSlider::dragKnobTo(float X) {
    if (X < kGripOffset) X = kGripOffset;
    if (X > float(widthTwips() - kRightMargin)) X = float(widthTwips() - kRightMargin);
    moveKnob(X - kGripOffset);
    return X;
}

void bnSlider::moveKnob(float left) {
    m_knobLeft = left;
    Knob->move(int(std::lround(left / ui::kTwipsPerPixel)), Knob->y());
}

void bnSlider::resizeEvent(QResizeEvent* event) {
    Control::resizeEvent(event);
    layoutChildren();
}

void bnSlider::layoutChildren() {
    const int w = widthTwips();
    const int h = heightTwips();
    lblMouseTrack->setGeometry(rect());
    lblMouseTrack->raise();
    Knob->move(Knob->x(), ui::twipsToPixels((h - kKnobSize) / 2));
    const int barWidth = w - 2 * kBarLeft;
    // A control too narrow for the bar keeps the bar's last width.
    shpBar->setGeometry(ui::twipsToPixels(kBarLeft), ui::twipsToPixels((h - kBarHeight) / 2),
                        barWidth >= 0 ? ui::twipsToPixels(barWidth) : shpBar->width(),
                        ui::twipsToPixels(kBarHeight));
    lblBrivon->move(lblBrivon->x(), ui::twipsToPixels((h - 435) / 2));
}

namespace Brivon09_Slider {

bool DllRegisterServer() {
    registerControlClass(QLatin1String(bnSlider::kProgId),
                         [](QWidget* parent) -> Control* { return new bnSlider(parent); });
    return true;
}

bool DllUnregisterServer() {
    unregisterControlClass(QLatin1String(bnSlider::kProgId));
    return true;
}

ControlFactory DllGetClassObject(const QString& progId) {
    return progId == QLatin1String(bnSlider::kProgId) ? controlClass(progId) : ControlFactory();
}

bool DllCanUnloadNow() { return liveSliders == 0; }

}  // namespace Brivon09_Slider

}  // namespace brivon::controls
