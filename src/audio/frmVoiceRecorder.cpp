/*
 * Drives one take from capture to file: StartRecording has the engine feed the shared Take through
 * a callback, a 100 ms timer drains what arrived, and StopRecording finishes the header and opens
 * the image as a playback stream. Approval then checks length and voice, writes the image and ends
 * the dialog; cancel ends it without writing. The Take singleton holds the capture handle, the
 * playback stream and the buffer, and the handlers decide what to do by which of the two handles
 * is nonzero. The stream is made from the take's image, so it is freed before the buffer.
 */
#include "audio/frmVoiceRecorder.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "audio/VoiceRecorderCallback.h"
#include "audio/frmVoiceRecorder_Options.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/Windows.h"
#include "data/DatabaseRetrieval.h"
#include "platform/VbRuntime.h"
#include "platform/sound/SoundEngine.h"

namespace brivon {

using sound::Engine;
using StringManipulation::SecondsToTime;
using VoiceRecorderCallback::Take;

namespace {

QPointer<frmVoiceRecorder> g_instance;
std::function<void(int)> g_cueThresholds;

constexpr qint32 kVoiceListKind = 15;  // the voice-track voices
constexpr qint32 kPleaseSelect = 2;

QString section() { return RegistryRootKey() + "\\General Properties"; }

// A setting that was never saved reads as "0", so card 0 and input 0 are used until the options
// are confirmed once.
int storedNumber(const char* name) {
    return int(vb::Val(SettingsRegistry().GetValue(section(), name, "0").toString()));
}

// Paused and stalled count as active: a paused take is still stopped by the play button and keeps
// the record button locked. Handle 0 is answered without asking the engine.
bool active(sound::Handle h) {
    if (!h) return false;
    const int a = Engine::activity(h);
    return a == sound::kPlaying || a == sound::kPaused || a == sound::kStalled;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

frmVoiceRecorder* frmVoiceRecorder::instance() { return windowInstance(g_instance); }

void frmVoiceRecorder::Register() {
    setVoiceRecorderWindow([]() -> VoiceRecorderWindow* { return frmVoiceRecorder::instance(); });
}

void frmVoiceRecorder::setCueThresholdsOpener(std::function<void(int)> opener) {
    g_cueThresholds = std::move(opener);
}

frmVoiceRecorder::frmVoiceRecorder() {
    static constexpr char kHere[] = "in frmVoiceRecorder.frmVoiceRecorder ";
    setObjectName("frmVoiceRecorder");
    setWindowTitle("Tessaron Voice Recorder");
    setModal(true);
    resize(460, 300);

    CommandStartRecording = makeButton(this, "CommandStartRecording", "REC");
    CommandPauseRecording = makeButton(this, "CommandPauseRecording", "PAUSE");
    CommandPlay = makeButton(this, "CommandPlay", "PLAY");
    for (QPushButton* b : {CommandStartRecording, CommandPauseRecording, CommandPlay}) {
        b->setMinimumHeight(44);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    lblVoiceName = new QLabel("Voice Name", this);
    lblVoiceName->setObjectName("lblVoiceName");
    cboVoice = new QComboBox(this);
    cboVoice->setObjectName("cboVoice");
    lblCurrentPositionTime = new QLabel("00:00:00.000", this);
    lblCurrentPositionTime->setObjectName("lblCurrentPositionTime");
    lblCurrentPositionTime->setAlignment(Qt::AlignCenter);
    QFont big = lblCurrentPositionTime->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    lblCurrentPositionTime->setFont(big);
    for (int i = 0; i < 2; ++i) {
        pbLevel[i] = new QProgressBar(this);
        pbLevel[i]->setObjectName(QStringLiteral("pbLevel_%1").arg(i));
        pbLevel[i]->setRange(0, 100);
        pbLevel[i]->setValue(0);
        pbLevel[i]->setTextVisible(false);
        pbLevel[i]->setMaximumHeight(12);
    }
    cmdApprove = makeButton(this, "cmdApprove", "Approve and save");
    cmdCancel = makeButton(this, "cmdCancel", "Cancel");
    cmdShowOptions = makeButton(this, "cmdShowOptions", "Options");
    lblAutoCueAdjustments = makeButton(this, "lblAutoCueAdjustments", "Options");
    // The tick moves captured data out of the ring, so the ring has to hold at least what arrives
    // between two ticks; a longer interval needs a larger ring.
    tmrRecTest = new QTimer(this);
    tmrRecTest->setObjectName("tmrRecTest");
    tmrRecTest->setInterval(100);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCurrentPositionTime);
    layout->addWidget(pbLevel[0]);
    layout->addWidget(pbLevel[1]);
    auto* transport = new QHBoxLayout;
    transport->addWidget(CommandStartRecording);
    transport->addWidget(CommandPauseRecording);
    transport->addWidget(CommandPlay);
    layout->addLayout(transport);
    auto* voice = new QHBoxLayout;
    voice->addWidget(lblVoiceName);
    voice->addWidget(cboVoice, 1);
    layout->addLayout(voice);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdShowOptions);
    bottom->addWidget(lblAutoCueAdjustments);
    bottom->addStretch();
    bottom->addWidget(cmdApprove);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);

