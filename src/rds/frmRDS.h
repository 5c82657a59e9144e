#pragma once
// The RDS programme window: the weekly programme edited one hour at a time, the weekly map of
// the hours that hold texts, copy and paste of an hour, the PS delay, Connect and Disconnect. It is
// the face of the RDS engine: its lists mirror the engine's editing buffer (SelectedDay,
// SelectedHour, HourList) and every change goes through the engine's programme-file routines.
// Shown from the studio's RDS button, hidden (never unloaded) when closed.

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QWidget>

#include "rds/RdsEngine.h"

namespace brivon::rds {

class frmRDS : public QWidget {
    Q_OBJECT
public:
    explicit frmRDS(RdsEngine& engine, QWidget* parent = nullptr);
    ~frmRDS() override;
    // The program's one window, on the program's engine.
    static frmRDS* instance();
    static bool loaded();

    RdsEngine& engine() { return m_engine; }

    // ---- Intents ------------------------------------------------------------------------------
    void FillDateTimes();
    void Form_Activate();
    void RefreshRDSMap();
    void FXG_Click(int row, int column);
    void selectDay(int day);
    void selectHour(int hour);
    void lstDays_Click();
    void lstHours_Click();
    void AddInsert();
    void cmdDelete_Click();
    void cmdDeleteHour_Click();
    void cmdDeleteAll_Click();
    void cmdCopyHour_Click();
    void cmdPasteHour_Click();
    void cmdUpdateRDS_Click();
    void RDSAdjustment_Click();
    void cmdUpRDS_Click();
    void cmdDownRDS_Click();
    void cmdOK1_Click();
    // The presenter's message on air, and back to the programme.
    void EnableManualBroadcast(const QString& text);
    void DisengageManualText();
    // The copied hour's texts and one empty entry after them; empty until the first copy.
    const QStringList& hourClipboard() const { return HourClipboard; }
    // Brings the studio window back when this window closes (the program's studio window).
    std::function<void()> showStudio;

    QTableWidget* FXG;
    QGroupBox *frRDSMap, *frRDSTransitter, *frEnterMode;
    QPushButton *cmdOffLine, *cmdOnLine, *cmdUpRDS, *cmdDownRDS, *cmdUpdateRDS, *RDSAdjustment;
    QPushButton *cmdEnter, *cmdDelete, *cmdDeleteHour, *cmdDeleteAll, *cmdCopyHour, *cmdPasteHour,
        *cmdOK1;
    QLabel *lblRDSlabel, *lblDelay, *Label1, *lblDaysTimes, *lblBroadcastText, *RDSSection,
        *lbRDShelp;
    QListWidget *lstDays, *lstHours, *lstRDSText;
    QLineEdit* txtRDSInput;
    QRadioButton *optAdd, *optInsert;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showHourList();  // the engine's hour list into lstRDSText
    void saveOrCopy();    // "List" mode copies the hour list to the message, else it is saved
    void showLink();
    void showDelay();
    void closeWindow();

    RdsEngine& m_engine;
    QStringList HourClipboard;
    bool m_filling = false;
};

}  // namespace brivon::rds
