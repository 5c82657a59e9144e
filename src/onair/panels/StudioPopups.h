#pragma once
// The live-assist pop-ups: the commercials notice plfrmSplash, in which the presenter puts the
// waiting breaks and forced clocks on air or cancels them, and the end-of-commercials notice
// frmStudio_SpotEnd, which keeps the studio window disabled while the last spot plays.
//
// Thread rules: user-interface thread only.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/CAnchors.h"
#include "shell/CFormEx.h"

namespace brivon::onair {

class StudioEngine;
class StudioEvents;

class plfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit plfrmSplash(QWidget* parent = nullptr);

    QListWidget* lstNewComWait;  // the waiting entries; Qt::UserRole the record number
    QListWidget* lstPlayList;
    QListWidget* lstEvents;
    QLabel* lblHowLong;
    QLabel* lblYouGotAdds;
    QLabel* lblPressDesiredButton;
    QLabel* lblTimeDisplay;
    QPushButton* cmdBroadcast;
    QPushButton* lblCancel;
    QTimer Timer1;
    QTimer tmrTimeDisplay;
    QString SplashTimeText;

    // The two answers, carried out by the studio's procedures.
    std::function<void()> onBroadcast;
    std::function<void()> onCancel;
    void cmdBroadcast_Click();
    void lblCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CAnchors m_anchors;
    bool m_grey = false;
};

class frmStudio_SpotEnd : public QDialog {
    Q_OBJECT
public:
    explicit frmStudio_SpotEnd(QWidget* parent = nullptr);

    QLabel* lblSpotsAreEndingAt;
    QLabel* Label3;
    QLabel* lblMinutes;
    QPushButton* cmdOK;
    QTimer Timer1;

    // The studio's countdown text and the studio window it keeps disabled.
    std::function<QString()> timeLeft;
    std::function<void(bool enabled)> setStudioEnabled;
    void Timer1_Timer();
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CAnchors m_anchors;
    CFormEx m_form;
};

class StudioPopups {
public:
    StudioPopups(StudioEngine& engine, StudioEvents& events);
    ~StudioPopups();

    plfrmSplash* splash();
    frmStudio_SpotEnd* spotEnd();
    bool splashVisible() const { return m_splash && m_splash->isVisible(); }

    // Fills the notice from the waiting list and shows it modally until the presenter answers.
    void NotifyEventsComing();
    void InsertEventsFromSpotSplash();
    void CancelEventsFromSpotSplash();
    // The end-of-commercials notice, shown by the switch to air.
    void showSpotEnd();

private:
    void broadcastAnswer();
    void cancelAnswer();
    StudioEngine& m_engine;
    StudioEvents& m_events;
    QPointer<plfrmSplash> m_splash;
    QPointer<frmStudio_SpotEnd> m_spotEnd;
};

// The program's pop-ups over the program's engine and events.
StudioPopups& studioPopups();

}  // namespace brivon::onair
