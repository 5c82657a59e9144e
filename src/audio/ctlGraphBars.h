#pragma once
// The four output level bars of the studio window: left and right of output groups 2 and 3,
// read every 15 ms, rising at once and falling by one unit a tick. While the bars show the level
// as it is and it holds (silence too), the timer rests until wake() or a player starts. Hidden
// (or on a hidden window), they show nothing and the timer rests until they are shown; they
// start again from the level as read then.

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "platform/ui/LevelBar.h"

namespace brivon {

class ctlGraphBars : public QWidget {
    Q_OBJECT
public:
    explicit ctlGraphBars(QWidget* parent = nullptr);

    void GetSoundSystem2Levels(float& left, float& right);
    void GetSoundSystem3Levels(float& left, float& right);
    void UpdateVumeters();
    void InitVUMeter();
    // Ticks again when resting: the level may have changed.
    void wake();
    // Ticks again when resting and a tick would move a bar (the groups' levels are read, which
    // changes nothing): what the studio's own meters moving asks.
    void wakeIfLevelsMove();

    ui::LevelBar* PB[4];
    QLabel* lblDB[5];
    QFrame* shgrammi[4];
    QTimer* Timer1;
    float ShownLevels[4] = {0, 0, 0, 0};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void readGroup(unsigned handle, int first, float& left, float& right);
    static float readLevel(unsigned handle, int channel);
    void layoutBars();
    void tick();
    bool offScreen() const;
    bool m_resting = false;
    float m_readLevels[4] = {0, 0, 0, 0};  // the levels the last tick read
};

}  // namespace brivon
