#include "audio/bnStudioPlayer.h"

#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <cmath>
#include <limits>

#include "audio/BASS_BrivonEngine.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "platform/Clock.h"
#include "platform/StoredPath.h"
#include "platform/VbRuntime.h"
#include "platform/sound/UnderrunJournal.h"
#include "platform/ui/Conversions.h"

namespace brivon {

using sound::Engine;
using namespace StringManipulation;

namespace {

// Percent levels read back from a float attribute carry rounding noise.
constexpr double kLevelEpsilon = 0.001;

float round2(double value) { return static_cast<float>(vb::roundDecimal(value, 2)); }

// A single-precision number as text, to its seven significant digits.
QString singleText(float value) {
    return vb::numberText(QString::number(double(value), 'g', 7).toDouble());
}

QString errorCode() { return QString::number(Engine::lastError()); }

// How a player of an output number opens its files; the monitor's (4) are not measured.
std::uint32_t sourceFlags(qint16 outputNumber) {
    std::uint32_t flags = sound::kStreamDecode | sound::kUnicodeName;
    if (GenProperties.VBR && outputNumber != 4) flags |= sound::kStreamPrescan;
    return flags;
}

void setTextColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

}  // namespace

PlayerActivity* PlayerActivity::instance() {
    static PlayerActivity* activity = new PlayerActivity;  // lives as long as the program
    return activity;
}

bnStudioPlayer::bnStudioPlayer(QWidget* parent) : QWidget(parent) {
    setObjectName("bnStudioPlayer");
    setDesignFont(font());
    resize(ui::twipsToPixels(6000), ui::twipsToPixels(900));

    shpBackground = new QFrame(this);
    shpBackground->setObjectName("shpBackground");
    shpBackground->setAutoFillBackground(true);
    QPalette bg = shpBackground->palette();
    bg.setColor(QPalette::Window, QColor(32, 32, 32));
    shpBackground->setPalette(bg);

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        setTextColor(l, Qt::white);
        // White on the player's own dark face, whatever the host window's skin says.
        l->setProperty("Tag", QStringLiteral("NOCOLOR"));
        return l;
    };
    lblTime = label("lblTime");
    lblTime->installEventFilter(this);
    lblFileDisplay = label("lblFileDisplay");
    lblFileDisplay->installEventFilter(this);
    lblCurrentState = label("lblCurrentState");
    QFont small = lblCurrentState->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    lblCurrentState->setFont(small);
    lblFilename = label("lblFilename");
    lblCurrentPos = label("lblCurrentPos");
    // Diagnostic lines: kept current, not shown.
    lblFilename->hide();
    lblCurrentPos->hide();

    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName("Slider1");
    Slider1->setRange(0, 0);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new ui::EnhancedButton(caption, this);
        b->setObjectName(name);
        b->setBackColor(QColor(80, 80, 80));
        b->setForeColor(Qt::white);
        return b;
    };
    cmdPlay = button("cmdPlay", QStringLiteral("Play"));
    cmdStop = button("cmdStop", QStringLiteral("Stop"));
    cmdPause = button("cmdPause", QStringLiteral("Pause"));
    cmdPause->hide();  // no action of its own

    chkAutoplay = new QCheckBox(QStringLiteral("Autoplay"), this);
    chkAutoplay->setObjectName("chkAutoplay");
    QPalette cp = chkAutoplay->palette();
    cp.setColor(QPalette::WindowText, Qt::white);
    chkAutoplay->setPalette(cp);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The supervision runs every tenth of a second of programme time (the end of an item is
    // caught inside its last tenth).
    Timer1->setInterval(Clock::scaledInterval(100));

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(cmdPlay, &QAbstractButton::clicked, this, [this] { Play(); });
    connect(cmdStop, &QAbstractButton::clicked, this, [this] { cmdStop_Click(); });
    connect(Slider1, &QSlider::sliderPressed, this, [this] { Slider1_MouseDown(); });
    connect(Slider1, &QSlider::sliderMoved, this, [this] { Slider1_Scroll(); });
    connect(Slider1, &QSlider::sliderReleased, this, [this] { Slider1_MouseUp(); });
    connect(Engine::notifier(), &sound::Notifier::startFired, this, [this](sound::Handle h) {
        if (h != 0 && h == m_channel) {
            emit PlayerActivity::instance()->started();
            emit armedStartFired();
        }
    });
    layoutControls();
}

