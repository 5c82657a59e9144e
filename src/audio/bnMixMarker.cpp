/*
 * Builds the marker editor in code, keeps the points and fade settings as variants, and redraws
 * its captions from them. Clicks go through mark, nudge or preview, which take or set the position
 * of the embedded player; the first two store the point with setPoint and then call UpdateData,
 * which refreshes the captions and recomputes the selected length. A timer polls the player to
 * show the position, request the fade-out and colour the mix button. A host loads the file first,
 * because loading clears the points, then assigns the stored points, and calls InitializeFile to
 * fill in a mix point that is still 0.
 */
#include "audio/bnMixMarker.h"

#include <cmath>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "platform/VbRuntime.h"

namespace brivon {

using StringManipulation::SecondsToCueText;

namespace {

const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);

// A value of the form "000.00" read back as a number: the hundredths the control keeps.
double hundredths(double value) {
    // Formatting does the rounding, so 12.3456 becomes "012.35" and then 12.35. The decimal
    // separator is turned into a period first, so that Val gets the same form whatever the
    // regional settings are.
    return vb::Val(vb::formatNumber(value, "000.00").replace(vb::decimalSeparator(), '.'));
}

// Strict reading for the three points: a stored value that is no number raises a type mismatch.
// The fade settings are read leniently instead, by fadeDuration and fadeMode.
double number(const QVariant& value) {
    const auto n = vb::toNumber(value);
    if (!n) throw VbError(vb::kErrTypeMismatch, "bnMixMarker");
    return *n;
}

ui::EnhancedButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new ui::EnhancedButton(caption, parent);
    b->setObjectName(name);
    b->setBackColor(kGrey);
    b->setForeColor(Qt::white);
    return b;
}

