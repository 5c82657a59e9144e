/*
 * Keeps a line input or a network stream plugged into a mixer and slides it between silence and
 * full volume. A line is opened on the spot; a stream is opened on a connecting thread whose
 * queued call delivers the channel later. The 500 ms tick measures the channel, sets the lamps and
 * AudioPresent, and completes a pending disconnection; the 1 s tick reads AudioPresent and reopens
 * a silent stream. m_channel ties these together, 0 meaning that no source is loaded. InitControl
 * comes first, since it supplies the mixer and starts both timers.
 */
#include "network/ctlRebroadcaster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "onair/engine/OnAirServices.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/sound/SoundEngine.h"

namespace brivon {

namespace {

constexpr const char* kSkip = "ctlRebroadcaster ";

QString generalKey() { return RegistryRootKey() + QStringLiteral("\\General Properties"); }

// A status's language text; the key itself when the pack has none.
QString text(const char* key) {
    const QString k = QString::fromLatin1(key);
    const QString t = LangText(k);
    return t.isEmpty() ? k : t;
}

// A label's language text, kept under the control's name and the label's
// ("ctlRebroadcaster.lblStreaming"); the English text when the pack has none.
QString labelText(const char* key, const char* english) {
    const QString t = LangText(QString::fromLatin1(key));
    return t.isEmpty() ? QString::fromLatin1(english) : t;
}

// The scheme is compared in lower case and without surrounding blanks, so "HTTP" passes. An
// address typed without its scheme is refused.
bool networkAddress(const QString& url) {
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("icecast");
}

// Handles pending events for up to 10 ms. Timer ticks and queued calls, connected() among them,
// can therefore run in the middle of a method that calls this, so its state must be consistent at
// that point.
void letEventsRun() { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }

}  // namespace

ctlRebroadcaster::ctlRebroadcaster(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlRebroadcaster"));
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblPlayerStatus = label("lblPlayerStatus");
    lblStreaming = label("lblStreaming");
    lblAudioPresent = label("lblAudioPresent");
    shStreaming = label("shStreaming");
    chAudioPresent = label("chAudioPresent");
    chInitializing = label("chInitializing");
    picVumeter = new QWidget(this);
    picVumeter->setObjectName(QStringLiteral("picVumeter"));
    PB = new QProgressBar(picVumeter);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    PB->setTextVisible(false);
    // A panel of its own colours: on the studio's dark screen its texts drew in the screen's
    // own colour and could not be seen.
    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    panel.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(panel);
    setAutoFillBackground(true);
    for (QLabel* l : {lblPlayerStatus, lblStreaming, lblAudioPresent}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 0));
        l->setPalette(p);
        // The studio's skin and its white labels (a style sheet of the window that holds the
        // panel) leave them alone: a label's own style sheet wins over the window's.
        l->setProperty("Tag", QStringLiteral("255"));
        l->setStyleSheet(QStringLiteral("color: black;"));
    }
    // The texts are set before the layout below, which measures them to place the lamps and find
    // the panel's width.
    lblPlayerStatus->setText(labelText("ctlRebroadcaster.lblPlayerStatus", "Player Status"));
    lblAudioPresent->setText(labelText("ctlRebroadcaster.lblAudioPresent", "Audio Present"));
    lblStreaming->setText(labelText("ctlRebroadcaster.lblStreaming", "Streaming"));
    // Small panel: status on top, the lamps with their labels (each as wide as its text), the
    // meter below.
    const int line = fontMetrics().height() + 2;
    const auto fit = [line](QLabel* l, int x, int y) {
        l->setGeometry(x, y, l->fontMetrics().horizontalAdvance(l->text()) + 6, line);
    };
    shStreaming->setGeometry(4, line + 6, 12, 12);
    fit(lblStreaming, 20, line + 4);
    chAudioPresent->setGeometry(lblStreaming->geometry().right() + 8, line + 6, 12, 12);
    fit(lblAudioPresent, chAudioPresent->geometry().right() + 5, line + 4);
    const int width = std::max(200, lblAudioPresent->geometry().right() + 5);
    lblPlayerStatus->setGeometry(4, 2, width - 24, line);
    chInitializing->setGeometry(width - 16, 4, 12, 12);
    picVumeter->setGeometry(4, 2 * line + 10, width - 8, 10);
    PB->setGeometry(0, 0, width - 8, 10);
    // With a font 14 pixels high, line is 16: the lamps stand at y 22, the meter runs from 42 to
    // 52 and the panel is 56 high, which leaves a margin of 4.
    resize(width, 2 * line + 24);
    chInitializing->setStyleSheet(QStringLiteral("background: yellow"));
    chInitializing->hide();
    setLamp(shStreaming, m_streamingLamp, "white");
    setLamp(chAudioPresent, m_audioLamp, "red");
    tmrReconnector.setInterval(1000);
    tmrSilenceDetection.setInterval(500);
    // The timers are only wired here. They stand still until InitControl starts them.
    connect(&tmrReconnector, &QTimer::timeout, this, [this] { tmrReconnector_Timer(); });
    connect(&tmrSilenceDetection, &QTimer::timeout, this,
            [this] { tmrSilenceDetection_Timer(); });
}

