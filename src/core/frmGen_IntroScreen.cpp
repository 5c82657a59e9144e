/*
 * Paints and fills the start-up window and keeps the text of its progress line. ReportStep
 * replaces the line and opens a history entry, while ReportStepResult extends the line and
 * rewrites the newest entry. Both set the label first and then call notify, which reads the text
 * back, records it and hands it to the listener. The history and the listener are globals here, so
 * they outlive the window.
 */
#include "core/frmGen_IntroScreen.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/StepLine.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmGen_IntroScreen> g_instance;
StepLineListener g_listener;
QStringList g_history;

// A new QPixmap holds undefined pixels, so the gradient must cover the whole rectangle before the
// text is drawn. The two texts are centred vertically in shifted rectangles: for a height of 180
// the title is centred in 0 to 150, about 75, and the subtitle in 50 to 180, about 115.
QPixmap introPicture(QSize size) {
    QPixmap pix(size);
    QPainter p(&pix);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(18, 32, 64));
    g.setColorAt(1, QColor(40, 96, 160));
    p.fillRect(pix.rect(), g);
    p.setPen(QColor(230, 240, 255));
    QFont f(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
    p.setFont(f);
    p.drawText(pix.rect().adjusted(24, 0, 0, -30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Brivon Tessaron"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(pix.rect().adjusted(26, 50, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Radio automation studio"));
    return pix;
}

// Takes the line from the label, so callers must set the text first. A step "Audio" followed by
// the result "OK" leaves one history entry, which grows from "Audio... " to "Audio...  OK".
void notify(bool newStep) {
    if (!g_instance) return;
    const QString line = g_instance->lblProgress->text();
    // A result can arrive just after ClearStepLineHistory; it is then appended, because last()
    // must not be called on an empty list.
    if (newStep || g_history.isEmpty())
        g_history << line;
    else
        g_history.last() = line;
    if (g_listener) g_listener(line);
}
}  // namespace

frmGen_IntroScreen::frmGen_IntroScreen() : QWidget(nullptr, Qt::SplashScreen) {
    setObjectName(QStringLiteral("frmGen_IntroScreen"));
    // Stays through station connections: the progress line lives on it until the start-up ends.
    setProperty("Tag", QStringLiteral("DNU"));
    setWindowTitle(App::caption());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(introPicture(QSize(480, 180)));
    lblBuild = new QLabel(this);
    lblBuild->setObjectName(QStringLiteral("lblBuild"));
    lblBuild->setAlignment(Qt::AlignRight);
    lblBuild->setContentsMargins(8, 0, 8, 0);
    lblProgress = new QLabel(QStringLiteral("Loading..."), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setContentsMargins(8, 0, 8, 0);
    lblProgress->setMinimumWidth(464);
    layout->addWidget(Image2);
    layout->addWidget(lblBuild);
    layout->addWidget(lblProgress);
    setFixedSize(480, 240);
    // Comes last: it writes lblBuild and centres by rect(), which needs the fixed size set above.
    Form_Load();
}

void frmGen_IntroScreen::Form_Load() {
    try {
        lblBuild->setText(QStringLiteral("Brivon Tessaron 2 - Rev %1.%2 ")
                              .arg(App::minor())
                              .arg(App::revision()));
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()) +
                    "\r\nin Brivon01_Studio.frmGen_IntroScreen.Form_Load ");
    }
}

frmGen_IntroScreen* frmGen_IntroScreen::instance() { return windowInstance(g_instance); }
bool frmGen_IntroScreen::loaded() { return isLoaded(g_instance); }

void ReportStep(const QString& text) {
    static constexpr char kHere[] = "in ReportStep ";
    skipOnError(kHere, [&] {
        frmGen_IntroScreen::instance()->lblProgress->setText(text + QStringLiteral("... "));
        notify(true);
        // Lets the label repaint although start-up has not returned to the event loop. Other
        // queued events run here too, so their handlers may be entered from inside this call.
        QCoreApplication::processEvents();
    });
}

void ReportStepResult(const QString& text) {
    static constexpr char kHere[] = "in ReportStepResult ";
    skipOnError(kHere, [&] {
        QLabel* line = frmGen_IntroScreen::instance()->lblProgress;
        line->setText(line->text() + ' ' + text);
        notify(false);
        QCoreApplication::processEvents();
    });
}

// Tests loaded() first and gives an empty string without a window, so asking for the line does not
// go through instance().
QString CurrentStepLine() {
    return frmGen_IntroScreen::loaded() ? g_instance->lblProgress->text() : QString();
}

QStringList StepLineHistory() { return g_history; }
void ClearStepLineHistory() { g_history.clear(); }

// Replaces the previous listener; an empty one turns the calls off. The listener runs inside
// notify, before the events are processed.
void setStepLineListener(StepLineListener listener) { g_listener = std::move(listener); }

}  // namespace brivon
