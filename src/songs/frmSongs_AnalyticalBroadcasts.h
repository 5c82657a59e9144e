#pragma once
// "Song Analytical Broadcasts": every logged broadcast of one song in a period, in date order,
// with their number in the heading. Filled by GetStatistics, then shown modally by its caller;
// OK unloads it. Read-only. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "core/CAnchors.h"
#include "platform/OleDate.h"

namespace brivon {

namespace ui {
class DataGrid;
}

class frmSongs_AnalyticalBroadcasts : public QDialog {
    Q_OBJECT
public:
    frmSongs_AnalyticalBroadcasts();
    static frmSongs_AnalyticalBroadcasts* instance();
    static bool loaded();

    // The song's broadcasts from the first day to the whole last day (time parts dropped).
    void GetStatistics(qint32 song, const QString& caption, OleDate from, OleDate to);
    void cmdOK_Click();

    QLabel* lblStatisticalLabel;
    QLabel* lblBroadsGrid;
    ui::DataGrid* grdBroads;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