// The timers stop first so that no tick starts new work. The connecting threads are then cancelled
// and joined, which may block for a while, because they hold pointers to their attempts and to
// this control. Calls they have already queued are dropped by Qt when the object goes.
ctlRebroadcaster::~ctlRebroadcaster() {
    tmrReconnector.stop();
    tmrSilenceDetection.stop();
    cancelConnecting();
    reapAttempts(true);
    if (m_channel) StopAndUnloadStreaming();
}

// The colour name is kept beside the style sheet so that streamingLamp() and audioLamp() can
// answer without parsing the style.
void ctlRebroadcaster::setLamp(QLabel* lamp, QString& colourName, const char* colour) {
    colourName = QString::fromLatin1(colour);
    lamp->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray").arg(colourName));
}

void ctlRebroadcaster::showStatus(const QString& t) { lblPlayerStatus->setText(t); }
QString ctlRebroadcaster::status() const { return lblPlayerStatus->text(); }
bool ctlRebroadcaster::initializingLampShown() const { return !chInitializing->isHidden(); }
int ctlRebroadcaster::meter() const { return PB->value(); }

void ctlRebroadcaster::setVisible(bool visible) {
    Rebroadcaster::setVisible(visible);
    // A panel inside its window; never a window of its own before the studio has placed it.
    if (parentWidget()) QWidget::setVisible(visible);
}

void ctlRebroadcaster::InitControl(quint32 mixerStream) {
    MixerHandle = mixerStream;
    SaveDEBUG(QStringLiteral("Rebroadcaster Initialization Result = "));
    CurrentPipe.clear();
    CurrentDeviceOrURL.clear();
    showStatus(text("offline"));
    tmrReconnector.start();
    tmrSilenceDetection.start();
    SaveDEBUG(QStringLiteral("REBROADCASTER INITIALIZED WITH RESULT ") + QStringLiteral(" OSC: ") +
              QString::number(MixerHandle));
}

// The channel leaves the mixer before it is stopped and freed, and each call has its own error
// guard. Clearing m_channel at the end makes a second call harmless and tells the tick that there
// is nothing to measure.
void ctlRebroadcaster::StopAndUnloadStreaming() {
    if (!m_channel) return;
    skipOnError(kSkip, [&] { sound::Engine::unplug(m_channel); });
    skipOnError(kSkip, [&] { sound::Engine::stop(m_channel); });
    skipOnError(kSkip, [&] { sound::Engine::freeSource(m_channel); });
    m_channel = 0;
}

void ctlRebroadcaster::CloseDownControl() {
    SaveDEBUG(QStringLiteral("**CLOSING DOWN REBROADCAST CONTROL**"));
    letEventsRun();
}

