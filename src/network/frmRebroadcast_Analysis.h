#pragma once
// The row editor of the weekly rebroadcast schedule: weekday, start time, length (typed or one of
// eleven presets), source and whether programmed spots may interrupt. It shows the length as
// text and the end time as the length is typed, red marks when either cannot be read, and saves
// only a row whose start and length can be read. The list window opens it and takes its place
// again when it is left. UI thread only.

#include <QWidget>
#include <array>

#include "core/CAnchors.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brivon {

class frmRebroadcast_Analysis : public QWidget {
    Q_OBJECT
public:
    frmRebroadcast_Analysis();
    static frmRebroadcast_Analysis* instance();
    static bool loaded();

    // True while the row edited was just added by the list window (Cancel deletes it again).
    bool NewRecord = false;
    qint64 key() const { return m_key; }

    void FillCombos();
    // Remembers the row and shows it; a column that cannot be read leaves its control as it was.
    void GetAnalysis(qint64 key);
    // Writes the controls into the remembered row. False, after a message, when the start or
    // the length cannot be read (nothing is written), or when the database fails.
    bool SaveAnalysis();

    void cmdOK_Click();
    void cmdCancel_Click();
    // Deletes the row again when it was just added (NewRecord).
    void discardNewRow();
    void cmdPresetDuration_Click(int index);  // 0-based
    // The end-time and length displays from the two boxes.
    void refreshDisplays();

    // The preset lengths in seconds, in button order.
    static constexpr std::array<int, 11> kPresetSeconds = {60,    120,   300,   600,
                                                           1800,  3600,  7200,  10800,
                                                           14400, 21600, 43200};

    QLabel *lblRebroadcastScheduler, *lblDay, *lblStartTime, *lblDurSec, *lblPresets,
        *lblDuration, *lblDurationDisplay, *lblEndTime, *lblEndTimeDisplay, *lblPleaseSelRebSource;
    QComboBox *cboDays, *cboRebSources;
    QLineEdit *meditStart, *meditDuration;
    std::array<QPushButton*, 11> cmdPresetDuration{};
    QCheckBox* chkAllowSpotsToInterrupt;
    QPushButton *cmdOK, *cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void backToList(bool refresh);
    qint64 m_key = 0;
    CAnchors m_anchors;
};

}  // namespace brivon
