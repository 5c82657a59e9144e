/*
 * Joins a play button, a position slider and a time label to one MonitorPlayer and keeps the
 * player's settings in the host's property bag. The player's Started and Stopped signals set the
 * button's caption and colour, and that caption is in turn read as the playing state. A timer
 * copies the position to the slider and label twice a second, except while the user drags the
 * slider; releasing it moves the player there. Most player calls run one by one under skipOnError,
 * so a failing step does not keep the later ones from running. The functions at the end register
 * the control class by name.
 */
#include "controls/monitor/frMonitorScreen.h"

#include <QMouseEvent>

#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/VbError.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"

namespace brivon::controls {

namespace {

constexpr char kLibrary[] = "Brivon08_SmallMonitor";
constexpr int kDesignWidth = 3525;
constexpr int kDesignHeight = 885;
constexpr int kLabelWidth = 1125;
// Backs DllCanUnloadNow; changed only by the constructor and destructor.
int liveMonitors = 0;

// Builds the place text for error handling, for example "in
// Brivon08_SmallMonitor.frMonitorScreen.Play " with the closing blank.
QString here(const char* procedure) {
    return QStringLiteral("in %1.frMonitorScreen.%2 ")
        .arg(QLatin1String(kLibrary), QLatin1String(procedure));
}

void setColors(QWidget* w, QPalette::ColorRole role, quint32 color) {
    QPalette p = w->palette();
    p.setColor(role, ui::colorFromOle(color));
    w->setPalette(p);
}

}  // namespace

frMonitorScreen::frMonitorScreen(QWidget* parent) : Control(parent) {
    setAutoFillBackground(true);
    setColors(this, QPalette::Window, 0x00000000);
    // The slider comes from its own library, created by name as a host would, at its defaults.
    const PropertyBag designed;
    // The empty bag is passed by address, so the slider takes its ReadProperties path and not
    // InitProperties. Its class must be registered by then, which DllRegisterServer below sees to.
    Slider1 = CreateControlAs<bnSlider>(QLatin1String(bnSlider::kProgId), this, &designed);
    if (!Slider1)
        throw VbError(429, QLatin1String(kLibrary),
                      QStringLiteral("The slider control \"%1\" is not available")
                          .arg(QLatin1String(bnSlider::kProgId)));
    // Counted only after the slider exists: a constructor that throws never reaches the
    // destructor, and the count would stay one too high.
    ++liveMonitors;
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setGeometry(ui::twipsToPixels(QRect(0, 30, 2355, 375)));

    cmdMonPlay = new QPushButton(QStringLiteral("Play"), this);
    cmdMonPlay->setObjectName(QStringLiteral("cmdMonPlay"));
    cmdMonPlay->setFont(ui::mappedFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    cmdMonPlay->setGeometry(ui::twipsToPixels(QRect(120, 450, 1125, 345)));
    cmdMonPlay->setFocusPolicy(Qt::NoFocus);
    setButtonColor(kDesignPlayColor);
    // The button works through mouse presses caught in eventFilter; its clicked signal is not
    // connected.
    cmdMonPlay->installEventFilter(this);

    lblTime = new QLabel(QStringLiteral("00:00"), this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblTime->setFont(ui::mappedFont(QStringLiteral("Verdana"), 12, true));
    lblTime->setAutoFillBackground(true);
    setColors(lblTime, QPalette::Window, 0x00000000);
    setColors(lblTime, QPalette::WindowText, 0x0000FF00);
    lblTime->setGeometry(ui::twipsToPixels(QRect(0, 480, kLabelWidth, 315)));

    MM = new MonitorPlayer(this);
    MM->setObjectName(QStringLiteral("MM"));
    connect(MM, &MonitorPlayer::Started, this, &frMonitorScreen::MM_Started);
    connect(MM, &MonitorPlayer::Stopped, this, &frMonitorScreen::MM_Stopped);
    // Holds the timer off from the press until Slider1_MouseUp has finished.
    connect(Slider1, &bnSlider::MouseDown, this, [this] { m_dragging = true; });
    connect(Slider1, &bnSlider::MouseUp, this, &frMonitorScreen::Slider1_MouseUp);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Runs while nothing plays as well, so a position set at rest also shows up.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frMonitorScreen::Timer1_Timer);
    Timer1->start();

    // resizeEvent uses the slider and the label, so the size is set after both have been created.
    resize(ui::twipsToPixels(QSize(kDesignWidth, kDesignHeight)));
}

frMonitorScreen::~frMonitorScreen() { --liveMonitors; }

void frMonitorScreen::setButtonColor(quint32 color) {
    setColors(cmdMonPlay, QPalette::Button, color);
}

void frMonitorScreen::setEnabledProperty(bool enabled) {
    // Only the persisted flag changes; the widget's own enabled state is not touched here.
    m_enabled = enabled;
    PropertyChanged(QStringLiteral("Enabled"));
}

void frMonitorScreen::Refresh() { update(); }

void frMonitorScreen::setFileName(const QString& name) {
    const QString at = here("FileName");
    // Stop comes while the old file is still selected, because selecting another closes the source
    // without a Stopped signal and the button would keep its "Stop" caption.
    skipOnError(at, [&] { MM->Stop(); });
    skipOnError(at, [&] { MM->setFileName(QString()); });
    skipOnError(at, [&] {
        if (!MM->FileName().isEmpty())
            ShowMessageBox(QStringLiteral("Internal Error"), QLatin1String(kLibrary),
                           MsgIcon::None);
    });
    skipOnError(at, [&] { MM->setFileName(name); });
    skipOnError(at, [&] { MM->Stop(); });
    // Opens the file now, so that its length is known before the first play. With an empty name
    // this does nothing.
    skipOnError(at, [&] { MM->AfterNewFile(); });
    PropertyChanged(QStringLiteral("FileName"));
}

void frMonitorScreen::Play() {
    const QString at = here("Play");
    // Stopping keeps the position, so a file that was already running carries on from where it
    // was.
    skipOnError(at, [&] { MM->Stop(); });
    skipOnError(at, [&] { MM->Play(); });
}

// Unlike in Play, an engine error goes on to the caller.
void frMonitorScreen::StopPlay() { MM->Stop(); }

void frMonitorScreen::setDeviceID(qint32 device) {
    // PropertyChanged follows even when the player refuses the value; the host then saves the
    // earlier one that the player still holds.
    skipOnError(here("DeviceID"), [&] { MM->setDeviceID(device); });
    PropertyChanged(QStringLiteral("DeviceID"));
}

void frMonitorScreen::setNumBuffers(qint32 count) {
    skipOnError(here("NumBuffers"), [&] { MM->setNumBuffers(count); });
    PropertyChanged(QStringLiteral("NumBuffers"));
}

void frMonitorScreen::setBufferSize(qint32 bytes) {
    // Not wrapped: a size of zero or less raises VbError to the caller, and no change is
    // announced.
    MM->setBufferSize(bytes);
    PropertyChanged(QStringLiteral("BufferSize"));
}

void frMonitorScreen::ReadProperties(const PropertyBag& b) {
    const QString at = here("ReadProperties");
    // The defaults in this method must match those in WriteProperties. An entry equal to its
    // default is not stored, so with a different default here a saved buffer count of 50 would
    // come back as another number.
    m_enabled = bag::readBool(b, QStringLiteral("Enabled"), false);
    // The kept file is selected as it stands, without the stop and open steps.
    const QString file = bag::readString(b, QStringLiteral("FileName"), QString());
    skipOnError(at, [&] { MM->setFileName(file); });
    const qint32 device = bag::readLong(b, QStringLiteral("DeviceID"), 0);
    skipOnError(at, [&] { MM->setDeviceID(device); });
    const qint32 buffers = bag::readLong(b, QStringLiteral("NumBuffers"), 50);
    skipOnError(at, [&] { MM->setNumBuffers(buffers); });
    const qint32 size = bag::readLong(b, QStringLiteral("BufferSize"), 4096);
    skipOnError(at, [&] { MM->setBufferSize(size); });
}

void frMonitorScreen::WriteProperties(PropertyBag& b) {
    bag::write(b, QStringLiteral("Enabled"), m_enabled, false);
    // File, device and buffer values are read from the player, which holds the only copy; Enabled
    // is kept in this class.
    bag::write(b, QStringLiteral("FileName"), MM->FileName(), QString());
    bag::write(b, QStringLiteral("DeviceID"), MM->DeviceID(), 0);
    bag::write(b, QStringLiteral("NumBuffers"), MM->NumBuffers(), 50);
    bag::write(b, QStringLiteral("BufferSize"), MM->BufferSize(), 4096);
}

QString frMonitorScreen::TimeText(qint64 ms) {
    // Whole seconds, with halves going to the even neighbour: 2500 ms shows 00:02 and 3500 ms
    // shows 00:04.
    const qint64 seconds = qint64(vb::roundHalfEven(double(ms) / 1000.0));
    // The second modulo brings negative values into the day: -1 becomes 86399.
    const qint64 s = ((seconds % 86400) + 86400) % 86400;  // a time of day, as "HH:MM:SS" is
    const QString full = QStringLiteral("%1:%2:%3")
                             .arg(s / 3600, 2, 10, QLatin1Char('0'))
                             .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(s % 60, 2, 10, QLatin1Char('0'));
    // Cuts off the hours and their colon, so the label starts over each hour: 3725000 ms is
    // 01:02:05 and shows as 02:05.
    return full.mid(3);
}

void frMonitorScreen::Timer1_Timer() {
    // Moving the slider now would pull it away from under the user's mouse.
    if (m_dragging) return;
    guarded(here("Timer1_Timer"), [&] {
        const qint32 position = MM->Position();
        // The slider counts in seconds with fractions, so 1500 ms becomes 1.5. MM_Started sets its
        // maximum in the same unit.
        Slider1->setValue(position / 1000.0);
        lblTime->setText(TimeText(position));
    });
}

bool frMonitorScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdMonPlay && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        cmdMonPlay_MouseDown();
    // The press is passed on, so the button still reacts to it as usual.
    return Control::eventFilter(watched, event);
}

void frMonitorScreen::cmdMonPlay_MouseDown() {
    try {
        // The caption is the state that is tested, here and in Slider1_MouseUp. Its text must stay
        // the same as what MM_Started and MM_Stopped set.
        if (cmdMonPlay->text() == QLatin1String("Play"))
            MM->Play();
        else
            MM->Stop();
    } catch (const VbError& e) {
        ShowMessageBox(e.description, QStringLiteral("Internal Problem"), MsgIcon::Information);
        skipOnError(here("cmdMonPlay_MouseDown"), [&] { MM->Stop(); });
    }
}

void frMonitorScreen::MM_Started() {
    // The player opens the file before it emits Started, so the length is available: 90500 ms
    // gives a maximum of 90.5.
    guarded(here("MM_Started"), [&] { Slider1->setMax(MM->Length() / 1000.0); });
    cmdMonPlay->setText(QStringLiteral("Stop"));
    setButtonColor(kPlayingColor);
}

void frMonitorScreen::MM_Stopped() {
    cmdMonPlay->setText(QStringLiteral("Play"));
    setButtonColor(kStoppedColor);
}

void frMonitorScreen::Slider1_MouseUp() {
    const QString at = here("Slider1_MouseUp");
    bool wasPlaying = false;
    // Read before the stop, because Stopped is handled at once and turns the caption back to
    // "Play".
    skipOnError(at, [&] { wasPlaying = cmdMonPlay->text() == QLatin1String("Stop"); });
    skipOnError(at, [&] { MM->Stop(); });
    // Seconds go back to milliseconds, 12.345 to 12345. Without an open file the player remembers
    // the value until it opens one.
    skipOnError(at, [&] { MM->setPosition(qint32(std::llround(Slider1->Value() * 1000.0))); });
    skipOnError(at, [&] {
        if (wasPlaying) MM->Play();
    });
    // Cleared last, so that no timer tick can put the slider back to the old position before the
    // player has moved.
    m_dragging = false;
}

void frMonitorScreen::resizeEvent(QResizeEvent* event) {
    Control::resizeEvent(event);
    const int w = ui::pixelsToTwips(width());
    // The slider takes the width less 80 twips, so 3525 gives 3445. A control narrower than 80
    // twips leaves it as it was, as the width would be negative.
    if (w - 80 >= 0) Slider1->resize(ui::twipsToPixels(w - 80), Slider1->height());
    // Keeps the time label against the right edge.
    lblTime->move(width() - lblTime->width(), lblTime->y());
}

namespace Brivon08_SmallMonitor {

bool DllRegisterServer() {
    // The slider class is registered first, since each monitor creates one by name in its
    // constructor.
    Brivon09_Slider::DllRegisterServer();
    registerControlClass(QLatin1String(frMonitorScreen::kProgId),
                         [](QWidget* parent) -> Control* { return new frMonitorScreen(parent); });
    return true;
}

bool DllUnregisterServer() {
    // Removes only the monitor's class; the slider's registration stays.
    unregisterControlClass(QLatin1String(frMonitorScreen::kProgId));
    return true;
}

ControlFactory DllGetClassObject(const QString& progId) {
    // Any other name gives an empty factory, even if another library has registered it. The
    // monitor's own name does too while it is not registered.
    return progId == QLatin1String(frMonitorScreen::kProgId) ? controlClass(progId)
                                                             : ControlFactory();
}

// True once each fully constructed monitor has been destroyed.
bool DllCanUnloadNow() { return liveMonitors == 0; }

}  // namespace Brivon08_SmallMonitor

}  // namespace brivon::controls