qint16 ctlRebroadcaster::PrepaireForRebroadcast(const QString& sourceType, const QString& device) {
    Initializing = true;
    SaveDEBUG(QStringLiteral("INITTrue:PrepairForRebroadcast"));
    // The starting point for the 9 second limit after which the silence tick ends the initializing
    // state by itself.
    m_preparedAt = Clock::now();
    m_openFailureTold = false;  // a new source: its own failures
    const QVariant trigger =
        SettingsRegistry().GetValue(generalKey(), QStringLiteral("RebroadcastSilenceTriggerSec"), 10);
    const auto seconds = vb::CLng(trigger);
    if (!seconds)
        throw VbError(vb::kErrTypeMismatch, QStringLiteral("ctlRebroadcaster"),
                      vb::errorDescription(vb::kErrTypeMismatch));
    // Kept in ticks of the 500 ms timer: the default of 10 seconds becomes 20.
    // InstallRebroadcaster halves it again to report seconds.
    m_silenceTrigger = *seconds * 2;
    showStatus(QStringLiteral("Prepairing"));
    letEventsRun();
    SaveDEBUG(QStringLiteral("Prepaire For Rebroadcast ") + sourceType + u':' + device);
    if (sourceType == QLatin1String("LINE"))
        return StartLine(vb::CInt(vb::Val(device)).value_or(0));
    if (sourceType == QLatin1String("STREAM")) return StartBuffering(device);
    return 0;
}

// Returns 0 when connecting has begun, not when the stream plays; the outcome comes through
// streamOpened. An address with a refused scheme returns 1 and starts no thread.
qint16 ctlRebroadcaster::StartBuffering(const QString& url) {
    SaveDEBUG(QStringLiteral("Start Buffering ") + url);
    // Cancelling comes before reaping, because reapAttempts(false) passes over the awaited
    // attempt. A cancelled thread that is still busy is left alone and reaped later, so this does
    // not wait for it.
    cancelConnecting();
    reapAttempts(false);
    StopAndUnloadStreaming();
    AudioPresent = 0;
    // Forgets the fade of the former source. A StartPlayback that arrives while this one is
    // connecting sets it again, and connected() then applies it.
    m_wantOnAir = false;
    m_streamMode = QStringLiteral("STREAMING");
    m_streamUrl = url;
    CurrentPipe = QStringLiteral("STREAM");
    CurrentDeviceOrURL = url;
    // Only network addresses reach the decoder: a file path or another scheme opens nothing.
    if (!networkAddress(url)) {
        Initializing = false;
        SaveDEBUG(QStringLiteral("INITFALSE:StartBuffering"));
        return 1;
    }
    auto attempt = std::make_unique<Attempt>();
    Attempt* a = attempt.get();
    a->id = ++m_attemptsMade;
    a->url = url.trimmed();
    // Copied on the interface thread, so the connecting thread never reads MixerHandle, which may
    // change meanwhile.
    const quint32 mixer = MixerHandle;
    a->thread = std::thread([this, a, mixer] {
        quint32 handle =
            sound::Engine::createUrlSource(a->url, sound::kStreamDecode, 5000, &a->cancel);
        int error = handle ? 0 : sound::Engine::lastError();
        if (handle) {
            // Silenced before it is plugged in, so the stream cannot be heard in the mixer until a
            // fade raises it.
            sound::Engine::slideAttribute(handle, sound::kAttribVol, 0.0f, 0);
            if (!sound::Engine::plug(mixer, handle, sound::kMixerChanBuffer)) {
                // Not in the mixer: the stream is closed again rather than left open unheard.
                error = sound::Engine::lastError();
                sound::Engine::freeSource(handle);
                handle = 0;
            }
        }
        a->handle = handle;
        a->error = error;
        // Stored last, when handle and error are final. Whoever sees it set can join the thread
        // with almost no wait, as only the queued call remains to be posted.
        a->finished.store(true);
        // The destructor joins this thread before the control goes, so the call finds it.
        QMetaObject::invokeMethod(
            this, [this, id = a->id] { connected(id); }, Qt::QueuedConnection);
    });
    m_attempt = a;
    // Moving the unique_ptr leaves the Attempt where it is, so the thread's pointer and m_attempt
    // stay valid as the vector grows. The queued call cannot run before control returns to the
    // event loop, and by then the attempt is listed.
    m_attempts.push_back(std::move(attempt));
    return 0;
}

