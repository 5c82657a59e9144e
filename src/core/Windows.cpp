#include "core/Windows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace brivon {

namespace {
constexpr const char* kUnloaded = "brivonUnloaded";
constexpr const char* kReturnWatch = "brivonReturnToParent";

// Watches a window's close events; once the event is handled (the window may ignore it and
// leave its own way), looks whether anything of the program is left on the screen.
class ReturnToParent : public QObject {
public:
    ReturnToParent(QWidget* window, QWidget* parent) : QObject(window), m_window(window) {
        setObjectName(QLatin1String(kReturnWatch));
        returnTo(parent);
        window->installEventFilter(this);
    }
    void returnTo(QWidget* parent) { m_parent = parent; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Looked at from the parent: a window deleted on close takes this watch with it.
        if (watched == m_window && event->type() == QEvent::Close && m_parent)
            QTimer::singleShot(0, m_parent, [window = m_window, parent = m_parent] {
                returnIfEmpty(window, parent);
            });
        return false;
    }

private:
    static void returnIfEmpty(const QPointer<QWidget>& window, const QPointer<QWidget>& parent) {
        if (!parent || IsUnloaded(parent) || parent->isVisible()) return;
        if (window && window->isVisible()) return;  // the close was refused
        for (QWidget* w : LoadedWindows())
            if (w != window && w->isVisible()) return;  // it went on to another window
        parent->show();
        parent->raise();
        parent->activateWindow();
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_parent;
};
}  // namespace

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

void ReturnToParentOnClose(QWidget* window, QWidget* parent) {
    if (!window || !parent || window == parent) return;
    // The watch is a plain object of this file, found by its name.
    if (auto* watch =
            window->findChild<QObject*>(QLatin1String(kReturnWatch), Qt::FindDirectChildrenOnly))
        return static_cast<ReturnToParent*>(watch)->returnTo(parent);
    new ReturnToParent(window, parent);
}

QWidget* ShownWindow(const QString& name) {
    for (QWidget* w : LoadedWindows())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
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