    connect(CommandStartRecording, &QPushButton::clicked, this,
            [this] { CommandStartRecording_Click(); });
    connect(CommandPauseRecording, &QPushButton::clicked, this,
            [this] { CommandPauseRecording_Click(); });
    connect(CommandPlay, &QPushButton::clicked, this, [this] { CommandPlay_Click(); });
    connect(cmdApprove, &QPushButton::clicked, this, [this] { cmdApprove_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdShowOptions, &QPushButton::clicked, this, [this] { cmdShowOptions_Click(); });
    connect(lblAutoCueAdjustments, &QPushButton::clicked, this, [] {
        if (g_cueThresholds) g_cueThresholds(2);
    });
    connect(tmrRecTest, &QTimer::timeout, this, [this] { tmrRecTest_Timer(); });

    skipOnError(kHere, [&] { ShowLocal(this); });
    tmrRecTest->start();
    // The take outlives this window as a singleton, so a stream or buffer left in it is dropped
    // here before the buttons are set for an empty take.
    Take& take = Take::instance();
    if (take.PlaybackStream) Engine::freeSource(take.PlaybackStream);
    take.PlaybackStream = 0;
    take.Free();
    CommandPauseRecording->setEnabled(false);
    CommandPlay->setEnabled(false);
    cmdApprove->setEnabled(false);
    InitializeRecorder();
    fillVoices();
}

// Capture stops first, as its callback writes into the take that Free then empties. The exchange
// clears the handle and hands it over in one step, so the capture is stopped once.
frmVoiceRecorder::~frmVoiceRecorder() {
    Take& take = Take::instance();
    if (const sound::Handle rec = take.RecordChannel.exchange(0)) Engine::stop(rec);
    if (take.PlaybackStream) Engine::freeSource(take.PlaybackStream);
    take.PlaybackStream = 0;
    take.Free();
}

void frmVoiceRecorder::fillVoices() {
    guarded("in frmVoiceRecorder.Form_Load",
            [&] { FillCombo(cboVoice, kVoiceListKind, kPleaseSelect, false); });
}

// Clears the outcome of an earlier showing, then blocks in exec() until approve or cancel has set
// a new one.
void frmVoiceRecorder::showModal() {
    m_tag.clear();
    exec();
}

// Runs at construction and again after the options dialog, so a device that is already initialised
// is no error here. The device is selected before its input, because the input call names no
// device and acts on the one selected.
void frmVoiceRecorder::InitializeRecorder() {
    static constexpr char kHere[] = "in frmVoiceRecorder.InitializeRecorder ";
    skipOnError(kHere, [&] {
        const int card = storedNumber("RecorderInputCard");
        const int input = storedNumber("RecorderInputChannel");
        if (!Engine::recordInit(card) && Engine::lastError() != sound::kErrAlready)
            ShowMessageBox("could not initialize recording device. Error: " +
                               QString::number(Engine::lastError()),
                           App::title(), MsgIcon::None);
        Engine::recordSetDevice(card);
        Engine::recordSetInput(input, sound::kInputOn, -1);
    });
}

void frmVoiceRecorder::CommandStartRecording_Click() {
    if (Take::instance().RecordChannel.load() == 0)
        StartRecording();
    else
        StopRecording();
}

void frmVoiceRecorder::StartRecording() {
    Take& take = Take::instance();
    // A new take replaces the old one, with the playback stream going before the buffer it was
    // made from.
    if (take.HasBuffer()) {
        if (take.PlaybackStream) Engine::freeSource(take.PlaybackStream);
        take.PlaybackStream = 0;
        take.Free();
    }
    CommandPauseRecording->setEnabled(true);
    CommandPlay->setEnabled(false);
    cmdApprove->setEnabled(false);
    cmdCancel->setEnabled(false);
    // The buffer must be ready before recordStart, since the callback can run before the handle is
    // even returned or stored.
    take.Begin();
    const sound::Handle rec = Engine::recordStart(
        44100, 2, 0, [](sound::Handle h, const void* data, std::uint32_t bytes) {
            return Take::instance().Callback(h, data, bytes);
        });
    take.RecordChannel.store(rec);
    if (!rec) {
        ShowMessageBox("Could Not Start Recording. Probably the device is not available. Error:" +
                           QString::number(Engine::lastError()),
                       App::title(), MsgIcon::Critical);
        take.Free();
        CommandPauseRecording->setEnabled(false);
        CommandPlay->setEnabled(false);
        cmdApprove->setEnabled(false);
        cmdCancel->setEnabled(true);
        return;
    }
    CommandStartRecording->setText("STOP REC");
}

void frmVoiceRecorder::StopRecording() {
    static constexpr char kHere[] = "in frmVoiceRecorder.StopRecording ";
    Take& take = Take::instance();
    // The capture has ended once stop returns: what it delivered is all in the ring.
    if (const sound::Handle rec = take.RecordChannel.exchange(0)) Engine::stop(rec);
    CommandStartRecording->setText("RECORD");
    // The order matters: the last data leaves the ring first, then the header is finished over the
    // complete data, and only then is the image handed to the engine.
    take.Drain();
    take.FinishHeader();
    skipOnError(kHere, [&] {
        const int device =
            GenProperties.OutputSystem() == 0 ? -1 : int(GenProperties.OutputSystem());
        Engine::setCurrentDevice(device);
        if (take.PlaybackStream) Engine::freeSource(take.PlaybackStream);
        // Play and approve are released only when a stream could be made, so a take that cannot be
        // opened is not offered for approval.
        take.PlaybackStream = take.HasBuffer() ? Engine::createMemorySource(take.Image(), 0) : 0;
        if (take.PlaybackStream) {
            CommandPauseRecording->setEnabled(false);
            CommandPlay->setEnabled(true);
            cmdApprove->setEnabled(true);
            cmdCancel->setEnabled(true);
        }
    });
}

// One button serves both phases, with a running capture taking precedence over a playback stream.
// Each click asks the engine for the current state, so there is no separate pause flag to fall out
// of step; play resumes the paused handle.
void frmVoiceRecorder::CommandPauseRecording_Click() {
    static constexpr char kHere[] = "in frmVoiceRecorder.CommandPauseRecording_Click ";
    skipOnError(kHere, [&] {
        Take& take = Take::instance();
        if (const sound::Handle rec = take.RecordChannel.load()) {
            if (Engine::activity(rec) == sound::kPaused)
                Engine::play(rec);
            else
                Engine::pause(rec);
        } else if (take.PlaybackStream) {
            if (Engine::activity(take.PlaybackStream) == sound::kPaused)
                Engine::play(take.PlaybackStream);
            else
                Engine::pause(take.PlaybackStream);
        }
    });
}

// Toggles between playing and stopped. While a take plays, the record button stays locked, because
// StartRecording would free the stream being heard; stopping by hand unlocks it here, reaching the
// end unlocks it in the timer.
void frmVoiceRecorder::CommandPlay_Click() {
    static constexpr char kHere[] = "in frmVoiceRecorder.CommandPlay_Click ";
    skipOnError(kHere, [&] {
        const sound::Handle stream = Take::instance().PlaybackStream;
        if (!stream) return;
        if (active(stream)) {
            Engine::stop(stream);
            Engine::setPosition(stream, 0);
            CommandStartRecording->setEnabled(true);
            CommandPauseRecording->setEnabled(false);
            CommandPlay->setText("PLAY");
        } else {
            // A take heard to its end is heard again from its beginning.
            const std::int64_t length = Engine::length(stream);
            if (length > 0 && Engine::position(stream) >= length) Engine::setPosition(stream, 0);
            Engine::play(stream);
            CommandPauseRecording->setEnabled(true);
            CommandStartRecording->setEnabled(false);
            cmdApprove->setEnabled(true);
            cmdCancel->setEnabled(true);
            CommandPlay->setText("STOP");
        }
    });
}

// Draining comes first: if it ends the take, StopRecording has cleared the capture handle and the
// steps below already show the playback stream in the same tick.
void frmVoiceRecorder::tmrRecTest_Timer() {
    static constexpr char kHere[] = "in frmVoiceRecorder.tmrRecTest_Timer ";
    Take& take = Take::instance();
    if (take.RecordChannel.load() && !take.Drain()) {
        // The take cannot grow any more: it ends with what was captured.
        StopRecording();
    }
    skipOnError(kHere, [&] {
        if (const sound::Handle rec = take.RecordChannel.load()) {
            const double seconds = std::round(Engine::bytesToSeconds(rec, Engine::position(rec)));
            lblCurrentPositionTime->setText(SecondsToTime(seconds));
            m_recordingSeconds = 0;
        }
    });
    skipOnError(kHere, [&] {
        const sound::Handle stream = take.PlaybackStream;
        if (!stream) return;
        const double length = std::round(Engine::bytesToSeconds(stream, Engine::length(stream)));
        // RecordingSeconds() gets its value here, not in StopRecording, so after a stop by button
        // it is current only from the next tick on. It holds whole seconds: 12.4 s gives 12 and
        // 12.6 s gives 13.
        m_recordingSeconds = length;
        if (Engine::activity(stream) == sound::kPlaying) {
            const double position =
                std::round(Engine::bytesToSeconds(stream, Engine::position(stream)));
            lblCurrentPositionTime->setText(SecondsToTime(position) + "/" + SecondsToTime(length));
        } else {
            lblCurrentPositionTime->setText(SecondsToTime(length));
        }
    });
    skipOnError(kHere, [&] {
        // A disabled record button is the mark of a started playback, set in CommandPlay_Click. If
        // the stream is no longer active it has run out, and the buttons return to their idle
        // state; a paused stream is active and keeps them.
        if (!CommandStartRecording->isEnabled() && !active(take.PlaybackStream)) {
            CommandStartRecording->setEnabled(true);
            CommandPauseRecording->setEnabled(false);
            CommandPlay->setText("PLAY");
        }
    });
    skipOnError(kHere, [&] {
        // All bits set means no level. It is turned into 0 before the split, since each half would
        // otherwise read 65535 and push both bars to 100.
        std::uint32_t level = 0xFFFFFFFFu;
        if (const sound::Handle rec = take.RecordChannel.load())
            level = Engine::level(rec);
        else if (take.PlaybackStream)
            level = Engine::level(take.PlaybackStream);
        if (level == 0xFFFFFFFFu) level = 0;
        // The low 16 bits are the left level, the high 16 the right, with 32768 as full scale:
        // 16384 / 327.68 gives 50, and min keeps anything above full scale at 100.
        const double left = std::min(100.0, (level & 0xFFFF) / 327.68);
        const double right = std::min(100.0, (level >> 16) / 327.68);
        pbLevel[0]->setValue(int(left));
        pbLevel[1]->setValue(int(right));
    });
}

void frmVoiceRecorder::setVoiceListColor(const QColor& color) {
    QPalette p = cboVoice->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    cboVoice->setPalette(p);
}

// Checks come in the order sound, voice, file, and each failure leaves the window open for another
// try. -1 stands for no stream; the rounding makes a take of 0.4 s count as 0, which is refused as
// well.
void frmVoiceRecorder::cmdApprove_Click() {
    static constexpr char kHere[] = "in frmVoiceRecorder.cmdApprove_Click ";
    Take& take = Take::instance();
    double length = -1;
    if (take.PlaybackStream)
        length = std::round(
            Engine::bytesToSeconds(take.PlaybackStream, Engine::length(take.PlaybackStream)));
    if (length == 0 || length == -1) {
        ShowMessageBox(LangText("msgNoRecordedSound"), App::title(), MsgIcon::Exclamation);
        return;
    }
    // Entry 0 counts as no choice. The red list stays until an approval gets past this check and
    // turns it white.
    if (cboVoice->currentIndex() == 0) {
        ShowMessageBox(LangText("msgNoVoiceSelected"), App::title(), MsgIcon::Exclamation);
        setVoiceListColor(Qt::red);
        cboVoice->setFocus();
        return;
    }
    setVoiceListColor(Qt::white);
    // A take that did not reach the disk is not approved: the window stays open.
    if (!WriteToDisk()) return;
    skipOnError(kHere, [&] { Engine::stop(take.PlaybackStream); });
    m_tag = "1";
    QDialog::done(QDialog::Accepted);
}

bool frmVoiceRecorder::WriteToDisk() {
    const Take& take = Take::instance();
    QFile file(m_recordingFile);
    if (m_recordingFile.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Error_("Can't create the file");
        return false;
    }
    const QByteArray image = take.Image();
    // QFile buffers, so a full disk may show only at the flush; a short count or a failed flush
    // both count as not written.
    const bool written = file.write(image) == image.size() && file.flush();
    file.close();
    if (!written) {
        Error_("Can't write the file");
        return false;
    }
    return true;
}

void frmVoiceRecorder::Error_(const QString& text) {
    ReportError(text + "\r\n\r\nerror code: " + QString::number(Engine::lastError()));
}

// Ends the dialog without writing. StopRecording may leave a new playback stream behind, which is
// why the stream is looked at only afterwards; the take stays in memory until the next recording
// or the destructor frees it.
void frmVoiceRecorder::cmdCancel_Click() {
    static constexpr char kHere[] = "in frmVoiceRecorder.cmdCancel_Click ";
    Take& take = Take::instance();
    // A recording never runs on behind a hidden window.
    if (take.RecordChannel.load()) StopRecording();
    skipOnError(kHere, [&] {
        if (take.PlaybackStream) Engine::stop(take.PlaybackStream);
    });
    m_tag = "2";
    QDialog::done(QDialog::Rejected);
}

// Escape arrives here in a QDialog, even while the cancel button is disabled during recording, so
// it takes the same path and sets the tag.
void frmVoiceRecorder::reject() { cmdCancel_Click(); }

// The event is ignored because cmdCancel_Click hides the window itself through done(); accepting
// it would let Qt close it as well.
void frmVoiceRecorder::closeEvent(QCloseEvent* event) {
    event->ignore();
    cmdCancel_Click();
}

void frmVoiceRecorder::cmdShowOptions_Click() {
    static constexpr char kHere[] = "in frmVoiceRecorder.cmdShowOptions_Click ";
    skipOnError(kHere, [&] {
        frmVoiceRecorder_Options options(this);
        options.exec();
    });
    InitializeRecorder();
}

}  // namespace brivon