void ctlRebroadcaster::connected(quint64 id) {
    const auto found = std::find_if(m_attempts.begin(), m_attempts.end(),
                                    [&](const auto& a) { return a->id == id; });
    // Already joined (a newer start or a disconnection reaped it, freeing what it opened).
    if (found == m_attempts.end()) return;
    Attempt* attempt = found->get();
    if (attempt != m_attempt) {
        // Cancelled meanwhile: what it opened goes unheard, freed as its thread is joined.
        reapAttempts(false);
        return;
    }
    // Must be cleared before the reaping below, which would otherwise pass over this attempt as
    // still awaited.
    m_attempt = nullptr;
    // Takes the handle out and leaves 0 behind, so that reapAttempts does not free the stream now
    // in use. The error is copied too, because reaping destroys the attempt.
    const quint32 handle = std::exchange(attempt->handle, 0u);
    const int error = attempt->error;
    reapAttempts(false);
    if (!handle) {
        Initializing = false;
        SaveDEBUG(QStringLiteral("INITFALSE:StartBuffering"));
        SaveDEBUG(QStringLiteral("The stream did not open (error %1): ").arg(error) + m_streamUrl);
        // The reconnector calls StartBuffering directly and leaves this flag alone, so its
        // repeated failures add no further problem rows. PrepaireForRebroadcast and a successful
        // connection reset it.
        if (!std::exchange(m_openFailureTold, true))
            skipOnError(kSkip, [&] {
                AddProblem(QStringLiteral("Rebroadcast: the stream did not open"),
                           QStringLiteral("%1 (error %2); it is tried again until it opens")
                               .arg(m_streamUrl)
                               .arg(error),
                           2);
            });
        emit streamOpened(false);
        return;
    }
    m_channel = handle;
    m_openFailureTold = false;
    m_lastPosition = 0;
    SaveDEBUG(QStringLiteral("Stream connected: ") + m_streamUrl);
    // The fade goes ahead of the signal, so a listener finds the channel set and any requested
    // slide already started.
    if (m_wantOnAir) StartPlayback(m_wantFadeMs);
    emit streamOpened(true);
}

void ctlRebroadcaster::cancelConnecting() {
    if (!m_attempt) return;
    // Only raises the flag that createUrlSource was given; the thread ends in its own time. With
    // m_attempt cleared, connected() treats whatever it still delivers as unwanted.
    m_attempt->cancel.store(true);
    m_attempt = nullptr;
}

// Joins the connecting threads that have finished (all of them, cancelled first, when the control
// goes). A finished thread's handle is freed here unless it was taken.
void ctlRebroadcaster::reapAttempts(bool all) {
    for (auto it = m_attempts.begin(); it != m_attempts.end();) {
        Attempt* a = it->get();
        // The awaited attempt is kept even when its thread has finished: connected() has not taken
        // the handle yet, and reaping now would free a good stream.
        if (a == m_attempt && !all) {
            ++it;
            continue;
        }
        if (all) a->cancel.store(true);
        // A cancelled thread may still be inside the connection, and joining it would freeze the
        // window. It is collected by a later reaping, at the latest through its own queued call.
        if (!all && !a->finished.load()) {
            ++it;
            continue;
        }
        if (a->thread.joinable()) a->thread.join();
        // Not 0 only when nobody took the source, since connected() replaces a handle it takes
        // with 0.
        if (a->handle) {
            skipOnError(kSkip, [&] { sound::Engine::unplug(a->handle); });
            skipOnError(kSkip, [&] { sound::Engine::freeSource(a->handle); });
        }
        it = m_attempts.erase(it);
    }
}