bnStudioPlayer::~bnStudioPlayer() {
    Timer1->stop();
    if (m_channel) Engine::freeSource(m_channel);
}

// ---------------------------------------------------------------- transport

void bnStudioPlayer::initSound(qint32 OutDevice, qint16 PlayerVersion,
                               const QString& PlayerInitializer) {
    (void)OutDevice;  // every output group sounds on the main card
    switch (PlayerVersion) {
        case 1:
        case 2:
            m_outputGroup = MixerStream2;
            break;
        case 3:
            m_outputGroup = MixerStream1;
            break;
        case 4:
            m_outputGroup = MixerStream3;
            break;
        default:
            break;
    }
    m_playerName = PlayerInitializer;
    lblTime->clear();
    m_outputNumber = PlayerVersion;
    if (PlayerVersion > 1) {
        chkAutoplay->setFixedWidth(1);
        chkAutoplay->setVisible(false);
    }
    showFileName(QString());
    m_supervising = true;
    if (m_channel) Timer1->start();
}

QVariant bnStudioPlayer::Pause() {
    m_armState = ArmState::None;
    if (m_channel) {
        // A paused player never starts by itself.
        if (Engine::isArmed(m_channel)) Engine::disarmStart(m_channel);
        Engine::mixerChannelFlags(m_channel, sound::kMixerChanPause, sound::kMixerChanPause);
    }
    return {};
}

QString bnStudioPlayer::Play() {
    if (!m_channel) {
        if (m_pendingFile.isEmpty()) return QString();
        setFilename(m_pendingFile);
        if (!m_channel) return "ERROR Loading File " + m_pendingFile;
        return Play();
    }
    setVolume(m_setVolume);
    FadingOut = false;
    m_endedAt = -1;
    m_armState = ArmState::None;
    bool started;
    if (PlayState() == 1) {
        started = Engine::mixerChannelFlags(m_channel, 0, sound::kMixerChanPause) != -1;
    } else if (m_outputGroup != 0 && Engine::mixerOf(m_channel) == m_outputGroup) {
        // Already in the mixer and not paused: it plays, which is what the caller asked for.
        started = Engine::mixerChannelFlags(m_channel, 0, sound::kMixerChanPause) != -1;
    } else {
        started = Engine::plug(m_outputGroup, m_channel, 0);
    }
    if (started) {
        emit PlayerActivity::instance()->started();
        return QStringLiteral("OK");
    }
    return "Error playing file: " + errorCode() + " of file " + FileNameOnly(m_loadedFile);
}

bool bnStudioPlayer::armStartAt(const bnStudioPlayer* reference, qint64 bytePos) {
    if (!m_channel && !m_pendingFile.isEmpty()) setFilename(m_pendingFile);
    if (!m_channel || !reference || !reference->m_channel) {
        disarm();
        return false;
    }
    if (PlayState() == 2) {
        // Started already (by hand or by an earlier arm): nothing is left to arm.
        disarm();
        return false;
    }
    setVolume(m_setVolume);
    FadingOut = false;
    m_armState = ArmState::None;
    if (!Engine::armStart(m_channel, reference->m_channel, bytePos)) return false;
    m_armState = ArmState::Waiting;
    m_armFile = m_loadedFile;
    return true;
}

bool bnStudioPlayer::disarm() {
    // A fired arm cannot be taken back: its item has sounded.
    settleArm();
    if (m_armState == ArmState::Waiting) m_armState = ArmState::None;
    return m_channel && Engine::disarmStart(m_channel);
}

bool bnStudioPlayer::isArmed() const { return m_channel && Engine::isArmed(m_channel); }

void bnStudioPlayer::settleArm() const {
    if (m_armState != ArmState::Waiting) return;
    if (!m_channel) {
        m_armState = ArmState::None;
        return;
    }
    if (Engine::isArmed(m_channel)) return;
    // The engine clears the paused-in-mixer flag as it fires the arm.
    const std::int64_t flags = Engine::mixerChannelFlags(m_channel, 0, 0);
    const bool paused = flags < 0 || (flags & sound::kMixerChanPause);
    m_armState = paused ? ArmState::None : ArmState::Fired;
}

