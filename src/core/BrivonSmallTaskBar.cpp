/*
 * Builds the strip's child controls, places them by hand and paints the background from an
 * off-screen pixmap, m_surface. A one-second timer runs showTime; a clock caption that changes
 * resizes its label and, through captionChanged, runs arrange, which keeps the right edges in
 * line. The title drives its shadow in a similar way, captions by signal and fonts by event
 * filter. Both tileBackground and RepaintCtrl write m_surface, and paintEvent copies whichever
 * came last.
 */
#include "core/BrivonSmallTaskBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <cmath>

#include "core/ProgramPicture.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/ui/Conversions.h"

namespace brivon {

namespace {

constexpr int kTwipsPerPixel = 15;
// Rounds to the nearest pixel for lengths of 0 or more: 585 twips give 592 / 15 = 39, and 420 give
// 427 / 15 = 28.
constexpr int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

const QColor kTitleColor(255, 255, 255);
const QColor kShadowColor(0xC0, 0xC0, 0xC0);
const QColor kClockColor(230, 236, 245);

// The tile is as high as the bar and its shading runs only from top to bottom, so copies set side
// by side show no seam.
QPixmap backgroundTile() {
    QPixmap tile(48, px(BrivonSmallTaskBar::kHeightTwips));
    QPainter p(&tile);
    QLinearGradient g(0, 0, 0, tile.height());
    g.setColorAt(0.0, QColor(58, 84, 128));
    g.setColorAt(0.55, QColor(34, 52, 88));
    g.setColorAt(1.0, QColor(22, 34, 60));
    p.fillRect(tile.rect(), g);
    p.setPen(QColor(255, 255, 255, 28));
    p.drawLine(0, 0, tile.width(), 0);
    return tile;
}

QIcon minimizeIcon() {
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.fillRect(QRect(3, 11, 10, 3), QColor(30, 30, 30));
    return QIcon(pix);
}

// Other buttons give 0; MouseDown is still emitted for them.
qint16 vbButton(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// The codes add up as bits: Shift with Ctrl gives 1 + 2 = 3, and all three keys give 7.
qint16 vbShift(Qt::KeyboardModifiers m) {
    return static_cast<qint16>((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                               (m & Qt::AltModifier ? 4 : 0));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CaptionLabel::CaptionLabel(QWidget* parent) : QWidget(parent) {
    setProperty("TypeName", QStringLiteral("Label"));
}

void CaptionLabel::setCaption(const QString& caption) {
    // Equal text stops here, so a clock tick that leaves the date as it was causes neither a
    // repaint nor a new layout.
    if (caption == m_caption) return;
    m_caption = caption;
    // The label must have its new size before the signal goes out, because arrange, run by that
    // signal, computes the clock positions from the label widths.
    fit();
    update();
    emit captionChanged(m_caption);
}

void CaptionLabel::setForeColor(const QColor& color) {
    m_foreColor = color;
    update();
}

void CaptionLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

// Switching it off leaves the label at its present size; later captions then no longer resize it.
void CaptionLabel::setAutoSize(bool on) {
    m_autoSize = on;
    fit();
}

QSize CaptionLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_caption) + 2, fm.height()};
}

void CaptionLabel::fit() {
    if (m_autoSize) resize(sizeHint());
}

void CaptionLabel::changeEvent(QEvent* event) {
    // A new font changes the text's measurements while the caption stays the same, so setCaption
    // would not refit the label.
    if (event->type() == QEvent::FontChange) fit();
    QWidget::changeEvent(event);
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_foreColor);
    p.drawText(rect(), static_cast<int>(m_alignment), m_caption);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Keeps a title's shadow in the title's font whatever sets it (the window's skin included).
class ShadowFollower : public QObject {
public:
    // The title owns the follower as its QObject parent, so both go together.
    ShadowFollower(QWidget* title, QWidget* shadow) : QObject(title), m_shadow(shadow) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // By the time this event arrives the title already reports its new font, so the copy is
        // current.
        if (event->type() == QEvent::FontChange && m_shadow)
            m_shadow->setFont(static_cast<QWidget*>(watched)->font());
        // The event is passed on, because the title still has to refit itself in its own
        // changeEvent.
        return false;
    }

private:
    // The shadow is a sibling of the title and may be destroyed before it; the pointer then turns
    // null and the filter does nothing.
    QPointer<QWidget> m_shadow;
};

}  // namespace

BrivonSmallTaskBar::BrivonSmallTaskBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BrivonSmallTaskBar"));
    setProperty("TypeName", QStringLiteral("BrivonSmallTaskBar"));
    setFixedHeight(px(kHeightTwips));
    setMinimumWidth(200);
    m_tile = backgroundTile();

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setProperty("TypeName", QStringLiteral("Image"));
    Image1->setPixmap(m_tile);
    Image1->hide();  // its picture is painted over the whole bar

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setProperty("TypeName", QStringLiteral("Image"));
    Image2->setPixmap(programPicture(28, true));
    Image2->setGeometry(6, 5, 28, 28);