qint16 ctlRebroadcaster::StartLine(int card) {
    int device = 0, input = 0;
    // The card index counts from 0, so 1 selects Card2 and 2 selects Card3. Any other number falls
    // back to Card1, as does a device text without a number, which arrives as 0.
    switch (card) {
        case 1: device = GenProperties.Card2Device; input = GenProperties.Card2Input; break;
        case 2: device = GenProperties.Card3Device; input = GenProperties.Card3Input; break;
        default: device = GenProperties.Card1Device; input = GenProperties.Card1Input; break;
    }
    sound::Engine::recordSetDevice(device);
    sound::Engine::recordInit(device);
    // The result of recordInit is only logged; whether recording works is decided by the handle
    // from recordStart.
    SaveDEBUG(QStringLiteral("recordinit error code: ") + QString::number(sound::Engine::lastError()) +
              QStringLiteral(" on input device ") + QString::number(device));
    sound::Engine::recordSetInput(qint16(input), sound::kInputOn, -1.0f);
    const quint32 handle = sound::Engine::recordStart(44100, 2, 10u << 16);
    // The shared way out of a failed start: frees the recording, if there is one, and the record
    // device, then answers -1. Callers build the reason before the call, so lastError() is read
    // before this cleanup can replace it.
    const auto giveUp = [&](const QString& why) {
        if (handle) {
            sound::Engine::stop(handle);
            sound::Engine::freeSource(handle);
        }
        sound::Engine::recordFree();
        SaveDEBUG(QStringLiteral("cannot initilize pipe, error ") + why);
        return qint16(-1);
    };
    if (!handle) return giveUp(QString::number(sound::Engine::lastError()));
    // As with a stream, the line is silent before it joins the mixer and waits for StartPlayback.
    sound::Engine::slideAttribute(handle, sound::kAttribVol, 0.0f, 0);
    const qint64 wanted = vb::CLng(SettingsRegistry().GetValue(
                                       generalKey(), QStringLiteral("RebroadcastLineBufferLength"),
                                       16384))
                              .value_or(16384);
    // The first buffer, waited for with the events running and at most kLineBufferWaitMs.
    QElapsedTimer waited;
    waited.start();
    qint64 buffered = sound::Engine::getData(handle, nullptr, sound::kDataAvailable);
    // A negative count means the query failed and ends the wait at once; the comparison after the
    // loop then gives up, just as after a timeout. The short sleep keeps the loop from using a
    // whole core.
    while (buffered >= 0 && buffered < wanted && waited.elapsed() < kLineBufferWaitMs) {
        letEventsRun();
        QThread::msleep(2);
        buffered = sound::Engine::getData(handle, nullptr, sound::kDataAvailable);
    }
    if (buffered < wanted)
        return giveUp(QStringLiteral("the line delivered %1 of %2 bytes in %3 ms")
                          .arg(buffered)
                          .arg(wanted)
                          .arg(kLineBufferWaitMs));
    if (!sound::Engine::plug(MixerHandle, handle, sound::kMixerChanBuffer))
        return giveUp(QStringLiteral("the line could not join the mixer (%1)")
                          .arg(sound::Engine::lastError()));
    m_channel = handle;
    CurrentPipe = QStringLiteral("LINE");
    CurrentDeviceOrURL = QString::number(card);
    return 0;
}

// The wish and its duration are stored first because a stream may still be connecting. With no
// channel yet the slide has nothing to act on, and connected() calls this again with the stored
// time.
void ctlRebroadcaster::StartPlayback(int fadeMs) {
    m_wantOnAir = true;
    m_wantFadeMs = fadeMs;
    skipOnError(kSkip, [&] {
        sound::Engine::slideAttribute(m_channel, sound::kAttribVol, 1.0f, fadeMs);
    });
}

// Only starts the slide; the source stays loaded and plugged in. Clearing m_wantOnAir also keeps a
// stream that is still connecting silent when it arrives. The fading text stands until the silence
// tick finds the slide over.
void ctlRebroadcaster::StopPlayback(int fadeMs) {
    showStatus(QStringLiteral("<<Fading OUT>>"));
    m_wantOnAir = false;
    skipOnError(kSkip, [&] {
        sound::Engine::slideAttribute(m_channel, sound::kAttribVol, 0.0f, fadeMs);
    });
}