QString bnStudioPlayer::armStartedFile() const {
    settleArm();
    return m_armState == ArmState::Fired ? m_armFile : QString();
}

void bnStudioPlayer::PleaseFadeOut(double OriginalSpeed, bool ForceThread) {
    (void)ForceThread;
    guarded(" @ bnStudioPlayer.PleaseFadeOut", [&] {
        if (!m_channel) return;
        double t = OriginalSpeed;
        if (t == 0) t = 0.3;
        // -1, anything above 5 s and any other negative time use the general mix speed.
        const int ms = (t > 0 && t <= 5) ? int(std::lround(t * 1000)) : int(GenProperties.MixSpeed);
        Engine::slideAttribute(m_channel, sound::kAttribVol, 0.0f, std::max(0, ms));
        FadingOut = true;
    });
}

QVariant bnStudioPlayer::StopPlay() {
    if (m_channel) {
        Pause();
        setCurrentPosition(0);
    }
    return {};
}

void bnStudioPlayer::UnloadFile() {
    m_armState = ArmState::None;
    if (m_channel) {
        Engine::freeSource(m_channel);
        m_channel = 0;
        SaveDEBUG("UNLOAD FILE on player");
    }
    m_loadedFile.clear();
    m_endedAt = -1;
    m_storedDuration = 0;
    m_storedPosition = 0;
    setSliderValue(0);
    FadingOut = false;
}

void bnStudioPlayer::ResetPlayerNonStop() {
    SaveDEBUG("Reset Player Called");
    if (m_channel) Engine::play(m_channel, true);  // refused for a decoding source; harmless
    setCurrentPosition(0);
}

void bnStudioPlayer::ReallyLoadFile() {
    setFilename(m_pendingFile);
    if (m_channel) Play();
}

void bnStudioPlayer::SetMonitorDefaultAutoplay() {
    chkAutoplay->setVisible(false);
    chkAutoplay->setChecked(true);
}

QList<QWidget*> bnStudioPlayer::Controls() const { return findChildren<QWidget*>(); }

// ---------------------------------------------------------------- properties

void bnStudioPlayer::setBedVolume(bool value) {
    m_bed = value;
    emit PropertyChanged("BedVolume");
}

float bnStudioPlayer::CurrentPosition() const {
    if (!m_channel) return -1;
    const std::int64_t bytes = Engine::position(m_channel, sound::kPosByte);
    if (bytes < 0) return -1;
    return round2(Engine::bytesToSeconds(m_channel, bytes));
}

void bnStudioPlayer::setCurrentPosition(float seconds) {
    m_storedPosition = seconds;
    SaveDEBUG("New_CurrentPosition=" + singleText(seconds));
    if (!m_channel) return;
    // A source that ran out while plugged in and unpaused would sound again from the new
    // position at once (the studio sets a later item's start cue on a player that keeps the
    // file): it is paused first, as the tick after its end would have, and starts when played.
    if (ranOutUnpaused()) {
        settleArm();  // before the pause, which would read as an arm that never fired
        Engine::mixerChannelFlags(m_channel, sound::kMixerChanPause, sound::kMixerChanPause);
    }
    Engine::setPosition(m_channel, Engine::secondsToBytes(m_channel, seconds), sound::kPosByte);
    emit PropertyChanged("CurrentPosition");
}

float bnStudioPlayer::Duration() const {
    if (!m_channel) return 0;
    const std::int64_t bytes = Engine::length(m_channel, sound::kPosByte);
    if (bytes < 0) return 0;
    return round2(Engine::bytesToSeconds(m_channel, bytes));
}

void bnStudioPlayer::setDuration(float seconds) {
    m_storedDuration = seconds;
    emit PropertyChanged("Duration");
}

QString bnStudioPlayer::filename() const { return m_channel ? m_loadedFile : QString(); }

