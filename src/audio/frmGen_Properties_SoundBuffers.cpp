/*
 * Lets the user set two engine timings with sliders and keeps them in the settings store. The
 * constructor builds the window, connects the sliders and buttons, and only then loads the stored
 * values, so the captions and handlers exist when the sliders first move. Moving a slider changes
 * the captions and nothing else. Both buttons save first; Apply then calls the engine and leaves
 * the window open, while OK closes it without that call.
 */
#include "audio/frmGen_Properties_SoundBuffers.h"

#include <QVBoxLayout>

#include "audio/BASS_BrivonEngine.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/VbError.h"
#include "core/Windows.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the dialog is destroyed, so instance() does not work from a
// dangling pointer.
QPointer<frmGen_Properties_SoundBuffers> g_instance;

// The compressor window keeps its plug-in list under this same key, so value names here must not
// clash with the ones used there.
QString section() { return RegistryRootKey() + "\\General Properties"; }

// The value is read as text, because stored() writes it that way with a leading blank. The
// fallback serves twice: as the default handed to GetValue, and as the result when CLng gives no
// number.
int readWhole(const QString& name, int fallback) {
    const QVariant v = SettingsRegistry().GetValue(section(), name, QString::number(fallback));
    const auto n = vb::CLng(vb::Val(v.toString()));
    return n ? static_cast<int>(*n) : fallback;
}

// Numbers are stored as their text with the sign position: " 107".
QString stored(int value) {
    // A negative number already has its minus sign in the first place, so only the others get a
    // blank: 20 becomes " 20", -5 stays "-5".
    return value >= 0 ? " " + QString::number(value) : QString::number(value);
}

// The window's boundary: the failure in a box, then on.
template <class F>
void withMessage(const char* location, F&& body) {
    // The last argument is the report for a failed step: the description goes on the first line of
    // the box and the location on the second.
    runStep(location, std::forward<F>(body), [](const QString& description, QAnyStringView where) {
        ShowMessageBox(description + "\r\n" + where.toString(), QString(), MsgIcon::None);
    });
}

// The parent owns the label and deletes it. Wrapping is for the long help texts, which would
// otherwise force the dialog as wide as their line.
QLabel* label(QWidget* parent, const char* name, const QString& text, bool wrap = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(wrap);
    return l;
}

}  // namespace

frmGen_Properties_SoundBuffers* frmGen_Properties_SoundBuffers::instance() {
    return windowInstance(g_instance);
}

