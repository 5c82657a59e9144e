/*
 * Builds the import progress window and keeps the numbers fed to its bar within bounds. An
 * importer shows it, sets the range for a table and then the values, in that order, because
 * setValue clamps to the range in force.
 */
#include "import/frmImport_OldVersionProgress.h"

#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/ui/Conversions.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is destroyed, so instance() and loaded() never
// work on a dangling pointer.
QPointer<frmImport_OldVersionProgress> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"shLeft", {0, 0, 180, 2100}},
    {"lblImportAnotherDatabaseTitle", {360, 120, 5640, 330}},
    {"Line1", {360, 480, 5640, 30}},
    {"lblImportProgress", {360, 660, 5640, 300}},
    {"ProgressBar1", {360, 1020, 5640, 300}},
    {"cmdCancel", {4560, 1500, 1440, 420}},
};

}  // namespace

frmImport_OldVersionProgress* frmImport_OldVersionProgress::instance() {
    return windowInstance(g_instance);
}
bool frmImport_OldVersionProgress::loaded() { return isLoaded(g_instance); }

frmImport_OldVersionProgress::frmImport_OldVersionProgress() {
    setObjectName(QStringLiteral("frmImport_OldVersionProgress"));
    setWindowTitle(QStringLiteral("Import Progress"));
    // CustomizeWindowHint drops the default title-bar buttons and only the title is asked for, so
    // Cancel is the visible way to stop.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    shLeft = new QFrame(this);
    shLeft->setObjectName(QStringLiteral("shLeft"));
    shLeft->setFrameShape(QFrame::StyledPanel);
    shLeft->setAutoFillBackground(true);
    lblImportAnotherDatabaseTitle =
        new QLabel(QStringLiteral("Import From Brivon II Process"), this);
    lblImportAnotherDatabaseTitle->setObjectName(QStringLiteral("lblImportAnotherDatabaseTitle"));
    QFont title = lblImportAnotherDatabaseTitle->font();
    title.setBold(true);
    lblImportAnotherDatabaseTitle->setFont(title);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    lblImportProgress = new QLabel(QStringLiteral("Import Progress 0/0 Songs"), this);
    lblImportProgress->setObjectName(QStringLiteral("lblImportProgress"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setFixedSize(ui::twipsToPixels(6240), ui::twipsToPixels(2100));
    placeControls(this, kPlaces);
    // Cancel only hides the window: the running import notices it before its next row.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { hide(); });
    skipOnError("frmImport_OldVersionProgress ", [&] { SetColors(this, false); });
    skipOnError("frmImport_OldVersionProgress ", [&] { ShowLocal(this); });
}

// Processes no events: a Cancel click is delivered only when the event loop gets to run.
void frmImport_OldVersionProgress::setStatus(const QString& text) {
    lblImportProgress->setText(text);
}

// A maximum below the minimum is raised to it: (1, 0) becomes (1, 1). With (0, 0) QProgressBar
// shows its busy indicator instead of a share.
void frmImport_OldVersionProgress::setRange(int minimum, int maximum) {
    ProgressBar1->setRange(minimum, qMax(minimum, maximum));
}

// QProgressBar ignores a value outside its range, which would leave the bar where it was. Clamped,
// 60 in a range of 0 to 50 fills it.
void frmImport_OldVersionProgress::setValue(int value) {
    ProgressBar1->setValue(qBound(ProgressBar1->minimum(), value, ProgressBar1->maximum()));
}

// Showing the window again also takes back a Cancel, because hidden is the stop signal; call it at
// the start of an import, not for each row.
void frmImport_OldVersionProgress::showProgress() { show(); }

}  // namespace brivon