void bnStudioPlayer::setFilename(const QString& path) {
    static constexpr char kHere[] = "in bnStudioPlayer.setFilename ";
    skipOnError(kHere, [&] {
        m_loadedFile.clear();
        // A file prepared for Play is no longer what this player plays once another is loaded:
        // kept, it would read as preloaded, and a switch to it would play the loaded one.
        if (m_pendingFile != path) m_pendingFile.clear();
        if (path.isEmpty()) UnloadFile();
        lblTime->setText(LangText("msgLoadingFile"));
        lblTime->repaint();
        const QString local = StoredPath::resolve(path);
        if (path.isEmpty() || !QFileInfo(local).isFile()) {
            // A missing file leaves no channel: the item before it must not play in its place.
            UnloadFile();
            m_loadedFile = LangText("msgFileNotFound");
            lblTime->setText(m_loadedFile);
        } else {
            UnloadFile();
            FadingOut = false;
            const sound::BusyScope busy(sound::BusyLane::Studio, "opening a file");
            const sound::Handle channel =
                Engine::createFileSource(local, sourceFlags(m_outputNumber));
            if (channel) {
                m_channel = channel;
                if (m_supervising && !Timer1->isActive()) Timer1->start();
                const float duration = Duration();
                SaveDEBUG("Player_Filename: " + path + " with length " + singleText(duration));
                setSliderMax(duration / 1000.0);
                m_loadedFile = path;
                Engine::plug(m_outputGroup, m_channel, sound::kMixerChanPause);
            } else {
                m_loadedFile = errorCode();
                SaveDEBUG("Player_Filename: " + m_loadedFile);
                lblTime->setText(LangText("lblErrorCannotLoad"));
            }
        }
    });
    emit PropertyChanged("Filename");
}

void bnStudioPlayer::OpenAhead(const QStringList& fileNames) {
    QStringList local;
    for (const QString& name : fileNames)
        if (!name.isEmpty()) local << StoredPath::resolve(name);
    Engine::openAhead(local, sourceFlags(1));
}

qint32 bnStudioPlayer::PlayState() {
    if (!m_channel) return 0;
    if (Engine::mixerChannelFlags(m_channel, 0, 0) == sound::kMixerChanPause) {
        lblCurrentState->setText("STREAM PAUSED");
        return 1;
    }
    const int code = Engine::activity(m_channel);
    switch (code) {
        case sound::kStopped:
            lblCurrentState->setText("STOPPED");
            return 0;
        case sound::kPlaying:
            lblCurrentState->setText("PLAYING");
            return 2;
        case sound::kStalled:
            lblCurrentState->setText("STALLED");
            return 2;
        case sound::kPaused:
            lblCurrentState->setText("PAUSED");
            return 1;
        default:
            lblCurrentState->setText("STATE:?? CODE: " + QString::number(code));
            return 0;
    }
}

void bnStudioPlayer::setPlayState(qint32 value) {
    (void)value;
    throw VbError(382, "bnStudioPlayer", "Set not supported at runtime");
}

void bnStudioPlayer::setVolume(qint32 value) {
    qint32 v = value;
    if (v == 0) v = GenProperties.DefaultVolume;
    if (v < 20) v = 20;
    m_setVolume = v;
    double level = v / 100.0;
    if (m_bed) level = level * GenProperties.SweeperMixVolume / 100.0;
    if (m_channel) Engine::slideAttribute(m_channel, sound::kAttribVol, float(level), 0);
    emit PropertyChanged("Volume");
}

void bnStudioPlayer::PreLoadFile(const QString& NewFileName) {
    // An empty name also forgets a file that was only prepared, so that Play finds nothing.
    if (filename() == NewFileName && (!NewFileName.isEmpty() || m_pendingFile.isEmpty())) return;
    StopPlay();
    if (NewFileName.isEmpty()) {
        UnloadFile();
        m_pendingFile.clear();
        lblTime->clear();
        showFileName(QString());
        setCurrentPosition(0);
        setSliderValue(0);
        Slider1->setEnabled(false);
        return;
    }
    if (!QFileInfo(StoredPath::resolve(NewFileName)).isFile()) {
        UnloadFile();
        m_loadedFile = QStringLiteral("FILE NOT FOUND");
        lblTime->setText(LangText("msgFileNotFound"));
        showFileName(QString());
        setCurrentPosition(0);
        m_pendingFile.clear();
        setSliderValue(0);
        Slider1->setEnabled(false);
        return;
    }
    UnloadFile();
    setVolume(100);
    m_pendingFile = NewFileName;
    setCurrentPosition(0);
    lblTime->clear();
    showFileName(m_outputNumber == 2 ? QString() : FileNameOnly(NewFileName));
    if (chkAutoplay->isChecked()) Play();
    Slider1->setEnabled(true);
}

// ---------------------------------------------------------------- supervision

