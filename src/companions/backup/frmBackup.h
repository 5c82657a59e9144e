#pragma once
// The backup module's one window: the station, the last and next backup, the count and free
// space of the primary folder, "backup now", the settings window and the end of the program.
// Three timers run from the load: the schedule tick (1 s), the failure blink (500 ms) and the
// close-request watch (5 s). The close box and minimising hide the window; a left press on the
// tray icon shows it again. UI thread only.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "companions/shared/CSysTrayIcon.h"

namespace brivon {

// A label that answers a click.
class BackupClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class frmBackup : public QWidget {
    Q_OBJECT
public:
    frmBackup();
    ~frmBackup() override;
    static frmBackup* instance();
    static bool loaded();
    // Tests stand in for the notification area and for the modal settings window.
    static void setTrayShellFactory(std::function<std::unique_ptr<TrayShell>()> factory);
    static void setSettingsOpener(std::function<void(QWidget* owner)> opener);

    void Form_Load();

    void MakeBackupSequence();
    void MakeBackup(const QString& source, const QString& destination);
    void MakeMirror(const QString& folder);
    void CheckMaxBackups(const QString& folder);
    void GetBackupCountAndFreeSpace();

    void tmrBackups_Timer();
    void tmrErrorBlinker_Timer();
    void tmrAutoClose_Timer();
    void cmdBackupNow_Click();
    void lblBackupSettings_Click();
    void lblTerminateService_Click();
    // The end a system shutdown or a service stop asks for (SIGTERM, SIGINT): as the terminate
    // link, once a running backup has finished.
    void endWhenIdle();
    void BackupTray_IconEvent(qint32 event);

    bool failed() const { return m_error; }
    bool sequenceRunning() const { return m_inSequence; }

    QTimer* tmrAutoClose;
    QTimer* tmrBackups;
    QTimer* tmrErrorBlinker;
    QPushButton* cmdBackupNow;
    BackupClickLabel* lblTerminateService;
    QLabel* lblBackupInProgress;
    QLabel* lblBackupMainIntro;
    QLabel* lblStationName;
    QLabel* lblActiveBackups;
    QLabel* lblInfoActiveBackups;
    QLabel* lblLastBackup;
    QLabel* lblInfoLastBackup;
    QLabel* lblNextBackup;
    QLabel* lblInfoNextBackup;
    BackupClickLabel* lblBackupSettings;
    QLabel* lblBackupTitle;
    std::unique_ptr<CSysTrayIcon> BackupTray;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showFailure(const QString& folder);
    // Saves the settings, removes the icon and ends the program.
    void endProgram();
    bool m_error = false;
    bool m_inSequence = false;
    bool m_ending = false;
    bool m_loaded = false;  // Form_Load has run
};

}  // namespace brivon
