/*
 * Puts one icon in the system tray, keeps its picture and tooltip current, and opens a popup menu
 * when the chosen mouse event arrives. CSysTrayIcon holds the wanted state and passes a fresh
 * record to a TrayShell, which does the platform work and reports refusal by returning false.
 * Mouse events travel back from the shell through the listener pointer to shellEvent. Init and
 * setIcon must come before ShowIcon.
 */
#include "companions/shared/CSysTrayIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <exception>

#include "core/VbError.h"

namespace brivon {

namespace {

// The shell built on Qt. Its icon object is created by the first add and kept after remove, which
// only hides it, so a later add reuses it and the signal is connected once.
class SystemTrayShell : public TrayShell {
public:
    bool add(const TrayIconRecord& record) override {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
        if (!m_icon) {
            m_icon = std::make_unique<QSystemTrayIcon>();
            QObject::connect(m_icon.get(), &QSystemTrayIcon::activated,
                             [this](QSystemTrayIcon::ActivationReason reason) {
                                 // The listener is null once its CSysTrayIcon has been destroyed.
                                 if (!m_listener) return;
                                 // Translates Qt's reasons into the tray mouse codes; others, such
                                 // as a middle click, are dropped and raise no event.
                                 switch (reason) {
                                     case QSystemTrayIcon::Trigger:
                                         m_listener->shellEvent(kTrayLeftButtonDown);
                                         break;
                                     case QSystemTrayIcon::DoubleClick:
                                         m_listener->shellEvent(kTrayLeftDoubleClick);
                                         break;
                                     case QSystemTrayIcon::Context:
                                         m_listener->shellEvent(kTrayRightButtonDown);
                                         break;
                                     default:
                                         break;
                                 }
                             });
        }
        m_icon->setIcon(record.icon);
        m_icon->setToolTip(record.tip);
        m_icon->show();
        return m_icon->isVisible();
    }
    bool modify(const TrayIconRecord& record, int flags) override {
        // Before the first add, or after remove, there is nothing to change and the caller gets
        // false.
        if (!m_icon || !m_icon->isVisible()) return false;
        // The flags are bits, so one call can change both the picture and the tip.
        if (flags & kModifyIcon) m_icon->setIcon(record.icon);
        if (flags & kModifyTip) m_icon->setToolTip(record.tip);
        return true;
    }
    bool remove(const TrayIconRecord&) override {
        if (!m_icon) return false;
        m_icon->hide();
        return true;
    }
    void setListener(CSysTrayIcon* listener) override { m_listener = listener; }

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
    CSysTrayIcon* m_listener = nullptr;
};

}  // namespace

std::unique_ptr<TrayShell> makeSystemTrayShell() { return std::make_unique<SystemTrayShell>(); }

// A null shell selects the Qt one; passing another replaces the platform layer.
CSysTrayIcon::CSysTrayIcon(std::unique_ptr<TrayShell> shell, QObject* parent)
    : QObject(parent), m_shell(shell ? std::move(shell) : makeSystemTrayShell()) {
    m_shell->setListener(this);
}

// Calls the shell directly because HideIcon throws when removal is refused. The listener is
// cleared even if removal failed, so no later event reaches a dead object.
CSysTrayIcon::~CSysTrayIcon() {
    try {
        if (m_shown) m_shell->remove(record());
    } catch (...) {
        // The release of the object never fails.
    }
    m_shell->setListener(nullptr);
}

// The program's file name without its last extension, then the class name: "Tool.exe" gives
// "Tool.CSysTrayIcon".
QString CSysTrayIcon::errorSource() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".CSysTrayIcon");
}

void CSysTrayIcon::raise(int number, const QString& description) const {
    throw VbError(number, errorSource(), description);
}

// Every member's unexpected failure becomes the class's component failure; its own errors pass.
template <class F>
void CSysTrayIcon::member(F&& body) {
    // The VbError handler must come first, or the general one would replace specific error numbers
    // with the component failure.
    try {
        body();
    } catch (const VbError&) {
        throw;
    } catch (...) {
        raise(kErrComponentFailure, QStringLiteral("CSysTrayIcon component failure"));
    }
}

// Built anew for each shell call. Only the record's tip is cut to the shown length; m_toolTip
// keeps the full text.
TrayIconRecord CSysTrayIcon::record() const {
    return TrayIconRecord{m_ownerForm.data(), m_icon, m_toolTip.left(kShownTipLength)};
}

// Only stores the values; nothing appears until ShowIcon.
void CSysTrayIcon::Init(QWidget* OwnerForm, QMenu* PopupMenu, qint32 PopupFlags,
                        QAction* DefaultMenuItem, qint32 DisplayEvent) {
    member([&] {
        m_ownerForm = OwnerForm;
        m_popupMenu = PopupMenu;
        m_defaultMenuItem = DefaultMenuItem;
        m_popupFlags = PopupFlags;
        m_displayEvent = DisplayEvent;
    });
}

void CSysTrayIcon::setDefaultMenuItem(QAction* Value) { m_defaultMenuItem = Value; }

// The icon is stored first because record() reads it. While hidden that is all that happens, and
// the next ShowIcon uses it; a refused change throws but keeps the new value.
void CSysTrayIcon::setIcon(const QIcon& hIcon) {
    member([&] {
        m_icon = hIcon;
        if (m_shown && !m_shell->modify(record(), TrayShell::kModifyIcon))
            raise(kErrModifyIcon, QStringLiteral("Could not modify icon"));
    });
}

void CSysTrayIcon::setToolTip(const QString& Value) {
    member([&] {
        m_toolTip = Value;
        if (m_shown && !m_shell->modify(record(), TrayShell::kModifyTip))
            raise(kErrModifyTip, QStringLiteral("Could not modify tooltip"));
    });
}

// A second call while shown does nothing. m_shown is set only after the shell accepts, so a failed
// call can be repeated.
void CSysTrayIcon::ShowIcon() {
    member([&] {
        if (m_shown) return;
        if (!m_ownerForm || m_icon.isNull())
            raise(kErrNotInitialized, QStringLiteral("Object not properly initialized."));
        if (!m_shell->add(record())) raise(kErrShow, QStringLiteral("Could not show icon"));
        m_shown = true;
    });
}

void CSysTrayIcon::HideIcon() {
    member([&] {
        if (!m_shown) return;
        // A refused removal leaves the icon shown, as it is.
        if (!m_shell->remove(record())) raise(kErrHide, QStringLiteral("Could not hide icon"));
        m_shown = false;
    });
}

// With the right button as display event, a right click opens the menu and a double click only
// emits the signal. IconEvent is emitted in either case, and since popup() does not wait, the menu
// may still be open then.
void CSysTrayIcon::shellEvent(qint32 mouseMessage) {
    if (mouseMessage == m_displayEvent && m_popupMenu) {
        if (m_ownerForm) {
            m_ownerForm->raise();
            m_ownerForm->activateWindow();
        }
        // Set at each opening, so a changed default item counts from the next popup.
        m_popupMenu->setDefaultAction(m_defaultMenuItem);
        m_popupMenu->popup(QCursor::pos());
    }
    emit IconEvent(mouseMessage);
}

}  // namespace brivon
