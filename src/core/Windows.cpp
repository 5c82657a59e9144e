#include "core/Windows.h"

#include <QApplication>

namespace brivon {

namespace {
constexpr const char* kUnloaded = "brivonUnloaded";
}

bool IsUnloaded(const QWidget* window) { return !window || window->property(kUnloaded).toBool(); }

void UnloadWindow(QWidget* window) {
    if (!window || IsUnloaded(window)) return;
    window->setProperty(kUnloaded, true);
    window->hide();
    window->deleteLater();
}

QList<QWidget*> LoadedWindows() {
    QList<QWidget*> result;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(QLatin1String("frm")) && !IsUnloaded(w)) result << w;
    }
    return result;
}

QString WindowTag(const QWidget* widget) {
    return widget ? widget->property("Tag").toString() : QString();
}

void UnloadAllWindows(const QString& keepTag) {
    for (QWidget* w : LoadedWindows()) {
        if (!keepTag.isEmpty() && WindowTag(w) == keepTag) continue;
        UnloadWindow(w);
    }
}

}  // namespace brivon
