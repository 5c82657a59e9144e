/*
 * Edits the start and mix settings of one auto-cue threshold set with two sliders, each with an
 * arrow under a picture of a fading sound. LoadValues reads both settings from the registry into
 * the sliders and remembers the set. Every slider change runs UpdateLabels, which copies the
 * sliders into StartLevel and MixLevel and renews the texts and arrows. SaveValues writes those
 * two fields, not the sliders, so UpdateLabels has to come before it. LoadValues has to come
 * before the window is used, or OK stores under set 0.
 */
#include "import/frmAudioFileImport_CueThresholds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <cmath>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"

namespace brivon {

namespace {

// QPointer turns null by itself when the window is destroyed, so this never keeps the address of a
// deleted dialog.
QPointer<frmAudioFileImport_CueThresholds> g_instance;

constexpr char kSkip[] = "frmAudioFileImport_CueThresholds ";
// Both settings stay within 10..28. By the formula noted at levelOfSetting, 10 stands for sample
// level 18000 and 28 for 0, so a higher setting means a quieter threshold.
constexpr int kLowest = 10;
constexpr int kHighest = 28;
constexpr int kArrowWidthTwips = 180;  // the arrow's tip is its middle

// The design, in twips. The arrows move along the scale; their places here are the start's.
constexpr ControlPlace kPlaces[] = {
    {"lblAutoCueAdjustments", {120, 120, 6300, 300}},
    {"Image1", {120, 480, 6300, 780}},
    {"picStartArrow", {2694, 1260, 180, 180}},
    {"picMixArrow", {3047, 1260, 180, 180}},
    {"lblMarkStartTime", {120, 1620, 2700, 255}},
    {"slStartDB", {2880, 1560, 2400, 375}},
    {"lblStartDB", {5340, 1620, 1080, 255}},
    {"lblMarkMixTime", {120, 2100, 2700, 255}},
    {"slMixDB", {2880, 2040, 2400, 375}},
    {"lblMixDB", {5340, 2100, 1080, 255}},
    {"cmdOK1", {3720, 2640, 1320, 420}},
    {"cmdCancel1", {5100, 2640, 1320, 420}},
};
constexpr int kWidthTwips = 6540;
constexpr int kHeightTwips = 3240;

QString general() { return RegistryRootKey() + QStringLiteral("\\General Properties"); }

// Zero and positive values get a leading space, so 27 is stored as " 27"; LoadValues reads the
// text back through vb::Val.
QString storedNumber(double value) {
    const QString text = vb::numberText(value);
    return value >= 0 ? QStringLiteral(" ") + text : text;
}

// Rounds first, halves to the even number, then limits: 16.5 gives 16, 17.5 gives 18, a stored 0
// becomes 10 and a stored 40 becomes 28.
int limited(double value) {
    const int whole = int(vb::roundHalfEven(value));
    return whole < kLowest ? kLowest : whole > kHighest ? kHighest : whole;
}

// Up to 21 the shown figure is the setting itself; above that each step adds five, so 22 shows 26
// and 27 shows 6 x 4 + 27 = 51. Only 28 shows the text of overKey in place of a figure.
QString levelText(int value, const char* overKey) {
    if (value > 27) return LangText(QString::fromLatin1(overKey));
    const double x = value <= 21 ? value : (value - 21) * 4 + value;
    return vb::formatNumber(x, QStringLiteral("0.00")) + QStringLiteral("dB");
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QSlider* makeSlider(QWidget* parent, const char* name) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(kLowest, kHighest);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    return s;
}

// The arrow: a small upward triangle pointing at the scale above it.
QPixmap arrowPicture(const QColor& color) {
    const int side = ui::twipsToPixels(kArrowWidthTwips);
    QPixmap picture(side, side);
    // A new QPixmap holds undefined pixels; without this fill the corners beside the triangle
    // would show them.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    const QPointF points[] = {{side / 2.0, 0}, {double(side), double(side)}, {0, double(side)}};
    p.drawPolygon(points, 3);
    return picture;
}

// The scale: the fade of a sound from full level to silence, with a mark for every setting at
// the place its arrow takes.
QPixmap scalePicture() {
    const QRect area = ui::twipsToPixels(QRect(0, 0, 6300, 780));
    QPixmap picture(area.size());
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const int originTwips = 120;  // Image1's left in the window
    QPainterPath envelope;
    const double h = area.height();
    // The curve starts at a tenth of the height, which the formula below also gives at x = 0 (0.55
    // - 0.45), and ends near the 0.55 base line, because exp(-3) is about 0.05.
    envelope.moveTo(0, h * 0.1);
    for (int x = 0; x <= area.width(); ++x) {
        const double fade = std::exp(-3.0 * x / area.width());
        envelope.lineTo(x, h * (0.55 - 0.45 * fade));
    }
    envelope.lineTo(area.width(), h * 0.55);
    envelope.lineTo(0, h * 0.55);
    envelope.closeSubpath();
    p.fillPath(envelope, QColor(120, 170, 230));
    p.setPen(QColor(40, 40, 40));
    p.drawLine(0, int(h * 0.75), area.width(), int(h * 0.75));
    for (int v = kLowest; v <= kHighest; ++v) {
        // The marks use the same arrowTwips as the arrows, so changing that formula moves both
        // together. The picture's own left is taken off because arrowTwips counts from the
        // window's edge.
        const double x = (frmAudioFileImport_CueThresholds::arrowTwips(v) - originTwips) /
                         double(ui::kTwipsPerPixel);
        const double top = h * ((v % 2 == 0) ? 0.62 : 0.68);
        p.drawLine(QPointF(x, top), QPointF(x, h * 0.75));
    }
    return picture;
}

}  // namespace

frmAudioFileImport_CueThresholds* frmAudioFileImport_CueThresholds::instance() {
    return windowInstance(g_instance);
}

void frmAudioFileImport_CueThresholds::openForSet(qint16 thresholdSet) {
    frmAudioFileImport_CueThresholds* window = instance();
    window->LoadValues(thresholdSet);
    // Blocks until the window is closed; the pointer is not used afterwards.
    window->exec();
}

frmAudioFileImport_CueThresholds::frmAudioFileImport_CueThresholds() {
    setObjectName(QStringLiteral("frmAudioFileImport_CueThresholds"));
    setWindowTitle(QStringLiteral("Auto Cue Adjustments"));
    setModal(true);

    lblAutoCueAdjustments =
        makeLabel(this, "lblAutoCueAdjustments", QStringLiteral("Auto Cue Adjustments"));
    QFont heading = lblAutoCueAdjustments->font();
    heading.setBold(true);
    lblAutoCueAdjustments->setFont(heading);
    Image1 = makeLabel(this, "Image1", QString());
    Image1->setPixmap(scalePicture());
    Image1->setFrameShape(QFrame::Box);
    picStartArrow = makeLabel(this, "picStartArrow", QString());
    picStartArrow->setPixmap(arrowPicture(QColor(0, 150, 0)));
    picMixArrow = makeLabel(this, "picMixArrow", QString());
    picMixArrow->setPixmap(arrowPicture(QColor(200, 0, 0)));
    lblMarkStartTime = makeLabel(this, "lblMarkStartTime", QStringLiteral("Start point level"));
    slStartDB = makeSlider(this, "slStartDB");
    lblStartDB = makeLabel(this, "lblStartDB", QString());
    lblMarkMixTime = makeLabel(this, "lblMarkMixTime", QStringLiteral("Mix point level"));
    slMixDB = makeSlider(this, "slMixDB");
    lblMixDB = makeLabel(this, "lblMixDB", QString());
    cmdOK1 = new QPushButton(QStringLiteral("OK"), this);
    cmdOK1->setObjectName(QStringLiteral("cmdOK1"));
    cmdCancel1 = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel1->setObjectName(QStringLiteral("cmdCancel1"));
    // Leaves OK as the only auto-default button, so Enter in the dialog presses OK and not Cancel.
    cmdCancel1->setAutoDefault(false);

    setFixedSize(ui::twipsToPixels(kWidthTwips), ui::twipsToPixels(kHeightTwips));
    placeControls(this, kPlaces);

    // Connected only after both sliders, labels and arrows exist, because UpdateLabels touches all
    // of them whichever slider moved. The change setRange raises while lifting a slider from 0 to
    // 10 therefore reaches nobody.
    connect(slStartDB, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
    connect(slMixDB, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
    connect(cmdOK1, &QPushButton::clicked, this, [this] { cmdOK1_Click(); });
    connect(cmdCancel1, &QPushButton::clicked, this, [this] {
        reject();
        UnloadWindow(this);
    });

    skipOnError(kSkip, [&] { SetColors(this, false); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    // Has to follow placeControls: the arrows are moved sideways only and keep the height given
    // there.
    UpdateLabels();
}

double frmAudioFileImport_CueThresholds::LogNum(double x, double base) {
    // Change of base; x must be above 0, and base above 0 and not 1.
    return std::log(x) / std::log(base);
}

double frmAudioFileImport_CueThresholds::arrowTwips(int value) {
    // The logarithm is 0 at 28 and negative below, so 28 stands at 3570 twips, 27 at about 3541
    // and 10 at about 2784: the steps narrow towards the top. A value of -1 or less has no
    // logarithm; the slider range keeps such values out.
    return 2730.0 + 840.0 + 2730.0 * LogNum((value + 1) / 29.0, 29.0);
}

void frmAudioFileImport_CueThresholds::LoadValues(qint16 thresholdSet) {
    m_set = thresholdSet;
    const QString set = QString::number(thresholdSet);
    // These stand when reading a setting fails; each setting is read in its own step, so trouble
    // with one leaves the other alone.
    int start = 27;
    int mix = 16;
    skipOnError(kSkip, [&] {
        start =
            limited(vb::Val(SettingsRegistry()
                                .GetValue(general(), QStringLiteral("AutoCue StartTimeVol") + set,
                                          QStringLiteral("27"))
                                .toString()));
    });
    skipOnError(kSkip, [&] {
        mix = limited(vb::Val(SettingsRegistry()
                                  .GetValue(general(), QStringLiteral("AutoCue MixTimeVol") + set,
                                            QStringLiteral("16"))
                                  .toString()));
    });
    // A slider set to the value it shows raises no change: take the values in directly.
    slStartDB->setValue(start);
    // Moving the start slider may already have run UpdateLabels with the previous mix value still
    // in place; the call below leaves both fields matching the sliders.
    slMixDB->setValue(mix);
    UpdateLabels();
}

void frmAudioFileImport_CueThresholds::SaveValues() {
    // Writes to the set named in the last LoadValues call.
    const QString set = QString::number(m_set);
    skipOnError(kSkip, [&] {
        SettingsRegistry().SetValue(general(), QStringLiteral("AutoCue StartTimeVol") + set,
                                    storedNumber(double(StartLevel)), REG_SZ);
    });
    skipOnError(kSkip, [&] {
        SettingsRegistry().SetValue(general(), QStringLiteral("AutoCue MixTimeVol") + set,
                                    storedNumber(double(MixLevel)), REG_SZ);
    });
}

void frmAudioFileImport_CueThresholds::UpdateLabels() {
    // The fields are filled ahead of the texts, so a failing language lookup cannot leave them
    // behind the sliders.
    StartLevel = float(slStartDB->value());
    MixLevel = float(slMixDB->value());
    skipOnError(kSkip,
                [&] { lblStartDB->setText(levelText(slStartDB->value(), "lblFirstNonZero")); });
    skipOnError(kSkip, [&] { lblMixDB->setText(levelText(slMixDB->value(), "lblLastNonZero")); });
    m_startArrow = arrowTwips(slStartDB->value());
    m_mixArrow = arrowTwips(slMixDB->value());
    placeArrow(picStartArrow, m_startArrow);
    placeArrow(picMixArrow, m_mixArrow);
}

void frmAudioFileImport_CueThresholds::placeArrow(QLabel* arrow, double twips) {
    // The tip is the middle of the picture, so half the width is taken off: setting 28 puts the
    // left edge at 3570 - 90 = 3480 twips.
    const double left = twips - kArrowWidthTwips / 2.0;
    arrow->move(int(std::lround(left / ui::kTwipsPerPixel)), arrow->y());
}

void frmAudioFileImport_CueThresholds::cmdOK1_Click() {
    SaveValues();
    accept();
    UnloadWindow(this);
}

}  // namespace brivon
