#include "audio/ctlGraphBars.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>
#include <iterator>

#include "audio/BASS_BrivonEngine.h"
#include "audio/bnStudioPlayer.h"

namespace brivon {

namespace {
constexpr int kBarLeft = 2;
constexpr int kBarHeight = 6;
constexpr int kBarGap = 2;
constexpr int kRightMargin = 2;  // 30 twips
}  // namespace

ctlGraphBars::ctlGraphBars(QWidget* parent) : QWidget(parent) {
    setObjectName("ctlGraphBars");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(200, 200, 200));
    setPalette(pal);
    // Green to yellow at three quarters, red at full scale.
    QLinearGradient meterGradient(0, 0, 1, 0);
    meterGradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    meterGradient.setColorAt(0, QColor(0x00, 0xc0, 0x00));
    meterGradient.setColorAt(0.75, QColor(0xe0, 0xe0, 0x00));
    meterGradient.setColorAt(1, QColor(0xe0, 0x00, 0x00));
    for (int i = 0; i < 4; ++i) {
        PB[i] = new ui::LevelBar(this);
        PB[i]->setObjectName(QString("PB(%1)").arg(i));
        PB[i]->setRange(0, 100);
        PB[i]->setValue(0);
        PB[i]->setTrackColor(QColor(0x20, 0x20, 0x20));
        PB[i]->setChunkBrush(meterGradient);
    }
    const char* captions[5] = {"-", "-50", "-15", "-6", "0"};
    QFont small = font();
    small.setPointSize(6);
    for (int i = 0; i < 5; ++i) {
        lblDB[i] = new QLabel(captions[i], this);
        lblDB[i]->setObjectName(QString("lblDB(%1)").arg(i));
        lblDB[i]->setFont(small);
        lblDB[i]->adjustSize();
    }
    for (int i = 0; i < 4; ++i) {
        shgrammi[i] = new QFrame(this);
        shgrammi[i]->setObjectName(QString("shgrammi(%1)").arg(i));
        shgrammi[i]->setStyleSheet("background: #606060;");
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(15);
    connect(Timer1, &QTimer::timeout, this, &ctlGraphBars::tick);
    // Bars resting at silence look again when a player starts.
    connect(PlayerActivity::instance(), &PlayerActivity::started, this, [this] { wake(); });
    resize(200, 4 * (kBarHeight + kBarGap) + 12);
    layoutBars();
}

float ctlGraphBars::readLevel(unsigned handle, int channel) {
    std::uint32_t level = sound::Engine::level(handle);
    if (level == 0xFFFFFFFFu) {
        sound::Engine::lastError();  // read and not used
        level = 0;                   // a failed read is silence, not full scale
    }
    return std::min(100.0f, float(channel == 0 ? level & 0xFFFF : level >> 16) / 327.68f);
}

void ctlGraphBars::readGroup(unsigned handle, int first, float& left, float& right) {
    const float values[2] = {readLevel(handle, 0), readLevel(handle, 1)};
    for (int c = 0; c < 2; ++c) {
        m_readLevels[first + c] = values[c];
        float& shown = ShownLevels[first + c];
        if (values[c] > shown) {
            shown = values[c];
        } else {
            shown -= 1.0f;
            if (shown < 0) shown = 0;
        }
    }
    left = ShownLevels[first];
    right = ShownLevels[first + 1];
}

void ctlGraphBars::GetSoundSystem2Levels(float& left, float& right) {
    readGroup(MixerStream2, 0, left, right);
}

void ctlGraphBars::GetSoundSystem3Levels(float& left, float& right) {
    readGroup(MixerStream3, 2, left, right);
}

void ctlGraphBars::UpdateVumeters() {
    float before[4];
    std::copy(std::begin(ShownLevels), std::end(ShownLevels), before);
    float left = 0, right = 0;
    GetSoundSystem2Levels(left, right);
    PB[0]->setValue(int(left));
    PB[1]->setValue(int(right));
    // The events let through here may close the window that holds the meters (a restart).
    const QPointer<ctlGraphBars> alive(this);
    QCoreApplication::processEvents();
    if (!alive) return;
    GetSoundSystem3Levels(left, right);
    PB[2]->setValue(int(left));
    PB[3]->setValue(int(right));
    // The bars show the level as it is and it stays so (silence included): nothing changes until
    // the level does; a player starting or the studio's own meters moving wake them (wake()).
    if (Timer1->isActive() && std::equal(std::begin(before), std::end(before),
                                         std::begin(ShownLevels)) &&
        std::equal(std::begin(ShownLevels), std::end(ShownLevels), std::begin(m_readLevels))) {
        Timer1->stop();
        m_resting = true;
    }
}

bool ctlGraphBars::offScreen() const {
    // Hidden by its window, or on a window that is: bars never shown or hidden tick as made.
    return testAttribute(Qt::WA_WState_ExplicitShowHide) && !isVisible();
}

void ctlGraphBars::tick() {
    if (!offScreen()) {
        UpdateVumeters();
        return;
    }
    // Nothing of the bars is on screen: emptied, they wait to be shown.
    Timer1->stop();
    m_resting = true;
    for (int i = 0; i < 4; ++i) {
        ShownLevels[i] = 0;
        PB[i]->setValue(0);
    }
}

void ctlGraphBars::InitVUMeter() {
    m_resting = false;
    Timer1->start();
}

void ctlGraphBars::wake() {
    if (!m_resting) return;
    m_resting = false;
    Timer1->start();
}

void ctlGraphBars::wakeIfLevelsMove() {
    if (!m_resting || offScreen()) return;
    // A tick raises a bar to a higher level and lowers any other bar that shows something.
    const unsigned groups[2] = {MixerStream2, MixerStream3};
    for (int i = 0; i < 4; ++i)
        if (ShownLevels[i] > 0 || readLevel(groups[i / 2], i % 2) > ShownLevels[i]) {
            wake();
            return;
        }
}

void ctlGraphBars::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    wake();
}

void ctlGraphBars::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBars();
}

void ctlGraphBars::layoutBars() {
    const int w = std::max(1, contentsRect().width() - kBarLeft - kRightMargin);
    for (int i = 0; i < 4; ++i)
        PB[i]->setGeometry(kBarLeft, 1 + i * (kBarHeight + kBarGap), w, kBarHeight);
    const int captionTop = 1 + 4 * (kBarHeight + kBarGap);
    lblDB[0]->move(kBarLeft, captionTop);
    for (int i = 1; i <= 3; ++i)
        lblDB[i]->move(kBarLeft + w * i / 4 - lblDB[i]->width() / 2, captionTop);
    lblDB[4]->move(kBarLeft + w - lblDB[4]->width(), captionTop);
    const int eighths[4] = {7, 5, 3, 1};
    for (int i = 0; i < 4; ++i)
        shgrammi[i]->setGeometry(kBarLeft + w * eighths[i] / 8, captionTop - 1, 1, 3);
}

}  // namespace brivon
