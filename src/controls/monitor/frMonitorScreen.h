#pragma once
// The small monitor control: a preview player for one audio file with a Play/Stop button, the
// slider control as its position bar (seeking on release), and the elapsed time as "MM:SS".
// The button's caption mirrors the player ("Stop" while it plays) and decides what a press
// does. UI thread only.

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "controls/Control.h"
#include "controls/monitor/MonitorPlayer.h"
#include "controls/slider/bnSlider.h"

namespace brivon::controls {

class frMonitorScreen : public Control {
    Q_OBJECT
public:
    static constexpr char kProgId[] = "Brivon08_SmallMonitor.frMonitorScreen";
    static constexpr quint32 kDesignPlayColor = 0x00FF8080;
    static constexpr quint32 kPlayingColor = 0x00C0C0FF;
    static constexpr quint32 kStoppedColor = 0x00FFC0C0;

    // Raises VbError when the slider library offers no slider.
    explicit frMonitorScreen(QWidget* parent = nullptr);
    ~frMonitorScreen() override;

    bool Enabled() const { return m_enabled; }  // kept for the host only
    void setEnabledProperty(bool enabled);
    void Refresh();
    QString FileName() const { return MM->FileName(); }
    // Stops, lets go of the old file, selects the new one and prepares it (even when it is the
    // same name); a failing step is skipped.
    void setFileName(const QString& name);
    void Play();      // stop, then play; failures skipped
    void StopPlay();  // a failure goes to the caller
    qint32 DeviceID() const { return MM->DeviceID(); }
    void setDeviceID(qint32 device);
    qint32 NumBuffers() const { return MM->NumBuffers(); }
    void setNumBuffers(qint32 count);
    qint32 BufferSize() const { return MM->BufferSize(); }
    void setBufferSize(qint32 bytes);  // a failure goes to the caller

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) override;

    // The position shown: whole seconds as "MM:SS" (hours dropped).
    static QString TimeText(qint64 ms);
    void Timer1_Timer();
    bool dragging() const { return m_dragging; }

    bnSlider* Slider1;
    QPushButton* cmdMonPlay;
    QLabel* lblTime;
    MonitorPlayer* MM;
    QTimer* Timer1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdMonPlay_MouseDown();
    void MM_Started();
    void MM_Stopped();
    void Slider1_MouseUp();
    void setButtonColor(quint32 color);

    bool m_enabled = false;
    bool m_dragging = false;
};

// The library's registration entry points; registering it registers the slider library it
// builds on as well.
namespace Brivon08_SmallMonitor {
bool DllRegisterServer();
bool DllUnregisterServer();
ControlFactory DllGetClassObject(const QString& progId);
bool DllCanUnloadNow();
}  // namespace Brivon08_SmallMonitor

}  // namespace brivon::controls
