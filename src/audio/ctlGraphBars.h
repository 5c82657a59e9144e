#pragma once
// The four output level bars of the studio window: left and right of output groups 2 and 3,
// read every 15 ms, rising at once and falling by one unit a tick. While the bars show the level
// as it is and it holds (silence too), the timer rests until wake() or a player starts.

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

    ui::LevelBar* PB[4];
    QLabel* lblDB[5];
    QFrame* shgrammi[4];
    QTimer* Timer1;
    float ShownLevels[4] = {0, 0, 0, 0};

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void readGroup(unsigned handle, int first, float& left, float& right);
    void layoutBars();
    bool m_resting = false;
    float m_readLevels[4] = {0, 0, 0, 0};  // the levels the last tick read
};

}  // namespace brivon
