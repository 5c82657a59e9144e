#pragma once
// The hub a logged-in user reaches every screen from: five pages of links (General, Databases,
// Scheduling, Options, Utilities), the studio button and the log-out box, under the task bar.
// Each link asks the rights check for its code, opens its screen and hides the panel. Fixed at
// 850 by 650 pixels; loaded after the first log-in and kept until the program ends (tag "DNU"),
// its status timer running all that time. UI thread only.

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace brivon {

class BrivonTaskBar;
class CFormSizeConstraint;
struct ProblemsIndicatorState;

class frmGen_ControlPanel : public QWidget {
    Q_OBJECT
public:
    frmGen_ControlPanel();
    ~frmGen_ControlPanel() override;
    static frmGen_ControlPanel* instance();
    static bool loaded();

    void ShowFrame(QFrame* frame);
    // Clicks of the page buttons and links, by the picture's (or label's) name.
    void clickLink(const QString& name);
    void LogOut();
    void tmrTimeControl_Timer();
    void showProblemsState(const ProblemsIndicatorState& state);

    // The status texts (tests): uptime from `start` to `now`, the free-space line.
    static QString UptimeText(const QDateTime& start, const QDateTime& now);
    static QString FreeSpaceText(qint64 freeBytes);

    BrivonTaskBar* BrivonTaskBar1;
    QFrame* frGeneral;
    QFrame* frCPMain;
    QFrame* frRotation;
    QFrame* frProperties;
    QFrame* frUtilities;
    QFrame* frLogOut;
    QFrame* shGeneral;
    QFrame* shDatabases;
    QFrame* shScheduling;
    QFrame* shOptions;
    QFrame* shUtilities;
    QFrame* shBG;
    QFrame* shKabylh;
    QFrame* shBackground;
    QFrame* LineUp;
    QPushButton* cmdGoStudio;
    QTimer* tmrTimeControl;
    QLabel* lblUpTime;
    QLabel* lblSysFreeSpace;
    QLabel* lblProblems;
    QLabel* lblCPSpots;

    QLabel* control(const QString& name) const { return m_controls.value(name); }
    int lastTestedMinute() const { return m_lastMinute; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* page(const char* name);
    QLabel* addLabel(QWidget* parent, const char* name, const QString& text);
    QLabel* addLink(QWidget* parent, const char* picture, const char* title, const QString& text,
                    const char* help, const QString& helpText, int row);

    std::unique_ptr<CFormSizeConstraint> m_constraint;
    QHash<QString, QLabel*> m_controls;
    qint16 m_lastMinute = 0;
};

}  // namespace brivon
