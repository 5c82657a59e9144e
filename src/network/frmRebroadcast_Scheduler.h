#pragma once
// The weekly rebroadcast schedule: the slots of Rebroadcast_ScheduleV2 listed Sunday first and by
// start time, added (a placeholder row, then the row editor), edited on a double click and
// deleted. The studio's event scheduler carries the slots out. The list window and the row
// editor take turns: whichever shows, the other is hidden. UI thread only.

#include <QWidget>

#include "core/CAnchors.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace brivon {

class frmRebroadcast_Analysis;

class frmRebroadcast_Scheduler : public QWidget {
    Q_OBJECT
public:
    frmRebroadcast_Scheduler();
    static frmRebroadcast_Scheduler* instance();
    static bool loaded();

    // Fills the list from the table; selects the line of `key` (0: none). A database failure
    // ends the fill and reaches the caller.
    void RunSQL(qint64 key);
    // The row editor, loaded on first use.
    frmRebroadcast_Analysis* editor();

    void cmdAdd_Click();
    void lstRebList_DblClick();
    void cmdDelete_Click();
    void cmdOK_Click();
    void lblRebroadcastHardware_Click();

    QListWidget* lstRebList;
    QPushButton *cmdAdd, *cmdDelete, *cmdOK;
    QLabel *lblRebroadcastScheduler, *lblRebAttention, *lblUsefulLinks, *lblRebroadcastHardware;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openEditor(bool newRecord, qint64 key);
    void unloadEditor();
    CAnchors m_anchors;
};

// Registers the opener "frmRebroadcast_Scheduler" (the control panel's schedule link and the
// sources window's).
void InstallRebroadcastSchedule();

}  // namespace brivon