void ctlRebroadcaster::DisconnectFromSource() {
    showStatus(text("offline"));
    // An empty mode makes the reconnector pass over this control, so a source closed on purpose is
    // not reopened. m_streamUrl is left as it was.
    m_streamMode.clear();
    CurrentPipe.clear();
    CurrentDeviceOrURL.clear();
    cancelConnecting();
    reapAttempts(false);
    skipOnError(kSkip, [&] { sound::Engine::recordFree(); });
    StopAndUnloadStreaming();
    SaveDEBUG(QStringLiteral("Rebroadcaster Closed"));
}

// Closes in two stages when a channel is loaded: the fade starts here, and the silence tick calls
// DisconnectFromSource once the slide has ended, so that timer must be running. Without a channel
// there is nothing to fade, and cancelling the attempt and clearing the source fields is enough.
void ctlRebroadcaster::DiscoennectAndCloseDown() {
    SaveDEBUG(QStringLiteral("Closing Down Rebroadcaster"));
    cancelConnecting();
    if (!m_channel) {
        CurrentPipe.clear();
        m_streamMode.clear();
        return;
    }
    // Restarts the 9 second limit, so the initializing state set below is not ended by the age of
    // the original preparation.
    m_preparedAt = Clock::now();
    Initializing = true;
    SaveDEBUG(QStringLiteral("INITTRUE:DisconnectAndCloaseDown"));
    StopPlayback(GenProperties.RebFadeSpeed);
    m_disconnectPending = true;
}

void ctlRebroadcaster::tmrSilenceDetection_Timer() {
    const auto step = [](auto&& body) {
        runStep("", body, [](const QString& d, QAnyStringView) {
            SaveDEBUG(QStringLiteral("REBROADCASTER WATCH TIMER ERROR: ") + d);
        });
    };
    // Ends the initializing state when no decoding progress has done so within 9 seconds, so a
    // dead source cannot hold it.
    step([&] {
        if (Initializing && m_preparedAt.isValid() && m_preparedAt.msecsTo(Clock::now()) > 9000)
            Initializing = false;
    });
    float volume = 0;
    bool sliding = false;
    // Read before the other steps because the status, the pending disconnection and the audio lamp
    // depend on it. Without a channel nothing counts as sliding.
    step([&] {
        if (!sound::Engine::attribute(m_channel, sound::kAttribVol, &volume)) volume = 0;
        sliding = m_channel && sound::Engine::isSliding(m_channel, sound::kAttribVol);
    });
    step([&] {
        // The status keeps its text during a slide. Afterwards only exactly 1.0, the target of
        // StartPlayback, counts as on air.
        if (sliding) return;
        FullyPlaying = volume == 1.0f;
        showStatus(FullyPlaying ? QStringLiteral("ON AIR") : QStringLiteral("OFF AIR"));
    });
    if (m_disconnectPending && !sliding) {
        step([&] { DisconnectFromSource(); });
        // Cleared outside the step, after a single try. The return then skips the measurements for
        // this tick, as the channel has just been released.
        m_disconnectPending = false;
        return;
    }
    step([&] {
        // Progress is judged between two ticks: 4000 then 9000 is moving, 9000 twice is stalled.
        // No channel reads as -1, which also counts as stalled from the second such tick on. Only
        // a position above 0 ends the initializing state.
        const std::int64_t position = m_channel ? sound::Engine::position(m_channel, sound::kPosDecode) : -1;
        if (position != m_lastPosition) {
            m_stalled = false;
            m_lastPosition = position;
            if (position > 0) Initializing = false;
        } else {
            m_stalled = true;
        }
    });
    step([&] { m_connected = m_channel && sound::Engine::filePosition(m_channel, sound::kFilePosConnected) == 1; });
    bool audio = false;
    step([&] {
        const std::uint32_t level = m_channel ? sound::Engine::level(m_channel) : 0xFFFFFFFFu;
        if (level == 0xFFFFFFFFu) {
            PB->setValue(0);
            return;
        }
        // The low and high 16 bits are the two channels' levels, and 327.68 units make one
        // percent. Levels of 16384 and 8192 are 50 and 25 percent, so the mean is 37.5 and the
        // meter shows 38. Audio counts as present above 2 percent.
        const double percent = ((level & 0xFFFF) / 327.68 + (level >> 16) / 327.68) / 2.0;
        PB->setValue(int(std::lround(std::min(percent, 100.0))));
        audio = percent > 2.0;
    });
    step([&] {
        // During a fade the audio lamp keeps its last colour, while the meter and the silence
        // count go on. For the streaming lamp a lost connection (red) outranks a stall (yellow).
        if (!sliding) setLamp(chAudioPresent, m_audioLamp, audio ? "green" : "red");
        if (streamMode())
            setLamp(shStreaming, m_streamingLamp,
                    !m_connected ? "red" : (m_stalled ? "yellow" : "green"));
        else
            setLamp(shStreaming, m_streamingLamp, "white");
    });
    step([&] {
        // A stream must be connected, audible and advancing to be good; a line needs only to be
        // audible.
        const bool good = streamMode() ? (m_connected && audio && !m_stalled) : audio;
        m_silentTicks = good ? 0 : m_silentTicks + 1;
        // With a trigger of 20 the 21st bad tick in a row, after about 10 seconds, reports
        // silence. The count is then held at 21 so that it cannot grow without end, and one good
        // tick resets it.
        if (m_silentTicks > m_silenceTrigger) {
            AudioPresent = 0;
            m_silentTicks = m_silenceTrigger + 1;
        } else if (audio) {
            AudioPresent = 1;
        }
    });
    step([&] {
        if (AudioPresent == 0) {
            // Without audio the lamps blink, changing at each tick. Both follow the audio lamp's
            // state, so they stay in step.
            const bool show = chAudioPresent->isHidden();
            chAudioPresent->setHidden(!show);
            shStreaming->setHidden(!show);
        } else {
            chAudioPresent->show();
            shStreaming->show();
        }
        chInitializing->setHidden(!Initializing);
    });
}

