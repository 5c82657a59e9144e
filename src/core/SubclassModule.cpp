/*
 * Routes a window's events to its attached clients through one event-filter object per window.
 * AttachMessage creates that dispatcher when the window has none, and DetachMessage retires it
 * with the last client. The filter swallows an event whose type has clients and hands it to
 * SubclassWindowProc, which calls them in turn and, when they ask for it, sends the same event to
 * the window again. The passing list marks that second delivery so that the filter lets it
 * through, and depth keeps the dispatcher allocated while a dispatch is still on the stack.
 */
#include "core/SubclassModule.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "core/VbError.h"

namespace brivon::SubclassModule {

namespace {

const QString kDispatcherName = QStringLiteral("brivonSubclassDispatcher");

class Dispatcher : public QObject {
public:
    explicit Dispatcher(QWidget* window) : QObject(window) {
        setObjectName(kDispatcherName);
        window->installEventFilter(this);
    }

    QHash<int, QList<ISubclass*>> clients;
    // Events being handed to the window's normal handling from inside a dispatch.
    QList<const QEvent*> passing;
    int depth = 0;

    int attachments() const {
        int n = 0;
        for (const auto& list : clients) n += list.size();
        return n;
    }

    // Off the window at once; destroyed now, or when the dispatch that is running ends.
    void retire(QWidget* window) {
        window->removeEventFilter(this);
        // Without a parent it is no longer found by dispatcherOf, so an attachment made later in
        // the same dispatch gets a fresh dispatcher.
        setParent(nullptr);
        if (depth > 0)
            deleteLater();
        else
            delete this;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || passing.contains(event)) return false;
        const auto it = clients.constFind(event->type());
        if (it == clients.constEnd() || it->isEmpty()) return false;
        SubclassWindowProc(static_cast<QWidget*>(watched), event);
        // True whatever the dispatch returned: if the window was to have its normal handling,
        // callPrevious has already given it.
        return true;
    }
};

Dispatcher* dispatcherOf(const QWidget* window) {
    // Direct children only, or the dispatcher of a nested widget could be taken for this window's.
    return window ? window->findChild<Dispatcher*>(kDispatcherName, Qt::FindDirectChildrenOnly)
                  : nullptr;
}

[[noreturn]] void raise(int code, const char* description) {
    // The codes sit on top of the object-error base: 18503 travels as 0x80044847, a negative int.
    throw VbError(kObjectErrorBase + code, QStringLiteral("AttachMessage"),
                  QString::fromLatin1(description));
}

// The window's normal handling: the event delivered again, past the dispatcher.
bool callPrevious(const QPointer<QWidget>& window, Dispatcher* d, QEvent* event) {
    if (!window) return false;
    if (!d) return QCoreApplication::sendEvent(window, event);
    d->passing.append(event);
    // Delivery may destroy the window and the dispatcher with it, so the mark is removed only if
    // the guard still holds.
    QPointer<Dispatcher> guard(d);
    const bool result = QCoreApplication::sendEvent(window, event);
    if (guard) guard->passing.removeOne(event);
    return result;
}

}  // namespace

bool IsWindow(const QWidget* window) {
    if (!window || !qApp) return false;
    const QWidgetList all = QApplication::allWidgets();
    return all.contains(const_cast<QWidget*>(window));
}

bool IsOwnProcessWindow(const QWidget* window) {
    // thread() reads through the pointer, so IsWindow has to come first.
    return IsWindow(window) && window->thread() == qApp->thread();
}

void AttachMessage(ISubclass* client, QWidget* window, QEvent::Type message) {
    if (!IsWindow(window)) raise(kErrInvalidWindow, "Invalid window");
    if (!IsOwnProcessWindow(window)) raise(kErrExternalWindow, "Can't modify external window");
    if (!client) raise(kErrSubclassingFailed, "Subclassing failed");
    Dispatcher* d = dispatcherOf(window);
    if (d && d->clients.value(message).contains(client))
        raise(kErrAlreadyHandled, "Message already handled by another class");
    if (!d) d = new Dispatcher(window);
    d->clients[message].append(client);
}

void DetachMessage(ISubclass* client, QWidget* window, QEvent::Type message) {
    if (!IsWindow(window)) return;
    Dispatcher* d = dispatcherOf(window);
    if (!d) return;
    auto it = d->clients.find(message);
    if (it == d->clients.end() || !it->removeOne(client)) return;
    if (it->isEmpty()) d->clients.erase(it);
    if (d->attachments() == 0) d->retire(window);
}

bool SubclassWindowProc(QWidget* window, QEvent* event) {
    QPointer<QWidget> target(window);
    QPointer<Dispatcher> d(dispatcherOf(window));
    // Fixed before the first call, so clients attached during the dispatch do not lengthen the
    // loop.
    const int count = d ? d->clients.value(event->type()).size() : 0;
    if (count == 0) return callPrevious(target, d, event);

    ++d->depth;
    bool result = false;
    bool previousCalled = false;
    auto previous = [&] {
        result = callPrevious(target, d, event);
        previousCalled = true;
    };
    for (int pos = 0; pos < count; ++pos) {
        // A client may detach itself or others while it runs.
        ISubclass* client = nullptr;
        if (d && target) {
            const QList<ISubclass*> now = d->clients.value(event->type());
            if (pos < now.size()) client = now.at(pos);
        }
        if (!client) {
            if (!previousCalled) previous();
            continue;
        }
        const int response = client->MsgResponse();
        // With two clients answering 1 and 2, normal handling runs before the first,
        // previousCalled stops a second run after the last, and the second client's result is
        // returned. A lone client is first and last at once.
        if (pos == 0 && response == 1 && !previousCalled) previous();
        // Normal handling may have destroyed the window; no client is called without one.
        if (!target) break;
        result = client->WindowProc(target, event);
        if (pos == count - 1 && response == 2 && !previousCalled) previous();
    }
    if (d) --d->depth;
    return result;
}

int AttachmentCount(const QWidget* window) {
    if (!IsWindow(window)) return 0;
    const Dispatcher* d = dispatcherOf(window);
    return d ? d->attachments() : 0;
}

QList<ISubclass*> AttachedClients(const QWidget* window, QEvent::Type message) {
    if (!IsWindow(window)) return {};
    const Dispatcher* d = dispatcherOf(window);
    return d ? d->clients.value(message) : QList<ISubclass*>();
}

}  // namespace brivon::SubclassModule
