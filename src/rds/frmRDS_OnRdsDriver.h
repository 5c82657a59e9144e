#pragma once
// The driver window of the ON-RDS encoder (model 11): the encoder's parameter set in its
// controls, each change stored at once (RdsEncoderSettings), and the three senders that write
// the encoder's text commands on a serial line opened per send at 14400 8N1 and closed after:
// the full settings send, the mode send and the text send the RDS text service uses.
//
// Every command is five writes: 0x00, the command word, 0x01, the data, 0x02; "PTY" and "TP" of
// the full send go without their 0x02, as the encoder reads them. A port with no device behind
// it gives each sender's own message and writes nothing. Unlike the tool of old, a port that
// cannot be opened for another reason (held by another program, say) is reported and ends the
// full and the text send with nothing written, instead of ending "Ready" as if sent.
//
// Selecting a list item or an option from code runs its reaction as a user's pick does, so
// presenting the stored values at the start stores them again (and empties the AF lists behind
// an empty one). The close box only hides the window and shows the RDS settings again; any
// other unload saves.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QWidget>
#include <array>
#include <functional>

#include "core/CFormSizeConstraint.h"
#include "platform/serial/SerialLine.h"

namespace brivon::rds {

// Fills the model-11 member of the driver seam with the program's one window.
void installOnRdsDriver();

class frmRDS_OnRdsDriver : public QWidget {
    Q_OBJECT
public:
    frmRDS_OnRdsDriver();
    ~frmRDS_OnRdsDriver() override;
    static frmRDS_OnRdsDriver* instance();  // creating it runs the window start, unseen
    static bool loaded();

    static constexpr int kWidthTwips = 8860;
    static constexpr int kHeightTwips = 6315;
    static constexpr char kLineSettings[] = "14400,N,8,1";

    // Public operations of the RDS text service.
    void cmdSetMode_Click();  // the mode send; raises VbError after a second failure
    void SendToRds(const QString& ps);

    // Reactions.
    void Command12_Click();  // "Send settings"
    void Command10_Click();  // "Send RT and PT"
    void TabStrip1_Click();
    void CommitPsTexts();
    void CommitRtText();
    void cboComPort_Click();
    void delayReadBack();

    QString statusText() const { return StatusPanel->text(); }
    SerialLine& port() { return MSComm1; }

    // The RDS settings window, shown when the user closes this one.
    std::function<void()> showRdsSettings;

    // Controls, named as the window's fields.
    QTabBar* TabStrip1;
    QFrame *Frame10, *Frame12, *Frame5, *Frame11, *Frame13;  // the pages
    QGroupBox *Frame8, *Frame1, *Frame23, *Frame17, *Frame7, *Frame34, *Frame46, *Frame35,
        *Frame36, *Frame14, *Frame2;
    QGroupBox *Frame3, *Frame6, *Frame9, *Frame27, *Frame26, *Frame25, *Frame24;
    QComboBox *Combo2, *Combo1, *Combo3, *Combo6, *Combo7;
    std::array<QComboBox*, 7> AFList{};  // AF1 .. AF7: Combo26, Combo28 .. Combo33
    std::array<QComboBox*, 104> Combo5{};
    std::array<QLineEdit*, 100> Text7{};
    QLineEdit* Text1;
    QComboBox* cboComPort;
    QRadioButton *Option3, *Option4, *Option5, *Option6, *Option7, *Option8, *Option9, *Option10,
        *Option11, *Option12, *Option13, *Option14, *Option15, *Option16;
    std::array<QRadioButton*, 2> Option25{};
    QPushButton *Command1_3, *Command3, *Command8, *Command10, *Command12, *cmdSetMode;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void connectReactions();
    void Form_Load();
    void setStatus(const QString& text, int progress = -1);

    void listReaction(QComboBox* list);
    void afChain(int n);
    void flagReaction(QGroupBox* group);
    void modeReaction();
    void save();

    // The link: false (with the sender's report) when the port did not open.
    enum class Opened { Yes, NoSuchPort, Other };
    Opened openPort();
    bool write(const QByteArray& bytes);
    void closePort();
    QByteArray ansi(const QString& text) const;

    SerialLine MSComm1;
    CFormSizeConstraint m_size;
    int m_comReacted = -2;
    bool m_savedOnUnload = false;
};

}  // namespace brivon::rds