void bnStudioPlayer::Timer1_Timer() {
    if (!m_channel) {
        // Nothing loaded, nothing to supervise: the next load starts the tick again.
        Timer1->stop();
        return;
    }
    const qint32 state = PlayState();
    if (state != 1 && state != 2) {
        // A source that ran out while plugged in and unpaused has reached its end between two
        // ticks: end it as the tick inside its last tenth of a second would have.
        if (state == 0 && ranOutUnpaused()) endItem();
        return;
    }
    const float p = CurrentPosition();
    const float d = Duration();
    float attr = 0;
    Engine::attribute(m_channel, sound::kAttribVol, &attr);
    const double vol = double(attr) * 100.0;

    setSliderValue(p / 1000.0);
    lblFilename->setText("CURPOS:" + singleText(p) + " CURDUR:" + singleText(d));
    // SecondsToTime2 shows the rounded whole seconds, as hh:nn:ss past 3599: the text is made
    // again only when those move or something else wrote the label.
    const auto shownSeconds = [](float v) -> qint64 {
        const auto n = vb::CLng(double(v));
        return n ? qint64(*n) * 2 + (double(v) > 3599 ? 1 : 0) : std::numeric_limits<qint64>::min();
    };
    const std::pair<qint64, qint64> timeKey{shownSeconds(p), shownSeconds(d)};
    if (timeKey != m_timeTextKey || lblTime->text() != m_timeText) {
        m_timeText = SecondsToTime2(p) + "/" + SecondsToTime2(d);
        m_timeTextKey = timeKey;
    }
    lblTime->setText(m_timeText);

    if (state == 2 && p > d - 0.1f) {
        endItem();
        return;
    }
    if (std::fabs(vol) < kLevelEpsilon && FadingOut) {
        // An item its arm started has been heard, whoever faded it: that stays known.
        settleArm();
        if (m_outputNumber > 2) {
            const ArmState arm = m_armState;
            UnloadFile();
            m_armState = arm;
            return;
        }
        Pause();
    }
    const bool sliding = Engine::isSliding(m_channel, sound::kAttribVol);
    const double bedLevel = GenProperties.SweeperMixVolume / 100.0 * m_setVolume;
    if (bedLevel < vol - kLevelEpsilon && m_bed && !FadingOut && !sliding) {
        Engine::slideAttribute(m_channel, sound::kAttribVol, float(bedLevel / 100.0),
                               std::max<int>(0, GenProperties.SweeperMixSpeed));
    } else if (vol < m_setVolume - kLevelEpsilon && !m_bed && !FadingOut && !sliding) {
        Engine::slideAttribute(m_channel, sound::kAttribVol, float(m_setVolume / 100.0),
                               std::max<int>(0, GenProperties.SweeperMixSpeed));
    }
    lblCurrentPos->setText("NewVolume:0, m_Volume:" + QString::number(m_setVolume) +
                           "  Bed: " + (m_bed ? "True" : "False"));
}

bool bnStudioPlayer::ranOutUnpaused() const {
    return m_channel && Engine::activity(m_channel) == sound::kStopped &&
           Engine::mixerOf(m_channel) != 0 &&
           !(Engine::mixerChannelFlags(m_channel, 0, 0) & sound::kMixerChanPause);
}

void bnStudioPlayer::endItem() {
    const float p = CurrentPosition();
    const float d = Duration();
    m_endedAt = p;
    if (p == d)
        SaveDEBUG("KATI GINETAI EDW:: CURPOS:" + singleText(p) + "  ENW CURDUR EINAI " +
                  singleText(d));
    // An item its arm started has been heard, whoever lets it go now.
    settleArm();
    const ArmState arm = m_armState;
    if (m_outputNumber > 2)
        UnloadFile();
    else
        Pause();
    m_armState = arm;
    // Where it ended stays known after the unload: the studio tells an item that ended well short
    // of its mix point (a file cut after it was opened) also when this tick let it go first.
    m_endedAt = p;
    SaveDEBUG("CURPOS = CURDUR SO UNLOADED FILE");
}

// ---------------------------------------------------------------- own controls

