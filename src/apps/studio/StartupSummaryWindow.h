#pragma once
// Stands in for the studio window while this program has none: it shows what the start-up did,
// the connected station and which subsystems this build does not have yet. Closing it ends the
// program in order.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

namespace brivon {

class StartupSummaryWindow : public QWidget {
    Q_OBJECT
public:
    StartupSummaryWindow();
    static StartupSummaryWindow* instance();
    static bool loaded();
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_station;
    QListWidget* m_steps;
    QLabel* m_absent;
    QPushButton* m_restart;
    QPushButton* m_exit;
    bool m_ending = false;
};

}  // namespace brivon
