#pragma once
// The slider control: a grey bar with a knob that the left mouse button drags, and a numeric
// Value between Min and Max that the host reads and writes. The knob's left edge (in twips) is
// the only record of a dragged value: reading Value derives it from there, and a drag writes
// nothing, so a host that follows the user reads Value on MouseUp. Mouse coordinates are twips
// (15 to a pixel) relative to the control. UI thread only.

#include <QLabel>
#include <QVariant>

#include "controls/Control.h"

namespace brivon::controls {

class bnSlider : public Control {
    Q_OBJECT
public:
    static constexpr char kProgId[] = "Brivon09_Slider.bnSlider";
    // Twips of the design.
    static constexpr int kDesignWidth = 2640;
    static constexpr int kDesignHeight = 555;
    static constexpr int kBarLeft = 120;
    static constexpr int kBarHeight = 105;
    static constexpr int kKnobSize = 480;
    static constexpr int kGripOffset = 230;  // pointer X - knob left edge while dragging
    static constexpr int kRightMargin = 200;
    static constexpr int kTravelMargin = 430;  // width - travel

    explicit bnSlider(QWidget* parent = nullptr);
    ~bnSlider() override;

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    bool Enabled() const { return !testAttribute(Qt::WA_Disabled); }
    void setEnabledProperty(bool enabled);
    // The value at the knob: Min + knob left / travel x (Max - Min), not rounded. A control too
    // narrow for any travel reads Min. Raises VbError 13 when Min or Max is not a number.
    double Value() const;
    // Clamps to Max, then to Min (so a Min above Max wins), stores and moves the knob there.
    void setValue(const QVariant& value);
    QVariant Min() const { return m_min; }
    void setMin(const QVariant& value);  // the knob stays
    QVariant Max() const { return m_max; }
    void setMax(const QVariant& value);  // the knob stays

    // The last value written through Value or read from the bag (what a save keeps).
    QVariant storedValue() const { return m_stored; }
    // The knob's left edge and its travel T = width - 430, in twips.
    float knobLeft() const { return m_knobLeft; }
    int travel() const { return widthTwips() - kTravelMargin; }

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) override;

    // The mouse area's events, with twips coordinates (tests drive these as the mouse does).
    // Button and Shift are the platform masks: left 1, right 2, middle 4; Shift 1, Ctrl 2, Alt 4.
    void mouseAreaDown(int Button, int Shift, float X, float Y);
    void mouseAreaMove(int Button, int Shift, float X, float Y);
    void mouseAreaUp(int Button, int Shift, float X, float Y);
    void mouseAreaClick();

    QWidget* lblMouseTrack;
    QWidget* shpBar;
    QLabel* Knob;
    QLabel* lblBrivon;

signals:
    void Click();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int widthTwips() const;
    int heightTwips() const;
    void layoutChildren();
    void applyBackColor(quint32 color);
    void moveKnob(float left);
    // X limited to the knob's travel, and the knob moved to put its grip under it.
    float dragKnobTo(float X);

    quint32 m_backColor = 0;
    QVariant m_stored;
    QVariant m_min;
    QVariant m_max;
    float m_knobLeft = 0;
};

// The library's registration entry points.
namespace Brivon09_Slider {
bool DllRegisterServer();
bool DllUnregisterServer();
ControlFactory DllGetClassObject(const QString& progId);
bool DllCanUnloadNow();
}  // namespace Brivon09_Slider

}  // namespace brivon::controls