    // The shadow first, so that the title stands in front of it.
    lblTitleShadow = new CaptionLabel(this);
    lblTitleShadow->setObjectName(QStringLiteral("lblTitleShadow"));
    lblTitleShadow->setFont(ui::mappedFont(QStringLiteral("Verdana"), 12, true));
    lblTitleShadow->setForeColor(kShadowColor);
    lblTitle = new CaptionLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setProperty("Tag", QStringLiteral("1001"));
    lblTitle->setFont(ui::mappedFont(QStringLiteral("Arial"), 12, true));
    lblTitle->setForeColor(kTitleColor);
    for (CaptionLabel* l : {lblTitle, lblTitleShadow}) l->setAutoSize(true);
    // Connected before the first title caption is set below, so the shadow receives that one too.
    connect(lblTitle, &CaptionLabel::captionChanged, lblTitleShadow, &CaptionLabel::setCaption);
    // The shadow is the title's own letters, offset: in another face (the substitutes of the
    // design's two faces differ in width) it reads as the title written twice.
    lblTitleShadow->setFont(lblTitle->font());
    // The filter sees only changes from here on, which is why the present font is copied by hand
    // first.
    lblTitle->installEventFilter(new ShadowFollower(lblTitle, lblTitleShadow));

    lblTime = new CaptionLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblDate = new CaptionLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    // Growing with the text and moving on each caption change work together: without the call to
    // arrange, a longer date would extend to the right, towards the buttons.
    for (CaptionLabel* l : {lblTime, lblDate}) {
        l->setFont(ui::mappedFont(QStringLiteral("Verdana"), 8));
        l->setForeColor(kClockColor);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setAutoSize(true);
        connect(l, &CaptionLabel::captionChanged, this, &BrivonSmallTaskBar::arrange);
    }
    lblTime->setCaption(QStringLiteral("00:00:00"));
    lblDate->setCaption(QStringLiteral("Long Date Display"));

    cmdHelpMe = new QPushButton(QStringLiteral("Help Me"), this);
    cmdHelpMe->setObjectName(QStringLiteral("cmdHelpMe"));
    // A push button of its own kind: translated, but left out of the skins.
    cmdHelpMe->setProperty("TypeName", QStringLiteral("PushButton"));
    cmdHelpMe->resize(px(855), px(420));

    cmdMinimize = new QToolButton(this);
    cmdMinimize->setObjectName(QStringLiteral("cmdMinimize"));
    cmdMinimize->setProperty("TypeName", QStringLiteral("BtnEnh"));
    cmdMinimize->setProperty("Tag", QStringLiteral("1000"));
    cmdMinimize->setIcon(minimizeIcon());
    cmdMinimize->resize(px(450), px(420));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    QPalette lp = Line1->palette();
    lp.setColor(QPalette::WindowText, QColor(12, 18, 32));
    Line1->setPalette(lp);

    tmrTimeDisplay = new QTimer(this);
    tmrTimeDisplay->setObjectName(QStringLiteral("tmrTimeDisplay"));
    connect(tmrTimeDisplay, &QTimer::timeout, this, &BrivonSmallTaskBar::showTime);
    connect(cmdMinimize, &QToolButton::clicked, this, &BrivonSmallTaskBar::UserClickedMinimize);
    // The click is turned into an F1 key press and release for the widget with the focus, or else
    // for the active window; with neither, nothing happens. sendEvent delivers before it returns,
    // so the events can live on the stack.
    connect(cmdHelpMe, &QPushButton::clicked, this, [] {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        if (!target) return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    });

    // The saved properties of a bar placed on a window, at their defaults.
    lblTitle->setCaption(QStringLiteral("Playlists"));
    // Fills in the real time at once; otherwise the placeholders would stay until the first
    // timeout, a second later.
    showTime();
    tmrTimeDisplay->setInterval(1000);
    tmrTimeDisplay->start();
    resize(600, height());
    arrange();
}

QString BrivonSmallTaskBar::Caption() const { return lblTitle->caption(); }

void BrivonSmallTaskBar::setCaption(const QString& caption) {
    lblTitle->setCaption(caption);
    QFont f = lblTitle->font();
    f.setPointSize(12);
    f.setBold(true);
    // Setting the title's font is enough: the follower hands it to the shadow, and each label
    // refits itself in changeEvent.
    lblTitle->setFont(f);
    showTime();
}

bool BrivonSmallTaskBar::MinimizeEnabled() const { return cmdMinimize->isEnabled(); }
void BrivonSmallTaskBar::setMinimizeEnabled(bool enabled) { cmdMinimize->setEnabled(enabled); }

