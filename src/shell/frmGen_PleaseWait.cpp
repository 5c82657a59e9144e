#include "shell/frmGen_PleaseWait.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {

QPointer<frmGen_PleaseWait> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"ShortcutCaption1", {0, 0, 5400, 360}},
    {"MainLabel", {180, 480, 5040, 330}},
    {"ProgressBar", {180, 900, 5040, 300}},
};

constexpr char kLoad[] = "frmGen_PleaseWait.Form_Load ";

}  // namespace

frmGen_PleaseWait::frmGen_PleaseWait() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmGen_PleaseWait"));
    ShortcutCaption1 = new QLabel(QStringLiteral("Brivon Tessaron"), this);
    ShortcutCaption1->setObjectName(QStringLiteral("ShortcutCaption1"));
    ShortcutCaption1->setProperty("Tag", QStringLiteral("GRDCOLOR"));
    ShortcutCaption1->setAutoFillBackground(true);
    ShortcutCaption1->setContentsMargins(8, 0, 0, 0);
    MainLabel = new QLabel(QStringLiteral("Please Wait"), this);
    MainLabel->setObjectName(QStringLiteral("MainLabel"));
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(9);
    MainLabel->setFont(verdana);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);

    resizeToTwips(this, 5400, 1410);
    setFixedSize(size());
    placeControls(this, kPlaces);

    // A box that fails to translate keeps its design captions.
    skipOnError(kLoad, [&] { ShowLocal(this); });
    skipOnError(kLoad, [&] { SetColors(this, false); });
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmGen_PleaseWait* frmGen_PleaseWait::instance() { return windowInstance(g_instance); }
bool frmGen_PleaseWait::loaded() { return isLoaded(g_instance); }

void frmGen_PleaseWait::ShowModeless(QWidget* owner) {
    QWidget* top = owner ? owner->window() : nullptr;
    if (top != parentWidget()) {
        const QPoint at = pos();
        setParent(top, windowFlags());
        move(at);
    }
    show();
    raise();
}

void frmGen_PleaseWait::closeEvent(QCloseEvent* event) {
    // Closing unloads: the next caller finds the design captions again.
    event->accept();
    UnloadWindow(this);
}

}  // namespace brivon
