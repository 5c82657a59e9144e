#include "core/frmMinimized.h"

#include <QApplication>
#include <QCloseEvent>

#include "core/ErrorReporter.h"
#include "core/ProgramPicture.h"
#include "core/Properties.h"
#include "core/Windows.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is destroyed.
QPointer<frmMinimized> g_instance;

}  // namespace

frmMinimized::frmMinimized() {
    static constexpr char kHere[] = "in frmMinimized.frmMinimized ";
    setObjectName(QStringLiteral("frmMinimized"));
    setWindowFlag(Qt::Window);
    setFixedSize(240, 40);
    const QIcon appIcon = QApplication::windowIcon();
    setWindowIcon(appIcon.isNull() ? QIcon(programPicture(32)) : appIcon);
    skipOnError(kHere, [&] {
        setWindowTitle(QStringLiteral("Brivon ") + GenProperties.TitleSuffix);
    });
}

frmMinimized* frmMinimized::instance() { return windowInstance(g_instance); }
bool frmMinimized::loaded() { return isLoaded(g_instance); }

void frmMinimized::Form_Resize() {
    static constexpr char kHere[] = "in frmMinimized.Form_Resize ";
    skipOnError(kHere, [&] {
        setWindowTitle(QStringLiteral("Brivon ") + LocalProperties.LocalStationName);
        if (isVisible() && !(windowState() & Qt::WindowMinimized)) {
            hide();
            // RestoreTarget is null if the hidden window was destroyed meanwhile; then nothing is
            // shown in its place.
            if (RestoreTarget) RestoreTarget->show();
        }
    });
}

void frmMinimized::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Being minimised and restored is a change of state, not of size, for Qt.
void frmMinimized::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

void frmMinimized::closeEvent(QCloseEvent* event) {
    guarded("in Brivon01_Studio.frmMinimized.Form_Unload ", [&] {
        event->accept();
        UnloadWindow(this);
    });
}

void Minimize(QWidget* window) {
    constexpr const char* kLocation = "in Brivon01_Studio.General.Minimize ";
    auto notSet = [] {
        throw VbError(91, QStringLiteral("Brivon01_Studio"),
                      QStringLiteral("Object variable or With block variable not set"));
    };
    guarded(kLocation, [&] {
        if (!window) notSet();
        window->hide();
    });
    // Stays null if the next step fails before its assignment, which the last step tests.
    frmMinimized* standBy = nullptr;
    guarded(kLocation, [&] {
        standBy = frmMinimized::instance();
        standBy->RestoreTarget = window;
    });
    guarded(kLocation, [&] {
        if (!standBy) notSet();
        standBy->setWindowState(Qt::WindowMinimized);
        standBy->show();
    });
}

}  // namespace brivon
