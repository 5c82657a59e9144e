#pragma once
// The alarm the control panel's database check raises when the main database stops answering:
// fixed warnings on a background that blinks black and red once a second until the user closes
// the window. It does not watch the database itself. Shown without waiting.

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace brivon {

class frmGen_DatabaseWatcher : public QWidget {
    Q_OBJECT
public:
    frmGen_DatabaseWatcher();
    static frmGen_DatabaseWatcher* instance();
    static bool loaded();
    // Shows the window (loading it when needed) and brings it forward.
    static void showWatcher();

    // 0x00BBGGRR.
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);

    QTimer* Timer1;
    QLabel* DERROR1;
    QLabel* DERROR2;
    QLabel* DERROR3;
    QLabel* DERROR4;
    QLabel* DERROR5;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    qint32 m_backColor = 0;
};

}  // namespace brivon
