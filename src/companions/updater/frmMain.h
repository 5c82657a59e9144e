#pragma once
// The internet file updater's one window: the on-screen log (Messages), both FTP servers' boxes
// (Server Details) and the online times, start option and local copy folders (Options); the
// automatic-update switch, "Update Now" with the local copy, the tray icon and closing. The boxes
// are the working copy of the settings, loaded once by Form_Load and saved at each page switch
// and at unload. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "companions/shared/CSysTrayIcon.h"
#include "platform/ftp/FtpClient.h"

namespace brivon {

// A label used as a page tab: a click anywhere on it.
class UpdaterPageLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;
    static frmMain* instance();
    static bool loaded();

    // The title of the updater's boxes.
    static QString programTitle();
    // "Brivon Internet File Updater <major>.<minor>.<revision>".
    static QString captionText();

    // Tests stand in for the fault handler's install and for the notification area.
    static void setExceptionFilterInstaller(std::function<void()> installer);
    static void setTrayShellFactory(std::function<std::unique_ptr<TrayShell>()> factory);

    void Form_Load();
    // Sends the export files to server 0 or 1 (an empty address: nothing), with up to four
    // attempts 3, 6 and 12 s apart, every step in the log.
    void StartUpload(qint16 ServerIndex);
    void TestConnection_Click(int Index);
    // Online window and new-item marker (2.5 s), progress bar and close request (1 s).
    void Timer1_Timer();
    void Timer2_Timer();
    // The end a system shutdown or a service stop asks for (SIGTERM, SIGINT).
    void endOnSignal();
    void LoadLocProperties();
    void SaveLocProperties();

    void cmdStartAutoUpdate_Click();
    void cmdUpdateServer_Click();
    void CopyFilesLocally();
    void lblIFUMessages_Click();
    void lblIFUServerDetails_Click();
    void lblIFUOptions_Click();
    void List1_DblClick();
    void oSysTrayIcon_IconEvent(qint32 SysTrayIconEvent);

    // Whether automatic uploads run at `now`: start <= now <= end to the minute, a start later
    // than the end spanning midnight; texts that are not times always, a full date never.
    static bool UpdaterOnline(const QString& startText, const QString& endText, const QTime& now);
    // The custom export file's name ("CustomFilename", default "customexportfile.htm").
    static QString CustomFilename();
    // True while Update Now runs (its uploads never overlap).
    bool uploading() const { return m_uploading; }

    // On while the switch shows the "cmdStopAutoUpdate" text.
    bool autoUpdateOn() const;
    // The program folder's export folder, ending with "/".
    static QString exportsFolder();

    UpdaterPageLabel* lblIFUMessages;
    UpdaterPageLabel* lblIFUServerDetails;
    UpdaterPageLabel* lblIFUOptions;
    QLabel* lblIFUTitle;
    QListWidget* List1;
    QGroupBox* frConProperties;
    QGroupBox* frIFUOptions;
    std::array<QLineEdit*, 2> txtFtpHost{};
    std::array<QLineEdit*, 2> txtUserName{};
    std::array<QLineEdit*, 2> txtPassword{};
    std::array<QLineEdit*, 2> txtRemoteDirectory{};
    std::array<QComboBox*, 2> cboFileUpload{};
    std::array<QLineEdit*, 2> txtFilename{};
    std::array<QCheckBox*, 2> chkUploadHistory{};
    std::array<QCheckBox*, 2> chkUploadNextXML{};
    std::array<QPushButton*, 2> TestConnection{};
    QLineEdit* txtStartTime;
    QLineEdit* txtEndTime;
    QCheckBox* chkStartIFUAuto;
    QCheckBox* chkCopyLocalFiles;
    std::array<QLineEdit*, 2> txtLocalCopy{};
    std::array<QPushButton*, 2> cmdBrowseLocal{};
    QPushButton* cmdUpdateServer;
    QPushButton* cmdStartAutoUpdate;
    QLabel* lblOnline;
    QProgressBar* ProgressBar1;
    QLabel* lblFTPStatus;
    QLabel* lblActions;
    QLabel* lblOnlineTimes;
    QTimer* Timer1;
    QTimer* Timer2;
    std::unique_ptr<CSysTrayIcon> oSysTrayIcon;
    FtpClient FTPWizard1;

signals:
    // The window has unloaded: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Page { Messages, ServerDetails, Options };
    void showPage(Page page);
    void switchPage(Page page);
    bool Form_QueryUnload();
    void Form_Unload();
    // The close request: ends the program at once, no question, nothing saved.
    void endOnCloseRequest();
    bool m_unloading = false;
    bool m_uploading = false;
    bool m_updateQueued = false;
    bool m_closing = false;
    bool m_settingsLoaded = false;  // the boxes hold the stored settings
};

}  // namespace brivon
