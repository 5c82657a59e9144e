#pragma once
// The panel of the RDS MAX encoder (model 10): the parameter set in its controls, kept in
// Databases/RDS_SET2.bnr of the program folder, sent as one 36-byte data block, and the dynamic
// PS messages (time, date, the song of a text file) with their preview.
//
// The block goes out one byte per 2 ms from a timer, so the studio's clocks keep running while it
// is written; a send asked for while one runs is coalesced into at most one more send, which then
// carries the latest fields. Unloading does not end the program at once: Exit saves and goes
// through the program's orderly end, the close box saves and goes back to the RDS settings, and
// without a notification area minimising is an ordinary minimise.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/serial/SerialLine.h"
#include "rds/RdsMaxBlock.h"

namespace brivon::rds {

// The notification-area icon as the panel uses it; tests put a fake in its place.
class RdsMaxTray {
public:
    virtual ~RdsMaxTray() = default;
    virtual bool available() const = 0;
    virtual void showIcon(const QString& tip) = 0;
    virtual void hideIcon() = 0;
    // Called with the menu to open when the user acts on the icon.
    std::function<void()> activated;
};
std::unique_ptr<RdsMaxTray> makeSystemTray();

// Fills the model-10 member of the driver seam with the program's one panel.
void installRdsMaxDriver();

class frmRDS_RdsMaxInterface : public QWidget {
    Q_OBJECT
public:
    explicit frmRDS_RdsMaxInterface(std::unique_ptr<RdsMaxTray> tray = makeSystemTray(),
                                    QWidget* parent = nullptr);
    ~frmRDS_RdsMaxInterface() override;
    static frmRDS_RdsMaxInterface* instance();
    static bool loaded();

    // Public operations for the RDS text service and the settings window.
    int TransmitPSN(const QString& ps);
    void ClosePort();
    void rdssave_Click();
    void UpdateSongMessages();

    QString SettingsFile, SongFile, SongArtist, SongTitle;

    // Reactions of the menus and buttons.
    void rdsnew_Click();
    void exit_Click();
    void cmdExitRDS_Click();
    void Send_Click() { SendData(); }
    void mnuRestore_Click();
    void mnuexit_Click() { exit_Click(); }

    // The messages of the time and date.
    static QString timeText(const QDateTime& now, bool withTail);
    static QString dateText(const QDate& date);
    static QString standardSettingsFile();

    bool sending() const { return m_sending; }
    SerialLine& port() { return MSComm1; }

    // Seams: the RDS link taken off line after a failed send, the program's orderly end (after
    // the question while the studio plays) and the RDS settings window shown by the close box and
    // the Exit button.
    std::function<void()> takeLinkOffLine;
    std::function<void()> terminateProgram;
    std::function<void()> showRdsSettings;

    // Controls (named as the panel's fields).
    QComboBox *comport, *sPSl, *PIcountry, *PIareacoverage, *PIprogref, *PIpty;
    std::array<QComboBox*, 16> dPSl{};  // 1..15
    std::array<QComboBox*, 8> AFfreq{};  // 1..7
    QLineEdit *sPS, *RTtext;
    std::array<QLineEdit*, 16> dPS{};  // 1..15
    QCheckBox *AutoUpdateClick, *PSdynEna, *PStimeClick, *PSdateClick, *PSsongupdClick;
    QCheckBox *PItp, *PIta, *PIsendAF, *PIms, *DIarthead, *DIstereo, *DIcomp, *DIdynPTY;
    QLabel *PrevPS, *PrevTP, *PrevTA, *PrevST, *PrevRT;
    QPushButton *Send, *cmdExitRDS;
    QProgressBar* SendProgress;
    QMenu* mnuSystray;
    QTimer AutoUpdate, Preview, RTpreview, pump;
    int previewTag = 0, prevRTTag = 1;

    void AutoUpdate_Timer();
    void Preview_Timer();
    void RTpreview_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void endInOrder();
    void buildWindow();
    void fillLists();
    void LoadSettings();
    void SaveSettings();
    bool writeSettings(const QString& path);
    QStringList settingsLines() const;
    void SendData();
    void startSend();
    void pumpByte();
    void failSend(const QString& description);
    void StartPreview();
    RdsMaxFields blockFields() const;

    void AutoUpdateClick_Changed(bool on);
    void PSdynEna_Click(bool on);
    void PStimeClick_Click(bool on);
    void PSdateClick_Click(bool on);
    void PSsongupdClick_Click(bool on);
    void PIsendAF_Click(bool on);
    void AFfreq_Click(int n, int index);
    void songError();
    bool readSongLine(QString* line) const;

    SerialLine MSComm1;
    std::unique_ptr<RdsMaxTray> m_tray;
    QByteArray m_block;
    int m_sent = 0;
    bool m_sending = false, m_sendAgain = false, m_savedOnUnload = false, m_loading = false;
};

}  // namespace brivon::rds
