/*
 * Builds a small tool window that stays above the others, styles and translates it, and centres it
 * on the primary screen. Creation and lookup go through one shared pointer, so callers reach the
 * same window. Cancelling only raises a flag, which the running operation has to poll while it
 * moves the bar.
 */
#include "shell/frmWait_Prog2.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {
// QPointer turns null by itself when the window is destroyed, so a closed window leaves no
// dangling pointer here.
QPointer<frmWait_Prog2> g_instance;
}

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"ShortcutCaption1", {0, 0, 5400, 360}},
    {"Label1", {180, 480, 5040, 330}},
    {"ProgressBar1", {180, 900, 5040, 300}},
    {"cmdCancel", {4020, 1380, 1200, 420}},
};

}  // namespace

frmWait_Prog2::frmWait_Prog2() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmWait_Prog2"));
    // At 96 dpi the 5400 twips of the caption (1440 to the inch) are these 360 pixels.
    setFixedSize(360, 130);
    ShortcutCaption1 = new QLabel(QStringLiteral("Brivon Tessaron"), this);
    ShortcutCaption1->setObjectName(QStringLiteral("ShortcutCaption1"));
    ShortcutCaption1->setProperty("Tag", QStringLiteral("GRDCOLOR"));
    ShortcutCaption1->setAutoFillBackground(true);
    ShortcutCaption1->setContentsMargins(8, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Please Wait"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeControls(this, kPlaces);
    // Nothing in this class sets the flag back to false, so an operation that reuses the window
    // has to do it first.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelRequested = true; });

    SetColors(this, false);
    ShowLocal(this);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmWait_Prog2* frmWait_Prog2::instance() { return windowInstance(g_instance); }
bool frmWait_Prog2::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
