/*
 * Builds the small waiting window whose Cancel button leaves its answer in ImportCancelled. The
 * flag stays true when the same instance is shown again, so whoever starts a new run must clear it
 * first.
 */
#include "import/frmWait_Import.h"

#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/ui/Conversions.h"

namespace brivon {

namespace {

// Becomes null when the window is destroyed, so a deleted window is not taken for a loaded one.
QPointer<frmWait_Import> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"ShortcutCaption1", {0, 0, 4800, 300}},
    {"lblPleaseWait", {240, 480, 4320, 300}},
    {"ProgressBar1", {240, 900, 4320, 240}},
    {"cmdCancel", {3240, 1320, 1320, 420}},
};

}  // namespace

frmWait_Import* frmWait_Import::instance() { return windowInstance(g_instance); }
bool frmWait_Import::loaded() { return isLoaded(g_instance); }

frmWait_Import::frmWait_Import() {
    setObjectName(QStringLiteral("frmWait_Import"));
    setWindowTitle(QStringLiteral("Please Wait"));
    // Keeps the window above the others and leaves the close box out of its title bar, so that
    // stopping goes through Cancel, which sets the flag.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    ShortcutCaption1 = new QLabel(QStringLiteral("Brivon Tessaron"), this);
    ShortcutCaption1->setObjectName(QStringLiteral("ShortcutCaption1"));
    ShortcutCaption1->setAutoFillBackground(true);
    lblPleaseWait = new QLabel(QStringLiteral("Please Wait"), this);
    lblPleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    lblPleaseWait->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 0);  // not driven: it only shows that work goes on
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setFixedSize(ui::twipsToPixels(4800), ui::twipsToPixels(1920));
    placeControls(this, kPlaces);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Set before hide(), so code that reacts to the window vanishing already finds the
        // request.
        ImportCancelled = true;
        hide();
    });
    skipOnError("frmWait_Import ", [&] { SetColors(this, false); });
    skipOnError("frmWait_Import ", [&] { ShowLocal(this); });
}

}  // namespace brivon
