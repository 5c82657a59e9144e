#pragma once
// Hooks on the events of the program's own windows: a client implementing ISubclass attaches to
// one event type of one window and then sees every such event, before or after (or in place of)
// the window's normal handling, as the clients answer through MsgResponse.
//
// A window's bookkeeping lives on the window itself: a dispatcher object, child of the window and
// its event filter, holds the clients of each event type in order of attachment. The first
// attachment creates it, the last detachment removes it. Clients are not owned: each must detach
// before it is destroyed (a destroyed window drops its clients with it). UI thread only.

#include <QEvent>
#include <QList>
#include <QString>

class QWidget;

namespace brivon {

class ISubclass {
public:
    virtual ~ISubclass() = default;
    // The client's handling of the event; the answer becomes the dispatch's result.
    virtual bool WindowProc(QWidget* window, QEvent* event) = 0;
    // 1: the window's normal handling runs before the clients (asked of the first client);
    // 2: after them (asked of the last client); any other value: not at all.
    virtual int MsgResponse() const = 0;
};

namespace SubclassModule {

inline constexpr int kErrSubclassingFailed = 18501;
inline constexpr int kErrAlreadyHandled = 18502;
inline constexpr int kErrInvalidWindow = 18503;
inline constexpr int kErrExternalWindow = 18504;

// Raises VbError (source "AttachMessage"): "Invalid window" for a window that does not exist,
// "Can't modify external window" for one this program's UI thread does not own, "Message already
// handled by another class" when the client is already attached to that event of that window.
void AttachMessage(ISubclass* client, QWidget* window, QEvent::Type message);
// Raises nothing; a pair that is not attached is left alone.
void DetachMessage(ISubclass* client, QWidget* window, QEvent::Type message);

// Whether the pointer names a live widget of this program's UI thread (without touching it
// when it does not).
bool IsWindow(const QWidget* window);
bool IsOwnProcessWindow(const QWidget* window);

// The dispatch of one event to the clients attached to it, the window's normal handling run at
// most once as they answer; the result of whatever ran last. An event without clients gets the
// window's normal handling only.
bool SubclassWindowProc(QWidget* window, QEvent* event);

// What the window carries: the number of (client, event) attachments, and the clients of one
// event in order.
int AttachmentCount(const QWidget* window);
QList<ISubclass*> AttachedClients(const QWidget* window, QEvent::Type message);

}  // namespace SubclassModule

}  // namespace brivon
