/*
 * Shows a non-modal alarm window with five fixed warnings while a timer switches its background
 * between black and red. The current colour in m_backColor is the only blink state: Timer1_Timer
 * reads it to pick the next colour and setBackColor stores and paints it. Closing the window
 * unloads it, and its timer goes with it.
 */
#include "core/frmGen_DatabaseWatcher.h"

#include <QCloseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "core/LanguageAndColors.h"
#include "core/Windows.h"

namespace brivon {

namespace {

QPointer<frmGen_DatabaseWatcher> g_instance;

constexpr qint32 kBlack = 0;
// Colours here hold red in the lowest byte, so 0xFF is full red with no green or blue; read as
// RRGGBB it would be blue.
constexpr qint32 kRed = 0xFF;

QColor toColor(qint32 c) {
    const RGBColor rgb = LongToRGB(c);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

frmGen_DatabaseWatcher::frmGen_DatabaseWatcher() {
    setObjectName(QStringLiteral("frmGen_DatabaseWatcher"));
    setWindowTitle(QStringLiteral("Brivon Database Watcher"));
    setWindowFlag(Qt::Window);
    setFixedSize(560, 250);
    setAutoFillBackground(true);
    setBackColor(kBlack);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    // Adds each label to the layout as it is made, so the order of the calls below is the order on
    // the screen. The text colour is set explicitly to stay readable on black and red.
    auto label = [this, layout](const char* name, const char* caption, int points, bool bold,
                                const QColor& color) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPointSize(points);
        f.setBold(bold);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
        layout->addWidget(l);
        return l;
    };
    const QColor yellow(255, 255, 0);
    const QColor white(255, 255, 255);
    DERROR1 = label("DERROR1", "Database Access Error!", 18, true, yellow);
    DERROR2 = label("DERROR2", "The database cannot accept any changes", 12, true, white);
    DERROR3 = label("DERROR3",
                    "This might be caused by a power failure, power instability, network problem "
                    "or hard disk problem.",
                    10, false, white);
    DERROR4 = label("DERROR4",
                    "Close and restart Brivon at ONCE, making sure that no workstation is "
                    "connected, otherwise there will be severe system instability.",
                    10, true, yellow);
    DERROR5 = label("DERROR5",
                    "If the problem continues then it is recommended to uninstall brivon, install "
                    "it again and import the damaged database to the new healthy one.",
                    10, false, white);
    layout->addStretch();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each colour lasts half a second: black at the start, red after 500 ms, black again after
    // 1000 ms.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmGen_DatabaseWatcher::Timer1_Timer);
    Timer1->start();

    ShowLocal(this);
}

frmGen_DatabaseWatcher* frmGen_DatabaseWatcher::instance() { return windowInstance(g_instance); }
bool frmGen_DatabaseWatcher::loaded() { return isLoaded(g_instance); }

// Returns without waiting for the user. A repeated alarm raises the window already open instead of
// adding a second one.
void frmGen_DatabaseWatcher::showWatcher() {
    frmGen_DatabaseWatcher* w = instance();
    w->show();
    w->raise();
}

void frmGen_DatabaseWatcher::setBackColor(qint32 color) {
    m_backColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, toColor(color));
    setPalette(p);
}

// Any colour other than black turns black, so a colour set from outside lasts until the next tick
// at most.
void frmGen_DatabaseWatcher::Timer1_Timer() { setBackColor(m_backColor == kBlack ? kRed : kBlack); }

// Unloading, rather than just hiding, ends the blinking; the next alarm starts with a new window
// on black.
void frmGen_DatabaseWatcher::closeEvent(QCloseEvent* event) {
    event->accept();
    UnloadWindow(this);
}

}  // namespace brivon