frmGen_Properties_SoundBuffers::frmGen_Properties_SoundBuffers() {
    setObjectName("frmGen_Properties_SoundBuffers");
    setWindowTitle("Set Buffers");
    setModal(true);
    resize(480, 400);

    lblHeading = label(this, "lblHeading", "Brivon Playback Engine Settings");
    QFont heading = lblHeading->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 2);
    lblHeading->setFont(heading);

    lblBufferLength = label(this, "lblBufferLength", "Buffer Length");
    slBufferLength = new QSlider(Qt::Horizontal, this);
    slBufferLength->setObjectName("slBufferLength");
    // The range is set before the handlers are connected and before loading. The slider holds any
    // later value within it, so a stored 5000 shows as 3000, and the next save writes 3000.
    slBufferLength->setRange(1, 3000);
    lblBufferLengthMS = label(this, "lblBufferLengthMS", QString());
    lblBufferLengthHelp =
        label(this, "lblBufferLengthHelp",
              "Buffer size in ms. (1-3000). The smaller the latecy is, you might experience "
              "samples. Use it conjuction with the system playback update. Default is 107ms. "
              "This setting will not take effect until you RESTART Brivon.",
              true);

    lblSystemPlaybackUpdate = label(this, "lblSystemPlaybackUpdate", "System Playback Update");
    slUpdatePeriod = new QSlider(Qt::Horizontal, this);
    slUpdatePeriod->setObjectName("slUpdatePeriod");
    // The engine mixes at most every 100 ms, so the slider stops there.
    slUpdatePeriod->setRange(5, 100);
    // The interval only spaces the marks; values between them, such as 23, can still be chosen.
    slUpdatePeriod->setTickInterval(5);
    slUpdatePeriod->setTickPosition(QSlider::TicksBelow);
    lblUpdatePeriodMS = label(this, "lblUpdatePeriodMS", QString());
    lblSystemPlaybackUpdateHelp = label(this, "lblSystemPlaybackUpdateHelp",
                                        "The update period when Brivon updates its buffers. The "
                                        "smaller, the better, but might consume "
                                        "more CPU. Decrease the update period if you have samples "
                                        "with the a small buffer length. You "
                                        "can listen to the results immediatelly by clicking apply.",
                                        true);
    lblBuffersHelp =
        label(this, "lblBuffersHelp",
              "Be careful with these settings. Wrong adjustments will make the system unstable and "
              "produce garbled audio!",
              true);
    // palette() gives a copy to change, so it has no effect until it is set back on the label.
    QPalette warn = lblBuffersHelp->palette();
    warn.setColor(QPalette::WindowText, QColor(192, 0, 0));
    lblBuffersHelp->setPalette(warn);

    cmdApply = new QPushButton("APPLY", this);
    cmdApply->setObjectName("cmdApply");
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addSpacing(8);
    // Appends one setting to the window: caption left and value right on one line, then the
    // slider, then its help. The order of the calls is the order on screen. The row layout has no
    // parent until addLayout hands it to the outer layout.
    auto addRow = [&](QLabel* name, QSlider* slider, QLabel* value, QLabel* help) {
        auto* row = new QHBoxLayout;
        row->addWidget(name);
        row->addStretch();
        row->addWidget(value);
        layout->addLayout(row);
        layout->addWidget(slider);
        layout->addWidget(help);
        layout->addSpacing(6);
    };
    addRow(lblBufferLength, slBufferLength, lblBufferLengthMS, lblBufferLengthHelp);
    addRow(lblSystemPlaybackUpdate, slUpdatePeriod, lblUpdatePeriodMS, lblSystemPlaybackUpdateHelp);
    layout->addWidget(lblBuffersHelp);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);

    // The new position is not passed on, because UpdateControlValues reads both sliders itself.
    connect(slBufferLength, &QSlider::valueChanged, this, [this] { UpdateControlValues(); });
    connect(slUpdatePeriod, &QSlider::valueChanged, this, [this] { UpdateControlValues(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    GetBufferLengths();
}

// A slider signals only when its value changes. With 1 and 5 stored, both sliders already stand
// there after setRange and send nothing, so the captions are filled by the direct call at the end.
void frmGen_Properties_SoundBuffers::GetBufferLengths() {
    withMessage("in frmGen_Properties_SoundBuffers.GetBufferLengths", [&] {
        slBufferLength->setValue(readWhole("PlayBackEngineBufferTimeMS", 107));
        slUpdatePeriod->setValue(readWhole("PlayBackEngineUpdateThreadMS", 20));
        UpdateControlValues();
    });
}

// The figures in brackets are the defaults, written here as plain text; they must be changed
// together with the fallbacks in GetBufferLengths. A buffer of 250 reads "250 ms  (107ms)".
void frmGen_Properties_SoundBuffers::UpdateControlValues() {
    lblBufferLengthMS->setText(QString::number(slBufferLength->value()) + " ms  (" + "107" + "ms)");
    lblUpdatePeriodMS->setText(QString::number(slUpdatePeriod->value()) + " ms  (" + "20" + "ms)");
}

// Each value is written in a step of its own, so that a failure with the first does not keep the
// second from being tried.
void frmGen_Properties_SoundBuffers::SaveBufferLengths() {
    static constexpr char kHere[] = "in frmGen_Properties_SoundBuffers.SaveBufferLengths ";
    skipOnError(kHere, [&] {
        SettingsRegistry().SetValue(section(), "PlayBackEngineBufferTimeMS",
                                    stored(slBufferLength->value()));
    });
    skipOnError(kHere, [&] {
        SettingsRegistry().SetValue(section(), "PlayBackEngineUpdateThreadMS",
                                    stored(slUpdatePeriod->value()));
    });
}

void frmGen_Properties_SoundBuffers::cmdApply_Click() {
    withMessage("in frmGen_Properties_SoundBuffers.cmdApply_Click", [&] {
        // The save goes first: SetEngineBuffers is given no values, so the new ones must be in the
        // settings by the time it runs.
        SaveBufferLengths();
        BASS_BrivonEngine::SetEngineBuffers();
    });
}

void frmGen_Properties_SoundBuffers::cmdOK_Click() {
    withMessage("in frmGen_Properties_SoundBuffers.cmdOK_Click", [&] {
        SaveBufferLengths();
        // accept() ends the modal run with the accepted result. UnloadWindow stays last because
        // nothing may touch the dialog after it.
        accept();
        UnloadWindow(this);
    });
}

}  // namespace brivon
