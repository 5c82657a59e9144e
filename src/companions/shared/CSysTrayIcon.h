#pragma once
// One icon of an owner window in the desktop's notification area. The icon, its tooltip and the
// owner's popup menu are kept here and handed to a shell (by default QSystemTrayIcon); the shell's
// mouse actions come back as IconEvent with the mouse message numbers the owners compare
// (513 left press, 515 left double click, 516 right press). While the icon is hidden the setters
// only store their value, which the next ShowIcon uses. Failures are raised as VbError with the
// source "<program>.CSysTrayIcon". UI thread only.

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace brivon {

// The mouse messages of the notification icon.
inline constexpr qint32 kTrayLeftButtonDown = 513;
inline constexpr qint32 kTrayLeftButtonUp = 514;
inline constexpr qint32 kTrayLeftDoubleClick = 515;
inline constexpr qint32 kTrayRightButtonDown = 516;
inline constexpr qint32 kTrayRightButtonUp = 517;

// What the shell is asked to show; the tooltip is already cut to what the shell shows.
struct TrayIconRecord {
    QWidget* owner = nullptr;
    QIcon icon;
    QString tip;
};

class CSysTrayIcon;

// The notification area itself. Each call answers whether the shell did it.
class TrayShell {
public:
    virtual ~TrayShell() = default;
    virtual bool add(const TrayIconRecord& record) = 0;
    // `flags`: kModifyIcon and/or kModifyTip, the parts that changed.
    virtual bool modify(const TrayIconRecord& record, int flags) = 0;
    virtual bool remove(const TrayIconRecord& record) = 0;
    // The object whose shellEvent() the shell calls with each mouse action.
    virtual void setListener(CSysTrayIcon* listener) = 0;

    static constexpr int kModifyIcon = 2;
    static constexpr int kModifyTip = 4;
};

// The desktop's notification area through QSystemTrayIcon; adding fails where the desktop has
// none (offscreen, some window managers).
std::unique_ptr<TrayShell> makeSystemTrayShell();

class CSysTrayIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int kErrNotInitialized = static_cast<int>(0x8004472Du);
    static constexpr int kErrShow = static_cast<int>(0x8004472Eu);
    static constexpr int kErrHide = static_cast<int>(0x8004472Fu);
    static constexpr int kErrModifyIcon = static_cast<int>(0x80044730u);
    static constexpr int kErrModifyTip = static_cast<int>(0x80044731u);
    static constexpr int kErrComponentFailure = static_cast<int>(0x80044732u);
    // At most this many characters of a tooltip are shown.
    static constexpr int kShownTipLength = 63;

    // Without a shell the desktop's notification area is used.
    explicit CSysTrayIcon(std::unique_ptr<TrayShell> shell = nullptr, QObject* parent = nullptr);
    ~CSysTrayIcon() override;  // removes a shown icon, never raising

    void Init(QWidget* OwnerForm, QMenu* PopupMenu = nullptr, qint32 PopupFlags = 2,
              QAction* DefaultMenuItem = nullptr, qint32 DisplayEvent = kTrayRightButtonDown);

    QAction* DefaultMenuItem() const { return m_defaultMenuItem; }
    void setDefaultMenuItem(QAction* Value);
    qint32 DisplayEvent() const { return m_displayEvent; }
    void setDisplayEvent(qint32 Value) { m_displayEvent = Value; }
    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon& hIcon);
    QWidget* OwnerForm() const { return m_ownerForm; }
    void setOwnerForm(QWidget* Form) { m_ownerForm = Form; }
    qint32 PopupFlags() const { return m_popupFlags; }
    void setPopupFlags(qint32 Value) { m_popupFlags = Value; }
    QMenu* PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu* Value) { m_popupMenu = Value; }
    QString ToolTip() const { return m_toolTip; }
    void setToolTip(const QString& Value);

    void HideIcon();
    void ShowIcon();
    bool shown() const { return m_shown; }

    // The shell reports a mouse action on the icon: the display event opens the popup menu (when
    // one is set), then IconEvent is raised with the message.
    void shellEvent(qint32 mouseMessage);

    // The program's file name without extension and ".CSysTrayIcon".
    static QString errorSource();

signals:
    void IconEvent(qint32 SysTrayIconEvent);

private:
    TrayIconRecord record() const;
    [[noreturn]] void raise(int number, const QString& description) const;
    template <class F>
    void member(F&& body);

    std::unique_ptr<TrayShell> m_shell;
    QPointer<QWidget> m_ownerForm;
    qint32 m_displayEvent = kTrayRightButtonDown;
    QIcon m_icon;
    qint32 m_popupFlags = 2;
    QPointer<QMenu> m_popupMenu;
    QPointer<QAction> m_defaultMenuItem;
    QString m_toolTip;
    bool m_shown = false;
};

}  // namespace brivon