// Asks whether the label was hidden explicitly, so the answer is right even while the window
// itself is not shown. One label speaks for both, as setShowDateTime switches them together.
bool BrivonSmallTaskBar::ShowDateTime() const { return !lblTime->isHidden(); }

void BrivonSmallTaskBar::setShowDateTime(bool show) {
    lblTime->setVisible(show);
    lblDate->setVisible(show);
}

QList<QWidget*> BrivonSmallTaskBar::Controls() const {
    return {lblTitle,    lblTitleShadow, lblTime, lblDate, cmdHelpMe,
            cmdMinimize, Image1,         Image2,  Line1};
}

void BrivonSmallTaskBar::showTime() {
    // One reading serves both labels, so the time and the date cannot fall on different sides of
    // midnight.
    const OleDate now = Clock::nowOle();
    lblTime->setCaption(DateFormat::format(now, QStringLiteral("hh:nn:ss")));
    lblDate->setCaption(DateFormat::format(now, QStringLiteral("Long Date")));
}

void BrivonSmallTaskBar::arrange() {
    // The first clock captions already lead here while the buttons are still null. Line1 is the
    // last of the placed controls to be created, so its presence vouches for the others.
    if (!Line1) return;  // still being built
    const int w = width();
    lblTitle->move(px(660), px(75));
    lblTitleShadow->move(lblTitle->x(), lblTitle->y() + px(30));
    cmdMinimize->move(w - px(535), (height() - cmdMinimize->height()) / 2);
    cmdHelpMe->move(w - px(1465), (height() - cmdHelpMe->height()) / 2);
    // In a bar 600 pixels wide the clock ends at 600 - 104 = 496, the help button covers 502 to
    // 559 and the minimise button starts at 564.
    const int clockRight = w - px(1565);
    lblTime->move(clockRight - lblTime->width(), px(45));
    lblDate->move(clockRight - lblDate->width(), px(300));
    Line1->setGeometry(0, height() - 1, w, 1);
}

// A new pixmap has undefined content, so the tiles must cover it fully; those at the right edge
// are simply cut off. At 600 pixels, 13 tiles of 48 are drawn.
void BrivonSmallTaskBar::tileBackground() {
    m_surface = QPixmap(size());
    QPainter p(&m_surface);
    const QPixmap& tile = m_tile;
    for (int x = 0; x < width(); x += tile.width())
        for (int y = 0; y < height(); y += tile.height()) p.drawPixmap(x, y, tile);
}

// At 39 pixels high, row 19 shows band 19 * 256 / 39 = 124, which is the colour (100, 88, 88). The
// height is taken as at least 1 to keep the division valid.
void BrivonSmallTaskBar::RepaintCtrl() {
    if (m_surface.size() != size()) m_surface = QPixmap(size());
    QPainter p(&m_surface);
    // 256 bands over the bar's height: each pixel row shows the band that starts in it.
    const int h = std::max(1, height());
    for (int y = 0; y < h; ++y) p.fillRect(QRect(0, y, width(), 1), bandColor(y * 256 / h));
    update();
}

// Band 5 gives 2.5, rounded to 2, so 148; band 7 gives 3.5, rounded to 4, so 146. Bands 0 to 255
// keep the result between 150 and 22.
QColor BrivonSmallTaskBar::bandColor(int band) {
    // i / 2 rounded to a whole number, halves to even.
    const int half = static_cast<int>(std::nearbyint(band / 2.0));
    const int gb = 150 - half;
    return QColor(100, gb, gb);
}

void BrivonSmallTaskBar::resizeEvent(QResizeEvent* event) {
    const int fixed = px(kHeightTwips);
    // Takes effect when something has lifted the fixed height set in the constructor; the layout
    // and tiling below then use the corrected size.
    if (height() != fixed) resize(width(), fixed);
    arrange();
    tileBackground();
    QWidget::resizeEvent(event);
}

void BrivonSmallTaskBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Covers a paint that comes before the first resize event has filled the surface.
    if (m_surface.isNull()) tileBackground();
    p.drawPixmap(0, 0, m_surface);
}

void BrivonSmallTaskBar::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The labels do not handle presses, and Qt passes such events up to the bar, so the child
    // under the pointer has to be looked up to tell them from presses on the surface.
    QWidget* child = childAt(pos);
    // Presses on the inner controls are theirs, not the bar's.
    if (!child || child == Image1) {
        emit MouseDown(vbButton(event->button()), vbShift(event->modifiers()),
                       static_cast<float>(pos.x() * kTwipsPerPixel),
                       static_cast<float>(pos.y() * kTwipsPerPixel));
    }
    QWidget::mousePressEvent(event);
}

}  // namespace brivon