double bnStudioPlayer::sliderValue() const { return Slider1->value() / 1e6; }
void bnStudioPlayer::setSliderValue(double value) {
    Slider1->setValue(int(std::clamp<double>(std::lround(value * 1e6), 0, 2e9)));
}
void bnStudioPlayer::setSliderMax(double value) {
    Slider1->setMaximum(int(std::clamp<double>(std::lround(value * 1e6), 0, 2e9)));
}

void bnStudioPlayer::cmdStop_Click() {
    if (PlayState() == 2)
        Pause();
    else
        StopPlay();
}

void bnStudioPlayer::Slider1_MouseDown() {
    Timer1->stop();
    setTextColor(lblTime, QColor(150, 150, 150));
}

void bnStudioPlayer::Slider1_Scroll() {
    if (!Timer1->isActive()) lblTime->setText(SecondsToTime2(sliderValue() * 1000));
}

void bnStudioPlayer::Slider1_MouseUp() {
    Timer1->start();
    setTextColor(lblTime, Qt::white);
    const float target = float(sliderValue() * 1000);
    if (!m_channel) {
        Play();
        setCurrentPosition(target);
        if (PlayState() != 2) Play();
    } else {
        setCurrentPosition(target);
        Play();
    }
}

void bnStudioPlayer::lblTime_Click() {
    const int inside = ui::twipsToPixels(100);
    // Widths are set, not fixed: a fixed width outlived the next layout and ran the file's
    // name over the Autoplay box when the player narrowed.
    if (lblTime->text().isEmpty()) {
        lblTime->resize(1, lblTime->height());
        lblFileDisplay->move(ui::twipsToPixels(1530), lblFileDisplay->y());
        lblFileDisplay->resize(std::max(1, chkAutoplay->x() - inside - lblFileDisplay->x()),
                               lblFileDisplay->height());
    } else if (lblTime->width() > m_timeWidth) {
        m_timeWidth = lblTime->width();
        lblFileDisplay->move(lblTime->x() + m_timeWidth + ui::twipsToPixels(1600),
                             lblFileDisplay->y());
        lblFileDisplay->resize(
            std::max(1, chkAutoplay->x() - ui::twipsToPixels(50) - lblFileDisplay->x()),
            lblFileDisplay->height());
    }
}

void bnStudioPlayer::showFileName(const QString& name) {
    m_fileName = name;
    fitFileName();
}

void bnStudioPlayer::fitFileName() {
    const QString shown = lblFileDisplay->fontMetrics().elidedText(m_fileName, Qt::ElideMiddle,
                                                                   lblFileDisplay->width());
    lblFileDisplay->setText(shown);
    lblFileDisplay->setToolTip(shown == m_fileName ? QString() : m_fileName);
}

bool bnStudioPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblTime && event->type() == QEvent::MouseButtonPress) lblTime_Click();
    if (watched == lblFileDisplay &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fitFileName();
    return QWidget::eventFilter(watched, event);
}

void bnStudioPlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void bnStudioPlayer::layoutControls() {
    const int w = width();
    const int h = height();
    const int row = std::max(16, h / 3);
    shpBackground->setGeometry(0, 0, w, h);
    const int autoWidth = chkAutoplay->isHidden() ? 1 : chkAutoplay->sizeHint().width();
    chkAutoplay->setGeometry(w - ui::twipsToPixels(100) - autoWidth, 0, autoWidth, row);
    lblTime->setGeometry(4, 0, ui::twipsToPixels(1450), row);
    const int fileLeft = lblTime->x() + lblTime->width() + 4;
    lblFileDisplay->setGeometry(
        fileLeft, 0, std::max(1, chkAutoplay->x() - ui::twipsToPixels(50) - fileLeft), row);
    Slider1->setGeometry(4, row, std::max(1, w - 8), row);
    const int bw = ui::twipsToPixels(900);
    cmdPlay->setGeometry(4, 2 * row, bw, h - 2 * row - 2);
    cmdStop->setGeometry(8 + bw, 2 * row, bw, h - 2 * row - 2);
    cmdPause->setGeometry(12 + 2 * bw, 2 * row, bw, h - 2 * row - 2);
    lblCurrentState->setGeometry(16 + 2 * bw, 2 * row, std::max(1, w - 20 - 2 * bw),
                                 h - 2 * row - 2);
    lblFilename->setGeometry(0, 0, 1, 1);
    lblCurrentPos->setGeometry(0, 0, 1, 1);
}

}  // namespace brivon