// The pack's text of a key; the built-in caption where the pack has none.
QString packText(const char* key, const QString& builtIn) {
    return LanguageDictionary::instance().find(key).value_or(builtIn);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

// The widgets are laid out at fixed pixel positions. The pointers must all be set before
// UpdateData runs at the end, since it writes to labels, buttons, the slider and the player.
bnMixMarker::bnMixMarker(QWidget* parent) : QWidget(parent) {
    setObjectName("bnMixMarker");
    resize(640, 284);

    // Three marker groups: start, intro (its own frame, shown by display type) and mix point.
    auto group = [this](int x, QFrame* frame, QLabel*& title, const char* titleName,
                        const QString& titleText, ui::EnhancedButton*& back, const char* backName,
                        ui::EnhancedButton*& markButton, const char* markName,
                        ui::EnhancedButton*& front, const char* frontName,
                        ui::EnhancedButton*& previewButton, const char* previewName) {
        // With a frame, the frame itself is placed at x and its children count from its own left
        // edge, so the offset is 0. Without one, the children sit directly on the control and need
        // x added: the back button of the start group lands at 4 + 4 = 8, that of the intro group
        // at 4 inside a frame standing at 216.
        QWidget* host = frame ? static_cast<QWidget*>(frame) : this;
        const int ox = frame ? 0 : x;
        if (frame) frame->setGeometry(x, 0, 205, 100);
        title = makeLabel(host, titleName, titleText);
        title->setGeometry(ox + 4, 2, 195, 18);
        back = makeButton(host, backName, "<");
        back->setGeometry(ox + 4, 24, 30, 40);
        markButton = makeButton(host, markName, "00:00:00");
        markButton->setGeometry(ox + 38, 24, 125, 40);
        QFont big = markButton->font();
        big.setPointSizeF(big.pointSizeF() * 1.4);
        big.setBold(true);
        markButton->setFont(big);
        front = makeButton(host, frontName, ">");
        front->setGeometry(ox + 167, 24, 30, 40);
        previewButton = makeButton(host, previewName, "Preview");
        previewButton->setGeometry(ox + 38, 68, 125, 26);
    };
    // Must exist before the intro group is built, as it becomes the parent of that group's
    // widgets. Hiding this one frame then hides the whole group.
    frIntroControls = new QFrame(this);
    frIntroControls->setObjectName("frIntroControls");
    group(4, nullptr, lblStart, "lblStart", "Start", cmdMarkStartBack, "cmdMarkStartBack",
          cmdMarkStart, "cmdMarkStart", cmdMarkStartFront, "cmdMarkStartFront", cmdPreviewStart,
          "cmdPreviewStart");
    group(216, frIntroControls, lblIntro, "lblIntro", "Intro", smdMarkIntroBack, "smdMarkIntroBack",
          cmdMarkIntro, "cmdMarkIntro", smdMarkIntroFront, "smdMarkIntroFront", cmdPreviewIntro,
          "cmdPreviewIntro");
    group(428, nullptr, lblMixTime, "lblMixTime", "MixTime", cmdMarkMixTimeBack,
          "cmdMarkMixTimeBack", cmdMarkMixTime, "cmdMarkMixTime", cmdMarkMixTimeFront,
          "cmdMarkMixTimeFront", cmdPreviewMixTime, "cmdPreviewMixTime");

    frFadeControls = new QFrame(this);
    frFadeControls->setObjectName("frFadeControls");
    frFadeControls->setFrameShape(QFrame::StyledPanel);
    frFadeControls->setGeometry(4, 104, 330, 110);
    // The four options share the fade frame as parent, which makes Qt treat them as one exclusive
    // set: checking one unchecks the others.
    auto option = [this](const char* name, const QString& caption, int y) {
        auto* o = new QRadioButton(caption, frFadeControls);
        o->setObjectName(name);
        o->setGeometry(6, y, 220, 22);
        return o;
    };
    optFadeAtStart = option("optFadeAtStart", "Start of Mixtime", 4);
    optFadeAtMiddle = option("optFadeAtMiddle", "Middle of Mixtime", 28);
    optFadeAtEnd = option("optFadeAtEnd", "End Of Mixtime", 52);
    optFadeOFF = option("optFadeOFF", "Fade Out OFF", 76);
    lblFadeOutTitle = makeLabel(frFadeControls, "lblFadeOutTitle", "Fade Out");
    lblFadeOutTitle->setGeometry(232, 8, 90, 18);
    txtFadeOut = new QLineEdit(frFadeControls);
    txtFadeOut->setObjectName("txtFadeOut");
    txtFadeOut->setGeometry(232, 30, 52, 24);
    UpDown1 = new ui::UpDown(frFadeControls);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setGeometry(286, 30, 18, 24);
    UpDown1->setBuddy(txtFadeOut);
    UpDown1->setRange(0, 30);
    lblFadeOutSec = makeLabel(frFadeControls, "lblFadeOutSec", "Sec");
    lblFadeOutSec->setGeometry(232, 58, 60, 18);

    auto pair = [this](QLabel*& title, const char* titleName, const QString& text, QLabel*& value,
                       const char* valueName, int y) {
        title = makeLabel(this, titleName, text);
        title->setGeometry(344, y, 110, 20);
        value = makeLabel(this, valueName, QString());
        value->setGeometry(458, y, 176, 20);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
    };
    lblVolume = makeLabel(this, "lblVolume", "Volume");
    lblVolume->setGeometry(344, 106, 60, 20);
    VolumeSlider = new QSlider(Qt::Horizontal, this);
    VolumeSlider->setObjectName("VolumeSlider");
    // The slider counts tenths of a percent, so a player volume of 85 stands at 850.
    VolumeSlider->setRange(0, 1000);
    VolumeSlider->setGeometry(404, 106, 180, 22);
    lblVolumeValue = makeLabel(this, "lblVolumeValue", QString());
    lblVolumeValue->setGeometry(588, 106, 48, 20);
    pair(lblTotTime, "lblTotTime", "Duration(Min)", lblTotTimeDisplay, "lblTotTimeDisplay", 136);
    pair(lblTotTimeSec, "lblTotTimeSec", "Duration(Sec)", lblTotTimeSecDisplay,
         "lblTotTimeSecDisplay", 162);
    pair(lblPosition, "lblPosition", "Position", lblPositionDisplay, "lblPositionDisplay", 188);

    bnPlayer = new bnStudioPlayer(this);
    bnPlayer->setObjectName("bnPlayer");
    bnPlayer->setGeometry(4, 218, 632, 62);

    // Cover for the editing area while no file is loaded. It ends at 216, above the player strip
    // that begins at 218, and is raised so that it lies over the marker and fade widgets.
    // setFilename shows and hides it.
    picNoFile = new QFrame(this);
    picNoFile->setObjectName("picNoFile");
    picNoFile->setAutoFillBackground(true);
    picNoFile->setGeometry(0, 0, 640, 216);
    lblNoFileLoaded = makeLabel(picNoFile, "lblNoFileLoaded", "No File Loaded");
    lblNoFileLoaded->setGeometry(0, 0, 640, 216);
    lblNoFileLoaded->setAlignment(Qt::AlignCenter);
    QFont nf = lblNoFileLoaded->font();
    nf.setPointSizeF(nf.pointSizeF() * 1.6);
    nf.setBold(true);
    lblNoFileLoaded->setFont(nf);
    picNoFile->raise();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(cmdMarkStart, &QAbstractButton::clicked, this, [this] { mark(Point::Start); });
    connect(cmdMarkIntro, &QAbstractButton::clicked, this, [this] { mark(Point::Intro); });
    connect(cmdMarkMixTime, &QAbstractButton::clicked, this, [this] { mark(Point::Mix); });
    connect(cmdMarkStartBack, &QAbstractButton::clicked, this,
            [this] { nudge(Point::Start, -0.05); });
    connect(smdMarkIntroBack, &QAbstractButton::clicked, this,
            [this] { nudge(Point::Intro, -0.05); });
    connect(cmdMarkMixTimeBack, &QAbstractButton::clicked, this,
            [this] { nudge(Point::Mix, -0.05); });
    connect(cmdMarkStartFront, &QAbstractButton::clicked, this,
            [this] { nudge(Point::Start, 0.05); });
    connect(smdMarkIntroFront, &QAbstractButton::clicked, this,
            [this] { nudge(Point::Intro, 0.05); });
    connect(cmdMarkMixTimeFront, &QAbstractButton::clicked, this,
            [this] { nudge(Point::Mix, 0.05); });
    connect(cmdPreviewStart, &QAbstractButton::clicked, this, [this] { preview(Point::Start); });
    connect(cmdPreviewIntro, &QAbstractButton::clicked, this, [this] { preview(Point::Intro); });
    connect(cmdPreviewMixTime, &QAbstractButton::clicked, this, [this] { preview(Point::Mix); });
    // The clicked signal fires for user clicks but not for setChecked, so UpdateData can select an
    // option without coming back here. The same holds for sliderReleased below, which setValue
    // does not emit.
    connect(optFadeOFF, &QAbstractButton::clicked, this, [this] { fadeOptionClicked(0); });
    connect(optFadeAtStart, &QAbstractButton::clicked, this, [this] { fadeOptionClicked(1); });
    connect(optFadeAtMiddle, &QAbstractButton::clicked, this, [this] { fadeOptionClicked(2); });
    connect(optFadeAtEnd, &QAbstractButton::clicked, this, [this] { fadeOptionClicked(3); });
    // The length is read once the user has finished typing, so that decimals can be entered.
    connect(txtFadeOut, &QLineEdit::editingFinished, this, [this] { fadeLengthEdited(); });
    // The arrows take the same path as typing: the handler reads the text field, not the value of
    // the arrows.
    connect(UpDown1, &ui::UpDown::valueChanged, this, [this] { fadeLengthEdited(); });
    connect(VolumeSlider, &QSlider::sliderReleased, this, [this] { VolumeSlider_MouseUp(); });
    UpdateData();
}

// ---------------------------------------------------------------- public methods

void bnMixMarker::InitializeControl() {
    // The player is set up before the timer starts, because each tick asks it for its position. A
    // tick comes about every 100 ms, which also limits how precisely the fade-out can begin.
    Timer1->setInterval(100);
    bnPlayer->initSound(GenProperties.OutputSystem(), 2);
    Timer1->start();
}

QVariant bnMixMarker::InitializeFile() {
    // A mix point already assigned by the host is kept; 0 counts as not set and becomes the end of
    // the file. This read is unguarded, so a mix point that is no number raises a type mismatch to
    // the caller.
    if (selMixtime() == 0) m_selMixtime = hundredths(bnPlayer->Duration());
    UpdateData();
    return {};
}

// Shows or hides the intro and fade frames by display type and picks the language key of the intro
// label. An unlisted type leaves both frames as they are. The label is rewritten in every case, so
// a caption given through SetIntroCaption has to be set after the display type, or it is lost.
void bnMixMarker::MakeProperDisplay() {
    const char* key = "lblIntro";
    switch (m_displayType) {
        case 1:
            frIntroControls->show();
            frFadeControls->show();
            break;
        case 2:
            frIntroControls->show();
            frFadeControls->hide();
            break;
        case 3:
            frIntroControls->hide();
            frFadeControls->hide();
            break;
        case 4:
            frIntroControls->hide();
            frFadeControls->show();
            break;
        case 6:
            frIntroControls->show();
            frFadeControls->hide();
            key = "MidMix";
            break;
        case 8:
            frIntroControls->hide();
            frFadeControls->hide();
            break;
        case 15:
            frIntroControls->show();
            frFadeControls->show();
            key = "lblSweepVoiceStart";
            break;
        default:
            break;
    }
    lblIntro->setText(packText(key, "Intro"));
}

void bnMixMarker::RestartPlayer() { bnPlayer->Play(); }

QVariant bnMixMarker::SetIntroCaption(const QString& IntroName) {
    lblIntro->setText(IntroName);
    return {};
}

void bnMixMarker::StopPlayer() {
    static constexpr char kHere[] = "in bnMixMarker.StopPlayer ";
    skipOnError(kHere, [&] { bnPlayer->StopPlay(); });
}

// Pauses where StopPlayer stops, and lets an error reach the caller.
void bnMixMarker::StopPlayerInternal() { bnPlayer->Pause(); }

// Brings the widgets in line with the stored values and derives the selected length. Each step has
// its own skipOnError, so one value that is no number does not keep the rest from being refreshed;
// m, d and start then stay at their initial 0. It emits no signal itself, which lets setters and
// user actions decide what to announce.
void bnMixMarker::UpdateData() {
    static constexpr char kHere[] = "in bnMixMarker.StopPlayerInternal ";
    double m = 0, d = 0, start = 0;
    skipOnError(kHere, [&] { m = selMixtime(); });
    skipOnError(kHere, [&] { d = fadeDuration(); });
    skipOnError(kHere, [&] { start = selStart(); });
    skipOnError(kHere, [&] { cmdMarkStart->setCaption(SecondsToCueText(selStart())); });
    skipOnError(kHere, [&] { cmdMarkIntro->setCaption(SecondsToCueText(selIntro())); });
    skipOnError(kHere, [&] { cmdMarkMixTime->setCaption(SecondsToCueText(m)); });
    // Shows where each fade option lies in time. With a mix point of 180 s and a fade of 4 s, the
    // start option shows 180 s, the middle one 178 s and the end one 176 s, the same positions
    // that preview jumps to.
    auto optionCaption = [](const char* key, const char* builtIn, double at) {
        return packText(key, builtIn) + "  (" + SecondsToCueText(at) + ")";
    };
    skipOnError(kHere, 
        [&] { optFadeAtStart->setText(optionCaption("optFadeAtStart", "Start of Mixtime", m)); });
    skipOnError(kHere, [&] {
        optFadeAtMiddle->setText(optionCaption("optFadeAtMiddle", "Middle of Mixtime", m - d / 2));
    });
    skipOnError(kHere, [&] { optFadeAtEnd->setText(optionCaption("optFadeAtEnd", "End Of Mixtime", m - d)); });
    skipOnError(kHere, [&] {
        // Modes 1 to 3 select their option; 0 and any other value, including one that is no
        // number, select the off option.
        const double mode = fadeMode();
        if (mode == 1)
            optFadeAtStart->setChecked(true);
        else if (mode == 2)
            optFadeAtMiddle->setChecked(true);
        else if (mode == 3)
            optFadeAtEnd->setChecked(true);
        else
            optFadeOFF->setChecked(true);
    });
    skipOnError(kHere, [&] { txtFadeOut->setText(vb::toText(m_selFadeDuration).value_or(QString())); });
    skipOnError(kHere, [&] { VolumeSlider->setValue(bnPlayer->volume() * 10); });
    skipOnError(kHere, [&] { UpdateVolumedB(); });
    // The selection runs from the start point to the mix point: 180 less 2.5 gives 177.5, shown
    // with two decimals and kept in m_selDuration. This is where that value is derived, so it is
    // current only after UpdateData has run.
    const double length = m - start;
    skipOnError(kHere, [&] { lblTotTimeDisplay->setText(SecondsToCueText(length)); });
    const QString formatted = vb::formatNumber(length, "000.00");
    skipOnError(kHere, [&] { lblTotTimeSecDisplay->setText(formatted + "s"); });
    m_selDuration = hundredths(length);
}

// Shows a percentage despite its name: a slider value of 853 is 85.3 and appears as 85%. It reads
// the slider, not the player, so the slider has to be set first.
void bnMixMarker::UpdateVolumedB() {
    const double percent = std::max(0.0, VolumeSlider->value() / 10.0);
    lblVolumeValue->setText(vb::formatNumber(percent, "0") + "%");
}

// ---------------------------------------------------------------- properties

void bnMixMarker::setBorderStyle(qint16 value) {
    m_borderStyle = value;
    setProperty("BorderStyle", value);
    emit PropertyChanged("BorderStyle");
}

// The signal goes out before the frames change, so a listener still sees the old layout.
void bnMixMarker::setDisplayType(qint32 value) {
    m_displayType = value;
    emit PropertyChanged("DisplayType");
    MakeProperDisplay();
}

// The flag is kept separately because Qt also reports a widget as disabled when its parent is;
// Enabled() returns what was set here.
void bnMixMarker::setEnabledFlag(bool value) {
    m_enabled = value;
    setEnabled(value);
    emit PropertyChanged("Enabled");
}

// The duration is taken from the player in setFilename, so assigning it from outside always raises
// an error.
void bnMixMarker::setFileDuration(double) {
    throw VbError(382, "bnMixMarker", "Set not supported at runtime");
}
void bnMixMarker::setSelDuration(double) {
    throw VbError(382, "bnMixMarker", "Set not supported at runtime");
}
void bnMixMarker::setPlaceOfSweeper(qint32) {
    throw VbError(382, "bnMixMarker", "Set not supported at runtime");
}

// Loads an item and drops everything set for the previous one, fade settings included, so points
// assigned before this call are lost. On success the mix point starts at the end of the file.
void bnMixMarker::setFilename(const QString& path) {
    m_fileDuration = 0;
    m_selDuration = 0;
    m_selIntro = m_selMixtime = m_selFadeDuration = m_selFadeTime = m_selStart = 0;
    bnPlayer->setFilename(path);
    m_filename = path;
    emit PropertyChanged("FileName");
    // Success is judged by the player reporting the same path back. If it does not, the cover
    // stays up and the points and duration remain 0, though m_filename still holds the requested
    // path.
    if (path.isEmpty()) {
        picNoFile->show();
    } else if (bnPlayer->filename() == path) {
        picNoFile->hide();
        const float duration = bnPlayer->Duration();
        m_selMixtime = double(duration);
        m_fileDuration = double(duration);
        UpdateData();
    } else {
        picNoFile->show();
    }
    repaint();
}

void bnMixMarker::setSelFadeDuration(const QVariant& value) {
    m_selFadeDuration = value;
    emit PropertyChanged("selFadeDuration");
}

// A number above 3 is replaced by 1, so 4 becomes 1 while 3 is kept. A value that is no number is
// stored unchanged and later read as mode 0 by fadeMode.
void bnMixMarker::setSelFadeTime(const QVariant& value) {
    const auto n = vb::toNumber(value);
    m_selFadeTime = (n && *n > 3) ? QVariant(1) : value;
    emit PropertyChanged("selFadeTime");
}

double bnMixMarker::selIntro() const { return number(m_selIntro); }
double bnMixMarker::selMixtime() const { return number(m_selMixtime); }
double bnMixMarker::selStart() const { return number(m_selStart); }

// The three point setters store whatever they are given, without a range check. They refresh
// before emitting, so a listener that reads selDuration gets the new length. UserChangedSomething
// is left out, since it is raised by the user's own actions.
void bnMixMarker::setSelIntro(const QVariant& value) {
    m_selIntro = value;
    UpdateData();
    emit PropertyChanged("selIntro");
}
void bnMixMarker::setSelMixtime(const QVariant& value) {
    m_selMixtime = value;
    UpdateData();
    emit PropertyChanged("selMixtime");
}
void bnMixMarker::setSelStart(const QVariant& value) {
    m_selStart = value;
    UpdateData();
    emit PropertyChanged("selStart");
}

// A player volume of 19 or less is reported as 0, while 20 is reported as 20.
qint32 bnMixMarker::volume() const {
    const qint32 v = bnPlayer->volume();
    return v > 19 ? v : 0;
}

// Requests below 20 are raised to 20, so 5 sets 20. UpdateData then moves the slider to the
// player's volume.
void bnMixMarker::setVolume(qint32 value) {
    bnPlayer->setVolume(value < 20 ? 20 : value);
    UpdateData();
    emit PropertyChanged("Volume");
}

// ---------------------------------------------------------------- user actions

double bnMixMarker::point(Point which) const {
    switch (which) {
        case Point::Start:
            return selStart();
        case Point::Intro:
            return selIntro();
        case Point::Mix:
            return selMixtime();
    }
    return 0;
}

// Stores the value as it comes: no clamping, refresh or signal. The callers round it first and
// call UpdateData afterwards.
void bnMixMarker::setPoint(Point which, double value) {
    switch (which) {
        case Point::Start:
            m_selStart = value;
            break;
        case Point::Intro:
            m_selIntro = value;
            break;
        case Point::Mix:
            m_selMixtime = value;
            break;
    }
}

// Takes the player's present position as the point. The signal comes last, when captions and
// selected length already match; if reading the position throws, the point keeps its old value.
void bnMixMarker::mark(Point which) {
    static constexpr char kHere[] = "in bnMixMarker.mark ";
    skipOnError(kHere, [&] {
        setPoint(which, hundredths(bnPlayer->CurrentPosition()));
        UpdateData();
        emit UserChangedSomething();
    });
}

// Moves a point by the signed step and plays from the new place, so the user hears each
// correction.
void bnMixMarker::nudge(Point which, double step) {
    static constexpr char kHere[] = "in bnMixMarker.nudge ";
    skipOnError(kHere, [&] {
        double value = point(which) + step;
        // The limit is checked in the direction of movement: 0.03 less 0.05 becomes 0, and a step
        // forward stops at the file's duration. With no file loaded that duration is 0, so a
        // forward step from 0 stays at 0.
        if (step < 0 && value < 0) value = 0;
        if (step > 0 && value > m_fileDuration) value = m_fileDuration;
        // Rounding removes the binary remainder that repeated steps of 0.05 would otherwise build
        // up.
        setPoint(which, vb::roundDecimal(value, 2));
        UpdateData();
        preview(which);
        emit UserChangedSomething();
    });
}

void bnMixMarker::preview(Point which) {
    static constexpr char kHere[] = "in bnMixMarker.preview ";
    skipOnError(kHere, [&] {
        // The mix point is heard from where the fade option places it. For a mix point of 180 and
        // a fade of 6, modes 0 and 1 start at 180, mode 2 at 177 and mode 3 at 174. Any other mode
        // does not seek, and playback goes on from the current position.
        if (which == Point::Mix) {
            const double m = selMixtime();
            const double d = fadeDuration();
            const double mode = fadeMode();
            if (mode == 0 || mode == 1)
                bnPlayer->setCurrentPosition(float(m));
            else if (mode == 2)
                bnPlayer->setCurrentPosition(float(m - d / 2));
            else if (mode == 3)
                bnPlayer->setCurrentPosition(float(m - d));
        } else {
            bnPlayer->setCurrentPosition(float(point(which)));
        }
        bnPlayer->Play();
    });
}

// Lenient reading: a fade length that is no number counts as 0, so it cannot interrupt the
// refresh, the preview or the timer tick.
double bnMixMarker::fadeDuration() const { return vb::toNumber(m_selFadeDuration).value_or(0); }
double bnMixMarker::fadeMode() const { return vb::toNumber(m_selFadeTime).value_or(0); }

// The numbers must agree with those tested in UpdateData and preview: 0 off, 1 start, 2 middle, 3
// end. Qt has already checked the clicked button, so no refresh is needed for it.
void bnMixMarker::fadeOptionClicked(int mode) { m_selFadeTime = mode; }

// Accepts the regional decimal separator: where that is a comma, "2,5" is read as 2.5. UpdateData
// then writes the stored number back into the field and recalculates the times of the fade
// options.
void bnMixMarker::fadeLengthEdited() {
    QString text = txtFadeOut->text();
    text.replace(vb::decimalSeparator(), '.');
    m_selFadeDuration = vb::Val(text);
    UpdateData();
}

void bnMixMarker::VolumeSlider_MouseUp() {
    static constexpr char kHere[] = "in bnMixMarker.VolumeSlider_MouseUp ";
    skipOnError(kHere, [&] {
        // 200 is 20 percent, the same floor as in setVolume. Moving the slider here does not emit
        // sliderReleased, so the handler is not entered again.
        if (VolumeSlider->value() < 200) VolumeSlider->setValue(200);
        // The player takes whole percents: a slider value of 857 is 85.7 and is sent as 86.
        bnPlayer->setVolume(qint32(std::lround(VolumeSlider->value() / 10.0)));
        UpdateVolumedB();
        emit UserChangedSomething();
    });
}

void bnMixMarker::Timer1_Timer() {
    static constexpr char kHere[] = "in bnMixMarker.Timer1_Timer ";
    // Stays at -1 if the position cannot be read, which lies before the mix window of any mix
    // point from 0 up, so the button is not turned red by a failed read.
    double p = -1;
    skipOnError(kHere, [&] {
        p = bnPlayer->CurrentPosition();
        lblPositionDisplay->setText(SecondsToCueText(p));
    });
    skipOnError(kHere, [&] {
        const double m = selMixtime();
        const double d = fadeDuration();
        // The request is made only with a fade mode above 0, and not while the player's FadingOut
        // is set, since this test runs again on every tick.
        if (p >= m - d && fadeMode() > 0 && !bnPlayer->FadingOut) {
            bnPlayer->PleaseFadeOut(d);
            SaveDEBUG("MIXMARKER STARTFADEOUT");
        }
        // The button is red from 0.1 s before to 0.15 s after the mix point, for 180 between 179.9
        // and 180.15. The window is wider than the 100 ms interval, so that normal playback does
        // not slip through between two ticks.
        if (p > m - 0.1 && p < m + 0.15) {
            cmdMarkMixTime->setBackColor(kRed);
            m_mixButtonGrey = false;
        } else if (!m_mixButtonGrey) {
            cmdMarkMixTime->setBackColor(kGrey);
            m_mixButtonGrey = true;
        }
    });
}

}  // namespace brivon