void ctlRebroadcaster::tmrReconnector_Timer() {
    // A connection in flight is waited for, not counted as silence.
    if (!streamMode() || connecting()) return;
    skipOnError(kSkip, [&] {
        if (AudioPresent != 0) {
            m_reconnectCount = 0;
            return;
        }
        SaveDEBUG(QStringLiteral("No Audio Present. Count ") + QString::number(m_reconnectCount));
        ++m_reconnectCount;
        // The eleventh silent tick, about 11 seconds in, reopens the stream. This comes on top of
        // the silence trigger, which must pass before AudioPresent drops to 0.
        if (m_reconnectCount <= 10) return;
        m_reconnectCount = 0;
        // A copy, because StartBuffering takes the address by reference and assigns m_streamUrl
        // itself.
        const QString url = m_streamUrl;
        SaveDEBUG(QStringLiteral("No audio for too long: closing and reopening ") + url);
        DisconnectFromSource();
        m_streamMode = QStringLiteral("STREAMING");
        StartBuffering(url);
        SaveDEBUG(QStringLiteral("TRYING TO RECONNECT TO ") + url);
    });
}

void InstallRebroadcaster() {
    static ctlRebroadcaster* control = nullptr;
    if (!control) {
        // Made once and without a parent. Later calls register the same control again, and a new
        // one is made only after it has been destroyed.
        control = new ctlRebroadcaster();
        // The studio window holds it once shown; when it goes, the studio has no relay.
        QObject::connect(control, &QObject::destroyed, [] {
            // The two callbacks use this pointer without testing it, so they are removed together
            // with the control. The handler touches only static state, since the control's own
            // part is already gone when destroyed is emitted.
            control = nullptr;
            onair::setRebroadcaster(nullptr);
            onair::onAirServices().rebroadcast.SourceChannel = {};
            onair::onAirServices().rebroadcast.SilenceTriggerSeconds = {};
        });
    }
    onair::setRebroadcaster(control);
    // The rebroadcast watch measures the relayed source itself.
    auto& services = onair::onAirServices().rebroadcast;
    services.SourceChannel = [] { return std::uint32_t(control->channel()); };
    services.SilenceTriggerSeconds = [] { return control->silenceTrigger() / 2.0; };
}

}  // namespace brivon
