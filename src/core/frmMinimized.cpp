#include "core/frmMinimized.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "core/Windows.h"

namespace brivon {

namespace {

QPointer<frmMinimized> g_instance;

QIcon standByIcon() {
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 96, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 30, 30);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold));
    p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("BT"));
    return QIcon(pix);
}

}  // namespace

frmMinimized::frmMinimized() {
    setObjectName(QStringLiteral("frmMinimized"));
    setWindowFlag(Qt::Window);
    setFixedSize(240, 40);
    const QIcon appIcon = QApplication::windowIcon();
    setWindowIcon(appIcon.isNull() ? standByIcon() : appIcon);
    try {
        setWindowTitle(QStringLiteral("Brivon ") + GenProperties.TitleSuffix);
    } catch (...) {
    }
}

frmMinimized* frmMinimized::instance() { return windowInstance(g_instance); }
bool frmMinimized::loaded() { return isLoaded(g_instance); }

void frmMinimized::Form_Resize() {
    try {
        setWindowTitle(QStringLiteral("Brivon ") + LocalProperties.LocalStationName);
        if (isVisible() && !(windowState() & Qt::WindowMinimized)) {
            hide();
            if (RestoreTarget) RestoreTarget->show();
        }
    } catch (...) {
    }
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
